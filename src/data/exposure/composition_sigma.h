#pragma once

#include "core/json_value.h"
#include "data/calculation/calculation_inputs.h"
#include "data/database/database.h"
#include "data/exposure/exposure_columns.h"

#include <optional>
#include <string>
#include <vector>

namespace talveron {

// The relative 1σ of the abundance-weighted rate P of `isotope` at every grid row from one
// relative σ r of every abundance of the sample's profile (independent, σ_k = r·c_k):
// σ_P² = Σ_k (∂P/∂c_k · r·c_k)², ∂P/∂c_k = (f_k p_k − P)/S. Absent without a composition σ, or
// when the profile or the isotope's rates are missing or of another length than `rows`.
std::optional<std::vector<double>> compositionRelativeSigma(const CalculationInputs &inputs,
    const std::optional<JsonObject> &profile_data, const std::optional<Database> &database,
    const std::string &isotope, std::size_t rows);

// Adds the composition's part T·σ_P/P to the exposure age's σ in quadrature at every row, making
// the σ column when the inputs gave none.
void addCompositionSigma(ExposureColumns &columns, const std::vector<double> &relativeSigma);

} // namespace talveron
