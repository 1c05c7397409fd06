// Empirical production rates through the window: the relation set's rates and ages in their
// group, the grid's 21Ne rate beside them at the rows that fit, and the table, its copy and the
// plot as they were; the database's metadata under its path and in Help.
#include "app/main_window.h"
#include "recording_dialogs.h"
#include "scratch_dir.h"
#include "settings/config.h"
#include "support/read_file.h"
#include "ui/results/production_rate_panel.h"
#include "ui/results/production_rate_table.h"
#include "ui/results/results_panel_controls.h"
#include "ui/settings_panel/empirical_rates_group.h"
#include "ui/settings_panel/settings_panel.h"
#include "worked_example.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

class EmpiricalRatesWindowTest : public testing::Test
{
protected:
    void TearDown() override
    {
        window.reset();
        std::filesystem::remove(talveron::SETTINGS_FILE);
    }
    // The worked example with `more` set in the record before the window starts.
    void start(const std::vector<std::pair<const char *, talveron::JsonValue>> &more = {})
    {
        worked_example::choose();
        talveron::Settings &settings = talveron::tirel_settings();
        settings.set("myProductionRate_value", 2.0);
        for (const auto &[key, value] : more)
            settings.set(key, value);
        settings.save(talveron::SETTINGS_FILE);
        window = std::make_unique<MainWindow>(&dialogs);
        window->show();
    }
    EmpiricalRatesGroup *group() const
    {
        return window->settings_panel->findChild<EmpiricalRatesGroup *>(
            QStringLiteral("empirical_rates_group"));
    }
    QString copiedTable() const
    {
        ResultsPanelControls(window->right_panel).table->copy_entire_table_to_clipboard();
        return QApplication::clipboard()->text();
    }
    static void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    RecordingDialogs dialogs;
    std::unique_ptr<MainWindow> window;
};

TEST_F(EmpiricalRatesWindowTest, TheSetsRatesShowInTheGroupAndTheTableStaysAsItWas)
{
    start({ { "relationsPath",
                talveron::JsonValue(TALVERON_EXAMPLES_DIR "/relations/eugster1988.json") },
        { "relationClass", talveron::JsonValue("L") } });
    ASSERT_NE(group(), nullptr);
    EXPECT_FALSE(group()->is_folded()) << "a stored set unfolds the group";
    const QString copy = copiedTable();
    const QStringList headers = ResultsPanelControls(window->right_panel).table->header_texts();
    EXPECT_EQ(group()->results_text(), "Give x = (22Ne/21Ne)c to see the rates.");

    type(group()->findChild<QLineEdit *>(QStringLiteral("numerical_shielding_ratio")), "1.11");
    const QString text = group()->results_text();
    // An L chondrite at x = 1.11, by hand, in the units each rate has.
    EXPECT_TRUE(text.contains("P(21Ne) 0.33232 ×10⁻⁸ ccSTP/g/Ma")) << text.toStdString();
    EXPECT_TRUE(text.contains("P(3He) 1.6127 ×10⁻⁸ ccSTP/g/Ma")) << text.toStdString();
    EXPECT_TRUE(text.contains("P(38Ar) 0.04619 ×10⁻⁸ ccSTP/g/Ma")) << text.toStdString();
    EXPECT_TRUE(text.contains("P(83Kr) 0.12389 ×10⁻¹² ccSTP/g/Ma")) << text.toStdString();
    // The best row fits 2.0e-9 of 22Ne exactly; its 21Ne rate is 1.8e-9, 0.18 × 10⁻⁸.
    EXPECT_TRUE(text.contains("Grid P(21Ne) at the best row 0.18")) << text.toStdString();
    EXPECT_EQ(copiedTable(), copy);
    EXPECT_EQ(ResultsPanelControls(window->right_panel).table->header_texts(), headers);

    // Below the 21Ne pole: no rate, and why.
    type(group()->findChild<QLineEdit *>(QStringLiteral("numerical_shielding_ratio")), "0.86");
    EXPECT_TRUE(group()->results_text().contains("P(21Ne): none"));
    EXPECT_TRUE(group()->results_text().contains("pole of the 21Ne relation"));
}

// Raw neon of half air, half cosmogenic and x left empty: the separated (22Ne/21Ne)c = 1/0.9 is
// x, in the group's rates and in a table export's header lines.
TEST_F(EmpiricalRatesWindowTest, SeparatedNeonGivesXWhileNoneIsTyped)
{
    start({ { "relationsPath",
                talveron::JsonValue(TALVERON_EXAMPLES_DIR "/relations/eugster1988.json") },
        { "relationClass", talveron::JsonValue("L") },
        { "rawGas_ne20_22", talveron::JsonValue(5.325) },
        { "rawGas_ne21_22", talveron::JsonValue(0.4645) },
        { "rawGas_trapped_ne", talveron::JsonValue("air") },
        { "rawGas_cosmogenic_ne20_22", talveron::JsonValue(0.85) } });
    ASSERT_NE(group(), nullptr);
    // By hand: 1.61/(21.77·1.111111 − 19.32).
    EXPECT_TRUE(group()->results_text().contains("P(21Ne) 0.33067 ×10⁻⁸ ccSTP/g/Ma"))
        << group()->results_text().toStdString();
    ScratchDir dir;
    dialogs.saveAnswer = std::make_pair(
        QString::fromStdString(dir.file("fed.csv")), QStringLiteral("CSV, entire table (*.csv)"));
    window->button_export_table->trigger();
    const std::string text = readFile(dir.file("fed.csv"));
    EXPECT_NE(text.find("\n# separated shielding ratio (22Ne/21Ne)c: 1.1111"), std::string::npos)
        << text;

    // A typed x stays.
    type(group()->findChild<QLineEdit *>(QStringLiteral("numerical_shielding_ratio")), "1.11");
    EXPECT_TRUE(group()->results_text().contains("P(21Ne) 0.33232 ×10⁻⁸ ccSTP/g/Ma"))
        << group()->results_text().toStdString();
}

TEST_F(EmpiricalRatesWindowTest, ADatabasesMetadataShowsUnderItsPathAndInHelp)
{
    start();
    const QLabel *line
        = window->settings_panel->findChild<QLabel *>(QStringLiteral("label_database_metadata"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isHidden()) << "the worked example says nothing of its source";
    const QList<QAction *> menus = window->menuBar()->actions();
    const QList<QAction *> help = menus[1]->menu()->actions();
    EXPECT_FALSE(help.contains(window->button_about_database));

    // A database that says where its rates came from.
    const std::filesystem::path database
        = std::filesystem::path(talveron::tirel_settings().text("databasePath")).parent_path()
        / "sourced_noblegases.json";
    std::string text = worked_example::kDatabase;
    text.insert(1,
        "\"metadata\": {\"model\": \"Test model\", \"reference\": \"A. Author (2020)\", "
        "\"doi\": \"10.1000/x\"}, ");
    std::ofstream(database) << text;
    talveron::tirel_settings().set("databasePath", talveron::JsonValue(database.string()));
    window->settings_panel->reload_inputs();
    EXPECT_FALSE(line->isHidden());
    EXPECT_EQ(line->text(), "Model: Test model; Reference: A. Author (2020)");
    EXPECT_TRUE(line->toolTip().contains("DOI: 10.1000/x"));
    ASSERT_TRUE(menus[1]->menu()->actions().contains(window->button_about_database));
    window->button_about_database->trigger();
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().title, "About this database");
    EXPECT_TRUE(dialogs.shown.back().informativeText.contains("Reference: A. Author (2020)"));
}

} // namespace
