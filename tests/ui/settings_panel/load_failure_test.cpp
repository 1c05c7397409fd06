// What the window says when an input file cannot be used, and what the optional groups show
// meanwhile: the file named, the reason in plain words, the stored choices kept.
#include "group_input.h"
#include "panel_fixture.h"
#include "ui/settings_panel/settings_panel_controls.h"

#include "settings/config.h"
#include "ui/settings_panel/exposure_group.h"
#include "ui/settings_panel/load_failure_text.h"
#include "ui/settings_panel/second_measurement_group.h"

#include <QComboBox>
#include <QLineEdit>

using talveron::JsonValue;
using talveron::tirel_settings;

TEST(LoadFailureTextTest, NamesTheFileAndSaysWhyInPlainWords)
{
    struct Case
    {
        InputFile which;
        LoadFailure::Kind kind;
        const char *printed;
        const char *said;
    };
    using K = LoadFailure::Kind;
    const Case cases[] = {
        { InputFile::Profiles, K::Printed,
            "Failed to load profiles: Invalid value. (line 1, column 1)",
            "profiles.csv is not a JSON file: Invalid value at line 1, column 1" },
        { InputFile::Profiles, K::Printed,
            "Failed to load profiles: Missing a comma or '}' after an object member. (line 4, "
            "column 9)",
            "profiles.csv is not valid JSON: Missing a comma or '}' after an object member at "
            "line 4, column 9" },
        { InputFile::Profiles, K::Printed,
            "Failed to load profiles: Profile data is not a valid dictionary.",
            "profiles.csv is JSON but not a repository of named profiles" },
        { InputFile::Profiles, K::Printed,
            "Failed to load profiles: Invalid UTF-8 byte 0xff at line 2, column 3",
            "profiles.csv is not UTF-8 text: Invalid UTF-8 byte 0xff at line 2, column 3" },
        { InputFile::Database, K::Printed,
            "Error: Database Import: File not found at path '/data/profiles.csv'",
            "profiles.csv was not found" },
        { InputFile::Database, K::Printed,
            "Error: Database Import: File at '/data/profiles.csv' is not readable",
            "profiles.csv cannot be read: no permission to read it" },
        { InputFile::Database, K::Printed,
            "Error: Database Import: File does not have a .json extension",
            "profiles.csv is not a .json file" },
        { InputFile::Database, K::Printed,
            "Error: Failed to decode JSON - Invalid value. (line 1, column 1)",
            "profiles.csv is not a JSON file: Invalid value at line 1, column 1" },
        { InputFile::Database, K::Printed, "Unexpected error: Is a directory",
            "profiles.csv could not be read: Is a directory" },
        { InputFile::Database, K::Printed, "", "profiles.csv holds no database" },
        { InputFile::Database, K::NoSection, "",
            "profiles.csv has no \"chondrite\" section, so it holds no rates for this meteorite "
            "class" },
        { InputFile::Database, K::NoType, "",
            "The path of profiles.csv names neither noblegases nor radionuclides, so the kind of "
            "database is unknown" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.printed);
        EXPECT_EQ(LoadFailure::describe(c.which, c.kind, QStringLiteral("/data/profiles.csv"),
                      QString::fromUtf8(c.printed), QStringLiteral("chondrite")),
            QString::fromUtf8(c.said));
    }
}

TEST_F(PanelTest, EachReadOfAChosenFileIsRecordedWithItsFailure)
{
    writeFile("profiles.csv", "Element,Abundance\nFe,27.5\n");
    writeFile("noblegases/broken.json", "{\"chondrite\": ");
    SettingsPanel &p = makePanel();
    EXPECT_EQ(p.last_read(InputFile::Profiles).path, path("profiles.json"));
    EXPECT_EQ(p.last_read(InputFile::Profiles).failure, QString());
    EXPECT_EQ(p.last_read(InputFile::Database).failure, QString());

    QSignalSpy reads(&p, &SettingsPanel::input_file_read);
    dialogs.fileAnswers = { path("profiles.csv") };
    p.browse_file_profile();
    ASSERT_EQ(reads.count(), 1);
    EXPECT_EQ(p.last_read(InputFile::Profiles).path, path("profiles.csv"));
    EXPECT_EQ(p.last_read(InputFile::Profiles).failure,
        "profiles.csv is not a JSON file: Invalid value at line 1, column 1");
    EXPECT_EQ(p.last_read(InputFile::Profiles).printed,
        "Failed to load profiles: Invalid value. (line 1, column 1)")
        << "the failure's own line is still printed";

    dialogs.fileAnswers = { path("noblegases/broken.json") };
    p.browse_file_database();
    EXPECT_TRUE(
        p.last_read(InputFile::Database).failure.startsWith("broken.json is not valid JSON: "))
        << p.last_read(InputFile::Database).failure.toStdString();

    dialogs.fileAnswers = { path("profiles.json") };
    p.browse_file_profile();
    EXPECT_EQ(p.last_read(InputFile::Profiles).failure, QString());
}

