// One call of each name that the editor, the analyses and the file reader
// use of the tracer, in the shape they call it.

#include <gtest/gtest.h>

#include "fixture.h"
#include "model/system.h"
#include "trace/frames.h"

namespace {

TEST(TracerNames, FramesTraceAndPipes)
{
    // Each pointer spells out the full signature, so a changed parameter, return type or const
    // stops the build here. The type also picks one overload where a name has several, as with
    // ToSurfaceFrame. Default arguments are not part of a pointer's type, so the calls below pass
    // every argument.
    DPOINT3 (TOpticalSystem::*getPosition)(int, int, int) const = &TOpticalSystem::GetSurfacePosition;
    void (TOpticalSystem::*setPosition)(int, int, DPOINT3, int) = &TOpticalSystem::SetSurfacePosition;
    DPOINT3 (TOpticalSystem::*getAngles)(int, int, int) const = &TOpticalSystem::GetSurfaceAngles;
    void (TOpticalSystem::*setAngles)(int, int, DPOINT3, DPOINT3, int) = &TOpticalSystem::SetSurfaceAngles;
    int (TOpticalSystem::*trace)(TCurrentRay&, int, Mem<TIntersectionPoint>*, int) = &TOpticalSystem::TraceRay;
    TIntersectionPoint (TOpticalSystem::*toFrame)(int, DPOINT3, DPOINT3) const = &TOpticalSystem::ToSurfaceFrame;
    DPOINT3 (TSurface::*rotate)(const DPOINT3&, int) const = &TSurface::Rotate;
    DPOINT3 (TSurface::*rotateVector)(const DPOINT3&, int) const = &TSurface::RotateVector;
    int (TSurface::*inAperture)(TCurrentRay&, double, double, double) const = &TSurface::InAperture;
    int (TSurface::*traceSurface)(TCurrentRay&) = &TSurface::TraceRay;
    int (TSurface::*paraxial)(TCurrentRay&, int) = &TSurface::TraceParaxial;
    int (TSurface::*newton)(DPOINT3&, const DPOINT3&, DPOINT3&) = &TSurface::IntersectNewton;
    void (TPipeSurface::*setup)(TSurface*, TSurface*, double) = &TPipeSurface::Setup;
    int (TPipeSurface::*tracePipe)(TCurrentRay&) = &TPipeSurface::TraceRay;
    DPOINT3 (*turnOffset)(DPOINT3, DPOINT3, DPOINT3, int) = &TurnOffset;

    TOpticalSystem system;
    BuildRod(system);
    TSurface& s = *system.Surfaces.data[1];
    // The ray starts 1 in front of the first plane and runs along the axis of the rod.
    TCurrentRay ray = MakeRay({-1, 0, 0}, {1, 0, 0});
    Mem<TIntersectionPoint> path;
    EXPECT_EQ((system.*trace)(ray, 1, &path, 0), 1);
    EXPECT_EQ(path.rows, 4);
    // The second plane stands at x = 20, the default length of the rod.
    EXPECT_EQ((system.*getPosition)(1, 0, 1).x, 20);
    (system.*setPosition)(2, 1, {10, 0, 0}, 0);
    EXPECT_EQ((system.*getAngles)(1, 0, 0).y, 0);
    (system.*setAngles)(2, 1, {}, {}, 0);
    // The zero angles here, and a position that surface 2 already has (10 behind surface 1), leave
    // the rod as built, so the checks that follow can use its original numbers.
    system.RotateSurfaceAbout(2, 1, {});
    system.RotateSurfaceAboutPoint(2, {}, {});
    system.RotateSurfacesAbout(1, -1, 1, {});
    system.RotateSurfacesAboutPoint(1, -1, {}, {});
    const TIntersectionPoint record = (system.*toFrame)(1, path.data[1].Point, path.data[1].Direction);
    // The form that takes a whole record must agree with the one that takes point and direction
    // apart.
    EXPECT_EQ(system.ToSurfaceFrame(1, path.data[1]).Point.x, record.Point.x);
    // The surface has no tilt, so the vector comes back unchanged in either direction.
    EXPECT_EQ((s.*rotate)({1, 2, 3}, 0).y, 2);
    EXPECT_EQ((s.*rotateVector)({1, 2, 3}, 1).z, 3);
    EXPECT_EQ((s.*inAperture)(ray, 0, 0, 0), 1);
    // The trace takes its ray by reference and changes it, so a fresh one is made for the single
    // surface.
    ray = MakeRay({-1, 0, 0}, {1, 0, 0});
    EXPECT_EQ((s.*traceSurface)(ray), 1);
    EXPECT_EQ((s.*paraxial)(ray, 0), 1);
    DPOINT3 p, normal;
    EXPECT_EQ((s.*newton)(p, {1, 0, 0}, normal), 1);  // a plane: no search, the normal stays 0
    EXPECT_EQ(normal.x, 0);
    (s.Pipe.get()->*setup)(system.Surfaces.data[0], &s, 1.0);
    // The ray runs parallel to the wall of the pipe, and the expected result is -4, not the 1 of
    // the surface calls.
    EXPECT_EQ((s.Pipe.get()->*tracePipe)(ray), -4);
    // With zero angles the offset is just added to the pivot: 1 + 1 = 2.
    EXPECT_EQ(turnOffset({1, 0, 0}, {1, 0, 0}, {}, 1).x, 2);
    // A default record points along x, so its direction is a unit vector and not zero.
    EXPECT_EQ(TIntersectionPoint().Direction.x, 1);
}

}  // namespace
