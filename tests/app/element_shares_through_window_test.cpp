// Each element's share through the window: the shipped examples, the results table's menu, a
// sorted table and a change of mode.
#include "app/main_window.h"
#include "core/number_text.h"
#include "recording_dialogs.h"
#include "settings/config.h"
#include "ui/results/element_shares_window.h"
#include "ui/results/production_rate_panel.h"
#include "ui/results/production_rate_table.h"
#include "ui/results/production_rate_table_model.h"
#include "ui/results/results_panel_controls.h"
#include "ui/settings_panel/settings_panel.h"
#include "ui/settings_panel/settings_panel_controls.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

class ElementSharesThroughWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const std::string examples = TALVERON_EXAMPLES_DIR;
        talveron::Settings settings;
        settings.set("databasePath", examples + "/noblegases_chondrite.json");
        settings.set("profilePath", examples + "/profiles.json");
        settings.set("profile", "H-Chondrite");
        talveron::tirel_settings() = settings;
        window = std::make_unique<MainWindow>(&dialogs);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        std::filesystem::remove(talveron::SETTINGS_FILE);
    }

    // Chooses "Element shares…" from the menu opened over display row `row`.
    void chooseSharesAt(int row)
    {
        ProductionRateTable *table = ResultsPanelControls(window->right_panel).table;
        table->scrollTo(table->model()->index(row, 0));
        QTimer::singleShot(0, table, [] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            menu->actions().last()->trigger();
            menu->close();
        });
        table->open_context_menu(table->visualRect(table->model()->index(row, 3)).center());
    }

    talveron::ElementShares expectedAt(std::size_t gridRow) const
    {
        const auto shares = window->settings_panel->pipeline().elementShares(
            talveron::CalculationInputs::fromSettings(talveron::tirel_settings()), gridRow);
        EXPECT_TRUE(shares);
        return shares.value_or(talveron::ElementShares());
    }

    RecordingDialogs dialogs;
    std::unique_ptr<MainWindow> window;
};

TEST_F(ElementSharesThroughWindowTest, OpensOnTheRowPickedInASortedTableAndFollowsChanges)
{
    ProductionRateTable *table = ResultsPanelControls(window->right_panel).table;
    ASSERT_GT(table->rowCount(), 20);
    EXPECT_EQ(window->elementSharesWindow(), nullptr);
    table->sortByColumn(3, Qt::DescendingOrder);
    const int displayRow = 7;
    const std::size_t gridRow = table->table_model().source_row(displayRow);
    ASSERT_NE(gridRow, static_cast<std::size_t>(displayRow));

    chooseSharesAt(displayRow);
    ElementSharesWindow *shares = window->elementSharesWindow();
    ASSERT_NE(shares, nullptr);
    EXPECT_TRUE(shares->isVisible());
    ASSERT_TRUE(shares->grid_row());
    EXPECT_EQ(*shares->grid_row(), gridRow);
    // The title names the row the user picked, with the table's own numbers.
    const auto number = [&](int column) {
        return QString::fromStdString(
            talveron::formatNumber(table->table_model().value(displayRow, column), ".4g"));
    };
    EXPECT_EQ(shares->title_text(),
        QStringLiteral("radius %1 cm, depth %2\u2013%3 cm: 22Ne")
            .arg(number(0), number(1), number(2)));
    ASSERT_TRUE(shares->shares());
    EXPECT_EQ(shares->shares()->tsv(), expectedAt(gridRow).tsv());

    // Another row, picked in the table itself.
    table->setCurrentIndex(table->model()->index(2, 0));
    const std::size_t picked = table->table_model().source_row(2);
    EXPECT_EQ(*shares->grid_row(), picked);

    // The results change: the window shows the same grid row's shares of numerator and divisor.
    ui(*window->settings_panel).checkbox_ratio->click();
    ASSERT_TRUE(shares->shares());
    EXPECT_EQ(*shares->grid_row(), picked);
    ASSERT_EQ(shares->shares()->columns.size(), 2U);
    EXPECT_TRUE(shares->title_text().endsWith(QStringLiteral(": 22Ne/21Ne")));
    const talveron::ElementShares &ratio = *shares->shares();
    EXPECT_EQ(ratio.tsv(), expectedAt(*shares->grid_row()).tsv());
    // Na makes more 22Ne than 21Ne: the reason 22Ne/21Ne depends on Na.
    bool sawNa = false;
    for (std::size_t i = 0; i < ratio.elements.size(); ++i) {
        if (ratio.elements[i] != "Na")
            continue;
        sawNa = true;
        EXPECT_GT(ratio.columns[0].percents[i], ratio.columns[1].percents[i]);
    }
    EXPECT_TRUE(sawNa);
}

} // namespace
