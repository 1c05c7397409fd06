#include "panel_fixture.h"
#include "ui/settings_panel/settings_panel_controls.h"

#include "core/json_reader.h"
#include "core/number_text.h"
#include "settings/config.h"
#include "ui/settings_panel/elemental_profile_table.h"

#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidgetItem>
#include <QTest>

#include <utility>
#include <vector>

using talveron::JsonValue;
using talveron::tirel_settings;

namespace {

using Cells = std::vector<std::pair<int, int>>;

void selectCells(ElementalProfileTable *table, const Cells &cells)
{
    table->clearSelection();
    for (const auto &[row, column] : cells)
        table->selectionModel()->select(
            table->model()->index(row, column), QItemSelectionModel::Select);
}

JsonValue parsed(const char *text)
{
    return talveron::parseJson(text).value;
}

} // namespace

// Fresh profiles in the fixture: H-Chondrite (current) is O 35.0, Mg 14, Si 17.0, Fe 27.0.
constexpr const char *kHChondrite = "O=35.0 Mg=14 Si=17.0 Fe=27.0";

TEST_F(PanelTest, CellEditsAreCheckedStoredAndWritten)
{
    struct Row
    {
        const char *name;
        int row;
        QString text;
        std::string profileAfter; // empty: unchanged
    };
    const Row rows[] = {
        { "whole number in an integer cell is stored as floating", 1, "25",
            "O=35.0 Mg=25.0 Si=17.0 Fe=27.0" },
        { "exponent text stays as typed", 0, "1e1", "O=10.0 Mg=14 Si=17.0 Fe=27.0" },
        { "zero is accepted", 2, "0", "O=35.0 Mg=14 Si=0.0 Fe=27.0" },
        { "hundred is accepted", 3, " 100 ", "O=35.0 Mg=14 Si=17.0 Fe=100.0" },
        { "above hundred", 3, "100.5", "" },
        { "negative", 0, "-1", "" },
        { "letters", 0, "abc", "" },
        { "empty", 0, "", "" },
        { "not a number word", 0, "nan", "" },
        { "infinity", 0, "inf", "" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        writeFile("profiles.json", kRepositoryJson);
        SettingsPanel &p = makePanel();
        resetCounts();

        ui(p).table->item(row.row, 1)->setText(row.text);

        const bool accepted = !row.profileAfter.empty();
        EXPECT_EQ(profileText("H-Chondrite"), accepted ? row.profileAfter : kHChondrite);
        EXPECT_EQ(ui(p).table->item(row.row, 1)->text(), row.text);
        EXPECT_EQ(ui(p).table->item(row.row, 1)->background().color(),
            accepted ? QColor(Qt::white) : QColor(Qt::red));
        EXPECT_EQ(repositoryFile(),
            accepted ? JsonValue(*p.pipeline().profiles()) : parsed(kRepositoryJson));
        // The first check of a fresh cell sets its colour, which checks it once more.
        EXPECT_EQ(emitted(), accepted ? 2 : 0);
        EXPECT_EQ(settingsFileWritten(), accepted);
    }
}

TEST_F(PanelTest, RepeatedCellEditsNestOnlyWhenTheColourChanges)
{
    SettingsPanel &p = makePanel();
    QTableWidgetItem *cell = ui(p).table->item(1, 1);
    struct Step
    {
        QString text;
        int emissions;
    };
    const Step steps[] = { { "25", 2 }, { "26", 1 }, { "x", 0 }, { "27", 2 } };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.text.toStdString());
        resetCounts();
        cell->setText(step.text);
        EXPECT_EQ(emitted(), step.emissions);
    }
    EXPECT_EQ(profileText("H-Chondrite"), "O=35.0 Mg=27.0 Si=17.0 Fe=27.0");
}

