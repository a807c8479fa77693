/*
 * Compares the float FFT, in one and two dimensions, with a slow direct transform in double, and
 * checks the centring shift that goes with it. Random complex data is split into real and
 * imaginary arrays, transformed in place and measured against the reference by its relative error.
 * Direction 0 is forward and unscaled, 1 is inverse and divides by the number of points. The
 * one-dimensional FFT needs its cosine and sine tables filled for the same m beforehand; FFT2D
 * takes no tables.
 */
#include "core/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

using Complex = std::complex<double>;

// Direct O(n^2) transform in double, the reference for the FFT.
std::vector<Complex> DirectDft(const std::vector<Complex>& x, bool forward)
{
    const std::size_t n = x.size();
    const double sign = forward ? -1.0 : 1.0;
    std::vector<Complex> out(n);
    for (std::size_t k = 0; k < n; ++k) {
        Complex sum = 0;
        // The product j * k is reduced modulo n first, which keeps the angle within one turn,
        // where the sine and cosine lose no accuracy to a large argument.
        for (std::size_t j = 0; j < n; ++j)
            sum += x[j] * std::polar(1.0, sign * 2 * M_PI * static_cast<double>((j * k) % n) / n);
        // Only the inverse is scaled, so a forward and an inverse transform together give the
        // input back.
        out[k] = forward ? sum : sum / static_cast<double>(n);
    }
    return out;
}

std::vector<Complex> RandomData(std::size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    // Drawn as float, so Split can cast the values down without loss and both transforms start
    // from the same numbers.
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::vector<Complex> x(n);
    for (auto& v : x) v = Complex(value(gen), value(gen));
    return x;
}

// Root of the summed squared error over the summed squared reference. A reference of zeros only
// would give 0/0, a NaN that fails every bound, so ref needs a value other than zero.
double RelativeRms(const std::vector<float>& re, const std::vector<float>& im, const std::vector<Complex>& ref)
{
    double error = 0, norm = 0;
    for (std::size_t i = 0; i < ref.size(); ++i) {
        error += std::norm(Complex(re[i], im[i]) - ref[i]);
        norm += std::norm(ref[i]);
    }
    return std::sqrt(error / norm);
}

void Split(const std::vector<Complex>& x, std::vector<float>& re, std::vector<float>& im)
{
    re.resize(x.size());
    im.resize(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) re[i] = static_cast<float>(x[i].real()), im[i] = static_cast<float>(x[i].imag());
}

TEST(FFT, MatchesDirectTransformForEveryLength)
{
    for (int m = 1; m <= 11; ++m) {
        const int n = 1 << m;
        // The tables depend on m alone and serve both directions. For m = 2 their size is 0, and
        // the data() of an empty vector is passed on.
        std::vector<float> cosTable(FFTTableSize(m)), sinTable(FFTTableSize(m));
        FFTFillTables(m, cosTable.data(), sinTable.data());
        for (int direction : {0, 1}) {
            const auto x = RandomData(n, 100 * m + direction);
            std::vector<float> re, im;
            Split(x, re, im);
            FFT(direction, m, n, cosTable.data(), sinTable.data(), re.data(), im.data());
            EXPECT_LE(RelativeRms(re, im, DirectDft(x, direction == 0)), 1e-5) << "m " << m << " direction " << direction;
        }
    }
}

TEST(FFT, ImpulseScalesOnlyTheInverse)
{
    const int m = 4, n = 16;
    std::vector<float> cosTable(FFTTableSize(m)), sinTable(FFTTableSize(m));
    FFTFillTables(m, cosTable.data(), sinTable.data());
    std::vector<float> re(n, 0.0f), im(n, 0.0f);
    // A single 1 at index 0 transforms to 1 everywhere. The inverse then sums sixteen ones at
    // index 0 and divides by 16, while at the other indices the terms cancel.
    re[0] = 1;
    FFT(0, m, n, cosTable.data(), sinTable.data(), re.data(), im.data());
    for (int i = 0; i < n; ++i) EXPECT_FLOAT_EQ(re[i], 1.0f) << i;
    FFT(1, m, n, cosTable.data(), sinTable.data(), re.data(), im.data());
    EXPECT_FLOAT_EQ(re[0], 1.0f);
    for (int i = 1; i < n; ++i) EXPECT_NEAR(re[i], 0.0f, 1e-7) << i;
}

TEST(FFT, TableSizes)
{
    EXPECT_EQ(FFTTableSize(2), 0);
    EXPECT_EQ(FFTTableSize(3), 7);
    EXPECT_EQ(FFTTableSize(7), 7 * (16 + 2));
}

