#include "data/fit/shielding_diagram.h"

#include "data/calculation/calculation_inputs.h"
#include "data/database/companion_database.h"
#include "settings/settings_keys.h"

#include "companion_fixtures.h"
#include "data_test_support.h"
#include "result_example_inputs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace talveron {
namespace {

using namespace testing_support;

const double kNaN = std::nan("");

struct GridRow
{
    double radius;
    double start;
    double stop;
    std::vector<double> rates; // one per isotope
};

// The grid columns and one rate column per isotope, as the assembly lays them out.
AssembledResults resultsOf(const std::vector<std::string> &isotopes,
    const std::vector<GridRow> &rows, std::vector<MeasuredQuantity> measured = {})
{
    std::vector<std::vector<double>> columns(3 + isotopes.size());
    for (const GridRow &row : rows) {
        columns[0].push_back(row.radius);
        columns[1].push_back(row.start);
        columns[2].push_back(row.stop);
        for (std::size_t i = 0; i < isotopes.size(); ++i)
            columns[3 + i].push_back(row.rates[i]);
    }
    AssembledResults results;
    ResultTableData &table = results.table;
    table.roles = { ColumnRole::Radius, ColumnRole::DepthStart, ColumnRole::DepthStop };
    table.roles.insert(table.roles.end(), isotopes.size(), ColumnRole::IsotopeRate);
    table.formats.assign(table.roles.size(), NumberFormat::general(5));
    table.headers.assign(table.roles.size(), "");
    table.quantities.assign(table.roles.size(), "");
    table.units.assign(table.roles.size(), "");
    table.data = NumericMatrix(std::move(columns));
    results.quantities.isotopes = isotopes;
    results.quantities.rateUnits = "10^8*ccSTP/g/Ma";
    results.quantities.radiusUnits = "cm";
    results.quantities.depthUnits = "cm";
    results.quantities.measured = std::move(measured);
    return results;
}

const Quantity kNe21 { "21Ne", "" };
const Quantity kNe22 { "22Ne", "" };
const Quantity kNeRatio { "22Ne", "21Ne" };
const Quantity kHeRatio { "3He", "21Ne" };

TEST(ShieldingDiagramTest, DefaultAxes)
{
    struct Case
    {
        const char *name;
        std::vector<std::string> isotopes;
        std::vector<MeasuredQuantity> measured;
        std::optional<ShieldingAxes> axes;
    };
    const std::vector<Case> cases = {
        { "the first measurement on y, the second on x", { "3He", "21Ne", "22Ne" },
            { { kHeRatio, 4.0, {} }, { kNeRatio, 1.1, {} } },
            ShieldingAxes { kNeRatio, kHeRatio } },
        { "a rate and a ratio", { "21Ne", "22Ne" }, { { kNeRatio, 1.1, {} }, { kNe21, 0.3, {} } },
            ShieldingAxes { kNe21, kNeRatio } },
        { "one measurement: the neon diagram", { "3He", "21Ne", "22Ne" }, { { kHeRatio, 4.0, {} } },
            ShieldingAxes { kNe21, kNeRatio } },
        { "a measured isotope the table lacks: the neon diagram", { "21Ne", "22Ne" },
            { { kHeRatio, 4.0, {} }, { kNe21, 0.3, {} } }, ShieldingAxes { kNe21, kNeRatio } },
        { "without neon: the second isotope against the first", { "10Be", "26Al", "53Mn" }, {},
            ShieldingAxes { { "10Be", "" }, { "26Al", "" } } },
        { "one isotope against itself", { "10Be" }, {},
            ShieldingAxes { { "10Be", "" }, { "10Be", "" } } },
        { "no isotopes: no axes", {}, {}, std::nullopt },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const AssembledResults results = resultsOf(row.isotopes, {}, row.measured);
        const std::optional<ShieldingAxes> axes = defaultShieldingAxes(results);
        ASSERT_EQ(axes.has_value(), row.axes.has_value());
        if (axes) {
            EXPECT_EQ(axes->x.name(), row.axes->x.name());
            EXPECT_EQ(axes->y.name(), row.axes->y.name());
        }
    }
}

TEST(ShieldingDiagramTest, OneCurvePerRadiusInDepthOrderWithoutRowsThatAreNoNumbers)
{
    // 21Ne, 22Ne; rows out of depth order, and rows the curves must leave out.
    const AssembledResults results = resultsOf({ "21Ne", "22Ne" },
        {
            { 10, 5, 10, { 0.20, 0.24 } },
            { 10, 0, 5, { 0.25, 0.275 } },
            { 20, 0, 5, { 0.30, 0.33 } },
            { kNaN, 0, 5, { 0.30, 0.33 } }, // no radius
            { 20, kNaN, 5, { 0.30, 0.33 } }, // no depth
            { 20, 5, 10, { kNaN, 0.33 } }, // no rate
            { 20, 10, 20, { 0.0, 0.33 } }, // ratio inf
            { 10, 10, 20, { 0.10, 0.13 } },
        });
    const ShieldingDiagram diagram = buildShieldingDiagram(results, { kNe21, kNeRatio });
    EXPECT_EQ(diagram.xLabel, "21Ne production rate [10^8*ccSTP/g/Ma]");
    EXPECT_EQ(diagram.yLabel, "22Ne/21Ne [unitless]");
    ASSERT_EQ(diagram.curves.size(), 2u);
    const ShieldingCurve &small = diagram.curves[0];
    EXPECT_EQ(small.radius, 10);
    EXPECT_TRUE(sameNumbers(small.x, { 0.25, 0.20, 0.10 }));
    EXPECT_TRUE(sameNumbers(small.y, { 1.1, 1.2, 1.3 }));
    EXPECT_TRUE(sameNumbers(small.depth, { 2.5, 7.5, 15 }));
    const ShieldingCurve &large = diagram.curves[1];
    EXPECT_EQ(large.radius, 20);
    EXPECT_TRUE(sameNumbers(large.x, { 0.30 }));
    EXPECT_TRUE(sameNumbers(large.y, { 1.1 }));
    // Without the rate plot's lines the colours spread over the radii and the measured line.
    EXPECT_EQ(small.line, 0u);
    EXPECT_EQ(large.line, 1u);
    EXPECT_EQ(diagram.lines, 3u);
    EXPECT_EQ(diagram.note, "");

    // A ratio of two rates against a third, and a quantity the table lacks.
    const ShieldingDiagram rates = buildShieldingDiagram(results, { kNe22, kNe21 });
    ASSERT_EQ(rates.curves.size(), 2u);
    EXPECT_TRUE(sameNumbers(rates.curves[0].x, { 0.275, 0.24, 0.13 }));
    const ShieldingDiagram missing = buildShieldingDiagram(results, { kNe21, kHeRatio });
    EXPECT_TRUE(missing.curves.empty());
    EXPECT_EQ(missing.note, kNoCurvesNote);
}

TEST(ShieldingDiagramTest, CurvesTakeTheRatePlotsColours)
{
    AssembledResults results = resultsOf({ "21Ne", "22Ne" },
        { { 5, 0, 5, { kNaN, 1 } }, { 10, 0, 5, { 1, 1 } }, { 20, 0, 5, { 2, 1 } } });
    for (double radius : { 5.0, 10.0, 20.0 }) {
        PlotLine line;
        line.radius = radius;
        results.plot.lines.push_back(line);
    }
    PlotLine measured;
    measured.kind = PlotLine::Kind::Measured;
    results.plot.lines.push_back(measured);
    const ShieldingDiagram diagram = buildShieldingDiagram(results, { kNe21, kNe22 });
    // The 5 cm radius has no numbers here, yet keeps its place among the lines.
    ASSERT_EQ(diagram.curves.size(), 2u);
    EXPECT_EQ(diagram.curves[0].line, 1u);
    EXPECT_EQ(diagram.curves[1].line, 2u);
    EXPECT_EQ(diagram.lines, 4u);
}

TEST(ShieldingDiagramTest, MeasuredPointAndWhetherTheCurvesReachIt)
{
    // Two radii spanning the square 1..2 × 1..2 of (21Ne, 22Ne).
    const std::vector<GridRow> grid = {
        { 10, 0, 5, { 1, 1 } },
        { 10, 5, 10, { 1, 2 } },
        { 20, 0, 5, { 2, 1 } },
        { 20, 5, 10, { 2, 2 } },
    };
    struct Case
    {
        const char *name;
        std::vector<MeasuredQuantity> measured;
        std::optional<ShieldingPoint> point;
        bool outside;
    };
    const std::vector<Case> cases = {
        { "inside, with σ both ways", { { kNe22, 1.5, 0.1 }, { kNe21, 1.4, 0.05 } },
            ShieldingPoint { 1.4, 1.5, 0.05, 0.1 }, false },
        { "on the edge counts as inside", { { kNe22, 2.0, {} }, { kNe21, 1.5, {} } },
            ShieldingPoint { 1.5, 2.0, {}, {} }, false },
        { "beyond the curves' span", { { kNe22, 2.5, 0.1 }, { kNe21, 1.5, {} } },
            ShieldingPoint { 1.5, 2.5, {}, 0.1 }, true },
        { "one axis measured: no point", { { kNe22, 2.5, 0.1 } }, std::nullopt, false },
        { "a measured quantity that is not the axis's",
            { { kNeRatio, 1.5, 0.1 }, { kNe21, 1.5, {} } }, std::nullopt, false },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const ShieldingDiagram diagram = buildShieldingDiagram(
            resultsOf({ "21Ne", "22Ne" }, grid, row.measured), { kNe21, kNe22 });
        ASSERT_EQ(diagram.point.has_value(), row.point.has_value());
        if (row.point) {
            EXPECT_DOUBLE_EQ(diagram.point->x, row.point->x);
            EXPECT_DOUBLE_EQ(diagram.point->y, row.point->y);
            EXPECT_EQ(diagram.point->sigmaX, row.point->sigmaX);
            EXPECT_EQ(diagram.point->sigmaY, row.point->sigmaY);
        }
        EXPECT_EQ(diagram.pointOutside, row.outside);
        EXPECT_EQ(diagram.note, row.outside ? kOutsideCurvesNote : "");
    }
}

// Outside the curves along an activity axis: the note names the low side of a decayed find and,
// while a row fits and the table has it, the terrestrial age at the best row.
TEST(ShieldingDiagramTest, AFindOutsideTheCurvesIsNamedWithItsTerrestrialAge)
{
    const std::vector<GridRow> grid = {
        { 10, 0, 5, { 20, 1 } },
        { 10, 5, 10, { 20, 2 } },
        { 20, 0, 5, { 22, 1 } },
        { 20, 5, 10, { 22, 2 } },
    };
    const Quantity be10 { "10Be", "" };
    struct Case
    {
        const char *name;
        bool ageColumn;
        bool group;
        std::string note;
    };
    const std::string lowSide = kDecayedFindNote;
    const std::vector<Case> cases = {
        { "age at the best row", true, true,
            lowSide + ": T_terr(10Be) 0.74 \u00b1 0.21 Ma at the best row." },
        { "no row fits", true, false, lowSide + "." },
        { "no terrestrial age column", false, true, lowSide + "." },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        AssembledResults results = resultsOf({ "10Be", "22Ne" }, grid, { { kNe22, 1.5, 0.1 } });
        results.quantities.activity = MeasuredQuantity { be10, 14.0, 0.4 };
        ResultTableData &table = results.table;
        if (row.ageColumn) {
            std::vector<std::vector<double>> columns;
            for (std::size_t c = 0; c < table.data.columnCount(); ++c)
                columns.push_back(table.data.column(c));
            columns.push_back({ kNaN, 0.74, kNaN, kNaN });
            columns.push_back({ kNaN, 0.21, kNaN, kNaN });
            table.data = NumericMatrix(std::move(columns));
            table.roles.push_back(ColumnRole::TerrestrialAge);
            table.roles.push_back(ColumnRole::TerrestrialAgeSigma);
            table.headers.push_back("T_terr(10Be) (Ma)");
            table.headers.push_back("\u03c3T_terr(10Be) (Ma)");
            table.quantities.push_back("T_terr(10Be)");
            table.quantities.push_back("\u03c3T_terr(10Be)");
            table.units.insert(table.units.end(), 2, "Ma");
            table.formats.push_back(NumberFormat::general(2));
            table.formats.push_back(NumberFormat::general(2));
        }
        if (row.group) {
            SolutionGroup group;
            group.rows = { 1 };
            group.bestRow = 1;
            table.solutionGroups.push_back(group);
        }
        const ShieldingDiagram diagram = buildShieldingDiagram(results, { be10, kNe22 });
        EXPECT_TRUE(diagram.pointOutside);
        EXPECT_EQ(diagram.note, row.note);
    }
}

TEST(ShieldingDiagramTest, OutsideAHullOfCurvesOnVeryDifferentScales)
{
    // Rates near 1e-9 against ratios near 1: the hull is judged on each axis's own span. The
    // curves form a triangle whose hollow corner (high x, high y) the model does not reach.
    const std::vector<GridRow> grid = {
        { 10, 0, 5, { 1e-9, 1.0 } },
        { 10, 5, 10, { 2e-9, 1.0 } },
        { 20, 0, 5, { 1e-9, 1.2 } },
    };
    struct Case
    {
        const char *name;
        double x;
        double y;
        bool outside;
    };
    const std::vector<Case> cases = {
        { "inside the triangle", 1.2e-9, 1.05, false },
        { "beyond its long edge", 1.9e-9, 1.18, true },
        { "below its lowest point", 1.5e-9, 0.99, true },
        { "a corner", 2e-9, 1.0, false },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const AssembledResults results
            = resultsOf({ "21Ne", "22Ne" }, grid, { { kNe22, row.y, {} }, { kNe21, row.x, {} } });
        EXPECT_EQ(buildShieldingDiagram(results, { kNe21, kNe22 }).pointOutside, row.outside);
    }
    // A single curve point: outside unless the point is that one.
    const std::vector<GridRow> one = { { 10, 0, 5, { 1e-9, 1.0 } } };
    EXPECT_FALSE(buildShieldingDiagram(
        resultsOf({ "21Ne", "22Ne" }, one, { { kNe22, 1.0, {} }, { kNe21, 1e-9, {} } }),
        { kNe21, kNe22 })
                     .pointOutside);
    EXPECT_TRUE(buildShieldingDiagram(
        resultsOf({ "21Ne", "22Ne" }, one, { { kNe22, 1.1, {} }, { kNe21, 1e-9, {} } }),
        { kNe21, kNe22 })
                    .pointOutside);
}

TEST(ShieldingDiagramTest, AssemblyGivesTheMeasurementsInTheColumnsTerms)
{
    // The table's power of ten (9) scales the rates and their σ, never a ratio.
    Inputs in = exampleInputs();
    in.settings.set("myProductionRate_sigma", JsonValue(0.1));
    in.settings.set("mySecondMeasurement_isotopeA", JsonValue("22Ne"));
    in.settings.set("mySecondMeasurement_isotopeB", JsonValue("21Ne"));
    in.settings.set("mySecondMeasurement_value", JsonValue(1.2));
    in.settings.set("mySecondMeasurement_sigma", JsonValue(0.02));
    const std::optional<AssembledResults> results = assemble(in);
    ASSERT_TRUE(results);
    const QuantityTerms &terms = results->quantities;
    EXPECT_EQ(terms.isotopes, (std::vector<std::string> { "22Ne", "21Ne" }));
    EXPECT_EQ(terms.rateUnits, "10^9*ccSTP/g/Ma");
    EXPECT_EQ(terms.radiusUnits, "cm");
    ASSERT_EQ(terms.measured.size(), 2u);
    EXPECT_EQ(terms.measured[0].quantity, kNe22);
    EXPECT_TRUE(sameNumber(terms.measured[0].value, 2.0, 1e-12));
    ASSERT_TRUE(terms.measured[0].sigma);
    EXPECT_TRUE(sameNumber(*terms.measured[0].sigma, 0.1, 1e-12));
    EXPECT_EQ(terms.measured[1].quantity, kNeRatio);
    EXPECT_DOUBLE_EQ(terms.measured[1].value, 1.2);
    EXPECT_EQ(terms.measured[1].sigma, 0.02);

    // The defaults then put the second measurement's ratio on x, and the point among the curves.
    const std::optional<ShieldingAxes> axes = defaultShieldingAxes(*results);
    ASSERT_TRUE(axes);
    EXPECT_EQ(axes->x, kNeRatio);
    EXPECT_EQ(axes->y, kNe22);
    const ShieldingDiagram diagram = buildShieldingDiagram(*results, *axes);
    ASSERT_EQ(diagram.curves.size(), 2u);
    EXPECT_TRUE(sameNumbers(diagram.curves[0].y, { 2.0, 1.5 }));
    EXPECT_EQ(diagram.curves[0].line, 0u);
    EXPECT_EQ(diagram.lines, results->plot.lines.size());
    ASSERT_TRUE(diagram.point);
    EXPECT_FALSE(diagram.pointOutside);
}

// A noble-gas database (21Ne, 22Ne) and a radionuclide companion (10Be, 26Al) on the same three
// rows, the companion's in another order, assembled for profile P (Mg 60 %, Fe 40 %).
class ShieldingCompanionTest : public ::testing::Test
{
protected:
    std::optional<Database> first
        = databaseOf(isotopeJson("21Ne", "10, 10, 20", "0, 5, 0", "5, 10, 5", "2.0, 1.8, 2.2",
                         "0.4, 0.3, 0.5", "ccSTP/g/Ma")
                + ", "
                + isotopeJson("22Ne", "10, 10, 20", "0, 5, 0", "5, 10, 5", "2.2, 2.16, 2.2",
                    "0.5, 0.4, 0.6", "ccSTP/g/Ma"),
            "NobleGases");
    std::optional<Database> companion
        = pairCompanion(*databaseOf(isotopeJson("10Be", "20, 10, 10", "0, 5, 0", "5, 10, 5",
                                        "24, 20, 22", "6, 4, 5", "dpm/kg")
                                + ", "
                                + isotopeJson("26Al", "20, 10, 10", "0, 5, 0", "5, 10, 5",
                                    "60, 50, 55", "10, 8, 9", "dpm/kg"),
                            "Radionuclides"),
            gridOf(*first, "21Ne"), *first)
              .aligned;
    std::optional<JsonObject> profiles = parsedObject("{\"P\": {\"Mg\": 60.0, \"Fe\": 40.0}}");

