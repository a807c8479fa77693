#pragma once
// Pieces shared by the raster surface's carrier, its micro-surfaces and its
// preview sampler.

#include <cmath>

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
inline bool NearerRoot(double Qa, double Qb, double Qc, double x0, double dx, double minD, double& t)
{
    if (std::fabs(Qa) < 1e-12) {
        if (std::fabs(Qb) < 1e-12)
            return false;
        t = Qc / (2 * Qb);
        return true;
    }
    const double D = Qb * Qb - Qa * Qc;
    if (!(D >= minD))
        return false;
    // The two hits lie at x1 +- x2 with x1 = x0 + Qb dx / Qa, x2 = s dx / Qa;
    // the plus root is nearer when x1 and x2 have opposite signs.
    const double s = std::sqrt(D);
    t = ((Qb * dx + x0 * Qa) * s * dx < 0 ? Qb + s : Qb - s) / Qa;
    return true;
}

// The root along q + t e (e a unit vector) of the quadric
// (1 - K) x^2 - 2 r x + y^2 + z^2 = 0, nearer the plane x = 0; withY or
// withZ false drops that coordinate (a cylinder straight along it).
inline bool NearQuadricRoot(double r, double K, bool withY, bool withZ, const DPOINT3& q, const DPOINT3& e,
                            double minD, double& t)
{
    const double y = withY ? q.y : 0, z = withZ ? q.z : 0;
    const double ey = withY ? e.y : 0, ez = withZ ? e.z : 0;
    const double P = (1 - K) * q.x;
    const double Qa = 1 - K * e.x * e.x - (withY ? 0 : e.y * e.y) - (withZ ? 0 : e.z * e.z);
    const double Qc = (P - 2 * r) * q.x + y * y + z * z;
    const double Qb = (r - P) * e.x - ey * y - ez * z;
    return NearerRoot(Qa, Qb, Qc, q.x, e.x, minD, t);
}

// TSurface::IntersectMicroSurface with the normal left at its length, which
// is positive and finite on a hit.
int MicroSurfaceHit(const TSurface& s, int zone, const DPOINT3& q, const DPOINT3& e, DPOINT3& n, double& dt,
                    const DPOINT3& cell);

}  // namespace raster
