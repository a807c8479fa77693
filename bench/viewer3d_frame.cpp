// One frame of the 3D viewer on the Cooke triplet with three beams, at
// 550 x 410 and quality 10: the bodies, then the rays, into the renderer's
// image. ratio_to_renderer compares the frame with its triangle count times
// one small triangle of the same renderer; ratio_q20 is the frame at quality
// 20 over the frame at 10; allocs_per_frame counts the frame's allocations.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "alloc_counter.h"
#include "core/folders.h"
#include "graphics/element_palette.h"
#include "model/document.h"
#include "model/glasscatalog.h"
#include "viewer3d/edit2d.h"
#include "viewer3d/view.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Frame {
    TDrv3D drv{550, 410};
    TViewDrawing view{&drv};
    TViewerScene scene;
    Frame()
    {
        ProgramDirectory = KALMO_PROGRAM_DIR;
        GlassCatalogs = new TGlassCatalog(ProgramDirectory + "/cglass", "misc");
        TSystemImage doc;
        const std::string path = std::string(KALMO_SOURCE_DIR) + "/data/os/cooke-triplet.os";
        doc.ReadFile(path.c_str(), 0);
        doc.BuildElements(0);
        doc.Options.ShowCourseBeam = 1;
        doc.BeamSet.SetMode(1);
        doc.Info.AlfaM.Resize(3, 1);
        for (int b = 0; b < 3; ++b)
            doc.Info.AlfaM.data[b] = 5.0 * b;
        BuildSystemScene(doc, scene);
        drv.palette = &ElementPalette();
        view.SetSceneTransform(DANGLE3(), DSHIFT3());
        view.SetScale(5);
        view.SetViewMatrix(DANGLE3(-kPi / 2, 0, kPi), DSHIFT3());
        for (int i = 0; i < 3; ++i)
            FitSceneToView(scene, view, 550, 410, 1, 0);
    }
    void Paint(int quality)
    {
        view.ClearToBackground();
        scene.PaintElements(view, quality, 0, {});
        scene.PaintRays(view, 0, {});
    }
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
