#include "batch/sample_evaluator.h"

namespace talveron::batch {

SampleEvaluator::SampleEvaluator(
    CalculationPipeline &pipeline, Settings runSettings, bool allIsotopes)
    : m_pipeline(pipeline), m_runSettings(std::move(runSettings)), m_allIsotopes(allIsotopes)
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
    return settings;
}

CalculationPipeline &SampleEvaluator::pipelineFor(const Sample &sample, const Settings &settings)
{
    if (m_allIsotopes)
        return m_pipeline;
    const std::string key = sample.quantity();
    auto found = m_restricted.find(key);
    if (found == m_restricted.end()) {
        std::vector<std::string> isotopes { sample.isotopeA };
        if (sample.ratiometric())
            isotopes.push_back(sample.isotopeB);
        found = m_restricted.emplace(key, m_pipeline.restrictedTo(settings, isotopes)).first;
    }
    return found->second;
}

std::optional<AssembledResults> SampleEvaluator::evaluate(const Sample &sample)
{
    const Settings settings = settingsFor(sample);
    CalculationPipeline &pipeline = pipelineFor(sample, settings);
    if (sample.profile.empty())
        return pipeline.assembleForComposition(settings, sample.composition);
    pipeline.recalculate(settings);
    return pipeline.assemble(settings);
}

} // namespace talveron::batch
