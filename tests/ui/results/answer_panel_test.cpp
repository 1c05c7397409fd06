// The answer under the results table: one row of whole values per solution group.
#include "ui/results/answer_panel.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using talveron::ColumnRole;
using talveron::NumberFormat;

// Two grid rows with a terrestrial and a pair age, as the assembly lays out those columns.
talveron::ResultTableData tableWithAges()
{
    talveron::ResultTableData table;
    table.roles = { ColumnRole::Radius, ColumnRole::DepthStart, ColumnRole::DepthStop,
        ColumnRole::TerrestrialAge, ColumnRole::TerrestrialAgeSigma, ColumnRole::PairAge,
        ColumnRole::PairAgeSigma };
    table.headers = { "Radius (cm)", "Depth start (cm)", "Depth stop (cm)", "T_terr(10Be) (Ma)",
        "σT_terr(10Be) (Ma)", "T(21Ne/10Be) (Ma)", "σT(21Ne/10Be) (Ma)" };
    table.quantities = { "Radius", "Depth start", "Depth stop", "T_terr(10Be)", "σT_terr(10Be)",
        "T(21Ne/10Be)", "σT(21Ne/10Be)" };
    table.units = { "cm", "cm", "cm", "Ma", "Ma", "Ma", "Ma" };
    table.formats = { NumberFormat::fixed(1), NumberFormat::fixed(1), NumberFormat::fixed(1),
        NumberFormat::fixed(2), NumberFormat::fixed(2), NumberFormat::fixed(1),
        NumberFormat::fixed(1) };
    table.data = talveron::NumericMatrix(std::vector<std::vector<double>> { { 32, 40 }, { 24, 20 },
        { 28, 24 }, { 0.74, 0.9 }, { 0.21, 0.2 }, { 26.2, 25 }, { 1.5, 1.4 } });
    return table;
}

talveron::SolutionGroup group(std::size_t best, const std::string &label)
{
    talveron::SolutionGroup group;
    group.rows = { 0, 1 };
    group.bestRow = best;
    group.label = label;
    group.depth.include(20);
    group.depth.include(28);
    return group;
}

TEST(AnswerPanelTest, OneRowOfWholeValuesPerGroup)
{
    struct Case
    {
        const char *name;
        std::vector<talveron::SolutionGroup> groups;
        std::string summary;
        std::vector<std::vector<std::string>> values;
        std::string head;
    };
    talveron::SolutionGroup aged = group(0, "r 32–40 cm (480–940 kg), d 20–28 cm");
    aged.bestAge = 19.83;
    aged.bestAgeSigma = 1.42;
    aged.age.include(19.7);
    aged.age.include(20.7);
    talveron::SolutionGroup perArea = group(1, "r 32–40 cm, d 70–98 g/cm²");
    talveron::Concordance concordance;
    concordance.ages = { { "T3", 9.8, 1.2 }, { "T21", 25.5, 2.8 } };
    concordance.t3OverT21 = 0.38;
    concordance.possibleHeliumLoss = true;
    perArea.concordance = concordance;
    const std::vector<Case> cases = {
        { "age, terrestrial and pair ages at the best row", { aged },
            "2 rows fit both: radius 32–40 cm (480–940 kg), depth 20–28 cm; T(21Ne) 19.7–20.7 Ma",
            { { "r 32–40 cm (480–940 kg)", "d 20–28 cm", "T 19.8 ± 1.4 Ma",
                "19.7–20.7 Ma over its rows", "T_terr(10Be) 0.74 ± 0.21 Ma",
                "T(21Ne/10Be) 26.2 ± 1.5 Ma" } },
            "2 rows fit both" },
        { "depths in cm beside g/cm², the concordance's verdict", { perArea },
            "2 rows fit within 2σ: radius 32–40 cm, depth 70–98 g/cm². Masses need radii in mm.",
            { { "r 32–40 cm", "d 20–28 cm (70–98 g/cm²)", "T_terr(10Be) 0.90 ± 0.20 Ma",
                "T(21Ne/10Be) 25.0 ± 1.4 Ma", "T3 9.8 ± 1.2 Ma", "T21 25.5 ± 2.8 Ma", "T3/T21 0.38",
                "possible 3He loss" } },
            "2 rows fit within 2σ" },
        { "a verdict without groups is the line itself", {}, "No row fits both.", {},
            "No row fits both." },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        talveron::ResultTableData table = tableWithAges();
        table.solutionGroups = row.groups;
        AnswerPanel panel;
        panel.show_answers(QString::fromStdString(row.summary), table);
        EXPECT_EQ(panel.text().toStdString(), row.summary);
        EXPECT_EQ(panel.toolTip().toStdString(), row.summary) << "the whole line stays at hand";
        std::vector<std::vector<std::string>> values;
        for (const QStringList &list : panel.group_values()) {
            values.emplace_back();
            for (const QString &value : list)
                values.back().push_back(value.toStdString());
        }
        EXPECT_EQ(values, row.values);
        const auto *head = panel.findChild<QLabel *>(QStringLiteral("answer_head"));
        ASSERT_TRUE(head);
        EXPECT_EQ(head->text().toStdString(), row.head);
        // Each value is one label that never wraps and can be selected.
        for (const QLabel *label : panel.findChildren<QLabel *>())
            if (label != head && !label->text().isEmpty() && label->text().size() > 3) {
                if (label->wordWrap())
                    continue; // the hints after the groups are a sentence
                EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse)
                    << label->text().toStdString();
            }
    }
    AnswerPanel empty;
    empty.show_answers(QString(), tableWithAges());
    EXPECT_TRUE(empty.isHidden()) << "nothing to say: the default view has no panel";
}

