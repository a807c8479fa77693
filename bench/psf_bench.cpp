// The PSF engine on the Cooke triplet of data/os at its own line, one core,
// no gauge unless named: the diffraction ComputePSF with k = 2 (a pupil of
// Nd/2 nodes across on the Nd x Nd grid), its split into pupil tracing,
// FFT2D and the rest, the gauge's per-row pumping, the spectral sum and
// the energy concentration. ratio_fftw is the time of one call over one
// FFTW single-precision Nd x Nd transform (FFTW_MEASURE, interleaved, in
// place, one thread) measured in the same run. mtf80_default_vs_fine is the
// on-axis MTF at 80 per mm with the advisor's pixel accepted against a fine
// sampling (Nd 1024, half the natural pixel).

#include <algorithm>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "best_time.h"
#include "speedup.h"
#include "core/fft.h"
#include "analysis/psfwin_compute.h"
#include "core/progress.h"
#include "model/system.h"
#include "psf/advisor.h"
#include "psf/energy.h"
#include "psf/psf_engine.h"

#if KALMO_HAVE_FFTW
#include <fftw3.h>
#endif

namespace {

const std::string kTriplet = KALMO_SOURCE_DIR "/data/os/cooke-triplet.os";

// The triplet with Nd and the pixel half the worked-out one.
bool LoadTriplet(TOpticalSystem& system, int nd)
{
    if (system.ReadFile(kTriplet.c_str(), 0) != 1)
        return false;
    system.Info.Nd = nd;
    system.Info.Difrac = 1;
    system.Info.Discrete = 0;
    system.ComputeDiscrete();
    system.Info.Discrete /= 2;
    system.ComputeDiscrete();
    psf::SizePsfMatrices(system);
    return true;
}

// One FFTW forward transform of n x n interleaved complex floats, best of
// several; the input is put back between runs (untimed). 0 without FFTW.
double FftwSeconds(int n)
{
#if KALMO_HAVE_FFTW
    const std::size_t count = static_cast<std::size_t>(n) * n;
    fftwf_complex* data = fftwf_alloc_complex(count);
    fftwf_plan plan = fftwf_plan_dft_2d(n, n, data, data, FFTW_FORWARD, FFTW_MEASURE);
    double best = 1e30;
    for (int rep = 0; rep < 20; ++rep) {
        for (std::size_t k = 0; k < count; ++k)
            data[k][0] = static_cast<float>(k % 7) - 3, data[k][1] = static_cast<float>(k % 5) - 2;
        best = std::min(best, BestSeconds([&] { fftwf_execute(plan); }, 1));
    }
    fftwf_destroy_plan(plan);
    fftwf_free(data);
    return best;
#else
    (void)n;
    return 0;
#endif
}

int SurfaceSteps(const TOpticalSystem& system)
{
    return system.SurfaceCount() - 1;
}

// range(0) = Nd, range(1) = field angle in degrees.
void BM_DiffractionPsf(benchmark::State& state)
{
    const int nd = static_cast<int>(state.range(0));
    const double field = static_cast<double>(state.range(1));
    TOpticalSystem system;
    if (!LoadTriplet(system, nd)) {
        state.SkipWithError("no triplet");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ComputePSF(system, field, 0, 1));

    // The split, each best of a few, and the reference in the same run.
    const double whole = BestSeconds([&] { ComputePSF(system, field, 0, 1); });
    PsfMethodResult pupil;
    const double trace = BestSeconds([&] { pupil = ComputeDiffractionPSF(system, field, 0, 1); });
    const Mem<float> re = system.PsfRe, im = system.PsfIm;
    const double transform = BestSeconds([&] {
        system.PsfRe = re;
        system.PsfIm = im;
        psf::TransformPupilToPsf(system);
    });
    const double fft = BestSeconds([&] {
        system.PsfRe = re;
        system.PsfIm = im;
        FFT2D(nd, nd, system.PsfRe.data, system.PsfIm.data, 0);
    });
    const double copy = BestSeconds([&] {
        system.PsfRe = re;
        system.PsfIm = im;
    });
    const double fftw = FftwSeconds(nd);
    state.counters["ms"] = whole * 1e3;
    state.counters["rays"] = pupil.count;
    state.counters["trace_ms"] = trace * 1e3;
    state.counters["fft_ms"] = (fft - copy) * 1e3;
    state.counters["rest_ms"] = (whole - trace - (fft - copy)) * 1e3;
    state.counters["ns_per_ray"] = trace * 1e9 / pupil.count;
    state.counters["ns_per_ray_surface"] = trace * 1e9 / pupil.count / SurfaceSteps(system);
    state.counters["transform_ms"] = (transform - copy) * 1e3;
    CountSpeedup(state, [&] { ComputePSF(system, field, 0, 1); });
    if (fftw > 0) {
        state.counters["fftw_ms"] = fftw * 1e3;
        state.counters["ratio_fftw"] = whole / fftw;
        state.counters["fft_ratio_fftw"] = (fft - copy) / fftw;
    }
}

// A gauge that takes every step and does nothing else.
class QuietGauge : public ProgressGauge {
public:
    void SetRange(double, double) override {}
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

// The per-row pumping of a gauge against no gauge, Nd 512 on axis.
void BM_GaugeCost(benchmark::State& state)
{
    TOpticalSystem system;
    if (!LoadTriplet(system, 512)) {
        state.SkipWithError("no triplet");
        return;
    }
    QuietGauge gauge;
    for (auto _ : state) {
        PsfGauge = &gauge;
        benchmark::DoNotOptimize(ComputePSF(system, 0, 0, 1));
        PsfGauge = nullptr;
    }
    const double without = BestSeconds([&] { ComputePSF(system, 0, 0, 1); });
    PsfGauge = &gauge;
    const double with = BestSeconds([&] { ComputePSF(system, 0, 0, 1); });
    PsfGauge = nullptr;
    state.counters["gauge_ratio"] = with / without;
}

// Three spectral lines against the monochromatic call, Nd 256 on axis. The
// two are timed in turn after the same warm-up, each its best of seven, so
// that neither takes the machine's slower moments alone.
void BM_PolychromaticPsf(benchmark::State& state)
{
    TOpticalSystem mono, poly;
    if (!LoadTriplet(mono, 256) || !LoadTriplet(poly, 256)) {
        state.SkipWithError("no triplet");
        return;
    }
    poly.Info.Spectrum = Mem<TSpectralInfo>(3, 1);
    const double lines[3][2] = {{0.4861, 1}, {0.5876, 2}, {0.6563, 1}};
    for (int i = 0; i < 3; ++i)
        poly.Info.Spectrum.data[i] = {lines[i][0], lines[i][1]};
    poly.Info.MonochromeSystem = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(psf::PolychromaticPsf(mono, 0, 0));
        benchmark::DoNotOptimize(psf::PolychromaticPsf(poly, 0, 0));
    }
    double monoBest = 1e30, polyBest = 1e30;
    for (int r = 0; r < 7; ++r) {
        monoBest = std::min(monoBest, BestSeconds([&] { psf::PolychromaticPsf(mono, 0, 0); }, 1));
        polyBest = std::min(polyBest, BestSeconds([&] { psf::PolychromaticPsf(poly, 0, 0); }, 1));
    }
    state.counters["mono_ms"] = monoBest * 1e3;
    state.counters["ratio_to_mono"] = polyBest / monoBest;
}

// The summed-area table of a 2048 x 2048 PSF against one plain pass that
// copies the image with a running sum, and the curve from it.
void BM_CumulativePsf(benchmark::State& state)
{
    const int n = 2048;
    TOpticalSystem system;
    if (!LoadTriplet(system, 256) || ComputePSF(system, 0, 0, 1) != 1) {
        state.SkipWithError("no PSF");
        return;
    }
    // The triplet's PSF tiled out to the full size.
    Mem<float> image(n, n);
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            image.data[r + static_cast<long long>(c) * n] =
                system.PsfRe.data[(r % 256) + (c % 256) * 256] / (1 + (r / 256) + (c / 256));
    DPOINT3 peak;
    Mem<float> table;
    for (auto _ : state)
        BuildCumulativePSF(peak, image, table);
    const double build = BestSeconds([&] { BuildCumulativePSF(peak, image, table); });
    std::vector<float> out(static_cast<std::size_t>(n) * n);
    const double plain = BestSeconds([&] {
        float running = 0;
        for (std::size_t k = 0; k < out.size(); ++k)
            out[k] = running += image.data[k];
        benchmark::DoNotOptimize(out.data());
    });
    Mem<DPOINT3> curve;
    const double concentrate = BestSeconds([&] { ComputeEnergyConcentration(table, peak, curve); });
    state.counters["ratio_to_pass"] = build / plain;
    state.counters["concentration_ms"] = concentrate * 1e3;
}

// The meridional MTF at 80 per mm on axis, as the PSF window reads it.
double MtfAt80(TOpticalSystem& system)
{
    psf::SizePsfMatrices(system);
    if (psf::PolychromaticPsf(system, 0, 0) != 1)
        return -1;
    Mem<float> m = system.PsfRe;
    const int nd = system.Info.Nd;
    MtfFromPsf(m, nd);
    return MtfSectionAt(m, nd / 2, 80 * nd * system.Info.Discrete).Meridional;
}

// The triplet as read, at Nd, with the advisor's proposal accepted as the
// window applies it.
bool AdvisedTriplet(TOpticalSystem& system, int nd)
{
    if (system.ReadFile(kTriplet.c_str(), 0) != 1)
        return false;
    AdviseDiscrete(system, 1, std::to_string(nd).c_str(), true, [](const std::string&) { return true; });
    return true;
}

// range(0) = Nd of the advised sampling. The triplet's blur on axis is
// wider than a grid of 64 at a pixel free of wrap-around; 256 holds it.
void BM_MtfDefaultVsFine(benchmark::State& state)
{
    const int nd = static_cast<int>(state.range(0));
    TOpticalSystem fine, advised;
    if (!LoadTriplet(fine, 1024) || !AdvisedTriplet(advised, nd)) {
        state.SkipWithError("no triplet");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(MtfAt80(advised));
    state.counters["mtf80_default_vs_fine"] = std::fabs(MtfAt80(advised) - MtfAt80(fine));
    state.counters["advised_pixel_um"] = advised.Info.Discrete * 1e3;
}

}  // namespace

BENCHMARK(BM_DiffractionPsf)
    ->Args({512, 0})
    ->Args({512, 10})
    ->Args({128, 0})
    ->Args({1024, 0})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MtfDefaultVsFine)->Arg(256)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GaugeCost)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolychromaticPsf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CumulativePsf)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
