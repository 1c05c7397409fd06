// The foldable group of exposure-age and uncertainty inputs in the settings panel: silent until
// the user sets an input, then exactly that input's setting through one handled change.
#include "group_input.h"
#include "panel_fixture.h"
#include "ui/settings_panel/settings_panel_controls.h"

#include "core/number_text.h"
#include "settings/config.h"
#include "settings/settings.h"
#include "ui/settings_panel/exposure_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <functional>

using talveron::JsonValue;
using talveron::tirel_settings;

TEST_F(PanelTest, ExposureGroupIsFoldedAndWritesNothingUntilTheUserSetsAnInput)
{
    SettingsPanel &p = makePanel();
    const ExposureGroup *group = ui(p).exposure_group;
    EXPECT_TRUE(group->is_folded());
    EXPECT_TRUE(ui(*group).body->isHidden());
    EXPECT_FALSE(ui(*group).button_fold->isChecked());
    EXPECT_EQ(ui(*group).button_fold->text(), "Exposure age and uncertainty");
    EXPECT_EQ(ui(*group).numerical_measured_sigma->text(), "");
    EXPECT_EQ(ui(*group).dropdown_measured_sigma_kind->currentText(), "absolute");
    EXPECT_EQ(
        items(ui(*group).dropdown_age_isotope), (QStringList { "none", "22Ne", "21Ne", "38Ar" }));
    EXPECT_EQ(ui(*group).dropdown_concentration_scaling->currentText(), "0");
    EXPECT_EQ(
        items(ui(*group).dropdown_concentration_units), (QStringList { "ccSTP/g", "atoms/g" }));

    // Leaving a field without typing in it is no change.
    emit ui(*group).numerical_concentration->editingFinished();
    EXPECT_EQ(emitted(), 0);
    EXPECT_FALSE(settingsFileWritten());

    // Another control's handled change writes a record without the group's settings.
    ui(p).checkbox_correction_factor->click();
    ASSERT_TRUE(settingsFileWritten());
    EXPECT_EQ(groupSettings(settingsFile(), ExposureGroup::keys()), "");

    // Unfolding shows the inputs and writes nothing either.
    resetCounts();
    ui(*group).button_fold->click();
    EXPECT_FALSE(group->is_folded());
    EXPECT_EQ(ui(*group).button_fold->arrowType(), Qt::DownArrow);
    EXPECT_EQ(emitted(), 0);
    EXPECT_FALSE(settingsFileWritten());
}

