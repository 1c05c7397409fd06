// The internal σ and Monte Carlo group inside the exposure group: folded and silent by default,
// its box stored once ticked, and a run beside the event loop that reports, finishes and cancels.
#include "panel_fixture.h"

#include "settings/config.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "ui/settings_panel/exposure_group.h"
#include "ui/settings_panel/monte_carlo_group.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

using talveron::JsonValue;

class MonteCarloGroupTest : public PanelTest
{
protected:
    MonteCarloGroup &group()
    {
        useExampleSettings();
        setSetting(talveron::keys::kModelUncertaintyPercent, JsonValue(10.0));
        setSetting(talveron::keys::kMeasuredSigma, JsonValue(0.2));
        SettingsPanel &p = makePanel();
        p.recalculate();
        MonteCarloGroup *found = p.findChild<MonteCarloGroup *>();
        EXPECT_TRUE(found);
        found->set_session(session.get());
        return *found;
    }
};

TEST_F(MonteCarloGroupTest, FoldedInsideTheExposureGroupAndStoresItsBoxOnceTicked)
{
    MonteCarloGroup &monteCarlo = group();
    EXPECT_TRUE(monteCarlo.is_folded());
    EXPECT_FALSE(panel->findChild<QCheckBox *>("checkbox_sigma_kinds")->isChecked());
    for (const char *name : { "checkbox_sigma_kinds", "numerical_composition_sigma",
             "numerical_monte_carlo_draws", "numerical_monte_carlo_seed", "button_monte_carlo_run",
             "button_monte_carlo_cancel", "progress_monte_carlo" }) {
        QWidget *control = panel->findChild<QWidget *>(name);
        ASSERT_TRUE(control) << name;
        EXPECT_FALSE(control->toolTip().isEmpty()) << name;
        EXPECT_FALSE(control->accessibleName().isEmpty()) << name;
    }
    EXPECT_FALSE(talveron::tirel_settings().fields().find(talveron::keys::kShowSigmaKinds));
    monteCarlo.set_folded(false);
    QCheckBox *box = panel->findChild<QCheckBox *>("checkbox_sigma_kinds");
    box->click();
    EXPECT_TRUE(talveron::tirel_settings().flag(talveron::keys::kShowSigmaKinds));
    EXPECT_GE(emitted(), 1);
}

TEST_F(MonteCarloGroupTest, ARunFinishesBesideTheEventLoop)
{
    MonteCarloGroup &monteCarlo = group();
    QSignalSpy finished(&monteCarlo, &MonteCarloGroup::run_finished);
    // The event loop keeps turning while the draws run.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(5);
    ASSERT_TRUE(monteCarlo.run(20000, 3));
    EXPECT_TRUE(monteCarlo.running());
    EXPECT_FALSE(monteCarlo.run(10, 3)) << "one run at a time";
    EXPECT_FALSE(panel->findChild<QPushButton *>("button_monte_carlo_run")->isEnabled());
    EXPECT_TRUE(panel->findChild<QPushButton *>("button_monte_carlo_cancel")->isEnabled());
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_FALSE(monteCarlo.running());
    EXPECT_TRUE(monteCarlo.result_text().startsWith("20000 draws on "))
        << monteCarlo.result_text().toStdString();
    EXPECT_EQ(panel->findChild<QProgressBar *>("progress_monte_carlo")->value(), 20000);
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(panel->findChild<QPushButton *>("button_monte_carlo_run")->isEnabled());

    // The same seed, the same words.
    const QString first = monteCarlo.result_text();
    ASSERT_TRUE(monteCarlo.run(20000, 3));
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(monteCarlo.result_text().section('\n', 1), first.section('\n', 1));
}

TEST_F(MonteCarloGroupTest, CancelKeepsTheDrawsMadeSoFar)
{
    MonteCarloGroup &monteCarlo = group();
    QSignalSpy finished(&monteCarlo, &MonteCarloGroup::run_finished);
    ASSERT_TRUE(monteCarlo.run(5000000, 1));
    QTimer::singleShot(50, &monteCarlo, &MonteCarloGroup::cancel);
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_TRUE(monteCarlo.result_text().startsWith("Cancelled after "))
        << monteCarlo.result_text().toStdString();
}
