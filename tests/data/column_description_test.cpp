// Each column of the assembly says what it is: its key, its tip and what it is of, made with it.
#include "data/calculation/calculation.h"
#include "data/database/companion_database.h"
#include "data/database/database_file.h"
#include "data/results/grid_columns.h"
#include "data/results/result_assembly.h"
#include "settings/settings_keys.h"

#include "data_test_support.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace talveron {
namespace {

using namespace testing_support;

// The shipped noble-gas database with the radionuclide one as its companion, and every input an
// extension reads: σ, model uncertainty, exposure age, second measurement, concordance, activity,
// pair, density with depths per area.
class ColumnDescriptionTest : public ::testing::Test
{
protected:
    const std::string examples = TALVERON_EXAMPLES_DIR;

    Settings everyExtension() const
    {
        Settings settings = settingsWith({ { keys::kProfile, JsonValue("H-Chondrite") },
            { "databasePath", JsonValue("noblegases_chondrite.json") },
            { keys::kCompanionDatabasePath, JsonValue("radionuclides_chondrite.json") },
            { keys::kIsotopeA, JsonValue("21Ne") }, { "tableScaling", JsonValue(9) },
            { "tableUnits", JsonValue("ccSTP/g/Ma") }, { keys::kMeasuredValue, JsonValue(2.0) },
            { keys::kMeasuredScaling, JsonValue(-8) },
            { "myProductionRate_units", JsonValue("ccSTP/g/Ma") },
            { keys::kMeasuredSigma, JsonValue(0.1) },
            { keys::kModelUncertaintyPercent, JsonValue(10.0) },
            { keys::kAgeIsotope, JsonValue("21Ne") }, { keys::kConcentrationValue, JsonValue(2.0) },
            { keys::kConcentrationScaling, JsonValue(-8) },
            { keys::kConcentrationUnits, JsonValue("ccSTP/g") },
            { keys::kConcentrationSigma, JsonValue(0.1) },
            { keys::kSecondIsotopeA, JsonValue("22Ne") },
            { keys::kSecondIsotopeB, JsonValue("21Ne") }, { keys::kSecondValue, JsonValue(1.1) },
            { keys::kSecondSigma, JsonValue(0.02) }, { keys::kConcordance3HeValue, JsonValue(3.0) },
            { keys::kConcordance3HeScaling, JsonValue(-8) },
            { keys::kConcordance3HeSigma, JsonValue(0.2) },
            { keys::kConcordance21NeValue, JsonValue(2.0) },
            { keys::kConcordance21NeScaling, JsonValue(-8) },
            { keys::kConcordance21NeSigma, JsonValue(0.1) },
            { keys::kConcordance38ArValue, JsonValue(2.5) },
            { keys::kConcordance38ArScaling, JsonValue(-9) },
            { keys::kConcordance38ArSigma, JsonValue(0.2) },
            { keys::kConcordanceUnits, JsonValue("ccSTP/g") },
            { keys::kRadionuclideIsotope, JsonValue("26Al") },
            { keys::kActivityValue, JsonValue(40.0) }, { keys::kActivitySigma, JsonValue(3.0) },
            { keys::kPairStableIsotope, JsonValue("21Ne") },
            { keys::kPairConcentrationValue, JsonValue(2.0) },
            { keys::kPairConcentrationScaling, JsonValue(-8) },
            { keys::kPairConcentrationUnits, JsonValue("ccSTP/g") },
            { keys::kMeteoroidDensity, JsonValue(3.5) },
            { keys::kDepthsInGramsPerCm2, JsonValue(true) } });
        return settings;
    }

