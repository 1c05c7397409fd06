#include "batch/sample_evaluator.h"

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

CalculationPipeline &SampleEvaluator::pipelineFor(const Sample &sample)
{
    if (m_allIsotopes)
        return m_pipeline;
    // The age's isotope is calculated too; it may be neither of the measured ones.
    const std::string key = sample.quantity()
        + (sample.concentration ? " " + sample.ageIsotope : "")
        + (sample.hasSecond() ? " second " + sample.secondQuantity() : "");
    auto found = m_restricted.find(key);
    if (found == m_restricted.end()) {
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
        found = m_restricted.emplace(key, m_pipeline.restrictedTo(isotopes)).first;
    }
    return found->second;
}

std::vector<std::string> SampleEvaluator::warnings(const Sample &sample) const
{
    if (sample.profile.empty())
        return m_compositionCheck.warnings(JsonValue(sample.composition), settingsFor(sample));
    const std::optional<JsonObject> &profiles = m_pipeline.profiles();
    const JsonValue *profile = profiles ? profiles->find(sample.profile) : nullptr;
    return m_compositionCheck.warnings(profile ? *profile : JsonValue(), settingsFor(sample));
}

std::optional<AssembledResults> SampleEvaluator::evaluate(const Sample &sample)
{
    const Settings settings = settingsFor(sample);
    CalculationPipeline &pipeline = pipelineFor(sample);
    if (sample.profile.empty())
        return pipeline.assembleForComposition(settings, sample.composition);
    pipeline.recalculate(settings);
    return pipeline.assemble(settings);
}

} // namespace talveron::batch
