// Beams for drawing, the plane of best focus, the diffraction sampling
// scale, reversing a system and the drawing-scale label.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "expect.h"
#include "fixture.h"
#include "model/system.h"
#include "trace/beams.h"

namespace {

// A thin lens of f = 100 and half aperture 4 (so D = 8) with the image at
// its focus.
void BuildThinLens(TOpticalSystem& system)
{
    // The first vertex at x = -20 plus the thickness of 20 puts the lens at the origin. The front
    // surface has no thickness, so both powers add at one place: 0.5/100 + 0.5/100 = 1/100. Its
    // half aperture of 4 is below the 6 of the back, which makes the front the stop.
    BuildSystem(system, {{.Thickness = 20, .HalfAperture = 100},
                         {.R = 100, .Type = 1, .Index = 1.5, .HalfAperture = 4},
                         {.R = -100, .Type = 1, .Thickness = 100, .HalfAperture = 6},
                         {.HalfAperture = 100}},
                {-20, 0, 0});
}

// Builds the one-column list that SetupBeams and Info.AlfaM take; an empty initializer gives a
// list of no rows.
Mem<double> Fields(std::initializer_list<double> values)
{
    Mem<double> list(static_cast<int>(values.size()), 1);
    int k = 0;
    for (double v : values)
        list.data[k++] = v;
    return list;
}

// The rays of a beam are spread evenly over the entrance pupil and stored from +y to -y, around a
// Start that is the chief ray's point.
TEST(Beams, RaysRunFromTheTopOfThePupilToItsBottom)
{
    TOpticalSystem system;
    BuildThinLens(system);
    ASSERT_EQ(system.FindChiefRay(0, 0), 1);
    // No lens power lies in front of the stop, so the entrance pupil is the stop itself: 2 * 4 =
    // 8.
    ASSERT_NEAR(system.Info.EntrancePupilDiameter, 8, 1e-9);
    TBeamsPar beams(1);
    system.SetupBeams(Fields({0, 5}), beams);
    ASSERT_EQ(beams.BeamCount, 2);
    const TRaysPar& axial = beams.Beams.data[0];
    ASSERT_EQ(axial.Rays.rows, 5);
    // Five rays over a diameter of 8 lie 8 / 4 = 2 apart. The test sets no ray count, so five is
    // what TBeamsPar starts with.
    const double heights[] = {4, 2, 0, -2, -4};
    for (int j = 0; j < 5; ++j)
        EXPECT_NEAR(axial.Rays.data[j].Point.y - axial.Start.y, heights[j], 1e-9) << j;
    // The same 5 degree field through the pupil centre, set up on its own, must start where the
    // second beam does.
    const TCurrentRay chief = system.SetupRay(5, 0, 0, 0);
    EXPECT_NEAR(beams.Beams.data[1].Start.y, chief.Point.y, 1e-12);
    EXPECT_NEAR(beams.Beams.data[1].Start.x, chief.Point.x, 1e-12);

    beams.RaysPerBeam = 0;  // becomes one ray, through the pupil centre
    system.SetupBeams(Fields({0}), beams);
    ASSERT_EQ(beams.Beams.data[0].Rays.rows, 1);
    EXPECT_NEAR(beams.Beams.data[0].Rays.data[0].Point.y, beams.Beams.data[0].Start.y, 1e-12);
    // The count has to drop to 0 here and not keep the 1 of the call before.
    system.SetupBeams(Mem<double>(), beams);
    EXPECT_EQ(beams.BeamCount, 0);
}

// A fan is given as heights h and slopes s. A positive slope lowers the ray, so its height at
// distance x is h - x * s.
TEST(Beams, FanOperations)
{
    // The requested number is adjusted: 21 is raised to 51 and the even 60 becomes the odd 61.
    EXPECT_EQ(BestPlaneFanRays(21), 51);
    EXPECT_EQ(BestPlaneFanRays(60), 61);
    // With s = h / 50 each ray reaches height 0 at x = 50. The heights are unsorted on purpose:
    // the extremes 4 and -2 are the last two entries and must be found by value.
    std::vector<double> h = {3, 1, -0.5, -2, 4}, s;
    for (double v : h)
        s.push_back(v / 50);
    EXPECT_NEAR(BestFocusOfFan(h.data(), s.data(), 5), 50, 1e-5);
    // At x = 10 the extremes have shrunk to 3.2 and -1.6. The width 6 * (1 - x / 50) falls by 6 /
    // 50 = 0.12 per unit of distance.
    EXPECT_NEAR(FanWidthSlope(10, h.data(), s.data(), 5), -(4 - -2) / 50.0, 1e-9);
    // A single ray has no width to minimise, and a parallel fan has the same width everywhere;
    // both give 0.
    EXPECT_EQ(BestFocusOfFan(h.data(), s.data(), 1), 0);
    const std::vector<double> parallel = {0, 0, 0, 0, 0};
    EXPECT_EQ(BestFocusOfFan(h.data(), parallel.data(), 5), 0);
}

TEST(Beams, ImageSurfaceMovesToTheFocusOfAParaboloid)
{
    TOpticalSystem system;
    // The mirror at the origin focuses at R / 2 = -100, and the image surface starts 3 beyond
    // that, at -103. Index and thickness are negative after the mirror because the light then runs
    // towards -x.
    BuildSystem(system, {{.Thickness = 50, .HalfAperture = 100},
                         {.R = -200, .Type = 2, .Ex = 1, .Index = -1, .Thickness = -103, .HalfAperture = 20},
                         {.Index = -1, .HalfAperture = 100}},
                {-50, 0, 0});
    ASSERT_EQ(system.FindChiefRay(0, 0), 1);
    system.SetBestImagePlane(nullptr, nullptr);
    EXPECT_POINT_NEAR(system.Surfaces.data[2]->General.Vertex, (DPOINT3{-100, 0, 0}), 1e-6);
    // Only the position may change; the negative index of the reflected light has to survive the
    // move.
    EXPECT_EQ(system.Surfaces.data[2]->General.IndexBehind, -1);

    // An empty field list changes nothing.
    system.Surfaces.data[2]->General.Vertex = {-103, 0, 0};
    // An empty list differs from the null pointer passed above, with which the plane did move.
    const Mem<double> none;
    system.SetBestImagePlane(&none, nullptr);
    EXPECT_POINT_NEAR(system.Surfaces.data[2]->General.Vertex, (DPOINT3{-103, 0, 0}), 0);
}

TEST(Beams, DiffractionSampling)
{
    TOpticalSystem system;
    BuildThinLens(system);
    TOpticalSystemInformation& info = system.Info;
    info.ImageFinite = 1;
    info.ExitPupilDiameter = 10;
    info.ExitPupil.x = 100;
    info.LambdaW = 0.5;
    info.EntrancePupilDiameter = 8;
    info.Nd = 64;
    info.Difrac = 1;
    // A Discrete of 0 asks ComputeDiscrete to derive the scale; a nonzero value is taken as set by
    // the user.
    info.Discrete = 0;
    system.ComputeDiscrete();
    // This is lambda / (2 sin u). The exit pupil's radius 5 at distance 100 gives sin u = 5 /
    // sqrt(10025) = 0.0499376, and 0.0005 / 0.0998752 = 0.00500625.
    EXPECT_NEAR(info.Discrete, 0.0050062461, 1e-10);
    // Nd steps across the pupil: the transform's pixel is Discrete itself.
    EXPECT_NEAR(info.PupilStep, 8.0 / 64, 1e-12);
    // A set scale stays and widens the pupil sampled by the same ratio.
    info.Discrete = info.Discrete / 2;
    system.ComputeDiscrete();
    EXPECT_NEAR(info.Discrete, 0.0050062461 / 2, 1e-10);
    EXPECT_NEAR(info.PupilStep, 16.0 / 64, 1e-9);
    // Without diffraction the set scale is neither replaced nor used: the step returns to the
    // plain pupil diameter over Nd.
    info.Difrac = 0;
    info.Discrete = 0.5;
    system.ComputeDiscrete();
    EXPECT_EQ(info.Discrete, 0.5);
    EXPECT_NEAR(info.PupilStep, 8.0 / 64, 1e-12);
    info.ImageFinite = 0;
    info.Difrac = 1;
    info.Discrete = 0;
    system.ComputeDiscrete();
    // For an image at infinity the scale is an angle, lambda over the exit pupil diameter: 0.5 um
    // / 10 mm = 0.05 thousandths of a radian.
    EXPECT_NEAR(info.Discrete, 0.05, 1e-15);
}

TEST(Beams, ReverseTwiceRestoresTheSystem)
{
    TOpticalSystem system;
    BuildThinLens(system);
    system.Info.AlfaM = Fields({0, 2});
    // Update recalculates only when this flag is set, and the new field list has to be taken into
    // account before the system is reversed.
    SystemModified = 1;
    ASSERT_EQ(system.Update(0, 0), 1);
    const int naper = system.Info.Naper;
    // Copies are needed because Reverse rewrites the surfaces in place.
    std::vector<STRING> glasses;
    std::vector<double> radii;
    for (int i = 0; i < 4; ++i) {
        glasses.push_back(system.Surfaces.data[i]->General.Glass);
        radii.push_back(system.Surfaces.data[i]->General.R);
    }
    system.Reverse();
    EXPECT_EQ(system.Info.TurnSystem, 1);
    // Object and image change roles: the image at the focus becomes a finite object, and the
    // object at infinity an infinite image.
    EXPECT_EQ(system.Info.ObjectFinite, 1);
    EXPECT_EQ(system.Info.ImageFinite, 0);
    EXPECT_EQ(system.Info.Unit, 2);
    EXPECT_EQ(system.Surfaces.data[0]->General.R, radii[3]);
    // A radius moves with its sign, so surface 1 now holds the -100 of old surface 2.
    EXPECT_EQ(system.Surfaces.data[1]->General.R, radii[2]);
    EXPECT_EQ(system.Surfaces.data[1]->General.Glass, glasses[1]);  // the lens medium follows
    ASSERT_EQ(system.Info.AlfaM.rows, 2);
    EXPECT_EQ(system.Info.AlfaM.data[0], 0);
    // The field is now a height in the old image plane, about 100 * tan(2 degrees) = 3.5. The
    // bound is loose and ignores the sign.
    EXPECT_GT(std::fabs(system.Info.AlfaM.data[1]), 1);  // the image height of 2 degrees
    system.Reverse();
    EXPECT_EQ(system.Info.TurnSystem, 0);
    EXPECT_EQ(system.Info.ObjectFinite, 0);
    EXPECT_EQ(system.Info.ImageFinite, 1);
    EXPECT_EQ(system.Info.Naper, naper);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(system.Surfaces.data[i]->General.Glass, glasses[i]) << i;
        EXPECT_EQ(system.Surfaces.data[i]->General.R, radii[i]) << i;
    }
}

