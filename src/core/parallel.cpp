#include "core/parallel.h"

#include <omp.h>

#include <atomic>
#include <cstdlib>
#include <exception>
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
    // An exception may not leave a parallel region (the runtime would end
    // the program): the first one is kept, the items not yet started are
    // skipped, and it is thrown again here, on the calling thread, so that
    // an allocation failure reaches the computation's own handler.
    const int team = last - first < threads ? last - first : threads;
    std::exception_ptr failure;
    std::atomic<bool> failed{false};
#pragma omp parallel for num_threads(team) schedule(dynamic, 1)
    for (int i = first; i < last; ++i) {
        if (failed.load(std::memory_order_relaxed))
            continue;
        try {
            item(i, omp_get_thread_num());
        } catch (...) {
#pragma omp critical(kalmo_parallel_failure)
            if (!failure)
                failure = std::current_exception();
            failed.store(true, std::memory_order_relaxed);
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}
