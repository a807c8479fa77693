// Ray set-up from field and pupil coordinates, and the search for the stop,
// the pupils and the chief ray.

#include <gtest/gtest.h>

#include <cmath>

#include "expect.h"
#include "fixture.h"
#include "model/system.h"

namespace {

// Height of the chief ray of the field at the stop's vertex plane, measured
// from the stop's aperture centre.
double MissAtStop(TOpticalSystem& system, double field)
{
    // The pupil centre in system.Info sets this ray, so FindChiefRay must have run for the same
    // field first; otherwise the result measures the miss of an older pupil.
    TCurrentRay chief = system.SetupRay(field, 0, 0, 0);
    // With the bounds ignored, a ray that an aperture would clip can still go on to the stop and
    // give a height there.
    chief.IgnoreApertures = 1;
    Mem<TIntersectionPoint> path;
    system.TraceRay(chief, 1, &path, 0);
    const int s = system.Info.StopSurface;
    // The height is taken in the stop's own frame, so a tilt or decentre of that surface does not
    // enter it. The sign is kept: positive means the ray passes above the aperture centre.
    return system.ToSurfaceFrame(s, path.data[s]).Point.y - system.Surfaces.data[s]->General.BoundPosYExt;
}

TEST(RaySetup, AxialRayOfAnObjectAtInfinity)
{
    TOpticalSystem system;
    BuildCookeTriplet(system);
    SystemModified = 1;
    ASSERT_EQ(system.Update(0, 0), 1);
    const TCurrentRay ray = system.SetupRay(0, 0, 0, 0);
    EXPECT_POINT_NEAR(ray.Direction, (DPOINT3{1, 0, 0}), 1e-15);
    EXPECT_NEAR(ray.Point.y, system.Info.EntrancePupil.y, 1e-15);
    EXPECT_EQ(ray.Status, 1);
    // A pupil point moves the ray sideways, a field angle turns it.
    const TCurrentRay up = system.SetupRay(0, 0, 3, -2);
    EXPECT_NEAR(up.Point.y - ray.Point.y, 3, 1e-12);
    EXPECT_NEAR(up.Point.z - ray.Point.z, -2, 1e-12);
    const TCurrentRay tilted = system.SetupRay(10, 0, 0, 0);
    // The field is an angle in degrees. The factor is pi/180 cut to 14 decimals, and the tolerance
    // depends on it: the full value would shift the tangent at 10 degrees by about 3e-14, well
    // over 1e-15.
    EXPECT_NEAR(tilted.Direction.y / tilted.Direction.x, std::tan(10 * 0.01745329251994), 1e-15);
}

TEST(RaySetup, FiniteObjectInThePupilPlaneGivesNinetyDegreesAtTheEdge)
{
    TOpticalSystem system;
    BuildSystem(system, {{.Thickness = 10}, {}});
    system.Info.ObjectFinite = 1;
    system.Info.EntrancePupil = {};
    system.Info.EntrancePupilDiameter = 8;
    const TCurrentRay edge = system.SetupRay(0, 0, 4, 0);
    // Pupil height 4 is half the diameter 8, the very edge. With no distance between object and
    // pupil, the ray runs straight up, with no axial part.
    EXPECT_NEAR(edge.Direction.x, 0, 1e-15);
    EXPECT_NEAR(edge.Direction.y, 1, 1e-15);
    system.Info.EntrancePupilDiameter = 0;
    // A zero diameter must not lead to a division by zero: the same pupil point now gives exactly
    // the axial direction.
    EXPECT_POINT_NEAR(system.SetupRay(0, 0, 4, 0).Direction, (DPOINT3{1, 0, 0}), 0);
}

TEST(RaySetup, IndicesBeyondTheLastSurface)
{
    TOpticalSystem system;
    BuildSystem(system, {{.Thickness = 10}, {.Thickness = 10}, {}});
    // The valid indices are 0 to 2, so 3 is the first one past the end. The sign does not count
    // towards the range, hence -3 fails as well.
    for (int i : {3, -3, 7}) {
        EXPECT_EQ(system.SetupRayFromPoint(i, 0, 0, 0, 0).Status, -5) << i;
        EXPECT_EQ(system.SetupRayToSurface(i, 0, 0, 0, 0, 0).Status, -5) << i;
    }
    // A negative index starts at the surface of that number and sends the ray backwards: surface 2
    // lies at x = 10 + 10 = 20, and the direction is -1.
    const TCurrentRay back = system.SetupRayFromPoint(-2, 1, 0, 0, 0);
    EXPECT_EQ(back.Status, 1);
    EXPECT_POINT_NEAR(back.Point, (DPOINT3{20, 1, 0}), 0);
    EXPECT_POINT_NEAR(back.Direction, (DPOINT3{-1, 0, 0}), 0);
    // Aimed at the point (2, 0) of the next surface at a distance.
    const TCurrentRay aimed = system.SetupRayToSurface(0, 1, 0, 2, 0, 0);
    // From height 1 to height 2 over a thickness of 10 the slope is (2 - 1) / 10 = 0.1.
    EXPECT_NEAR(aimed.Direction.y / aimed.Direction.x, 0.1, 1e-15);
}

TEST(ChiefRay, TwoSurfacesWithTheObjectAtInfinity)
{
    TOpticalSystem system;
    BuildSystem(system, {{.Thickness = 10, .HalfAperture = 3}, {.HalfAperture = 100}});
    SystemModified = 1;
    EXPECT_EQ(system.Update(0, 0), 1);
    EXPECT_EQ(system.Info.StopSurface, 0);
    EXPECT_EQ(system.Info.EntrancePupil.x, 0);
    EXPECT_EQ(system.Info.EntrancePupilDiameter, 6);
    // Naper counts surfaces from one, StopSurface from zero.
    EXPECT_EQ(system.Info.Naper, 1);
    EXPECT_EQ(system.Info.Dentr, 6);
}

TEST(ChiefRay, FixedStopAndPupil)
{
    TOpticalSystem system;
    BuildCookeTriplet(system);
    system.Info.Naper = 3;
    ASSERT_EQ(system.FindChiefRay(0, 0), 1);
    EXPECT_EQ(system.Info.StopSurface, 2);
    EXPECT_EQ(system.Info.Naper, 3);
    // With this set the search replaces the preset stop: Naper goes from 3 to 6.
    system.Info.AutoSetPupilParameters = 1;
    ASSERT_EQ(system.FindChiefRay(0, 0), 1);
    EXPECT_EQ(system.Info.StopSurface, 5);
    EXPECT_EQ(system.Info.Naper, 6);

    // A given entrance-pupil diameter scales the exit pupil with it.
    TOpticalSystem lens;
    BuildSystem(lens, {{.Thickness = 20, .HalfAperture = 100}, {.R = 100, .Type = 1, .Index = 1.5, .HalfAperture = 2.5},
                       {.R = -100, .Type = 1, .Thickness = 100, .HalfAperture = 5}, {.HalfAperture = 100}},
               {-20, 0, 0});
    ASSERT_EQ(lens.FindChiefRay(0, 0), 1);
    // Nothing bends the beam ahead of surface 1, so the entrance pupil is as wide as its aperture,
    // 2 * 2.5 = 5. The 10 given below is therefore a factor of 2.
    ASSERT_NEAR(lens.Info.EntrancePupilDiameter, 5, 1e-9);
    const double exit = lens.Info.ExitPupilDiameter;
    lens.Info.Dentr = 10;
    lens.Info.Naper = 0;  // the stop is found, only the pupil is given
    ASSERT_EQ(lens.FindChiefRay(0, 0), 1);
    EXPECT_EQ(lens.Info.EntrancePupilDiameter, 10);
    EXPECT_EQ(lens.Info.Dentr, 10);
    EXPECT_NEAR(lens.Info.ExitPupilDiameter, 2 * exit, 1e-12);
}

TEST(ChiefRay, FieldZeroAimsAtTheApertureCentre)
{
    TOpticalSystem system;
    BuildSystem(system, {{.Thickness = 20, .HalfAperture = 100}, {.R = 100, .Type = 1, .Index = 1.5, .HalfAperture = 5},
                         {.R = -100, .Type = 1, .Thickness = 100, .HalfAperture = 10}, {.HalfAperture = 100}},
                {-20, 0, 0});
    system.Surfaces.data[1]->General.BoundPosYExt = 0.5;
    ASSERT_EQ(system.FindChiefRay(0, 0), 1);
    EXPECT_EQ(system.Info.StopSurface, 1);
    // The plane in front has no power, so the pupil centre has the same 0.5 offset as the stop's
    // aperture.
    EXPECT_NEAR(system.Info.EntrancePupil.y, 0.5, 1e-5);
}

TEST(ChiefRay, TripletChiefRaysPassTheStopCentre)
{
    TOpticalSystem system;
    BuildCookeTriplet(system);
    for (double field : {0.0, 7.0, 11.86}) {
        SCOPED_TRACE(field);
        ASSERT_EQ(system.FindChiefRay(field, 0), 1);
        EXPECT_EQ(system.Info.StopSurface, 5);
        EXPECT_NEAR(MissAtStop(system, field), 0, 1e-3);
    }
}

TEST(ChiefRay, NotBracketedKeepsThePupilCentres)
{
    TOpticalSystem system;
    BuildCookeTriplet(system);
    // A successful search first gives the pupils off-axis values that the failing one could spoil.
    ASSERT_EQ(system.FindChiefRay(11.86, 0), 1);
    const DPOINT3 entrance = system.Info.EntrancePupil, exit = system.Info.ExitPupil;
    PendingStatusMessage.clear();
    EXPECT_EQ(system.FindChiefRay(30, 0), 0);
    EXPECT_EQ(LastTraceWarning, "Chief ray in beam 30 does not pass!");
    EXPECT_EQ(system.Info.EntrancePupil.y, entrance.y);
    EXPECT_EQ(system.Info.EntrancePupil.z, entrance.z);
    EXPECT_EQ(system.Info.ExitPupil.y, exit.y);
    EXPECT_EQ(system.Info.ExitPupil.z, exit.z);
    // This global outlives the test, so it is emptied for those that run after it.
    PendingStatusMessage.clear();
}

TEST(ChiefRay, FailuresGiveMinusOne)
{
    TOpticalSystem one;
    BuildSystem(one, {{}});
    // A single surface gives -1, distinct from the 0 of a chief ray that does not pass.
    EXPECT_EQ(one.FindChiefRay(0, 0), -1);
}

}  // namespace
