#include "core/parallel.h"

#include <omp.h>

#include <cstdlib>
#include <thread>

int ThreadCount()
{
    if (const char* text = std::getenv("KALMO_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(text, &end, 10);
        if (end != text && *end == 0 && n > 0)
            return n < 1024 ? static_cast<int>(n) : 1024;
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? static_cast<int>(hardware) : 1;
}

void ParallelFor(int first, int last, int threads, ParallelItem item)
{
    if (threads <= 1 || last - first <= 1) {
        for (int i = first; i < last; ++i)
            item(i, 0);
        return;
    }
    const int team = last - first < threads ? last - first : threads;
#pragma omp parallel for num_threads(team) schedule(dynamic, 1)
    for (int i = first; i < last; ++i)
        item(i, omp_get_thread_num());
}
