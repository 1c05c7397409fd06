#include "data/exposure/rounded_together.h"

#include "core/number_text.h"
#include "data/calculation/calculation.h"

#include <algorithm>
#include <cmath>

namespace talveron {

namespace {

// The decimal place of σ's second significant digit, from σ rounded to two digits: 1 for 1.4,
// 3 for 0.034, -1 for 150.
std::optional<int> decimalsOf(double sigma)
{
    if (!std::isfinite(sigma) || sigma <= 0.0)
        return std::nullopt;
    // Most σ lie well between the places where the rounding to two digits, or the exponent, could
    // go either way: their place follows from the logarithm alone, with no text made (a change
    // rounds thousands of σ). Near those places the rounded text decides.
    constexpr double kNear = 1e-9;
    const double logarithm = std::log10(sigma);
    const double exponent = std::floor(logarithm);
    const double mantissa = std::pow(10.0, logarithm - exponent);
    if (std::fabs(exponent) < 300 && mantissa > 1.0 + kNear && mantissa < 10.0 - kNear
        && std::fabs(mantissa - 9.95) > kNear) {
        return 1 - static_cast<int>(exponent) - (mantissa > 9.95 ? 1 : 0);
    }
    const double shown = NumberFormat::general(2).shown(sigma);
    return 1 - static_cast<int>(std::floor(std::log10(shown)));
}

} // namespace

std::optional<NumberFormat> formatForSigma(double sigma)
{
    const std::optional<int> decimals = decimalsOf(sigma);
    if (!decimals)
        return std::nullopt;
    return NumberFormat::fixed(std::max(*decimals, 0));
}

std::vector<NumberFormat> formatsForSigmas(
    const std::vector<double> &sigmas, const NumberFormat &fallback)
{
    std::vector<NumberFormat> formats;
    formats.reserve(sigmas.size());
    for (const double sigma : sigmas)
        formats.push_back(formatForSigma(sigma).value_or(fallback));
    return formats;
}

RoundedFormats formatsRoundedTogether(const std::vector<double> &sigmas,
    const NumberFormat &valueFallback, const NumberFormat &sigmaFallback)
{
    RoundedFormats formats;
    formats.value.reserve(sigmas.size());
    formats.sigma.reserve(sigmas.size());
    for (const double sigma : sigmas) {
        const std::optional<NumberFormat> rounded = formatForSigma(sigma);
        formats.value.push_back(rounded.value_or(valueFallback));
        formats.sigma.push_back(rounded.value_or(sigmaFallback));
    }
    return formats;
}

RoundedTogether roundTogether(double value, std::optional<double> sigma)
{
    const std::optional<int> decimals = sigma ? decimalsOf(*sigma) : std::nullopt;
    if (!decimals || !std::isfinite(value))
        return { NumberFormat::general(4).text(value), std::string() };
    if (*decimals >= 0)
        return { NumberFormat::fixed(*decimals).text(value),
            NumberFormat::fixed(*decimals).text(*sigma) };
    // Tens, hundreds, ...: both rounded to that place and written without an exponent.
    const double unit = powerOfTen(-*decimals);
    const double roundedValue = std::round(value / unit) * unit;
    const double roundedSigma = std::round(*sigma / unit) * unit;
    // Beyond 2^53 a number written in full shows digits of its binary form, which no σ carries
    // (4.1e23 as 409999999999999995805696): the shortest text that reads back shows only σ's.
    constexpr double kExactIntegers = 9007199254740992.0;
    if (std::fabs(roundedValue) >= kExactIntegers || roundedSigma >= kExactIntegers)
        return { numberText(roundedValue), numberText(roundedSigma) };
    return { NumberFormat::fixed(0).text(roundedValue), NumberFormat::fixed(0).text(roundedSigma) };
}

std::string valueWithSigmaText(double value, std::optional<double> sigma)
{
    const RoundedTogether texts = roundTogether(value, sigma);
    return texts.sigma.empty() ? texts.value : texts.value + " \u00b1 " + texts.sigma;
}

} // namespace talveron
