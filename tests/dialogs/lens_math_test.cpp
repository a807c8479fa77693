// The singlet algebra against the thick-lens formula written out here.
#include <gtest/gtest.h>

#include <cmath>

#include "dialogs/lens_math.h"

using namespace lensmath;

namespace {

constexpr double n = 1.5;

// The focal length of a thick lens, computed here from its radii.
double Focus(double R1, double R2, double d, double index = n)
{
    const double c1 = R1 == 0 ? 0 : 1 / R1, c2 = R2 == 0 ? 0 : 1 / R2;
    const double P = (index - 1) * (c1 - c2) + (index - 1) * (index - 1) / index * d * c1 * c2;
    return 1 / P;
}

}  // namespace

TEST(LensMath, FocusEditsScaleOrStartEquiconvex)
{
    LensSolve first = FocusEdited(n, {0, 0}, 0, 100);
    ASSERT_EQ(first.kind, LensSolve::Solved);
    EXPECT_DOUBLE_EQ(first.radii.R1, 100);
    EXPECT_DOUBLE_EQ(first.radii.R2, -100);
    EXPECT_DOUBLE_EQ(Bending(1 / first.radii.R1, 1 / first.radii.R2), 0);
    EXPECT_EQ(SliderPosition(0, 0, 200), 100);

    LensSolve scaled = FocusEdited(n, first.radii, 100, 200);
    EXPECT_DOUBLE_EQ(scaled.radii.R1, 200);
    EXPECT_DOUBLE_EQ(scaled.radii.R2, -200);

    // Glass "1.": nothing to make.
    EXPECT_EQ(FocusEdited(1.0, {0, 0}, 0, 100).kind, LensSolve::Unchanged);
}

TEST(LensMath, ThicknessKeepsFocusAndShape)
{
    LensSolve thick = ThicknessEdited(n, {100, -100}, 5, 1.0 / 100);
    ASSERT_EQ(thick.kind, LensSolve::Solved);
    EXPECT_NEAR(Focus(thick.radii.R1, thick.radii.R2, 5), 100, 1e-10);
    EXPECT_DOUBLE_EQ(thick.radii.R2, -thick.radii.R1);

    // Back to thin: the thin-lens radii again.
    LensSolve thin = ThicknessEdited(n, thick.radii, 0, 1.0 / 100);
    EXPECT_NEAR(thin.radii.R1, 100, 1e-10);

    // Two negative roots: the one of smaller magnitude, near the thin lens.
    LensSolve meniscus = ThicknessEdited(n, {-50, -100}, 5, -1.0 / 200);
    ASSERT_EQ(meniscus.kind, LensSolve::Solved);
    EXPECT_NEAR(meniscus.radii.R1, -48.274, 1e-3);
    EXPECT_NEAR(meniscus.radii.R2, -96.547, 1e-3);
    EXPECT_NEAR(Focus(meniscus.radii.R1, meniscus.radii.R2, 5), -200, 1e-9);

    // A plane surface or glass "1." leaves the lens as it is.
    EXPECT_EQ(ThicknessEdited(n, {0, -100}, 5, 0.01).kind, LensSolve::Unchanged);
    EXPECT_EQ(ThicknessEdited(1.0, {100, -100}, 5, 0.01).kind, LensSolve::Unchanged);
    // No real root: a strong power with a thick, strongly curved lens.
    EXPECT_EQ(ThicknessEdited(n, {10, 20}, 400, -1.0).kind, LensSolve::NoFit);
}

TEST(LensMath, RadiusEditsSolveTheOtherSurface)
{
    // R1 plane: c1 0, e -1, so R2 = -(n - 1) / P.
    LensSolve plane = R1Edited(n, {0, -100}, 5, 1.0 / 100);
    ASSERT_EQ(plane.kind, LensSolve::Solved);
    EXPECT_DOUBLE_EQ(plane.radii.R2, -(n - 1) * 100);

    LensSolve r1 = R1Edited(n, {80, -100}, 5, 1.0 / 100);
    EXPECT_NEAR(Focus(80, r1.radii.R2, 5), 100, 1e-10);
    LensSolve r2 = R2Edited(n, {100, -70}, 5, 1.0 / 100);
    EXPECT_NEAR(Focus(r2.radii.R1, -70, 5), 100, 1e-10);

    // n 2, d 1: e = c1 / 2 - 1 is 0 for R1 0.5, v = c2 / 2 + 1 for R2 -0.5;
    // no other surface makes the power.
    EXPECT_EQ(R1Edited(2.0, {0.5, -100}, 1, 0.01).kind, LensSolve::NoFit);
    EXPECT_EQ(R2Edited(2.0, {100, -0.5}, 1, 0.01).kind, LensSolve::NoFit);
    EXPECT_EQ(R2Edited(1.0, {100, -70}, 5, 0.01).kind, LensSolve::Unchanged);
}

TEST(LensMath, BendingAndSlider)
{
    // One step right of the centre: q 0.5, A = -1/3, c1 = -c2/3.
    const double q = SliderBending(101, 0, 200);
    EXPECT_DOUBLE_EQ(q, 0.5);
    auto c = Reshape(q, 1.0 / 100, 0, n);
    ASSERT_TRUE(c);
    EXPECT_DOUBLE_EQ(c->first, -c->second / 3);
    EXPECT_NEAR(Focus(1 / c->first, 1 / c->second, 0), 100, 1e-10);
    EXPECT_NEAR(Bending(c->first, c->second), 0.5, 1e-12);

    // Thick: power kept, bending reached.
    for (double bend : {-2.0, -0.5, 0.0, 0.5, 3.0}) {
        auto thick = Reshape(bend, 1.0 / 100, 5, n);
        ASSERT_TRUE(thick) << bend;
        EXPECT_NEAR(Focus(1 / thick->first, 1 / thick->second, 5), 100, 1e-9) << bend;
        EXPECT_NEAR(Bending(thick->first, thick->second), bend, 1e-9) << bend;
    }
    EXPECT_FALSE(Reshape(0.5, 0.01, 5, 1.0));

    // Halves away from zero.
    EXPECT_EQ(SliderPosition(0.25, 0, 200), 101);
    EXPECT_EQ(SliderPosition(-0.25, 0, 200), 99);
    EXPECT_EQ(SliderPosition(-1, 0, 200), 98);
}
