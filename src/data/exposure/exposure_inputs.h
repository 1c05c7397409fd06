#pragma once

#include "data/calculation/calculation_inputs.h"
#include "settings/settings_keys.h"

#include <optional>
#include <string>

namespace talveron {

// The settings keys of the exposure-age and uncertainty inputs, by their short names.
namespace exposure_keys {
using keys::kAgeIsotope;
using keys::kConcentrationScaling;
using keys::kConcentrationSigma;
using keys::kConcentrationSigmaIsPercent;
using keys::kConcentrationUnits;
using keys::kConcentrationValue;
using keys::kMaximumSigma;
using keys::kMeasuredSigma;
using keys::kMeasuredSigmaIsPercent;
using keys::kModelUncertaintyPercent;
} // namespace exposure_keys

// Units of a measured cosmogenic concentration.
constexpr const char *kConcentrationCcStp = "ccSTP/g";
constexpr const char *kConcentrationAtoms = "atoms/g";
// Atoms per cm³ STP, for concentrations given in the other unit than the rates': the Loschmidt
// constant n0 = p/(kT) at 273.15 K and 101.325 kPa, exact since the 2019 SI fixed k =
// 1.380649e-23 J/K (CODATA 2018: 2.686780111...e25 m⁻³). The rate-unit factors of the table stay
// the published ones.
constexpr double kLoschmidtPerCcStp = 101325.0 / (1.380649e-23 * 273.15) * 1e-6;

// A measured concentration of one isotope, from which its exposure age follows.
struct MeasuredConcentration
{
    std::string isotope;
    double value = 0.0; // C: the mantissa times its power of ten
    std::string units; // kConcentrationCcStp or kConcentrationAtoms
    std::optional<double> sigma; // 1σ of C, absolute, in C's units
};

// A concentration of `isotope` as typed: C is the mantissa times its power of ten, in ccSTP/g
// unless the units say atoms/g, its σ absolute or a percentage of C. Absent without a value or
// in other units.
std::optional<MeasuredConcentration> typedConcentration(
    const std::string &isotope, const TypedMeasurement &typed);

// The optional inputs of uncertainties and exposure ages, in the terms of the calculation.
struct ExposureInputs
{
    // 1σ of the measured value in the terms of the calculated `myPR`: table units for an absolute
    // measurement, the plain ratio otherwise. Absent when not given.
    std::optional<double> measuredSigma;
    // Model uncertainty of the calculated rates as a fraction (0.15 for 15 %), and of calculated
    // ratios. Absent when not given.
    std::optional<double> modelUncertainty;
    std::optional<double> ratioModelUncertainty;
    // Whether the first measurement is a ratio.
    bool ratiometric = false;
    // Absent unless an isotope and a concentration in known units are given for a noble-gas
    // database: the radionuclide rates (dpm/kg) give no age.
    std::optional<MeasuredConcentration> concentration;

    // `myPR` is the measured value as the calculation formed it; a σ in percent refers to it.
    static ExposureInputs from(const CalculationInputs &inputs, std::optional<double> myPR);

    // The model term of a measured quantity: the ratios' own for a ratio; 0 without one.
    double modelFor(bool ratio) const
    {
        return (ratio ? ratioModelUncertainty : modelUncertainty).value_or(0.0);
    }
    double firstModel() const { return modelFor(ratiometric); }
    // Rows are judged by |Δ|/σ once the first measurement has a σ or a model term.
    bool showsSigmaDistance() const { return measuredSigma || firstModel() != 0.0; }
    // A model uncertainty was given but gives the first measurement no σ (a ratio without its
    // own model uncertainty, or 0 %): the rows are judged by the percent rule, which is said.
    bool sigmaWanted() const
    {
        return !showsSigmaDistance() && (modelUncertainty || ratioModelUncertainty);
    }
    bool showsAgeSigma() const
    {
        return concentration && (concentration->sigma || modelUncertainty);
    }
};

} // namespace talveron
