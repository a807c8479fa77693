/*
 * Checks a first-order recursive filter through its coefficients, its step response and its
 * pass-through cases.
 */
#include "synthesis/filter.h"

#include <gtest/gtest.h>

TEST(AperiodicalFilter, CoefficientsStepAndPassThrough) {
  TAperiodicalFilter f(1, 2);
  // With step 1 and time constant 2, A = exp(-1/2), B0 = 1 - 2(1 - A) and B1 = 2(1 - A) - A.
  EXPECT_NEAR(f.A, 0.606531, 1e-6);
  EXPECT_NEAR(f.B0, 0.213061, 1e-6);
  EXPECT_NEAR(f.B1, 0.180408, 1e-6);
  EXPECT_NEAR(f.A + f.B0 + f.B1, 1, 1e-15);
  f.Reset(0);
  EXPECT_DOUBLE_EQ(f.Step(1), f.B0);
  EXPECT_DOUBLE_EQ(f.Step(1), f.A * f.B0 + f.B0 + f.B1);
  f.Reset(3.5);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(f.Step(3.5), 3.5, 1e-12);

  // With either argument zero the output is the input, and the 9 from Reset leaves no trace.
  for (TAperiodicalFilter through : {TAperiodicalFilter(1, 0), TAperiodicalFilter(0, 2)}) {
    through.Reset(9);
    EXPECT_EQ(through.Step(-2.25), -2.25);
    EXPECT_EQ(through.Step(7), 7);
  }
  // A negative time constant is taken as it stands.
  TAperiodicalFilter negative(1, -2);
  EXPECT_NEAR(negative.A, 1.6487212707, 1e-9);
  negative.SetTau(5);
  EXPECT_NEAR(negative.A, 1.6487212707, 1e-9);
}
