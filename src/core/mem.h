#pragma once
// Mem<T>: the program's growable two-dimensional array. rows x cols elements
// in one block, column by column: element (i, j) is data[i + j * rows]; a list
// is n x 1. Value semantics: copies are deep; a move hands the block over.
//
// Every change of shape builds the new block completely before it replaces
// the old one, so a failed allocation (std::bad_alloc, passed on to the
// caller) or a throwing element assignment leaves the array as it was. New
// cells hold the blank element T(): zero for numbers and pointers, a
// default-constructed element for classes. Indexes are not checked.

#include <climits>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

template <class T>
class Mem {
public:
    int owner = 1;  // 1: the array owns data and frees it
    int rows = 0;
    int cols = 0;
    T* data = nullptr;  // rows * cols elements, or null when empty

    Mem() = default;
    Mem(int r, int c) { Rebuild(r, c, [](int, int) { return nullptr; }); }
    Mem(const Mem& source) { *this = source; }
    // A move takes the block over and leaves the source empty.
    Mem(Mem&& source) noexcept { Swap(source); }
    ~Mem() { Release(); }

    Mem& operator=(Mem&& source) noexcept
    {
        Mem taken(std::move(source));
        Swap(taken);
        return *this;
    }

    Mem& operator=(const Mem& source)
    {
        // The copy is made before the old block goes, so a = a and copies
        // between aliasing arrays keep their elements.
        Rebuild(source.rows, source.cols, [&](int i, int j) { return source.At(i, j); });
        return *this;
    }

    // Every element is assigned the value; it is copied first, so an element
    // of this array may be passed.
    void Fill(T value)
    {
        for (std::size_t k = 0; k < Count(); ++k)
            data[k] = value;
    }

    // New shape r x c keeping the overlapping block at its (row, column); a
    // shape with no cells empties the array. Returns r * c.
    int Resize(unsigned r, unsigned c)
    {
        if (r > INT_MAX || c > INT_MAX || (c != 0 && r > INT_MAX / c))
            throw std::bad_alloc();
        const int nr = static_cast<int>(r), nc = static_cast<int>(c);
        // The same shape keeps the block: every cell would be copied over.
        if (nr == rows && nc == cols && owner)
            return nr * nc;
        Rebuild(nr, nc, [&](int i, int j) { return i < rows && j < cols ? At(i, j) : nullptr; });
        return nr * nc;
    }

    // Row and column forms: an index at or past the end removes the last one
    // or appends. Each returns the new row or column count.
    int DeleteRow(int i)
    {
        const int r0 = rows;
        Rebuild(r0 - 1, cols, [&](int a, int j) { return At(a < i ? a : a + 1, j); });
        return r0 - 1;
    }
    int DeleteCol(int j)
    {
        const int c0 = cols;
        Rebuild(rows, c0 - 1, [&](int i, int a) { return At(i, a < j ? a : a + 1); });
        return c0 - 1;
    }
    int InsertRow(int i, const T& value)
    {
        const int r0 = rows;
        i = Clamp(i, r0);
        Rebuild(r0 + 1, cols, [&](int a, int j) { return a == i ? &value : At(a < i ? a : a - 1, j); });
        return r0 + 1;
    }
    int InsertCol(int j, const T& value)
    {
        const int c0 = cols;
        j = Clamp(j, c0);
        Rebuild(rows, c0 + 1, [&](int i, int a) { return a == j ? &value : At(i, a < j ? a : a - 1); });
        return c0 + 1;
    }
    int AddRow(const T& value) { return InsertRow(rows, value); }
    int AddCol(const T& value) { return InsertCol(cols, value); }

    // Element forms, meant for lists: the array becomes one column of the
    // new count. Of an array with several columns only the first column
    // (the first rows elements of the sequence) is kept; the rest are blanks.
    int Delete(int k)
    {
        const int n = static_cast<int>(Count());
        if (n == 0)
            return -1;
        const int kept = rows;
        Rebuild(n - 1, 1, [&](int p, int) {
            return p < kept ? Seq(p < k ? p : p + 1) : nullptr;
        });
        return n - 1;
    }
    int Insert(int k, const T& value)
    {
        const int n = static_cast<int>(Count());
        k = Clamp(k, n);
        // The sequence kept from before the insert: the first column, then
        // blanks. (When k == n the value is appended after it.)
        const int kept = rows;
        const auto old = [&](int p) { return p < kept ? Seq(p) : nullptr; };
        Rebuild(n + 1, 1, [&](int p, int) { return p == k ? &value : old(p < k ? p : p - 1); });
        return n + 1;
    }
    int Add(const T& value) { return Insert(static_cast<int>(Count()), value); }

    // A list's count set to r: as Resize(r, 1), except that a list keeps its
    // block when it shrinks and grows again within it, so a list reused for
    // records of varying length allocates only when it outgrows its longest
    // length so far. Cells that come back hold the blank, as after Resize.
    int SetListRows(int r)
    {
        if (r > 0 && cols == 1 && static_cast<std::size_t>(r) <= capacity) {
            for (int i = rows; i < r; ++i)
                data[i] = T();
            rows = r;
            return r;
        }
        return Resize(r < 0 ? 0 : r, 1);
    }

    // Exchanges the contents (block, shape, ownership) of two arrays
    // without copying an element.
    void Swap(Mem& other) noexcept
    {
        std::swap(owner, other.owner);
        std::swap(rows, other.rows);
        std::swap(cols, other.cols);
        std::swap(data, other.data);
        std::swap(capacity, other.capacity);
    }

    // List helpers: an index past the end appends, a negative one inserts
    // at 0; Remove of an index outside the list does nothing.
    static int InsertAt(Mem& list, int i, const T& value) { return list.Insert(i, value); }
    static int Remove(Mem& list, int i)
    {
        const int n = static_cast<int>(list.Count());
        return i < 0 || i >= n ? n : list.Delete(i);
    }

private:
    std::size_t Count() const { return static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols); }
    const T* At(int i, int j) const { return &data[i + static_cast<std::size_t>(j) * rows]; }
    const T* Seq(int p) const { return &data[p]; }
    // An insert position: past the end appends, below 0 inserts first.
    static int Clamp(int k, int n) { return k < 0 ? 0 : k > n ? n : k; }

    std::size_t capacity = 0;  // elements of the block data points to

    void Release()
    {
        if (owner)
            delete[] data;
        data = nullptr;
        rows = cols = 0;
        capacity = 0;
    }

    // Builds a new r x c block whose cell (i, j) is a copy of *from(i, j),
    // or a blank where from gives null, then replaces the old block with it.
    // A shape without cells empties the array.
    template <class From>
    void Rebuild(int r, int c, From from)
    {
        if (r <= 0 || c <= 0) {
            Release();
            return;
        }
        std::unique_ptr<T[]> fresh(new T[static_cast<std::size_t>(r) * static_cast<std::size_t>(c)]());
        for (int j = 0; j < c; ++j)
            for (int i = 0; i < r; ++i)
                if (const T* source = from(i, j))
                    fresh[i + static_cast<std::size_t>(j) * r] = *source;
        Release();
        data = fresh.release();
        rows = r;
        cols = c;
        capacity = static_cast<std::size_t>(r) * static_cast<std::size_t>(c);
    }
};
