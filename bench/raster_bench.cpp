// Raster surfaces: one surface traced (intersection and refraction) by
// TSurface::TraceRay for rays spread over a zone, for each carrier, packing
// and micro-surface kind, against the closed-form sphere; and the preview
// sampler on the finest grid of the lens-arrays page. Times per ray-surface
// appear as ns_per_ray_surface, allocations per ray as allocs_per_call.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <initializer_list>
#include <new>
#include <vector>

#include "../tests/trace/fixture.h"
#include "../tests/trace/raster_fixture.h"
#include "trace/rasterpreview.h"

#include "alloc_counter.h"  // defines Allocations

namespace {

// Rays parallel to the axis on a grid over the zone, within a radius of 40.
std::vector<TCurrentRay> ZoneRays()
{
    std::vector<TCurrentRay> rays;
    for (int i = -20; i <= 20; ++i)
        for (int j = -20; j <= 20; ++j) {
            const double y = i * 2.0 + 0.37, z = j * 2.0 + 0.21;
            if (y * y + z * z <= 1600)
                rays.push_back(MakeRay({-5, y, z}, {1, 0, 0}));
        }
    return rays;
}

void Trace(benchmark::State& state, TSurface& s)
{
    const std::vector<TCurrentRay> rays = ZoneRays();
    long passed = 0;
    const long before = Allocations;
    for (auto _ : state)
        for (const TCurrentRay& r : rays) {
            TCurrentRay ray = r;
            passed += s.TraceRay(ray) == 1;
            benchmark::DoNotOptimize(ray);
        }
    const double calls = double(state.iterations()) * double(rays.size());
    state.counters["ns_per_ray_surface"] = benchmark::Counter(
        double(rays.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_call"] = double(Allocations - before) / calls;
    state.counters["passed"] = double(passed) / calls;
}

// A raster surface of the type and radius with zone 0 set as given.
void TraceRaster(benchmark::State& state, int type, double R, int packing, int microType,
                 std::initializer_list<double> coef)
{
    TSurface s;
    MakeRasterSurface(s, type, R);
    SetMicro(s, packing, microType, coef);
    Trace(state, s);
}

void BM_ClosedFormSphere(benchmark::State& state)
{
    TSurface s;
    MakeRasterSurface(s, 1, 100, 0);
    Trace(state, s);
}
BENCHMARK(BM_ClosedFormSphere);

void BM_PlaneRectangleLenslets(benchmark::State& state) { TraceRaster(state, 0, 0, 2, 3, {20, 0}); }
BENCHMARK(BM_PlaneRectangleLenslets);

void BM_PlaneHexagonLenslets(benchmark::State& state) { TraceRaster(state, 0, 0, 3, 3, {20, 0}); }
BENCHMARK(BM_PlaneHexagonLenslets);

void BM_SphereRadialRingLenslets(benchmark::State& state) { TraceRaster(state, 1, 100, 6, 3, {20, 0}); }
BENCHMARK(BM_SphereRadialRingLenslets);

void BM_PlanePolynomialElements(benchmark::State& state)
{
    TraceRaster(state, 0, 0, 2, 4, {20, 0, 1, 1, 1e-4, 1e-6});
}
BENCHMARK(BM_PlanePolynomialElements);

void BM_PlaneFresnelElements(benchmark::State& state) { TraceRaster(state, 0, 0, 2, 8, {0.05, 0, 1e-4, 0.2}); }
BENCHMARK(BM_PlaneFresnelElements);

void BM_SphereTorusElements(benchmark::State& state) { TraceRaster(state, 1, 100, 0, 5, {5, 0}); }
BENCHMARK(BM_SphereTorusElements);

// The lens-arrays page's "Best" grid: 320 x 1920 samples of a sphere with
// the default zone.
void BM_PreviewBestGrid(benchmark::State& state)
{
    TSurface s;
    MakeRasterSurface(s, 1, 100);
    s.General.BoundTypeExt = 0;
    s.General.HalfDextY = 40;
    SetRasterContext(&s, 0, 0);
    const int rows = 320, cols = 1920;
    const long before = Allocations;
    for (auto _ : state)
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                benchmark::DoNotOptimize(RasterSurfacePoint(i / (rows - 1.0), j / (cols - 1.0)));
    const double points = double(rows) * cols;
    state.counters["ns_per_point"] = benchmark::Counter(
        points, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_point"] = double(Allocations - before) / (points * double(state.iterations()));
}
BENCHMARK(BM_PreviewBestGrid)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
