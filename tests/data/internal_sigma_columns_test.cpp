// Each age's internal σ (the measured values' alone) beside its external σ, once asked for and a
// model uncertainty is set.
#include "data/results/internal_sigma_columns.h"
#include "data/results/result_assembly.h"
#include "settings/settings_keys.h"

#include "data_test_support.h"
#include "result_example_inputs.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace talveron {
namespace {

using namespace testing_support;

using Fields = std::vector<std::pair<const char *, JsonValue>>;

// The fixture's 21Ne rates give T = 2e-8 / P = 11.11, 16.67 and 8 Ma at its three rows.
const Fields kAge = { { keys::kAgeIsotope, JsonValue("21Ne") },
    { keys::kConcentrationValue, JsonValue(2.0) }, { keys::kConcentrationScaling, JsonValue(-8) } };

Fields with(Fields base, const Fields &more)
{
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

std::vector<std::string> columnTexts(const ResultTableData &table, std::size_t column)
{
    std::vector<std::string> texts;
    for (std::size_t row = 0; row < table.data.rowCount(); ++row)
        texts.push_back(table.text(row, column));
    return texts;
}

TEST(InternalSigmaColumnsTest, ExposureAgeCells)
{
    struct Case
    {
        const char *name;
        Fields settings;
        std::vector<std::string> internal; // empty: no internal column
        std::vector<std::string> external;
    };
    const Fields sigmaOfC = { { keys::kConcentrationSigma, JsonValue(0.2) } };
    const Fields kinds = { { keys::kShowSigmaKinds, JsonValue(true) } };
    const Fields model = { { keys::kModelUncertaintyPercent, JsonValue(10.0) } };
    const std::vector<Case> cases = {
        // σ_int = σC/P = T·10 %; σ_ext = T·√(0.1² + 0.1²).
        { "10 % of C and 10 % model", with(with(with(kAge, sigmaOfC), model), kinds),
            { "1.1", "1.7", "0.80" }, { "1.6", "2.4", "1.1" } },
        { "not asked for: one σ as before", with(with(kAge, sigmaOfC), model), {},
            { "1.6", "2.4", "1.1" } },
        { "asked for without a model uncertainty: one σ", with(with(kAge, sigmaOfC), kinds), {},
            { "1.1", "1.7", "0.80" } },
        { "a model uncertainty alone: the internal σ is 0", with(with(kAge, model), kinds),
            { "0", "0", "0" }, { "1.1", "1.7", "0.80" } },
        { "a model uncertainty of ratios counts as set",
            with(with(with(kAge, sigmaOfC), kinds),
                { { keys::kModelUncertaintyRatioPercent, JsonValue(5.0) } }),
            { "1.1", "1.7", "0.80" }, { "1.1", "1.7", "0.80" } },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        Inputs in = exampleInputs();
        for (const auto &[key, value] : row.settings)
            in.settings.set(key, value);
        const std::optional<AssembledResults> results = assemble(in);
        ASSERT_TRUE(results);
        const ResultTableData &table = results->table;
        const std::optional<std::size_t> external = table.column(ColumnRole::AgeSigma);
        ASSERT_TRUE(external);
        EXPECT_EQ(columnTexts(table, *external), row.external);
        const std::optional<std::size_t> internal = table.column(ColumnRole::AgeSigmaInternal);
        ASSERT_EQ(internal.has_value(), !row.internal.empty());
        if (!internal) {
            for (const std::string &key : table.keys)
                EXPECT_EQ(key.find("_int"), std::string::npos) << key;
            continue;
        }
        EXPECT_EQ(columnTexts(table, *internal), row.internal);
        const ColumnDescription described = table.description(*internal);
        EXPECT_EQ(described.header, "σT int (Ma)");
        EXPECT_EQ(described.key, "age_sigma_int");
        EXPECT_EQ(described.isotope, "21Ne");
        EXPECT_NE(described.tooltip.find("Internal"), std::string::npos);
        // The σ it goes with says that it is the external one.
        EXPECT_NE(table.description(*external).note.find("external"), std::string::npos);
        // Right after the age columns, before the isotopes' rates.
        EXPECT_EQ(*internal, *external + 1);
    }
}

// One relative σ r of every abundance: with Mg and O (which has no rates) at 50 % each,
// P = p/2, ∂P/∂c_Mg = (p − P)/S = +P/S and ∂P/∂c_O = −P/S, so σ_P/P = r·√(0.5² + 0.5²) = r/√2.
// A composition of one element gives P = p whatever its abundance: no σ from it at all.
TEST(InternalSigmaColumnsTest, CompositionSigmaEntersTheAgesSigma)
{
    struct Case
    {
        const char *name;
        const char *profile;
        Fields settings;
        double external; // σT/T
        double internal; // σT/T of the internal column; < 0: no such column
    };
    const Fields kinds = { { keys::kShowSigmaKinds, JsonValue(true) } };
    const double r = 0.1 / std::sqrt(2.0);
    const std::vector<Case> cases = {
        { "composition alone", R"({"H-Chondrite": {"Mg": 50.0, "O": 50.0}})",
            with(kAge, { { keys::kCompositionSigmaPercent, JsonValue(10.0) } }), r, -1 },
        { "with 10 % of C", R"({"H-Chondrite": {"Mg": 50.0, "O": 50.0}})",
            with(kAge,
                { { keys::kCompositionSigmaPercent, JsonValue(10.0) },
                    { keys::kConcentrationSigma, JsonValue(0.2) } }),
            std::sqrt(0.01 + r * r), -1 },
        { "internal, the model's part external only", R"({"H-Chondrite": {"Mg": 50.0, "O": 50.0}})",
            with(with(kAge, kinds),
                { { keys::kCompositionSigmaPercent, JsonValue(10.0) },
                    { keys::kConcentrationSigma, JsonValue(0.2) },
                    { keys::kModelUncertaintyPercent, JsonValue(10.0) } }),
            std::sqrt(0.02 + r * r), std::sqrt(0.01 + r * r) },
        { "one element: nothing from the composition", R"({"H-Chondrite": {"Mg": 100.0}})",
            with(kAge,
                { { keys::kCompositionSigmaPercent, JsonValue(10.0) },
                    { keys::kConcentrationSigma, JsonValue(0.2) } }),
            0.1, -1 },
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        Inputs in = exampleInputs();
        in.profiles = parsedObject(row.profile);
        for (const auto &[key, value] : row.settings)
            in.settings.set(key, value);
        const std::optional<AssembledResults> results = assemble(in);
        ASSERT_TRUE(results);
        const ResultTableData &table = results->table;
        const std::optional<std::size_t> age = table.column(ColumnRole::Age);
        const std::optional<std::size_t> sigma = table.column(ColumnRole::AgeSigma);
        const std::optional<std::size_t> internal = table.column(ColumnRole::AgeSigmaInternal);
        ASSERT_TRUE(age && sigma);
        ASSERT_EQ(internal.has_value(), row.internal >= 0);
        for (std::size_t i = 0; i < table.data.rowCount(); ++i) {
            const double t = table.value(i, *age);
            EXPECT_NEAR(table.value(i, *sigma), t * row.external, 1e-12 * t) << "row " << i;
            if (internal) {
                EXPECT_NEAR(table.value(i, *internal), t * row.internal, 1e-12 * t) << "row " << i;
            }
        }
    }
}

TEST(InternalSigmaColumnsTest, HeadersFollowTheExternalOnes)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        { "σT (Ma)", "σT int (Ma)" },
        { "σT_terr(10Be) (Ma)", "σT_terr(10Be) int (Ma)" },
        { "σT(21Ne/10Be) (Ma)", "σT(21Ne/10Be) int (Ma)" },
        { "σT21 (Ma)", "σT21 int (Ma)" },
        { "σ of something", "σ of something int" },
    };
    for (const auto &[external, internal] : cases)
        EXPECT_EQ(internalSigmaHeader(external), internal) << external;
}

} // namespace
} // namespace talveron
