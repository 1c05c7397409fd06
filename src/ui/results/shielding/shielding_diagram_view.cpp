#include "ui/results/shielding/shielding_diagram_view.h"

#include "core/number_format.h"
#include "ui/results/flow_layout.h"
#include "ui/results/plot/axis_factor_label.h"
#include "ui/results/plot/journal_figure_style.h"
#include "ui/results/plot/navigation_toolbar.h"
#include "ui/results/plot/plot_canvas.h"
#include "ui/results/plot/radius_colors.h"
#include "ui/results/production_rate_plot.h"

#include <qcustomplot.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace {

using talveron::Quantity;
using talveron::ShieldingAxes;
using talveron::ShieldingCurve;
using talveron::ShieldingDiagram;

// Where no depth label goes: over the measured point and its error bars, and over the name of
// a measured line.
QList<QRect> measuredBoxes(const PlotCanvas &canvas, const ShieldingDiagram &diagram,
    const QList<QCPAbstractItem *> &measuredLines)
{
    QList<QRect> boxes;
    if (diagram.point) {
        const talveron::ShieldingPoint &point = *diagram.point;
        const double sx = point.sigmaX.value_or(0.0);
        const double sy = point.sigmaY.value_or(0.0);
        boxes.append(QRect(QPoint(qRound(canvas.xAxis->coordToPixel(point.x - sx)),
                               qRound(canvas.yAxis->coordToPixel(point.y + sy))),
            QPoint(qRound(canvas.xAxis->coordToPixel(point.x + sx)),
                qRound(canvas.yAxis->coordToPixel(point.y - sy))))
                         .normalized()
                         .adjusted(-6, -6, 6, 6));
    }
    for (QCPAbstractItem *item : measuredLines)
        if (auto *name = qobject_cast<QCPItemText *>(item))
            boxes.append(QRectF(name->topLeft->pixelPosition(), name->bottomRight->pixelPosition())
                             .normalized()
                             .toAlignedRect());
    return boxes;
}

// The box of a depth label beside its point: to the right, above it at the surface and below
// it at the deepest row.
QRect labelBox(const QPoint &at, const QSize &text, const QMargins &padding, bool surface)
{
    QRect box(QPoint(0, 0),
        text + QSize(padding.left() + padding.right(), padding.top() + padding.bottom()));
    box.moveLeft(at.x());
    if (surface)
        box.moveBottom(at.y());
    else
        box.moveTop(at.y());
    return box;
}

// The dot at an end of a curve, where no other end's label goes.
struct CurveEnd
{
    QRect box;
    int curve;
    std::size_t point;
};

// Both ends of each of the first `curves` curves.
std::vector<CurveEnd> curveEnds(
    const PlotCanvas &canvas, const ShieldingDiagram &diagram, int curves)
{
    std::vector<CurveEnd> ends;
    for (int c = 0; c < curves; ++c) {
        const ShieldingCurve &curve = diagram.curves[static_cast<std::size_t>(c)];
        for (const std::size_t i : { std::size_t(0), curve.x.size() - 1 }) {
            const QPoint at(qRound(canvas.xAxis->coordToPixel(curve.x[i])),
                qRound(canvas.yAxis->coordToPixel(curve.y[i])));
            ends.push_back({ QRect(at - QPoint(3, 3), QSize(7, 7)), c, i });
        }
    }
    return ends;
}

const QString kNoResultsYet
    = QStringLiteral("Choose a profile repository and a database,\nor Help ▸ Open example data");
// The divisor entry that makes a quantity the isotope's own rate.
const QString kNoDivisor = QStringLiteral("—");
constexpr double kLineWidth = 1.5;
constexpr double kDotSize = 4.0;
constexpr double kPointSize = 9.0; // the measured point's ring
constexpr double kRingSize = 9.0; // the rings round the rows that fit
constexpr int kMostDots = 40;
constexpr double kMarginFraction = 0.05;

QString qt(const std::string &text)
{
    return QString::fromStdString(text);
}

QString radiusText(double radius)
{
    return qt(talveron::NumberFormat::general(6).text(radius));
}

// The data limits of the curves and the measured values with their σ.
struct Limits
{
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    void include(double value)
    {
        if (!std::isfinite(value))
            return;
        low = std::min(low, value);
        high = std::max(high, value);
    }
    bool valid() const { return low <= high; }
};

} // namespace

