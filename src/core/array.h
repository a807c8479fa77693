#pragma once
// Array<T>: a one-dimensional growable array. Elements lie contiguously;
// slots from the count up to the capacity exist but are not counted. Every
// slot is value-initialised when storage is allocated (0 for numbers, an
// empty reference for oRefPtr). A failed allocation throws std::bad_alloc
// and leaves the array as it was.

#include <climits>
#include <cstdint>
#include <memory>
#include <new>

template <class T>
class Array {
public:
    explicit Array(std::int32_t capacity = 0) { Reset(capacity); }
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;
    ~Array() = default;

    std::int32_t Count() const { return count_; }
    std::int32_t Capacity() const { return capacity_; }

    // Frees the storage and allocates n new slots; count 0.
    void Reset(std::int32_t n)
    {
        std::unique_ptr<T[]> fresh = Allocate(n);
        data_ = std::move(fresh);
        count_ = 0;
        capacity_ = n < 0 ? 0 : n;
    }

    // Slot i, growing the storage until it holds i; an i at or past the
    // count makes the count i + 1.
    T& At(std::int32_t i)
    {
        while (i >= capacity_)
            Grow();
        if (i >= count_)
            count_ = i + 1;
        return data_[i];
    }
    const T& operator[](std::int32_t i) const { return data_[i]; }

    void Append(const T& value)
    {
        if (count_ == capacity_) {
            const T copy = value;  // value may be a slot of this array
            Grow();
            data_[count_++] = copy;
            return;
        }
        data_[count_++] = value;
    }

    // Doubles the capacity (0 becomes 1); the slots are copied by
    // assignment, so reference counts stay right.
    void Grow()
    {
        if (capacity_ > INT32_MAX / 2)
            throw std::bad_alloc();
        const std::int32_t wider = capacity_ == 0 ? 1 : capacity_ * 2;
        std::unique_ptr<T[]> fresh = Allocate(wider);
        for (std::int32_t k = 0; k < capacity_; ++k)
            fresh[k] = data_[k];
        data_ = std::move(fresh);
        capacity_ = wider;
    }

private:
    static std::unique_ptr<T[]> Allocate(std::int32_t n)
    {
        if (n <= 0)
            return nullptr;
        return std::unique_ptr<T[]>(new T[static_cast<std::size_t>(n)]());
    }

    std::unique_ptr<T[]> data_;
    std::int32_t count_ = 0;
    std::int32_t capacity_ = 0;
};
