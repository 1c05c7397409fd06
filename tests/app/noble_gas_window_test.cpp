// Measured noble gases through the window: no tab and no change without them; with neon the
// three-isotope tab appears beside the other views and draws the separation.
#include "app/main_window.h"
#include "recording_dialogs.h"
#include "scratch_dir.h"
#include "support/read_file.h"
#include "ui/results/neon/neon_plot_view.h"
#include "ui/results/production_rate_panel.h"
#include "ui/settings_panel/raw_gas_group.h"
#include "ui/settings_panel/settings_panel.h"
#include "ui/settings_panel/settings_panel_controls.h"
#include "worked_example_window.h"

#include <qcustomplot.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

using NobleGasWindowTest = WorkedExampleWindowTest;

TEST_F(NobleGasWindowTest, TheNeonTabShowsOnlyWhileNeonIsMeasured)
{
    auto *tabs = window->right_panel->findChild<QTabWidget *>(QStringLiteral("view_tabs"));
    ASSERT_NE(tabs, nullptr);
    auto *neon = window->right_panel->findChild<NeonPlotView *>(QStringLiteral("neonPlot"));
    ASSERT_NE(neon, nullptr);
    const int index = tabs->indexOf(neon);
    ASSERT_GE(index, 0);
    EXPECT_FALSE(tabs->isTabVisible(index)) << "no neon given: the views are as they were";

    RawGasGroup *group
        = window->settings_panel->findChild<RawGasGroup *>(QStringLiteral("raw_gas_group"));
    ASSERT_NE(group, nullptr);
    group->set_folded(false);
    type(group->findChild<QLineEdit *>(QStringLiteral("numerical_raw_ne20_22")), "5.325");
    type(group->findChild<QLineEdit *>(QStringLiteral("numerical_raw_ne21_22")), "0.4645");
    pick(group->findChild<QComboBox *>(QStringLiteral("dropdown_trapped_ne")), "Air");
    EXPECT_TRUE(tabs->isTabVisible(index));
    tabs->setCurrentIndex(index);
    QApplication::processEvents();
    ASSERT_TRUE(neon->plot()) << neon->note->text().toStdString();
    ASSERT_NE(neon->measuredPoint(), nullptr);
    EXPECT_DOUBLE_EQ(neon->measuredPoint()->data()->begin()->key, 5.325);
    EXPECT_NE(neon->mixingLine(), nullptr);

    // Emptied again, the tab goes.
    tabs->setCurrentIndex(0);
    for (const char *field : { "numerical_raw_ne20_22", "numerical_raw_ne21_22" })
        type(group->findChild<QLineEdit *>(QLatin1String(field)), "");
    pick(group->findChild<QComboBox *>(QStringLiteral("dropdown_trapped_ne")), "—");
    EXPECT_FALSE(tabs->isTabVisible(index));
}

TEST_F(NobleGasWindowTest, ATableExportRecordsTheEndMembersOnlyWithRawGas)
{
    ScratchDir dir;
    const auto exported = [&](const char *name) {
        dialogs.saveAnswer = std::make_pair(
            QString::fromStdString(dir.file(name)), QStringLiteral("CSV, entire table (*.csv)"));
        window->button_export_table->trigger();
        return readFile(dir.file(name));
    };
    EXPECT_EQ(exported("plain.csv").find("end-member"), std::string::npos);

    RawGasGroup *group
        = window->settings_panel->findChild<RawGasGroup *>(QStringLiteral("raw_gas_group"));
    group->set_folded(false);
    type(group->findChild<QLineEdit *>(QStringLiteral("numerical_raw_ne20_22")), "5.325");
    type(group->findChild<QLineEdit *>(QStringLiteral("numerical_raw_ne21_22")), "0.4645");
    pick(group->findChild<QComboBox *>(QStringLiteral("dropdown_trapped_ne")), "Air");
    const std::string text = exported("gas.csv");
    EXPECT_NE(text.find("\n# end-members: "), std::string::npos) << text;
    EXPECT_NE(text.find("\n# end-members SHA-256: "), std::string::npos) << text;
    EXPECT_NE(text.find("\n# end-member pick: trapped 20Ne/22Ne = 9.8 (air; "), std::string::npos)
        << text;
    // Asked, the separated ratio replaces the typed 22Ne/21Ne, and the header says so.
    const SettingsPanelControls controls(window->settings_panel);
    controls.checkbox_ratio->click();
    pick(controls.dropdown_isotopeB, "21Ne");
    group->findChild<QCheckBox *>(QStringLiteral("checkbox_raw_gas_feeds_measured"))->click();
    const std::string fed = exported("fed.csv");
    EXPECT_NE(fed.find("\n# separated measured: 1.1111"), std::string::npos) << fed;
}

} // namespace
