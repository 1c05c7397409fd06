#pragma once

#include "core/json_value.h"
#include "data/calculation/calculation_inputs.h"
#include "data/calculation/value_range.h"
#include "data/database/database.h"
#include "data/relations/empirical_rate.h"
#include "data/relations/relation_set.h"
#include "data/relations/sodium_correction.h"
#include "data/results/result_table.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace talveron::relations {

// One nuclide of a relation set at a sample's x: its rate ± σ and, with the nuclide's measured
// concentration, its exposure age T = C/P ± σT.
struct EmpiricalNuclide
{
    const NuclideRelation *relation = nullptr; // into the set
    EmpiricalRate rate;
    std::optional<double> concentration; // ccSTP/g
    std::optional<double> concentrationSigma; // ccSTP/g
    std::optional<ExposureAge> age; // Ma
};

// The grid's 21Ne production rate at the rows that fit, in the 21Ne relation's units and power
// of ten, to set beside the relation's: two methods side by side.
struct GridRateBeside
{
    std::optional<double> best; // at the best row
    ValueRange fitting; // over the rows that fit
    std::size_t rows = 0; // the rows that fit
};

// What a relation set gives for one sample.
struct EmpiricalResults
{
    // The set the nuclides point into, held where the results may outlive its reader (null
    // when the caller keeps the set).
    std::shared_ptr<const RelationSet> set;
    std::string chemistryClass; // empty when none could be found
    std::string classFrom; // "given", or the profile it was mapped from
    double measuredX = 0.0; // x as given
    double x = 0.0; // x as used: corrected for Na when asked
    double sigmaX = 0.0;
    std::optional<SodiumCorrection> sodium;
    std::vector<EmpiricalNuclide> nuclides; // in the set's order
    // The concordance of the ages, as the grid's concordance judges it: T3/T21 and T38/T21,
    // and a T3 below T21 by more than twice the ratio's σ a sign of lost 3He. The ratio's σ
    // takes the concentrations' σ and x's, which moves P3 and P21 together.
    std::optional<double> t3OverT21;
    std::optional<double> t3OverT21Sigma;
    std::optional<double> t38OverT21;
    bool possibleHeliumLoss = false;
    // The Bern plot: the line's (3He/21Ne)c at x, and the measured ratio of the concentrations.
    std::optional<double> bernRatio;
    std::optional<double> measuredHeliumNeon;
    std::optional<GridRateBeside> gridP21;
    // Why a nuclide has no rate, why no class, why no correction: each once, in the order found.
    // (A rate outside its calibration says so in its own message.)
    std::vector<std::string> notes;

    const EmpiricalNuclide *nuclide(const std::string &name) const;
    // Whether x lies outside the calibrated range of some nuclide's relation.
    bool outsideCalibratedRange() const;
};

// What a sample brings beyond its inputs: its composition (element -> weight %) for the Na
// correction, the database whose 21Ne rates per element weigh it, and the assembled table whose
// 21Ne rates at the rows that fit stand beside the relation's.
struct EmpiricalContext
{
    const JsonValue *composition = nullptr;
    const Database *database = nullptr;
    // The database's meanNeonRates, when the caller keeps them for many samples; null: worked
    // out from `database`.
    const std::vector<ElementRate> *neonRates = nullptr;
    const ResultTableData *table = nullptr;
    const CalculationInputs *tableInputs = nullptr; // the table's units and power of ten
};

// Absent without x. The class is the inputs' own, else the set's class of the profile.
std::optional<EmpiricalResults> empiricalResults(
    const RelationSet &set, const CalculationInputs &inputs, const EmpiricalContext &context);

// The concentration of `nuclide` the inputs give (3He, 21Ne, 38Ar of the concordance, 83Kr and
// 126Xe beside them), in ccSTP/g with its σ; absent when not given or in unknown units.
struct ConcentrationCcStp
{
    double value = 0.0;
    double sigma = 0.0;
};
std::optional<ConcentrationCcStp> relationConcentration(
    const CalculationInputs &inputs, const std::string &nuclide);

// Each element's 21Ne rate in ccSTP/g/Ma, the mean over the database's grid (the ratios of the
// elements' rates change little with shielding); empty without 21Ne.
std::vector<ElementRate> meanNeonRates(const Database &database);
// f_Na of a composition weighed by those rates; absent without 21Ne rates of Na or Mg.
std::optional<double> sodiumShareOf(
    const JsonValue &composition, const std::vector<ElementRate> &neonRates);
std::optional<double> sodiumShareFromDatabase(
    const JsonValue &composition, const Database &database);

// "10^-8 ccSTP/g/Ma": a relation's units with its power of ten.
std::string relationUnitsText(const NuclideRelation &relation);

} // namespace talveron::relations
