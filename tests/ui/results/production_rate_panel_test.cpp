#include "results_test_support.h"
#include "ui/results/results_panel_controls.h"

#include "data/results/result_assembly.h"
#include "ui/results/fit_map/fit_map_view.h"
#include "ui/results/plot/plot_canvas.h"
#include "ui/results/production_rate_panel.h"
#include "ui/results/production_rate_plot.h"
#include "ui/results/production_rate_table.h"
#include "ui/results/production_rate_table_model.h"
#include "ui/results/shielding/shielding_diagram_view.h"

#include <qcustomplot.h>

#include <QAction>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const QString kRed = QStringLiteral("border: 1px solid red;");

class PanelTest : public SettingsReset
{
protected:
    // Fills the table and the plot with radii 5, 10, 20, 50 and 100 as the result assembly
    // does, then applies the filters.
    void makePanel()
    {
        panel = std::make_unique<ProductionRatePanel>(talveron::tirel_settings());
        std::vector<std::vector<double>> rows;
        std::vector<talveron::PlotLine> lines;
        for (const double radius : { 5.0, 10.0, 20.0, 50.0, 100.0 }) {
            rows.push_back({ radius, 0, radius / 2, 1, 0, radius / 10 });
            lines.push_back(radiusLine("r = " + std::to_string(static_cast<int>(radius)) + " cm",
                { 0, radius / 2 }, { radius, radius }));
        }
        lines.push_back(measuredLine(100, 30));
        ui().table->set_data(matrixFromRows(rows, 6), { "r", "a", "b", "c", "d", "p" },
            { ".1f", ".1f", ".1f", ".5g", ".5g", ".2f" });
        ui().graph->plot_lines(lines, "Default", "Depth (cm)", "rate");
        panel->apply_filters();
    }

    std::vector<int> visibleRows() const
    {
        std::vector<int> rows;
        for (int row = 0; row < ui().table->rowCount(); ++row)
            if (!ui().table->isRowHidden(row))
                rows.push_back(row);
        return rows;
    }

    int visibleLines() const
    {
        int count = 0;
        for (const QCPCurve *curve : ui().graph->curves())
            count += curve->visible() ? 1 : 0;
        return count;
    }

    std::optional<double> setting(const char *key) const
    {
        return talveron::tirel_settings().number(key);
    }

    QCPRange xRange() const { return ui().graph->canvas->xAxis->range(); }

    ResultsPanelControls ui() const { return ResultsPanelControls(panel.get()); }

    std::unique_ptr<ProductionRatePanel> panel;
};

TEST_F(PanelTest, IsBuiltFromTheSettingsWithoutFiltering)
{
    setFilters(20.0, 50.0);
    panel = std::make_unique<ProductionRatePanel>(talveron::tirel_settings());
    EXPECT_EQ(ui().minRadius_input->text(), "20.0");
    EXPECT_EQ(ui().maxRadius_input->text(), "50.0");
    EXPECT_EQ(ui().maxPercent_input->text(), "");
    EXPECT_EQ(ui().clear_button->text(), "Clear Filters");
    EXPECT_EQ(ui().splitter->orientation(), Qt::Horizontal);
    // Beside the table the views, the plot first and shown.
    auto *views = qobject_cast<QTabWidget *>(ui().splitter->widget(1));
    ASSERT_NE(views, nullptr);
    EXPECT_EQ(views->widget(0), ui().graph);
    EXPECT_EQ(views->currentWidget(), ui().graph);
    EXPECT_EQ(views->tabText(1), "Fit map");
    EXPECT_EQ(views->tabText(2), "Shielding diagram");
    EXPECT_TRUE(ui().splitter->widget(0)->isAncestorOf(ui().table));
    EXPECT_TRUE(ui().minRadius_input->styleSheet().isEmpty());

    // The stored filters act from the first rebuild on.
    makePanel();
    EXPECT_EQ(visibleRows(), (std::vector<int> { 2, 3 }));
    EXPECT_EQ(visibleLines(), 3);
    EXPECT_DOUBLE_EQ(xRange().lower, 20);
    EXPECT_DOUBLE_EQ(xRange().upper, 50);
}

