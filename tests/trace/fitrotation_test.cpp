#include "trace/fitrotation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/vecmat.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

DPOINT3 Unit(DPOINT3 v)
{
    Normalize(v);
    return v;
}

DPOINT3 RandomDirection()
{
    DPOINT3 v;
    do {
        v = {RandomUniform(-1, 1), RandomUniform(-1, 1), RandomUniform(-1, 1)};
    } while (Abs(v) < 0.1);
    return Unit(v);
}

// |M a - b|^2 of the unit directions, computed apart from the fit.
double Miss(const DANGLE3& angles, DPOINT3 a, DPOINT3 b)
{
    const DPOINT3 r = TRotationMatrix(angles) * Unit(a) - Unit(b);
    return Dot(r, r);
}

void ExpectWithinTwoTurns(const DANGLE3& a)
{
    for (double angle : {a.x, a.y, a.z}) {
        EXPECT_GT(angle, -2 * kPi);
        EXPECT_LT(angle, 2 * kPi);
    }
}

TEST(FitRotationAngles, TurnsOneDirectionOntoAnother)
{
    ResetRandomForTest();
    const DPOINT3 same{0.3, -2, 1};
    DANGLE3 angles;
    ASSERT_EQ(FitRotationAngles(same, same, angles), 1);
    EXPECT_LT(Miss(angles, same, same), 1e-4);
    ExpectWithinTwoTurns(angles);

    // M (0, 0, 1) = (sin b, -sin a cos b, cos a cos b): gamma does not enter
    // and is set to 0.
    ASSERT_EQ(FitRotationAngles({0, 0, 1}, {1, 0, 0}, angles), 1);
    EXPECT_GT(std::sin(angles.y), 0.99);
    EXPECT_EQ(angles.z, 0);
    ExpectWithinTwoTurns(angles);

    // Lengths do not matter; the value form is the same fit.
    ResetRandomForTest();
    DANGLE3 byResult;
    FitRotationAngles({0, 0, 5}, {0.2, 0, 0}, byResult);
    ResetRandomForTest();
    const DANGLE3 byValue = FitRotationAngles(DPOINT3{0, 0, 1}, DPOINT3{1, 0, 0});
    EXPECT_EQ(byResult.x, byValue.x);
    EXPECT_EQ(byResult.y, byValue.y);
    EXPECT_EQ(byResult.z, byValue.z);
}

// Over a fixed set of random cases a fit either reached the residual or
// spent its budget, and its angles always lie within two turns.
TEST(FitRotationAngles, ConvergesOrSpendsTheBudget)
{
    ResetRandomForTest(12345);
    for (int k = 0; k < 100; k++) {
        const DPOINT3 a = RandomDirection(), b = RandomDirection();
        DANGLE3 angles;
        const int result = FitRotationAngles(a, b, angles);
        if (result == 1)
            EXPECT_LT(Miss(angles, a, b), 1e-4) << k;
        else
            EXPECT_GT(RotationFitEvaluations, 1000) << k;
        ExpectWithinTwoTurns(angles);
    }
    for (int k = 0; k < 100; k++) {
        // Two orthonormal pairs: a rotation exists.
        const DPOINT3 a1 = RandomDirection(), b1 = RandomDirection();
        const DPOINT3 a2 = Unit(Cross(a1, RandomDirection())), b2 = Unit(Cross(b1, RandomDirection()));
        DANGLE3 angles;
        const int result = FitRotationAngles2(a1, b1, a2, b2, angles);
        if (result == 1)
            EXPECT_LT(Miss(angles, a1, b1) + Miss(angles, a2, b2), 1e-4) << k;
        else
            EXPECT_GT(RotationFitEvaluations, 1000) << k;
        ExpectWithinTwoTurns(angles);
    }
}

