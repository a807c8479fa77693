// The micro-surface of a raster cell, in the cell's own frame (x along the
// element's axis, the start point q on the carrier): closed forms for the
// plane, the two conic cylinders and the conic of revolution, bounded Newton
// searches for the polynomial element, the torus and the Fresnel element,
// and the two diaphragms.

#include <cmath>

#include "trace/raster.h"

using namespace raster;

namespace {

enum EMicroType { Plane = 0, CylinderOX, CylinderOY, Asphere, AspherePolynomial, Tor, DiaphragmRect, DiaphragmEllipse, Fresnel };

// The element's aperture half-widths; 0 is unbounded.
struct TAperture {
    double A1, A2;
    // Inside the ellipse of the two half-widths (NaN is outside):
    // (y / A1)^2 + (z / A2)^2 <= 1 without the divisions.
    bool Holds(double y, double z) const
    {
        const double a = y * A2, b = z * A1, c = A1 * A2;
        return a * a + b * b <= c * c;
    }
};

TAperture ApertureOf(const TRasterZone& zone)
{
    auto half = [&](int k) {
        const double a = raster::ListValue(zone.PackCoef, k) / 2;
        return a == 0 ? 1e6 : a;
    };
    TAperture a{half(2), half(3)};
    if (zone.Packing == RadialRing)
        a.A2 = a.A1;
    return a;
}

// Kinds 1 to 3: conic cylinders straight along z (1) or y (2), and the conic
// of revolution (3).
bool IntersectConicElement(int kind, double r, double K, const TAperture& a, const DPOINT3& q, const DPOINT3& e,
                           DPOINT3& n, double& dt)
{
    const bool withY = kind != CylinderOY, withZ = kind != CylinderOX;
    if (r == 0 || !raster::NearQuadricRoot(r, K, withY, withZ, q, e, 0, dt))
        return false;
    const DPOINT3 h = q + dt * e;
    if (kind == CylinderOX ? !(std::fabs(h.y) <= a.A1)
        : kind == CylinderOY ? !(std::fabs(h.z) <= a.A2)
                             : !a.Holds(h.y, h.z))
        return false;
    // (1 - (1 - K) x / r, -y / r, -z / r) times r.
    n = {r - (1 - K) * h.x, withY ? -h.y : 0, withZ ? -h.z : 0};
    return true;
}

// Kind 4: Ax y^2 + Ay z^2 = 2 r x + (E - 1) x^2 + c4 x^3 + c5 x^4 + ...,
// with the coefficients read in place from the zone's list.
bool IntersectPolynomialElement(const Mem<double>& coef, const TAperture& a, const DPOINT3& q, const DPOINT3& e,
                                DPOINT3& n, double& dt)
{
    const double r = raster::ListValue(coef, 0), E1 = raster::ListValue(coef, 1) - 1;
    const double Ax = raster::ListValue(coef, 2), Ay = raster::ListValue(coef, 3);
    if (r == 0)
        return false;
    const int tail = coef.rows * coef.cols - 4;
    // f(x) = 2 r x + (E - 1) x^2 + x^2 g(x), g the polynomial of c4 on.
    auto f = [&](double x, double& slope) {
        double g = 0, gs = 0;
        if (tail > 0)
            g = TSurface::EvaluateAxialPolynomial(coef.data + 4, tail, x, gs);
        slope = 2 * r + 2 * E1 * x + 2 * x * g + x * x * gs;
        return (2 * r + E1 * x) * x + x * x * g;
    };

    // Start on the quadric part, or on the element plane when the ray misses it.
    const double Qq = Ax * e.y * e.y + Ay * e.z * e.z - E1 * e.x * e.x;
    const double W = Ax * q.y * q.y + Ay * q.z * q.z - (2 * r + E1 * q.x) * q.x;
    const double V = (E1 * q.x + r) * e.x - Ax * e.y * q.y - Ay * e.z * q.z;
    DPOINT3 P;
    if (raster::NearerRoot(Qq, V, W, q.x, e.x, 0, dt)) {
        P = q + dt * e;
    } else {
        dt = -q.x / e.x;
        P = q + dt * e;
        P.x = 0;
    }
    for (int k = 0; k < 100; ++k) {
        double slope;
        const double g = Ax * P.y * P.y + Ay * P.z * P.z - f(P.x, slope);
        const DPOINT3 N{slope, -2 * Ax * P.y, -2 * Ay * P.z};
        const double delta = g / Dot(N, e);
        if (std::fabs(delta) <= 1e-8) {
            if (!a.Holds(P.y, P.z))
                return false;
            n = N;
            return true;
        }
        dt += delta;
        P += delta * e;
    }
    return false;
}

// Kind 5: a torus, placed by the packing, found by Newton in coordinates
// scaled by the larger of the two radii.
bool IntersectTorusElement(const TSurface& s, const TRasterZone& zone, const TAperture& a, const DPOINT3& q,
                           const DPOINT3& e, const DPOINT3& cell, DPOINT3& n, double& dt)
{
    const int packing = zone.Packing;
    enum { RingTorus, LatitudeTorus, MeridianTorus } placement;
    if (packing == Ring)
        placement = RingTorus;
    else if (packing == LineOY)
        placement = LatitudeTorus;
    else if (packing == LineOX || packing == Radial)
        placement = MeridianTorus;
    else
        return false;  // no torus is defined for the other packings

    const double Rc = raster::BoundedRadius(s.General.R, 1e5);
    double r = raster::ListValue(zone.MicroCoef, 0);
    if (placement == MeridianTorus)
        r = -r;
    if (r == 0 || std::fabs(r) > 1e6)
        r = 1e6;
    const double Kp = 1 - raster::ListValue(zone.MicroCoef, 1);
    const double S = std::fabs(r) > std::fabs(Rc) ? std::fabs(r) : std::fabs(Rc);
    const double rs = r / S, Rs = Rc / S;
    DPOINT3 P = q / S;
    const double uc = cell.y, cu = std::cos(uc), su = std::sin(uc);
    const bool sphere = raster::CarrierOf(s.General.Type) == raster::TCarrier::Sphere;
    double Rr2 = 0;
    switch (placement) {
    case RingTorus:
        if (sphere) {
            P.x += rs * (1 - cu);
            const double Rr = Rs * su - rs * std::fabs(su);
            Rr2 = Rr * Rr;
        } else {
            Rr2 = (uc / S) * (uc / S);
        }
        break;
    case LatitudeTorus: {
        P.x -= Rs * cu;
        P.y += rs * su;
        const double Rr = cu * (Rs - rs);
        Rr2 = Rr * Rr;
        break;
    }
    case MeridianTorus: P.x -= Rs; break;
    }

    double delta = 0;
    bool converged = false;
    DPOINT3 N;
    for (int k = 0; k < 100 && !converged; ++k) {
        P += delta * e;
        double F, sigma;
        if (placement == RingTorus) {
            const double rho2 = P.y * P.y + P.z * P.z;
            const double U = Kp * P.x * P.x + rho2 - 2 * rs * P.x;
            F = (U + Rr2) * (U + Rr2) - 4 * Rr2 * rho2;
            N = {(Kp * P.x - rs) * (U + Rr2), (U - Rr2) * P.y, (U - Rr2) * P.z};
            sigma = 4 * Dot(e, N);
        } else if (placement == LatitudeTorus) {
            const double U = P.x * P.x + P.y * P.y + P.z * P.z + Rr2 - rs * rs;
            F = U * U - 4 * Rr2 * (P.x * P.x + P.z * P.z);
            N = {(U - 2 * Rr2) * P.x, U * P.y, (U - 2 * Rr2) * P.z};
            sigma = 4 * Dot(e, N);
        } else {
            const double U = Kp * (Rs * Rs + P.x * P.x + P.y * P.y) + P.z * P.z + 2 * rs * Rs;
            const double T = 4 * (Kp * Rs + rs) * (Kp * Rs + rs);
            F = U * U / T - (P.x * P.x + P.y * P.y);
            N = {(4 * Kp * U / T - 2) * P.x, (4 * Kp * U / T - 2) * P.y, 4 * U / T * P.z};
            sigma = Dot(e, N);
        }
        if (sigma == 0)
            return false;
        delta = -F / sigma;
        if (std::fabs(delta) > 1e5)
            return false;
        dt += delta;
        converged = std::fabs(delta * S) < 1e-6;
    }
    if (!converged)
        return false;
    dt *= S;

    // The band of the element around its ring, latitude or meridian.
    bool inside;
    if (placement == RingTorus) {
        const double rho = std::sqrt(P.y * P.y + P.z * P.z);
        if (sphere) {
            const double phi = std::atan(rho / std::fabs(P.x - rs - cu * (Rs - rs)));
            inside = std::fabs(std::fabs(phi) - std::fabs(uc)) <= std::fabs(a.A1 / (S * Rs));
        } else {
            inside = std::fabs(std::fabs(rho * S) - std::fabs(uc)) <= std::fabs(a.A1);
        }
    } else if (placement == LatitudeTorus) {
        const double y = P.y + su * (Rs - rs);
        const double phi = std::atan(std::fabs(y) / std::sqrt(P.x * P.x + P.z * P.z));
        inside = std::fabs(std::fabs(phi) - std::fabs(uc)) <= std::fabs(a.A1 / (S * Rs));
    } else {
        inside = std::fabs(P.z) <= a.A2 / S;
    }
    if (!inside)
        return false;
    n = N;
    return true;
}

// Kinds 6 and 7: the plane x = 0 with an opening of half-widths (Bx, By) and
// a central stop of half-widths (Ox, Oy); the element's centre always passes.
bool IntersectDiaphragm(int kind, const Mem<double>& coef, const DPOINT3& q, const DPOINT3& e, DPOINT3& n,
                        double& dt)
{
    const double Bx = raster::ListValue(coef, 0) / 2, By = raster::ListValue(coef, 1) / 2;
    const double Ox = raster::ListValue(coef, 2) / 2, Oy = raster::ListValue(coef, 3) / 2;
    dt = -q.x / e.x;
    const double y = q.y + dt * e.y, z = q.z + dt * e.z;
    n = {1, 0, 0};
    if (y == 0 && z == 0)
        return true;
    if (kind == DiaphragmRect)
        return std::fabs(y) <= Bx && std::fabs(z) <= By && !(std::fabs(y) < Ox && std::fabs(z) < Oy);
    const double a = y / Bx, b = z / By;
    if (!(a * a + b * b <= 1))
        return false;
    if (Ox == 0 || Oy == 0)
        return true;
    const double c = y / Ox, d = z / Oy;
    return !(c * c + d * d < 1);
}

// Kind 8: a stepped even asphere. Profile f(s), s = rho^2, of the base conic
// (curvature c, conic constant k) and the terms a_2 s^2 ... a_L s^L, the last
// coefficient also the step height; with its radial slope term g'(s).
struct TFresnelProfile {
    double c, k;
    const double* a;  // a_2 ... a_L
    int terms;        // L - 1

