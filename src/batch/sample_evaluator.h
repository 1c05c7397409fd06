#pragma once

#include "batch/sample.h"
#include "data/composition_check.h"
#include "data/result_assembly.h"
#include "pipeline/calculation_pipeline.h"
#include "settings/settings.h"

#include <map>
#include <optional>
#include <string>

namespace talveron::batch {

// Turns one sample into the window's results: the run's settings with the sample's profile (or
// composition) and measurement, recalculated and assembled by the pipeline.
class SampleEvaluator
{
public:
    // With `allIsotopes` false only the measured quantity's isotopes (and the age's) are
    // calculated, which is all that the summary needs; the other isotope columns are then missing.
    SampleEvaluator(CalculationPipeline &pipeline, Settings runSettings, bool allIsotopes);

    // The settings the window would hold for this sample; a ratio forces both powers of ten to 0.
    Settings settingsFor(const Sample &sample) const;
    std::optional<AssembledResults> evaluate(const Sample &sample);
    // What the window would warn of for the sample's composition (its own or its profile's),
    // judged against the whole database.
    std::vector<std::string> warnings(const Sample &sample) const;

private:
    CalculationPipeline &pipelineFor(const Sample &sample);

    CalculationPipeline &m_pipeline;
    Settings m_runSettings;
    bool m_allIsotopes;
    CompositionCheck m_compositionCheck;
    std::map<std::string, CalculationPipeline> m_restricted; // by the isotopes it keeps
};

} // namespace talveron::batch