TEST_F(PanelTest, RunningTotalCountsEveryNumericText)
{
    struct Row
    {
        const char *name;
        QStringList texts; // the four abundance cells; empty: as loaded
        QString summary;
    };
    const Row rows[] = {
        { "as loaded", {}, "Total Abundance (%): 93.000" },
        { "a rejected numeric cell counts, letters do not", { "60", "150", "0", "abc" },
            "Total Abundance (%): 210.000" },
        { "a nan text", { "nan", "1", "1", "1" }, "Total Abundance (%): nan" },
        { "an infinite text", { "1", "-inf", "1", "1" }, "Total Abundance (%): -inf" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SettingsPanel &p = makePanel();
        for (int i = 0; i < row.texts.size(); ++i)
            ui(p).table->item(i, 1)->setText(row.texts.at(i));
        EXPECT_EQ(ui(p).summary_label->text(), row.summary);
    }
}

TEST_F(PanelTest, PasteFillsAbundancesFromTheFirstSelectedRow)
{
    struct Row
    {
        const char *name;
        Cells selected;
        QString clipboard;
        QStringList texts;
        std::string profile;
        bool runsHandler;
    };
    const Row rows[] = {
        { "10, x and 20 from row 1 skip row 2", { { 1, 1 } }, "10\nx\n20",
            { "35.0", "10.0", "17.0", "20.0" }, "O=35.0 Mg=10.0 Si=17.0 Fe=20.0", true },
        { "lines past the last row are dropped", { { 2, 1 } }, "1\n2\n3",
            { "35.0", "14", "1.0", "2.0" }, "O=35.0 Mg=14 Si=1.0 Fe=2.0", true },
        { "block start, blanks and CR LF", { { 1, 0 }, { 1, 1 }, { 2, 0 }, { 2, 1 } },
            " 5 \r\n 6\r\n", { "35.0", "5.0", "6.0", "27.0" }, "O=35.0 Mg=5.0 Si=6.0 Fe=27.0",
            true },
        { "out of range and nan lines are skipped", { { 0, 1 } },
            "150\nnan\n7\u2028"
            "8",
            { "35.0", "14", "7.0", "8.0" }, "O=35.0 Mg=14 Si=7.0 Fe=8.0", true },
        { "empty clipboard still handles the change", { { 0, 1 } }, "",
            { "35.0", "14", "17.0", "27.0" }, kHChondrite, true },
        { "no selection does nothing", {}, "10", { "35.0", "14", "17.0", "27.0" }, kHChondrite,
            false },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        writeFile("profiles.json", kRepositoryJson);
        SettingsPanel &p = makePanel();
        selectCells(ui(p).table, row.selected);
        QGuiApplication::clipboard()->setText(row.clipboard);
        QFile::remove(path("profiles.json"));
        ui(p).summary_label->setText("stale");
        resetCounts();

        QTest::keyClick(ui(p).table, Qt::Key_V, Qt::ControlModifier);

        EXPECT_EQ(abundanceTexts(), row.texts);
        EXPECT_EQ(profileText("H-Chondrite"), row.profile);
        EXPECT_EQ(emitted() > 0, row.runsHandler);
        EXPECT_EQ(QFile::exists(path("profiles.json")), row.runsHandler);
        if (row.runsHandler) {
            EXPECT_EQ(repositoryFile(), JsonValue(*p.pipeline().profiles()));
            EXPECT_TRUE(ui(p).summary_label->text().startsWith("Total Abundance (%): "));
        } else {
            EXPECT_EQ(ui(p).summary_label->text(), "stale");
        }
    }
}

TEST_F(PanelTest, CopyPutsSelectedCellsOnTheClipboard)
{
    struct Row
    {
        const char *name;
        Cells selected;
        QString clipboard;
    };
    const Row rows[] = {
        { "one column, three rows", { { 2, 1 }, { 0, 1 }, { 1, 1 } }, "35.0\n14\n17.0" },
        { "both columns of two rows", { { 1, 1 }, { 0, 0 }, { 0, 1 }, { 1, 0 } },
            "O\t35.0\nMg\t14" },
        { "an abundance alone in its row", { { 0, 0 }, { 0, 1 }, { 1, 1 } }, "O\t35.0\n\t14" },
        { "element names only", { { 3, 0 }, { 0, 0 } }, "O\nFe" },
        { "no selection leaves the clipboard", {}, "before" },
    };
    SettingsPanel &p = makePanel();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QGuiApplication::clipboard()->setText("before");
        selectCells(ui(p).table, row.selected);

        QTest::keyClick(ui(p).table, Qt::Key_C, Qt::ControlModifier);

        EXPECT_EQ(QGuiApplication::clipboard()->text(), row.clipboard);
    }
}

