// Raster surfaces: carriers, zones, packings and cell frames, checked
// against brute-force lattice searches and the sag of a lenslet.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "expect.h"
#include "fixture.h"
#include "raster_fixture.h"

namespace {

const DPOINT3 kAlongAxis{1, 0, 0};

// Sag of a spherical lenslet of radius r at distance rho from its centre.
double LensletSag(double r, double rho) { return r - std::sqrt(r * r - rho * rho); }

// The nearest site of a lattice given by its generator, by search.
template <class Site>
DPOINT3 NearestSite(double y, double z, Site site)
{
    DPOINT3 best{};
    double bestD = 1e300;
    for (int i = -40; i <= 40; ++i)
        for (int j = -40; j <= 40; ++j) {
            const DPOINT3 c = site(i, j);
            const double d = (c.y - y) * (c.y - y) + (c.z - z) * (c.z - z);
            if (d < bestD) {
                bestD = d;
                best = c;
            }
        }
    return best;
}

// The unit vector along n, turned to positive x.
DPOINT3 Oriented(DPOINT3 n)
{
    Normalize(n);
    return n.x < 0 ? -n : n;
}

TEST(RasterCarrier, PlaneLensletHitAndNormal)
{
    TSurface s;
    MakeRasterSurface(s, 0, 0);
    const TRasterHit h = RasterHit(s, {-5, 13, -4}, kAlongAxis);
    ASSERT_EQ(h.result, 1);
    EXPECT_POINT_NEAR(h.point, (DPOINT3{20 - std::sqrt(375.0), 13, -4}), 1e-12);
    EXPECT_POINT_NEAR(Oriented(h.normal), (DPOINT3{0.9682458365518543, -0.15, 0.2}), 1e-12);
}

TEST(RasterCarrier, PlaneLensletsAreTheNearestSites)
{
    TSurface s;
    MakeRasterSurface(s, 0, 0);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-60, 60);
    for (int k = 0; k < 2000; ++k) {
        const double y = coordinate(random), z = coordinate(random);
        const DPOINT3 site = NearestSite(y, z, [](int i, int j) { return DPOINT3{0, 10.0 * i, 10.0 * j}; });
        const TRasterHit h = RasterHit(s, {-5, y, z}, kAlongAxis);
        ASSERT_EQ(h.result, 1);
        const double rho = std::hypot(y - site.y, z - site.z);
        ASSERT_NEAR(h.point.x, LensletSag(20, rho), 1e-10) << y << " " << z;
        const DPOINT3 n = Oriented(h.normal);
        ASSERT_NEAR(n.y / n.x, -(y - site.y) / (20 - h.point.x), 1e-9);
    }
}

TEST(RasterCarrier, CarrierAndBaseSurfaces)
{
    // Each carrier (x0 its vertex shift) meets an oblique ray at the root
    // nearer its vertex; the base surface 3 behind is the carrier of radius
    // R - 3 shifted by 3, a sphere for the conic.
    const struct {
        int type;
        double R, Ex;
    } cases[] = {{1, 100, 0}, {1, -100, 0}, {2, 60, 0.5}, {2, -60, -2}, {6, 80, 0}, {0, 0, 0}};
    const DPOINT3 p{-5, 12, -9};
    DPOINT3 d{1, -0.2, 0.3};
    Normalize(d);
    auto value = [](int type, double R, double K, DPOINT3 h, double shift) {
        h.x -= shift;
        if (type == 0)
            return h.x;
        return (1 - K) * h.x * h.x - 2 * R * h.x + h.y * h.y + (type == 6 ? 0 : h.z * h.z);
    };
    for (const auto& c : cases) {
        TSurface s;
        MakeRasterSurface(s, c.type, c.R, 1, c.Ex);
        s.RasterZones.data[0].HMikroLens = 3;
        double t;
        ASSERT_EQ(s.IntersectRasterCarrier(p, d, t), 1);
        const DPOINT3 h = p + t * d;
        EXPECT_NEAR(value(c.type, c.R, c.Ex, h, 0), 0, 1e-9) << c.type << " " << c.R;
        EXPECT_LT(std::fabs(h.x), std::fabs(c.R) + 1e-9);
        ASSERT_EQ(s.IntersectRasterBase(p, d, 0, t), 1);
        const DPOINT3 b = p + t * d;
        EXPECT_NEAR(value(c.type, c.R - 3, 0, b, 3), 0, 1e-9) << c.type << " " << c.R;
        EXPECT_LT(std::fabs(b.x - 3), std::fabs(c.R - 3) + 1e-9);
    }
    // A sphere missed: t ends on the plane x = R'.
    TSurface small;
    MakeRasterSurface(small, 1, 5);
    const TRasterHit miss = RasterHit(small, {-5, 12, -9}, kAlongAxis);
    EXPECT_EQ(miss.result, -4);
    EXPECT_NEAR(miss.point.x, 5, 1e-12);
}

