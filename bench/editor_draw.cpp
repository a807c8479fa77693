// The canvas's drawing of a document at 519 x 319: the whole drawing, with
// the real beams of three fields, the hit test with its status text, the
// drag redraw of a selection, and the outline regions alone; on the Cooke
// triplet and on a generated system of 100 lenses (200 surfaces). Each
// figure is also given as a ratio to a FillRect of the same image.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "editor_bench.h"
#include "editor/canvas.h"
#include "editor/document_view.h"
#include "editor/element_outline.h"
#include "editor/optical_editor.h"
#include "platform/gdi/gdi.h"
#include "ratio_reporter.h"

namespace {


// 100 biconvex lenses in a row.
std::string GeneratedSystem()
{
    std::string text =
        "[Common]\nName=Hundred lenses\nLambdaW=0.5875618\nLambda=0.5875618\nWeight=1\nCoord=0\nUnit=0\n"
        "AlfaM=0,1,2;\nNray=21; DrawAllRays=0\nNsurf=200\nObjectFinite=0\nImageFinite=1\n"
        "AutoSetPupilParameters=1\nNaper=0; Dentr=0\n\n[Surfaces]\n";
    for (int i = 0; i < 100; ++i)
        text += "{ R=200; Glass=\"1.5\"; Dx=2; DextY=10; }\n{ R=-200; Glass=\"\"; Dx=3; DextY=10; }\n";
    return text;
}

// A headless main window on the triplet whose canvas is cut to 519 x 319,
// with the hundred lenses in its working folder.
class Editor : public bench::EditorWindow {
public:
    Editor() : EditorWindow("os/cooke-triplet.os")
    {
        std::ofstream(working / "hundred.os") << GeneratedSystem();
        window->Canvas->ResizeImage(519, 319);
        window->Canvas->MoveWindow(0, 0, 519, 319, true);
    }
    // The document on the canvas: the triplet, or the hundred lenses.
    TSystemImage& Document(bool large)
    {
        TSystemImage& doc = window->Document;
        const std::string path = large ? (working / "hundred.os").string() : (program / "os" / "cooke-triplet.os").string();
        if (loaded != path) {
            doc.ReadFile(path.c_str(), 1);
            doc.BuildElements(1);
            loaded = path;
        }
        doc.Options.ShowCourseBeam = 0;
        doc.Options.ShowCardinalPlanes = 0;
        return doc;
    }
    TEditGraph& Canvas() { return *window->Canvas; }

    std::string loaded;
};

Editor& Shared()
{
    static Editor editor;
    return editor;
}

void FillImage(benchmark::State& state)
{
    TEditGraph& canvas = Shared().Canvas();
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 64));
    const RECT r{0, 0, canvas.ImageWidth(), canvas.ImageHeight()};
    for (auto _ : state)
        FillRect(*canvas.GetDCs().image, &r, brush);
    DeleteObject(brush);
}
BENCHMARK(FillImage)->Unit(benchmark::kMicrosecond);

void DrawFull(benchmark::State& state)
{
    TSystemImage& doc = Shared().Document(state.range(0) != 0);
    doc.Options.ShowCourseBeam = state.range(1);
    TEditGraph& canvas = Shared().Canvas();
    for (auto _ : state)
        Draw(doc, canvas, TColor(EditorWhite), TColor(EditorWhite), TColor(EditorBlue), 1);
    state.counters["surfaces"] = doc.SurfaceCount();
}
BENCHMARK(DrawFull)->ArgNames({"large", "beams"})->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

// The outline regions of every element, as each paint rebuilds them.
void Regions(benchmark::State& state)
{
    TSystemImage& doc = Shared().Document(state.range(0) != 0);
    TEditGraph& canvas = Shared().Canvas();
    for (auto _ : state)
        for (int i = 0; i < doc.ElementCount(); ++i) {
            int n = 0;
            BuildRegion(doc.Elements.data[i], canvas, n);
        }
}
BENCHMARK(Regions)->ArgName("large")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void HitTestWithStatus(benchmark::State& state)
{
    TSystemImage& doc = Shared().Document(false);
    TEditGraph& canvas = Shared().Canvas();
    Draw(doc, canvas, TColor(EditorWhite), TColor(EditorWhite), TColor(EditorBlue), 1);
    const DPOINT3 a = doc.Surfaces.data[1]->General.Vertex, b = doc.Surfaces.data[2]->General.Vertex;
    const TPoint lens = canvas.WorldToPixel((a.x + b.x) / 2, 0);
    for (auto _ : state)
        HitTest(doc, canvas, POINT{lens.x, lens.y});
}
BENCHMARK(HitTestWithStatus)->Unit(benchmark::kMicrosecond);

void DragRedraw(benchmark::State& state)
{
    TSystemImage& doc = Shared().Document(false);
    TEditGraph& canvas = Shared().Canvas();
    Draw(doc, canvas, TColor(EditorWhite), TColor(EditorWhite), TColor(EditorBlue), 1);
    const DPOINT3 a = doc.Surfaces.data[1]->General.Vertex, b = doc.Surfaces.data[2]->General.Vertex;
    const TPoint lens = canvas.WorldToPixel((a.x + b.x) / 2, 0);
    HitTest(doc, canvas, POINT{lens.x, lens.y});
    for (auto _ : state)
        MoveSelected(doc, canvas, 0, POINT{lens.x + 20, lens.y}, TColor(SelectionYellow), TColor(SelectionYellow),
                     TColor(SelectionNavy), 1);
    ClearSelection(doc, canvas);
}
BENCHMARK(DragRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double fill = reporter.Of("FillImage");
    if (fill <= 0)
        return 0;
    std::printf("\nAgainst one FillRect of the 519 x 319 image (%.1f us):\n", fill * 1e6);
    for (const auto& [name, seconds] : reporter.seconds)
        if (name != "FillImage")
            std::printf("  %-36s %10.3f x\n", name.c_str(), seconds / fill);
    const double share[2] = {reporter.Of("Regions/large:0") / reporter.Of("DrawFull/large:0/beams:0"),
                             reporter.Of("Regions/large:1") / reporter.Of("DrawFull/large:1/beams:0")};
    std::printf("  regions' share of the drawing: triplet %.0f %%, 200 surfaces %.0f %%\n", share[0] * 100,
                share[1] * 100);
    benchmark::Shutdown();
    return 0;
}
