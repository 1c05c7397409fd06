#pragma once

#include "data/fit/fit_map.h"
#include "data/fit/joint_fit.h"
#include "data/results/result_table.h"

#include <QString>
#include <QWidget>

#include <cstddef>
#include <optional>

class DeferredDrawing;
class FitMapCells;
class NavigationToolbar;
class QCPColorScale;
class QCPTextElement;
class QCustomPlot;
class QLabel;
class QMouseEvent;
class QStackedWidget;

// Where in size × depth the model agrees with the measurement: radius across (one column per
// radius of the grid), depth down from the surface, each grid row coloured by its distance to
// the first measurement on a viridis scale, the second measurement's fit hatched and the
// solution groups outlined. Hovering a cell shows its row's values; a click picks the row.
class FitMapView : public QWidget
{
    Q_OBJECT
public:
    explicit FitMapView(QWidget *parent = nullptr);

    // Rebuilds the map from `table`, judged by `tolerance`; `depthLabel` names the depth axis
    // with its units. Without a measured value the map gives way to a hint. While the map is
    // hidden the results are kept and drawn once it is shown.
    void show_results(const talveron::ResultTableData &table,
        const talveron::JointFitTolerance &tolerance, const QString &depthLabel);

    // Judges the map shown by `tolerance`; rebuilt only when it differs from the last one.
    void set_tolerance(const talveron::JointFitTolerance &tolerance);

    // The grid row of the cell under `pixel` (canvas coordinates); absent where there is none.
    std::optional<std::size_t> row_at(const QPoint &pixel) const;
    // The centre of the cell of `row` in canvas coordinates; absent while it has no cell.
    std::optional<QPoint> cell_center(std::size_t row) const;
    // What hovering the cell of `row` shows.
    QString hover_text(std::size_t row) const;
    // Whether a map is drawn, rather than the hint.
    bool has_map() const;
    const talveron::FitMapData &map() const;

    // No larger than the rate plot asks for, so that the tab beside it takes it no room.
    QSize sizeHint() const override { return QSize(320, 240); }
    QSize minimumSizeHint() const override { return QSize(160, 120); }

    QCustomPlot *canvas;
    NavigationToolbar *toolbar;
    QLabel *hint;
    QCPColorScale *color_scale;
    QCPTextElement *key_text;

signals:
    // A cell was clicked: its grid row.
    void row_clicked(std::size_t gridRow);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The tick text under a radius's column: the radius, and its mass in kg when known, under
    // it or, on `oneLine`, after a slash.
    static QString radius_tick_label(double radius, std::optional<double> kilograms, bool oneLine);
    // The parts of the constructor.
    void _lay_out_canvas();
    void _name_controls();
    void _set_figure_style();
    void _apply_theme();
    void _set_axes(const talveron::ResultTableData &table, const QString &depthLabel);
    void _set_color_scale(const talveron::ResultTableData &table);
    void _set_key_text(const talveron::ResultTableData &table);
    // The key on one line where the canvas is wide enough, else one line per part.
    void _fit_key_text();
    // The radius labels, turned upright while they would run together.
    void _fit_radius_labels();
    void _on_mouse_move(QMouseEvent *event);
    void _on_mouse_press(QMouseEvent *event);
    void _on_mouse_release(QMouseEvent *event);
    // Builds the map from the stored results now while shown, else once it is shown.
    void _rebuild_when_shown();
    void _rebuild();

    FitMapCells *m_cells;
    QStackedWidget *m_pages;
    talveron::ResultTableData m_table;
    talveron::JointFitTolerance m_tolerance;
    QString m_depthLabel;
    double m_colorTop = 5.0; // the value at the top of the colour scale
    QStringList m_keyParts;
    QPoint m_pressAt;
    DeferredDrawing *m_drawing; // the rebuild, kept while the map's tab is not showing
    // The colour bar's title on screen while a saved figure has its short one.
    QString m_screenBarLabel;
};