ShieldingDiagramView::ShieldingDiagramView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("shieldingDiagram"));
    canvas = new PlotCanvas(this);
    canvas->setObjectName(QStringLiteral("shieldingCanvas"));
    canvas->setAccessibleName(tr("Shielding diagram"));
    toolbar = new NavigationToolbar(canvas, this);
    toolbar->setObjectName(QStringLiteral("shieldingToolbar"));
    toolbar->setAccessibleName(tr("Shielding diagram navigation"));
    FlowLayout *choices = makeAxisChoices();

    note = new QLabel(this);
    note->setObjectName(QStringLiteral("shieldingNote"));
    note->setAccessibleName(tr("Shielding diagram note"));
    note->setWordWrap(true);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    note->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addLayout(choices);
    layout->addWidget(canvas, 1);
    layout->addWidget(note);

    const bool dark = ProductionRatePlot::is_dark_mode();
    m_background = QColor(dark ? QStringLiteral("#2e2e2e") : QStringLiteral("white"));
    m_foreground = QColor(dark ? QStringLiteral("white") : QStringLiteral("black"));
    m_grid = QColor(dark ? QStringLiteral("#444") : QStringLiteral("#ccc"));
    canvas->setBackground(QBrush(m_background));
    canvas->axes()->setBackground(QBrush(m_background));
    // Labels placed before the axes had their size, or at other ranges, are placed again once
    // they are laid out, before that drawing.
    connect(canvas, &QCustomPlot::afterLayout, this, [this] {
        if (m_diagram && labelsKey() != m_labelsJudged)
            placeDepthLabels();
    });
    makeFigureStyle();
    clear();
}

// The four selectors of the two axes' quantities.
FlowLayout *ShieldingDiagramView::makeAxisChoices()
{
    const auto selector = [this](const char *name, const QString &accessible, const QString &tip) {
        auto *box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        box->setAccessibleName(accessible);
        box->setToolTip(tip);
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        connect(
            box, &QComboBox::currentIndexChanged, this, &ShieldingDiagramView::onSelectorChanged);
        return box;
    };
    const QString isotopeTip = tr("The isotope whose production rate this axis shows");
    const QString divisorTip
        = tr("Divide by a second isotope's rate for a ratio (unitless within one database, in "
             "both databases' units across them); — shows the rate itself");
    y_isotope = selector("shieldingYIsotope", tr("Vertical axis isotope"), isotopeTip);
    y_divisor = selector("shieldingYDivisor", tr("Vertical axis divisor"), divisorTip);
    x_isotope = selector("shieldingXIsotope", tr("Horizontal axis isotope"), isotopeTip);
    x_divisor = selector("shieldingXDivisor", tr("Horizontal axis divisor"), divisorTip);

    // Each axis's choice stays whole, and the two wrap onto two rows on a narrow window rather
    // than making the views' side of the splitter wider.
    auto *choices = new FlowLayout;
    const auto addAxis = [&](const QString &label, QComboBox *isotope, QComboBox *divisor) {
        auto *axis = new QWidget(this);
        auto *row = new QHBoxLayout(axis);
        row->setContentsMargins(0, 0, 12, 0);
        auto *text = new QLabel(label, axis);
        text->setBuddy(isotope);
        row->addWidget(text);
        row->addWidget(isotope);
        row->addWidget(new QLabel(QStringLiteral("/"), axis));
        row->addWidget(divisor);
        choices->addWidget(axis);
    };
    addAxis(tr("Vertical:"), y_isotope, y_divisor);
    addAxis(tr("Horizontal:"), x_isotope, x_divisor);
    return choices;
}

// A saved figure: the curves and the measured point as a journal's, markers to fit its legend.
void ShieldingDiagramView::makeFigureStyle()
{
    m_figure = std::make_unique<JournalFigureStyle>(*canvas);
    m_figure->setLines([this] { return m_curves; },
        [this] {
            QList<QCPCurve *> kept;
            for (QCPCurve *curve : { m_point, m_fitMarks })
                if (curve)
                    kept.append(curve);
            return kept;
        });
    toolbar->setFigureStyle([this](const FigureSize *size) {
        m_figure->apply(size);
        // Markers that fit the small legend icons of a figure's legend below its axes.
        const bool figure = size != nullptr;
        for (auto [curve, screenSize, figureSize] :
            { std::tuple(m_point, kPointSize, 7.0), std::tuple(m_fitMarks, kRingSize, 8.0) })
            if (curve) {
                QCPScatterStyle style = curve->scatterStyle();
                style.setSize(figure ? figureSize : screenSize);
                curve->setScatterStyle(style);
            }
    });
}

