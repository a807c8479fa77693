/*
 * Checks the point types' arithmetic, products and normalising against exact values, for rounding,
 * signed zeros and division by zero matter here as much as the plain results. Most checks go
 * through one helper that compares the three components.
 */
#include "core/dpoint.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Compares without tolerance. Since -0 equals 0 here, a test that cares about the sign of a zero
// has to ask signbit as well.
void ExpectPoint(const DPOINT3& p, double x, double y, double z)
{
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(p.z, z);
}

TEST(DPOINT3, DefaultsToOrigin)
{
    ExpectPoint(DPOINT3(), 0, 0, 0);
    const DPOINT p;
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
}

TEST(DPOINT3, ComponentArithmetic)
{
    const DPOINT3 a{1, 2, 3}, b{4, -5, 6};
    ExpectPoint(a + b, 5, -3, 9);
    ExpectPoint(a - b, -3, 7, -3);
    ExpectPoint(a * 2, 2, 4, 6);
    ExpectPoint(2 * a, 2, 4, 6);
    // Each step works on the result of the one before, so c is back at 1, 2, 3 after the second
    // and after the fourth.
    DPOINT3 c = a;
    ExpectPoint(c += b, 5, -3, 9);
    ExpectPoint(c -= b, 1, 2, 3);
    ExpectPoint(c *= 3, 3, 6, 9);
    ExpectPoint(c /= 3, 1, 2, 3);
}

TEST(DPOINT3, NegationGivesNegativeZero)
{
    const DPOINT3 n = -DPOINT3{1, -2, 0};
    ExpectPoint(n, -1, 2, 0);
    EXPECT_TRUE(std::signbit(n.z));
}

TEST(DPOINT3, DivisionDividesEachComponent)
{
    const DPOINT3 q = DPOINT3{5, 5, 5} / 3;
    ExpectPoint(q, 5.0 / 3, 5.0 / 3, 5.0 / 3);
    // volatile keeps the compiler from folding the check. Multiplying by the rounded 1/3 gives a
    // last digit different from that of 5/3, so a division done by reciprocal would show.
    volatile double three = 3;
    ASSERT_NE(5.0 / three, 5 * (1.0 / three));  // the case that tells the two apart

    DPOINT3 r{5, 5, 5};
    r /= 3;
    ExpectPoint(r, 5.0 / 3, 5.0 / 3, 5.0 / 3);

    const DPOINT3 z = DPOINT3{1, -1, 0} / 0.0;
    EXPECT_EQ(z.x, INFINITY);
    EXPECT_EQ(z.y, -INFINITY);
    EXPECT_TRUE(std::isnan(z.z));
}

TEST(DPOINT3, DotSumsInOrder)
{
    // Near 1e16 doubles lie 2 apart, so 1e16 + 1 rounds back to 1e16 and the sum is 0. Adding the
    // two large terms first would give 1.
    EXPECT_EQ(Dot({1e16, 1, -1e16}, {1, 1, 1}), 0.0);
    EXPECT_EQ(Dot({1, 2, 3}, {4, 5, 6}), 32.0);
}

TEST(DPOINT3, Cross)
{
    ExpectPoint(Cross({1, 0, 0}, {0, 1, 0}), 0, 0, 1);
    ExpectPoint(Cross({0, 1, 0}, {1, 0, 0}), 0, 0, -1);
    ExpectPoint(Cross({2, 3, 4}, {2, 3, 4}), 0, 0, 0);
}

TEST(DPOINT3, Normalize)
{
    EXPECT_EQ(Abs({3, 0, 4}), 5.0);

    DPOINT3 p{3, 0, 4};
    Normalize(p);
    EXPECT_DOUBLE_EQ(p.x, 0.6);
    EXPECT_EQ(p.y, 0);
    EXPECT_DOUBLE_EQ(p.z, 0.8);

    // A length of 1e-10 still counts as too short to normalise, and the zero vector comes back
    // without a division by zero.
    const DPOINT3 unchanged[] = {{1e-10, 0, 0}, {1e-11, 0, 0}, {0, 0, 0}};
    for (const DPOINT3& u : unchanged) {
        DPOINT3 q = u;
        Normalize(q);
        ExpectPoint(q, u.x, u.y, u.z);
    }
}

}  // namespace
