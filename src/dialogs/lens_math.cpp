/*
 * Keeps the radii, thickness, power and bending of a single lens consistent when one of them is
 * edited. All solvers rest on the thick-lens formula in LensPower, solved for the unknown
 * curvature, with a curvature of 0 standing for a plane. The edit functions return radii with a
 * status, and NoFit and Unchanged hand back the radii they were given. Reshape returns two
 * curvatures instead.
 */
#include "dialogs/lens_math.h"

#include <cmath>

namespace lensmath {

double Reciprocal(double x) { return x == 0 ? 0 : 1 / x; }

// For n = 1.5, radii 100 and -100 and d = 6 the thin part is 0.01 and the thickness term -0.0001,
// which gives 0.0099.
double LensPower(double n, double c1, double c2, double d)
{
    return (n - 1) * (c1 - c2) + (n - 1) * (n - 1) / n * d * c1 * c2;
}

// Plus 0 makes an equiconvex lens 0, not -0.
double Bending(double c1, double c2) { return c1 == c2 ? 0 : (c1 + c2) / (c2 - c1) + 0.0; }

// One slider step is half a unit of q around the middle: on 0 to 20, q = -1 gives 8, and
// SliderBending turns 8 back into -1. The result is not limited to the range.
int SliderPosition(double q, int minimum, int maximum)
{
    return int(std::lround(2 * q)) + (minimum + maximum) / 2;
}

double SliderBending(int position, int minimum, int maximum)
{
    return (position - (minimum + maximum) / 2) * 0.5;
}

namespace {

LensSolve Solved(double c1, double c2) { return {LensSolve::Solved, {Reciprocal(c1), Reciprocal(c2)}}; }
LensSolve NoFit(Radii radii) { return {LensSolve::NoFit, radii}; }
LensSolve Unchanged(Radii radii) { return {LensSolve::Unchanged, radii}; }

}  // namespace

LensSolve FocusEdited(double n, Radii radii, double oldFocus, double newFocus)
{
    const double k = oldFocus == 0 ? 0 : newFocus / oldFocus;
    // Scaling both radii keeps the shape: from focus 100 to 200, radii 100 and -100 become 200 and
    // -200.
    if (k != 0)
        return {LensSolve::Solved, {radii.R1 * k, radii.R2 * k}};
    if (n == 1)
        return Unchanged(radii);
    // Without a usable ratio an equiconvex thin lens is made: n = 1.5 and focus 100 give 100 and
    // -100.
    const double r1 = 2 * (n - 1) * newFocus;
    return {LensSolve::Solved, {r1, -r1}};
}

LensSolve R1Edited(double n, Radii radii, double d, double P)
{
    if (n < 1)
        n = 1;
    const double c1 = Reciprocal(radii.R1);
    // e is the factor of c2 in the power formula divided by n - 1. Near 0 the second surface has
    // no influence on the power, so no radius can restore it.
    const double e = (n - 1) / n * c1 * d - 1;
    if (std::fabs(e) < Tiny)
        return NoFit(radii);
    if (n <= 1)
        return Unchanged(radii);
    return Solved(c1, (P / (n - 1) - c1) / e);
}

LensSolve R2Edited(double n, Radii radii, double d, double P)
{
    const double c2 = Reciprocal(radii.R2);
    // The counterpart of e in R1Edited, here the factor of c1.
    const double v = (n - 1) / n * c2 * d + 1;
    if (std::fabs(v) < Tiny)
        return NoFit(radii);
    if (n <= 1)
        return Unchanged(radii);
    return Solved((P / (n - 1) + c2) / v, c2);
}

LensSolve ThicknessEdited(double n, Radii radii, double d, double P)
{
    const double c1 = Reciprocal(radii.R1), c2 = Reciprocal(radii.R2);
    if (c1 == 0 || c2 == 0 || n <= 1)
        return Unchanged(radii);
    // The ratio of the curvatures is kept, which leaves one unknown c in a * c * c + b * c = P.
    const double k = c2 / c1;
    const double b = (n - 1) * (1 - k);
    if (d == 0) {
        // An equal-curvature pair (k = 1) has no thin-lens power to keep.
        if (b == 0)
            return NoFit(radii);
        const double c = P / b;
        return Solved(c, c * k);
    }
    const double a = (n - 1) * (n - 1) / n * d * k;
    const double disc = b * b + 4 * a * P;
    if (disc < 0)
        return NoFit(radii);
    const double x1 = (-b + std::sqrt(disc)) / (2 * a), x2 = (-b - std::sqrt(disc)) / (2 * a);
    double c;
    // Roots of equal sign: the flatter one is taken. Otherwise the one with the sign of the old c1
    // keeps the lens facing the same way. With n = 1.5, k = -1, d = 6 and P = 0.0099 the roots are
    // 0.01 and 0.99, and R1 becomes 100.
    if ((x1 >= 0) == (x2 >= 0))
        c = std::fabs(x1) < std::fabs(x2) ? x1 : x2;
    else
        c = (x1 >= 0) == (c1 >= 0) ? x1 : x2;
    return Solved(c, c * k);
}

std::optional<std::pair<double, double>> Reshape(double q, double P, double d, double n)
{
    if (n <= 1)
        return std::nullopt;
    const double r = n - 1, o = (n - 1) * (n - 1) / n;
    // A is the ratio of the two curvatures, formed so that its size stays at most 1 and the
    // divisor cannot be 0. x is c2 for positive q, otherwise c1.
    const double A = q > 0 ? (q - 1) / (q + 1) : (q + 1) / (q - 1);
    const double w = q > 0 ? A - 1 : 1 - A;
    double x = P / (r * w);
    // With d or A at 0 the quadratic term vanishes and the thin-lens x is exact: q = -1, n = 1.5
    // and P = 0.01 give curvatures 0.02 and 0.
    if (d != 0 && A != 0) {
        const double disc = (r * w) * (r * w) + 4 * o * d * A * P;
        if (disc < 0)
            return std::nullopt;
        const double x1 = (std::sqrt(disc) - r * w) / (2 * o * d * A);
        const double x2 = (-r * w - std::sqrt(disc)) / (2 * o * d * A);
        x = std::fabs(x1) < std::fabs(x2) ? x1 : x2;
    }
    if (q > 0)
        return std::make_pair(A * x, x);
    return std::make_pair(x, A * x);
}

}  // namespace lensmath
