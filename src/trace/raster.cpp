// Raster surfaces: micro-elements laid out in zones on a carrier (plane,
// sphere, conic or cylinder). A ray meets the carrier, the zone that holds
// that point places it in the zone's packing coordinates, and the nearest
// micro-surface among the candidate cells around it takes the ray; light
// falling between the elements stops on the zone's base surface.

#include "trace/raster.h"

#include <cmath>

using namespace raster;

namespace {

constexpr double kPi = 3.141592653589793;

bool IsPolar(int packing) { return packing >= Ring && packing <= RadialRing; }

// The carrier of radius r against p + t d; spheres fail on a discriminant
// below sphereMinD.
bool CarrierHit(TCarrier carrier, double r, double Ex, const DPOINT3& p, const DPOINT3& d, double sphereMinD,
                double& t)
{
    switch (carrier) {
    case TCarrier::Plane:
        if (std::fabs(d.x) < 1e-12)
            return false;
        t = -p.x / d.x;
        return true;
    case TCarrier::Sphere: return raster::NearQuadricRoot(r, 0, true, true, p, d, sphereMinD, t);
    case TCarrier::Conic: return raster::NearQuadricRoot(r, Ex, true, true, p, d, 0, t);
    case TCarrier::Cylinder: return raster::NearQuadricRoot(r, 0, true, false, p, d, 0, t);
    }
    return false;
}

// Azimuth of (y, z) in [0, 2 pi) for rho > 0.
double Azimuth(double y, double z, double rho)
{
    const double c = y / rho;
    if (std::fabs(c) < 1) {
        const double phi = std::acos(c);
        return z < 0 ? 6.283185307179586 - phi : phi;
    }
    return y > 0 ? 0 : kPi;
}

// The two lattice lines of pitch p nearest w: the nearest first, then its
// neighbour on w's side.
void NearestLines(double w, double p, double& first, double& second)
{
    const double q = std::fabs(w) / p;
    const double k0 = std::trunc(q + 0.5);
    const double k1 = q < k0 ? k0 - 1 : k0 + 1;
    const double sign = w < 0 ? -1 : 1;
    first = sign * k0 * p;
    second = sign * k1 * p;
}

// fmod(x, 3) of an integral x, by integer arithmetic where it is exact.
double Mod3(double x)
{
    if (std::fabs(x) < 9e15)
        return static_cast<double>(static_cast<long long>(x) % 3);
    return std::fmod(x, 3);
}

// The nearest site of the hexagonal lattice of pitch a, stretch ratio b, to
// (u, v), by the lattice's three line families: I, J and K count lines
// from an origin far enough away to keep them positive, and the residues of
// the three counts tell which corner of the rhombus holds the site.
DPOINT3 HexagonCell(double u, double v, double a, double b)
{
    // Per residue code fmod(I,3) + 3 fmod(J,3) + 9 fmod(K,3): 1 steps P
    // back, 2 steps Q back, 3 both.
    static const unsigned char kCorrection[27] = {0, 0, 0, 3, 3, 0, 0, 2, 1, 0, 3, 3, 1, 0,
                                                  2, 0, 0, 0, 2, 1, 0, 0, 0, 0, 3, 0, 3};
    if (b < 0.51 || b > 3.0)
        b = 1.0;
    const double h = a / 2;
    const double X = 1000001.0 * h + u;
    const double Y = 1000000.5 * h * 1.15470053837925 + v;
    const double T = Y * 1.73205080756888 * b;
    const double P = (T + X) * 0.5 / h, Q = (T - X) * 0.5 / h;
    const double I = std::trunc(X / h), J = std::trunc(P), K = std::trunc(Q);
    double fP = P - J, fQ = Q - K;
    const double code = std::trunc(Mod3(I) + 0.01 + 3 * Mod3(J) + 9 * Mod3(K));
    if (code >= 0 && code < 27) {
        const int fix = kCorrection[static_cast<int>(code)];
        if (fix & 1)
            fP -= 1;
        if (fix & 2)
            fQ -= 1;
    }
    return {0, u - (fP - fQ) * h, v - (fP + fQ) * h / (1.73205080756888 * b)};
}

void SetRows(double m[9], DPOINT3 r0, DPOINT3 r1, DPOINT3 r2)
{
    const DPOINT3 rows[3] = {r0, r1, r2};
    for (int i = 0; i < 3; ++i) {
        m[3 * i] = rows[i].x;
        m[3 * i + 1] = rows[i].y;
        m[3 * i + 2] = rows[i].z;
    }
}

}  // namespace

