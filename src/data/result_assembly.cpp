#include "data/result_assembly.h"

#include "core/number_text.h"
#include "data/exposure_columns.h"
#include "data/exposure_inputs.h"
#include "data/grid_columns.h"
#include "data/joint_fit.h"
#include "data/second_measurement.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace talveron {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The grid of the reference isotope: the rows every column and line is built on.
using Grid = GridColumns;

// Absent when the reference grid cannot carry the rows of `rows` values: a missing or non-numeric
// column, or columns of different lengths.
std::optional<Grid> referenceGrid(
    const Database &database, const std::string &isotope, std::size_t rows)
{
    const IsotopeEntry *entry = database.isotope(isotope);
    std::optional<Grid> grid = entry ? gridColumns(*entry) : std::nullopt;
    if (!grid || grid->rows() != rows)
        return std::nullopt;
    return grid;
}

std::vector<double> scaled(const NumericColumn &values, double factor)
{
    std::vector<double> result(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        result[i] = values[i] * factor;
    return result;
}

std::string radiusText(double radius, bool integerColumn)
{
    if (integerColumn && std::fabs(radius) < 9.2e18)
        return numberText(static_cast<std::int64_t>(radius));
    return numberText(radius);
}

// Rows are grouped by equal radius; -0.0 joins 0.0 and all NaN radii form one group.
std::uint64_t radiusKey(double radius)
{
    if (std::isnan(radius))
        radius = kNaN;
    else if (radius == 0.0)
        radius = 0.0;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &radius, sizeof bits);
    return bits;
}

// With `only`, the lines hold just the steps of the rows it marks, with a gap where a line's
// unmarked rows lie between two of them; a radius without marked rows has no line.
std::vector<PlotLine> radiusLines(
    const Grid &grid, const NumericColumn &pr, const std::vector<char> *only = nullptr)
{
    std::vector<PlotLine> lines;
    std::unordered_map<std::uint64_t, std::size_t> lineOfRadius;
    std::unordered_map<std::uint64_t, bool> interrupted;
    const std::size_t rows = pr.size();
    for (std::size_t row = 0; row < rows; ++row) {
        const double radius = (*grid.radius)[row];
        if (only && !(*only)[row]) {
            interrupted[radiusKey(radius)] = true;
            continue;
        }
        const auto [found, added] = lineOfRadius.try_emplace(radiusKey(radius), lines.size());
        if (added) {
            PlotLine line;
            line.label
                = "r = " + radiusText(radius, grid.radius->isInteger()) + " " + grid.radiusUnits;
            line.color = "";
            line.linestyle = "-";
            line.marker = "";
            line.markersize = 2;
            lines.push_back(std::move(line));
        }
        PlotLine &line = lines[found->second];
        if (only) {
            bool &gap = interrupted[radiusKey(radius)];
            if (gap && !added) {
                line.x.push_back(kNaN);
                line.y.push_back(kNaN);
            }
            gap = false;
        }
        line.x.push_back((*grid.depthstart)[row]);
        line.x.push_back((*grid.depthstop)[row]);
        line.y.push_back(pr[row]);
        line.y.push_back(pr[row]);
    }
    return lines;
}

// The largest radius, NaN ignored; NaN when there is none.
double largestRadius(const NumericColumn &radius)
{
    double largest = kNaN;
    for (double value : radius)
        if (!std::isnan(value) && (std::isnan(largest) || value > largest))
            largest = value;
    return largest;
}

} // namespace

