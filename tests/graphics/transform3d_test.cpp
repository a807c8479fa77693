// Rotators and the axonometric projection.
#include "graphics/transform3d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The default tolerance suits expected values written to six decimals. A tolerance of 0 asks for
// equal values.
void ExpectPoint(const DPOINT3& p, double x, double y, double z, double tol = 1e-6)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
    EXPECT_NEAR(p.z, z, tol);
}

// Despite the name the result depends on k alone, so a failing k can be repeated.
TRotator RandomRotator(int k)
{
    const double t = k * 0.7371;
    return TRotator(DANGLE3(std::sin(t) * 3, std::cos(1.3 * t) * 3, t - 2), DSHIFT3(t, -t / 2, 0.3 * k));
}

TEST(Proector, DefaultAnglesGiveTheViewingVectors)
{
    // The values are those of angles of 35 and 70 degrees: R is (-sin 35, cos 35, 0). U has a
    // negative z, so image y grows downward as z rises.
    TProector p;
    ExpectPoint(p.D, 0.769751, 0.538986, 0.342020);
    ExpectPoint(p.U, 0.280166, 0.196175, -0.939693);
    ExpectPoint(p.R, -0.573576, 0.819152, 0);
}

TEST(Proector, UnitPointsAndUnitCubeExtent)
{
    TProector p;
    p.SetOffset(10, 20);
    const DPOINT3 z{0, 0, 1}, x{1, 0, 0};
    EXPECT_NEAR(p.ImageY(z), 20 - 0.939693, 1e-6);
    EXPECT_NEAR(p.Depth(z), 0.342020, 1e-6);
    EXPECT_NEAR(p.ImageX(x), 10 - 0.573576, 1e-6);
    EXPECT_NEAR(p.ImageY(x), 20 + 0.280166, 1e-6);
    // Each bound comes from one cube corner: yMax from (1, 1, 0), as 0.280166 + 0.196175 =
    // 0.476341, and yMin from (0, 0, 1).
    const TExtent e = p.GetUnitCubeExtent(TRotator());
    EXPECT_NEAR(e.xMin, 10 - 0.573576, 1e-6);
    EXPECT_NEAR(e.xMax, 10 + 0.819152, 1e-6);
    EXPECT_NEAR(e.yMin, 20 - 0.939693, 1e-6);
    EXPECT_NEAR(e.yMax, 20 + 0.476341, 1e-6);
}

TEST(Proector, ViewingAlongZTakesTheClosedForm)
{
    // At b = 0 or pi the view direction has no horizontal part to derive R from, so R must come
    // from the angle a alone.
    for (double a : {0.0, 0.6, 2.5})
        for (double b : {0.0, kPi}) {
            TProector p(a, b);
            ExpectPoint(p.U, std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), -std::sin(b), 1e-9);
            ExpectPoint(p.R, -std::sin(a), std::cos(a), 0, 1e-9);
        }
}

TEST(Rotator, QuarterTurnsAboutZAndX)
{
    ExpectPoint(TRotator(DANGLE3(0, 0, kPi / 2), DSHIFT3()).Apply({1, 0, 0}), 0, 1, 0, 1e-12);
    ExpectPoint(TRotator(DANGLE3(kPi / 2, 0, 0), DSHIFT3()).Apply({0, 1, 0}), 0, 0, 1, 1e-12);
}

TEST(Rotator, CombineAppliesFirstThenSecond)
{
    TRotator shift(DANGLE3(), DSHIFT3(1, 0, 0));
    const TRotator turn(DANGLE3(0, 0, kPi / 2), DSHIFT3());
    // The origin shifts to (1, 0, 0) and then turns to (0, 1, 0). In the other order it would end
    // at (1, 0, 0).
    ExpectPoint(TRotator::Combine(shift, turn).Apply({0, 0, 0}), 0, 1, 0, 1e-12);
    shift.Combine(turn);
    ExpectPoint(shift.Apply({0, 0, 0}), 0, 1, 0, 1e-12);

    // Starts at 1 because the point below divides by k.
    for (int k = 1; k < 20; ++k) {
        const TRotator first = RandomRotator(k), second = RandomRotator(3 * k + 1);
        TRotator member = first;
        member.Combine(second);
        const DPOINT3 p{0.3 * k, -1.5, 2.0 / k};
        const DPOINT3 twice = second.Apply(first.Apply(p));
        const DPOINT3 a = member.Apply(p), b = TRotator::Combine(first, second).Apply(p);
        ExpectPoint(a, twice.x, twice.y, twice.z, 1e-12);
        // The static and member forms must agree exactly, not just within rounding.
        ExpectPoint(b, a.x, a.y, a.z, 0);
    }
}

// The rotator's matrix is the tracer's and the product Rx Ry Rz.
TEST(Rotator, MatrixIsRxRyRz)
{
    // Builds a right-handed turn about one axis, with i and j the next two axes in cyclic order:
    // for z (2) they are x and y. Only five entries are written, so the others must start at zero.
    auto axis = [](int which, double t) {
        Matrix m(3, 3);
        const int i = (which + 1) % 3, j = (which + 2) % 3;
        m.data[which * 3 + which] = 1;
        m.data[i * 3 + i] = m.data[j * 3 + j] = std::cos(t);
        m.data[i * 3 + j] = -std::sin(t);
        m.data[j * 3 + i] = std::sin(t);
        return m;
    };
    for (int k = 0; k < 20; ++k) {
        const DANGLE3 angles(std::sin(k * 1.1) * 3, std::cos(k * 0.3) * 3, k * 0.5 - 4);
        const TRotator r(angles, DSHIFT3());
        const TRotationMatrix tracer(angles);
        const Matrix product = axis(0, angles.x) * axis(1, angles.y) * axis(2, angles.z);
        for (int e = 0; e < 9; ++e) {
            // The tracer's matrix must match exactly, while the product is computed by another
            // route and may differ by rounding.
            EXPECT_EQ(r.rotation[e], tracer.m[e]);
            EXPECT_NEAR(r.rotation[e], product.data[e], 1e-12);
        }
        // Rebuilding from the matrix and shift must give the same entries, with no detour through
        // angles.
        const TRotator copy(r.GetMatrix(), r.GetShiftVector());
        for (int e = 0; e < 9; ++e)
            EXPECT_EQ(copy.rotation[e], r.rotation[e]);
    }
}

}  // namespace
