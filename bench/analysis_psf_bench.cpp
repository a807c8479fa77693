// The analysis computations of the PSF window and the narcissus analysis,
// one core: the optimizer's narcissus value (per call) and the dialog's
// table on 30 surfaces, the MTF of a 2048 plane against one FFT2D, the sum
// of three 2048 planes from their files (time and heap held), the sections
// report at 2048, and the window's first "Color map" of three lines at Nd
// 256 against one monochromatic ComputePSF.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "alloc_counter.h"
#include "analysis/narciss_compute.h"
#include "analysis/psfwin.h"
#include "analysis/psfwin_compute.h"
#include "best_time.h"
#include "speedup.h"
#include "core/fft.h"
#include "core/folders.h"
#include "gui_bench.h"
#include "model/document.h"
#include "psf/advisor.h"
#include "psf/psf_engine.h"
#include "resources/resources.h"
#include "synthesis/state.h"

namespace {

constexpr int N = 2048;

// Fourteen singlets of index 1.5 between an object plane at infinity and an
// image plane: 30 surfaces.
std::string ThirtySurfaces() {
  const std::string path = WorkingDirectory + "/bench_narcissus.os";
  std::ofstream os(path);
  os << "[Common]\nMonochromeSystem=1\nLambdaW=10\nLambda=10\nWeight=1\nCoord=1\nUnit=0\nAlfaM=0;\n"
        "Nsurf=30\nObjectFinite=0\nImageFinite=1\nAutoSetPupilParameters=1\n\n[Surfaces]\n";
  os << "{ R=0; Glass=\"\"; Dx=-20; DextY=40; }\n";
  double x = 0;
  for (int k = 0; k < 14; ++k) {
    os << "{ R=400; Glass=\"1.5\"; Dx=" << x << "; DextY=30; }\n";
    os << "{ R=-400; Glass=\"\"; Dx=" << x + 2 << "; DextY=30; }\n";
    x += 6;
  }
  os << "{ R=0; Glass=\"\"; Dx=" << x + 20 << "; DextY=40; }\n";
  return path;
}

void BM_NarcissusFunction(benchmark::State& state) {
  InitProgramFolders();
  TSystemImage system;
  system.ReadFile(ThirtySurfaces().c_str(), 0);
  double v = 0;
  for (auto _ : state) benchmark::DoNotOptimize(v = ComputeNarcissusFunction(system, 29));
  state.counters["us_per_call"] = benchmark::Counter(1e-6 * double(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NarcissusFunction);

void BM_NarcissusTable(benchmark::State& state) {
  InitProgramFolders();
  TSystemImage doc;
  doc.ReadFile(ThirtySurfaces().c_str(), 0);
  TSystemImage copy;
  copy.Assign(doc, 1);
  copy.TurnSystem();
  double t = 0;
  for (auto _ : state) {
    t = BestSeconds(
        [&] {
          TNarcissPar par;
          par.Scanner = 28;
          par.MaxScanAngle = 20;
          TNarcissTable table;
          ComputeNarcissusTable(copy, par, 1, table);
        },
        2);
  }
  state.counters["table_ms"] = t * 1e3;
}
BENCHMARK(BM_NarcissusTable)->Iterations(1);

void BM_MtfFromPsf(benchmark::State& state) {
  Mem<float> psf(N, N), re(N, N), im(N, N);
  for (int k = 0; k < N * N; ++k) psf.data[k] = float(std::exp(-0.001 * (k % N)));
  double mtf = 0, fft = 0;
  for (auto _ : state) {
    mtf = BestSeconds([&] {
      Mem<float> m = psf;
      MtfFromPsf(m, N);
    });
    fft = BestSeconds([&] {
      re = psf;
      im.Fill(0);
      FFT2D(N, N, re.data, im.data, 0);
    });
  }
  state.counters["mtf_ms"] = mtf * 1e3;
  state.counters["fft2d_ms"] = fft * 1e3;
  state.counters["ratio"] = mtf / fft;
}
BENCHMARK(BM_MtfFromPsf)->Iterations(1);

void BM_SumOverWavelengths(benchmark::State& state) {
  InitProgramFolders();
  Mem<TFileData> planes(3, 1);
  Mem<float> m(N, N);
  m.Fill(1.0f);
  for (int k = 0; k < 3; ++k) {
    planes.data[k].FileName = WorkingDirectory + "/bench_sum" + std::to_string(k) + ".img";
    planes.data[k].Wavelength = 0.5f + 0.05f * float(k);
    planes.data[k].WriteMatrix(m);
  }
  double t = 0;
  std::size_t held = 0;
  for (auto _ : state) {
    t = BestSeconds([&] { benchmark::DoNotOptimize(SumOverWavelengths(planes)); });
    PeakBytes = LiveBytes;
    const std::size_t before = LiveBytes;
    benchmark::DoNotOptimize(SumOverWavelengths(planes));
    held = PeakBytes - before;
  }
  for (int k = 0; k < 3; ++k) std::remove(planes.data[k].FileName.c_str());
  state.counters["sum_ms"] = t * 1e3;
  // The heap held at the peak, in planes of 2048 x 2048 floats.
  state.counters["peak_planes"] = double(held) / (double(N) * N * sizeof(float));
}
BENCHMARK(BM_SumOverWavelengths)->Iterations(1);

void BM_SectionsReport(benchmark::State& state) {
  InitProgramFolders();
  Mem<float> R(N, N);
  for (int i = 0; i < N; ++i)
    for (int j = 0; j < N; ++j)
      R.data[i + std::size_t(j) * N] = float(std::exp(-0.5 * ((i - N / 2) * (i - N / 2) + (j - N / 2) * (j - N / 2)) / 400.0));
  const std::string path = WorkingDirectory + "/bench_section.txt";
  double psf = 0, mtf = 0;
  for (auto _ : state) {
    for (int kind = 0; kind < 2; ++kind) {
      TSectionsInput in;
      in.Psf = kind == 0;
      in.N = N;
      in.Pixel = 0.001;
      in.Result = &R;
      (kind == 0 ? psf : mtf) = BestSeconds(
          [&] {
            std::FILE* f = std::fopen(path.c_str(), "w+");
            WriteSectionsReport(f, in);
            std::fclose(f);
            benchmark::DoNotOptimize(SectionsGraph(in));
          },
          3);
    }
  }
  std::remove(path.c_str());
  state.counters["concentration_ms"] = psf * 1e3;
  state.counters["sections_ms"] = mtf * 1e3;
}
BENCHMARK(BM_SectionsReport)->Iterations(1);

const std::string kTriplet = KALMO_SOURCE_DIR "/data/os/cooke-triplet.os";

// The Cooke triplet with three lines, diffraction PSF at Nd 256.
void LoadThreeLines(TSystemImage& doc) {
  doc.ReadFile(kTriplet.c_str(), 0);
  doc.Info.MonochromeSystem = 0;
  doc.Info.Spectrum = Mem<TSpectralInfo>(3, 1);
  const double lines[3] = {0.4861327, 0.5875618, 0.6562725};
  for (int k = 0; k < 3; ++k) doc.Info.Spectrum.data[k] = TSpectralInfo{lines[k], 1.0};
  doc.Info.Nd = 256;
  doc.Info.Difrac = 1;
  doc.Prepare(0, 1, 0);
  doc.ComputeDiscrete();
}

// The first "Color map" of a new window (computation, plane files, colours)
// against one monochromatic ComputePSF of the same system and size; the
// picture window itself is left out (a recorder stands for it).
void BM_FirstColorMap(benchmark::State& state) {
  InitProgramFolders();
  const std::string keptWorking = WorkingDirectory;
  WorkingDirectory = (std::filesystem::temp_directory_path() / ("kalmo-bench-psf-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(std::string(WorkingDirectory));
  const psf::RecommendFunction keptRecommend = psf::RecommendDiscrete;
  psf::RecommendDiscrete = [](TOpticalSystem&, double*, int*, int) { return 1; };
  int pictures = 0;
  PsfPictureServices().OpenColorPicture = [&](TWindow*, const std::string&, int, int, int, int) { ++pictures; };
  TSystemImage doc;
  LoadThreeLines(doc);
  double colorMap = 1e30, mono = 0, files = 0;
  // The command's time in a new folder window.
  const auto colorMapSeconds = [&] {
    auto* folder = new TShowPSFFolder(&bench::Owner(), &doc);
    folder->Create();
    bench::Drain();
    const auto t0 = std::chrono::steady_clock::now();
    SendMessage(folder->Page()->GetHandle(), WM_COMMAND, WPARAM(12090), 0);
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    delete folder;
    bench::Drain();
    return t;
  };
  for (auto _ : state) {
    for (int run = 0; run < 3; ++run) colorMap = std::min(colorMap, colorMapSeconds());
    CountSpeedup(state, colorMapSeconds, 7);
    TSystemImage one;
    LoadThreeLines(one);
    one.Info.MonochromeSystem = 1;
    one.Prepare(0, 1, 0);
    one.PsfRe = Mem<float>(256, 256);
    one.PsfIm = Mem<float>(256, 256);
    mono = BestSeconds([&] { benchmark::DoNotOptimize(ComputePSF(one, 0, 0, 1)); }, 3);
    // The three planes of 256 x 256 as the page writes them.
    Mem<float> plane(256, 256);
    files = BestSeconds([&] {
      for (int k = 0; k < 3; ++k) {
        TFileData img;
        img.FileName = WorkingDirectory + "/bench-psf" + std::to_string(k) + ".img";
        img.WriteMatrix(plane);
      }
    }, 3);
  }
  std::filesystem::remove_all(std::string(WorkingDirectory));
  WorkingDirectory = keptWorking;
  PsfPictureServices() = TPsfPictureServices();
  psf::RecommendDiscrete = keptRecommend;
  state.counters["color_map_ms"] = colorMap * 1e3;
  state.counters["mono_psf_ms"] = mono * 1e3;
  state.counters["plane_files_ms"] = files * 1e3;
  state.counters["ratio"] = (colorMap - files) / mono;
  state.counters["pictures"] = pictures;
}
BENCHMARK(BM_FirstColorMap)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithWidgets(argc, argv, resources::ProgramResources()); }
