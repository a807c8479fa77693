#pragma once
// The parallel computations' figure: the best time of a call with one thread
// over its best time with every core, in the same run, as the counters
// speedup= and threads= (the cores used).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "best_time.h"
#include "core/parallel.h"
#include "../tests/support/threads.h"

// seconds() runs the call once and returns the time it measured itself, so
// that a call's own set-up stays out of the figure.
template <class F>
void CountSpeedupMeasured(benchmark::State& state, F seconds, int reps = 5)
{
    const auto best = [&] {
        double t = 1e30;
        for (int r = 0; r < reps; ++r)
            t = std::min(t, seconds());
        return t;
    };
    const int threads = ThreadCount();
    double one, all;
    {
        const kalmo_test::ThreadsSetting scope(1);
        one = best();
    }
    {
        const kalmo_test::ThreadsSetting scope(threads);
        all = best();
    }
    state.counters["threads"] = threads;
    state.counters["speedup"] = one / all;
    state.counters["one_thread_ms"] = one * 1e3;
}

template <class F>
void CountSpeedup(benchmark::State& state, F f, int reps = 5)
{
    CountSpeedupMeasured(state, [&] { return BestSeconds(f, 1); }, reps);
}
