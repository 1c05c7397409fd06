#include "results_test_support.h"

#include "ui/results/plot/plot_canvas.h"
#include "ui/results/production_rate_panel.h"
#include "ui/results/production_rate_plot.h"
#include "ui/results/production_rate_table.h"

#include <qcustomplot.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTest>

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
        panel = std::make_unique<ProductionRatePanel>();
        std::vector<std::vector<double>> rows;
        std::vector<talveron::PlotLine> lines;
        for (const double radius : { 5.0, 10.0, 20.0, 50.0, 100.0 }) {
            rows.push_back({ radius, 0, radius / 2, 1, 0, radius / 10 });
            lines.push_back(radiusLine("r = " + std::to_string(static_cast<int>(radius)) + " cm",
                { 0, radius / 2 }, { radius, radius }));
        }
        lines.push_back(measuredLine(100, 30));
        panel->table->set_data(matrixFromRows(rows, 6), { "r", "a", "b", "c", "d", "p" },
            { ".1f", ".1f", ".1f", ".5g", ".5g", ".2f" });
        panel->graph->plot_lines(lines, "Default", "Depth (cm)", "rate");
        panel->apply_filters();
    }

    std::vector<int> visibleRows() const
    {
        std::vector<int> rows;
        for (int row = 0; row < panel->table->rowCount(); ++row)
            if (!panel->table->isRowHidden(row))
                rows.push_back(row);
        return rows;
    }

    int visibleLines() const
    {
        int count = 0;
        for (const QCPCurve *curve : panel->graph->curves())
            count += curve->visible() ? 1 : 0;
        return count;
    }

    std::optional<double> setting(const char *key) const
    {
        return talveron::tirel_settings().number(key);
    }

    QCPRange xRange() const { return panel->graph->canvas->xAxis->range(); }

    std::unique_ptr<ProductionRatePanel> panel;
};

TEST_F(PanelTest, IsBuiltFromTheSettingsWithoutFiltering)
{
    setFilters(20.0, 50.0);
    panel = std::make_unique<ProductionRatePanel>();
    EXPECT_EQ(panel->minRadius_input->text(), "20.0");
    EXPECT_EQ(panel->maxRadius_input->text(), "50.0");
    EXPECT_EQ(panel->maxPercent_input->text(), "");
    EXPECT_EQ(panel->clear_button->text(), "Clear Filters");
    EXPECT_EQ(panel->splitter->orientation(), Qt::Horizontal);
    EXPECT_EQ(panel->splitter->widget(1), panel->graph);
    EXPECT_TRUE(panel->splitter->widget(0)->isAncestorOf(panel->table));
    EXPECT_TRUE(panel->minRadius_input->styleSheet().isEmpty());

    // The stored filters act from the first rebuild on.
    makePanel();
    EXPECT_EQ(visibleRows(), (std::vector<int> { 2, 3 }));
    EXPECT_EQ(visibleLines(), 3);
    EXPECT_DOUBLE_EQ(xRange().lower, 20);
    EXPECT_DOUBLE_EQ(xRange().upper, 50);
}

TEST_F(PanelTest, TypingAValidBoundFiltersTableAndPlotAtOnce)
{
    makePanel();
    QTest::keyClicks(panel->minRadius_input, "-10");
    EXPECT_EQ(panel->minRadius_input->text(), "10") << "no minus sign";
    EXPECT_EQ(setting("filter_minimumRadius"), 10.0);
    EXPECT_EQ(visibleRows(), (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_EQ(visibleLines(), 5);
    EXPECT_DOUBLE_EQ(xRange().lower, 10);

    QTest::keyClicks(panel->maxPercent_input, "4.999");
    EXPECT_EQ(panel->maxPercent_input->text(), "4.99") << "two decimals at most";
    EXPECT_EQ(setting("filter_maximumPercent"), 4.99);
    EXPECT_EQ(visibleRows(), (std::vector<int> { 1, 2 }));
    EXPECT_EQ(visibleLines(), 5) << "the percent filter leaves the plot alone";
}

TEST_F(PanelTest, AnIncompleteFieldBlocksAllFiltersUntilItIsComplete)
{
    makePanel();
    panel->maxRadius_input->setText(".");
    EXPECT_EQ(panel->maxRadius_input->styleSheet(), kRed);
    EXPECT_FALSE(setting("filter_maximumRadius"));

    QTest::keyClicks(panel->minRadius_input, "20");
    EXPECT_TRUE(panel->minRadius_input->styleSheet().isEmpty());
    EXPECT_EQ(panel->maxRadius_input->styleSheet(), kRed);
    EXPECT_FALSE(setting("filter_minimumRadius")) << "nothing applied while a field is red";
    EXPECT_EQ(visibleRows().size(), 5u);

    panel->maxRadius_input->setText("50.5");
    EXPECT_TRUE(panel->maxRadius_input->styleSheet().isEmpty());
    EXPECT_EQ(setting("filter_minimumRadius"), 20.0);
    EXPECT_EQ(setting("filter_maximumRadius"), 50.5);
    EXPECT_EQ(visibleRows(), (std::vector<int> { 2, 3 }));

    // A rebuild while a field is incomplete uses that filter's last stored value.
    panel->maxRadius_input->setText("abc");
    EXPECT_EQ(panel->maxRadius_input->styleSheet(), kRed);
    panel->apply_filters();
    EXPECT_EQ(setting("filter_maximumRadius"), 50.5);
    EXPECT_EQ(visibleRows(), (std::vector<int> { 2, 3 }));
}

TEST_F(PanelTest, ClearFiltersEmptiesTheFieldsAndShowsEverything)
{
    setFilters(20.0, 50.0, 4.0);
    makePanel();
    panel->maxPercent_input->setText(".");
    ASSERT_LT(visibleRows().size(), 5u);

    QTest::mouseClick(panel->clear_button, Qt::LeftButton);
    for (QLineEdit *field :
        { panel->minRadius_input, panel->maxRadius_input, panel->maxPercent_input }) {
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
    panel->graph->canvas->xAxis->setRange(3, 7); // as after a zoom
    panel->table->setRowHidden(1, true);
    QTest::mouseClick(panel->clear_button, Qt::LeftButton);
    EXPECT_EQ(xRange(), QCPRange(3, 7));
    EXPECT_EQ(visibleRows().size(), 5u);
}

TEST_F(PanelTest, FieldsAcceptPointDecimalsWhateverTheLocale)
{
    const QLocale original;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    makePanel();
    QTest::keyClicks(panel->minRadius_input, "7,5");
    EXPECT_EQ(panel->minRadius_input->text(), "75");
    panel->minRadius_input->clear();
    QTest::keyClicks(panel->minRadius_input, "7.5");
    EXPECT_EQ(panel->minRadius_input->text(), "7.5");
    EXPECT_TRUE(panel->minRadius_input->styleSheet().isEmpty());
    EXPECT_EQ(setting("filter_minimumRadius"), 7.5);
    QLocale::setDefault(original);
}

} // namespace
