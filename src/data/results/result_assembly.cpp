#include "data/results/result_assembly.h"

#include "core/exact_bits.h"
#include "core/number_text.h"
#include "data/database/companion_database.h"
#include "data/exposure/age_concordance.h"
#include "data/exposure/composition_sigma.h"
#include "data/exposure/exposure_columns.h"
#include "data/exposure/exposure_inputs.h"
#include "data/exposure/meteoroid_mass.h"
#include "data/exposure/rounded_together.h"
#include "data/exposure/second_measurement.h"
#include "data/fit/joint_fit.h"
#include "data/radionuclides/radionuclide_columns.h"
#include "data/results/column_tips.h"
#include "data/results/grid_columns.h"
#include "data/results/internal_sigma_columns.h"

#include <algorithm>
#include <cctype>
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
    return exactBits(std::isnan(radius) ? kNaN : radius);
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
            line.radius = radius;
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

namespace tips = column_tips;

// What a column is besides its header and numbers: its role, key, tip and isotope.
struct Meaning
{
    ColumnRole role;
    std::string key;
    ColumnTip tip;
    std::string isotope;
};

// Collects the table's columns with their descriptions.
class TableBuilder
{
public:
    explicit TableBuilder(std::size_t expectedColumns)
    {
        // Reserved once: a batch run assembles a table per sample.
        m_columns.reserve(expectedColumns);
        m_table.headers.reserve(expectedColumns);
        m_table.formats.reserve(expectedColumns);
        m_table.roles.reserve(expectedColumns);
        m_table.keys.reserve(expectedColumns);
        m_table.tips.reserve(expectedColumns);
        m_table.isotopes.reserve(expectedColumns);
        m_table.quantities.reserve(expectedColumns);
        m_table.units.reserve(expectedColumns);
    }
    void add(Meaning &&meaning, ColumnLabel label, NumberFormat format, std::vector<double> values)
    {
        m_columns.push_back(std::move(values));
        m_table.headers.push_back(std::move(label.header));
        m_table.quantities.push_back(std::move(label.quantity));
        m_table.units.push_back(std::move(label.units));
        m_table.formats.push_back(format);
        m_table.roles.push_back(meaning.role);
        m_table.keys.push_back(std::move(meaning.key));
        m_table.tips.push_back(std::move(meaning.tip));
        m_table.isotopes.push_back(std::move(meaning.isotope));
    }
    void add(Meaning &&meaning, ExtraColumn column)
    {
        add(std::move(meaning), std::move(column.label), column.format, std::move(column.values));
    }
    void setT3OverT21RelativeSigma(std::optional<double> sigma)
    {
        m_table.t3OverT21RelativeSigma = sigma;
    }
    // The values of the first column of `role` added so far; null while there is none.
    const std::vector<double> *values(ColumnRole role) const
    {
        for (std::size_t i = 0; i < m_table.roles.size(); ++i)
            if (m_table.roles[i] == role)
                return &m_columns[i];
        return nullptr;
    }
    // The first column of `role` added so far, and what has been said of the columns.
    std::optional<std::size_t> index(ColumnRole role) const
    {
        for (std::size_t i = 0; i < m_table.roles.size(); ++i)
            if (m_table.roles[i] == role)
                return i;
        return std::nullopt;
    }
    const ResultTableData &described() const { return m_table; }
    // What entered the first column of `role` beyond its header, for its tooltip.
    void note(ColumnRole role, std::string text)
    {
        for (std::size_t i = 0; i < m_table.roles.size(); ++i)
            if (m_table.roles[i] == role) {
                m_table.notes.resize(m_columns.size());
                m_table.notes[i] = std::move(text);
                return;
            }
    }
    // Formats of the cells of the last column added, one per row.
    void formatCells(std::vector<NumberFormat> formats)
    {
        m_table.cellFormats.resize(m_columns.size());
        m_table.cellFormats.back() = std::move(formats);
    }
    ResultTableData finish()
    {
        m_table.data = NumericMatrix(std::move(m_columns));
        return std::move(m_table);
    }

private:
    std::vector<std::vector<double>> m_columns;
    ResultTableData m_table;
};

