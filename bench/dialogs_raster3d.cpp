// The lens-arrays page's 3D view: DrawSurface of RasterSurfacePoint on the
// "Best" grid (320 x 1920) for a 10 x 10 hexagonal lenslet zone, against one
// RasterSurfacePoint call alone. Prints the time per sample as a ratio to
// that call (aim <= 3).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "graphics/renderer.h"
#include "model/surface.h"
#include "platform/user/app.h"
#include "ratio_reporter.h"
#include "trace/rasterpreview.h"

namespace {

// Times RasterSurfacePoint called alone and DrawSurface calling it over the whole grid, then
// prints the cost of one drawn sample relative to one bare call. The sampled function takes only u
// and v, so both benchmarks call Lenslets first to build the shared surface and set it as the
// raster context. The ratio is formed in main from the times the reporter collected.
constexpr int kImage = 400;
constexpr int kNu = 320, kNv = 1920;

void SetList(Mem<double>& list, std::initializer_list<double> values)
{
    list = Mem<double>(int(values.size()), 1);
    int k = 0;
    for (double v : values)
        list.data[k++] = v;
}

// A 10 mm square plane covered by 10 x 10 hexagonal lenslets of 1 mm.
TSurface& Lenslets()
{
    // Static because the raster context is given this object's address, and the benchmarks use it
    // after this function returns.
    static TSurface s;
    static bool made = false;
    if (!made) {
        s.General.Type = 0;
        s.General.BoundTypeExt = 1;
        s.General.HalfDextX = s.General.HalfDextY = 5;
        s.RasterZones = Mem<TRasterZone>(1, 1);
        TRasterZone& z = s.RasterZones.data[0];
        z.Packing = 3;
        SetList(z.PackCoef, {1, 1, 0, 0});
        z.MicroType = 3;
        SetList(z.MicroCoef, {2, 0});
        z.LimitType = 0;
        SetList(z.LimitLower, {-1e6, -5, -5});
        SetList(z.LimitUpper, {1e6, 5, 5});
        SetRasterContext(&s, 0, 0);
        made = true;
    }
    return s;
}

TOPalette& Palette()
{
    static const TColorBand band[] = {{64, RGB(20, 30, 160), RGB(250, 80, 30), nullptr}};
    static TOPalette palette(band, 1);
    return palette;
}

void PointAlone(benchmark::State& state)
{
    Lenslets();
    double u = 0, v = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RasterSurfacePoint(u, v));
        // Both parameters advance together and restart at 0 before passing 1, so the calls sweep
        // across many lenslets rather than repeating one point.
        u = u + 1.0 / kNu > 1 ? 0 : u + 1.0 / kNu;
        v = v + 1.0 / kNv > 1 ? 0 : v + 1.0 / kNv;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PointAlone);

void DrawBestGrid(benchmark::State& state)
{
    Lenslets();
    TDrv3D image(kImage, kImage);
    image.palette = &Palette();
    image.LockZBuffer();
    image.SetViewAngles(0.6108652381980153, 1.2217304763960306);
    image.SetViewport(kImage / 2, kImage / 2);
    image.ResetScene(DANGLE3(0, M_PI / 2, M_PI / 2), DSHIFT3(0, 0, 0));
    for (auto _ : state) {
        // Clearing is inside the timed loop, so its cost counts towards the time per sample.
        image.Clear(RGB(0, 0, 64));
        image.DrawSurface(RasterSurfacePoint, kNu, kNv, 1);
    }
    // A grid of 320 x 1920 steps has 321 x 1921 = 616641 nodes; main divides by the same count.
    state.SetItemsProcessed(state.iterations() * (kNu + 1) * (kNv + 1));
}
BENCHMARK(DrawBestGrid)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Set before EnsureGui starts the GUI; the final 0 keeps a value already present in the
    // environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_LOGGING_RULES", "default.warning=false", 0);
    plat::test::EnsureGui();
    benchmark::Initialize(&argc, argv);
    RatioReporter r;
    benchmark::RunSpecifiedBenchmarks(&r);
    const double point = r.Of("PointAlone"), draw = r.Of("DrawBestGrid");
    // Skips the table unless both benchmarks gave a positive time, which also keeps the division
    // valid.
    if (point > 0 && draw > 0) {
        const double perSample = draw / (double(kNu + 1) * double(kNv + 1));
        std::printf("\n%-48s %8s %8s\n", "time ratio", "ratio", "target");
        std::printf("%-48s %8.2f %8.1f\n", "DrawSurface per sample / RasterSurfacePoint", perSample / point, 3.0);
    }
    return 0;
}
