#include "data/exposure/exposure_inputs.h"

#include "data/calculation/calculation.h"

#include <cmath>
#include <limits>

namespace talveron {

namespace {

// A σ is a spread: its sign carries no meaning, and a negative one would turn the band over.
double percentOf(double value, double percent)
{
    return std::fabs(value * percent / 100.0);
}

std::optional<double> measuredSigmaOf(const CalculationInputs &inputs, std::optional<double> myPR)
{
    const TypedMeasurement &measured = inputs.measured;
    if (!measured.sigma)
        return std::nullopt;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (measured.sigmaIsPercent)
        return percentOf(myPR.value_or(nan), *measured.sigma);
    // Formed exactly as the measured value itself: the power first, then the units factor; a
    // ratio is unitless.
    if (!measured.scaling)
        return nan;
    const double scaled = std::fabs(powerOfTen(*measured.scaling) * *measured.sigma);
    if (inputs.ratiometric)
        return scaled;
    const std::optional<double> factor
        = convert_units(measured.units.value_or(std::string()), inputs.tableUnits);
    return factor ? scaled * *factor : nan;
}

std::optional<MeasuredConcentration> measuredConcentration(const CalculationInputs &inputs)
{
    if (inputs.ageIsotope.empty() || inputs.databaseType != "NobleGases")
        return std::nullopt;
    return typedConcentration(inputs.ageIsotope, inputs.concentration);
}

} // namespace

std::optional<MeasuredConcentration> typedConcentration(
    const std::string &isotope, const TypedMeasurement &typed)
{
    if (!typed.value)
        return std::nullopt;
    // The units selector starts on ccSTP/g, so a value typed without touching it means those.
    std::string units = typed.units.value_or(kConcentrationCcStp);
    if (units != kConcentrationCcStp && units != kConcentrationAtoms)
        return std::nullopt;
    const double power = powerOfTen(typed.scaling.value_or(0.0));
    MeasuredConcentration concentration { isotope, power * *typed.value, std::move(units),
        std::nullopt };
    if (typed.sigma)
        concentration.sigma = typed.sigmaIsPercent ? percentOf(concentration.value, *typed.sigma)
                                                   : std::fabs(power * *typed.sigma);
    return concentration;
}

ExposureInputs ExposureInputs::from(
    const CalculationInputs &calculation, std::optional<double> myPR)
{
    ExposureInputs inputs;
    inputs.measuredSigma = measuredSigmaOf(calculation, myPR);
    if (calculation.modelUncertaintyPercent)
        inputs.modelUncertainty = *calculation.modelUncertaintyPercent / 100.0;
    if (calculation.modelUncertaintyRatioPercent)
        inputs.ratioModelUncertainty = *calculation.modelUncertaintyRatioPercent / 100.0;
    inputs.ratiometric = calculation.ratiometric;
    inputs.concentration = measuredConcentration(calculation);
    return inputs;
}

} // namespace talveron
