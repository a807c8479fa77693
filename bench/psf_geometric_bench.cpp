// The geometric PSF on the defocused f/10 paraboloid of the PSF tests
// (parab-f10-defocus-100.os: a uniform disc 10 um across), the pixel set so
// that the disc covers a third of the grid's width, on KALMO_THREADS
// threads, with a gauge that takes every step and clocks the four stages at
// their SetRange; speedup= on the same call; peak_MB is the heap a call
// takes beyond what the last one kept, kept_MB what the method keeps. Also:
// the pupil's exchange sort of the faces against the O(n log n) sort, one
// clip of a triangle by a pixel, one face interpolation, one mesh build,
// and the heap used by the method.

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "speedup.h"
#include "best_time.h"
#include "core/progress.h"
#include "model/surface.h"
#include "model/system.h"
#include "psf/geometric.h"
#include "psf/mesh.h"
#include "psf/psf_engine.h"
#include "psf/region.h"

namespace {

const std::string kDefocus = std::string(KALMO_SOURCE_DIR) + "/tests/psf/fixtures/parab-f10-defocus-100.os";

using Clock = std::chrono::steady_clock;

// Takes every step; notes the time of each SetRange, which opens a stage.
class StageGauge : public ProgressGauge {
public:
    std::vector<Clock::time_point> marks;

    void SetRange(double, double) override { marks.push_back(Clock::now()); }
    void GetRange(double& a, double& b) const override { a = b = 0; }
    void BeginAbortCheck() override {}
    void EndAbortCheck(bool) override {}
    bool SetValueAndCheck(double value) override
    {
        benchmark::DoNotOptimize(value);
        return true;
    }
    bool ProcessMessages() override { return true; }
    void SetStageText(const char* text) override { benchmark::DoNotOptimize(text); }
};

bool LoadDefocus(TOpticalSystem& system, int nd)
{
    if (system.ReadFile(kDefocus.c_str(), 0) != 1)
        return false;
    system.Info.Difrac = 0;
    system.Info.Nd = nd;
    system.Info.Discrete = 3 * 10.0052e-3 / nd;
    psf::SizePsfMatrices(system);
    return true;
}

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count() * 1e3; }

// range(0) = Nd.
void BM_GeometricPsf(benchmark::State& state)
{
    const int nd = static_cast<int>(state.range(0));
    TOpticalSystem system;
    if (!LoadDefocus(system, nd)) {
        state.SkipWithError("no fixture");
        return;
    }
    StageGauge gauge;
    PsfGauge = &gauge;
    // The method keeps its meshes and storage for the next call: what the
    // process's first call at this Nd adds to the heap (beyond what a
    // smaller Nd run before kept; the framework runs this function twice).
    static std::map<int, double> kept;
    const std::size_t heldBefore = LiveBytes;
    PsfMethodResult result = ComputeGeometricPSF(system, 0, 0, 1);
    if (!kept.count(nd))
        kept[nd] = (static_cast<double>(LiveBytes) - static_cast<double>(heldBefore)) / (1 << 20);
    state.counters["kept_MB"] = kept[nd];
    for (auto _ : state)
        benchmark::DoNotOptimize(result = ComputeGeometricPSF(system, 0, 0, 1));

    // The stages of the best of a few runs.
    double best = 1e30, stages[5] = {};
    for (int rep = 0; rep < 5; ++rep) {
        gauge.marks.clear();
        const Clock::time_point start = Clock::now();
        result = ComputeGeometricPSF(system, 0, 0, 1);
        const Clock::time_point end = Clock::now();
        if (gauge.marks.size() != 4 || Ms(start, end) >= best)
            continue;
        best = Ms(start, end);
        const Clock::time_point at[6] = {start, gauge.marks[0], gauge.marks[1], gauge.marks[2], gauge.marks[3], end};
        for (int k = 0; k < 5; ++k)
            stages[k] = Ms(at[k], at[k + 1]);
    }
    const long before = Allocations;
    PeakBytes = LiveBytes;
    const std::size_t base = LiveBytes;
    ComputeGeometricPSF(system, 0, 0, 1);

    state.counters["ms"] = best;
    // With the gauge still in place: without one the method cancels after
    // its set-up.
    CountSpeedup(state, [&] { ComputeGeometricPSF(system, 0, 0, 1); });
    PsfGauge = nullptr;
    state.counters["rays"] = result.count;
    state.counters["setup_ms"] = stages[0];
    state.counters["nodes_ms"] = stages[1];
    state.counters["sort_ms"] = stages[2];
    state.counters["prep_ms"] = stages[3];
    state.counters["calc_ms"] = stages[4];
    state.counters["nodes_share"] = stages[1] / best;
    state.counters["sort_share"] = stages[2] / best;
    state.counters["peak_MB"] = static_cast<double>(PeakBytes - base) / (1 << 20);
    state.counters["allocations"] = static_cast<double>(Allocations - before);
}
BENCHMARK(BM_GeometricPsf)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

// The traced image mesh of the benchmark system at Nd, its faces prepared.
struct TracedMesh {
    TSurface pupil, image;

