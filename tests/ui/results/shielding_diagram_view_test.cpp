#include "results_test_support.h"

#include "data/calculation/calculation_inputs.h"
#include "pipeline/calculation_pipeline.h"
#include "ui/results/plot/color_map.h"
#include "ui/results/plot/figure_size.h"
#include "ui/results/plot/navigation_toolbar.h"
#include "ui/results/plot/plot_canvas.h"
#include "ui/results/shielding/shielding_diagram_view.h"

#include <qcustomplot.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

using talveron::AssembledResults;
using talveron::ColumnRole;
using talveron::MeasuredQuantity;
using talveron::Quantity;

const Quantity kNe21 { "21Ne", "" };
const Quantity kNe22 { "22Ne", "" };
const Quantity kNeRatio { "22Ne", "21Ne" };

// Radii 10, 20 and 40, three depths each, of 21Ne and 22Ne; the ratio falls with depth.
AssembledResults threeRadii(std::vector<MeasuredQuantity> measured)
{
    std::vector<std::vector<double>> columns(5);
    for (double radius : { 10.0, 20.0, 40.0 })
        for (int step = 0; step < 3; ++step) {
            columns[0].push_back(radius);
            columns[1].push_back(step * 5.0);
            columns[2].push_back(step * 5.0 + 5.0);
            const double ne21 = 0.2 + radius / 100.0 + step * 0.02;
            columns[3].push_back(ne21);
            columns[4].push_back(ne21 * (1.2 - radius / 400.0 - step * 0.02));
        }
    AssembledResults results;
    results.table.roles = { ColumnRole::Radius, ColumnRole::DepthStart, ColumnRole::DepthStop,
        ColumnRole::IsotopeRate, ColumnRole::IsotopeRate };
    results.table.formats.assign(5, talveron::NumberFormat::general(5));
    results.table.headers.assign(5, "");
    results.table.data = talveron::NumericMatrix(std::move(columns));
    results.quantities.isotopes = { "21Ne", "22Ne" };
    results.quantities.rateUnits = "10^8*ccSTP/g/Ma";
    results.quantities.radiusUnits = "cm";
    results.quantities.depthUnits = "cm";
    results.quantities.measured = std::move(measured);
    results.plot.title = "L-Chondrite";
    return results;
}

class ShieldingViewTest : public SettingsReset
{
protected:
    void SetUp() override
    {
        SettingsReset::SetUp();
        view = std::make_unique<ShieldingDiagramView>();
        view->resize(800, 600);
    }
    std::unique_ptr<ShieldingDiagramView> view;
};

// The colour map the panel hands over is taken at the next drawing, as the refresh on showing the
// tab makes it; the radii keep their places along it, the last one at the map's end when inverted.
TEST_F(ShieldingViewTest, CurvesTakeTheColoringHandedToThem)
{
    view->showResults(threeRadii({ { kNeRatio, 1.12, 0.01 }, { kNe21, 0.45, 0.02 } }));
    ASSERT_EQ(view->curves().size(), 3);
    view->setColoring(RadiusColoring { "magma", true });
    EXPECT_EQ(view->curves()[0]->pen().color(), ColorMap::named("viridis")->at(0.0))
        << "not redrawn until asked";
    view->refreshColors();
    ASSERT_EQ(view->curves().size(), 3);
    const ColorMap magma = *ColorMap::named("magma");
    EXPECT_EQ(view->curves()[0]->pen().color(), magma.at(1.0));
    EXPECT_EQ(view->curves()[2]->pen().color(), magma.at(1.0 / 3.0));
}