TEST(RasterCarrier, BetweenTheLensletsTheRayStopsOnTheBaseSurface)
{
    for (double depth : {2.0, 0.0}) {
        TSurface s;
        MakeRasterSurface(s, 0, 0);
        TRasterZone& zone = s.RasterZones.data[0];
        SetList(zone.PackCoef, {10, 10, 10, 10});
        zone.HMikroLens = depth;
        const TRasterHit h = RasterHit(s, {-5, 15, 15}, kAlongAxis);
        EXPECT_EQ(h.result, -4);
        EXPECT_POINT_NEAR(h.point, (DPOINT3{depth, 15, 15}), 1e-12);

        TCurrentRay ray = MakeRay({-5, 15, 15}, kAlongAxis);
        EXPECT_EQ(s.TraceRay(ray), 0);
        EXPECT_EQ(ray.Status, 0);
        EXPECT_POINT_NEAR(ray.Point, (DPOINT3{depth, 15, 15}), 1e-12);
    }
}

TEST(RasterCarrier, OutsideEveryZoneTheBareCarrierRefracts)
{
    // The axis lies outside the default zone (its lower radius limit is 0):
    // a ray crossing it passes the bare plane, while inside the zone an
    // undefined micro-surface kind lets the ray fall to the base surface.
    TSurface plane;
    MakeRasterSurface(plane, 0, 0);
    plane.RasterZones.data[0].MicroType = 9;
    plane.RasterZones.data[0].HMikroLens = 2;
    TCurrentRay ray = MakeRay({-5, -0.5, 0}, {1, 0.1, 0});
    EXPECT_EQ(plane.TraceRay(ray), 1);
    EXPECT_POINT_NEAR(ray.Point, (DPOINT3{0, 0, 0}), 1e-12);
    ray = MakeRay({-5, -0.4, 0}, {1, 0.1, 0});
    EXPECT_EQ(plane.TraceRay(ray), 0);
    EXPECT_POINT_NEAR(ray.Point, (DPOINT3{2, 0.3, 0}), 1e-12);

    // Two zones sharing the border at radius 10: a hit on it belongs to
    // neither and meets the bare sphere.
    TSurface sphere;
    MakeRasterSurface(sphere, 1, 100, 2);
    sphere.RasterZones.data[0].LimitUpper.data[1] = 10;
    sphere.RasterZones.data[1].LimitLower.data[1] = 10;
    const TRasterHit h = RasterHit(sphere, {-5, 10, 0}, kAlongAxis);
    ASSERT_EQ(h.result, 1);
    EXPECT_POINT_NEAR(h.point, (DPOINT3{LensletSag(100, 10), 10, 0}), 1e-12);
    EXPECT_POINT_NEAR(Oriented(h.normal), Oriented({100 - h.point.x, -10, 0}), 1e-12);
}

TEST(RasterCarrier, OverlappingZonesTheFirstInStorageOrderWins)
{
    // A 1 x 2 table: zone (0, 1) at position 1 would give lenslets, zone
    // (0, 0) at position 0 a plain plane.
    TSurface s;
    MakeRasterSurface(s, 0, 0);
    s.RasterZones = Mem<TRasterZone>(1, 2);
    s.RasterZones.data[0].MicroType = 0;
    const TRasterHit h = RasterHit(s, {-5, 13, -4}, kAlongAxis);
    ASSERT_EQ(h.result, 1);
    EXPECT_POINT_NEAR(h.point, (DPOINT3{0, 13, -4}), 1e-12);
    s.RasterZones.data[0].LimitUpper.data[1] = 5;  // now outside zone 0
    EXPECT_NEAR(RasterHit(s, {-5, 13, -4}, kAlongAxis).point.x, LensletSag(20, 5), 1e-12);
}

