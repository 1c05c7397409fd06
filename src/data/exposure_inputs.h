#pragma once

#include "settings/settings.h"

#include <optional>
#include <string>

namespace talveron {

// Settings keys of the exposure-age and uncertainty inputs. They are written only once the user
// sets them; null counts as not given.
namespace exposure_keys {
constexpr const char *kMeasuredSigma = "myProductionRate_sigma";
constexpr const char *kMeasuredSigmaIsPercent = "myProductionRate_sigmaIsPercent";
constexpr const char *kModelUncertaintyPercent = "modelUncertaintyPercent";
constexpr const char *kAgeIsotope = "exposureAge_isotope";
constexpr const char *kConcentrationValue = "exposureAge_concentration_value";
constexpr const char *kConcentrationScaling = "exposureAge_concentration_scaling";
constexpr const char *kConcentrationUnits = "exposureAge_concentration_units";
constexpr const char *kConcentrationSigma = "exposureAge_concentration_sigma";
constexpr const char *kConcentrationSigmaIsPercent = "exposureAge_concentration_sigmaIsPercent";
constexpr const char *kMaximumSigma = "filter_maximumSigma";
} // namespace exposure_keys

// Units of a measured cosmogenic concentration.
constexpr const char *kConcentrationCcStp = "ccSTP/g";
constexpr const char *kConcentrationAtoms = "atoms/g";

// A measured concentration of one isotope, from which its exposure age follows.
struct MeasuredConcentration
{
    std::string isotope;
    double value = 0.0; // C: the mantissa times its power of ten
    std::string units; // kConcentrationCcStp or kConcentrationAtoms
    std::optional<double> sigma; // 1σ of C, absolute, in C's units
};

// The optional inputs of uncertainties and exposure ages, read once from a settings record.
struct ExposureInputs
{
    // 1σ of the measured value in the terms of the calculated `myPR`: table units for an absolute
    // measurement, the plain ratio otherwise. Absent when not given.
    std::optional<double> measuredSigma;
    // Model uncertainty of the calculated rates as a fraction (0.15 for 15 %). Absent when not
    // given.
    std::optional<double> modelUncertainty;
    // Absent unless an isotope and a concentration in known units are given for a noble-gas
    // database: the radionuclide rates (dpm/kg) give no age.
    std::optional<MeasuredConcentration> concentration;

    // `myPR` is the measured value as the calculation formed it; a σ in percent refers to it.
    static ExposureInputs fromSettings(const Settings &settings, std::optional<double> myPR);

    bool showsSigmaDistance() const { return measuredSigma || modelUncertainty; }
    bool showsAgeSigma() const
    {
        return concentration && (concentration->sigma || modelUncertainty);
    }
};

} // namespace talveron