// While asked for with a density: the depths as mass per area, g/cm², beside those of the grid.
// Depths in units that are not a length it knows have no such columns.
void addDepthsPerArea(TableBuilder &table, const CalculationInputs &inputs, const Grid &grid)
{
    if (!inputs.depthsInGramsPerCm2)
        return;
    const std::optional<double> startFactor
        = gramsPerCm2Factor(inputs.meteoroidDensity, grid.depthstartUnits);
    const std::optional<double> stopFactor
        = gramsPerCm2Factor(inputs.meteoroidDensity, grid.depthstopUnits);
    if (!startFactor || !stopFactor)
        return;
    const NumberFormat format = NumberFormat::fixed(1);
    table.add({ ColumnRole::DepthStartPerArea, "depth_start_g_cm2",
                  ColumnTip { tips::depthStartPerArea }, {} },
        ColumnLabel::inUnits("Depth start", "g/cm\u00b2"), format,
        scaled(*grid.depthstart, *startFactor));
    table.add({ ColumnRole::DepthStopPerArea, "depth_stop_g_cm2",
                  ColumnTip { tips::depthStopPerArea }, {} },
        ColumnLabel::inUnits("Depth stop", "g/cm\u00b2"), format,
        scaled(*grid.depthstop, *stopFactor));
}

// The six columns every table has: the grid, the calculated value and its distance to the
// measured one.
void addBaseColumns(TableBuilder &table, const CalculationInputs &inputs, const Grid &grid,
    const NumericColumn &pr, double myPR)
{
    const std::size_t rows = pr.size();
    const double scale = inputs.tableScale();
    const std::string prUnits = inputs.scaledUnits();
    const NumberFormat gridFormat = NumberFormat::fixed(1);
    table.add({ ColumnRole::Radius, "radius", ColumnTip { tips::radius }, {} },
        ColumnLabel::inUnits("Radius", grid.radiusUnits), gridFormat,
        std::vector<double>(grid.radius->begin(), grid.radius->end()));
    table.add({ ColumnRole::DepthStart, "depth_start", ColumnTip { tips::depthStart }, {} },
        ColumnLabel::inUnits("Depth start", grid.depthstartUnits), gridFormat,
        std::vector<double>(grid.depthstart->begin(), grid.depthstart->end()));
    table.add({ ColumnRole::DepthStop, "depth_stop", ColumnTip { tips::depthStop }, {} },
        ColumnLabel::inUnits("Depth stop", grid.depthstopUnits), gridFormat,
        std::vector<double>(grid.depthstop->begin(), grid.depthstop->end()));
    addDepthsPerArea(table, inputs, grid);
    const std::string quantity
        = inputs.ratiometric ? inputs.isotopeA + "/" + inputs.isotopeB : inputs.isotopeA;
    table.add({ ColumnRole::Calculated, "calculated",
                  inputs.ratiometric
                      ? ColumnTip { tips::calculatedRatio, inputs.isotopeA, inputs.isotopeB }
                      : ColumnTip { tips::calculatedRate, inputs.isotopeA, prUnits },
                  quantity },
        inputs.ratiometric ? ColumnLabel::plain(quantity)
                           : ColumnLabel::rate(inputs.isotopeA + " Production rate", prUnits),
        NumberFormat::general(5), scaled(pr, scale));
    std::vector<double> difference(rows);
    std::vector<double> percent(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        difference[i] = (myPR - pr[i]) * scale;
        percent[i] = std::fabs((myPR - pr[i]) / myPR * 100.0);
    }
    table.add({ ColumnRole::Difference, "difference",
                  ColumnTip { tips::difference, inputs.ratiometric ? std::string() : prUnits },
                  quantity },
        inputs.ratiometric ? ColumnLabel::plain("Δ(meas-calc)")
                           : ColumnLabel::rate("Δ(meas-calc)", prUnits),
        NumberFormat::general(5), std::move(difference));
    table.add({ ColumnRole::Percent, "percent", ColumnTip { tips::percent }, quantity },
        ColumnLabel::plain("|% difference|"), NumberFormat::fixed(2), std::move(percent));
}

