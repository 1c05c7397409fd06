// The results view of the uncertainties: the |Δ|/σ filter and legend, the row tints and the
// measured value's ±1σ band in the plot.
#include "results_test_support.h"
#include "ui/results/results_panel_controls.h"

#include "ui/results/plot/plot_canvas.h"
#include "ui/results/production_rate_panel.h"
#include "ui/results/production_rate_plot.h"
#include "ui/results/production_rate_table.h"
#include "ui/results/production_rate_table_model.h"
#include "ui/results/sigma_tints.h"

#include <qcustomplot.h>

#include <QBrush>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kSigmaColumn = 6;

// One row per |Δ|/σ case, as the table shows it with two decimals.
struct SigmaRow
{
    const char *name;
    double distance;
    bool withinOne;
    bool withinTwo;
};
const std::vector<SigmaRow> kSigmaRows = {
    { "well inside 1σ", 0.5, true, false },
    { "exactly 1σ", 1.0, true, false },
    { "1.004 shows as 1.00", 1.004, true, false },
    { "between 1σ and 2σ", 1.5, false, true },
    { "exactly 2σ", 2.0, false, true },
    { "beyond 2σ", 2.5, false, false },
    { "nan (0/0)", kNaN, false, false },
    { "inf (x/0)", kInf, false, false },
};

class UncertaintyViewTest : public SettingsReset
{
protected:
    // Radius, three depths and rates, percent difference, then |Δ|/σ when `withSigma`.
    void makePanel(bool withSigma)
    {
        panel = std::make_unique<ProductionRatePanel>(talveron::tirel_settings());
        fill(withSigma);
    }

    void fill(bool withSigma)
    {
        std::vector<std::vector<double>> rows;
        for (std::size_t i = 0; i < kSigmaRows.size(); ++i)
            rows.push_back(
                { 10.0 * static_cast<double>(i + 1), 0, 5, 1, 0, 3.0, kSigmaRows[i].distance });
        const std::size_t columns = withSigma ? 7 : 6;
        for (auto &row : rows)
            row.resize(columns);
        QStringList headers = { "r", "a", "b", "c", "d", "p" };
        QStringList formats = { ".1f", ".1f", ".1f", ".5g", ".5g", ".2f" };
        if (withSigma) {
            headers << QStringLiteral("|Δ|/σ");
            formats << QStringLiteral(".2f");
        }
        ui().table->set_data(matrixFromRows(rows, columns), headers, formats);
        panel->set_sigma_column(withSigma ? std::optional<int>(kSigmaColumn) : std::nullopt);
        panel->apply_filters();
    }

    std::vector<std::string> visibleRows() const
    {
        std::vector<std::string> names;
        for (int row = 0; row < ui().table->rowCount(); ++row)
            if (!ui().table->isRowHidden(row))
                names.push_back(kSigmaRows[static_cast<std::size_t>(row)].name);
        return names;
    }

    QVariant background(int row, int column = 0) const
    {
        const QAbstractItemModel *model = ui().table->model();
        return model->data(model->index(row, column), Qt::BackgroundRole);
    }

    static bool hasSigmaKey()
    {
        return talveron::tirel_settings().fields().contains("filter_maximumSigma");
    }

    ResultsPanelControls ui() const { return ResultsPanelControls(panel.get()); }

    std::unique_ptr<ProductionRatePanel> panel;
};

TEST_F(UncertaintyViewTest, WithoutTheColumnTheFilterIsHiddenAndNoRowIsTinted)
{
    makePanel(false);
    EXPECT_TRUE(ui().sigma_filter->isHidden());
    for (int row = 0; row < ui().table->rowCount(); ++row)
        EXPECT_FALSE(background(row).isValid()) << kSigmaRows[static_cast<std::size_t>(row)].name;
    EXPECT_FALSE(hasSigmaKey());

    // A stored bound has nothing to act on without the column.
    talveron::tirel_settings().set("filter_maximumSigma", 0.1);
    panel->apply_filters();
    EXPECT_EQ(visibleRows().size(), kSigmaRows.size());

    // The column comes and goes with the rebuilds; each set_data starts without it.
    fill(true);
    EXPECT_FALSE(ui().sigma_filter->isHidden());
    EXPECT_TRUE(background(0).isValid());
    fill(false);
    EXPECT_TRUE(ui().sigma_filter->isHidden());
    EXPECT_FALSE(background(0).isValid());
}

