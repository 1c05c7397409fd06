#pragma once

#include "batch/sample.h"
#include "batch/sample_evaluator.h"
#include "pipeline/sample_monte_carlo.h"

#include <memory>
#include <optional>
#include <vector>

namespace talveron::batch {

// How one Monte Carlo draw of `sample` is worked out: by the evaluator of the draw's thread, on
// the draw's inputs. With a composition σ the abundances are drawn too, c_k·(1 + r·z_k) (not
// below 0), after the draw's other numbers and in the profile's order of its elements; the draw
// is then worked out as a composition of the sample's own. `sample`, `profiles` and `evaluators`
// (one per thread) must outlive the run.
DrawEvaluation sampleDrawEvaluation(const Sample &sample, const std::optional<JsonObject> &profiles,
    std::vector<std::unique_ptr<SampleEvaluator>> &evaluators);

// The empirical relations' exposure ages of each draw (keys RelationSummaryFields::ageKey), from
// the draw's x and concentrations with the grid's model scale taken back; absent without a
// relation set or without x.
std::optional<DrawQuantities> empiricalDrawQuantities(const Sample &sample,
    const CalculationPipeline &pipeline, std::vector<std::unique_ptr<SampleEvaluator>> &evaluators);

} // namespace talveron::batch