// Uncertainties and ages are dimensionless or in Ma: never multiplied by the power of ten.
void addExposureColumns(TableBuilder &table, const ExposureInputs &exposure,
    const CalculationInputs &inputs, const std::optional<JsonObject> &profile_data,
    const std::optional<Database> &database, const CalculationResults &results, std::size_t rows)
{
    const IsotopeEntry *ageIsotope
        = exposure.concentration ? database->isotope(exposure.concentration->isotope) : nullptr;
    const std::optional<std::string> ageRateUnits
        = ageIsotope ? ageIsotope->commonRateUnits() : std::nullopt;
    ExposureColumns extra = ExposureColumns::build(exposure, inputs, ageRateUnits, results, rows);
    if (exposure.concentration)
        if (const std::optional<std::vector<double>> composition = compositionRelativeSigma(
                inputs, profile_data, database, exposure.concentration->isotope, rows))
            addCompositionSigma(extra, *composition);
    const std::string quantity
        = inputs.ratiometric ? inputs.isotopeA + "/" + inputs.isotopeB : inputs.isotopeA;
    if (extra.sigmaDistance)
        table.add({ ColumnRole::SigmaDistance, "sigma_distance", ColumnTip { tips::sigmaDistance },
                      quantity },
            std::move(*extra.sigmaDistance));
    const std::string ageOf
        = exposure.concentration ? exposure.concentration->isotope : std::string();
    // T and σT rounded together, as they are quoted: σT to two significant digits and T to the
    // same decimal place.
    RoundedFormats formats;
    if (extra.age && extra.ageSigma)
        formats = formatsRoundedTogether(
            extra.ageSigma->values, extra.age->format, extra.ageSigma->format);
    if (extra.age) {
        table.add({ ColumnRole::Age, "age", ColumnTip { tips::age, ageOf }, ageOf },
            std::move(*extra.age));
        table.formatCells(std::move(formats.value));
    }
    if (extra.ageSigma) {
        table.add({ ColumnRole::AgeSigma, "age_sigma", ColumnTip { tips::ageSigma }, ageOf },
            std::move(*extra.ageSigma));
        table.formatCells(std::move(formats.sigma));
    }
}

// The second measurement's columns follow: also never multiplied by the power of ten.
void addSecondColumns(TableBuilder &table, const SecondMeasurement &second,
    const ExposureInputs &exposure, const CalculationResults &results, std::size_t rows)
{
    SecondMeasurementColumns columns = SecondMeasurementColumns::build(
        second, exposure.modelFor(second.ratiometric()), results, rows);
    const std::string quantity = second.quantity();
    if (columns.ratio)
        table.add(
            { ColumnRole::SecondCalculated, "second_calculated",
                ColumnTip { tips::calculatedRatio, second.isotopeA, second.isotopeB }, quantity },
            std::move(*columns.ratio));
    table.add({ ColumnRole::SecondSigmaDistance, "second_sigma_distance",
                  ColumnTip { tips::secondSigmaDistance, quantity }, quantity },
        std::move(columns.sigmaDistance));
}

