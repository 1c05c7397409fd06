#include "data/results/column_tips.h"

#include <cctype>

namespace talveron::column_tips {

namespace {

const std::string kModel = "u the model uncertainty as a fraction";

// The power of "10^{power}*{rest}", with the rest; absent for units without one.
bool splitPower(const std::string &units, std::string &power, std::string &rest)
{
    if (units.compare(0, 3, "10^") != 0)
        return false;
    std::size_t end = 3;
    if (end < units.size() && units[end] == '-')
        ++end;
    const std::size_t digits = end;
    while (end < units.size() && std::isdigit(static_cast<unsigned char>(units[end])))
        ++end;
    if (end == digits || end + 1 >= units.size() || units[end] != '*')
        return false;
    power = units.substr(3, end - 3);
    rest = units.substr(end + 1);
    return true;
}

} // namespace

std::string unitsInWords(const std::string &units)
{
    std::string power;
    std::string rest;
    if (!splitPower(units, power, rest))
        return "in " + units;
    const std::string negated = power[0] == '-' ? power.substr(1) : "-" + power;
    return "in " + rest + ", shown multiplied by 10^" + power + ": a number 2.5 means 2.5·10^"
        + negated + " " + rest;
}

std::string radius(const std::string &, const std::string &)
{
    return "Radius of the meteoroid, in cm";
}

std::string depthStart(const std::string &, const std::string &)
{
    return "Upper end of the depth interval, measured from the meteoroid's surface, in cm";
}

std::string depthStop(const std::string &, const std::string &)
{
    return "Lower end of the depth interval, measured from the meteoroid's surface, in cm";
}

std::string depthStartPerArea(const std::string &, const std::string &)
{
    return "Upper end of the depth interval as the mass of material above it per unit area: its "
           "depth in cm times the meteoroid's density, in g/cm²";
}

std::string depthStopPerArea(const std::string &, const std::string &)
{
    return "Lower end of the depth interval as the mass of material above it per unit area: its "
           "depth in cm times the meteoroid's density, in g/cm²";
}

std::string calculatedRate(const std::string &isotope, const std::string &units)
{
    return "Calculated production rate of " + isotope + ", the reference isotope, "
        + unitsInWords(units);
}

std::string calculatedRatio(const std::string &numerator, const std::string &denominator)
{
    return "Calculated ratio of the production rates " + numerator + " / " + denominator
        + ", unitless";
}

std::string difference(const std::string &units, const std::string &)
{
    if (units.empty())
        return "Measured minus calculated ratio, unitless";
    return "Measured minus calculated value, " + unitsInWords(units);
}

std::string percent(const std::string &, const std::string &)
{
    return "Absolute difference between measured and calculated value: |measured − calculated| / "
           "measured × 100, in %";
}

std::string sigmaDistance(const std::string &, const std::string &)
{
    return "How many standard deviations the measured value lies from the calculated one: "
           "|measured − calculated| / σ, with σ = √(σ_measured² + (u · calculated)²), "
        + kModel + "; unitless. Rows within 1σ and 2σ are tinted";
}

std::string secondSigmaDistance(const std::string &quantity, const std::string &)
{
    return "How many standard deviations the second measurement (" + quantity
        + ") lies from its calculated value: |measured − calculated| / σ, with σ = √(σ_second² + "
          "(u · calculated)²), "
        + kModel + "; unitless";
}

std::string age(const std::string &isotope, const std::string &)
{
    return "Exposure age from " + isotope
        + ": T = C / P, the measured concentration C over this row's calculated production rate P "
          "of "
        + isotope + ", in Ma (10^6 years)";
}

std::string ageSigma(const std::string &, const std::string &)
{
    return "1σ of the exposure age, in Ma: σT = √((σC / P)² + (u · T)²), σC the concentration's "
           "1σ, "
        + kModel;
}

std::string isotopeRate(const std::string &isotope, const std::string &units)
{
    return "Calculated production rate of " + isotope + ", " + unitsInWords(units);
}

std::string saturatedRate(const std::string &radionuclide, const std::string &)
{
    return "Saturated production rate P of " + radionuclide
        + " at this row: the activity a long exposure reaches, in dpm/kg";
}

std::string activityRatio(const std::string &radionuclide, const std::string &)
{
    return "Measured activity A of " + radionuclide + " over its saturated production rate P at "
        + "this row, unitless";
}

std::string saturationState(const std::string &radionuclide, const std::string &)
{
    return "Whether the measured activity of " + radionuclide + " lies below, at or above its "
        + "saturated production rate P at this row, judged against their combined 1σ";
}

std::string terrestrialAge(const std::string &radionuclide, const std::string &)
{
    return "Terrestrial age of a find from the measured activity A of " + radionuclide
        + ": A = P·(1 − e^(−λ·T_exp))·e^(−λt), so t = ln(P·(1 − e^(−λ·T_exp))/A)/λ, P this row's "
          "saturated production rate, λ = ln 2/T½ and T_exp the sample's exposure age (without "
          "one, 1 − e^(−λ·T_exp) = 1), in Ma";
}

std::string terrestrialAgeSigma(const std::string &, const std::string &)
{
    return "1σ of the terrestrial age, first order from σ_A, σ_P, σ(T_exp) and σ(T½), in Ma";
}

std::string shortExposureAge(const std::string &radionuclide, const std::string &)
{
    return "Exposure age of a short exposure from the activity A of " + radionuclide
        + ": A = P·(1 − e^(−λT)), T = −ln(1 − A/P)/λ, in Ma";
}

std::string shortExposureAgeSigma(const std::string &radionuclide, const std::string &)
{
    return "1σ of the short-exposure age from " + radionuclide
        + ", in Ma, first order from σ_A, σ_P and σ(T½)";
}

std::string pairProductionRatio(const std::string &stable, const std::string &radionuclide)
{
    return "Calculated production ratio P(" + stable + ") / P(" + radionuclide
        + ") at this row, in atoms per atom";
}

std::string pairAge(const std::string &stable, const std::string &radionuclide)
{
    return "Pair age from " + stable + "/" + radionuclide
        + ": the exposure T that gives the stable nuclide's concentration and the radionuclide's "
          "activity together, C_S/(r·A') = T/(1 − e^(−λT)), r this row's production ratio, in Ma";
}

std::string pairAgeSigma(const std::string &stable, const std::string &radionuclide)
{
    return "1σ of the exposure age from the pair " + stable + " and " + radionuclide + ", in Ma";
}

std::string concordanceAge(const std::string &label, const std::string &isotope)
{
    return label + ": exposure age from " + isotope + ", T = C / P, the measured concentration C "
        + "over this row's calculated production rate P of " + isotope + ", in Ma (10^6 years)";
}

std::string concordanceAgeSigma(const std::string &label, const std::string &isotope)
{
    return "1σ of " + label + ", the exposure age from " + isotope + ", in Ma: σT = √((σC / P)² + "
        + "(u · T)²), σC the concentration's 1σ, " + kModel;
}

std::string concordanceRatio(const std::string &numerator, const std::string &denominator)
{
    return "Ratio of the exposure ages " + numerator + " / " + denominator
        + ", unitless; 1 where the two nuclides agree";
}

std::string internalSigma(const std::string &externalHeader, const std::string &)
{
    return "Internal 1σ, in Ma: from the measured values' σ alone (concentrations, activities, a "
           "given terrestrial age), without the model uncertainty of the production rates and "
           "the half-lives' σ; the one to compare ages that share one production-rate "
           "calibration. "
        + externalHeader + " beside it is the external σ, which adds them";
}

} // namespace talveron::column_tips
