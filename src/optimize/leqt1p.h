#pragma once
// Packed Cholesky solver of symmetric positive definite systems A x = b.
//
// The matrix of order n keeps its lower triangle row by row: element (i, j),
// j <= i, lies at i(i+1)/2 + j. The factor L takes the same layout, with the
// reciprocal 1/L_ii on each diagonal position, so both substitutions multiply
// instead of dividing. Nothing is allocated.

// Factorises a into u (u may be a). 1 on success, 0 when a reduced pivot is
// not positive or vanishes beside the matrix's own diagonal element; the rows
// before the failing one are then already written.
int CholeskyDecompose(const double* a, double* u, int n);

// Solves L L^T x = b with the factor u; x may be b.
void CholeskySolve(const double* u, const double* b, int n, double* x);

// Factorises a in place and, on success, overwrites b with the solution.
// *status: 1 on success, 0 when the factorisation failed (b unchanged).
void LEQT1P(double* a, int n, double* b, int* status);
