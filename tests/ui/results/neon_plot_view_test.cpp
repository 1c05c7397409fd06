// The neon three-isotope view of a separation: what it draws for a point inside the mixing
// triangle, and what it says instead for one outside it or inputs that do not go together.
#include "data/deconvolution/end_member_file.h"
#include "ui/results/neon/neon_plot_view.h"
#include "ui/results/plot/navigation_toolbar.h"

#include <qcustomplot.h>

#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace talveron;

deconvolution::EndMemberLibrary library()
{
    const deconvolution::EndMemberReadResult read
        = deconvolution::parseEndMemberLibrary(R"({"end_members": [
        {"id": "air", "kind": "trapped", "source": "t",
         "values": {"ne20_22": 9.8, "ne21_22": 0.029}},
        {"id": "sw", "kind": "trapped", "source": "t",
         "values": {"ne20_22": 13.78, "ne21_22": 0.0329}},
        {"id": "c", "kind": "cosmogenic", "source": "t",
         "values": {"ne20_22": {"value": 0.85, "range": [0.8, 0.9]}}}]})");
    EXPECT_TRUE(read.ok) << read.error;
    return read.library;
}

std::optional<RawGasFeed> feedOf(
    double a, double b, const std::string &trapped, const deconvolution::EndMemberLibrary &ends)
{
    CalculationInputs inputs;
    inputs.rawGas.ne20_22 = { a, 0.05 };
    inputs.rawGas.ne21_22 = { b, 0.004 };
    inputs.rawGas.trappedNe = trapped;
    return feedRawGas(inputs, ends);
}

TEST(NeonPlotViewTest, DrawsThePointTheEndMembersAndTheMixingLine)
{
    const deconvolution::EndMemberLibrary ends = library();
    NeonPlotView view;
    view.showFeed(feedOf(5.325, 0.4645, "air", ends), &ends);
    ASSERT_TRUE(view.plot());
    ASSERT_NE(view.measuredPoint(), nullptr);
    EXPECT_DOUBLE_EQ(view.measuredPoint()->data()->begin()->key, 5.325);
    ASSERT_NE(view.chosenPoint(), nullptr);
    EXPECT_DOUBLE_EQ(view.chosenPoint()->data()->begin()->key, 9.8);
    EXPECT_EQ(view.endMemberPoints()->dataCount(), 2);
    ASSERT_NE(view.mixingLine(), nullptr);
    // From the trapped end-member through the point to (a_c, (21/22)c) = (0.85, 0.9).
    const auto last = view.mixingLine()->data()->end() - 1;
    EXPECT_NEAR(last->key, 0.85, 1e-9);
    EXPECT_NEAR(last->value, 0.9, 1e-9);
    EXPECT_NE(view.ellipse(), nullptr);
    EXPECT_NE(view.mixingLineInRange(), nullptr);
    EXPECT_TRUE(view.note->isHidden());

    // Saved as the other views are, in each of their formats.
    const QTemporaryDir folder;
    for (const char *name : { "neon.png", "neon.pdf", "neon.svg" }) {
        SCOPED_TRACE(name);
        const QString path = folder.filePath(QLatin1String(name));
        view.resize(640, 480);
        EXPECT_TRUE(view.toolbar->saveFigure(path));
        EXPECT_GT(QFileInfo(path).size(), 0);
    }
}

TEST(NeonPlotViewTest, SaysWhyInsteadOfALine)
{
    const deconvolution::EndMemberLibrary ends = library();
    NeonPlotView view;
    view.showFeed(feedOf(10.5, 0.03, "air", ends), &ends);
    ASSERT_TRUE(view.plot());
    EXPECT_EQ(view.mixingLine(), nullptr);
    EXPECT_TRUE(view.note->text().contains("outside the mixing triangle"))
        << view.note->text().toStdString();

    view.showFeed(feedOf(5.3, 0.46, "rock", ends), &ends);
    EXPECT_FALSE(view.plot());
    EXPECT_EQ(view.measuredPoint(), nullptr);
    EXPECT_TRUE(view.note->text().startsWith("Not separated: The end-member 'rock'"))
        << view.note->text().toStdString();

    view.showFeed(std::nullopt, nullptr);
    EXPECT_TRUE(view.note->text().contains("No end-member library"));
}

} // namespace
