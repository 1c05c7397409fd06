#include "batch/summary_writer.h"

#include "batch/csv_fields.h"
#include "data/value_range.h"

#include <cmath>
#include <optional>

namespace talveron::batch {

namespace {

// The columns every table has, by role.
struct BaseColumns
{
    std::size_t radius;
    std::size_t depthStart;
    std::size_t depthStop;
    std::size_t calculated;
    std::size_t difference;
    std::size_t percent;

    explicit BaseColumns(const ResultTableData &table)
        : radius(*table.column(ColumnRole::Radius)),
          depthStart(*table.column(ColumnRole::DepthStart)),
          depthStop(*table.column(ColumnRole::DepthStop)),
          calculated(*table.column(ColumnRole::Calculated)),
          difference(*table.column(ColumnRole::Difference)),
          percent(*table.column(ColumnRole::Percent))
    { }
};

// The measured value as the measured line carries it; NaN without one.
double measuredValue(const ResultPlotData &plot)
{
    for (const PlotLine &line : plot.lines)
        if (line.kind == PlotLine::Kind::Measured && !line.y.empty())
            return line.y.front();
    return NAN;
}

std::string fixedOrBlank(double value)
{
    return std::isnan(value) ? std::string() : NumberFormat::fixed(1).text(value);
}

} // namespace

SummaryWriter::SummaryWriter(double maxPercent, std::optional<double> maxSigma, bool jointFit)
    : m_maxPercent(maxPercent), m_maxSigma(maxSigma), m_jointFit(jointFit)
{ }

std::string SummaryWriter::header() const
{
    std::vector<std::string> names { "sample", "quantity", "units", "measured", "radius",
        "depth_start", "depth_stop", "calculated", "difference", "percent_difference",
        "rows_within", "radius_min", "radius_max", "depth_min", "depth_max", "radius_units",
        "depth_units" };
    if (m_maxSigma)
        names.insert(
            names.end(), { "rows_within_sigma", "age_isotope", "age_min", "age_max", "age_units" });
    if (m_jointFit)
        names.insert(names.end(),
            { "rows_fit_both", "fit_radius_min", "fit_radius_max", "fit_depth_min",
                "fit_depth_max" });
    names.push_back("warnings");
    return csvLine(names);
}

void SummaryWriter::appendExposureFields(
    const Sample &sample, const ResultTableData &table, std::vector<std::string> &fields) const
{
    const std::optional<std::size_t> sigmaColumn = table.column(ColumnRole::SigmaDistance);
    const std::optional<std::size_t> ageColumn = table.column(ColumnRole::Age);
    const std::size_t percentColumn = *table.column(ColumnRole::Percent);
    std::size_t withinSigma = 0;
    ValueRange ages;
    for (std::size_t row = 0; row < table.data.rowCount(); ++row) {
        const bool inSigma = sigmaColumn && table.shownWithin(row, *sigmaColumn, *m_maxSigma);
        withinSigma += inSigma ? 1 : 0;
        // A row fits within K σ once a σ is known, otherwise within the percent limit.
        const bool fits
            = sigmaColumn ? inSigma : table.shownWithin(row, percentColumn, m_maxPercent);
        if (fits && ageColumn)
            ages.include(table.value(row, *ageColumn));
    }
    fields.push_back(sigmaColumn ? std::to_string(withinSigma) : std::string());
    fields.push_back(ageColumn ? sample.ageIsotope : std::string());
    for (double age : { ages.low, ages.high })
        fields.push_back(std::isnan(age) ? std::string() : table.formats[*ageColumn].text(age));
    fields.push_back(ageColumn ? std::string("Ma") : std::string());
}

void SummaryWriter::appendJointFitFields(
    const ResultTableData &table, std::vector<std::string> &fields) const
{
    if (!table.column(ColumnRole::SecondSigmaDistance) || table.fitsBoth.empty()) {
        fields.insert(fields.end(), 5, std::string());
        return;
    }
    const BaseColumns columns(table);
    std::size_t fitting = 0;
    ValueRange radius;
    ValueRange depth;
    for (std::size_t row = 0; row < table.fitsBoth.size(); ++row) {
        if (!table.fitsBoth[row])
            continue;
        ++fitting;
        radius.include(table.value(row, columns.radius));
        depth.include(table.value(row, columns.depthStart));
        depth.include(table.value(row, columns.depthStop));
    }
    fields.push_back(std::to_string(fitting));
    for (double value : { radius.low, radius.high, depth.low, depth.high })
        fields.push_back(fixedOrBlank(value));
}

std::string SummaryWriter::line(const Sample &sample, const CalculationInputs &inputs,
    const AssembledResults &results, const GridUnits &gridUnits,
    const std::vector<std::string> &warnings) const
{
    const ResultTableData &table = results.table;
    const BaseColumns columns(table);
    const std::size_t rows = table.data.rowCount();

    // The best row: the smallest percent difference; NaN never wins, the first row breaks ties.
    std::optional<std::size_t> best;
    for (std::size_t row = 0; row < rows; ++row) {
        const double percent = table.value(row, columns.percent);
        if (!std::isnan(percent) && (!best || percent < table.value(*best, columns.percent)))
            best = row;
    }
    // Within the maximum as the window's filter judges it: by the shown, rounded percentage.
    std::size_t within = 0;
    ValueRange radius;
    ValueRange depth;
    for (std::size_t row = 0; row < rows; ++row) {
        if (!table.shownWithin(row, columns.percent, m_maxPercent))
            continue;
        ++within;
        radius.include(table.value(row, columns.radius));
        depth.include(table.value(row, columns.depthStart));
        depth.include(table.value(row, columns.depthStop));
    }

    // The measured value in the table's units and power of ten, as the difference column uses it.
    const std::string units = sample.ratiometric() ? std::string("unitless") : inputs.scaledUnits();
    std::vector<std::string> fields { sample.name, sample.quantity(), units,
        NumberFormat::general(5).text(measuredValue(results.plot) * inputs.tableScale()) };
    for (std::size_t column : { columns.radius, columns.depthStart, columns.depthStop,
             columns.calculated, columns.difference, columns.percent })
        fields.push_back(best ? table.text(*best, column) : std::string());
    fields.push_back(std::to_string(within));
    for (double value : { radius.low, radius.high, depth.low, depth.high })
        fields.push_back(fixedOrBlank(value));
    fields.push_back(gridUnits.radius);
    fields.push_back(gridUnits.depth);
    if (m_maxSigma)
        appendExposureFields(sample, table, fields);
    if (m_jointFit)
        appendJointFitFields(table, fields);
    std::string joined;
    for (const std::string &warning : warnings)
        joined += (joined.empty() ? "" : "; ") + warning;
    fields.push_back(joined);
    return csvLine(fields);
}

} // namespace talveron::batch
