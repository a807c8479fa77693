#include "optimize/leqt1p.h"

#include <cmath>

namespace {

inline int Row(int i) { return i * (i + 1) / 2; }

}  // namespace

int CholeskyDecompose(const double* a, double* u, int n)
{
    if (n <= 0)
        return 1;
    const double tol = 1.0 / (16.0 * n);
    for (int i = 0; i < n; ++i) {
        const int ri = Row(i);
        for (int j = 0; j <= i; ++j) {
            const int rj = Row(j);
            double s = a[ri + j];
            for (int k = 0; k < j; ++k)
                s -= u[ri + k] * u[rj + k];
            if (j < i) {
                u[ri + j] = s * u[rj + j];
                continue;
            }
            // The pivot must change the matrix's diagonal when added at this
            // scale; a[ri + i] is still the matrix's own even when u == a.
            const double diagonal = a[ri + i];
            if (!(diagonal + s * tol > diagonal))
                return 0;
            u[ri + i] = 1.0 / std::sqrt(s);
        }
    }
    return 1;
}

void CholeskySolve(const double* u, const double* b, int n, double* x)
{
    // Forward: leading zeros of b give zeros of y, so the sums start at the
    // first nonzero element.
    int first = 0;
    while (first < n && b[first] == 0.0) {
        x[first] = b[first] * u[Row(first) + first];
        ++first;
    }
    for (int i = first; i < n; ++i) {
        const int ri = Row(i);
        double s = b[i];
        for (int k = first; k < i; ++k)
            s -= u[ri + k] * x[k];
        x[i] = s * u[ri + i];
    }
    // Back: column i of L walked upwards from the last row.
    for (int i = n - 1; i >= 0; --i) {
        double s = x[i];
        int pos = Row(n - 1) + i;
        for (int k = n - 1; k > i; --k) {
            s -= u[pos] * x[k];
            pos -= k;
        }
        x[i] = s * u[Row(i) + i];
    }
}

void LEQT1P(double* a, int n, double* b, int* status)
{
    *status = 0;
    *status = CholeskyDecompose(a, a, n);
    if (*status == 1)
        CholeskySolve(a, b, n, b);
}
