/*
 * Checks the ray records that a trace works on: a single ray, the beams that hold rays, and the
 * reference data for path differences. Rays are aimed either at a second point or by angles,
 * chosen by the last argument of Set. Beams are emptied and configured by Init, and a TEikonalInfo
 * is sized to its system by Setup before use and cleared by Reset.
 */
#include "model/rays.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "model/system.h"

namespace {

void ExpectPoint(const DPOINT3& p, double x, double y, double z)
{
    EXPECT_DOUBLE_EQ(p.x, x);
    EXPECT_DOUBLE_EQ(p.y, y);
    EXPECT_DOUBLE_EQ(p.z, z);
}

TEST(CurrentRay, ConstructionClearsTheStatusFields)
{
    TCurrentRay ray(1, 2, 3);
    ExpectPoint(ray.Point, 1, 2, 3);
    ExpectPoint(ray.Direction, 0, 0, 1);
    EXPECT_EQ(ray.Status, 1);
    EXPECT_EQ(ray.IgnoreApertures + ray.Stopped + ray.FailedSurface, 0);
    EXPECT_EQ(ray.SegmentLength, 0);
}

TEST(CurrentRay, SetByPoints)
{
    TCurrentRay ray;
    ray.Status = -3;
    ray.Set(0, 0, 0, 2, 0, 0, 1);
    ExpectPoint(ray.Point, 0, 0, 0);
    ExpectPoint(ray.Direction, 1, 0, 0);
    EXPECT_EQ(ray.Status, -3);  // the status is the trace's

    // The direction is the difference of the points scaled to length 1: (0, 3, 4) / 5 = (0, 0.6,
    // 0.8).
    ray.Set(DPOINT3{1, 1, 1}, DPOINT3{1, 4, 5}, 1);
    ExpectPoint(ray.Point, 1, 1, 1);
    ExpectPoint(ray.Direction, 0, 0.6, 0.8);

    // Equal points: the point moves, the direction stays.
    ray.Set(7, 8, 9, 7, 8, 9, 1);
    ExpectPoint(ray.Point, 7, 8, 9);
    ExpectPoint(ray.Direction, 0, 0.6, 0.8);
}

TEST(CurrentRay, SetByAngles)
{
    TCurrentRay ray;
    ray.Set(0, 0, 5, 10, 2, 3, 0);
    ExpectPoint(ray.Direction, 1, 0, 0);
    ExpectPoint(ray.Point, 5, 2, 3);

    const double a = 30 * 0.01745329251994;
    // The third argument moves the start back along x: from x = 10 by 4 to 6. The point slides
    // along the ray, so y drops by 4 * tan(30°), about 2.31, and the ray still passes through (10,
    // 0, 0).
    ray.Set(30, 0, 4, 10, 0, 0, 0);
    ExpectPoint(ray.Direction, std::cos(a), std::sin(a), 0);
    ExpectPoint(ray.Point, 6, -4 * std::sin(a) / std::cos(a), 0);

    // b turns the ray towards z.
    ray.Set(0, 30, 0, 1, 0, 0, 0);
    ExpectPoint(ray.Direction, std::cos(a), 0, std::sin(a));
}

TEST(BeamsPar, ConstructionAndInit)
{
    TBeamsPar beams(1);
    EXPECT_EQ(beams.GetMode(), 1);
    EXPECT_EQ(beams.ObjectMode, 0);
    EXPECT_EQ(beams.BeamCount, 1);
    EXPECT_EQ(beams.RaysPerBeam, 5);
    EXPECT_EQ(beams.Beams.rows, 0);

    beams.Beams.Resize(3, 1);
    beams.Beams.data[1].Rays.Resize(4, 1);
    beams.ObjectMode = 1;
    // Init always drops the beams, but 0 for the ray count and -1 for the object mode keep the
    // present settings.
    EXPECT_TRUE(beams.Init(0, -1).empty());
    EXPECT_EQ(beams.Beams.data, nullptr);
    EXPECT_EQ(beams.RaysPerBeam, 5);
    EXPECT_EQ(beams.ObjectMode, 1);

    // A negative count is taken by magnitude, so -7 gives 7 rays.
    beams.Init(-7, 0);
    EXPECT_EQ(beams.RaysPerBeam, 7);
    EXPECT_EQ(beams.ObjectMode, 0);
    beams.Init(51, 1);
    EXPECT_EQ(beams.RaysPerBeam, 51);
    EXPECT_EQ(beams.ObjectMode, 1);
    beams.SetMode(0);
    EXPECT_EQ(beams.Mode, 0);
}

// The count comes from the system file; its magnitude must not overflow.
TEST(BeamsPar, InitWithTheSmallestIntGivesTheLargest)
{
    TBeamsPar beams(1);
    beams.Init(INT_MIN, -1);
    EXPECT_EQ(beams.RaysPerBeam, INT_MAX);
}

TEST(BeamsPar, ClearTwiceIsHarmless)
{
    TBeamsPar beams(1);
    beams.Beams.Resize(2, 1);
    beams.Beams.data[0].Rays.Resize(3, 1);
    beams.BeamCount = 2;
    beams.Clear();
    beams.Clear();
    EXPECT_EQ(beams.Beams.rows * beams.Beams.cols, 0);
    // Clear releases the beams only; the count and the mode are settings and stay for the next
    // filling.
    EXPECT_EQ(beams.BeamCount, 2);
    EXPECT_EQ(beams.Mode, 1);
}

TEST(BeamsPar, RayCellsAndBeamCopies)
{
    Mem<TCurrentRay> rays(2, 2);
    for (int k = 0; k < 4; ++k) {
        ExpectPoint(rays.data[k].Direction, 0, 0, 1);
        EXPECT_EQ(rays.data[k].Status, 1);
    }

    Mem<TRaysPar> source(2, 1);
    source.data[0].Start = {1, 2, 3};
    source.data[0].Rays.Resize(3, 1);
    source.data[0].Rays.data[2].Point = {4, 5, 6};
    source.data[1].Rays.Resize(1, 1);
    Mem<TRaysPar> copy;
    // The copy has to go down two levels, beams and their rays. Changing the source afterwards
    // shows that the inner ray tables are separate too.
    copy = source;
    ASSERT_EQ(copy.rows, 2);
    ExpectPoint(copy.data[0].Start, 1, 2, 3);
    ASSERT_EQ(copy.data[0].Rays.rows, 3);
    EXPECT_NE(copy.data[0].Rays.data, source.data[0].Rays.data);
    ExpectPoint(copy.data[0].Rays.data[2].Point, 4, 5, 6);
    EXPECT_EQ(copy.data[1].Rays.rows, 1);
    source.data[0].Rays.data[2].Point = {0, 0, 0};
    ExpectPoint(copy.data[0].Rays.data[2].Point, 4, 5, 6);

    TRaysPar beam;
    ExpectPoint(beam.Start, 0, 0, 0);
    EXPECT_EQ(beam.Rays.rows, 0);
}

TEST(EikonalInfo, ResetAndSetup)
{
    TEikonalInfo info;
    EXPECT_EQ(info.TraceKind, 0);
    EXPECT_EQ(info.ReferenceSet, 0);
    EXPECT_EQ(info.Transmission, 1.0);
    EXPECT_EQ(info.RefSegments.rows, 0);

    TOpticalSystem system;
    for (int i = 0; i < 3; ++i)
        system.AddSurface(new TSurface);
    // Stale values are put in first, so the zeros below come from Setup and not from construction.
    info.RefPathLength = info.RefEndY = info.RefEndZ = 9;
    info.Transmission = 0.5;
    info.Setup(system, 1);
    EXPECT_EQ(info.ReferenceSet, 1);
    EXPECT_EQ(info.TraceKind, 1);
    EXPECT_EQ(info.Transmission, 1.0);
    EXPECT_EQ(info.RefPathLength + info.RefEndY + info.RefEndZ, 0);
    // One segment for each surface, all starting at zero; a system without surfaces gives an empty
    // table.
    ASSERT_EQ(info.RefSegments.rows, 3);
    EXPECT_EQ(info.RefSegments.cols, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(info.RefSegments.data[i], 0);

    info.PathDifference = 2;
    info.Transmission = 0.25;
    info.Reset(1);
    EXPECT_EQ(info.PathDifference, 0);
    EXPECT_EQ(info.Transmission, 1.0);
    // After Reset the reference no longer counts as set.
    EXPECT_EQ(info.ReferenceSet, 0);

    TOpticalSystem empty;
    info.Setup(empty, 1);
    EXPECT_EQ(info.RefSegments.rows * info.RefSegments.cols, 0);
}

}  // namespace
