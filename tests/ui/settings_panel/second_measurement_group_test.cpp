// The foldable group of the second measurement in the settings panel: silent until the user sets
// an input, then exactly that input's setting through one handled change.
#include "group_input.h"
#include "panel_fixture.h"
#include "ui/settings_panel/settings_panel_controls.h"

#include "core/number_text.h"
#include "settings/config.h"
#include "settings/settings.h"
#include "ui/settings_panel/second_measurement_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <functional>

using talveron::JsonValue;
using talveron::tirel_settings;

// Reads what a new panel shows, provokes a write from elsewhere in the panel, then unfolds the
// group after a reset, so the last two checks judge the unfolding alone.
TEST_F(PanelTest, SecondMeasurementGroupIsFoldedAndWritesNothingUntilTheUserSetsAnInput)
{
    SettingsPanel &p = makePanel();
    const SecondMeasurementGroup *group = ui(p).second_measurement_group;
    EXPECT_TRUE(group->is_folded());
    EXPECT_EQ(ui(*group).button_fold->text(), "Second measurement");
    EXPECT_EQ(
        items(ui(*group).dropdown_isotopeA), (QStringList { "none", "22Ne", "21Ne", "38Ar" }));
    EXPECT_EQ(
        items(ui(*group).dropdown_isotopeB), (QStringList { "none", "22Ne", "21Ne", "38Ar" }));
    EXPECT_EQ(ui(*group).dropdown_isotopeA->currentText(), "none");
    EXPECT_EQ(ui(*group).numerical_value->text(), "");
    EXPECT_EQ(ui(*group).dropdown_scaling->currentText(), "0");
    EXPECT_EQ(ui(*group).dropdown_units->currentText(),
        QString::fromStdString(tirel_settings().text("tableUnits")))
        << "the table units until the user picks others";
    EXPECT_EQ(ui(*group).dropdown_sigma_kind->currentText(), "absolute");

    // The field is left with its text still empty. The signal is emitted by hand, so no keyboard
    // focus is needed, and it must not pass for an edit.
    emit ui(*group).numerical_value->editingFinished();
    EXPECT_EQ(emitted(), 0);
    // A control outside the group makes the panel write its settings. If the handler stored all
    // inputs it shows, the group's none, 0 and absolute would now appear in the file.
    ui(p).checkbox_correction_factor->click();
    ASSERT_TRUE(settingsFileWritten());
    EXPECT_EQ(groupSettings(settingsFile(), SecondMeasurementGroup::keys()), "");

    resetCounts();
    ui(*group).button_fold->click();
    EXPECT_FALSE(group->is_folded());
    EXPECT_EQ(emitted(), 0);
    EXPECT_FALSE(settingsFileWritten());
}

