#pragma once
// Energy concentration of a square PSF image: for squares of side 2s + 1
// pixels, the largest fraction of the total light that one such square
// holds, found by hill-climbing on a summed-area table.

#include "core/dpoint.h"
#include "core/mem.h"

// peak := (row, column, value) of the first largest element (columns
// scanned in order, rows within them; (0, 0, 0) when none is above 0);
// table := the summed-area table of psf, element (j, i) the sum over rows
// 0..j and columns 0..i.
void BuildCumulativePSF(DPOINT3& peak, const Mem<float>& psf, Mem<float>& table);

// curve := n/2 entries (row, column, fraction) of the best square of side
// 2s + 1 for s = 0, 1, ...; entry 0 is the peak pixel. An all-zero table
// shows "Not enough information" and leaves the curve; a table that is
// not square or smaller than 2 x 2 gives an empty curve.
void ComputeEnergyConcentration(const Mem<float>& table, const DPOINT3& peak, Mem<DPOINT3>& curve);
