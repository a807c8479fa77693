// The progress window: its buttons before, during and after a run, and
// what a run shows in it.
#include "optimize/optimization_viewer.h"

#include "core/msgqueue.h"
#include "optimize/functions.h"
#include "optimize/parameters.h"
#include "platform/system/clock.h"
#include "ui/gauge.h"
#include "window_fixture.h"

namespace {

using opttest::WindowTest;

// The global OptimizationViewer equals the open window and is null once it has closed, so the
// tests compare it to learn whether the window still exists.
class ProgressWindow : public WindowTest {
protected:
    // The window goes away through CmOk or a close, so the returned pointer is stale after either.
    // Create is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    TOptimizationViewer* Open(TMessageQueue* queue)
    {
        auto* viewer = new TOptimizationViewer(nullptr, queue);
        EXPECT_TRUE(viewer->Create());
        return viewer;
    }
    // Closes a window still open at the end of a test, also after a failed ASSERT, before the base
    // fixture is torn down.
    void TearDown() override
    {
        if (OptimizationViewer)
            OptimizationViewer->CmOk();
        WindowTest::TearDown();
    }
};

TEST_F(ProgressWindow, StopEnablesOkAndUndoAndOkDeletesIt)
{
    TMessageQueue queue;
    queue.Begin();
    TOptimizationViewer* viewer = Open(&queue);
    ASSERT_EQ(OptimizationViewer, viewer);
    HWND h = viewer->GetHandle();
    EXPECT_FALSE(Enabled(h, IDOK));
    EXPECT_FALSE(Enabled(h, 108));
    double low = -1, high = -1;
    viewer->Gauge()->GetRange(low, high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 100);
    viewer->CmStop();
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_TRUE(Enabled(h, IDOK));
    EXPECT_TRUE(Enabled(h, 108));
    viewer->CmOk();
    EXPECT_EQ(OptimizationViewer, nullptr);
}

TEST_F(ProgressWindow, EscStopsARunAndClosesTheWindowOtherwise)
{
    TMessageQueue queue;
    queue.Begin();
    TOptimizationViewer* viewer = Open(&queue);
    viewer->CmCancel();
    EXPECT_EQ(OptimizationViewer, viewer) << "Esc during a run is Stop";
    EXPECT_EQ(queue.Count(), 0);
    // With no queue there is no run to stop, so the close request now takes the other path. It is
    // only posted, hence the Drain before the check.
    viewer->SetQueue(nullptr);
    viewer->PostMessage(WM_CLOSE, 0, 0);
    testpump::Drain();
    EXPECT_EQ(OptimizationViewer, nullptr);
}

TEST_F(ProgressWindow, ARunShowsStageParameterAndTime)
{
    std::int64_t micros = 0;
    // Installed before the window opens, so its time starts at 0; the lambda reads micros by
    // reference, and the test moves the clock by assigning to it.
    plat::test::SetClock([&micros] { return plat::ClockReading{micros, micros}; });
    TSystemImage doc;
    ASSERT_TRUE(samples::Load(doc, "singlet.os"));
    TOptimizationParameters parameters;
    TOptimizationFunctions functions;
    parameters.AttachSystem(&doc);
    functions.AttachSystem(&doc);
    parameters.SetParameter(samples::Parameter("R", 1, 0, -1e10, 1e10));
    parameters.LoadValues();
    functions.BuildIndex();
    samples::RunQueue run;
    TOptimizationViewer* viewer = Open(&run.queue);
    // The constructor takes both counts, so the parameter must be set and the function index built
    // before this.
    TKalmoOptz optz(parameters.Count(), functions.FunctionCount());
    optz.Parameters = &parameters;
    optz.Functions = &functions;
    optz.SetProgress(viewer);
    viewer->SetOptimizer(&optz);
    // 75 minutes are 4,500,000,000 microseconds, beyond 32 bits, hence the LL. Less the full hour,
    // 15:00 remains.
    micros = 75 * 60 * 1000000LL;
    ASSERT_TRUE(optz.Evaluate(2, 0));
    HWND h = viewer->GetHandle();
    EXPECT_EQ(Text(h, 110), "Computing derivatives");
    EXPECT_EQ(Text(h, 112), "1");
    EXPECT_EQ(Text(h, 114), "15:00") << "hours are not shown";
    // The window outlives this body until TearDown, while optz is a local, so the viewer must let
    // go of it first. The clock is reset likewise, because its lambda refers to the local micros.
    viewer->SetOptimizer(nullptr);
    plat::test::SetClock({});
}

}  // namespace
