// Colour pictures of a 512 x 512 image from 8 planes at 0.40-0.75 µm, read
// from their files. The reference is reading the same 8 planes (8 MB) in
// the same run, so the figures are ratios:
//   line_ratio     line spectrum / reading the planes (aim: at most 10)
//   ns_per_sample  continuous spectrum per pixel and 2 nm sample (aim: 2 ns)
//   log_ratio      logarithmic / linear scale (aim: at most 1.2)
//   heap_mb        peak heap of one picture, against Colors + Intensity 4 MB
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "best_time.h"
#include "core/folders.h"
#include "synthesis/color.h"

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
  const std::size_t before = LiveBytes;
  PeakBytes = LiveBytes;
  const double t = BestSeconds([&] { image.ComputeColors(mode); });
  if (peak) *peak = PeakBytes - before;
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