    // By hand, (60·Mg + 40·Fe)/100 at the first database's rows (10, 0–5), (10, 5–10), (20, 0–5);
    // the noble gases times the table's 10^8.
    const std::vector<double> ne21 = { 1.36e8, 1.2e8, 1.52e8 };
    const std::vector<double> ne22 = { 1.52e8, 1.456e8, 1.56e8 };
    const std::vector<double> be10 = { 15.2, 13.6, 16.8 };
    const std::vector<double> al26 = { 36.6, 33.2, 40.0 };

    // The first measurement is 22Ne/21Ne = 1.1 ± 0.01.
    AssembledResults assembled(const std::vector<std::pair<const char *, JsonValue>> &fields,
        bool withCompanion = true) const
    {
        Settings settings;
        settings.set(keys::kProfile, JsonValue("P"));
        settings.set(keys::kIsotopeA, JsonValue("22Ne"));
        settings.set(keys::kIsotopeB, JsonValue("21Ne"));
        settings.set(keys::kFlagRatiometric, JsonValue(true));
        settings.set(keys::kMeasuredValue, JsonValue(1.1));
        settings.set(keys::kMeasuredScaling, JsonValue(0));
        settings.set(keys::kMeasuredSigma, JsonValue(0.01));
        settings.set(keys::kTableUnits, JsonValue("ccSTP/g/Ma"));
        settings.set(keys::kTableScaling, JsonValue(8));
        for (const auto &[key, value] : fields)
            settings.set(key, value);
        const CalculationInputs in = CalculationInputs::fromSettings(settings);
        const std::optional<Database> none;
        const std::optional<Database> &paired = withCompanion ? companion : none;
        CalculationResults results = recalculate(in, profiles, first);
        if (auto rates = calculateCompanionRates(in, profiles, paired))
            results.companion_pr = std::move(*rates);
        return *assembleResults(in, profiles, first, results, AssemblyParts::TableAndPlot, paired);
    }
    static std::vector<double> ratio(const std::vector<double> &a, const std::vector<double> &b)
    {
        std::vector<double> values;
        for (std::size_t i = 0; i < a.size(); ++i)
            values.push_back(a[i] / b[i]);
        return values;
    }
    // The curves' values over both radii in the first database's row order.
    static std::vector<double> joined(const std::vector<double> &a, const std::vector<double> &b)
    {
        std::vector<double> values = a;
        values.insert(values.end(), b.begin(), b.end());
        return values;
    }
};

TEST_F(ShieldingCompanionTest, CurvesAcrossBothDatabasesInEachOnesUnits)
{
    const AssembledResults results = assembled({});
    EXPECT_EQ(results.quantities.companionIsotopes, (std::vector<std::string> { "10Be", "26Al" }));
    EXPECT_EQ(results.quantities.companionRateUnits, "dpm/kg");
    const Quantity be10Rate { "10Be", "" };
    const Quantity alBe { "26Al", "10Be" };
    const Quantity neBe { "21Ne", "10Be" };
    struct Case
    {
        const char *name;
        ShieldingAxes axes;
        std::string xLabel;
        std::string yLabel;
        std::vector<double> x; // the 10 cm curve's two rows, then the 20 cm curve's one
        std::vector<double> y;
    };
    const std::vector<Case> cases = {
        { "10Be against 21Ne", { kNe21, be10Rate }, "21Ne production rate [10^8*ccSTP/g/Ma]",
            "10Be production rate [dpm/kg]", ne21, be10 },
        { "26Al/10Be against 22Ne/21Ne", { kNeRatio, alBe }, "22Ne/21Ne [unitless]",
            "26Al/10Be [unitless]", ratio(ne22, ne21), ratio(al26, be10) },
        { "a ratio across the databases keeps both units", { be10Rate, neBe },
            "10Be production rate [dpm/kg]", "21Ne/10Be [10^8*ccSTP/g/Ma per dpm/kg]", be10,
            ratio(ne21, be10) },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(hasQuantity(results, row.axes.x));
        EXPECT_TRUE(hasQuantity(results, row.axes.y));
        const ShieldingDiagram diagram = buildShieldingDiagram(results, row.axes);
        EXPECT_EQ(diagram.xLabel, row.xLabel);
        EXPECT_EQ(diagram.yLabel, row.yLabel);
        ASSERT_EQ(diagram.curves.size(), 2u);
        EXPECT_EQ(diagram.curves[0].radius, 10);
        EXPECT_TRUE(sameNumbers(joined(diagram.curves[0].x, diagram.curves[1].x), row.x, 1e-12));
        EXPECT_TRUE(sameNumbers(joined(diagram.curves[0].y, diagram.curves[1].y), row.y, 1e-12));
        EXPECT_EQ(diagram.note, "");
    }
}

TEST_F(ShieldingCompanionTest, AMeasuredActivityIsTheMeasuredSaturatedRate)
{
    const Quantity be10Rate { "10Be", "" };
    struct Case
    {
        const char *name;
        std::vector<std::pair<const char *, JsonValue>> fields;
        double activity; // dpm/kg of meteorite
        std::optional<double> sigma;
    };
    const std::vector<Case> cases = {
        { "per kg of meteorite, with σ",
            { { keys::kRadionuclideIsotope, JsonValue("10Be") },
                { keys::kActivityValue, JsonValue(15.0) },
                { keys::kActivitySigma, JsonValue(0.5) } },
            15.0, 0.5 },
        // Fe is 40 % of the profile: 35 ± 2 % dpm/kg Fe is 14 ± 0.28 dpm/kg of meteorite.
        { "per kg of iron, σ in percent",
            { { keys::kRadionuclideIsotope, JsonValue("10Be") },
                { keys::kActivityValue, JsonValue(35.0) },
                { keys::kActivityUnits, JsonValue("dpm/kg Fe") },
                { keys::kActivitySigma, JsonValue(2.0) },
                { keys::kActivitySigmaIsPercent, JsonValue(true) } },
            14.0, 0.28 },
        { "without σ",
            { { keys::kRadionuclideIsotope, JsonValue("10Be") },
                { keys::kActivityValue, JsonValue(15.0) } },
            15.0, std::nullopt },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const AssembledResults results = assembled(row.fields);
        ASSERT_TRUE(results.quantities.activity);
        // The first measurement on y, the activity on x: the point with its 1σ both ways.
        const std::optional<ShieldingAxes> axes = defaultShieldingAxes(results);
        ASSERT_TRUE(axes);
        EXPECT_EQ(axes->x, be10Rate);
        EXPECT_EQ(axes->y, kNeRatio);
        const ShieldingDiagram diagram = buildShieldingDiagram(results, *axes);
        ASSERT_TRUE(diagram.point);
        EXPECT_TRUE(sameNumber(diagram.point->x, row.activity, 1e-12));
        EXPECT_TRUE(sameNumber(diagram.point->y, 1.1, 1e-12));
        ASSERT_EQ(diagram.point->sigmaX.has_value(), row.sigma.has_value());
        if (row.sigma) {
            EXPECT_TRUE(sameNumber(*diagram.point->sigmaX, *row.sigma, 1e-12));
        }
        EXPECT_EQ(diagram.point->sigmaY, 0.01);
        // The three rows span a thin triangle; 1.1 at 14–15 dpm/kg lies below it, as a decayed
        // find does: the note says so rather than that nothing reproduces both.
        EXPECT_TRUE(diagram.pointOutside);
        EXPECT_EQ(diagram.note.rfind(kDecayedFindNote, 0), 0u) << diagram.note;

        // With 10Be on an axis of another quantity: a measured line only.
        const ShieldingDiagram alone = buildShieldingDiagram(results, { be10Rate, kNe21 });
        EXPECT_FALSE(alone.point);
        ASSERT_TRUE(alone.measuredX);
        EXPECT_TRUE(sameNumber(alone.measuredX->value, row.activity, 1e-12));
    }
    // An activity of an isotope in neither database, or in other units, is no measurement.
    EXPECT_FALSE(assembled({ { keys::kRadionuclideIsotope, JsonValue("36Cl") },
                               { keys::kActivityValue, JsonValue(15.0) } })
                     .quantities.activity);
    EXPECT_FALSE(assembled({ { keys::kRadionuclideIsotope, JsonValue("10Be") },
                               { keys::kActivityValue, JsonValue(15.0) } },
        false)
                     .quantities.activity);
}

TEST_F(ShieldingCompanionTest, WithoutACompanionNothingChanges)
{
    const AssembledResults plain = assembled({}, false);
    EXPECT_TRUE(plain.quantities.companionIsotopes.empty());
    EXPECT_EQ(plain.quantities.companionRateUnits, "");
    EXPECT_FALSE(plain.quantities.activity);
    EXPECT_FALSE(hasQuantity(plain, { "10Be", "" }));
    const std::optional<ShieldingAxes> axes = defaultShieldingAxes(plain);
    ASSERT_TRUE(axes);
    EXPECT_EQ(axes->x, kNe21);
    EXPECT_EQ(axes->y, kNeRatio);
    // The companion leaves the first database's diagram as it was.
    const ShieldingDiagram without = buildShieldingDiagram(plain, *axes);
    const ShieldingDiagram with = buildShieldingDiagram(assembled({}), *axes);
    EXPECT_EQ(with.xLabel, without.xLabel);
    EXPECT_EQ(with.yLabel, without.yLabel);
    ASSERT_EQ(with.curves.size(), without.curves.size());
    for (std::size_t c = 0; c < with.curves.size(); ++c) {
        EXPECT_EQ(with.curves[c].x, without.curves[c].x);
        EXPECT_EQ(with.curves[c].y, without.curves[c].y);
    }
    EXPECT_EQ(buildShieldingDiagram(plain, { { "10Be", "" }, kNe21 }).note, kNoCurvesNote);
}

} // namespace
} // namespace talveron
