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
    SetCursorPos(0, 0);  // off the bars and palettes, whose hints would count
    // The first paints and whatever the opening posted settle first.
    RunLoopFor(std::chrono::milliseconds(500));
    plat::test::Counts() = {};
    RunLoopFor(std::chrono::seconds(2));
    const plat::test::LoopCounts counts = plat::test::Counts();
    EXPECT_EQ(counts.paints, 0);
    // With the pointer off the bars no hint timer runs: what wakes the loop
    // is its own look at its stop condition, four times a second.
    EXPECT_LE(counts.wakeups, 2 * 4 + 2);
    EXPECT_GE(counts.wakeups, 1);
    CloseEditor();
}

}  // namespace
}  // namespace edtest