TEST(FitRotationAngles2, PairsAtDifferentAnglesCannotBeMet)
{
    ResetRandomForTest();
    DANGLE3 angles;
    EXPECT_EQ(FitRotationAngles2({1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, angles), 0);
    EXPECT_GT(RotationFitEvaluations, 1000);
    ExpectWithinTwoTurns(angles);
}

TEST(FitRotationAngles2, LeavesOutPairsWithAZeroVector)
{
    ResetRandomForTest();
    DANGLE3 angles;
    ASSERT_EQ(FitRotationAngles2({0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, angles), 1);
    EXPECT_LT(Miss(angles, {1, 0, 0}, {0, 1, 0}), 1e-4);
    ASSERT_EQ(FitRotationAngles2({0, 0, 1}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}, angles), 1);
    EXPECT_LT(Miss(angles, {0, 0, 1}, {1, 0, 0}), 1e-4);

    angles = {1, 2, 3};
    EXPECT_EQ(FitRotationAngles2({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, angles), 0);
    EXPECT_EQ(angles.x, 0);
    EXPECT_EQ(angles.y, 0);
    EXPECT_EQ(angles.z, 0);
    angles = {1, 2, 3};
    EXPECT_EQ(FitRotationAngles({0, 0, 0}, {1, 0, 0}, angles), 0);
    EXPECT_EQ(angles.x + angles.y + angles.z, 0);
}

TEST(PrismTriangle, FirstSideAndItsPerpendicularOfHalfLength)
{
    const struct {
        double b, c, theta;
    } cases[] = {{10, 10, kPi / 3}, {20, 12, 0.4}, {5, 30, 2.0}, {8, 8, kPi / 2}};
    for (const auto& s : cases) {
        DPOINT3 p1, p2, p3;
        PrismTriangle(s.b, s.c, s.theta, p1, p2, p3);
        EXPECT_NEAR(Abs(p1), s.b, 1e-12);
        EXPECT_NEAR(Abs(p2), s.b / 2, 1e-12);
        EXPECT_NEAR(Dot(p1, p2), 0, 1e-12);
        EXPECT_EQ(p1.x, 0);
        EXPECT_EQ(p2.x, 0);
        EXPECT_EQ(p3.x, 0);
    }
}

// The element form: the first face onto the surface's y axis, its normal
// onto the x axis, the vertex where it belongs; also when the fit itself
// does not converge.
TEST(FitRotation, PlacesPrismsOnSurfacesTiltedAboutZ)
{
    ResetRandomForTest(7);
    int unconverged = 0;
    for (int k = 0; k < 40; k++) {
        const double phi = RandomUniform(-kPi, kPi);
        const double a = RandomUniform(5, 30), b = RandomUniform(5, 30), gamma = RandomUniform(0.3, 1.5);
        const DPOINT3 vertex{RandomUniform(-50, 50), RandomUniform(-50, 50), 3};
        const DPOINT3 yAxis{-std::sin(phi), std::cos(phi), 0}, xAxis{std::cos(phi), std::sin(phi), 0};
        const TRigidPlacement placed = FitRotation(a, b, gamma, vertex, yAxis, xAxis);
        unconverged += RotationFitEvaluations > 1000;

        DPOINT3 p1, p2, p3;
        PrismTriangle(a, b, gamma, p1, p2, p3);
        EXPECT_LT(Miss(placed.Angles, p1, yAxis) + Miss(placed.Angles, p2, xAxis), 1e-4) << k;
        const DPOINT3 q = TRotationMatrix(placed.Angles) * p3;
        EXPECT_NEAR(q.x + placed.Shift.x, vertex.x, 1e-12);
        EXPECT_NEAR(q.y + placed.Shift.y, vertex.y, 1e-12);
        EXPECT_NEAR(q.z + placed.Shift.z, vertex.z, 1e-12);
        ExpectWithinTwoTurns(placed.Angles);
    }
    EXPECT_GT(unconverged, 0) << "no case reached the exact rotation";
}

// Targets that no rotation meets: the exact rotation of the orthonormalised
// pairs, also where cos beta = 0.
TEST(FitRotation, TakesTheExactRotationWhenTheFitFails)
{
    ResetRandomForTest();
    DPOINT3 p1, p2, p3;
    PrismTriangle(10, 14, 0.8, p1, p2, p3);
    const DANGLE3 turns[] = {{0, 0, 0}, {0.4, -1.0, 2.0}, {0.3, kPi / 2, 0}, {-1.2, -kPi / 2, 0.5}};
    for (const DANGLE3& turn : turns) {
        const TRotationMatrix m(turn);
        const DPOINT3 d1 = Unit(m * p1), d2 = Unit(m * p2);
        DANGLE3 angles;
        DSHIFT3 shift;
        // d2 leans towards d1: the pairs are at different angles.
        FitRotation(10, 14, 0.8, 3 * d1, d2 + 0.5 * d1, {1, 2, 3}, angles, shift);
        EXPECT_GT(RotationFitEvaluations, 1000);
        EXPECT_LT(Miss(angles, p1, d1) + Miss(angles, p2, d2), 1e-20);
        const DPOINT3 q = TRotationMatrix(angles) * p3;
        EXPECT_NEAR(q.x + shift.x, 1, 1e-12);
        EXPECT_NEAR(q.y + shift.y, 2, 1e-12);
        EXPECT_NEAR(q.z + shift.z, 3, 1e-12);
    }
}

// An untilted surface hands over the y axis (0, 0, 0): only the face normal
// is fitted.
TEST(FitRotation, WithoutAYAxisTurnsTheNormalOnly)
{
    ResetRandomForTest();
    DPOINT3 p1, p2, p3;
    PrismTriangle(10, 10, 1.0, p1, p2, p3);
    const TRigidPlacement placed = FitRotation(10, 10, 1.0, {5, 0, 0}, {0, 0, 0}, {1, 0, 0});
    EXPECT_LT(Miss(placed.Angles, p2, {1, 0, 0}), 1e-4);
    EXPECT_TRUE(std::isfinite(placed.Shift.x + placed.Shift.y + placed.Shift.z));
}

}  // namespace
