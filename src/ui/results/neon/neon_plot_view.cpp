#include "ui/results/neon/neon_plot_view.h"

#include "ui/results/plot/navigation_toolbar.h"
#include "ui/results/plot/plot_canvas.h"
#include "ui/results/production_rate_plot.h"

#include <qcustomplot.h>

#include <QLabel>
#include <QVBoxLayout>

namespace {

using talveron::deconvolution::NeonPlotPoint;
using talveron::deconvolution::NeonThreeIsotopePlot;
using talveron::deconvolution::PlotXY;

constexpr double kLineWidth = 1.5;
constexpr double kPointSize = 8.0;

QString qt(const std::string &text)
{
    return QString::fromStdString(text);
}

QCPErrorBars *errorBars(QCPGraph *graph, QCPErrorBars::ErrorType type,
    const QVector<double> &errors, const QColor &color)
{
    auto *bars = new QCPErrorBars(graph->keyAxis(), graph->valueAxis());
    bars->setDataPlottable(graph);
    bars->setErrorType(type);
    bars->setData(errors);
    bars->setPen(QPen(color, 1.0));
    bars->removeFromLegend();
    return bars;
}

QCPCurve *curveThrough(PlotCanvas *canvas, const std::vector<PlotXY> &points, const QPen &pen)
{
    std::vector<double> x;
    std::vector<double> y;
    for (const PlotXY &point : points) {
        x.push_back(point.x);
        y.push_back(point.y);
    }
    QCPCurve *curve = canvas->addLine(x, y);
    curve->setPen(pen);
    return curve;
}

} // namespace

NeonPlotView::NeonPlotView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("neonPlot"));
    canvas = new PlotCanvas(this);
    canvas->setObjectName(QStringLiteral("neonCanvas"));
    canvas->setAccessibleName(tr("Neon three-isotope plot"));
    toolbar = new NavigationToolbar(canvas, this);
    toolbar->setObjectName(QStringLiteral("neonToolbar"));
    toolbar->setAccessibleName(tr("Neon three-isotope plot navigation"));
    note = new QLabel(this);
    note->setObjectName(QStringLiteral("neonNote"));
    note->setAccessibleName(tr("Neon three-isotope plot note"));
    note->setWordWrap(true);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    note->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(canvas, 1);
    layout->addWidget(note);

    const bool dark = ProductionRatePlot::is_dark_mode();
    m_background = QColor(dark ? QStringLiteral("#2e2e2e") : QStringLiteral("white"));
    m_foreground = QColor(dark ? QStringLiteral("white") : QStringLiteral("black"));
    m_grid = QColor(dark ? QStringLiteral("#444") : QStringLiteral("#ccc"));
    canvas->setBackground(QBrush(m_background));
    canvas->axes()->setBackground(QBrush(m_background));
    clear(tr("Give measured neon in the Measured noble gases group"));
}

NeonPlotView::~NeonPlotView() = default;

void NeonPlotView::clearItems()
{
    // Only this view's items: the canvas keeps its own (the notice) across plots.
    for (QCPAbstractItem *item : m_labels)
        canvas->removeItem(item);
    canvas->clearAxes();
    m_measured = m_endMembers = m_chosen = nullptr;
    m_xErrors = m_yErrors = m_endXErrors = m_endYErrors = nullptr;
    m_ellipse = m_mixingLine = m_inRange = nullptr;
    m_labels.clear();
}

void NeonPlotView::applyTheme()
{
    for (QCPAxis *axis : { canvas->xAxis, canvas->yAxis }) {
        axis->setBasePen(QPen(m_foreground));
        axis->setTickPen(QPen(m_foreground));
        axis->setSubTickPen(QPen(m_foreground));
        axis->setTickLabelColor(m_foreground);
        axis->setLabelColor(m_foreground);
        axis->grid()->setPen(QPen(m_grid, 0, Qt::DotLine));
    }
}