ShieldingDiagramView::~ShieldingDiagramView() = default;

ShieldingDiagramView::LabelsKey ShieldingDiagramView::labelsKey() const
{
    return { canvas->axes()->rect(), canvas->xAxis->range(), canvas->yAxis->range() };
}

void ShieldingDiagramView::placeDepthLabels()
{
    for (QCPAbstractItem *item : m_depthLabels)
        canvas->removeItem(item);
    m_depthLabels.clear();
    addDepthLabels();
    m_labelsJudged = labelsKey();
}

void ShieldingDiagramView::clear()
{
    m_results.reset();
    m_diagram.reset();
    clearItems();
    canvas->clearAxes();
    m_curves.clear();
    m_point = nullptr;
    m_fitMarks = nullptr;
    m_xErrors = nullptr;
    m_yErrors = nullptr;
    for (QCPAxis *axis : canvas->axes()->axes())
        axis->setVisible(false);
    canvas->setNotice(kNoResultsYet);
    applyTheme();
    note->hide();
    canvas->replot(QCustomPlot::rpQueuedReplot);
}

void ShieldingDiagramView::showResults(const talveron::AssembledResults &results)
{
    m_results = results;
    showKeptResults();
}

void ShieldingDiagramView::showKeptResults()
{
    const talveron::AssembledResults &results = *m_results;
    // The companion's isotopes follow the first database's, as their columns do.
    std::vector<std::string> isotopes = results.quantities.isotopes;
    isotopes.insert(isotopes.end(), results.quantities.companionIsotopes.begin(),
        results.quantities.companionIsotopes.end());
    fillSelectors(isotopes);
    std::optional<ShieldingAxes> axes;
    if (m_chosen && talveron::hasQuantity(results, m_chosen->x)
        && talveron::hasQuantity(results, m_chosen->y))
        axes = m_chosen;
    else
        axes = talveron::defaultShieldingAxes(results);
    if (!axes) {
        m_diagram.reset();
        rebuild();
        return;
    }
    selectAxes(*axes);
    m_diagram = talveron::buildShieldingDiagram(results, *axes);
    rebuild();
}

void ShieldingDiagramView::refreshColors()
{
    if (m_results)
        rebuild();
}

ShieldingAxes ShieldingDiagramView::axes() const
{
    return m_diagram ? m_diagram->axes : selectedAxes();
}

void ShieldingDiagramView::setAxes(const ShieldingAxes &axes)
{
    m_chosen = axes;
    if (m_results)
        showKeptResults();
}

void ShieldingDiagramView::fillSelectors(const std::vector<std::string> &isotopes)
{
    QStringList names;
    for (const std::string &isotope : isotopes)
        names.append(qt(isotope));
    for (QComboBox *box : { y_isotope, y_divisor, x_isotope, x_divisor }) {
        const bool divisor = box == y_divisor || box == x_divisor;
        QStringList items = names;
        if (divisor)
            items.prepend(kNoDivisor);
        QStringList present;
        for (int i = 0; i < box->count(); ++i)
            present.append(box->itemText(i));
        if (present == items)
            continue;
        const QSignalBlocker blocker(box);
        box->clear();
        box->addItems(items);
    }
}

void ShieldingDiagramView::selectAxes(const ShieldingAxes &axes)
{
    const auto select = [](QComboBox *box, const std::string &text) {
        const QSignalBlocker blocker(box);
        box->setCurrentIndex(std::max(0, box->findText(text.empty() ? kNoDivisor : qt(text))));
    };
    select(y_isotope, axes.y.isotopeA);
    select(y_divisor, axes.y.isotopeB);
    select(x_isotope, axes.x.isotopeA);
    select(x_divisor, axes.x.isotopeB);
}

ShieldingAxes ShieldingDiagramView::selectedAxes() const
{
    const auto divisor = [](const QComboBox *box) {
        return box->currentIndex() <= 0 ? std::string() : box->currentText().toStdString();
    };
    return { { x_isotope->currentText().toStdString(), divisor(x_divisor) },
        { y_isotope->currentText().toStdString(), divisor(y_divisor) } };
}

void ShieldingDiagramView::onSelectorChanged()
{
    m_chosen = selectedAxes();
    if (!m_results)
        return;
    m_diagram = talveron::buildShieldingDiagram(*m_results, *m_chosen);
    rebuild();
}