    // false when the conic's root argument is at or below 1e-14; with
    // needConic false the conic term is then left out.
    bool At(double s, double& f, double& slope, bool needConic) const
    {
        double v = 0, vs = 0;
        if (terms > 0)
            v = TSurface::EvaluateAxialPolynomial(a, terms, s, vs);
        f = s * v;
        slope = 2 * (v + s * vs);
        const double w = 1 - (1 + k) * c * c * s;
        if (w <= 1e-14)
            return !needConic;
        const double root = std::sqrt(w);
        f += c * s / (1 + root);
        slope += c / root;
        return true;
    }
};

bool IntersectFresnelElement(const Mem<double>& coef, const DPOINT3& q, const DPOINT3& e, DPOINT3& n, double& dt)
{
    const int N = coef.rows * coef.cols;
    if (N < 1)
        return false;
    const int L = N - 1;
    const double hs = coef.data[L];
    const TFresnelProfile profile{coef.data[0], raster::ListValue(coef, 1), coef.data + 2, L - 1};
    dt = -q.x / e.x;
    DPOINT3 P{0, q.y + dt * e.y, q.z + dt * e.z};

    // The facet that holds the start point.
    double f, slope;
    profile.At(P.y * P.y + P.z * P.z, f, slope, false);
    const double base = profile.c >= 0 ? -10000 : 10000;
    const double m = f / hs - base;
    if (!(hs > 0) || !(std::fabs(m) < 2147483647.0))
        return false;  // no step height, or a facet number out of range
    P.x = (std::trunc(m) + base) * hs;

    for (int k = 0; k < 99; ++k) {
        if (!profile.At(P.y * P.y + P.z * P.z, f, slope, true))
            return false;
        const DPOINT3 G{-1, P.y * slope, P.z * slope};
        const double delta = -(f - P.x) / Dot(G, e);
        if (std::fabs(delta) <= 1e-12) {
            n = G;
            return true;
        }
        dt += delta;
        P += delta * e;
    }
    return false;
}

}  // namespace

