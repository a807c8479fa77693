/*
 * Sets up the start of a ray and resets the records around it: the beam set and the results of a
 * trace. No tracing happens here; the code only brings these objects into a known state
 * beforehand.
 */
#include "model/rays.h"

#include <climits>
#include <cmath>

#include "model/system.h"

void TCurrentRay::Set(double a, double b, double c, double d, double e, double f, int byPoints)
{
    if (byPoints) {
        Point = {a, b, c};
        const DPOINT3 step{d - a, e - b, f - c};
        const double length = Abs(step);
        if (length > 0)
            Direction = step / length;
        return;
    }
    const double degree = 0.01745329251994;
    const double alfa = a * degree, beta = b * degree;
    Direction = {std::cos(beta) * std::cos(alfa), std::sin(alfa), std::cos(alfa) * std::sin(beta)};
    if (Direction.x == 0) {
        Point = {d, e, f};
        return;
    }
    // Steps back along the ray until x has dropped by c: with a = 45, b = 0 and c = 10, a ray
    // through the origin starts at (-10, -10, 0).
    Point = {d - c, e - c * Direction.y / Direction.x, f - c * Direction.z / Direction.x};
}

void TBeamsPar::Clear()
{
    for (int k = 0; k < Beams.rows * Beams.cols; ++k)
        Beams.data[k].Rays.Resize(0, 0);
    Beams.Resize(0, 0);
}

STRING TBeamsPar::Init(int rays, int objectMode)
{
    Clear();
    if (rays != 0)
        RaysPerBeam = rays;
    // The count comes from the system file: the one negative int without a
    // positive counterpart becomes the largest int.
    if (RaysPerBeam < 0)
        RaysPerBeam = RaysPerBeam == INT_MIN ? INT_MAX : -RaysPerBeam;
    if (objectMode >= 0)
        ObjectMode = objectMode;
    return STRING();
}

void TEikonalInfo::Reset(int kind)
{
    PathDifference = 0;
    Transmission = 1.0;
    ReferenceSet = 0;
    TraceKind = kind;
}

void TEikonalInfo::Setup(const TOpticalSystem& system, int kind)
{
    RefPathLength = RefEndY = RefEndZ = 0;
    ReferenceSet = 1;
    Transmission = 1.0;
    TraceKind = kind;
    // Emptied before it is sized, so that no segment of an earlier trace survives.
    RefSegments.Resize(0, 0);
    RefSegments.Resize(system.SurfaceCount(), 1);
}
