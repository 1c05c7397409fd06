#include "batch/summary_writer.h"

#include "batch/csv_fields.h"
#include "batch/shown_value.h"
#include "core/number_text.h"
#include "data/calculation.h"

#include <cmath>
#include <optional>

namespace talveron::batch {

namespace {

// Table columns by position, as the assembly lays them out.
constexpr std::size_t kRadius = 0;
constexpr std::size_t kDepthStart = 1;
constexpr std::size_t kDepthStop = 2;
constexpr std::size_t kCalculated = 3;
constexpr std::size_t kDifference = 4;
constexpr std::size_t kPercent = 5;

struct Range
{
    double low = NAN;
    double high = NAN;
    void include(double value)
    {
        if (std::isnan(low) || value < low)
            low = value;
        if (std::isnan(high) || value > high)
            high = value;
    }
};

// Whether a row's shown value lies within `maximum`, as the window's filters judge it: by the
// rounded text of the cell.
bool shownWithin(const ResultTableData &table, std::size_t row, std::size_t column, double maximum)
{
    return shownAtMost(table.data.at(row, column), table.formatters[column], maximum);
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
    const std::optional<std::size_t> sigmaColumn = table.sigmaDistanceColumn;
    std::size_t withinSigma = 0;
    Range ages;
    for (std::size_t row = 0; row < table.data.rowCount(); ++row) {
        const bool inSigma = sigmaColumn && shownWithin(table, row, *sigmaColumn, *m_maxSigma);
        withinSigma += inSigma ? 1 : 0;
        // A row fits within K σ once a σ is known, otherwise within the percent limit.
        const bool fits = sigmaColumn ? inSigma : shownWithin(table, row, kPercent, m_maxPercent);
        if (fits && table.ageColumn && !std::isnan(table.data.at(row, *table.ageColumn)))
            ages.include(table.data.at(row, *table.ageColumn));
    }
    fields.push_back(sigmaColumn ? std::to_string(withinSigma) : std::string());
    fields.push_back(table.ageColumn ? sample.ageIsotope : std::string());
    for (double age : { ages.low, ages.high })
        fields.push_back(std::isnan(age) ? std::string()
                                         : formatNumber(age, table.formatters[*table.ageColumn]));
    fields.push_back(table.ageColumn ? std::string("Ma") : std::string());
}

void SummaryWriter::appendJointFitFields(
    const ResultTableData &table, std::vector<std::string> &fields) const
{
    if (!table.secondSigmaDistanceColumn || table.fitsBoth.empty()) {
        fields.insert(fields.end(), 5, std::string());
        return;
    }
    std::size_t fitting = 0;
    Range radius;
    Range depth;
    for (std::size_t row = 0; row < table.fitsBoth.size(); ++row) {
        if (!table.fitsBoth[row])
            continue;
        ++fitting;
        radius.include(table.data.at(row, kRadius));
        depth.include(table.data.at(row, kDepthStart));
        depth.include(table.data.at(row, kDepthStop));
    }
    fields.push_back(std::to_string(fitting));
    for (double value : { radius.low, radius.high, depth.low, depth.high })
        fields.push_back(std::isnan(value) ? std::string() : formatNumber(value, ".1f"));
}

std::string SummaryWriter::line(const Sample &sample, const Settings &settings,
    const AssembledResults &results, const GridUnits &gridUnits,
    const std::vector<std::string> &warnings) const
{
    const ResultTableData &table = results.table;
    const NumericMatrix &data = table.data;
    const auto cell = [&table, &data](std::size_t row, std::size_t column) {
        return formatNumber(data.at(row, column), table.formatters[column]);
    };

    // The best row: the smallest percent difference; NaN never wins, the first row breaks ties.
    std::optional<std::size_t> best;
    for (std::size_t row = 0; row < data.rowCount(); ++row) {
        const double percent = data.at(row, kPercent);
        if (!std::isnan(percent) && (!best || percent < data.at(*best, kPercent)))
            best = row;
    }
    // Within the maximum as the window's filter judges it: by the shown, rounded percentage.
    std::size_t within = 0;
    Range radius;
    Range depth;
    for (std::size_t row = 0; row < data.rowCount(); ++row) {
        if (!shownWithin(table, row, kPercent, m_maxPercent))
            continue;
        ++within;
        radius.include(data.at(row, kRadius));
        depth.include(data.at(row, kDepthStart));
        depth.include(data.at(row, kDepthStop));
    }

    // The measured value in the table's units and power of ten, as the difference column uses it.
    const std::optional<double> tableScaling = settings.number("tableScaling");
    const bool scaled = tableScaling && *tableScaling != 0.0;
    const double scale = scaled ? powerOfTen(*tableScaling) : 1.0;
    const std::string units = sample.ratiometric() ? std::string("unitless")
        : scaled ? "10^" + numberText(settings["tableScaling"]) + "*" + settings.text("tableUnits")
                 : settings.text("tableUnits");
    const double measured = results.plot.lines.empty() || results.plot.lines.back().y.empty()
        ? NAN
        : results.plot.lines.back().y.front();

    const auto fixed = [](double value) {
        return std::isnan(value) ? std::string() : formatNumber(value, ".1f");
    };
    std::vector<std::string> fields { sample.name, sample.quantity(), units,
        formatNumber(measured * scale, ".5g") };
    for (std::size_t column :
        { kRadius, kDepthStart, kDepthStop, kCalculated, kDifference, kPercent })
        fields.push_back(best ? cell(*best, column) : std::string());
    fields.push_back(std::to_string(within));
    for (double value : { radius.low, radius.high, depth.low, depth.high })
        fields.push_back(fixed(value));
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
