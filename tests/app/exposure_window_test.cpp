// Exposure ages and uncertainties through the window: off until the user sets an input, so the
// default view and the settings file stay exactly as they were; on, the table, the filter bar and
// the plot show them.
#include "app/main_window.h"
#include "event_loop.h"
#include "recording_dialogs.h"
#include "settings/config.h"
#include "support/read_file.h"
#include "ui/results/production_rate_panel.h"
#include "ui/results/production_rate_plot.h"
#include "ui/results/production_rate_table.h"
#include "ui/results/production_rate_table_model.h"
#include "ui/results/results_panel_controls.h"
#include "ui/settings_panel/exposure_group.h"
#include "ui/settings_panel/settings_panel.h"
#include "ui/settings_panel/settings_panel_controls.h"
#include "worked_example.h"
#include "worked_example_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <qcustomplot.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

using ExposureWindowTest = WorkedExampleWindowTest;

TEST_F(ExposureWindowTest, DefaultViewAndSettingsFileStayAsTheyWere)
{
    const std::string before = readFile(talveron::SETTINGS_FILE);
    const ResultsPanelControls results(window->right_panel);
    EXPECT_EQ(results.table->columnCount(), 8);
    EXPECT_EQ(results.table->header_texts().join(QLatin1Char('\t')),
        QStringLiteral("Radius (cm)\tDepth start (cm)\tDepth stop (cm)\t"
                       "22Ne Production rate [10^9*ccSTP/g/Ma]\t"
                       "Δ(meas-calc) [10^9*ccSTP/g/Ma]\t|% difference|\t"
                       "22Ne [10^9*ccSTP/g/Ma]\t21Ne [10^9*ccSTP/g/Ma]"));
    EXPECT_FALSE(results.table->table_model().sigma_column());
    EXPECT_FALSE(results.sigma_filter->isVisible());
    EXPECT_FALSE(results.table->model()
                     ->data(results.table->model()->index(0, 0), Qt::BackgroundRole)
                     .isValid());
    EXPECT_EQ(results.graph->measured_band(), nullptr);
    EXPECT_TRUE(ui(*window->settings_panel).exposure_group->is_folded());

    // Two handled changes that end where they began, a look into the group, then Exit.
    ui(*window->settings_panel).checkbox_correction_factor->click();
    ui(*window->settings_panel).checkbox_correction_factor->click();
    ui(*ui(*window->settings_panel).exposure_group).button_fold->click();
    QTest::mouseClick(results.clear_button, Qt::LeftButton);
    MainWindow *w = window.get();
    EXPECT_EQ(runEventLoop([w] { w->button_exit->trigger(); }), 0);
    EXPECT_EQ(readFile(talveron::SETTINGS_FILE), before);
}

TEST_F(ExposureWindowTest, AMeasuredSigmaShowsTheColumnFilterTintsAndBand)
{
    ExposureGroup *group = ui(*window->settings_panel).exposure_group;
    group->set_folded(false);
    // The measured 2e-9 with 1σ = 0.6e-9: the rows 2, 1.5 and 3 (×1e-9) lie 0, 0.83 and 1.67σ
    // away.
    type(ui(*group).numerical_measured_sigma, "0.6");

    const ResultsPanelControls results(window->right_panel);
    const ProductionRateTable *table = results.table;
    ASSERT_TRUE(table->table_model().sigma_column());
    const int column = *table->table_model().sigma_column();
    EXPECT_EQ(table->header_texts().at(column), QStringLiteral("|Δ|/σ"));
    EXPECT_EQ(table->cell_text(0, column), QStringLiteral("0.00"));
    EXPECT_EQ(table->cell_text(1, column), QStringLiteral("0.83"));
    EXPECT_EQ(table->cell_text(2, column), QStringLiteral("1.67"));
    EXPECT_TRUE(results.sigma_filter->isVisible());

    const QAbstractItemModel *model = table->model();
    const auto tint = [model](int row) {
        return model->data(model->index(row, 0), Qt::BackgroundRole).value<QBrush>().color();
    };
    EXPECT_EQ(tint(0), tint(1)) << "both within 1σ";
    EXPECT_NE(tint(1), tint(2)) << "within 2σ";

    type(results.maxSigma_input, "1");
    EXPECT_FALSE(table->isRowHidden(0));
    EXPECT_FALSE(table->isRowHidden(1));
    EXPECT_TRUE(table->isRowHidden(2));

    const QCPItemRect *band = results.graph->measured_band();
    ASSERT_NE(band, nullptr);
    EXPECT_DOUBLE_EQ(band->bottomRight->coords().y(), 1.4e-9);
    EXPECT_DOUBLE_EQ(band->topLeft->coords().y(), 2.6e-9);
    EXPECT_DOUBLE_EQ(band->bottomRight->coords().x(), 10.0);

    // Emptied again: everything as by default, the stored null aside.
    type(ui(*group).numerical_measured_sigma, "");
    EXPECT_FALSE(table->table_model().sigma_column());
    EXPECT_EQ(table->columnCount(), 8);
    EXPECT_FALSE(results.sigma_filter->isVisible());
    EXPECT_EQ(results.graph->measured_band(), nullptr);
}

} // namespace
