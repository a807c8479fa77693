/*
 * Traces rays through whole systems and checks the result, the recorded path and the sums in
 * TraceResult. The second argument of TraceRay picks the mode: -1 leaves the ray in system
 * coordinates, 1 ends in the frame of the last surface, 2 stores a reference ray and 3 compares a
 * ray with it. Modes 2 and 3 share TraceResult, so the reference has to be traced first and on the
 * same set of surfaces. A path list gets one record for each surface dealt with and then a stop
 * record. The ray is changed on the way, so a new trace needs a new ray.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "expect.h"
#include "fixture.h"
#include "model/system.h"

namespace {

const double kDegree = 0.017453292519943295;

// Object plane, a lens, a plane of half-aperture 8 and the image plane.
void BuildLensSystem(TOpticalSystem& system)
{
    // The thicknesses put the vertices at x = -10, 0, 5, 15 and 45; surfaces are counted from 0,
    // so the small aperture is surface 3.
    BuildSystem(system, {{.Thickness = 10, .HalfAperture = 100},
                         {.R = 50, .Type = 1, .Index = 1.5, .Thickness = 5, .HalfAperture = 20},
                         {.R = -50, .Type = 1, .Thickness = 10, .HalfAperture = 20},
                         {.Thickness = 30, .HalfAperture = 8},
                         {.HalfAperture = 100}},
                {-10, 0, 0});
}

TCurrentRay ParallelRay(double h) { return MakeRay({-20, h, 0}, {1, 0, 0}); }

void ExpectStopRecordLast(const Mem<TIntersectionPoint>& path)
{
    // An ASSERT in a helper leaves just the helper, so the calling test goes on after a failure
    // here.
    ASSERT_GT(path.rows, 0);
    EXPECT_EQ(path.cols, 1);
    for (int k = 0; k + 1 < path.rows; ++k)
        EXPECT_FALSE(IsStopRecord(path.data[k])) << k;
    EXPECT_TRUE(IsStopRecord(path.data[path.rows - 1]));
}

TEST(SystemTrace, PassesBlocksAndGoesOn)
{
    struct TCase {
        const char* name;
        double height;
        int drawAllRays;
        int obscuration;  // inner half-size of surface 2
        int result, records, failedSurface, status;
    };
    // A full path has 5 surfaces and the stop record, 6 in all. Blocked at surface 3, it has
    // records 0 to 3 and the stop, 5 in all. FailedSurface is 0 for a clean pass and negative for
    // an obscuration, so -2 means the inner edge of surface 2. With rays drawn on, the result is
    // 1, yet the failure is still reported.
    const TCase cases[] = {
        {"clean pass", 2, 0, 0, 1, 6, 0, 1},
        {"outer aperture of surface 3", 14, 0, 0, 0, 5, 3, -1},
        {"outer aperture, rays drawn on", 14, 1, 0, 1, 6, 3, -1},
        {"obscuration of surface 2", 0.5, 0, 1, 0, 4, -2, -2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TOpticalSystem system;
        BuildLensSystem(system);
        system.Info.DrawAllRays = c.drawAllRays;
        system.Surfaces.data[2]->General.HalfDintX = system.Surfaces.data[2]->General.HalfDintY = c.obscuration;
        TCurrentRay ray = ParallelRay(c.height);
        Mem<TIntersectionPoint> path;
        EXPECT_EQ(system.TraceRay(ray, -1, &path, 0), c.result) << c.name;
        ASSERT_EQ(path.rows, c.records) << c.name;
        ExpectStopRecordLast(path);
        EXPECT_EQ(ray.FailedSurface, c.failedSurface) << c.name;
        EXPECT_EQ(ray.Status, c.status) << c.name;
        // Drawing rays on must not leave the aperture switch set on the caller's ray, nor change
        // the system's own setting.
        EXPECT_EQ(ray.IgnoreApertures, 0) << c.name;
        EXPECT_EQ(system.Info.DrawAllRays, c.drawAllRays) << c.name;
        // A blocked surface records the point where the ray arrived.
        if (c.result == 0) {
            // The last record is the stop, so the blocked surface is the one before it. Its point
            // equals the previous one because the ray was handed back unmoved.
            const int blocked = c.records - 2;
            EXPECT_POINT_NEAR(path.data[blocked].Point, path.data[blocked - 1].Point, 0);
        }
        if (c.records == 6) {
            EXPECT_NEAR(path.data[4].Point.x, 45, 1e-12) << c.name;
        }
    }
}

TEST(SystemTrace, TotalInternalReflectionIsFollowedWhenRaysAreDrawnOn)
{
    // Inside the glass a face turned by 45 degrees reflects the axial ray
    // down onto a plane across the new direction.
    for (int drawAll : {0, 1}) {
        TOpticalSystem system;
        BuildSystem(system, {{.Index = 1.5, .Thickness = 10, .HalfAperture = 5},
                             {.Index = 1, .HalfAperture = 20, .Tilt = {0, 0, 45 * kDegree}},
                             {.Index = 1.5, .HalfAperture = 20, .Tilt = {0, 0, -90 * kDegree}}});
        // The reflected ray heads down from x = 9, so the last plane is moved off the axis to y =
        // -20 to catch it.
        system.Surfaces.data[2]->SetPosition(10, -20, 0);
        system.Info.DrawAllRays = drawAll;
        TCurrentRay ray = MakeRay({-5, 1, 0}, {1, 0, 0});
        Mem<TIntersectionPoint> path;
        const int result = system.TraceRay(ray, -1, &path, 0);
        EXPECT_EQ(ray.FailedSurface, 1);
        EXPECT_EQ(ray.Status, -3);
        if (drawAll) {
            EXPECT_EQ(result, 1);
            ASSERT_EQ(path.rows, 4);
            // The face follows x - 10 + y = 0, so the ray at y = 1 meets it at x = 9. The 45
            // degree reflection turns (1, 0, 0) into (0, -1, 0), and x stays 9 down to the last
            // plane.
            EXPECT_POINT_NEAR(path.data[1].Point, (DPOINT3{9, 1, 0}), 1e-13);
            EXPECT_POINT_NEAR(path.data[1].Direction, (DPOINT3{0, -1, 0}), 1e-15);
            EXPECT_POINT_NEAR(path.data[2].Point, (DPOINT3{9, -20, 0}), 1e-13);
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(path.rows, 2);  // the surface that reflected is not recorded
        }
        ExpectStopRecordLast(path);
    }
}

TEST(SystemTrace, PositiveModesEndInTheLastSurfaceFrame)
{
    TOpticalSystem system;
    BuildLensSystem(system);
    system.Surfaces.data[4]->SetAngles(0, 0, 0.1);
    TCurrentRay inSystem = ParallelRay(2), inFrame = ParallelRay(2);
    EXPECT_EQ(system.TraceRay(inSystem, -1, nullptr, 0), 1);
    EXPECT_EQ(system.TraceRay(inFrame, 1, nullptr, 0), 1);
    // Traces the same ray twice and converts the system result by hand; both ways have to agree.
    const TIntersectionPoint expected = system.ToSurfaceFrame(4, inSystem.Point, inSystem.Direction);
    EXPECT_POINT_NEAR(inFrame.Point, expected.Point, 1e-13);
    EXPECT_POINT_NEAR(inFrame.Direction, expected.Direction, 1e-15);
    // The tilt of 0.1 has to show in the direction, or the comparison above would also pass if no
    // conversion took place.
    EXPECT_GT(std::fabs(inFrame.Direction.y - inSystem.Direction.y), 0.05);
}

TEST(SystemTrace, APlateShiftsARaySideways)
{
    const double n = 1.5, t = 10, theta = 30 * kDegree;
    TOpticalSystem system;
    BuildSystem(system, {{.Index = n, .Thickness = t}, {.Thickness = 10}, {.HalfAperture = 100}});
    TCurrentRay ray = MakeRay({-1, -std::tan(theta), 0}, {std::cos(theta), std::sin(theta), 0});
    // Saved now because TraceRay overwrites the direction. A plate with parallel faces must give
    // it back unchanged.
    const DPOINT3 entry = ray.Direction;
    Mem<TIntersectionPoint> path;
    EXPECT_EQ(system.TraceRay(ray, -1, &path, 0), 1);
    EXPECT_POINT_NEAR(path.data[1].Direction, entry, 1e-15);
    // Distance of the exit point from the line of the entering ray.
    const DPOINT3 exit = path.data[1].Point;
    // The entering line runs through the origin with unit direction, so this cross product is the
    // distance from it: 5 * (1 - 0.8660 / 1.4142) = 1.938.
    const double shift = std::fabs(exit.y * entry.x - exit.x * entry.y);
    EXPECT_NEAR(shift, 1.938138, 5e-7);
    EXPECT_NEAR(shift, t * std::sin(theta) * (1 - std::cos(theta) / std::sqrt(n * n - std::sin(theta) * std::sin(theta))),
                1e-13);

    // The axial reference ray: 10 inside the plate, an optical path of 15.
    TCurrentRay axial = MakeRay({-1, 0, 0}, {1, 0, 0});
    EXPECT_EQ(system.TraceRay(axial, 2, nullptr, 0), 1);
    // A reference trace turns the aperture check off on the ray itself and leaves it off.
    EXPECT_EQ(axial.IgnoreApertures, 1);
    EXPECT_EQ(system.TraceResult.ReferenceSet, 1);
    EXPECT_DOUBLE_EQ(system.TraceResult.RefSegments.data[1], 10);
    EXPECT_DOUBLE_EQ(system.TraceResult.RefSegments.data[1] * system.Surfaces.data[1]->General.IndexInFront, 15);
    EXPECT_DOUBLE_EQ(system.TraceResult.RefPathLength, -1);  // the start point along the ray
}

TEST(SystemTrace, Transmission)
{
    // A plate of absorbing glass, then a mirror of reflectance 0.9.
    TOpticalSystem system;
    BuildSystem(system, {{.Index = 1.5, .Thickness = 10}, {.Thickness = 10}, {.Index = -1, .Thickness = -20}, {.Index = -1}});
    // Tau on a refracting surface is the absorption of the medium in front of it, on a mirror the
    // reflectance. The plate gives 10^(-0.01 * 10) = 0.794, the mirror 0.9, and the way back
    // 10^(-0.02 * 20) = 0.398. That last segment is -20, so its size must count and not its sign.
    system.Surfaces.data[1]->General.Tau = 0.01;
    system.Surfaces.data[2]->General.Tau = 0.9;
    system.Surfaces.data[3]->General.Tau = 0.02;  // an absorbing medium crossed backwards
    TCurrentRay reference = MakeRay({-1, 0, 0}, {1, 0, 0});
    EXPECT_EQ(system.TraceRay(reference, 2, nullptr, 0), 1);
    TCurrentRay same = MakeRay({-1, 0, 0}, {1, 0, 0});
    EXPECT_EQ(system.TraceRay(same, 3, nullptr, 0), 1);
    EXPECT_EQ(system.TraceResult.PathDifference, 0);
    EXPECT_NEAR(system.TraceResult.Transmission, 0.7943282 * 0.9 * std::pow(10, -0.4), 1e-7);

    // A perfect mirror and a clear medium leave the plate's 10^-0.1 alone. The geometry is the
    // same, so the stored reference still serves.
    system.Surfaces.data[2]->General.Tau = 1;
    system.Surfaces.data[3]->General.Tau = 0;
    same = MakeRay({-1, 0, 0}, {1, 0, 0});
    system.TraceRay(same, 3, nullptr, 0);
    EXPECT_NEAR(system.TraceResult.Transmission, 0.7943282, 5e-8);
}

// Every path to the focus is equally long. At h = 40 the mirror is at x = -4, so the ray travels
// 16 and then sqrt(96 * 96 + 40 * 40) = 104, together 120; the chief ray travels 20 + 100.
TEST(SystemTrace, AParaboloidHasNoPathDifferenceAtItsFocus)
{
    TOpticalSystem system;
    BuildSystem(system, {{.Thickness = 10, .HalfAperture = 100},
                         {.R = -200, .Type = 2, .Ex = 1, .Index = -1, .Thickness = -100, .HalfAperture = 50},
                         {.Index = -1, .HalfAperture = 100}},
                {-10, 0, 0});
    TCurrentRay chief = ParallelRay(0);
    ASSERT_EQ(system.TraceRay(chief, 2, nullptr, 0), 1);
    for (double h : {5.0, 20.0, 40.0}) {
        TCurrentRay ray = ParallelRay(h);
        ASSERT_EQ(system.TraceRay(ray, 3, nullptr, 0), 1);
        EXPECT_NEAR(system.TraceResult.PathDifference, 0, 1e-12) << h;
        EXPECT_EQ(system.TraceResult.Transmission, 1);
    }
}

TEST(SystemTrace, APlaneMirrorKeepsAPlaneWaveWithTheImageAtInfinity)
{
    TOpticalSystem system;
    // With the image at infinity the paths are compared against a plane wave. The tilted mirror
    // sends the rays obliquely onto the last plane, so their plain lengths differ although the
    // wave is still flat.
    system.Info.ImageFinite = 0;
    BuildSystem(system, {{.Thickness = 10, .HalfAperture = 100},
                         {.Index = -1, .Thickness = -30, .HalfAperture = 50, .Tilt = {0, 0.1, 0.3}},
                         {.Index = -1, .HalfAperture = 1000}},
                {-10, 0, 0});
    TCurrentRay chief = ParallelRay(0);
    ASSERT_EQ(system.TraceRay(chief, 2, nullptr, 0), 1);
    for (double y : {-10.0, 0.0, 7.0})
        for (double z : {-5.0, 3.0}) {
            TCurrentRay ray = MakeRay({-20, y, z}, {1, 0, 0});
            ASSERT_EQ(system.TraceRay(ray, 3, nullptr, 0), 1);
            EXPECT_NEAR(system.TraceResult.PathDifference, 0, 1e-12) << y << ", " << z;
        }
}

TEST(SystemTrace, ADifferenceTraceWithoutAReferenceMeasuresNothing)
{
    TOpticalSystem system;
    BuildLensSystem(system);
    system.Surfaces.data[2]->General.Tau = 0.01;
    TCurrentRay ray = ParallelRay(3);
    EXPECT_EQ(system.TraceRay(ray, 3, nullptr, 0), 1);
    // Without a reference the difference is reported as 0, but the transmission is still worked
    // out, so a 0 here does not mean a perfect image.
    EXPECT_EQ(system.TraceResult.PathDifference, 0);
    EXPECT_LT(system.TraceResult.Transmission, 1);

    // A reference of fewer surfaces than the system now has.
    TCurrentRay chief = ParallelRay(0);
    ASSERT_EQ(system.TraceRay(chief, 2, nullptr, 0), 1);
    // The stored reference has 5 surfaces and the system now has 6, so it no longer fits and is
    // passed over like a missing one.
    AppendSurface(system, {.HalfAperture = 100}, {40, 0, 0}, 1);
    ray = ParallelRay(3);
    EXPECT_EQ(system.TraceRay(ray, 3, nullptr, 0), 1);
    EXPECT_EQ(system.TraceResult.PathDifference, 0);
    EXPECT_LT(system.TraceResult.Transmission, 1);
}

TEST(SystemTrace, LongPathsGrowTheListAndReusedListsKeepTheirBlock)
{
    TOpticalSystem system;
    for (int i = 0; i < 250; ++i)
        AppendSurface(system, {}, {double(i), 0, 0}, 1);
    Mem<TIntersectionPoint> path;
    TCurrentRay ray = ParallelRay(1);
    EXPECT_EQ(system.TraceRay(ray, 1, &path, 0), 1);
    ASSERT_EQ(path.rows, 251);
    ExpectStopRecordLast(path);
    // The records stay in system coordinates even in mode 1; in the frame of the last surface x
    // would be 0.
    EXPECT_POINT_NEAR(path.data[249].Point, (DPOINT3{249, 1, 0}), 0);

    const TIntersectionPoint* block = path.data;
    ray = ParallelRay(2);
    EXPECT_EQ(system.TraceRay(ray, 1, &path, 0), 1);
    // Equal pointers show that a list with enough room is written over and not allocated again.
    EXPECT_EQ(path.data, block);
    EXPECT_EQ(path.rows, 251);

    // A shorter path is written into the same block.
    system.Surfaces.data[3]->General.HalfDextY = 0.5;
    // Height 2 no longer fits through surface 3, so the path is cut to 4 records and the stop.
    ray = ParallelRay(2);
    EXPECT_EQ(system.TraceRay(ray, 1, &path, 0), 0);
    EXPECT_EQ(path.data, block);
    EXPECT_EQ(path.rows, 5);
    ExpectStopRecordLast(path);

    // A list of another shape, and a copy of a cut list, work as well.
    Mem<TIntersectionPoint> wide(3, 4);
    ray = ParallelRay(2);
    system.TraceRay(ray, 1, &wide, 0);
    EXPECT_EQ(wide.rows, 5);
    EXPECT_EQ(wide.cols, 1);
    // The source now has 5 rows in a block that held 251. The copy has to grow to 251 again,
    // whatever room it took over.
    Mem<TIntersectionPoint> copy = path;
    system.Surfaces.data[3]->General.HalfDextY = 10;
    ray = ParallelRay(2);
    system.TraceRay(ray, 1, &copy, 0);
    EXPECT_EQ(copy.rows, 251);
    ExpectStopRecordLast(copy);
}

TEST(SystemTrace, AnEmptySystemGivesAStopRecordOnly)
{
    TOpticalSystem system;
    Mem<TIntersectionPoint> path;
    TCurrentRay ray = ParallelRay(0);
    // With no surface to block it the ray counts as passed.
    EXPECT_EQ(system.TraceRay(ray, 1, &path, 0), 1);
    EXPECT_EQ(path.rows, 1);
    ExpectStopRecordLast(path);
}

}  // namespace