void NeonPlotView::clear(const QString &why)
{
    m_plot.reset();
    clearItems();
    applyTheme();
    note->setText(why);
    note->setVisible(!why.isEmpty());
    canvas->replot(QCustomPlot::rpQueuedReplot);
}

void NeonPlotView::showFeed(const std::optional<talveron::RawGasFeed> &feed,
    const talveron::deconvolution::EndMemberLibrary *library)
{
    if (!library) {
        clear(tr("No end-member library could be read: nothing is separated"));
        return;
    }
    if (feed && feed->separation.problem) {
        clear(tr("Not separated: %1").arg(qt(feed->separation.problem->message)));
        return;
    }
    if (!feed || !feed->separation.neon) {
        clear(tr("Give measured neon in the Measured noble gases group"));
        return;
    }
    const talveron::deconvolution::RawGasSeparation &separation = feed->separation;
    showPlot(talveron::deconvolution::describeNeonPlot(
        separation.neonMeasured, separation.neonEnds, *separation.neon, *library));
}

void NeonPlotView::showPlot(const NeonThreeIsotopePlot &plot)
{
    m_plot = plot;
    clearItems();
    applyTheme();
    canvas->xAxis->setLabel(qt(plot.xLabel));
    canvas->yAxis->setLabel(qt(plot.yLabel));
    canvas->setMinorTicks(true);

    drawCosmogenic(plot);
    const QColor lineColor(QStringLiteral("#d62728"));
    drawLines(plot, lineColor);
    drawEndMembers(plot, lineColor);
    drawMeasured(plot.measured, lineColor);

    canvas->xAxis->setRange(plot.lower.x, plot.upper.x);
    canvas->yAxis->setRange(plot.lower.y, plot.upper.y);
    QStringList notes;
    for (const std::string &text : plot.notes)
        notes.append(qt(text));
    note->setText(notes.join(QLatin1Char('\n')));
    note->setVisible(!notes.isEmpty());
    toolbar->resetHistory();
    canvas->replot(QCustomPlot::rpQueuedReplot);
}

void NeonPlotView::drawCosmogenic(const NeonThreeIsotopePlot &plot)
{
    // The cosmogenic range first, under everything: a band across the whole height.
    if (plot.cosmogenicRange) {
        auto *band = new QCPItemRect(canvas);
        band->topLeft->setTypeX(QCPItemPosition::ptPlotCoords);
        band->topLeft->setTypeY(QCPItemPosition::ptAxisRectRatio);
        band->bottomRight->setTypeX(QCPItemPosition::ptPlotCoords);
        band->bottomRight->setTypeY(QCPItemPosition::ptAxisRectRatio);
        band->topLeft->setCoords(plot.cosmogenicRange->first, 0.0);
        band->bottomRight->setCoords(plot.cosmogenicRange->second, 1.0);
        QColor fill(QStringLiteral("#1f77b4"));
        fill.setAlpha(40);
        band->setBrush(QBrush(fill));
        band->setPen(Qt::NoPen);
        band->setClipToAxisRect(true);
        m_labels.append(band);
    }
    auto *cosmogenic = new QCPItemStraightLine(canvas);
    cosmogenic->point1->setCoords(plot.cosmogenicNe20_22, 0.0);
    cosmogenic->point2->setCoords(plot.cosmogenicNe20_22, 1.0);
    cosmogenic->setPen(QPen(QColor(QStringLiteral("#1f77b4")), 1.0, Qt::DashLine));
    m_labels.append(cosmogenic);
    auto *cosmogenicText = new QCPItemText(canvas);
    cosmogenicText->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    cosmogenicText->position->setCoords(plot.cosmogenicNe20_22, 0.02);
    cosmogenicText->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    cosmogenicText->setText(
        tr(" cosmogenic (20Ne/22Ne)c = %1").arg(QString::number(plot.cosmogenicNe20_22, 'g', 4)));
    cosmogenicText->setColor(QColor(QStringLiteral("#1f77b4")));
    m_labels.append(cosmogenicText);
}

