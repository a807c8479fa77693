#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "expect.h"
#include "fixture.h"
#include "model/system.h"

namespace {

const double kDegree = 0.017453292519943295;
const double kLambda = 0.5;  // um

// A surface at the origin between air and the given index, its diffraction
// records' derived values set for kLambda.
void Prepare(TSurface& s, double R, double index)
{
    s.General.Type = R == 0 ? 0 : 1;
    s.SetRadius(R);
    s.General.HalfDextX = s.General.HalfDextY = 100;
    s.CheckGlass(kLambda, 20, 760);
    s.General.IndexInFront = 1;
    s.General.IndexBehind = index;
}

void AddGrating(TSurface& s, int spacing, int order)
{
    s.Grating = std::make_unique<TGratingParameters>();
    s.Grating->Spacing = spacing;
    s.Grating->nOrder = order;
}

// The phase polynomial of a holographic lens: Vh[0] = -0.5 over Mhxy 10
// converges to f = 100 at its own wavelength.
void AddLensHOE(TSurface& s, double Mhxy = 10, double Wlh = kLambda, std::initializer_list<double> Vh = {-0.5},
                int pD = 1)
{
    s.HOE = std::make_unique<THOEParameters>();
    s.HOE->Mhxy = Mhxy;
    s.HOE->Wlh = Wlh;
    s.HOE->pD = pD;
    s.HOE->Vh = Mem<double>(int(Vh.size()), 1);
    int k = 0;
    for (double v : Vh)
        s.HOE->Vh.data[k++] = v;
}

void AddRecording(TSurface& s, DPOINT3 object, DPOINT3 reference, int order = 1)
{
    s.Hologram = std::make_unique<THologramParameters>();
    s.Hologram->Object = object;
    s.Hologram->Reference = reference;
    s.Hologram->LambdaConstr = kLambda;
    s.Hologram->nOrder = order;
}

TCurrentRay Across(TSurface& s, DPOINT3 from, DPOINT3 direction, int* result = nullptr)
{
    TCurrentRay ray = MakeRay(from, direction);
    const int r = s.TraceRay(ray);
    if (result)
        *result = r;
    return ray;
}

// sin theta_m = sin theta_i + m g lambda.
TEST(Diffraction, PlaneGratingFollowsTheGratingEquation)
{
    TSurface s;
    AddGrating(s, 600, 1);
    Prepare(s, 0, 1);
    for (double incidence : {0.0, 10.0}) {
        const double a = incidence * kDegree;
        int result;
        const TCurrentRay ray = Across(s, {-1, -std::tan(a), 0}, {std::cos(a), std::sin(a), 0}, &result);
        ASSERT_EQ(result, 1);
        const double sine = std::sin(a) + 600 * 0.0005;
        EXPECT_POINT_NEAR(ray.Direction, (DPOINT3{std::sqrt(1 - sine * sine), sine, 0}), 1e-15);
    }
    EXPECT_POINT_NEAR(Across(s, {-1, 0, 0}, {1, 0, 0}).Direction, (DPOINT3{0.9539392, 0.3, 0}), 5e-8);
    const TCurrentRay tilted = Across(s, {-1, 0, 0}, {std::cos(10 * kDegree), std::sin(10 * kDegree), 0});
    EXPECT_POINT_NEAR(tilted.Direction, (DPOINT3{0.8807141, 0.4736482, 0}), 5e-8);

    // m g lambda above 1: no diffracted order leaves.
    TSurface dense;
    AddGrating(dense, 3000, 1);
    Prepare(dense, 0, 1);
    int result;
    const TCurrentRay ray = Across(dense, {-1, 0, 0}, {1, 0, 0}, &result);
    EXPECT_EQ(result, -3);
    EXPECT_EQ(ray.Status, -3);
}

// Order 0 of each kind, and records that define no phase, leave direction,
// segment and first-order step exactly those of the bare surface.
TEST(Diffraction, StructuresWithoutEffectAreExactlyPlainRefraction)
{
    const struct {
        double R;
        std::function<void(TSurface&)> add;
    } kinds[] = {
        {50, [](TSurface& s) { AddGrating(s, 600, 0); }},
        {50, [](TSurface& s) { AddLensHOE(s, 10, kLambda, {-0.5, 0.2}, 0); }},
        {50, [](TSurface& s) { AddRecording(s, {-100, 3, 0}, {80, 0, 5}, 0); }},
        {50, [](TSurface& s) { AddLensHOE(s, 0); }},               // no radius
        {50, [](TSurface& s) { AddLensHOE(s, 10, kLambda, {}); }},  // no coefficients
        {50, [](TSurface& s) { AddLensHOE(s, 10, 0); }},           // no wavelength
        {50, [](TSurface& s) { AddRecording(s, {0, 0, 0}, {80, 0, 5}); }},  // a point at the vertex
        {50, [](TSurface& s) { AddRecording(s, {-100, 3, 0}, {0, 0, 0}); }},
        // Object and reference on the axis at the same distance, equal indices.
        {0, [](TSurface& s) { AddRecording(s, {-100, 0, 0}, {100, 0, 0}); }},
    };
    int k = 0;
    for (const auto& kind : kinds) {
        SCOPED_TRACE(k++);
        TSurface s, bare;
        kind.add(s);
        Prepare(s, kind.R, 1.5);
        Prepare(bare, kind.R, 1.5);
        for (const DPOINT3 from : {DPOINT3{-1, 7, -3}, DPOINT3{-1, 0, 0}}) {
            const DPOINT3 d{1, -0.1, 0.05};
            int rs, rb;
            const TCurrentRay a = Across(s, from, d, &rs), b = Across(bare, from, d, &rb);
            EXPECT_EQ(rs, rb);
            EXPECT_POINT_NEAR(a.Point, b.Point, 0);
            EXPECT_POINT_NEAR(a.Direction, b.Direction, 0);
            EXPECT_EQ(a.SegmentLength, b.SegmentLength);

            TCurrentRay pa = MakeRay(from, d), pb = MakeRay(from, d);
            s.TraceParaxial(pa, 0);
            bare.TraceParaxial(pb, 0);
            EXPECT_POINT_NEAR(pa.Direction, pb.Direction, 0);
        }
    }
}

// A holographic lens bends a ray at height 5 by 0.05 towards the axis, in
// the real trace and in the first-order step, forwards and backwards.
TEST(Diffraction, HolographicLensConverges)
{
    TSurface s;
    AddLensHOE(s);
    Prepare(s, 0, 1);
    int result;
    const TCurrentRay ray = Across(s, {-1, 5, 0}, {1, 0, 0}, &result);
    ASSERT_EQ(result, 1);
    EXPECT_POINT_NEAR(ray.Direction, (DPOINT3{0.9987492, -0.05, 0}), 5e-8);
    EXPECT_NEAR(ray.Direction.y, -0.05, 1e-15);

    TCurrentRay forward = MakeRay({-1, 5, 0}, {1, 0, 0});
    ASSERT_EQ(s.TraceParaxial(forward, 0), 1);
    EXPECT_NEAR(-forward.Direction.y / forward.Direction.x, 5 / 100.0, 1e-15);
    TCurrentRay backward = MakeRay({1, 5, 0}, {-1, 0, 0});
    ASSERT_EQ(s.TraceParaxial(backward, 1), 1);
    EXPECT_NEAR(backward.Direction.y / backward.Direction.x, 5 / 100.0, 1e-15);
    EXPECT_LT(backward.Direction.y, 0);
}

// The recording of an axial object point far away and a reference point 100
// in front of the element is a lens of f = 100 as well.
TEST(Diffraction, RecordedHologramOfAPointIsALens)
{
    TSurface s;
    AddRecording(s, {-1e9, 0, 0}, {-100, 0, 0});
    Prepare(s, 0, 1);
    for (double h : {1.0, 5.0}) {
        const TCurrentRay ray = Across(s, {-1, h, 0}, {1, 0, 0});
        EXPECT_NEAR(ray.Direction.y / ray.Direction.x, -h / 100, 1e-3 * h / 100) << h;
    }
    TCurrentRay forward = MakeRay({-1, 5, 0}, {1, 0, 0});
    ASSERT_EQ(s.TraceParaxial(forward, 0), 1);
    EXPECT_NEAR(-forward.Direction.y / forward.Direction.x, 5 * (0.01 - 1e-9), 1e-15);
}

// On a sphere in air each structure changes the ray's direction along the
// surface by its phase gradient: (d' - d) . T = D dPhi/ds for the tangent
// T = (dx/dy, 1, 0) or (dx/dz, 0, 1) of the surface x(y, z). The phases are
// written out here and differentiated numerically along the sphere.
TEST(Diffraction, DirectionChangesByThePhaseGradientAlongTheSurface)
{
    const double R = 50;
    const auto sag = [R](double y, double z) { return R - std::sqrt(R * R - y * y - z * z); };
    const DPOINT3 object{-300, 3, 2}, reference{-120, -4, 1};
    const auto distanceChange = [](DPOINT3 P, DPOINT3 S) { return Abs(P - S) - Abs(S); };
    const struct {
        std::function<void(TSurface&)> add;
        std::function<double(DPOINT3)> phase;  // Phi D at the surface point, n = n' = 1
    } kinds[] = {
        {[](TSurface& s) { AddLensHOE(s, 10, kLambda, {-0.5, 0.2, -0.03}); },
         [](DPOINT3 P) {
             const double u = (P.y * P.y + P.z * P.z) / 100;
             return -0.5 * u + 0.2 * u * u - 0.03 * u * u * u;
         }},
        {[&](TSurface& s) { AddRecording(s, object, reference, 2); },
         [&](DPOINT3 P) { return 2 * (distanceChange(P, object) - distanceChange(P, reference)); }},
        {[](TSurface& s) { AddGrating(s, 600, 1); }, [](DPOINT3 P) { return 600 * 0.0005 * P.y; }},
    };
    int index = 0;
    for (const auto& kind : kinds) {
        const bool holographic = index < 2;
        SCOPED_TRACE(index++);
        TSurface s;
        kind.add(s);
        Prepare(s, R, 1);
        for (const DPOINT3 from : {DPOINT3{-1, 7, -3}, DPOINT3{-1, -12, 9}}) {
            const DPOINT3 d = {1, 0.1, -0.05};
            const TCurrentRay ray = Across(s, from, d);
            ASSERT_EQ(ray.Status, 1);
            const DPOINT3 P = ray.Point, change = ray.Direction - MakeRay({}, d).Direction;
            const double h = 1e-4;
            const auto at = [&](double y, double z) { return kind.phase({sag(y, z), y, z}); };
            const double gy = (at(P.y + h, P.z) - at(P.y - h, P.z)) / (2 * h);
            const double gz = (at(P.y, P.z + h) - at(P.y, P.z - h)) / (2 * h);
            const double fy = (sag(P.y + h, P.z) - sag(P.y - h, P.z)) / (2 * h);
            const double fz = (sag(P.y, P.z + h) - sag(P.y, P.z - h)) / (2 * h);
            EXPECT_NEAR(Dot(change, {fy, 1, 0}), gy, 1e-8);
            EXPECT_NEAR(Dot(change, {fz, 0, 1}), gz, 1e-8);
            // The holographic kinds lengthen the path by their phase.
            if (holographic) {
                TSurface bare;
                Prepare(bare, R, 1);
                EXPECT_NEAR(ray.SegmentLength - Across(bare, from, d).SegmentLength, kind.phase(P), 1e-12);
            }
        }
    }
}

// The grating's path share keeps a diffracted plane wave plane: no path
// difference with the image at infinity.
TEST(Diffraction, GratingKeepsACollimatedBeamPlane)
{
    TOpticalSystem system;
    system.Info.ImageFinite = 0;
    BuildSystem(system, {{.Thickness = 10, .HalfAperture = 100}, {.Thickness = 10, .HalfAperture = 50}, {.HalfAperture = 1000}},
                {-10, 0, 0});
    TSurface& grating = *system.Surfaces.data[1];
    AddGrating(grating, 600, 1);
    grating.Grating->Lambda = kLambda;
    TCurrentRay chief = MakeRay({-20, 0, 0}, {1, 0, 0});
    ASSERT_EQ(system.TraceRay(chief, 2, nullptr, 0), 1);
    for (double h : {2.0, 5.0, 9.0}) {
        TCurrentRay ray = MakeRay({-20, h, 0}, {1, 0, 0});
        ASSERT_EQ(system.TraceRay(ray, 3, nullptr, 0), 1);
        EXPECT_NEAR(system.TraceResult.PathDifference, 0, 1e-12) << h;
    }
}

}  // namespace