// A concordance column's key ("t21", "t21_sigma", "t3_over_t21"), tip and nuclide.
Meaning concordanceMeaning(ColumnRole role)
{
    if (role == ColumnRole::ConcordanceT3OverT21)
        return { role, "t3_over_t21", ColumnTip { tips::concordanceRatio, "T3", "T21" },
            "3He/21Ne" };
    if (role == ColumnRole::ConcordanceT38OverT21)
        return { role, "t38_over_t21", ColumnTip { tips::concordanceRatio, "T38", "T21" },
            "38Ar/21Ne" };
    for (const ConcordanceNuclide &nuclide : concordanceNuclides()) {
        std::string key = nuclide.label;
        std::transform(key.begin(), key.end(), key.begin(),
            [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (role == nuclide.age)
            return { role, key, ColumnTip { tips::concordanceAge, nuclide.label, nuclide.isotope },
                nuclide.isotope };
        if (role == nuclide.sigma)
            return { role, key + "_sigma",
                ColumnTip { tips::concordanceAgeSigma, nuclide.label, nuclide.isotope },
                nuclide.isotope };
    }
    return { role, std::string(), ColumnTip(), std::string() };
}

// The concordance ages follow, each T with its σT rounded together.
void addConcordanceColumns(TableBuilder &table, const ConcordanceInputs &concordance,
    const CalculationInputs &inputs, const Database &database, const CalculationResults &results,
    std::size_t rows)
{
    std::vector<RoleColumn> columns
        = concordanceColumns(concordance, inputs, database, results, rows);
    // An age and the σ column after it are rounded together, each row's σ looked at once.
    RoundedFormats pair;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        std::vector<NumberFormat> formats;
        for (const ConcordanceNuclide &nuclide : concordanceNuclides()) {
            if (columns[i].role == nuclide.age && i + 1 < columns.size()
                && columns[i + 1].role == nuclide.sigma) {
                pair = formatsRoundedTogether(columns[i + 1].column.values,
                    columns[i].column.format, columns[i + 1].column.format);
                formats = std::move(pair.value);
            } else if (columns[i].role == nuclide.sigma) {
                formats = !pair.sigma.empty()
                    ? std::move(pair.sigma)
                    : formatsForSigmas(columns[i].column.values, columns[i].column.format);
                pair = RoundedFormats();
            }
        }
        table.add(concordanceMeaning(columns[i].role), std::move(columns[i].column));
        table.formatCells(std::move(formats));
    }
    table.setT3OverT21RelativeSigma(concordance.t3OverT21RelativeSigma());
}

void addIsotopeColumns(TableBuilder &table, const CalculationInputs &inputs,
    const CalculationResults &results, std::size_t rows)
{
    const double scale = inputs.tableScale();
    const std::string prUnits = inputs.scaledUnits();
    for (const auto &[isotope, rates] : results.elemental_pr) {
        // Rates that do not fit the reference grid (absent, or another row count) cannot be
        // placed beside it: the column shows nan rather than hiding the whole result.
        table.add({ ColumnRole::IsotopeRate, "rate_" + isotope,
                      ColumnTip { tips::isotopeRate, isotope, prUnits }, isotope },
            ColumnLabel::rate(isotope, prUnits), NumberFormat::general(5),
            rates && rates->size() == rows ? scaled(*rates, scale)
                                           : std::vector<double>(rows, kNaN));
    }
}

// The companion's isotopes follow in its own units, which the table's power of ten does not scale.
void addCompanionColumns(TableBuilder &table, const Database &companion,
    const CalculationResults &results, std::size_t rows)
{
    const std::string &units = companionRateUnits(companion);
    for (const auto &[isotope, rates] : results.companion_pr)
        table.add({ ColumnRole::CompanionIsotopeRate, "companion_rate_" + isotope,
                      ColumnTip { tips::isotopeRate, isotope, units }, isotope },
            ColumnLabel::rate(isotope, units), NumberFormat::general(5),
            rates && rates->size() == rows ? rates->values() : std::vector<double>(rows, kNaN));
}

// A value column and its σ, rounded together as they are quoted.
void addRoundedPair(TableBuilder &table, Meaning valueMeaning, std::optional<ExtraColumn> value,
    Meaning sigmaMeaning, std::optional<ExtraColumn> sigma)
{
    RoundedFormats formats;
    if (value && sigma)
        formats = formatsRoundedTogether(sigma->values, value->format, sigma->format);
    if (value) {
        table.add(std::move(valueMeaning), std::move(*value));
        table.formatCells(std::move(formats.value));
    }
    if (sigma) {
        table.add(std::move(sigmaMeaning), std::move(*sigma));
        table.formatCells(std::move(formats.sigma));
    }
}

// The measured concentration's exposure ages, which are the terrestrial age's T_exp.
std::optional<RowExposureAges> measuredExposureAges(
    const TableBuilder &table, const CalculationInputs &inputs, std::size_t rows)
{
    const std::vector<double> *ages = table.values(ColumnRole::Age);
    if (!ages)
        return std::nullopt;
    const std::vector<double> *sigmas = table.values(ColumnRole::AgeSigma);
    return RowExposureAges { *ages, sigmas ? *sigmas : std::vector<double>(rows, 0.0),
        "T(" + inputs.ageIsotope + ") = C/P" };
}

bool anyColumn(const RadionuclideColumns &columns)
{
    return columns.saturatedRate || columns.activityRatio || columns.state || columns.terrestrialAge
        || columns.terrestrialAgeSigma || columns.shortExposureAge || columns.shortExposureAgeSigma
        || columns.productionRatio || columns.pairAge || columns.pairAgeSigma;
}

// The saturated rate, A/P, the state, the terrestrial and the short-exposure ages.
void addActivityColumns(TableBuilder &table, const std::string &name, RadionuclideColumns &columns)
{
    if (columns.saturatedRate)
        table.add({ ColumnRole::SaturatedRate, "saturated_rate",
                      ColumnTip { tips::saturatedRate, name }, name },
            std::move(*columns.saturatedRate));
    if (columns.activityRatio)
        table.add({ ColumnRole::ActivityRatio, "activity_ratio",
                      ColumnTip { tips::activityRatio, name }, name },
            std::move(*columns.activityRatio));
    if (columns.state)
        table.add({ ColumnRole::SaturationState, "saturation",
                      ColumnTip { tips::saturationState, name }, name },
            std::move(*columns.state));
    const bool terrestrial = columns.terrestrialAge.has_value();
    addRoundedPair(table,
        { ColumnRole::TerrestrialAge, "terrestrial_age", ColumnTip { tips::terrestrialAge, name },
            name },
        std::move(columns.terrestrialAge),
        { ColumnRole::TerrestrialAgeSigma, "terrestrial_age_sigma",
            ColumnTip { tips::terrestrialAgeSigma }, name },
        std::move(columns.terrestrialAgeSigma));
    if (terrestrial)
        table.note(ColumnRole::TerrestrialAge, std::move(columns.terrestrialAgeNote));
    addRoundedPair(table,
        { ColumnRole::ShortExposureAge, "short_exposure_age",
            ColumnTip { tips::shortExposureAge, name }, name },
        std::move(columns.shortExposureAge),
        { ColumnRole::ShortExposureAgeSigma, "short_exposure_age_sigma",
            ColumnTip { tips::shortExposureAgeSigma, name }, name },
        std::move(columns.shortExposureAgeSigma));
}

// The production ratio of the pair and the pair age.
void addPairColumns(
    TableBuilder &table, const CalculationInputs &inputs, RadionuclideColumns &columns)
{
    const std::string &name = inputs.radionuclide;
    const std::string pairOf = inputs.pairStable + "/" + name;
    if (columns.productionRatio)
        table.add({ ColumnRole::PairProductionRatio, "pair_production_ratio",
                      ColumnTip { tips::pairProductionRatio, inputs.pairStable, name }, pairOf },
            std::move(*columns.productionRatio));
    const bool pair = columns.pairAge.has_value();
    addRoundedPair(table,
        { ColumnRole::PairAge, "pair_age", ColumnTip { tips::pairAge, inputs.pairStable, name },
            pairOf },
        std::move(columns.pairAge),
        { ColumnRole::PairAgeSigma, "pair_age_sigma",
            ColumnTip { tips::pairAgeSigma, inputs.pairStable, name }, pairOf },
        std::move(columns.pairAgeSigma));
    if (pair)
        table.note(ColumnRole::PairAge, std::move(columns.pairAgeNote));
}

// The saturated rate, A/P, the state, the terrestrial, short-exposure and pair ages: dpm/kg,
// plain numbers and Ma, never scaled by the table's power of ten.
void addRadionuclideColumns(TableBuilder &table, const CalculationInputs &inputs,
    const std::optional<JsonObject> &profile_data, const std::optional<Database> &database,
    const std::optional<Database> &companion, std::size_t rows)
{
    const std::optional<RowExposureAges> exposure = measuredExposureAges(table, inputs, rows);
    RadionuclideColumns columns = RadionuclideColumns::build(
        inputs, profile_data, database, companion, rows, exposure ? &*exposure : nullptr);
    // Most samples measure no activity: nothing to describe.
    if (!anyColumn(columns))
        return;
    addActivityColumns(table, inputs.radionuclide, columns);
    addPairColumns(table, inputs, columns);
}

// While a model uncertainty is set, each age's internal σ follows the age columns, headed and
// keyed after its external σ ("σT int (Ma)", "age_sigma_int"), which then says which it is.
void addInternalSigmaColumns(TableBuilder &table, const CalculationInputs &inputs,
    const std::optional<JsonObject> &profile_data, const std::optional<Database> &database,
    const CalculationResults &results, std::size_t rows, const std::optional<Database> &companion)
{
    for (InternalSigmaColumn &internal :
        internalSigmaColumns(inputs, profile_data, database, results, rows, companion)) {
        const std::optional<std::size_t> external = table.index(internal.external);
        if (!external || internal.values.size() != rows)
            continue;
        const ResultTableData &described = table.described();
        const std::string externalHeader = described.headers[*external];
        const std::string internalHeader = internalSigmaHeader(externalHeader);
        ColumnLabel label { internalHeader, described.quantities[*external] + " int",
            described.units[*external] };
        const NumberFormat format = described.formats[*external];
        std::vector<NumberFormat> cells = formatsForSigmas(internal.values, format);
        table.add(
            { internal.role, described.keys[*external] + "_int",
                ColumnTip { tips::internalSigma, externalHeader }, described.isotopes[*external] },
            std::move(label), format, std::move(internal.values));
        table.formatCells(std::move(cells));
        table.note(internal.external,
            "the external σ: with the model uncertainty; " + internalHeader
                + " holds the measured values' σ alone");
    }
}

PlotLine measuredLine(const Grid &grid, double myPR)
{
    PlotLine measured;
    measured.kind = PlotLine::Kind::Measured;
    measured.x = { 0.0, largestRadius(*grid.radius) };
    measured.y = { myPR, myPR };
    measured.label = "Measured";
    measured.color = "black";
    measured.linestyle = "-";
    measured.marker = "";
    measured.markersize = 2;
    return measured;
}

ResultPlotData plotData(const CalculationInputs &inputs, const Grid &grid, const NumericColumn &pr,
    double myPR, const ExposureInputs &exposure, const ResultTableData &table, AssemblyParts parts)
{
    const bool plotted = parts == AssemblyParts::TableAndPlot;
    ResultPlotData plot;
    if (plotted)
        plot.lines = radiusLines(grid, pr);
    // A grid without rows has no extent for the measured line; the plot shows nothing.
    if (!pr.empty()) {
        plot.lines.push_back(measuredLine(grid, myPR));
        if (exposure.measuredSigma) {
            const double sigma = *exposure.measuredSigma;
            plot.measuredBand
                = MeasuredBand { 0.0, largestRadius(*grid.radius), myPR - sigma, myPR + sigma };
        }
    }
    if (plotted && !table.fitsBoth.empty())
        plot.fitLines = radiusLines(grid, pr, &table.fitsBoth);
    plot.title = inputs.profile;
    plot.xlabel = "Depth (" + grid.depthstartUnits + ")";
    plot.ylabel = inputs.ratiometric ? std::string("Calculated production rate ratio [unitless]")
                                     : "Calculated production rate [" + inputs.tableUnits + "]";
    plot.figureYLabel = inputs.ratiometric
        ? inputs.isotopeA + "/" + inputs.isotopeB
        : inputs.isotopeA + " production rate [" + inputs.tableUnits + "]";
    return plot;
}

// The measured activity on its isotope's rate axis, at saturation (A = P): its column must be in
// dpm/kg, the companion's as it is, the first database's times the table's power of ten.
std::optional<MeasuredQuantity> activityQuantity(const CalculationInputs &inputs,
    const std::optional<JsonObject> &profile_data, const QuantityTerms &terms)
{
    const std::optional<MeasuredActivity> typed = measuredActivity(inputs);
    if (!typed)
        return std::nullopt;
    const auto among = [&](const std::vector<std::string> &isotopes) {
        return std::find(isotopes.begin(), isotopes.end(), inputs.radionuclide) != isotopes.end();
    };
    double factor = 0.0;
    if (among(terms.isotopes) && inputs.tableUnits == kActivityDpmPerKg)
        factor = inputs.tableScale();
    else if (among(terms.companionIsotopes) && terms.companionRateUnits == kActivityDpmPerKg)
        factor = 1.0;
    else
        return std::nullopt;
    const MeasuredActivity activity = perKgOfMeteorite(*typed, profile_data, inputs.profile);
    if (!std::isfinite(activity.value * factor))
        return std::nullopt;
    MeasuredQuantity measured { { inputs.radionuclide, std::string() }, activity.value * factor,
        std::nullopt };
    if (activity.sigma && std::isfinite(*activity.sigma * factor))
        measured.sigma = *activity.sigma * factor;
    return measured;
}

QuantityTerms quantityTerms(const CalculationInputs &inputs, const Grid &grid,
    const CalculationResults &results, const ExposureInputs &exposure,
    const std::optional<SecondMeasurement> &second, const std::optional<JsonObject> &profile_data,
    const std::optional<Database> &companion)
{
    QuantityTerms terms;
    for (const auto &entry : results.elemental_pr)
        terms.isotopes.push_back(entry.first);
    terms.rateUnits = inputs.scaledUnits();
    terms.rateScale = inputs.tableScale();
    if (companion) {
        for (const auto &entry : results.companion_pr)
            terms.companionIsotopes.push_back(entry.first);
        terms.companionRateUnits = companionRateUnits(*companion);
    }
    terms.radiusUnits = grid.radiusUnits;
    terms.depthUnits = grid.depthstartUnits;
    // Rates as the columns show them, times the power of ten; ratios are never scaled.
    const double scale = inputs.tableScale();
    const auto add = [&](Quantity quantity, double value, std::optional<double> sigma) {
        const double factor = quantity.ratio() ? 1.0 : scale;
        if (!std::isfinite(value * factor))
            return;
        if (sigma)
            *sigma *= factor;
        if (sigma && !std::isfinite(*sigma))
            sigma.reset();
        terms.measured.push_back({ std::move(quantity), value * factor, sigma });
    };
    if (results.myPR)
        add({ inputs.isotopeA, inputs.ratiometric ? inputs.isotopeB : std::string() },
            *results.myPR, exposure.measuredSigma);
    if (second)
        add({ second->isotopeA, second->isotopeB }, second->measured, second->sigma);
    terms.activity = activityQuantity(inputs, profile_data, terms);
    return terms;
}

// Why a density gives no masses or depths in g/cm²: the grid's units are not a length it knows.
std::string sizeHints(const CalculationInputs &inputs, const Grid &grid)
{
    if (!inputs.meteoroidDensity)
        return std::string();
    std::string hints;
    if (!centimetresPer(grid.radiusUnits))
        hints += "Masses need radii in mm, cm or m, not '" + grid.radiusUnits + "'.";
    if (inputs.depthsInGramsPerCm2
        && (!centimetresPer(grid.depthstartUnits) || !centimetresPer(grid.depthstopUnits)))
        hints += std::string(hints.empty() ? "" : " ")
            + "Depths in g/cm\u00b2 need depths in mm, cm or m.";
    return hints;
}

} // namespace

