#include "results_test_support.h"

#include "ui/results/plot/axis_factor_label.h"
#include "ui/results/plot/color_map.h"
#include "ui/results/plot/navigation_toolbar.h"
#include "ui/results/plot/plot_canvas.h"
#include "ui/results/production_rate_plot.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

QColor viridis(double position)
{
    return ColorMap::named("viridis")->at(position);
}

// Whole-number radii 10, 50, 100 and the measured line, each radius line two steps deep.
std::vector<talveron::PlotLine> threeRadii(const char *suffix = "")
{
    auto label = [suffix](int r) { return "r = " + std::to_string(r) + suffix + " cm"; };
    return { radiusLine(label(10), { 0, 5, 5, 10 }, { 1e-9, 1e-9, 2e-9, 2e-9 }),
        radiusLine(label(50), { 0, 25, 25, 50 }, { 3e-9, 3e-9, 4e-9, 4e-9 }),
        radiusLine(label(100), { 0, 60, 60, 100 }, { 5e-9, 5e-9, 9e-9, 9e-9 }),
        measuredLine(100, 2.5e-9) };
}

class PlotTest : public SettingsReset
{
protected:
    void SetUp() override
    {
        SettingsReset::SetUp();
        plot = std::make_unique<ProductionRatePlot>();
        QObject::connect(plot.get(), &ProductionRatePlot::coloring_changed, plot.get(),
            [this](const RadiusColoring &coloring) { announced.push_back(coloring); });
        // As the results panel does: the filters are those of the settings.
        plot->set_filter_source(
            [] { return talveron::ResultFilter::fromSettings(talveron::tirel_settings()); });
    }

    QCPRange xRange() const { return plot->canvas->xAxis->range(); }

    // A hidden widget gets no resize event, so the canvas is also told its new viewport.
    void sizeCanvas(const QSize &size)
    {
        plot->canvas->resize(size);
        plot->canvas->setViewport(plot->canvas->rect());
    }
    QCPRange yRange() const { return plot->canvas->yAxis->range(); }

    QStringList legendNames() const
    {
        QStringList names;
        QCPLegend *legend = plot->canvas->legend;
        for (int i = 0; i < legend->itemCount(); ++i)
            if (auto *item = qobject_cast<QCPPlottableLegendItem *>(legend->item(i)))
                names << item->plottable()->name();
        return names;
    }

    QStringList visibleNames() const
    {
        QStringList names;
        for (const QCPCurve *curve : plot->curves())
            if (curve->visible())
                names << curve->name();
        return names;
    }

    std::unique_ptr<ProductionRatePlot> plot;
    std::vector<RadiusColoring> announced; // what the plot told its owner, in order
};

void expectRange(const QCPRange &range, double lower, double upper)
{
    const double tolerance = 1e-9 * std::max(std::abs(lower), std::abs(upper));
    EXPECT_NEAR(range.lower, lower, tolerance);
    EXPECT_NEAR(range.upper, upper, tolerance);
}