void ShieldingDiagramView::clearItems()
{
    for (QCPAbstractItem *item : m_depthLabels + m_measuredLines)
        canvas->removeItem(item);
    m_depthLabels.clear();
    m_measuredLines.clear();
    m_labelsJudged = LabelsKey();
}

void ShieldingDiagramView::rebuild()
{
    clearItems();
    canvas->clearAxes();
    m_curves.clear();
    m_point = nullptr;
    m_fitMarks = nullptr;
    m_xErrors = nullptr;
    m_yErrors = nullptr;
    for (QCPAxis *axis : canvas->axes()->axes())
        axis->setVisible(m_diagram.has_value());
    if (!m_diagram) {
        canvas->setNotice(tr("The database has no isotope rates to compare."));
        note->hide();
        applyTheme();
        canvas->replot(QCustomPlot::rpQueuedReplot);
        return;
    }
    const ShieldingDiagram &diagram = *m_diagram;
    addCurves();
    addFitMarks();
    addMeasurement();

    canvas->setTitle(m_results ? qt(m_results->plot.title) : QString());
    canvas->xAxis->setLabel(qt(diagram.xLabel));
    canvas->yAxis->setLabel(qt(diagram.yLabel));
    canvas->setScientificY(-2, 2);
    // Rates in unscaled units are tiny numbers: their ticks are written with a power of ten.
    canvas->xAxis->setNumberFormat(QStringLiteral("gb"));
    canvas->setMinorTicks(true);
    canvas->setMarginFractions(0.1, 0.97, 0.95, 0.05);
    QList<QCPCurve *> entries = m_curves;
    if (m_fitMarks)
        entries.append(m_fitMarks);
    if (m_point)
        entries.append(m_point);
    // A saved figure names its quantities; a ratio of like units is a pure number.
    const auto figureLabel
        = [](const std::string &label) { return qt(label).remove(QStringLiteral(" [unitless]")); };
    m_figure->setFigureLabels(figureLabel(diagram.xLabel), figureLabel(diagram.yLabel));
    canvas->setLegendEntries(entries);
    canvas->setNotice(diagram.curves.empty() ? qt(diagram.note) : QString());
    note->setText(diagram.pointOutside ? qt(diagram.note) : QString());
    note->setVisible(diagram.pointOutside);
    applyTheme();
    fitRanges();
    placeDepthLabels();
    toolbar->resetHistory();
    canvas->replot(QCustomPlot::rpQueuedReplot);
}

void ShieldingDiagramView::addCurves()
{
    const ShieldingDiagram &diagram = *m_diagram;
    const QString units = qt(diagram.radiusUnits);
    for (const ShieldingCurve &curve : diagram.curves) {
        QCPCurve *line = canvas->addLine(curve.x, curve.y);
        const QColor color = radiusLineColor(m_coloring, curve.line, diagram.lines);
        line->setName(QStringLiteral("r = %1 %2").arg(radiusText(curve.radius), units).trimmed());
        line->setPen(QPen(color, kLineWidth));
        // A dot at every grid depth, so that the steps in depth show along the curve; a curve of
        // more depths than dots can be told apart marks every k-th, which also keeps the paint
        // of a large grid within a frame.
        line->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, color, kDotSize));
        const int points = static_cast<int>(curve.x.size());
        line->setScatterSkip(std::max(0, (points + kMostDots - 1) / kMostDots - 1));
        m_curves.append(line);
    }
}

