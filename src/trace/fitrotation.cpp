#include "trace/fitrotation.h"

#include <algorithm>
#include <cmath>

#include "core/vecmat.h"

int RotationFitEvaluations = 0;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kStarts = 10;
constexpr int kBudget = 1000;
constexpr double kDifferenceStep = 0.001;
constexpr double kFlatDerivative = 1e-10;
constexpr double kDamping = 0.7;
constexpr double kConverged = 1e-4;

double& Angle(DANGLE3& a, int i) { return i == 0 ? a.x : i == 1 ? a.y : a.z; }

double Squared(const DPOINT3& v) { return Dot(v, v); }

// Scales v to unit length; false for a vector too short (or not finite) to
// have a direction.
bool ToUnit(DPOINT3& v)
{
    const double length = Abs(v);
    if (!(length > 1e-10) || !std::isfinite(length))
        return false;
    v /= length;
    return true;
}

// Forward differences of the residual in each angle (four evaluations).
template <class Residual>
void ForwardGradient(const Residual& residual, const DANGLE3& angles, double gradient[3])
{
    const double f = residual(angles);
    for (int i = 0; i < 3; i++) {
        DANGLE3 moved = angles;
        Angle(moved, i) += kDifferenceStep;
        gradient[i] = (residual(moved) - f) / kDifferenceStep;
    }
}

// Whole turns removed, cutting toward zero: the result lies in (-2 pi, 2 pi).
double WithoutTurns(double a) { return a - 6.283185307179586 * std::trunc(a * 0.15915494309189535); }

// The best of ten random starts, then damped steps that would zero the
// residual along each angle that matters, until the residual is below 1e-4
// or the evaluation budget is spent.
template <class Residual>
int DescendFromRandomStarts(const Residual& residual, DANGLE3& angles)
{
    double best = 1e20;
    for (int k = 0; k < kStarts; k++) {
        DANGLE3 start;
        start.x = RandomUniform(-kPi, kPi);
        start.y = RandomUniform(-kPi, kPi);
        start.z = RandomUniform(-kPi, kPi);
        const double r = residual(start);
        if (r < best) {
            best = r;
            angles = start;
        }
    }
    int result = 1;
    for (bool converged = false; !converged && result;) {
        const double f = residual(angles);
        double gradient[3];
        ForwardGradient(residual, angles, gradient);
        // An angle the residual does not depend on is set to 0.
        DANGLE3 trial;
        for (double lambda = 1;; lambda *= kDamping) {
            if (RotationFitEvaluations > kBudget) {
                result = 0;
                break;
            }
            for (int i = 0; i < 3; i++)
                if (std::fabs(gradient[i]) > kFlatDerivative)
                    Angle(trial, i) = Angle(angles, i) - lambda * f / gradient[i];
            const double fTrial = residual(trial);
            if (!(fTrial > f)) {
                angles = trial;
                converged = fTrial < kConverged;
                break;
            }
        }
    }
    // Also after a failed fit, so that every result lies within two turns.
    angles = {WithoutTurns(angles.x), WithoutTurns(angles.y), WithoutTurns(angles.z)};
    return result;
}

// Columns e[0], e[1], e[2] of an orthonormal frame whose first axis is u
// (unit) and whose second lies in the plane of u and v; false when v is
// parallel to u.
bool Frame(const DPOINT3& u, const DPOINT3& v, DPOINT3 e[3])
{
    e[0] = u;
    e[1] = v - Dot(v, u) * u;
    if (!ToUnit(e[1]))
        return false;
    e[2] = Cross(e[0], e[1]);
    return true;
}

// A unit vector perpendicular to the unit vector u.
DPOINT3 Perpendicular(const DPOINT3& u)
{
    const double ax = std::fabs(u.x), ay = std::fabs(u.y), az = std::fabs(u.z);
    const DPOINT3 axis = ax <= ay && ax <= az ? DPOINT3{1, 0, 0} : ay <= az ? DPOINT3{0, 1, 0} : DPOINT3{0, 0, 1};
    DPOINT3 w = Cross(u, axis);
    ToUnit(w);
    return w;
}

// The angles of M = Rx Ry Rz for the rotation given row by row.
DANGLE3 AnglesOf(const double m[9])
{
    const double sb = std::clamp(m[2], -1.0, 1.0);
    if (std::fabs(sb) < 1 - 1e-12)
        return {std::atan2(-m[5], m[8]), std::asin(sb), std::atan2(-m[1], m[0])};
    // cos beta = 0: only alpha +/- gamma is fixed; gamma is taken as 0.
    return {std::atan2(m[7], m[4]), std::asin(sb), 0};
}

