/*
 * Pins down how numbers become text and text becomes numbers: the shortest text that reads back,
 * the cell formats with fixed or significant digits, and a strict decimal reader. The last test
 * joins them: it formats a value, reads the text back and expects NumberFormat to reach the same
 * verdict against a bound.
 */
#include "core/number_format.h"
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace talveron;

TEST(NumberText, WritesTheShortestTextThatReadsBack)
{
    struct Row
    {
        double value;
        const char *text;
    };
    // The rows sit on both sides of the change to exponent form: 0.0001 and 9999999999999998.0 are
    // written out, 1e-05 and 1e+16 are not. The sign of zero is kept, while that of NaN is
    // dropped.
    const Row rows[] = {
        { 100.0, "100.0" },
        { 0.978, "0.978" },
        { 0.0001, "0.0001" },
        { 1e-5, "1e-05" },
        { 2.5e16, "2.5e+16" },
        { 1e16, "1e+16" },
        { 9999999999999998.0, "9999999999999998.0" },
        { 0.1 + 0.2, "0.30000000000000004" },
        { -0.0, "-0.0" },
        { 0.0, "0.0" },
        { -2.5, "-2.5" },
        { 1.5e-9, "1.5e-09" },
        { 1e100, "1e+100" },
        { 123456.789, "123456.789" },
        { HUGE_VAL, "inf" },
        { -HUGE_VAL, "-inf" },
        { std::nan(""), "nan" },
        { -std::nan(""), "nan" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(numberText(row.value), row.text);
    }
    EXPECT_EQ(numberText(std::int64_t { 2 }), "2");
    EXPECT_EQ(numberText(std::int64_t { -9 }), "-9");
    EXPECT_EQ(numberText(JsonValue(2)), "2");
    EXPECT_EQ(numberText(JsonValue(2.0)), "2.0");
}

TEST(FormatNumber, FollowsTheCellFormats)
{
    struct Row
    {
        double value;
        const char *format;
        const char *text;
    };
    // Rounding works on the exact binary value and sends true ties to the even digit: 2.25 gives
    // 2.2, 0.125 gives 0.12 and 0.375 gives 0.38. With .5g the exponent is judged after rounding,
    // so 99999.5 becomes 1e+05. An empty or unknown format falls back to the shortest text.
    const Row rows[] = {
        { 12.3456789, ".5g", "12.346" },
        { 0.00012345, ".5g", "0.00012345" },
        { 0.000012345, ".5g", "1.2345e-05" },
        { 1.5e-9, ".5g", "1.5e-09" },
        { 99999.5, ".5g", "1e+05" },
        { 3, ".5g", "3" },
        { 0, ".5g", "0" },
        { -0.0, ".5g", "-0" },
        { 1.1111111, ".5g", "1.1111" },
        { 0.0888889, ".5g", "0.088889" },
        { -0.05, ".5g", "-0.05" },
        { 5, ".1f", "5.0" },
        { 2.25, ".1f", "2.2" },
        { -0.0, ".1f", "-0.0" },
        { 7, ".2f", "7.00" },
        { 0.125, ".2f", "0.12" },
        { 0.375, ".2f", "0.38" },
        { 10.004, ".2f", "10.00" },
        { 1e22, ".1f", "10000000000000000000000.0" },
        { 0.1, ".20f", "0.10000000000000000555" },
        { HUGE_VAL, ".2f", "inf" },
        { -HUGE_VAL, ".5g", "-inf" },
        { -std::nan(""), ".5g", "nan" },
        { 2.5, "", "2.5" },
        { 2.5, "bogus", "2.5" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.format) + " " + row.text);
        EXPECT_EQ(formatNumber(row.value, row.format), row.text);
    }
}

TEST(ReadNumber, AcceptsDecimalTextsAndTheNonFiniteWords)
{
    struct Row
    {
        std::string text;
        std::optional<double> value;
    };
    // The long rows need digits and exponent taken together: 0.00 followed by 400 nines is about
    // 0.01, so with e310 it is 1e308 and in range, though the exponent alone is not. Overflow
    // gives infinity and underflow zero; nullopt means that the text as a whole is not a number.
    const Row rows[] = {
        { "0." + std::string(400, '0') + "1", 0.0 },
        { std::string(400, '9'), HUGE_VAL },
        { "-0.00" + std::string(400, '9') + "e-330", -0.0 },
        { "0.00" + std::string(400, '9') + "e310", 1e308 },
        { "10", 10.0 },
        { " 2.5 ", 2.5 },
        { "\t-3e2\n", -300.0 },
        { "+.5", 0.5 },
        { "5.", 5.0 },
        { "1E-3", 0.001 },
        { "1e999", HUGE_VAL },
        { "1e-999", 0.0 },
        { "inf", HUGE_VAL },
        { "-Infinity", -HUGE_VAL },
        { "", std::nullopt },
        { "  ", std::nullopt },
        { "abc", std::nullopt },
        { "1,5", std::nullopt },
        { "1e", std::nullopt },
        { ".", std::nullopt },
        { "0x10", std::nullopt },
        { "1 2", std::nullopt },
        { "nan(1)", std::nullopt },
        { "--1", std::nullopt },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(readNumber(row.text), row.value);
    }
    // NaN differs from itself, so it can't be a row of the table above, which compares with ==.
    const auto nan = readNumber(" NaN ");
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(*nan));
}

TEST(NumberFormatTest, ShownNumberIsTheFormattedCellReadBack)
{
    // The cell's text read back is the window's rule; the judgement must agree with it everywhere,
    // above all next to the bound, where rounding decides.
    const auto byText = [](double value, const char *format, double maximum) {
        const std::optional<double> shown = readNumber(formatNumber(value, format));
        // The shown number decides, not the value: 10.004 under .2f reads back as 10.00 and counts
        // as at most 10.
        return shown && !std::isnan(*shown) && *shown <= maximum;
    };
    for (const char *format : { ".2f", ".1f", ".0f", ".5g" }) {
        for (const double maximum : { 0.0, 2.0, 10.0, 24.99, 1e6, 1e300 }) {
            SCOPED_TRACE(std::string(format) + " at most " + numberText(maximum));
            for (int step = -3000; step <= 3000; ++step) {
                // The step grows with the bound, or it would be lost in rounding at 1e300. It is
                // 1e-5 at 0, about 0.01 at 1e6 and about 1e292 at 1e300.
                const double value = maximum + step * 1e-5 * (1.0 + maximum * 1e-3);
                const NumberFormat parsed = NumberFormat::parse(format);
                ASSERT_EQ(parsed.shownAtMost(value, maximum), byText(value, format, maximum))
                    << numberText(value);
                ASSERT_EQ(shownValue(value, parsed), readNumber(formatNumber(value, format)))
                    << numberText(value);
            }
        }
    }
    const double inf = std::numeric_limits<double>::infinity();
    for (const double value : { inf, -inf, std::nan(""), 0.005, 0.015, 9.995, 10.005 })
        EXPECT_EQ(NumberFormat::fixed(2).shownAtMost(value, 10.0), byText(value, ".2f", 10.0))
            << value;
}