TEST_F(PanelTest, EachExposureInputWritesExactlyItsSettingThroughAHandledChange)
{
    struct Row
    {
        const char *name;
        std::function<void(ExposureGroup &)> edit;
        std::string written;
    };
    const std::vector<Row> rows = {
        { "measured 1σ", [](ExposureGroup &g) { type(ui(g).numerical_measured_sigma, "0.05"); },
            "myProductionRate_sigma=0.05" },
        { "measured 1σ in %",
            [](ExposureGroup &g) { pick(ui(g).dropdown_measured_sigma_kind, "%"); },
            "myProductionRate_sigmaIsPercent=true" },
        { "model uncertainty",
            [](ExposureGroup &g) { type(ui(g).numerical_model_uncertainty, "15"); },
            "modelUncertaintyPercent=15.0" },
        { "model uncertainty of ratios",
            [](ExposureGroup &g) { type(ui(g).numerical_model_uncertainty_ratio, "3"); },
            "modelUncertaintyRatioPercent=3.0" },
        { "age isotope", [](ExposureGroup &g) { pick(ui(g).dropdown_age_isotope, "21Ne"); },
            "exposureAge_isotope=21Ne" },
        { "concentration with an exponent",
            [](ExposureGroup &g) { type(ui(g).numerical_concentration, "8.5e-8"); },
            "exposureAge_concentration_value=8.5e-08" },
        { "concentration power of ten",
            [](ExposureGroup &g) { pick(ui(g).dropdown_concentration_scaling, "-9"); },
            "exposureAge_concentration_scaling=-9" },
        { "concentration units",
            [](ExposureGroup &g) { pick(ui(g).dropdown_concentration_units, "atoms/g"); },
            "exposureAge_concentration_units=atoms/g" },
        { "concentration 1σ",
            [](ExposureGroup &g) { type(ui(g).numerical_concentration_sigma, "0.3"); },
            "exposureAge_concentration_sigma=0.3" },
        { "concentration 1σ in %",
            [](ExposureGroup &g) { pick(ui(g).dropdown_concentration_sigma_kind, "%"); },
            "exposureAge_concentration_sigmaIsPercent=true" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        useExampleSettings();
        SettingsPanel &p = makePanel();
        ui(p).exposure_group->set_folded(false);
        row.edit(*ui(p).exposure_group);
        EXPECT_EQ(emitted(), 1);
        ASSERT_TRUE(settingsFileWritten());
        EXPECT_EQ(groupSettings(settingsFile(), ExposureGroup::keys()), row.written);
        EXPECT_EQ(JsonValue(tirel_settings().fields()), settingsFile()) << "memory and file agree";
        // After the twenty specified settings.
        const JsonValue file = settingsFile();
        EXPECT_EQ(file.asObject().size(), talveron::Settings::kKnownFieldCount + 1);
    }
}

TEST_F(PanelTest, EmptiedExposureFieldsAndNoneStoreNullAndRefusedTextsNothing)
{
    setSetting("myProductionRate_sigma", 0.1);
    setSetting("exposureAge_isotope", "21Ne");
    setSetting("exposureAge_concentration_value", 2.0);
    SettingsPanel &p = makePanel();
    ExposureGroup *group = ui(p).exposure_group;
    ASSERT_FALSE(group->is_folded()) << "a stored input unfolds the group";
    ASSERT_EQ(ui(*group).numerical_measured_sigma->text(), "0.1");
    ASSERT_EQ(ui(*group).dropdown_age_isotope->currentText(), "21Ne");

    type(ui(*group).numerical_measured_sigma, "");
    EXPECT_TRUE(ui(*group).numerical_measured_sigma->styleSheet().isEmpty()) << "empty is valid";
    pick(ui(*group).dropdown_age_isotope, "none");
    EXPECT_EQ(emitted(), 2);
    EXPECT_EQ(groupSettings(settingsFile(), ExposureGroup::keys()),
        "myProductionRate_sigma=null exposureAge_isotope=null exposureAge_concentration_value=2.0");

    // A text the validator does not accept is marked and never stored, as in the measured field.
    resetCounts();
    ui(*group).numerical_concentration->setFocus();
    ui(*group).numerical_concentration->setText(".");
    ui(*group).numerical_concentration->setModified(true);
    QTest::keyClick(ui(*group).numerical_concentration, Qt::Key_Return);
    EXPECT_EQ(ui(*group).numerical_concentration->styleSheet(), "border: 1px solid red;");
    EXPECT_EQ(emitted(), 0);
    EXPECT_EQ(tirel_settings().number("exposureAge_concentration_value"), 2.0);
}

TEST_F(PanelTest, ExposureGroupSurviveARestartUnfolded)
{
    SettingsPanel &p = makePanel();
    ExposureGroup *group = ui(p).exposure_group;
    group->set_folded(false);
    type(ui(*group).numerical_measured_sigma, "4");
    pick(ui(*group).dropdown_measured_sigma_kind, "%");
    type(ui(*group).numerical_model_uncertainty, "12.5");
    pick(ui(*group).dropdown_age_isotope, "22Ne");
    type(ui(*group).numerical_concentration, "3.2");
    pick(ui(*group).dropdown_concentration_scaling, "-9");
    pick(ui(*group).dropdown_concentration_units, "atoms/g");
    type(ui(*group).numerical_concentration_sigma, "0.2");
    panel.reset();

    tirel_settings() = talveron::Settings::load("settings.json");
    SettingsPanel &again = makePanel();
    const ExposureGroup *shown = ui(again).exposure_group;
    EXPECT_FALSE(shown->is_folded());
    EXPECT_EQ(ui(*shown).numerical_measured_sigma->text(), "4.0");
    EXPECT_EQ(ui(*shown).dropdown_measured_sigma_kind->currentText(), "%");
    EXPECT_EQ(ui(*shown).numerical_model_uncertainty->text(), "12.5");
    EXPECT_EQ(ui(*shown).dropdown_age_isotope->currentText(), "22Ne");
    EXPECT_EQ(ui(*shown).numerical_concentration->text(), "3.2");
    EXPECT_EQ(ui(*shown).dropdown_concentration_scaling->currentText(), "-9");
    EXPECT_EQ(ui(*shown).dropdown_concentration_units->currentText(), "atoms/g");
    EXPECT_EQ(ui(*shown).numerical_concentration_sigma->text(), "0.2");
    EXPECT_EQ(ui(*shown).dropdown_concentration_sigma_kind->currentText(), "absolute");
}

TEST_F(PanelTest, AgeInputsFollowTheDatabaseType)
{
    struct Row
    {
        const char *name;
        const char *database;
        bool uncertaintiesEnabled;
        bool ageEnabled;
        bool toldWhy; // the age inputs' tooltips say why they are disabled
    };
    const Row rows[] = {
        { "noble gases", "noblegases/db.json", true, true, false },
        { "radionuclides give activities", "radionuclides/db.json", true, false, true },
        { "no database", "other/rates.json", false, false, false },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        useExampleSettings();
        setSetting("databasePath", path(row.database).toStdString());
        const ExposureGroup *group = ui(makePanel()).exposure_group;
        EXPECT_TRUE(ui(*group).button_fold->isEnabled());
        for (const QWidget *control :
            { static_cast<const QWidget *>(ui(*group).numerical_measured_sigma),
                static_cast<const QWidget *>(ui(*group).dropdown_measured_sigma_kind),
                static_cast<const QWidget *>(ui(*group).numerical_model_uncertainty),
                static_cast<const QWidget *>(ui(*group).numerical_model_uncertainty_ratio) })
            EXPECT_EQ(control->isEnabled(), row.uncertaintiesEnabled)
                << control->accessibleName().toStdString();
        for (const QWidget *control :
            { static_cast<const QWidget *>(ui(*group).dropdown_age_isotope),
                static_cast<const QWidget *>(ui(*group).numerical_concentration),
                static_cast<const QWidget *>(ui(*group).dropdown_concentration_scaling),
                static_cast<const QWidget *>(ui(*group).dropdown_concentration_units),
                static_cast<const QWidget *>(ui(*group).numerical_concentration_sigma),
                static_cast<const QWidget *>(ui(*group).dropdown_concentration_sigma_kind) }) {
            SCOPED_TRACE(control->accessibleName().toStdString());
            EXPECT_EQ(control->isEnabled(), row.ageEnabled);
            EXPECT_EQ(control->toolTip().contains("dpm/kg"), row.toldWhy);
            EXPECT_FALSE(control->toolTip().isEmpty());
        }
    }
}

TEST_F(PanelTest, ExposureControlsHaveNamesBuddiesAndTooltipsWithUnits)
{
    const ExposureGroup *group = ui(makePanel()).exposure_group;
    struct Row
    {
        QWidget *control;
        const char *name;
        const char *label; // the buddy's text, or empty for a control beside another
        const char *tipMentions;
    };
    const Row rows[] = {
        { ui(*group).numerical_measured_sigma, "Measured 1σ", "Measured 1σ:", "units" },
        { ui(*group).dropdown_measured_sigma_kind, "Measured 1σ in", "", "%" },
        { ui(*group).numerical_model_uncertainty, "Model uncertainty (%)",
            "Model uncertainty (%):", "%" },
        { ui(*group).dropdown_age_isotope, "Age isotope", "Age isotope:", "Ma" },
        { ui(*group).numerical_concentration, "Concentration", "Concentration:", "Ma" },
        { ui(*group).dropdown_concentration_scaling, "Concentration *10^", "", "ten" },
        { ui(*group).dropdown_concentration_units, "Concentration units",
            "Concentration units:", "ccSTP/g" },
        { ui(*group).numerical_concentration_sigma, "Concentration 1σ", "Concentration 1σ:", "%" },
        { ui(*group).dropdown_concentration_sigma_kind, "Concentration 1σ in", "", "%" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.control->accessibleName(), QString::fromUtf8(row.name));
        EXPECT_TRUE(row.control->toolTip().contains(QString::fromUtf8(row.tipMentions)))
            << row.control->toolTip().toStdString();
        if (*row.label == '\0')
            continue;
        const QLabel *buddyOf = nullptr;
        for (const QLabel *label : group->findChildren<QLabel *>())
            if (label->buddy() == row.control)
                buddyOf = label;
        ASSERT_NE(buddyOf, nullptr);
        EXPECT_EQ(buddyOf->text(), QString::fromUtf8(row.label));
    }
}
