// Colour pictures of a 512 x 512 image from 8 planes at 0.40-0.75 µm, read
// from their files. The reference is reading the same 8 planes (8 MB) in
// the same run, so the figures are ratios:
//   line_ratio     line spectrum / reading the planes (aim: at most 10)
//   ns_per_sample  continuous spectrum per pixel and 2 nm sample (aim: 2 ns)
//   log_ratio      logarithmic / linear scale (aim: at most 1.2)
//   heap_mb        peak heap of one picture, against Colors + Intensity 4 MB
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "core/folders.h"
#include "synthesis/color.h"

namespace {

std::size_t liveBytes = 0, peakBytes = 0;

}  // namespace

void* operator new(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  liveBytes += malloc_usable_size(p);
  peakBytes = std::max(peakBytes, liveBytes);
  return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
  if (p) liveBytes -= malloc_usable_size(p);
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

constexpr int N = 512, PlaneCount = 8;

// The 8 planes, written once into the working folder.
const Mem<TFileData>& Planes() {
  static Mem<TFileData> planes = [] {
    InitProgramFolders();
    Mem<TFileData> list;
    Mem<float> m(N, N);
    for (int k = 0; k < PlaneCount; ++k) {
      for (int i = 0; i < N * N; ++i) m.data[i] = float((i * (k + 3)) % 997) / 997.0f;
      TFileData d;
      d.FileName = WorkingDirectory + "/bench_plane" + std::to_string(k) + ".img";
      d.Wavelength = 0.40f + 0.05f * k;
      d.Weight = 1.0f - 0.05f * k;
      d.WriteMatrix(m);
      list.Add(d);
    }
    return list;
  }();
  return planes;
}

template <class F>
double BestSeconds(F f, int reps = 5) {
  double best = 1e30;
  for (int r = 0; r < reps; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

double ReadAllPlanes() {
  Mem<TFileData> planes = Planes();
  return BestSeconds([&] {
    Mem<float> m;
    for (int k = 0; k < planes.rows; ++k) planes.data[k].ReadMatrix(m);
    benchmark::DoNotOptimize(m.data);
  });
}

double Picture(int mode, int logScale, std::size_t* peak = nullptr) {
  TColorImage image(0.40f, 0.75f, 0.001f, 0.01f);
  image.SetLogScale(logScale);
  for (int k = 0; k < PlaneCount; ++k) image.AddPlane(Planes().data[k]);
  const std::size_t before = liveBytes;
  peakBytes = liveBytes;
  const double t = BestSeconds([&] { image.ComputeColors(mode); });
  if (peak) *peak = peakBytes - before;
  return t;
}

void BM_LineSpectrum(benchmark::State& state) {
  const double read = ReadAllPlanes();
  double line = 0, log = 0;
  std::size_t peak = 0;
  for (auto _ : state) {
    line = Picture(NaturalColor + LineSpectrum, 0, &peak);
    log = Picture(NaturalColor + LineSpectrum, 1);
  }
  state.counters["read_ms"] = read * 1e3;
  state.counters["line_ms"] = line * 1e3;
  state.counters["line_ratio"] = line / read;
  state.counters["log_ratio"] = log / line;
  state.counters["heap_mb"] = double(peak) / 1e6;
}

void BM_ContinuousSpectrum(benchmark::State& state) {
  double t = 0;
  for (auto _ : state) t = Picture(NaturalColor + ContinuousSpectrum, 0);
  const double samples = (750.0 - 400.0) / 2 + 1;
  state.counters["continuous_ms"] = t * 1e3;
  state.counters["ns_per_sample"] = t * 1e9 / (double(N) * N * samples);
}

BENCHMARK(BM_LineSpectrum)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ContinuousSpectrum)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
