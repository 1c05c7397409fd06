#include "batch/sample_evaluator.h"

#include "data/result_assembly.h"

#include <cfloat>
#include <cmath>

#include "data/exposure_inputs.h"
#include "data/second_measurement.h"

namespace talveron::batch {

SampleEvaluator::SampleEvaluator(
    CalculationPipeline &pipeline, Settings runSettings, bool allIsotopes)
    : m_pipeline(pipeline), m_runSettings(std::move(runSettings)), m_allIsotopes(allIsotopes),
      m_compositionCheck(pipeline.database(), m_runSettings)
{ }

Settings SampleEvaluator::settingsFor(const Sample &sample) const
{
    Settings settings = m_runSettings;
    // A composition of the sample's own is calculated under the sample's name.
    settings.set("profile", JsonValue(sample.profile.empty() ? sample.name : sample.profile));
    settings.set("isotopeA", JsonValue(sample.isotopeA));
    if (sample.ratiometric())
        settings.set("isotopeB", JsonValue(sample.isotopeB));
    settings.set("flagRatiometric", JsonValue(sample.ratiometric()));
    settings.set("myProductionRate_value", JsonValue(sample.value));
    if (sample.ratiometric()) {
        settings.set("tableScaling", JsonValue(0));
        settings.set("myProductionRate_scaling", JsonValue(0));
    } else {
        settings.set("myProductionRate_scaling", JsonValue(sample.power));
    }
    settings.set("myProductionRate_units",
        JsonValue(sample.units.empty() ? settings.text("tableUnits") : sample.units));

    using namespace exposure_keys;
    // Keys are set only for what the line gives, so that a sample without these inputs is
    // calculated exactly as before.
    if (sample.sigma || sample.sigmaPercent) {
        settings.set(
            kMeasuredSigma, JsonValue(sample.sigma ? *sample.sigma : *sample.sigmaPercent));
        settings.set(kMeasuredSigmaIsPercent, JsonValue(!sample.sigma));
    }
    if (sample.modelUncertaintyPercent)
        settings.set(kModelUncertaintyPercent, JsonValue(*sample.modelUncertaintyPercent));
    if (sample.concentration) {
        settings.set(kAgeIsotope, JsonValue(sample.ageIsotope));
        settings.set(kConcentrationValue, JsonValue(*sample.concentration));
        settings.set(kConcentrationScaling, JsonValue(sample.concentrationPower));
        settings.set(kConcentrationUnits,
            JsonValue(sample.concentrationUnits.empty() ? std::string(kConcentrationCcStp)
                                                        : sample.concentrationUnits));
        if (sample.concentrationSigma || sample.concentrationSigmaPercent) {
            settings.set(kConcentrationSigma,
                JsonValue(sample.concentrationSigma ? *sample.concentrationSigma
                                                    : *sample.concentrationSigmaPercent));
            settings.set(kConcentrationSigmaIsPercent, JsonValue(!sample.concentrationSigma));
        }
    }
    if (sample.hasSecond()) {
        using namespace second_measurement_keys;
        settings.set(kIsotopeA, JsonValue(sample.secondIsotopeA));
        if (!sample.secondIsotopeB.empty())
            settings.set(kIsotopeB, JsonValue(sample.secondIsotopeB));
        settings.set(kValue, JsonValue(*sample.secondValue));
        settings.set(kScaling, JsonValue(sample.secondPower));
        settings.set(kUnits,
            JsonValue(
                sample.secondUnits.empty() ? settings.text("tableUnits") : sample.secondUnits));
        if (sample.secondSigma || sample.secondSigmaPercent) {
            settings.set(kSigma,
                JsonValue(sample.secondSigma ? *sample.secondSigma : *sample.secondSigmaPercent));
            settings.set(kSigmaIsPercent, JsonValue(!sample.secondSigma));
        }
    }
    return settings;
}

SampleEvaluator::Calculation &SampleEvaluator::calculationFor(const Sample &sample)
{
    if (m_allIsotopes)
        return m_calculations[std::string()];
    // The age's isotope is calculated too; it may be neither of the measured ones.
    const std::string key = sample.quantity()
        + (sample.concentration ? " " + sample.ageIsotope : "")
        + (sample.hasSecond() ? " second " + sample.secondQuantity() : "");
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
    return warnings(sample, settingsFor(sample));
}

std::vector<std::string> SampleEvaluator::warnings(const Sample &sample, const Settings &settings)
{
    if (sample.profile.empty())
        return m_compositionCheck.warnings(JsonValue(sample.composition), settings);
    // A profile's warnings depend on nothing else of the sample than its quantity.
    const std::string key = sample.profile + '\n' + sample.quantity();
    auto found = m_profileWarnings.find(key);
    if (found == m_profileWarnings.end()) {
        const std::optional<JsonObject> &profiles = m_pipeline.profiles();
        const JsonValue *profile = profiles ? profiles->find(sample.profile) : nullptr;
        found = m_profileWarnings
                    .emplace(key,
                        m_compositionCheck.warnings(profile ? *profile : JsonValue(), settings))
                    .first;
    }
    return found->second;
}

bool SampleEvaluator::agesOutOfRange(const Sample &sample, const AssembledResults &results)
{
    const ResultTableData &table = results.table;
    if (!sample.concentration || *sample.concentration == 0.0 || !table.ageColumn)
        return false;
    for (std::size_t row = 0; row < table.data.rowCount(); ++row) {
        const double age = std::fabs(table.data.at(row, *table.ageColumn));
        if (std::isinf(age) || (age != 0.0 && age < DBL_MIN))
            return true;
    }
    return false;
}

std::optional<AssembledResults> SampleEvaluator::evaluate(const Sample &sample)
{
    return evaluate(sample, settingsFor(sample));
}

std::optional<AssembledResults> SampleEvaluator::evaluate(
    const Sample &sample, const Settings &settings)
{
    constexpr AssemblyParts kParts = AssemblyParts::TableAndMeasuredLine;
    Calculation &calculation = calculationFor(sample);
    const CalculationPipeline &pipeline = pipelineOf(calculation);
    if (sample.profile.empty()) {
        // A composition of the sample's own is calculated under the sample's name.
        JsonObject single;
        single.set(sample.name, JsonValue(sample.composition));
        const std::optional<JsonObject> profiles(std::move(single));
        const CalculationResults results = recalculate(settings, profiles, pipeline.database());
        return assembleResults(settings, profiles, pipeline.database(), results, kParts);
    }
    // The rates depend on the profile alone (the table units are the run's): kept per profile.
    auto [found, added] = calculation.ratesByProfile.try_emplace(sample.profile);
    if (added) {
        std::optional<IsotopeRates> rates
            = calculateElementalRates(settings, pipeline.profiles(), pipeline.database());
        if (rates)
            found->second = CalculationResults { std::move(*rates), std::nullopt, std::nullopt };
    }
    if (!found->second)
        return std::nullopt;
    CalculationResults &results = *found->second;
    completeResults(settings, results);
    return assembleResults(settings, pipeline.profiles(), pipeline.database(), results, kParts);
}

} // namespace talveron::batch
