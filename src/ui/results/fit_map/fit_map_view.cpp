#include "ui/results/fit_map/fit_map_view.h"

#include "ui/results/deferred_drawing.h"

#include "ui/results/fit_map/fit_map_cells.h"
#include "ui/results/plot/color_map.h"
#include "ui/results/plot/figure_size.h"
#include "ui/results/plot/navigation_toolbar.h"
#include "ui/results/production_rate_plot.h"

#include <qcustomplot.h>

#include <QLabel>
#include <QStackedWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Above this many σ a row is far off, whatever the number: the scale ends here.
constexpr double kSigmaTop = 5.0;
// Without a percent limit the scale ends at the largest difference, at most this.
constexpr double kPercentTop = 100.0;
constexpr int kGradientStops = 32;

QCPColorGradient viridisGradient()
{
    const std::optional<ColorMap> viridis = ColorMap::named(QStringLiteral("viridis"));
    QCPColorGradient gradient;
    gradient.clearColorStops();
    for (int i = 0; i <= kGradientStops; ++i) {
        const double position = static_cast<double>(i) / kGradientStops;
        gradient.setColorStopAt(position, viridis ? viridis->at(position) : QColor(Qt::gray));
    }
    gradient.setColorInterpolation(QCPColorGradient::ciRGB);
    return gradient;
}

QString numberShown(double value)
{
    return QString::fromStdString(talveron::NumberFormat::general(4).text(value));
}

const QColor kMissingFill(0xbd, 0xbd, 0xbd);

} // namespace

FitMapView::FitMapView(QWidget *parent) : QWidget(parent), m_drawing(new DeferredDrawing(this))
{
    canvas = new QCustomPlot(this);
    canvas->setMouseTracking(true);
    // The layout's own minimum would follow the key's text; the canvas may be smaller.
    canvas->setMinimumSize(160, 120);
    m_cells = new FitMapCells(canvas->xAxis, canvas->yAxis);
    toolbar = new NavigationToolbar(canvas, this);
    _lay_out_canvas();

    hint = new QLabel(tr("Give a measured value to see where in radius and depth the model fits "
                         "it."),
        this);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);

    m_pages = new QStackedWidget(this);
    m_pages->addWidget(hint);
    m_pages->addWidget(canvas);
    m_pages->setCurrentWidget(hint);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(m_pages, 1);
    toolbar->setEnabled(false);
    _name_controls();
    _set_figure_style();
    connect(canvas, &QCustomPlot::mouseMove, this, &FitMapView::_on_mouse_move);
    connect(canvas, &QCustomPlot::mousePress, this, &FitMapView::_on_mouse_press);
    connect(canvas, &QCustomPlot::mouseRelease, this, &FitMapView::_on_mouse_release);
    _apply_theme();
}

// The map, its colour bar and the key in the canvas's layout, and the axes of the grid.
void FitMapView::_lay_out_canvas()
{
    // The map and its colour bar side by side, the key beneath both: the key's width does not
    // squeeze the bar.
    color_scale = new QCPColorScale(canvas);
    color_scale->setType(QCPAxis::atRight);
    color_scale->setGradient(viridisGradient());
    color_scale->setRangeDrag(false);
    color_scale->setRangeZoom(false);
    color_scale->setBarWidth(14);
    QCPAxisRect *axes = canvas->axisRect();
    canvas->plotLayout()->take(axes);
    canvas->plotLayout()->simplify();
    auto *mapRow = new QCPLayoutGrid();
    canvas->plotLayout()->addElement(0, 0, mapRow);
    mapRow->addElement(0, 0, axes);
    mapRow->addElement(0, 1, color_scale);
    mapRow->setColumnStretchFactor(1, 0.01);
    // The bar as tall as the map.
    auto *margins = new QCPMarginGroup(canvas);
    axes->setMarginGroup(QCP::msTop | QCP::msBottom, margins);
    color_scale->setMarginGroup(QCP::msTop | QCP::msBottom, margins);

    key_text = new QCPTextElement(canvas);
    canvas->plotLayout()->addElement(1, 0, key_text);
    canvas->plotLayout()->setRowStretchFactor(1, 0.001);

    // Depth from the surface, downwards; no grid lines across the cells.
    canvas->yAxis->setRangeReversed(true);
    canvas->xAxis->grid()->setVisible(false);
    canvas->yAxis->grid()->setVisible(false);
    canvas->xAxis->setTicker(QSharedPointer<QCPAxisTickerText>::create());
    canvas->xAxis->setSubTicks(false);
}

