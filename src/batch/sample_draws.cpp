#include "batch/sample_draws.h"

#include <algorithm>

namespace talveron::batch {

DrawEvaluation sampleDrawEvaluation(const Sample &sample, const std::optional<JsonObject> &profiles,
    std::vector<std::unique_ptr<SampleEvaluator>> &evaluators)
{
    // The abundances the draws scatter: the sample's own, or its profile's.
    std::optional<JsonObject> composition;
    if (sample.profile().empty()) {
        composition = sample.composition;
    } else if (profiles) {
        const JsonValue *profile = profiles->find(sample.profile());
        if (profile && profile->isObject())
            composition = profile->asObject();
    }
    return [&sample, &evaluators, composition](const CalculationInputs &drawn,
               DrawContext &draw) -> std::optional<AssembledResults> {
        SampleEvaluator &evaluator = *evaluators[draw.worker()];
        if (!drawn.compositionSigmaPercent || !composition)
            return evaluator.evaluate(sample, drawn);
        const double relative = *drawn.compositionSigmaPercent / 100.0;
        JsonObject abundances;
        for (const auto &[element, value] : *composition)
            abundances.set(element,
                value.isFloating() ? JsonValue(
                    std::max(0.0, value.asFloating() * (1.0 + relative * draw.normal())))
                                   : value);
        Sample own = sample;
        own.inputs.profile.clear();
        own.composition = std::move(abundances);
        CalculationInputs inputs = drawn;
        inputs.profile = sample.name;
        // The drawn composition carries its σ already.
        inputs.compositionSigmaPercent.reset();
        return evaluator.evaluate(own, inputs);
    };
}

} // namespace talveron::batch
