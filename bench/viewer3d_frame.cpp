// One frame of the 3D viewer on the Cooke triplet with three beams, at
// 550 x 410 and quality 10: the bodies, then the rays, into the renderer's
// image. ratio_to_renderer compares the frame with its triangle count times
// one small triangle of the same renderer; ratio_q20 is the frame at quality
// 20 over the frame at 10; allocs_per_frame counts the frame's allocations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "alloc_counter.h"
#include "viewer3d_triplet.h"

namespace {

struct Frame : ViewerTriplet {
    // Seconds per frame, best of a few.
    double Time(int quality, int repeats)
    {
        double best = 1e9;
        for (int r = 0; r < repeats; ++r) {
            const auto start = std::chrono::steady_clock::now();
            Paint(quality);
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return best;
    }
};

// Seconds of one small shaded triangle of the renderer.
double TriangleTime(TDrv3D& drv)
{
    drv.LockZBuffer();
    const int n = 20000;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
        const double x = i % 500;
        drv.FillTriangle3D({x, 10, 1}, {x + 6, 12, 2}, {x + 2, 17, 1.5}, 1);
    }
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / n;
    drv.UnlockZBuffer();
    return t;
}

void BM_ViewerFrame(benchmark::State& state)
{
    static Frame frame;
    int triangles = 0;
    TDrv3D::SetTriangleObserverForTests([&](const double (&)[6]) { ++triangles; });
    frame.Paint(10);
    TDrv3D::SetTriangleObserverForTests({});
    const long before = Allocations;
    frame.Paint(10);
    const long allocations = Allocations - before;
    for (auto _ : state)
        frame.Paint(10);
    const double q10 = frame.Time(10, 5), q20 = frame.Time(20, 3);
    const double triangle = TriangleTime(frame.drv);
    state.counters["ms_per_frame"] = q10 * 1e3;
    state.counters["triangles"] = triangles;
    state.counters["ratio_to_renderer"] = q10 / (triangles * triangle);
    state.counters["ratio_q20"] = q20 / q10;
    state.counters["allocs_per_frame"] = double(allocations);
}
BENCHMARK(BM_ViewerFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