void FitMapView::_name_controls()
{
    canvas->setObjectName(QStringLiteral("fit_map_canvas"));
    toolbar->setObjectName(QStringLiteral("fit_map_toolbar"));
    hint->setObjectName(QStringLiteral("fit_map_hint"));
    canvas->setAccessibleName(tr("Fit map"));
    canvas->setAccessibleDescription(
        tr("Each grid row by radius and depth, coloured by its distance to the measured value"));
    canvas->setToolTip(QString());
    toolbar->setAccessibleName(tr("Fit map tools"));
    hint->setAccessibleName(tr("Fit map hint"));
}

void FitMapView::_set_figure_style()
{
    // A saved figure is short: the colour bar's title as its symbol alone, which the key and the
    // caption of a paper explain.
    toolbar->setFigureStyle([this](const FigureSize *size) {
        QCPAxis *bar = color_scale->axis();
        if (size) {
            m_screenBarLabel = bar->label();
            bar->setLabel(m_cells->map().measure == talveron::FitMapData::Measure::Sigma
                    ? tr("|Δ|/σ")
                    : tr("|% difference|"));
        } else if (!m_screenBarLabel.isEmpty()) {
            bar->setLabel(m_screenBarLabel);
            m_screenBarLabel.clear();
        }
    });
}

void FitMapView::_apply_theme()
{
    const bool dark = ProductionRatePlot::is_dark_mode();
    const QColor background = dark ? QColor(QStringLiteral("#2e2e2e")) : QColor(Qt::white);
    const QColor ink = dark ? QColor(Qt::white) : QColor(Qt::black);
    canvas->setBackground(background);
    for (QCPAxis *axis : { canvas->xAxis, canvas->yAxis, color_scale->axis() }) {
        axis->setBasePen(QPen(ink));
        axis->setTickPen(QPen(ink));
        axis->setSubTickPen(QPen(ink));
        axis->setTickLabelColor(ink);
        axis->setLabelColor(ink);
    }
    key_text->setTextColor(ink);
}

QString FitMapView::radius_tick_label(double radius, std::optional<double> kilograms, bool oneLine)
{
    const QString text = QString::fromStdString(talveron::NumberFormat::general(4).text(radius));
    if (kilograms && oneLine)
        return text + QStringLiteral(" / ")
            + QString::fromStdString(talveron::MeteoroidMass::text(*kilograms));
    return kilograms ? text + QLatin1Char('\n')
            + QString::fromStdString(talveron::MeteoroidMass::text(*kilograms))
                     : text;
}

void FitMapView::show_results(const talveron::ResultTableData &table,
    const talveron::JointFitTolerance &tolerance, const QString &depthLabel)
{
    m_table = table;
    m_tolerance = tolerance;
    m_depthLabel = depthLabel;
    _rebuild_when_shown();
}

void FitMapView::_rebuild_when_shown()
{
    // A hidden map is built once it is shown: a handled change costs it only the copy.
    m_drawing->request([this] { _rebuild(); });
}

void FitMapView::_rebuild()
{
    talveron::FitMapData map = talveron::fitMap(m_table, m_tolerance);
    const bool drawn = map.measure != talveron::FitMapData::Measure::None && !map.cells.empty();
    m_pages->setCurrentWidget(drawn ? static_cast<QWidget *>(canvas) : hint);
    toolbar->setEnabled(drawn);

    // The scale ends a little beyond the limits it marks, so that they sit inside it.
    if (map.measure == talveron::FitMapData::Measure::Percent) {
        double largest = 0.0;
        for (const talveron::FitMapCell &cell : map.cells)
            if (std::isfinite(cell.value))
                largest = std::max(largest, cell.value);
        m_colorTop
            = map.marks.empty() ? std::clamp(largest, 1.0, kPercentTop) : 2.5 * map.marks.front();
    } else {
        m_colorTop = kSigmaTop;
    }
    const std::optional<ColorMap> viridis = ColorMap::named(QStringLiteral("viridis"));
    std::vector<QColor> fills;
    fills.reserve(map.cells.size());
    for (const talveron::FitMapCell &cell : map.cells)
        fills.push_back(std::isfinite(cell.value) && viridis
                ? viridis->at(std::clamp(cell.value / m_colorTop, 0.0, 1.0))
                : kMissingFill);
    std::vector<std::size_t> labels;
    for (const talveron::SolutionGroup &group : m_table.solutionGroups) {
        const auto best = std::find_if(map.cells.begin(), map.cells.end(),
            [&](const talveron::FitMapCell &cell) { return cell.row == group.bestRow; });
        labels.push_back(static_cast<std::size_t>(best - map.cells.begin()));
    }
    m_cells->set_map(std::move(map), std::move(fills));
    m_cells->set_group_labels(std::move(labels));

    _set_axes(m_table, m_depthLabel);
    _fit_radius_labels();
    _set_color_scale(m_table);
    _set_key_text(m_table);
    toolbar->resetHistory();
    canvas->replot();
}

