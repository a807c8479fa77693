// The 3D renderer: triangles of three sizes against a plain loop writing the
// same bytes and floats untested, spans, shaded 3D triangles, surfaces, lines
// and clearing against memset + std::fill; the 3D paint window's GDI pass and
// repaint offscreen. Prints each run, then the rates, ratios and
// allocations, "DrawSurface 512" last.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "graphics/paint3d.h"
#include "graphics/renderer.h"
#include "platform/user/app.h"
#include "platform/user/paint.h"
#include "ratio_reporter.h"

namespace {

// Measures the renderer through runs that draw at ever new places or depths, so the depth test
// keeps passing and the cost of writing is what shows. Make prepares a renderer with the shared
// palette and a locked, cleared depth buffer; each benchmark deletes its own. The paint benchmarks
// instead share one window that lives until the program ends. main needs the widget application
// first, then the runs, then looks the times up by run name for its tables; allocation counts
// reach it through a global.
constexpr int N = 450;

TOPalette& Palette()
{
    // Both statics live to the end of the program, so the pointers handed to renderers and to the
    // paint window stay valid. The one band blends 64 colours from blue to orange.
    static const TColorBand band[] = {{64, RGB(20, 30, 160), RGB(250, 80, 30), nullptr}};
    static TOPalette palette(band, 1);
    return palette;
}

// Gives a renderer the caller must delete. Bits other than 8 give true colour.
TDrv3D* Make(int bits, int size = N)
{
    TDrv3D* r = bits == 8 ? new TDrv3D(size, size, 256) : new TDrv3D(size, size);
    r->palette = &Palette();
    // The buffer is locked before the clear, so the clear and all later drawing find the depths in
    // place.
    r->LockZBuffer();
    r->Clear(0);
    return r;
}

// Right triangles with legs a, walking over the image; depth rises so each
// one passes the test.
void FillTriangle(benchmark::State& state)
{
    const int bits = int(state.range(0));
    // The area comes in thousandths, and a right triangle with legs a covers a² / 2. Thus 150
    // gives a leg of 0.548, 100000 gives 14.14 and 10000000 gives 141.42.
    const double leg = std::sqrt(2 * double(state.range(1)) / 1000.0);
    TDrv3D* r = Make(bits);
    double x = 0, y = 0;
    float z = 0;
    for (auto _ : state) {
        r->FillTriangle(x, y, x + leg, y, x, y + leg, z, z, z, RGB(200, 100, 50));
        z += 1e-3f;
        // Steps by a leg plus one pixel and wraps before a triangle would cross the edge. With
        // legs of 141.42 the limit is 307.58, so x takes 0, 142.42 and 284.84, and y the same
        // three: nine places in all.
        if ((x += leg + 1) > N - leg - 1)
            x = 0, y = y + leg + 1 > N - leg - 1 ? 0 : y + leg + 1;
    }
    state.SetItemsProcessed(state.iterations());
    delete r;
}
// Areas in thousandths of a pixel: 0.15, 100 and 10^4 px².
BENCHMARK(FillTriangle)->Args({24, 150})->Args({8, 150})->Args({24, 100000})->Args({8, 100000})
    ->Args({24, 10000000})->Args({8, 10000000});

// The 10^4 px² triangle's bytes and floats written untested.
void PlainTriangle(benchmark::State& state)
{
    const int bytes = int(state.range(0)) / 8;
    // Truncated to 141, so the rows of 141 down to 1 pixels add up to 10,011, close to the 10^4 of
    // the measured triangle.
    const int leg = int(std::sqrt(2e4));
    std::vector<BYTE> pixels(std::size_t(N) * N * bytes);
    std::vector<float> depth(std::size_t(N) * N);
    float z = 0;
    for (auto _ : state) {
        for (int y = 0; y < leg; ++y) {
            BYTE* p = pixels.data() + std::size_t(y) * N * bytes;
            float* d = depth.data() + std::size_t(y) * N;
            // Each row is one pixel shorter than the last, which forms the slanted side without
            // any edge arithmetic or depth test.
            for (int x = 0; x < leg - y; ++x) {
                d[x] = z;
                for (int k = 0; k < bytes; ++k)
                    p[x * bytes + k] = BYTE(k + 1);
            }
        }
        z += 1;
        // Marks the buffers as used, so the stores, which nothing reads, are not removed.
        benchmark::DoNotOptimize(pixels.data());
        benchmark::DoNotOptimize(depth.data());
    }
}
BENCHMARK(PlainTriangle)->Arg(24)->Arg(8);

void FillSpan(benchmark::State& state)
{
    TDrv3D* r = Make(24);
    int y = 0;
    float z = 0;
    for (auto _ : state) {
        // Columns 1 to 448 are both included, which makes the 448 pixels counted below.
        r->FillSpan(1, 448, y, z, z + 1, RGB(1, 2, 3));
        if (++y == N)
            y = 0, z += 2;
    }
    state.SetItemsProcessed(state.iterations() * 448);
    delete r;
}
BENCHMARK(FillSpan);

void FillTriangle3D(benchmark::State& state)
{
    TDrv3D* r = Make(24);
    double t = 0;
    for (auto _ : state) {
        // fmod keeps the first vertex between -100 and 100 along x however long the run lasts.
        const DPOINT3 a{std::fmod(t, 200) - 100, 0, 0};
        r->FillTriangle3D(a, {a.x + 3, 1, 0}, {a.x, 2, 3}, 0);
        t += 3.7;
    }
    state.SetItemsProcessed(state.iterations());
    delete r;
}
BENCHMARK(FillTriangle3D);

// A smooth hill: for u and v from 0 to 1 it spans -150 to 150 on both axes, is 150 high in the
// middle and falls to about 0.007 at the corners, where the exponent is -10.
void Bump(double u, double v, double* x, double* y, double* z)
{
    *x = 300 * (u - 0.5), *y = 300 * (v - 0.5);
    *z = 150 * std::exp(-((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5)) / 0.05);
}

// The largest count over all DrawSurface runs, whatever their arguments; -1 remains if none ran.
long g_surfaceAllocations = -1;

// Arguments: cells per side, half-tone (light shading) or height colouring.
void DrawSurface(benchmark::State& state)
{
    TDrv3D* r = Make(24);
    const int n = int(state.range(0)), halftone = int(state.range(1));
    // The colour range 0 to 150 matches the heights Bump gives.
    if (!halftone)
        r->SetHeightColoring(0, 150);
    for (auto _ : state) {
        // Clearing stays out of the time, yet it is needed before each draw, or the surface would
        // be tested against its own earlier depths.
        state.PauseTiming();
        r->Clear(0);
        state.ResumeTiming();
        // Taken after the clear, so the difference counts the draw's allocations alone.
        const long before = Allocations;
        r->DrawSurface(Bump, n, n, halftone);
        g_surfaceAllocations = std::max(g_surfaceAllocations, Allocations - before);
    }
    delete r;
}
BENCHMARK(DrawSurface)->Args({512, 0})->Args({512, 1})->Args({1024, 0})->Unit(benchmark::kMillisecond);

void LineTo3D(benchmark::State& state)
{
    TDrv3D* r = Make(24);
    r->SetViewAngles(0, 1.5707963267948966);
    r->SetViewport(0, 0);
    int k = 0;
    for (auto _ : state) {
        // Starts run from 10.5 to 409.5; with 20 and 5 added the ends stay below N = 450.
        const double x = (k * 37) % 400 + 10.5, y = (k * 53) % 400 + 10.5;
        r->MoveTo3D({0, x, -y});
        r->LineTo3D({1, x + 20, -(y + 5)}, RGB(9, 9, 9));
        ++k;
    }
    state.SetItemsProcessed(state.iterations());
    delete r;
}
BENCHMARK(LineTo3D);

void Clear(benchmark::State& state)
{
    TDrv3D* r = Make(24, int(state.range(0)));
    COLORREF c = 0;
    for (auto _ : state) {
        r->Clear(c++);
        benchmark::DoNotOptimize(r->GetBits());
    }
    delete r;
}
BENCHMARK(Clear)->Arg(450)->Arg(1024);

void ClearReference(benchmark::State& state)
{
    const std::size_t n = std::size_t(state.range(0));
    // Rows are rounded up to four bytes as in a DIB: 450 pixels take 1350 bytes, stored as 1352.
    std::vector<BYTE> pixels(n * ((3 * n + 3) & ~std::size_t(3)));
    std::vector<float> depth(n * n);
    int c = 0;
    for (auto _ : state) {
        std::memset(pixels.data(), c++, pixels.size());
        // The lowest finite float marks an empty depth, since greater depths win the test.
        std::fill(depth.begin(), depth.end(), -FLT_MAX);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::DoNotOptimize(depth.data());
    }
}
BENCHMARK(ClearReference)->Arg(450)->Arg(1024);

// A 450 x 450 paint window showing its whole image.
TPaint3D& PaintWindow()
{
    // Made on first use, so not before main has set up the application. It is held by pointer and
    // never deleted, which keeps its destruction out of the program's exit.
    static TPaint3D* window = [] {
        auto* w = new TPaint3D(nullptr, "bench", 0, 0, N, N, N, N, WS_POPUP | WS_VISIBLE | WS_CAPTION, RGB(0, 0, 0),
                               &Palette());
        w->Create();
        return w;
    }();
    return *window;
}

void PaintGdiPass(benchmark::State& state)
{
    TPaint3D& w = PaintWindow();
    for (auto _ : state) {
        // Begin and end form a pair around the drawing; the single pixel keeps the cost of the
        // drawing itself negligible beside that of the pass.
        TMemoryDC* dc = w.BeginGdiDraw();
        dc->SetPixel(1, 1, RGB(255, 0, 0));
        w.EndDraw(true);
    }
}
BENCHMARK(PaintGdiPass)->Unit(benchmark::kMillisecond);

void PaintWhole(benchmark::State& state)
{
    TPaint3D& w = PaintWindow();
    for (auto _ : state) {
        // Marks the whole client area as out of date. Without it UpdateWindow would find nothing
        // to paint; with it the paint happens inside the call, not later from the queue.
        InvalidateRect(w.GetHandle(), nullptr, FALSE);
        UpdateWindow(w.GetHandle());
    }
}
BENCHMARK(PaintWhole)->Unit(benchmark::kMillisecond);

}  // namespace


