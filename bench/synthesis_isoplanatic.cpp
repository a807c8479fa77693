// The isoplanatic image of one plane at N = 512 from object and PSF spectra
// already on disk (a 64 x 64 Gaussian PSF support), against one FFT2D of
// 512 x 512 in the same run: ratio_to_fft, aim at most 3. The same with a
// round detector, and with 8 planes: per_plane_ratio, aim at most 1.1. The
// peak heap of one plane at N = 2048 beyond what was held before: heap_mb,
// aim at most 36 MB. Times are CPU times of this thread, best of 50.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "alloc_counter.h"
#include "best_time.h"
#include "speedup.h"
#include "core/fft.h"
#include "core/folders.h"
#include "model/system.h"
#include "synthesis/detector.h"
#include "synthesis/isoplanatic.h"
#include "synthesis/psfpage.h"
#include "synthesis/state.h"

namespace {

class Planes : public TTestObject {
 public:
  Planes() : TTestObject(nullptr) { Name = "Planes"; }
  int Compute() override { return 1; }
};

// A plane of f(x, y) and its spectrum, named name%d.
template <class F>
void AddPlane(TTestObject& object, const std::string& name, int n, float wavelength, F f) {
  Mem<float> m(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) m.data[std::size_t(x) + std::size_t(y) * std::size_t(n)] = float(f(x, y));
  TFileData plane;
  const std::string k = std::to_string(object.Planes.rows);
  plane.FileName = WorkFiles.Path(name + k + ".img");
  plane.Wavelength = wavelength;
  TFileData spectrum = plane;
  spectrum.FileName = WorkFiles.Path(name + k + ".spc");
  plane.WriteMatrix(m);
  object.Planes.Add(plane);
  object.Spectra.Add(spectrum);
}

// The folder with its object, PSF page and detector, spectra on disk.
struct Scene {
  Scene(int n, int psfPlanes, bool round) {
    InitProgramFolders();
    shared.ImageSize = n;
    shared.PixelSize = 0.01;
    shared.Size = n * 0.01;
    TheTestImage = &shared;
    TheDetectorParameters = &detector;
    folder = std::make_unique<TImageSynthesis>(nullptr, &system);
    psf = std::make_unique<TTestPSF>(nullptr, &system, folder.get());
    const int c = n / 2;
    AddPlane(object, "bench_obj", n, 0, [c](int x, int y) { return std::fmod(std::atan2(y - c, x - c) + 4, 0.6) < 0.3; });
    for (int k = 0; k < psfPlanes; ++k)
      AddPlane(*psf, "bench_psf", n, 0.45f + 0.04f * k, [c](int x, int y) {
        const int dx = x - c, dy = y - c;
        return std::abs(dx) < 32 && std::abs(dy) < 32 ? std::exp(-(dx * dx + dy * dy) / 50.0) : 0.0;
      });
    object.State = psf->State = 1;
    object.ComputeSpectrum();
    psf->ComputeSpectrum();
    folder->Page.TypeIndex = 1;
    folder->Objects[1] = &object;
    folder->Psf = psf.get();
    disk.Diameter = 0.05f;
    folder->Detector = round ? static_cast<TTestObject*>(&disk) : &none;
    folder->ComputeIsoplanaticImage();  // the detector's spectrum, once
  }
  ~Scene() {
    WorkFiles.DeleteWorkFiles();
    TheTestImage = nullptr;
    TheDetectorParameters = nullptr;
  }
  // One thread: the CPU time counted is the calling thread's alone.
  double Seconds() {
    const kalmo_test::ThreadsSetting scope(1);
    return BestCpuSeconds([&] { folder->ComputeIsoplanaticImage(); }, 50);
  }

  TTestImage shared;
  TDetectorParameters detector;
  TOpticalSystem system;
  std::unique_ptr<TImageSynthesis> folder;
  std::unique_ptr<TTestPSF> psf;
  Planes object;
  TDetectorNone none{nullptr};
  TDetectorRound disk{nullptr};
};

double FftSeconds(int n) {
  Mem<float> re(n, n), im(n, n);
  re.Fill(0.5f);
  return BestCpuSeconds([&] { FFT2D(n, n, re.data, im.data, 0); }, 50);
}

void BM_OnePlane(benchmark::State& state) {
  const bool round = state.range(0) != 0;
  double t = 0, fft = 0;
  for (auto _ : state) {
    Scene scene(512, 1, round);
    t = scene.Seconds();
    fft = FftSeconds(512);
  }
  state.counters["image_ms"] = t * 1e3;
  state.counters["fft_ms"] = fft * 1e3;
  state.counters["ratio_to_fft"] = t / fft;
}

void BM_EightPlanes(benchmark::State& state) {
  double one = 0, eight = 0;
  for (auto _ : state) {
    {
      Scene scene(512, 1, false);
      one = scene.Seconds();
    }
    Scene scene(512, 8, false);
    eight = scene.Seconds();
    CountSpeedup(state, [&] { scene.folder->ComputeIsoplanaticImage(); });
  }
  state.counters["plane_ms"] = eight / 8 * 1e3;
  state.counters["per_plane_ratio"] = eight / 8 / one;
}

void BM_Heap(benchmark::State& state) {
  double mb = 0;
  for (auto _ : state) {
    Scene scene(2048, 1, false);
    const std::size_t before = LiveBytes;
    PeakBytes = LiveBytes;
    scene.folder->ComputeIsoplanaticImage();
    mb = double(PeakBytes - before) / (1 << 20);
  }
  state.counters["heap_mb"] = mb;
}

BENCHMARK(BM_OnePlane)->Arg(0)->Arg(1)->ArgName("round")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EightPlanes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Heap)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
