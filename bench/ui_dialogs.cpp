// The toolkit's dialog bases: a gauge check with nothing to pump, both
// transfers of 60 bound fields, and the set-up of a seven-page folder. Runs
// with a widget application (gui_bench.h).
#include <benchmark/benchmark.h>

#include "gui_bench.h"
#include "platform/controls/dialog.h"
#include "ui/bound_fields.h"
#include "ui/folders.h"
#include "ui/gauge.h"

extern const plat::res::Table uiBenchResources;

namespace {

using bench::Drain;
using bench::Owner;

// Target: under 1 µs per call. The queue asks Qt for events at most every
// 5 ms, so the figure is the amortised cost of a computation's check.
void GaugeCheckUnchanged(benchmark::State& state) {
  TDialog dialog(&Owner(), "BENCH_GAUGE");
  auto* gauge = new TOGauge(&dialog, 10300);
  dialog.Create();
  gauge->FitToControl();
  Drain();
  gauge->BeginAbortCheck();
  gauge->SetValueAndCheck(37);
  for (auto _ : state) benchmark::DoNotOptimize(gauge->SetValueAndCheck(37.2));
  gauge->EndAbortCheck(true);
}
BENCHMARK(GaugeCheckUnchanged)->Unit(benchmark::kNanosecond);

// Target: under 5 ms for both transfers.
void Transfers60(benchmark::State& state) {
  TDialog dialog(&Owner(), "BENCH_FIELDS");
  dialog.Create();
  double values[60];
  TMultiEdit fields(&dialog);
  for (int i = 0; i < 60; ++i) {
    values[i] = i * 0.25;
    fields.AddField(2001 + i, &values[i], 'd', "%g");
  }
  for (auto _ : state) {
    fields.TransferToControls();
    fields.TransferFromControls();
  }
}
BENCHMARK(Transfers60)->Unit(benchmark::kMicrosecond);

// Target: under 100 ms: seven pages made, the tabs laid out, the first
// page shown and painted.
void FolderSetup7(benchmark::State& state) {
  for (auto _ : state) {
    auto* folder = new TBookMarkFolder(&Owner(), "BENCH_FOLDER", 10220, 1);
    const char* texts[7] = {"General", "Surfaces", "Glass", "Field", "Aperture", "Wavelengths",
                            "Notes"};
    for (const char* text : texts) folder->AddPage(new TBookMarkDlg(folder, "BENCH_PAGE"), text);
    if (!folder->Create()) {
      state.SkipWithError("the folder did not build");
      delete folder;
      return;
    }
    folder->ShowWindow(SW_SHOW);
    Drain();
    delete folder;
  }
}
BENCHMARK(FolderSetup7)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithWidgets(argc, argv, uiBenchResources); }
