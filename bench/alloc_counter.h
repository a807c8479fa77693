#pragma once
// Counts every allocation of the benchmark program, and the bytes it holds
// (live and at their peak), through replaced global operator new/delete.
// Include it in exactly one source file of a program.
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <new>

// g++ takes the replaced operator delete's free() for a mismatch with new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
long Allocations = 0;
std::size_t LiveBytes = 0, PeakBytes = 0;
}

void* operator new(std::size_t size)
{
    ++Allocations;
    if (void* p = std::malloc(size ? size : 1)) {
        LiveBytes += malloc_usable_size(p);
        PeakBytes = std::max(PeakBytes, LiveBytes);
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept
{
    if (p)
        LiveBytes -= malloc_usable_size(p);
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