// The depth at the two ends of each curve, the surface and the deepest grid row, so that the
// direction of depth reads off every curve without covering the others with numbers. Where the
// curves crowd, a label that would overlap one already placed (at the ranges just fitted) is
// left out; the dots still mark every depth.
void ShieldingDiagramView::addDepthLabels()
{
    const ShieldingDiagram &diagram = *m_diagram;
    const QString units = qt(diagram.depthUnits);
    QFont font = canvas->font();
    font.setPointSizeF(std::max(6.0, font.pointSizeF() * 0.75));
    const QFontMetrics metrics(font);
    const QMargins padding(3, 1, 1, 1);
    QList<QRect> taken;
    // Before the first layout the axes have no size to judge crowding by: all labels are placed.
    const bool laidOut = !canvas->axes()->rect().isEmpty();
    if (laidOut)
        taken = measuredBoxes(*canvas, diagram, m_measuredLines);
    // Nor over the ends of the curves, where the dots say most; each label stands at its own.
    const std::vector<CurveEnd> ends
        = laidOut ? curveEnds(*canvas, diagram, m_curves.size()) : std::vector<CurveEnd>();
    const QRect axesRect = canvas->axes()->rect();
    for (int c = 0; c < m_curves.size(); ++c) {
        const ShieldingCurve &curve = diagram.curves[static_cast<std::size_t>(c)];
        const QColor color = m_curves[c]->pen().color();
        const std::size_t last = curve.x.size() - 1;
        for (std::size_t i : { std::size_t(0), last }) {
            const QString text
                = QStringLiteral("%1 %2")
                      .arg(qt(talveron::NumberFormat::general(3).text(curve.depth[i])), units)
                      .trimmed();
            const bool surface = i == 0;
            const QPoint at(qRound(canvas->xAxis->coordToPixel(curve.x[i])),
                qRound(canvas->yAxis->coordToPixel(curve.y[i])));
            const QRect box = labelBox(at, metrics.size(0, text), padding, surface);
            // A label cut by the axes' edge is left out, as one that crowds another.
            const bool crowded = laidOut
                && (!axesRect.contains(box)
                    || std::any_of(taken.begin(), taken.end(),
                        [&](const QRect &other) { return other.intersects(box); })
                    || std::any_of(ends.begin(), ends.end(), [&](const CurveEnd &end) {
                           return (end.curve != c || end.point != i) && end.box.intersects(box);
                       }));
            if (!crowded) {
                taken.append(box);
                auto *label = new QCPItemText(canvas);
                label->position->setType(QCPItemPosition::ptPlotCoords);
                label->position->setCoords(curve.x[i], curve.y[i]);
                label->setPositionAlignment(
                    (surface ? Qt::AlignBottom : Qt::AlignTop) | Qt::AlignLeft);
                label->setPadding(padding);
                label->setFont(font);
                label->setColor(color.darker(120));
                label->setText(text);
                label->setClipToAxisRect(true);
                m_depthLabels.append(label);
            }
            if (last == 0)
                break;
        }
    }
}

// A circle round each point of a row that fits, as the solution groups list them, so that the
// answer reads off the diagram as off the fit map.
void ShieldingDiagramView::addFitMarks()
{
    if (!m_results || m_results->table.solutionGroups.empty())
        return;
    std::vector<char> fits(m_results->table.data.rowCount(), 0);
    for (const talveron::SolutionGroup &group : m_results->table.solutionGroups)
        for (const std::size_t row : group.rows)
            if (row < fits.size())
                fits[row] = 1;
    std::vector<double> x;
    std::vector<double> y;
    for (const ShieldingCurve &curve : m_diagram->curves)
        for (std::size_t i = 0; i < curve.rows.size(); ++i)
            if (fits[curve.rows[i]]) {
                x.push_back(curve.x[i]);
                y.push_back(curve.y[i]);
            }
    if (x.empty())
        return;
    m_fitMarks = canvas->addLine(x, y);
    m_fitMarks->setName(tr("Rows that fit"));
    m_fitMarks->setObjectName(QStringLiteral("shieldingFitMarks"));
    m_fitMarks->setLineStyle(QCPCurve::lsNone);
    // Red rings, told apart from the measured point's black one in print and on screen.
    const QPen ring(QColor(0xd6, 0x27, 0x28), 1.2);
    m_fitMarks->setPen(ring);
    m_fitMarks->setScatterStyle(
        QCPScatterStyle(QCPScatterStyle::ssCircle, ring, Qt::NoBrush, kRingSize));
}

