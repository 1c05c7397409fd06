/*
 * Checks when a numeric column counts as integer, and that its operators work element by element
 * and follow IEEE rules, so that dividing by zero gives an infinity or NaN and no error.
 */
#include "core/numeric_column.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace talveron;

TEST(NumericColumn, KindFollowsTheElements)
{
    EXPECT_TRUE(NumericColumn({ 10, 10, 20 }, true).isInteger());
    EXPECT_FALSE(NumericColumn({}, true).isInteger()) << "an empty column is floating";
    EXPECT_FALSE((NumericColumn({ 1, 2 }, true) * 2.0).isInteger()) << "arithmetic gives floating";
}

TEST(NumericColumn, ArithmeticIsElementWiseWithIeeeRules)
{
    const NumericColumn a = NumericColumn::floating({ 1.0, 0.0, -2.0 });
    const NumericColumn zero = NumericColumn::zeros(3);
    const NumericColumn q = a / zero;
    EXPECT_EQ(q[0], HUGE_VAL);
    EXPECT_TRUE(std::isnan(q[1]));
    EXPECT_EQ(q[2], -HUGE_VAL);
    EXPECT_EQ((a + a)[2], -4.0);
    EXPECT_EQ((2.0 - a)[0], 1.0);
    EXPECT_EQ(((a - 3.0) * 2.0).abs()[2], 10.0);
    // Lengths 3 and 2 can't be paired, so the sum throws; no element is dropped or padded.
    EXPECT_THROW(a + NumericColumn::zeros(2), std::invalid_argument);
}
