/*
 * Tests the packed Cholesky solver, both through LEQT1P, which factors and solves in place, and
 * through CholeskyDecompose followed by CholeskySolve. Test matrices are built dense, packed by
 * Pack and addressed through Pos; solutions are checked against DenseSolve, a residual or
 * hand-worked numbers. The factor overwrites the matrix with reciprocals on its diagonal, so a
 * solve multiplies where a textbook one divides. Status 1 means solved; status 0 means a pivot was
 * rejected and the right side is left as it was.
 */
#include "optimize/leqt1p.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Index into the lower triangle stored row by row, valid for j <= i. Row 3 starts at 3 * 4 / 2 =
// 6, so Pos(3, 1) is 7.
int Pos(int i, int j) { return i * (i + 1) / 2 + j; }

// A plain dense Cholesky solve of the full matrix, as the reference.
std::vector<double> DenseSolve(std::vector<std::vector<double>> a, std::vector<double> b)
{
    const int n = static_cast<int>(b.size());
    // Factors column by column into the lower triangle, leaving the upper one unread. There is no
    // pivot check: a matrix that is not positive definite would give NaN. The arguments are
    // copies, so the caller's matrix and vector survive.
    for (int j = 0; j < n; ++j) {
        for (int k = 0; k < j; ++k) a[j][j] -= a[j][k] * a[j][k];
        a[j][j] = std::sqrt(a[j][j]);
        for (int i = j + 1; i < n; ++i) {
            for (int k = 0; k < j; ++k) a[i][j] -= a[i][k] * a[j][k];
            a[i][j] /= a[j][j];
        }
    }
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < i; ++k) b[i] -= a[i][k] * b[k];
        b[i] /= a[i][i];
    }
    // Back substitution with the transposed factor: a[k][i] below the diagonal serves as row i,
    // column k of the transpose.
    for (int i = n - 1; i >= 0; --i) {
        for (int k = i + 1; k < n; ++k) b[i] -= a[k][i] * b[k];
        b[i] /= a[i][i];
    }
    return b;
}

// Keeps only j <= i, in the order Pos expects: {{4, 2}, {2, 5}} becomes 4, 2, 5.
std::vector<double> Pack(const std::vector<std::vector<double>>& a)
{
    std::vector<double> packed;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j <= i; ++j) packed.push_back(a[i][j]);
    return packed;
}

// Q diag(s) Q^T with Q from Householder reflections and singular values
// spread logarithmically from 1 to the condition number.
std::vector<std::vector<double>> RandomSpd(int n, double condition, std::mt19937& rng)
{
    std::normal_distribution<double> normal;
    std::vector<std::vector<double>> q(n, std::vector<double>(n, 0.0));
    for (int i = 0; i < n; ++i) q[i][i] = 1.0;
    for (int r = 0; r < 3; ++r) {
        std::vector<double> v(n);
        double norm = 0.0;
        for (double& x : v) {
            x = normal(rng);
            norm += x * x;
        }
        for (int i = 0; i < n; ++i) {
            // The dot product of the whole row is taken before the row changes. Dividing by the
            // squared norm spares normalizing v, and each reflection keeps q orthogonal up to
            // rounding.
            double dot = 0.0;
            for (int k = 0; k < n; ++k) dot += q[i][k] * v[k];
            for (int k = 0; k < n; ++k) q[i][k] -= 2.0 * dot * v[k] / norm;
        }
    }
    std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0));
    for (int k = 0; k < n; ++k) {
        // For n = 5 and condition 1e4 the values are 1, 0.1, 0.01, 0.001 and 0.0001. Order one is
        // separate because n - 1 would be a zero divisor.
        const double s = n == 1 ? 1.0 : std::pow(condition, -double(k) / (n - 1));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) a[i][j] += q[i][k] * s * q[j][k];
    }
    return a;
}

