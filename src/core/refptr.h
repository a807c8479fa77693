#pragma once
// oRefPtr<T>: an intrusive reference-counted pointer. Every reference points
// to a shared block (oRefPtrPrivate<T>) that holds the count and the object;
// an empty reference is a block that holds no object. The object is deleted
// with the block, when the last reference to it goes. Counts are plain
// integers: references are used on one thread only.

#include <cstdint>

struct oShared {
    std::int32_t Count = 1;
};

template <class T>
struct oRefPtrPrivate : oShared {
    T* Object = nullptr;

    explicit oRefPtrPrivate(T* object = nullptr) : Object(object) {}
    oRefPtrPrivate(const oRefPtrPrivate&) = delete;
    oRefPtrPrivate& operator=(const oRefPtrPrivate&) = delete;
    ~oRefPtrPrivate()
    {
        delete Object;
        Object = nullptr;
    }
};

template <class T>
class oRefPtr {
public:
    // A new block of count 1 holding no object.
    oRefPtr() : block_(new oRefPtrPrivate<T>()) {}
    // A new block of count 1 that owns the object.
    explicit oRefPtr(T* object) : block_(new oRefPtrPrivate<T>(object)) {}
    oRefPtr(const oRefPtr& other) : block_(other.block_) { ++block_->Count; }
    // No move operations: a moved-from reference would have no block, so
    // moves are copies.
    oRefPtr& operator=(const oRefPtr& other)
    {
        if (block_ != other.block_) {
            Release();
            block_ = other.block_;
            ++block_->Count;
        }
        return *this;
    }
    ~oRefPtr() { Release(); }

    T* Get() const { return block_->Object; }
    T* operator->() const { return block_->Object; }
    T& operator*() const { return *block_->Object; }

    // The number of references sharing this one's block.
    std::int32_t RefCount() const { return block_->Count; }
    bool SharesBlockWith(const oRefPtr& other) const { return block_ == other.block_; }

private:
    void Release()
    {
        if (--block_->Count == 0)
            delete block_;
    }

    oRefPtrPrivate<T>* block_;
};
