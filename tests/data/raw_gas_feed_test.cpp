// The window's settings record with measured noble gases: what the separation fills, and what it
// leaves as the record gives it.
#include "data/calculation/raw_gas_feed.h"
#include "data/deconvolution/end_member_file.h"
#include "settings/settings_keys.h"

#include <gtest/gtest.h>

namespace talveron {
namespace {

using namespace keys;

deconvolution::EndMemberLibrary library()
{
    const deconvolution::EndMemberReadResult read
        = deconvolution::parseEndMemberLibrary(R"({"end_members": [
        {"id": "air", "kind": "trapped", "source": "t",
         "values": {"ne20_22": 9.8, "ne21_22": 0.029, "ar36_38": 5.3124}},
        {"id": "c", "kind": "cosmogenic", "source": "t",
         "values": {"ne20_22": 0.85, "ar36_38": 0.65}}]})");
    EXPECT_TRUE(read.ok) << read.error;
    return read.library;
}

// A 22Ne/21Ne measurement of half-cosmogenic neon with its 22Ne, and argon beside it.
Settings mixture()
{
    Settings settings;
    settings.set(kDatabaseType, JsonValue("NobleGases"));
    settings.set(kIsotopeA, JsonValue("22Ne"));
    settings.set(kIsotopeB, JsonValue("21Ne"));
    settings.set(kFlagRatiometric, JsonValue(true));
    settings.set(kAgeIsotope, JsonValue("21Ne"));
    settings.set(kRawGasNe22, JsonValue(1e-8));
    settings.set(kRawGasNe20Ne22, JsonValue(5.325));
    settings.set(kRawGasNe20Ne22Sigma, JsonValue(0.02));
    settings.set(kRawGasNe21Ne22, JsonValue(0.4645));
    settings.set(kRawGasTrappedNe, JsonValue("air"));
    settings.set(kRawGasAr38, JsonValue(4e-9));
    settings.set(kRawGasAr36Ar38, JsonValue(2.9812));
    settings.set(kRawGasTrappedAr, JsonValue("air"));
    return settings;
}

TEST(RawGasFeedTest, FillsTheUnsetInputsWithTheSeparatedValues)
{
    // The window's record always holds a measured value (the default 2e-9): replaced when asked.
    Settings settings = mixture();
    settings.set(kRawGasFeedsMeasured, JsonValue(true));
    CalculationInputs inputs = CalculationInputs::fromSettings(settings);
    const std::optional<RawGasFeed> feed = feedRawGas(inputs, library());
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->fed,
        (std::vector<Slot> {
            Slot::Measured, Slot::Concentration, Slot::Concordance21Ne, Slot::Concordance38Ar }));
    EXPECT_NEAR(*inputs.measured.value, 1.0 / 0.9, 1e-12);
    EXPECT_EQ(*inputs.measured.scaling, 0.0);
    ASSERT_TRUE(inputs.measured.sigma);
    EXPECT_GT(*inputs.measured.sigma, 0.0);
    EXPECT_NEAR(*inputs.concentration.value, 4.5e-9, 1e-20);
    EXPECT_EQ(*inputs.concentration.units, "ccSTP/g");
    EXPECT_NEAR(*inputs.concordance[2].value, 2e-9, 1e-20);
}

TEST(RawGasFeedTest, ValuesTheRecordGivesStayAndNothingWithoutRawGas)
{
    Settings settings = mixture();
    settings.set(kMeasuredValue, JsonValue(1.2));
    settings.set(kMeasuredScaling, JsonValue(0));
    settings.set(kMeasuredSigma, JsonValue(0.01));
    // Without being asked, the typed value stays.
    CalculationInputs inputs = CalculationInputs::fromSettings(settings);
    const std::optional<RawGasFeed> feed = feedRawGas(inputs, library());
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->fed.front(), Slot::Concentration);
    EXPECT_EQ(*inputs.measured.value, 1.2);
    EXPECT_EQ(*inputs.measured.sigma, 0.01);

    CalculationInputs plain = CalculationInputs::fromSettings(Settings());
    EXPECT_FALSE(feedRawGas(plain, library()));

    // A trapped end-member the library lacks feeds nothing and says so.
    settings.set(kRawGasTrappedNe, JsonValue("rock"));
    settings.set(kRawGasFeedsMeasured, JsonValue(true));
    CalculationInputs unknown = CalculationInputs::fromSettings(settings);
    const std::optional<RawGasFeed> refused = feedRawGas(unknown, library());
    ASSERT_TRUE(refused && refused->separation.problem);
    EXPECT_TRUE(refused->fed.empty());
    EXPECT_EQ(*unknown.measured.value, 1.2);
}

// The empirical relations' x = (22Ne/21Ne)c: fed from the separation only while a relation set
// is had and the record leaves x unset; a σ the record gives stays beside the fed x.
TEST(RawGasFeedTest, FeedsTheRelationsShieldingRatioOnlyWhenItIsUnsetAndUsed)
{
    struct Case
    {
        const char *name;
        bool relationSet;
        std::optional<double> x, sigma;
        bool fed;
        std::optional<double> xAfter; // absent: the separated 1/0.9
        std::optional<double> sigmaAfter; // absent: the separated σ (> 0)
    };
    const Case cases[] = {
        { "no relation set", false, std::nullopt, std::nullopt, false, std::nullopt, std::nullopt },
        { "x unset", true, std::nullopt, std::nullopt, true, std::nullopt, std::nullopt },
        { "x given", true, 1.2, std::nullopt, false, 1.2, std::nullopt },
        { "only its sigma given", true, std::nullopt, 0.01, true, std::nullopt, 0.01 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Settings settings = mixture();
        settings.set(kRawGasFeedsMeasured, JsonValue(true));
        if (c.relationSet)
            settings.set(kRelationsPath, JsonValue("relations/eugster1988.json"));
        if (c.x)
            settings.set(kShieldingRatioValue, JsonValue(*c.x));
        if (c.sigma)
            settings.set(kShieldingRatioSigma, JsonValue(*c.sigma));
        CalculationInputs inputs = CalculationInputs::fromSettings(settings);
        const std::optional<RawGasFeed> feed = feedRawGas(inputs, library());
        ASSERT_TRUE(feed);
        EXPECT_EQ(feed->shieldingRatio, c.fed);
        const RelationInputs &x = inputs.relations;
        if (!c.relationSet) {
            EXPECT_FALSE(x.shieldingRatio);
            EXPECT_FALSE(x.shieldingRatioSigma);
            continue;
        }
        ASSERT_TRUE(x.shieldingRatio);
        EXPECT_NEAR(*x.shieldingRatio, c.xAfter.value_or(1.0 / 0.9), 1e-12);
        if (c.x && !c.sigma) {
            EXPECT_FALSE(x.shieldingRatioSigma) << "a given x keeps having no σ";
            continue;
        }
        ASSERT_TRUE(x.shieldingRatioSigma);
        if (c.sigmaAfter)
            EXPECT_EQ(*x.shieldingRatioSigma, *c.sigmaAfter);
        else
            EXPECT_EQ(*x.shieldingRatioSigma, *inputs.measured.sigma)
                << "the same separated ratio as the measured one";
    }
}

} // namespace
} // namespace talveron
