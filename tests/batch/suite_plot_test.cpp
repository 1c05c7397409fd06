// The suite's SVG figure: what it draws and where, and its round ticks.
#include "batch/suite_plot.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace talveron::batch {
namespace {

std::size_t count(const std::string &text, const std::string &part)
{
    std::size_t found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

TEST(SuitePlotTest, DrawsTheHistogramTheDensityAndARugInsideTheFigure)
{
    const std::vector<double> ages { 7.0, 7.6, 7.1, 8.3, 6.8, 7.2, 7.4, 15.0, 22.5 };
    const AgeDistribution distribution = ageDistribution(ages, std::vector<double>(9, 0.2));
    SuitePlotOptions options;
    options.xLabel = "T<21> & more (Ma)";
    const std::string svg = suitePlotSvg(distribution, options);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("width=\"84.00mm\" height=\"60.00mm\""), std::string::npos);
    EXPECT_EQ(count(svg, "class=\"bar\""), distribution.histogram.counts.size());
    // One rug tick per age, in the rug's group.
    const std::string rug = svg.substr(svg.find("class=\"rug\""));
    EXPECT_EQ(count(rug.substr(0, rug.find("</g>")), "<line"), ages.size());
    // The density's 512 points.
    const std::string curve = svg.substr(svg.find("class=\"density\""));
    const std::string points = curve.substr(curve.find("points=\"") + 8);
    EXPECT_EQ(count(points.substr(0, points.find('"')), ","), distribution.density.x.size());
    // The label escaped, every coordinate inside the figure.
    EXPECT_NE(svg.find("T&lt;21&gt; &amp; more (Ma)"), std::string::npos);
    const std::regex coordinate("(x|x1|x2|y|y1|y2)=\"(-?[0-9.]+)\"");
    std::size_t checked = 0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), coordinate);
         it != std::sregex_iterator(); ++it) {
        const double value = std::stod((*it)[2]);
        const bool horizontal = (*it)[1].str()[0] == 'x';
        EXPECT_GE(value, 0.0) << (*it)[0];
        EXPECT_LE(value, horizontal ? 84.0 : 60.0) << (*it)[0];
        ++checked;
    }
    EXPECT_GT(checked, 40u);
}

TEST(SuitePlotTest, NiceTicks)
{
    struct Case
    {
        double low, high;
        std::vector<double> ticks;
    };
    const Case cases[] = {
        { 0.0, 10.0, { 0, 2, 4, 6, 8, 10 } },
        { 0.0, 0.061, { 0, 0.02, 0.04, 0.06 } },
        { 6.5, 8.6, { 6.5, 7.0, 7.5, 8.0, 8.5 } },
        { -3.0, 3.0, { -2, 0, 2 } },
        { 5.0, 5.0, {} },
        { 1.0, -1.0, {} },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(std::to_string(row.low) + " to " + std::to_string(row.high));
        const std::vector<double> ticks = niceTicks(row.low, row.high);
        ASSERT_EQ(ticks.size(), row.ticks.size());
        for (std::size_t i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i], row.ticks[i], 1e-12);
    }
}

} // namespace
} // namespace talveron::batch
