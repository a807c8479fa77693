#pragma once
// Random emission samples of a light source: the weighted choice of a zone or
// triangle, the points and directions drawn in them, and the progress text of
// the long loops. Every draw comes from the program's one generator, so runs
// repeat.

#include <cstdint>
#include <string>

#include "core/dpoint.h"
#include "core/mem.h"

// The scale of the cumulative weights: the range of the generator's draws.
constexpr double WeightScale = 32767.0;

// A sampler gives up after this many refused attempts: by then the limits or
// screens refuse practically everything.
constexpr int MaxSampleAttempts = 1000000;

// True when the list has elements and its last cumulative weight is positive.
template <class T>
bool HasWeights(const Mem<T>& list)
{
    const int n = list.rows * list.cols;
    return n > 0 && list.data[n - 1].Cumulative > 0;
}

// Scales the running sums held in the list's Cumulative values so that the
// last becomes WeightScale; the elements whose sum is the total all get
// WeightScale exactly, so a trailing element of zero weight ends equal to the
// one before it. False (the sums left as they are) when the total is not
// positive.
template <class T>
bool ScaleWeights(Mem<T>& list)
{
    if (!HasWeights(list))
        return false;
    const int n = list.rows * list.cols;
    const double total = list.data[n - 1].Cumulative;
    for (int j = 0; j < n; ++j) {
        double& c = list.data[j].Cumulative;
        c = c == total ? WeightScale : WeightScale / total * c;
    }
    return true;
}

// The element drawn by r (0..32767): the first whose Cumulative exceeds r,
// and for r = 32767 the first that reaches it, so an element of zero weight
// is never chosen. The list must satisfy HasWeights.
template <class T>
int WeightedChoice(const Mem<T>& list, int r)
{
    int lo = -1, hi = list.rows * list.cols - 1;
    do {
        const int mid = (lo + hi) / 2;  // truncated toward zero
        if (r >= list.data[mid].Cumulative)
            lo = mid;
        else
            hi = mid;
    } while (hi > lo + 1);
    while (hi > 0 && list.data[hi - 1].Cumulative >= list.data[hi].Cumulative)
        --hi;
    return hi;
}

// A uniform point of the ball of radius 1 about the origin.
DPOINT3 RandomInUnitBall();
// A unit direction uniform over the part of the sphere whose cosine to +x
// lies between cmin and cmax.
DPOINT3 RandomDirectionInCone(double cmin, double cmax);

// The text of a long loop's progress: format gets the minutes and seconds
// elapsed since startTick and those of the whole run's expected duration,
// done of total items having been reached (done counts the current one).
std::string ProgressTimesText(const char* format, std::uint32_t startTick, long long done, long long total);
