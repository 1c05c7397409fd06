/*
 * Drives a settings panel through its widgets and checks that the controls, the settings in
 * memory, the settings file and the pipeline's results agree. The tests with rows replace the
 * settings before each row and build a new panel, because building is what loads the database and
 * fits the stored settings to it. A change made afterwards counts as handled when one emission and
 * a file write follow. Where the setup could be counted too, resetCounts separates it from the
 * change under test.
 */
#include "panel_fixture.h"
#include "ui/settings_panel/settings_panel_controls.h"

#include "core/number_text.h"
#include "settings/config.h"
#include "ui/settings_panel/elemental_profile_table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTableWidgetItem>

#include <cmath>

using talveron::JsonValue;
using talveron::tirel_settings;

namespace {

// The enabled state of the ten database controls in their order, one letter each (E or D).
std::string enabledPattern(const SettingsPanel &p)
{
    // The position in this array is the position of the letter in the pattern, so the expected
    // strings of the tests depend on this order. isEnabled is also false when a parent widget is
    // disabled, so D tells that the user cannot reach the control, not which widget was switched
    // off.
    const QWidget *controls[]
        = { ui(p).dropdown_database_units, ui(p).dropdown_table_scaling, ui(p).dropdown_isotopeA,
              ui(p).checkbox_ratio, ui(p).dropdown_isotopeB, ui(p).checkbox_correction_factor,
              ui(p).numerical_correction_factor, ui(p).numerical_production_rate,
              ui(p).dropdown_production_scaling, ui(p).dropdown_measured_units };
    std::string pattern;
    for (const QWidget *control : controls)
        pattern += control->isEnabled() ? 'E' : 'D';
    return pattern;
}

// The texts from top to bottom. Comparing the whole list checks the order and number of the items
// too; an empty box gives an empty list.
QStringList items(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    return texts;
}

std::string settingText(const JsonValue &record, const std::string &key)
{
    // The pointer is null for an absent key. The marker text makes such a key fail a comparison
    // with a readable message instead of ending the test run in a crash.
    const JsonValue *value = record.member(key);
    return value ? talveron::numberText(*value) : "<missing>";
}

} // namespace

