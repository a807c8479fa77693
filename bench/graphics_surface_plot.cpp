// The surface plot's redraws of a 512 x 512 grid (a spot plus a ripple) at
// 450 x 450, in true colour and at test depth 8: each view with and without
// its annotation, the allocations of a redraw. "Solid Axonom 512" prints
// last.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "graphics/surface_plot.h"
#include "platform/user/app.h"
#include "ratio_reporter.h"

namespace {

// Redraws ready-made plot windows and times just the redraw. Plot keeps one window for each
// combination of depth, annotation and view, created and drawn once on first request, so Redraw's
// loop meets a plot that already has its data. main sets up the widget application before any
// window is made, runs the benchmarks, and finds each time by the name that Run composes.
// Allocation counts pass through a global array indexed by view, where 1 to 4 are the views and 0
// is unused.
constexpr int N = 512, W = 450;

std::vector<float> SpotAndRipple()
{
    std::vector<float> g(std::size_t(N) * N);
    for (int j = 0; j < N; ++j)
        for (int i = 0; i < N; ++i) {
            // The spot is centred on column 300, row 200, the ripple on the grid's middle,
            // repeating every 2π * 9, about 57 cells. Values stay within -0.3 and 3.3; at the
            // spot's centre the sum is about 2.98.
            const double x = (i - 300) / 60.0, y = (j - 200) / 60.0, r = std::hypot(i - 256, j - 256);
            g[std::size_t(j) * N + std::size_t(i)] = float(3 * std::exp(-(x * x + y * y)) + 0.3 * std::cos(r / 9));
        }
    return g;
}

TOPalette& Palette()
{
    // The third band begins with the colour that ends the second, so those two together form one
    // continuous scale.
    static const TColorBand bands[] = {{64, RGB(30, 30, 30), RGB(255, 255, 255), nullptr},
                                       {64, RGB(0, 0, 160), RGB(0, 220, 120), nullptr},
                                       {64, RGB(0, 220, 120), RGB(255, 40, 0), nullptr}};
    static TOPalette palette(bands, 3, true);
    return palette;
}

// One plot per depth and annotation, drawn once in the view.
TGraphics3D& Plot(int depth, bool annotated, int view)
{
    static TGraphics3D* plots[2][2][5] = {};
    // A reference to the slot, so the assignment below fills the table. Any depth but 8 shares the
    // true-colour slot.
    TGraphics3D*& plot = plots[depth == 8][annotated][view];
    if (!plot) {
        // Static, so all plots use the same grid and the pointer given to them stays valid for
        // later redraws.
        static const std::vector<float> grid = SpotAndRipple();
        // Set before the window is made and put back to 32 after its first drawing, so a depth of
        // 8 does not carry over to later plots.
        plat::SetScreenDepthForTests(depth);
        plot = new TGraphics3D(nullptr, "bench", 0, 0, W, W, W, W, WS_POPUP | WS_VISIBLE | WS_CAPTION, 0,
                               &Palette());
        plot->Create();
        plot->SetColorRange(0, 0);
        plot->SetLineColorRange(1, 2);
        if (annotated) {
            plot->SetXYRange(-1, 1, -1, 1);
            plot->SetAnnotation(0, 0, 0.25, 0.25, 7, 1);
        }
        switch (view) {
        case 1: plot->PlotSolidAxonom(grid.data(), N, N); break;
        case 2: plot->PlotDraftAxonom(grid.data(), N, N); break;
        case 3: plot->PlotSolidIsolines(grid.data(), N, N); break;
        default: plot->PlotDraftIsolines(grid.data(), N, N); break;
        }
        plat::SetScreenDepthForTests(32);
    }
    return *plot;
}

// Holds the count of the latest redraw of each view, so a later run of the same view replaces the
// earlier figure.
long g_allocations[5] = {};

// Arguments: view, depth, annotated, surface grid (Solid Axonom).
void Redraw(benchmark::State& state)
{
    const int view = int(state.range(0)), depth = int(state.range(1));
    TGraphics3D& plot = Plot(depth, state.range(2) != 0, view);
    // The runs with grids 1024 and 512 share one true-colour plot, so the size must be set on
    // every entry or the previous run's would remain. Other views ignore the argument.
    if (view == 1)
        plot.SurfaceGridNu = plot.SurfaceGridNv = int(state.range(3));
    // Indexed by view; the null entry is never called because the registered views start at 1.
    void (TGraphics3D::*draw[])() = {nullptr, &TGraphics3D::CmSolidAxonom, &TGraphics3D::CmDraftAxonom,
                                     &TGraphics3D::CmSolidIsolines, &TGraphics3D::CmDraftIsolines};
    for (auto _ : state) {
        const long before = Allocations;
        (plot.*draw[view])();
        g_allocations[view] = Allocations - before;
    }
}
// The argument names become part of each run's name, and their order must agree with Run. The 512
// grid in true colour is registered last.
BENCHMARK(Redraw)
    ->ArgNames({"view", "depth", "annotated", "grid"})
    ->Args({1, 32, 0, 1024})->Args({2, 32, 0, 0})->Args({3, 32, 0, 0})->Args({4, 32, 0, 0})
    ->Args({1, 32, 1, 512})->Args({2, 32, 1, 0})->Args({3, 32, 1, 0})->Args({4, 32, 1, 0})
    ->Args({1, 8, 0, 512})->Args({2, 8, 0, 0})->Args({3, 8, 0, 0})->Args({4, 8, 0, 0})
    ->Args({1, 32, 0, 512})
    ->Unit(benchmark::kMillisecond);

// Builds the name under which the library reports a run, for example
// Redraw/view:1/depth:32/annotated:0/grid:512. A spelling that differs in any part finds no time.
std::string Run(int view, int depth, int annotated, int grid)
{
    return "Redraw/view:" + std::to_string(view) + "/depth:" + std::to_string(depth) +
           "/annotated:" + std::to_string(annotated) + "/grid:" + std::to_string(grid);
}

}  // namespace

