// Light pipes: the side wall of the glass between two surfaces, which turns
// rays that miss the second surface back inside by total internal
// reflection.

#include <cmath>

#include "model/surface.h"
#include "trace/frames.h"

namespace {

// The direction of a surface's axis from its tilt (the roll about x does not
// move it).
DPOINT3 AxisOf(const TSurface& s)
{
    const DPOINT3 a = s.General.Tilt;
    return {std::cos(a.y) * std::cos(a.z), std::sin(a.z), std::sin(a.y) * std::cos(a.z)};
}

// Sag of a surface of radius R at the height h.
double SagAt(double R, double h)
{
    if (R == 0)
        return 0;
    return (R > 0 ? 1 : -1) * (std::fabs(R) - std::sqrt(std::fabs(R * R - h * h)));
}

}  // namespace

void TPipeSurface::Setup(TSurface* first, TSurface* second, double outsideIndex)
{
    First = first;
    Second = second;
    Active = 0;
    General = first->General;
    General.IndexInFront = std::copysign(outsideIndex, General.IndexInFront);

    // Behind a mirror the glass lies on the -x side.
    const double sgn = General.IndexBehind < 0 ? -1 : 1;
    const DPOINT3 axis = (second->General.Vertex - first->General.Vertex) * sgn;
    if (axis.x == 0)
        return;
    Active = 1;
    const double length = Abs(axis);
    const DPOINT3 u = axis / length;

    // The half-widths of both ends across the pipe's axis.
    const double w1 = first->General.HalfDextY * std::fabs(Dot(u, AxisOf(*first)));
    const double w2 = second->General.HalfDextY * std::fabs(Dot(u, AxisOf(*second)));
    Taper = (w2 - w1) * sgn / length;
    General.HalfDextY = w1;
    StartSag = SagAt(first->General.R, first->General.HalfDextY);
    Length = std::fabs(sgn * length + SagAt(second->General.R, second->General.HalfDextY));
    SetAngles(0, std::atan(axis.z / axis.x), std::atan(axis.y / std::sqrt(axis.x * axis.x + axis.z * axis.z)));
}

int TPipeSurface::TraceRay(TCurrentRay& ray)
{
    if (ray.Status == -3) {
        ray.Direction.x = -ray.Direction.x;
        return 0;
    }
    ray.Status = 1;
    const TGeneralParameters& g = General;
    const double* m = TiltMatrix(*this);
    DPOINT3 p = ray.Point, d = ray.Direction;
    IntoSurfaceFrame(m, g.Vertex, p, d);
    // The ray handed back unchanged.
    const auto leave = [&](int stopped, int status) {
        ray.Stopped = stopped;
        ray.Status = status;
        return status;
    };

    // The wall y^2 + z^2 = (w1 + k x)^2 of the pipe frame.
    const double w1 = g.HalfDextY, k = Taper;
    const double s = g.IndexBehind < 0 ? -1 : 1;
    const double a = d.y * d.y + d.z * d.z - k * k * d.x * d.x;
    const double b = 2 * (p.y * d.y + p.z * d.z - k * d.x * (w1 + k * p.x));
    const double c = p.y * p.y + p.z * p.z - (w1 + k * p.x) * (w1 + k * p.x);
    const double D = b * b - 4 * a * c;
    if (std::fabs(a) < DirectionZero || D < 0)
        return leave(0, -4);
    const double t = (-b + s * std::sqrt(D)) / (2 * a);
    DPOINT3 Q = p + t * d;
    if (s * Q.x > Length)
        return leave(0, 1);  // the far end comes first
    if (s * Q.x < StartSag)
        return leave(1, 0);

    // At the wall; the normal points toward the axis (for s = 1).
    ray.SegmentLength = Dot(Q - p, d);
    const double r = (Q.x * k + w1) * k;
    const DPOINT3 N = DPOINT3{r, -Q.y, -Q.z} / (s * std::sqrt(r * r + Q.y * Q.y + Q.z * Q.z));
    const double cosI = std::fabs(Dot(d, N));
    const double mu = g.IndexBehind / g.IndexInFront;  // inside over outside
    const double W = 1 - (1 - cosI * cosI) * mu * mu;
    if (W < 0) {
        d += 2 * cosI * N;
        ray.Stopped = 0;
        ray.Status = -3;
    } else {  // out through the wall
        ray.Stopped = 1;
        ray.Status = 0;
    }
    OutOfSurfaceFrame(m, g.Vertex, Q, d);
    ray.Point = Q;
    ray.Direction = d;
    return ray.Status;
}
