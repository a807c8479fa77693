// An idle program sleeps: with the main window open on a system and nothing
// happening, its message loop paints nothing and wakes only a few times a
// second.
#include <chrono>

#include "editor_fixture.h"
#include "platform/user/queue.h"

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
    SetCursorPos(0, 0);  // off the palettes, whose hint timers would run on
    // The first paints and whatever the opening posted settle first.
    RunLoopFor(std::chrono::milliseconds(500));
    plat::test::Counts() = {};
    RunLoopFor(std::chrono::seconds(2));
    const plat::test::LoopCounts counts = plat::test::Counts();
    EXPECT_EQ(counts.paints, 0);
    // With the pointer off the palettes their hint timers stop: what wakes
    // the loop is the tool bar's hint timer (100 ms) and the loop's own look
    // at its stop condition (four times a second).
    EXPECT_LE(counts.wakeups, 2 * (10 + 4) + 2);
    EXPECT_GE(counts.wakeups, 1);
    CloseEditor();
}

}  // namespace
}  // namespace edtest
