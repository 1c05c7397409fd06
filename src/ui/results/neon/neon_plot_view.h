#pragma once

#include "data/calculation/raw_gas_feed.h"
#include "data/deconvolution/neon_plot.h"

#include <QList>
#include <QWidget>

#include <optional>

class NavigationToolbar;
class PlotCanvas;
class QCPAbstractItem;
class QCPCurve;
class QCPErrorBars;
class QCPGraph;
class QLabel;

// The neon three-isotope plot of one separation: 21Ne/22Ne against 20Ne/22Ne, the measured point
// with its 1σ bars and error ellipse, the library's trapped end-members (the chosen one marked),
// the assumed cosmogenic (20Ne/22Ne)c with its range as a band, and the mixing line from the
// trapped end-member through the point to the cosmogenic composition. The refusal or the flags
// are said under the figure. Saved with the other views' toolbar.
class NeonPlotView : public QWidget
{
    Q_OBJECT
public:
    explicit NeonPlotView(QWidget *parent = nullptr);
    ~NeonPlotView() override;
    QSize sizeHint() const override { return QSize(320, 240); }

    // Draws `plot`, replacing what was shown.
    void showPlot(const talveron::deconvolution::NeonThreeIsotopePlot &plot);
    // Shows nothing but `why` (no neon measured, or its inputs do not go together).
    void clear(const QString &why);
    // The plot of a separation's neon, with the other trapped end-members of `library`; without
    // neon, or when its inputs do not go together, the reason instead.
    void showFeed(const std::optional<talveron::RawGasFeed> &feed,
        const talveron::deconvolution::EndMemberLibrary *library);

    const std::optional<talveron::deconvolution::NeonThreeIsotopePlot> &plot() const
    {
        return m_plot;
    }
    // While a plot is drawn: the measured point (with its bars), the end-members, the chosen
    // one, the ellipse, the mixing line and its part across the cosmogenic range; else null.
    QCPGraph *measuredPoint() const { return m_measured; }
    QCPGraph *endMemberPoints() const { return m_endMembers; }
    QCPGraph *chosenPoint() const { return m_chosen; }
    QCPCurve *ellipse() const { return m_ellipse; }
    QCPCurve *mixingLine() const { return m_mixingLine; }
    QCPCurve *mixingLineInRange() const { return m_inRange; }
    const QList<QCPAbstractItem *> &labels() const { return m_labels; }

    PlotCanvas *canvas;
    NavigationToolbar *toolbar;
    QLabel *note; // the refusal, the flags, or why nothing is drawn

private:
    void clearItems();
    void applyTheme();
    // The plot's layers, bottom to top.
    void drawCosmogenic(const talveron::deconvolution::NeonThreeIsotopePlot &plot);
    void drawLines(
        const talveron::deconvolution::NeonThreeIsotopePlot &plot, const QColor &lineColor);
    void drawEndMembers(
        const talveron::deconvolution::NeonThreeIsotopePlot &plot, const QColor &lineColor);
    void drawMeasured(
        const talveron::deconvolution::NeonPlotPoint &measured, const QColor &lineColor);

    std::optional<talveron::deconvolution::NeonThreeIsotopePlot> m_plot;
    QCPGraph *m_measured = nullptr;
    QCPErrorBars *m_xErrors = nullptr;
    QCPErrorBars *m_yErrors = nullptr;
    QCPGraph *m_endMembers = nullptr;
    QCPErrorBars *m_endXErrors = nullptr;
    QCPErrorBars *m_endYErrors = nullptr;
    QCPGraph *m_chosen = nullptr;
    QCPCurve *m_ellipse = nullptr;
    QCPCurve *m_mixingLine = nullptr;
    QCPCurve *m_inRange = nullptr;
    QList<QCPAbstractItem *> m_labels;
    QColor m_background;
    QColor m_foreground;
    QColor m_grid;
};