TEST_F(PanelTest, AddProfile)
{
    struct Row
    {
        const char *name;
        bool withDefault;
        std::optional<QString> answer;
        bool added;
        std::string profile; // in memory after an add
    };
    const Row rows[] = {
        { "copy of Default", true, "New", true, "O=50.0 Mg=20.0" },
        { "no Default gives an empty profile", false, "New", true, "" },
        { "name taken as typed, blanks included", true, " x ", true, "O=50.0 Mg=20.0" },
        { "name already listed", true, "L-Chondrite", false, "" },
        { "hidden name counts as taken", true, "DEFAULT", false, "" },
        { "empty name", true, "", false, "" },
        { "cancelled", true, std::nullopt, false, "" },
    };
    const char *withoutDefault = R"({"H-Chondrite": {"O": 35.0}, "L-Chondrite": {"O": 37.0}})";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        writeFile("profiles.json", row.withDefault ? kRepositoryJson : withoutDefault);
        tirel_settings().set("profile", "H-Chondrite");
        SettingsPanel &p = makePanel();
        const QStringList before = selectorItems();
        QFile::remove(path("profiles.json"));
        resetCounts();
        dialogs.calls.clear();
        dialogs.textAnswers = { row.answer };

        p.add_profile();

        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].title, "Add Profile");
        EXPECT_EQ(dialogs.calls[0].text, "Profile name:");
        EXPECT_EQ(QFile::exists(path("profiles.json")), row.added);
        if (!row.added) {
            EXPECT_EQ(selectorItems(), before);
            EXPECT_EQ(ui(p).profile_selector->currentText(), "H-Chondrite");
            EXPECT_EQ(emitted(), 0);
            continue;
        }
        const QString name = *row.answer;
        EXPECT_EQ(selectorItems(), QStringList(before) << name);
        EXPECT_EQ(ui(p).profile_selector->currentText(), name);
        EXPECT_EQ(profileText(name.toStdString()), row.profile);
        EXPECT_EQ(ui(p).table->rowCount(), row.profile.empty() ? 0 : 2);
        EXPECT_EQ(tirel_settings().text("profile"), name.toStdString());
        EXPECT_EQ(emitted(), 1);
        const JsonValue file = repositoryFile();
        ASSERT_TRUE(file.isObject());
        EXPECT_EQ(file.asObject().members().back().first, name.toStdString()) << "added last";
    }
}

