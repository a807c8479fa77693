#pragma once
// The aperture test of a surface, inline for the surface interaction: the
// outer bound (clear aperture) a hit must lie within and the inner bound
// (obscuration) it must lie outside, in the surface frame.

#include <cmath>

#include "model/surface.h"

// Kinds: 0 round, 1 square, 2 ellipse, 3 rectangle (the outer test is
// called for those only). dy, dz: the hit less the bound's centre; hY, hX:
// its half-sizes along y and z.
inline bool OutsideOuterBound(int kind, double dy, double dz, double hY, double hX)
{
    if (kind == 0)
        return !(dy * dy + dz * dz <= 1.000001 * hY * hY);
    if (kind == 2)
        return !(dy * dy / (hY * hY) + dz * dz / (hX * hX) <= 1);
    return !(std::fabs(dy) <= hY && std::fabs(dz) <= hX);  // square and rectangle
}

inline bool InsideInnerBound(int kind, double dy, double dz, double hY, double hX)
{
    if (kind == 0)
        return dy * dy + dz * dz < 1.000001 * hY * hY;  // the edge obscures
    if (kind == 1)
        return std::fabs(dy) < hY && std::fabs(dz) < hY;  // hY both ways
    if (kind == 2)
        return dy * dy / (hY * hY) + dz * dz / (hX * hX) < 1;
    return kind == 3 && std::fabs(dy) < hY && std::fabs(dz) < hX;
}

// Marks the ray for a hit (y, z) of the surface frame: stopped with -1
// outside the outer bound, -2 inside the inner one (tested last, so a point
// outside both ends with -2); an outer kind outside 0..3 means no bound and
// marks the ray passing again. Passing tests leave the ray alone. An inner
// bound of no height hides no point of any kind (every test above is false
// for hY 0), so the common surface without obscuration skips it.
inline void ApplyBounds(const TGeneralParameters& g, TCurrentRay& ray, double y, double z)
{
    if (g.BoundTypeExt < 0 || g.BoundTypeExt > 3) {
        ray.Stopped = 0;
        ray.Status = 1;
    } else if (OutsideOuterBound(g.BoundTypeExt, y - g.BoundPosYExt, z - g.BoundPosXExt, g.HalfDextY, g.HalfDextX)) {
        ray.Stopped = 1;
        ray.Status = -1;
    }
    if (g.HalfDintY != 0 &&
        InsideInnerBound(g.BoundTypeInt, y - g.BoundPosYInt, z - g.BoundPosXInt, g.HalfDintY, g.HalfDintX)) {
        ray.Stopped = 1;
        ray.Status = -2;
    }
}
