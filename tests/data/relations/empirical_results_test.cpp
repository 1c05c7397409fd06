// What a relation set gives one sample: the class from the inputs or the profile, the ages from
// the concordance's and the heavier gases' concentrations, the concordance of those ages with a σ
// that carries x into both rates, the Na correction, and the grid's 21Ne rate beside the
// relation's at the rows that fit.
#include "data/relations/empirical_results.h"
#include "relations_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace talveron::relations {
namespace {

using testing_support::eugster1988;

CalculationInputs atX(double x, std::optional<double> sigmaX = std::nullopt)
{
    CalculationInputs inputs;
    inputs.profile = "L-Chondrite";
    inputs.relations.shieldingRatio = x;
    inputs.relations.shieldingRatioSigma = sigmaX;
    return inputs;
}

void setConcentration(TypedMeasurement &slot, double value, double power,
    std::optional<double> sigma = std::nullopt, const char *units = nullptr)
{
    slot.value = value;
    slot.scaling = power;
    slot.sigma = sigma;
    if (units)
        slot.units = units;
}

TEST(EmpiricalResultsTest, NothingWithoutX)
{
    CalculationInputs inputs;
    inputs.profile = "L-Chondrite";
    EXPECT_FALSE(empiricalResults(eugster1988(), inputs, {}));
}

TEST(EmpiricalResultsTest, TheClassComesFromTheInputsElseFromTheProfile)
{
    struct Row
    {
        const char *name;
        const char *profile;
        const char *chemistryClass;
        const char *expected;
        double p21; // 10^-8 ccSTP/g/Ma at x = 1.11
    };
    const Row rows[] = {
        { "the set's class of the profile", "L-Chondrite", "", "L", 0.33232 },
        { "a class given wins over the profile", "L-Chondrite", "H", "H", 0.93 * 0.33232 },
        { "a profile named as a class", "CM", "", "CM", 0.79 * 0.33232 },
        { "no class at all", "Unknown rock", "", "", NAN },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        CalculationInputs inputs = atX(1.11);
        inputs.profile = row.profile;
        inputs.relations.chemistryClass = row.chemistryClass;
        const std::optional<EmpiricalResults> results = empiricalResults(eugster1988(), inputs, {});
        ASSERT_TRUE(results);
        EXPECT_EQ(results->chemistryClass, row.expected);
        const EmpiricalNuclide *neon = results->nuclide("21Ne");
        ASSERT_NE(neon, nullptr);
        if (std::isnan(row.p21)) {
            EXPECT_FALSE(neon->rate.ok());
            ASSERT_FALSE(results->notes.empty());
            EXPECT_NE(results->notes.front().find("no chemistry class"), std::string::npos);
        } else {
            EXPECT_NEAR(neon->rate.value, row.p21, 5e-6);
        }
    }
}

TEST(EmpiricalResultsTest, AgesFromTheConcentrationsOfEveryNuclideGiven)
{
    CalculationInputs inputs = atX(1.11, 0.01);
    setConcentration(inputs.concordance[1], 6.5, -8, 0.3);
    // 83Kr in atoms/g: divided by the Loschmidt constant, as the grid's ages do.
    setConcentration(inputs.heavyNobleGases[0], 2.0e-12 * 2.6867811e19, 0, std::nullopt, "atoms/g");
    const std::optional<EmpiricalResults> results = empiricalResults(eugster1988(), inputs, {});
    ASSERT_TRUE(results);
    const EmpiricalNuclide *neon = results->nuclide("21Ne");
    ASSERT_TRUE(neon && neon->age);
    EXPECT_NEAR(neon->age->value, 6.5e-8 / 0.33232e-8, 1e-3);
    const double p = neon->rate.value;
    const double sigmaP = neon->rate.sigma;
    EXPECT_NEAR(neon->age->sigma, neon->age->value * std::hypot(0.3 / 6.5, sigmaP / p),
        1e-9 * neon->age->value);
    const EmpiricalNuclide *krypton = results->nuclide("83Kr");
    ASSERT_TRUE(krypton && krypton->age);
    EXPECT_NEAR(
        krypton->age->value, 2.0e-12 / (krypton->rate.value * 1e-12), 1e-6 * krypton->age->value);
    EXPECT_FALSE(results->nuclide("3He")->age) << "no 3He concentration given";
}

// T3/T21 = (C3/C21)·P21/P3: x moves both rates, so its σ enters as that of P21/P3, which a
// central difference of the ratio in x checks.
TEST(EmpiricalResultsTest, TheConcordanceSigmaCarriesXIntoBothRates)
{
    const auto ratioAt = [](double x) {
        CalculationInputs inputs = atX(x, 0.02);
        setConcentration(inputs.concordance[0], 3.0, -7);
        setConcentration(inputs.concordance[1], 6.5, -8);
        return *empiricalResults(eugster1988(), inputs, {});
    };
    const EmpiricalResults at = ratioAt(1.12);
    ASSERT_TRUE(at.t3OverT21 && at.t3OverT21Sigma);
    const double h = 1e-6;
    const double derivative
        = (*ratioAt(1.12 + h).t3OverT21 - *ratioAt(1.12 - h).t3OverT21) / (2 * h);
    EXPECT_NEAR(*at.t3OverT21Sigma, std::fabs(derivative) * 0.02, 1e-6 * *at.t3OverT21Sigma);
}

TEST(EmpiricalResultsTest, HeliumLossIsJudgedOnTheRatioAndItsSigma)
{
    struct Row
    {
        const char *name;
        double helium; // 10^-7 ccSTP/g
        bool loss;
    };
    // At x = 1.11 an L chondrite with 6.5e-8 of 21Ne (T21 = 19.56 Ma) and 3% σ on each gas.
    const Row rows[] = {
        { "concordant", 3.15, false },
        { "T3 7 % low: within 2σ", 2.95, false },
        { "T3 a quarter low", 2.36, true },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        CalculationInputs inputs = atX(1.11, 0.005);
        setConcentration(inputs.concordance[0], row.helium, -7, 0.03 * row.helium);
        setConcentration(inputs.concordance[1], 6.5, -8, 0.03 * 6.5);
        const EmpiricalResults results = *empiricalResults(eugster1988(), inputs, {});
        EXPECT_EQ(results.possibleHeliumLoss, row.loss) << *results.t3OverT21;
        ASSERT_TRUE(results.measuredHeliumNeon && results.bernRatio);
        EXPECT_NEAR(*results.bernRatio, 21.77 * 1.11 - 19.32, 1e-12);
        EXPECT_NEAR(*results.measuredHeliumNeon, row.helium * 1e-7 / 6.5e-8, 1e-12);
    }
}

TEST(EmpiricalResultsTest, TheSodiumCorrectionShiftsXBeforeTheRates)
{
    CalculationInputs inputs = atX(1.11, 0.01);
    inputs.relations.sodiumShare = 0.05;
    const EmpiricalResults results = *empiricalResults(eugster1988(), inputs, {});
    ASSERT_TRUE(results.sodium);
    const double corrected = (1.11 - 2.9 * 0.05) / 0.95;
    EXPECT_NEAR(results.x, corrected, 1e-12);
    EXPECT_NEAR(results.sodium->shift, corrected - 1.11, 1e-12);
    EXPECT_NEAR(results.nuclide("21Ne")->rate.value, 1.61 / (21.77 * corrected - 19.32), 1e-9);
    EXPECT_TRUE(results.nuclide("21Ne")->rate.outsideCalibratedRange) << "1.016 lies below 1.08";

    // Asked for without a composition: said, and x left as it is.
    CalculationInputs unweighed = atX(1.11);
    unweighed.relations.sodiumCorrection = true;
    const EmpiricalResults plain = *empiricalResults(eugster1988(), unweighed, {});
    EXPECT_FALSE(plain.sodium);
    EXPECT_EQ(plain.x, 1.11);
    ASSERT_EQ(plain.notes.size(), 1u);
    EXPECT_NE(plain.notes.front().find("no Na correction"), std::string::npos);
}

IsotopeEntry neonEntry(std::vector<std::pair<std::string, std::vector<double>>> rates)
{
    IsotopeEntry entry;
    entry.name = "21Ne";
    entry.hasRatesTable = true;
    for (auto &[element, values] : rates)
        entry.elements.push_back(
            { element, NumericColumn(std::move(values), false), std::string("ccSTP/g/Ma") });
    return entry;
}

TEST(EmpiricalResultsTest, TheSodiumShareWeighsTheCompositionByTheGridsMeanRates)
{
    // Mg makes 2 per gram on average over the rows, Si 1; Na, not given, a quarter of Mg's.
    const Database database(
        "NobleGases", { neonEntry({ { "Mg", { 1.0, 3.0 } }, { "Si", { 1.0, 1.0 } } }) });
    JsonObject composition;
    composition.set("Mg", JsonValue(10.0));
    composition.set("Si", JsonValue(20.0));
    composition.set("Na", JsonValue(4.0));
    const std::optional<double> share = sodiumShareFromDatabase(JsonValue(composition), database);
    ASSERT_TRUE(share);
    EXPECT_NEAR(*share, 4.0 * 0.5 / (10.0 * 2.0 + 20.0 * 1.0 + 4.0 * 0.5), 1e-12);

    CalculationInputs inputs = atX(1.11);
    inputs.relations.sodiumCorrection = true;
    const JsonValue value(composition);
    EmpiricalContext context;
    context.composition = &value;
    context.database = &database;
    const EmpiricalResults results = *empiricalResults(eugster1988(), inputs, context);
    ASSERT_TRUE(results.sodium);
    EXPECT_NEAR(results.sodium->sodiumShare, *share, 1e-15);
}

TEST(EmpiricalResultsTest, TheGridsRateStandsBesideTheRelationsInItsUnits)
{
    // Rates in 10^9 ccSTP/g/Ma beside a relation in 10^-8: a factor of 10 apart.
    ResultTableData table;
    table.roles = { ColumnRole::Radius, ColumnRole::IsotopeRate };
    table.isotopes = { "", "21Ne" };
    table.data = NumericMatrix({ { 0.0, 10.0, 20.0 }, { 2.5, 3.0, 3.5 } });
    table.fit.fits = { 1, 0, 1 };
    table.fit.count = 2;
    table.fit.bestRow = 2;
    CalculationInputs inputs = atX(1.11);
    inputs.tableUnits = "ccSTP/g/Ma";
    inputs.tableScaling = 9.0;
    inputs.tableScalingText = "9";
    EmpiricalContext context;
    context.table = &table;
    context.tableInputs = &inputs;
    const EmpiricalResults results = *empiricalResults(eugster1988(), inputs, context);
    ASSERT_TRUE(results.gridP21);
    EXPECT_EQ(results.gridP21->rows, 2u);
    EXPECT_NEAR(*results.gridP21->best, 0.35, 1e-12);
    EXPECT_NEAR(results.gridP21->fitting.low, 0.25, 1e-12);
    EXPECT_NEAR(results.gridP21->fitting.high, 0.35, 1e-12);
}

} // namespace
} // namespace talveron::relations