void FitMapView::set_tolerance(const talveron::JointFitTolerance &tolerance)
{
    if (tolerance.maxSigma == m_tolerance.maxSigma
        && tolerance.maxPercent == m_tolerance.maxPercent)
        return;
    m_tolerance = tolerance;
    _rebuild_when_shown();
}

void FitMapView::_set_axes(const talveron::ResultTableData &table, const QString &depthLabel)
{
    const talveron::FitMapData &map = m_cells->map();
    const std::optional<std::size_t> radius = table.column(talveron::ColumnRole::Radius);
    const QString radiusLabel
        = radius ? QString::fromStdString(table.header(*radius)) : tr("Radius");
    canvas->xAxis->setLabel(
        map.masses.empty() ? radiusLabel : tr("%1 / meteoroid mass (kg)").arg(radiusLabel));
    canvas->yAxis->setLabel(depthLabel);
    canvas->xAxis->setRange(-0.5, static_cast<double>(map.radii.size()) - 0.5);
    if (!map.depth.empty())
        canvas->yAxis->setRange(QCPRange(map.depth.low, map.depth.high));
}

void FitMapView::_set_color_scale(const talveron::ResultTableData &)
{
    const talveron::FitMapData &map = m_cells->map();
    const bool bySigma = map.measure == talveron::FitMapData::Measure::Sigma;
    color_scale->setDataRange(QCPRange(0.0, m_colorTop));
    color_scale->axis()->setLabel(
        bySigma ? tr("|Δ|/σ of the measured value") : tr("|% difference| from the measured value"));
    // Ticks only at the ends and at the limits that decide a fit, so that those stand out.
    auto ticker = QSharedPointer<QCPAxisTickerText>::create();
    ticker->addTick(0.0, QStringLiteral("0"));
    for (const double mark : map.marks)
        ticker->addTick(mark,
            bySigma ? numberShown(mark) + QStringLiteral("σ")
                    : numberShown(mark) + tr(" % (limit)"));
    ticker->addTick(m_colorTop,
        QStringLiteral("≥ ") + numberShown(m_colorTop) + (bySigma ? QString() : tr(" %")));
    color_scale->axis()->setTicker(ticker);
    color_scale->axis()->setSubTicks(false);
}

void FitMapView::_set_key_text(const talveron::ResultTableData &table)
{
    const talveron::FitMapData &map = m_cells->map();
    QStringList parts;
    if (!map.outlines.empty())
        parts << tr("Outlined: the numbered solutions");
    if (map.hasSecond) {
        const std::optional<std::size_t> second
            = table.column(talveron::ColumnRole::SecondSigmaDistance);
        const QString name = second ? QString::fromStdString(table.header(*second))
                                    : tr("|Δ|/σ of the second measurement");
        parts << tr("Hatched: %1 ≤ %2").arg(name, numberShown(map.maxSigma));
    }
    if (std::any_of(map.cells.begin(), map.cells.end(),
            [](const talveron::FitMapCell &cell) { return !std::isfinite(cell.value); }))
        parts << tr("Grey: no number");
    m_keyParts = parts;
    _fit_key_text();
}

void FitMapView::_fit_key_text()
{
    const QString oneLine = m_keyParts.join(QStringLiteral("   ·   "));
    const bool fits
        = QFontMetrics(key_text->font()).horizontalAdvance(oneLine) + 20 <= canvas->width();
    key_text->setText(fits ? oneLine : m_keyParts.join(QLatin1Char('\n')));
}