TEST_F(PanelTest, RemoveProfile)
{
    struct Row
    {
        const char *name;
        bool database;
        std::string storedProfile;
        bool confirm;
        QString current;
        std::string profileAfter;
        QStringList listed;
    };
    const Row rows[] = {
        { "with a database the first listed profile ends current", true, "H-Chondrite", true,
            "H-Chondrite", "H-Chondrite", { "H-Chondrite", "CM-Chondrite" } },
        { "without a database the stored profile ends current", false, "CM-Chondrite", true,
            "CM-Chondrite", "CM-Chondrite", { "H-Chondrite", "CM-Chondrite" } },
        { "declined", true, "H-Chondrite", false, "L-Chondrite", "L-Chondrite",
            { "H-Chondrite", "L-Chondrite", "CM-Chondrite" } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        writeFile("profiles.json", kRepositoryJson);
        tirel_settings().set("profile", row.storedProfile);
        tirel_settings().set(
            "databasePath", row.database ? path("noblegases/db.json").toStdString() : "");
        SettingsPanel &p = makePanel();
        ui(p).profile_selector->setCurrentText("L-Chondrite");
        dialogs.calls.clear();
        dialogs.yesNoAnswers = { row.confirm };

        p.remove_profile();

        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].title, "Confirm Removal");
        EXPECT_EQ(
            dialogs.calls[0].text, "Are you sure you want to delete the profile 'L-Chondrite'?");
        EXPECT_EQ(selectorItems(), row.listed);
        EXPECT_EQ(ui(p).profile_selector->currentText(), row.current);
        EXPECT_EQ(tirel_settings().text("profile"), row.profileAfter);
        EXPECT_EQ(ui(p).table->rowCount(),
            static_cast<int>(
                p.pipeline().profiles()->find(row.current.toStdString())->asObject().size()));
        const JsonValue file = repositoryFile();
        EXPECT_EQ(file.member("L-Chondrite") != nullptr, !row.confirm);
        EXPECT_NE(file.member("DEFAULT"), nullptr) << "hidden profiles are written back";
        EXPECT_TRUE(ui(p).add_profile_button->isEnabled());
    }
}

TEST_F(PanelTest, RemovingTheOnlyListedProfileLeavesAnEmptySelector)
{
    writeFile("profiles.json", R"({"Default": {"O": 50.0}, "Solo": {"O": 40.0, "Mg": 60.0}})");
    tirel_settings().set("profile", "Solo");
    SettingsPanel &p = makePanel();
    p.recalculate();
    ASSERT_EQ(ui(p).profile_selector->currentText(), "Solo");
    const QString total = ui(p).summary_label->text();
    resetCounts();
    dialogs.yesNoAnswers = { true };

    p.remove_profile();

    EXPECT_EQ(ui(p).profile_selector->count(), 0);
    EXPECT_EQ(ui(p).table->rowCount(), 0);
    EXPECT_EQ(ui(p).summary_label->text(), total);
    EXPECT_EQ(tirel_settings().text("profile"), "Solo");
    EXPECT_EQ(emitted(), 0);
    EXPECT_TRUE(p.pipeline().referenceRates().has_value()) << "the last results stay";
    EXPECT_EQ(repositoryFile(), parsed(R"({"Default": {"O": 50.0}})"));

    dialogs.calls.clear();
    p.remove_profile();
    p.rename_profile();
    EXPECT_TRUE(dialogs.calls.empty()) << "nothing to remove or rename";
}

TEST_F(PanelTest, RemoveWithAReadOnlyRepositoryKeepsEveryChangeInMemory)
{
    tirel_settings().set("profile", "H-Chondrite");
    SettingsPanel &p = makePanel();
    const JsonValue original = repositoryFile();
    const QString file = path("profiles.json");
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup);

    ui(p).table->item(3, 1)->setText("30"); // Fe of H-Chondrite
    dialogs.textAnswers = { "X1" };
    p.add_profile();
    ui(p).profile_selector->setCurrentText("L-Chondrite");
    dialogs.yesNoAnswers = { true };
    p.remove_profile();

    EXPECT_EQ(repositoryFile(), original) << "no write got through";
    EXPECT_EQ(profileText("H-Chondrite"), "O=35.0 Mg=14 Si=17.0 Fe=30.0");
    EXPECT_EQ(profileText("X1"), "O=50.0 Mg=20.0");
    EXPECT_EQ(profileText("L-Chondrite"), "<no profile>");
    EXPECT_EQ(selectorItems(), QStringList({ "H-Chondrite", "CM-Chondrite", "X1" }));
    // As after a remove that was written: the first listed profile ends current and stored.
    EXPECT_EQ(ui(p).profile_selector->currentText(), "H-Chondrite");
    EXPECT_EQ(tirel_settings().text("profile"), "H-Chondrite");
    EXPECT_EQ(abundanceTexts(), QStringList({ "35.0", "14", "17.0", "30.0" }));
    EXPECT_TRUE(ui(p).add_profile_button->isEnabled());

    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ui(p).table->item(0, 1)->setText("36");
    const JsonValue caughtUp = repositoryFile();
    EXPECT_EQ(caughtUp, JsonValue(*p.pipeline().profiles()))
        << "the next write catches the file up";
    EXPECT_NE(caughtUp.member("X1"), nullptr);
    EXPECT_EQ(caughtUp.member("L-Chondrite"), nullptr);
}

