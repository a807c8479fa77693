// Surface shape operations: shapes from coefficient lists, the glass behind
// a surface, probe points and profiles, and copies.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "expect.h"
#include "fixture.h"
#include "model/surface.h"

namespace {

// SetShape turns a coefficient list into R, Ex and the list the surface keeps. Types 1 and 2 put
// all they use into R and Ex and keep no list. Type 4 gives R = 1 / (2c), so 0.05 becomes 10, and
// type 5 gives 1 / c, so 0.02 becomes 50. Types 7 and 8 keep exactly three coefficients, padded
// with zeros or cut.
TEST(SetShape, RadiusAndCoefficientsByType)
{
    struct Case {
        int type;
        std::vector<double> coef;
        double R, Ex;
        std::vector<double> kept;
    };
    // For type 4 a coefficient of 1e-11 would mean a radius of 5e10; R is expected to be 0
    // instead, while the coefficient itself is kept.
    const Case cases[] = {
        {0, {}, 0, 0, {}},
        {1, {25}, 25, 0, {}},
        {2, {-200, 1}, -200, 1, {}},
        {2, {-200}, -200, 0, {}},  // a missing coefficient counts as 0
        {3, {-20}, 10, 0, {-20}},
        {4, {0.05}, 10, 0, {0.05}},
        {4, {1e-11}, 0, 0, {1e-11}},
        {5, {0.02, 0, 1e-6}, 50, 0, {0.02, 0, 1e-6}},
        {7, {30}, 30, 0, {30, 0, 0}},
        {8, {30, 5, 6, 7}, 30, 0, {30, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TSurface s;
        // No row expects these values, so a shape that fails to overwrite R or Ex shows up.
        s.General.R = 99;
        s.General.Ex = 9;
        // An empty vector may hand out a null pointer, so the row without coefficients passes a
        // real address with a count of 0.
        const double none = 0;
        ASSERT_EQ(s.SetShape(c.type, c.coef.empty() ? &none : c.coef.data(), static_cast<int>(c.coef.size())), 1);
        EXPECT_EQ(s.GetType(), c.type);
        EXPECT_DOUBLE_EQ(s.General.R, c.R);
        EXPECT_EQ(s.General.Ex, c.Ex);
        // Given a null pointer, GetCoefficients just returns the count; the first call sizes the
        // buffer that the second one fills.
        std::vector<double> out(s.GetCoefficients(nullptr));
        s.GetCoefficients(out.data());
        EXPECT_EQ(out, c.kept);
        EXPECT_EQ(s.Special, !c.kept.empty());
    }
    TSurface s;
    const double coef = 5;
    // Type 1 fails with 0 on a null list or a count of 0, although type 0 in the table accepts a
    // count of 0. Type 12 is accepted but keeps nothing.
    EXPECT_EQ(s.SetShape(1, nullptr, 1), 0);
    EXPECT_EQ(s.SetShape(1, &coef, 0), 0);
    EXPECT_EQ(s.GetType(), 1);
    EXPECT_EQ(s.SetShape(12, &coef, 1), 1);
    EXPECT_EQ(s.GetType(), 12);
    EXPECT_EQ(s.GetCoefficients(nullptr), 0);
}

// IndexBehind holds the old index on entry and the new one on return, so its old sign matters:
// "1.5" after -1.2 becomes -1.5. A minus in the text counts by itself, as "-1.5" after 1.2 shows.
// Text without a usable index returns 0 and leaves 1, or -1 for "15" after -1.2.
TEST(CheckGlass, NumbersAndMirrors)
{
    struct Case {
        const char* glass;
        double before, index;
        int usable;
    };
    const Case cases[] = {
        {"1.5", -1.2, -1.5, 1}, {"1.5", 1.2, 1.5, 1},   {"15", -1.2, -1.0, 0}, {"REFL", 1.2, 1.0, 1},
        {"-1.5", 1.2, -1.5, 1}, {"", 1.2, 1.0, 0},      {"bk7", 1.2, 1.0, 0},  {"10", 1, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glass);
        TSurface s;
        s.General.Glass = c.glass;
        s.General.IndexBehind = c.before;
        EXPECT_EQ(s.CheckGlass(0.55, 20, 760), c.usable);
        EXPECT_EQ(s.General.IndexBehind, c.index);
    }
}

// CheckGlass also derives the diffraction values for the wavelength in its first argument. A
// record that still lacks an input comes out inactive but with finite numbers.
TEST(CheckGlass, DiffractionRecordsWithUndefinedValuesAreInactive)
{
    TSurface s;
    s.HOE = std::make_unique<THOEParameters>();
    s.Hologram = std::make_unique<THologramParameters>();
    s.Grating = std::make_unique<TGratingParameters>();
    s.Hologram->LambdaConstr = 0.5;
    s.Hologram->Reference = {0, 3, 4};
    s.CheckGlass(0.6, 20, 760);
    EXPECT_EQ(s.HOE->Active, 0);
    EXPECT_TRUE(std::isfinite(s.HOE->LambdaRatio));
    EXPECT_EQ(s.Hologram->Active, 0);
    EXPECT_TRUE(std::isfinite(s.Hologram->ObjectInvDistance));
    EXPECT_POINT_NEAR(s.Hologram->ObjectDirection, (DPOINT3{}), 0);
    // Reference {0, 3, 4} is at distance 5, hence the inverse 0.2 and the direction {0, 0.6, 0.8}.
    // The wavelength ratio is 0.6 / 0.5 = 1.2.
    EXPECT_DOUBLE_EQ(s.Hologram->ReferenceInvDistance, 0.2);
    EXPECT_POINT_NEAR(s.Hologram->ReferenceDirection, (DPOINT3{0, 0.6, 0.8}), 1e-15);
    EXPECT_DOUBLE_EQ(s.Hologram->LambdaRatio, 1.2);
    EXPECT_EQ(s.Grating->Lambda, 0.6);

    // Active is worked out inside CheckGlass, so the call has to be repeated once the inputs are
    // filled in.
    s.HOE->Wlh = 0.5;
    s.Hologram->Object = {10, 0, 0};
    s.CheckGlass(0.6, 20, 760);
    EXPECT_EQ(s.HOE->Active, 1);
    EXPECT_DOUBLE_EQ(s.HOE->LambdaRatio, 1.2);
    EXPECT_EQ(s.Hologram->Active, 1);
}

// Heights below the inner half-size 2 lie in the hole, where PointAt still reports a hit. With R =
// 50 the hole's edge is at x = 50 - sqrt(2496), about 0.04, and so are the points at heights 0 and
// 1. Height 6 is on the sphere again, at about 0.361.
TEST(Probes, PointAtInsideACentralHole)
{
    TSurface s;
    s.General.Type = 1;
    s.SetRadius(50);
    s.General.HalfDextX = s.General.HalfDextY = 10;
    s.General.HalfDintX = s.General.HalfDintY = 2;
    const double edge = 50 - std::sqrt(2500 - 4.0);
    int hit = 0;
    const DPOINT centre = s.PointAt(0, &hit);
    EXPECT_EQ(hit, 1);
    EXPECT_NEAR(centre.x, edge, 1e-12);  // on the straight line between the edges
    EXPECT_NEAR(centre.y, 0, 1e-12);
    const DPOINT quarter = s.PointAt(1);
    EXPECT_NEAR(quarter.x, edge, 1e-12);
    EXPECT_NEAR(quarter.y, 1, 1e-12);
    const DPOINT outside = s.PointAt(6);
    EXPECT_NEAR(outside.x, 50 - std::sqrt(2500 - 36.0), 1e-12);
    EXPECT_NEAR(outside.y, 6, 1e-12);
}

// PointAt3D takes y and z in the surface's own frame and returns system coordinates: (2, 3) with
// the vertex at (5, 1, 0) gives (5, 3, 3).
TEST(Probes, PointAt3DOnATiltedPlane)
{
    TSurface s(5, 1, 0);
    s.General.Type = 0;
    s.General.HalfDextX = s.General.HalfDextY = 10;
    int hit = 0;
    EXPECT_POINT_NEAR(s.PointAt3D(2, 3, &hit), (DPOINT3{5, 3, 3}), 1e-12);
    EXPECT_EQ(hit, 1);
    // A turn keeps the distance of 2 from the vertex, and in the surface frame the point must
    // still have x = 0.
    s.SetAngles(0, 0, 0.3);
    const DPOINT3 p = s.PointAt3D(2, 0, &hit);
    EXPECT_NEAR(Abs(p - DPOINT3{5, 1, 0}), 2, 1e-12);
    EXPECT_NEAR(s.Rotate(p - s.General.Vertex, 0).x, 0, 1e-12);
    s.PointAt3D(20, 0, &hit);  // outside the aperture
    EXPECT_EQ(hit, 0);
}

// The five points sit 45 degrees apart on the circle, not at equal heights: the second has y =
// 7.07 rather than 5. The half-width of 20 exceeds the radius, so the profile ends at y = 10 and
// -10.
TEST(Probes, ProfileOfASphereSpansItsHalfCircle)
{
    TSurface s;
    s.General.Type = 1;
    s.SetRadius(10);
    s.General.HalfDextX = s.General.HalfDextY = 10;
    DPOINT out[5];
    ASSERT_EQ(s.GetProfile(5, out, 1, 20, DPOINT{}), 1);
    const double r = std::sqrt(0.5) * 10;
    const DPOINT expected[] = {{10, 10}, {10 - r, r}, {0, 0}, {10 - r, -r}, {10, -10}};
    for (int i = 0; i < 5; ++i) {
        // At the rim a height error d shifts x by about sqrt(20 d), so rounding alone can reach
        // 1e-7; hence the wide tolerance.
        EXPECT_NEAR(out[i].x, expected[i].x, 1e-6) << i;
        EXPECT_NEAR(out[i].y, expected[i].y, 1e-6) << i;
    }
    // The other side and the outer aperture with its offset (half-width 0).
    s.General.BoundPosYExt = 1;
    // The aperture reaches from 1 - 10 = -9 to 1 + 10 = 11, but the sphere ends at 10. Side -1
    // runs from the bottom up.
    ASSERT_EQ(s.GetProfile(3, out, -1, 0, 0.0, 5.0), 1);
    EXPECT_NEAR(out[0].y, -9, 1e-9);
    EXPECT_NEAR(out[2].y, 10, 1e-9);
    EXPECT_EQ(s.GetProfile(1, out, 1, 5, DPOINT{}), 0);

    TSurface plane;
    plane.General.Type = 0;
    plane.General.HalfDextY = 4;
    ASSERT_EQ(plane.GetProfile(3, out, 1, 0, DPOINT{}), 1);
    EXPECT_EQ(out[0].y, 4);
    EXPECT_EQ(out[1].y, 0);
    EXPECT_EQ(out[2].y, -4);
}

// Bound type 3 takes the half-diagonal as radius, sqrt(4 * 4 + 2 * 2); types 2 and 0 give 4, the
// half-size in y.
TEST(Probes, MidHitPointAndRadius)
{
    TSurface s;
    s.General.Type = 0;
    s.General.BoundTypeExt = 3;
    s.General.HalfDextY = 4;
    s.General.HalfDextX = 2;
    double radius = 0;
    EXPECT_POINT_NEAR(s.MidHitPoint(&radius), (DPOINT3{}), 1e-15);
    EXPECT_DOUBLE_EQ(radius, std::sqrt(20.0));
    s.General.BoundTypeExt = 2;
    s.MidHitPoint(&radius);
    EXPECT_EQ(radius, 4);
    s.General.BoundTypeExt = 0;
    s.SetPosition(3, 1, 0);
    EXPECT_POINT_NEAR(s.MidHitPoint(&radius), (DPOINT3{3, 1, 0}), 1e-12);
    EXPECT_EQ(radius, 4);
}

TEST(Clone, AHologramSurfaceTracesLikeItsSource)
{
    TOpticalSystem system;
    BuildSystem(system, {{.Thickness = 10, .HalfAperture = 100},
                         {.R = 80, .Type = 1, .Index = 1.5, .Thickness = 20, .HalfAperture = 20, .Tilt = {0, 0.05, 0.1}},
                         {.HalfAperture = 100}});
    TSurface& source = *system.Surfaces.data[1];
    source.Hologram = std::make_unique<THologramParameters>();
    source.Hologram->Object = {-100, 5, 0};
    source.Hologram->Reference = {-200, 0, 3};
    source.Hologram->LambdaConstr = 0.6;
    source.HOE = std::make_unique<THOEParameters>();
    source.HOE->Mhxy = 10;
    source.HOE->Wlh = 0.6;
    source.HOE->Vh = Mem<double>(2, 1);
    source.HOE->Vh.data[0] = 1e-3;
    // The derived values are worked out before cloning and not again on the copy, so the clone has
    // to carry them over for its rays to match.
    source.CheckGlass(0.55, 20, 760);
    std::unique_ptr<TSurface> copy(source.Clone());
    ASSERT_TRUE(copy->Hologram && copy->HOE);
    // Each surface owns its records through a unique_ptr, so the clone needs records of its own.
    EXPECT_NE(copy->Hologram.get(), source.Hologram.get());
    EXPECT_EQ(copy->Rotated, 1);
    EXPECT_FALSE(copy->Pipe);
    for (double y : {-5.0, 0.0, 7.0}) {
        TCurrentRay a = MakeRay({0, y, 1}, {1, 0.02, 0}), b = a;
        const int ra = source.TraceRay(a), rb = copy->TraceRay(b);
        EXPECT_EQ(ra, rb);
        // Equal data through equal steps gives equal bits, so the tolerance is 0.
        EXPECT_POINT_NEAR(a.Point, b.Point, 0);
        EXPECT_POINT_NEAR(a.Direction, b.Direction, 0);
    }
    TSurface raster;
    raster.RasterZones = Mem<TRasterZone>(2, 1);
    raster.RasterZones.data[1].Packing = 7;
    std::unique_ptr<TSurface> rasterCopy(raster.Clone());
    ASSERT_EQ(rasterCopy->RasterZones.rows, 2);
    EXPECT_EQ(rasterCopy->RasterZones.data[1].Packing, 7);
}

}  // namespace
