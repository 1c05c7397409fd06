#include "core/delimited_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using talveron::TextRow;

struct Case
{
    const char *name;
    std::vector<TextRow> rows;
    std::string tsv;
    std::string csv;
};

TEST(DelimitedTextTest, JoinsFieldsAndLinesAndQuotesOnlyWhereCsvNeedsIt)
{
    const std::vector<Case> cases = {
        { "no rows", {}, "", "" },
        { "header line only, no final line feed", { { "Radius", "Depth" } }, "Radius\tDepth",
            "Radius,Depth" },
        { "numbers need no quotes", { { "r", "x" }, { "5.0", "1.5e-09" }, { "-0", "nan" } },
            "r\tx\n5.0\t1.5e-09\n-0\tnan", "r,x\n5.0,1.5e-09\n-0,nan" },
        { "empty fields stay empty", { { "", "a", "" } }, "\ta\t", ",a," },
        { "comma quoted in csv only", { { "a,b", "c" } }, "a,b\tc", "\"a,b\",c" },
        { "quotation marks doubled", { { "say \"hi\"" } }, "say \"hi\"", "\"say \"\"hi\"\"\"" },
        { "line breaks quoted", { { "two\nlines", "cr\r" } }, "two\nlines\tcr\r",
            "\"two\nlines\",\"cr\r\"" },
        { "tab needs no csv quotes", { { "a\tb" } }, "a\tb", "a\tb" },
        { "UTF-8 kept byte for byte", { { "Δ(meas-calc)", "22Ne/21Ne" } },
            "Δ(meas-calc)\t22Ne/21Ne", "Δ(meas-calc),22Ne/21Ne" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(talveron::tabSeparatedText(c.rows), c.tsv);
        EXPECT_EQ(talveron::commaSeparatedText(c.rows), c.csv);
    }
}

} // namespace
