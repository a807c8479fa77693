// The analysis computations of the PSF window and the narcissus analysis,
// one core: the optimizer's narcissus value (per call) and the dialog's
// table on 30 surfaces, the MTF of a 2048 plane against one FFT2D, the sum
// of three 2048 planes from their files, and the sections report at 2048.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

#include "analysis/narciss_compute.h"
#include "analysis/psfwin_compute.h"
#include "best_time.h"
#include "core/fft.h"
#include "core/folders.h"
#include "model/document.h"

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
  for (auto _ : state) t = BestSeconds([&] { benchmark::DoNotOptimize(SumOverWavelengths(planes)); });
  for (int k = 0; k < 3; ++k) std::remove(planes.data[k].FileName.c_str());
  state.counters["sum_ms"] = t * 1e3;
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

}  // namespace

BENCHMARK_MAIN();
