// One sample's raw gas separated with a library: which helium mode the inputs choose, and that
// a problem leaves nothing half-separated.
#include "data/deconvolution/end_member_file.h"
#include "data/deconvolution/raw_gas.h"

#include <gtest/gtest.h>

namespace talveron::deconvolution {
namespace {

EndMemberLibrary library()
{
    const EndMemberReadResult read = parseEndMemberLibrary(R"({"end_members": [
        {"id": "air", "kind": "trapped", "source": "t",
         "values": {"ne20_22": 9.8, "ne21_22": 0.029, "ar36_38": 5.3124}},
        {"id": "sw", "kind": "trapped", "source": "t",
         "values": {"ne20_22": 13.78, "ne21_22": 0.0329, "he3_he4": 4.64e-4, "he4_ne20": 656}},
        {"id": "c", "kind": "cosmogenic", "source": "t",
         "values": {"ne20_22": 0.85, "ar36_38": 0.65}}]})");
    EXPECT_TRUE(read.ok) << read.error;
    return read.library;
}

RawGasInputs solarNeonAndHelium()
{
    RawGasInputs inputs;
    inputs.ne22 = { 2e-8, 0.0 };
    inputs.ne20_22 = { 7.0, 0.0 };
    inputs.ne21_22 = { 0.45, 0.0 };
    inputs.trappedNe = "sw";
    inputs.he3 = { 5e-8, 0.0 };
    inputs.trappedHe = "sw";
    return inputs;
}

TEST(RawGasTest, TrappedHeliumGoesWithTheNeonsTrapped20NeWhen22NeWasMeasured)
{
    const RawGasSeparation separation = separateRawGas(solarNeonAndHelium(), library());
    ASSERT_FALSE(separation.problem);
    ASSERT_TRUE(separation.neon && separation.neon->ok) << separation.neon->refusal;
    EXPECT_EQ(separation.heliumMode, TrappedHelium::FromNeon);
    const double he4t = separation.neon->ne20t.result.value * 656.0;
    ASSERT_TRUE(separation.he3c());
    EXPECT_NEAR(separation.he3c()->value, 5e-8 - 4.64e-4 * he4t, 1e-20);
    // Without 22Ne the measured 4He is taken as trapped.
    RawGasInputs no22 = solarNeonAndHelium();
    no22.ne22 = {};
    no22.he4 = { 1e-5, 0.0 };
    const RawGasSeparation measured = separateRawGas(no22, library());
    ASSERT_FALSE(measured.problem);
    EXPECT_EQ(measured.heliumMode, TrappedHelium::Measured4He);
    EXPECT_NEAR(measured.he3c()->value, 5e-8 - 4.64e-4 * 1e-5, 1e-20);
    // No trapped helium: 3He_c is the measured 3He.
    RawGasInputs none = no22;
    none.trappedHe = "none";
    EXPECT_EQ(separateRawGas(none, library()).he3c()->value, 5e-8);
}

TEST(RawGasTest, ARefusedNeonLeavesHeliumFromNeonRefusedAndAProblemLeavesNothing)
{
    RawGasInputs outside = solarNeonAndHelium();
    outside.ne20_22 = { 15.0, 0.0 }; // beyond the solar wind's 13.78
    const RawGasSeparation refused = separateRawGas(outside, library());
    ASSERT_FALSE(refused.problem);
    EXPECT_FALSE(refused.ne21c());
    EXPECT_FALSE(refused.he3c());
    ASSERT_EQ(refused.refusals().size(), 2u);
    EXPECT_EQ(refused.refusals()[1].rfind("helium: no trapped 20Ne", 0), 0u);

    // Argon without its trapped end-member: the neon that could be separated is not kept.
    RawGasInputs argonWithout = solarNeonAndHelium();
    argonWithout.ar36_38 = { 3.0, 0.0 };
    const RawGasSeparation problem = separateRawGas(argonWithout, library());
    ASSERT_TRUE(problem.problem);
    EXPECT_EQ(problem.problem->part, RawGasPart::TrappedAr);
    EXPECT_FALSE(problem.neon);
    EXPECT_FALSE(problem.helium);
    EXPECT_TRUE(problem.picks.empty());

    // An end-member without the helium ratios cannot be the trapped helium.
    RawGasInputs airHelium = solarNeonAndHelium();
    airHelium.trappedHe = "air";
    const RawGasSeparation noRatio = separateRawGas(airHelium, library());
    ASSERT_TRUE(noRatio.problem);
    EXPECT_EQ(noRatio.problem->part, RawGasPart::TrappedHe);
    EXPECT_EQ(noRatio.problem->message, "The trapped end-member 'air' gives no 3He/4He.");
}

} // namespace
} // namespace talveron::deconvolution
