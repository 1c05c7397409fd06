// The foldable group of measured noble gases: silent until the user gives a value, then its
// keys; the end-members it offers; and what its separation feeds the calculation.
#include "group_input.h"
#include "panel_fixture.h"

#include "settings/config.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "ui/settings_panel/raw_gas_group.h"
#include "ui/settings_panel/settings_panel_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using talveron::tirel_settings;

namespace {

template <typename Control> Control *control(RawGasGroup *group, const char *name)
{
    Control *found = group->findChild<Control *>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

} // namespace

TEST_F(PanelTest, RawGasGroupIsFoldedAndWritesNothingUntilAValueIsGiven)
{
    useExampleSettings();
    SettingsPanel &p = makePanel();
    RawGasGroup *group = p.findChild<RawGasGroup *>(QStringLiteral("raw_gas_group"));
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->is_folded());
    ui(p).checkbox_correction_factor->click();
    ASSERT_TRUE(settingsFileWritten());
    EXPECT_EQ(groupSettings(settingsFile(), RawGasGroup::keys()), "");
    EXPECT_EQ(settingsFile().asObject().size(), talveron::Settings::kKnownFieldCount);

    // The shipped library's trapped end-members, each where it gives the quantity.
    EXPECT_EQ(items(control<QComboBox>(group, "dropdown_trapped_ne")),
        (QStringList { "—", "Air", "Solar wind", "Q (planetary)", "Ne-HL (presolar diamonds)" }));
    EXPECT_EQ(items(control<QComboBox>(group, "dropdown_trapped_ar")),
        (QStringList { "—", "Air", "Solar wind", "Q (planetary)" }));
    EXPECT_EQ(items(control<QComboBox>(group, "dropdown_trapped_he")),
        (QStringList { "none", "Solar wind" }));
}

TEST_F(PanelTest, SeparatedNeonFeedsTheMeasuredRatioWhenAsked)
{
    useExampleSettings();
    setSetting(talveron::keys::kIsotopeA, talveron::JsonValue("22Ne"));
    setSetting(talveron::keys::kIsotopeB, talveron::JsonValue("21Ne"));
    setSetting(talveron::keys::kFlagRatiometric, talveron::JsonValue(true));
    SettingsPanel &p = makePanel();
    RawGasGroup *group = p.findChild<RawGasGroup *>(QStringLiteral("raw_gas_group"));
    group->set_folded(false);
    // Half air (9.80, 0.0290), half cosmogenic (0.85, 0.90).
    type(control<QLineEdit>(group, "numerical_raw_ne20_22"), "5.325");
    type(control<QLineEdit>(group, "numerical_raw_ne21_22"), "0.4645");
    type(control<QLineEdit>(group, "numerical_cosmogenic_ne20_22"), "0.85");
    pick(control<QComboBox>(group, "dropdown_trapped_ne"), "Air");
    ASSERT_TRUE(settingsFileWritten());
    EXPECT_EQ(groupSettings(settingsFile(), RawGasGroup::keys()),
        "rawGas_ne20_22=5.325 rawGas_ne21_22=0.4645 rawGas_trapped_ne=air "
        "rawGas_cosmogenic_ne20_22=0.85");
    QLabel *feed = group->findChild<QLabel *>(QStringLiteral("label_raw_gas_feed"));
    ASSERT_NE(feed, nullptr);
    EXPECT_TRUE(feed->text().contains("Feeds nothing")) << feed->text().toStdString();
    const double typed = *p.pipeline().measuredValue();

    // Asked, the separated (22Ne/21Ne)c = 1/0.9 replaces the typed value in the calculation.
    control<QCheckBox>(group, "checkbox_raw_gas_feeds_measured")->click();
    EXPECT_TRUE(feed->text().contains("measured ratio (22Ne/21Ne)c 1.111"))
        << feed->text().toStdString();
    ASSERT_TRUE(p.pipeline().measuredValue());
    EXPECT_NEAR(*p.pipeline().measuredValue(), 1.0 / 0.9, 1e-9);
    EXPECT_NE(typed, *p.pipeline().measuredValue());

    // Another input of the panel changed: the line follows it (21Ne alone takes no ratio).
    ui(p).checkbox_ratio->click();
    EXPECT_TRUE(feed->text().contains("Feeds nothing")) << feed->text().toStdString();
    ui(p).checkbox_ratio->click();
    EXPECT_TRUE(feed->text().contains("measured ratio (22Ne/21Ne)c 1.111"))
        << feed->text().toStdString();

    // An end-member that cannot give neon is said, and feeds nothing.
    type(control<QLineEdit>(group, "numerical_raw_ne20_22"), "10.5");
    EXPECT_TRUE(feed->text().contains("outside the mixing triangle")) << feed->text().toStdString();
    EXPECT_NEAR(*p.pipeline().measuredValue(), typed, 1e-12);
}

// With a relation set chosen and x left empty, the separated (22Ne/21Ne)c is the relations' x too,
// and the line says so; a typed x stays.
TEST_F(PanelTest, SeparatedNeonGivesTheRelationsShieldingRatioWhileXIsEmpty)
{
    useExampleSettings();
    setSetting(talveron::keys::kRelationsPath, talveron::JsonValue("relations/eugster1988.json"));
    SettingsPanel &p = makePanel();
    RawGasGroup *group = p.findChild<RawGasGroup *>(QStringLiteral("raw_gas_group"));
    group->set_folded(false);
    type(control<QLineEdit>(group, "numerical_raw_ne20_22"), "5.325");
    type(control<QLineEdit>(group, "numerical_raw_ne21_22"), "0.4645");
    type(control<QLineEdit>(group, "numerical_cosmogenic_ne20_22"), "0.85");
    pick(control<QComboBox>(group, "dropdown_trapped_ne"), "Air");
    QLabel *feed = group->findChild<QLabel *>(QStringLiteral("label_raw_gas_feed"));
    ASSERT_NE(feed, nullptr);
    EXPECT_TRUE(feed->text().contains("shielding ratio x = (22Ne/21Ne)c of the empirical "
                                      "relations 1.111"))
        << feed->text().toStdString();
    EXPECT_FALSE(feed->text().contains("Feeds nothing")) << feed->text().toStdString();

    setSetting(talveron::keys::kShieldingRatioValue, talveron::JsonValue(1.2));
    type(control<QLineEdit>(group, "numerical_raw_ne20_22"), "5.3250");
    EXPECT_FALSE(feed->text().contains("shielding ratio")) << feed->text().toStdString();
}
