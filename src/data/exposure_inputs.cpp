#include "data/exposure_inputs.h"

#include "data/calculation.h"

#include <cmath>
#include <limits>

namespace talveron {

namespace {

using namespace exposure_keys;

// A σ is a spread: its sign carries no meaning, and a negative one would turn the band over.
double percentOf(double value, double percent)
{
    return std::fabs(value * percent / 100.0);
}

std::optional<double> measuredSigmaOf(const Settings &settings, std::optional<double> myPR)
{
    const std::optional<double> sigma = settings.number(kMeasuredSigma);
    if (!sigma)
        return std::nullopt;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (settings.flag(kMeasuredSigmaIsPercent))
        return percentOf(myPR.value_or(nan), *sigma);
    // Formed exactly as the measured value itself: the power first, then the units factor; a
    // ratio is unitless.
    const std::optional<double> scaling = settings.number("myProductionRate_scaling");
    if (!scaling)
        return nan;
    const double scaled = std::fabs(powerOfTen(*scaling) * *sigma);
    if (settings.flag("flagRatiometric"))
        return scaled;
    const std::optional<double> factor
        = convert_units(settings.text("myProductionRate_units"), settings.text("tableUnits"));
    return factor ? scaled * *factor : nan;
}

std::optional<MeasuredConcentration> measuredConcentration(const Settings &settings)
{
    const std::string isotope = settings.text(kAgeIsotope);
    const std::optional<double> value = settings.number(kConcentrationValue);
    if (isotope.empty() || !value || settings.text("databaseType") != "NobleGases")
        return std::nullopt;
    // The units selector starts on ccSTP/g, so a value typed without touching it means those.
    std::string units = settings[kConcentrationUnits].isNull() ? std::string(kConcentrationCcStp)
                                                               : settings.text(kConcentrationUnits);
    if (units != kConcentrationCcStp && units != kConcentrationAtoms)
        return std::nullopt;
    const double power = powerOfTen(settings.number(kConcentrationScaling).value_or(0.0));
    MeasuredConcentration concentration { isotope, power * *value, std::move(units), std::nullopt };
    if (const std::optional<double> sigma = settings.number(kConcentrationSigma))
        concentration.sigma = settings.flag(kConcentrationSigmaIsPercent)
            ? percentOf(concentration.value, *sigma)
            : std::fabs(power * *sigma);
    return concentration;
}

} // namespace

ExposureInputs ExposureInputs::fromSettings(const Settings &settings, std::optional<double> myPR)
{
    ExposureInputs inputs;
    inputs.measuredSigma = measuredSigmaOf(settings, myPR);
    if (const std::optional<double> percent = settings.number(kModelUncertaintyPercent))
        inputs.modelUncertainty = *percent / 100.0;
    inputs.concentration = measuredConcentration(settings);
    return inputs;
}

} // namespace talveron