    explicit TracedMesh(TOpticalSystem& system, int nd)
    {
        const int M = MeshResolution(nd);
        SetupHexagonalPupil(system, M * M, &pupil);
        SetupHexagonalPupil(system, M * M, &image);
        oTriMesh &P = *pupil.Mesh, &I = *image.Mesh;
        for (std::uint32_t v = 0; v < P.VertexCount; ++v) {
            TCurrentRay ray = system.SetupRay(0, 0, P.Vertices[v].y, P.Vertices[v].z);
            system.TraceRay(ray, 1, nullptr, 0);
            I.Vertices[v] = ray.Point;
            I.VertexValues[v] = 1;
        }
        I.PrepareProjectedFaces();
    }
};

// The exchange sort as the pupil's face order was first written: every
// later key against the one at i, exchanged when smaller.
void ExchangeSort(std::vector<float>& key, std::vector<int>& face)
{
    const int n = static_cast<int>(key.size());
    for (int i = 0; i + 1 < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (key[j] < key[i]) {
                std::swap(key[i], key[j]);
                std::swap(face[i], face[j]);
            }
}

// The traced mesh of the benchmark system at Nd 1024; null (the benchmark
// skipped) without the fixture.
std::unique_ptr<TracedMesh> TraceAt1024(benchmark::State& state, TOpticalSystem& system)
{
    if (!LoadDefocus(system, 1024)) {
        state.SkipWithError("no fixture");
        return nullptr;
    }
    return std::make_unique<TracedMesh>(system, 1024);
}

void BM_ExchangeSortAt1024(benchmark::State& state)
{
    TOpticalSystem system;
    const std::unique_ptr<TracedMesh> traced = TraceAt1024(state, system);
    if (!traced)
        return;
    const oTriMesh& I = *traced->image.Mesh;
    std::vector<float> keys(I.FaceAreas);
    std::vector<int> faces(keys.size());
    for (auto _ : state) {
        state.PauseTiming();
        keys = I.FaceAreas;
        for (std::size_t k = 0; k < faces.size(); ++k)
            faces[k] = static_cast<int>(k);
        state.ResumeTiming();
        ExchangeSort(keys, faces);
    }
    Mem<int> order;
    const double radix = BestSeconds([&] { SortPupilFaces(*traced->image.Mesh, order, nullptr); });
    state.counters["faces"] = static_cast<double>(faces.size());
    state.counters["radix_sort_ms"] = radix * 1e3;
}
BENCHMARK(BM_ExchangeSortAt1024)->Iterations(1)->Unit(benchmark::kMillisecond);

// A triangle straddling a corner of a pixel of 0.1 um, as the exact cells
// clip them.
void BM_ClipTriangleByPixel(benchmark::State& state)
{
    SetRegionTolerance(1e-11);
    const double D = 1e-4;
    const RegionPoint square[4] = {{0, 0}, {0, D}, {D, D}, {D, 0}};
    const RegionPoint triangle[3] = {{-0.3 * D, 0.2 * D}, {0.6 * D, 1.4 * D}, {0.8 * D, -0.1 * D}};
    CRegion a, b, r;
    for (auto _ : state) {
        a.SetPolygon(square, 4, 1);
        b.SetPolygon(triangle, 3, 1);
        CRegion::Combine(r, a, b, 0);
        benchmark::DoNotOptimize(r.Area());
    }
}
BENCHMARK(BM_ClipTriangleByPixel)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_InterpolateInFace(benchmark::State& state)
{
    TOpticalSystem system;
    const std::unique_ptr<TracedMesh> traced = TraceAt1024(state, system);
    if (!traced)
        return;
    const oTriMesh& I = *traced->image.Mesh;
    // Points of 4096 neighbouring faces, as a pixel's candidates lie in
    // the mesh: the centroid, or a point beyond a vertex.
    std::vector<std::pair<int, DPOINT3>> points;
    std::mt19937 random(1);
    const int first = static_cast<int>(I.FaceCount / 2);
    for (int k = 0; k < 4096; ++k) {
        const int f = first + k;
        const DPOINT3 c = (I.Corner(f, 0) + I.Corner(f, 1) + I.Corner(f, 2)) / 3;
        points.push_back({f, random() % 2 ? c : c + (I.Corner(f, 0) - c) * 1.5});
    }
    std::size_t k = 0;
    for (auto _ : state) {
        const auto& [f, p] = points[k++ & 4095];
        benchmark::DoNotOptimize(I.InterpolateInFace(f, p.y, p.z));
    }
}
BENCHMARK(BM_InterpolateInFace);

// The ring disc of 114 rings (the pupil at Nd 1024) built on a surface.
void BM_MeshBuild114(benchmark::State& state)
{
    TSurface surface;
    surface.General.Type = RingDiscType;
    surface.General.HalfDextX = 5;
    surface.AsCoef = Mem<double>(3, 1);
    surface.AsCoef.data[0] = 6, surface.AsCoef.data[2] = 114;
    for (auto _ : state)
        GetSurfaceMesh(surface);
    state.counters["faces"] = surface.Mesh->FaceCount;
}
BENCHMARK(BM_MeshBuild114)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
