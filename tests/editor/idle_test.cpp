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
    // The first paints and whatever the opening posted settle first.
    RunLoopFor(std::chrono::milliseconds(500));
    plat::test::Counts() = {};
    RunLoopFor(std::chrono::seconds(2));
    const plat::test::LoopCounts counts = plat::test::Counts();
    EXPECT_EQ(counts.paints, 0);
    // What may wake the loop: the hint timers of the tool bar and of the two
    // palettes (100 ms each) and the loop's own look at its stop condition
    // (four times a second); nothing else polls.
    EXPECT_LE(counts.wakeups, 2 * (3 * 10 + 4));
    EXPECT_GE(counts.wakeups, 1);
    CloseEditor();
}

}  // namespace
}  // namespace edtest