TEST_F(PanelTest, RenameProfile)
{
    struct Row
    {
        const char *name;
        std::optional<QString> answer;
        bool renamed;
    };
    const Row rows[] = {
        { "new name", "Renamed", true },
        { "same name", "H-Chondrite", false },
        { "name taken", "L-Chondrite", false },
        { "hidden name taken", "DEFAULT", false },
        { "empty", "", false },
        { "cancelled", std::nullopt, false },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        writeFile("profiles.json", kRepositoryJson);
        SettingsPanel &p = makePanel();
        ui(p).table->item(0, 1)->setText("xyz"); // marks the table: a reload would replace it
        QFile::remove(path("profiles.json"));
        resetCounts();
        dialogs.calls.clear();
        dialogs.textAnswers = { row.answer };

        p.rename_profile();

        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].title, "Rename Profile");
        EXPECT_EQ(dialogs.calls[0].text, "New name:");
        const QString expectedName = row.renamed ? *row.answer : QString("H-Chondrite");
        EXPECT_EQ(selectorItems(), QStringList({ expectedName, "L-Chondrite", "CM-Chondrite" }));
        EXPECT_EQ(ui(p).profile_selector->currentIndex(), 0);
        EXPECT_EQ(ui(p).table->item(0, 1)->text(), "xyz");
        EXPECT_EQ(tirel_settings().text("profile"), "H-Chondrite");
        EXPECT_EQ(emitted(), 0);
        EXPECT_EQ(QFile::exists(path("profiles.json")), row.renamed);
        if (row.renamed) {
            const JsonValue file = repositoryFile();
            ASSERT_TRUE(file.isObject());
            const auto &members = file.asObject().members();
            ASSERT_EQ(members.size(), 5u);
            EXPECT_EQ(members.back().first, "Renamed") << "renamed profiles move to the end";
            EXPECT_EQ(profileText("Renamed"), kHChondrite);
            EXPECT_FALSE(p.pipeline().profiles()->contains("H-Chondrite"));
        }
    }
}

