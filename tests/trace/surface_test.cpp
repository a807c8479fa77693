/*
 * Sends single rays through one or two surfaces and compares point, direction, segment length and
 * return code with values worked out by hand. TraceRay changes the ray in place, so a ray must
 * meet its surfaces in order, and cases start from fresh rays or saved copies. The code tells what
 * happened: 1 passed, 0 stopped by the special flag, -1 outside the aperture, -3 totally
 * reflected, -4 no hit. A miss leaves point and direction as they arrived, while total reflection
 * moves and turns the ray. TraceParaxial is a separate step with a flag for tracing backwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "expect.h"
#include "fixture.h"
#include "model/system.h"
#include "trace/frames.h"

namespace {

const double kDegree = 0.017453292519943295;

// A surface at the origin with air in front.
TSurface& Single(TOpticalSystem& system, const TSurfaceRow& row)
{
    // The returned reference points into the system, so the caller has to keep the system alive
    // while using it.
    BuildSystem(system, {row});
    return *system.Surfaces.data[0];
}

// A ray at angle a (degrees) to the x axis in the x-y plane that crosses the
// origin, starting one unit of x before it.
TCurrentRay Toward(double a) { return MakeRay({-1, -std::tan(a * kDegree), 0}, {std::cos(a * kDegree), std::sin(a * kDegree), 0}); }

// Compares exactly, since a refused ray must not even pick up rounding from a trip into the
// surface frame and back. Stopped and Status are left out because a refusal does change them.
void ExpectUnchanged(const TCurrentRay& ray, const TCurrentRay& before)
{
    EXPECT_EQ(ray.Point.x, before.Point.x);
    EXPECT_EQ(ray.Point.y, before.Point.y);
    EXPECT_EQ(ray.Point.z, before.Point.z);
    EXPECT_EQ(ray.Direction.x, before.Direction.x);
    EXPECT_EQ(ray.Direction.y, before.Direction.y);
    EXPECT_EQ(ray.Direction.z, before.Direction.z);
}

TEST(SurfaceInteraction, DirectionZeroIsTheSinglePrecisionConstant)
{
    // This is 8.43e-37 rounded to float and widened again; the double 8.43e-37 would fail the
    // exact comparison.
    EXPECT_EQ(DirectionZero, 8.429999909258048e-37);
    // Just below the largest double, so the marker is still a finite number.
    EXPECT_EQ(PathStopX, 1.797693e308);
}

// sin 30 / 1.5 = 1/3 gives the y component, and the x component is sqrt(1 - 1/9) = 0.9428. The
// segment is longer than the one unit of x by 1 / cos 30.
TEST(SurfaceInteraction, SnellAtAPlane)
{
    TOpticalSystem system;
    TSurface& s = Single(system, {.Index = 1.5});
    TCurrentRay ray = Toward(30);
    EXPECT_EQ(s.TraceRay(ray), 1);
    EXPECT_POINT_NEAR(ray.Point, DPOINT3{}, 1e-15);
    EXPECT_POINT_NEAR(ray.Direction, (DPOINT3{0.9428090, 0.3333333, 0}), 5e-8);
    EXPECT_NEAR(std::asin(ray.Direction.y) / kDegree, 19.4712, 1e-4);
    EXPECT_NEAR(ray.SegmentLength, 1 / std::cos(30 * kDegree), 1e-14);
    EXPECT_EQ(ray.Stopped, 0);
    EXPECT_EQ(ray.Status, 1);
}

TEST(SurfaceInteraction, TotalInternalReflection)
{
    TOpticalSystem system;
    TSurface& s = Single(system, {.Index = 1});
    // Single puts air in front, so the dense side is set by hand. Then 1.5 * sin 45 = 1.06 exceeds
    // 1 and no refracted ray exists; the ray is moved to the surface and its x component is
    // reversed.
    s.General.IndexInFront = 1.5;
    TCurrentRay ray = Toward(45);
    EXPECT_EQ(s.TraceRay(ray), -3);
    EXPECT_EQ(ray.Stopped, 1);
    EXPECT_EQ(ray.Status, -3);
    EXPECT_POINT_NEAR(ray.Point, DPOINT3{}, 1e-15);
    EXPECT_POINT_NEAR(ray.Direction, (DPOINT3{-0.7071068, 0.7071068, 0}), 5e-8);
}

// At height 10 the sphere is at x = 50 - sqrt(2400) = 1.0102, which is 2.0102 from the start. The
// angle of incidence has the sine 10 / 50 = 0.2 and the refracted one 0.2 / 1.5, which bends the
// ray down by 3.87 degrees.
TEST(SurfaceInteraction, RefractionAtASphere)
{
    TOpticalSystem system;
    TSurface& s = Single(system, {.R = 50, .Type = 1, .Index = 1.5, .HalfAperture = 20});
    TCurrentRay ray = MakeRay({-1, 10, 0}, {1, 0, 0});
    EXPECT_EQ(s.TraceRay(ray), 1);
    EXPECT_POINT_NEAR(ray.Point, (DPOINT3{1.0102051, 10, 0}), 5e-8);
    EXPECT_NEAR(ray.SegmentLength, 2.0102051, 5e-8);
    EXPECT_POINT_NEAR(ray.Direction, (DPOINT3{0.9977142, -0.0675748, 0}), 5e-8);
}

// The direction is at right angles to the tilted axis, so the ray has no advance along it. That
// counts as a miss even for the curved types, whatever the line might meet further on.
TEST(SurfaceInteraction, ARayParallelToTheVertexPlaneMissesEveryShape)
{
    for (int type : {0, 1, 2, 6}) {
        TOpticalSystem system;
        TSurface& s = Single(system, {.R = type == 0 ? 0.0 : 30.0, .Type = type, .Ex = 0.5, .Index = 1.5});
        s.SetAngles(0, 0, 0.2);
        TCurrentRay ray = MakeRay({-1, 2, 3}, {-std::sin(0.2), std::cos(0.2), 0});  // across the tilted axis
        const TCurrentRay before = ray;
        EXPECT_EQ(s.TraceRay(ray), -4) << type;
        EXPECT_EQ(ray.Stopped, 1);
        ExpectUnchanged(ray, before);
    }
}

TEST(SurfaceInteraction, MissesAndDegenerateLinesGiveMinusFour)
{
    // A ray that passes beside a small sphere.
    TOpticalSystem sphere;
    TSurface& s = Single(sphere, {.R = 5, .Type = 1, .Index = 1.5});
    TCurrentRay ray = MakeRay({-1, 20, 0}, {1, 0, 0});
    const TCurrentRay before = ray;
    EXPECT_EQ(s.TraceRay(ray), -4);
    ExpectUnchanged(ray, before);

    // A line along an asymptote of a hyperboloid (Ex 2): a = 0 and b = 0,
    // no finite hit.
    TOpticalSystem hyperboloid;
    // The surface is y * y = (x + 10) * (x + 10) - 100, and the ray runs along y = x + 10, which
    // approaches it without touching.
    TSurface& h = Single(hyperboloid, {.R = 10, .Type = 2, .Ex = 2, .Index = 1.5});
    ray = MakeRay({-1, 9, 0}, {1, 1, 0});
    const TCurrentRay along = ray;
    EXPECT_EQ(h.TraceRay(ray), -4);
    EXPECT_EQ(ray.Status, -4);
    ExpectUnchanged(ray, along);
}

// From the centre both crossings are 50 away, so distance can't decide between them; the one on
// the vertex side has to win.
TEST(SurfaceInteraction, FromTheCentreOfCurvatureTheVertexSideIsHit)
{
    TOpticalSystem system;
    TSurface& s = Single(system, {.R = 50, .Type = 1, .Index = 1.5, .HalfAperture = 30});
    const double a = 0.1;
    TCurrentRay ray = MakeRay({50, 0, 0}, {-std::cos(a), std::sin(a), 0});
    EXPECT_EQ(s.TraceRay(ray), 1);
    EXPECT_POINT_NEAR(ray.Point, (DPOINT3{50 - 50 * std::cos(a), 50 * std::sin(a), 0}), 1e-12);
    EXPECT_NEAR(ray.SegmentLength, -50, 1e-12);  // travelling toward -x
    // Along the radius the ray meets the sphere normally and goes straight on.
    EXPECT_POINT_NEAR(ray.Direction, (DPOINT3{-std::cos(a), std::sin(a), 0}), 1e-15);
}

TEST(SurfaceInteraction, AfterAMirrorSegmentAndIndexAreBothNegative)
{
    TOpticalSystem system;
    // A mirror is written as index -1, and the thickness behind it is negative too. The second
    // segment of -10 times the index -1 gives +10, so optical paths still add up after a
    // reflection.
    BuildSystem(system, {{.Index = -1, .Thickness = -10}, {.Index = -1, .HalfAperture = 100}});
    TCurrentRay ray = MakeRay({-5, 1, 0}, {1, 0, 0});
    EXPECT_EQ(system.Surfaces.data[0]->TraceRay(ray), 1);
    EXPECT_NEAR(ray.SegmentLength, 5, 1e-15);
    EXPECT_EQ(system.Surfaces.data[1]->TraceRay(ray), 1);
    EXPECT_NEAR(ray.SegmentLength, -10, 1e-15);
    EXPECT_GT(ray.SegmentLength * system.Surfaces.data[1]->General.IndexInFront, 0);
}

TEST(SurfaceInteraction, APlaneMirrorReflects)
{
    TOpticalSystem system;
    TSurface& s = Single(system, {.Index = -1});
    for (double a : {0.0, 10.0, 45.0, 80.0}) {
        TCurrentRay ray = Toward(a);
        EXPECT_EQ(s.TraceRay(ray), 1);
        EXPECT_POINT_NEAR(ray.Direction, (DPOINT3{-std::cos(a * kDegree), std::sin(a * kDegree), 0}), 1e-15);
    }
}

TEST(SurfaceInteraction, IgnoringAperturesRefractsAndReportsMinusOne)
{
    TOpticalSystem system;
    TSurface& s = Single(system, {.R = 50, .Type = 1, .Index = 1.5, .HalfAperture = 5});
    TCurrentRay stopped = MakeRay({-1, 10, 0}, {1, 0, 0});
    const TCurrentRay before = stopped;
    EXPECT_EQ(s.TraceRay(stopped), -1);
    ExpectUnchanged(stopped, before);  // handed back where it arrived

    // Height 10 is outside the half-aperture 5. With apertures ignored the ray is still bent as on
    // an open surface, and -1 with the stop flag records the violation.
    TCurrentRay ignoring = before;
    ignoring.IgnoreApertures = 1;
    EXPECT_EQ(s.TraceRay(ignoring), -1);
    EXPECT_EQ(ignoring.Stopped, 1);
    EXPECT_POINT_NEAR(ignoring.Direction, (DPOINT3{0.9977142, -0.0675748, 0}), 5e-8);

    // The stop flag stays: the next surface passes the ray but returns -1.
    EXPECT_EQ(s.TraceRay(ignoring), -1);
}

TEST(SurfaceInteraction, ACylinderIgnoresZ)
{
    // With y = 3 + 0.2 s the conic becomes 0.74 s * s - 45.8 s + 226.5 = 0. The smaller root is
    // the crossing near the vertex, at x = 0.42.
    const double R = 20, Ex = 0.3;
    // In the x-y plane the line meets the conic at s = (45.8 - sqrt(1427.2)) / 1.48
    // past x = -5.
    const double x = -5 + (45.8 - std::sqrt(1427.2)) / 1.48;
    // The half-aperture of 100 lets the ray with z = 50 through; it arrives at about z = 52.7.
    for (double z : {0.0, 2.0, 50.0}) {
        TOpticalSystem system;
        TSurface& s = Single(system, {.R = R, .Type = 6, .Ex = Ex, .Index = 1.5, .HalfAperture = 100});
        TCurrentRay ray = MakeRay({-5, 3, z}, {1, 0.2, 0.5});
        EXPECT_EQ(s.TraceRay(ray), 1);
        const DPOINT3 P = ray.Point;
        EXPECT_NEAR((1 - Ex) * P.x * P.x - 2 * R * P.x + P.y * P.y, 0, 1e-12) << z;
        EXPECT_NEAR(P.x, x, 1e-12) << z;
    }
}

TEST(SurfaceInteraction, ATiltAboutOneAxisIsThePlainRotation)
{
    // A plane tilted by 30 degrees about z meets a ray along +x at 30 degrees
    // of incidence: the refracted ray is the untilted one turned by 30.
    TOpticalSystem system;
    TSurface& s = Single(system, {.Index = 1.5, .Tilt = {0, 0, 30 * kDegree}});
    TCurrentRay ray = MakeRay({-1, 0, 0}, {1, 0, 0});
    EXPECT_EQ(s.TraceRay(ray), 1);
    // In the surface frame the ray comes in at -30 degrees and leaves at -19.47; turned back by 30
    // it rises at 10.53.
    const double inside = -std::asin(0.5 / 1.5) + 30 * kDegree;
    EXPECT_POINT_NEAR(ray.Direction, (DPOINT3{std::cos(inside), std::sin(inside), 0}), 1e-15);
    EXPECT_POINT_NEAR(ray.Point, DPOINT3{}, 1e-15);
}

TEST(SurfaceInteraction, AParaboloidMirrorFocusesParallelRays)
{
    TOpticalSystem system;
    TSurface& s = Single(system, {.R = -200, .Type = 2, .Ex = 1, .Index = -1, .HalfAperture = 60});
    // The paraboloid is x = -h * h / 400, so h = 20 hits at x = -1. Its focus is at R / 2 = -100,
    // where the extended reflected ray must cross the axis at every height.
    for (int h = 1; h <= 50; ++h) {
        TCurrentRay ray = MakeRay({-10, double(h), 0}, {1, 0, 0});
        ASSERT_EQ(s.TraceRay(ray), 1) << h;
        EXPECT_NEAR(ray.Point.x, -h * h / 400.0, 1e-12);
        const double y = ray.Point.y + ray.Direction.y / ray.Direction.x * (-100 - ray.Point.x);
        EXPECT_NEAR(y, 0, 1e-12) << h;
    }
}

// Only a file gives a closed-form shape the special flag; such a surface
// stops every ray where it crosses the tangent plane.
TEST(SurfaceInteraction, ClosedFormShapesWithTheSpecialFlagStopOnTheTangentPlane)
{
    TOpticalSystem system;
    TSurface& s = Single(system, {.Type = 0, .Index = 1.5});
    s.Special = 1;
    TCurrentRay ray = MakeRay({-2, 1, 0}, {1, 0, 0});
    EXPECT_EQ(s.TraceRay(ray), 0);
    EXPECT_EQ(ray.Stopped, 1);
    EXPECT_EQ(ray.Status, 0);
    // Unlike a miss, this stop does move the ray to the plane, but it leaves the direction unbent.
    EXPECT_POINT_NEAR(ray.Point, (DPOINT3{0, 1, 0}), 0);
    EXPECT_POINT_NEAR(ray.Direction, (DPOINT3{1, 0, 0}), 0);
}

TEST(ParaxialStep, AThinLensFocusesAt100)
{
    TOpticalSystem system;
    BuildSystem(system, {{.R = 100, .Type = 1, .Index = 1.5}, {.R = -100, .Type = 1}});
    TSurface& front = *system.Surfaces.data[0];
    TSurface& back = *system.Surfaces.data[1];
    TCurrentRay ray = MakeRay({-10, 1, 0}, {1, 0, 0});
    // A stop left over from an earlier trace must not hold up the paraxial step, which clears both
    // fields.
    ray.Stopped = 1;
    ray.Status = -1;
    EXPECT_EQ(front.TraceParaxial(ray, 0), 1);
    EXPECT_EQ(back.TraceParaxial(ray, 0), 1);
    EXPECT_EQ(ray.Stopped, 0);
    EXPECT_EQ(ray.Status, 1);
    EXPECT_POINT_NEAR(ray.Point, (DPOINT3{0, 1, 0}), 1e-15);
    // Both vertices are at 0, so the power is 0.5 * (1/100 + 1/100) = 1/100.
    EXPECT_NEAR(-ray.Point.y / (ray.Direction.y / ray.Direction.x), 100, 1e-12);

    // Backwards from the focus the media are swapped: the ray leaves parallel.
    TCurrentRay back_ray = MakeRay({100, 0, 0}, {-100, 1, 0});
    // Going backwards, the surfaces have to be called in reverse order too.
    EXPECT_EQ(back.TraceParaxial(back_ray, 1), 1);
    EXPECT_EQ(front.TraceParaxial(back_ray, 1), 1);
    EXPECT_NEAR(back_ray.Direction.y, 0, 1e-16);
    EXPECT_EQ(back_ray.Direction.x, -1);
    EXPECT_NEAR(back_ray.Point.y, 1, 1e-14);
}

TEST(ParaxialStep, APlateMovesTheFocusBack)
{
    TOpticalSystem system;
    BuildSystem(system, {{.Index = 1.5, .Thickness = 10}, {}});
    TCurrentRay ray = MakeRay({-10, 1.2, 0}, {60, -1.2, 0});  // toward (50, 0, 0)
    EXPECT_EQ(system.Surfaces.data[0]->TraceParaxial(ray, 0), 1);
    EXPECT_EQ(system.Surfaces.data[1]->TraceParaxial(ray, 0), 1);
    const double crossing = ray.Point.x - ray.Point.y / (ray.Direction.y / ray.Direction.x);
    // A plate moves the focus back by t * (1 - 1/n) = 3.33, here from 50 to 53.33.
    EXPECT_NEAR(crossing, 50 + 10 * (1 - 1 / 1.5), 1e-12);
}

TEST(ParaxialStep, ARayAlongTheVertexPlaneIsRefused)
{
    TOpticalSystem system;
    TSurface& s = Single(system, {.Index = 1.5, .Tilt = {0, 0.3, 0}});
    TCurrentRay ray = MakeRay({1, 2, 3}, {-std::sin(0.3), 0, std::cos(0.3)});
    // Taking the z axis out of the surface frame with Rotate puts the direction in the vertex
    // plane as Rotate itself sees it. The refusal code here is -1, where TraceRay gives -4.
    ray.Direction = s.Rotate({0, 0, 1}, 1);
    const TCurrentRay before = ray;
    EXPECT_EQ(s.TraceParaxial(ray, 0), -1);
    ExpectUnchanged(ray, before);
}

}  // namespace
