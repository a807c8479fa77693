#pragma once
// The 3D surface plot of an n x n matrix, as image synthesis and the PSF and
// MTF window open it.

#include "platform/system/win32types.h"

class TGraphics3D;
class TWindow;

// A visible pop-up plot window of the data (n x n floats, pixel apart; the
// plot keeps its own copy) at (x, y), width x height, with the lateral axis
// divided by the shared PlotScale. annotationStep > 0 draws value
// annotations every that many units; view 3 shows false-colour isolines,
// any other the shaded surface; quality is the surface's sampling.
// unused is not read.
TGraphics3D* Show3DPlotWindow(TWindow* parent, const char* caption, int x, int y, int width, int height,
                              const float* data, int n, double pixel, double unused, double annotationStep,
                              int view, int quality);
