#include <gtest/gtest.h>

#include <cmath>

#include "expect.h"
#include "fixture.h"
#include "model/system.h"

namespace {

const double kDegree = 0.017453292519943295;

TCurrentRay AtAngle(double a) { return MakeRay({}, {std::cos(a * kDegree), std::sin(a * kDegree), 0}); }

// The ray that enters the rod's face at the origin from air and runs at 30
// degrees inside (sin 48.59 degrees = 1.5 sin 30 degrees).
TCurrentRay EnteringRay()
{
    const double s = 0.75, c = std::sqrt(1 - s * s);
    return MakeRay({-1, -s / c, 0}, {c, s, 0});
}

TEST(LightPipe, SetupOfACylinder)
{
    TOpticalSystem system;
    BuildRod(system);
    const TPipeSurface& pipe = *system.Surfaces.data[1]->Pipe;
    EXPECT_EQ(pipe.Active, 1);
    EXPECT_EQ(pipe.Taper, 0);
    EXPECT_EQ(pipe.StartSag, 0);
    EXPECT_EQ(pipe.Length, 20);
    EXPECT_EQ(pipe.General.HalfDextY, 5);
    EXPECT_EQ(pipe.General.IndexInFront, 1);
    EXPECT_EQ(pipe.General.IndexBehind, 1.5);
    EXPECT_EQ(pipe.Rotated, 0);
    EXPECT_EQ(pipe.First, system.Surfaces.data[0]);
    EXPECT_EQ(pipe.Second, system.Surfaces.data[1]);
}

TEST(LightPipe, SetupOfATiltedCone)
{
    // Curved ends, the second end narrower and off the axis.
    TOpticalSystem system;
    BuildSystem(system, {{.R = 40, .Type = 1, .Index = 1.6, .Thickness = 20, .HalfAperture = 5},
                         {.R = -30, .Type = 1, .HalfAperture = 3}});
    system.Surfaces.data[1]->SetPosition(20, 2, 0);
    TPipeSurface pipe;
    pipe.Setup(system.Surfaces.data[0], system.Surfaces.data[1], 1.0);
    const double L = std::sqrt(404.0);
    EXPECT_EQ(pipe.Active, 1);
    EXPECT_NEAR(pipe.General.HalfDextY, 5 * 20 / L, 1e-14);
    EXPECT_NEAR(pipe.Taper, (3 - 5) * 20 / L / L, 1e-15);
    EXPECT_NEAR(pipe.StartSag, 40 - std::sqrt(1575.0), 1e-13);
    EXPECT_NEAR(pipe.Length, L - (30 - std::sqrt(891.0)), 1e-13);
    EXPECT_POINT_NEAR(pipe.GetAngles(), (DPOINT3{0, 0, std::atan(0.1)}), 1e-15);
    EXPECT_POINT_NEAR(pipe.Rotate({20, 2, 0}, 0), (DPOINT3{L, 0, 0}), 1e-13);

    // Vertices at the same x leave the pipe inactive.
    system.Surfaces.data[1]->SetPosition(0, 2, 0);
    TPipeSurface flat;
    flat.Setup(system.Surfaces.data[0], system.Surfaces.data[1], 1.0);
    EXPECT_EQ(flat.Active, 0);
}

TEST(LightPipe, OneStepAlongTheWall)
{
    TOpticalSystem system;
    BuildRod(system);
    TPipeSurface& pipe = *system.Surfaces.data[1]->Pipe;

    TCurrentRay ray = AtAngle(30);
    EXPECT_EQ(pipe.TraceRay(ray), -3);
    EXPECT_POINT_NEAR(ray.Point, (DPOINT3{8.660254, 5, 0}), 5e-7);
    EXPECT_POINT_NEAR(ray.Direction, (DPOINT3{0.8660254, -0.5, 0}), 5e-8);
    EXPECT_NEAR(ray.SegmentLength, 10, 1e-13);
    EXPECT_EQ(ray.Stopped, 0);
    ray.Status = 1;
    const TCurrentRay reflected = ray;
    EXPECT_EQ(pipe.TraceRay(ray), 1);  // the far end comes first
    EXPECT_POINT_NEAR(ray.Point, reflected.Point, 0);
    EXPECT_POINT_NEAR(ray.Direction, reflected.Direction, 0);

    TCurrentRay steep = AtAngle(60);
    EXPECT_EQ(pipe.TraceRay(steep), 0);  // 30 degrees of incidence: out through the wall
    EXPECT_EQ(steep.Stopped, 1);

    TCurrentRay axial = MakeRay({2, 1, 1}, {1, 0, 0});
    EXPECT_EQ(pipe.TraceRay(axial), -4);
    EXPECT_POINT_NEAR(axial.Point, (DPOINT3{2, 1, 1}), 0);
    EXPECT_EQ(axial.Stopped, 0);

    TCurrentRay backwards = MakeRay({5, 0, 0}, {-0.6, 0.8, 0});
    EXPECT_EQ(pipe.TraceRay(backwards), 0);  // meets the wall before it begins

    TCurrentRay reflectedBefore = AtAngle(30);
    reflectedBefore.Status = -3;
    EXPECT_EQ(pipe.TraceRay(reflectedBefore), 0);
    EXPECT_NEAR(reflectedBefore.Direction.x, -std::cos(30 * kDegree), 1e-15);
}

TEST(LightPipe, TheSystemTraceFollowsTheWall)
{
    TOpticalSystem system;
    BuildRod(system);
    system.Info.EnablePipe = 1;
    TCurrentRay ray = EnteringRay();
    Mem<TIntersectionPoint> path;
    EXPECT_EQ(system.TraceRay(ray, 2, &path, 0), 1);
    ASSERT_EQ(path.rows, 5);
    EXPECT_POINT_NEAR(path.data[0].Point, DPOINT3{}, 1e-15);
    EXPECT_POINT_NEAR(path.data[1].Point, (DPOINT3{8.660254, 5, 0}), 5e-7);
    EXPECT_POINT_NEAR(path.data[2].Point, (DPOINT3{20, -1.547005, 0}), 5e-7);
    EXPECT_NEAR(path.data[3].Point.x, 30, 1e-13);
    EXPECT_TRUE(IsStopRecord(path.data[4]));
    // The ray is put back as it left surface 0 before it follows the pipe.
    EXPECT_EQ(ray.FailedSurface, 0);
    EXPECT_EQ(ray.Status, 1);
    // The segment at surface 1 is the unfolded way from surface 0: 20 / cos 30.
    EXPECT_NEAR(system.TraceResult.RefSegments.data[1], 23.094011, 5e-7);
    EXPECT_NEAR(system.TraceResult.RefSegments.data[1], 40 / std::sqrt(3.0), 1e-13);

    // The same ray against itself as reference.
    TCurrentRay again = EnteringRay();
    EXPECT_EQ(system.TraceRay(again, 3, &path, 0), 1);
    EXPECT_NEAR(system.TraceResult.PathDifference, 0, 1e-12);
    EXPECT_EQ(path.rows, 5);
}

TEST(LightPipe, WithoutPipesTheRayStopsAtTheFace)
{
    TOpticalSystem system;
    BuildRod(system);
    TCurrentRay ray = EnteringRay();
    Mem<TIntersectionPoint> path;
    EXPECT_EQ(system.TraceRay(ray, -1, &path, 0), 0);
    EXPECT_EQ(path.rows, 3);
    EXPECT_EQ(ray.Status, -1);
}

TEST(LightPipe, ARayLostThroughTheWallEndsThere)
{
    // Outside the wall an index of 1.4: 60 degrees of incidence no longer
    // reflect totally.
    TOpticalSystem system;
    BuildRod(system);
    TSurface& second = *system.Surfaces.data[1];
    second.Pipe->Setup(system.Surfaces.data[0], &second, 1.4);
    system.Info.EnablePipe = 1;
    TCurrentRay ray = EnteringRay();
    Mem<TIntersectionPoint> path;
    EXPECT_EQ(system.TraceRay(ray, -1, &path, 0), 0);
    ASSERT_EQ(path.rows, 2);
    EXPECT_TRUE(IsStopRecord(path.data[1]));
    EXPECT_EQ(ray.Status, 0);
}

TEST(LightPipe, ARayMissingTheWallAndTheFaceIsShownPastIt)
{
    // The exit face is a rectangle, narrow in z: a ray parallel to the axis
    // off it in z meets neither the cylinder nor the exit aperture.
    TOpticalSystem system;
    BuildRod(system, 8);
    TGeneralParameters& exit = system.Surfaces.data[1]->General;
    exit.BoundTypeExt = 3;
    exit.HalfDextX = 1;
    system.Info.EnablePipe = 1;
    TCurrentRay ray = MakeRay({-1, 0, 3}, {1, 0, 0});
    Mem<TIntersectionPoint> path;
    EXPECT_EQ(system.TraceRay(ray, -1, &path, 0), 0);
    ASSERT_EQ(path.rows, 4);
    EXPECT_POINT_NEAR(path.data[1].Point, (DPOINT3{20, 0, 3}), 1e-13);
    EXPECT_POINT_NEAR(path.data[2].Point, (DPOINT3{20 + 8.0 / 3, 0, 3}), 1e-13);
    EXPECT_TRUE(IsStopRecord(path.data[3]));
    EXPECT_EQ(ray.Status, -1);
}

TEST(LightPipe, ARayCirclingAcrossThePipeIsLost)
{
    // The pipe's axis turned across the rod: the ray runs at right angles to
    // it and is reflected round the wall at one place along the axis.
    TOpticalSystem system;
    BuildRod(system);
    system.Surfaces.data[1]->General.HalfDextY = 4;
    system.Surfaces.data[1]->Pipe->SetAngles(0, 0, 1.5707963267948966);
    system.Info.EnablePipe = 1;
    TCurrentRay ray = MakeRay({-1, 0, 4.5}, {1, 0, 0});
    Mem<TIntersectionPoint> path;
    EXPECT_EQ(system.TraceRay(ray, -1, &path, 0), 0);
    // The entry, the 10,000 reflections followed, the stop record.
    EXPECT_EQ(path.rows, 10002);
    EXPECT_TRUE(IsStopRecord(path.data[path.rows - 1]));
}

TEST(LightPipe, TenThousandReflectionsAtTheWallAtMost)
{
    // Rods of 1 mm width, the ray at 30 degrees: floor(length tan 30 + 0.5)
    // reflections to the far end.
    struct Case {
        double length;
        int reflections;
        bool passes;
    };
    for (const Case& c : {Case{10000 / std::tan(30 * kDegree), 10000, true},
                          Case{10001 / std::tan(30 * kDegree), 10001, false}}) {
        TOpticalSystem system;
        BuildRod(system, 0.5, c.length);
        system.Info.EnablePipe = 1;
        TCurrentRay ray = EnteringRay();
        Mem<TIntersectionPoint> path;
        EXPECT_EQ(system.TraceRay(ray, 2, &path, 0), c.passes ? 1 : 0) << c.reflections;
        // Passed: the entry, the reflections, the far end, the image and the
        // stop record; lost: the entry, the 10,000 reflections followed and
        // the stop record.
        EXPECT_EQ(path.rows, c.passes ? c.reflections + 4 : 10002) << c.reflections;
        EXPECT_TRUE(IsStopRecord(path.data[path.rows - 1])) << c.reflections;
    }
}

TEST(LightPipe, ALongRodReflectsAtEveryTurn)
{
    TOpticalSystem system;
    BuildRod(system, 0.5, 400);
    system.Info.EnablePipe = 1;
    TCurrentRay ray = EnteringRay();
    Mem<TIntersectionPoint> path;
    EXPECT_EQ(system.TraceRay(ray, 2, &path, 0), 1);
    const int walls = int(std::floor((400 * std::tan(30 * kDegree) + 0.5) / 1.0));
    EXPECT_EQ(walls, 231);
    ASSERT_EQ(path.rows, walls + 4);
    for (int k = 1; k <= walls; ++k)
        EXPECT_NEAR(std::fabs(path.data[k].Point.y), 0.5, 1e-9) << k;
    EXPECT_NEAR(system.TraceResult.RefSegments.data[1], 400 / std::cos(30 * kDegree), 1e-9);
}

}  // namespace
