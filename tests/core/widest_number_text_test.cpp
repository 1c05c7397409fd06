#include "core/widest_number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace talveron;

namespace {

int widthOf(const std::string &text, const CharacterWidths &widths)
{
    int width = 0;
    for (const char c : text)
        width += widths[static_cast<unsigned char>(c) & 0x7f];
    return width;
}

// Every text made and measured: the first of the greatest width.
std::optional<WidestText> everyText(const std::vector<double> &values,
    const std::vector<NumberFormat> &formats, const std::vector<std::size_t> &which,
    const CharacterWidths &widths)
{
    std::optional<WidestText> widest;
    for (const std::size_t i : which) {
        const std::string text = (formats.size() == 1 ? formats[0] : formats[i]).text(values[i]);
        const int width = widthOf(text, widths);
        if (!widest || width > widest->width)
            widest = WidestText { i, width, text };
    }
    return widest;
}

CharacterWidths randomWidths(std::mt19937 &random)
{
    CharacterWidths widths {};
    for (int &width : widths)
        width = 3 + static_cast<int>(random() % 9);
    return widths;
}

} // namespace

// The widest text is found without making every text: it must be the one that making every text
// finds, in every format, at every magnitude and sign, where rounding adds a digit, and in fonts
// whose digits, signs and points differ in width.
TEST(WidestNumberText, IsTheWidestOfEveryText)
{
    const std::vector<NumberFormat> formats = { NumberFormat::fixed(0), NumberFormat::fixed(1),
        NumberFormat::fixed(4), NumberFormat::general(0), NumberFormat::general(1),
        NumberFormat::general(3), NumberFormat::general(5), NumberFormat::general(9),
        NumberFormat(), NumberFormat::saturation() };
    const std::vector<double> special = { 0.0, -0.0, 9.9999, 9.99995, -9.99995, 0.099995, 99999.5,
        999995.0, 1e-5, 9.99995e-5, 0.0001, -0.00012345, 1e15, 1e100, -1e-300, 5e-324,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), 1.0, -1.0, 0.5, 0.05, 0.95, 123456.0 };
    std::mt19937 random(36);
    for (int round = 0; round < 1000; ++round) {
        const CharacterWidths widths = randomWidths(random);
        const std::size_t count = 1 + random() % 60;
        std::vector<double> values;
        for (std::size_t i = 0; i < count; ++i) {
            if (random() % 4 == 0) {
                values.push_back(special[random() % special.size()]);
                continue;
            }
            // Where rounding to some digit count carries into a new digit: 9.5, 99.95, ...
            if (random() % 4 == 0) {
                const double edge = 10.0 - 0.5 * std::pow(10.0, -static_cast<int>(random() % 8));
                const double nudge = 1.0 + (static_cast<int>(random() % 5) - 2) * 1e-15;
                values.push_back((random() % 2 ? -1.0 : 1.0) * edge * nudge
                    * std::pow(10.0, static_cast<int>(random() % 12) - 6));
                continue;
            }
            const double mantissa = std::uniform_real_distribution<double>(-10.0, 10.0)(random);
            values.push_back(mantissa * std::pow(10.0, static_cast<int>(random() % 30) - 15));
        }
        std::vector<std::size_t> which;
        for (std::size_t i = 0; i < count; ++i)
            if (random() % 5 != 0)
                which.push_back(i);
        std::vector<NumberFormat> cellFormats;
        for (std::size_t i = 0; i < count; ++i)
            cellFormats.push_back(formats[random() % formats.size()]);
        const std::vector<std::vector<NumberFormat>> formatSets
            = { { formats[random() % formats.size()] }, cellFormats };
        for (const auto &set : formatSets) {
            SCOPED_TRACE(
                "round " + std::to_string(round) + (set.size() == 1 ? ", one format" : ""));
            const std::optional<WidestText> expected = everyText(values, set, which, widths);
            const std::optional<WidestText> found = widestNumberText(values, set, which, widths);
            ASSERT_EQ(found.has_value(), expected.has_value());
            if (!expected)
                continue;
            EXPECT_EQ(found->index, expected->index);
            EXPECT_EQ(found->width, expected->width);
            EXPECT_EQ(found->text, expected->text);
        }
    }
}

// Where one character is far wider than a digit, a shorter text is the wider one.
TEST(WidestNumberText, ShorterTextsWithWideCharactersWin)
{
    struct Row
    {
        const char *name;
        char wide; // this character is six digits wide
        std::vector<double> values;
        NumberFormat format;
        std::size_t widest;
    };
    const Row rows[] = {
        { "a minus sign", '-', { 123.0, -1.0 }, NumberFormat::fixed(0), 1 },
        { "a minus sign on a zero", '-', { 12.0, -0.0 }, NumberFormat::general(3), 1 },
        { "a point", '.', { 12345.0, 1.5 }, NumberFormat::general(5), 1 },
        { "an exponent", 'e', { 0.0001234, 1.234e-5 }, NumberFormat::general(4), 1 },
        { "an exponent's sign", '+', { 1234.5, 1e6 }, NumberFormat::general(5), 1 },
        { "the first of equal widths", '-', { 1.0, 2.0, 3.0 }, NumberFormat::fixed(1), 0 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        CharacterWidths widths {};
        widths.fill(5);
        widths[static_cast<unsigned char>(row.wide)] = 30;
        std::vector<std::size_t> which(row.values.size());
        for (std::size_t i = 0; i < which.size(); ++i)
            which[i] = i;
        const std::optional<WidestText> found
            = widestNumberText(row.values, { row.format }, which, widths);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->index, row.widest) << found->text;
    }
}
