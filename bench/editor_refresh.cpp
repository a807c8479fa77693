// The central redraw on the Cooke triplet at 519 x 319, with the slots of
// the other subsystems' windows empty and with counting fakes for every one
// of them, as a ratio to the canvas's Draw alone; and one hint-timer tick of
// the Zoom palette, with the cursor resting on a button (the hint shown)
// and moving between two buttons (the status text each tick).

#include <benchmark/benchmark.h>

#include <cstdio>

#include "editor/canvas.h"
#include "editor/document_view.h"
#include "editor/optical_editor.h"
#include "editor/palettes.h"
#include "editor/services.h"
#include "editor/view_commands.h"
#include "editor_bench.h"
#include "platform/user/cursor.h"
#include "ratio_reporter.h"

namespace {

// Distinct addresses for the fake windows, never dereferenced.
char fakeSlots[8];
template <class T>
T* Fake(int n)
{
    return reinterpret_cast<T*>(&fakeSlots[n]);
}

class Editor : public bench::EditorWindow {
public:
    Editor() : EditorWindow("os/cooke-triplet.os")
    {
        window->ShowWindow(SW_SHOWNORMAL);
        window->Canvas->ResizeImage(519, 319);
        window->Canvas->MoveWindow(0, 0, 519, 319, true);
        window->Document.Options.ShowCourseBeam = 0;
    }
    // Every window open, each refreshed by a fake that counts its calls.
    void OpenFakes(long& count)
    {
        auto& s = Services();
        s.RefreshPages = [&count](auto*) { ++count; };
        s.RefreshValues = [&count](auto*) { ++count; };
        s.DrawSpots = [&count](auto*) { ++count; };
        s.DrawAberrations = [&count](auto*) { ++count; };
        s.ShowSystem3D = [&count](auto&, auto&, TOpticalViewer3D* v) {
            ++count;
            return v;
        };
        s.TestObjectSystemChanged = [&count](auto*) { ++count; };
        s.PsfSystemChanged = [&count](auto*) { ++count; };
        auto& w = WindowServices();
        HWND frame = window->GetHandle();
        w.PsfFolderWindow = [frame](auto*) { return frame; };
        w.TestObjectFolderWindow = [frame](auto*) { return frame; };
        TableEditorFolder = Fake<TSystemPropertiesFolder>(0);
        GeneralInfoDialog = Fake<TPropertiesGeneralInfoDlg>(1);
        window->SpotDiagram = Fake<TSpotDiagram>(2);
        window->AberrationsWindow = Fake<TShowTumoAberrationsDlg>(3);
        window->Viewer3D = Fake<TOpticalViewer3D>(4);
        TestObjectFolder = Fake<TTestObjectFolder>(5);
        PsfFolder = Fake<TShowPSFFolder>(6);
    }
    void CloseFakes()
    {
        TableEditorFolder = nullptr;
        GeneralInfoDialog = nullptr;
        TestObjectFolder = nullptr;
        PsfFolder = nullptr;
        window->SpotDiagram = nullptr;
        window->AberrationsWindow = nullptr;
        window->Viewer3D = nullptr;
        ResetServices();
    }
    // The screen point inside the Zoom palette's k-th button.
    TPoint OnZoomButton(int k) const
    {
        TToolBarWnd& zoom = *window->ToolState.ZoomPalette;
        TGadgetWindow& box = *static_cast<TGadgetWindow*>(TWindow::FromHandle(GetWindow(zoom.GetHandle(), GW_CHILD)));
        TGadget* g = box.FirstGadget();
        for (int i = 0; i < k; ++i)
            g = box.NextGadget(*g);
        TPoint p = g->GetBounds().TopLeft().OffsetBy(4, 4);
        box.ClientToScreen(p);
        return p;
    }
};

Editor& Shared()
{
    static Editor editor;
    return editor;
}

void CanvasDraw(benchmark::State& state)
{
    TOpticalEditor& e = *Shared().window;
    for (auto _ : state)
        Draw(e.Document, *e.Canvas, TColor(EditorWhite), TColor(EditorWhite), TColor(EditorBlue), 1);
}
BENCHMARK(CanvasDraw)->Unit(benchmark::kMillisecond);

void Refresh(benchmark::State& state)
{
    Editor& editor = Shared();
    long count = 0;
    if (state.range(0))
        editor.OpenFakes(count);
    for (auto _ : state)
        editor.window->CmRefresh();
    editor.CloseFakes();
    state.counters["calls"] = benchmark::Counter(double(count), benchmark::Counter::kAvgIterations);
}
BENCHMARK(Refresh)->ArgName("fakes")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void HintTick(benchmark::State& state)
{
    Editor& editor = Shared();
    TToolBarWnd& zoom = *editor.window->ToolState.ZoomPalette;
    const TPoint a = editor.OnZoomButton(0), b = editor.OnZoomButton(1);
    const bool moving = state.range(0) != 0;
    SetCursorPos(a.x, a.y);
    for (int k = 0; k < 8; ++k)
        zoom.EvTimer(THintTimer::Id);
    bool onA = true;
    for (auto _ : state) {
        if (moving) {
            onA = !onA;
            SetCursorPos(onA ? a.x : b.x, onA ? a.y : b.y);
        }
        zoom.EvTimer(THintTimer::Id);
    }
    state.counters["hint"] = zoom.GetHintWindow() ? 1 : 0;
    SetCursorPos(0, 0);
    zoom.EvTimer(THintTimer::Id);
}
BENCHMARK(HintTick)->ArgName("moving")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double draw = reporter.Of("CanvasDraw");
    if (draw > 0)
        std::printf("\nCmRefresh against Draw alone: empty slots %.2f, counting fakes %.2f\n",
                    reporter.Of("Refresh/fakes:0") / draw, reporter.Of("Refresh/fakes:1") / draw);
    benchmark::Shutdown();
    return 0;
}
