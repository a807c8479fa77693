// The trace of one real ray through a whole system: surface after surface,
// with the path records, the light pipes, the reference ray and the optical
// path difference and transmission of rays measured against it.

#include <cmath>

#include "model/system.h"
#include "trace/frames.h"

namespace {

// Writes the records of one path into a caller's list. The list keeps its
// block from call to call: it is cut to the records written and grows by
// doubling within the block it keeps, so a list reused ray after ray is
// written in place, and allocates only for a path longer than any before.
class TPathRecorder {
public:
    TPathRecorder(Mem<TIntersectionPoint>* path, int expected) : path(path)
    {
        if (!path)
            return;
        if (expected < 1)
            expected = 1;
        if (path->cols != 1 || path->rows < expected)
            path->SetListRows(expected);
        capacity = path->rows;
    }

    void Record(const TCurrentRay& ray)
    {
        if (!path)
            return;
        Slot() = {ray.Point, ray.Direction};
        ++k;
    }
    // Ends the path with its one stop record: every way out of the trace
    // closes the path, so the record is written once, not per surface.
    void Close()
    {
        if (!path)
            return;
        Slot() = {{PathStopX, 0, 0}, {1, 0, 0}};
        path->SetListRows(++k);
    }

private:
    Mem<TIntersectionPoint>* path;
    int capacity = 0;
    int k = 0;  // records written

    TIntersectionPoint& Slot()
    {
        if (k == capacity) {
            capacity *= 2;
            path->SetListRows(capacity);
        }
        return path->data[k];
    }
};

// A ray that circles inside a pipe without moving along it (one running
// across the axis of a cylinder) would be reflected for ever: it is taken as
// lost at the reflection after this many, far more than any real pipe gives.
constexpr int MaxWallReflections = 10000;

// Follows a ray that left the surface before surface along the wall of the
// latter's light pipe until it reaches surface, then traces surface again.
// Each reflection at the wall is recorded; the segment length handed back
// runs from the previous surface along the whole way. Returns the surface's
// code, or 0 when the ray is lost through the wall.
int FollowPipe(TSurface& surface, TCurrentRay& ray, TPathRecorder& recorder, int& passed)
{
    double length = 0;
    for (int reflections = 0;; ++reflections) {
        const int r = surface.Pipe->TraceRay(ray);
        if (r == 0 || (r == -3 && reflections == MaxWallReflections))
            return 0;
        if (r == -3) {  // reflected at the wall
            length += ray.SegmentLength;
            recorder.Record(ray);
            ray.Status = 1;
            continue;
        }
        const int s = surface.TraceRay(ray);
        passed = s == 1;
        ray.SegmentLength += length;
        recorder.Record(ray);
        return s;
    }
}

}  // namespace

int TOpticalSystem::TraceRay(TCurrentRay& ray, int mode, Mem<TIntersectionPoint>* path, int first)
{
    const int n = SurfaceCount();
    if (first < 0)
        first = 0;
    const int kind = mode < 0 ? -mode : mode;
    TEikonalInfo& result = TraceResult;
    if (kind == 2) {
        result.Setup(*this, 1);
        ray.IgnoreApertures = 1;
    } else if (kind == 3) {
        result.Reset(1);
    }
    // A path difference needs a reference traced through as many surfaces.
    const bool measure = kind == 3 && result.RefSegments.rows * result.RefSegments.cols >= n;
    double L = Info.ObjectFinite ? 0 : Dot(ray.Point, ray.Direction);
    double T = 1;
    TPathRecorder recorder(path, n - first + 1);

    // Rays that ignore apertures make the trace go on past failures; rays of
    // a trace that goes on, or that may enter a pipe, ignore apertures.
    const int drawAllSetting = Info.DrawAllRays, ignoreSetting = ray.IgnoreApertures;
    const int pipes = Info.EnablePipe;
    int drawAll = drawAllSetting;
    if (ignoreSetting)
        drawAll = 1;
    else if (pipes || drawAll)
        ray.IgnoreApertures = 1;

    int passed = 1, s = 1, last = -1;
    TCurrentRay before;
    for (int i = first; i < n; ++i) {
        TSurface& surface = *Surfaces.data[i];
        last = i;
        if (pipes)
            before = ray;
        s = surface.TraceRay(ray);
        passed = passed && s == 1;
        if (ray.FailedSurface == 0 && s != 1)
            ray.FailedSurface = s == -2 ? -i : i;

        if (s == 1 || (!pipes && (s == -1 || s == -2))) {
            recorder.Record(ray);
            if (drawAll)
                s = 1;
        } else if (!surface.Pipe) {
            if (s != -4 && drawAll) {
                recorder.Record(ray);
                if (s != 0)
                    s = 1;
            }
        } else if (pipes && (s == -1 || s == -3 || s == -4)) {
            ray = before;
            s = FollowPipe(surface, ray, recorder, passed);
            if (s != 1 && s != 0) {
                // Shown a little past the point where it failed.
                ray.Point += ray.Direction * (surface.Pipe->General.HalfDextY / 3);
                recorder.Record(ray);
            }
        }
        if (s != 1)
            break;

        const TGeneralParameters& g = surface.General;
        if (kind == 2) {
            result.RefSegments.data[i] = ray.SegmentLength;
        } else if (measure) {
            const double ref = result.RefSegments.data[i];
            L += (ray.SegmentLength - ref) * (ref >= 0 ? 1 : -1) * std::fabs(g.IndexInFront);
        }
        if (g.IndexBehind / g.IndexInFront >= 0) {
            // Absorption of the medium crossed; Tau is an optical density per mm.
            const double density = std::fabs(ray.SegmentLength * g.Tau);
            if (density != 0)
                T *= std::pow(10.0, -density);
        } else {
            T *= g.Tau;  // reflectance of a mirror
        }
    }
    recorder.Close();

    if (mode > 0 && last >= 0) {
        const TSurface& s = *Surfaces.data[last];
        IntoSurfaceFrame(TiltMatrix(s), s.General.Vertex, ray.Point, ray.Direction);
    }
    if (kind == 2) {
        result.RefEndX = ray.Point.x;
        result.RefEndY = ray.Point.y;
        result.RefEndZ = ray.Point.z;
        result.RefDirection = ray.Direction;
        result.RefPathLength = L;
    } else if (kind == 3) {
        // The end point's distance from the reference's end: along the ray for
        // a finite image, else to the plane through it across the reference.
        const DPOINT3 step = ray.Point - DPOINT3{result.RefEndX, result.RefEndY, result.RefEndZ};
        const double d = Info.ImageFinite ? Dot(step, ray.Direction)
                                          : Dot(step, result.RefDirection) / Dot(ray.Direction, result.RefDirection);
        if (measure)
            result.PathDifference = (L - d) - result.RefPathLength;
        result.Transmission = T;
    }
    ray.IgnoreApertures = ignoreSetting;
    return (drawAllSetting || ignoreSetting) && s == 1 ? 1 : passed;
}
