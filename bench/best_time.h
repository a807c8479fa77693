#pragma once
// The best of a few timed runs, in seconds: a figure measured inside a
// benchmark beside its reference, so their ratio comes from one run.
#include <algorithm>
#include <chrono>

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
