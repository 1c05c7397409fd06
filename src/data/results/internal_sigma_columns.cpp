#include "data/results/internal_sigma_columns.h"

#include "data/exposure/age_concordance.h"
#include "data/exposure/composition_sigma.h"
#include "data/exposure/exposure_columns.h"
#include "data/exposure/exposure_inputs.h"
#include "data/radionuclides/radionuclide_columns.h"

#include <cmath>
#include <limits>

namespace talveron {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// An age given without any σ of its measured inputs has an internal σ of 0.
std::vector<double> zerosWhereNumbers(const std::vector<double> &ages)
{
    std::vector<double> zeros(ages.size(), kNaN);
    for (std::size_t i = 0; i < ages.size(); ++i)
        if (!std::isnan(ages[i]))
            zeros[i] = 0.0;
    return zeros;
}

// The exposure age's internal σ, by the arithmetic of its external σ without the model term;
// returns the ages with that σ, the terrestrial age's T_exp.
std::optional<RowExposureAges> addExposureSigma(std::vector<InternalSigmaColumn> &columns,
    const CalculationInputs &measured, const std::optional<JsonObject> &profile_data,
    const std::optional<Database> &database, const CalculationResults &results, std::size_t rows)
{
    const ExposureInputs exposure = ExposureInputs::from(measured, results.myPR);
    if (!exposure.concentration)
        return std::nullopt;
    const IsotopeEntry *entry = database->isotope(exposure.concentration->isotope);
    ExposureColumns extra = ExposureColumns::build(
        exposure, measured, entry ? entry->commonRateUnits() : std::nullopt, results, rows);
    // The composition is measured: its part is internal.
    if (const std::optional<std::vector<double>> composition = compositionRelativeSigma(
            measured, profile_data, database, exposure.concentration->isotope, rows))
        addCompositionSigma(extra, *composition);
    if (!extra.age)
        return std::nullopt;
    std::vector<double> sigmas
        = extra.ageSigma ? extra.ageSigma->values : zerosWhereNumbers(extra.age->values);
    columns.push_back({ ColumnRole::AgeSigmaInternal, ColumnRole::AgeSigma, sigmas });
    return RowExposureAges { extra.age->values, std::move(sigmas),
        "T(" + measured.ageIsotope + ") = C/P" };
}

void addConcordanceSigmas(std::vector<InternalSigmaColumn> &columns,
    const CalculationInputs &measured, const Database &database, const CalculationResults &results,
    std::size_t rows)
{
    const std::optional<ConcordanceInputs> concordance = ConcordanceInputs::from(measured);
    if (!concordance)
        return;
    const std::vector<RoleColumn> ages
        = concordanceColumns(*concordance, measured, database, results, rows);
    const ColumnRole internal[3] = { ColumnRole::Concordance3HeSigmaInternal,
        ColumnRole::Concordance21NeSigmaInternal, ColumnRole::Concordance38ArSigmaInternal };
    for (std::size_t n = 0; n < concordanceNuclides().size(); ++n) {
        const ConcordanceNuclide &nuclide = concordanceNuclides()[n];
        const RoleColumn *age = nullptr;
        const RoleColumn *sigma = nullptr;
        for (const RoleColumn &column : ages) {
            age = column.role == nuclide.age ? &column : age;
            sigma = column.role == nuclide.sigma ? &column : sigma;
        }
        if (age)
            columns.push_back({ internal[n], nuclide.sigma,
                sigma ? sigma->column.values : zerosWhereNumbers(age->column.values) });
    }
}

void addRadionuclideSigmas(std::vector<InternalSigmaColumn> &columns,
    const CalculationInputs &measured, const std::optional<JsonObject> &profile_data,
    const std::optional<Database> &database, const std::optional<Database> &companion,
    std::size_t rows, const RowExposureAges *exposureAges)
{
    RadionuclideColumns radionuclide = RadionuclideColumns::build(
        measured, profile_data, database, companion, rows, exposureAges, true);
    if (radionuclide.terrestrialAgeSigma)
        columns.push_back({ ColumnRole::TerrestrialAgeSigmaInternal,
            ColumnRole::TerrestrialAgeSigma, std::move(radionuclide.terrestrialAgeSigma->values) });
    if (radionuclide.shortExposureAgeSigma)
        columns.push_back(
            { ColumnRole::ShortExposureAgeSigmaInternal, ColumnRole::ShortExposureAgeSigma,
                std::move(radionuclide.shortExposureAgeSigma->values) });
    if (radionuclide.pairAgeSigma)
        columns.push_back({ ColumnRole::PairAgeSigmaInternal, ColumnRole::PairAgeSigma,
            std::move(radionuclide.pairAgeSigma->values) });
}

} // namespace

bool modelUncertaintySet(const SampleInputs &inputs)
{
    return inputs.modelUncertaintyPercent.has_value()
        || inputs.modelUncertaintyRatioPercent.has_value();
}

CalculationInputs measuredSigmaInputs(const CalculationInputs &inputs)
{
    CalculationInputs measured = inputs;
    measured.modelUncertaintyPercent.reset();
    measured.modelUncertaintyRatioPercent.reset();
    return measured;
}

std::vector<InternalSigmaColumn> internalSigmaColumns(const CalculationInputs &inputs,
    const std::optional<JsonObject> &profile_data, const std::optional<Database> &database,
    const CalculationResults &results, std::size_t rows, const std::optional<Database> &companion)
{
    std::vector<InternalSigmaColumn> columns;
    if (!inputs.sigmaKinds || !modelUncertaintySet(inputs) || !database)
        return columns;
    const CalculationInputs measured = measuredSigmaInputs(inputs);
    const std::optional<RowExposureAges> exposureAges
        = addExposureSigma(columns, measured, profile_data, database, results, rows);
    addConcordanceSigmas(columns, measured, *database, results, rows);
    addRadionuclideSigmas(columns, measured, profile_data, database, companion, rows,
        exposureAges ? &*exposureAges : nullptr);
    return columns;
}

std::string internalSigmaHeader(const std::string &externalHeader)
{
    const std::string units = " (Ma)";
    const std::size_t at = externalHeader.rfind(units);
    if (at == std::string::npos || at + units.size() != externalHeader.size())
        return externalHeader + " int";
    return externalHeader.substr(0, at) + " int" + units;
}

} // namespace talveron