void NeonPlotView::drawLines(const NeonThreeIsotopePlot &plot, const QColor &lineColor)
{
    if (!plot.mixingLine.empty()) {
        m_mixingLine = curveThrough(canvas, plot.mixingLine, QPen(lineColor, kLineWidth));
        m_mixingLine->setName(tr("Mixing line"));
    }
    if (plot.mixingLineInRange)
        m_inRange = curveThrough(canvas,
            { plot.mixingLineInRange->first, plot.mixingLineInRange->second },
            QPen(lineColor, kLineWidth * 2.5));
    if (!plot.ellipse.empty()) {
        m_ellipse = curveThrough(canvas, plot.ellipse, QPen(m_foreground, 1.0));
        m_ellipse->setName(tr("1σ ellipse"));
    }
}

// The end-members with their bars, the chosen one ringed.
void NeonPlotView::drawEndMembers(const NeonThreeIsotopePlot &plot, const QColor &lineColor)
{
    QVector<double> ex, ey, esx, esy;
    for (int i = 0; i < static_cast<int>(plot.endMembers.size()); ++i) {
        const NeonPlotPoint &point = plot.endMembers[static_cast<std::size_t>(i)];
        ex.append(point.at.x);
        ey.append(point.at.y);
        esx.append(point.sigmaX);
        esy.append(point.sigmaY);
        // The trapped compositions lie close together: their ids, above and below by turns.
        auto *label = new QCPItemText(canvas);
        label->position->setCoords(point.at.x, point.at.y);
        // Near the right edge a label ends at its point, so that it stays inside.
        const bool nearRight = point.at.x > plot.lower.x + 0.85 * (plot.upper.x - plot.lower.x);
        label->setPositionAlignment((nearRight ? Qt::AlignRight : Qt::AlignHCenter)
            | (i % 2 ? Qt::AlignTop : Qt::AlignBottom));
        label->setPadding(QMargins(0, 4, 0, 4));
        label->setText(qt(point.id));
        label->setSelectable(false);
        label->setColor(m_foreground);
        m_labels.append(label);
        if (point.chosen) {
            m_chosen = canvas->addGraph();
            m_chosen->setLineStyle(QCPGraph::lsNone);
            m_chosen->setScatterStyle(QCPScatterStyle(
                QCPScatterStyle::ssCircle, QPen(lineColor, 2.0), Qt::NoBrush, kPointSize * 1.8));
            m_chosen->setData({ point.at.x }, { point.at.y });
            m_chosen->setName(tr("Chosen trapped end-member"));
        }
    }
    m_endMembers = canvas->addGraph();
    m_endMembers->setLineStyle(QCPGraph::lsNone);
    m_endMembers->setScatterStyle(QCPScatterStyle(
        QCPScatterStyle::ssSquare, QPen(m_foreground), QBrush(m_foreground), kPointSize * 0.8));
    m_endMembers->setData(ex, ey);
    m_endMembers->setName(tr("Trapped end-members"));
    m_endXErrors = errorBars(m_endMembers, QCPErrorBars::etKeyError, esx, m_foreground);
    m_endYErrors = errorBars(m_endMembers, QCPErrorBars::etValueError, esy, m_foreground);
}

void NeonPlotView::drawMeasured(const NeonPlotPoint &measured, const QColor &lineColor)
{
    m_measured = canvas->addGraph();
    m_measured->setLineStyle(QCPGraph::lsNone);
    m_measured->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssDisc, QPen(lineColor), QBrush(lineColor), kPointSize));
    m_measured->setData({ measured.at.x }, { measured.at.y });
    m_measured->setName(tr("Measured"));
    m_xErrors = errorBars(m_measured, QCPErrorBars::etKeyError, { measured.sigmaX }, lineColor);
    m_yErrors = errorBars(m_measured, QCPErrorBars::etValueError, { measured.sigmaY }, lineColor);
}
