// The non-isoplanatic image of 512 x 512 pixels at one wavelength from two
// resampled field PSFs of 64 x 64 (nodes on the axis and beyond the image's
// corner, so every pixel interpolates and turns its PSF), identity maps and
// an object lit everywhere: 512² x 64² ≈ 1.07e9 splats. ns_per_splat (aim
// at most 1.5) is the image's time per splat, splat_ratio (aim at most 3)
// that time over a plain loop adding b·v into an unturned 64 x 64 window
// about each pixel, measured in the same run. Times are this thread's CPU
// seconds, best of the iterations run (one by default; more with
// --benchmark_min_time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "best_time.h"
#include "core/folders.h"
#include "model/system.h"
#include "synthesis/isoplanatic.h"
#include "synthesis/state.h"

namespace {

// Under AddressSanitizer (the test that runs every program once) the image
// is 128 x 128, so that run stays short; its times say nothing anyway.
#if defined(__SANITIZE_ADDRESS__)
constexpr int Side = 128;
#else
constexpr int Side = 512;
#endif
constexpr int PsfSide = 64;

float& At(Mem<float>& m, int x, int y) { return m.data[std::size_t(x) + std::size_t(y) * std::size_t(m.rows)]; }

// Light everywhere, a little more in rings, so no pixel is skipped.
class Lit : public TTestObject {
 public:
  Lit() : TTestObject(nullptr) { Name = "Lit"; }
  double Brightness(int, double x, double y) override { return 1.0 + 0.5 * std::cos(0.05 * std::hypot(x, y)); }
  int Compute() override { return 1; }
};

// The folder's computing half on a finite image of 1 mm pixels, with the
// maps and the two field nodes in place.
struct Scene {
  Scene() {
    InitProgramFolders();
    TheTestImage = &shared;
    system.Info.ImageFinite = 1;
    folder = std::make_unique<TImageSynthesis>(nullptr, &system);
    folder->SizeX = folder->SizeY = Side;
    folder->CenterX = folder->CenterY = Side / 2;
    shared.ImageField = Side;
    const double step = shared.FieldGridStep = Side / 10.0;
    folder->ObjectMapY.assign(1, Mem<float>(11, 11));
    folder->ObjectMapZ.assign(1, Mem<float>(11, 11));
    for (int j = 0; j < 11; ++j)
      for (int i = 0; i < 11; ++i) {
        At(folder->ObjectMapY[0], i, j) = float((j - 5) * step);
        At(folder->ObjectMapZ[0], i, j) = float((i - 5) * step);
      }
    folder->ResampledPsfs = Mem<TFileData>(2, 1);
    folder->ResampledPsfs.data[0] = Node(0, 0, 3.0);
    folder->ResampledPsfs.data[1] = Node(1, 1.1 * Side, 6.0);
  }
  ~Scene() {
    WorkFiles.DeleteWorkFiles();
    TheTestImage = nullptr;
  }
  // An elliptic PSF of sigma (sigma, 2 sigma), nowhere 0, for the chief ray
  // at fieldY.
  static TFileData Node(int k, double fieldY, double sigma) {
    Mem<float> m(PsfSide, PsfSide);
    const int c = PsfSide / 2;
    for (int y = 0; y < PsfSide; ++y)
      for (int x = 0; x < PsfSide; ++x)
        At(m, x, y) = float(std::exp(-((x - c) * (x - c) + (y - c) * (y - c) / 4.0) / (2 * sigma * sigma)) + 1e-6);
    TFileData d;
    d.FileName = WorkFiles.Path("bench_node" + std::to_string(k) + ".imc");
    d.CenterX = d.CenterY = c;
    d.FieldY = fieldY;
    d.Discrete = 1;
    FindPeak(m, &d.PeakX, &d.PeakY);
    d.WriteMatrix(m);
    return d;
  }

  TTestImage shared;
  TOpticalSystem system;
  std::unique_ptr<TImageSynthesis> folder;
  Lit object;
};

// b·v of a fixed window added about every pixel, clipped to the image.
void PlainSplats(Mem<float>& image, const Mem<float>& psf, TTestObject& object) {
  const int h = PsfSide / 2;
  for (int r = 0; r < Side; ++r)
    for (int c = 0; c < Side; ++c) {
      const double b = object.Brightness(0, c - Side / 2, Side / 2 - r);
      const int i0 = std::max(0, h - c), i1 = std::min(PsfSide, Side + h - c);
      const int j0 = std::max(0, h - r), j1 = std::min(PsfSide, Side + h - r);
      for (int j = j0; j < j1; ++j) {
        float* row = image.data + std::size_t(r + j - h) * Side + (c - h);
        const float* v = psf.data + std::size_t(j) * PsfSide;
        for (int i = i0; i < i1; ++i) row[i] += float(b * v[i]);
      }
    }
}

void BM_Splats(benchmark::State& state) {
  Scene scene;
  Mem<float> psf;
  TFileData(scene.folder->ResampledPsfs.data[0]).ReadMatrix(psf);
  double image = 1e30, plain = 1e30;
  for (auto _ : state) {
    image = std::min(image, BestCpuSeconds([&] { scene.folder->FormNonIsoplanaticImage(scene.object); }, 1));
    Mem<float> reference(Side, Side);
    plain = std::min(plain, BestCpuSeconds([&] { PlainSplats(reference, psf, scene.object); }, 1));
    benchmark::DoNotOptimize(reference.data);
  }
  const double splats = double(Side) * Side * PsfSide * PsfSide;
  state.counters["image_ms"] = image * 1e3;
  state.counters["plain_ms"] = plain * 1e3;
  state.counters["ns_per_splat"] = image / splats * 1e9;
  state.counters["splat_ratio"] = image / plain;
}

BENCHMARK(BM_Splats)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
