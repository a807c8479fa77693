// The main window's menu update after every change: UpdateUndoMenu on the
// Cooke triplet with the menu attached, against a bare EnableMenuItem pass
// over the 57 commands with a flag.

#include <benchmark/benchmark.h>

#include "editor_bench.h"
#include "platform/user/menu.h"

namespace {

bench::EditorWindow& Shared()
{
    static bench::EditorWindow editor("os/cooke-triplet.os");
    return editor;
}

void UpdateUndoMenu(benchmark::State& state)
{
    TOpticalEditor& e = *Shared().window;
    for (auto _ : state)
        e.UpdateUndoMenu();
    state.counters["surfaces"] = e.Document.SurfaceCount();
}
BENCHMARK(UpdateUndoMenu)->Unit(benchmark::kMicrosecond);

void BareEnablePass(benchmark::State& state)
{
    TOpticalEditor& e = *Shared().window;
    HMENU menu = GetMenu(e.GetHandle());
    int k = 0;
    for (auto _ : state) {
        for (UINT id : CommandIds)
            EnableMenuItem(menu, id, MF_BYCOMMAND | (++k & 1 ? MF_ENABLED : MF_GRAYED));
    }
}
BENCHMARK(BareEnablePass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
