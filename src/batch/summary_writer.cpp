#include "batch/summary_writer.h"

#include "batch/csv_fields.h"
#include "batch/raw_gas_summary.h"
#include "data/calculation/value_range.h"
#include "data/exposure/age_concordance.h"
#include "data/exposure/meteoroid_mass.h"
#include "data/fit/fit_rule.h"
#include "data/fit/solution_groups.h"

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

SummaryWriter::SummaryWriter(
    double maxPercent, std::optional<double> maxSigma, bool jointFit, OptionalFields optional)
    : m_maxPercent(maxPercent), m_maxSigma(maxSigma), m_jointFit(jointFit), m_optional(optional)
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
    if (judgesBySigma())
        names.insert(names.end(),
            { "profile", "fit_rule", "rows_fit", "solutions", "age_best", "age_best_sigma" });
    if (m_optional.concordance)
        names.insert(names.end(),
            { "T3", "T3_sigma", "T21", "T21_sigma", "T38", "T38_sigma", "T3_T21", "T38_T21" });
    if (m_optional.activities)
        names.insert(names.end(),
            { "radionuclide", "activity_ratio_best", "saturation_best", "terrestrial_age_best",
                "terrestrial_age_best_sigma", "terrestrial_age_min", "terrestrial_age_max",
                "short_exposure_age_best", "short_exposure_age_best_sigma" });
    if (m_optional.pairs)
        names.insert(names.end(),
            { "pair", "production_ratio_best", "pair_age_best", "pair_age_best_sigma",
                "pair_age_min", "pair_age_max" });
    if (m_optional.masses)
        names.insert(names.end(), { "mass_min_kg", "mass_max_kg" });
    if (m_optional.rawGas)
        raw_gas_summary::appendNames(names);
    for (const SigmaKindAge &age : sigmaKindAges()) {
        names.push_back(std::string(age.name) + "_sigma_int");
        names.push_back(std::string(age.name) + "_sigma_ext");
    }
    if (m_optional.monteCarlo) {
        names.push_back("mc_draws");
        for (const std::string &key : monteCarloKeys())
            for (const char *level : { "median", "p16", "p84", "p2_5", "p97_5" }) {
                names.push_back(key + "_mc_" + level);
                names.push_back(key + "_mc_" + level + "_se");
            }
        names.push_back("mc_groups");
    }
    if (m_optional.relations)
        for (std::string &name : m_optional.relations->names())
            names.push_back(std::move(name));
    names.push_back("warnings");
    return csvLine(names);
}

void SummaryWriter::appendExposureFields(const Sample &sample, const ResultTableData &table,
    const std::vector<char> &fits, std::vector<std::string> &fields) const
{
    const std::optional<std::size_t> sigmaColumn = table.column(ColumnRole::SigmaDistance);
    const std::optional<std::size_t> ageColumn = table.column(ColumnRole::Age);
    std::size_t withinSigma = 0;
    ValueRange ages;
    for (std::size_t row = 0; row < table.data.rowCount(); ++row) {
        const bool inSigma = sigmaColumn && table.shownWithin(row, *sigmaColumn, *m_maxSigma);
        withinSigma += inSigma ? 1 : 0;
        // The ages of the rows that fit by the sample's rule, as every range is.
        if (fits[row] && ageColumn)
            ages.include(table.value(row, *ageColumn));
    }
    fields.push_back(sigmaColumn ? std::to_string(withinSigma) : std::string());
    fields.push_back(ageColumn ? sample.inputs.ageIsotope : std::string());
    for (double age : { ages.low, ages.high })
        fields.push_back(std::isnan(age) ? std::string() : table.formats[*ageColumn].text(age));
    fields.push_back(ageColumn ? std::string("Ma") : std::string());
}