// With the internal σ in the table, each age of the line says which σ is which.
TEST(AnswerPanelTest, TheLineNamesTheExternalAndTheInternalSigma)
{
    talveron::ResultTableData table = tableWithAges();
    table.roles.insert(table.roles.end(),
        { ColumnRole::Age, ColumnRole::AgeSigma, ColumnRole::AgeSigmaInternal,
            ColumnRole::TerrestrialAgeSigmaInternal, ColumnRole::PairAgeSigmaInternal });
    table.headers.insert(table.headers.end(),
        { "T(21Ne) (Ma)", "σT (Ma)", "σT int (Ma)", "σT_terr(10Be) int (Ma)",
            "σT(21Ne/10Be) int (Ma)" });
    table.quantities.insert(table.quantities.end(),
        { "T(21Ne)", "σT", "σT int", "σT_terr(10Be) int", "σT(21Ne/10Be) int" });
    table.units.insert(table.units.end(), 5, "Ma");
    table.formats.insert(table.formats.end(), 5, NumberFormat::general(2));
    std::vector<std::vector<double>> columns;
    for (std::size_t c = 0; c < table.data.columnCount(); ++c)
        columns.push_back(table.data.column(c));
    columns.insert(columns.end(),
        { { 19.83, 20 }, { 1.42, 1.5 }, { 0.61, 0.6 }, { 0.052, 0.05 }, { 0.83, 0.8 } });
    table.data = talveron::NumericMatrix(std::move(columns));
    talveron::SolutionGroup aged = group(0, "r 32–40 cm, d 20–28 cm");
    aged.bestAge = 19.83;
    aged.bestAgeSigma = 1.42;
    table.solutionGroups = { aged };
    AnswerPanel panel;
    panel.show_answers(QStringLiteral("2 rows fit within 2σ: radius 32–40 cm"), table);
    ASSERT_EQ(panel.group_values().size(), 1u);
    std::vector<std::string> values;
    for (const QString &value : panel.group_values().front())
        values.push_back(value.toStdString());
    EXPECT_EQ(values,
        (std::vector<std::string> { "r 32–40 cm", "d 20–28 cm",
            "T(21Ne) 19.8 ± 1.4 Ma (external; internal ± 0.61)",
            "T_terr(10Be) 0.74 ± 0.21 Ma (external; internal ± 0.052)",
            "T(21Ne/10Be) 26.2 ± 1.5 Ma (external; internal ± 0.83)" }));
}

// 45,000 groups would lay out 45,000 rows and push the table off the window: the first five get
// their rows, the others are counted.
TEST(AnswerPanelTest, ManyGroupsShowTheFirstFiveAndCountTheRest)
{
    for (const std::size_t count : { std::size_t(5), std::size_t(6), std::size_t(45000) }) {
        SCOPED_TRACE(count);
        talveron::ResultTableData table = tableWithAges();
        table.solutionGroups.assign(count, group(0, "r 32–40 cm, d 20–28 cm"));
        AnswerPanel panel;
        panel.show_answers(
            QStringLiteral("%1 rows fit within 2σ, in %1 solutions: r 32–40 cm, d 20–28 cm")
                .arg(count),
            table);
        EXPECT_EQ(panel.group_values().size(), std::min<std::size_t>(count, 5));
        const auto *more = panel.findChild<QLabel *>(QStringLiteral("more_solutions"));
        if (count <= 5) {
            EXPECT_FALSE(more);
            continue;
        }
        ASSERT_TRUE(more);
        EXPECT_EQ(more->text(),
            QStringLiteral("and %1 more solutions; Select solution lists them all").arg(count - 5));
    }
}

} // namespace