void FitMapView::_fit_radius_labels()
{
    auto ticker = qSharedPointerCast<QCPAxisTickerText>(canvas->xAxis->ticker());
    ticker->clear();
    const std::size_t columns = map().radii.size();
    if (columns == 0)
        return;
    const auto massOf = [this](std::size_t i) {
        return i < map().masses.size() ? std::optional<double>(map().masses[i]) : std::nullopt;
    };
    const QFontMetrics metrics(canvas->xAxis->tickLabelFont());
    int widest = 0;
    for (std::size_t i = 0; i < columns; ++i)
        for (const QString &line :
            radius_tick_label(map().radii[i], massOf(i), false).split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
    // The axes' width before the first layout: the canvas less room for the labels and the bar.
    const int width
        = canvas->axisRect()->width() > 0 ? canvas->axisRect()->width() : canvas->width() - 160;
    const bool crowded = widest + 8 > width / static_cast<int>(columns);
    canvas->xAxis->setTickLabelRotation(crowded ? -90.0 : 0.0);
    // Upright, radius and mass share one line; across, the mass stands under the radius.
    for (std::size_t i = 0; i < columns; ++i)
        ticker->addTick(
            static_cast<double>(i), radius_tick_label(map().radii[i], massOf(i), crowded));
}

void FitMapView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QString before = key_text->text();
    const double rotation = canvas->xAxis->tickLabelRotation();
    _fit_key_text();
    _fit_radius_labels();
    if (key_text->text() != before || canvas->xAxis->tickLabelRotation() != rotation)
        canvas->replot(QCustomPlot::rpQueuedReplot);
}

bool FitMapView::has_map() const
{
    return m_pages->currentWidget() == canvas;
}

const talveron::FitMapData &FitMapView::map() const
{
    return m_cells->map();
}

std::optional<std::size_t> FitMapView::row_at(const QPoint &pixel) const
{
    if (!has_map() || !canvas->axisRect()->rect().contains(pixel))
        return std::nullopt;
    const double x = canvas->xAxis->pixelToCoord(pixel.x());
    const double y = canvas->yAxis->pixelToCoord(pixel.y());
    const std::optional<std::size_t> cell = map().cellAt(x, y);
    return cell ? std::optional<std::size_t>(map().cells[*cell].row) : std::nullopt;
}

std::optional<QPoint> FitMapView::cell_center(std::size_t row) const
{
    for (const talveron::FitMapCell &cell : map().cells)
        if (cell.row == row)
            return QPoint(
                static_cast<int>(canvas->xAxis->coordToPixel(static_cast<double>(cell.column))),
                static_cast<int>(canvas->yAxis->coordToPixel((cell.top + cell.bottom) / 2.0)));
    return std::nullopt;
}

QString FitMapView::hover_text(std::size_t row) const
{
    QString text = QString::fromStdString(talveron::fitMapRowText(m_table, row));
    for (std::size_t g = 0; g < m_table.solutionGroups.size(); ++g) {
        const std::vector<std::size_t> &rows = m_table.solutionGroups[g].rows;
        if (std::binary_search(rows.begin(), rows.end(), row))
            text += tr("\nIn solution %1").arg(g + 1);
    }
    return text;
}

void FitMapView::_on_mouse_move(QMouseEvent *event)
{
    const std::optional<std::size_t> row = row_at(event->pos());
    if (row)
        QToolTip::showText(event->globalPosition().toPoint(), hover_text(*row), canvas);
    else
        QToolTip::hideText();
}

void FitMapView::_on_mouse_press(QMouseEvent *event)
{
    m_pressAt = event->pos();
}

void FitMapView::_on_mouse_release(QMouseEvent *event)
{
    // A drag pans or zooms; only a click picks a row.
    if (event->button() != Qt::LeftButton
        || (event->pos() - m_pressAt).manhattanLength() > QApplication::startDragDistance())
        return;
    const std::optional<std::size_t> row = row_at(event->pos());
    if (!row)
        return;
    for (std::size_t i = 0; i < map().cells.size(); ++i)
        if (map().cells[i].row == *row)
            m_cells->set_picked(i);
    canvas->replot();
    emit row_clicked(*row);
}
