#include "core/exact_bits.h"
#include "core/plain_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

TEST(PlainTextTest, TrimmedTakesOnlySpacesAndTabsFromTheEnds)
{
    struct Case
    {
        const char *name;
        std::string text;
        std::string expected;
    };
    const std::vector<Case> cases = {
        { "empty", "", "" },
        { "blanks only", " \t \t", "" },
        { "both ends", " \tRadius\t ", "Radius" },
        { "inner blanks kept", "  depth start ", "depth start" },
        { "one character", " x", "x" },
        { "line ends are not blanks", "\r a \n", "\r a \n" },
        { "UTF-8 kept", " σT ", "σT" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(talveron::trimmed(c.text), c.expected);
    }
}

TEST(PlainTextTest, LowerAsciiLowersOnlyAToZ)
{
    // '@' and '[' stand just outside A to Z, '`' and '{' just outside a to z.
    EXPECT_EQ(talveron::lowerAscii("@AZ[`az{"), "@az[`az{");
    EXPECT_EQ(talveron::lowerAscii("Depth_Start 21NE"), "depth_start 21ne");
    // The bytes of a non-ASCII capital stay as they are.
    EXPECT_EQ(talveron::lowerAscii("ÄΣ"), "ÄΣ");
    EXPECT_EQ(talveron::lowerAscii(""), "");
}

TEST(PlainTextTest, EndsWith)
{
    EXPECT_TRUE(talveron::endsWith("rates.JSON.json", ".json"));
    EXPECT_TRUE(talveron::endsWith(".json", ".json"));
    EXPECT_TRUE(talveron::endsWith("anything", ""));
    EXPECT_FALSE(talveron::endsWith("json", ".json"));
    EXPECT_FALSE(talveron::endsWith("rates.JSON", ".json"));
    EXPECT_FALSE(talveron::endsWith("", "x"));
}

TEST(PlainTextTest, NextLineSplitsAtLineFeedsAndDropsOneCarriageReturn)
{
    struct Case
    {
        const char *name;
        std::string text;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        { "empty text is one empty line", "", { "" } },
        { "no line feed", "a", { "a" } },
        { "final line feed gives an empty last line", "a\n", { "a", "" } },
        { "CRLF", "# k: v\r\nb", { "# k: v", "b" } },
        { "lone CR at the end", "a\r", { "a" } },
        { "only the CR before the line feed goes", "a\r\r\nb\rc", { "a\r", "b\rc" } },
        { "empty lines", "\n\n", { "", "", "" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> lines;
        std::size_t at = 0;
        while (at <= c.text.size())
            lines.emplace_back(talveron::nextLine(c.text, at));
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(at, c.text.size() + 1);
    }
    // Past the end it stays past the end.
    std::size_t at = 7;
    EXPECT_EQ(talveron::nextLine("abc", at), "");
    EXPECT_EQ(at, 4u);
}

TEST(ExactBitsTest, EqualOnlyForTheSameNumberWithBothZerosOne)
{
    using talveron::exactBits;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(exactBits(-0.0), exactBits(0.0));
    EXPECT_EQ(exactBits(25.0), exactBits(25.0));
    EXPECT_NE(exactBits(1.0), exactBits(std::nextafter(1.0, 2.0)));
    EXPECT_NE(exactBits(1.0), exactBits(-1.0));
    EXPECT_NE(exactBits(inf), exactBits(-inf));
    // 0.1 + 0.2 is not 0.3: a key of exact equality must keep them apart.
    EXPECT_NE(exactBits(0.1 + 0.2), exactBits(0.3));
    // A NaN is a number of its own bits, never a zero.
    EXPECT_EQ(exactBits(nan), exactBits(nan));
    EXPECT_NE(exactBits(nan), exactBits(0.0));
    EXPECT_NE(exactBits(nan), exactBits(-nan));
}

} // namespace
