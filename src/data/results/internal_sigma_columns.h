#pragma once

#include "core/json_value.h"
#include "data/calculation/calculation.h"
#include "data/calculation/calculation_inputs.h"
#include "data/database/database.h"
#include "data/results/result_table.h"

#include <optional>
#include <string>
#include <vector>

namespace talveron {

// Whether the sample has a model uncertainty (of rates or of ratios): only then do its ages get
// an internal σ beside the σ they always had, which is the external one.
bool modelUncertaintySet(const SampleInputs &inputs);

// The inputs without any model uncertainty: their ages' σ then hold the measured inputs alone.
CalculationInputs measuredSigmaInputs(const CalculationInputs &inputs);

// The internal σ of one age column, per grid row.
struct InternalSigmaColumn
{
    ColumnRole role; // AgeSigmaInternal, ...
    ColumnRole external; // the σ column it goes with: AgeSigma, ...
    std::vector<double> values; // Ma
};

// The internal σ of every age the inputs give (exposure, concordance, terrestrial,
// short-exposure and pair ages), in the order of their columns: the same arithmetic as their
// external σ with the model uncertainties, the half-lives' σ and the decay branch's σ left
// out. An age without a σ of its own gets 0 where it is a number. Empty without a model
// uncertainty or without `sigmaKinds`.
std::vector<InternalSigmaColumn> internalSigmaColumns(const CalculationInputs &inputs,
    const std::optional<JsonObject> &profile_data, const std::optional<Database> &database,
    const CalculationResults &results, std::size_t rows, const std::optional<Database> &companion);

// "σT (Ma)" → "σT int (Ma)": the header of the internal σ beside an external one.
std::string internalSigmaHeader(const std::string &externalHeader);

} // namespace talveron
