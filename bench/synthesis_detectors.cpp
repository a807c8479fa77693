// The array detectors' scanning of a 1024 x 1024 image: the matrix (every
// element takes its centre pixel) and the double line (the scanner's
// first-order filter over every row at 50 Hz, then each element's rows take
// its centre row), each against one pass that copies the image, in the same
// run: scan_ratio, aim at most 5. Times are this thread's CPU seconds, best
// of 20.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "best_time.h"
#include "synthesis/detector_array.h"
#include "synthesis/state.h"

namespace {

constexpr int N = 1024;

// The shared state of a 1024-pixel image of 10 µm pixels and an enabled
// linear scanner; the image a pattern of rings.
struct Scene {
  Scene() {
    shared.ImageSize = N;
    shared.PixelSize = 0.01;
    shared.Size = N * 0.01;
    TheTestImage = &shared;
    TheDetectorParameters = &detector;
    scanner.Enabled = 1;
    scanner.Frequence = 50;
    scanner.Period = 0.02;
    scanner.Tau = 2e-6f;
    TheScannerParameters = &scanner;
    image = Mem<float>(N, N);
    for (int j = 0; j < N; ++j)
      for (int i = 0; i < N; ++i)
        image.data[std::size_t(i) + std::size_t(j) * N] = float(0.5 + 0.5 * std::cos(0.001 * ((i - 512) * (i - 512) + (j - 512) * (j - 512))));
  }
  ~Scene() {
    TheTestImage = nullptr;
    TheDetectorParameters = nullptr;
    TheScannerParameters = nullptr;
  }
  TTestImage shared;
  TDetectorParameters detector;
  TScannerParameters scanner;
  Mem<float> image;
};

template <class Detector>
void Scan(benchmark::State& state, float pitchY, float pitchZ) {
  Scene scene;
  Detector detector(nullptr);
  detector.Setup();
  detector.dY0 = pitchY * float(scene.shared.PixelSize);
  detector.dZ0 = pitchZ * float(scene.shared.PixelSize);
  Mem<float> copy(N, N);
  double scan = 0, plain = 0;
  for (auto _ : state) {
    // Each scan runs over the one before's output: its work does not
    // depend on the values.
    Mem<float> image = scene.image;
    scan = BestCpuSeconds([&] { detector.ApplyScanning(image, 0); }, 20);
    plain = BestCpuSeconds([&] { std::copy(scene.image.data, scene.image.data + std::size_t(N) * N, copy.data); }, 20);
    benchmark::DoNotOptimize(copy.data);
  }
  state.counters["scan_ms"] = scan * 1e3;
  state.counters["copy_ms"] = plain * 1e3;
  state.counters["scan_ratio"] = scan / plain;
}

void BM_Matrix(benchmark::State& state) { Scan<TDetectorMatrix>(state, 3, 3); }
void BM_DoubleLine(benchmark::State& state) { Scan<TDetectorSlide>(state, 2, 4); }

BENCHMARK(BM_Matrix)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DoubleLine)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