TEST_F(PanelTest, WithoutADatabaseTheOptionalGroupsKeepShowingTheirStoredIsotopes)
{
    setSetting("databasePath", path("noblegases/gone.json").toStdString());
    setSetting("exposureAge_isotope", JsonValue("21Ne"));
    setSetting("mySecondMeasurement_isotopeA", JsonValue("22Ne"));
    setSetting("mySecondMeasurement_isotopeB", JsonValue("21Ne"));
    SettingsPanel &p = makePanel();
    ASSERT_FALSE(p.pipeline().database().has_value());
    const ExposureGroup *exposure = ui(p).exposure_group;
    const SecondMeasurementGroup *second = ui(p).second_measurement_group;
    for (const auto &[selector, stored] :
        { std::pair { ui(*exposure).dropdown_age_isotope, "21Ne" },
            std::pair { ui(*second).dropdown_isotopeA, "22Ne" },
            std::pair { ui(*second).dropdown_isotopeB, "21Ne" } }) {
        SCOPED_TRACE(selector->objectName().toStdString());
        EXPECT_EQ(selector->currentText(), stored);
        EXPECT_FALSE(selector->isEnabled());
        EXPECT_TRUE(selector->toolTip().contains("No database is loaded"));
    }
    EXPECT_EQ(tirel_settings().text("exposureAge_isotope"), "21Ne") << "nothing is stored";

    // Once a database lists them, they are chosen as before, with their own tooltips.
    dialogs.fileAnswers = { path("noblegases/db.json") };
    p.browse_file_database();
    EXPECT_EQ(ui(*exposure).dropdown_age_isotope->currentText(), "21Ne");
    EXPECT_TRUE(ui(*exposure).dropdown_age_isotope->isEnabled());
    EXPECT_FALSE(ui(*second).dropdown_isotopeA->toolTip().contains("No database is loaded"));
    EXPECT_EQ(
        items(ui(*second).dropdown_isotopeA), (QStringList { "none", "22Ne", "21Ne", "38Ar" }));
}

// The optional groups' powers of ten take any whole number from -30 to 30, offered or typed,
// and show a stored one as it is; the measured production rate keeps its nine.
TEST_F(PanelTest, OptionalPowersOfTenTakeAnyWholeNumberFromMinus30To30)
{
    setSetting("exposureAge_concentration_scaling", JsonValue(std::int64_t { -8 }));
    setSetting("mySecondMeasurement_scaling", JsonValue(std::int64_t { 40 }));
    SettingsPanel &p = makePanel();
    ExposureGroup *exposure = ui(p).exposure_group;
    SecondMeasurementGroup *second = ui(p).second_measurement_group;
    QComboBox *concentration = ui(*exposure).dropdown_concentration_scaling;
    QComboBox *value = ui(*second).dropdown_scaling;
    EXPECT_EQ(concentration->currentText(), "-8") << "a stored power shows as it is";
    EXPECT_EQ(value->currentText(), "40") << "even one beyond what may be typed";
    EXPECT_EQ(
        items(concentration), (QStringList { "-12", "-9", "-6", "-3", "0", "3", "6", "9", "12" }));
    EXPECT_FALSE(ui(p).dropdown_production_scaling->isEditable());
    EXPECT_EQ(ui(p).dropdown_production_scaling->count(), 9);

    struct Typed
    {
        const char *text;
        std::int64_t stored;
        int emissions;
    };
    const Typed typed[] = {
        { "-30", -30, 1 },
        { "7", 7, 1 }, // not completed to an offered power
        { "7", 7, 0 }, // the same again: nothing to store
        { "31", 7, 0 }, // refused
        { "-", 7, 0 },
    };
    exposure->set_folded(false);
    for (const Typed &t : typed) {
        SCOPED_TRACE(t.text);
        resetCounts();
        type(concentration->lineEdit(), QString::fromLatin1(t.text));
        EXPECT_EQ(tirel_settings().integer("exposureAge_concentration_scaling"), t.stored);
        EXPECT_EQ(emitted(), t.emissions);
    }
    resetCounts();
    pick(concentration, "-9");
    EXPECT_EQ(tirel_settings().integer("exposureAge_concentration_scaling"), -9);
    EXPECT_EQ(emitted(), 1);
}