TEST_F(UncertaintyViewTest, RowsWithinOneAndTwoSigmaTakeTheLegendsTints)
{
    makePanel(true);
    const SigmaTints tints = SigmaTints::forPalette(QGuiApplication::palette());
    for (std::size_t i = 0; i < kSigmaRows.size(); ++i) {
        const SigmaRow &row = kSigmaRows[i];
        SCOPED_TRACE(row.name);
        const QColor expected
            = row.withinOne ? tints.withinOne : (row.withinTwo ? tints.withinTwo : QColor());
        for (const int column : { 0, kSigmaColumn }) {
            const QVariant tint = background(static_cast<int>(i), column);
            EXPECT_EQ(tint.isValid(), expected.isValid());
            if (tint.isValid()) {
                EXPECT_EQ(tint.value<QBrush>().color(), expected);
            }
        }
    }
    EXPECT_EQ(ui().within_one_sigma_swatch->text(), QStringLiteral("≤ 1σ"));
    EXPECT_EQ(ui().within_two_sigma_swatch->text(), QStringLiteral("≤ 2σ"));
    EXPECT_TRUE(ui().within_one_sigma_swatch->styleSheet().contains(tints.withinOne.name()));
    EXPECT_TRUE(ui().within_two_sigma_swatch->styleSheet().contains(tints.withinTwo.name()));

    // The tints follow the rows when they are sorted.
    ui().table->sortByColumn(kSigmaColumn, Qt::DescendingOrder);
    const ProductionRateTableModel &model = ui().table->table_model();
    for (int row = 0; row < model.rowCount(); ++row) {
        const double shown = model.shown_sigma(row);
        SCOPED_TRACE(shown);
        EXPECT_EQ(background(row).isValid(), shown <= 2.0);
    }
}

TEST_F(UncertaintyViewTest, TintsStayApartFromTheTextOnLightAndDarkPalettes)
{
    struct Case
    {
        const char *name;
        QColor base;
        QColor text;
    };
    for (const Case &c : { Case { "light", QColor(Qt::white), QColor(Qt::black) },
             Case { "dark", QColor(0x2e, 0x2e, 0x2e), QColor(Qt::white) } }) {
        SCOPED_TRACE(c.name);
        QPalette palette;
        palette.setColor(QPalette::Base, c.base);
        palette.setColor(QPalette::AlternateBase, c.base);
        palette.setColor(QPalette::Text, c.text);
        const SigmaTints tints = SigmaTints::forPalette(palette);
        EXPECT_NE(tints.withinOne, tints.withinTwo);
        for (const QColor &tint : { tints.withinOne, tints.withinTwo }) {
            // Far from the text's lightness, and not the plain background.
            EXPECT_GT(std::abs(tint.lightness() - c.text.lightness()), 110)
                << tint.name().toStdString();
            EXPECT_NE(tint, c.base);
        }
    }
}

