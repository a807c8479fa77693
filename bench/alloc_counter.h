#pragma once
// Counts every allocation of the benchmark program, and the bytes it holds
// (live and at their peak), through replaced global operator new/delete.
// Every form is replaced (plain, array, nothrow, sized, aligned), so the
// counts are whole and each block goes back to the allocator that made it:
// a form left to the run time would allocate with the sanitizer's own
// operator and free through ours, which AddressSanitizer stops as a
// mismatch. Include it in exactly one source file of a program.
#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <new>

// g++ takes the replaced operator delete's free() for a mismatch with new.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
long Allocations = 0;
std::size_t LiveBytes = 0, PeakBytes = 0;

// Null when the block cannot be had; alignment 0 is malloc's own.
void* CountedAllocation(std::size_t size, std::size_t alignment) noexcept
{
    ++Allocations;
    if (size == 0)
        size = 1;
    void* p = nullptr;
    if (alignment <= alignof(std::max_align_t))
        p = std::malloc(size);
    else if (posix_memalign(&p, alignment, size) != 0)
        p = nullptr;
    if (p) {
        LiveBytes += malloc_usable_size(p);
        PeakBytes = std::max(PeakBytes, LiveBytes);
    }
    return p;
}

void* CountedOrThrow(std::size_t size, std::size_t alignment)
{
    if (void* p = CountedAllocation(size, alignment))
        return p;
    throw std::bad_alloc();
}

void CountedRelease(void* p) noexcept
{
    if (p)
        LiveBytes -= malloc_usable_size(p);
    std::free(p);
}
}  // namespace

void* operator new(std::size_t size) { return CountedOrThrow(size, 0); }
void* operator new[](std::size_t size) { return CountedOrThrow(size, 0); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocation(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return CountedOrThrow(size, std::size_t(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return CountedOrThrow(size, std::size_t(a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return CountedAllocation(size, std::size_t(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return CountedAllocation(size, std::size_t(a));
}

void operator delete(void* p) noexcept { CountedRelease(p); }
void operator delete[](void* p) noexcept { CountedRelease(p); }
void operator delete(void* p, std::size_t) noexcept { CountedRelease(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedRelease(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CountedRelease(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountedRelease(p); }
void operator delete(void* p, std::align_val_t) noexcept { CountedRelease(p); }
void operator delete[](void* p, std::align_val_t) noexcept { CountedRelease(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { CountedRelease(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { CountedRelease(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { CountedRelease(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { CountedRelease(p); }
