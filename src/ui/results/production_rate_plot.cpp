#include "ui/results/production_rate_plot.h"

#include "core/number_format.h"

#include "core/number_text.h"
#include "ui/results/deferred_drawing.h"
#include "ui/results/plot/axis_factor_label.h"
#include "ui/results/plot/color_map.h"
#include "ui/results/plot/measured_band_item.h"
#include "ui/results/plot/navigation_toolbar.h"
#include "ui/results/plot/plot_canvas.h"

#include <qcustomplot.h>

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace {

const QString kNothingInFilter = QStringLiteral("No radius lies within the radius filter.");
// On two lines: one would not fit a narrow plot.
const QString kNoResultsYet
    = QStringLiteral("Choose a profile repository and a database,\nor Help ▸ Open example data");
constexpr double kLineWidth = 1.5;
// Beyond this many points in all lines together the radius lines are drawn thin (a database of
// 500 grid rows stays below it).
constexpr std::size_t kDensePoints = 2000;

Qt::PenStyle penStyleFor(const std::string &code)
{
    if (code == "--" || code == "dashed")
        return Qt::DashLine;
    if (code == "-." || code == "dashdot")
        return Qt::DashDotLine;
    if (code == ":" || code == "dotted")
        return Qt::DotLine;
    if (code.empty() || code == " " || code == "None" || code == "none")
        return Qt::NoPen;
    return Qt::SolidLine;
}

QCPScatterStyle::ScatterShape markerShapeFor(const std::string &code)
{
    static const std::vector<std::pair<std::string, QCPScatterStyle::ScatterShape>> shapes = {
        { "o", QCPScatterStyle::ssCircle },
        { ".", QCPScatterStyle::ssDisc },
        { ",", QCPScatterStyle::ssDot },
        { "s", QCPScatterStyle::ssSquare },
        { "D", QCPScatterStyle::ssDiamond },
        { "d", QCPScatterStyle::ssDiamond },
        { "^", QCPScatterStyle::ssTriangle },
        { "v", QCPScatterStyle::ssTriangleInverted },
        { "+", QCPScatterStyle::ssPlus },
        { "x", QCPScatterStyle::ssCross },
        { "*", QCPScatterStyle::ssStar },
    };
    for (const auto &[name, shape] : shapes)
        if (code == name)
            return shape;
    return QCPScatterStyle::ssNone;
}

// Radius lines carry their radius, so that the filter never reads it back from a label.
constexpr const char *kRadiusProperty = "talveronRadius";
constexpr const char *kMeasuredProperty = "talveronMeasured";

bool isMeasured(const QCPCurve *curve)
{
    return curve->property(kMeasuredProperty).toBool();
}

bool sameRadius(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

ProductionRatePlot::ProductionRatePlot(const RadiusColoring &coloring, QWidget *parent)
    : QWidget(parent), m_coloring(coloring)
{
    canvas = new PlotCanvas(this);
    m_drawing = new DeferredDrawing(this);
    toolbar = new NavigationToolbar(canvas, this);

    colormap_label = new QLabel(QStringLiteral("Colormap:"), this);
    colormap_dropdown = new QComboBox(this);
    colormap_dropdown->addItems(ColorMap::names());
    colormap_dropdown->setCurrentText(m_coloring.colormap);
    connect(colormap_dropdown, &QComboBox::currentTextChanged, this,
        &ProductionRatePlot::on_colormap_changed);
    toolbar->addSeparator();
    toolbar->addWidget(colormap_label);
    toolbar->addWidget(colormap_dropdown);

    invert_colormap_label = new QLabel(QStringLiteral("Invert:"), this);
    colormap_invert = new QCheckBox(this);
    colormap_invert->setChecked(m_coloring.inverted);
    connect(
        colormap_invert, &QCheckBox::stateChanged, this, &ProductionRatePlot::on_colormap_changed);
    toolbar->addSeparator();
    toolbar->addWidget(invert_colormap_label);
    toolbar->addWidget(colormap_invert);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(canvas);
    // Never so narrow that the colour-map controls go behind the toolbar's overflow button.
    const QMargins margins = layout->contentsMargins();
    setMinimumWidth(toolbar->sizeHint().width() + margins.left() + margins.right());

    if (is_dark_mode()) {
        m_figure_background = QColor(QStringLiteral("#2e2e2e"));
        m_axes_background = QColor(QStringLiteral("#2e2e2e"));
        m_label_color = QColor(QStringLiteral("white"));
        m_grid_color = QColor(QStringLiteral("#444"));
    } else {
        m_figure_background = QColor(QStringLiteral("white"));
        m_axes_background = QColor(QStringLiteral("white"));
        m_label_color = QColor(QStringLiteral("black"));
        m_grid_color = QColor(QStringLiteral("#ccc"));
    }
    canvas->setBackground(QBrush(m_figure_background));
    canvas->axes()->setBackground(QBrush(m_axes_background));
    set_color_theme();

    // Until there is something to draw, a word on how to get it instead of empty axes.
    _show_axes(false);
    canvas->setNotice(kNoResultsYet);

    canvas->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(canvas, &QWidget::customContextMenuRequested, this,
        &ProductionRatePlot::_open_context_menu);
}

void ProductionRatePlot::_show_axes(bool shown)
{
    for (QCPAxis *axis : canvas->axes()->axes())
        axis->setVisible(shown);
}

void ProductionRatePlot::_open_context_menu(const QPoint &position)
{
    QMenu menu(this);
    auto *choices = new QActionGroup(&menu);
    const std::array<std::pair<PlotCanvas::LegendMode, QString>, 4> modes = { {
        { PlotCanvas::LegendMode::Automatic, tr("Legend where it covers nothing") },
        { PlotCanvas::LegendMode::Inside, tr("Legend inside the axes") },
        { PlotCanvas::LegendMode::Outside, tr("Legend below the axes") },
        { PlotCanvas::LegendMode::Hidden, tr("Hide the legend") },
    } };
    for (const auto &[mode, text] : modes) {
        QAction *action = menu.addAction(text);
        action->setCheckable(true);
        action->setChecked(canvas->legendMode() == mode);
        choices->addAction(action);
        connect(action, &QAction::triggered, this, [this, mode = mode] {
            canvas->setLegendMode(mode);
            _redraw(true);
        });
    }
    menu.exec(canvas->mapToGlobal(position));
}

bool ProductionRatePlot::is_dark_mode()
{
    return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

QList<QCPCurve *> ProductionRatePlot::curves() const
{
    QList<QCPCurve *> lines = canvas->lines();
    for (QCPCurve *fit : m_fitCurves)
        lines.removeOne(fit);
    return lines;
}

void ProductionRatePlot::set_color_theme()
{
    _apply_color_theme();
    _redraw(false);
}

void ProductionRatePlot::_apply_color_theme()
{
    for (QCPAxis *axis : canvas->axes()->axes()) {
        axis->setBasePen(QPen(m_label_color));
        axis->setTickPen(QPen(m_label_color));
        axis->setSubTickPen(QPen(m_label_color));
        axis->setTickLabelColor(m_label_color);
        axis->setLabelColor(m_label_color);
    }
    for (QCPAxis *axis : { canvas->xAxis, canvas->yAxis }) {
        axis->grid()->setVisible(true);
        axis->grid()->setPen(QPen(m_grid_color, 0, Qt::SolidLine));
        axis->grid()->setZeroLinePen(QPen(m_grid_color, 0, Qt::SolidLine));
    }
    canvas->titleElement()->setTextColor(m_label_color);
    canvas->notice()->setColor(m_label_color);
    canvas->yFactorLabel()->setColor(m_label_color);
    _apply_legend_colors();
}

void ProductionRatePlot::_apply_legend_colors()
{
    canvas->legend->setBrush(QBrush(m_axes_background));
    canvas->legend->setBorderPen(QPen(m_label_color));
    canvas->legend->setTextColor(m_label_color);
}

std::vector<QColor> ProductionRatePlot::_get_distinct_colors(int n, const QString &cmap_name)
{
    const ColorMap map = ColorMap::namedOrDefault(cmap_name);
    std::vector<QColor> colors;
    colors.reserve(static_cast<std::size_t>(std::max(n, 0)));
    const double last = std::max(n - 1, 1);
    for (int i = 0; i < n; ++i)
        colors.push_back(map.at(i / last));
    return colors;
}

void ProductionRatePlot::plot_lines(const std::vector<talveron::PlotLine> &lines,
    const QString &title, const QString &xlabel, const QString &ylabel)
{
    canvas->clearAxes();
    _show_axes(true);
    m_fitCurves.clear();
    // A copy first: `lines` may be the kept list itself when the colour map changes.
    std::vector<talveron::PlotLine> kept = lines;
    m_lines = std::move(kept);

    const int n = static_cast<int>(m_lines->size());
    const std::vector<QColor> colors = _get_distinct_colors(n, m_coloring.colormap);
    const bool inverted = m_coloring.inverted;
    // Dense lines are stroked thin and without smoothing, as whole polylines: several times
    // faster, and the steps, being level and upright, look the same.
    std::size_t points = 0;
    for (const talveron::PlotLine &line : *m_lines)
        points += line.x.size();
    const bool dense = points > kDensePoints;
    canvas->setPlottingHint(QCP::phFastPolylines, !dense);

    _add_line_curves(colors, inverted, dense);
    _add_fit_curves(colors, inverted, dense);

    // Themed without a queued redraw: the plot is redrawn at the end, and a queued redraw would
    // draw every line a second time when the event loop next runs.
    _apply_color_theme();
    canvas->setScientificY(-2, 2);

    m_title = title;
    m_xlabel = xlabel;
    m_ylabel = ylabel;
    canvas->setTitle(title);
    canvas->xAxis->setLabel(xlabel);
    canvas->yAxis->setLabel(ylabel);

    canvas->setLegendEntries(curves());
    _apply_legend_colors();

    for (QCPAxis *axis : { canvas->xAxis, canvas->yAxis })
        if (axis->range().upper > 0)
            axis->setRangeLower(0);
    canvas->setMinorTicks(true);
    canvas->setMarginFractions(0.1, 0.97, 0.95, 0.05);
    canvas->fitTight();
    toolbar->resetHistory();
    _redraw(_fit_vertical_range());
}

void ProductionRatePlot::_add_line_curves(
    const std::vector<QColor> &colors, bool inverted, bool dense)
{
    const int n = static_cast<int>(m_lines->size());
    for (int k = 0; k < n; ++k) {
        const talveron::PlotLine &line = (*m_lines)[static_cast<std::size_t>(k)];
        QColor color;
        const bool measured = line.kind == talveron::PlotLine::Kind::Measured;
        if (measured)
            color = QColor(QStringLiteral("black"));
        else
            color = colors[static_cast<std::size_t>(inverted ? n - 1 - k : k)];
        QCPCurve *curve = canvas->addLine(line.x, line.y);
        curve->setName(QString::fromStdString(line.label));
        curve->setProperty(kRadiusProperty, line.radius);
        curve->setProperty(kMeasuredProperty, measured);
        const Qt::PenStyle style = penStyleFor(line.linestyle);
        QPen pen(color, kLineWidth, style == Qt::NoPen ? Qt::SolidLine : style);
        if (dense && !measured) {
            pen.setWidthF(1.0);
            pen.setCosmetic(true);
            curve->setAntialiased(false);
        }
        curve->setPen(pen);
        if (style == Qt::NoPen)
            curve->setLineStyle(QCPCurve::lsNone);
        const double markerSize = std::isfinite(line.markersize) ? line.markersize : 5.0;
        curve->setScatterStyle(QCPScatterStyle(
            markerShapeFor(line.marker), color, std::max(markerSize, 0.0) * 4.0 / 3.0));
    }
}

void ProductionRatePlot::_add_fit_curves(
    const std::vector<QColor> &colors, bool inverted, bool dense)
{
    const int n = static_cast<int>(m_lines->size());
    // Over their radius lines, in the same colour; the measured line has no fit steps.
    for (const talveron::PlotLine &fit : m_fitLines) {
        for (int k = 0; k < n; ++k) {
            const talveron::PlotLine &line = (*m_lines)[static_cast<std::size_t>(k)];
            if (line.kind != talveron::PlotLine::Kind::Radius
                || !sameRadius(line.radius, fit.radius))
                continue;
            QCPCurve *curve = canvas->addLine(fit.x, fit.y);
            curve->setName(QString::fromStdString(fit.label));
            curve->setProperty(kRadiusProperty, fit.radius);
            // Three times the width of the radius lines beneath, thin or not.
            const QColor &color = colors[static_cast<std::size_t>(inverted ? n - 1 - k : k)];
            curve->setPen(QPen(color, dense ? 3.0 : 3 * kLineWidth));
            curve->setAntialiased(!dense);
            curve->removeFromLegend();
            m_fitCurves.append(curve);
            break;
        }
    }
}

std::optional<double> ProductionRatePlot::_radius_of_curve(const QCPCurve *curve)
{
    if (isMeasured(curve))
        return std::nullopt;
    const QVariant stored = curve->property(kRadiusProperty);
    if (!stored.isValid() || std::isnan(stored.toDouble()))
        return std::nullopt;
    // The table filters radii on their one-decimal text; compare the same value here so that
    // both hide the same radii.
    return talveron::shownValue(stored.toDouble(), talveron::NumberFormat::fixed(1));
}

void ProductionRatePlot::set_filter_source(std::function<talveron::ResultFilter()> source)
{
    m_filterSource = std::move(source);
}

void ProductionRatePlot::apply_filters()
{
    const talveron::ResultFilter filter
        = m_filterSource ? m_filterSource() : talveron::ResultFilter();
    const std::optional<double> minimum = filter.minimumRadius;
    const std::optional<double> maximum = filter.maximumRadius;

    const QList<QCPCurve *> drawn = curves();
    QList<QCPCurve *> visible;
    bool radiusHidden = false;
    bool radiusShown = false;
    for (QCPCurve *curve : drawn) {
        const std::optional<double> radius = _radius_of_curve(curve);
        const bool hidden = radius && !filter.radiusShown(*radius);
        curve->setVisible(!hidden);
        if (!hidden)
            visible.append(curve);
        if (isMeasured(curve))
            continue;
        radiusHidden = radiusHidden || hidden;
        radiusShown = radiusShown || !hidden;
    }
    for (QCPCurve *fit : m_fitCurves) {
        const std::optional<double> radius = _radius_of_curve(fit);
        fit->setVisible(!radius || filter.radiusShown(*radius));
    }
    canvas->setLegendEntries(visible);
    _apply_legend_colors();
    // An empty canvas would look like a fault; say why it is empty.
    if (!m_lines)
        canvas->setNotice(kNoResultsYet);
    else
        canvas->setNotice(radiusHidden && !radiusShown ? kNothingInFilter : QString());

    canvas->fitTight();
    const QCPRange fitted = canvas->xAxis->range();
    double lower = minimum.value_or(fitted.lower);
    double upper = maximum.value_or(fitted.upper);
    // A bound beyond the data on the other side keeps the fitted span, so that the set end
    // stays where the filter puts it.
    if (lower >= upper && minimum && !maximum)
        upper = lower + fitted.size();
    else if (lower >= upper && maximum && !minimum)
        lower = upper - fitted.size();
    PlotCanvas::setSafeRange(canvas->xAxis, lower, upper);
    toolbar->resetHistory();
    // Redrawn whether or not the vertical range changed: lines, legend and depth axis did.
    _fit_vertical_range();
    _redraw(true);
}

void ProductionRatePlot::update_ylim_to_visible_x()
{
    if (_fit_vertical_range())
        _redraw(true);
}

ProductionRatePlot::RedrawGuard::RedrawGuard(ProductionRatePlot &plot) : m_plot(plot)
{
    ++m_plot.m_redraw_holds;
}

ProductionRatePlot::RedrawGuard::~RedrawGuard()
{
    if (--m_plot.m_redraw_holds > 0)
        return;
    const HeldRedraw held = std::exchange(m_plot.m_held_redraw, HeldRedraw::None);
    if (held != HeldRedraw::None)
        m_plot._redraw(held == HeldRedraw::Immediate);
}

void ProductionRatePlot::_redraw(bool immediate)
{
    if (m_redraw_holds > 0) {
        if (immediate)
            m_held_redraw = HeldRedraw::Immediate;
        else if (m_held_redraw == HeldRedraw::None)
            m_held_redraw = HeldRedraw::Deferred;
        return;
    }
    // Behind another tab nothing is drawn; the plot is drawn once when its tab is chosen.
    m_drawing->request([this, immediate] {
        canvas->replot(immediate ? QCustomPlot::rpQueuedRefresh : QCustomPlot::rpQueuedReplot);
    });
}

bool ProductionRatePlot::_fit_vertical_range()
{
    if (!m_lines)
        return false;
    const QCPRange visible = canvas->xAxis->range();
    double smallest = std::numeric_limits<double>::infinity();
    double largest = -std::numeric_limits<double>::infinity();
    const std::size_t measured = m_lines->size() - 1;
    for (std::size_t k = 0; k < m_lines->size(); ++k) {
        const talveron::PlotLine &line = (*m_lines)[k];
        const std::size_t n = std::min(line.x.size(), line.y.size());
        for (std::size_t i = 0; i < n; ++i) {
            // The measured value is what the lines are read against, so it always stays in
            // view, wherever its line ends. Non-finite values (a ratio over a zero rate)
            // would make the range unusable.
            const bool inside = line.x[i] >= visible.lower && line.x[i] <= visible.upper;
            if (!(inside || k == measured) || !std::isfinite(line.y[i]))
                continue;
            smallest = std::min(smallest, line.y[i]);
            largest = std::max(largest, line.y[i]);
        }
    }
    if (smallest > largest)
        return false;
    const double span = largest - smallest;
    return PlotCanvas::setSafeRange(canvas->yAxis, smallest - 0.05 * span, largest + 0.05 * span);
}

void ProductionRatePlot::on_colormap_changed()
{
    m_coloring = RadiusColoring { colormap_dropdown->currentText(), colormap_invert->isChecked() };
    emit coloring_changed(m_coloring);
    if (!m_lines)
        return;
    const std::vector<talveron::PlotLine> lines = *m_lines;
    const RedrawGuard oneRedraw(*this);
    plot_lines(lines, m_title, m_xlabel, m_ylabel);
    apply_filters();
}

void ProductionRatePlot::show_measured_band(const std::optional<talveron::MeasuredBand> &band)
{
    if (!band && !m_band)
        return;
    if (!m_band)
        m_band.emplace(canvas);
    m_band->show(band);
}

void ProductionRatePlot::set_fit_lines(std::vector<talveron::PlotLine> lines)
{
    m_fitLines = std::move(lines);
}

const QCPItemRect *ProductionRatePlot::measured_band() const
{
    return m_band ? m_band->shown() : nullptr;
}
