// The real-ray tracer: one surface (untilted and tilted sphere) against a
// plain scalar loop of the same optics, whole-system traces through a Cooke
// triplet (plain, with a reused path list, path differences against a
// reference), the batched trace of 10,000 rays of a pupil grid (modes 1 and
// 3) and the batched set-up of a 256 x 256 grid, allocations per ray, and
// reflections in a long light pipe. Times per ray-surface appear as the
// counter ns_per_ray_surface ("per item" of the rate counters: lower is
// better); the batched traces also give ratio_to_mode1, the time per
// ray-surface of BM_TripletMode1 in the same run over their own.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "../tests/trace/fixture.h"
#include "model/system.h"
#include "trace/raybatch.h"

#include "alloc_counter.h"  // defines Allocations

namespace {

constexpr double kDegree = 0.017453292519943295;

// Rays of one beam of the triplet: a square grid of 2 half + 1 rows over the
// pupil inside a radius of 11 mm at the field angle (degrees), starting
// before the object plane.
std::vector<TCurrentRay> PupilRays(double field, int half = 16)
{
    std::vector<TCurrentRay> rays;
    const double t = std::tan(field * kDegree);
    for (int i = -half; i <= half; ++i)
        for (int j = -half; j <= half; ++j) {
            const double y = i * 11.0 / half, z = j * 11.0 / half;
            if (y * y + z * z <= 121)
                rays.push_back(MakeRay({-20, y - 20 * t, z}, {1, t, 0}));
        }
    return rays;
}

// Both beams, traced up to (not through) the triplet's first lens surface:
// the rays as they arrive there.
std::vector<TCurrentRay> RaysAtFirstLens(TOpticalSystem& triplet)
{
    std::vector<TCurrentRay> rays = PupilRays(0);
    for (const TCurrentRay& r : PupilRays(10))
        rays.push_back(r);
    for (TCurrentRay& r : rays)
        triplet.Surfaces.data[0]->TraceRay(r);
    return rays;
}

void SetPerRaySurface(benchmark::State& state, double raySurfaces)
{
    state.counters["ns_per_ray_surface"] =
        benchmark::Counter(raySurfaces, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<long>(state.iterations() * raySurfaces));
}

void TraceFirstLens(benchmark::State& state, DPOINT3 tilt)
{
    TOpticalSystem triplet;
    BuildCookeTriplet(triplet);
    const std::vector<TCurrentRay> rays = RaysAtFirstLens(triplet);
    TSurface& lens = *triplet.Surfaces.data[1];
    lens.SetAngles(tilt.x, tilt.y, tilt.z);
    for (auto _ : state) {
        for (const TCurrentRay& r : rays) {
            TCurrentRay ray = r;
            benchmark::DoNotOptimize(lens.TraceRay(ray));
            benchmark::DoNotOptimize(ray);
        }
    }
    SetPerRaySurface(state, double(rays.size()));
    // One more pass, outside the timing, counts what passes and allocates.
    long passed = 0;
    const long before = Allocations;
    for (const TCurrentRay& r : rays) {
        TCurrentRay ray = r;
        passed += lens.TraceRay(ray) == 1;
    }
    state.counters["allocs_per_call"] = double(Allocations - before) / double(rays.size());
    state.counters["passed"] = double(passed) / double(rays.size());
}

void BM_SurfaceSphere(benchmark::State& state) { TraceFirstLens(state, {}); }
BENCHMARK(BM_SurfaceSphere);

void BM_SurfaceTiltedSphere(benchmark::State& state) { TraceFirstLens(state, {0.001, 0.002, 0.003}); }
BENCHMARK(BM_SurfaceTiltedSphere);

// The floor: sphere intersection and vector Snell's law in a plain loop, no
// frames, no apertures, no status.
void BM_ScalarFloor(benchmark::State& state)
{
    TOpticalSystem triplet;
    BuildCookeTriplet(triplet);
    const std::vector<TCurrentRay> rays = RaysAtFirstLens(triplet);
    const TGeneralParameters& g = triplet.Surfaces.data[1]->General;
    const double R = g.R, c = 1 / R, mu = g.IndexInFront / g.IndexBehind;
    const DPOINT3 vertex = g.Vertex;
    for (auto _ : state) {
        for (const TCurrentRay& r : rays) {
            const DPOINT3 p = r.Point - vertex, d = r.Direction;
            const double b = (p.x - R) * d.x + p.y * d.y + p.z * d.z;
            const double k = (p.x - 2 * R) * p.x + p.y * p.y + p.z * p.z;
            const double t = k / (-b + std::sqrt(b * b - k));
            const DPOINT3 P = p + t * d;
            const DPOINT3 N{1 - c * P.x, -c * P.y, -c * P.z};
            const double cosI = Dot(d, N);
            const double W = 1 - mu * mu * (1 - cosI * cosI);
            TCurrentRay ray = r;
            ray.Point = P + vertex;
            ray.Direction = mu * d + (std::sqrt(W) - mu * cosI) * N;
            ray.SegmentLength = t;
            benchmark::DoNotOptimize(ray);
        }
    }
    SetPerRaySurface(state, double(rays.size()));
}
BENCHMARK(BM_ScalarFloor);

struct TTripletRun {
    TOpticalSystem triplet;
    std::vector<TCurrentRay> rays = PupilRays(0);
    TTripletRun()
    {
        BuildCookeTriplet(triplet);
        for (const TCurrentRay& r : PupilRays(10))
            rays.push_back(r);
    }
    double RaySurfaces() const { return double(rays.size()) * triplet.SurfaceCount(); }
};

// Seconds per ray-surface of the last BM_TripletMode1 of the run, by the
// wall clock: the batched traces give their ratio to it.
double Mode1PerRaySurface = 0;

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_TripletMode1(benchmark::State& state)
{
    TTripletRun run;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (const TCurrentRay& r : run.rays) {
            TCurrentRay ray = r;
            benchmark::DoNotOptimize(run.triplet.TraceRay(ray, 1, nullptr, 0));
            benchmark::DoNotOptimize(ray);
        }
    Mode1PerRaySurface = Seconds(start) / (double(state.iterations()) * run.RaySurfaces());
    SetPerRaySurface(state, run.RaySurfaces());
    long passed = 0;
    for (const TCurrentRay& r : run.rays) {
        TCurrentRay ray = r;
        passed += run.triplet.TraceRay(ray, 1, nullptr, 0);
    }
    state.counters["passed"] = double(passed) / double(run.rays.size());
}
BENCHMARK(BM_TripletMode1);

// Allocations per ray of one pass over the rays with a reused path list,
// after the first ray: all rays, and the rays that pass only.
void CountPathAllocations(benchmark::State& state, TTripletRun& run, Mem<TIntersectionPoint>& path)
{
    long all = 0, passing = 0, passed = 0;
    for (const TCurrentRay& r : run.rays) {
        TCurrentRay ray = r;
        const long before = Allocations;
        const int result = run.triplet.TraceRay(ray, 1, &path, 0);
        all += Allocations - before;
        if (result) {
            passing += Allocations - before;
            ++passed;
        }
    }
    state.counters["allocs_per_ray"] = double(all) / double(run.rays.size());
    state.counters["allocs_per_passing_ray"] = double(passing) / double(passed);
}

void BM_TripletMode1Path(benchmark::State& state)
{
    TTripletRun run;
    Mem<TIntersectionPoint> path;
    TCurrentRay first = run.rays[0];
    run.triplet.TraceRay(first, 1, &path, 0);
    for (auto _ : state)
        for (const TCurrentRay& r : run.rays) {
            TCurrentRay ray = r;
            run.triplet.TraceRay(ray, 1, &path, 0);
            benchmark::DoNotOptimize(path.data);
        }
    SetPerRaySurface(state, run.RaySurfaces());
    CountPathAllocations(state, run, path);
}
BENCHMARK(BM_TripletMode1Path);

void BM_TripletMode3(benchmark::State& state)
{
    TTripletRun run;
    TCurrentRay chief = MakeRay({-20, 0, 0}, {1, 0, 0});
    run.triplet.TraceRay(chief, 2, nullptr, 0);
    run.rays.resize(run.rays.size() / 2);  // the axial beam
    double sum = 0;
    for (auto _ : state)
        for (const TCurrentRay& r : run.rays) {
            TCurrentRay ray = r;
            run.triplet.TraceRay(ray, 3, nullptr, 0);
            sum += run.triplet.TraceResult.PathDifference;
        }
    benchmark::DoNotOptimize(sum);
    SetPerRaySurface(state, run.RaySurfaces());
}
BENCHMARK(BM_TripletMode3);

// The counters of a batched trace: time per ray-surface, its ratio to
// BM_TripletMode1 (when that ran before it) and allocations per ray of one
// more call once the batch is sized.
template <class Trace>
void BatchCounters(benchmark::State& state, double seconds, double raySurfaces, int rays, Trace trace)
{
    SetPerRaySurface(state, raySurfaces);
    const double perRaySurface = seconds / (double(state.iterations()) * raySurfaces);
    if (Mode1PerRaySurface > 0)
        state.counters["ratio_to_mode1"] = Mode1PerRaySurface / perRaySurface;
    const long before = Allocations;
    const double passed = trace();
    const long allocations = Allocations - before;
    state.counters["passed"] = passed / rays;
    state.counters["allocs_per_ray"] = double(allocations) / rays;
}

// The rays of one batch into another of the same size, in place.
void CopyRays(const TRayBatch& from, TRayBatch& to)
{
    for (auto member : {&TRayBatch::X, &TRayBatch::Y, &TRayBatch::Z, &TRayBatch::DX, &TRayBatch::DY, &TRayBatch::DZ,
                        &TRayBatch::SegmentLength})
        std::copy((from.*member).begin(), (from.*member).end(), (to.*member).begin());
    for (auto member : {&TRayBatch::Stopped, &TRayBatch::Status, &TRayBatch::FailedSurface})
        std::copy((from.*member).begin(), (from.*member).end(), (to.*member).begin());
}

// 10,000 rays of the grid of BM_TripletMode1's beams, made denser, in one
// batch, mode 1.
void BM_TripletBatch(benchmark::State& state)
{
    TOpticalSystem triplet;
    BuildCookeTriplet(triplet);
    std::vector<TCurrentRay> rays = PupilRays(0, 40);
    for (const TCurrentRay& r : PupilRays(10, 40))
        rays.push_back(r);
    rays.resize(10000);
    TRayBatch start, batch;
    start.Resize(10000);
    batch.Resize(10000);
    for (int i = 0; i < 10000; ++i)
        start.Set(i, rays[i]);
    CopyRays(start, batch);
    triplet.TraceRays(batch, 1, 0);
    double seconds = 0;  // of the traces alone
    for (auto _ : state) {
        state.PauseTiming();
        CopyRays(start, batch);
        state.ResumeTiming();
        const auto begin = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(triplet.TraceRays(batch, 1, 0));
        seconds += Seconds(begin);
    }
    BatchCounters(state, seconds, 10000.0 * triplet.SurfaceCount(), 10000, [&] {
        CopyRays(start, batch);
        return triplet.TraceRays(batch, 1, 0);
    });
}
BENCHMARK(BM_TripletBatch);

// A 100 x 100 grid over the entrance pupil of the axial beam, row by row
// with TracePupilRow (set-up and mode-3 trace against the chief ray).
void BM_TripletBatchMode3(benchmark::State& state)
{
    TOpticalSystem triplet;
    BuildCookeTriplet(triplet);
    triplet.FindChiefRay(0, 0);
    TCurrentRay chief = triplet.SetupRay(0, 0, 0, 0);
    triplet.TraceRay(chief, 2, nullptr, 0);
    const double D = triplet.Info.EntrancePupilDiameter, step = D / 99;
    TRayBatch row;
    const auto grid = [&] {
        int passed = 0;
        for (int i = 0; i < 100; ++i)
            passed += triplet.TracePupilRow(0, 0, -D / 2 + i * step, -D / 2, step, 100, row);
        return passed;
    };
    grid();
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(grid());
    BatchCounters(state, Seconds(begin), 10000.0 * triplet.SurfaceCount(), 10000, grid);
}
BENCHMARK(BM_TripletBatchMode3);

// The batched set-up of a 256 x 256 pupil grid of one field point.
void BM_SetupRayBatch(benchmark::State& state)
{
    TOpticalSystem triplet;
    BuildCookeTriplet(triplet);
    triplet.FindChiefRay(7, 0);
    const int side = 256, count = side * side;
    const double D = triplet.Info.EntrancePupilDiameter, step = D / (side - 1);
    std::vector<double> ys(count), zs(count);
    for (int i = 0; i < count; ++i) {
        ys[i] = -D / 2 + (i / side) * step;
        zs[i] = -D / 2 + (i % side) * step;
    }
    TRayBatch batch;
    triplet.SetupRays(7, 0, ys.data(), zs.data(), count, batch);
    for (auto _ : state) {
        triplet.SetupRays(7, 0, ys.data(), zs.data(), count, batch);
        benchmark::DoNotOptimize(batch.X.data());
    }
    state.counters["ns_per_ray"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    const long before = Allocations;
    triplet.SetupRays(7, 0, ys.data(), zs.data(), count, batch);
    state.counters["allocs_per_ray"] = double(Allocations - before) / count;
}
BENCHMARK(BM_SetupRayBatch);

// The long rod: 231 reflections at the wall per ray.
void BM_LightPipeReflections(benchmark::State& state)
{
    TOpticalSystem rod;
    BuildRod(rod, 0.5, 400);
    rod.Info.EnablePipe = 1;
    const double s = 0.75, c = std::sqrt(1 - s * s);
    const TCurrentRay entering = MakeRay({-1, -s / c, 0}, {c, s, 0});
    Mem<TIntersectionPoint> path;
    for (auto _ : state) {
        TCurrentRay ray = entering;
        rod.TraceRay(ray, 1, &path, 0);
        benchmark::DoNotOptimize(path.data);
    }
    const double reflections = path.rows - 4;
    state.counters["reflections"] = reflections;
    state.counters["ns_per_reflection"] =
        benchmark::Counter(reflections, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LightPipeReflections);

}  // namespace

BENCHMARK_MAIN();