TEST_F(UncertaintyViewTest, MaximumSigmaHidesRowsAboveItAsThePercentFilterDoes)
{
    makePanel(true);
    struct Case
    {
        const char *typed;
        std::vector<std::string> visible;
    };
    const std::vector<Case> cases = {
        { "1", { "well inside 1σ", "exactly 1σ", "1.004 shows as 1.00", "nan (0/0)" } },
        { "2",
            { "well inside 1σ", "exactly 1σ", "1.004 shows as 1.00", "between 1σ and 2σ",
                "exactly 2σ", "nan (0/0)" } },
        { "0", { "nan (0/0)" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        ui().maxSigma_input->clear();
        QTest::keyClicks(ui().maxSigma_input, c.typed);
        EXPECT_EQ(talveron::tirel_settings().number("filter_maximumSigma"), std::atof(c.typed));
        EXPECT_EQ(visibleRows(), c.visible);
    }

    // The shared validator: an incomplete text turns red and blocks every filter.
    ui().maxSigma_input->setText(".");
    EXPECT_EQ(ui().maxSigma_input->styleSheet(), QStringLiteral("border: 1px solid red;"));
    QTest::keyClicks(ui().minRadius_input, "50");
    EXPECT_FALSE(talveron::tirel_settings().number("filter_minimumRadius"));
    ui().maxSigma_input->setText("2");
    EXPECT_TRUE(ui().maxSigma_input->styleSheet().isEmpty());
    EXPECT_EQ(visibleRows(), (std::vector<std::string> { "exactly 2σ", "nan (0/0)" }));
}

TEST_F(UncertaintyViewTest, TheSigmaSettingIsWrittenOnlyOnceTheUserTypedAndClearEmptiesIt)
{
    makePanel(true);
    QTest::mouseClick(ui().clear_button, Qt::LeftButton);
    EXPECT_FALSE(hasSigmaKey()) << "a settings file without the filter keeps its bytes";

    QTest::keyClicks(ui().maxSigma_input, "1.5");
    EXPECT_EQ(talveron::tirel_settings().number("filter_maximumSigma"), 1.5);
    QTest::mouseClick(ui().clear_button, Qt::LeftButton);
    EXPECT_TRUE(ui().maxSigma_input->text().isEmpty());
    EXPECT_TRUE(hasSigmaKey());
    EXPECT_TRUE(talveron::tirel_settings()["filter_maximumSigma"].isNull());
    EXPECT_EQ(visibleRows().size(), kSigmaRows.size());

    // A stored bound fills the field at start and acts with the first rebuild.
    talveron::tirel_settings().set("filter_maximumSigma", 1.0);
    makePanel(true);
    EXPECT_EQ(ui().maxSigma_input->text(), QStringLiteral("1.0"));
    EXPECT_EQ(visibleRows().size(), 4u);
}

class MeasuredBandTest : public SettingsReset
{
protected:
    void SetUp() override
    {
        SettingsReset::SetUp();
        plot = std::make_unique<ProductionRatePlot>();
        plot->set_filter_source(
            [] { return talveron::ResultFilter::fromSettings(talveron::tirel_settings()); });
    }

    void draw()
    {
        plot->plot_lines(
            { radiusLine("r = 10 cm", { 0, 4 }, { 3e-9, 3e-9 }),
                radiusLine("r = 20 cm", { 0, 8 }, { 1e-9, 1e-9 }), measuredLine(20, 2e-9) },
            "Example", "Depth (cm)", "rate");
        plot->apply_filters();
    }

    std::unique_ptr<ProductionRatePlot> plot;
};

TEST_F(MeasuredBandTest, ABandIsDrawnBehindTheLinesOnlyWhileOneIsGiven)
{
    draw();
    const QCPRange xBefore = plot->canvas->xAxis->range();
    const QCPRange yBefore = plot->canvas->yAxis->range();
    const int legendBefore = plot->canvas->legend->itemCount();
    EXPECT_EQ(plot->measured_band(), nullptr);

    plot->show_measured_band(talveron::MeasuredBand { 0.0, 20.0, 1.8e-9, 2.2e-9 });
    draw();
    const QCPItemRect *band = plot->measured_band();
    ASSERT_NE(band, nullptr);
    EXPECT_DOUBLE_EQ(band->topLeft->coords().x(), 0.0);
    EXPECT_DOUBLE_EQ(band->topLeft->coords().y(), 2.2e-9);
    EXPECT_DOUBLE_EQ(band->bottomRight->coords().x(), 20.0);
    EXPECT_DOUBLE_EQ(band->bottomRight->coords().y(), 1.8e-9);
    EXPECT_LT(band->brush().color().alpha(), 255) << "the lines show through";
    EXPECT_LT(band->layer()->index(), plot->curves().front()->layer()->index()) << "behind";
    // No legend entry, and the ranges are the lines' alone.
    EXPECT_EQ(plot->canvas->legend->itemCount(), legendBefore);
    EXPECT_EQ(plot->canvas->xAxis->range(), xBefore);
    EXPECT_EQ(plot->canvas->yAxis->range(), yBefore);

    // It stays through a colour-map change, which redraws the lines.
    plot->colormap_invert->click();
    EXPECT_EQ(plot->measured_band(), band);

    plot->show_measured_band(std::nullopt);
    EXPECT_EQ(plot->measured_band(), nullptr);
    plot->show_measured_band(talveron::MeasuredBand { 0.0, 20.0, kNaN, 2.2e-9 });
    EXPECT_EQ(plot->measured_band(), nullptr) << "a band without finite edges is not drawn";
}

} // namespace
