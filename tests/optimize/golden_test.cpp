// The optimizer's windows as they look: the progress window, the functions
// dialog and the folder with its panel shown.
#include "optimize/functions_dialog.h"
#include "optimize/functions.h"
#include "optimize/optimization_panel.h"
#include "optimize/optimization_viewer.h"
#include "support/golden.h"
#include "window_fixture.h"

namespace {

class Looks : public opttest::WindowTest {
protected:
    // The picture is read from the screen, so the window must already be shown. Invalidating and
    // then draining the message queue lets the repaint finish before the rectangle is captured;
    // otherwise the image could hold stale pixels.
    void Expect(TWindow& window, const char* name)
    {
        window.Invalidate(true);
        testpump::Drain();
        RECT r;
        GetWindowRect(window.GetHandle(), &r);
        EXPECT_GOLDEN(golden::FromScreen(r), name);
    }
    TSystemImage doc;
};

TEST_F(Looks, ProgressWindow)
{
    auto* viewer = new TOptimizationViewer(nullptr, nullptr);
    ASSERT_TRUE(viewer->Create());
    viewer->ShowWindow(SW_SHOW);
    viewer->SetStage("Computing derivatives");
    viewer->SetGauge(40);
    Expect(*viewer, "optimization-viewer");
    viewer->CmOk();
}

TEST_F(Looks, FunctionsDialog)
{
    ASSERT_TRUE(samples::Load(doc, "singlet.os"));
    TOptimizationFunctions functions;
    // The dialog receives only a pointer to the functions, so they are attached to the loaded
    // system before it is built. Being declared first, they also outlive it.
    functions.AttachSystem(&doc);
    TOptimizationFunctionsDlg dialog(nullptr, &functions);
    ASSERT_TRUE(dialog.Create());
    dialog.ShowWindow(SW_SHOW);
    Expect(dialog, "functions-dialog");
    dialog.Destroy();
}

TEST_F(Looks, Panel)
{
    ASSERT_TRUE(samples::Load(doc, "singlet.os"));
    opttest::FakeHost host(doc, (folder / "system.par").string());
    // Declared after the host and doc, the panel is destroyed before both.
    optimize::OptimizationPanel panel(doc);
    host.Window().ShowWindow(SW_SHOW);
    panel.CmOptimize(host);
    Expect(host.Window(), "optimization-panel");
}

}  // namespace
