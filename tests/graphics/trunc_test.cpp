/*
 * Checks that TruncToInt drops the fraction toward zero, so -2.9 gives -2, holds values beyond the
 * int range, infinities included, at INT_MIN or INT_MAX, and turns NaN into 0.
 */
#include "graphics/trunc.h"

#include <gtest/gtest.h>

#include <limits>

TEST(TruncToInt, TowardZeroSaturatingWithNanAsZero) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double in;
    int out;
  } cases[] = {{2.9, 2},          {-2.9, -2},         {0.0, 0},           {-0.4, 0},
               {2147483646.9, 2147483646}, {2147483647.0, INT_MAX}, {1e300, INT_MAX}, {inf, INT_MAX},
               {-2147483648.0, INT_MIN}, {-2147483649.5, INT_MIN}, {-inf, INT_MIN},
               {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& c : cases) EXPECT_EQ(TruncToInt(c.in), c.out) << c.in;
}
