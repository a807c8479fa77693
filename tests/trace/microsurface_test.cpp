// Raster micro-surfaces in their cell frame: apertures, diaphragms, the
// polynomial element, the torus and the Fresnel element.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "expect.h"
#include "raster_fixture.h"

namespace {

const DPOINT3 kAlongAxis{1, 0, 0};

// A plane raster surface with one zone of the given micro-surface.
struct TMicroFixture {
    TSurface s;
    TMicroFixture(int microType, std::initializer_list<double> coef, std::initializer_list<double> pack = {10, 10, 20, 20})
    {
        MakeRasterSurface(s, 0, 0);
        SetList(SetMicro(s, 2, microType, coef).PackCoef, pack);
    }
    TRasterZone& Zone() { return s.RasterZones.data[0]; }
    // The ray from (0, y, z) of the cell frame along e: 1 on a hit.
    int Hit(double y, double z, DPOINT3 e = kAlongAxis, DPOINT3 cell = {}, double x = 0)
    {
        dt = 0;
        return s.IntersectMicroSurface(0, {x, y, z}, e, n, dt, cell);
    }
    DPOINT3 n;
    double dt = 0;
};

// The root of g in [a, b] (g(a), g(b) of opposite signs), by bisection.
double Bisect(const std::function<double(double)>& g, double a, double b)
{
    for (int k = 0; k < 200; ++k) {
        const double m = 0.5 * (a + b);
        if ((g(m) > 0) == (g(a) > 0))
            a = m;
        else
            b = m;
    }
    return 0.5 * (a + b);
}

TEST(RasterMicroSurfaces, AperturesAndDiaphragms)
{
    TMicroFixture plane(0, {}, {10, 10, 0, 0});  // apertures 0: unbounded
    EXPECT_EQ(plane.Hit(6e5, -7e5), 1);
    EXPECT_EQ(plane.Hit(8e5, -7e5), 0);
    TMicroFixture lens1(1, {20, 0}, {10, 10, 4, 4}), lens2(2, {20, 0}, {10, 10, 4, 4});
    const struct {
        TMicroFixture* f;
        double y, z;
        int hit;
    } cases[] = {
        {&lens1, 1.9, 50, 1},  {&lens1, 2.1, 0, 0},  // kind 1: aperture 1 only
        {&lens2, 50, 1.9, 1},  {&lens2, 0, 2.1, 0},  // kind 2: aperture 2 only
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.f->Hit(c.y, c.z), c.hit) << c.f->Zone().MicroType << " " << c.y << " " << c.z;

    // Opening half-sizes (4, 3), central stop (1, 1).
    TMicroFixture rect(6, {8, 6, 2, 2}), ellipse(7, {8, 6, 2, 2}), open(7, {8, 6, 0, 2}), closed(7, {0, 6, 0, 0});
    const struct {
        TMicroFixture* f;
        double y, z;
        int hit;
    } stops[] = {
        {&rect, 0, 0, 1},        {&rect, 4, 3, 1},    {&rect, 4.01, 0, 0}, {&rect, 1, 0.5, 1},
        {&rect, 0.5, 0.5, 0},    {&rect, 0, 0.5, 0},  {&ellipse, 0, 0, 1}, {&ellipse, 4, 0, 1},
        {&ellipse, 0, 3.01, 0},  {&ellipse, 0.5, 0, 0}, {&ellipse, 1, 0, 1}, {&open, 0.1, 0, 1},
        {&closed, 0, 1, 0},      {&closed, 0, 0, 1},
    };
    for (const auto& c : stops)
        EXPECT_EQ(c.f->Hit(c.y, c.z), c.hit) << c.f->Zone().MicroType << " " << c.y << " " << c.z;
    // Parallel to the element plane: a miss.
    EXPECT_EQ(rect.Hit(1, 1, {0, 1, 0}, {}, -1), 0);
}

TEST(RasterMicroSurfaces, UndefinedElementsMiss)
{
    TMicroFixture unknown(9, {20, 0}), lens(3, {0, 0});
    EXPECT_EQ(unknown.Hit(1, 1), 0);
    // A lenslet of radius 0 met at its vertex: the normal is not finite.
    EXPECT_EQ(lens.Hit(0, 0, kAlongAxis, {}, -1), 0);
    for (int packing : {2, 3, 6}) {
        TMicroFixture tor(5, {2, 0});
        tor.Zone().Packing = packing;
        EXPECT_EQ(tor.Hit(10.5, 0, kAlongAxis, {0, 10, 0}), 0) << packing;
    }
}

TEST(RasterMicroSurfaces, PolynomialElement)
{
    // The quadric part 40 x - 1000 x^2 = y^2 is missed at y = 5; the cubic
    // term 1e5 x^3 still gives a root, reached from the element plane.
    TMicroFixture missed(4, {20, -999, 1, 1, 1e5});
    ASSERT_EQ(missed.Hit(5, 0, kAlongAxis, {}, -1), 1);
    const double x = Bisect([](double x) { return 40 * x - 1000 * x * x + 1e5 * x * x * x - 25; }, 0.01, 0.2);
    EXPECT_NEAR(missed.dt - 1, x, 1e-8);  // the search stops at steps of 1e-8

    // Three coefficients: Ay = 0, a sheet 40 x = y^2 straight along z.
    TMicroFixture sheet(4, {20, 1, 1});
    for (double z : {0.0, 7.0}) {
        ASSERT_EQ(sheet.Hit(3, z), 1) << z;
        EXPECT_NEAR(sheet.dt, 9.0 / 40, 1e-9);
        EXPECT_NEAR(sheet.n.z, 0, 1e-15);
    }

    // Twelve coefficients: the hit of the polynomial summed directly.
    TMicroFixture longList(4, {20, 0.5, 1, 1, 1e-3, -2e-4, 3e-5, 1e-6, -1e-7, 2e-8, 1e-9, 5e-10});
    ASSERT_EQ(longList.Hit(6, 2), 1);
    const Mem<double>& c = longList.Zone().MicroCoef;
    auto g = [&](double x) {
        double f = 2 * c.data[0] * x + (c.data[1] - 1) * x * x;
        for (int j = 4; j < 12; ++j)
            f += c.data[j] * std::pow(x, j - 1);
        return 40.0 - f;
    };
    EXPECT_NEAR(longList.dt, Bisect(g, 0, 3), 1e-9);
}

TEST(RasterMicroSurfaces, TorusRingOnAPlaneComparesRadii)
{
    // Tube of radius 2 about the circle of radius 10 in the plane x = 2:
    // (x - 2)^2 + (rho - 10)^2 = 4, kept within |rho - 10| <= A1 = 1.
    TMicroFixture tor(5, {2, 0}, {10, 10, 2, 2});
    tor.Zone().Packing = 4;
    ASSERT_EQ(tor.Hit(10.5, 0, kAlongAxis, {0, 10, 0}), 1);
    EXPECT_NEAR(tor.dt, 2 - std::sqrt(3.75), 1e-9);
    ASSERT_EQ(tor.Hit(0, -9.2, kAlongAxis, {0, 10, 0}), 1);
    EXPECT_NEAR(tor.dt, 2 - std::sqrt(4 - 0.64), 1e-9);
    EXPECT_EQ(tor.Hit(11.5, 0, kAlongAxis, {0, 10, 0}), 0);  // on the torus, outside the band
}

TEST(RasterMicroSurfaces, TorusAboutTheCentreOfCurvature)
{
    // "Line OX" on a sphere of radius 100: the torus about the z axis
    // through the centre (100, 0, 0) with tube radius 5 and tube centre 95
    // from that axis.
    TSurface s;
    MakeRasterSurface(s, 1, 100);
    SetMicro(s, 0, 5, {5, 0});
    DPOINT3 n;
    double dt = 0;
    ASSERT_EQ(s.IntersectMicroSurface(0, {0, 3, 0.5}, kAlongAxis, n, dt, {}), 1);
    const double x = dt;
    EXPECT_NEAR(std::pow(std::hypot(x - 100, 3) - 95, 2) + 0.25, 25, 1e-9);
}

TEST(RasterMicroSurfaces, FresnelFacets)
{
    // f = 0.5 s^2 with step 0.5 (the last coefficient): at s = 1 the start
    // lies on a step; the truncation rule gives facet 1, met at once.
    TMicroFixture onStep(8, {0, 0, 0.5});
    ASSERT_EQ(onStep.Hit(1, 0), 1);
    EXPECT_NEAR(onStep.dt, 0, 1e-12);
    EXPECT_POINT_NEAR(onStep.n, (DPOINT3{-1, 2, 0}) / std::sqrt(5.0), 1e-12);

    // Below the step (s = 0.81, f = 0.328): a positive curvature takes the
    // facet below, a negative one the facet above.
    const double y = 0.9, f = 0.5 * 0.81 * 0.81;
    TMicroFixture below(8, {1e-12, 0, 0.5}), above(8, {-1e-12, 0, 0.5});
    ASSERT_EQ(below.Hit(y, 0), 1);
    EXPECT_NEAR(below.dt, f, 1e-9);
    ASSERT_EQ(above.Hit(y, 0), 1);
    EXPECT_NEAR(above.dt, f - 0.5, 1e-9);

    // Two coefficients: the conic constant is the step height too.
    TMicroFixture conic(8, {0.01, 0.5});
    ASSERT_EQ(conic.Hit(10, 0), 1);
    EXPECT_NEAR(conic.dt, 1 / (1 + std::sqrt(1 - 1.5e-2)) - 0.5, 1e-9);
}

TEST(RasterMicroSurfaces, FresnelWithoutAStepHeightMisses)
{
    // A zone read with all coefficients zero keeps 100 zeros: no step
    // height, so every ray (the axis included) falls to the base surface.
    TSurface s;
    MakeRasterSurface(s, 0, 0);
    TRasterZone& zone = SetMicro(s, 2, 8, {});
    zone.MicroCoef = Mem<double>(100, 1);
    zone.HMikroLens = 1.5;
    zone.LimitLower.data[1] = -1;  // the axis inside the zone
    for (DPOINT3 p : {DPOINT3{-5, 0, 0}, DPOINT3{-5, 3, -4}, DPOINT3{-5, 10, 10}}) {
        DPOINT3 n;
        double t = 1e6;
        EXPECT_EQ(s.IntersectRaster(p, kAlongAxis, n, t), -4);
        EXPECT_NEAR(p.x + t, 1.5, 1e-12);
    }
}

TEST(RasterMicroSurfaces, AxialPolynomialByHorner)
{
    const double a[] = {2, -1, 0.5};
    double slope;
    const double x = 1.5;
    EXPECT_DOUBLE_EQ(TSurface::EvaluateAxialPolynomial(a, 3, x, slope), 2 * x - x * x + 0.5 * x * x * x);
    EXPECT_DOUBLE_EQ(slope, 2 - 2 * x + 1.5 * x * x);
}

}  // namespace
