#pragma once
// The parallel computations' figure: the best time of a call with one thread
// over its best time with every core, in the same run, as the counters
// speedup= and threads= (the cores used).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "best_time.h"
#include "core/parallel.h"

template <class F>
void CountSpeedup(benchmark::State& state, F f, int reps = 5)
{
    std::optional<std::string> kept;
    if (const char* value = std::getenv("KALMO_THREADS"))
        kept = value;
    const int threads = ThreadCount();
    setenv("KALMO_THREADS", "1", 1);
    const double one = BestSeconds(f, reps);
    setenv("KALMO_THREADS", std::to_string(threads).c_str(), 1);
    const double all = BestSeconds(f, reps);
    if (kept)
        setenv("KALMO_THREADS", kept->c_str(), 1);
    else
        unsetenv("KALMO_THREADS");
    state.counters["threads"] = threads;
    state.counters["speedup"] = one / all;
    state.counters["one_thread_ms"] = one * 1e3;
}
