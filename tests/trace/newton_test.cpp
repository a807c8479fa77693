#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "expect.h"
#include "fixture.h"
#include "model/system.h"

namespace {

// A surface at the origin with air in front and glass 1.5 behind, its shape
// set from the coefficients as a file or the editor sets it.
void Shape(TSurface& s, int type, std::initializer_list<double> coef, double index = 1.5)
{
    const std::vector<double> list(coef);
    ASSERT_EQ(s.SetShape(type, list.data(), int(list.size())), 1);
    s.SetRadius(s.General.R);  // the curvature, which SetShape leaves to the preparation
    s.General.HalfDextX = s.General.HalfDextY = 1000;
    s.General.IndexInFront = 1;
    s.General.IndexBehind = index;
}

// A ray parallel to the axis, from x = -5, across the surface.
TCurrentRay Parallel(TSurface& s, double y, double z, int* result = nullptr)
{
    TCurrentRay ray = MakeRay({-5, y, z}, {1, 0, 0});
    const int r = s.TraceRay(ray);
    if (result)
        *result = r;
    return ray;
}

// Hit point and refracted direction (which carries the normal) of the two
// surfaces agree at each height.
void ExpectSameHits(TSurface& a, TSurface& b, std::initializer_list<DPOINT> heights, double tol)
{
    for (const DPOINT& h : heights) {
        int ra, rb;
        const TCurrentRay ta = Parallel(a, h.x, h.y, &ra), tb = Parallel(b, h.x, h.y, &rb);
        ASSERT_EQ(ra, 1) << h.x << ", " << h.y;
        ASSERT_EQ(rb, 1) << h.x << ", " << h.y;
        EXPECT_POINT_NEAR(ta.Point, tb.Point, tol);
        EXPECT_POINT_NEAR(ta.Direction, tb.Direction, tol);
        EXPECT_NEAR(ta.SegmentLength, tb.SegmentLength, tol);
    }
}

TEST(IterativeSurfaces, RingToroidWithoutDisplacementIsTheConic)
{
    TSurface ring, conic;
    Shape(ring, 8, {50, 0, 0.5});
    Shape(conic, 2, {50, 0.5});
    // A double root: the search converges linearly, still within its budget.
    ExpectSameHits(ring, conic, {{5, 3}, {10, 3}, {20, 3}}, 1e-6);
}

TEST(IterativeSurfaces, ToroidOfEqualRadiiIsTheSphere)
{
    TSurface toroid, sphere;
    Shape(toroid, 7, {50, 50, 0});
    Shape(sphere, 1, {50});
    ExpectSameHits(toroid, sphere, {{10, 5}, {20, -15}, {0, 30}}, 1e-6);
}

TEST(IterativeSurfaces, ToroidAgainstItsClosedForm)
{
    TSurface s;
    Shape(s, 7, {50, 80, 0});
    const double R1 = 50, R2 = 80;
    const struct {
        double y, z, x;
    } cases[] = {{10, 5, 1.1686123}, {20, -15, 5.6727142}, {0, 30, 5.8380151}, {30, 0, 10.0}};
    for (const auto& c : cases) {
        int result;
        const TCurrentRay ray = Parallel(s, c.y, c.z, &result);
        ASSERT_EQ(result, 1);
        const double x = R2 - std::sqrt(std::pow(R2 - R1 + std::sqrt(R1 * R1 - c.y * c.y), 2) - c.z * c.z);
        EXPECT_NEAR(ray.Point.x, x, 1e-9) << c.y << ", " << c.z;
        EXPECT_NEAR(ray.Point.x, c.x, 5e-8);
        EXPECT_EQ(ray.Point.y, c.y);
        EXPECT_EQ(ray.Point.z, c.z);
    }
}

TEST(IterativeSurfaces, ToroidOfHugeSagittalRadiusIsNearlyTheCylinder)
{
    TSurface toroid, cylinder;
    Shape(toroid, 7, {50, 1e6, 0});
    Shape(cylinder, 6, {50});
    for (const DPOINT h : {DPOINT{10, 30}, DPOINT{0, 30}, DPOINT{20, 20}}) {
        int rt, rc;
        const double xt = Parallel(toroid, h.x, h.y, &rt).Point.x, xc = Parallel(cylinder, h.x, h.y, &rc).Point.x;
        ASSERT_EQ(rt, 1);
        ASSERT_EQ(rc, 1);
        const double sag = h.y * h.y / 2e6;
        EXPECT_NEAR(xt - xc, sag, 0.02 * sag) << h.x << ", " << h.y;
    }
}

TEST(IterativeSurfaces, EvenAsphereOfOneCoefficientIsTheSphere)
{
    TSurface asphere, sphere;
    Shape(asphere, 5, {1 / 50.0});
    Shape(sphere, 1, {50});
    ExpectSameHits(asphere, sphere, {{10, 0}, {30, 5}, {-20, 40}, {0, 49}}, 1e-12);

    // Beyond the edge the ray stops where it crossed the vertex plane.
    int result;
    const TCurrentRay ray = Parallel(asphere, 60, 0, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ray.Stopped, 1);
    EXPECT_EQ(ray.Status, 0);
    EXPECT_POINT_NEAR(ray.Point, (DPOINT3{0, 60, 0}), 0);
    EXPECT_POINT_NEAR(ray.Direction, (DPOINT3{1, 0, 0}), 0);
}

TEST(IterativeSurfaces, FresnelZonesFoldTheSag)
{
    TSurface s;
    Shape(s, 9, {1 / 50.0});
    s.General.FrenelHeight = 0.1;
    // The sphere's sag is 0.25, two and a half zones.
    const double y = std::sqrt(2500 - 49.75 * 49.75);
    int result;
    const TCurrentRay ray = Parallel(s, y, 0, &result);
    ASSERT_EQ(result, 1);
    EXPECT_NEAR(ray.Point.x, 0.05, 1e-12);
    EXPECT_NEAR(ray.Point.y, y, 1e-15);
}

// Without a zone height no ray passes, the axial one included (0 / 0 there).
TEST(IterativeSurfaces, FresnelWithoutZoneHeightStopsEveryRay)
{
    TSurface s;
    Shape(s, 9, {1 / 50.0});
    for (double y : {0.0, 3.0, 20.0}) {
        int result;
        const TCurrentRay ray = Parallel(s, y, 0, &result);
        EXPECT_EQ(result, 0) << y;
        EXPECT_EQ(ray.Status, 0);
        EXPECT_POINT_NEAR(ray.Point, (DPOINT3{0, y, 0}), 0);
    }
}

// The paraboloid mirror of vertex radius -200 written as each polynomial
// kind: parallel rays meet at its focus with no path difference there.
TEST(IterativeSurfaces, ParaboloidMirrorsFocusWithoutPathDifference)
{
    const struct {
        int type;
        std::initializer_list<double> coef;
    } kinds[] = {{3, {400}}, {4, {-0.0025}}, {5, {-0.005, -1}}};
    for (const auto& kind : kinds) {
        TOpticalSystem system;
        BuildSystem(system, {{.Thickness = 10, .HalfAperture = 100},
                             {.Type = 1, .Index = -1, .Thickness = -100, .HalfAperture = 60},
                             {.Index = -1, .HalfAperture = 100}},
                    {-10, 0, 0});
        TSurface& mirror = *system.Surfaces.data[1];
        const std::vector<double> coef(kind.coef);
        ASSERT_EQ(mirror.SetShape(kind.type, coef.data(), int(coef.size())), 1);
        TCurrentRay chief = MakeRay({-20, 0, 0}, {1, 0, 0});
        ASSERT_EQ(system.TraceRay(chief, 2, nullptr, 0), 1) << kind.type;
        for (double h : {1.0, 10.0, 30.0, 50.0}) {
            TCurrentRay ray = MakeRay({-20, h, 0}, {1, 0, 0});
            ASSERT_EQ(mirror.TraceRay(ray), 1);
            EXPECT_NEAR(ray.Point.x, -h * h / 400, 1e-12) << kind.type << " " << h;
            EXPECT_NEAR(ray.Point.y + ray.Direction.y / ray.Direction.x * (-100 - ray.Point.x), 0, 1e-12)
                << kind.type << " " << h;

            ray = MakeRay({-20, h, 0}, {1, 0, 0});
            ASSERT_EQ(system.TraceRay(ray, 3, nullptr, 0), 1) << kind.type << " " << h;
            EXPECT_NEAR(system.TraceResult.PathDifference, 0, 1e-12) << kind.type << " " << h;
        }
    }
}

TEST(IterativeSurfaces, SagPolynomialOnTheAxisHasTheAxialNormal)
{
    TSurface s;
    Shape(s, 4, {0.01});
    DPOINT3 p{0, 0, 0}, normal;
    ASSERT_EQ(s.IntersectNewton(p, {1, 0, 0}, normal), 1);
    EXPECT_POINT_NEAR(p, DPOINT3{}, 0);
    EXPECT_POINT_NEAR(normal, (DPOINT3{-1, 0, 0}), 0);
}

// A toroid hit beyond 0.99 of the smaller radius fails; the ray stops with x
// at that limit.
TEST(IterativeSurfaces, ToroidHitNearTheRimFails)
{
    TSurface s;
    Shape(s, 7, {50, 80, 0});
    int result;
    const TCurrentRay ray = Parallel(s, 49.8, 0, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ray.Status, 0);
    EXPECT_POINT_NEAR(ray.Point, (DPOINT3{49.5, 49.8, 0}), 1e-12);
}

// A miss of the paraboloid -100 x + y^2 + z^2 = 0: once with a residual that
// grows from the start, once with a zero denominator at the start (which a
// search without that check would turn into a NaN hit).
TEST(IterativeSurfaces, ImplicitPolynomialMissesFailWithTheStartKept)
{
    TSurface s;
    Shape(s, 3, {-100});
    const double a = 50 * 0.017453292519943295;
    const DPOINT3 grows{std::cos(a), std::sin(a), 0};
    const DPOINT3 flat{std::sqrt(0.5), std::sqrt(0.5), 0};
    for (const DPOINT3& d : {grows, flat}) {
        DPOINT3 p{0, 50, 0}, normal{7, 7, 7};
        EXPECT_EQ(s.IntersectNewton(p, d, normal), 0);
        EXPECT_POINT_NEAR(p, (DPOINT3{0, 50, 0}), 0);
        EXPECT_POINT_NEAR(normal, (DPOINT3{7, 7, 7}), 0);

        TCurrentRay ray = MakeRay(DPOINT3{0, 50, 0} - 5 / d.x * d, d);
        EXPECT_EQ(s.TraceRay(ray), 0);
        EXPECT_EQ(ray.Status, 0);
        EXPECT_POINT_NEAR(ray.Point, (DPOINT3{0, 50, 0}), 1e-12);
        EXPECT_POINT_NEAR(ray.Direction, d, 0);
    }
}

// A file may give a toroid fewer than three coefficients: the missing ones
// count as 0 (here the sagittal radius, which then defaults to 1e6).
TEST(IterativeSurfaces, ShortCoefficientListsReadAsZero)
{
    TSurface ring, sphere, toroid, cylinder;
    for (TSurface* s : {&ring, &toroid}) {
        Shape(*s, s == &ring ? 8 : 7, {50, 0, 0});
        s->AsCoef = Mem<double>(1, 1);
        s->AsCoef.data[0] = 50;
    }
    Shape(sphere, 1, {50});
    Shape(cylinder, 6, {50});
    ExpectSameHits(ring, sphere, {{10, 3}}, 1e-6);
    int result;
    EXPECT_NEAR(Parallel(toroid, 10, 0, &result).Point.x, Parallel(cylinder, 10, 0).Point.x, 1e-9);
    EXPECT_EQ(result, 1);
}

}  // namespace