// Separable direct 2-D transform: rows, then columns, each by DirectDft.
std::vector<Complex> DirectDft2D(const std::vector<Complex>& x, int w, int h, bool forward)
{
    // out starts as a copy of x and is overwritten row by row; the columns below then read the
    // finished rows.
    std::vector<Complex> out(x), line;
    for (int y = 0; y < h; ++y) {
        line.assign(out.begin() + y * w, out.begin() + (y + 1) * w);
        line = DirectDft(line, forward);
        std::copy(line.begin(), line.end(), out.begin() + y * w);
    }
    for (int c = 0; c < w; ++c) {
        // line still has the length of a row, w, and must have that of a column before it is
        // indexed by y.
        line.resize(h);
        for (int y = 0; y < h; ++y) line[y] = out[y * w + c];
        line = DirectDft(line, forward);
        for (int y = 0; y < h; ++y) out[y * w + c] = line[y];
    }
    return out;
}

TEST(FFT2D, MatchesSeparableDirectTransform)
{
    // Differing row and column lengths, blocks narrower and as wide as the
    // transform's lanes, and rows too short to be moved in fours.
    const int sizes[][2] = {{8, 4}, {16, 2}, {32, 64}, {128, 16}, {1, 8}, {8, 1}, {2, 32}, {4, 16}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        for (int direction : {0, 1}) {
            const auto x = RandomData(static_cast<std::size_t>(w) * h, w * 7 + h + direction);
            std::vector<float> re, im;
            Split(x, re, im);
            ASSERT_EQ(FFT2D(w, h, re.data(), im.data(), direction), 1);
            EXPECT_LE(RelativeRms(re, im, DirectDft2D(x, w, h, direction == 0)), 1e-5)
                << w << "x" << h << " direction " << direction;
        }
    }
}

// Blocks of rows holding only +0 are left alone, as their transform is +0:
// a lone value anywhere in such a block, in either part, is still
// transformed, on a grid wider than high and on one higher than wide.
TEST(FFT2D, RowsOfZerosAroundALoneValueMatchTheDirectTransform)
{
    const struct {
        // at is the row-major index y * w + x: 16 * 128 - 1 is the last value of row 15, and 20 *
        // 128 + 63 is column 63 of row 20.
        int w, h, at;
        bool imaginary;
    } cases[] = {{128, 32, 0, false}, {128, 32, 16 * 128 - 1, false}, {128, 32, 20 * 128 + 63, true},
                 {32, 128, 128 * 32 - 1, true}, {32, 128, 17 * 32, false}};
    for (const auto& c : cases) {
        std::vector<Complex> x(static_cast<std::size_t>(c.w) * c.h, 0.0);
        x[static_cast<std::size_t>(c.at)] = c.imaginary ? Complex(0, 1) : Complex(1, 0);
        std::vector<float> re, im;
        Split(x, re, im);
        ASSERT_EQ(FFT2D(c.w, c.h, re.data(), im.data(), 0), 1);
        EXPECT_LE(RelativeRms(re, im, DirectDft2D(x, c.w, c.h, true)), 1e-5) << c.w << "x" << c.h << " at " << c.at;
    }
}

// What leaving such rows alone relies on: every length's transform of +0,
// forward and inverse, is +0 bit for bit (here the columns of a grid whose
// rows are left alone).
TEST(FFT2D, ZerosTransformToPositiveZeros)
{
    for (int direction : {0, 1})
        for (int h = 2; h <= 4096; h *= 2) {
            // Four columns of height h, every value +0.
            std::vector<float> re(4 * static_cast<std::size_t>(h), 0.0f), im(re.size(), 0.0f);
            ASSERT_EQ(FFT2D(4, h, re.data(), im.data(), direction), 1);
            std::vector<float> zeros(re.size(), 0.0f);
            // Compared as bytes because -0 == 0 holds for floats, so an ordinary comparison would
            // let a negative zero through.
            EXPECT_EQ(std::memcmp(re.data(), zeros.data(), re.size() * sizeof(float)), 0) << h;
            EXPECT_EQ(std::memcmp(im.data(), zeros.data(), im.size() * sizeof(float)), 0) << h;
        }
}