double TSurface::EvaluateAxialPolynomial(const double a[], int count, double x, double& slope)
{
    double v = a[count - 1], w = count * a[count - 1];
    for (int i = count - 2; i >= 0; --i) {
        w = w * x + (i + 1) * a[i];
        v = v * x + a[i];
    }
    slope = w;
    return v * x;
}

int raster::MicroSurfaceHit(const TSurface& s, int zone, const DPOINT3& q, const DPOINT3& e, DPOINT3& n, double& dt,
                            const DPOINT3& cell)
{
    const TRasterZone& z = s.RasterZones.data[zone];
    const Mem<double>& coef = z.MicroCoef;
    const TAperture a = ApertureOf(z);
    bool hit;
    switch (z.MicroType) {
    case Plane:
        dt = -q.x / e.x;
        hit = a.Holds(q.y + dt * e.y, q.z + dt * e.z);
        n = {1, 0, 0};
        break;
    case CylinderOX:
    case CylinderOY:
    case Asphere:
        hit = IntersectConicElement(z.MicroType, raster::ListValue(coef, 0), raster::ListValue(coef, 1), a, q, e, n,
                                    dt);
        break;
    case AspherePolynomial: hit = IntersectPolynomialElement(coef, a, q, e, n, dt); break;
    case Tor: hit = IntersectTorusElement(s, z, a, q, e, cell, n, dt); break;
    case DiaphragmRect:
    case DiaphragmEllipse: hit = IntersectDiaphragm(z.MicroType, coef, q, e, n, dt); break;
    case Fresnel: hit = IntersectFresnelElement(coef, q, e, n, dt); break;
    default: return 0;  // no micro-surface of that kind
    }
    if (!hit || !std::isfinite(dt))
        return 0;
    // A normal of length 0, or one a degenerate formula left non-finite, is a miss.
    const double length2 = Dot(n, n);
    return length2 > 0 && std::isfinite(length2);
}

int TSurface::IntersectMicroSurface(int zone, const DPOINT3& q, const DPOINT3& e, DPOINT3& n, double& dt,
                                    const DPOINT3& cell) const
{
    if (!raster::MicroSurfaceHit(*this, zone, q, e, n, dt, cell))
        return 0;
    n /= Abs(n);
    return 1;
}