// The record's colour map reaches the plot's toolbar and the shielding diagram as a value; a
// choice on the toolbar is stored in the record and handed to the diagram. A name the toolbar
// does not offer stays in the record as it was.
TEST_F(PanelTest, TheColourMapGoesFromTheRecordToTheViewsAndAChoiceBack)
{
    struct Case
    {
        const char *name;
        const char *stored;
        bool inverted;
        int shownIndex; // -1: the stored name
    };
    const Case cases[] = {
        { "a map it offers", "inferno", true, -1 },
        { "a name it does not know", "nonesuch", false, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        talveron::tirel_settings().set("myColormap", c.stored);
        talveron::tirel_settings().set("invertColormap", c.inverted);
        ProductionRatePanel fresh(talveron::tirel_settings());
        const ProductionRatePlot *graph = ResultsPanelControls(&fresh).graph;
        if (c.shownIndex < 0) {
            EXPECT_EQ(graph->colormap_dropdown->currentText(), c.stored);
        } else {
            EXPECT_EQ(graph->colormap_dropdown->currentIndex(), c.shownIndex);
        }
        EXPECT_EQ(graph->colormap_invert->isChecked(), c.inverted);
        EXPECT_EQ(fresh.shielding_view().coloring(), (RadiusColoring { c.stored, c.inverted }));
        EXPECT_EQ(talveron::tirel_settings().text("myColormap"), c.stored);
    }

    makePanel();
    ui().graph->colormap_dropdown->setCurrentText("plasma");
    ui().graph->colormap_invert->setChecked(!ui().graph->colormap_invert->isChecked());
    EXPECT_EQ(talveron::tirel_settings().text("myColormap"), "plasma");
    EXPECT_EQ(talveron::tirel_settings().flag("invertColormap"),
        ui().graph->colormap_invert->isChecked());
    EXPECT_EQ(panel->shielding_view().coloring(), ui().graph->coloring());
}

TEST_F(PanelTest, TypingAValidBoundFiltersTableAndPlotAtOnce)
{
    makePanel();
    QTest::keyClicks(ui().minRadius_input, "-10");
    EXPECT_EQ(ui().minRadius_input->text(), "10") << "no minus sign";
    EXPECT_EQ(setting("filter_minimumRadius"), 10.0);
    EXPECT_EQ(visibleRows(), (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_EQ(visibleLines(), 5);
    EXPECT_DOUBLE_EQ(xRange().lower, 10);

    QTest::keyClicks(ui().maxPercent_input, "4.999");
    EXPECT_EQ(ui().maxPercent_input->text(), "4.99") << "two decimals at most";
    EXPECT_EQ(setting("filter_maximumPercent"), 4.99);
    EXPECT_EQ(visibleRows(), (std::vector<int> { 1, 2 }));
    EXPECT_EQ(visibleLines(), 5) << "the percent filter leaves the plot alone";
}

TEST_F(PanelTest, AnIncompleteFieldBlocksAllFiltersUntilItIsComplete)
{
    makePanel();
    ui().maxRadius_input->setText(".");
    EXPECT_EQ(ui().maxRadius_input->styleSheet(), kRed);
    EXPECT_FALSE(setting("filter_maximumRadius"));

    QTest::keyClicks(ui().minRadius_input, "20");
    EXPECT_TRUE(ui().minRadius_input->styleSheet().isEmpty());
    EXPECT_EQ(ui().maxRadius_input->styleSheet(), kRed);
    EXPECT_FALSE(setting("filter_minimumRadius")) << "nothing applied while a field is red";
    EXPECT_EQ(visibleRows().size(), 5u);

    ui().maxRadius_input->setText("50.5");
    EXPECT_TRUE(ui().maxRadius_input->styleSheet().isEmpty());
    EXPECT_EQ(setting("filter_minimumRadius"), 20.0);
    EXPECT_EQ(setting("filter_maximumRadius"), 50.5);
    EXPECT_EQ(visibleRows(), (std::vector<int> { 2, 3 }));

    // A rebuild while a field is incomplete uses that filter's last stored value.
    ui().maxRadius_input->setText("abc");
    EXPECT_EQ(ui().maxRadius_input->styleSheet(), kRed);
    panel->apply_filters();
    EXPECT_EQ(setting("filter_maximumRadius"), 50.5);
    EXPECT_EQ(visibleRows(), (std::vector<int> { 2, 3 }));
}

TEST_F(PanelTest, ClearFiltersEmptiesTheFieldsAndShowsEverything)
{
    setFilters(20.0, 50.0, 4.0);
    makePanel();
    ui().maxPercent_input->setText(".");
    ASSERT_LT(visibleRows().size(), 5u);

    QTest::mouseClick(ui().clear_button, Qt::LeftButton);
    for (QLineEdit *field : { ui().minRadius_input, ui().maxRadius_input, ui().maxPercent_input }) {
        EXPECT_TRUE(field->text().isEmpty());
        EXPECT_TRUE(field->styleSheet().isEmpty());
    }
    for (const char *key :
        { "filter_minimumRadius", "filter_maximumRadius", "filter_maximumPercent" })
        EXPECT_TRUE(talveron::tirel_settings()[key].isNull()) << key;
    EXPECT_EQ(visibleRows().size(), 5u);
    EXPECT_EQ(visibleLines(), 6);
    EXPECT_DOUBLE_EQ(xRange().lower, 0);
    EXPECT_DOUBLE_EQ(xRange().upper, 100);
}

TEST_F(PanelTest, ClearFiltersWithEmptyFieldsLeavesThePlotAlone)
{
    makePanel();
    ui().graph->canvas->xAxis->setRange(3, 7); // as after a zoom
    ui().table->setRowHidden(1, true);
    QTest::mouseClick(ui().clear_button, Qt::LeftButton);
    EXPECT_EQ(xRange(), QCPRange(3, 7));
    EXPECT_EQ(visibleRows().size(), 5u);
}

TEST_F(PanelTest, FieldsAcceptPointDecimalsWhateverTheLocale)
{
    const QLocale original;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    makePanel();
    QTest::keyClicks(ui().minRadius_input, "7,5");
    EXPECT_EQ(ui().minRadius_input->text(), "75");
    ui().minRadius_input->clear();
    QTest::keyClicks(ui().minRadius_input, "7.5");
    EXPECT_EQ(ui().minRadius_input->text(), "7.5");
    EXPECT_TRUE(ui().minRadius_input->styleSheet().isEmpty());
    EXPECT_EQ(setting("filter_minimumRadius"), 7.5);
    QLocale::setDefault(original);
}

TEST_F(PanelTest, AGivenFilterIsShownStoredAndAppliedAsIfTyped)
{
    struct Row
    {
        const char *name;
        ResultFilter filter;
        QStringList texts; // minimum radius, maximum radius, maximum percent
        std::vector<int> rows;
        int lines;
    };
    const Row rows[] = {
        { "radius bounds", { 20.0, 50.0, std::nullopt, std::nullopt, false },
            { "20.0", "50.0", "" }, { 2, 3 }, 3 },
        { "percent only", { std::nullopt, std::nullopt, 4.5, std::nullopt, false },
            { "", "", "4.5" }, { 0, 1, 2 }, 6 },
        { "none", {}, { "", "", "" }, { 0, 1, 2, 3, 4 }, 6 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        setFilters(10.0, std::nullopt);
        makePanel();
        ui().maxRadius_input->setText("."); // a red field the given filter replaces

        panel->set_filter(row.filter);

        EXPECT_EQ((QStringList { ui().minRadius_input->text(), ui().maxRadius_input->text(),
                      ui().maxPercent_input->text() }),
            row.texts);
        EXPECT_TRUE(ui().maxRadius_input->styleSheet().isEmpty());
        EXPECT_EQ(setting("filter_minimumRadius"), row.filter.minimumRadius);
        EXPECT_EQ(setting("filter_maximumRadius"), row.filter.maximumRadius);
        EXPECT_EQ(setting("filter_maximumPercent"), row.filter.maximumPercent);
        EXPECT_EQ(visibleRows(), row.rows);
        EXPECT_EQ(visibleLines(), row.lines);
    }
}

} // namespace

// Each solution group of the results is offered under "Select solution"; picking one selects its
// grid rows in the table, whatever the sort.
TEST_F(PanelTest, ASolutionGroupSelectsItsRows)
{
    panel = std::make_unique<ProductionRatePanel>(talveron::tirel_settings());
    talveron::AssembledResults results;
    std::vector<std::vector<double>> rows;
    for (const double radius : { 5.0, 10.0, 20.0, 50.0, 100.0 })
        rows.push_back({ radius, 0, radius / 2, 1, 0, radius / 10 });
    results.table.data = matrixFromRows(rows, 6);
    results.table.headers = { "r", "a", "b", "c", "d", "p" };
    for (const char *spec : { ".1f", ".1f", ".1f", ".5g", ".5g", ".2f" })
        results.table.formats.push_back(talveron::NumberFormat::parse(spec));
    results.table.roles = { talveron::ColumnRole::Radius, talveron::ColumnRole::DepthStart,
        talveron::ColumnRole::DepthStop, talveron::ColumnRole::Calculated,
        talveron::ColumnRole::Difference, talveron::ColumnRole::Percent };
    results.table.solutionGroups.resize(2);
    results.table.solutionGroups[0].rows = { 0, 1 };
    results.table.solutionGroups[1].rows = { 3, 4 };
    results.table.solutionGroups[1].concordance
        = talveron::Concordance { { { "T3", 10.0, 1.0 }, { "T21", 15.0, 1.0 } }, 10.0 / 15.0,
              std::nullopt, true };
    results.table.solutionGroups[1].label
        = "r 65\u2013120 cm (4030\u201325300 kg), d 55\u2013110 cm";
    results.plot.lines = { measuredLine(100, 30) };
    ASSERT_TRUE(panel->showResults(results));

    QToolButton *button = panel->findChild<QToolButton *>(QStringLiteral("select_solution_button"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isHidden());
    EXPECT_FALSE(button->accessibleName().isEmpty());
    EXPECT_FALSE(button->toolTip().isEmpty());
    const QList<QAction *> actions = button->menu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[1]->text(),
        QStringLiteral("2: r 65–120 cm (4030–25300 kg), d 55–110 cm (2 rows): T3 10.0 ± 1.0 Ma, "
                       "T21 15.0 ± 1.0 Ma; T3/T21 0.67; possible 3He loss"))
        << "named as in the line under the table, with the concordance at its best row";
    EXPECT_TRUE(actions[0]->text().endsWith(QStringLiteral("rows)"))) << "no concordance given";

    ui().table->sortByColumn(0, Qt::DescendingOrder);
    actions[1]->trigger();
    std::vector<std::size_t> selected;
    for (const QModelIndex &index : ui().table->selectionModel()->selectedRows())
        selected.push_back(ui().table->table_model().source_row(index.row()));
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(selected, (std::vector<std::size_t> { 3, 4 }));

    results.table.solutionGroups.clear();
    ASSERT_TRUE(panel->showResults(results));
    EXPECT_TRUE(button->isHidden()) << "no groups, no button";
}

// The fit map tab: a hint until there is a measured value, then one cell per grid row coloured by
// |Δ|/σ with the limits on its colour bar; a click on a cell selects that row in the table.
TEST_F(PanelTest, TheFitMapShowsTheCellsAndAClickSelectsTheRow)
{
    panel = std::make_unique<ProductionRatePanel>(talveron::tirel_settings());
    panel->resize(1200, 700);
    panel->show();
    talveron::AssembledResults results;
    const double nan = std::nan("");
    std::vector<std::vector<double>> rows;
    for (const double radius : { 5.0, 10.0, 20.0, 50.0, 100.0 })
        rows.push_back({ radius, 0, radius / 2, 1, 0, nan });
    results.table.data = matrixFromRows(rows, 6);
    results.table.headers = { "Radius (cm)", "a", "b", "c", "d", "p" };
    for (const char *spec : { ".1f", ".1f", ".1f", ".5g", ".5g", ".2f" })
        results.table.formats.push_back(talveron::NumberFormat::parse(spec));
    results.table.roles = { talveron::ColumnRole::Radius, talveron::ColumnRole::DepthStart,
        talveron::ColumnRole::DepthStop, talveron::ColumnRole::Calculated,
        talveron::ColumnRole::Difference, talveron::ColumnRole::Percent };
    results.plot.lines = { measuredLine(100, 30) };
    results.plot.xlabel = "Depth (cm)";
    ASSERT_TRUE(panel->showResults(results));

    auto *views = panel->findChild<QTabWidget *>(QStringLiteral("view_tabs"));
    ASSERT_NE(views, nullptr);
    EXPECT_TRUE(views->documentMode());
    FitMapView &map = panel->fit_map_view();
    views->setCurrentWidget(&map);
    EXPECT_FALSE(map.has_map()) << "no measured value";
    EXPECT_FALSE(map.hint->isHidden());

    // Measured without σ: the percent difference, its limit marked once one is typed.
    for (std::vector<double> &row : rows)
        row[5] = row[0];
    results.table.data = matrixFromRows(rows, 6);
    ASSERT_TRUE(panel->showResults(results));
    ASSERT_TRUE(map.has_map());
    EXPECT_EQ(map.map().measure, talveron::FitMapData::Measure::Percent);
    ui().maxPercent_input->setText("20");
    auto marks = qSharedPointerCast<QCPAxisTickerText>(map.color_scale->axis()->ticker());
    EXPECT_EQ(marks->ticks().value(20.0), "20 % (limit)");
    ui().maxPercent_input->clear();

    // Measured, with σ: radius / 10 standard deviations off, two groups.
    for (std::size_t row = 0; row < rows.size(); ++row)
        rows[row].push_back(rows[row][0] / 10);
    results.table.data = matrixFromRows(rows, 7);
    results.table.headers.push_back("|Δ|/σ");
    results.table.formats.push_back(talveron::NumberFormat::parse(".2f"));
    results.table.roles.push_back(talveron::ColumnRole::SigmaDistance);
    results.table.solutionGroups.resize(1);
    results.table.solutionGroups[0].rows = { 0, 1, 2 };
    ASSERT_TRUE(panel->showResults(results));
    QCoreApplication::processEvents();
    ASSERT_TRUE(map.has_map());
    EXPECT_EQ(map.map().cells.size(), 5u);
    EXPECT_EQ(map.map().outlines.size(), 1u);
    EXPECT_EQ(map.canvas->xAxis->label(), "Radius (cm)");
    EXPECT_EQ(map.canvas->yAxis->label(), "Depth (cm)");
    const auto ticks = qSharedPointerCast<QCPAxisTickerText>(map.color_scale->axis()->ticker());
    EXPECT_EQ(ticks->ticks().value(1.0), "1σ");
    EXPECT_EQ(ticks->ticks().value(2.0), "2σ");
    EXPECT_FALSE(map.canvas->accessibleName().isEmpty());

    ui().table->sortByColumn(0, Qt::DescendingOrder);
    const std::optional<QPoint> cell = map.cell_center(3);
    ASSERT_TRUE(cell.has_value());
    EXPECT_EQ(map.row_at(*cell), std::optional<std::size_t>(3));
    EXPECT_TRUE(map.hover_text(3).contains(QStringLiteral("Radius (cm): 50.0")));
    EXPECT_TRUE(map.hover_text(1).contains(QStringLiteral("In solution 1")));
    QTest::mouseClick(map.canvas, Qt::LeftButton, Qt::NoModifier, *cell);
    std::vector<std::size_t> selected;
    for (const QModelIndex &index : ui().table->selectionModel()->selectedRows())
        selected.push_back(ui().table->table_model().source_row(index.row()));
    EXPECT_EQ(selected, (std::vector<std::size_t> { 3 }));

    // Saved as the plot is, at a size on paper, and announced as the plot's figures are.
    QTemporaryDir dir;
    QStringList saved;
    QObject::connect(panel.get(), &ProductionRatePanel::figure_saved,
        [&saved](const QString &path) { saved << path; });
    const FigureSize size { 85.0, 64.0, 150 };
    ASSERT_TRUE(map.toolbar->saveFigure(dir.filePath("map.svg"), size));
    ASSERT_TRUE(map.toolbar->saveFigure(dir.filePath("map.png"), size));
    EXPECT_EQ(saved.size(), 2);
    QFile svg(dir.filePath("map.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(svg.readAll().contains("<svg"));
    EXPECT_EQ(QImage(dir.filePath("map.png")).size(), size.pixelSize());
}

// The shielding diagram is drawn only while its tab shows: results that arrive behind another tab
// wait until it is chosen, and the latest of them are the ones drawn.
TEST_F(PanelTest, TheShieldingDiagramDrawsTheLatestResultsOnceItsTabIsChosen)
{
    panel = std::make_unique<ProductionRatePanel>(talveron::tirel_settings());
    panel->resize(1200, 700);
    panel->show();
    const auto resultsWith = [](std::vector<double> radii) {
        talveron::AssembledResults results;
        std::vector<std::vector<double>> rows;
        for (const double radius : radii)
            for (int step = 0; step < 3; ++step) {
                const double ne21 = 0.2 + radius / 100.0 + step * 0.02;
                rows.push_back({ radius, step * 5.0, step * 5.0 + 5.0, ne21, 0, 1, ne21,
                    ne21 * (1.2 - radius / 400.0 - step * 0.02) });
            }
        results.table.data = matrixFromRows(rows, 8);
        results.table.headers = { "Radius (cm)", "a", "b", "c", "d", "p", "21Ne", "22Ne" };
        for (const char *spec : { ".1f", ".1f", ".1f", ".5g", ".5g", ".2f", ".5g", ".5g" })
            results.table.formats.push_back(talveron::NumberFormat::parse(spec));
        results.table.roles = { talveron::ColumnRole::Radius, talveron::ColumnRole::DepthStart,
            talveron::ColumnRole::DepthStop, talveron::ColumnRole::Calculated,
            talveron::ColumnRole::Difference, talveron::ColumnRole::Percent,
            talveron::ColumnRole::IsotopeRate, talveron::ColumnRole::IsotopeRate };
        results.quantities.isotopes = { "21Ne", "22Ne" };
        results.quantities.rateUnits = "ccSTP/g/Ma";
        results.quantities.radiusUnits = "cm";
        results.quantities.depthUnits = "cm";
        results.plot.xlabel = "Depth (cm)";
        return results;
    };
    ShieldingDiagramView &diagram = panel->shielding_view();
    ASSERT_TRUE(panel->showResults(resultsWith({ 10.0, 20.0 })));
    ASSERT_TRUE(panel->showResults(resultsWith({ 10.0, 20.0, 40.0 })));
    EXPECT_FALSE(diagram.diagram().has_value()) << "not drawn behind the rate plot's tab";

    auto *views = panel->findChild<QTabWidget *>(QStringLiteral("view_tabs"));
    ASSERT_NE(views, nullptr);
    views->setCurrentWidget(&diagram);
    ASSERT_TRUE(diagram.diagram().has_value());
    EXPECT_EQ(diagram.curves().size(), 3) << "the latest results, one curve per radius";

    // While it shows, new results are drawn at once.
    ASSERT_TRUE(panel->showResults(resultsWith({ 10.0 })));
    EXPECT_EQ(diagram.curves().size(), 1);
}
