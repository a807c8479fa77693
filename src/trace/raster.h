#pragma once
// Pieces shared by the raster surface's carrier, its micro-surfaces and its
// preview sampler.

#include "model/surface.h"

namespace raster {

// The carrier a surface type is traced on: types other than the plane, the
// conic and the cylinder use their vertex sphere.
enum class TCarrier { Plane, Sphere, Conic, Cylinder };

inline TCarrier CarrierOf(int type)
{
    switch (type) {
    case 0: return TCarrier::Plane;
    case 2: return TCarrier::Conic;
    case 6: return TCarrier::Cylinder;
    default: return TCarrier::Sphere;
    }
}

// Packing kinds of a zone's cells.
enum EPacking { LineOX = 0, LineOY, Rectangle, Hexagon, Ring, Radial, RadialRing };

// A radius bounded to limit in magnitude; 0 and larger radii become +-limit
// (0 gives +limit).
inline double BoundedRadius(double R, double limit)
{
    if (R == 0 || R > limit || R < -limit)
        return R < 0 ? -limit : limit;
    return R;
}

// The effective carrier radius R'.
inline double CarrierRadius(const TSurface& s) { return BoundedRadius(s.General.R, 1e6); }

// The value of a zone's list at k, 0 past its end.
inline double ListValue(const Mem<double>& list, int k) { return k < list.rows * list.cols ? list.data[k] : 0; }

// The root t of Qa t^2 - 2 Qb t + Qc = 0 whose point x0 + t dx lies nearer
// x = 0 (a tie takes the minus root); a linear equation when |Qa| < 1e-12.
// Fails on a discriminant below minD.
bool NearerRoot(double Qa, double Qb, double Qc, double x0, double dx, double minD, double& t);

// The root along q + t e (e a unit vector) of the quadric
// (1 - K) x^2 - 2 r x + y^2 + z^2 = 0, nearer the plane x = 0; withY or
// withZ false drops that coordinate (a cylinder straight along it).
bool NearQuadricRoot(double r, double K, bool withY, bool withZ, const DPOINT3& q, const DPOINT3& e, double minD,
                     double& t);

// TSurface::IntersectMicroSurface with the normal left at its length, which
// is positive and finite on a hit.
int MicroSurfaceHit(const TSurface& s, int zone, const DPOINT3& q, const DPOINT3& e, DPOINT3& n, double& dt,
                    const DPOINT3& cell);

}  // namespace raster
