#include "batch/sample_evaluator.h"

#include "data/exposure/age_concordance.h"
#include "data/exposure/exposure_inputs.h"
#include "data/exposure/meteoroid_mass.h"
#include "data/radionuclides/radionuclide_columns.h"
#include "data/results/result_assembly.h"

#include <cfloat>
#include <cmath>

namespace talveron::batch {

SampleEvaluator::SampleEvaluator(
    CalculationPipeline &pipeline, CalculationInputs runInputs, bool allIsotopes)
    : m_pipeline(pipeline), m_runInputs(std::move(runInputs)), m_allIsotopes(allIsotopes),
      m_compositionCheck(pipeline.database(), m_runInputs.tableUnits)
{ }

namespace {

// A 1σ given absolute or in percent.
void setSigma(
    TypedMeasurement &measurement, std::optional<double> absolute, std::optional<double> percent)
{
    if (!absolute && !percent)
        return;
    measurement.sigma = absolute ? *absolute : *percent;
    measurement.sigmaIsPercent = !absolute;
}

} // namespace

CalculationInputs SampleEvaluator::inputsFor(const Sample &sample) const
{
    CalculationInputs inputs = m_runInputs;
    // A composition of the sample's own is calculated under the sample's name.
    inputs.profile = sample.profile.empty() ? sample.name : sample.profile;
    inputs.isotopeA = sample.isotopeA;
    if (sample.ratiometric())
        inputs.isotopeB = sample.isotopeB;
    inputs.ratiometric = sample.ratiometric();
    TypedMeasurement &measured = inputs.measured;
    measured.value = sample.value;
    if (sample.ratiometric()) {
        inputs.tableScaling = 0.0;
        inputs.tableScalingText = "0";
        measured.scaling = 0.0;
    } else {
        measured.scaling = sample.power;
    }
    measured.units = sample.units.empty() ? inputs.tableUnits : sample.units;

    // Only what the line gives is set, so that a sample without these inputs is calculated
    // exactly as before.
    setSigma(measured, sample.sigma, sample.sigmaPercent);
    if (sample.modelUncertaintyPercent)
        inputs.modelUncertaintyPercent = *sample.modelUncertaintyPercent;
    if (sample.modelUncertaintyRatioPercent)
        inputs.modelUncertaintyRatioPercent = *sample.modelUncertaintyRatioPercent;
    if (sample.density)
        inputs.meteoroidDensity = *sample.density;
    if (sample.concentration) {
        inputs.ageIsotope = sample.ageIsotope;
        TypedMeasurement &concentration = inputs.concentration;
        concentration.value = *sample.concentration;
        concentration.scaling = sample.concentrationPower;
        concentration.units = sample.concentrationUnits.empty() ? std::string(kConcentrationCcStp)
                                                                : sample.concentrationUnits;
        setSigma(concentration, sample.concentrationSigma, sample.concentrationSigmaPercent);
    }
    if (sample.hasSecond()) {
        inputs.secondIsotopeA = sample.secondIsotopeA;
        if (!sample.secondIsotopeB.empty())
            inputs.secondIsotopeB = sample.secondIsotopeB;
        TypedMeasurement &second = inputs.second;
        second.value = *sample.secondValue;
        second.scaling = sample.secondPower;
        second.units = sample.secondUnits.empty() ? inputs.tableUnits : sample.secondUnits;
        setSigma(second, sample.secondSigma, sample.secondSigmaPercent);
    }
    if (sample.activity) {
        inputs.radionuclide = sample.radionuclide;
        TypedMeasurement &activity = inputs.activity;
        activity.value = *sample.activity;
        activity.units
            = sample.activityUnits.empty() ? std::string(kActivityDpmPerKg) : sample.activityUnits;
        setSigma(activity, sample.activitySigma, sample.activitySigmaPercent);
    }
    if (sample.pairConcentration) {
        inputs.pairStable = sample.pairStable;
        TypedMeasurement &concentration = inputs.pairConcentration;
        concentration.value = *sample.pairConcentration;
        concentration.scaling = sample.pairConcentrationPower;
        concentration.units = sample.pairConcentrationUnits.empty()
            ? std::string(kConcentrationCcStp)
            : sample.pairConcentrationUnits;
        setSigma(
            concentration, sample.pairConcentrationSigma, sample.pairConcentrationSigmaPercent);
        inputs.pairTerrestrialAge = sample.pairTerrestrialAge;
        inputs.pairTerrestrialAgeSigma = sample.pairTerrestrialAgeSigma;
    }
    for (std::size_t i = 0; i < sample.concordance.size(); ++i) {
        if (!sample.concordance[i])
            continue;
        TypedMeasurement &concordance = inputs.concordance[i];
        concordance.value = *sample.concordance[i];
        concordance.scaling = 0.0;
        concordance.sigma = sample.concordanceSigma[i];
        concordance.units = sample.concordanceUnits.empty() ? std::string(kConcentrationCcStp)
                                                            : sample.concordanceUnits;
    }
    const RelationSample &relations = sample.relations;
    if (relations.given()) {
        inputs.relations.shieldingRatio = relations.shieldingRatio;
        inputs.relations.shieldingRatioSigma = relations.shieldingRatioSigma;
        inputs.relations.chemistryClass = relations.chemistryClass;
        inputs.relations.sodiumCorrection = relations.sodiumCorrection;
        inputs.relations.sodiumShare = relations.sodiumShare;
    }
    for (std::size_t i = 0; i < relations.heavy.size(); ++i) {
        if (!relations.heavy[i])
            continue;
        TypedMeasurement &heavy = inputs.heavyNobleGases[i];
        heavy.value = *relations.heavy[i];
        heavy.scaling = 0.0;
        heavy.sigma = relations.heavySigma[i];
        heavy.units = sample.concordanceUnits.empty() ? std::string(kConcentrationCcStp)
                                                      : sample.concordanceUnits;
    }
    return inputs;
}

SampleEvaluator::Calculation &SampleEvaluator::calculationFor(const Sample &sample)
{
    if (m_allIsotopes)
        return m_calculations[std::string()];
    // The age's isotope is calculated too; it may be neither of the measured ones.
    std::vector<std::string> concordance;
    if (sample.concordanceCount() >= 2)
        for (std::size_t i = 0; i < sample.concordance.size(); ++i)
            if (sample.concordance[i])
                concordance.push_back(concordanceNuclides()[i].isotope);
    std::string key = sample.quantity() + (sample.concentration ? " " + sample.ageIsotope : "")
        + (sample.hasSecond() ? " second " + sample.secondQuantity() : "")
        + (sample.activity ? " activity " + sample.radionuclide : "")
        + (sample.pairConcentration ? " pair " + sample.pairStable : "");
    for (const std::string &isotope : concordance)
        key += " concordance " + isotope;
    // The grid's 21Ne rates stand beside the relation's.
    const bool empirical = sample.relations.given() && m_pipeline.relations();
    if (empirical)
        key += " relations";
    auto found = m_calculations.find(key);
    if (found == m_calculations.end()) {
        std::vector<std::string> isotopes { sample.isotopeA };
        if (sample.ratiometric())
            isotopes.push_back(sample.isotopeB);
        if (sample.concentration)
            isotopes.push_back(sample.ageIsotope);
        if (sample.hasSecond()) {
            isotopes.push_back(sample.secondIsotopeA);
            if (!sample.secondIsotopeB.empty())
                isotopes.push_back(sample.secondIsotopeB);
        }
        if (sample.activity)
            isotopes.push_back(sample.radionuclide);
        if (sample.pairConcentration)
            isotopes.push_back(sample.pairStable);
        isotopes.insert(isotopes.end(), concordance.begin(), concordance.end());
        if (empirical)
            isotopes.push_back("21Ne");
        found = m_calculations.emplace(key, Calculation()).first;
        found->second.restricted.emplace(m_pipeline.restrictedTo(isotopes));
    }
    return found->second;
}

const CalculationPipeline &SampleEvaluator::pipelineOf(const Calculation &calculation) const
{
    return calculation.restricted ? *calculation.restricted : m_pipeline;
}

std::vector<std::string> SampleEvaluator::warnings(const Sample &sample)
{
    return warnings(sample, inputsFor(sample));
}

std::vector<std::string> SampleEvaluator::warnings(
    const Sample &sample, const CalculationInputs &inputs)
{
    std::vector<std::string> found = compositionWarnings(sample, inputs);
    if (ExposureInputs::from(inputs, std::nullopt).sigmaWanted())
        found.insert(found.begin(), kSigmaWantedHint);
    if (sample.radionuclideAgeField)
        found.insert(found.begin(), "no exposure age from a radionuclide database");
    else if (sample.concordanceCount() == 1 && !sample.relations.given())
        found.insert(found.begin(), kConcordanceNeedsTwo);
    // A density with radii that are no length (a grid in g/cm²) gives no mass: say why.
    const IsotopeEntry *entry
        = m_pipeline.database() ? m_pipeline.database()->isotope(inputs.isotopeA) : nullptr;
    if (inputs.meteoroidDensity && entry && !centimetresPer(entry->radiusUnits))
        found.push_back(
            "no masses: they need radii in mm, cm or m, not '" + entry->radiusUnits + "'");
    return found;
}

std::vector<std::string> SampleEvaluator::compositionWarnings(
    const Sample &sample, const CalculationInputs &inputs)
{
    if (sample.profile.empty())
        return m_compositionCheck.warnings(JsonValue(sample.composition), inputs);
    // A profile's warnings depend on nothing else of the sample than its quantity.
    const std::string key = sample.profile + '\n' + sample.quantity();
    auto found = m_profileWarnings.find(key);
    if (found == m_profileWarnings.end()) {
        const std::optional<JsonObject> &profiles = m_pipeline.profiles();
        const JsonValue *profile = profiles ? profiles->find(sample.profile) : nullptr;
        found = m_profileWarnings
                    .emplace(
                        key, m_compositionCheck.warnings(profile ? *profile : JsonValue(), inputs))
                    .first;
    }
    return found->second;
}

bool SampleEvaluator::agesOutOfRange(const Sample &sample, const AssembledResults &results)
{
    const ResultTableData &table = results.table;
    const std::optional<std::size_t> ageColumn = table.column(ColumnRole::Age);
    if (!sample.concentration || *sample.concentration == 0.0 || !ageColumn)
        return false;
    for (std::size_t row = 0; row < table.data.rowCount(); ++row) {
        const double age = std::fabs(table.value(row, *ageColumn));
        if (std::isinf(age) || (age != 0.0 && age < DBL_MIN))
            return true;
    }
    return false;
}

std::optional<std::size_t> SampleEvaluator::concordanceOutOfRange(
    const Sample &sample, const AssembledResults &results)
{
    const ResultTableData &table = results.table;
    const std::array<ColumnRole, 3> roles { ColumnRole::Concordance3He, ColumnRole::Concordance21Ne,
        ColumnRole::Concordance38Ar };
    for (std::size_t i = 0; i < roles.size(); ++i) {
        const std::optional<std::size_t> column = table.column(roles[i]);
        if (!sample.concordance[i] || *sample.concordance[i] == 0.0 || !column)
            continue;
        for (std::size_t row = 0; row < table.data.rowCount(); ++row) {
            const double age = std::fabs(table.value(row, *column));
            if (std::isinf(age) || (age != 0.0 && age < DBL_MIN))
                return i;
        }
    }
    return std::nullopt;
}

std::optional<relations::EmpiricalResults> SampleEvaluator::empirical(
    const Sample &sample, const CalculationInputs &inputs, const AssembledResults &results) const
{
    const std::shared_ptr<const relations::RelationSet> &set = m_pipeline.relations();
    if (!set || !sample.relations.given())
        return std::nullopt;
    relations::EmpiricalContext context;
    std::optional<JsonValue> own;
    if (sample.profile.empty()) {
        own.emplace(sample.composition);
        context.composition = &*own;
    } else if (m_pipeline.profiles()) {
        context.composition = m_pipeline.profiles()->find(sample.profile);
    }
    context.database = m_pipeline.database() ? &*m_pipeline.database() : nullptr;
    context.table = &results.table;
    context.tableInputs = &inputs;
    std::optional<relations::EmpiricalResults> found
        = relations::empiricalResults(*set, inputs, context);
    if (found)
        found->set = set;
    return found;
}

std::optional<AssembledResults> SampleEvaluator::evaluate(const Sample &sample)
{
    return evaluate(sample, inputsFor(sample));
}

std::optional<AssembledResults> SampleEvaluator::evaluate(
    const Sample &sample, const CalculationInputs &inputs)
{
    constexpr AssemblyParts kParts = AssemblyParts::TableAndMeasuredLine;
    Calculation &calculation = calculationFor(sample);
    const CalculationPipeline &pipeline = pipelineOf(calculation);
    if (sample.profile.empty()) {
        // A composition of the sample's own is calculated under the sample's name.
        JsonObject single;
        single.set(sample.name, JsonValue(sample.composition));
        const std::optional<JsonObject> profiles(std::move(single));
        CalculationResults results = recalculate(inputs, profiles, pipeline.database());
        const std::optional<Database> &companion = pipeline.pairedCompanion(inputs);
        if (std::optional<IsotopeRates> rates
            = calculateCompanionRates(inputs, profiles, companion))
            results.companion_pr = std::move(*rates);
        return assembleResults(inputs, profiles, pipeline.database(), results, kParts, companion);
    }
    // The rates depend on the profile alone (the table units are the run's): kept per profile.
    auto [found, added] = calculation.ratesByProfile.try_emplace(sample.profile);
    if (added) {
        std::optional<IsotopeRates> rates
            = calculateElementalRates(inputs, pipeline.profiles(), pipeline.database());
        if (rates) {
            found->second
                = CalculationResults { std::move(*rates), std::nullopt, std::nullopt, {} };
            if (std::optional<IsotopeRates> companion = calculateCompanionRates(
                    inputs, pipeline.profiles(), pipeline.pairedCompanion(inputs)))
                found->second->companion_pr = std::move(*companion);
        }
    }
    if (!found->second)
        return std::nullopt;
    CalculationResults &results = *found->second;
    completeResults(inputs, results);
    return assembleResults(inputs, pipeline.profiles(), pipeline.database(), results, kParts,
        pipeline.pairedCompanion(inputs));
}

} // namespace talveron::batch
