#include "batch/sample_draws.h"

#include "batch/relation_summary_fields.h"

#include <algorithm>
#include <limits>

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

std::optional<DrawQuantities> empiricalDrawQuantities(const Sample &sample,
    const CalculationPipeline &pipeline, std::vector<std::unique_ptr<SampleEvaluator>> &evaluators)
{
    const std::shared_ptr<const relations::RelationSet> &set = pipeline.relations();
    if (!set || !sample.inputs.relations.given())
        return std::nullopt;
    DrawQuantities quantities;
    std::vector<std::string> nuclides;
    for (const relations::NuclideRelation &relation : set->nuclides) {
        nuclides.push_back(relation.nuclide);
        quantities.keys.push_back(RelationSummaryFields::ageKey(relation.nuclide));
    }
    quantities.values = [&sample, &evaluators, nuclides](const CalculationInputs &drawn,
                            const AssembledResults &results, DrawContext &draw, double *values) {
        // The relations are a model of their own: the grid's scale s does not enter their ages.
        CalculationInputs own = drawn;
        for (TypedMeasurement &concentration : own.concordance)
            if (concentration.value)
                *concentration.value *= drawn.drawnRateScale;
        const std::optional<relations::EmpiricalResults> found
            = evaluators[draw.worker()]->empirical(sample, own, results);
        for (std::size_t i = 0; i < nuclides.size(); ++i) {
            const relations::EmpiricalNuclide *nuclide
                = found ? found->nuclide(nuclides[i]) : nullptr;
            values[i] = nuclide && nuclide->rate.ok() && nuclide->age
                ? nuclide->age->value
                : std::numeric_limits<double>::quiet_NaN();
        }
    };
    return quantities;
}

} // namespace talveron::batch
