#include "data/deconvolution/neon_plot.h"

#include <algorithm>
#include <cmath>

namespace talveron::deconvolution {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The mixing line's y at x: the line through the trapped point t and the measured point p.
double lineAt(const PlotXY &t, const PlotXY &p, double x)
{
    return t.y + (p.y - t.y) * (t.x - x) / (t.x - p.x);
}

struct Bounds
{
    double xMin = INFINITY, xMax = -INFINITY, yMin = INFINITY, yMax = -INFINITY;

    void add(double x, double y)
    {
        if (std::isfinite(x)) {
            xMin = std::min(xMin, x);
            xMax = std::max(xMax, x);
        }
        if (std::isfinite(y)) {
            yMin = std::min(yMin, y);
            yMax = std::max(yMax, y);
        }
    }
    void add(const NeonPlotPoint &point)
    {
        add(point.at.x - point.sigmaX, point.at.y - point.sigmaY);
        add(point.at.x + point.sigmaX, point.at.y + point.sigmaY);
    }
};

void widen(double &low, double &high)
{
    if (!(low <= high)) {
        low = 0.0;
        high = 1.0;
        return;
    }
    const double room = high > low ? 0.05 * (high - low) : std::max(0.05 * std::fabs(low), 0.05);
    low -= room;
    high += room;
}

// The measured point with its 1σ bars and, where it has a σ, its 1σ ellipse.
void addMeasured(NeonThreeIsotopePlot &plot, Bounds &bounds, const NeonMeasurement &measured,
    std::size_t ellipsePoints)
{
    plot.measured.label = "measured";
    plot.measured.at = { measured.ne20_22.value, measured.ne21_22.value };
    plot.measured.sigmaX = measured.ne20_22.sigma;
    plot.measured.sigmaY = measured.ne21_22.sigma;
    bounds.add(plot.measured);

    const double sx = measured.ne20_22.sigma;
    const double sy = measured.ne21_22.sigma;
    const double rho = std::clamp(measured.correlation, -1.0, 1.0);
    if ((sx > 0.0 || sy > 0.0) && ellipsePoints >= 3) {
        // The 1σ contour of the bivariate normal: the unit circle through the Cholesky factor of
        // the covariance matrix.
        const double across = std::sqrt(std::max(0.0, 1.0 - rho * rho));
        for (std::size_t i = 0; i <= ellipsePoints; ++i) {
            const double t = 2.0 * kPi * static_cast<double>(i % ellipsePoints)
                / static_cast<double>(ellipsePoints);
            plot.ellipse.push_back({ plot.measured.at.x + sx * std::cos(t),
                plot.measured.at.y + sy * (rho * std::cos(t) + across * std::sin(t)) });
        }
    }
}

// The library's trapped end-members that give both ratios, then the chosen one where the
// library does not list it.
void addEndMembers(NeonThreeIsotopePlot &plot, Bounds &bounds, const NeonEndMembers &ends,
    const EndMemberLibrary &library)
{
    bool chosenListed = false;
    for (const EndMember &member : library.members()) {
        const EndMemberValue *a = member.find(quantity::kNe20Ne22);
        const EndMemberValue *b = member.find(quantity::kNe21Ne22);
        if (member.kind != EndMemberKind::Trapped || !a || !b)
            continue;
        NeonPlotPoint point;
        point.id = member.id;
        point.label = member.name;
        point.chosen = member.id == ends.trappedId;
        // The chosen end-member is drawn where the separation took it.
        const Uncertain x = point.chosen ? ends.trappedNe20_22 : a->uncertain();
        const Uncertain y = point.chosen ? ends.trappedNe21_22 : b->uncertain();
        point.at = { x.value, y.value };
        point.sigmaX = x.sigma;
        point.sigmaY = y.sigma;
        chosenListed = chosenListed || point.chosen;
        bounds.add(point);
        plot.endMembers.push_back(point);
    }
    if (!chosenListed) {
        NeonPlotPoint point;
        point.id = ends.trappedId;
        point.label = ends.trappedId;
        point.chosen = true;
        point.at = { ends.trappedNe20_22.value, ends.trappedNe21_22.value };
        point.sigmaX = ends.trappedNe20_22.sigma;
        point.sigmaY = ends.trappedNe21_22.sigma;
        bounds.add(point);
        plot.endMembers.push_back(point);
    }
}

// The assumed cosmogenic (20Ne/22Ne)c and the library's range of it.
void addCosmogenic(NeonThreeIsotopePlot &plot, Bounds &bounds, const NeonEndMembers &ends,
    const EndMemberLibrary &library)
{
    plot.cosmogenicNe20_22 = ends.cosmogenicNe20_22.value;
    bounds.add(plot.cosmogenicNe20_22, NAN);
    if (const EndMember *cosmogenic = library.cosmogenic())
        if (const EndMemberValue *a = cosmogenic->find(quantity::kNe20Ne22); a && a->range) {
            plot.cosmogenicRange = a->range;
            bounds.add(a->range->first, NAN);
            bounds.add(a->range->second, NAN);
        }
}

// From the trapped end-member through the measured point to the cosmogenic end, and the part
// of it across the cosmogenic range. Needs addMeasured and addCosmogenic first.
void addMixingLine(NeonThreeIsotopePlot &plot, Bounds &bounds, const NeonEndMembers &ends,
    const NeonDeconvolution &separation)
{
    const PlotXY trapped { ends.trappedNe20_22.value, ends.trappedNe21_22.value };
    plot.mixingLine.push_back(trapped);
    plot.mixingLine.push_back(plot.measured.at);
    if (trapped.x == plot.measured.at.x)
        return;
    const PlotXY end { plot.cosmogenicNe20_22, separation.ne21_22c.result.value };
    plot.mixingLine.push_back(end);
    bounds.add(end.x, end.y);
    if (plot.cosmogenicRange) {
        const double low = plot.cosmogenicRange->first;
        const double high = plot.cosmogenicRange->second;
        plot.mixingLineInRange
            = std::make_pair(PlotXY { low, lineAt(trapped, plot.measured.at, low) },
                PlotXY { high, lineAt(trapped, plot.measured.at, high) });
        bounds.add(low, plot.mixingLineInRange->first.y);
        bounds.add(high, plot.mixingLineInRange->second.y);
    }
}

} // namespace

NeonThreeIsotopePlot describeNeonPlot(const NeonMeasurement &measured, const NeonEndMembers &ends,
    const NeonDeconvolution &separation, const EndMemberLibrary &library, std::size_t ellipsePoints)
{
    NeonThreeIsotopePlot plot;
    Bounds bounds;
    addMeasured(plot, bounds, measured, ellipsePoints);
    addEndMembers(plot, bounds, ends, library);
    addCosmogenic(plot, bounds, ends, library);
    if (separation.ok) {
        addMixingLine(plot, bounds, ends, separation);
        plot.notes = separation.flags;
    } else {
        plot.notes.push_back(separation.refusal);
    }

    widen(bounds.xMin, bounds.xMax);
    widen(bounds.yMin, bounds.yMax);
    plot.lower = { bounds.xMin, bounds.yMin };
    plot.upper = { bounds.xMax, bounds.yMax };
    return plot;
}

} // namespace talveron::deconvolution
