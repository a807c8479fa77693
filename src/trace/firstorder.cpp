// First-order data of a system (focal length, back focal distance,
// magnification) and the paraxial trace over a range of surfaces.

#include <cmath>

#include "model/system.h"
#include "trace/frames.h"
#include "trace/neutralimage.h"

namespace {

// Ends with status 1, or passed an aperture it was allowed to ignore.
bool Arrived(const TCurrentRay& ray) { return ray.Status == 1 || ray.Status == -1 || ray.Status == -2; }

double SlopeAngle(const DPOINT3& d) { return std::atan(d.y / d.x); }

// Which side of the line through p along d the point q lies on, in the
// plane of the drawing: the sign of the result.
double SideOf(const DPOINT3& p, const DPOINT3& d, const DPOINT3& q) { return d.x * (q.y - p.y) - d.y * (q.x - p.x); }

// How often ray B passes from one side of ray A to the other on its way to
// record last: in each gap between surfaces both run straight.
int Crossings(const Mem<TIntersectionPoint>& pathA, const Mem<TIntersectionPoint>& pathB, int last)
{
    int count = 0;
    for (int k = 1; k <= last; ++k) {
        const TIntersectionPoint& a = pathA.data[k - 1];
        const double before = SideOf(a.Point, a.Direction, pathB.data[k - 1].Point);
        const double after = SideOf(a.Point, a.Direction, pathB.data[k].Point);
        if (before * after < 0)
            ++count;
    }
    return count;
}

// The axial ray A and the parallel ray B at height h, traced to the last
// surface before the image; their records there and how often B crossed A
// on the way. False when a trace fails.
bool TraceFirstOrderPair(TOpticalSystem& system, bool realRays, TIntersectionPoint& a, TIntersectionPoint& b,
                         int& crossings, double& h)
{
    TOpticalSystemInformation& info = system.Info;
    const int n = system.SurfaceCount();
    const int objectFinite = info.ObjectFinite, imageFinite = info.ImageFinite;
    info.ObjectFinite = 0;
    info.ImageFinite = 1;
    Mem<TIntersectionPoint> pathA, pathB;
    auto trace = [&](TCurrentRay& ray, Mem<TIntersectionPoint>& path) {
        ray.Status = 1;
        ray.IgnoreApertures = realRays;
        const int ok = realRays ? system.TraceRay(ray, 1, &path, 0) : system.TraceParaxialRay(ray, 0, n - 2, &path);
        return ok && path.rows * path.cols >= n - 1;
    };
    TCurrentRay rayA = system.SetupRay(0, 0, 0, 0);
    const double h1 = system.Surfaces.data[1]->General.HalfDextY;
    h = 0.01 * (realRays ? std::fmin(info.EntrancePupilDiameter, h1) : h1);
    TCurrentRay rayB = system.SetupRay(0, 0, h, 0);
    info.ObjectFinite = objectFinite;
    info.ImageFinite = imageFinite;
    if (!trace(rayA, pathA) || !trace(rayB, pathB))
        return false;
    a = pathA.data[n - 2];
    b = pathB.data[n - 2];
    crossings = Crossings(pathA, pathB, n - 2);
    return true;
}

// Angular magnification of a system with object and image at infinity.
void AfocalMagnification(TOpticalSystem& system)
{
    TOpticalSystemInformation& info = system.Info;
    const double D = info.EntrancePupilDiameter;
    info.Magnification = info.ExitPupilDiameter != 0 ? D / info.ExitPupilDiameter : 0;
    TCurrentRay a = system.SetupRay(0, 0, 0, 0), b = system.SetupRay(0.0001, 0, 0, 0);
    a.IgnoreApertures = b.IgnoreApertures = 1;
    const double alpha0 = SlopeAngle(system.ToSurfaceFrame(0, a.Point, a.Direction).Direction) -
                          SlopeAngle(system.ToSurfaceFrame(0, b.Point, b.Direction).Direction);
    system.TraceRay(a, 1, nullptr, 0);
    system.TraceRay(b, 1, nullptr, 0);
    if (!Arrived(a) || !Arrived(b) || alpha0 == 0)
        return;
    const double m = (SlopeAngle(a.Direction) - SlopeAngle(b.Direction)) / alpha0;
    if (m == 0 || !std::isfinite(m))
        return;
    info.Magnification = m;
    info.ExitPupilDiameter = std::fabs(D / m);
}

// Lateral magnification of a system with object and image at finite
// distances.
void FiniteMagnification(TOpticalSystem& system)
{
    TCurrentRay a = system.SetupRay(0, 0, 0, 0), b = system.SetupRay(0.0001, 0, 0, 0);
    a.IgnoreApertures = b.IgnoreApertures = 1;
    const double dy0 = b.Point.y - a.Point.y;
    system.TraceRay(a, 1, nullptr, 0);
    system.TraceRay(b, 1, nullptr, 0);
    system.Info.Magnification = std::fabs(dy0) < DirectionZero ? 0 : (b.Point.y - a.Point.y) / dy0;
}

// 1, or -1 when a trace failed (the values then stay as they were).
int ComputeFirstOrder(TOpticalSystem& system, bool realRays)
{
    TOpticalSystemInformation& info = system.Info;
    const int n = system.SurfaceCount();
    TIntersectionPoint a, b;
    int crossings;
    double h;
    if (!TraceFirstOrderPair(system, realRays, a, b, crossings, h))
        return -1;
    const DPOINT3 pa{a.Point.x, a.Point.y, 0}, pb{b.Point.x, b.Point.y, 0};
    const DPOINT3 da{a.Direction.x, a.Direction.y, 0}, db{b.Direction.x, b.Direction.y, 0};

    const double cosine = Dot(da, db), sine2 = 1 - cosine * cosine;
    if (sine2 < DirectionZero) {
        info.FocalLength = 0;
    } else {
        // Positive when B leaves turned towards the side of A it entered on.
        // B running towards A at the last surface shows that only while it
        // has not crossed A on the way: behind an image inside the train
        // (a relay), or at an image plane at or past the focus, it runs
        // towards A from the other side or away from it.
        const double sign = (Dot(pa - pb, db - da) >= 0) == (crossings % 2 == 0) ? 1 : -1;
        info.FocalLength = sign * h * cosine / std::sqrt(sine2);
    }

    // Where the two rays cross in the plane, found from the lines
    // themselves, so that rays running across the axis after a fold meet
    // as well as any other.
    const double cross = Cross(da, db).z;
    if (std::fabs(cross) < DirectionZero) {
        info.BackFocalDistance = 0;
    } else {
        const double t = Cross(pb - pa, db).z / cross;
        const DPOINT3 focus = pa + da * t;
        const DPOINT3 vertex = system.Surfaces.data[n - 2]->General.Vertex;
        const double dx = focus.x - vertex.x, dy = focus.y - vertex.y;
        const double distance = std::sqrt(dx * dx + dy * dy);
        info.BackFocalDistance = dx * da.x + dy * da.y >= 0 ? distance : -distance;
    }

    if (!info.ObjectFinite && !info.ImageFinite)
        AfocalMagnification(system);
    else if (!info.ObjectFinite || !info.ImageFinite)
        info.Magnification = 0;
    else
        FiniteMagnification(system);
    return 1;
}

}  // namespace

