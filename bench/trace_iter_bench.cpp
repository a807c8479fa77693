// The iterative surfaces and the diffractive structures: one surface of each
// shape (closed-form sphere for comparison), a grating and a four-term HOE
// against the bare plane, a Cooke triplet whose first surface is an even
// asphere, the two-pair direction fit, and allocations per ray. Times per
// ray-surface appear as the counter ns_per_ray_surface ("per item" of the
// rate counters: lower is better).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <vector>

#include "../tests/trace/fixture.h"
#include "core/vecmat.h"
#include "model/system.h"
#include "trace/fitrotation.h"

#include "alloc_counter.h"  // defines Allocations

namespace {

// Rays parallel to the axis from x = -5 on a square grid inside the radius.
std::vector<TCurrentRay> ApertureRays(double radius)
{
    std::vector<TCurrentRay> rays;
    for (int i = -16; i <= 16; ++i)
        for (int j = -16; j <= 16; ++j) {
            const double y = i * radius / 16, z = j * radius / 16;
            if (y * y + z * z <= radius * radius)
                rays.push_back(MakeRay({-5, y, z}, {1, 0, 0}));
        }
    return rays;
}

void SetPerRaySurface(benchmark::State& state, double raySurfaces)
{
    state.counters["ns_per_ray_surface"] =
        benchmark::Counter(raySurfaces, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<long>(state.iterations() * raySurfaces));
}

// Every ray across the surface at the origin (air in front, glass 1.5
// behind); passed is the share of rays with result 1.
void TraceAcross(benchmark::State& state, TSurface& s, double radius)
{
    s.General.HalfDextX = s.General.HalfDextY = 100;
    s.General.IndexInFront = 1;
    s.General.IndexBehind = 1.5;
    const std::vector<TCurrentRay> rays = ApertureRays(radius);
    const long before = Allocations;
    long passed = 0;
    for (auto _ : state)
        for (const TCurrentRay& r : rays) {
            TCurrentRay ray = r;
            passed += s.TraceRay(ray) == 1;
            benchmark::DoNotOptimize(ray);
        }
    SetPerRaySurface(state, double(rays.size()));
    state.counters["passed"] = double(passed) / double(state.iterations() * rays.size());
    state.counters["allocs_per_ray"] = double(Allocations - before) / double(state.iterations() * rays.size());
}

void TraceShape(benchmark::State& state, int type, std::initializer_list<double> coef, double radius,
                double zoneHeight = 0)
{
    TSurface s;
    const std::vector<double> list(coef);
    s.SetShape(type, list.data(), int(list.size()));
    s.SetRadius(s.General.R);
    s.General.FrenelHeight = zoneHeight;
    TraceAcross(state, s, radius);
}

void BM_Sphere(benchmark::State& state) { TraceShape(state, 1, {50}, 30); }
BENCHMARK(BM_Sphere);
void BM_EvenAsphere(benchmark::State& state) { TraceShape(state, 5, {0.02, -0.5, 2e-7, 3e-11}, 30); }
BENCHMARK(BM_EvenAsphere);
void BM_ImplicitPolynomial(benchmark::State& state) { TraceShape(state, 3, {-100, 0.01, 1e-4}, 30); }
BENCHMARK(BM_ImplicitPolynomial);
void BM_SagPolynomial(benchmark::State& state) { TraceShape(state, 4, {0.01, 2e-7, 3e-11}, 30); }
BENCHMARK(BM_SagPolynomial);
void BM_Fresnel(benchmark::State& state) { TraceShape(state, 9, {0.02, -0.5, 2e-7, 3e-11}, 30, 0.5); }
BENCHMARK(BM_Fresnel);
void BM_Toroid(benchmark::State& state) { TraceShape(state, 7, {50, 80, 0}, 30); }
BENCHMARK(BM_Toroid);
void BM_RingToroid(benchmark::State& state) { TraceShape(state, 8, {50, 10, 0.5}, 30); }
BENCHMARK(BM_RingToroid);

void TracePlane(benchmark::State& state, void (*structure)(TSurface&))
{
    TSurface s;
    s.General.Type = 0;
    if (structure)
        structure(s);
    s.CheckGlass(0.5, 20, 760);
    TraceAcross(state, s, 20);
}

void BM_Plane(benchmark::State& state) { TracePlane(state, nullptr); }
BENCHMARK(BM_Plane);
void BM_PlaneGrating(benchmark::State& state)
{
    TracePlane(state, [](TSurface& s) {
        s.Grating = std::make_unique<TGratingParameters>();
        s.Grating->Spacing = 600;
        s.Grating->nOrder = 1;
    });
}
BENCHMARK(BM_PlaneGrating);
void BM_PlaneHOE4(benchmark::State& state)
{
    TracePlane(state, [](TSurface& s) {
        s.HOE = std::make_unique<THOEParameters>();
        s.HOE->Mhxy = 20;
        s.HOE->Wlh = 0.5;
        s.HOE->Vh = Mem<double>(4, 1);
        for (int k = 0; k < 4; ++k)
            s.HOE->Vh.data[k] = -2.0 / (k + 1);
    });
}
BENCHMARK(BM_PlaneHOE4);

// The Cooke triplet with its first lens surface an even asphere of the same
// vertex radius: whole traces, both beams.
void BM_AsphericTriplet(benchmark::State& state)
{
    TOpticalSystem triplet;
    BuildCookeTriplet(triplet);
    TSurface& first = *triplet.Surfaces.data[1];
    const double coef[] = {1 / 37.40, -0.2, 1e-7, 2e-11};
    first.SetShape(5, coef, 4);
    std::vector<TCurrentRay> rays;
    for (double field : {0.0, 10.0}) {
        const double t = std::tan(field * 0.017453292519943295);
        for (int i = -16; i <= 16; ++i)
            for (int j = -16; j <= 16; ++j) {
                const double y = i * 11.0 / 16, z = j * 11.0 / 16;
                if (y * y + z * z <= 121)
                    rays.push_back(MakeRay({-20, y - 20 * t, z}, {1, t, 0}));
            }
    }
    const long before = Allocations;
    long passed = 0;
    for (auto _ : state)
        for (const TCurrentRay& r : rays) {
            TCurrentRay ray = r;
            passed += triplet.TraceRay(ray, 1, nullptr, 0);
            benchmark::DoNotOptimize(ray);
        }
    SetPerRaySurface(state, double(rays.size()) * triplet.SurfaceCount());
    state.counters["passed"] = double(passed) / double(state.iterations() * rays.size());
    state.counters["allocs_per_ray"] = double(Allocations - before) / double(state.iterations() * rays.size());
}
BENCHMARK(BM_AsphericTriplet);

// Two random orthonormal pairs per call; evaluations is the mean budget used.
void BM_FitRotationAngles2(benchmark::State& state)
{
    ResetRandomForTest(3);
    auto direction = [] {
        DPOINT3 v{RandomUniform(-1, 1), RandomUniform(-1, 1), RandomUniform(-1, 1)};
        Normalize(v);
        return v;
    };
    std::vector<DPOINT3> pairs;
    for (int k = 0; k < 64; ++k) {
        const DPOINT3 a1 = direction(), b1 = direction();
        DPOINT3 a2 = Cross(a1, direction()), b2 = Cross(b1, direction());
        Normalize(a2);
        Normalize(b2);
        pairs.insert(pairs.end(), {a1, b1, a2, b2});
    }
    long evaluations = 0, converged = 0, calls = 0;
    for (auto _ : state) {
        const DPOINT3* p = &pairs[4 * (calls++ % 64)];
        DANGLE3 angles;
        converged += FitRotationAngles2(p[0], p[1], p[2], p[3], angles);
        evaluations += RotationFitEvaluations;
        benchmark::DoNotOptimize(angles);
    }
    state.counters["evaluations"] = double(evaluations) / double(calls);
    state.counters["converged"] = double(converged) / double(calls);
}
BENCHMARK(BM_FitRotationAngles2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
