// The parallel loop: every item once, on a worker of the pool; the thread
// count from KALMO_THREADS; a stop at an item boundary.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>
#include <vector>

#include "core/parallel.h"
#include "support/threads.h"

namespace {

using kalmo_test::ThreadsSetting;

TEST(ParallelFor, RunsEveryItemOnceOnAWorkerOfThePool)
{
    for (int threads : {1, 3, 16}) {
        std::vector<int> seen(1000, 0), worker(1000, -1);
        ParallelFor(0, 1000, threads, [&](int i, int w) {
            ++seen[i];
            worker[i] = w;
        });
        for (int i = 0; i < 1000; ++i) {
            EXPECT_EQ(seen[i], 1) << threads << " threads, item " << i;
            EXPECT_GE(worker[i], 0);
            EXPECT_LT(worker[i], threads);
        }
    }
}

TEST(ParallelFor, OneThreadRunsTheItemsInOrderOnTheCaller)
{
    std::vector<int> order;
    ParallelFor(2, 6, 1, [&](int i, int w) {
        EXPECT_EQ(w, 0);
        order.push_back(i);
    });
    EXPECT_EQ(order, (std::vector<int>{2, 3, 4, 5}));
}

// An allocation failure on a worker reaches the caller, as it does with one
// thread, instead of ending the program.
TEST(ParallelFor, AnItemsExceptionIsThrownOnTheCaller)
{
    for (int threads : {1, 4}) {
        std::atomic<int> ran{0};
        EXPECT_THROW(ParallelFor(0, 200, threads,
                                 [&](int i, int) {
                                     ++ran;
                                     if (i == 3)
                                         throw std::bad_alloc();
                                 }),
                     std::bad_alloc)
            << threads << " threads";
        if (threads == 1)
            EXPECT_EQ(ran.load(), 4) << "one thread stops at the failing item";
    }
}

TEST(ThreadCount, FollowsTheEnvironmentElseTheHardware)
{
    const int hardware = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const struct {
        const char* value;
        int threads;
    } cases[] = {{"1", 1}, {"7", 7}, {"0", hardware}, {"-2", hardware}, {"two", hardware}, {"3x", hardware}};
    for (const auto& c : cases) {
        ThreadsSetting keep(1);
        setenv("KALMO_THREADS", c.value, 1);
        EXPECT_EQ(ThreadCount(), c.threads) << c.value;
    }
    ThreadsSetting keep(1);
    unsetenv("KALMO_THREADS");
    EXPECT_EQ(ThreadCount(), hardware);
}

TEST(ParallelForChecked, StopsAtAnItemBoundary)
{
    for (int threads : {1, 4}) {
        std::vector<std::atomic<int>> done(100);
        int checked = 0;
        const int count = ParallelForChecked(
            100, threads, [&](int i, int) { ++done[i]; },
            [&](int i) {
                ++checked;
                return i != 37;
            });
        EXPECT_EQ(count, 37);
        EXPECT_EQ(checked, 38) << "checks run in order and end at the stop";
        for (int i = 0; i < 100; ++i)
            EXPECT_EQ(done[i], i < 37 ? 1 : 0) << threads << " threads, item " << i;
    }
}

// Items that cost nothing at first (the empty rows round a pupil) must not
// make the next round swallow the rest: the checks, which pump the gauge,
// keep coming while the costly items run.
TEST(ParallelForChecked, CheapFirstItemsDoNotTakeTheChecksAway)
{
    constexpr int count = 2000;
    std::atomic<int> finished{0};
    int doneAtLateCheck = -1;
    ParallelForChecked(
        count, 4,
        [&](int i, int) {
            if (i >= 16) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
                while (std::chrono::steady_clock::now() < until) {
                }
            }
            ++finished;
        },
        [&](int i) {
            if (i == 1000)
                doneAtLateCheck = finished.load();
            return true;
        });
    EXPECT_EQ(finished.load(), count);
    EXPECT_GE(doneAtLateCheck, 500) << "item 1000 was checked before the items before it ran";
}

}  // namespace
