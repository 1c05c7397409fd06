#pragma once

#include "data/calculation/calculation_inputs.h"
#include "data/results/result_assembly.h"
#include "data/uncertainty/draw_summary.h"
#include "data/uncertainty/monte_carlo.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace talveron {

// An age a Monte Carlo run of a sample reports, by its key ("age", "t21", "terrestrial_age", ...)
// and the role of its column.
struct MonteCarloQuantity
{
    const char *key;
    ColumnRole role;
};
const std::vector<MonteCarloQuantity> &monteCarloQuantities();

// One draw of a sample's inputs. Each measured value (the measurement, the second one, the
// concentration, the activity, the pair's concentration and terrestrial age, the concordance
// concentrations) is drawn from N(value, σ) with its own σ (none: it stays), and a model scale
// s ~ N(1, u) of the rates and s_r ~ N(1, u_r) of the ratios multiplies every calculated rate and
// ratio. Scaling all rates by s is the same as dividing what is compared with them by s, which
// is what is done, so that the rates of a profile are worked out once. The numbers are always
// drawn in one order, whichever inputs are given, so a draw's numbers depend on its seed alone.
// The radionuclide's half-life and its decay branch to the stable nuclide are drawn by their
// tabled σ (CalculationInputs::drawnConstants) after the measured values, so the terrestrial,
// short-exposure and pair ages' percentiles carry them; then the empirical relations' x ± σx and
// the 83Kr and 126Xe concentrations, which s does not scale. The σ and model terms stay as given,
// so that each draw's rows fit by the sample's own rule.
CalculationInputs drawnInputs(const CalculationInputs &nominal, DrawContext &draw);

// What a Monte Carlo run of one sample gives.
struct SampleMonteCarlo
{
    std::size_t draws = 0; // requested
    std::size_t completed = 0;
    bool cancelled = false;
    unsigned threads = 0;
    // The ages reported, in monteCarloQuantities() order, then those of DrawQuantities.
    std::vector<std::string> keys;
    std::vector<DrawSummary> summaries; // per key
    // How often each solution group of the nominal results held the draw's best row.
    std::vector<std::string> groupLabels;
    LabelFractions groups;

    // The summary of `key`; null when the run has no such age.
    const DrawSummary *summary(const std::string &key) const;
    // "r 5–20 cm, d 0–12 cm: 0.72; r 65–120 cm, d 55–110 cm: 0.28"; empty without groups.
    std::string groupFractionsText() const;
};

// Works out one draw's inputs; the draw (its worker, 0 … threads − 1, lets each thread keep its
// own caches) may give further numbers after those of drawnInputs.
using DrawEvaluation
    = std::function<std::optional<AssembledResults>(const CalculationInputs &, DrawContext &)>;

// Numbers of a draw beside the ages of the table, as the empirical relations' ages: their keys,
// and what writes one value per key (NaN: none in this draw) from the draw's inputs and results.
struct DrawQuantities
{
    std::vector<std::string> keys;
    std::function<void(
        const CalculationInputs &, const AssembledResults &, DrawContext &, double *values)>
        values;
};

// Draws the sample `request.draws` times on `request.threads` threads (see runMonteCarlo): each
// draw's inputs are evaluated, its best row taken by the sample's rule, and there each age of
// the nominal table read; the draw's label is the nominal solution group that holds its best
// row. `radiusUnits` and `depthUnits` name the groups. `further` (may be null) adds its keys
// after the table's.
SampleMonteCarlo runSampleMonteCarlo(const CalculationInputs &nominal,
    const ResultTableData &nominalTable, const MonteCarloRequest &request,
    const DrawEvaluation &evaluate, const std::string &radiusUnits = "cm",
    const std::string &depthUnits = "cm", const DrawQuantities *further = nullptr);

} // namespace talveron
