#pragma once
// The best of a few timed runs, in seconds: a figure measured inside a
// benchmark beside its reference, so their ratio comes from one run.
#include <algorithm>
#include <chrono>

#include <time.h>

template <class F>
double BestSeconds(F f, int reps = 5)
{
    double best = 1e30;
    for (int r = 0; r < reps; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// The same in this thread's CPU seconds (user and system), which other
// programs on a shared machine do not inflate as they do wall time. Work of
// the parallel loops' workers is not counted: time those with one thread.
template <class F>
double BestCpuSeconds(F f, int reps = 5)
{
    auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
    };
    double best = 1e30;
    for (int r = 0; r < reps; ++r) {
        const double t0 = now();
        f();
        best = std::min(best, now() - t0);
    }
    return best;
}
