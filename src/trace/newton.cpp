// Iterative intersection of the surfaces without a closed form (types 3, 4,
// 5, 7, 8, 9) and of raster surfaces.

#include "model/surface.h"

// No iterative shape is traced yet: every such hit fails, and the surface
// interaction stops the ray there with status 0.
int TSurface::IntersectNewton(DPOINT3&, const DPOINT3&, DPOINT3&) { return 0; }
