// The foldable group of the empirical production rates: silent until the user sets an input,
// then exactly that input's setting through one handled change; a relation set's classes offered
// once it is read, and a set that cannot be read said beside its path.
#include "group_input.h"
#include "panel_fixture.h"

#include "data/calculation/calculation_inputs.h"
#include "settings/config.h"
#include "settings/settings.h"
#include "ui/settings_panel/empirical_rates_group.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <string>
#include <vector>

namespace {

const QString kEugster = QStringLiteral(TALVERON_EXAMPLES_DIR "/relations/eugster1988.json");

EmpiricalRatesGroup *empiricalGroup(const SettingsPanel &panel)
{
    return panel.findChild<EmpiricalRatesGroup *>(QStringLiteral("empirical_rates_group"));
}

template <typename Control> Control *inGroup(const EmpiricalRatesGroup *group, const char *name)
{
    Control *found = group->findChild<Control *>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

} // namespace

TEST_F(PanelTest, EmpiricalGroupIsFoldedAndWritesNothingUntilTheUserSetsAnInput)
{
    useExampleSettings();
    SettingsPanel &p = makePanel();
    const EmpiricalRatesGroup *group = empiricalGroup(p);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->is_folded());
    EXPECT_EQ(items(inGroup<QComboBox>(group, "dropdown_relation_class")),
        QStringList { "from the profile" })
        << "no set, no classes";
    // Every new control says what it is.
    for (QWidget *control : group->findChildren<QWidget *>()) {
        if (!qobject_cast<QLineEdit *>(control) && !qobject_cast<QComboBox *>(control)
            && !qobject_cast<QCheckBox *>(control) && !qobject_cast<QPushButton *>(control))
            continue;
        if (control->parent() && qobject_cast<QComboBox *>(control->parent()))
            continue; // an editable box's own line
        EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
        EXPECT_FALSE(control->toolTip().isEmpty()) << control->objectName().toStdString();
    }
}

TEST_F(PanelTest, EachEmpiricalInputWritesExactlyItsSetting)
{
    struct Row
    {
        const char *name;
        std::function<void(EmpiricalRatesGroup *)> edit;
        std::string written;
    };
    const std::vector<Row> rows = {
        { "x",
            [](EmpiricalRatesGroup *g) {
                type(inGroup<QLineEdit>(g, "numerical_shielding_ratio"), "1.11");
            },
            "shieldingRatio_value=1.11" },
        { "σx",
            [](EmpiricalRatesGroup *g) {
                type(inGroup<QLineEdit>(g, "numerical_shielding_ratio_sigma"), "0.01");
            },
            "shieldingRatio_sigma=0.01" },
        { "Na correction",
            [](EmpiricalRatesGroup *g) {
                inGroup<QCheckBox>(g, "checkbox_sodium_correction")->click();
            },
            "relationSodiumCorrection=true" },
        { "83Kr",
            [](EmpiricalRatesGroup *g) {
                type(inGroup<QLineEdit>(g, "numerical_concordance_83Kr"), "2.5");
            },
            "ageConcordance_83Kr_value=2.5" },
        { "126Xe power of ten",
            [](EmpiricalRatesGroup *g) {
                pick(inGroup<QComboBox>(g, "dropdown_concordance_126Xe_scaling"), "-12");
            },
            "ageConcordance_126Xe_scaling=-12" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        useExampleSettings();
        SettingsPanel &p = makePanel();
        empiricalGroup(p)->set_folded(false);
        row.edit(empiricalGroup(p));
        EXPECT_EQ(emitted(), 1);
        ASSERT_TRUE(settingsFileWritten());
        EXPECT_EQ(groupSettings(settingsFile(), EmpiricalRatesGroup::keys()), row.written);
        EXPECT_EQ(settingsFile().asObject().size(), talveron::Settings::kKnownFieldCount + 1);
    }
}

TEST_F(PanelTest, TheRelationSetIsChosenReadAndItsClassesOffered)
{
    useExampleSettings();
    SettingsPanel &p = makePanel();
    EmpiricalRatesGroup *group = empiricalGroup(p);
    group->set_folded(false);
    dialogs.fileAnswers.push_back(kEugster);
    inGroup<QPushButton>(group, "browse_relations_button")->click();
    ASSERT_TRUE(p.pipeline().relations());
    EXPECT_EQ(inGroup<QLineEdit>(group, "relations_file_path_display")->text(), kEugster);
    const QStringList classes = items(inGroup<QComboBox>(group, "dropdown_relation_class"));
    EXPECT_EQ(classes.size(), 10);
    EXPECT_TRUE(classes.contains("CM"));
    pick(inGroup<QComboBox>(group, "dropdown_relation_class"), "CM");
    ASSERT_TRUE(settingsFileWritten());
    EXPECT_EQ(groupSettings(settingsFile(), std::vector<const char *> { "relationClass" }),
        "relationClass=CM");

    // A file that is no relation set: said beside its path, and none is used.
    writeFile("broken.json", "{\"formatVersion\": 1}");
    dialogs.fileAnswers.push_back(path("broken.json"));
    inGroup<QPushButton>(group, "browse_relations_button")->click();
    EXPECT_FALSE(p.pipeline().relations());
    EXPECT_TRUE(
        inGroup<QLineEdit>(group, "relations_file_path_display")->text().contains("not used"));
    inGroup<QPushButton>(group, "remove_relations_button")->click();
    EXPECT_EQ(inGroup<QLineEdit>(group, "relations_file_path_display")->text(), QString());
}

// A hand-edited x its field would refuse is shown as refused and not used, as the other groups'.
TEST_F(PanelTest, AStoredXTheFieldWouldRefuseIsShownAndNotUsed)
{
    useExampleSettings();
    setSetting("shieldingRatio_value", talveron::JsonValue(-1.0));
    setSetting("shieldingRatio_sigma", talveron::JsonValue(0.01));
    SettingsPanel &p = makePanel();
    const EmpiricalRatesGroup *group = empiricalGroup(p);
    EXPECT_FALSE(group->is_folded());
    const QLineEdit *x = inGroup<QLineEdit>(group, "numerical_shielding_ratio");
    EXPECT_TRUE(x->styleSheet().contains("red")) << x->styleSheet().toStdString();
    EXPECT_TRUE(x->toolTip().contains("not used"));
    const talveron::CalculationInputs inputs
        = talveron::CalculationInputs::fromSettings(talveron::tirel_settings());
    EXPECT_FALSE(inputs.relations.shieldingRatio);
    EXPECT_EQ(inputs.relations.shieldingRatioSigma, 0.01);
}
