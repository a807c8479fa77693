// Loading and tracing the sample Cooke triplet: the paraxial trace, ray
// set-up with and without a real trace, the first-order update, the best
// image plane, reading with preparation and writing into an existing file.
// Times per surface step or ray-surface appear as the counters ns_per_*
// (lower is better); allocs_per_ray counts allocations per set-up or trace.
// The floors are plain references measured in the same run.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

#include "model/system.h"

#include "alloc_counter.h"  // defines Allocations

namespace {

const std::string kTriplet = KALMO_SOURCE_DIR "/data/os/cooke-triplet.os";

void LoadTriplet(TOpticalSystem& system, int realRays = 1)
{
    system.Info.FirstOrderByRealRays = realRays;
    if (system.ReadFile(kTriplet.c_str(), 0) != 1)
        std::abort();
}

void SetPer(benchmark::State& state, const char* name, double units)
{
    state.counters[name] =
        benchmark::Counter(units, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<long>(state.iterations() * units));
}

void SetAllocations(benchmark::State& state, long before, double rays)
{
    state.counters["allocs_per_ray"] =
        static_cast<double>(Allocations - before) / (static_cast<double>(state.iterations()) * rays);
}

// Pupil points of two beams (0 and 10 degrees) over the entrance pupil.
struct PupilPoint {
    double field, y, z;
};
std::vector<PupilPoint> PupilPoints(const TOpticalSystem& system)
{
    std::vector<PupilPoint> points;
    const double r = system.Info.EntrancePupilDiameter / 2;
    for (double field : {0.0, 10.0})
        for (int i = -8; i <= 8; ++i)
            for (int j = -8; j <= 8; ++j) {
                const double y = i * r / 8, z = j * r / 8;
                if (y * y + z * z <= r * r)
                    points.push_back({field, y, z});
            }
    return points;
}

void BM_TraceParaxialRay(benchmark::State& state)
{
    TOpticalSystem system;
    LoadTriplet(system);
    const int n = system.SurfaceCount();
    const TCurrentRay start = system.SetupRay(0, 0, 5, 0);
    Mem<TIntersectionPoint> path;
    const long before = Allocations;
    for (auto _ : state) {
        TCurrentRay ray = start;
        benchmark::DoNotOptimize(system.TraceParaxialRay(ray, 0, n - 1, &path));
        benchmark::DoNotOptimize(ray.Point);
    }
    SetAllocations(state, before, 1);
    SetPer(state, "ns_per_surface_step", n);
}
BENCHMARK(BM_TraceParaxialRay);

// Reference: the same first-order trace as a plain y-nu loop over arrays of
// curvatures, gaps and indices (no frames, no records).
void BM_ParaxialScalarFloor(benchmark::State& state)
{
    TOpticalSystem system;
    LoadTriplet(system);
    const int n = system.SurfaceCount();
    std::vector<double> c(n), t(n), n0(n), n1(n);
    for (int k = 0; k < n; ++k) {
        const TGeneralParameters& g = system.Surfaces.data[k]->General;
        c[k] = g.Curvature;
        n0[k] = g.IndexInFront;
        n1[k] = g.IndexBehind;
        t[k] = k + 1 < n ? system.Surfaces.data[k + 1]->General.Vertex.x - g.Vertex.x : 0;
    }
    for (auto _ : state) {
        double y = 5, u = 0;
        for (int k = 0; k < n; ++k) {
            u = (n0[k] * u - y * (n1[k] - n0[k]) * c[k]) / n1[k];
            y += t[k] * u;
        }
        benchmark::DoNotOptimize(y);
    }
    SetPer(state, "ns_per_surface_step", n);
}
BENCHMARK(BM_ParaxialScalarFloor);

void BM_SetupRay(benchmark::State& state)
{
    TOpticalSystem system;
    LoadTriplet(system);
    const std::vector<PupilPoint> points = PupilPoints(system);
    const long before = Allocations;
    for (auto _ : state)
        for (const PupilPoint& p : points) {
            TCurrentRay ray = system.SetupRay(p.field, 0, p.y, p.z);
            benchmark::DoNotOptimize(ray.Point);
        }
    SetAllocations(state, before, static_cast<double>(points.size()));
    SetPer(state, "ns_per_ray", static_cast<double>(points.size()));
}
BENCHMARK(BM_SetupRay);

void BM_SetupRayAndTrace(benchmark::State& state)
{
    TOpticalSystem system;
    LoadTriplet(system);
    const std::vector<PupilPoint> points = PupilPoints(system);
    // Ray-surface steps of the rays that pass, the set-up's probe included.
    double steps = 0;
    for (const PupilPoint& p : points) {
        TCurrentRay ray = system.SetupRay(p.field, 0, p.y, p.z);
        system.TraceRay(ray, 1, nullptr, 0);
        steps += ray.Status == 1 ? system.SurfaceCount() : ray.FailedSurface + 1;
    }
    for (auto _ : state)
        for (const PupilPoint& p : points) {
            TCurrentRay ray = system.SetupRay(p.field, 0, p.y, p.z);
            benchmark::DoNotOptimize(system.TraceRay(ray, 1, nullptr, 0));
        }
    SetPer(state, "ns_per_ray_surface", steps);
}
BENCHMARK(BM_SetupRayAndTrace);

void Update(benchmark::State& state, int realRays)
{
    TOpticalSystem system;
    LoadTriplet(system, realRays);
    for (auto _ : state) {
        SystemModified = 1;
        benchmark::DoNotOptimize(system.Update(5, 0));
    }
}
void BM_UpdateRealRays(benchmark::State& state) { Update(state, 1); }
void BM_UpdateParaxialRays(benchmark::State& state) { Update(state, 0); }
BENCHMARK(BM_UpdateRealRays)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateParaxialRays)->Unit(benchmark::kMicrosecond);

