// The worked results example, end to end through the window: real files on disk, the settings
// panel's calculation, the result assembly, and what the table copies and the plot draws.
#include "app/main_window.h"
#include "recording_dialogs.h"
#include "settings/config.h"
#include "ui/results/plot/color_map.h"
#include "ui/results/production_rate_panel.h"
#include "ui/results/production_rate_plot.h"
#include "ui/results/production_rate_table.h"
#include "ui/results/results_panel_controls.h"
#include "ui/settings_panel/dialogs.h"
#include "ui/settings_panel/settings_panel.h"
#include "ui/settings_panel/settings_panel_controls.h"
#include "worked_example.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <qcustomplot.h>

#include <gtest/gtest.h>

namespace {

class ResultsThroughWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The example's files must be chosen before the window is built: the tests trigger no load
        // of their own and read the results straight away.
        worked_example::choose();
        window = std::make_unique<MainWindow>(&dialogs);
    }

    QString copiedTable() const
    {
        // The text travels through the application's clipboard and replaces what was there.
        // Columns are separated by tabs and rows by line breaks, with none after the last row.
        ResultsPanelControls(window->right_panel).table->copy_entire_table_to_clipboard();
        return QApplication::clipboard()->text();
    }

    RecordingDialogs dialogs;
    std::unique_ptr<MainWindow> window;
};

TEST_F(ResultsThroughWindowTest, AbsoluteMeasurementGivesTheTableAndTheLines)
{
    // The measured value is 2 in the scaled unit, so a rate of 2e-9 appears as 2. In the second
    // row 2 - 1.5 gives 0.5, and 0.5 / 2 gives 25.00 percent. In the third 2 - 3 gives -1, whose
    // percentage loses the sign: 50.00.
    EXPECT_EQ(copiedTable(),
        QStringLiteral("Radius (cm)\tDepth start (cm)\tDepth stop (cm)\t"
                       "22Ne Production rate [10^9*ccSTP/g/Ma]\t"
                       "Δ(meas-calc) [10^9*ccSTP/g/Ma]\t|% difference|\t"
                       "22Ne [10^9*ccSTP/g/Ma]\t21Ne [10^9*ccSTP/g/Ma]\n"
                       "5.0\t0.0\t2.0\t2\t0\t0.00\t2\t1.8\n"
                       "5.0\t2.0\t5.0\t1.5\t0.5\t25.00\t1.5\t1.2\n"
                       "10.0\t0.0\t4.0\t3\t-1\t50.00\t3\t2.5"));

    const ProductionRatePlot *plot = ResultsPanelControls(window->right_panel).graph;
    EXPECT_EQ(plot->title(), QStringLiteral("Example"));
    EXPECT_EQ(plot->xlabel(), QStringLiteral("Depth (cm)"));
    EXPECT_EQ(plot->ylabel(), QStringLiteral("Calculated production rate [ccSTP/g/Ma]"));

    struct Expected
    {
        QString label;
        std::vector<double> x;
        std::vector<double> y;
        QColor color;
    };
    const ColorMap viridis = *ColorMap::named(QStringLiteral("viridis"));
    // A radius is drawn as steps, with two points per depth layer: 0 to 2 and 2 to 5 give x values
    // 0, 2, 2, 5, and the repeated 2 makes the vertical drop. Unlike the table, the plot uses
    // unscaled rates. Two radii take their colours at 0/2 and 1/2 of the map, not at its two ends.
    const Expected expected[] = {
        { "r = 5 cm", { 0, 2, 2, 5 }, { 2e-9, 2e-9, 1.5e-9, 1.5e-9 }, viridis.at(0.0) },
        { "r = 10 cm", { 0, 4 }, { 3e-9, 3e-9 }, viridis.at(0.5) },
        { "Measured", { 0, 10 }, { 2e-9, 2e-9 }, QColor(Qt::black) },
    };
    const QList<QCPCurve *> curves = plot->curves();
    ASSERT_EQ(curves.size(), 3);
    for (int k = 0; k < curves.size(); ++k) {
        const Expected &line = expected[k];
        SCOPED_TRACE(line.label.toStdString());
        EXPECT_EQ(curves[k]->name(), line.label);
        EXPECT_EQ(curves[k]->pen().color(), line.color);
        // Point counts must agree before the loop, since i advances with the curve's points and
        // indexes the expected vectors.
        ASSERT_EQ(curves[k]->data()->size(), static_cast<int>(line.x.size()));
        int i = 0;
        for (auto point = curves[k]->data()->constBegin(); point != curves[k]->data()->constEnd();
             ++point, ++i) {
            EXPECT_DOUBLE_EQ(point->key, line.x[static_cast<std::size_t>(i)]);
            EXPECT_DOUBLE_EQ(point->value, line.y[static_cast<std::size_t>(i)]);
        }
    }
}

TEST_F(ResultsThroughWindowTest, RatiometricMeasurementGivesTheRatioTable)
{
    SettingsPanel *panel = window->settings_panel;
    // The measured ratio is entered before the mode is switched, so that 1.2 is the value the
    // ratios are compared with.
    ui(*panel).numerical_production_rate->setText(QStringLiteral("1.2"));
    ui(*panel).checkbox_ratio->click();

    // In the first row 2e-09 / 1.8e-09 gives 1.1111, 1.2 minus that leaves 0.088889, and dividing
    // by 1.2 gives 7.41 percent. The second row has 1.25, so the difference is negative while its
    // percentage, 4.17, is not. The isotope columns are unscaled here.
    EXPECT_EQ(copiedTable(),
        QStringLiteral("Radius (cm)\tDepth start (cm)\tDepth stop (cm)\t22Ne/21Ne\t"
                       "Δ(meas-calc)\t|% difference|\t22Ne [ccSTP/g/Ma]\t21Ne [ccSTP/g/Ma]\n"
                       "5.0\t0.0\t2.0\t1.1111\t0.088889\t7.41\t2e-09\t1.8e-09\n"
                       "5.0\t2.0\t5.0\t1.25\t-0.05\t4.17\t1.5e-09\t1.2e-09\n"
                       "10.0\t0.0\t4.0\t1.2\t0\t0.00\t3e-09\t2.5e-09"));
    EXPECT_EQ(ResultsPanelControls(window->right_panel).graph->ylabel(),
        QStringLiteral("Calculated production rate ratio [unitless]"));
}

} // namespace
