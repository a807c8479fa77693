/*
 * Checks the reading of a decimal number from the front of a text, with the place where reading
 * stopped, and the cutting of a double to an int. Both must give a defined result for every input
 * tried: zero, a saturated value or the longest valid prefix.
 */
#include "core/decimal.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "support/decimal_comma.h"

namespace {

struct DecimalCase {
    const char* text;
    double value;
    // Characters passed over, leading blanks included, so "  -7" gives 4. It is 0 when no number
    // was found, which tells "abc" from a real zero.
    int consumed;
};

TEST(ReadDecimal, TakesTheLongestLeadingDecimalNumber)
{
    const DecimalCase cases[] = {
        {"42", 42, 2},          {"  -7", -7, 4},        {"+2.5x", 2.5, 4},
        {"1e3", 1000, 3},       {"1.5e-5;", 1.5e-5, 6}, {".5", 0.5, 2},
        {"3.", 3, 2},           {"1e", 1, 1},           {"1e+", 1, 1},
        {"abc", 0, 0},          {"", 0, 0},             {"-", 0, 0},
        {"0x10", 0, 1},         {"inf", 0, 0},          {"nan", 0, 0},
        {"-.", 0, 0},           {"0.1", 0.1, 3},        {"1.5-5", 1.5, 3},
    };
    for (const auto& c : cases) {
        const char* end = nullptr;
        EXPECT_EQ(core::ReadDecimal(c.text, &end), c.value) << c.text;
        EXPECT_EQ(end - c.text, c.consumed) << c.text;
    }
}

TEST(ReadDecimal, OutOfRangeSaturatesLikeStrtod)
{
    EXPECT_EQ(core::ReadDecimal("1e999"), HUGE_VAL);
    EXPECT_EQ(core::ReadDecimal("-1e999"), -HUGE_VAL);
    EXPECT_EQ(core::ReadDecimal("1e-999"), 0.0);
}

TEST(ReadDecimal, ReadsTheSameInAnyLocale)
{
    // The locale object has to live through the read. With a comma as decimal sign, a reader that
    // follows the locale would stop at the point and give 2.
    const DecimalCommaLocale comma;
    ASSERT_TRUE(comma.Require());
    EXPECT_EQ(core::ReadDecimal("2.75"), 2.75);
}

TEST(CutToInt, CutsTowardZeroAndSaturates)
{
    EXPECT_EQ(core::CutToInt(2.7), 2);
    EXPECT_EQ(core::CutToInt(-2.7), -2);
    // A plain cast of a double outside the range of int, or of a NaN, is undefined in C++, hence
    // the fixed results.
    EXPECT_EQ(core::CutToInt(1e30), INT_MAX);
    EXPECT_EQ(core::CutToInt(-1e30), INT_MIN);
    EXPECT_EQ(core::CutToInt(std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace
