/*
 * Pins down the random draws and the Vector and Matrix arithmetic with hand-worked numbers. The
 * generator keeps its state between calls, so the Random tests set that state before drawing and
 * reset it at the end. The container tests build small operands and expect std::invalid_argument
 * where sizes do not fit.
 */
#include "core/vecmat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

namespace {

// Puts the generator in the state whose next draw is r.
void PrepareDraw(int r)
{
    const std::uint32_t a = 22695477u;
    std::uint32_t inverse = a;  // Newton iteration for a^-1 mod 2^32
    // An odd a is its own inverse modulo 8, so the start has 3 correct bits and each step doubles
    // them: 6, 12, 24, 48. The fourth step already covers 32 bits.
    for (int i = 0; i < 5; ++i) inverse *= 2u - a * inverse;
    const std::uint32_t next = static_cast<std::uint32_t>(r) << 16;
    // Solves next = a * state + 1 for the state. r must lie in 0 to 32767 to fit bits 16 to 30.
    ResetRandomForTest((next - 1u) * inverse);
}

Vector Make3(double x, double y, double z)
{
    Vector v(3);
    v.Set(x, y, z);
    return v;
}

void ExpectElements(const Vector& v, std::initializer_list<double> expected)
{
    // A size mismatch returns here, before the loop could read past v.data; the calling test still
    // runs on.
    ASSERT_EQ(v.n, static_cast<int>(expected.size()));
    int i = 0;
    for (double e : expected) EXPECT_DOUBLE_EQ(v.data[i++], e) << "element " << i - 1;
}

TEST(Random, FirstDrawsOfARun)
{
    ResetRandomForTest();
    // From state 1 the first step gives 22695477 + 1 = 22695478, and 22695478 >> 16 is 346.
    const int expected[] = {346, 130, 10982, 1090, 11656};
    for (int e : expected) EXPECT_EQ(RandomDraw(), e);
    ResetRandomForTest();
}

TEST(Random, UniformEndsAreExact)
{
    PrepareDraw(0);
    EXPECT_EQ(RandomUniform(-1.5, 7.25), -1.5);
    PrepareDraw(32767);
    EXPECT_EQ(RandomUniform(-1.5, 7.25), 7.25);
    PrepareDraw(12345);
    EXPECT_EQ(RandomUniform(2, 2), 2.0);
    ResetRandomForTest();
}

TEST(Random, GaussReadsTheTable)
{
    PrepareDraw(0);
    EXPECT_EQ(RandomGauss(0, 1), -3.0);
    PrepareDraw(32767);
    EXPECT_EQ(RandomGauss(0, 1), 3.0);
    // The table position is 16384 / 32767 * 99, so draws 0 to 32767 span t[0] = -3 to t[99] = 3.
    PrepareDraw(16384);
    // u = 49.50151066621906: between t[49] = -0.01 and t[50] = 0.014
    EXPECT_NEAR(RandomGauss(0, 1), -0.01 + 0.50151066621906 * 0.024, 1e-15);
    PrepareDraw(32767);
    EXPECT_EQ(RandomGauss(10, 2), 16.0);
    ResetRandomForTest();
}

TEST(Vector, AssignmentCopiesAndResizes)
{
    Vector a = Make3(1, 2, 3);
    const Vector& alias = a;
    // Self-assignment: releasing a's storage before copying would lose the elements.
    a = alias;
    ExpectElements(a, {1, 2, 3});

    Vector two(2);
    two.Set(4.0, 5.0);
    a = two;
    ExpectElements(a, {4, 5});
    two.data[0] = 9;  // deep copy: a keeps its own elements
    EXPECT_EQ(a.data[0], 4);

    Vector copy(a);
    ExpectElements(copy, {4, 5});

    Vector empty;
    a = empty;
    EXPECT_EQ(a.n, 0);
    a.SetSize(4);
    EXPECT_EQ(a.n, 4);
}

TEST(Vector, Arithmetic)
{
    const Vector a = Make3(1, 2, 3), b = Make3(4, -5, 6);
    ExpectElements(a + b, {5, -3, 9});
    ExpectElements(a - b, {-3, 7, -3});
    ExpectElements(a * 2, {2, 4, 6});
    ExpectElements(a / 4, {0.25, 0.5, 0.75});
    EXPECT_EQ(VectorDot(a, b), 12);
    ExpectElements(VectorCross(Make3(1, 0, 0), Make3(0, 1, 0)), {0, 0, 1});
    ExpectElements(VectorCross(a, b), {27, 6, -13});

    Vector v(2);
    v.Set(3.0, 4.0);
    EXPECT_EQ(VectorNorm(v), 5);
    ExpectElements(VectorUnit(v), {0.6, 0.8});
}

TEST(Vector, SizeErrorsThrow)
{
    Vector two(2);
    const Vector three = Make3(1, 2, 3);
    EXPECT_THROW(VectorCross(two, three), std::invalid_argument);
    EXPECT_THROW(VectorCross(three, two), std::invalid_argument);
    EXPECT_THROW(three + two, std::invalid_argument);
    EXPECT_THROW(VectorDot(three, two), std::invalid_argument);
    // two was never Set, so this also relies on new elements being zero: 0 + 1 and 0 + 2, with the
    // 3 ignored.
    ExpectElements(two + three, {1, 2});  // the first operand's size decides
}

TEST(Matrix, ShapeAndCopy)
{
    Matrix m(100, 80);
    EXPECT_EQ(m.rows, 100);
    EXPECT_EQ(m.cols, 80);
    m.data[7999] = 1.5;
    Matrix copy(m);
    EXPECT_EQ(copy.data[7999], 1.5);
    Matrix big(200, 300);  // no limit beyond memory
    big = m;
    EXPECT_EQ(big.rows, 100);
    EXPECT_EQ(big.data[7999], 1.5);
}

TEST(Matrix, ProductsAgainstHandProducts)
{
    Matrix a(3, 3), b(3, 3);
    const double av[] = {1, 2, 3, 4, 5, 6, 7, 8, 10};
    const double bv[] = {-1, 0, 2, 3, 1, -2, 0.5, 4, 1};
    for (int i = 0; i < 9; ++i) a.data[i] = av[i], b.data[i] = bv[i];
    const Matrix p = a * b;
    // The operands and sums are exact in binary, so EXPECT_EQ will do. The first element is 1 * -1
    // + 2 * 3 + 3 * 0.5 = 6.5.
    const double expected[] = {6.5, 14, 1, 14, 29, 4, 22, 48, 8};
    ASSERT_EQ(p.rows, 3);
    ASSERT_EQ(p.cols, 3);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(p.data[i], expected[i]) << i;

    ExpectElements(a * Make3(1, -1, 2), {5, 11, 19});

    Matrix wide(2, 3);
    EXPECT_THROW(wide * wide, std::invalid_argument);
    Vector two(2);
    EXPECT_THROW(a * two, std::invalid_argument);
}

}  // namespace
