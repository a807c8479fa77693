#pragma once
// Complex fast Fourier transforms of power-of-two length on separate real and
// imaginary single-precision arrays, transformed in place with radix-8 passes
// (and one radix-4 or radix-2 pass when the exponent is not a multiple of 3).
//
// Direction 0 is the forward transform X_k = sum_j x_j e^(-2 pi i jk/n),
// unscaled; any other direction is the inverse, e^(+2 pi i jk/n) and 1/n.

// Entries of each twiddle table for n = 2^m (0 when m < 3).
int FFTTableSize(int m);

// Fills the cosine and sine tables for n = 2^m, FFTTableSize(m) entries each:
// pass j = 1 .. m/3 with b = 2^(m - 3j), for k = 0 .. b-1 and l = 1 .. 7
// (l fastest), cos(l theta) and sin(l theta) with theta = k (pi/4) / b.
void FFTFillTables(int m, float* cosTable, float* sinTable);

// Transforms the n = 2^m values re[0..n), im[0..n) in place, with the tables
// that FFTFillTables made for this m.
void FFT(int direction, int m, int n, const float* cosTable, const float* sinTable, float* re, float* im);

// Two-dimensional transform in place of a width x height array stored row by
// row (element (x, y) at y * width + x): every row, then every column, in the
// same direction. Returns 0, leaving the data untouched, unless width and
// height are powers of two (1 counts); 1 after the transform.
int FFT2D(int width, int height, float* re, float* im, int direction);

// Moves the zero frequency from (0, 0) to (width/2, height/2): each row becomes
// new[i] = old[(width/2 - i) mod width], then each column likewise. This is a
// reflection with wrap-around, not a swap of halves. Any size > 0 works; the
// values are moved bit for bit.
void FFTShift2D(int width, int height, float* data);
