// First-order data of reference systems built in code, by real rays of
// small height and by paraxial rays; the paraxial trace over a range.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "expect.h"
#include "fixture.h"
#include "model/system.h"

namespace {

// The two surfaces of a thin lens of focal length f (index 1.5, radii +-f)
// with half aperture h.
TSurfaceRow LensFront(double f, double h = 10) { return {.R = f, .Type = 1, .Index = 1.5, .HalfAperture = h}; }
// Together with LensFront, which has no thickness, this gives the power 0.5 / f + 0.5 / f = 1 / f.
// A negative f makes a diverging lens. The distance to the following surface is next.
TSurfaceRow LensBack(double f, double next, double h = 10)
{
    return {.R = -f, .Type = 1, .Index = 1, .Thickness = next, .HalfAperture = h};
}

// One reference system with its expected values. The back focus is measured from the last surface
// before the image surface and is negative when the focus lies in front of that surface. A focal
// length of 0 marks a system without a focus.
struct FirstOrderCase {
    const char* what;
    std::function<void(TOpticalSystem&)> build;
    double focalLength, backFocus;
};

// Expected values follow from the lens formulas. In the case of two lenses the first forms an
// image 100 behind itself, 200 in front of the second, which images it 200 behind at magnification
// -1; the focal length is therefore 100 * -1 = -100.
const FirstOrderCase kCases[] = {
    {"thin lens f 100",
     [](TOpticalSystem& s) {
         BuildSystem(s, {{.Thickness = 20, .HalfAperture = 100}, LensFront(100), LensBack(100, 100), {.HalfAperture = 100}},
                     {-20, 0, 0});
     },
     100, 100},
    {"lens of thickness 5",
     [](TOpticalSystem& s) {
         // The power is 0.005 + 0.005 - (5 / 1.5) * 0.005 * 0.005 = 0.00991667, hence f = 100.84.
         // The back focus is shorter by the factor 1 - (5 / 1.5) * 0.005 = 0.98333.
         BuildSystem(s, {{.Thickness = 20, .HalfAperture = 100}, {.R = 100, .Type = 1, .Index = 1.5, .Thickness = 5},
                         LensBack(100, 99.16), {.HalfAperture = 100}},
                     {-20, 0, 0});
     },
     100.8403361344538, 99.15966386554622},
    {"refracting sphere R 50 into 1.5",
     [](TOpticalSystem& s) {
         // The focal length is that in the image medium: 1.5 / (0.5 / 50) = 150, not the 100 of
         // the reciprocal power.
         BuildSystem(s, {{.Thickness = 20, .HalfAperture = 100}, {.R = 50, .Type = 1, .Index = 1.5, .Thickness = 150},
                         {.Index = 1.5, .HalfAperture = 100}},
                     {-20, 0, 0});
     },
     150, 150},
    {"plane 50 past the focus",
     [](TOpticalSystem& s) {
         // The plane at 150 is the last surface before the image, so the focus at 100 gives a back
         // focus of -50.
         BuildSystem(s, {{.Thickness = 20, .HalfAperture = 100}, LensFront(100), LensBack(100, 150),
                         {.Thickness = 10, .HalfAperture = 100}, {.HalfAperture = 100}},
                     {-20, 0, 0});
     },
     100, -50},
    {"two lenses f 100 with an image between",
     [](TOpticalSystem& s) {
         // A small first lens: rays low enough to keep the second lens's
         // spherical aberration below the tolerance.
         BuildSystem(s, {{.Thickness = 20, .HalfAperture = 100}, LensFront(100, 2), LensBack(100, 300, 2),
                         LensFront(100), LensBack(100, 200), {.HalfAperture = 100}},
                     {-20, 0, 0});
     },
     -100, 200},
    {"parallel exit rays",
     [](TOpticalSystem& s) {
         // A plate with plane faces has no power, so parallel rays leave parallel and no focus
         // exists.
         BuildSystem(s, {{.Thickness = 20, .HalfAperture = 100}, {.Index = 1.5, .Thickness = 5}, {.Thickness = 10},
                         {.HalfAperture = 100}});
     },
     0, 0},
};

// Runs the test body once for each entry of kCases.
class FirstOrderTest : public ::testing::TestWithParam<FirstOrderCase> {};

TEST_P(FirstOrderTest, FocalLengthAndBackFocusByBothRoutes)
{
    const FirstOrderCase& c = GetParam();
    for (int realRays : {1, 0}) {
        SCOPED_TRACE(realRays ? "real rays" : "paraxial rays");
        // A new system for each route, so that the second cannot pass on values left by the first.
        TOpticalSystem system;
        c.build(system);
        system.Info.FirstOrderByRealRays = realRays;
        // Without the flag Update would keep earlier results and the chosen route would not be
        // tested.
        SystemModified = 1;
        ASSERT_EQ(system.Update(0, 0), 1);
        // Real rays carry some spherical aberration even at small heights, so they get a wider
        // relative tolerance than paraxial rays.
        const double tol = realRays ? 1e-5 : 1e-9;
        // The ratios below would divide by zero here. Both values must be exactly 0, and the loop
        // goes on to the other route.
        if (c.focalLength == 0) {
            EXPECT_EQ(system.Info.FocalLength, 0);
            EXPECT_EQ(system.Info.BackFocalDistance, 0);
            continue;
        }
        // Comparing the ratio with 1 makes the tolerance relative and also checks the sign.
        EXPECT_NEAR(system.Info.FocalLength / c.focalLength, 1, tol);
        EXPECT_NEAR(system.Info.BackFocalDistance / c.backFocus, 1, tol);
    }
}

// Tests are named by index, because the descriptions contain spaces, which gtest does not accept
// in test names.
INSTANTIATE_TEST_SUITE_P(ReferenceSystems, FirstOrderTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(FirstOrder, StopBehindAThinLens)
{
    TOpticalSystem system;
    BuildSystem(system, {{.Thickness = 20, .HalfAperture = 100}, LensFront(100), LensBack(100, 50),
                         {.Thickness = 50, .HalfAperture = 2}, {.HalfAperture = 100}},
                {-20, 0, 0});
    system.Info.FirstOrderByRealRays = 0;
    SystemModified = 1;
    ASSERT_EQ(system.Update(0, 0), 1);
    // An axial ray at height 4 on the lens is down to 2 at the stop, 50 behind it. That fills the
    // stop while the lens still has room up to 10.
    EXPECT_EQ(system.Info.StopSurface, 3);
    // The stop's image: 100 behind the lens, magnification 2.
    EXPECT_NEAR(system.Info.EntrancePupil.x, 120, 1e-9);
    // The stop's diameter of 4 times the magnification of 2.
    EXPECT_NEAR(system.Info.EntrancePupilDiameter, 8, 1e-9);
    // The exit pupil is the stop itself, 50 before the image plane.
    EXPECT_NEAR(system.Info.ExitPupil.x, -50, 1e-9);
    EXPECT_NEAR(system.Info.ExitPupilDiameter, 4, 1e-9);
}

// The object lies at twice the focal length, 100 in front of a lens of f = 50, so the image is 100
// behind it, inverted and of equal size.
TEST(FirstOrder, MagnificationOfARelay)
{
    TOpticalSystem system;
    system.Info.ObjectFinite = 1;
    BuildSystem(system, {{.Thickness = 100, .HalfAperture = 100}, LensFront(50), LensBack(50, 100), {.HalfAperture = 100}},
                {-100, 0, 0});
    for (int realRays : {1, 0}) {
        system.Info.FirstOrderByRealRays = realRays;
        // The same system is used for both routes, so the flag must be set again or the second
        // Update would return the first route's result.
        SystemModified = 1;
        ASSERT_EQ(system.Update(0, 0), 1);
        EXPECT_NEAR(system.Info.Magnification, -1, 1e-6);
    }
}

TEST(FirstOrder, AfocalTelescopes)
{
    struct Telescope {
        double eyepiece, separation, magnification;
    };
    // The separation is the sum of the focal lengths, 100 + 25 or 100 - 25, which makes the system
    // afocal. The magnification is -100 / 25 = -4 with a converging eyepiece and 100 / 25 = 4 with
    // a diverging one.
    for (const Telescope& t : {Telescope{25, 125, -4}, Telescope{-25, 75, 4}}) {
        SCOPED_TRACE(t.magnification);
        TOpticalSystem system;
        system.Info.ImageFinite = 0;
        BuildSystem(system, {{.Thickness = 20, .HalfAperture = 100}, LensFront(100), LensBack(100, t.separation),
                             LensFront(t.eyepiece, 20), LensBack(t.eyepiece, 20, 20), {.HalfAperture = 100}},
                    {-20, 0, 0});
        SystemModified = 1;
        ASSERT_EQ(system.Update(0, 0), 1);
        EXPECT_NEAR(system.Info.Magnification, t.magnification, 1e-4);
        // The exit pupil is smaller by the magnification, whose sign is dropped because a diameter
        // is positive.
        EXPECT_NEAR(system.Info.ExitPupilDiameter,
                    system.Info.EntrancePupilDiameter / std::fabs(system.Info.Magnification), 1e-12);
    }
}

TEST(FirstOrder, ASecondUpdateChangesNothing)
{
    TOpticalSystem system;
    BuildCookeTriplet(system);
    SystemModified = 1;
    ASSERT_EQ(system.Update(0, 0), 1);
    const TOpticalSystemInformation before = system.Info;
    // A value no calculation would give: if it is still there after the call, nothing was
    // recalculated.
    system.Info.FocalLength = 1234;
    // Even another field angle does not trigger a recalculation while the flag is clear; the pupil
    // keeps its position for angle 0. A caller that changes the system has to set SystemModified.
    EXPECT_EQ(system.Update(5, 0), 1);
    EXPECT_EQ(system.Info.FocalLength, 1234);
    EXPECT_EQ(system.Info.EntrancePupil.y, before.EntrancePupil.y);
    // Fewer than two surfaces: -1 and no first-order values.
    TOpticalSystem one;
    BuildSystem(one, {{}});
    SystemModified = 1;
    // A leftover value, to show that it is cleared and not just left alone.
    one.Info.FocalLength = 5;
    EXPECT_EQ(one.Update(0, 0), -1);
    EXPECT_EQ(one.Info.FocalLength, 0);
}

TEST(FirstOrder, AFailedFirstOrderTraceLeavesTheValuesAsTheyWere)
{
    // A small sphere above the axis: the axial ray misses it, the chief ray
    // of the 31 degree beam passes through it.
    TOpticalSystem system;
    BuildSystem(system, {{.Thickness = 20, .HalfAperture = 100}, {.Thickness = 10, .HalfAperture = 5},
                         {.R = 3, .Type = 1, .Thickness = 20, .HalfAperture = 100}, {.HalfAperture = 1000}},
                {-20, 0, 0});
    // The sphere's centre is now at (13, 6) with radius 3, so it spans y from 3 to 9 and the axis
    // passes below it. The 31 degree chief ray from the stop centre at x = 0 is at y = 10 * tan(31
    // degrees) = 6.01 at x = 10, close to the vertex.
    system.Surfaces.data[2]->General.Vertex = {10, 6, 0};
    system.Info.FocalLength = 777;
    system.Info.BackFocalDistance = 888;
    SystemModified = 1;
    // Update still reports success, since the chief ray was found; the failed axial trace shows
    // only in the two marker values, which stay.
    EXPECT_EQ(system.Update(31, 0), 1);
    EXPECT_EQ(system.Info.StopSurface, 1);
    EXPECT_EQ(system.Info.FocalLength, 777);
    EXPECT_EQ(system.Info.BackFocalDistance, 888);
}

TEST(FirstOrder, ImageSurfaceIsPutBack)
{
    TOpticalSystem system;
    // The index -1 makes the image surface a reflecting one. Update must leave both its index and
    // its Reflect flag as they were built.
    BuildSystem(system, {{.Thickness = 20, .HalfAperture = 100}, LensFront(100), LensBack(100, 100), {.Index = -1}},
                {-20, 0, 0});
    SystemModified = 1;
    system.Update(0, 0);
    const TGeneralParameters& last = system.Surfaces.data[3]->General;
    EXPECT_EQ(last.IndexBehind, -1);
    EXPECT_EQ(last.Reflect, 1);
}

TEST(ParaxialTrace, BackwardsThroughARangeRetracesTheForwardRay)
{
    TOpticalSystem system;
    BuildCookeTriplet(system);
    // The tilt turns the frame of surface 1 against the system's, so that the checks below can
    // tell the two apart.
    system.Surfaces.data[1]->SetAngles(0, 0, 0.02);
    TCurrentRay ray = system.SetupRayFromPoint(1, 3, 0, 0.05, 0);
    // Tracing overwrites the ray, so its start is kept for the comparisons.
    const TCurrentRay start = ray;
    ASSERT_EQ(system.TraceParaxialRay(ray, 1, 3, nullptr), 1);
    // Back again from the point on surface 3, in system coordinates.
    TIntersectionPoint end;
    {
        // Traced again to collect the path, whose records are in system coordinates. Surfaces 1 to
        // 3 give three records, the last on surface 3.
        TCurrentRay forward = start;
        Mem<TIntersectionPoint> path;
        ASSERT_EQ(system.TraceParaxialRay(forward, 1, 3, &path), 1);
        ASSERT_EQ(path.rows, 3);
        end = path.data[2];
    }
    TCurrentRay back = MakeRay(end.Point, -end.Direction);
    Mem<TIntersectionPoint> path;
    // A first index above the last one traces backwards, so the records come in the order 3, 2, 1.
    ASSERT_EQ(system.TraceParaxialRay(back, 3, 1, &path), 1);
    ASSERT_EQ(path.rows, 3);
    // Its last record lies on the vertex plane of surface 1 where the ray began.
    EXPECT_POINT_NEAR(path.data[2].Point, start.Point, 1e-9);
    // The returning ray runs the opposite way, so its direction is negated before it is compared.
    EXPECT_POINT_NEAR((-path.data[2].Direction), start.Direction, 1e-9);
    // The ray itself is handed back in the frame of surface 1.
    const TIntersectionPoint local = system.ToSurfaceFrame(1, start.Point, start.Direction);
    EXPECT_POINT_NEAR(back.Point, local.Point, 1e-9);
    EXPECT_POINT_NEAR((-back.Direction), local.Direction, 1e-9);
}

TEST(ParaxialTrace, IndexRanges)
{
    TOpticalSystem system;
    BuildCookeTriplet(system);
    const int n = system.SurfaceCount();
    // A last index of -1 or one beyond the end both mean the image surface, so the path holds one
    // record for each surface.
    for (int last : {-1, n + 5}) {
        TCurrentRay ray = system.SetupRayFromPoint(0, 1, 0, 0, 0);
        Mem<TIntersectionPoint> path;
        EXPECT_EQ(system.TraceParaxialRay(ray, 0, last, &path), 1);
        EXPECT_EQ(path.rows, n);
    }
}

}  // namespace
