#include "core/fft.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

// The passes work on a batch: `count` sequences of n values side by side,
// element p of sequence c at p * stride + c. The innermost loops run over c,
// so the compiler turns them into vector code; the 1-D transform is a batch of
// one, and FFT2D copies blocks of kLanes rows or columns into a batch buffer.
// The forward transform's conjugations (of the input and of the result) are
// folded into the signs of the butterflies and twiddles: negating a float is
// exact, so the results are the same as conjugating around the inverse kernel.

namespace {

constexpr float kHalfSqrt2 = 0.7071067811865476f;
constexpr int kLanes = 16;

#define FFT_INLINE inline __attribute__((always_inline))
// The lanes of a loop touch disjoint cells: no dependence between iterations.
#if defined(__clang__)
#define FFT_IVDEP _Pragma("clang loop vectorize(assume_safety)")
#else
#define FFT_IVDEP _Pragma("GCC ivdep")
#endif

// Four consecutive values, loaded, computed and stored as one vector.
typedef float Quad __attribute__((vector_size(16)));

FFT_INLINE Quad LoadQuad(const float* p)
{
    Quad q;
    std::memcpy(&q, p, sizeof q);
    return q;
}

FFT_INLINE void StoreQuad(float* p, Quad q) { std::memcpy(p, &q, sizeof q); }

struct Batch {
    float* re;
    float* im;
    int m;       // n = 2^m values per sequence
    int stride;  // distance between consecutive values of a sequence
    int count;   // sequences side by side
};

// One group of a radix-8 pass: the eight values start + p * b, p = 0 .. 7.
// S is +1 for the e^(+i) kernel and -1 for the forward (conjugated) one.
template <int S, bool Twiddle, int Count>
FFT_INLINE void Radix8Group(const Batch& x, int start, int b, const float* wc, const float* ws)
{
    const int count = Count > 0 ? Count : x.count;
    float* r[8];
    float* i[8];
    for (int p = 0; p < 8; ++p) {
        const std::size_t offset = static_cast<std::size_t>(start + p * b) * x.stride;
        r[p] = x.re + offset;
        i[p] = x.im + offset;
    }
    constexpr float s = S;
    constexpr float h = kHalfSqrt2;
    FFT_IVDEP
    for (int c = 0; c < count; ++c) {
        // Sums and differences of values four apart.
        const float a0r = r[0][c] + r[4][c], a0i = i[0][c] + i[4][c];
        const float a1r = r[1][c] + r[5][c], a1i = i[1][c] + i[5][c];
        const float a2r = r[2][c] + r[6][c], a2i = i[2][c] + i[6][c];
        const float a3r = r[3][c] + r[7][c], a3i = i[3][c] + i[7][c];
        const float d0r = r[0][c] - r[4][c], d0i = i[0][c] - i[4][c];
        const float d1r = r[1][c] - r[5][c], d1i = i[1][c] - i[5][c];
        const float d2r = r[2][c] - r[6][c], d2i = i[2][c] - i[6][c];
        const float d3r = r[3][c] - r[7][c], d3i = i[3][c] - i[7][c];

        // Even outputs: a four-point transform of a.
        const float t0r = a0r + a2r, t0i = a0i + a2i;
        const float t1r = a1r + a3r, t1i = a1i + a3i;
        const float t2r = a0r - a2r, t2i = a0i - a2i;
        const float t3r = a1r - a3r, t3i = a1i - a3i;
        float y0r = t0r + t1r, y0i = t0i + t1i;
        float y4r = t0r - t1r, y4i = t0i - t1i;
        float y2r = t2r - s * t3i, y2i = t2i + s * t3r;
        float y6r = t2r + s * t3i, y6i = t2i - s * t3r;

        // Odd outputs: d_p turned by w^p (w = e^(s i pi/4)), then four points.
        const float e1r = (d1r - s * d1i) * h, e1i = (s * d1r + d1i) * h;
        const float e2r = -s * d2i, e2i = s * d2r;
        const float e3r = (-d3r - s * d3i) * h, e3i = (s * d3r - d3i) * h;
        const float u0r = d0r + e2r, u0i = d0i + e2i;
        const float u1r = e1r + e3r, u1i = e1i + e3i;
        const float u2r = d0r - e2r, u2i = d0i - e2i;
        const float u3r = e1r - e3r, u3i = e1i - e3i;
        float y1r = u0r + u1r, y1i = u0i + u1i;
        float y5r = u0r - u1r, y5i = u0i - u1i;
        float y3r = u2r - s * u3i, y3i = u2i + s * u3r;
        float y7r = u2r + s * u3i, y7i = u2i - s * u3r;

        if constexpr (Twiddle) {
            auto turn = [](float& yr, float& yi, float c, float sn) {
                const float tr = yr * c - yi * sn;
                yi = yr * sn + yi * c;
                yr = tr;
            };
            turn(y1r, y1i, wc[1], ws[1]);
            turn(y2r, y2i, wc[2], ws[2]);
            turn(y3r, y3i, wc[3], ws[3]);
            turn(y4r, y4i, wc[4], ws[4]);
            turn(y5r, y5i, wc[5], ws[5]);
            turn(y6r, y6i, wc[6], ws[6]);
            turn(y7r, y7i, wc[7], ws[7]);
        }

        // Stored in three-bit reversed order.
        r[0][c] = y0r, i[0][c] = y0i;
        r[1][c] = y4r, i[1][c] = y4i;
        r[2][c] = y2r, i[2][c] = y2i;
        r[3][c] = y6r, i[3][c] = y6i;
        r[4][c] = y1r, i[4][c] = y1i;
        r[5][c] = y5r, i[5][c] = y5i;
        r[6][c] = y3r, i[6][c] = y3i;
        r[7][c] = y7r, i[7][c] = y7i;
    }
}

template <int S, int Count>
FFT_INLINE void Radix8Pass(const Batch& x, int b, const float* cosTable, const float* sinTable)
{
    const int n = 1 << x.m;
    const int span = 8 * b;
    for (int start = 0; start < n; start += span) Radix8Group<S, false, Count>(x, start, b, nullptr, nullptr);
    for (int k = 1; k < b; ++k) {
        float wc[8], ws[8];
        for (int q = 1; q < 8; ++q) {
            wc[q] = cosTable[7 * k + q - 1];
            ws[q] = S * sinTable[7 * k + q - 1];
        }
        for (int start = k; start < n; start += span) Radix8Group<S, true, Count>(x, start, b, wc, ws);
    }
}

// Final pass on groups of four consecutive values.
template <int S, int Count>
FFT_INLINE void Radix4Pass(const Batch& x)
{
    const int count = Count > 0 ? Count : x.count;
    const int n = 1 << x.m;
    constexpr float s = S;
    for (int start = 0; start < n; start += 4) {
        float* r[4];
        float* i[4];
        for (int p = 0; p < 4; ++p) {
            const std::size_t offset = static_cast<std::size_t>(start + p) * x.stride;
            r[p] = x.re + offset;
            i[p] = x.im + offset;
        }
        FFT_IVDEP
        for (int c = 0; c < count; ++c) {
            const float t0r = r[0][c] + r[2][c], t0i = i[0][c] + i[2][c];
            const float t1r = r[1][c] + r[3][c], t1i = i[1][c] + i[3][c];
            const float t2r = r[0][c] - r[2][c], t2i = i[0][c] - i[2][c];
            const float t3r = r[1][c] - r[3][c], t3i = i[1][c] - i[3][c];
            r[0][c] = t0r + t1r, i[0][c] = t0i + t1i;
            r[1][c] = t0r - t1r, i[1][c] = t0i - t1i;
            r[2][c] = t2r - s * t3i, i[2][c] = t2i + s * t3r;
            r[3][c] = t2r + s * t3i, i[3][c] = t2i - s * t3r;
        }
    }
}

// Final pass on pairs of consecutive values.
template <int Count>
FFT_INLINE void Radix2Pass(const Batch& x)
{
    const int count = Count > 0 ? Count : x.count;
    const int n = 1 << x.m;
    for (int start = 0; start < n; start += 2) {
        float* r0 = x.re + static_cast<std::size_t>(start) * x.stride;
        float* i0 = x.im + static_cast<std::size_t>(start) * x.stride;
        float* r1 = r0 + x.stride;
        float* i1 = i0 + x.stride;
        // In quads: left to itself, the compiler unrolls the lanes into
        // scalar code.
        const int quads = count % 4 == 0 ? count : 0;
        for (int c = 0; c < quads; c += 4) {
            const Quad ar = LoadQuad(r0 + c), ai = LoadQuad(i0 + c);
            const Quad br = LoadQuad(r1 + c), bi = LoadQuad(i1 + c);
            StoreQuad(r0 + c, ar + br), StoreQuad(i0 + c, ai + bi);
            StoreQuad(r1 + c, ar - br), StoreQuad(i1 + c, ai - bi);
        }
        for (int c = quads; c < count; ++c) {
            const float ar = r0[c], ai = i0[c];
            r0[c] = ar + r1[c], i0[c] = ai + i1[c];
            r1[c] = ar - r1[c], i1[c] = ai - i1[c];
        }
    }
}

// Every pass of the transform; the result is in bit-reversed order.
template <int S, int Count>
FFT_INLINE void Passes(const Batch& x, const float* cosTable, const float* sinTable)
{
    for (int j = 1; j <= x.m / 3; ++j) {
        const int b = 1 << (x.m - 3 * j);
        Radix8Pass<S, Count>(x, b, cosTable, sinTable);
        cosTable += 7 * b;
        sinTable += 7 * b;
    }
    if (x.m % 3 == 2) Radix4Pass<S, Count>(x);
    if (x.m % 3 == 1) Radix2Pass<Count>(x);
}

// Transposes the 4 x 4 block whose rows are q[0..3].
FFT_INLINE void Transpose(Quad q[4])
{
    const Quad t0 = __builtin_shufflevector(q[0], q[1], 0, 4, 1, 5);
    const Quad t1 = __builtin_shufflevector(q[0], q[1], 2, 6, 3, 7);
    const Quad t2 = __builtin_shufflevector(q[2], q[3], 0, 4, 1, 5);
    const Quad t3 = __builtin_shufflevector(q[2], q[3], 2, 6, 3, 7);
    q[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
    q[1] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
    q[2] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
    q[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
}

// One axis of FFT2D: its `lines` sequences of n = 2^m values, element p of
// line l at data[p * step + l * lineStep]. Blocks of lines are copied into
// the batch buffer, transformed, and copied back in bit-reversed order,
// scaled by 1/n for the inverse.
struct Axis {
    int m;
    bool forward;
    const float* cosTable;
    const float* sinTable;
    float* bufRe;
    float* bufIm;
    const int* reversed;  // bit reversal of 0 .. n-1
};

// One value between the picture and the buffer, scaled on the way back.
template <bool ToBuffer>
FFT_INLINE void MoveValue(float& value, float& cell, float scale)
{
    if constexpr (ToBuffer)
        cell = value;
    else
        value = cell * scale;
}

// Moves a block of `width` rows (lineStep apart) between the picture and the
// batch buffer: value p of row l and buffer[p * width + l] (buffer row
// reversed[p] on the way back, times scale). Four rows by four values are
// loaded, transposed and stored as four vectors; a block narrower than four
// rows or shorter than four values is moved one value at a time.
template <bool ToBuffer, int Count>
FFT_INLINE void MoveRows(const Axis& a, float* picture, float* buffer, int count, std::size_t lineStep, float scale)
{
    const int width = Count > 0 ? Count : count;
    const int n = 1 << a.m;
    if (width % 4 != 0 || n < 4) {
        for (int l = 0; l < width; ++l)
            for (int p = 0; p < n; ++p) {
                MoveValue<ToBuffer>(picture[l * lineStep + p],
                                    buffer[static_cast<std::size_t>(ToBuffer ? p : a.reversed[p]) * width + l], scale);
            }
        return;
    }
    // A tile of 16 values of every row is a cache line of each row and of
    // each of 16 buffer rows: all its quads are moved before the next tile.
    const int tile = std::min(16, n);
    for (int p1 = 0; p1 < n; p1 += tile)
        for (int l0 = 0; l0 < width; l0 += 4)
            for (int p0 = p1; p0 < p1 + tile; p0 += 4) {
                Quad q[4];
                if constexpr (ToBuffer) {
                    for (int j = 0; j < 4; ++j) q[j] = LoadQuad(picture + (l0 + j) * lineStep + p0);
                    Transpose(q);
                    for (int j = 0; j < 4; ++j)
                        StoreQuad(buffer + static_cast<std::size_t>(p0 + j) * width + l0, q[j]);
                } else {
                    for (int j = 0; j < 4; ++j)
                        q[j] = LoadQuad(buffer + static_cast<std::size_t>(a.reversed[p0 + j]) * width + l0);
                    Transpose(q);
                    for (int j = 0; j < 4; ++j) StoreQuad(picture + (l0 + j) * lineStep + p0, q[j] * scale);
                }
            }
}

// Moves a block of `width` columns: each picture row (step apart) holds one
// value of every column of the block, moved four at a time.
template <bool ToBuffer, int Count>
FFT_INLINE void MoveColumns(const Axis& a, float* picture, float* buffer, int count, std::size_t step, float scale)
{
    const int width = Count > 0 ? Count : count;
    const int quads = width % 4 == 0 ? width : 0;
    for (int p = 0; p < (1 << a.m); ++p) {
        float* row = picture + p * step;
        float* cells = buffer + static_cast<std::size_t>(ToBuffer ? p : a.reversed[p]) * width;
        for (int l = 0; l < quads; l += 4) {
            if constexpr (ToBuffer)
                StoreQuad(cells + l, LoadQuad(row + l));
            else
                StoreQuad(row + l, LoadQuad(cells + l) * scale);
        }
        for (int l = quads; l < width; ++l) MoveValue<ToBuffer>(row[l], cells[l], scale);
    }
}

template <int S, int Count>
FFT_INLINE void TransformBlock(const Axis& a, float* re, float* im, int count, std::size_t step, std::size_t lineStep)
{
    const float scale = S < 0 ? 1.0f : 1.0f / static_cast<float>(1 << a.m);
    if (step == 1) {
        MoveRows<true, Count>(a, re, a.bufRe, count, lineStep, 1.0f);
        MoveRows<true, Count>(a, im, a.bufIm, count, lineStep, 1.0f);
    } else {
        MoveColumns<true, Count>(a, re, a.bufRe, count, step, 1.0f);
        MoveColumns<true, Count>(a, im, a.bufIm, count, step, 1.0f);
    }
    Passes<S, Count>(Batch{a.bufRe, a.bufIm, a.m, count, count}, a.cosTable, a.sinTable);
    if (step == 1) {
        MoveRows<false, Count>(a, re, a.bufRe, count, lineStep, scale);
        MoveRows<false, Count>(a, im, a.bufIm, count, lineStep, scale);
    } else {
        MoveColumns<false, Count>(a, re, a.bufRe, count, step, scale);
        MoveColumns<false, Count>(a, im, a.bufIm, count, step, scale);
    }
}

// Whether count values are all +0, bit for bit. The transform of such lines
// is +0 throughout, so they are left as they are: a PSF's pupil fills only
// the middle of its grid, and its empty rows are half the row pass.
bool PositiveZeros(const float* values, std::size_t count)
{
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t b;
        std::memcpy(&b, values + i, sizeof b);
        bits |= b;
        if ((i & 63) == 63 && bits != 0)
            return false;
    }
    return bits == 0;
}

template <int S>
FFT_INLINE void TransformLines(const Axis& a, float* re, float* im, int lines, std::size_t step, std::size_t lineStep)
{
    const int width = std::min(kLanes, lines);
    // Lines that lie one after another (the rows) can be looked at cheaply.
    const bool rows = step == 1 && lineStep == (std::size_t(1) << a.m);
    for (int first = 0; first < lines; first += width) {
        const std::size_t offset = first * lineStep;
        const std::size_t count = std::size_t(std::min(width, lines - first)) * lineStep;
        if (rows && PositiveZeros(re + offset, count) && PositiveZeros(im + offset, count))
            continue;
        if (width == kLanes)
            TransformBlock<S, kLanes>(a, re + offset, im + offset, width, step, lineStep);
        else
            TransformBlock<S, 0>(a, re + offset, im + offset, width, step, lineStep);
    }
}

// Built for the plain instruction set and for AVX2 (no FMA, so both give the
// same bits); the loader picks the one the processor runs. ThreadSanitizer
// instruments the loader's chooser, which runs before the sanitizer has
// started: that build keeps the plain code only.
#if defined(__SANITIZE_THREAD__)
#define FFT_CLONES
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define FFT_CLONES
#endif
#endif
#ifndef FFT_CLONES
#define FFT_CLONES __attribute__((target_clones("avx2", "default")))
#endif
FFT_CLONES void RunPasses(const Batch& x, bool forward, const float* cosTable, const float* sinTable)
{
    forward ? Passes<-1, 0>(x, cosTable, sinTable) : Passes<1, 0>(x, cosTable, sinTable);
}

FFT_CLONES void TransformAxis(const Axis& a, float* re, float* im, int lines, std::size_t step, std::size_t lineStep)
{
    a.forward ? TransformLines<-1>(a, re, im, lines, step, lineStep)
              : TransformLines<1>(a, re, im, lines, step, lineStep);
}

int ReverseBits(int value, int bits)
{
    int result = 0;
    for (int b = 0; b < bits; ++b, value >>= 1) result = (result << 1) | (value & 1);
    return result;
}

// Exponent of a power of two, -1 for anything else.
int PowerOfTwoExponent(int n)
{
    if (n <= 0 || (n & (n - 1)) != 0) return -1;
    int m = 0;
    while ((1 << m) < n) ++m;
    return m;
}

// The batch buffers of one transform in one block aligned to cache lines:
// a block of lanes is whole lines, and the imaginary half starts half a
// page and a line after a page boundary of the real half, so that cells of
// the same index in the two never fall on the same 4 KiB alias, wherever
// the heap puts the block.
struct WorkBuffers {
    static constexpr std::size_t kLine = 64;
    static constexpr std::size_t kGap = (2048 + kLine) / sizeof(float);

    explicit WorkBuffers(std::size_t size)
        : block(static_cast<float*>(::operator new[]((2 * size + kGap) * sizeof(float), std::align_val_t(kLine)))),
          re(block), im(block + size + kGap)
    {
    }
    ~WorkBuffers() { ::operator delete[](block, std::align_val_t(kLine)); }
    WorkBuffers(const WorkBuffers&) = delete;
    WorkBuffers& operator=(const WorkBuffers&) = delete;

    float* block;
    float* re;
    float* im;
};

}  // namespace

int FFTTableSize(int m)
{
    int size = 0;
    for (int j = 1; j <= m / 3; ++j) size += 7 << (m - 3 * j);
    return size;
}

void FFTFillTables(int m, float* cosTable, float* sinTable)
{
    const double quarterPi = std::atan(1.0);
    int entry = 0;
    for (int j = 1; j <= m / 3; ++j) {
        const int b = 1 << (m - 3 * j);
        for (int k = 0; k < b; ++k) {
            const double theta = k * (quarterPi / b);
            for (int l = 1; l <= 7; ++l, ++entry) {
                cosTable[entry] = static_cast<float>(std::cos(l * theta));
                sinTable[entry] = static_cast<float>(std::sin(l * theta));
            }
        }
    }
}

void FFT(int direction, int m, int n, const float* cosTable, const float* sinTable, float* re, float* im)
{
    const bool forward = direction == 0;
    RunPasses(Batch{re, im, m, 1, 1}, forward, cosTable, sinTable);
    for (int p = 0; p < n; ++p) {
        const int q = ReverseBits(p, m);
        if (p < q) {
            std::swap(re[p], re[q]);
            std::swap(im[p], im[q]);
        }
    }
    if (!forward) {
        const float scale = 1.0f / static_cast<float>(n);
        for (int p = 0; p < n; ++p) re[p] *= scale, im[p] *= scale;
    }
}

int FFT2D(int width, int height, float* re, float* im, int direction)
{
    const int mw = PowerOfTwoExponent(width);
    const int mh = PowerOfTwoExponent(height);
    if (mw < 0 || mh < 0) return 0;

    const bool forward = direction == 0;
    const int mMax = std::max(mw, mh);
    std::vector<float> cosTable(FFTTableSize(mMax)), sinTable(FFTTableSize(mMax));
    WorkBuffers buffers(static_cast<std::size_t>(kLanes) << mMax);

    std::vector<int> reversed(static_cast<std::size_t>(1) << mMax);
    int filled = -1;  // the exponent the tables and reversal are made for
    const auto axis = [&](int m) {
        if (m != filled) {
            FFTFillTables(m, cosTable.data(), sinTable.data());
            for (int p = 0; p < (1 << m); ++p) reversed[p] = ReverseBits(p, m);
            filled = m;
        }
        return Axis{m, forward, cosTable.data(), sinTable.data(), buffers.re, buffers.im, reversed.data()};
    };
    const std::size_t w = static_cast<std::size_t>(width);
    if (mw > 0) TransformAxis(axis(mw), re, im, height, 1, w);
    if (mh > 0) TransformAxis(axis(mh), re, im, width, w, 1);
    return 1;
}

void FFTShift2D(int width, int height, float* data)
{
    if (width <= 0 || height <= 0) return;
    const std::size_t w = static_cast<std::size_t>(width);
    // The reflection i -> (centre - i) mod size is its own inverse, so each
    // pair is swapped once.
    auto partner = [](int i, int size) { return ((size / 2 - i) % size + size) % size; };
    for (int y = 0; y < height; ++y) {
        float* row = data + y * w;
        for (int x = 0; x < width; ++x) {
            const int other = partner(x, width);
            if (x < other) std::swap(row[x], row[other]);
        }
    }
    for (int y = 0; y < height; ++y) {
        const int other = partner(y, height);
        if (y < other) std::swap_ranges(data + y * w, data + (y + 1) * w, data + other * w);
    }
}
