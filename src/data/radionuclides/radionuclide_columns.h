#pragma once

#include "core/json_value.h"
#include "data/calculation/calculation_inputs.h"
#include "data/database/database.h"
#include "data/exposure/exposure_columns.h"

#include <optional>
#include <string>
#include <vector>

namespace talveron {

// Units of a measured activity: per kg of meteorite, or per kg of a target element
// ("dpm/kg Fe"), which the element's share of the profile turns into the former.
constexpr const char *kActivityDpmPerKg = "dpm/kg";

// Where an isotope named by the inputs is: the first database, else the companion (whose
// isotopes carry the names the companion's pairing gave them). Null entry when neither has it.
struct NuclideSource
{
    const std::optional<Database> *database = nullptr;
    const IsotopeEntry *entry = nullptr;
    // The nuclide's own name, without the suffix that sets a companion isotope apart.
    std::string nuclide;

    static NuclideSource find(const std::string &name, const std::optional<Database> &first,
        const std::optional<Database> &companion);
};

// The radionuclide's measured activity as typed (dpm/kg of meteorite or of `element`), with its
// absolute 1σ; absent unless an isotope and a value in known units are given.
struct MeasuredActivity
{
    std::string element; // empty for dpm/kg of meteorite
    double value = 0.0;
    std::optional<double> sigma;
};
std::optional<MeasuredActivity> measuredActivity(const CalculationInputs &inputs);
// The activity per kg of meteorite: one per kg of an element is taken by that element's share of
// `profile` (nan when the profile lacks it), its σ alike.
MeasuredActivity perKgOfMeteorite(const MeasuredActivity &activity,
    const std::optional<JsonObject> &profile_data, const std::string &profile);
// The element of activity units "dpm/kg {element}"; "" for plain dpm/kg; absent for other units.
std::optional<std::string> activityElement(const std::string &units);

// The sample's exposure age at each grid row, which the terrestrial age takes as T_exp.
struct RowExposureAges
{
    std::vector<double> values; // Ma, per grid row
    std::vector<double> sigmas; // Ma, per grid row (0 without a σ)
    std::string label; // what it is: "T(21Ne) = C/P"
};

// The columns of a measured activity, each present only while its inputs are given: the
// saturated rate P, A/P, the saturation state, the terrestrial age and its σ, the short-exposure
// age and its σ; with a stable nuclide's concentration the production ratio P_S/P_R (atoms per
// atom) and the pair age with its σ.
struct RadionuclideColumns
{
    std::optional<ExtraColumn> saturatedRate;
    std::optional<ExtraColumn> activityRatio;
    std::optional<ExtraColumn> state;
    std::optional<ExtraColumn> terrestrialAge;
    std::optional<ExtraColumn> terrestrialAgeSigma;
    std::optional<ExtraColumn> shortExposureAge;
    std::optional<ExtraColumn> shortExposureAgeSigma;
    std::optional<ExtraColumn> productionRatio;
    std::optional<ExtraColumn> pairAge;
    std::optional<ExtraColumn> pairAgeSigma;
    // What entered the terrestrial and pair ages beyond their headers, for their tooltips:
    // "T_exp = T(21Ne) = C/P at the row" or "assuming saturation at fall"; "assuming a fall" or
    // the in-growth of the stable nuclide from the radionuclide's decay.
    std::string terrestrialAgeNote;
    std::string pairAgeNote;

    // `companion` is the paired companion (on the first database's `rows`), or null. The
    // radionuclide must come from a radionuclide database with a known half-life, the stable
    // nuclide from a noble-gas one; otherwise no column is made. `exposure`: the exposure ages of
    // the measured concentration (T = C/P), the terrestrial age's T_exp; without them, the pair's
    // stable nuclide gives T_exp = C_S/P_S, and without a pair the radionuclide is taken as
    // saturated at the fall.
    // With `measuredSigmaOnly` the σ columns hold the measured inputs' part alone: the half-life's
    // and the decay branch's σ are left out, as the model term is by inputs without one.
    static RadionuclideColumns build(const CalculationInputs &inputs,
        const std::optional<JsonObject> &profile_data, const std::optional<Database> &first,
        const std::optional<Database> &companion, std::size_t rows,
        const RowExposureAges *exposure = nullptr, bool measuredSigmaOnly = false);
};

} // namespace talveron
