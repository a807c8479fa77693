/*
 * Owns the storage of small vectors and matrices, computes their products and norms, and draws
 * random numbers. Every result is a new zero-filled object sized from the operands, and sizes are
 * checked before any element is read. Sizes that do not fit throw instead of being cut. The
 * uniform and normal draws both advance one generator state, so the order of calls across the
 * program decides which values each caller gets.
 */
#include "core/vecmat.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <new>
#include <stdexcept>

namespace {

// Zero-filled storage for count elements; a negative count is a size error.
double* Allocate(long long count)
{
    // Tested before the conversion to size_t, which would turn -1 into a huge count. A count of 0
    // gives null, which delete[] accepts.
    if (count < 0) throw std::bad_array_new_length();
    return count == 0 ? nullptr : new double[static_cast<std::size_t>(count)]();
}

long long ElementCount(int rows, int cols)
{
    // Negative sizes are caught before multiplying, since -2 x -3 would otherwise pass as 6
    // elements. The product is formed in long long so that it cannot overflow int.
    return rows < 0 || cols < 0 ? -1 : static_cast<long long>(rows) * cols;
}

void RequireAtLeast(const Vector& v, int n, const char* what)
{
    if (v.n < n) throw std::invalid_argument(what);
}

template <class Op>
Vector ElementWise(const Vector& a, const Vector& b, Op op)
{
    // Extra elements of b are ignored: sizes 2 and 3 give a result of 2, while 3 and 2 throw.
    RequireAtLeast(b, a.n, "Vector operand too short");
    Vector r(a.n);
    for (int i = 0; i < a.n; ++i) r.data[i] = op(a.data[i], b.data[i]);
    return r;
}

}  // namespace

Vector::Vector(int size) : n(size), data(Allocate(size)) {}

Vector::Vector(const Vector& other) : n(other.n), data(Allocate(other.n))
{
    std::copy(other.data, other.data + n, data);
}

Vector::~Vector() { delete[] data; }

Vector& Vector::operator=(const Vector& other)
{
    if (this == &other) return *this;
    // Equal sizes reuse the storage, so pointers into data stay valid; otherwise they dangle after
    // the assignment.
    if (n != other.n) {
        // Allocated before the old storage is freed, so a throwing allocation leaves this vector
        // as it was.
        double* fresh = Allocate(other.n);
        delete[] data;
        data = fresh;
        n = other.n;
    }
    std::copy(other.data, other.data + n, data);
    return *this;
}

void Vector::SetSize(int size)
{
    double* fresh = Allocate(size);
    delete[] data;
    data = fresh;
    n = size;
}

void Vector::Set(double x0, ...)
{
    // An empty vector has null data, so even x0 is dropped.
    if (n == 0) return;
    data[0] = x0;
    va_list args;
    va_start(args, x0);
    // The caller must pass n - 1 further arguments, each of type double: variadic arguments are
    // not converted, so write 1.0 and not 1.
    for (int i = 1; i < n; ++i) data[i] = va_arg(args, double);
    va_end(args);
}

Vector operator+(const Vector& a, const Vector& b)
{
    return ElementWise(a, b, [](double x, double y) { return x + y; });
}

Vector operator-(const Vector& a, const Vector& b)
{
    return ElementWise(a, b, [](double x, double y) { return x - y; });
}

Vector operator*(const Vector& a, double s)
{
    Vector r(a.n);
    for (int i = 0; i < a.n; ++i) r.data[i] = a.data[i] * s;
    return r;
}

Vector operator/(const Vector& a, double s)
{
    Vector r(a.n);
    for (int i = 0; i < a.n; ++i) r.data[i] = a.data[i] / s;
    return r;
}

double VectorDot(const Vector& a, const Vector& b)
{
    RequireAtLeast(b, a.n, "VectorDot operand too short");
    double sum = 0.0;
    for (int i = 0; i < a.n; ++i) sum += a.data[i] * b.data[i];
    return sum;
}

Vector VectorCross(const Vector& a, const Vector& b)
{
    if (a.n != 3 || b.n != 3) throw std::invalid_argument("VectorCross needs 3-element vectors");
    const double* x = a.data;
    const double* y = b.data;
    Vector r(3);
    // The components follow the right-hand rule: (1,0,0) x (0,1,0) gives (0,0,1).
    r.data[0] = x[1] * y[2] - x[2] * y[1];
    r.data[1] = x[2] * y[0] - x[0] * y[2];
    r.data[2] = x[0] * y[1] - x[1] * y[0];
    return r;
}

double VectorNorm(const Vector& a)
{
    double sum = 0.0;
    for (int i = 0; i < a.n; ++i) sum += a.data[i] * a.data[i];
    return std::sqrt(sum);
}

Vector VectorUnit(const Vector& a) { return a / VectorNorm(a); }

Matrix::Matrix(int rowCount, int colCount)
    : cols(colCount), rows(rowCount), data(Allocate(ElementCount(rowCount, colCount)))
{
}

