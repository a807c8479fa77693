// Carrying one ray across one surface: closed-form intersection of planes,
// spheres, conics and cylinders (the other shapes go to IntersectNewton),
// the aperture test, refraction, reflection and total internal reflection,
// and the first-order step of the paraxial trace.

#include <cmath>

#include "model/surface.h"
#include "trace/bounds.h"
#include "trace/frames.h"

namespace {

bool IsClosedForm(int type) { return type == 1 || type == 2 || type == 6; }
bool IsIterative(int type) { return type >= 3 && type <= 9 && type != 6; }

// Distance along d (d.x > 0) from p to the conic (1 - Ex) x^2 - 2 R x + y^2 +
// z^2 = 0 (the cylinder has no z terms), taking of the two hits the one
// nearer the vertex plane. False when the ray misses it. The roots are
// formed in the way that keeps their digits when one of them is small.
bool ConicDistance(double R, double Ex, bool cylinder, const DPOINT3& p, const DPOINT3& d, double& t)
{
    const double e = 1 - Ex;
    const double pz = cylinder ? 0 : p.z, dz = cylinder ? 0 : d.z;
    const double a = e * d.x * d.x + d.y * d.y + dz * dz;
    const double b = 2 * ((e * p.x - R) * d.x + p.y * d.y + pz * dz);
    const double k = (e * p.x - 2 * R) * p.x + p.y * p.y + pz * pz;
    if (std::fabs(a) < 1e-10) {
        if (b == 0)
            return false;  // parallel to the axis of a paraboloid-like conic
        t = -k / b;
        return true;
    }
    double D = b * b - 4 * a * k;
    if (std::fabs(D) < 1e-10)
        D = 0;
    if (D < 0)
        return false;
    // The roots are t1 = (sqrt(D) - b) / 2a and t2 = (-b - sqrt(D)) / 2a; the
    // hit of t2 is the one nearer the vertex plane exactly when
    // |x2| <= |x1|, that is when 2 a p.x >= b d.x (x1 + x2 = 2 p.x - b d.x / a
    // and x1 - x2 has the sign of a), which is known before the root.
    const bool second = 2 * a * p.x >= b * d.x;
    const double q = -0.5 * (b + std::copysign(std::sqrt(D), b));
    if (q == 0) {  // b = 0 and a double root at p itself
        t = 0;
        return true;
    }
    // q / a is t2 for b >= 0 and t1 otherwise; k / q is the other root. The
    // choice varies from ray to ray: the operands are chosen, not a branch.
    const bool byA = second == (b >= 0);
    t = (byA ? q : k) / (byA ? a : q);
    return true;
}

// 1 / |v| for the square x of a length. Normals of spheres and cylinders
// and refracted directions are unit vectors to rounding: within 1e-9 of 1
// one Newton step from 1 gives the inverse root to the last bit (the next
// term, 3/8 (x - 1)^2, is below 4e-19), without the root and the division.
double InverseLength(double x)
{
    const double e = x - 1;
    return std::fabs(e) < 1e-9 ? 1 - 0.5 * e : 1 / std::sqrt(x);
}

double ZeroTiny(double v) { return std::fabs(v) < DirectionZero ? 0 : v; }

void ZeroTiny(DPOINT3& v)
{
    v = {ZeroTiny(v.x), ZeroTiny(v.y), ZeroTiny(v.z)};
}

}  // namespace

