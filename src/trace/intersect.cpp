// Carrying one ray across one surface: closed-form intersection of planes,
// spheres, conics and cylinders (the other shapes go to IntersectNewton),
// the aperture test, refraction, reflection and total internal reflection,
// and the first-order step of the paraxial trace.

#include <cmath>

#include "model/surface.h"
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
    const double q = -0.5 * (b + std::copysign(std::sqrt(D), b));
    if (q == 0) {  // b = 0 and a double root at p itself
        t = 0;
        return true;
    }
    // t1 = (sqrt(D) - b) / 2a and t2 = (-b - sqrt(D)) / 2a.
    const double near = q / a, far = k / q;
    const double t1 = b >= 0 ? far : near, t2 = b >= 0 ? near : far;
    t = std::fabs(p.x + t2 * d.x) <= std::fabs(p.x + t1 * d.x) ? t2 : t1;
    return true;
}

void ZeroTiny(DPOINT3& v)
{
    if (std::fabs(v.x) < DirectionZero)
        v.x = 0;
    if (std::fabs(v.y) < DirectionZero)
        v.y = 0;
    if (std::fabs(v.z) < DirectionZero)
        v.z = 0;
}

}  // namespace

int TSurface::TraceRay(TCurrentRay& ray)
{
    const TGeneralParameters& g = General;
    const double* m = TiltMatrix(*this);
    const DPOINT3 arrivedPoint = ray.Point, arrivedDirection = ray.Direction;
    // An early stop hands the ray back as it arrived.
    const auto stop = [&](int status) {
        ray.Stopped = 1;
        ray.Status = status;
        ray.Point = arrivedPoint;
        ray.Direction = arrivedDirection;
        return status;
    };

    DPOINT3 p = ray.Point - g.Vertex, d = ray.Direction;
    if (m) {
        p = IntoFrame(m, p);
        d = IntoFrame(m, d);
    }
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
        if (!IntersectNewton(P, d, N) || N.x == 0) {
            ray.Stopped = 1;
            ray.Status = 0;
            ray.Point = (m ? OutOfFrame(m, P) : P) + g.Vertex;
            ray.Direction = arrivedDirection;
            return 0;
        }
        t = Dot(P - p, d);
    } else {
        const double c = g.Curvature;
        N = {1 - c * (1 - g.Ex) * P.x, -c * P.y, type == 6 ? 0 : -c * P.z};
        N *= 1 / std::sqrt(Dot(N, N));
    }
    if (reversed)
        d = -d;
    if ((N.x >= 0) != (d.x >= 0))
        N = -N;  // along the ray

    InAperture(ray, P.x, P.y, P.z);
    if (!ray.IgnoreApertures && (ray.Status == -1 || ray.Status == -2)) {
        ray.Point = arrivedPoint;
        ray.Direction = arrivedDirection;
        return ray.Status;
    }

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
    const bool diffracts = (HOE || Hologram || Grating) && DiffractionTerms(P, N, d, mu, W, t, Dk);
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

    if (m) {
        P = OutOfFrame(m, P);
        out = OutOfFrame(m, out);
    }
    out *= 1 / std::sqrt(Dot(out, out));
    ZeroTiny(out);
    ray.Point = P + g.Vertex;
    ray.Direction = out;
    ray.SegmentLength = t;
    return ray.Stopped ? ray.Status : 1;
}

int TSurface::TraceParaxial(TCurrentRay& ray, int backwards)
{
    const TGeneralParameters& g = General;
    const double* m = TiltMatrix(*this);
    DPOINT3 p = ray.Point - g.Vertex, d = ray.Direction;
    if (m) {
        p = IntoFrame(m, p);
        d = IntoFrame(m, d);
    }
    if (d.x == 0)
        return -1;

    // Slopes, and heights at the vertex plane.
    const double u = -d.y / d.x, v = -d.z / d.x;
    const double h = p.y + p.x * u, k = p.z + p.x * v;
    const double nA = backwards ? g.IndexBehind : g.IndexInFront;
    const double nB = backwards ? g.IndexInFront : g.IndexBehind;
    const double s = nA / nB < 0 ? -1 : 1;
    const double power = (nB - nA) * g.Curvature + DiffractivePower();
    const double u1 = (power * h + nA * u) / nB, v1 = (power * k + nA * v) / nB;

    DPOINT3 out;
    out.x = (d.x >= 0 ? s : -s) / std::sqrt(u1 * u1 + 1 + v1 * v1);
    out.y = -out.x * u1;
    out.z = -out.x * v1;
    ZeroTiny(out);
    DPOINT3 q{0, h, k};
    if (m) {
        q = OutOfFrame(m, q);
        out = OutOfFrame(m, out);
    }
    ray.Point = q + g.Vertex;
    ray.Direction = out;
    ray.Stopped = 0;
    ray.Status = 1;
    return 1;
}
