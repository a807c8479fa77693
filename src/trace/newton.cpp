// Iterative intersection of the surfaces without a closed form: the two
// polynomial surfaces (types 3, 4), the even asphere (5), the toroid (7),
// the ring toroid (8) and the Fresnel surface (9). Every search moves along
// the ray p + s d from s = 0 and fails (result 0) on a zero or non-finite
// denominator, step, point or normal, so no NaN hit is ever reported.

#include <algorithm>
#include <cmath>

#include "model/surface.h"

namespace {

constexpr int kPolynomialBudget = 100;  // evaluations of types 3 and 4
constexpr int kSagBudget = 99;          // types 5 and 9
constexpr int kToroidBudget = 100;      // types 7 and 8

bool IsFinite(const DPOINT3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The accepted end of a search: p becomes the hit and normal the unit
// vector along gradient; 0 when either is unusable.
int Accept(const DPOINT3& hit, const DPOINT3& gradient, DPOINT3& p, DPOINT3& normal)
{
    const double length = Abs(gradient);
    if (!IsFinite(hit) || !(length > 0) || !std::isfinite(length))
        return 0;
    p = hit;
    normal = gradient / length;
    return 1;
}

// A coefficient list read with zeros past its end.
struct TCoefficients {
    const double* a;
    int n;
    double operator[](int k) const { return k < n ? a[k] : 0.0; }
};

// Type 3: F = A[0] x + A[1] x^2 + ... + A[n-1] x^n + y^2 + z^2 = 0. Fails as
// soon as |F| grows.
int IntersectImplicitPolynomial(const TCoefficients& A, DPOINT3& p, const DPOINT3& d, DPOINT3& normal)
{
    double s = 0, smallest = 1e20;
    for (int k = 0; k < kPolynomialBudget; k++) {
        const DPOINT3 q = p + s * d;
        double f = 0, df = 0;  // the polynomial in x without its factor x, and dF/dx
        for (int j = A.n - 1; j >= 0; j--) {
            df = df * q.x + (j + 1) * A.a[j];
            f = f * q.x + A.a[j];
        }
        f = f * q.x + q.y * q.y + q.z * q.z;
        const double size = std::fabs(f);
        if (!(size <= smallest))
            return 0;
        smallest = size;
        const double slope = d.x * df + 2 * (d.y * q.y + d.z * q.z);
        const double step = -f / slope;
        if (slope == 0 || !std::isfinite(step))
            return 0;
        s += step;
        if (size <= 1e-10)
            return Accept(p + s * d, {df, 2 * q.y, 2 * q.z}, p, normal);
    }
    return 0;
}

// Type 4: G = A[0] r + A[1] r^2 + ... + A[n-1] r^n - x = 0 with r = y^2 + z^2.
// A residual as small as the smallest before ends the search where it is.
int IntersectSagPolynomial(const TCoefficients& A, DPOINT3& p, const DPOINT3& d, DPOINT3& normal)
{
    double s = 0, smallest = 1e20;
    for (int k = 0; k < kPolynomialBudget; k++) {
        const DPOINT3 q = p + s * d;
        const double r = q.y * q.y + q.z * q.z;
        double g = 0, dg = 0;  // dg: dG/dr
        for (int j = A.n - 1; j >= 0; j--) {
            dg = dg * r + (j + 1) * A.a[j];
            g = g * r + A.a[j];
        }
        g = g * r - q.x;
        const DPOINT3 gradient{-1, 2 * q.y * dg, 2 * q.z * dg};
        const double size = std::fabs(g);
        if (!(size <= smallest))
            return 0;
        if (size == smallest)
            return Accept(q, gradient, p, normal);
        smallest = size;
        const double slope = 2 * dg * (q.y * d.y + q.z * d.z) - d.x;
        const double step = -g / slope;
        if (slope == 0 || !std::isfinite(step))
            return 0;
        s += step;
        if (size <= 1e-10)
            return Accept(p + s * d, gradient, p, normal);
    }
    return 0;
}

// The even asphere x = c r / (1 + sqrt(1 - K c^2 r)) + A[2] r^2 + ... +
// A[n-1] r^(n-1) in r = y^2 + z^2, with c = A[0] and K = 1 + A[1].
class TEvenAsphere {
public:
    explicit TEvenAsphere(const TCoefficients& A) : A_(A), c_(A[0]), K_(1 + A[1]) {}

    double Curvature() const { return c_; }

    // The sag S and D = 2 dS/dr at r; false where the conic's root argument
    // is at or below 1e-14.
    bool Sag(double r, double& S, double& D) const
    {
        const double q = 1 - K_ * c_ * c_ * r;
        if (!(q > 1e-14))
            return false;
        const double root = std::sqrt(q);
        double dHigher;
        S = c_ * r / (1 + root) + Higher(r, dHigher);
        D = c_ / root + 2 * dHigher;
        return true;
    }

    // The sag at r, the conic term left out where it is undefined.
    double SagWithoutFailure(double r) const
    {
        const double q = 1 - K_ * c_ * c_ * r;
        double dHigher;
        return (q > 1e-14 ? c_ * r / (1 + std::sqrt(q)) : 0) + Higher(r, dHigher);
    }

private:
    // The terms A[2] r^2 ... and their derivative in r.
    double Higher(double r, double& derivative) const
    {
        double value = 0;
        derivative = 0;
        for (int j = A_.n - 1; j >= 2; j--) {
            derivative = derivative * r + j * A_.a[j];
            value = value * r + A_.a[j];
        }
        derivative *= r;
        return value * r * r;
    }

    TCoefficients A_;
    double c_, K_;
};

// The surface x = S - base met from start along d (types 5 and 9).
int IntersectSag(const TEvenAsphere& shape, double base, DPOINT3 start, DPOINT3& p, const DPOINT3& d,
                 DPOINT3& normal)
{
    double s = 0;
    for (int k = 0; k < kSagBudget; k++) {
        const DPOINT3 q = start + s * d;
        double S, D;
        if (!shape.Sag(q.y * q.y + q.z * q.z, S, D))
            return 0;
        const double slope = -d.x + D * (q.y * d.y + q.z * d.z);
        const double step = -(S - base - q.x) / slope;
        if (slope == 0 || !std::isfinite(step))
            return 0;
        if (std::fabs(step) <= 1e-12)
            return Accept(q, {-1, q.y * D, q.z * D}, p, normal);
        s += step;
    }
    return 0;
}

// Type 9: the even-asphere sag folded into zones of the given depth. The
// zone is the one where the ray crosses the vertex plane.
int IntersectFresnel(const TEvenAsphere& shape, double height, DPOINT3& p, const DPOINT3& d, DPOINT3& normal)
{
    if (!(height > 0))
        return 0;
    const DPOINT3 start = p + (-p.x / d.x) * d;
    const double S0 = shape.SagWithoutFailure(start.y * start.y + start.z * start.z);
    // Zone index counted from a bound below (c >= 0) or above every zone,
    // so that cutting toward zero floors (or ceils) the zone.
    const double L = shape.Curvature() >= 0 ? -10000 : 10000;
    const double m = S0 / height - L;
    if (!std::isfinite(m) || std::fabs(m) >= 2147483647)
        return 0;
    return IntersectSag(shape, height * (std::trunc(m) + L), start, p, d, normal);
}

// Distance along the unit direction d from p to the sphere of radius R
// through the vertex, x^2 - 2 R x + y^2 + z^2 = 0, taking the hit nearer the
// vertex plane; 0 when the ray misses it.
double SphereStart(double R, const DPOINT3& p, const DPOINT3& d)
{
    const double b = 2 * (Dot(p, d) - R * d.x), k = Dot(p, p) - 2 * R * p.x;
    const double disc = b * b - 4 * k;
    if (!(disc >= 0))
        return 0;
    const double root = std::sqrt(disc);
    const double s1 = (-b - root) / 2, s2 = (-b + root) / 2;
    return std::fabs(p.x + s2 * d.x) < std::fabs(p.x + s1 * d.x) ? s2 : s1;
}

// Type 7: meridional radius R1, sagittal R2, searched in lengths divided by
// the larger radius. A failure leaves p.x at 0.99 of the smaller radius.
int IntersectToroid(double R, const TCoefficients& A, DPOINT3& p, const DPOINT3& d, DPOINT3& normal)
{
    double R1 = R, R2 = A[1];
    if (R1 == 0 || std::fabs(R1) > 1e6)
        R1 = R2 >= 0 ? 1e6 : -1e6;
    if (R2 == 0 || std::fabs(R2) > 1e6)
        R2 = R1 >= 0 ? 1e6 : -1e6;
    if (R1 == R2)
        R2 = R1 + 1e-6;
    const double w = std::max(std::fabs(R1), std::fabs(R2)), limit = 0.99 * std::min(std::fabs(R1), std::fabs(R2));
    const auto fail = [&] {
        p.x = std::copysign(limit, R1);
        return 0;
    };

    double s = (R1 < 0) != (R2 < 0) ? -p.x / d.x : SphereStart(R2, p, d);
    const double r1 = R1 / w, r2 = R2 / w, e = r2 - r1, e2 = e * e;
    for (int k = 0; k < kToroidBudget; k++) {
        const DPOINT3 q = (p + s * d) / w;
        const double x = q.x - r2;
        const double rho = std::sqrt(x * x + q.z * q.z);  // distance from the axis of revolution
        const double h = rho * rho + q.y * q.y + e2 - r1 * r1;
        // F = h^2 - 4 e^2 rho^2 as a product, free of the cancellation of two
        // terms of the size of the larger radius.
        const double F = ((rho - e) * (rho - e) + q.y * q.y - r1 * r1) * ((rho + e) * (rho + e) + q.y * q.y - r1 * r1);
        const DPOINT3 g{(h - 2 * e2) * x, h * q.y, (h - 2 * e2) * q.z};  // grad F / 4
        const double slope = 4 * Dot(g, d);
        const double step = -F / slope;
        if (slope == 0 || !std::isfinite(step))
            return fail();
        s += step * w;
        if (std::fabs(step) * w < 1e-6) {
            if ((q.y * q.y + q.z * q.z) * w * w > limit * limit || !Accept(p + s * d, -g, p, normal))
                return fail();
            return 1;
        }
    }
    return fail();
}

// Type 8: the conic (1 - A[2]) x^2 - 2 R x + u^2 = 0 in u = rho -/+ A[1],
// revolved about the axis, searched in lengths divided by the larger of R
// and A[1]. A failure leaves p.x at the conic's centre (0 without one).
int IntersectRingToroid(double R, const TCoefficients& A, DPOINT3& p, const DPOINT3& d, DPOINT3& normal)
{
    double R1 = R, R2 = A[1];
    if (R1 == 0 || std::fabs(R1) > 1e7)
        R1 = 1e7;
    if (std::fabs(R2) > 1e7)
        R2 = 1e7;
    const double k = 1 - A[2];
    const double w = std::max(std::fabs(R1), std::fabs(R2));
    const auto fail = [&] {
        p.x = k > 0 ? R1 / k : 0;
        return 0;
    };

    double s = -p.x / d.x;
    const double r1 = R1 / w, r2 = R2 / w, rr = r2 * r2;
    for (int n = 0; n < kToroidBudget; n++) {
        const DPOINT3 q = (p + s * d) / w;
        const double rho2 = q.y * q.y + q.z * q.z, rho = std::sqrt(rho2);
        const double conic = k * q.x * q.x - 2 * r1 * q.x, h = conic + rho2;
        // F = (h + r2^2)^2 - 4 r2^2 rho^2 as a product, as for the toroid.
        const double F = (conic + (rho - r2) * (rho - r2)) * (conic + (rho + r2) * (rho + r2));
        const DPOINT3 g{(k * q.x - r1) * (h + rr), (h - rr) * q.y, (h - rr) * q.z};  // grad F / 4
        const double slope = 4 * Dot(g, d);
        if (!(std::fabs(slope) >= 1e-12))
            return fail();
        const double step = -F / slope;
        if (!(std::fabs(step) * w <= 1e5))
            return fail();
        s += step * w;
        if (std::fabs(step) * w < 1e-6)
            return Accept(p + s * d, -g, p, normal) ? 1 : fail();
    }
    return fail();
}

}  // namespace

int TSurface::IntersectNewton(DPOINT3& p, const DPOINT3& d, DPOINT3& normal)
{
    const TCoefficients A{AsCoef.data, AsCoef.rows * AsCoef.cols};
    const int type = General.Type;
    if (type == 3)
        return IntersectImplicitPolynomial(A, p, d, normal);
    if (type == 4)
        return IntersectSagPolynomial(A, p, d, normal);
    if (RasterZones.rows * RasterZones.cols != 0) {
        // A raster miss comes back as a zero normal, which stops the ray.
        DPOINT3 n;
        double t = 1e6;
        if (IntersectRaster(p, d, n, t) == 1)
            normal = n;
        else
            normal = {};
        p = p + t * d;
        return 1;
    }
    switch (type) {
    case 5: return IntersectSag(TEvenAsphere(A), 0, p, p, d, normal);
    case 9: return IntersectFresnel(TEvenAsphere(A), General.FrenelHeight, p, d, normal);
    case 7: return IntersectToroid(General.R, A, p, d, normal);
    case 8: return IntersectRingToroid(General.R, A, p, d, normal);
    // The closed-form shapes with the special flag (only a file gives them
    // one): the normal stays zero and the ray stops here.
    default: return 1;
    }
}