TEST_F(PanelTest, EnabledAndVisibleStateFollowsDatabaseAndMode)
{
    struct Row
    {
        const char *name;
        bool database;
        bool ratiometric;
        bool correction;
        // Database controls in order: units, table power, isotope A, ratio box, isotope B,
        // correction box, correction field, measured value, measured power, measured units.
        std::string pattern;
        bool unitsHidden;
        QString tablePower;
        QString measuredPower;
    };
    // In EDEEEEDEDD, the ratiometric row, the second, seventh, ninth and tenth letters are D:
    // table power, correction field, measured power and measured units. With the correction on,
    // the seventh turns to E and the others stay as they are.
    const Row rows[] = {
        { "no database", false, false, false, "DDDDDDDDDD", false, "", "" },
        { "no database, ratiometric stored", false, true, true, "DDDDDDDDDD", false, "", "" },
        { "absolute", true, false, false, "EEEEDEDEEE", false, "9", "-9" },
        { "absolute with correction", true, false, true, "EEEEDEEEEE", false, "9", "-9" },
        { "ratiometric", true, true, false, "EDEEEEDEDD", true, "0", "0" },
        { "ratiometric with correction", true, true, true, "EDEEEEEEDD", true, "0", "0" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        tirel_settings() = talveron::Settings();
        setSetting("profilePath", path("profiles.json").toStdString());
        setSetting("databasePath", row.database ? path("noblegases/db.json").toStdString() : "");
        setSetting("flagRatiometric", row.ratiometric);
        setSetting("applyCorrectionFactor", row.correction);
        SettingsPanel &p = makePanel();

        EXPECT_EQ(p.pipeline().database().has_value(), row.database);
        EXPECT_EQ(enabledPattern(p), row.pattern);
        // A stored ratiometric flag alone does not tick the box; without a database it stays
        // clear.
        EXPECT_EQ(ui(p).checkbox_ratio->isChecked(), row.database && row.ratiometric);
        // isHidden looks at the widget's own state. isVisible would also be false for a child of a
        // window that is not on screen.
        EXPECT_EQ(ui(p).label_measured_units->isHidden(), row.unitsHidden);
        EXPECT_EQ(ui(p).dropdown_measured_units->isHidden(), row.unitsHidden);
        EXPECT_EQ(ui(p).dropdown_table_scaling->currentText(), row.tablePower);
        EXPECT_EQ(ui(p).dropdown_production_scaling->currentText(), row.measuredPower);
        // Independent of the database: the repository was read, so the profile controls are on.
        EXPECT_TRUE(ui(p).table->isEnabled());
        EXPECT_TRUE(ui(p).profile_selector->isEnabled());
        EXPECT_FALSE(settingsFileWritten()) << "building the panel writes nothing";
        EXPECT_EQ(emitted(), 0);
    }
}

// Compares what the boxes offer with what the settings hold after the load. Stored units or
// isotopes the database does not offer are replaced, while a stored power may differ from the one
// displayed.
TEST_F(PanelTest, DatabaseLoadFitsStoredSettingsToTheDatabase)
{
    struct Row
    {
        const char *name;
        const char *database;
        std::int64_t tableScaling;
        bool ratiometric;
        QStringList units;
        QStringList isotopes;
        std::string tableUnits, measuredUnits, isotopeA, isotopeB, databaseType;
        // Kept apart from tableScalingAfter because the two can differ: a stored 5 is not among
        // the powers offered, so the box falls back to its first item -12 while the setting stays
        // 5.
        QString tablePowerShown;
        std::string tableScalingAfter, measuredScalingAfter;
    };
    const QStringList nobleUnits { "ccSTP/g/Ma", "atoms/g/yr" };
    const QStringList nobleIsotopes { "22Ne", "21Ne", "38Ar" };
    // The radionuclide row has no 22Ne or 21Ne to select, so both isotopes fall to the first item,
    // and A and B end up the same, 10Be.
    const Row rows[] = {
        { "noble gases keep valid settings", "noblegases/db.json", 9, false, nobleUnits,
            nobleIsotopes, "ccSTP/g/Ma", "ccSTP/g/Ma", "22Ne", "21Ne", "NobleGases", "9", "9",
            "-9" },
        { "radionuclides replace units and isotopes", "radionuclides/db.json", 9, false,
            { "dpm/kg" }, { "10Be", "26Al" }, "dpm/kg", "dpm/kg", "10Be", "10Be", "Radionuclides",
            "9", "9", "-9" },
        { "a power not offered shows the first item and is kept", "noblegases/db.json", 5, false,
            nobleUnits, nobleIsotopes, "ccSTP/g/Ma", "ccSTP/g/Ma", "22Ne", "21Ne", "NobleGases",
            "-12", "5", "-9" },
        { "ratiometric forces both powers to 0", "noblegases/db.json", 9, true, nobleUnits,
            nobleIsotopes, "ccSTP/g/Ma", "ccSTP/g/Ma", "22Ne", "21Ne", "NobleGases", "0", "0",
            "0" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        tirel_settings() = talveron::Settings();
        setSetting("databaseType", "NobleGases");
        setSetting("databasePath", path(row.database).toStdString());
        setSetting("tableScaling", row.tableScaling);
        setSetting("flagRatiometric", row.ratiometric);
        SettingsPanel &p = makePanel();

        // Taken after the panel is built, because building adjusts the settings; an earlier copy
        // would hold the values from before the fit.
        const JsonValue record(tirel_settings().fields());
        EXPECT_EQ(items(ui(p).dropdown_database_units), row.units);
        EXPECT_EQ(items(ui(p).dropdown_measured_units), row.units);
        EXPECT_EQ(items(ui(p).dropdown_isotopeA), row.isotopes);
        EXPECT_EQ(items(ui(p).dropdown_isotopeB), row.isotopes);
        EXPECT_EQ(items(ui(p).dropdown_table_scaling).join(' '), "-12 -9 -6 -3 0 3 6 9 12");
        EXPECT_EQ(
            ui(p).dropdown_table_scaling->currentData(), QVariant(row.tablePowerShown.toInt()));
        EXPECT_EQ(settingText(record, "tableUnits"), row.tableUnits);
        EXPECT_EQ(settingText(record, "myProductionRate_units"), row.measuredUnits);
        EXPECT_EQ(settingText(record, "isotopeA"), row.isotopeA);
        EXPECT_EQ(settingText(record, "isotopeB"), row.isotopeB);
        EXPECT_EQ(settingText(record, "databaseType"), row.databaseType);
        EXPECT_EQ(ui(p).dropdown_database_units->currentText().toStdString(), row.tableUnits);
        EXPECT_EQ(ui(p).dropdown_isotopeB->currentText().toStdString(), row.isotopeB);
        EXPECT_EQ(ui(p).dropdown_table_scaling->currentText(), row.tablePowerShown);
        EXPECT_EQ(settingText(record, "tableScaling"), row.tableScalingAfter);
        EXPECT_EQ(settingText(record, "myProductionRate_scaling"), row.measuredScalingAfter);
        EXPECT_EQ(ui(p).numerical_correction_factor->text(), "0.978");
        EXPECT_EQ(ui(p).numerical_production_rate->text(), "2");
        EXPECT_EQ(ui(p).database_file_path_display->text(), path(row.database));
        EXPECT_FALSE(settingsFileWritten()) << "adjusted settings wait for the next write";
    }
}

TEST_F(PanelTest, DatabaseBrowseOutcomes)
{
    struct Row
    {
        const char *name;
        std::optional<QString> chosen; // relative to the temporary directory
        // Stored even when nothing could be loaded, as the last two rows show. The path is
        // normalised first: radionuclides/./db.json is stored as radionuclides/db.json.
        QString storedPath;
        bool loaded;
        // For a missing file the display keeps the previous path although the setting already has
        // the new one. For the path without a type word it shows the new path, even though no
        // database is loaded.
        QString display;
        int emissions;
        std::string databaseType;
    };
    const Row rows[] = {
        { "cancelled", std::nullopt, "noblegases/db.json", true, "noblegases/db.json", 0,
            "NobleGases" },
        { "radionuclide database", "radionuclides/./db.json", "radionuclides/db.json", true,
            "radionuclides/db.json", 1, "Radionuclides" },
        { "path without a type word", "other/rates.json", "other/rates.json", false,
            "other/rates.json", 0, "NobleGases" },
        { "missing file", "noblegases/gone.json", "noblegases/gone.json", false,
            "noblegases/db.json", 0, "NobleGases" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        useExampleSettings();
        SettingsPanel &p = makePanel();
        ASSERT_TRUE(p.pipeline().database().has_value());
        resetCounts();
        dialogs.calls.clear();
        // No value stands for a cancelled dialog. The first branch names its type because a plain
        // QString and nullopt have no common type for the conditional operator.
        dialogs.fileAnswers
            = { row.chosen ? std::optional<QString>(path(*row.chosen)) : std::nullopt };

        p.browse_file_database();

        ASSERT_EQ(dialogs.calls.size(), 1u);
        EXPECT_EQ(dialogs.calls[0].title, "Select Database:");
        EXPECT_EQ(dialogs.calls[0].text, "JSON Files (*.json)");
        EXPECT_EQ(dialogs.calls[0].directory, path("noblegases"));
        EXPECT_EQ(tirel_settings().text("databasePath"), path(row.storedPath).toStdString());
        EXPECT_EQ(p.pipeline().database().has_value(), row.loaded);
        EXPECT_EQ(ui(p).database_file_path_display->text(), path(row.display));
        EXPECT_EQ(enabledPattern(p), row.loaded ? "EEEEDEDEEE" : "DDDDDDDDDD");
        EXPECT_EQ(emitted(), row.emissions);
        // The write goes with the announcement: a cancelled or failed choice leaves the file
        // untouched, even when databasePath has changed in memory.
        EXPECT_EQ(settingsFileWritten(), row.emissions > 0);
        EXPECT_EQ(tirel_settings().text("databaseType"), row.databaseType);
    }
}

TEST_F(PanelTest, ChangeHandlerStoresFieldsWritesAndRecalculates)
{
    const QString rejected = QStringLiteral("border: 1px solid red;");
    struct Row
    {
        const char *name;
        QString correctionText;
        QString measuredText;
        // The stored value as numberText prints it, which shows the kind of number as well: a
        // typed 7 is stored as 7.0, while the untouched setting of the measured value stays 2.
        std::string correctionFactor;
        std::string measuredValue;
        bool correctionMarked; // red border: the text shown is not the number in effect
        bool measuredMarked;
    };
    // A refused text leaves the old setting in place and marks the field. Thus 1.5 and 0.1234 both
    // leave the correction factor at 0.978, and 1e999 overflows a double and leaves the measured
    // value at 2. Each field is judged alone: in that last case the correction 0.5 is still
    // stored.
    const Row rows[] = {
        { "numbers", "0.5", "3.25e1", "0.5", "32.5", false, false },
        { "blanks around, whole number stored as floating", " 0.25 ", "7", "0.25", "7.0", false,
            false },
        { "texts that are no numbers keep the settings", "abc", "", "0.978", "2", true, true },
        // Refused when the field was left, so a later change by another control must not
        // store them either.
        { "outside the validator's range", "1.5", "-3", "0.978", "2", true, true },
        { "too large to be a number", "0.5", "1e999", "0.5", "2", false, true },
        { "more decimals than the field allows", "0.1234", "2.5e-12", "0.978", "2.5e-12", true,
            false },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        useExampleSettings();
        SettingsPanel &p = makePanel();
        ASSERT_FALSE(p.pipeline().referenceRates().has_value())
            << "the panel calculates nothing when built";
        EXPECT_TRUE(ui(p).numerical_correction_factor->styleSheet().isEmpty()) << "as loaded";
        resetCounts();

        // setText does not emit editingFinished, so neither field has reported the end of an edit.
        // The tick that follows is the one handled change, and its handler picks up both texts.
        ui(p).numerical_correction_factor->setText(row.correctionText);
        ui(p).numerical_production_rate->setText(row.measuredText);
        ui(p).checkbox_correction_factor->setChecked(true);

        EXPECT_EQ(emitted(), 1);
        ASSERT_TRUE(settingsFileWritten());
        const JsonValue file = settingsFile();
        EXPECT_EQ(settingText(file, "correctionFactor"), row.correctionFactor);
        EXPECT_EQ(settingText(file, "myProductionRate_value"), row.measuredValue);
        EXPECT_EQ(settingText(file, "applyCorrectionFactor"), "true");
        EXPECT_EQ(settingText(file, "profile"), "H-Chondrite");
        EXPECT_EQ(settingText(file, "tableScaling"), "9");
        EXPECT_EQ(JsonValue(tirel_settings().fields()), file) << "memory and file agree";
        EXPECT_EQ(ui(p).numerical_correction_factor->styleSheet(),
            row.correctionMarked ? rejected : QString());
        EXPECT_EQ(ui(p).numerical_production_rate->styleSheet(),
            row.measuredMarked ? rejected : QString());
        EXPECT_TRUE(ui(p).numerical_correction_factor->isEnabled());
        EXPECT_EQ(p.pipeline().elementalRates().size(), 3u);
        EXPECT_TRUE(p.pipeline().referenceRates().has_value());
        EXPECT_TRUE(p.pipeline().measuredValue().has_value());
        EXPECT_TRUE(std::isfinite(*p.pipeline().measuredValue()));
    }
}

TEST_F(PanelTest, NumberFieldsShowANumberWithAnExponentWhole)
{
    SettingsPanel &p = makePanel();
    // The main window opens the panel as narrow as its controls allow.
    p.resize(p.minimumSizeHint());
    // Lays the controls out at once. Without it the new widths could wait for a layout event, and
    // the test runs no event loop to deliver one.
    p.layout()->activate();
    for (QLineEdit *field :
        { ui(p).numerical_correction_factor, ui(p).numerical_production_rate }) {
        field->setText("2.5e-12");
        EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance(field->text()) + 8)
            << field->text().toStdString();
    }
}

TEST_F(PanelTest, TickingRatiometricEndsInOneState)
{
    // Both powers start away from 0, otherwise the forced 0 could not be told from the starting
    // value.
    setSetting("tableScaling", 9);
    setSetting("myProductionRate_scaling", -9);
    SettingsPanel &p = makePanel();
    p.recalculate();
    ASSERT_TRUE(p.pipeline().referenceRates().has_value());
    // A copy, because the tick rebuilds the rates and the comparison below needs the old ones.
    const talveron::NumericColumn absolute = *p.pipeline().referenceRates();
    resetCounts();

    ui(p).checkbox_ratio->setChecked(true);

    // The power selectors' own signals are held back: one handled change, one rebuild.
    EXPECT_EQ(emitted(), 1);
    const JsonValue file = settingsFile();
    EXPECT_EQ(settingText(file, "flagRatiometric"), "true");
    EXPECT_EQ(settingText(file, "tableScaling"), "0");
    EXPECT_EQ(settingText(file, "myProductionRate_scaling"), "0");
    EXPECT_EQ(JsonValue(tirel_settings().fields()), file);
    EXPECT_EQ(ui(p).dropdown_table_scaling->currentText(), "0");
    EXPECT_EQ(ui(p).dropdown_production_scaling->currentText(), "0");
    EXPECT_EQ(enabledPattern(p), "EDEEEEDEDD");
    EXPECT_TRUE(ui(p).label_measured_units->isHidden());
    EXPECT_TRUE(ui(p).dropdown_measured_units->isHidden());
    ASSERT_TRUE(p.pipeline().referenceRates().has_value());
    EXPECT_NE(*p.pipeline().referenceRates(), absolute) << "the ratio 22Ne/21Ne replaced the rate";
    ASSERT_TRUE(p.pipeline().measuredValue().has_value());
    EXPECT_EQ(*p.pipeline().measuredValue(), 2.0) << "a measured ratio is not converted";

    resetCounts();
    ui(p).checkbox_ratio->setChecked(false);

    EXPECT_EQ(emitted(), 1);
    // Unticking frees the powers but does not bring back the earlier 9 and -9.
    EXPECT_EQ(settingText(settingsFile(), "tableScaling"), "0");
    EXPECT_EQ(settingText(settingsFile(), "myProductionRate_scaling"), "0");
    EXPECT_EQ(enabledPattern(p), "EEEEDEDEEE");
    EXPECT_FALSE(ui(p).label_measured_units->isHidden());
    EXPECT_FALSE(ui(p).dropdown_measured_units->isHidden());

    resetCounts();
    // Also shows that the selector's signals were released again after being held back: a new pick
    // still gives one handled change.
    ui(p).dropdown_table_scaling->setCurrentIndex(ui(p).dropdown_table_scaling->findData(3));
    EXPECT_EQ(emitted(), 1);
    EXPECT_EQ(settingText(settingsFile(), "tableScaling"), "3");
}

TEST_F(PanelTest, ChoosingAProfileWithADatabaseStoresIt)
{
    SettingsPanel &p = makePanel();
    resetCounts();

    ui(p).profile_selector->setCurrentText("L-Chondrite");

    EXPECT_EQ(emitted(), 1);
    EXPECT_EQ(settingText(settingsFile(), "profile"), "L-Chondrite");
    EXPECT_EQ(abundanceTexts(), QStringList({ "37.0", "15.0", "18.5", "21.0" }));
    ASSERT_TRUE(p.pipeline().referenceRates().has_value());
}

TEST_F(PanelTest, WithoutADatabaseNothingIsStoredOrAnnounced)
{
    setSetting("databasePath", "");
    SettingsPanel &p = makePanel();
    ASSERT_FALSE(p.pipeline().database().has_value());

    // Order matters: the profile is switched first, so the abundance typed next belongs to
    // L-Chondrite and must be found there in the repository.
    ui(p).profile_selector->setCurrentText("L-Chondrite");
    ui(p).table->item(0, 1)->setText("30");
    ui(p).checkbox_ratio->setChecked(true); // disabled for the user; must still be inert

    EXPECT_FALSE(settingsFileWritten());
    EXPECT_EQ(emitted(), 0);
    // The selector was moved to L-Chondrite, but the setting keeps the old profile, since a change
    // without a database is not stored.
    EXPECT_EQ(tirel_settings().text("profile"), "H-Chondrite");
    EXPECT_TRUE(p.pipeline().elementalRates().empty());
    EXPECT_FALSE(p.pipeline().referenceRates().has_value());
    // Held in a variable because stored points into it; calling member on a temporary would leave
    // a dangling pointer.
    const JsonValue repository = repositoryFile();
    const JsonValue *stored = repository.member("L-Chondrite");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(settingText(*stored, "O"), "30.0") << "the repository is still written";
}
