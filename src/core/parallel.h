#pragma once
// The one way the computations run work in parallel: a loop over independent
// items on the pool of worker threads (OpenMP's), sized to the machine's
// cores or to KALMO_THREADS (1 = serial). The items write only memory of
// their own; whatever is shared (gauges, globals, windows, files) stays with
// the calling thread, between rounds of items.

#include <chrono>
#include <type_traits>

// The worker threads a loop uses: KALMO_THREADS when it is a positive
// number, else the hardware's concurrency (at least 1). Read at every call,
// so that a test can change it.
int ThreadCount();

// A callable item(index, worker) borrowed for the loop (which ends before
// it returns); worker is 0 ..
// ThreadCount() - 1 and picks per-worker scratch memory.
class ParallelItem {
public:
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, ParallelItem>>>
    ParallelItem(F&& f) : object_(&f), call_(&Call<std::remove_reference_t<F>>)
    {
    }
    void operator()(int index, int worker) const { call_(object_, index, worker); }

private:
    template <class T>
    static void Call(const void* object, int index, int worker)
    {
        (*const_cast<T*>(static_cast<const T*>(object)))(index, worker);
    }

    const void* object_;
    void (*call_)(const void*, int, int);
};

// Runs item(i, worker) for i = first .. last - 1 and returns when all are
// done. threads <= 1 runs them in order on the calling thread (worker 0).
void ParallelFor(int first, int last, int threads, ParallelItem item);

// The loop in rounds: before each item, in order and on the calling thread,
// check(i) may stop the loop (false); the items passed run in parallel, so a
// stop falls on an item boundary with every item before it done and none
// after it started. The first round has a few items per thread; each later
// one as many as the last round ran in about 10 ms, at least one per thread
// and at most twice the last: the checks (a gauge's pumping) come often
// enough even when the first items cost nothing (the empty rows round a
// pupil), and the workers seldom wait for a round's last item. Returns the
// count done.
template <class Item, class Check>
int ParallelForChecked(int count, int threads, Item&& item, Check&& check)
{
    using Clock = std::chrono::steady_clock;
    constexpr double roundSeconds = 0.01;
    int round = threads <= 1 ? 1 : 4 * threads;
    for (int first = 0; first < count;) {
        const Clock::time_point start = Clock::now();
        const int end = round < count - first ? first + round : count;
        int last = first;
        while (last < end && check(last))
            ++last;
        ParallelFor(first, last, threads, ParallelItem(item));
        if (last < end)
            return last;
        if (threads > 1) {
            const double took = std::chrono::duration<double>(Clock::now() - start).count();
            const double fit = took > 0 ? (end - first) * (roundSeconds / took) : 2.0 * round;
            round = fit < threads ? threads : fit < 2.0 * round ? static_cast<int>(fit) : 2 * round;
        }
        first = end;
    }
    return count;
}

// ParallelFor over [0, count) in pieces of grain items: range(begin, end)
// for each piece, the pieces in parallel. Index is any integer type, for
// counts (a grid's elements) that may pass an int.
template <class Index, class Range>
void ParallelRanges(Index count, Index grain, int threads, Range&& range)
{
    const auto piece = [&](int k, int) {
        const Index begin = static_cast<Index>(k) * grain;
        range(begin, count - begin < grain ? count : begin + grain);
    };
    ParallelFor(0, static_cast<int>((count + grain - 1) / grain), threads, ParallelItem(piece));
}
