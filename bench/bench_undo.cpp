// Undo steps of generated documents: n surfaces of even aspheres (each with
// its own file section), n/2 elements and 10 configurations.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/folders.h"
#include "model/document.h"

namespace {

// Times saving an undo step and stepping back one, on documents of 50 and 200 surfaces that
// Generate builds before the timed loops start. Each benchmark first points the global
// WorkingDirectory at a fresh temporary folder. Because the workspace is declared before the
// document, the folder is deleted only after the document is destroyed.
class Workspace {
public:
    Workspace()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kalmo-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path_ = pattern;
        WorkingDirectory = path_;
    }
    ~Workspace()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

private:
    std::string path_;
};

void Generate(TSystemImage& doc, int n)
{
    for (int i = 0; i < n; ++i) {
        auto* s = new TSurface(10.0 * i, 0, 0);
        // Even and odd surfaces pair into biconvex lenses: i = 0 gets radius 100 and index 1.5168,
        // i = 1 radius -100 and index 1.
        const double coef[4] = {i % 2 ? -0.01 : 0.01, 1e-6, -1e-9, 1e-12};
        s->SetShape(5, coef, 4);
        s->SetRadius(i % 2 ? -100 : 100);
        s->General.Glass = i % 2 ? "1" : "1.5168";
        s->General.HalfDextX = s->General.HalfDextY = 4;
        doc.AddSurface(s);
    }
    doc.Info.Dentr = 4;
    doc.Info.Naper = 1;
    doc.Prepare();
    doc.StoreConfiguration(0);
    for (int k = 1; k < 10; ++k) {
        doc.InsertConfiguration(k - 1);
        // The modulo keeps the index valid when there are fewer elements than configurations.
        TOpticalElement& e = doc.Elements.data[k % doc.ElementCount()];
        e.MoveTo(e.Origin.x + 0.5, e.Origin.y, e.Origin.z);
        doc.StoreConfiguration(-1);
    }
}

void BM_SaveUndoStep(benchmark::State& state)
{
    Workspace work;
    TSystemImage doc;
    Generate(doc, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.SaveUndoStep("Change position"));
}
BENCHMARK(BM_SaveUndoStep)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_UndoStep(benchmark::State& state)
{
    Workspace work;
    TSystemImage doc;
    Generate(doc, static_cast<int>(state.range(0)));
    doc.SaveUndoStep("Change position");
    doc.SaveUndoStep("Change position");
    for (auto _ : state) {
        // Rewinds the counter so that each iteration undoes from the same position instead of
        // running down the history.
        doc.Options.UndoCounter = 2;
        doc.UndoStep(-1);
    }
}
BENCHMARK(BM_UndoStep)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