void ShieldingDiagramView::addMeasurement()
{
    const ShieldingDiagram &diagram = *m_diagram;
    const QPen pen(m_foreground, kLineWidth);
    if (diagram.point) {
        const talveron::ShieldingPoint &point = *diagram.point;
        m_point = canvas->addLine({ point.x }, { point.y });
        m_point->setName(tr("Measured"));
        m_point->setObjectName(QStringLiteral("shieldingMeasuredPoint"));
        m_point->setLineStyle(QCPCurve::lsNone);
        m_point->setPen(pen);
        m_point->setScatterStyle(
            QCPScatterStyle(QCPScatterStyle::ssCircle, m_foreground, m_background, kPointSize));
        const auto errorBars = [&](QCPErrorBars::ErrorType type, double sigma) {
            auto *bars = new QCPErrorBars(canvas->xAxis, canvas->yAxis);
            bars->removeFromLegend();
            bars->setDataPlottable(m_point);
            bars->setErrorType(type);
            bars->setPen(pen);
            bars->setWhiskerWidth(8);
            bars->setData(QVector<double> { sigma });
            return bars;
        };
        if (point.sigmaX)
            m_xErrors = errorBars(QCPErrorBars::etKeyError, *point.sigmaX);
        if (point.sigmaY)
            m_yErrors = errorBars(QCPErrorBars::etValueError, *point.sigmaY);
        return;
    }
    // One quantity measured: a line at its value across the curves.
    const auto measuredLine = [&](double value, bool vertical) {
        auto *line = new QCPItemStraightLine(canvas);
        line->point1->setCoords(vertical ? value : 0.0, vertical ? 0.0 : value);
        line->point2->setCoords(vertical ? value : 1.0, vertical ? 1.0 : value);
        line->setPen(QPen(m_foreground, kLineWidth, Qt::DashLine));
        m_measuredLines.append(line);
        // Named where it leaves the top or the right of the axes: it has no legend entry.
        auto *name = new QCPItemText(canvas);
        name->position->setTypeX(
            vertical ? QCPItemPosition::ptPlotCoords : QCPItemPosition::ptAxisRectRatio);
        name->position->setTypeY(
            vertical ? QCPItemPosition::ptAxisRectRatio : QCPItemPosition::ptPlotCoords);
        name->position->setCoords(vertical ? value : 1.0, vertical ? 0.0 : value);
        name->setPositionAlignment(
            vertical ? Qt::AlignTop | Qt::AlignLeft : Qt::AlignBottom | Qt::AlignRight);
        name->setPadding(QMargins(4, 2, 4, 2));
        name->setColor(m_foreground);
        name->setText(tr("Measured"));
        name->setClipToAxisRect(true);
        m_measuredLines.append(name);
    };
    if (diagram.measuredX)
        measuredLine(diagram.measuredX->value, true);
    if (diagram.measuredY)
        measuredLine(diagram.measuredY->value, false);
}

void ShieldingDiagramView::fitRanges()
{
    const ShieldingDiagram &diagram = *m_diagram;
    Limits x;
    Limits y;
    for (const ShieldingCurve &curve : diagram.curves) {
        for (double value : curve.x)
            x.include(value);
        for (double value : curve.y)
            y.include(value);
    }
    if (diagram.point) {
        const talveron::ShieldingPoint &point = *diagram.point;
        const double sx = point.sigmaX.value_or(0.0);
        const double sy = point.sigmaY.value_or(0.0);
        x.include(point.x - sx);
        x.include(point.x + sx);
        y.include(point.y - sy);
        y.include(point.y + sy);
    } else {
        if (diagram.measuredX)
            x.include(diagram.measuredX->value);
        if (diagram.measuredY)
            y.include(diagram.measuredY->value);
    }
    for (auto [axis, limits] : { std::pair(canvas->xAxis, x), std::pair(canvas->yAxis, y) }) {
        if (!limits.valid())
            continue;
        const QCPRange range = PlotCanvas::nonsingular(limits.low, limits.high);
        const double margin = (range.upper - range.lower) * kMarginFraction;
        PlotCanvas::setSafeRange(axis, range.lower - margin, range.upper + margin);
    }
}

void ShieldingDiagramView::applyTheme()
{
    for (QCPAxis *axis : canvas->axes()->axes()) {
        axis->setBasePen(QPen(m_foreground));
        axis->setTickPen(QPen(m_foreground));
        axis->setSubTickPen(QPen(m_foreground));
        axis->setTickLabelColor(m_foreground);
        axis->setLabelColor(m_foreground);
    }
    for (QCPAxis *axis : { canvas->xAxis, canvas->yAxis }) {
        axis->grid()->setVisible(true);
        axis->grid()->setPen(QPen(m_grid, 0, Qt::SolidLine));
        axis->grid()->setZeroLinePen(QPen(m_grid, 0, Qt::SolidLine));
    }
    canvas->titleElement()->setTextColor(m_foreground);
    canvas->notice()->setColor(m_foreground);
    canvas->yFactorLabel()->setColor(m_foreground);
    canvas->legend->setBrush(QBrush(m_background));
    canvas->legend->setBorderPen(QPen(m_foreground));
    canvas->legend->setTextColor(m_foreground);
}
