// The clear aperture and the obscuration of a surface: an outer bound that a
// hit must lie within (closed) and an inner bound it must lie outside.

#include <cmath>

#include "model/surface.h"

namespace {

// Kinds: 0 round, 1 square, 2 ellipse, 3 rectangle. dy, dz: the hit less the
// bound's centre; hY, hX: its half-sizes along y and z.
bool OutsideOuter(int kind, double dy, double dz, double hY, double hX)
{
    switch (kind) {
    case 0: return !(dy * dy + dz * dz <= 1.000001 * hY * hY);
    case 1:
    case 3: return !(std::fabs(dy) <= hY && std::fabs(dz) <= hX);
    case 2: return !(dy * dy / (hY * hY) + dz * dz / (hX * hX) <= 1);
    default: return false;
    }
}

bool InsideInner(int kind, double dy, double dz, double hY, double hX)
{
    switch (kind) {
    case 0: return dy * dy + dz * dz < 1.000001 * hY * hY;  // the edge obscures
    case 1: return std::fabs(dy) < hY && std::fabs(dz) < hY;  // hY both ways
    case 2: return dy * dy / (hY * hY) + dz * dz / (hX * hX) < 1;
    case 3: return std::fabs(dy) < hY && std::fabs(dz) < hX;
    default: return false;
    }
}

}  // namespace

int TSurface::InAperture(TCurrentRay& ray, double, double y, double z) const
{
    const TGeneralParameters& g = General;
    if (g.BoundTypeExt < 0 || g.BoundTypeExt > 3) {
        // No outer boundary: the ray is passing again.
        ray.Stopped = 0;
        ray.Status = 1;
    } else if (OutsideOuter(g.BoundTypeExt, y - g.BoundPosYExt, z - g.BoundPosXExt, g.HalfDextY, g.HalfDextX)) {
        ray.Stopped = 1;
        ray.Status = -1;
    }
    if (InsideInner(g.BoundTypeInt, y - g.BoundPosYInt, z - g.BoundPosXInt, g.HalfDintY, g.HalfDintX)) {
        ray.Stopped = 1;
        ray.Status = -2;
    }
    return ray.Status == 1;
}