TEST(Leqt1p, EmptySystemSucceedsAndLeavesTheRightSide)
{
    double a = 7.0, b = 3.0;
    // Starting from -1, which is neither result, shows that the status is really written.
    int status = -1;
    LEQT1P(&a, 0, &b, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(b, 3.0);
    EXPECT_EQ(a, 7.0);
}

TEST(Leqt1p, OrderOneStoresTheReciprocalFactor)
{
    double a = 4.0, b = 2.0;
    int status = -1;
    LEQT1P(&a, 1, &b, &status);
    EXPECT_EQ(status, 1);
    // The factor of 4 is 2, kept as 1/2. The right side becomes 2 * 0.5 = 1 going forward and 1 *
    // 0.5 = 0.5 going back, all exact in binary, so equality is fair.
    EXPECT_EQ(a, 0.5);
    EXPECT_EQ(b, 0.5);
}

// Two sound solvers differ by about condition * eps in the solution, so the
// forward bound grows with the condition; the backward error (the residual
// against |A| |x|) stays at rounding level for every condition.
TEST(Leqt1p, MatchesDenseCholeskyOnRandomSpdMatrices)
{
    std::mt19937 rng(12345);
    std::normal_distribution<double> normal;
    for (double condition : {1.0, 1e4, 1e8}) {
        // Gives 1e-10 for conditions 1 and 1e4, and 1e-6 for 1e8.
        const double forward = std::max(1e-10, 1e-14 * condition);
        for (int n = 1; n <= 30; ++n) {
            const auto dense = RandomSpd(n, condition, rng);
            std::vector<double> b(n);
            for (double& x : b) x = normal(rng);
            const auto expected = DenseSolve(dense, b);
            // LEQT1P overwrites both arguments, so it works on copies; dense and b are still
            // needed for the residual.
            auto packed = Pack(dense);
            auto x = b;
            int status = 0;
            LEQT1P(packed.data(), n, x.data(), &status);
            ASSERT_EQ(status, 1) << "n " << n << " condition " << condition;
            double diff = 0.0, norm = 0.0, residual = 0.0, scale = 0.0;
            for (int i = 0; i < n; ++i) {
                diff = std::max(diff, std::abs(x[i] - expected[i]));
                norm = std::max(norm, std::abs(expected[i]));
                // r gathers row i of A x - b, and s the sum of the magnitudes of the same terms,
                // which is the scale that rounding errors in r are measured against.
                double r = -b[i], s = std::abs(b[i]);
                for (int j = 0; j < n; ++j) {
                    r += dense[i][j] * x[j];
                    s += std::abs(dense[i][j] * x[j]);
                }
                residual = std::max(residual, std::abs(r));
                scale = std::max(scale, s);
            }
            EXPECT_LE(diff, forward * norm) << "n " << n << " condition " << condition;
            EXPECT_LE(residual, 1e-14 * scale) << "n " << n << " condition " << condition;
        }
    }
}

TEST(Leqt1p, NegativePivotFailsAtItsRowAfterOverwritingTheRowsBefore)
{
    // Rows 0 and 1 are positive definite; row 2 reduces to 1 - 4 = -3.
    std::vector<std::vector<double>> dense = {
        {4, 2, 4, 0}, {2, 5, 2, 1}, {4, 2, 1, 0}, {0, 1, 0, 3}};
    auto packed = Pack(dense);
    const auto original = packed;
    std::vector<double> b = {1, 2, 3, 4};
    int status = -1;
    LEQT1P(packed.data(), 4, b.data(), &status);
    EXPECT_EQ(status, 0);
    // The factorization fails before any substitution starts, so the right side is intact.
    EXPECT_EQ(b, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(packed[Pos(0, 0)], 0.5);                 // 1 / 2
    EXPECT_EQ(packed[Pos(1, 0)], 1.0);                 // 2 * (1/2)
    EXPECT_EQ(packed[Pos(1, 1)], 0.5);                 // 1 / sqrt(5 - 1)
    // Row 3 takes packed positions 6 to 9. Row 2, where the failure occurs, is left unchecked.
    for (int k = Pos(3, 0); k < Pos(3, 3) + 1; ++k)    // row 3 not reached
        EXPECT_EQ(packed[k], original[k]);
}

TEST(Leqt1p, PivotVanishingBesideAHugeDiagonalFails)
{
    // The reduced pivot of row 1 is 2^17 > 0, but 2^17 / 32 is below half an
    // ulp of the diagonal 1e20 + 2^17, so the matrix counts as singular.
    const double big = 1e20 + 131072.0;
    // Doubles near 1e20 are 16384 apart, so adding 131072, eight steps, is exact and the reduced
    // pivot big - 1e10 * 1e10 comes out without rounding.
    ASSERT_EQ(big - 1e20, 131072.0);
    double a[3] = {1.0, 1e10, big};
    double b[2] = {1.0, 1.0};
    int status = -1;
    LEQT1P(a, 2, b, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(b[0], 1.0);
    EXPECT_EQ(b[1], 1.0);
    // The same reduced pivot beside an ordinary diagonal passes.
    double c[3] = {1.0, 1.0, 1.0 + 1.0 / 1024};
    double d[2] = {1.0, 1.0};
    LEQT1P(c, 2, d, &status);
    EXPECT_EQ(status, 1);
}

TEST(Leqt1p, LeadingZerosOfTheRightSideGiveTheFullSubstitutionBitForBit)
{
    std::mt19937 rng(7);
    const int n = 8;
    auto packed = Pack(RandomSpd(n, 1e3, rng));
    // The same array is input and output, so the factorization must work in place.
    ASSERT_EQ(CholeskyDecompose(packed.data(), packed.data(), n), 1);
    std::vector<double> b = {0, 0, 0, 1.5, -2.0, 0.25, 3.0, -1.0};
    std::vector<double> x(n);
    CholeskySolve(packed.data(), b.data(), n, x.data());

    // The full forward sum over every k, then the same back substitution.
    std::vector<double> y(n);
    for (int i = 0; i < n; ++i) {
        double s = b[i];
        // For the three leading zeros y stays zero, and subtracting a product with zero leaves s
        // unchanged, so skipping those terms cannot alter a bit.
        for (int k = 0; k < i; ++k) s -= packed[Pos(i, k)] * y[k];
        y[i] = s * packed[Pos(i, i)];
    }
    for (int i = n - 1; i >= 0; --i) {
        double s = y[i];
        // k runs downward because rounding depends on the order of subtraction; summing upward
        // could differ in the last bits.
        for (int k = n - 1; k > i; --k) s -= packed[Pos(k, i)] * y[k];
        y[i] = s * packed[Pos(i, i)];
    }
    // Comparing bytes is stricter than ==, which treats 0.0 and -0.0 as equal.
    EXPECT_EQ(std::memcmp(x.data(), y.data(), n * sizeof(double)), 0);
}

}  // namespace