Matrix::Matrix(const Matrix& other) : Matrix(other.rows, other.cols)
{
    std::copy(other.data, other.data + static_cast<std::size_t>(rows) * cols, data);
}

Matrix::~Matrix() { delete[] data; }

Matrix& Matrix::operator=(const Matrix& other)
{
    if (this == &other) return *this;
    const long long count = ElementCount(other.rows, other.cols);
    // Only the element count matters for the storage: assigning a 2 x 3 matrix to a 3 x 2 one
    // keeps the 6 doubles and changes just the shape.
    if (ElementCount(rows, cols) != count) {
        double* fresh = Allocate(count);
        delete[] data;
        data = fresh;
    }
    rows = other.rows;
    cols = other.cols;
    std::copy(other.data, other.data + count, data);
    return *this;
}

Matrix operator*(const Matrix& a, const Matrix& b)
{
    if (a.cols != b.rows) throw std::invalid_argument("Matrix product of mismatched sizes");
    Matrix r(a.rows, b.cols);
    for (int i = 0; i < a.rows; ++i) {
        // The cast makes the offset a size_t product, which int arithmetic could overflow in a
        // large matrix.
        const double* row = a.data + static_cast<std::size_t>(i) * a.cols;
        for (int c = 0; c < b.cols; ++c) {
            double sum = 0.0;
            for (int j = 0; j < a.cols; ++j) sum += row[j] * b.data[static_cast<std::size_t>(j) * b.cols + c];
            r.data[static_cast<std::size_t>(i) * r.cols + c] = sum;
        }
    }
    return r;
}

Vector operator*(const Matrix& m, const Vector& v)
{
    // Elements of v beyond m.cols are ignored.
    RequireAtLeast(v, m.cols, "Matrix-vector product: vector too short");
    Vector r(m.rows);
    for (int i = 0; i < m.rows; ++i) {
        const double* row = m.data + static_cast<std::size_t>(i) * m.cols;
        double sum = 0.0;
        for (int j = 0; j < m.cols; ++j) sum += row[j] * v.data[j];
        r.data[i] = sum;
    }
    return r;
}

namespace {

// Shared by all draws in the program and changed without any locking.
std::uint32_t randomState = 1;

// The double nearest to 1/32767.
constexpr double kDrawScale = 1.0 / 32767.0;

// Inverse of the normal distribution at 101 evenly spaced points; the last
// two entries are both 3.0 so that the top draw reads exactly 3.0.
constexpr double kInverseNormal[101] = {
    -3.0,   -2.274, -2.021, -1.859, -1.732, -1.63,  -1.54,  -1.461, -1.389, -1.329,
    -1.269, -1.214, -1.16,  -1.112, -1.07,  -1.022, -0.98,  -0.943, -0.901, -0.865,
    -0.829, -0.793, -0.763, -0.727, -0.697, -0.66,  -0.63,  -0.6,   -0.57,  -0.54,
    -0.51,  -0.486, -0.456, -0.426, -0.401, -0.371, -0.347, -0.317, -0.293, -0.263,
    -0.239, -0.215, -0.185, -0.161, -0.136, -0.112, -0.088, -0.058, -0.034, -0.01,
    0.014,  0.044,  0.068,  0.092,  0.116,  0.141,  0.171,  0.195,  0.219,  0.249,
    0.273,  0.297,  0.327,  0.351,  0.381,  0.406,  0.436,  0.46,   0.49,   0.52,
    0.55,   0.58,   0.61,   0.64,   0.671,  0.701,  0.737,  0.767,  0.803,  0.839,
    0.875,  0.911,  0.954,  0.996,  1.038,  1.08,   1.128,  1.176,  1.231,  1.285,
    1.345,  1.411,  1.484,  1.562,  1.652,  1.761,  1.899,  2.08,   2.375,  3.0,
    3.0,
};

}  // namespace

int RandomDraw()
{
    // A linear congruential step; the unsigned arithmetic wraps modulo 2^32, which the sequence
    // relies on.
    randomState = randomState * 22695477u + 1u;
    // Takes bits 16 to 30, as the low bits of such a generator repeat with short periods. From
    // state 1 the next state is 22695478, and the draw is 346.
    return static_cast<int>((randomState >> 16) & 0x7fffu);
}

double RandomUniform(double a, double b) { return a + (b - a) * (RandomDraw() * kDrawScale); }

double RandomGauss(double mean, double sigma)
{
    // One draw is scaled to 0..99 and split into a table index k and a fraction f. Draw 16384
    // gives u of about 49.5, so g lies about midway between -0.01 and 0.014.
    const double u = (RandomDraw() * kDrawScale) * 99.0;
    // The limit of 99 keeps k + 1 within the table's last index, 100.
    const int k = std::min(static_cast<int>(u), 99);
    const double f = u - k;
    const double g = kInverseNormal[k] + f * (kInverseNormal[k + 1] - kInverseNormal[k]);
    return g * sigma + mean;
}

void ResetRandomForTest(std::uint32_t state) { randomState = state; }
