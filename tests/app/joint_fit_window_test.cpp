// The joint fit of two measurements through the window: off until the user gives a second
// measurement, so the default view and the settings file stay as they were; on, the summary, the
// bold rows, the "Only rows that fit both" box and the thicker steps in the plot show it.
#include "app/main_window.h"
#include "event_loop.h"
#include "recording_dialogs.h"
#include "settings/config.h"
#include "support/read_file.h"
#include "ui/results/plot/plot_canvas.h"
#include "ui/results/production_rate_panel.h"
#include "ui/results/production_rate_plot.h"
#include "ui/results/production_rate_table.h"
#include "ui/results/production_rate_table_model.h"
#include "ui/results/results_panel_controls.h"
#include "ui/settings_panel/exposure_group.h"
#include "ui/settings_panel/second_measurement_group.h"
#include "ui/settings_panel/settings_panel.h"
#include "ui/settings_panel/settings_panel_controls.h"
#include "worked_example.h"
#include "worked_example_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <qcustomplot.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

class JointFitWindowTest : public WorkedExampleWindowTest
{
protected:
    bool bold(int row) const
    {
        const QAbstractItemModel *model = ResultsPanelControls(window->right_panel).table->model();
        return model->data(model->index(row, 0), Qt::FontRole).value<QFont>().bold();
    }
};

TEST_F(JointFitWindowTest, DefaultViewAndSettingsFileStayAsTheyWere)
{
    const std::string before = readFile(talveron::SETTINGS_FILE);
    const ResultsPanelControls results(window->right_panel);
    EXPECT_EQ(results.table->columnCount(), 8);
    EXPECT_FALSE(results.only_joint_fit->isVisible());
    EXPECT_FALSE(results.joint_fit_summary->isVisible());
    EXPECT_FALSE(bold(0));
    EXPECT_TRUE(results.graph->fit_curves().isEmpty());
    SecondMeasurementGroup *group = ui(*window->settings_panel).second_measurement_group;
    EXPECT_TRUE(group->is_folded());

    ui(*window->settings_panel).checkbox_correction_factor->click();
    ui(*window->settings_panel).checkbox_correction_factor->click();
    ui(*group).button_fold->click();
    QTest::mouseClick(results.clear_button, Qt::LeftButton);
    MainWindow *w = window.get();
    EXPECT_EQ(runEventLoop([w] { w->button_exit->trigger(); }), 0);
    EXPECT_EQ(readFile(talveron::SETTINGS_FILE), before);
}

TEST_F(JointFitWindowTest, ASecondMeasurementMarksTheRowsThatFitBoth)
{
    // The first measurement 2e-9 ± 0.5e-9 fits every row (0, 1 and 2σ); 21Ne 1.2e-9 ± 0.3e-9
    // fits the rows of 21Ne 1.8 and 1.2 (2 and 0σ), not 2.5 (4.33σ).
    ExposureGroup *exposure = ui(*window->settings_panel).exposure_group;
    exposure->set_folded(false);
    type(ui(*exposure).numerical_measured_sigma, "0.5");
    SecondMeasurementGroup *group = ui(*window->settings_panel).second_measurement_group;
    group->set_folded(false);
    pick(ui(*group).dropdown_isotopeA, "21Ne");
    type(ui(*group).numerical_value, "1.2");
    pick(ui(*group).dropdown_scaling, "-9");
    type(ui(*group).numerical_sigma, "0.3");

    const ResultsPanelControls results(window->right_panel);
    ProductionRateTable *table = results.table;
    ASSERT_EQ(table->columnCount(), 10);
    EXPECT_EQ(table->header_texts().at(7), QStringLiteral("|Δ|/σ 21Ne"));
    EXPECT_EQ(table->cell_text(2, 7), QStringLiteral("4.33"));
    EXPECT_TRUE(results.joint_fit_summary->isVisible());
    EXPECT_EQ(results.joint_fit_summary->text(),
        QStringLiteral("2 rows fit both: radius 5 cm, depth 0–5 cm"));
    EXPECT_TRUE(results.only_joint_fit->isVisible());
    EXPECT_FALSE(results.only_joint_fit->isChecked());
    EXPECT_TRUE(bold(0));
    EXPECT_TRUE(bold(1));
    EXPECT_FALSE(bold(2));

    // The marks follow their rows through a sort: descending radius puts radius 10 first.
    table->sortByColumn(0, Qt::DescendingOrder);
    EXPECT_EQ(table->cell_text(0, 0), QStringLiteral("10.0"));
    EXPECT_FALSE(bold(0));
    EXPECT_TRUE(bold(1));
    EXPECT_TRUE(bold(2));

    results.only_joint_fit->click();
    EXPECT_TRUE(table->isRowHidden(0));
    EXPECT_FALSE(table->isRowHidden(1));
    EXPECT_FALSE(table->isRowHidden(2));
    EXPECT_TRUE(talveron::tirel_settings().flag("filter_onlyJointFit"));
    results.only_joint_fit->click();
    EXPECT_FALSE(table->isRowHidden(0));
    EXPECT_FALSE(talveron::tirel_settings().flag("filter_onlyJointFit"));

    // The fitting steps of radius 5, over its line in its colour, three times as wide; the plot's
    // lines and legend stay as they were.
    const ProductionRatePlot *graph = results.graph;
    ASSERT_EQ(graph->fit_curves().size(), 1);
    const QCPCurve *fit = graph->fit_curves().front();
    ASSERT_EQ(graph->curves().size(), 3) << "radius 5, radius 10, measured";
    const QCPCurve *line = graph->curves().front();
    EXPECT_EQ(fit->name(), line->name());
    EXPECT_EQ(fit->pen().color(), line->pen().color());
    EXPECT_DOUBLE_EQ(fit->pen().widthF(), 3 * line->pen().widthF());
    EXPECT_EQ(fit->dataCount(), 4);
    // Counted by entry: a legend below the axes in columns may leave a cell of its grid empty.
    int entries = 0;
    for (int i = 0; i < graph->canvas->legend->itemCount(); ++i)
        entries += graph->canvas->legend->item(i) != nullptr;
    EXPECT_EQ(entries, 3);

    // The check box hides rows; the radius filter hides the fit steps with their line.
    type(results.maxRadius_input, "4");
    EXPECT_FALSE(fit->visible());
    type(results.maxRadius_input, "");
    EXPECT_TRUE(fit->visible());

    // Without a σ or a percent limit for the first measurement the fit cannot be judged.
    type(ui(*exposure).numerical_measured_sigma, "");
    EXPECT_EQ(results.joint_fit_summary->text(),
        QStringLiteral("Give the first measurement a σ or a maximum percent difference to fit "
                       "both."));
    EXPECT_FALSE(results.only_joint_fit->isVisible());
    EXPECT_FALSE(bold(1));
    EXPECT_TRUE(graph->fit_curves().isEmpty());
    type(results.maxPercent_input, "25");
    EXPECT_EQ(results.joint_fit_summary->text(),
        QStringLiteral("2 rows fit both: radius 5 cm, depth 0–5 cm"));
}

} // namespace
