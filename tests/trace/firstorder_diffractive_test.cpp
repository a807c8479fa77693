#include <gtest/gtest.h>

#include <cmath>

#include "expect.h"
#include "fixture.h"
#include "model/system.h"

namespace {

enum class Element { PhasePolynomial, Recording };

// Air, with an object surface 10 in front of a plane holographic lens of
// f = 100 at x = 0, an optional stop of radius 2 at x = 50, and the image
// plane at x = 100; prepared at the working wavelength.
void BuildHolographicLens(TOpticalSystem& system, Element kind, bool stop, int realRays)
{
    system.Info.ObjectFinite = 0;
    system.Info.ImageFinite = 1;
    system.Info.FirstOrderByRealRays = realRays;
    if (stop)
        BuildSystem(system, {{.Thickness = 10, .HalfAperture = 100},
                             {.Thickness = 50, .HalfAperture = 20},
                             {.Thickness = 50, .HalfAperture = 2},
                             {.HalfAperture = 100}},
                    {-10, 0, 0});
    else
        BuildSystem(system, {{.Thickness = 10, .HalfAperture = 100}, {.Thickness = 100, .HalfAperture = 20}, {.HalfAperture = 100}},
                    {-10, 0, 0});
    TSurface& element = *system.Surfaces.data[1];
    if (kind == Element::PhasePolynomial) {
        element.HOE = std::make_unique<THOEParameters>();
        element.HOE->Mhxy = 10;
        element.HOE->Wlh = system.Info.LambdaW;
        element.HOE->Vh = Mem<double>(1, 1);
        element.HOE->Vh.data[0] = -0.5;
    } else {
        element.Hologram = std::make_unique<THologramParameters>();
        element.Hologram->Object = {-1e9, 0, 0};
        element.Hologram->Reference = {-100, 0, 0};
        element.Hologram->LambdaConstr = system.Info.LambdaW;
    }
    SystemModified = 1;
    ASSERT_EQ(system.Prepare(0, 1, 0), 1);
}

struct TCase {
    Element kind;
    double focalLength;
};
const TCase kCases[] = {{Element::PhasePolynomial, 100}, {Element::Recording, 1 / (0.01 - 1e-9)}};

// The first-order power of the holographic lenses converges as their real
// rays do, by either route.
TEST(DiffractiveFirstOrder, FocalLengthAgreesWithRealRays)
{
    for (const TCase& c : kCases)
        for (int realRays : {1, 0}) {
            SCOPED_TRACE(testing::Message() << int(c.kind) << " real rays " << realRays);
            TOpticalSystem system;
            BuildHolographicLens(system, c.kind, false, realRays);
            EXPECT_NEAR(system.Info.FocalLength, c.focalLength, 1e-5 * c.focalLength);

            TCurrentRay ray = MakeRay({-20, 5, 0}, {1, 0, 0});
            ASSERT_EQ(system.Surfaces.data[0]->TraceRay(ray), 1);
            ASSERT_EQ(system.Surfaces.data[1]->TraceRay(ray), 1);
            EXPECT_NEAR(ray.Direction.y / ray.Direction.x, -5 / c.focalLength, 2e-3 * 5 / c.focalLength);
        }
    TOpticalSystem system;
    BuildHolographicLens(system, Element::PhasePolynomial, false, 1);
    TCurrentRay ray = MakeRay({-20, 5, 0}, {1, 0, 0});
    ASSERT_EQ(system.TraceRay(ray, -1, nullptr, 0), 1);
    EXPECT_POINT_NEAR(ray.Direction, (DPOINT3{0.9987492, -0.05, 0}), 5e-8);
}

// Seen through the lens from the object side, the stop 50 behind it is a
// pupil 100 behind it, twice as large: as for a refracting thin lens of
// f = 100 in its place. The pupil search traces backwards through the lens.
TEST(DiffractiveFirstOrder, EntrancePupilOfAStopBehindTheLens)
{
    for (const TCase& c : kCases)
        for (int realRays : {1, 0}) {
            SCOPED_TRACE(testing::Message() << int(c.kind) << " real rays " << realRays);
            TOpticalSystem system;
            BuildHolographicLens(system, c.kind, true, realRays);
            EXPECT_EQ(system.Info.StopSurface, 2);
            // In the frame of the object surface, 10 in front of the lens.
            EXPECT_NEAR(system.Info.EntrancePupil.x, 110, 1e-4);
            EXPECT_NEAR(system.Info.EntrancePupilDiameter, 8, 1e-6);
            EXPECT_NEAR(system.Info.FocalLength, c.focalLength, 1e-5 * c.focalLength);
        }
}

}  // namespace
