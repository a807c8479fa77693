// The surfaces table's data on a 200-surface system, each figure as a ratio
// to one preparation of that system measured in the same run:
//   FillApply: the columns filled and applied back unchanged (aim <= 3);
//   Thickness: one thickness change at row 2 carried to the surfaces behind
//              it (aim <= 1).
#include <benchmark/benchmark.h>

#include "best_time.h"
#include "dialogs/surfaces_table_model.h"
#include "model/document.h"

namespace {

constexpr int kSurfaces = 200;

// Singlets of numeric glass, 4 mm thick, 6 mm apart.
void Build(TSystemImage& doc)
{
    for (int i = 0; i < kSurfaces; ++i) {
        TSurface* s = dialogs::NewTableSurface(5.0 * i, 0, i % 2 ? "1." : "1.5", 20);
        s->General.Type = 1;
        s->SetRadius(i % 2 ? -100 : 100);
        doc.AddSurface(s);
    }
    doc.Prepare();
    doc.BuildElements(1);
}

double PrepareSeconds(TSystemImage& doc)
{
    return BestSeconds([&] {
        SystemModified = 1;
        doc.TOpticalSystem::Prepare(0, 1, 0);
    });
}

void FillApply(benchmark::State& state)
{
    TSystemImage doc;
    Build(doc);
    dialogs::SurfaceColumns columns;
    auto once = [&] {
        dialogs::FillColumns(doc, 0, columns);
        dialogs::ApplyColumns(doc, 0, columns, 0);
    };
    for (auto _ : state)
        once();
    state.counters["ratio"] = BestSeconds(once) / PrepareSeconds(doc);
}

void Thickness(benchmark::State& state)
{
    TSystemImage doc;
    Build(doc);
    dialogs::SurfaceColumns columns;
    dialogs::FillColumns(doc, 0, columns);
    bool longer = false;
    auto once = [&] {
        longer = !longer;
        columns.thickness[1] += longer ? 2 : -2;
        dialogs::PropagateThicknesses(doc, columns.thickness, kSurfaces, kSurfaces);
    };
    for (auto _ : state)
        once();
    state.counters["ratio"] = BestSeconds(once) / PrepareSeconds(doc);
}

BENCHMARK(FillApply)->Unit(benchmark::kMicrosecond);
BENCHMARK(Thickness)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