int TSurface::TraceRay(TCurrentRay& ray)
{
    const TGeneralParameters& g = General;
    const double* m = TiltMatrix(*this);
    // The ray record is written only at the end: an early stop hands the ray
    // back as it arrived.
    const auto stop = [&ray](int status) {
        ray.Stopped = 1;
        ray.Status = status;
        return status;
    };

    DPOINT3 p = ray.Point, d = ray.Direction;
    IntoSurfaceFrame(m, g.Vertex, p, d);
    if (std::fabs(d.x) < DirectionZero)
        return stop(-4);
    // Distances are measured along +x of the frame: a ray travelling toward
    // -x gets a negative segment length.
    const bool reversed = d.x < 0;
    if (reversed)
        d = -d;

    const int type = g.Type;
    double t;
    if (g.R != 0 && IsClosedForm(type)) {
        if (!ConicDistance(g.R, g.Ex, type == 6, p, d, t))
            return stop(-4);
    } else if (g.R == 0 && IsIterative(type) &&
               !((type == 7 || type == 8) && (AsCoef.rows * AsCoef.cols < 2 || AsCoef.data[1] == 0))) {
        t = 0;  // the search starts at the ray's point
    } else {
        t = -p.x / d.x;  // the vertex plane
    }
    DPOINT3 P = p + t * d;
    if (!std::isfinite(P.x + P.y + P.z))
        return stop(-4);

    DPOINT3 N;
    if (Special || RasterZones.rows * RasterZones.cols != 0) {
        // The search works on copies: the hot locals stay out of memory.
        DPOINT3 hit = P, normal;
        const DPOINT3 along = d;
        const int found = IntersectNewton(hit, along, normal);
        P = hit;
        if (!found || normal.x == 0) {
            ray.Stopped = 1;
            ray.Status = 0;
            OutOfSurfaceFrame(m, g.Vertex, P, d);
            ray.Point = P;  // the direction stays as it arrived
            return 0;
        }
        N = normal;
        t = Dot(P - p, d);
    } else {
        const double c = g.Curvature;
        N = {1 - c * (1 - g.Ex) * P.x, -c * P.y, type == 6 ? 0 : -c * P.z};
        // A plane's normal, of exactly unit length, would be scaled by 1. The
        // test is kept off curved surfaces, whose normals come out exactly
        // unit for some rays and not for others: a branch on that would
        // be mispredicted.
        const double length2 = Dot(N, N);
        if (c != 0 || length2 != 1)
            N *= InverseLength(length2);
    }
    if (reversed)
        d = -d;
    if ((N.x >= 0) != (d.x >= 0))
        N = -N;  // along the ray

    ApplyBounds(g, ray, P.y, P.z);  // InAperture, inline
    if ((ray.Status == -1 || ray.Status == -2) && !ray.IgnoreApertures)
        return ray.Status;

    double cosI = Dot(d, N);
    if (std::fabs(cosI) > 1.000001)
        return stop(-4);
    if (cosI > 1)
        cosI = 1;
    else if (cosI < -1)
        cosI = -1;

    // mu < 0: a mirror (the two media have indices of opposite sign).
    double mu = g.IndexInFront / g.IndexBehind;
    double s = mu < 0 ? -1 : 1;
    double W = 1 - (1 - cosI * cosI) * mu * mu;
    DPOINT3 Dk;
    bool diffracts = false;
    if (HOE || Hologram || Grating) {
        double w = W, length = t;
        DPOINT3 term;
        diffracts = DiffractionTerms(P, N, d, mu, w, length, term);
        W = w;
        t = length;
        Dk = term;
    }
    double root;
    if (W < 0) {  // total internal reflection: reflected as by a mirror
        ray.Stopped = 1;
        ray.Status = -3;
        mu = -1;
        s = -1;
        root = cosI;
    } else {
        root = std::sqrt(W);
    }
    DPOINT3 out = mu * d + (root - mu * cosI) * N;
    if (diffracts)
        out += Dk;
    out *= s;

    OutOfSurfaceFrame(m, g.Vertex, P, out);
    out *= InverseLength(Dot(out, out));
    ZeroTiny(out);
    ray.Point = P;
    ray.Direction = out;
    ray.SegmentLength = t;
    return ray.Stopped ? ray.Status : 1;
}

int TSurface::TraceParaxial(TCurrentRay& ray, int backwards)
{
    const TGeneralParameters& g = General;
    const double* m = TiltMatrix(*this);
    DPOINT3 p = ray.Point, d = ray.Direction;
    IntoSurfaceFrame(m, g.Vertex, p, d);
    if (d.x == 0)
        return -1;

    // Slopes, and heights at the vertex plane.
    const double u = -d.y / d.x, v = -d.z / d.x;
    const double h = p.y + p.x * u, k = p.z + p.x * v;
    const double nA = backwards ? g.IndexBehind : g.IndexInFront;
    const double nB = backwards ? g.IndexInFront : g.IndexBehind;
    const double s = nA / nB < 0 ? -1 : 1;
    // A backward step turns the sign of every power, as it does of (nB - nA).
    // Only holographic records add one: the call is skipped without them.
    const double phi = HOE || Hologram ? DiffractivePower() : 0;
    const double power = (nB - nA) * g.Curvature + (backwards ? -phi : phi);
    const double u1 = (power * h + nA * u) / nB, v1 = (power * k + nA * v) / nB;

    DPOINT3 out;
    out.x = (d.x >= 0 ? s : -s) / std::sqrt(u1 * u1 + 1 + v1 * v1);
    out.y = -out.x * u1;
    out.z = -out.x * v1;
    ZeroTiny(out);
    DPOINT3 q{0, h, k};
    OutOfSurfaceFrame(m, g.Vertex, q, out);
    ray.Point = q;
    ray.Direction = out;
    ray.Stopped = 0;
    ray.Status = 1;
    return 1;
}