TEST_F(ShieldingViewTest, OneCurvePerRadiusInTheRatePlotsColoursWithTheMeasuredPoint)
{
    // The ratio measured first, the rate second: the ratio goes up, the rate across.
    view->showResults(threeRadii({ { kNeRatio, 1.12, 0.01 }, { kNe21, 0.45, 0.02 } }));
    ASSERT_EQ(view->curves().size(), 3);
    EXPECT_EQ(view->curves()[0]->name(), "r = 10 cm");
    EXPECT_EQ(view->curves()[2]->name(), "r = 40 cm");
    EXPECT_EQ(view->curves()[0]->dataCount(), 3);
    // Spread over the three radii and the rate plot's measured line.
    EXPECT_EQ(view->curves()[0]->pen().color(), ColorMap::named("viridis")->at(0.0));
    EXPECT_EQ(view->curves()[2]->pen().color(), ColorMap::named("viridis")->at(2.0 / 3.0));
    EXPECT_EQ(view->canvas->xAxis->label(), "21Ne production rate [10^8*ccSTP/g/Ma]");
    EXPECT_EQ(view->canvas->yAxis->label(), "22Ne/21Ne [unitless]");
    EXPECT_EQ(view->y_isotope->currentText(), "22Ne");
    EXPECT_EQ(view->y_divisor->currentText(), "21Ne");
    EXPECT_EQ(view->x_isotope->currentText(), "21Ne");
    EXPECT_EQ(view->x_divisor->currentIndex(), 0);

    ASSERT_NE(view->measuredPoint(), nullptr);
    EXPECT_DOUBLE_EQ(view->measuredPoint()->data()->at(0)->key, 0.45);
    EXPECT_DOUBLE_EQ(view->measuredPoint()->data()->at(0)->value, 1.12);
    ASSERT_NE(view->xErrorBars(), nullptr);
    ASSERT_NE(view->yErrorBars(), nullptr);
    EXPECT_DOUBLE_EQ(view->xErrorBars()->data()->at(0).errorPlus, 0.02);
    EXPECT_DOUBLE_EQ(view->yErrorBars()->data()->at(0).errorMinus, 0.01);
    // Legend: the radii and the point; the error bars have no entry.
    EXPECT_EQ(view->canvas->legend->itemCount(), 4);
    // Both ends of every curve say their depth.
    ASSERT_EQ(view->depthLabels().size(), 6);
    EXPECT_EQ(qobject_cast<QCPItemText *>(view->depthLabels()[0])->text(), "2.5 cm");
    EXPECT_EQ(qobject_cast<QCPItemText *>(view->depthLabels()[1])->text(), "12.5 cm");
    // The point and its σ lie within the ranges.
    EXPECT_TRUE(view->canvas->xAxis->range().contains(0.47));
    EXPECT_TRUE(view->canvas->yAxis->range().contains(1.13));
    EXPECT_TRUE(view->note->isHidden());
}

TEST_F(ShieldingViewTest, NoteWhenTheCurvesDoNotReachThePoint)
{
    view->showResults(threeRadii({ { kNeRatio, 1.5, 0.01 }, { kNe21, 0.45, 0.02 } }));
    EXPECT_FALSE(view->note->isHidden());
    EXPECT_EQ(view->note->text(), talveron::kOutsideCurvesNote);
    // Still drawn, where it lies.
    EXPECT_NE(view->measuredPoint(), nullptr);
    EXPECT_TRUE(view->canvas->yAxis->range().contains(1.51));
}

TEST_F(ShieldingViewTest, ChosenQuantitiesStayOverLaterResults)
{
    view->showResults(threeRadii({}));
    // Without measurements: the neon diagram, and no point.
    EXPECT_EQ(view->axes(), (talveron::ShieldingAxes { kNe21, kNeRatio }));
    EXPECT_EQ(view->measuredPoint(), nullptr);

    view->y_divisor->setCurrentIndex(0); // 22Ne's rate
    EXPECT_EQ(view->axes(), (talveron::ShieldingAxes { kNe21, kNe22 }));
    EXPECT_EQ(view->canvas->yAxis->label(), "22Ne production rate [10^8*ccSTP/g/Ma]");
    // One quantity measured: a line at its value, no point.
    view->showResults(threeRadii({ { kNe22, 0.3, {} } }));
    EXPECT_EQ(view->axes(), (talveron::ShieldingAxes { kNe21, kNe22 }));
    EXPECT_EQ(view->measuredPoint(), nullptr);
    ASSERT_EQ(view->measuredLines().size(), 2);
    EXPECT_DOUBLE_EQ(
        qobject_cast<QCPItemStraightLine *>(view->measuredLines()[0])->point1->value(), 0.3);

    // A table without the chosen isotopes falls back to the defaults.
    AssembledResults other = threeRadii({});
    other.quantities.isotopes = { "21Ne", "38Ar" };
    view->showResults(other);
    EXPECT_EQ(view->axes(), (talveron::ShieldingAxes { kNe21, { "38Ar", "" } }));
    EXPECT_EQ(view->y_isotope->count(), 2);
    EXPECT_EQ(view->y_divisor->count(), 3);
}

TEST_F(ShieldingViewTest, SelectorsHaveNamesAndTips)
{
    for (QComboBox *box : { view->y_isotope, view->y_divisor, view->x_isotope, view->x_divisor }) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_FALSE(box->accessibleName().isEmpty());
        EXPECT_FALSE(box->toolTip().isEmpty());
    }
    EXPECT_FALSE(view->canvas->accessibleName().isEmpty());
    EXPECT_FALSE(view->note->accessibleName().isEmpty());
}