// Runs one edit per row on a new panel and compares the whole set of the group's stored keys, so a
// neighbouring input that writes its default along with the edited one fails the row.
TEST_F(PanelTest, EachSecondMeasurementInputWritesExactlyItsSettingThroughAHandledChange)
{
    struct Row
    {
        const char *name;
        std::function<void(SecondMeasurementGroup &)> edit;
        std::string written;
    };
    const std::vector<Row> rows = {
        { "isotope", [](SecondMeasurementGroup &g) { pick(ui(g).dropdown_isotopeA, "21Ne"); },
            "mySecondMeasurement_isotopeA=21Ne" },
        { "divisor", [](SecondMeasurementGroup &g) { pick(ui(g).dropdown_isotopeB, "21Ne"); },
            "mySecondMeasurement_isotopeB=21Ne" },
        { "value", [](SecondMeasurementGroup &g) { type(ui(g).numerical_value, "1.08"); },
            "mySecondMeasurement_value=1.08" },
        { "power of ten", [](SecondMeasurementGroup &g) { pick(ui(g).dropdown_scaling, "-9"); },
            "mySecondMeasurement_scaling=-9" },
        { "units", [](SecondMeasurementGroup &g) { pick(ui(g).dropdown_units, "atoms/g/yr"); },
            "mySecondMeasurement_units=atoms/g/yr" },
        { "1σ", [](SecondMeasurementGroup &g) { type(ui(g).numerical_sigma, "0.02"); },
            "mySecondMeasurement_sigma=0.02" },
        { "1σ as % tolerance",
            [](SecondMeasurementGroup &g) { pick(ui(g).dropdown_sigma_kind, "% tolerance"); },
            "mySecondMeasurement_sigmaIsPercent=true" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Starts each row from the same settings; otherwise the isotope written by the first row
        // would still be there in the second and the single expected key would not match.
        useExampleSettings();
        SettingsPanel &p = makePanel();
        ui(p).second_measurement_group->set_folded(false);
        row.edit(*ui(p).second_measurement_group);
        EXPECT_EQ(emitted(), 1);
        ASSERT_TRUE(settingsFileWritten());
        EXPECT_EQ(groupSettings(settingsFile(), SecondMeasurementGroup::keys()), row.written);
        const JsonValue file = settingsFile();
        // The known fields are in the file in any case and the group's key comes on top of them.
        // Counting the members also catches an extra key outside the group.
        EXPECT_EQ(file.asObject().size(), talveron::Settings::kKnownFieldCount + 1);
    }
}

// Starts from a stored power of -9, sets a divisor and takes it away again. A quotient of two
// isotopes is unitless, so the power and the units are locked while a divisor is chosen.
TEST_F(PanelTest, ASecondRatioHasNoPowerOfTenOrUnits)
{
    setSetting("mySecondMeasurement_scaling", -9);
    SettingsPanel &p = makePanel();
    SecondMeasurementGroup *group = ui(p).second_measurement_group;
    // One stored setting of the group is enough to open it when the panel is built, although
    // nobody unfolded it.
    ASSERT_FALSE(group->is_folded());
    EXPECT_TRUE(ui(*group).dropdown_scaling->isEnabled());
    EXPECT_EQ(ui(*group).dropdown_scaling->currentText(), "-9");

    pick(ui(*group).dropdown_isotopeB, "21Ne");
    EXPECT_FALSE(ui(*group).dropdown_scaling->isEnabled());
    EXPECT_FALSE(ui(*group).dropdown_units->isEnabled());
    EXPECT_EQ(ui(*group).dropdown_scaling->currentText(), "0");
    // One pick changes two settings: the divisor, and the power, which is forced from -9 to 0. A
    // kept -9 would sit in a box the user can no longer change.
    EXPECT_EQ(groupSettings(settingsFile(), SecondMeasurementGroup::keys()),
        "mySecondMeasurement_isotopeB=21Ne mySecondMeasurement_scaling=0");

    pick(ui(*group).dropdown_isotopeB, "none");
    EXPECT_TRUE(ui(*group).dropdown_scaling->isEnabled());
    EXPECT_TRUE(ui(*group).dropdown_units->isEnabled());
    // Taking the divisor away stores null under its key instead of removing the key, and the power
    // stays 0: the earlier -9 does not come back.
    EXPECT_EQ(groupSettings(settingsFile(), SecondMeasurementGroup::keys()),
        "mySecondMeasurement_isotopeB=null mySecondMeasurement_scaling=0");
}

TEST_F(PanelTest, SecondUnitsShowTheTableUnitsUntilTheUserPicksOthers)
{
    SettingsPanel &p = makePanel();
    SecondMeasurementGroup *group = ui(p).second_measurement_group;
    ui(p).dropdown_database_units->setCurrentIndex(
        ui(p).dropdown_database_units->findText("atoms/g/yr"));
    EXPECT_EQ(tirel_settings().text("tableUnits"), "atoms/g/yr");
    EXPECT_EQ(ui(*group).dropdown_units->currentText(), "atoms/g/yr");
    EXPECT_EQ(groupSettings(settingsFile(), SecondMeasurementGroup::keys()), "");

    pick(ui(*group).dropdown_units, "ccSTP/g/Ma");
    // The table units already are atoms/g/yr, and a combo box signals only a changed index. Going
    // to ccSTP/g/Ma first makes the way back a real change, one that would replace the user's
    // choice if the group still followed.
    ui(p).dropdown_database_units->setCurrentIndex(
        ui(p).dropdown_database_units->findText("ccSTP/g/Ma"));
    ui(p).dropdown_database_units->setCurrentIndex(
        ui(p).dropdown_database_units->findText("atoms/g/yr"));
    EXPECT_EQ(ui(*group).dropdown_units->currentText(), "ccSTP/g/Ma") << "the user's choice stays";
}

TEST_F(PanelTest, SecondMeasurementSurvivesARestartUnfolded)
{
    SettingsPanel &p = makePanel();
    SecondMeasurementGroup *group = ui(p).second_measurement_group;
    group->set_folded(false);
    pick(ui(*group).dropdown_isotopeA, "21Ne");
    type(ui(*group).numerical_value, "3.2");
    pick(ui(*group).dropdown_scaling, "-9");
    pick(ui(*group).dropdown_units, "atoms/g/yr");
    type(ui(*group).numerical_sigma, "5");
    pick(ui(*group).dropdown_sigma_kind, "% tolerance");
    // Destroys the first panel, so p and group must not be used from here on.
    panel.reset();

    // Replaces the settings in memory by those read from the file. The second panel can then show
    // only what the first one wrote.
    tirel_settings() = talveron::Settings::load("settings.json");
    const SecondMeasurementGroup *shown = ui(makePanel()).second_measurement_group;
    EXPECT_FALSE(shown->is_folded());
    EXPECT_EQ(ui(*shown).dropdown_isotopeA->currentText(), "21Ne");
    EXPECT_EQ(ui(*shown).dropdown_isotopeB->currentText(), "none");
    EXPECT_EQ(ui(*shown).numerical_value->text(), "3.2");
    EXPECT_EQ(ui(*shown).dropdown_scaling->currentText(), "-9");
    EXPECT_EQ(ui(*shown).dropdown_units->currentText(), "atoms/g/yr");
    // The text typed was 5. It is stored as a floating number and comes back with its decimal.
    EXPECT_EQ(ui(*shown).numerical_sigma->text(), "5.0");
    EXPECT_EQ(ui(*shown).dropdown_sigma_kind->currentText(), "% tolerance");
}

TEST_F(PanelTest, SecondMeasurementControlsHaveNamesBuddiesAndTooltips)
{
    const SecondMeasurementGroup *group = ui(makePanel()).second_measurement_group;
    struct Row
    {
        QWidget *control;
        const char *name;
        const char *label; // the buddy's text, or empty for a control beside another
        const char *tipMentions;
    };
    const Row rows[] = {
        { ui(*group).dropdown_isotopeA, "Second isotope", "Isotope:", "ratio" },
        { ui(*group).dropdown_isotopeB, "Second isotope divided by", "", "unitless" },
        { ui(*group).numerical_value, "Second value", "Value:", "units" },
        { ui(*group).dropdown_scaling, "Second value *10^", "", "ten" },
        { ui(*group).dropdown_units, "Second value units", "Units:", "table units" },
        { ui(*group).numerical_sigma, "Second value 1σ", "1σ:", "%" },
        { ui(*group).dropdown_sigma_kind, "Second value 1σ in", "", "%" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.control->accessibleName(), QString::fromUtf8(row.name));
        EXPECT_TRUE(row.control->toolTip().contains(QString::fromUtf8(row.tipMentions)))
            << row.control->toolTip().toStdString();
        if (*row.label == '\0')
            continue;
        // Only the label knows its buddy, the control does not. The search therefore goes through
        // the group's labels, and the pointer stays null if none of them points at the control.
        const QLabel *buddyOf = nullptr;
        for (const QLabel *label : group->findChildren<QLabel *>())
            if (label->buddy() == row.control)
                buddyOf = label;
        ASSERT_NE(buddyOf, nullptr);
        EXPECT_EQ(buddyOf->text(), QString::fromUtf8(row.label));
    }
}