int TSurface::IntersectRasterCarrier(const DPOINT3& p, const DPOINT3& d, double& t) const
{
    return CarrierHit(raster::CarrierOf(General.Type), raster::CarrierRadius(*this), General.Ex, p, d, 1e-12, t);
}

int TSurface::IntersectRasterBase(DPOINT3 p, const DPOINT3& d, int zone, double& t) const
{
    const double depth = RasterZones.data[zone].HMikroLens;
    const double r = raster::BoundedRadius(General.R - depth, 1e6);
    p.x -= depth;
    TCarrier carrier = raster::CarrierOf(General.Type);
    // The conic's base surface is the sphere of the shifted radius.
    const double sphereMinD = carrier == TCarrier::Conic ? 0 : 1e-12;
    if (carrier == TCarrier::Conic)
        carrier = TCarrier::Sphere;
    return CarrierHit(carrier, r, 0, p, d, sphereMinD, t);
}

int TSurface::RasterZoneCoordinates(int zone, const DPOINT3& h, DPOINT3& l) const
{
    const int packing = RasterZones.data[zone].Packing;
    const bool polar = IsPolar(packing);
    const TCarrier carrier = raster::CarrierOf(General.Type);
    const double r = raster::CarrierRadius(*this);
    if (!polar) {
        if (carrier == TCarrier::Plane) {
            l.y = h.y;
            l.z = h.z;
            return 1;
        }
        if (carrier == TCarrier::Cylinder) {
            if (!(std::fabs(h.y / r) < 1))
                return 0;
            l.y = std::asin(h.y / r);
            l.z = h.z / r;
            return 1;
        }
        if (carrier == TCarrier::Conic)
            return 0;
        const double w = r * r - h.y * h.y;
        if (w < 1e-12)
            return 0;
        const double sinV = h.z / std::sqrt(w);
        if (!(std::fabs(sinV) < 1))
            return 0;
        l.y = std::asin(h.y / r);
        l.z = r < 0 ? -std::asin(sinV) : std::asin(sinV);
        return 1;
    }

    if (carrier == TCarrier::Cylinder)
        return 0;
    const double rho = std::sqrt(h.y * h.y + h.z * h.z);
    const bool onAxis = rho < 1e-12;
    const double phi = onAxis ? 0 : Azimuth(h.y, h.z, rho);
    if (carrier == TCarrier::Plane) {
        l.y = onAxis ? 0 : rho;
        l.z = phi;
        return 1;
    }
    const double Ex = General.Ex;
    if (carrier == TCarrier::Conic && (Ex < 0 || (packing == Ring && Ex == 1)))
        return 0;  // the conic constructions take sqrt(Ex) and 1 - sqrt(Ex)
    if (carrier == TCarrier::Conic && packing == RadialRing) {
        if (Ex < 1 && std::fabs(r) / std::sqrt(1 - Ex) <= rho)
            return 0;
    } else if (std::fabs(r) <= rho) {
        return 0;
    }
    // u by carrier and packing ("Radial" has none); 0 on the axis.
    double u = 0;
    if (!onAxis && packing != Radial) {
        if (carrier == TCarrier::Sphere) {
            u = std::asin(rho / (packing == Ring ? std::fabs(r) : r));
        } else if (packing == Ring) {
            const double q = h.x - r / (1 - std::sqrt(Ex));
            u = std::asin(rho / std::sqrt(q * q + rho * rho));
        } else {
            u = std::fabs(h.x) / r;  // conic "Radial-Ring"
        }
    }
    l.y = u;
    l.z = packing == Ring ? 0 : phi;
    return 1;
}