TEST_F(ShieldingViewTest, SavedAtAFigureSizeWithTheRatePlotsToolbar)
{
    view->showResults(threeRadii({ { kNeRatio, 1.12, 0.01 }, { kNe21, 0.45, 0.02 } }));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const FigureSize oneColumn { 85.0, 64.0, 300 };
    ASSERT_TRUE(view->toolbar->saveFigure(dir.filePath("diagram.png"), oneColumn));
    EXPECT_EQ(QImage(dir.filePath("diagram.png")).width(), oneColumn.pixelSize().width());
    ASSERT_TRUE(view->toolbar->saveFigure(dir.filePath("diagram.svg"), oneColumn));
    QFile svg(dir.filePath("diagram.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray text = svg.readAll();
    // Vectors with the texts of the figure: at one column's width the quantities name the axes
    // and a colour bar of the radii stands in for the legend of every radius.
    for (const char *part : { ">21Ne production rate [10^8*ccSTP/g/Ma]</text>", ">22Ne/21Ne</text>",
             ">Radius (cm)</text>", ">Measured</text>", ">2.5 cm</text>" }) {
        SCOPED_TRACE(part);
        EXPECT_TRUE(text.contains(part));
    }
    EXPECT_FALSE(text.contains(">r = 40 cm</text>"));
    // The screen's figure keeps its legend and labels.
    EXPECT_EQ(view->canvas->yAxis->label().remove(QLatin1Char('\n')).remove(QLatin1Char(' ')),
        QStringLiteral("22Ne/21Ne[unitless]"));
    EXPECT_GE(view->canvas->legend->itemCount(), 3);
}

// The shipped L-chondrite data with the user guide's joint fit: 22Ne/21Ne = 1.11 ± 0.01 first,
// 21Ne = (3.1 ± 0.1) × 10^-9 ccSTP/g/Ma second. The point lies among the curves. With
// TALVERON_SHOT_DIR set, the view is also written there as a picture at 800 × 600.
TEST_F(ShieldingViewTest, ShippedExampleWithTheJointFit)
{
    const std::string examples = TALVERON_EXAMPLES_DIR;
    talveron::Settings settings;
    settings.set("databasePath", talveron::JsonValue("noblegases_chondrite.json"));
    settings.set("profilePath", talveron::JsonValue(examples + "/profiles.json"));
    settings.set("profile", talveron::JsonValue("L-Chondrite"));
    settings.set("tableUnits", talveron::JsonValue("ccSTP/g/Ma"));
    settings.set("isotopeA", talveron::JsonValue("22Ne"));
    settings.set("isotopeB", talveron::JsonValue("21Ne"));
    settings.set("flagRatiometric", talveron::JsonValue(true));
    settings.set("myProductionRate_value", talveron::JsonValue(1.11));
    settings.set("myProductionRate_scaling", talveron::JsonValue(0));
    settings.set("myProductionRate_sigma", talveron::JsonValue(0.01));
    settings.set("mySecondMeasurement_isotopeA", talveron::JsonValue("21Ne"));
    settings.set("mySecondMeasurement_value", talveron::JsonValue(3.1));
    settings.set("mySecondMeasurement_scaling", talveron::JsonValue(-9));
    settings.set("mySecondMeasurement_sigma", talveron::JsonValue(0.1));
    talveron::CalculationPipeline pipeline(examples);
    ASSERT_EQ(pipeline.loadProfiles(settings.text("profilePath")),
        talveron::ProfileReadResult::Status::Loaded);
    ASSERT_EQ(pipeline.loadDatabase(settings), talveron::DatabaseLoadResult::Stage::Loaded);

    const QString shots = qEnvironmentVariable("TALVERON_SHOT_DIR");
    for (int scaling : { 9, 0 }) {
        SCOPED_TRACE(scaling);
        settings.set("tableScaling", talveron::JsonValue(scaling));
        const talveron::CalculationInputs inputs
            = talveron::CalculationInputs::fromSettings(settings);
        pipeline.recalculate(inputs);
        const std::optional<AssembledResults> results = pipeline.assemble(inputs);
        ASSERT_TRUE(results);
        view->showResults(*results);
        ASSERT_TRUE(view->diagram());
        EXPECT_EQ(view->axes(), (talveron::ShieldingAxes { kNe21, kNeRatio }));
        EXPECT_EQ(static_cast<std::size_t>(view->curves().size()), results->plot.lines.size() - 1);
        ASSERT_NE(view->measuredPoint(), nullptr);
        const double scale = std::pow(10.0, scaling);
        EXPECT_NEAR(view->measuredPoint()->data()->at(0)->key, 3.1e-9 * scale, 1e-12 * scale);
        EXPECT_FALSE(view->diagram()->pointOutside);
        EXPECT_TRUE(view->note->isHidden());
        if (!shots.isEmpty()) {
            view->show();
            view->canvas->replot(QCustomPlot::rpImmediateRefresh);
            EXPECT_TRUE(view->grab().save(QDir(shots).filePath(
                QStringLiteral("shielding_joint_fit_power%1.png").arg(scaling))));
        }
    }

    // 3He loss is looked for as 3He/21Ne against 22Ne/21Ne: only the ratio on x is measured, so
    // it shows as a line across the curves.
    view->setAxes({ kNeRatio, { "3He", "21Ne" } });
    EXPECT_EQ(view->canvas->yAxis->label(), "3He/21Ne [unitless]");
    EXPECT_EQ(view->measuredPoint(), nullptr);
    ASSERT_EQ(view->measuredLines().size(), 2);
    if (!shots.isEmpty()) {
        view->canvas->replot(QCustomPlot::rpImmediateRefresh);
        EXPECT_TRUE(
            view->grab().save(QDir(shots).filePath(QStringLiteral("shielding_helium.png"))));
    }
    view->setAxes({ kNe21, kNeRatio });

    // A 21Ne rate above every curve's: the note says the curves do not reach it.
    settings.set("mySecondMeasurement_value", talveron::JsonValue(4.2));
    const talveron::CalculationInputs inputs = talveron::CalculationInputs::fromSettings(settings);
    pipeline.recalculate(inputs);
    const std::optional<AssembledResults> results = pipeline.assemble(inputs);
    ASSERT_TRUE(results);
    view->showResults(*results);
    ASSERT_TRUE(view->diagram());
    EXPECT_TRUE(view->diagram()->pointOutside);
    EXPECT_EQ(view->note->text(), talveron::kOutsideCurvesNote);
    EXPECT_FALSE(view->note->isHidden());
    if (!shots.isEmpty()) {
        view->canvas->replot(QCustomPlot::rpImmediateRefresh);
        EXPECT_TRUE(
            view->grab().save(QDir(shots).filePath(QStringLiteral("shielding_outside.png"))));
    }
}

// The user guide's pair example: 22Ne/21Ne = 1.11 ± 0.01 from the noble-gas database and 10Be =
// 20.1 ± 0.5 dpm/kg with the radionuclide database as companion. The selectors list the
// companion's isotopes after the first's, the activity is the measured 10Be rate, and the
// classic cross-database diagrams draw. With TALVERON_SHOT_DIR set, they are written there.
TEST_F(ShieldingViewTest, CompanionIsotopesInTheSelectorsWithTheMeasuredActivity)
{
    const std::string examples = TALVERON_EXAMPLES_DIR;
    talveron::Settings settings;
    settings.set("databasePath", talveron::JsonValue("noblegases_chondrite.json"));
    settings.set("companionDatabasePath", talveron::JsonValue("radionuclides_chondrite.json"));
    settings.set("profilePath", talveron::JsonValue(examples + "/profiles.json"));
    settings.set("profile", talveron::JsonValue("L-Chondrite"));
    settings.set("tableUnits", talveron::JsonValue("ccSTP/g/Ma"));
    settings.set("tableScaling", talveron::JsonValue(9));
    settings.set("isotopeA", talveron::JsonValue("22Ne"));
    settings.set("isotopeB", talveron::JsonValue("21Ne"));
    settings.set("flagRatiometric", talveron::JsonValue(true));
    settings.set("myProductionRate_value", talveron::JsonValue(1.11));
    settings.set("myProductionRate_scaling", talveron::JsonValue(0));
    settings.set("myProductionRate_sigma", talveron::JsonValue(0.01));
    settings.set("radionuclide_isotope", talveron::JsonValue("10Be"));
    settings.set("radionuclide_activity_value", talveron::JsonValue(20.1));
    settings.set("radionuclide_activity_sigma", talveron::JsonValue(0.5));
    talveron::CalculationPipeline pipeline(examples);
    ASSERT_EQ(pipeline.loadProfiles(settings.text("profilePath")),
        talveron::ProfileReadResult::Status::Loaded);
    ASSERT_EQ(pipeline.loadDatabase(settings), talveron::DatabaseLoadResult::Stage::Loaded);
    ASSERT_EQ(pipeline.loadCompanion(settings), talveron::CompanionLoadResult::Stage::Loaded);
    const talveron::CalculationInputs inputs = talveron::CalculationInputs::fromSettings(settings);
    pipeline.recalculate(inputs);
    const std::optional<AssembledResults> results = pipeline.assemble(inputs);
    ASSERT_TRUE(results);
    const std::vector<std::string> &companion = results->quantities.companionIsotopes;
    ASSERT_FALSE(companion.empty());
    view->showResults(*results);

    const std::size_t first = results->quantities.isotopes.size();
    for (QComboBox *box : { view->y_isotope, view->y_divisor, view->x_isotope, view->x_divisor }) {
        SCOPED_TRACE(box->objectName().toStdString());
        const int offset = box == view->y_divisor || box == view->x_divisor ? 1 : 0;
        ASSERT_EQ(static_cast<std::size_t>(box->count() - offset), first + companion.size());
        for (std::size_t i = 0; i < companion.size(); ++i)
            EXPECT_EQ(box->itemText(static_cast<int>(first + i) + offset),
                QString::fromStdString(companion[i]));
        EXPECT_NE(box->findText(QStringLiteral("10Be")), -1);
        EXPECT_NE(box->findText(QStringLiteral("26Al")), -1);
    }

    // The first measurement against the activity: the point with 1σ both ways.
    EXPECT_EQ(view->axes(), (talveron::ShieldingAxes { { "10Be", "" }, kNeRatio }));
    EXPECT_EQ(view->x_isotope->currentText(), "10Be");
    EXPECT_EQ(view->canvas->xAxis->label(), "10Be production rate [dpm/kg]");
    ASSERT_NE(view->measuredPoint(), nullptr);
    EXPECT_DOUBLE_EQ(view->measuredPoint()->data()->at(0)->key, 20.1);
    EXPECT_DOUBLE_EQ(view->measuredPoint()->data()->at(0)->value, 1.11);
    ASSERT_NE(view->xErrorBars(), nullptr);
    ASSERT_NE(view->yErrorBars(), nullptr);
    EXPECT_DOUBLE_EQ(view->xErrorBars()->data()->at(0).errorPlus, 0.5);
    EXPECT_DOUBLE_EQ(view->yErrorBars()->data()->at(0).errorPlus, 0.01);
    EXPECT_FALSE(view->diagram()->pointOutside);
    EXPECT_FALSE(view->curves().isEmpty());

    const QString shots = qEnvironmentVariable("TALVERON_SHOT_DIR");
    const auto shot = [&](const char *name) {
        if (shots.isEmpty())
            return;
        view->show();
        view->canvas->replot(QCustomPlot::rpImmediateRefresh);
        EXPECT_TRUE(view->grab().save(QDir(shots).filePath(QLatin1String(name))));
    };
    shot("shielding_10Be_vs_22Ne21Ne.png");

    // Chosen by hand from the selectors: 26Al/10Be against 22Ne/21Ne, then 10Be against 21Ne.
    view->x_isotope->setCurrentText(QStringLiteral("22Ne"));
    view->x_divisor->setCurrentText(QStringLiteral("21Ne"));
    view->y_isotope->setCurrentText(QStringLiteral("26Al"));
    view->y_divisor->setCurrentText(QStringLiteral("10Be"));
    EXPECT_EQ(view->axes(), (talveron::ShieldingAxes { kNeRatio, { "26Al", "10Be" } }));
    EXPECT_EQ(view->canvas->yAxis->label(), "26Al/10Be [unitless]");
    EXPECT_FALSE(view->curves().isEmpty());
    ASSERT_EQ(view->measuredLines().size(), 2); // 22Ne/21Ne measured alone here
    shot("shielding_26Al10Be_vs_22Ne21Ne.png");

    view->setAxes({ kNe21, { "10Be", "" } });
    EXPECT_EQ(view->canvas->xAxis->label(), "21Ne production rate [10^9*ccSTP/g/Ma]");
    EXPECT_EQ(view->canvas->yAxis->label(), "10Be production rate [dpm/kg]");
    EXPECT_FALSE(view->curves().isEmpty());
    shot("shielding_10Be_vs_21Ne.png");
    view->setAxes({ { "10Be", "" }, { "21Ne", "10Be" } });
    EXPECT_EQ(view->canvas->yAxis->label(), "21Ne/10Be [10^9*ccSTP/g/Ma per dpm/kg]");
    shot("shielding_21Ne10Be_vs_10Be.png");
}

} // namespace
