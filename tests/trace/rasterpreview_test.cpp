// The raster preview sampler.

#include <gtest/gtest.h>

#include <cmath>

#include "expect.h"
#include "raster_fixture.h"
#include "trace/rasterpreview.h"

namespace {

// A plane raster surface with the default zone and a square outer bound of
// half size 50 (scale 3.6).
void MakeSquare(TSurface& s, int type = 0, double R = 0, double Ex = 0)
{
    MakeRasterSurface(s, type, R, 1, Ex);
    s.General.BoundTypeExt = 1;
    s.General.HalfDextX = s.General.HalfDextY = 50;
}

TEST(RasterPreview, LensletDepthsScaled)
{
    TSurface s;
    MakeSquare(s);
    // (u, v) = (0.6, 0.64): z = 10, y = 14, on the lenslet at (10, 10) at rho 4.
    const double depth = 3.6 * (20 - std::sqrt(400.0 - 16));
    double first, second, third;
    EXPECT_EQ(SetRasterContext(&s, 0, 0), 1);
    RasterPreviewPoint(0.6, 0.64, first, second, third);
    EXPECT_POINT_NEAR((DPOINT3{first, second, third}), (DPOINT3{36, 50.4, -depth}), 1e-9);
    EXPECT_NEAR(depth, 1.4546954, 1e-7);
    EXPECT_POINT_NEAR(RasterSurfacePoint(0.6, 0.64), (DPOINT3{36, 50.4, -depth}), 1e-9);

    SetRasterContext(&s, 0, 1);
    RasterPreviewPoint(0.6, 0.64, first, second, third);
    EXPECT_NEAR(third, depth, 1e-9);

    // Ring mode: the corner lies outside the ring and stays flat.
    SetRasterContext(&s, 1, 0);
    EXPECT_POINT_NEAR(RasterSurfacePoint(1, 1), (DPOINT3{180, 180, 0}), 1e-12);
}

TEST(RasterPreview, WithoutASurfaceThePointIsZero)
{
    SetRasterContext(nullptr, 0, 0);
    EXPECT_POINT_NEAR(RasterSurfacePoint(0.3, 0.7), (DPOINT3{}), 0);
}

TEST(RasterPreview, RoundBoundsAreSampledAsRings)
{
    TSurface s;
    MakeSquare(s);
    s.General.BoundTypeExt = 0;
    s.General.HalfDintY = 10;
    SetRasterContext(&s, 0, 0);
    // u = 0.5: radius 30; v = 0.25: a quarter turn, onto the y axis, where
    // a lenslet is centred.
    EXPECT_POINT_NEAR(RasterSurfacePoint(0.5, 0.25), (DPOINT3{0, 108, 0}), 1e-9);
}

TEST(RasterPreview, ParaboloidCarrierGivesFiniteDepths)
{
    TSurface s;
    MakeSquare(s, 2, 100, 1);
    SetRasterContext(&s, 0, 0);
    for (double u : {0.0, 0.3, 0.6, 1.0}) {
        const DPOINT3 p = RasterSurfacePoint(u, 0.64);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << u;
    }
    // The depth is measured from half the paraboloid's depth at the edge,
    // hY^2 / (2 R) = 12.5; the vertex (outside the zone) lies at 0.
    EXPECT_NEAR(RasterSurfacePoint(0.5, 0.5).z, 3.6 * 6.25, 1e-12);
}

}  // namespace
