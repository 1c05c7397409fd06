// The composition's warnings beside the total, and a composition imported from an oxide analysis.
#include "panel_fixture.h"
#include "ui/settings_panel/settings_panel_controls.h"

#include "core/json_reader.h"
#include "ui/settings_panel/composition_warning_label.h"
#include "ui/settings_panel/elemental_profile_table.h"
#include "ui/settings_panel/oxide_input_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTableWidgetItem>

using talveron::JsonValue;

namespace {

const QString kTotal79
    = QStringLiteral("Total 79 %, not 100 \u00b1 2 %: rates are divided by this total");

QStringList previewRows(const OxideInputDialog &dialog)
{
    const auto *preview = dialog.findChild<QTableWidget *>(QStringLiteral("oxide_preview"));
    QStringList rows;
    for (int row = 0; row < preview->rowCount(); ++row)
        rows.append(preview->item(row, 0)->text() + " " + preview->item(row, 1)->text());
    return rows;
}

} // namespace

TEST_F(PanelTest, CompositionWarningsFollowEditsProfilesAndTheDatabase)
{
    // H-Chondrite lists Mg as the integer 14: it counts neither in the total nor as listed.
    setSetting("profile", JsonValue("H-Chondrite"));
    makePanel();
    CompositionWarningLabel *warning = ui(*panel).composition_warning;
    EXPECT_FALSE(warning->isHidden());
    EXPECT_EQ(warning->text(), "not 100 \u00b1 2 %; no Mg");
    EXPECT_EQ(warning->toolTip(), kTotal79 + "\nNo Mg: 22Ne depends on Mg");
    // The specified total stays as it is: it counts every numeric text.
    EXPECT_EQ(ui(*panel).summary_label->text(), "Total Abundance (%): 93.000");

    ui(*panel).table->item(1, 1)->setText("21");
    EXPECT_TRUE(warning->isHidden());
    EXPECT_EQ(ui(*panel).summary_label->text(), "Total Abundance (%): 100.000");

    ui(*panel).profile_selector->setCurrentText("CM-Chondrite");
    EXPECT_EQ(warning->toolTip(),
        "Total 51.5 %, not 100 \u00b1 2 %: rates are divided by this total\n"
        "No Si: 22Ne depends on Si");

    // The measured quantity is named once it is chosen.
    ui(*panel).checkbox_ratio->setChecked(true);
    ui(*panel).dropdown_isotopeB->setCurrentText("21Ne");
    EXPECT_EQ(warning->toolTip(),
        "Total 51.5 %, not 100 \u00b1 2 %: rates are divided by this total\n"
        "No Si: 22Ne/21Ne depends on Si");
}

TEST_F(PanelTest, WithoutDatabaseOnlyTheTotalIsJudged)
{
    setSetting("profile", JsonValue("CM-Chondrite"));
    setSetting("databasePath", JsonValue(path("missing/noblegases.json").toStdString()));
    makePanel();
    EXPECT_EQ(ui(*panel).composition_warning->toolTip(),
        "Total 51.5 %, not 100 \u00b1 2 %: rates are divided by this total");
}

TEST_F(PanelTest, ImportedOxideAnalysisReplacesTheCurrentProfile)
{
    setSetting("profile", JsonValue("H-Chondrite"));
    makePanel();
    ASSERT_TRUE(ui(*panel).table->import_oxide_action->isEnabled());
    const std::string before = profileText("H-Chondrite");

    // Cancel changes nothing: no write, no handled change.
    QFile::remove(path("profiles.json"));
    resetCounts();
    ui(*panel).table->import_oxide_action->trigger();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls.back().text, "H-Chondrite");
    EXPECT_EQ(dialogs.calls.back().directory, "4");
    EXPECT_EQ(profileText("H-Chondrite"), before);
    EXPECT_FALSE(QFile::exists(path("profiles.json")));
    EXPECT_EQ(emitted(), 0);

    talveron::JsonObject converted;
    converted.set("Si", JsonValue(50.0));
    converted.set("O", JsonValue(50.0));
    dialogs.oxideAnswers.push_back(converted);
    ui(*panel).table->import_oxide_action->trigger();
    EXPECT_EQ(profileText("H-Chondrite"), "Si=50.0 O=50.0");
    EXPECT_EQ(repositoryFile().member("H-Chondrite")->asObject(), converted);
    EXPECT_EQ(profileText("L-Chondrite"), "O=37.0 Mg=15.0 Si=18.5 Fe=21.0");
    EXPECT_EQ(abundanceTexts(), (QStringList { "50.0", "50.0" }));
    EXPECT_EQ(ui(*panel).summary_label->text(), "Total Abundance (%): 100.000");
    EXPECT_EQ(emitted(), 1);
    EXPECT_EQ(settingsFile().member("profile")->asText(), "H-Chondrite");
    // Mg has rates in the database and is gone now.
    EXPECT_EQ(ui(*panel).composition_warning->toolTip(), "No Mg: 22Ne depends on Mg");
}

TEST(OxideInputDialog, PreviewTotalsErrorsAndResult)
{
    OxideInputDialog dialog(QStringLiteral("H-Chondrite"), 14);
    QPushButton *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    const auto *errors = dialog.findChild<QLabel *>(QStringLiteral("oxide_errors"));
    EXPECT_FALSE(ok->isEnabled()) << "nothing to import yet";

    dialog.setAnalysisText(QStringLiteral("SiO2 36.60\nFe(m) 15.98\nTotal 52.6"));
    // Si = 36.60 × 28.085 / 60.083 = 17.108; O is the rest of the oxide.
    EXPECT_EQ(previewRows(dialog), (QStringList { "Si 17.11", "O 19.49", "Fe 15.98" }));
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("oxide_totals"))->text(),
        "Total of the components: 52.58 %, of the elements: 52.58 % (stated total 52.60 %)");
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("oxide_replaces"))->text(),
        "OK replaces the composition of the profile 'H-Chondrite' (14 elements) with these 3 "
        "elements.");
    EXPECT_TRUE(errors->isHidden());
    EXPECT_TRUE(ok->isEnabled());
    talveron::JsonObject expected;
    expected.set("Si", JsonValue(17.11));
    expected.set("O", JsonValue(19.49));
    expected.set("Fe", JsonValue(15.98));
    EXPECT_EQ(dialog.composition(), expected);

    // A line that cannot be read holds OK back until it is mended.
    dialog.setAnalysisText(QStringLiteral("SiO2 36.60\nFe(m) 15.98\nSiO 2 x"));
    EXPECT_FALSE(errors->isHidden());
    EXPECT_EQ(errors->text(), "Line 3: unexpected 'x' after the number");
    EXPECT_FALSE(ok->isEnabled());
}