void TSurface::RasterCandidateCells(int zone, const DPOINT3& l, DPOINT3 cells[4], int& count) const
{
    const TRasterZone& z = RasterZones.data[zone];
    const int packing = z.Packing;
    double a = raster::ListValue(z.PackCoef, 0);
    double b = z.PackCoef.rows * z.PackCoef.cols >= 2 ? z.PackCoef.data[1] : 1e6;
    const TCarrier carrier = raster::CarrierOf(General.Type);
    const double r = raster::CarrierRadius(*this);
    if (carrier != TCarrier::Plane) {
        a /= r;
        b /= r;
    }
    if (packing == Radial || packing == RadialRing)
        b = carrier == TCarrier::Plane ? b * 0.017453292519943295 : b * r * kPi * (1.0 / 180);

    if (packing == Hexagon) {
        cells[0] = HexagonCell(l.y, l.z, a, b);
        count = 1;
        return;
    }
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    if (packing != LineOX && packing != Radial)
        NearestLines(l.y, a, u0, u1);
    if (packing != LineOY && packing != Ring)
        NearestLines(l.z, b, v0, v1);
    switch (packing) {
    case LineOX:
    case Radial:
        cells[0] = {0, 0, v0};
        cells[1] = {0, 0, v1};
        count = 2;
        return;
    case LineOY:
    case Ring:
        cells[0] = {0, u0, 0};
        cells[1] = {0, u1, 0};
        count = 2;
        return;
    case Rectangle:
    case RadialRing:
        cells[0] = {0, u0, v0};
        cells[1] = {0, u1, v0};
        cells[2] = {0, u0, v1};
        cells[3] = {0, u1, v1};
        count = 4;
        return;
    default: count = 0;  // no cells of an unknown packing: the ray falls through
    }
}