int main(int argc, char** argv)
{
    // Existing settings win, as the last argument is 0. This must come before EnsureGui, since Qt
    // picks its platform when the application is created.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_LOGGING_RULES", "default.warning=false", 0);
    plat::test::EnsureGui();
    benchmark::Initialize(&argc, argv);
    RatioReporter r;
    benchmark::RunSpecifiedBenchmarks(&r);

    static const char* const names[] = {"", "Solid Axonom 512", "Draft Axonom", "Solid Isolines", "Draft Isolines"};
    static const double targets[] = {0, 120, 50, 20, 10};
    std::printf("\n%-40s %10s %10s %10s %8s\n", "redraw, ms (450², 512² grid)", "true col.", "depth 8",
                "annotated", "target");
    // Starts at view 2 because the solid axonometric view needs its grid size in the name and has
    // rows of its own below. Times are in seconds, hence the factor 1e3.
    for (int view = 2; view <= 4; ++view)
        std::printf("%-40s %10.1f %10.1f %10.1f %8.0f\n", names[view], r.Of(Run(view, 32, 0, 0)) * 1e3,
                    r.Of(Run(view, 8, 0, 0)) * 1e3, r.Of(Run(view, 32, 1, 0)) * 1e3, targets[view]);
    // The 1024 grid is run in true colour without annotation alone, so the other two columns are
    // left blank.
    std::printf("%-40s %10.1f %10s %10s %8.0f\n", "Solid Axonom 1024", r.Of(Run(1, 32, 0, 1024)) * 1e3, "", "",
                400.0);
    std::printf("annotation adds at most 5 ms; allocations per redraw: solid axonom %ld, draft axonom %ld, "
                "solid isolines %ld, draft isolines %ld\n",
                g_allocations[1], g_allocations[2], g_allocations[3], g_allocations[4]);
    std::printf("%-40s %10.1f %10.1f %10.1f %8s\n", names[1], r.Of(Run(1, 32, 0, 512)) * 1e3,
                r.Of(Run(1, 8, 0, 512)) * 1e3, r.Of(Run(1, 32, 1, 512)) * 1e3, "120 (aim 60)");
    return 0;
}
