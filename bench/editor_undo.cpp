// Undo in the editor: CmUndo with its refresh on the Cooke triplet and on a
// generated system of 200 surfaces. Each step first saves the step to go
// back from (outside the timing). And the beam sizing of an insertion: three
// beams of 51 rays traced to a placeholder between the triplet's first two
// lenses.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "editor/insert_element.h"
#include "editor_bench.h"

namespace {

// 99 thin lenses of index 1.5 between an object and an image plane.
std::string GeneratedSystem()
{
    std::string text = "[Common]\nName=Many\nMonochromeSystem=1\nLambdaW=0.5875618\nLambda=0.5875618\nWeight=1\n"
                       "N1=1\nCoord=0\nAlfaM=0,5;\nNray=11; DrawAllRays=0\nNsurf=200\nObjectFinite=0\n"
                       "ImageFinite=1\nAutoSetPupilParameters=1\nNaper=0; Dentr=0\n\n[Surfaces]\n"
                       "{ R=0; Glass=\"\"; Dx=20; DextY=20; }\n";
    for (int k = 0; k < 99; ++k)
        text += "{ R=2000; Glass=\"1.5\"; Dx=2; DextY=20; }\n{ R=-2000; Glass=\"\"; Dx=3; DextY=20; }\n";
    return text + "{ R=0; Glass=\"\"; DextY=40; }\n";
}

bench::EditorWindow& Shared()
{
    static bench::EditorWindow editor("");
    return editor;
}

void Undo(benchmark::State& state, const char* file)
{
    bench::EditorWindow& shared = Shared();
    TOpticalEditor& e = *shared.window;
    if (!std::filesystem::exists(shared.program / "many.os"))
        std::ofstream(shared.program / "many.os") << GeneratedSystem();
    e.LoadSystem((shared.program / file).string(), 0, 1);
    for (auto _ : state) {
        state.PauseTiming();
        e.Document.SaveUndoStep("Bench");
        state.ResumeTiming();
        e.CmUndo();
    }
    state.counters["surfaces"] = e.Document.SurfaceCount();
}
BENCHMARK_CAPTURE(Undo, triplet, "os/cooke-triplet.os")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Undo, surfaces200, "many.os")->Unit(benchmark::kMillisecond);

void BeamSizing(benchmark::State& state)
{
    bench::EditorWindow& shared = Shared();
    TSystemImage& doc = shared.window->Document;
    shared.window->LoadSystem((shared.program / "os/cooke-triplet.os").string(), 0, 1);
    doc.BeamSet.BeamCount = 3;
    doc.BeamSet.RaysPerBeam = 51;
    const double x = (doc.Surfaces.data[2]->General.Vertex.x + doc.Surfaces.data[3]->General.Vertex.x) / 2;
    TInsertedElementInfo info;
    InsertPlaceholderSurfaces(doc, 1, 2, x, 0, info);
    for (auto _ : state)
        benchmark::DoNotOptimize(MeasureBeam(doc, 3, info));
    state.counters["rays"] = MeasureBeam(doc, 3, info);
}
BENCHMARK(BeamSizing)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
