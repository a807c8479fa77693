#pragma once
// The parallel computations' figure: the best time of a call with one thread
// over its best time with every core, in the same run, as the counters
// speedup= and threads= (the cores used).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "best_time.h"
#include "core/parallel.h"

// KALMO_THREADS set to n while the scope lasts, then as it was.
class ThreadsScope {
public:
    explicit ThreadsScope(int n)
    {
        if (const char* value = std::getenv("KALMO_THREADS"))
            kept_ = value;
        setenv("KALMO_THREADS", std::to_string(n).c_str(), 1);
    }
    ~ThreadsScope()
    {
        if (kept_)
            setenv("KALMO_THREADS", kept_->c_str(), 1);
        else
            unsetenv("KALMO_THREADS");
    }
    ThreadsScope(const ThreadsScope&) = delete;
    ThreadsScope& operator=(const ThreadsScope&) = delete;

private:
    std::optional<std::string> kept_;
};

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
        const ThreadsScope scope(1);
        one = best();
    }
    {
        const ThreadsScope scope(threads);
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