// The exact rotation that turns the orthonormalised pair (a1, a2) onto the
// orthonormalised (b1, b2). With a single usable pair (a zero vector, or
// parallel targets) it is the least rotation that turns a onto b.
DANGLE3 ExactRotationAngles(DPOINT3 a1, DPOINT3 b1, DPOINT3 a2, DPOINT3 b2)
{
    const bool first = ToUnit(a1) && ToUnit(b1);
    const bool second = ToUnit(a2) && ToUnit(b2);
    DPOINT3 from[3], to[3];
    if (!(first && second && Frame(a1, a2, from) && Frame(b1, b2, to))) {
        if (!first && !second)
            return {};
        const DPOINT3 a = first ? a1 : a2, b = first ? b1 : b2;
        DPOINT3 axis = Cross(a, b);
        if (!ToUnit(axis))
            axis = Perpendicular(a);
        Frame(a, axis, from);
        Frame(b, axis, to);
    }
    // M = sum over k of to[k] from[k]^T.
    auto coord = [](const DPOINT3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; };
    double m[9];
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            m[3 * r + c] = coord(to[0], r) * coord(from[0], c) + coord(to[1], r) * coord(from[1], c) +
                           coord(to[2], r) * coord(from[2], c);
    return AnglesOf(m);
}

}  // namespace

double RotationResidual(const DANGLE3& angles, const DPOINT3& a, const DPOINT3& b)
{
    RotationFitEvaluations++;
    return Squared(TRotationMatrix(angles) * a - b);
}

double RotationResidual2(const DANGLE3& angles, const DPOINT3& a1, const DPOINT3& b1, const DPOINT3& a2,
                         const DPOINT3& b2)
{
    RotationFitEvaluations++;
    const TRotationMatrix m(angles);
    return Squared(m * a1 - b1) + Squared(m * a2 - b2);
}

void RotationResidualGradient(const DANGLE3& angles, const DPOINT3& a, const DPOINT3& b, double gradient[3])
{
    ForwardGradient([&](const DANGLE3& t) { return RotationResidual(t, a, b); }, angles, gradient);
}

void RotationResidual2Gradient(const DANGLE3& angles, const DPOINT3& a1, const DPOINT3& b1, const DPOINT3& a2,
                               const DPOINT3& b2, double gradient[3])
{
    ForwardGradient([&](const DANGLE3& t) { return RotationResidual2(t, a1, b1, a2, b2); }, angles, gradient);
}

int FitRotationAngles(const DPOINT3& a, const DPOINT3& b, DANGLE3& angles)
{
    RotationFitEvaluations = 0;
    DPOINT3 ua = a, ub = b;
    if (!ToUnit(ua) || !ToUnit(ub)) {
        angles = {};
        return 0;
    }
    return DescendFromRandomStarts([&](const DANGLE3& t) { return RotationResidual(t, ua, ub); }, angles);
}

DANGLE3 FitRotationAngles(DPOINT3 from, DPOINT3 to)
{
    DANGLE3 angles;
    FitRotationAngles(from, to, angles);
    return angles;
}

int FitRotationAngles2(const DPOINT3& a1, const DPOINT3& b1, const DPOINT3& a2, const DPOINT3& b2,
                       DANGLE3& angles)
{
    DPOINT3 u1 = a1, v1 = b1, u2 = a2, v2 = b2;
    const bool first = ToUnit(u1) && ToUnit(v1);
    const bool second = ToUnit(u2) && ToUnit(v2);
    if (first != second)
        return first ? FitRotationAngles(u1, v1, angles) : FitRotationAngles(u2, v2, angles);
    RotationFitEvaluations = 0;
    if (!first) {
        angles = {};
        return 0;
    }
    return DescendFromRandomStarts([&](const DANGLE3& t) { return RotationResidual2(t, u1, v1, u2, v2); },
                                   angles);
}

void PrismTriangle(double b, double c, double theta, DPOINT3& p1, DPOINT3& p2, DPOINT3& p3)
{
    const double d = std::sqrt(b * b + c * c - 2 * b * c * std::cos(theta));  // the third side
    const double h = b * c * std::sin(theta) / d;                           // the height over it
    const double g = -std::sqrt(std::max(0.0, b * b - h * h));
    p1 = {0, h, g};
    p2 = {0, -g / 2, h / 2};
    p3 = {0, g / 2, h / 2};
}

void FitRotation(double b, double c, double theta, DPOINT3 d1, DPOINT3 d2, DPOINT3 P, DANGLE3& angles,
                 DSHIFT3& shift)
{
    DPOINT3 p1, p2, p3;
    PrismTriangle(b, c, theta, p1, p2, p3);
    if (!FitRotationAngles2(p1, d1, p2, d2, angles))
        angles = ExactRotationAngles(p1, d1, p2, d2);
    const DPOINT3 q = TRotationMatrix(angles) * p3;
    shift = {P.x - q.x, P.y - q.y, P.z - q.z};
}

TRigidPlacement FitRotation(double a, double b, double gamma, DPOINT3 vertex, DPOINT3 yAxis, DPOINT3 xAxis)
{
    TRigidPlacement placement;
    FitRotation(a, b, gamma, yAxis, xAxis, vertex, placement.Angles, placement.Shift);
    return placement;
}