void BM_SetBestImagePlane(benchmark::State& state)
{
    TOpticalSystem system;
    LoadTriplet(system);
    const int last = system.SurfaceCount() - 1;
    const DPOINT3 image = system.Surfaces.data[last]->General.Vertex;
    for (auto _ : state) {
        system.Surfaces.data[last]->General.Vertex = image;
        system.SetBestImagePlane(nullptr, nullptr);  // fields 0, 5 and 10
    }
}
BENCHMARK(BM_SetBestImagePlane)->Unit(benchmark::kMillisecond);

void BM_ReadFileAndPrepare(benchmark::State& state)
{
    for (auto _ : state) {
        TOpticalSystem system;
        LoadTriplet(system);
    }
}
BENCHMARK(BM_ReadFileAndPrepare)->Unit(benchmark::kMicrosecond);

// A file of this process in the temporary folder: copies of the program may
// run at once.
std::string ScratchFile(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("kalmo-bench-" + name + "-" + std::to_string(getpid()) + ".os"))
        .string();
}

void BM_WriteFileIntoExisting(benchmark::State& state)
{
    TOpticalSystem system;
    LoadTriplet(system);
    const std::string path = ScratchFile("triplet");
    system.WriteFile(path.c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(system.WriteFile(path.c_str()));
    std::remove(path.c_str());
}
BENCHMARK(BM_WriteFileIntoExisting)->Unit(benchmark::kMicrosecond);

// Reference: the least a safe save does, the file's bytes written beside it,
// flushed to disk and renamed over it.
void BM_SafeSaveFloor(benchmark::State& state)
{
    TOpticalSystem system;
    LoadTriplet(system);
    const std::string path = ScratchFile("floor");
    system.WriteFile(path.c_str());
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            bytes.append(buffer, got);
        std::fclose(f);
    }
    const std::string temporary = path + ".tmp";
    for (auto _ : state) {
        FILE* f = std::fopen(temporary.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fflush(f);
        fsync(fileno(f));
        std::fclose(f);
        std::rename(temporary.c_str(), path.c_str());
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_SafeSaveFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
