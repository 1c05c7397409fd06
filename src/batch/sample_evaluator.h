#pragma once

#include "batch/sample.h"
#include "data/calculation/calculation.h"
#include "data/calculation/calculation_inputs.h"
#include "data/composition/composition_check.h"
#include "data/results/result_assembly.h"
#include "pipeline/calculation_pipeline.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace talveron::batch {

// Turns one sample into the window's results: the run's inputs with the sample's profile (or
// composition) and measurement, recalculated and assembled as the pipeline does it. The rates of
// a repository profile are worked out once and kept for every later sample of that profile.
class SampleEvaluator
{
public:
    // With `allIsotopes` false only the measured quantity's isotopes (and the age's) are
    // calculated, which is all that the summary needs; the other isotope columns are then missing.
    // The plot is never assembled beyond its measured line.
    SampleEvaluator(CalculationPipeline &pipeline, CalculationInputs runInputs, bool allIsotopes);

    // The run's inputs, before any sample's.
    const CalculationInputs &runInputs() const { return m_runInputs; }
    // The inputs the window would calculate with for this sample; a ratio forces both powers of
    // ten to 0.
    CalculationInputs inputsFor(const Sample &sample) const;
    std::optional<AssembledResults> evaluate(const Sample &sample);
    // The same with the sample's inputsFor() made already.
    std::optional<AssembledResults> evaluate(const Sample &sample, const CalculationInputs &inputs);
    // What the window would warn of for the sample's composition (its own or its profile's),
    // judged against the whole database.
    std::vector<std::string> warnings(const Sample &sample);
    // An age input left out on a radionuclide database is named first.
    std::vector<std::string> warnings(const Sample &sample, const CalculationInputs &inputs);
    // What the pipeline's relation set gives for the sample (its x and concentrations) beside
    // its assembled table; absent without a set or an x.
    std::optional<relations::EmpiricalResults> empirical(const Sample &sample,
        const CalculationInputs &inputs, const AssembledResults &results) const;
    // Whether a concentration within the range of numbers still gave an exposure age beyond it
    // (C / P overflows for a huge C), which must not be written as a result.
    static bool agesOutOfRange(const Sample &sample, const AssembledResults &results);
    // The concordance slot whose concentration gives exposure ages beyond the range of numbers
    // at some row, if any.
    static std::optional<Slot> concordanceOutOfRange(
        const Sample &sample, const AssembledResults &results);

private:
    std::vector<std::string> compositionWarnings(
        const Sample &sample, const CalculationInputs &inputs);
    // A database for a set of isotopes and the rates of each repository profile on it.
    struct Calculation
    {
        std::optional<CalculationPipeline> restricted; // none: the whole database
        std::map<std::string, std::optional<CalculationResults>> ratesByProfile;
    };
    Calculation &calculationFor(const Sample &sample);
    const CalculationPipeline &pipelineOf(const Calculation &calculation) const;

    CalculationPipeline &m_pipeline;
    CalculationInputs m_runInputs;
    bool m_allIsotopes;
    CompositionCheck m_compositionCheck;
    // The database's mean 21Ne rate of each element, for the Na correction: worked out once.
    mutable std::optional<std::vector<relations::ElementRate>> m_neonRates;
    std::map<std::string, Calculation> m_calculations; // by the isotopes they keep
    std::map<std::string, std::vector<std::string>> m_profileWarnings; // by profile and quantity
};

} // namespace talveron::batch
