#include "ui/results/plot/plot_canvas.h"

#include "ui/results/plot/axis_factor_label.h"
#include "ui/results/plot/legend_placement.h"
#include "ui/results/plot/scientific_axis_ticker.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

template <typename Read>
std::optional<QCPRange> limitsOf(const QList<QCPCurve *> &curves, Read read)
{
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    for (const QCPCurve *curve : curves) {
        for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it) {
            const double v = read(*it);
            if (!std::isfinite(v))
                continue;
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    if (low > high)
        return std::nullopt;
    return QCPRange(low, high);
}

} // namespace

PlotCanvas::PlotCanvas(QWidget *parent) : QCustomPlot(parent)
{
    setAutoAddPlottableToLegend(false);
    plotLayout()->insertRow(0);
    m_title = new QCPTextElement(this, QString(), QFont(font().family(), 11, QFont::Bold));
    plotLayout()->addElement(0, 0, m_title);

    m_yTicker = QSharedPointer<ScientificAxisTicker>::create();
    m_yFactor = new AxisFactorLabel(yAxis, m_yTicker);

    // The top and right spines frame the axes, without ticks of their own.
    for (QCPAxis *axis : { xAxis2, yAxis2 }) {
        axis->setVisible(true);
        axis->setTicks(false);
        axis->setTickLabels(false);
    }
    axisRect()->setAutoMargins(QCP::msAll);
    legend->setVisible(false);
    // Thousands of steps per refresh: the faster polyline drawing looks the same at our pen width.
    setPlottingHint(QCP::phFastPolylines, true);
}

void PlotCanvas::clearAxes()
{
    clearPlottables();
    legend->clearItems();
    legend->setVisible(false);
    m_title->setText(QString());
    for (QCPAxis *axis : { xAxis, yAxis }) {
        axis->setLabel(QString());
        axis->setTicker(QSharedPointer<QCPAxisTicker>::create());
        axis->setSubTicks(false);
        axis->grid()->setVisible(false);
    }
}

QCPCurve *PlotCanvas::addLine(const std::vector<double> &x, const std::vector<double> &y)
{
    const int n = static_cast<int>(std::min(x.size(), y.size()));
    QVector<double> keys(n);
    QVector<double> values(n);
    const double gap = std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i < n; ++i) {
        keys[i] = std::isfinite(x[i]) ? x[i] : gap;
        values[i] = std::isfinite(y[i]) ? y[i] : gap;
    }
    auto *curve = new QCPCurve(xAxis, yAxis);
    curve->setData(keys, values);
    return curve;
}

QList<QCPCurve *> PlotCanvas::lines() const
{
    QList<QCPCurve *> result;
    for (QCPAbstractPlottable *plottable : axisRect()->plottables())
        if (auto *curve = qobject_cast<QCPCurve *>(plottable))
            result.append(curve);
    return result;
}

void PlotCanvas::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString PlotCanvas::title() const
{
    return m_title->text();
}

void PlotCanvas::setScientificY(int lowPower, int highPower)
{
    m_yTicker->setPowerLimits(lowPower, highPower);
    yAxis->setTicker(m_yTicker);
}

void PlotCanvas::setMinorTicks(bool on)
{
    xAxis->setSubTicks(on);
    yAxis->setSubTicks(on);
}

void PlotCanvas::setMarginFractions(double left, double right, double top, double bottom)
{
    m_left = left;
    m_right = right;
    m_top = top;
    m_bottom = bottom;
}

void PlotCanvas::setLegendEntries(const QList<QCPCurve *> &entries)
{
    legend->clearItems();
    for (QCPCurve *curve : entries)
        curve->addToLegend(legend);
    legend->setVisible(!entries.isEmpty());
}

std::optional<QCPRange> PlotCanvas::xDataLimits() const
{
    return limitsOf(lines(), [](const QCPCurveData &d) { return d.key; });
}

std::optional<QCPRange> PlotCanvas::yDataLimits() const
{
    return limitsOf(lines(), [](const QCPCurveData &d) { return d.value; });
}

void PlotCanvas::fitTight()
{
    if (const auto x = xDataLimits())
        setSafeRange(xAxis, x->lower, x->upper);
    if (const auto y = yDataLimits())
        setSafeRange(yAxis, y->lower, y->upper);
}

QCPRange PlotCanvas::nonsingular(double lower, double upper)
{
    if (upper < lower)
        std::swap(lower, upper);
    if (upper - lower > 0)
        return QCPRange(lower, upper);
    if (lower == 0)
        return QCPRange(-0.05, 0.05);
    return QCPRange(lower - 0.05 * std::abs(lower), upper + 0.05 * std::abs(upper));
}

bool PlotCanvas::setSafeRange(QCPAxis *axis, double lower, double upper)
{
    if (!std::isfinite(lower) || !std::isfinite(upper))
        return false;
    const QCPRange range = nonsingular(lower, upper);
    if (!QCPRange::validRange(range))
        return false;
    axis->setRange(range);
    return true;
}

void PlotCanvas::updateLayout()
{
    applyMarginFractions();
    QCustomPlot::updateLayout();
    if (placeLegend())
        QCustomPlot::updateLayout();
}

void PlotCanvas::applyMarginFractions()
{
    const QRect area = viewport();
    const int titleHeight = m_title->text().isEmpty() ? 0 : m_title->outerRect().height();
    const int top
        = std::max(static_cast<int>(std::lround((1.0 - m_top) * area.height())) - titleHeight,
            m_yFactor->requiredHeight());
    axisRect()->setMinimumMargins(QMargins(static_cast<int>(std::lround(m_left * area.width())),
        top, static_cast<int>(std::lround((1.0 - m_right) * area.width())),
        static_cast<int>(std::lround(m_bottom * area.height()))));
}

bool PlotCanvas::placeLegend()
{
    if (!legend->visible())
        return false;
    QVector<QPolygonF> drawn;
    for (const QCPCurve *curve : lines()) {
        if (!curve->visible())
            continue;
        QPolygonF points;
        points.reserve(curve->dataCount());
        for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it)
            points.append(QPointF(xAxis->coordToPixel(it->key), yAxis->coordToPixel(it->value)));
        drawn.append(points);
    }
    const Qt::Alignment corner = bestLegendCorner(axisRect()->rect(),
        legend->minimumOuterSizeHint(), drawn, axisRect()->insetLayout()->margins().left());
    if (corner == m_legendCorner && axisRect()->insetLayout()->insetAlignment(0) == corner)
        return false;
    m_legendCorner = corner;
    axisRect()->insetLayout()->setInsetAlignment(0, corner);
    return true;
}