std::optional<std::size_t> ResultTableData::column(ColumnRole role) const
{
    for (std::size_t i = 0; i < roles.size(); ++i)
        if (roles[i] == role)
            return i;
    return std::nullopt;
}

std::optional<std::size_t> ResultTableData::column(const std::string &key) const
{
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] == key)
            return i;
    return std::nullopt;
}

namespace {

const std::string &textAt(const std::vector<std::string> &texts, std::size_t column)
{
    static const std::string none;
    return column < texts.size() ? texts[column] : none;
}

} // namespace

const std::string &ResultTableData::header(std::size_t column) const
{
    return textAt(headers, column);
}

const std::string &ResultTableData::quantityOf(std::size_t column) const
{
    return textAt(quantities, column);
}

const std::string &ResultTableData::unitsOf(std::size_t column) const
{
    return textAt(units, column);
}

std::string ResultTableData::tooltip(std::size_t column) const
{
    return column < tips.size() ? tips[column].text() : std::string();
}

ColumnDescription ResultTableData::description(std::size_t column) const
{
    const auto at = [column](const std::vector<std::string> &texts) {
        return column < texts.size() ? texts[column] : std::string();
    };
    ColumnDescription described;
    described.role = roles.at(column);
    described.key = at(keys);
    described.header = headers.at(column);
    described.tooltip = tooltip(column);
    described.note = at(notes);
    described.isotope = at(isotopes);
    described.quantity = at(quantities);
    described.units = at(units);
    described.format = formats.at(column);
    if (column < cellFormats.size())
        described.cellFormats = cellFormats[column];
    return described;
}

