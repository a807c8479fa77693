// Writing and reading a 2048 x 2048 plane (16 MB) and a row-streamed 2048 x
// 2048 spectrum (32 MB), each against a plain fwrite / fread of the same
// bytes into the same folder: io_ratio, aim at most 1.5.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "best_time.h"
#include "core/folders.h"
#include "synthesis/state.h"
#include "synthesis/testobject.h"

namespace {

constexpr int N = 2048;

// Plain stdio: write then read bytes floats.
double Plain(const std::string& path, std::size_t floats) {
  std::vector<float> data(floats, 1.5f);
  return BestSeconds([&] {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(data.data(), sizeof(float), data.size(), f);
    // Closing flushes the stdio buffer, so the read that follows finds every float in the file.
    std::fclose(f);
    f = std::fopen(path.c_str(), "rb");
    std::fread(data.data(), sizeof(float), data.size(), f);
    std::fclose(f);
  });
}

void BM_Plane(benchmark::State& state) {
  InitProgramFolders();
  const std::string path = WorkingDirectory + "/bench_files.img";
  Mem<float> m(N, N), back;
  m.Fill(1.5f);
  double t = 0, plain = 0;
  for (auto _ : state) {
    TFileData d;
    d.FileName = path;
    t = BestSeconds([&] {
      d.WriteMatrix(m);
      d.ReadMatrix(back);
    });
    // Runs after the plane's own timing because opening with "wb" truncates the same path; one
    // remove then clears up after both.
    plain = Plain(path, std::size_t(N) * N);
  }
  std::remove(path.c_str());
  state.counters["plane_ms"] = t * 1e3;
  state.counters["plain_ms"] = plain * 1e3;
  state.counters["io_ratio"] = t / plain;
}

void BM_SpectrumRows(benchmark::State& state) {
  InitProgramFolders();
  TTestImage shared;
  shared.ImageSize = N;
  TheTestImage = &shared;
  TTestObject object(nullptr);
  TFileData spectrum;
  spectrum.FileName = WorkingDirectory + "/bench_files.spc";
  object.Spectra.Add(spectrum);
  Mem<float> re(N, N), im(N, N), row;
  re.Fill(0.5f);
  double t = 0, plain = 0;
  for (auto _ : state) {
    t = BestSeconds([&] {
      // The spectrum is written whole but read back one row at a time into a single reused buffer,
      // between the open and the close.
      object.WriteSpectrum(0, re, im);
      object.OpenSpectrumFile(0);
      for (int r = 0; r < N; ++r) object.ReadSpectrumRow(0, row, r);
      object.CloseSpectrumFile(0);
    });
    // Two floats per point, real and imaginary: 2 x 2048 x 2048 x 4 bytes = 32 MiB.
    plain = Plain(spectrum.FileName, 2 * std::size_t(N) * N);
  }
  std::remove(spectrum.FileName.c_str());
  // The global points at a local, so it is cleared before that local goes out of scope.
  TheTestImage = nullptr;
  state.counters["spectrum_ms"] = t * 1e3;
  state.counters["plain_ms"] = plain * 1e3;
  state.counters["io_ratio"] = t / plain;
}

// The times are assigned, not accumulated, so further iterations would only replace them.
BENCHMARK(BM_Plane)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SpectrumRows)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
