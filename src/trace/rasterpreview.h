#pragma once
// The raster properties page's 3D preview: a raster surface sampled as the
// parametric patch (u, v) in [0, 1]^2 -> point, for a surface plot. The
// surface and the two flags are remembered in one process-wide context,
// because the plot calls a plain function of (u, v).

#include "core/dpoint.h"

class TSurface;

// Remembers the surface (not owned; it must outlive the sampling), the ring
// mode (1: points outside the ring between the inner and the outer half
// size lie flat) and the flip flag (1: depths negated). Returns 1.
int SetRasterContext(TSurface* surface, int ringMode, int flip);

// The sample at (u, v): the surface point's z, y and depth, each scaled by
// 180 / (outer Y half size). A square or rectangular bound is covered as a
// square, any other as rings over a full turn. Without a remembered surface
// all three are 0.
void RasterPreviewPoint(double u, double v, double& first, double& second, double& third);

// RasterPreviewPoint's three values as one point.
DPOINT3 RasterSurfacePoint(double u, double v);