TEST_F(PanelTest, ProfileBrowseOutcomes)
{
    struct Row
    {
        const char *name;
        const char *content; // null: cancelled, or a file that does not exist
        QStringList listed;
        QString current;
        bool enabled;
        int emissions;
        bool missing = false;
    };
    const QStringList old = { "H-Chondrite", "L-Chondrite", "CM-Chondrite" };
    const Row rows[] = {
        { "stored profile listed", R"({"X": {"O": 1.0}, "H-Chondrite": {"O": 2.0}})",
            { "X", "H-Chondrite" }, "H-Chondrite", true, 1 },
        { "stored profile not listed: first listed is stored", R"({"A": {}, "B": {}})",
            { "A", "B" }, "A", true, 1 },
        { "not an object keeps the old profiles", "[1, 2]", old, "H-Chondrite", false, 1 },
        { "empty repository empties the selector", "{}", {}, "", true, 1 },
        { "missing file changes no profile", nullptr, old, "H-Chondrite", true, 1, true },
        { "cancelled", nullptr, old, "H-Chondrite", true, 0 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        writeFile("profiles.json", kRepositoryJson);
        tirel_settings().set("profilePath", path("profiles.json").toStdString());
        tirel_settings().set("profile", "H-Chondrite");
        SettingsPanel &p = makePanel();
        resetCounts();
        dialogs.calls.clear();
        if (row.content || row.missing) {
            if (row.content)
                writeFile("chosen/repository.json", row.content);
            else
                QFile::remove(path("chosen/repository.json"));
            dialogs.fileAnswers = { path("chosen/../chosen/repository.json") };
        } else {
            dialogs.fileAnswers = { std::nullopt };
        }

        p.browse_file_profile();

        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].title, "Select Profile Repository:");
        EXPECT_EQ(dialogs.calls[0].text, "JSON Files (*.json)");
        EXPECT_EQ(dialogs.calls[0].directory, QFileInfo(path("profiles.json")).absolutePath());
        EXPECT_EQ(selectorItems(), row.listed);
        EXPECT_EQ(ui(p).profile_selector->currentText(), row.current);
        EXPECT_EQ(ui(p).profile_selector->isEnabled(), row.enabled);
        EXPECT_EQ(emitted(), row.emissions);
        // The display names the file that the next repository write goes to.
        EXPECT_EQ(ui(p).profile_file_path_display->text(),
            path(row.content || row.missing ? "chosen/repository.json" : "profiles.json"));
        if (row.content || row.missing) {
            EXPECT_EQ(
                tirel_settings().text("profilePath"), path("chosen/repository.json").toStdString());
            EXPECT_EQ(tirel_settings().text("profile"), row.current.toStdString());
            EXPECT_EQ(
                talveron::numberText(*settingsFile().member("profile")), row.current.toStdString());
        }
    }
}

// Without a panel: a paste reports each accepted line as a row and value, within the limit its
// owner gives, and then that it has finished; the table itself stores nothing.
TEST(ElementalProfileTableAlone, PasteReportsAcceptedRowsWithinTheLimit)
{
    struct Row
    {
        const char *name;
        int limit; // -1: none given
        QString clipboard;
        std::vector<std::pair<int, double>> accepted;
        QStringList texts;
    };
    const Row rows[] = {
        { "every line within the limit", 3, "1\n2\n3", { { 0, 1.0 }, { 1, 2.0 }, { 2, 3.0 } },
            { "1.0", "2.0", "3.0" } },
        { "a skipped line keeps its row", 3, "1\nx\n3", { { 0, 1.0 }, { 2, 3.0 } },
            { "1.0", "b", "3.0" } },
        { "the limit ends the paste", 2, "1\n2\n3", { { 0, 1.0 }, { 1, 2.0 } },
            { "1.0", "2.0", "c" } },
        { "no limit given fills nothing", -1, "1\n2", {}, { "a", "b", "c" } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ElementalProfileTable table;
        table.setRowCount(3);
        for (int r = 0; r < 3; ++r)
            table.setItem(r, 1, new QTableWidgetItem(QString(QChar('a' + r))));
        if (row.limit >= 0)
            table.set_paste_limit([limit = row.limit] { return limit; });
        std::vector<std::pair<int, double>> accepted;
        QObject::connect(&table, &ElementalProfileTable::abundanceAccepted, &table,
            [&accepted](int r, double value) { accepted.emplace_back(r, value); });
        int finished = 0;
        QObject::connect(
            &table, &ElementalProfileTable::pasteFinished, &table, [&finished] { ++finished; });
        selectCells(&table, { { 0, 1 } });
        QGuiApplication::clipboard()->setText(row.clipboard);

        table.handle_paste();

        EXPECT_EQ(accepted, row.accepted);
        EXPECT_EQ(finished, 1);
        QStringList texts;
        for (int r = 0; r < 3; ++r)
            texts.append(table.item(r, 1)->text());
        EXPECT_EQ(texts, row.texts);
    }
}
