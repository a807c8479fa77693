// The prism's chief ray and apex search against the prism formulas.
#include <gtest/gtest.h>

#include <cmath>

#include "dialogs/prism_math.h"

using namespace prismmath;

namespace {

constexpr double Degree = M_PI / 180;

}  // namespace

TEST(PrismMath, MinimumDeviation)
{
    auto ray = Deviation(1.5, 60 * Degree, 0, true);
    ASSERT_TRUE(ray);
    EXPECT_NEAR(ray->theta1 / Degree, -48.59, 0.005);
    EXPECT_NEAR(ray->Deviation(), 2 * std::asin(1.5 * std::sin(30 * Degree)) - 60 * Degree, 1e-12);
    EXPECT_NEAR(ray->Deviation() / Degree, 37.18, 0.005);
    EXPECT_NEAR(ray->r1, -30 * Degree, 1e-12);
    EXPECT_NEAR(ray->i2, 30 * Degree, 1e-12);
}

TEST(PrismMath, TotalInternalReflectionFails)
{
    // Normal incidence: i2 = 60 degrees, n sin i2 > 1.
    EXPECT_FALSE(Deviation(1.5, 60 * Degree, 0, false));
    // n sin(A/2) >= 1 at minimum deviation.
    EXPECT_FALSE(Deviation(1.5, 100 * Degree, 0, true));
    // Index 0 counts as air: no deviation.
    auto air = Deviation(0, 30 * Degree, 0, false);
    ASSERT_TRUE(air);
    EXPECT_NEAR(air->Deviation(), 0, 1e-12);
}

TEST(PrismMath, ApexSolvedForDeviation)
{
    const double target = 40 * Degree, n = 1.5;
    // At minimum deviation sin((D + A)/2) = n sin(A/2).
    const double closed = 2 * std::atan(std::sin(target / 2) / (n - std::cos(target / 2)));
    auto solution = SolveApex(n, 60 * Degree, 0, true, target);
    ASSERT_TRUE(solution);
    EXPECT_NEAR(solution->apex, closed, 1e-6);
    EXPECT_NEAR(solution->ray.Deviation(), target, 1e-6);
}

TEST(PrismMath, ApexSearchThatCannotConvergeEnds)
{
    // Index 1, incidence 0: the deviation stays 0 whatever the apex, and
    // no evaluation fails.
    EXPECT_FALSE(SolveApex(1.0, 0, 0, false, 40 * Degree));
    // A failing start.
    EXPECT_FALSE(SolveApex(1.5, 60 * Degree, 0, false, 40 * Degree));
}

TEST(PrismMath, SecondFaceFollowsTheRefractedRay)
{
    const double theta1 = -30 * Degree, A = 45 * Degree, h2 = 4;
    auto ray = Deviation(1.5, A, theta1, false);
    ASSERT_TRUE(ray);
    const DPOINT3 first{10, 2, 0};
    PrismFaces faces = PrismGeometry(theta1, A, ray->r1, h2, first);
    const double L = std::fabs(std::sin(A) * h2 / std::cos(A + ray->r1));
    EXPECT_NEAR(faces.length, L, 1e-12);
    EXPECT_NEAR(faces.secondVertex.x, 10 + L * std::cos(theta1 - ray->r1), 1e-12);
    EXPECT_NEAR(faces.secondVertex.y, 2 + L * std::sin(theta1 - ray->r1), 1e-12);
    EXPECT_NEAR(faces.secondHalfY, h2 * std::cos(ray->r1) / std::cos(A + ray->r1), 1e-12);
    EXPECT_DOUBLE_EQ(faces.tilt1, theta1);
    EXPECT_DOUBLE_EQ(faces.tilt2, theta1 + A);
}
