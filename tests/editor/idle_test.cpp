// An idle program sleeps: with the main window open on a system and nothing
// happening, its message loop paints nothing and wakes only a few times a
// second.
#include <chrono>

#include "editor_fixture.h"
#include "platform/user/decframe.h"
#include "platform/user/gadget.h"
#include "platform/user/queue.h"
#include "ui/control_bar.h"

namespace edtest {
namespace {

using IdleLoop = EditorTest;

// The program's loop for the given time, from the start of the next message.
void RunLoopFor(std::chrono::milliseconds span)
{
    const auto end = std::chrono::steady_clock::now() + span;
    plat::ModalLoop([&] { return std::chrono::steady_clock::now() >= end; });
}

TEST_F(IdleLoop, PaintsNothingAndWakesAFewTimesASecond)
{
    OpenEditor(SamplePath("cooke-triplet.os"));
    // Beside it a frame with a tool bar of timed hints, as the 3D viewer has.
    auto* frame = new TDecoratedFrame(nullptr, "Bar frame", new TWindow(nullptr, "client"));
    frame->Attr.X = 600;
    frame->Attr.Y = 400;
    frame->Attr.W = 300;
    frame->Attr.H = 200;
    auto* bar = new TOControlBar(frame);
    bar->Insert(*new TButtonGadget(nullptr, 901, TButtonGadget::Command, true));
    bar->EnableHints(true);
    frame->Insert(*bar, TDecoratedFrame::Top);
    ASSERT_TRUE(frame->Create());
    frame->ShowWindow(SW_SHOWNA);
    SetCursorPos(0, 0);  // off the palettes and the bar, whose hint timers would run on
    // The first paints and whatever the opening posted settle first.
    RunLoopFor(std::chrono::milliseconds(500));
    plat::test::Counts() = {};
    RunLoopFor(std::chrono::seconds(2));
    const plat::test::LoopCounts counts = plat::test::Counts();
    EXPECT_EQ(counts.paints, 0);
    // With the pointer off the palettes and the bar their hint timers stop
    // (each would wake the loop ten times a second): what wakes it is its
    // own look at its stop condition, four times a second.
    EXPECT_LE(counts.wakeups, 2 * 4 + 2);
    EXPECT_GE(counts.wakeups, 1);
    delete frame;
    CloseEditor();
}

}  // namespace
}  // namespace edtest
