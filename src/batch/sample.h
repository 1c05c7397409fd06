#pragma once

#include "batch/raw_gas_sample.h"
#include "core/json_value.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace talveron::batch {

// Where a field of the samples file is: its 1-based line and its 1-based place in the record.
struct FieldPosition
{
    std::size_t line = 0;
    std::size_t column = 0;
};

// One measured sample of a batch, as read and checked from its line.
struct Sample
{
    std::string name;
    std::size_t line = 0; // in the samples file, 1-based
    std::string profile; // a repository profile; empty when `composition` is given
    JsonObject composition; // element -> abundance in weight %, every value a floating number
    std::string isotopeA; // the measured isotope, or the ratio's numerator
    std::string isotopeB; // the ratio's denominator; empty for an absolute measurement
    double value = 0.0;
    std::int64_t power = 0; // power of ten of `value`
    std::string units; // of an absolute value; empty means the table units
    FieldPosition valueField;

    // Optional uncertainty and exposure-age inputs, each absent unless the line gives it.
    std::optional<double> sigma; // 1σ of `value`, in its units and power of ten
    std::optional<double> sigmaPercent; // or in % of `value`
    std::optional<double> modelUncertaintyPercent;
    std::optional<double> modelUncertaintyRatioPercent; // for a measured ratio
    std::string ageIsotope; // empty: no age
    std::optional<double> concentration; // measured concentration of `ageIsotope` (mantissa)
    FieldPosition concentrationField;
    // The first age input of a line read against a radionuclide database, which gives no
    // exposure age: the input is left out and the line fitted with a warning.
    std::optional<FieldPosition> radionuclideAgeField;
    std::int64_t concentrationPower = 0;
    std::string concentrationUnits; // "ccSTP/g" or "atoms/g"; empty means ccSTP/g
    std::optional<double> concentrationSigma; // in the concentration's units and power of ten
    std::optional<double> concentrationSigmaPercent; // or in % of the concentration

    // An optional second measurement that the rows must fit too; absent without `secondValue`.
    std::string secondIsotopeA;
    std::string secondIsotopeB; // empty for an absolute second measurement
    std::optional<double> secondValue;
    std::int64_t secondPower = 0;
    std::string secondUnits; // empty means the table units
    std::optional<double> secondSigma; // in the second value's units and power of ten
    std::optional<double> secondSigmaPercent; // or in % of the second value

    // An optional radionuclide's activity and a stable nuclide paired with it; the isotopes may be
    // the companion database's.
    std::string radionuclide; // empty: no activity
    std::optional<double> activity; // dpm/kg, or dpm/kg of an element
    std::string activityUnits; // "dpm/kg" or "dpm/kg {element}"; empty means dpm/kg
    std::optional<double> activitySigma; // in the activity's units
    std::optional<double> activitySigmaPercent; // or in % of the activity
    std::string pairStable; // empty: no pair
    std::optional<double> pairConcentration; // of `pairStable` (mantissa)
    std::int64_t pairConcentrationPower = 0;
    std::string pairConcentrationUnits; // "ccSTP/g" or "atoms/g"; empty means ccSTP/g
    std::optional<double> pairConcentrationSigma; // in its units and power of ten
    std::optional<double> pairConcentrationSigmaPercent; // or in % of it
    // A find's terrestrial age and its 1σ (Ma), by which the pair takes the activity at its fall.
    std::optional<double> pairTerrestrialAge;
    std::optional<double> pairTerrestrialAgeSigma;
    // Age concordance: measured concentrations of 3He, 21Ne and 38Ar (in this order) and their
    // 1σ, each absent unless given, in `concordanceUnits` ("ccSTP/g" or "atoms/g"; empty means
    // ccSTP/g).
    std::array<std::optional<double>, 3> concordance;
    std::array<std::optional<double>, 3> concordanceSigma;
    std::array<FieldPosition, 3> concordanceField; // where each concentration is
    std::string concordanceUnits;
    // The meteoroid's bulk density in g/cm³, which gives the radii their masses.
    std::optional<double> density;
    // The measured noble gases and their separation; absent unless the line gives raw gas.
    std::optional<RawGasSample> rawGas;

    bool hasSecond() const { return secondValue.has_value(); }
    // Whether the line gives an input of the uncertainty and exposure-age columns; a blank field
    // gives none, so a column of blanks asks for nothing.
    bool hasExposureInputs() const
    {
        return sigma || sigmaPercent || modelUncertaintyPercent || modelUncertaintyRatioPercent
            || !ageIsotope.empty() || concentration || concentrationSigma
            || concentrationSigmaPercent;
    }
    std::size_t concordanceCount() const
    {
        std::size_t given = 0;
        for (const std::optional<double> &value : concordance)
            given += value ? 1 : 0;
        return given;
    }
    std::string secondQuantity() const
    {
        return secondIsotopeB.empty() ? secondIsotopeA : secondIsotopeA + "/" + secondIsotopeB;
    }
    bool ratiometric() const { return !isotopeB.empty(); }
    // As written in the input: "21Ne" or "22Ne/21Ne".
    std::string quantity() const { return ratiometric() ? isotopeA + "/" + isotopeB : isotopeA; }
};

} // namespace talveron::batch
