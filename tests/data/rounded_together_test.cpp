#include "data/exposure/rounded_together.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace talveron;

namespace {

// σ rounded to two significant digits as text, and the decimal place of its second digit.
NumberFormat byText(double sigma)
{
    const double shown = NumberFormat::general(2).shown(sigma);
    return NumberFormat::fixed(std::max(0, 1 - static_cast<int>(std::floor(std::log10(shown)))));
}

} // namespace

// The place of σ's second digit, found from its logarithm where that is safe: the same place the
// rounded text gives, at every magnitude and where the rounding carries into a new digit.
TEST(RoundedTogether, SigmaPlaceIsThatOfTheRoundedText)
{
    std::vector<double> sigmas
        = { 1.0, 10.0, 0.1, 1e-5, 9.95, 9.949999, 9.950001, 0.0995, 0.09949, 99.5, 995.0, 1.05, 1.4,
              0.034, 150.0, 5e-324, 1e308, 1.7976931348623157e308, 2.2250738585072014e-308 };
    std::mt19937_64 random(36);
    for (int i = 0; i < 20000; ++i) {
        const int exponent = static_cast<int>(random() % 60) - 30;
        if (i % 3 == 0) {
            // Next to the places where the rounding or the exponent changes.
            const double edges[] = { 1.0, 9.95, 10.0 };
            const double edge = edges[random() % 3] * std::pow(10.0, exponent);
            sigmas.push_back(std::nextafter(edge, (random() % 2) ? 0.0 : HUGE_VAL));
            sigmas.push_back(edge);
            continue;
        }
        sigmas.push_back(
            std::uniform_real_distribution<double>(1.0, 10.0)(random) * std::pow(10.0, exponent));
    }
    for (const double sigma : sigmas) {
        const std::optional<NumberFormat> format = formatForSigma(sigma);
        ASSERT_TRUE(format) << sigma;
        EXPECT_EQ(*format, byText(sigma)) << std::to_string(sigma) << " " << sigma;
    }
    for (const double none : { 0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
             std::numeric_limits<double>::infinity() })
        EXPECT_FALSE(formatForSigma(none)) << none;
}