int main(int argc, char** argv)
{
    // The last argument 0 keeps a value the user has set. Both variables must be in place before
    // EnsureGui creates the application, which reads them.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_LOGGING_RULES", "default.warning=false", 0);
    plat::test::EnsureGui();
    benchmark::Initialize(&argc, argv);
    RatioReporter r;
    benchmark::RunSpecifiedBenchmarks(&r);

    std::printf("\n%-48s %14s %14s\n", "rate", "per second", "target");
    const struct {
        const char *what, *run;
        double items, target;
    } rates[] = {
        {"FillTriangle 0.15 px², 24 bits", "FillTriangle/24/150", 1, 1e7},
        {"FillTriangle 0.15 px², 8 bits", "FillTriangle/8/150", 1, 1e7},
        {"FillTriangle 100 px², 24 bits", "FillTriangle/24/100000", 1, 3e6},
        {"FillTriangle 100 px², 8 bits", "FillTriangle/8/100000", 1, 3e6},
        {"FillTriangle 10^4 px², 24 bits (pixels)", "FillTriangle/24/10000000", 1e4, 3e8},
        {"FillTriangle 10^4 px², 8 bits (pixels)", "FillTriangle/8/10000000", 1e4, 3e8},
        {"FillSpan 448 pixels (pixels)", "FillSpan", 448, 3e8},
        {"FillTriangle3D small triangles", "FillTriangle3D", 1, 5e6},
        {"LineTo3D 20-pixel lines", "LineTo3D", 1, 5e6},
    };
    // The reporter's times are in seconds per iteration, so items / t is a rate: 448 pixels in 1
    // microsecond print as 4.48e8.
    for (const auto& rate : rates)
        if (double t = r.Of(rate.run); t > 0)
            std::printf("%-48s %14.3g %14.3g\n", rate.what, rate.items / t, rate.target);

    std::printf("\n%-48s %8s %8s\n", "time ratio", "ratio", "target");
    for (int bits : {24, 8})
        if (double ref = r.Of("PlainTriangle/" + std::to_string(bits)); ref > 0)
            std::printf("%-48s %8.2f %8.1f\n", ("FillTriangle 10^4 px² / plain loop, " + std::to_string(bits)).c_str(),
                        r.Of("FillTriangle/" + std::to_string(bits) + "/10000000") / ref, 2.0);
    // Of is asked for names with the size as suffix, so both benchmarks must keep the sizes 450
    // and 1024.
    for (int n : {450, 1024})
        if (double ref = r.Of("ClearReference/" + std::to_string(n)); ref > 0)
            std::printf("%-48s %8.2f %8.1f\n", ("Clear " + std::to_string(n) + "² / memset + fill").c_str(),
                        r.Of("Clear/" + std::to_string(n)) / ref, 2.0);

    std::printf("\n%-48s %8.2f ms (target 3)\n", "TPaint3D 450² BeginGdiDraw + EndDraw(true)",
                r.Of("PaintGdiPass") * 1e3);
    std::printf("%-48s %8.2f ms (target 1)\n", "TPaint3D 450² full EvPaint", r.Of("PaintWhole") * 1e3);

    std::printf("\nallocations per DrawSurface: %ld; a %d² renderer: %zu bytes of depth\n", g_surfaceAllocations, N,
                std::size_t(N) * N * sizeof(float));
    std::printf("%-48s %8.1f ms (target 240)\n", "DrawSurface 1024, height colouring",
                r.Of("DrawSurface/1024/0") * 1e3);
    std::printf("%-48s %8.1f ms (target 60, aim 30)\n", "DrawSurface 512, light shading", r.Of("DrawSurface/512/1") * 1e3);
    std::printf("%-48s %8.1f ms (target 60, aim 30)\n", "DrawSurface 512", r.Of("DrawSurface/512/0") * 1e3);
    return 0;
}