std::vector<std::string> ResultTableData::formatSpecs() const
{
    std::vector<std::string> specs;
    specs.reserve(formats.size());
    for (const NumberFormat &format : formats)
        specs.push_back(format.spec());
    return specs;
}

std::optional<AssembledResults> assembleResults(const CalculationInputs &inputs,
    const std::optional<JsonObject> &profile_data, const std::optional<Database> &database,
    const CalculationResults &results, AssemblyParts parts,
    const std::optional<Database> &companion)
{
    if (!profile_data || !database || !results.pr)
        return std::nullopt;
    const NumericColumn &pr = *results.pr;
    const std::size_t rows = pr.size();
    const std::optional<Grid> grid = referenceGrid(*database, inputs.isotopeA, rows);
    if (!grid)
        return std::nullopt;
    // A measured value that could not be formed shows as nan in the difference columns.
    const double myPR = results.myPR.value_or(kNaN);

    TableBuilder builder(11 + results.elemental_pr.size());
    addBaseColumns(builder, inputs, *grid, pr, myPR);
    const ExposureInputs exposure = ExposureInputs::from(inputs, results.myPR);
    addExposureColumns(builder, exposure, inputs, profile_data, database, results, rows);
    const std::optional<SecondMeasurement> second = SecondMeasurement::from(inputs);
    if (second)
        addSecondColumns(builder, *second, exposure, results, rows);
    if (const std::optional<ConcordanceInputs> concordance = ConcordanceInputs::from(inputs))
        addConcordanceColumns(builder, *concordance, inputs, *database, results, rows);
    addRadionuclideColumns(builder, inputs, profile_data, database, companion, rows);
    addInternalSigmaColumns(builder, inputs, profile_data, database, results, rows, companion);
    addIsotopeColumns(builder, inputs, results, rows);
    if (companion)
        addCompanionColumns(builder, *companion, results, rows);
    ResultTableData table = builder.finish();
    JointFit::Labels labels { grid->radiusUnits, grid->depthstartUnits,
        exposure.concentration ? exposure.concentration->isotope : std::string(),
        MeteoroidMass::from(inputs.meteoroidDensity, grid->radiusUnits), std::nullopt };
    if (table.column(ColumnRole::DepthStartPerArea))
        labels.depthPerArea = gramsPerCm2Factor(inputs.meteoroidDensity, grid->depthstartUnits);
    table.meteoroidMass = labels.mass;
    JointFit fit = JointFit::judge(table, JointFitTolerance::from(inputs.filter), labels);
    table.fitsBoth = std::move(fit.fitsBoth);
    table.solutionGroups = std::move(fit.groups);
    table.fitJudged = fit.judged;
    table.fit = std::move(fit.judgement);
    table.jointFitSummary = std::move(fit.summary);
    if (const std::string hints = sizeHints(inputs, *grid);
        !hints.empty() && !table.jointFitSummary.empty())
        table.jointFitSummary += (table.jointFitSummary.back() == '.' ? " " : ". ") + hints;
    if (table.jointFitSummary.empty() && exposure.sigmaWanted())
        table.jointFitSummary = kSigmaWantedHint;
    ResultPlotData plot = plotData(inputs, *grid, pr, myPR, exposure, table, parts);
    return AssembledResults { std::move(table), std::move(plot),
        quantityTerms(inputs, *grid, results, exposure, second, profile_data, companion) };
}

} // namespace talveron