namespace {

// The value of column `value` and its σ of column `sigma` at `row`, rounded together; blank
// without the value's column or the row. A value that is not a number is written as the table
// and --all-rows write it ("nan"), so that an undefined age never reads as no input.
void appendValueAndSigma(const ResultTableData &table, std::optional<std::size_t> row,
    std::optional<std::size_t> value, std::optional<std::size_t> sigma,
    std::vector<std::string> &fields)
{
    if (!row || !value) {
        fields.insert(fields.end(), 2, std::string());
        return;
    }
    if (std::isnan(table.value(*row, *value))) {
        fields.push_back(table.text(*row, *value));
        fields.push_back(sigma ? table.text(*row, *sigma) : std::string());
        return;
    }
    const RoundedTogether texts = roundTogether(table.value(*row, *value),
        sigma ? std::optional<double>(table.value(*row, *sigma)) : std::nullopt);
    fields.push_back(texts.value);
    fields.push_back(texts.sigma);
}

// The value and σ of `valueRole` and `sigmaRole` at `best`, rounded together.
void appendBest(const ResultTableData &table, std::optional<std::size_t> best, ColumnRole valueRole,
    ColumnRole sigmaRole, std::vector<std::string> &fields)
{
    appendValueAndSigma(table, best, table.column(valueRole), table.column(sigmaRole), fields);
}

// The range of `role` over the rows that fit, in the column's format; blank without it.
void appendRange(const ResultTableData &table, const std::vector<char> &fits, ColumnRole role,
    std::vector<std::string> &fields)
{
    const std::optional<std::size_t> column = table.column(role);
    ValueRange range;
    for (std::size_t row = 0; column && row < fits.size(); ++row)
        if (fits[row])
            range.include(table.value(row, *column));
    for (double value : { range.low, range.high })
        fields.push_back(std::isnan(value) ? std::string() : table.formats[*column].text(value));
}

// The cell's text at `best`; blank without the column or the row.
std::string bestText(const ResultTableData &table, std::optional<std::size_t> best, ColumnRole role)
{
    const std::optional<std::size_t> column = table.column(role);
    return best && column ? table.text(*best, *column) : std::string();
}

} // namespace

