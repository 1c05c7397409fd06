#include "data/fit/shielding_diagram.h"

#include "data/calculation/value_range.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace talveron {

namespace {

constexpr const char *kNeonRatioA = "22Ne";
constexpr const char *kNeonRatioB = "21Ne";

bool among(const std::vector<std::string> &isotopes, const std::string &isotope)
{
    return std::find(isotopes.begin(), isotopes.end(), isotope) != isotopes.end();
}

// In either database: the companion's names never clash with the first's.
bool hasIsotope(const QuantityTerms &terms, const std::string &isotope)
{
    return among(terms.isotopes, isotope) || among(terms.companionIsotopes, isotope);
}

// The column of `isotope` among the columns of `role`, named in their order by `isotopes`.
const std::vector<double> *columnAmong(const ResultTableData &table,
    const std::vector<std::string> &isotopes, ColumnRole role, const std::string &isotope)
{
    const auto named = std::find(isotopes.begin(), isotopes.end(), isotope);
    if (named == isotopes.end())
        return nullptr;
    auto wanted = static_cast<std::size_t>(named - isotopes.begin());
    for (std::size_t column = 0; column < table.roles.size(); ++column)
        if (table.roles[column] == role && wanted-- == 0)
            return &table.data.column(column);
    return nullptr;
}

// The column of `isotope`, the first database's or the companion's; absent when neither has it.
const std::vector<double> *isotopeColumn(
    const ResultTableData &table, const QuantityTerms &terms, const std::string &isotope)
{
    if (const std::vector<double> *first
        = columnAmong(table, terms.isotopes, ColumnRole::IsotopeRate, isotope))
        return first;
    return columnAmong(table, terms.companionIsotopes, ColumnRole::CompanionIsotopeRate, isotope);
}

// The quantity's value at every row; empty when the table lacks one of its isotopes.
std::vector<double> quantityValues(const AssembledResults &results, const Quantity &quantity)
{
    const std::vector<double> *a
        = isotopeColumn(results.table, results.quantities, quantity.isotopeA);
    const std::vector<double> *b = quantity.ratio()
        ? isotopeColumn(results.table, results.quantities, quantity.isotopeB)
        : nullptr;
    if (!a || (quantity.ratio() && !b))
        return {};
    if (!b)
        return *a;
    std::vector<double> values(a->size());
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = (*a)[i] / (*b)[i];
    return values;
}

const std::vector<double> *gridColumn(const ResultTableData &table, ColumnRole role)
{
    const std::optional<std::size_t> column = table.column(role);
    return column ? &table.data.column(*column) : nullptr;
}

std::optional<MeasuredQuantity> measurementOf(const QuantityTerms &terms, const Quantity &quantity)
{
    for (const MeasuredQuantity &measured : terms.measured)
        if (measured.quantity == quantity)
            return measured;
    if (terms.activity && terms.activity->quantity == quantity)
        return terms.activity;
    return std::nullopt;
}

// "…: T_terr(10Be) 0.74 ± 0.21 Ma at the best row (r 32 cm, d 24–28 cm)." while the table has the
// terrestrial age and a row fits; a full stop otherwise.
std::string decayedFindNote(const ResultTableData &table)
{
    std::string note = kDecayedFindNote;
    const std::optional<std::size_t> age = table.column(ColumnRole::TerrestrialAge);
    if (!age || table.solutionGroups.empty())
        return note + ".";
    const std::size_t row = table.solutionGroups.front().bestRow;
    if (row >= table.data.rowCount() || !std::isfinite(table.value(row, *age)))
        return note + ".";
    note += ": " + table.quantityOf(*age) + " " + table.text(row, *age);
    if (const std::optional<std::size_t> sigma = table.column(ColumnRole::TerrestrialAgeSigma);
        sigma && std::isfinite(table.value(row, *sigma)))
        note += " \u00b1 " + table.text(row, *sigma);
    return note + " Ma at the best row.";
}

bool sameRadius(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

struct Point
{
    double x;
    double y;
};

double cross(const Point &o, const Point &a, const Point &b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull, counter-clockwise, without repeated points.
std::vector<Point> convexHull(std::vector<Point> points)
{
    std::sort(points.begin(), points.end(),
        [](const Point &a, const Point &b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end(),
                     [](const Point &a, const Point &b) { return a.x == b.x && a.y == b.y; }),
        points.end());
    if (points.size() < 3)
        return points;
    std::vector<Point> hull(2 * points.size());
    std::size_t k = 0;
    for (const Point &p : points) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull;
}

// Measured against the hull's own scale, so that rates of 1e-9 and ratios near 1 are judged
// alike.
constexpr double kOnEdge = 1e-9;

double distanceToSegment(const Point &p, const Point &a, const Point &b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    const double t
        = length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// The region the model curves span is taken as the convex hull of all their points: every radius
// and depth of the grid lies in it, and a measured point outside it is out of reach of the whole
// grid, however the curves were interpolated. A point inside may still fall in a hollow between
// two curves, which the diagram itself shows. Points on the hull's edge count as inside.
bool outsideCurves(const std::vector<ShieldingCurve> &curves, double x, double y)
{
    ValueRange xs;
    ValueRange ys;
    for (const ShieldingCurve &curve : curves)
        for (std::size_t i = 0; i < curve.x.size(); ++i) {
            xs.include(curve.x[i]);
            ys.include(curve.y[i]);
        }
    if (xs.empty())
        return true;
    // On a scale of the points' span; an axis without span keeps its units.
    const double xSpan = xs.high > xs.low ? xs.high - xs.low : 1.0;
    const double ySpan = ys.high > ys.low ? ys.high - ys.low : 1.0;
    const auto scaled = [&](double px, double py) {
        return Point { (px - xs.low) / xSpan, (py - ys.low) / ySpan };
    };
    std::vector<Point> points;
    for (const ShieldingCurve &curve : curves)
        for (std::size_t i = 0; i < curve.x.size(); ++i)
            points.push_back(scaled(curve.x[i], curve.y[i]));
    const std::vector<Point> hull = convexHull(std::move(points));
    const Point p = scaled(x, y);
    if (hull.size() == 1)
        return std::hypot(p.x - hull[0].x, p.y - hull[0].y) > kOnEdge;
    if (hull.size() == 2)
        return distanceToSegment(p, hull[0], hull[1]) > kOnEdge;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const Point &a = hull[i];
        const Point &b = hull[(i + 1) % hull.size()];
        if (cross(a, b, p) < 0 && distanceToSegment(p, a, b) > kOnEdge)
            return true;
    }
    return false;
}

} // namespace

std::string rateUnitsOf(const QuantityTerms &terms, const std::string &isotope)
{
    return among(terms.isotopes, isotope) || !among(terms.companionIsotopes, isotope)
        ? terms.rateUnits
        : terms.companionRateUnits;
}

std::string quantityLabel(const Quantity &quantity, const QuantityTerms &terms)
{
    const std::string unitsA = rateUnitsOf(terms, quantity.isotopeA);
    if (!quantity.ratio())
        return quantity.name() + " production rate [" + unitsA + "]";
    const std::string unitsB = rateUnitsOf(terms, quantity.isotopeB);
    return quantity.name() + " [" + (unitsA == unitsB ? "unitless" : unitsA + " per " + unitsB)
        + "]";
}

bool hasQuantity(const AssembledResults &results, const Quantity &quantity)
{
    return hasIsotope(results.quantities, quantity.isotopeA)
        && (!quantity.ratio() || hasIsotope(results.quantities, quantity.isotopeB));
}

std::optional<ShieldingAxes> defaultShieldingAxes(const AssembledResults &results)
{
    const QuantityTerms &terms = results.quantities;
    if (terms.isotopes.empty())
        return std::nullopt;
    if (terms.measured.size() >= 2 && hasQuantity(results, terms.measured[0].quantity)
        && hasQuantity(results, terms.measured[1].quantity))
        return ShieldingAxes { terms.measured[1].quantity, terms.measured[0].quantity };
    // The first measurement against the activity of a companion radionuclide: the point shows.
    if (terms.measured.size() == 1 && terms.activity
        && among(terms.companionIsotopes, terms.activity->quantity.isotopeA)
        && hasQuantity(results, terms.measured[0].quantity))
        return ShieldingAxes { terms.activity->quantity, terms.measured[0].quantity };
    if (hasIsotope(terms, kNeonRatioA) && hasIsotope(terms, kNeonRatioB))
        return ShieldingAxes { { kNeonRatioB, "" }, { kNeonRatioA, kNeonRatioB } };
    const std::string &first = terms.isotopes.front();
    const std::string &second = terms.isotopes.size() > 1 ? terms.isotopes[1] : first;
    return ShieldingAxes { { first, "" }, { second, "" } };
}

namespace {

// The curve of each radius, in the order the radii first appear (as the rate plot has them), its
// points by depth; rows with a value that is not finite are left out.
std::vector<ShieldingCurve> curvesOf(
    const AssembledResults &results, const std::vector<double> &xs, const std::vector<double> &ys)
{
    const std::vector<double> *radius = gridColumn(results.table, ColumnRole::Radius);
    const std::vector<double> *start = gridColumn(results.table, ColumnRole::DepthStart);
    const std::vector<double> *stop = gridColumn(results.table, ColumnRole::DepthStop);
    const std::size_t rows = results.table.data.rowCount();
    std::vector<ShieldingCurve> curves;
    if (!(radius && start && stop && xs.size() == rows && ys.size() == rows))
        return curves;

    std::vector<std::vector<std::size_t>> rowsOfCurve;
    std::unordered_map<double, std::size_t> curveOfRadius;
    for (std::size_t row = 0; row < rows; ++row) {
        const double r = (*radius)[row];
        if (!std::isfinite(r) || !std::isfinite((*start)[row]) || !std::isfinite((*stop)[row])
            || !std::isfinite(xs[row]) || !std::isfinite(ys[row]))
            continue;
        const auto [found, added]
            = curveOfRadius.try_emplace(r == 0.0 ? 0.0 : r, rowsOfCurve.size());
        if (added) {
            rowsOfCurve.emplace_back();
            ShieldingCurve curve;
            curve.radius = r;
            curves.push_back(curve);
        }
        rowsOfCurve[found->second].push_back(row);
    }
    for (std::size_t c = 0; c < curves.size(); ++c) {
        std::vector<std::size_t> &curveRows = rowsOfCurve[c];
        std::stable_sort(curveRows.begin(), curveRows.end(), [&](std::size_t a, std::size_t b) {
            return (*start)[a] < (*start)[b]
                || ((*start)[a] == (*start)[b] && (*stop)[a] < (*stop)[b]);
        });
        ShieldingCurve &curve = curves[c];
        for (std::size_t row : curveRows) {
            curve.x.push_back(xs[row]);
            curve.y.push_back(ys[row]);
            curve.depth.push_back(((*start)[row] + (*stop)[row]) / 2.0);
            curve.rows.push_back(row);
        }
    }
    return curves;
}

// The colours follow the rate plot's lines where it has them; a table assembled without them
// spreads the colours over the radii and the measured line, as that plot would.
void matchPlotColours(const AssembledResults &results, ShieldingDiagram &diagram)
{
    std::vector<const PlotLine *> radiusLines;
    for (const PlotLine &line : results.plot.lines)
        if (line.kind == PlotLine::Kind::Radius)
            radiusLines.push_back(&line);
    diagram.lines = radiusLines.empty() ? diagram.curves.size() + 1 : results.plot.lines.size();
    for (std::size_t c = 0; c < diagram.curves.size(); ++c) {
        ShieldingCurve &curve = diagram.curves[c];
        curve.line = c;
        for (std::size_t k = 0; k < radiusLines.size(); ++k)
            if (sameRadius(radiusLines[k]->radius, curve.radius)) {
                curve.line = k;
                break;
            }
    }
}

// The measured point where both axes were measured, and the note when it lies off the curves.
void placeMeasuredPoint(const AssembledResults &results, ShieldingDiagram &diagram)
{
    const QuantityTerms &terms = results.quantities;
    const ShieldingAxes &axes = diagram.axes;
    diagram.measuredX = measurementOf(terms, axes.x);
    diagram.measuredY = measurementOf(terms, axes.y);
    if (diagram.measuredX && diagram.measuredY)
        diagram.point = ShieldingPoint { diagram.measuredX->value, diagram.measuredY->value,
            diagram.measuredX->sigma, diagram.measuredY->sigma };
    if (diagram.curves.empty())
        diagram.note = kNoCurvesNote;
    else if (diagram.point && outsideCurves(diagram.curves, diagram.point->x, diagram.point->y)) {
        diagram.pointOutside = true;
        const bool activityAxis = terms.activity
            && (terms.activity->quantity == axes.x || terms.activity->quantity == axes.y);
        diagram.note = activityAxis ? decayedFindNote(results.table) : kOutsideCurvesNote;
    }
}

} // namespace

ShieldingDiagram buildShieldingDiagram(const AssembledResults &results, const ShieldingAxes &axes)
{
    const QuantityTerms &terms = results.quantities;
    ShieldingDiagram diagram;
    diagram.axes = axes;
    diagram.xLabel = quantityLabel(axes.x, terms);
    diagram.yLabel = quantityLabel(axes.y, terms);
    diagram.radiusUnits = terms.radiusUnits;
    diagram.depthUnits = terms.depthUnits;
    diagram.curves
        = curvesOf(results, quantityValues(results, axes.x), quantityValues(results, axes.y));
    matchPlotColours(results, diagram);
    placeMeasuredPoint(results, diagram);
    return diagram;
}

} // namespace talveron
