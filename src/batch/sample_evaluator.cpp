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

CalculationInputs SampleEvaluator::inputsFor(const Sample &sample) const
{
    CalculationInputs inputs = m_runInputs;
    const SampleInputs &given = sample.inputs;
    // A composition of the sample's own is calculated under the sample's name.
    inputs.profile = given.profile.empty() ? sample.name : given.profile;
    inputs.ratiometric = sample.ratiometric();
    // Each measurement the line gives, with its isotope, in its slot's units where the line
    // names none; only what the line gives is set, so that a sample without an input is
    // calculated exactly as before.
    for (const MeasurementSlot &slot : measurementSlots()) {
        const TypedMeasurement &measurement = measurementOf(slot, given);
        if (!measurement.value)
            continue;
        TypedMeasurement &into = slot.measurement(inputs);
        into = measurement;
        if (!into.units)
            into.units = slot.defaultUnits ? std::string(slot.defaultUnits) : inputs.tableUnits;
        if (!into.scaling && slot.settings.power)
            into.scaling = 0.0;
        if (slot.isotope)
            slot.isotope(inputs) = isotopeOf(slot, given);
        if (slot.denominator)
            slot.denominator(inputs) = denominatorOf(slot, given);
    }
    if (sample.ratiometric()) {
        inputs.tableScaling = 0.0;
        inputs.tableScalingText = "0";
        inputs.measured.scaling = 0.0;
    }
    // The line's own, else the run's (its options).
    const auto own = [](std::optional<double> &into, const std::optional<double> &line) {
        if (line)
            into = line;
    };
    own(inputs.modelUncertaintyPercent, given.modelUncertaintyPercent);
    own(inputs.modelUncertaintyRatioPercent, given.modelUncertaintyRatioPercent);
    own(inputs.meteoroidDensity, given.meteoroidDensity);
    own(inputs.compositionSigmaPercent, given.compositionSigmaPercent);
    own(inputs.pairTerrestrialAge, given.pairTerrestrialAge);
    own(inputs.pairTerrestrialAgeSigma, given.pairTerrestrialAgeSigma);
    if (given.relations.given())
        inputs.relations = given.relations;
    return inputs;
}

SampleEvaluator::Calculation &SampleEvaluator::calculationFor(const Sample &sample)
{
    if (m_allIsotopes)
        return m_calculations[std::string()];
    // The isotopes of every slot the line gives are calculated (an age's may be neither of the
    // measured ones); the concordance's only when it gives ages, from two or more.
    const bool concordance = sample.concordanceCount() >= 2;
    std::vector<std::string> isotopes;
    for (const MeasurementSlot &slot : measurementSlots()) {
        if (!measurementOf(slot, sample.inputs).value || (slot.fixedIsotope && !concordance))
            continue;
        if (slot.fixedIsotope) {
            isotopes.push_back(slot.fixedIsotope);
            continue;
        }
        isotopes.push_back(isotopeOf(slot, sample.inputs));
        if (ratioOf(slot, sample.inputs))
            isotopes.push_back(denominatorOf(slot, sample.inputs));
    }
    // The grid's 21Ne rates stand beside the relation's.
    if (sample.inputs.relations.given() && m_pipeline.relations())
        isotopes.push_back("21Ne");
    std::string key;
    for (const std::string &isotope : isotopes) {
        key += isotope;
        key += '\n';
    }
    auto found = m_calculations.find(key);
    if (found == m_calculations.end()) {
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
    else if (sample.concordanceCount() == 1 && !sample.inputs.relations.given())
        found.insert(found.begin(), kConcordanceNeedsTwo);
    // 83Kr and 126Xe give ages only through the empirical relations.
    if ((sample.given(Slot::Concordance83Kr) || sample.given(Slot::Concordance126Xe))
        && !(m_pipeline.relations() && sample.inputs.relations.given()))
        found.push_back("83Kr and 126Xe give exposure ages only with a relation set and a "
                        "shielding_ratio");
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
    if (sample.profile().empty())
        return m_compositionCheck.warnings(JsonValue(sample.composition), inputs);
    // A profile's warnings depend on nothing else of the sample than its quantity.
    const std::string key = sample.profile() + '\n' + sample.quantity();
    auto found = m_profileWarnings.find(key);
    if (found == m_profileWarnings.end()) {
        const std::optional<JsonObject> &profiles = m_pipeline.profiles();
        const JsonValue *profile = profiles ? profiles->find(sample.profile()) : nullptr;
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
    const std::optional<double> &concentration = sample.measurement(Slot::Concentration).value;
    if (!concentration || *concentration == 0.0 || !ageColumn)
        return false;
    for (std::size_t row = 0; row < table.data.rowCount(); ++row) {
        const double age = std::fabs(table.value(row, *ageColumn));
        if (std::isinf(age) || (age != 0.0 && age < DBL_MIN))
            return true;
    }
    return false;
}

std::optional<Slot> SampleEvaluator::concordanceOutOfRange(
    const Sample &sample, const AssembledResults &results)
{
    const ResultTableData &table = results.table;
    const std::pair<Slot, ColumnRole> kAges[] = {
        { Slot::Concordance3He, ColumnRole::Concordance3He },
        { Slot::Concordance21Ne, ColumnRole::Concordance21Ne },
        { Slot::Concordance38Ar, ColumnRole::Concordance38Ar },
    };
    for (const auto &[slot, role] : kAges) {
        const std::optional<double> &concentration = sample.measurement(slot).value;
        const std::optional<std::size_t> column = table.column(role);
        if (!concentration || *concentration == 0.0 || !column)
            continue;
        for (std::size_t row = 0; row < table.data.rowCount(); ++row) {
            const double age = std::fabs(table.value(row, *column));
            if (std::isinf(age) || (age != 0.0 && age < DBL_MIN))
                return slot;
        }
    }
    return std::nullopt;
}

std::optional<relations::EmpiricalResults> SampleEvaluator::empirical(
    const Sample &sample, const CalculationInputs &inputs, const AssembledResults &results) const
{
    const std::shared_ptr<const relations::RelationSet> &set = m_pipeline.relations();
    if (!set || !sample.inputs.relations.given())
        return std::nullopt;
    relations::EmpiricalContext context;
    std::optional<JsonValue> own;
    if (sample.profile().empty()) {
        own.emplace(sample.composition);
        context.composition = &*own;
    } else if (m_pipeline.profiles()) {
        context.composition = m_pipeline.profiles()->find(sample.profile());
    }
    context.database = m_pipeline.database() ? &*m_pipeline.database() : nullptr;
    if (sample.inputs.relations.sodiumCorrection && context.database) {
        if (!m_neonRates)
            m_neonRates = relations::meanNeonRates(*context.database);
        context.neonRates = &*m_neonRates;
    }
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
    if (sample.profile().empty()) {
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
    auto [found, added] = calculation.ratesByProfile.try_emplace(sample.profile());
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
