// The preferred values and the diffraction sampling advisor.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "document_fixture.h"
#include "model/document.h"

using namespace doctest;

TEST(PreferredValues, NearestAndNext)
{
    const struct {
        double v, lower, upper;
    } cases[] = {
        {3, 2.5, 4},     {7, 8, 10},       {0.1, 0.1, 0.15}, {1.25, 1, 1.5},
        {0.95, 0.8, 1},  {1000, 1000, 1500}, {0.0042, 0.004, 0.005},
        {0, 0, 0},       {-1, 0, 0},
        {std::numeric_limits<double>::infinity(), 0, 0}, {std::nan(""), 0, 0},
    };
    for (const auto& c : cases) {
        double lower = -1, upper = -1;
        RoundToPreferredValue(c.v, &lower, &upper);
        EXPECT_DOUBLE_EQ(lower, c.lower) << c.v;
        EXPECT_DOUBLE_EQ(upper, c.upper) << c.v;
    }
}

namespace {

bool IsPreferred(double v)
{
    double lower = 0, upper = 0;
    RoundToPreferredValue(v, &lower, &upper);
    return std::fabs(lower - v) < 1e-12 * v;
}

// A strong biconvex lens with its image plane near the paraxial focus.
void Lens(TOpticalSystem& system)
{
    Fill(system, {{0, 0, 50, "1.5168", 15}, {8, 0, -50, "1", 15}, {53, 0, 0, "1", 15}});
    system.Info.Dentr = 24;
    system.Info.Nd = 64;
    ASSERT_GE(system.Prepare(0, 1, 0), 0);
}

}  // namespace

TEST(SamplingAdvisor, FewerThanTwoSurfacesLeaveTheOutputs)
{
    TOpticalSystem one;
    Fill(one, {{0}});
    double discrete = 7;
    int difrac = 3;
    EXPECT_EQ(TSystemImage::CalcRecommendedDiscrete(one, &discrete, &difrac, 0), 1);
    EXPECT_EQ(discrete, 7);
    EXPECT_EQ(difrac, 3);
}

TEST(SamplingAdvisor, ALargeSpreadTurnsDiffractionOff)
{
    TOpticalSystem system;
    Lens(system);
    system.Info.Difrac = 1;
    system.Info.Discrete = 1e-4;
    double discrete = 0;
    int difrac = 1;
    EXPECT_EQ(TSystemImage::CalcRecommendedDiscrete(system, &discrete, &difrac, 0), 0);
    EXPECT_EQ(difrac, 0);
    EXPECT_GT(discrete, 1e-4);
    EXPECT_TRUE(IsPreferred(discrete)) << discrete;
    EXPECT_EQ(system.Info.Discrete, 1e-4);  // a present scale is left alone
    EXPECT_EQ(system.Info.Difrac, 1);
    EXPECT_EQ(system.Info.LambdaW, 0.54);
}

TEST(SamplingAdvisor, DiffractionThatFitsIsProposed)
{
    TOpticalSystem system;
    Paraboloid(system, 4);
    system.Info.Difrac = 0;
    system.Info.Discrete = 0;
    double discrete = 0;
    int difrac = 1;  // a zero scale takes the natural one
    EXPECT_EQ(TSystemImage::CalcRecommendedDiscrete(system, &discrete, &difrac, 0), 0);
    EXPECT_EQ(difrac, 1);
    EXPECT_TRUE(IsPreferred(discrete)) << discrete;
    EXPECT_GT(system.Info.Discrete, 0);  // filled in by the natural scale
}

TEST(SamplingAdvisor, NoExitPupilAndNoSpreadGiveZero)
{
    TOpticalSystem system;
    Paraboloid(system, 4);
    // Every ray of the fans is stopped; only the chief ray passes.
    system.Surfaces.data[1]->General.HalfDintX = system.Surfaces.data[1]->General.HalfDintY = 30;
    system.Info.Difrac = 1;
    system.Info.Discrete = 0;
    system.Info.ExitPupilDiameter = 0;
    double discrete = -1;
    int difrac = 0;
    TSystemImage::CalcRecommendedDiscrete(system, &discrete, &difrac, 0);
    EXPECT_EQ(difrac, 1);
    EXPECT_TRUE(discrete == 0 || IsPreferred(discrete)) << discrete;
}

// The recommendation for a grid that holds the spread is the largest
// preferred value not above the natural scale, also when the nearest one is
// above it (aperture 4: 0.0135 gives 0.01, not 0.015), and a present scale a
// rounding below the natural one counts as the natural one.
TEST(SamplingAdvisor, TheRecommendedScaleIsNotCoarserThanTheNaturalOne)
{
    for (double aperture : {4.0, 5.0, 6.0, 7.0, 9.0, 12.0}) {
        for (double below : {0.0, 2.5e-8}) {
            SCOPED_TRACE(testing::Message() << aperture << ", " << below);
            TOpticalSystem system;
            Paraboloid(system, aperture);
            system.Info.Difrac = 1;
            system.Info.Discrete = 0;
            system.ComputeDiscrete();
            const double natural = system.Info.Discrete;
            system.Info.Discrete = natural * (1 - below);
            double discrete = 0;
            int difrac = 1;
            EXPECT_EQ(TSystemImage::CalcRecommendedDiscrete(system, &discrete, &difrac, 0), 0);
            EXPECT_EQ(difrac, 1);
            EXPECT_TRUE(IsPreferred(discrete)) << discrete;
            EXPECT_LE(discrete, natural);
            EXPECT_GT(discrete * 1.6, natural * (1 - 1e-9));
        }
    }
}