void SummaryWriter::appendRadionuclideFields(const Sample &sample, const ResultTableData &table,
    const std::vector<char> &fits, std::optional<std::size_t> best,
    std::vector<std::string> &fields) const
{
    if (m_optional.activities) {
        const bool shown = table.column(ColumnRole::SaturatedRate).has_value();
        fields.push_back(shown ? sample.inputs.radionuclide : std::string());
        fields.push_back(bestText(table, best, ColumnRole::ActivityRatio));
        fields.push_back(bestText(table, best, ColumnRole::SaturationState));
        appendBest(
            table, best, ColumnRole::TerrestrialAge, ColumnRole::TerrestrialAgeSigma, fields);
        appendRange(table, fits, ColumnRole::TerrestrialAge, fields);
        appendBest(
            table, best, ColumnRole::ShortExposureAge, ColumnRole::ShortExposureAgeSigma, fields);
    }
    if (m_optional.pairs) {
        const bool shown = table.column(ColumnRole::PairAge).has_value();
        fields.push_back(
            shown ? sample.inputs.pairStable + "/" + sample.inputs.radionuclide : std::string());
        fields.push_back(bestText(table, best, ColumnRole::PairProductionRatio));
        appendBest(table, best, ColumnRole::PairAge, ColumnRole::PairAgeSigma, fields);
        appendRange(table, fits, ColumnRole::PairAge, fields);
    }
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

bool SummaryWriter::judgesBySigma() const
{
    return m_maxSigma || m_jointFit;
}

const FitJudgement *SummaryWriter::fit(const ResultTableData &table) const
{
    return judgesBySigma() ? &table.fit : nullptr;
}

void SummaryWriter::appendFitFields(const Sample &sample, const ResultTableData &table,
    std::optional<std::size_t> best, std::vector<std::string> &fields) const
{
    fields.push_back(sample.profile().empty() ? std::string("own composition") : sample.profile());
    fields.push_back(table.fit.rule);
    fields.push_back(std::to_string(table.fit.count));
    fields.push_back(std::to_string(table.ruleGroups().size()));
    // T and σT rounded together, as a paper gives them.
    appendBest(table, best, ColumnRole::Age, ColumnRole::AgeSigma, fields);
}

void SummaryWriter::appendConcordanceFields(
    const ResultTableData &table, std::optional<std::size_t> best, std::vector<std::string> &fields)
{
    for (const ConcordanceNuclide &nuclide : concordanceNuclides())
        appendBest(table, best, nuclide.age, nuclide.sigma, fields);
    for (const ColumnRole role :
        { ColumnRole::ConcordanceT3OverT21, ColumnRole::ConcordanceT38OverT21 }) {
        const std::optional<std::size_t> ratio = table.column(role);
        fields.push_back(best && ratio ? table.text(*best, *ratio) : std::string());
    }
}

std::string SummaryWriter::line(const Sample &sample, const CalculationInputs &inputs,
    const AssembledResults &results, const GridUnits &gridUnits,
    const std::vector<std::string> &warnings, const SampleMonteCarlo *monteCarlo,
    const std::optional<relations::EmpiricalResults> &empirical) const
{
    const ResultTableData &table = results.table;
    const BaseColumns columns(table);
    // The rows that fit and the best among them, as the assembly judged them once: by the
    // sample's rule in a run judged by σ; otherwise, as it always has, within the maximum percent
    // difference (the shown, rounded percentage, as the window's filter judges it), the best row
    // the one with the smallest percent difference.
    const FitJudgement &fit = table.fit;
    const std::optional<std::size_t> best = fit.bestRow;
    ValueRange radius;
    ValueRange depth;
    for (std::size_t row = 0; row < fit.fits.size(); ++row) {
        if (!fit.fits[row])
            continue;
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
    fields.push_back(std::to_string(fit.count));
    for (double value : { radius.low, radius.high, depth.low, depth.high })
        fields.push_back(fixedOrBlank(value));
    fields.push_back(gridUnits.radius);
    fields.push_back(gridUnits.depth);
    if (m_maxSigma)
        appendExposureFields(sample, table, fit.fits, fields);
    if (m_jointFit)
        appendJointFitFields(table, fields);
    if (judgesBySigma())
        appendFitFields(sample, table, best, fields);
    std::vector<std::string> notes = warnings;
    if (m_optional.concordance) {
        appendConcordanceFields(table, best, fields);
        const std::optional<Concordance> concordance
            = best ? concordanceAt(table, *best) : std::nullopt;
        if (concordance && concordance->possibleHeliumLoss)
            notes.push_back(kPossibleHeliumLoss);
    }
    if (m_optional.activities || m_optional.pairs)
        appendRadionuclideFields(sample, table, fit.fits, best, fields);
    if (m_optional.masses)
        appendMasses(inputs, gridUnits, radius, fields);
    if (m_optional.rawGas)
        raw_gas_summary::appendFields(sample, fields);
    appendSigmaKinds(table, best, fields);
    appendMonteCarlo(monteCarlo, fields);
    if (m_optional.relations) {
        for (std::string &field : m_optional.relations->fields(empirical))
            fields.push_back(std::move(field));
        if (empirical)
            for (std::string &note : RelationSummaryFields::notes(*empirical))
                notes.push_back(std::move(note));
    }
    std::string joined;
    for (const std::string &warning : notes)
        joined += (joined.empty() ? "" : "; ") + warning;
    fields.push_back(joined);
    return csvLine(fields);
}

std::vector<SummaryWriter::SigmaKindAge> SummaryWriter::sigmaKindAges() const
{
    std::vector<SigmaKindAge> ages;
    if (!m_optional.sigmaKinds)
        return ages;
    if (judgesBySigma())
        ages.push_back(
            { ColumnRole::Age, ColumnRole::AgeSigma, ColumnRole::AgeSigmaInternal, "age_best" });
    if (m_optional.concordance) {
        const ColumnRole internal[3] = { ColumnRole::Concordance3HeSigmaInternal,
            ColumnRole::Concordance21NeSigmaInternal, ColumnRole::Concordance38ArSigmaInternal };
        for (std::size_t i = 0; i < concordanceNuclides().size(); ++i)
            ages.push_back({ concordanceNuclides()[i].age, concordanceNuclides()[i].sigma,
                internal[i], concordanceNuclides()[i].label });
    }
    if (m_optional.activities) {
        ages.push_back({ ColumnRole::TerrestrialAge, ColumnRole::TerrestrialAgeSigma,
            ColumnRole::TerrestrialAgeSigmaInternal, "terrestrial_age_best" });
        ages.push_back({ ColumnRole::ShortExposureAge, ColumnRole::ShortExposureAgeSigma,
            ColumnRole::ShortExposureAgeSigmaInternal, "short_exposure_age_best" });
    }
    if (m_optional.pairs)
        ages.push_back({ ColumnRole::PairAge, ColumnRole::PairAgeSigma,
            ColumnRole::PairAgeSigmaInternal, "pair_age_best" });
    return ages;
}

void SummaryWriter::appendSigmaKinds(const ResultTableData &table, std::optional<std::size_t> best,
    std::vector<std::string> &fields) const
{
    for (const SigmaKindAge &age : sigmaKindAges()) {
        const std::optional<std::size_t> value = table.column(age.value);
        for (const ColumnRole role : { age.internal, age.external }) {
            // A sample without a model uncertainty has one σ, internal and external alike.
            const std::optional<std::size_t> sigma
                = table.column(role) ? table.column(role) : table.column(age.external);
            if (!best || !value || !sigma) {
                fields.emplace_back();
                continue;
            }
            // Each σ to two significant digits, as the age's own σ field rounds it.
            const double number = table.value(*best, *value);
            fields.push_back(std::isnan(number)
                    ? table.text(*best, *sigma)
                    : roundTogether(number, table.value(*best, *sigma)).sigma);
        }
    }
}

std::vector<std::string> SummaryWriter::monteCarloKeys() const
{
    std::vector<std::string> keys;
    if (judgesBySigma())
        keys.push_back("age");
    if (m_optional.concordance)
        keys.insert(keys.end(), { "t3", "t21", "t38" });
    if (m_optional.activities)
        keys.insert(keys.end(), { "terrestrial_age", "short_exposure_age" });
    if (m_optional.pairs)
        keys.push_back("pair_age");
    return keys;
}

void SummaryWriter::appendMonteCarlo(
    const SampleMonteCarlo *monteCarlo, std::vector<std::string> &fields) const
{
    if (!m_optional.monteCarlo)
        return;
    const std::vector<std::string> keys = monteCarloKeys();
    fields.push_back(monteCarlo ? std::to_string(monteCarlo->completed) : std::string());
    const NumberFormat value = NumberFormat::general(5);
    const NumberFormat error = NumberFormat::general(2);
    for (const std::string &key : keys) {
        const DrawSummary *summary = monteCarlo ? monteCarlo->summary(key) : nullptr;
        for (const Percentile *percentile : { summary ? &summary->median : nullptr,
                 summary ? &summary->lower68 : nullptr, summary ? &summary->upper68 : nullptr,
                 summary ? &summary->lower95 : nullptr, summary ? &summary->upper95 : nullptr }) {
            const bool shown = percentile && summary->used > 0;
            fields.push_back(shown ? value.text(percentile->value) : std::string());
            fields.push_back(shown ? error.text(percentile->standardError) : std::string());
        }
    }
    fields.push_back(monteCarlo ? monteCarlo->groupFractionsText() : std::string());
}

std::string SummaryWriter::groupHeader() const
{
    std::vector<std::string> names { "sample", "profile", "fit_rule", "group", "rows", "radius_min",
        "radius_max", "depth_min", "depth_max", "radius_units", "depth_units", "best_radius",
        "best_depth_start", "best_depth_stop", "best_distance", "age_isotope", "age_best",
        "age_best_sigma", "age_min", "age_max" };
    if (m_optional.masses)
        names.insert(names.end(), { "mass_min_kg", "mass_max_kg" });
    return csvLine(names);
}

void SummaryWriter::appendMasses(const CalculationInputs &inputs, const GridUnits &gridUnits,
    const ValueRange &radius, std::vector<std::string> &fields)
{
    const std::optional<MeteoroidMass> mass
        = MeteoroidMass::from(inputs.meteoroidDensity, gridUnits.radius);
    if (!mass || radius.empty()) {
        fields.insert(fields.end(), 2, std::string());
        return;
    }
    const ValueRange kilograms = mass->kilograms(radius);
    fields.push_back(MeteoroidMass::text(kilograms.low));
    fields.push_back(MeteoroidMass::text(kilograms.high));
}

std::string SummaryWriter::groupLines(const Sample &sample, const CalculationInputs &inputs,
    const AssembledResults &results, const GridUnits &gridUnits) const
{
    const ResultTableData &table = results.table;
    const BaseColumns columns(table);
    const FitJudgement &fit = table.fit;
    const std::vector<SolutionGroup> &groups = table.ruleGroups();
    const std::string profile
        = sample.profile().empty() ? std::string("own composition") : sample.profile();
    const std::optional<std::size_t> age = table.column(ColumnRole::Age);
    if (groups.empty()) {
        std::vector<std::string> fields { sample.name, profile, fit.rule, "", "0", "", "", "", "",
            gridUnits.radius, gridUnits.depth, "", "", "", "", age ? sample.inputs.ageIsotope : "",
            "", "", "", "" };
        if (m_optional.masses)
            fields.insert(fields.end(), 2, std::string());
        return csvLine(fields);
    }
    std::string text;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const SolutionGroup &group = groups[i];
        std::vector<std::string> fields { sample.name, profile, fit.rule, std::to_string(i + 1),
            std::to_string(group.rows.size()) };
        for (double value :
            { group.radius.low, group.radius.high, group.depth.low, group.depth.high })
            fields.push_back(fixedOrBlank(value));
        fields.push_back(gridUnits.radius);
        fields.push_back(gridUnits.depth);
        for (std::size_t column : { columns.radius, columns.depthStart, columns.depthStop })
            fields.push_back(table.text(group.bestRow, column));
        const double distance = misfit(table, group.bestRow);
        fields.push_back(
            std::isnan(distance) ? std::string() : NumberFormat::fixed(2).text(distance));
        fields.push_back(age ? sample.inputs.ageIsotope : std::string());
        appendValueAndSigma(table, group.bestRow, age, table.column(ColumnRole::AgeSigma), fields);
        const NumberFormat ageFormat = NumberFormat::general(4);
        for (double value : { group.age.low, group.age.high })
            fields.push_back(std::isnan(value) ? std::string() : ageFormat.text(value));
        if (m_optional.masses)
            appendMasses(inputs, gridUnits, group.radius, fields);
        text += csvLine(fields);
    }
    return text;
}

} // namespace talveron::batch
