#pragma once

#include "core/number_format.h"
#include "data/calculation/calculation.h"
#include "data/exposure/exposure_inputs.h"
#include "data/results/column_label.h"

#include <optional>
#include <string>
#include <vector>

namespace talveron {

// One table column that is not multiplied by the table's power of ten.
struct ExtraColumn
{
    ColumnLabel label; // its header and the quantity and units it names
    NumberFormat format;
    std::vector<double> values;
};

// The uncertainty and age columns that follow the percent difference, each present only while
// its inputs are given: "|Δ|/σ", "T({isotope}) (Ma)", "σT (Ma)", in this order.
struct ExposureColumns
{
    std::optional<ExtraColumn> sigmaDistance;
    std::optional<ExtraColumn> age;
    std::optional<ExtraColumn> ageSigma;

    // `rows` is the grid's row count; rates of another length give a column of nan.
    // `ageRateUnits` are the database's own units of the age isotope's rates, when it has one.
    static ExposureColumns build(const ExposureInputs &inputs, const CalculationInputs &calculation,
        const std::optional<std::string> &ageRateUnits, const CalculationResults &results,
        std::size_t rows);
};

// |myPR - pr| / σ with σ = √(σ_meas² + (u·pr)²); IEEE rules: 0/0 gives nan, x/0 inf.
double sigmaDistance(double measured, double calculated, double measuredSigma, double model);

struct ExposureAge
{
    double age; // Ma
    double sigma; // Ma
};
// T = C / P and its 1σ from the concentration's σ and the model uncertainty `model` (a fraction)
// in quadrature. `rate` P is in `tableUnits`; C and its σ in `concentration.units`. The age is
// worked out in `databaseUnits` (the rates' own, else the table's): P goes back by the exact
// inverse of the table's factor and C is converted with the Loschmidt constant, so that the table
// units never change an age. Units without a factor give nan.
ExposureAge exposureAge(const MeasuredConcentration &concentration, double rate,
    const std::string &tableUnits, double model,
    const std::optional<std::string> &databaseUnits = std::nullopt);
// The same at every row of `rates` (unit factors looked up once); `rows` ages of nan when the
// rates are absent or of another length.
std::vector<ExposureAge> exposureAges(const MeasuredConcentration &concentration,
    const NumericColumn *rates, std::size_t rows, const std::string &tableUnits, double model,
    const std::optional<std::string> &databaseUnits);
// The rates an age of `isotope` divides by: the reference rate with its correction factor for
// the reference isotope of an absolute measurement, the isotope's own rates otherwise; null when
// the results have none.
const NumericColumn *ageRates(const CalculationResults &results,
    const CalculationInputs &calculation, const std::string &isotope);
// Whether the database section the results come from has the isotope.
bool isSectionIsotope(const CalculationResults &results, const std::string &isotope);

} // namespace talveron