TEST(FFT2D, RejectsSizesThatAreNotPowersOfTwo)
{
    std::vector<float> re(48 * 4), im(48 * 4);
    // Nearly every element differs from its neighbours and from zero, so a partial transform
    // before the refusal would show against the copies. 48 is 3 * 16; zero and negative sizes are
    // refused in the same way.
    for (std::size_t i = 0; i < re.size(); ++i) re[i] = static_cast<float>(i), im[i] = -static_cast<float>(i);
    const auto re0 = re, im0 = im;
    EXPECT_EQ(FFT2D(48, 4, re.data(), im.data(), 0), 0);
    EXPECT_EQ(FFT2D(4, 48, re.data(), im.data(), 1), 0);
    EXPECT_EQ(FFT2D(0, 4, re.data(), im.data(), 0), 0);
    EXPECT_EQ(FFT2D(4, -4, re.data(), im.data(), 0), 0);
    EXPECT_EQ(re, re0);
    EXPECT_EQ(im, im0);

    // The smallest size is accepted, and the transform of a single value is that value. Despite
    // its name, zero holds the imaginary part, -1.25.
    float one = 3.5f, zero = -1.25f;
    EXPECT_EQ(FFT2D(1, 1, &one, &zero, 0), 1);
    EXPECT_EQ(one, 3.5f);
    EXPECT_EQ(zero, -1.25f);
}

TEST(FFT2D, ForwardThenInverseRestoresTheInput)
{
    const int n = 64;
    const auto x = RandomData(n * n, 7);
    std::vector<float> re, im;
    Split(x, re, im);
    const auto re0 = re, im0 = im;
    ASSERT_EQ(FFT2D(n, n, re.data(), im.data(), 0), 1);
    // The inverse has divided by 64 * 64 = 4096 already, so no scaling is left to the caller.
    ASSERT_EQ(FFT2D(n, n, re.data(), im.data(), 1), 1);
    for (std::size_t i = 0; i < re.size(); ++i) {
        EXPECT_NEAR(re[i], re0[i], 1e-5);
        EXPECT_NEAR(im[i], im0[i], 1e-5);
    }
}

// Each element holds its own index, so after a shift the value tells where it came from.
std::vector<float> Iota(int count)
{
    std::vector<float> v(count);
    for (int i = 0; i < count; ++i) v[i] = static_cast<float>(i);
    return v;
}

TEST(FFTShift2D, ReflectsAboutTheCentreElement)
{
    auto row = Iota(8);
    FFTShift2D(8, 1, row.data());
    // Element x comes from (4 - x) mod 8, so index 5 takes -1 mod 8 = 7. Swapping the halves would
    // give 4, 5, 6, 7, 0, 1, 2, 3 instead.
    EXPECT_EQ(row, (std::vector<float>{4, 3, 2, 1, 0, 7, 6, 5}));

    struct Move { int x, y, toX, toY; };
    // On a 4 by 4 grid each coordinate goes to (2 - x) mod 4: 0 and 2 change places, while 1 and 3
    // stay, so (3, 1) does not move.
    for (const Move& move : {Move{0, 0, 2, 2}, Move{1, 0, 1, 2}, Move{3, 1, 3, 1}}) {
        std::vector<float> a(16, 0.0f);
        a[move.y * 4 + move.x] = 1;
        FFTShift2D(4, 4, a.data());
        for (int i = 0; i < 16; ++i) EXPECT_EQ(a[i], i == move.toY * 4 + move.toX ? 1.0f : 0.0f) << move.x << "," << move.y;
    }

    // Any size: new(x, y) = old((w/2 - x) mod w, (h/2 - y) mod h).
    const int w = 5, h = 3;
    auto odd = Iota(w * h);
    FFTShift2D(w, h, odd.data());
    // The size is added before % because the remainder of a negative number is negative in C++:
    // for w = 5 and x = 4, 2 - 4 + 5 gives 3.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(odd[y * w + x], static_cast<float>(((h / 2 - y + h) % h) * w + (w / 2 - x + w) % w));
}

TEST(FFTShift2D, MovesRawBits)
{
    // Passing a signalling NaN through floating-point arithmetic may change its bits, and a NaN
    // never equals itself, so the values go in and out by memcpy and are compared as integers.
    std::uint32_t bits[4] = {0x7fa00001u, 1u, 0x80000000u, 0xffc12345u};  // signalling NaN, subnormal, -0, NaN
    float a[4];
    std::memcpy(a, bits, sizeof a);
    FFTShift2D(2, 2, a);
    std::uint32_t out[4];
    std::memcpy(out, a, sizeof out);
    // With both sides 2, each coordinate x takes its value from 1 - x, which reverses the four
    // elements.
    EXPECT_EQ(out[0], bits[3]);
    EXPECT_EQ(out[1], bits[2]);
    EXPECT_EQ(out[2], bits[1]);
    EXPECT_EQ(out[3], bits[0]);
}

}  // namespace