int TOpticalSystem::Update(double beamY, double beamZ)
{
    if (!SystemModified)
        return 1;
    SystemModified = 0;
    if (SurfaceCount() < 2) {
        Info.FocalLength = 0;
        Info.BackFocalDistance = 0;
        return -1;
    }
    const NeutralLastSurface neutral(*this);
    const int r = FindChiefRay(beamY, beamZ);
    if (r >= 1)
        ComputeFirstOrder(*this, Info.FirstOrderByRealRays != 0);
    return r;
}

int TOpticalSystem::TraceParaxialRay(TCurrentRay& ray, int first, int last, Mem<TIntersectionPoint>* path)
{
    const int n = SurfaceCount();
    if (n == 0)
        return 0;
    const bool keep = ray.Status < 0;
    if (last < 0 || last > n - 1)
        last = n - 1;
    if (first < 0)
        first = 0;
    if (first >= n)
        first = n - 1;
    const int backwards = last < first;
    const int step = backwards ? -1 : 1;
    const int count = std::abs(last - first) + 1;
    if (path && path->rows * path->cols != count)
        path->Resize(count, 1);
    for (int k = first, r = 0;; k += step, ++r) {
        if (Surfaces.data[k]->TraceParaxial(ray, backwards) < 0)
            return 0;
        if (path)
            path->data[r] = TIntersectionPoint{ray.Point, ray.Direction};
        if (k == last)
            break;
    }
    if (!keep) {
        const TIntersectionPoint local = ToSurfaceFrame(last, ray.Point, ray.Direction);
        ray.Point = local.Point;
        ray.Direction = local.Direction;
        if (ray.Direction.x == 0)
            return 0;
    }
    return 1;
}