TEST(Beams, ReversedMirrorTakesTheMediumBeforeIt)
{
    TOpticalSystem system;
    // Light enters glass at surface 1, reflects at surface 2 and leaves through surface 3, which
    // lies in the same plane as surface 1. The negative indices mark the path after the
    // reflection.
    BuildSystem(system, {{.Thickness = 10, .HalfAperture = 100}, {.Index = 1.5, .Thickness = 10},
                         {.R = -200, .Type = 1, .Index = -1.5, .Thickness = -10, .HalfAperture = 20},
                         {.Index = -1, .HalfAperture = 100}});
    system.Surfaces.data[0]->General.Glass = "air";
    system.Reverse();
    // Old surface 3 takes the mirror's medium in front, the glass of surface 1.
    EXPECT_EQ(system.Surfaces.data[0]->General.Glass, "1.5");
    EXPECT_EQ(system.Surfaces.data[1]->General.Reflect, 1);
    EXPECT_EQ(system.Surfaces.data[1]->General.Glass, "1.5");
    // A surface's Glass is the medium behind it, so old surface 1, now at index 2, takes the air
    // that was in front of it.
    EXPECT_EQ(system.Surfaces.data[2]->General.Glass, "air");
    EXPECT_EQ(system.Surfaces.data[3]->General.Glass, "air");
}

TEST(Beams, ScaleLabel)
{
    // The ratio is proportional to the range and shown to two significant digits: a range of 2 is
    // 50 times smaller than 100 and gives 0.028.
    EXPECT_EQ(FormatScaleLabel(96, 200, 0, 100), " (1:1.4)");
    EXPECT_EQ(FormatScaleLabel(96, 200, 0, 2), " (1:0.028)");
    EXPECT_EQ(FormatScaleLabel(96, 200, 0, 0.2), " (1:0.0028)");
    EXPECT_EQ(FormatScaleLabel(0, 200, 0, 100), " (1:1.4)");  // no screen: 96 dpi
    // A drawing of zero size has no scale, so the label is empty.
    EXPECT_EQ(FormatScaleLabel(96, 0, 0, 100), "");
    // A huge ratio must still give a label of bounded length, and one far beyond that gives no
    // label at all.
    const STRING huge = FormatScaleLabel(96, 1, 0, 1e30);
    EXPECT_EQ(huge.substr(0, 4), " (1:");
    EXPECT_LT(huge.size(), 48u);
    EXPECT_EQ(FormatScaleLabel(96, 1, 0, 1e300), "");
}

}  // namespace