TEST_F(PlotTest, ColoursComeFromTheMapWithTheLastLineBlack)
{
    struct Case
    {
        const char *name;
        int radii;
        bool inverted;
        std::vector<double> positions;
    };
    const Case cases[] = {
        { "n = 4", 3, false, { 0.0, 1.0 / 3, 2.0 / 3 } },
        { "n = 4 inverted", 3, true, { 1.0, 2.0 / 3, 1.0 / 3 } },
        { "n = 2", 1, false, { 0.0 } },
        { "n = 2 inverted", 1, true, { 1.0 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        plot->colormap_invert->setChecked(c.inverted);
        std::vector<talveron::PlotLine> lines;
        for (int i = 0; i < c.radii; ++i)
            lines.push_back(
                radiusLine("r = " + std::to_string(10 * (i + 1)) + " cm", { 0, 1 }, { 1.0, 2.0 }));
        lines.push_back(measuredLine(30, 1.5));
        plot->plot_lines(lines);

        const QList<QCPCurve *> curves = plot->curves();
        ASSERT_EQ(curves.size(), c.radii + 1);
        for (int k = 0; k < c.radii; ++k)
            EXPECT_EQ(curves[k]->pen().color(), viridis(c.positions[static_cast<std::size_t>(k)]))
                << "line " << k;
        EXPECT_EQ(curves.last()->pen().color(), QColor(Qt::black));
    }
}

TEST_F(PlotTest, DrawsTheLinesInOrderAndFitsTheRanges)
{
    plot->plot_lines(threeRadii(), "Default", "Depth (cm)", "Calculated production rate [u]");

    ASSERT_TRUE(plot->lines());
    EXPECT_EQ(plot->lines()->size(), 4u);
    const QList<QCPCurve *> curves = plot->curves();
    ASSERT_EQ(curves.size(), 4);
    EXPECT_EQ(curves[1]->name(), "r = 50 cm");
    std::vector<double> x, y;
    for (auto it = curves[1]->data()->constBegin(); it != curves[1]->data()->constEnd(); ++it) {
        x.push_back(it->key);
        y.push_back(it->value);
    }
    EXPECT_EQ(x, (std::vector<double> { 0, 25, 25, 50 }));
    EXPECT_EQ(y, (std::vector<double> { 3e-9, 3e-9, 4e-9, 4e-9 }));

    EXPECT_EQ(plot->canvas->title(), "Default");
    EXPECT_EQ(plot->canvas->xAxis->label(), "Depth (cm)");
    EXPECT_EQ(plot->canvas->yAxis->label(), "Calculated production rate [u]");
    EXPECT_EQ(legendNames(), QStringList({ "r = 10 cm", "r = 50 cm", "r = 100 cm", "Measured" }));
    EXPECT_TRUE(plot->canvas->xAxis->subTicks());
    EXPECT_TRUE(plot->canvas->yAxis->subTicks());
    EXPECT_TRUE(plot->canvas->xAxis->grid()->visible());

    // Tight horizontally, 5 % of the span beyond the data vertically.
    expectRange(xRange(), 0, 100);
    expectRange(yRange(), 1e-9 - 0.4e-9, 9e-9 + 0.4e-9);

    plot->canvas->replot();
    EXPECT_EQ(plot->canvas->yFactorLabel()->text(), QString::fromUtf8("×10⁻⁹"));
}

TEST_F(PlotTest, RadiusFilterHidesLinesAndBoundsTheDepthAxis)
{
    struct Case
    {
        const char *name;
        const char *suffix;
        std::optional<double> minRadius, maxRadius;
        QStringList visible;
        double xLower, xUpper, yLower, yUpper;
    };
    const QStringList all = { "r = 10 cm", "r = 50 cm", "r = 100 cm", "Measured" };
    const Case cases[] = {
        { "no filter", "", {}, {}, all, 0, 100, 0.6e-9, 9.4e-9 },
        // The hidden line's points inside the range still count (5e-9 at depth 0).
        { "maximum 50", "", {}, 50.0, { "r = 10 cm", "r = 50 cm", "Measured" }, 0, 50, 0.8e-9,
            5.2e-9 },
        { "maximum 50, radii with a fraction", ".0", {}, 50.0,
            { "r = 10.0 cm", "r = 50.0 cm", "Measured" }, 0, 50, 0.8e-9, 5.2e-9 },
        { "minimum 20", "", 20.0, {}, { "r = 50 cm", "r = 100 cm", "Measured" }, 20, 100, 2.175e-9,
            9.325e-9 },
        { "both bounds inclusive", "", 50.0, 100.0, { "r = 50 cm", "r = 100 cm", "Measured" }, 50,
            100, 2.175e-9, 9.325e-9 },
        // Inside [20, 50] only the 50 line has points (3e-9 to 4e-9); the measured value 2.5e-9
        // still counts, so its line stays in view.
        { "measured value below every point in range", "", 20.0, 50.0, { "r = 50 cm", "Measured" },
            20, 50, 2.425e-9, 4.075e-9 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setFilters({}, {});
        plot->plot_lines(threeRadii(c.suffix));
        setFilters(c.minRadius, c.maxRadius);
        plot->apply_filters();
        EXPECT_EQ(visibleNames(), c.visible);
        EXPECT_EQ(legendNames(), c.visible);
        expectRange(xRange(), c.xLower, c.xUpper);
        expectRange(yRange(), c.yLower, c.yUpper);
    }
}

TEST_F(PlotTest, RadiusFilterRoundsRadiiAsTheTableShowsThem)
{
    // The table shows 50.04 as 50.0 (kept by a maximum of 50) and 50.06 as 50.1 (hidden).
    plot->plot_lines({ radiusLine("r = 50.04 cm", { 0, 1 }, { 1, 1 }),
        radiusLine("r = 50.06 cm", { 0, 1 }, { 2, 2 }), measuredLine(50.06, 1.5) });
    setFilters({}, 50.0);
    plot->apply_filters();
    EXPECT_EQ(visibleNames(), QStringList({ "r = 50.04 cm", "Measured" }));
}

TEST_F(PlotTest, AFilterThatLeavesNoRadiusIsDrawnAndSaidSo)
{
    const QString notice = QStringLiteral("No radius lies within the radius filter.");
    struct Case
    {
        const char *name;
        std::optional<double> minRadius, maxRadius;
        bool nothingLeft;
    };
    const Case cases[] = {
        { "minimum beyond every radius and depth", 500.0, {}, true },
        { "maximum below every radius", {}, 5.0, true },
        { "one radius left", 100.0, {}, false },
        { "no filter", {}, {}, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setFilters({}, {});
        plot->plot_lines(threeRadii());
        QSignalSpy redrawn(plot->canvas, &QCustomPlot::afterReplot);
        setFilters(c.minRadius, c.maxRadius);
        plot->apply_filters();

        EXPECT_GE(redrawn.count(), 1) << "the canvas shows the filter as it now is";
        EXPECT_EQ(plot->canvas->notice()->visible(), c.nothingLeft);
        if (c.nothingLeft) {
            EXPECT_EQ(plot->canvas->notice()->text(), notice);
            EXPECT_EQ(visibleNames(), QStringList({ "Measured" }));
            EXPECT_EQ(legendNames(), QStringList({ "Measured" }));
        }
        EXPECT_TRUE(yRange().contains(2.5e-9)) << "the measured value stays in view";
        EXPECT_TRUE(QCPRange::validRange(yRange()));
    }
    setFilters(500.0, {});
    plot->apply_filters();
    plot->plot_lines(threeRadii());
    EXPECT_FALSE(plot->canvas->notice()->visible()) << "a new plot starts without the notice";
}

// A rebuild is followed by the filters; the plot is drawn once, with both applied.
TEST_F(PlotTest, ARedrawGuardDrawsOnceWhenItEnds)
{
    QSignalSpy redrawn(plot->canvas, &QCustomPlot::afterReplot);
    {
        const ProductionRatePlot::RedrawGuard outer(*plot);
        {
            const ProductionRatePlot::RedrawGuard inner(*plot);
            plot->plot_lines(threeRadii());
        }
        setFilters(20.0, {});
        plot->apply_filters();
        EXPECT_EQ(redrawn.count(), 0) << "nothing drawn while a guard lives";
    }
    EXPECT_EQ(redrawn.count(), 1);
    EXPECT_EQ(visibleNames(), QStringList({ "r = 50 cm", "r = 100 cm", "Measured" }));

    redrawn.clear();
    {
        const ProductionRatePlot::RedrawGuard guard(*plot);
    }
    EXPECT_EQ(redrawn.count(), 0) << "no redraw asked, none made";
}

TEST_F(PlotTest, ManyRadiiMoveTheLegendBelowTheAxesInColumns)
{
    struct Case
    {
        const char *name;
        int radii;
        QSize size;
        bool below;
    };
    const Case cases[] = {
        { "few lines: legend inside", 3, QSize(800, 600), false },
        { "forty lines", 40, QSize(500, 870), true },
        { "forty lines, narrow plot", 40, QSize(240, 700), true },
        { "forty lines, wide and short plot", 40, QSize(1000, 450), true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<talveron::PlotLine> lines;
        for (int i = 1; i <= c.radii; ++i)
            lines.push_back(radiusLine("r = " + std::to_string(5 * i) + " cm",
                { 0, 5.0 * i / 2, 5.0 * i / 2, 5.0 * i }, { 1.0 + i, 1.0 + i, 0.5 + i, 0.5 + i }));
        lines.push_back(measuredLine(5.0 * c.radii, 3.0));
        sizeCanvas(c.size);
        plot->plot_lines(lines);
        plot->apply_filters();
        plot->canvas->replot();

        EXPECT_EQ(plot->canvas->legendBelow(), c.below);
        const QRect canvasRect = plot->canvas->rect();
        const QRect axes = plot->canvas->axisRect()->rect();
        QCPLegend *legend = plot->canvas->legend;
        int entries = 0;
        for (int i = 0; i < legend->itemCount(); ++i) {
            if (!legend->item(i))
                continue; // an empty cell of the last column
            ++entries;
            const QRect entry = legend->item(i)->outerRect();
            EXPECT_TRUE(canvasRect.contains(entry)) << "entry " << i << " is on the canvas";
            if (c.below) {
                EXPECT_FALSE(axes.intersects(entry)) << "entry " << i << " covers no data";
            }
        }
        EXPECT_EQ(entries, c.radii + 1);
        EXPECT_GT(axes.width(), c.size.width() / 4) << "the axes keep room for the data";
        EXPECT_GT(axes.height(), c.size.height() / 4) << "the axes keep room for the data";
    }
}

// Inside the axes the legend takes a corner that covers nothing; where every corner would cover a
// line or the measured band, it stands below the axes. The plot's menu can place it anyway.
TEST_F(PlotTest, TheLegendNeverCoversALineOrTheBand)
{
    using Mode = PlotCanvas::LegendMode;
    // Three short radius lines low on the left: the upper right is free.
    const std::vector<talveron::PlotLine> low = {
        radiusLine("r = 10 cm", { 0, 2, 2, 4 }, { 1.0, 1.0, 1.2, 1.2 }),
        radiusLine("r = 20 cm", { 0, 3, 3, 6 }, { 1.1, 1.1, 1.3, 1.3 }),
        measuredLine(40.0, 1.0),
    };
    // Two lines from corner to corner: every corner holds data.
    const std::vector<talveron::PlotLine> crossing = {
        radiusLine("r = 10 cm", { 0, 40 }, { 1.0, 3.0 }),
        radiusLine("r = 20 cm", { 0, 40 }, { 3.0, 1.0 }),
        measuredLine(40.0, 2.0),
    };
    struct Case
    {
        const char *name;
        const std::vector<talveron::PlotLine> *lines;
        std::optional<talveron::MeasuredBand> band;
        Mode mode;
        bool below;
        bool shown;
    };
    const Case cases[] = {
        { "a free corner", &low, std::nullopt, Mode::Automatic, false, true },
        { "no free corner", &crossing, std::nullopt, Mode::Automatic, true, true },
        { "the band across every corner's height", &low, talveron::MeasuredBand { 0, 40, 0.9, 1.4 },
            Mode::Automatic, true, true },
        { "inside, as chosen", &crossing, std::nullopt, Mode::Inside, false, true },
        { "below, as chosen", &low, std::nullopt, Mode::Outside, true, true },
        { "hidden, as chosen", &crossing, std::nullopt, Mode::Hidden, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sizeCanvas(QSize(600, 450));
        plot->canvas->setLegendMode(c.mode);
        plot->show_measured_band(c.band);
        plot->plot_lines(*c.lines);
        plot->apply_filters();
        plot->canvas->replot();

        EXPECT_EQ(plot->canvas->legend->visible(), c.shown);
        EXPECT_EQ(plot->canvas->legendBelow(), c.below);
        if (!c.shown || c.mode == Mode::Inside)
            continue;
        // No drawn point inside the legend, and the legend clear of the band.
        const QRect box = plot->canvas->legend->outerRect();
        for (const QCPCurve *curve : plot->curves()) {
            for (auto it = curve->data()->constBegin(); it != curve->data()->constEnd(); ++it) {
                const QPointF point(plot->canvas->xAxis->coordToPixel(it->key),
                    plot->canvas->yAxis->coordToPixel(it->value));
                EXPECT_FALSE(box.contains(point.toPoint())) << curve->name().toStdString();
            }
        }
        if (const QCPItemRect *band = plot->measured_band()) {
            // Drawn only inside the axes.
            const QRectF drawn
                = QRectF(band->topLeft->pixelPosition(), band->bottomRight->pixelPosition())
                      .normalized()
                & QRectF(plot->canvas->axisRect()->rect());
            EXPECT_FALSE(drawn.intersects(box));
        }
    }
}

TEST_F(PlotTest, BeforeAnyResultsThePlotSaysHowToGetThemInsteadOfEmptyAxes)
{
    const QString hint = QStringLiteral(
        "Choose a profile repository and a database,\nor Help ▸ Open example data");
    EXPECT_TRUE(plot->canvas->notice()->visible());
    EXPECT_EQ(plot->canvas->notice()->text(), hint);
    EXPECT_FALSE(plot->canvas->xAxis->visible());
    EXPECT_FALSE(plot->canvas->yAxis->visible());
    plot->apply_filters();
    EXPECT_EQ(plot->canvas->notice()->text(), hint) << "a filter edit before any results";

    plot->plot_lines(threeRadii());
    plot->apply_filters();
    EXPECT_FALSE(plot->canvas->notice()->visible());
    EXPECT_TRUE(plot->canvas->xAxis->visible());
    EXPECT_TRUE(plot->canvas->yAxis->visible());
}

TEST_F(PlotTest, DepthTickLabelsNeverRunTogether)
{
    for (const int width : { 220, 300, 500, 1200 }) {
        SCOPED_TRACE(width);
        sizeCanvas(QSize(width, 400));
        plot->plot_lines(threeRadii());
        plot->apply_filters();
        plot->canvas->replot();

        QCPAxis *axis = plot->canvas->xAxis;
        const QVector<double> ticks = axis->tickVector();
        const QVector<QString> labels = axis->tickVectorLabels();
        ASSERT_GE(ticks.size(), 2);
        const QFontMetrics metrics(axis->tickLabelFont());
        for (int i = 1; i < ticks.size(); ++i) {
            const double gap = axis->coordToPixel(ticks[i]) - axis->coordToPixel(ticks[i - 1]);
            const double halfWidths
                = (metrics.horizontalAdvance(labels[i]) + metrics.horizontalAdvance(labels[i - 1]))
                / 2.0;
            EXPECT_GT(gap, halfWidths + metrics.horizontalAdvance(QLatin1Char(' ')))
                << labels[i - 1].toStdString() << " and " << labels[i].toStdString();
        }
    }
}

TEST_F(PlotTest, NonFiniteValuesAndZeroSpansKeepTheRangesValid)
{
    struct Case
    {
        const char *name;
        std::vector<talveron::PlotLine> lines;
        double yInside; // a value the vertical range must include
    };
    const Case cases[] = {
        { "infinite and NaN ratios",
            { radiusLine("r = 5 cm", { 0, 1, 1, 2 }, { kInf, kInf, 1.5, 1.5 }),
                radiusLine("r = 6 cm", { 0, 2 }, { kNaN, kNaN }), measuredLine(6, -kInf) },
            1.5 },
        { "all values equal",
            { radiusLine("r = 5 cm", { 0, 5 }, { 2.0, 2.0 }), measuredLine(5, 2.0) }, 2.0 },
        { "all zero at one depth",
            { radiusLine("r = 0 cm", { 0, 0 }, { 0.0, 0.0 }), measuredLine(0, 0.0) }, 0.0 },
        { "nothing finite",
            { radiusLine("r = 5 cm", { 0, 5 }, { kNaN, kInf }), measuredLine(5, kNaN) }, kNaN },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        plot->plot_lines(c.lines);
        plot->apply_filters();
        for (const QCPRange &range : { xRange(), yRange() }) {
            EXPECT_TRUE(std::isfinite(range.lower) && std::isfinite(range.upper));
            EXPECT_LT(range.lower, range.upper);
            EXPECT_TRUE(QCPRange::validRange(range));
        }
        if (!std::isnan(c.yInside)) {
            EXPECT_TRUE(yRange().contains(c.yInside));
        }
        plot->canvas->replot();
    }
}

// The owner keeps the choice (the results panel stores it in the record).
TEST_F(PlotTest, ColormapChangeBeforeTheFirstPlotOnlyAnnouncesIt)
{
    plot->colormap_dropdown->setCurrentText("plasma");
    plot->colormap_invert->setChecked(true);
    ASSERT_EQ(announced.size(), 2u);
    EXPECT_EQ(announced[0], (RadiusColoring { "plasma", false }));
    EXPECT_EQ(announced[1], (RadiusColoring { "plasma", true }));
    EXPECT_EQ(plot->coloring(), announced.back());
    EXPECT_FALSE(plot->lines());
    EXPECT_TRUE(plot->curves().isEmpty());
}

TEST_F(PlotTest, ColormapChangeRedrawsTheLastLinesWithTheFiltersApplied)
{
    plot->plot_lines(threeRadii(), "Default", "Depth (cm)", "rate");
    setFilters({}, 50.0);
    plot->apply_filters();

    plot->colormap_dropdown->setCurrentText("magma");
    const QList<QCPCurve *> curves = plot->curves();
    ASSERT_EQ(curves.size(), 4);
    EXPECT_EQ(curves[1]->pen().color(), ColorMap::named("magma")->at(1.0 / 3));
    EXPECT_EQ(visibleNames(), QStringList({ "r = 10 cm", "r = 50 cm", "Measured" }));
    EXPECT_EQ(plot->canvas->title(), "Default");
    expectRange(xRange(), 0, 50);

    plot->colormap_invert->setChecked(true);
    EXPECT_EQ(plot->curves()[0]->pen().color(), ColorMap::named("magma")->at(1.0));
    ASSERT_FALSE(announced.empty());
    EXPECT_TRUE(announced.back().inverted);
}

TEST_F(PlotTest, ToolbarCarriesTheColormapControlsFromItsColoring)
{
    ProductionRatePlot fresh(RadiusColoring { "inferno", true });
    EXPECT_EQ(fresh.colormap_dropdown->currentText(), "inferno");
    EXPECT_TRUE(fresh.colormap_invert->isChecked());
    EXPECT_EQ(fresh.colormap_label->text(), "Colormap:");
    EXPECT_EQ(fresh.invert_colormap_label->text(), "Invert:");
    EXPECT_TRUE(fresh.colormap_invert->text().isEmpty());
    EXPECT_EQ(fresh.colormap_dropdown->count(), ColorMap::names().size());
    EXPECT_EQ(fresh.colormap_dropdown->parentWidget(), fresh.toolbar);
    EXPECT_EQ(fresh.colormap_invert->parentWidget(), fresh.toolbar);
}

TEST_F(PlotTest, UnknownColormapNameShowsTheFirstEntryAndStillPlots)
{
    ProductionRatePlot fresh(RadiusColoring { "nonesuch", false });
    EXPECT_EQ(fresh.colormap_dropdown->currentIndex(), 0);
    EXPECT_EQ(fresh.coloring().colormap, "nonesuch") << "the owner's name is kept, not replaced";
    fresh.plot_lines(threeRadii());
    EXPECT_EQ(fresh.curves()[0]->pen().color(), viridis(0.0));
}

TEST_F(PlotTest, ThemeFollowsTheApplicationPalette)
{
    struct Case
    {
        const char *name;
        QColor window;
        QColor label, grid, background;
    };
    const Case cases[] = {
        { "light", QColor("#efefef"), QColor("black"), QColor("#ccc"), QColor("white") },
        { "dark", QColor("#202020"), QColor("white"), QColor("#444"), QColor("#2e2e2e") },
    };
    const QPalette original = QApplication::palette();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QPalette palette = original;
        palette.setColor(QPalette::Window, c.window);
        QApplication::setPalette(palette);
        ProductionRatePlot themed;
        themed.plot_lines(threeRadii());
        EXPECT_EQ(themed.label_color(), c.label);
        EXPECT_EQ(themed.grid_color(), c.grid);
        QCustomPlot *canvas = themed.canvas;
        EXPECT_EQ(canvas->axisRect()->backgroundBrush().color(), c.background);
        EXPECT_EQ(canvas->xAxis->basePen().color(), c.label);
        EXPECT_EQ(canvas->yAxis2->basePen().color(), c.label);
        EXPECT_EQ(canvas->yAxis->tickLabelColor(), c.label);
        EXPECT_EQ(canvas->xAxis->labelColor(), c.label);
        EXPECT_EQ(canvas->xAxis->grid()->pen().color(), c.grid);
        EXPECT_EQ(canvas->legend->textColor(), c.label);
        EXPECT_EQ(canvas->legend->borderPen().color(), c.label);
        EXPECT_EQ(canvas->legend->brush().color(), c.background);
        EXPECT_EQ(themed.canvas->yFactorLabel()->color(), c.label);
        // The measured line stays black in either theme.
        EXPECT_EQ(themed.curves().last()->pen().color(), QColor(Qt::black));
    }
    QApplication::setPalette(original);
}

} // namespace