    ResultTableData assembled(Settings settings) const
    {
        const DatabaseLoadResult loaded = loadDatabase(settings, examples);
        EXPECT_EQ(loaded.stage, DatabaseLoadResult::Stage::Loaded);
        settings.set("databaseType", JsonValue(loaded.databaseType));
        const std::optional<JsonObject> profiles
            = parsedObject(readBytes(examples + "/profiles.json"));
        std::optional<Database> companion;
        if (!settings.text(keys::kCompanionDatabasePath).empty()) {
            const CompanionLoadResult read = loadCompanionDatabase(settings, examples);
            EXPECT_EQ(read.stage, CompanionLoadResult::Stage::Loaded);
            companion = pairCompanion(
                *read.database, *gridColumns(*loaded.database->isotope("21Ne")), *loaded.database)
                            .aligned;
            EXPECT_TRUE(companion);
        }
        const CalculationInputs inputs = CalculationInputs::fromSettings(settings);
        CalculationResults results = recalculate(inputs, profiles, loaded.database);
        if (auto rates = calculateCompanionRates(inputs, profiles, companion))
            results.companion_pr = std::move(*rates);
        const std::optional<AssembledResults> shown = assembleResults(
            inputs, profiles, loaded.database, results, AssemblyParts::TableAndPlot, companion);
        EXPECT_TRUE(shown);
        return shown ? shown->table : ResultTableData();
    }
};

// Every column carries a key and a tip of its own, so that no reader needs its header text.
TEST_F(ColumnDescriptionTest, EveryColumnHasAUniqueKeyAndTip)
{
    const ResultTableData table = assembled(everyExtension());
    const std::size_t columns = table.headers.size();
    ASSERT_EQ(table.keys.size(), columns);
    ASSERT_EQ(table.tips.size(), columns);
    ASSERT_EQ(table.isotopes.size(), columns);
    for (ColumnRole role : { ColumnRole::DepthStopPerArea, ColumnRole::SigmaDistance,
             ColumnRole::AgeSigma, ColumnRole::SecondCalculated, ColumnRole::SecondSigmaDistance,
             ColumnRole::Concordance38ArSigma, ColumnRole::ConcordanceT38OverT21,
             ColumnRole::SaturationState, ColumnRole::TerrestrialAgeSigma,
             ColumnRole::ShortExposureAgeSigma, ColumnRole::PairAgeSigma,
             ColumnRole::CompanionIsotopeRate })
        EXPECT_TRUE(table.column(role))
            << "every extension's columns: role " << static_cast<int>(role);
    std::set<std::string> keys;
    std::set<std::string> tips;
    for (std::size_t column = 0; column < columns; ++column) {
        SCOPED_TRACE(table.headers[column]);
        EXPECT_FALSE(table.keys[column].empty());
        const std::string tip = table.tooltip(column);
        EXPECT_FALSE(tip.empty());
        EXPECT_TRUE(keys.insert(table.keys[column]).second) << table.keys[column];
        EXPECT_TRUE(tips.insert(tip).second) << tip;
        EXPECT_EQ(table.column(table.keys[column]), column);
        const ColumnDescription described = table.description(column);
        EXPECT_EQ(described.role, table.roles[column]);
        EXPECT_EQ(described.key, table.keys[column]);
        EXPECT_EQ(described.header, table.headers[column]);
        EXPECT_EQ(described.tooltip, tip);
        EXPECT_EQ(described.format.spec(), table.formats[column].spec());
    }
    EXPECT_FALSE(table.column(std::string("no such key")));
}

// With the internal σ asked for, every age of every extension has one beside its external σ,
// with a key and tip of its own; without a model term the two would agree, so with it the
// internal one is the external one without the model's part: σ_ext² = σ_int² + (u·T)² for the
// ages T = C/P, and never more than the external σ for the radionuclides' ages.
TEST_F(ColumnDescriptionTest, EveryAgeHasItsInternalSigma)
{
    Settings settings = everyExtension();
    settings.set(keys::kShowSigmaKinds, JsonValue(true));
    const ResultTableData table = assembled(settings);
    struct Age
    {
        ColumnRole value;
        ColumnRole external;
        ColumnRole internal;
        bool ratioOfConcentration; // T = C/P: the model term is u·T
    };
    const std::vector<Age> ages = {
        { ColumnRole::Age, ColumnRole::AgeSigma, ColumnRole::AgeSigmaInternal, true },
        { ColumnRole::Concordance3He, ColumnRole::Concordance3HeSigma,
            ColumnRole::Concordance3HeSigmaInternal, true },
        { ColumnRole::Concordance21Ne, ColumnRole::Concordance21NeSigma,
            ColumnRole::Concordance21NeSigmaInternal, true },
        { ColumnRole::Concordance38Ar, ColumnRole::Concordance38ArSigma,
            ColumnRole::Concordance38ArSigmaInternal, true },
        { ColumnRole::TerrestrialAge, ColumnRole::TerrestrialAgeSigma,
            ColumnRole::TerrestrialAgeSigmaInternal, false },
        { ColumnRole::ShortExposureAge, ColumnRole::ShortExposureAgeSigma,
            ColumnRole::ShortExposureAgeSigmaInternal, false },
        { ColumnRole::PairAge, ColumnRole::PairAgeSigma, ColumnRole::PairAgeSigmaInternal, false },
    };
    std::set<std::string> keys(table.keys.begin(), table.keys.end());
    EXPECT_EQ(keys.size(), table.keys.size());
    for (const Age &age : ages) {
        SCOPED_TRACE(static_cast<int>(age.internal));
        const std::optional<std::size_t> value = table.column(age.value);
        const std::optional<std::size_t> external = table.column(age.external);
        const std::optional<std::size_t> internal = table.column(age.internal);
        ASSERT_TRUE(value && external && internal);
        EXPECT_EQ(table.keys[*internal], table.keys[*external] + "_int");
        std::size_t compared = 0;
        for (std::size_t row = 0; row < table.data.rowCount(); ++row) {
            const double t = table.value(row, *value);
            const double ext = table.value(row, *external);
            const double in = table.value(row, *internal);
            if (!std::isfinite(t) || !std::isfinite(ext) || !std::isfinite(in))
                continue;
            ++compared;
            EXPECT_LE(in, ext * (1 + 1e-12)) << "row " << row;
            if (age.ratioOfConcentration) {
                EXPECT_NEAR(in * in + (0.1 * t) * (0.1 * t), ext * ext, 1e-9 * ext * ext)
                    << "row " << row;
            }
        }
        EXPECT_GT(compared, 0u);
    }
}

// Python's keys, and the isotope each column is of.
TEST_F(ColumnDescriptionTest, KeysAndIsotopesNameWhatEachColumnIs)
{
    const ResultTableData table = assembled(everyExtension());
    const std::vector<std::string> keys(table.keys.begin(), table.keys.begin() + 12);
    EXPECT_EQ(keys,
        (std::vector<std::string> { "radius", "depth_start", "depth_stop", "depth_start_g_cm2",
            "depth_stop_g_cm2", "calculated", "difference", "percent", "sigma_distance", "age",
            "age_sigma", "second_calculated" }));
    struct Case
    {
        const char *key;
        const char *header;
        const char *isotope;
    };
    const Case cases[] = {
        { "radius", "Radius (cm)", "" },
        { "calculated", "21Ne Production rate [10^9*ccSTP/g/Ma]", "21Ne" },
        { "second_sigma_distance", "|Δ|/σ 22Ne/21Ne", "22Ne/21Ne" },
        { "t3", "T3 (Ma)", "3He" },
        { "t38_sigma", "σT38 (Ma)", "38Ar" },
        { "t3_over_t21", "T3/T21", "3He/21Ne" },
        { "saturated_rate", "P(26Al) (dpm/kg)", "26Al" },
        { "pair_age", "T(21Ne/26Al) (Ma)", "21Ne/26Al" },
        { "rate_3He", "3He [10^9*ccSTP/g/Ma]", "3He" },
        { "companion_rate_26Al", "26Al [dpm/kg]", "26Al" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const std::optional<std::size_t> column = table.column(std::string(c.key));
        ASSERT_TRUE(column);
        EXPECT_EQ(table.headers[*column], c.header);
        EXPECT_EQ(table.isotopes[*column], c.isotope);
    }
}

// The quantity and units a column names are given with it, and spell its header in one of the
// three shapes the table uses: "quantity (units)", "quantity [units]" (rates) or the quantity
// alone; texts that name a column in their own words ("T_terr(26Al) 0.74 Ma") take them.
TEST_F(ColumnDescriptionTest, QuantityAndUnitsSpellEachHeader)
{
    Settings sigmaKinds = everyExtension();
    sigmaKinds.set(keys::kShowSigmaKinds, JsonValue(true));
    Settings ratio = settingsWith({ { keys::kProfile, JsonValue("H-Chondrite") },
        { "databasePath", JsonValue("noblegases_chondrite.json") },
        { keys::kIsotopeA, JsonValue("22Ne") }, { keys::kIsotopeB, JsonValue("21Ne") },
        { keys::kFlagRatiometric, JsonValue(true) }, { "tableScaling", JsonValue(0) },
        { "tableUnits", JsonValue("atoms/g/yr") }, { keys::kMeasuredValue, JsonValue(1.1) } });
    const ResultTableData all = assembled(sigmaKinds);
    const ResultTableData ratioTable = assembled(ratio);
    for (const ResultTableData *table : { &all, &ratioTable }) {
        ASSERT_EQ(table->quantities.size(), table->headers.size());
        ASSERT_EQ(table->units.size(), table->headers.size());
        for (std::size_t column = 0; column < table->headers.size(); ++column) {
            const std::string &header = table->headers[column];
            SCOPED_TRACE(header);
            const std::string &quantity = table->quantityOf(column);
            const std::string &units = table->unitsOf(column);
            EXPECT_FALSE(quantity.empty());
            const bool spelt = units.empty() ? header == quantity || header == quantity + " ()"
                                             : header == quantity + " (" + units + ")"
                    || header == quantity + " [" + units + "]";
            EXPECT_TRUE(spelt) << "'" << quantity << "' in '" << units << "'";
            const ColumnDescription described = table->description(column);
            EXPECT_EQ(described.quantity, quantity);
            EXPECT_EQ(described.units, units);
        }
    }
    struct Case
    {
        const ResultTableData *table;
        const char *key;
        const char *quantity;
        const char *units;
    };
    const Case cases[] = {
        { &all, "radius", "Radius", "cm" },
        { &all, "depth_start_g_cm2", "Depth start", "g/cm\u00b2" },
        { &all, "calculated", "21Ne Production rate", "10^9*ccSTP/g/Ma" },
        { &all, "difference", "Δ(meas-calc)", "10^9*ccSTP/g/Ma" },
        { &ratioTable, "calculated", "22Ne/21Ne", "" },
        { &ratioTable, "difference", "Δ(meas-calc)", "" },
        { &all, "percent", "|% difference|", "" },
        { &all, "age", "T(21Ne)", "Ma" },
        { &all, "age_sigma_int", "σT int", "Ma" },
        { &all, "t21_sigma_int", "σT21 int", "Ma" },
        { &all, "second_sigma_distance", "|Δ|/σ 22Ne/21Ne", "" },
        { &all, "saturated_rate", "P(26Al)", "dpm/kg" },
        { &all, "saturation", "26Al saturation", "" },
        { &all, "terrestrial_age", "T_terr(26Al)", "Ma" },
        { &all, "pair_production_ratio", "P(21Ne)/P(26Al)", "atoms" },
        { &all, "pair_age_sigma_int", "σT(21Ne/26Al) int", "Ma" },
        { &all, "companion_rate_26Al", "26Al", "dpm/kg" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const std::optional<std::size_t> column = c.table->column(std::string(c.key));
        ASSERT_TRUE(column);
        EXPECT_EQ(c.table->quantityOf(*column), c.quantity);
        EXPECT_EQ(c.table->unitsOf(*column), c.units);
    }
    EXPECT_EQ(all.quantityOf(all.headers.size()), "") << "past the last column: nothing";
}

// The tips read as the window has always shown them for these headers, word for word.
TEST_F(ColumnDescriptionTest, TipsKeepTheirTexts)
{
    Settings ratio = settingsWith({ { keys::kProfile, JsonValue("H-Chondrite") },
        { "databasePath", JsonValue("noblegases_chondrite.json") },
        { keys::kIsotopeA, JsonValue("22Ne") }, { keys::kIsotopeB, JsonValue("21Ne") },
        { keys::kFlagRatiometric, JsonValue(true) }, { "tableScaling", JsonValue(0) },
        { "tableUnits", JsonValue("atoms/g/yr") }, { keys::kMeasuredValue, JsonValue(1.1) } });
    const ResultTableData all = assembled(everyExtension());
    const ResultTableData ratioTable = assembled(ratio);
    const std::string model = "u the model uncertainty as a fraction";
    const std::string scaled
        = "in ccSTP/g/Ma, shown multiplied by 10^9: a number 2.5 means 2.5·10^-9 ccSTP/g/Ma";
    struct Case
    {
        const ResultTableData *table;
        std::string header;
        std::string tip;
    };
    const Case cases[] = {
        { &all, "Radius (cm)", "Radius of the meteoroid, in cm" },
        { &all, "Depth start (cm)",
            "Upper end of the depth interval, measured from the meteoroid's surface, in cm" },
        { &all, "Depth stop (cm)",
            "Lower end of the depth interval, measured from the meteoroid's surface, in cm" },
        { &all, "Depth start (g/cm²)",
            "Upper end of the depth interval as the mass of material above it per unit area: its "
            "depth in cm times the meteoroid's density, in g/cm²" },
        { &all, "Depth stop (g/cm²)",
            "Lower end of the depth interval as the mass of material above it per unit area: its "
            "depth in cm times the meteoroid's density, in g/cm²" },
        { &all, "21Ne Production rate [10^9*ccSTP/g/Ma]",
            "Calculated production rate of 21Ne, the reference isotope, " + scaled },
        { &all, "Δ(meas-calc) [10^9*ccSTP/g/Ma]", "Measured minus calculated value, " + scaled },
        { &ratioTable, "Δ(meas-calc)", "Measured minus calculated ratio, unitless" },
        { &all, "|% difference|",
            "Absolute difference between measured and calculated value: |measured − calculated| / "
            "measured × 100, in %" },
        { &all, "|Δ|/σ",
            "How many standard deviations the measured value lies from the calculated one: "
            "|measured − calculated| / σ, with σ = √(σ_measured² + (u · calculated)²), "
                + model + "; unitless. Rows within 1σ and 2σ are tinted" },
        { &all, "|Δ|/σ 22Ne/21Ne",
            "How many standard deviations the second measurement (22Ne/21Ne) lies from its "
            "calculated value: |measured − calculated| / σ, with σ = √(σ_second² + (u · "
            "calculated)²), "
                + model + "; unitless" },
        { &all, "T(21Ne) (Ma)",
            "Exposure age from 21Ne: T = C / P, the measured concentration C over this row's "
            "calculated production rate P of 21Ne, in Ma (10^6 years)" },
        { &all, "σT (Ma)",
            "1σ of the exposure age, in Ma: σT = √((σC / P)² + (u · T)²), σC the concentration's "
            "1σ, "
                + model },
        { &all, "22Ne/21Ne", "Calculated ratio of the production rates 22Ne / 21Ne, unitless" },
        { &ratioTable, "22Ne/21Ne",
            "Calculated ratio of the production rates 22Ne / 21Ne, unitless" },
        { &ratioTable, "38Ar [atoms/g/yr]", "Calculated production rate of 38Ar, in atoms/g/yr" },
        { &all, "3He [10^9*ccSTP/g/Ma]", "Calculated production rate of 3He, " + scaled },
        { &all, "26Al [dpm/kg]", "Calculated production rate of 26Al, in dpm/kg" },
        { &all, "T_terr(26Al) (Ma)",
            "Terrestrial age of a find from the measured activity A of 26Al: A = P·(1 − "
            "e^(−λ·T_exp))·e^(−λt), so t = ln(P·(1 − e^(−λ·T_exp))/A)/λ, P this row's saturated "
            "production rate, λ = ln 2/T½ and T_exp the sample's exposure age (without one, 1 − "
            "e^(−λ·T_exp) = 1), in Ma" },
        { &all, "σT_terr(26Al) (Ma)",
            "1σ of the terrestrial age, first order from σ_A, σ_P, σ(T_exp) and σ(T½), in Ma" },
        { &all, "T_short(26Al) (Ma)",
            "Exposure age of a short exposure from the activity A of 26Al: A = P·(1 − e^(−λT)), T "
            "= −ln(1 − A/P)/λ, in Ma" },
        { &all, "T(21Ne/26Al) (Ma)",
            "Pair age from 21Ne/26Al: the exposure T that gives the stable nuclide's concentration "
            "and the radionuclide's activity together, C_S/(r·A') = T/(1 − e^(−λT)), r this row's "
            "production ratio, in Ma" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header);
        const std::vector<std::string> &headers = c.table->headers;
        const auto found = std::find(headers.begin(), headers.end(), c.header);
        ASSERT_NE(found, headers.end());
        EXPECT_EQ(c.table->tooltip(static_cast<std::size_t>(found - headers.begin())), c.tip);
    }
}

} // namespace
} // namespace talveron
