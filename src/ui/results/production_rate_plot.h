#pragma once

#include "data/calculation/calculation_inputs.h"
#include "data/results/plot_line.h"
#include "data/results/result_assembly.h"
#include "ui/results/plot/measured_band_item.h"
#include "ui/results/plot/radius_colors.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class DeferredDrawing;
class NavigationToolbar;
class PlotCanvas;
class QCheckBox;
class QComboBox;
class QCPCurve;
class QCPItemRect;
class QLabel;

// The calculated rate against depth: one stepped line per radius in colour-map colours and the
// measured value as a black line, themed after the application palette, with the radius filter
// applied to the lines and to the depth axis.
class ProductionRatePlot : public QWidget
{
    Q_OBJECT
public:
    // The toolbar starts at `coloring`, the colour map its owner keeps; a choice on the toolbar
    // is announced by coloring_changed.
    explicit ProductionRatePlot(
        const RadiusColoring &coloring = RadiusColoring(), QWidget *parent = nullptr);

    // While one lives, the plot's redraws are held back and made once when the last one ends:
    // a rebuild followed by the filters is drawn once, with what is finally shown.
    class RedrawGuard
    {
    public:
        explicit RedrawGuard(ProductionRatePlot &plot);
        ~RedrawGuard();
        RedrawGuard(const RedrawGuard &) = delete;
        RedrawGuard &operator=(const RedrawGuard &) = delete;

    private:
        ProductionRatePlot &m_plot;
    };

    // Rebuilds the plot from `lines`; the last line is the measured value, drawn black.
    void plot_lines(const std::vector<talveron::PlotLine> &lines, const QString &title = QString(),
        const QString &xlabel = QString(), const QString &ylabel = QString());
    // Where apply_filters takes the filter from: the owner's filter values. Without one nothing
    // is filtered.
    void set_filter_source(std::function<talveron::ResultFilter()> source);
    // Hides the radius lines outside the filter's radius bounds, lists the visible lines in the
    // legend, bounds the depth axis by the filter and refits the vertical range.
    void apply_filters();
    // Fits the vertical range to the points of all lines inside the horizontal range and to the
    // measured value wherever its line ends.
    void update_ylim_to_visible_x();
    // Takes the selector and the invert box as the coloring, announces it and redraws the last
    // lines.
    void on_colormap_changed();
    // The colour map the lines are drawn in.
    const RadiusColoring &coloring() const { return m_coloring; }
    void set_color_theme();
    // True when the application palette's window colour is dark.
    static bool is_dark_mode();

    // The lines of the last plot, unchanged; absent before the first one.
    const std::optional<std::vector<talveron::PlotLine>> &lines() const { return m_lines; }
    const QString &title() const { return m_title; }
    const QString &xlabel() const { return m_xlabel; }
    const QString &ylabel() const { return m_ylabel; }
    QColor label_color() const { return m_label_color; }
    QColor grid_color() const { return m_grid_color; }
    // The drawn lines, in drawing order.
    QList<QCPCurve *> curves() const;
    // The measured value's ±1σ band behind the lines, kept until the next call; absent hides it.
    // Redrawn with the next redraw.
    void show_measured_band(const std::optional<talveron::MeasuredBand> &band);
    // The band's rectangle while one is shown, else null.
    const QCPItemRect *measured_band() const;
    // The steps of the rows that fit both measurements, drawn by the next plot_lines over the
    // radius line of the same label, in its colour and thicker, without legend entries; they
    // follow that line's visibility. Empty draws none.
    void set_fit_lines(std::vector<talveron::PlotLine> lines);
    // The drawn fit lines, in drawing order; not among curves().
    const QList<QCPCurve *> &fit_curves() const { return m_fitCurves; }

    PlotCanvas *canvas;
    NavigationToolbar *toolbar;
    QLabel *colormap_label;
    QComboBox *colormap_dropdown;
    QLabel *invert_colormap_label;
    QCheckBox *colormap_invert;

signals:
    // The user chose another colour map or direction on the toolbar; the owner keeps it.
    void coloring_changed(const RadiusColoring &coloring);

private:
    static std::vector<QColor> _get_distinct_colors(
        int n, const QString &cmap_name = QStringLiteral("viridis"));
    // The parts of plot_lines: a curve per kept line (in `colors`, reversed while `inverted`;
    // thin while `dense`), then the fit steps over their radius lines.
    void _add_line_curves(const std::vector<QColor> &colors, bool inverted, bool dense);
    void _add_fit_curves(const std::vector<QColor> &colors, bool inverted, bool dense);
    // The radius of a curve's line as the table shows it; absent for the measured line and a
    // radius that is not a number.
    static std::optional<double> _radius_of_curve(const QCPCurve *curve);
    void _apply_legend_colors();
    // The four axes with their ticks, labels and grid; hidden until the first plot.
    void _show_axes(bool shown);
    // Where the legend goes: automatic, inside, below or hidden.
    void _open_context_menu(const QPoint &position);
    // The theme's colours on every element, without redrawing.
    void _apply_color_theme();
    // Fits the vertical range to the points inside the horizontal range and to the measured
    // value; returns whether the range was set.
    bool _fit_vertical_range();
    // An immediate redraw, or a deferred one, unless a RedrawGuard holds them back.
    void _redraw(bool immediate);

    enum class HeldRedraw { None, Deferred, Immediate };
    int m_redraw_holds = 0;
    HeldRedraw m_held_redraw = HeldRedraw::None;
    // The redraw, kept while the plot's tab is not showing.
    DeferredDrawing *m_drawing = nullptr;

    std::optional<std::vector<talveron::PlotLine>> m_lines;
    QString m_title;
    QString m_xlabel;
    QString m_ylabel;
    QColor m_figure_background;
    QColor m_axes_background;
    QColor m_label_color;
    QColor m_grid_color;
    std::optional<MeasuredBandItem> m_band; // made with the first band
    std::vector<talveron::PlotLine> m_fitLines;
    RadiusColoring m_coloring;
    std::function<talveron::ResultFilter()> m_filterSource;
    QList<QCPCurve *> m_fitCurves;
};