void TSurface::RasterCellFrame(int zone, const DPOINT3& cell, DPOINT3& origin, double m[9]) const
{
    const TRasterZone& z = RasterZones.data[zone];
    const int packing = z.Packing;
    const double u = cell.y, v = cell.z;
    const TCarrier carrier = raster::CarrierOf(General.Type);
    const double r = raster::CarrierRadius(*this);
    SetRows(m, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    if (carrier == TCarrier::Plane && !IsPolar(packing)) {
        origin = {0, u, v};
        return;
    }
    const double cv = std::cos(v), sv = std::sin(v);
    if (carrier == TCarrier::Plane) {
        if (packing == Ring) {
            origin = {0, 0, 0};
        } else {
            origin = {0, u * cv, u * sv};
            SetRows(m, {1, 0, 0}, {0, cv, sv}, {0, -sv, cv});
        }
        return;
    }
    const double cu = std::cos(u), su = std::sin(u);
    if (carrier == TCarrier::Cylinder) {
        origin = {r - r * cu, r * su, r * v};
        SetRows(m, {cu, -su, 0}, {su, cu, 0}, {0, 0, 1});
        return;
    }
    if (packing == Ring) {
        origin = {r * (1 - cu), 0, 0};
        return;
    }
    if (carrier == TCarrier::Sphere && !IsPolar(packing)) {
        origin = {r - r * cu * cv, r * su, r * cu * sv};
        if (!(packing == LineOY && z.MicroType == 5))
            SetRows(m, {cv * cu, -su, -sv * cu}, {cv * su, cu, -sv * su}, {sv, 0, cv});
        return;
    }
    if (carrier == TCarrier::Sphere) {
        origin = {r * (1 - cu), r * su * cv, r * su * sv};
        SetRows(m, {cu, -cv * su, -sv * su}, {su, cv * cu, sv * cu}, {0, -sv, cv});
        return;
    }
    // Conic, "Radial" and "Radial-Ring": u is the polar angle seen from the
    // near focus, v the azimuth.
    const double Ex = General.Ex, e = std::sqrt(Ex);
    const double rr = -r / (1 + e * cu);
    const double w = -rr * su;
    origin = {r / (1 + e) + rr * cu, w * cv, w * sv};
    const double psi = -std::atan(w / ((1 - Ex) * origin.x - r));
    const double cp = std::cos(psi), sp = std::sin(psi);
    SetRows(m, {cp, -cv * sp, -sv * sp}, {sp, cv * cp, sv * cp}, {0, -sv, cv});
}

void TSurface::ToCellFrame(const DPOINT3& w, DPOINT3& out, const double m[9])
{
    out = {m[0] * w.x + m[1] * w.y + m[2] * w.z, m[3] * w.x + m[4] * w.y + m[5] * w.z,
           m[6] * w.x + m[7] * w.y + m[8] * w.z};
}

void TSurface::FromCellFrame(const DPOINT3& w, DPOINT3& out, const double m[9])
{
    out = {m[0] * w.x + m[3] * w.y + m[6] * w.z, m[1] * w.x + m[4] * w.y + m[7] * w.z,
           m[2] * w.x + m[5] * w.y + m[8] * w.z};
}

int TSurface::IntersectRaster(const DPOINT3& p, const DPOINT3& d, DPOINT3& n, double& t)
{
    const double r = raster::CarrierRadius(*this);
    if (!IntersectRasterCarrier(p, d, t)) {
        t = (r - p.x) / d.x;
        return -4;
    }
    const DPOINT3 H = p + t * d;

    const int zones = RasterZones.rows * RasterZones.cols;
    int k = 0;
    while (k < zones && !RasterZones.data[k].Contains(H.x, H.y, H.z))
        ++k;
    if (k == zones) {
        // Outside every zone the bare carrier refracts.
        const double c = General.Curvature;
        switch (raster::CarrierOf(General.Type)) {
        case TCarrier::Plane: n = {1, 0, 0}; return 1;
        case TCarrier::Sphere: n = {1 - c * H.x, -c * H.y, -c * H.z}; break;
        case TCarrier::Conic: n = {1 - (1 - General.Ex) * c * H.x, -c * H.y, -c * H.z}; break;
        case TCarrier::Cylinder: n = {1 - c * H.x, -c * H.y, 0}; break;
        }
        const double length = Abs(n);
        if (length < 1e-12)
            return 0;
        n /= length;
        return 1;
    }

    DPOINT3 l;
    if (!RasterZoneCoordinates(k, H, l))
        return 0;
    DPOINT3 cells[4];
    int count;
    RasterCandidateCells(k, l, cells, count);
    if (RasterZones.data[k].MicroType == 8 && count > 1)
        count = 1;  // a Fresnel element is tried in its nearest cell only

    double best = 10000.0;
    DPOINT3 bestNormal;
    double bestFrame[9] = {};
    for (int i = 0; i < count; ++i) {
        DPOINT3 origin, q, e, N;
        double m[9];
        RasterCellFrame(k, cells[i], origin, m);
        ToCellFrame(H - origin, q, m);
        ToCellFrame(d, e, m);
        double dt = 0;
        if (raster::MicroSurfaceHit(*this, k, q, e, N, dt, cells[i]) && std::fabs(dt) < std::fabs(best)) {
            best = dt;
            bestNormal = N;
            for (int j = 0; j < 9; ++j)
                bestFrame[j] = m[j];
        }
    }
    if (best > 9999.0) {
        // Between the elements: the ray stops on the base surface.
        double tBase;
        if (IntersectRasterBase(p, d, k, tBase))
            t = tBase;
        return -4;
    }
    t += best;
    FromCellFrame(bestNormal, n, bestFrame);
    n /= Abs(n);
    return 1;
}