std::optional<AssembledResults> assembleResults(const Settings &settings,
    const std::optional<JsonObject> &profile_data, const std::optional<Database> &database,
    const CalculationResults &results, AssemblyParts parts)
{
    if (!profile_data || !database || !results.pr)
        return std::nullopt;
    const std::string profile = settings.text("profile");

    const NumericColumn &pr = *results.pr;
    const std::size_t rows = pr.size();
    const std::string isotopeA = settings.text("isotopeA");
    const std::optional<Grid> grid = referenceGrid(*database, isotopeA, rows);
    if (!grid)
        return std::nullopt;

    const bool ratiometric = settings.flag("flagRatiometric");
    const std::string tableUnits = settings.text("tableUnits");
    // A power of ten that is not a number (hand-edited settings) counts as none.
    const std::optional<double> tableScaling = settings.number("tableScaling");
    const bool scaledTable = tableScaling && *tableScaling != 0.0;
    const double scale = scaledTable ? powerOfTen(*tableScaling) : 1.0;
    const std::string prUnits = scaledTable
        ? "10^" + numberText(settings["tableScaling"]) + "*" + tableUnits
        : tableUnits;
    // A measured value that could not be formed shows as nan in the difference columns.
    const double myPR = results.myPR.value_or(kNaN);

    std::vector<std::vector<double>> columns;
    columns.reserve(9 + results.elemental_pr.size());
    for (const NumericColumn *gridColumn : { grid->radius, grid->depthstart, grid->depthstop })
        columns.emplace_back(gridColumn->begin(), gridColumn->end());
    columns.push_back(scaled(pr, scale));
    std::vector<double> difference(rows);
    std::vector<double> percent(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        difference[i] = (myPR - pr[i]) * scale;
        percent[i] = std::fabs((myPR - pr[i]) / myPR * 100.0);
    }
    columns.push_back(std::move(difference));
    columns.push_back(std::move(percent));

    ResultTableData table;
    table.headers = {
        "Radius (" + grid->radiusUnits + ")",
        "Depth start (" + grid->depthstartUnits + ")",
        "Depth stop (" + grid->depthstopUnits + ")",
        ratiometric ? isotopeA + "/" + settings.text("isotopeB")
                    : isotopeA + " Production rate [" + prUnits + "]",
        ratiometric ? std::string("Δ(meas-calc)") : "Δ(meas-calc) [" + prUnits + "]",
        "|% difference|",
    };
    table.formatters = { ".1f", ".1f", ".1f", ".5g", ".5g", ".2f" };
    // Uncertainties and ages are dimensionless or in Ma: never multiplied by the power of ten.
    const ExposureInputs exposure = ExposureInputs::fromSettings(settings, results.myPR);
    ExposureColumns extra = ExposureColumns::build(exposure, settings, results, rows);
    if (extra.sigmaDistance)
        table.sigmaDistanceColumn = columns.size();
    if (extra.age)
        table.ageColumn = columns.size() + (extra.sigmaDistance ? 1 : 0);
    for (std::optional<ExtraColumn> *column :
        { &extra.sigmaDistance, &extra.age, &extra.ageSigma }) {
        if (!*column)
            continue;
        columns.push_back(std::move((*column)->values));
        table.headers.push_back(std::move((*column)->header));
        table.formatters.push_back(std::move((*column)->format));
    }
    // The second measurement's columns follow: also never multiplied by the power of ten.
    const std::optional<SecondMeasurement> second = SecondMeasurement::fromSettings(settings);
    if (second) {
        SecondMeasurementColumns secondColumns = SecondMeasurementColumns::build(
            *second, exposure.modelUncertainty.value_or(0.0), results, rows);
        if (secondColumns.ratio) {
            columns.push_back(std::move(secondColumns.ratio->values));
            table.headers.push_back(std::move(secondColumns.ratio->header));
            table.formatters.push_back(std::move(secondColumns.ratio->format));
        }
        table.secondSigmaDistanceColumn = columns.size();
        columns.push_back(std::move(secondColumns.sigmaDistance.values));
        table.headers.push_back(std::move(secondColumns.sigmaDistance.header));
        table.formatters.push_back(std::move(secondColumns.sigmaDistance.format));
    }
    for (const auto &[isotope, rates] : results.elemental_pr) {
        // Rates that do not fit the reference grid (absent, or another row count) cannot be
        // placed beside it: the column shows nan rather than hiding the whole result.
        if (rates && rates->size() == rows)
            columns.push_back(scaled(*rates, scale));
        else
            columns.emplace_back(rows, kNaN);
        table.headers.push_back(isotope + " [" + prUnits + "]");
        table.formatters.push_back(".5g");
    }
    table.data = NumericMatrix(std::move(columns));
    if (second) {
        JointFit fit = JointFit::judge(table, JointFitTolerance::fromSettings(settings),
            { grid->radiusUnits, grid->depthstartUnits,
                exposure.concentration ? exposure.concentration->isotope : std::string() });
        table.fitsBoth = std::move(fit.fitsBoth);
        table.jointFitSummary = std::move(fit.summary);
    }

    const bool plotted = parts == AssemblyParts::TableAndPlot;
    ResultPlotData plot;
    if (plotted)
        plot.lines = radiusLines(*grid, pr);
    // A grid without rows has no extent for the measured line; the plot shows nothing.
    if (rows > 0) {
        PlotLine measured;
        measured.x = { 0.0, largestRadius(*grid->radius) };
        measured.y = { myPR, myPR };
        measured.label = "Measured";
        measured.color = "black";
        measured.linestyle = "-";
        measured.marker = "";
        measured.markersize = 2;
        plot.lines.push_back(std::move(measured));
        if (exposure.measuredSigma) {
            const double sigma = *exposure.measuredSigma;
            plot.measuredBand
                = MeasuredBand { 0.0, largestRadius(*grid->radius), myPR - sigma, myPR + sigma };
        }
    }
    if (plotted && !table.fitsBoth.empty())
        plot.fitLines = radiusLines(*grid, pr, &table.fitsBoth);
    plot.title = profile;
    plot.xlabel = "Depth (" + grid->depthstartUnits + ")";
    plot.ylabel = ratiometric ? std::string("Calculated production rate ratio [unitless]")
                              : "Calculated production rate [" + tableUnits + "]";

    return AssembledResults { std::move(table), std::move(plot) };
}

} // namespace talveron