TEST(RasterCells, NearestLineRule)
{
    TSurface s;
    MakeRasterSurface(s, 0, 0);
    TRasterZone& zone = s.RasterZones.data[0];
    zone.Packing = 1;  // "Line OY": lines of pitch a across u
    const double p = 10;
    const struct {
        double w, first, second;
    } cases[] = {{0, 0, p}, {0.3 * p, 0, p}, {0.7 * p, p, 0}, {-0.3 * p, 0, -p}, {-0.7 * p, -p, 0}, {2.5 * p, 3 * p, 2 * p}};
    for (const auto& c : cases) {
        DPOINT3 cells[4];
        int count = -1;
        s.RasterCandidateCells(0, {0, c.w, 3}, cells, count);
        ASSERT_EQ(count, 2);
        EXPECT_EQ(cells[0].y, c.first) << c.w;
        EXPECT_EQ(cells[1].y, c.second) << c.w;
        EXPECT_EQ(cells[0].z, 0);
    }

    // A single value: period 2 is 1e6.
    SetList(zone.PackCoef, {10});
    zone.Packing = 0;
    DPOINT3 cells[4];
    int count = -1;
    s.RasterCandidateCells(0, {0, 4, 3}, cells, count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(cells[0].z, 0);
    EXPECT_EQ(cells[1].z, 1e6);

    // An unknown packing has no cells: the ray falls to the base surface.
    zone.Packing = 9;
    count = -1;
    s.RasterCandidateCells(0, {0, 4, 3}, cells, count);
    EXPECT_EQ(count, 0);
    zone.HMikroLens = 1;
    const TRasterHit h = RasterHit(s, {-5, 13, -4}, kAlongAxis);
    EXPECT_EQ(h.result, -4);
    EXPECT_POINT_NEAR(h.point, (DPOINT3{1, 13, -4}), 1e-12);
}

TEST(RasterCells, ApertureFromASinglePackCoefIsUnbounded)
{
    // Only period 1: period 2 is 1e6 and both apertures unbounded, so the
    // plane elements of "Line OY" catch any ray.
    TSurface s;
    MakeRasterSurface(s, 0, 0);
    TRasterZone& zone = s.RasterZones.data[0];
    SetList(zone.PackCoef, {10});
    zone.MicroType = 0;
    for (double z : {-4e5, 3.0, 9e5}) {
        const TRasterHit h = RasterHit(s, {-5, 13, z}, kAlongAxis);
        EXPECT_EQ(h.result, 1) << z;
        EXPECT_NEAR(h.point.x, 0, 1e-12);
    }
}

TEST(RasterCells, EqualDistancesKeepTheEarlierCandidate)
{
    // Midway between two lenslets of "Line OY": the nearer line by the rule
    // (u = 10) comes first and takes the tie; its normal leans toward +y.
    TSurface s;
    MakeRasterSurface(s, 0, 0);
    s.RasterZones.data[0].Packing = 1;
    const TRasterHit h = RasterHit(s, {-5, 5, 0}, kAlongAxis);
    ASSERT_EQ(h.result, 1);
    const DPOINT3 n = Oriented(h.normal);
    EXPECT_GT(n.y, 0);
    EXPECT_NEAR(n.y / n.x, 5 / (20 - h.point.x), 1e-12);
}

TEST(RasterCells, FresnelTriesOnlyTheNearestCell)
{
    // Lines of pitch 10 with a Fresnel profile of curvature 0.01 and step
    // 0.09: at u = 4 the second line (rho 6) would be met after 0.0002, but
    // only the nearest line (rho 4, facet 0) is tried.
    TSurface s;
    MakeRasterSurface(s, 0, 0);
    SetMicro(s, 1, 8, {0.01, 0, 0.09});
    const TRasterHit h = RasterHit(s, {-5, 4, 0}, kAlongAxis);
    ASSERT_EQ(h.result, 1);
    const double c = 0.01, s16 = 16;
    EXPECT_NEAR(h.point.x, c * s16 / (1 + std::sqrt(1 - c * c * s16)), 1e-10);
}

TEST(RasterCells, HexagonIsTheNearestSiteOfTheLattice)
{
    TSurface s;
    MakeRasterSurface(s, 0, 0);
    TRasterZone& zone = s.RasterZones.data[0];
    zone.Packing = 3;
    const double a = 10;
    auto site = [a](int i, int j) { return DPOINT3{0, a * i + (j % 2 != 0 ? a / 2 : 0), a * std::sqrt(3.0) / 2 * j}; };
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(-100, 100);
    for (double b : {1.0, 10.0, 0.4}) {
        zone.PackCoef.data[1] = b;
        for (int k = 0; k < 3000; ++k) {
            const double u = coordinate(random), v = coordinate(random);
            const DPOINT3 expected = NearestSite(u, v, site);
            DPOINT3 cells[4];
            int count = 0;
            s.RasterCandidateCells(0, {0, u, v}, cells, count);
            ASSERT_EQ(count, 1);
            // The lattice origin 1e6 h away costs a few ulps of 1e7.
            ASSERT_NEAR(cells[0].y, expected.y, 5e-9) << u << " " << v << " b " << b;
            ASSERT_NEAR(cells[0].z, expected.z, 5e-9) << u << " " << v << " b " << b;
        }
    }
}

TEST(RasterFrames, SphereCellCentreAlongTheInwardNormal)
{
    TSurface s;
    MakeRasterSurface(s, 1, 100);
    const double u = 0.1, v = 0.1;
    const DPOINT3 O{100 - 100 * std::cos(u) * std::cos(v), 100 * std::sin(u), 100 * std::cos(u) * std::sin(v)};
    EXPECT_POINT_NEAR(O, (DPOINT3{0.9966711, 9.9833417, 9.9334665}), 1e-7);
    DPOINT3 inward = DPOINT3{100, 0, 0} - O;  // toward the centre of curvature
    Normalize(inward);

    DPOINT3 l;
    ASSERT_EQ(s.RasterZoneCoordinates(0, O, l), 1);
    EXPECT_NEAR(l.y, u, 1e-12);
    EXPECT_NEAR(l.z, v, 1e-12);
    DPOINT3 origin;
    double m[9];
    s.RasterCellFrame(0, {0, u, v}, origin, m);
    EXPECT_POINT_NEAR(origin, O, 1e-12);
    EXPECT_POINT_NEAR((DPOINT3{m[0], m[1], m[2]}), inward, 1e-12);

    const TRasterHit h = RasterHit(s, O - 3 * inward, inward);
    ASSERT_EQ(h.result, 1);
    EXPECT_POINT_NEAR(h.point, O, 1e-9);
    EXPECT_POINT_NEAR(Oriented(h.normal), (DPOINT3{0.9900333, -0.0998334, -0.0993347}), 1e-7);
}

TEST(RasterFrames, CylinderCellCentreAlongTheInwardNormal)
{
    // Cylinder of radius 100 along z, "Rectangle" of pitch 10: the cell
    // (0.1, 0.1) lies at angle 0.1 round the axis and 10 along z.
    TSurface s;
    MakeRasterSurface(s, 6, 100);
    const DPOINT3 O{100 - 100 * std::cos(0.1), 100 * std::sin(0.1), 10};
    DPOINT3 inward = DPOINT3{100, 0, 10} - O;
    Normalize(inward);
    DPOINT3 l;
    ASSERT_EQ(s.RasterZoneCoordinates(0, O, l), 1);
    EXPECT_NEAR(l.y, 0.1, 1e-12);
    EXPECT_NEAR(l.z, 0.1, 1e-12);
    const TRasterHit h = RasterHit(s, O - 3 * inward, inward);
    ASSERT_EQ(h.result, 1);
    EXPECT_POINT_NEAR(h.point, O, 1e-9);
    EXPECT_POINT_NEAR(Oriented(h.normal), inward, 1e-9);
}

TEST(RasterFrames, OtherSurfaceTypesUseTheirVertexSphere)
{
    // An even asphere of vertex radius 50 with a raster table traces as the
    // sphere of radius 50 with that table.
    TSurface asphere, sphere;
    const double coef[] = {0.02};
    ASSERT_EQ(asphere.SetShape(5, coef, 1), 1);
    MakeRasterSurface(asphere, 5, asphere.General.R);
    MakeRasterSurface(sphere, 1, 50);
    for (DPOINT3 p : {DPOINT3{-5, 4, 0}, DPOINT3{-5, 13, -4}, DPOINT3{-5, 30, 22}}) {
        TCurrentRay a = MakeRay(p, kAlongAxis), b = a;
        EXPECT_EQ(asphere.TraceRay(a), sphere.TraceRay(b));
        EXPECT_POINT_NEAR(a.Point, b.Point, 1e-9);
        EXPECT_POINT_NEAR(a.Direction, b.Direction, 1e-9);
    }
}

TEST(RasterFrames, FlatAndHugeRadiiUseTheBoundedRadius)
{
    // R 0 and |R| above 1e6 convert with R' = +-1e6: on a cylinder u is
    // asin(y / R'), v is z / R'.
    const DPOINT3 h{0, 3e5, 2e5};
    for (double R : {0.0, 2e6, -3e6}) {
        TSurface s;
        MakeRasterSurface(s, 6, R);
        const double r = R < 0 ? -1e6 : 1e6;
        DPOINT3 l;
        ASSERT_EQ(s.RasterZoneCoordinates(0, h, l), 1);
        EXPECT_DOUBLE_EQ(l.y, std::asin(h.y / r));
        EXPECT_DOUBLE_EQ(l.z, h.z / r);
    }
}

TEST(RasterFrames, ZoneCoordinatesThatCannotBePlaced)
{
    // Polar packings on a cylinder; rectangular ones, negative Ex and
    // "Ring" with Ex 1 on a conic: the ray stops on the carrier.
    const struct {
        int type, packing;
        double Ex;
    } cases[] = {{6, 4, 0}, {6, 6, 0}, {2, 2, 0.5}, {2, 6, -0.5}, {2, 4, 1}};
    for (const auto& c : cases) {
        TSurface s;
        MakeRasterSurface(s, c.type, 100, 1, c.Ex);
        s.RasterZones.data[0].Packing = c.packing;
        const TRasterHit h = RasterHit(s, {-5, 13, -4}, kAlongAxis);
        EXPECT_EQ(h.result, 0) << c.type << " " << c.packing;
        double t;
        ASSERT_EQ(s.IntersectRasterCarrier({-5, 13, -4}, kAlongAxis, t), 1);
        EXPECT_NEAR(h.t, t, 1e-12);
    }
}

TEST(RasterFrames, ConicRadialRingAsDefined)
{
    // "Radial-Ring" on a conic quantises |x| / R'; the frame reads the cell's
    // u as the polar angle from the near focus, which for Ex = 0 is the
    // sphere's frame.
    TSurface conic, sphere;
    MakeRasterSurface(conic, 2, 50, 1, 0.5);
    conic.RasterZones.data[0].Packing = 6;
    double t;
    ASSERT_EQ(conic.IntersectRasterCarrier({-5, 6, 8}, kAlongAxis, t), 1);
    const DPOINT3 H = DPOINT3{-5, 6, 8} + t * kAlongAxis;
    DPOINT3 l;
    ASSERT_EQ(conic.RasterZoneCoordinates(0, H, l), 1);
    EXPECT_DOUBLE_EQ(l.y, std::fabs(H.x) / 50);
    EXPECT_NEAR(l.z, std::atan2(8.0, 6.0), 1e-12);

    MakeRasterSurface(conic, 2, 50, 1, 0);
    MakeRasterSurface(sphere, 1, 50);
    for (TSurface* s : {&conic, &sphere})
        s->RasterZones.data[0].Packing = 6;
    DPOINT3 oc, os;
    double mc[9], ms[9];
    conic.RasterCellFrame(0, {0, 0.3, 2.0}, oc, mc);
    sphere.RasterCellFrame(0, {0, 0.3, 2.0}, os, ms);
    EXPECT_POINT_NEAR(oc, os, 1e-12);
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(mc[k], ms[k], 1e-12) << k;
}

TEST(RasterTrace, SphereRadialRingThroughTheSystem)
{
    // A sphere of radius 100 with "Radial-Ring" lenslets, traced through
    // TOpticalSystem::TraceRay: every hit lies on a lenslet of its cell.
    TOpticalSystem system;
    BuildSystem(system, {{.R = 100, .Type = 1, .Index = 1.5, .Thickness = 10, .HalfAperture = 60},
                         {.HalfAperture = 1000}});
    TSurface& s = *system.Surfaces.data[0];
    s.RasterZones = Mem<TRasterZone>(1, 1);
    TRasterZone& zone = s.RasterZones.data[0];
    zone.Packing = 6;
    SetList(zone.PackCoef, {10, 10, 10, 10});
    int hits = 0;
    for (double y = 1; y < 50; y += 3.7) {
        TCurrentRay ray = MakeRay({-5, y, 0.5 * y}, kAlongAxis);
        Mem<TIntersectionPoint> path;
        const int result = system.TraceRay(ray, 1, &path, 0);
        if (result != 1)
            continue;
        ++hits;
        const DPOINT3 P = path.data[0].Point;
        // The lenslet of radius 20 about the cell centre O with axis along the
        // sphere's normal at O: |P - (O + 20 axis)| = 20.
        DPOINT3 l, origin;
        double m[9];
        double t;
        ASSERT_EQ(s.IntersectRasterCarrier({-5, y, 0.5 * y}, kAlongAxis, t), 1);
        ASSERT_EQ(s.RasterZoneCoordinates(0, DPOINT3{-5, y, 0.5 * y} + t * kAlongAxis, l), 1);
        DPOINT3 cells[4];
        int count;
        s.RasterCandidateCells(0, l, cells, count);
        double nearest = 1e300;
        for (int i = 0; i < count; ++i) {
            s.RasterCellFrame(0, cells[i], origin, m);
            const DPOINT3 centre = origin + 20 * DPOINT3{m[0], m[1], m[2]};
            nearest = std::fmin(nearest, std::fabs(Abs(P - centre) - 20));
        }
        EXPECT_LT(nearest, 1e-9) << y;
    }
    EXPECT_GT(hits, 5);
}

}  // namespace
