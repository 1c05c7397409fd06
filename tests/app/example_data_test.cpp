// Help > Open example data: the shipped examples, with the repository copied to a writable place.
#include "app/example_data.h"
#include "app/main_window.h"
#include "app/message_log.h"
#include "recording_dialogs.h"
#include "scratch_dir.h"
#include "settings/config.h"
#include "support/read_file.h"
#include "ui/results/production_rate_panel.h"
#include "ui/results/production_rate_table.h"
#include "ui/results/results_panel_controls.h"
#include "ui/settings_panel/settings_panel.h"
#include "ui/settings_panel/settings_panel_controls.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

class ExampleDataTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.valid());
        talveron::tirel_settings() = talveron::Settings();
        std::filesystem::remove(talveron::SETTINGS_FILE);
        window = std::make_unique<MainWindow>(&dialogs);
        window->examples_directory = QStringLiteral(TALVERON_EXAMPLES_DIR);
        window->example_copy_directory = QString::fromStdString(dir.file("copy"));
    }
    void TearDown() override
    {
        window.reset();
        std::filesystem::remove(talveron::SETTINGS_FILE);
    }

    ScratchDir dir;
    RecordingDialogs dialogs;
    std::unique_ptr<MainWindow> window;
};

TEST_F(ExampleDataTest, ShowsResultsAtOnceFromACopyOfTheRepository)
{
    ASSERT_EQ(ResultsPanelControls(window->right_panel).table->rowCount(), 0);
    ASSERT_TRUE(window->status_message->text().contains(QStringLiteral("Open example data")));
    window->button_open_examples->trigger();
    // The first-start hint goes once results show.
    EXPECT_EQ(window->status_message->text(), QString());

    const std::string copy = dir.file("copy/profiles.json");
    const std::string shipped = std::string(TALVERON_EXAMPLES_DIR) + "/profiles.json";
    EXPECT_EQ(readFile(copy), readFile(shipped));
    const talveron::Settings &settings = talveron::tirel_settings();
    EXPECT_EQ(settings.text("profilePath"), copy);
    EXPECT_EQ(std::filesystem::path(settings.text("databasePath")),
        std::filesystem::path(TALVERON_EXAMPLES_DIR) / "noblegases_chondrite.json");
    EXPECT_GT(ResultsPanelControls(window->right_panel).table->rowCount(), 0);
    EXPECT_TRUE(ui(*window->settings_panel).profile_selector->isEnabled());
    // Chosen like Browse does it: the settings file holds the choice.
    EXPECT_NE(readFile(talveron::SETTINGS_FILE).find(copy), std::string::npos);

    // A copy that is there already holds the user's edits and is kept.
    const std::string edited = R"({"Mine": {"Fe": 100.0}})";
    std::ofstream(copy, std::ios::trunc) << edited;
    window->button_open_examples->trigger();
    EXPECT_EQ(readFile(copy), edited);
    EXPECT_EQ(ui(*window->settings_panel).profile_selector->currentText(), "Mine");
}

TEST_F(ExampleDataTest, MissingExamplesOrNoWritablePlaceAreReportedAndChangeNothing)
{
    std::ofstream(dir.file("a_file")) << "x";
    struct Row
    {
        const char *name;
        QString examples;
        QString copy;
        QString message;
    };
    const std::vector<Row> rows = {
        { "no examples", QString::fromStdString(dir.file("nowhere")),
            QString::fromStdString(dir.file("copy")),
            "Failed to open the example data: the examples are not installed" },
        { "copy folder cannot be made", QStringLiteral(TALVERON_EXAMPLES_DIR),
            QString::fromStdString(dir.file("a_file/copy")),
            "Failed to open the example data: cannot create the folder '"
                + QString::fromStdString(dir.file("a_file/copy")) + "'" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::string before = talveron::tirel_settings().toJsonText();
        window->examples_directory = row.examples;
        window->example_copy_directory = row.copy;
        window->button_open_examples->trigger();
        EXPECT_EQ(window->messageLog().entries().last().text, row.message);
        EXPECT_TRUE(window->status_message->text().endsWith(row.message));
        EXPECT_EQ(talveron::tirel_settings().toJsonText(), before);
    }
}

TEST(ExampleDataLookupTest, FindsTheInstalledExamplesBesideTheProgram)
{
    ScratchDir dir;
    ASSERT_TRUE(dir.valid());
    std::filesystem::create_directories(dir.file("usr/bin"));
    std::filesystem::create_directories(dir.file("usr/share/talveron/examples"));
    for (const char *name : { "profiles.json", "noblegases_chondrite.json" })
        std::filesystem::copy_file(std::filesystem::path(TALVERON_EXAMPLES_DIR) / name,
            dir.file(std::string("usr/share/talveron/examples/") + name));
    EXPECT_EQ(ExampleData::findExamples(QString::fromStdString(dir.file("usr/bin"))),
        QString::fromStdString(dir.file("usr/share/talveron/examples")));
    // Elsewhere the build's own source tree serves.
    EXPECT_EQ(
        std::filesystem::path(
            ExampleData::findExamples(QString::fromStdString(dir.file("nowhere"))).toStdString()),
        std::filesystem::canonical(TALVERON_EXAMPLES_DIR));
}

} // namespace
