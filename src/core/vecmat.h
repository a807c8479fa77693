#pragma once
// Small dense vectors and matrices of doubles with value semantics, and the
// program's one uniform random generator with the draws built on it.

#include <cstdint>

// A vector of n doubles owned by the object (data is null when n is 0).
class Vector {
public:
    int n = 0;
    double* data = nullptr;

    Vector() = default;
    explicit Vector(int n);  // n elements, zero-filled
    Vector(const Vector& other);
    ~Vector();
    Vector& operator=(const Vector& other);

    // Replaces the storage by n elements; the old contents are lost.
    void SetSize(int n);
    // Stores exactly n doubles: x0 into element 0, the further arguments into
    // elements 1 to n - 1.
    void Set(double x0, ...);
};

// Element-wise results of the first operand's size. The second operand must
// have at least as many elements, else std::invalid_argument.
Vector operator+(const Vector& a, const Vector& b);
Vector operator-(const Vector& a, const Vector& b);
Vector operator*(const Vector& a, double s);
Vector operator/(const Vector& a, double s);

// Sum of a[i] * b[i] over a's elements, in index order.
double VectorDot(const Vector& a, const Vector& b);
// Cross product of two 3-element vectors; other sizes throw std::invalid_argument.
Vector VectorCross(const Vector& a, const Vector& b);
double VectorNorm(const Vector& a);
// a / |a|; a zero vector gives infinities or NaN.
Vector VectorUnit(const Vector& a);

// A rows x cols matrix stored row by row: element (r, c) at data[r * cols + c].
class Matrix {
public:
    int cols = 0;
    int rows = 0;
    double* data = nullptr;

    Matrix(int rows, int cols);  // zero-filled
    Matrix(const Matrix& other);
    ~Matrix();
    Matrix& operator=(const Matrix& other);
};

// A (r x k) times B (k x c): element (r, c) sums A(r, j) * B(j, c) in j order.
// Mismatched inner sizes throw std::invalid_argument.
Matrix operator*(const Matrix& a, const Matrix& b);
// M (r x k) times v (at least k elements): a vector of r elements.
Vector operator*(const Matrix& m, const Vector& v);

// The next draw of the shared generator: an integer from 0 to 32767.
int RandomDraw();
// a + (b - a) * draw / 32767; both ends are reached exactly.
double RandomUniform(double a, double b);
// An approximately normal value within mean +- 3 sigma, from a table of the
// inverse normal distribution.
double RandomGauss(double mean, double sigma);
// Sets the generator's state (1 at program start). For tests only: the
// program itself never reseeds, so every run draws the same sequence.
void ResetRandomForTest(std::uint32_t state = 1);
