// One call of each service name of the system file, the preparation, the
// ray set-up, the first-order data, the beams and the shape operations, in
// the shapes their callers use.

#include <gtest/gtest.h>

#include <memory>

#include "fixture.h"
#include "model/system.h"
#include "trace/beams.h"

TEST(ServiceNames, SystemFileAndPreparation)
{
    TOpticalSystem system;
    system.MakeNew();
    EXPECT_EQ(system.SurfaceCount(), 2);
    EXPECT_GE(system.Prepare(0, 1, 0), 0);
    // The result is an error text, so an empty string means that the indices were found.
    EXPECT_EQ(system.CalcRefractiveIndices(0.55), "");
    EXPECT_EQ(system.CalcRefractiveIndices(0.55, 0, 0), "");
    system.ApplyThermalExpansion();
    RoundUpToPowerOfTwo(system);
    // A file that cannot be opened is reported by the return value 0; the write below reports
    // success with 1.
    EXPECT_EQ(system.ReadFile("/nonexistent/file.os", 0), 0);
    const std::string path = ::testing::TempDir() + "/names7.os";
    EXPECT_EQ(system.WriteFile(path.c_str()), 1);
    std::remove(path.c_str());
}

TEST(ServiceNames, RaysAndFirstOrder)
{
    TOpticalSystem system;
    BuildCookeTriplet(system);
    SystemModified = 1;
    EXPECT_EQ(system.Update(0, 0), 1);
    EXPECT_EQ(system.FindChiefRay(5, 0), 1);
    TCurrentRay ray = system.SetupRay(5, 0, 1, 0);
    EXPECT_EQ(ray.Status, 1);
    EXPECT_EQ(system.SetupRayToSurface(0, 0, 0, 1, 0, 0).Status, 1);
    TCurrentRay fromPoint = system.SetupRayFromPoint(1, 1, 0, 0, 0);
    // A null path asks for the trace without a record of its points; the call below passes a list
    // to be filled.
    EXPECT_EQ(system.TraceParaxialRay(fromPoint, 0, -1, nullptr), 1);
    Mem<TIntersectionPoint> path;
    EXPECT_EQ(system.TraceParaxialRay(ray, 0, system.SurfaceCount() - 1, &path), 1);
    system.ComputeDiscrete();
    TBeamsPar beams(1);
    system.SetupBeams(system.Info.AlfaM, beams);
    system.BuildRayFans(nullptr, nullptr);
    system.SetBestImagePlane(&system.Info.AlfaM, nullptr);
    system.Reverse();
    LastTraceWarning.clear();
    EXPECT_TRUE(PendingStatusMessage.empty());
    const double h[] = {1, -1}, s[] = {0.01, -0.01};
    // The heights run as h - s * x: 1 - 0.01 * 100 and -1 + 0.01 * 100 are both 0, so the two rays
    // cross at 100.
    EXPECT_NEAR(BestFocusOfFan(h, s, 2), 100, 1e-3);
    // At 0 the fan is still closing towards that crossing, hence a negative slope of its width.
    EXPECT_LT(FanWidthSlope(0, h, s, 2), 0);
    EXPECT_EQ(FormatScaleLabel(96, 100, 0, 50), " (1:1.4)");
}

TEST(ServiceNames, SurfaceShapes)
{
    TSurface s;
    const double coef[] = {0.02, 0, 1e-6};
    // Three coefficients are stored, the zero in the middle included. GetCoefficients with a null
    // target only returns their number, and a clone must report the same.
    EXPECT_EQ(s.SetShape(5, coef, 3), 1);
    EXPECT_EQ(s.GetType(), 5);
    EXPECT_EQ(s.GetCoefficients(nullptr), 3);
    // The caller owns the clone, so the smart pointer frees it.
    std::unique_ptr<TSurface> copy(s.Clone());
    EXPECT_EQ(copy->GetCoefficients(nullptr), 3);
    s.SetShape(0, coef, 0);
    s.General.HalfDextY = 5;
    double radius = 0;
    s.MidHitPoint(&radius);
    // MidHitPoint hands back the radius through its pointer, here the half-aperture of 5 set
    // above.
    EXPECT_EQ(radius, 5);
    DPOINT profile[3];
    // The last argument exists as one DPOINT and as two doubles; both overloads are called.
    EXPECT_EQ(s.GetProfile(3, profile, 1, 0, DPOINT{}), 1);
    EXPECT_EQ(s.GetProfile(3, profile, 1, 0, 0.0, 0.0), 1);
    int hit = 0;
    s.PointAt(1, &hit);
    s.PointAt3D(1, 0, &hit);
    s.General.Glass = "1.5";
    // A number written as text is accepted as a glass, without a catalogue name.
    EXPECT_EQ(s.CheckGlass(0.55, 20, 760), 1);
}
