// Setting rays up from field and pupil coordinates, one by one or for many
// pupil points of one field point at once, and finding the stop, both
// pupils and the chief ray of a field point.

#include <cmath>
#include <cstdio>

#include "model/glassref.h"
#include "model/system.h"
#include "trace/frames.h"
#include "trace/raybatch.h"

STRING PendingStatusMessage;
STRING& LastTraceWarning = PendingStatusMessage;

namespace {

thread_local STRING* WarningSink = nullptr;

}  // namespace

STRING* RedirectChiefRayWarnings(STRING* sink)
{
    STRING* const before = WarningSink;
    WarningSink = sink;
    return before;
}

namespace {

constexpr double DegreesToRadians = 0.01745329251994;
constexpr double HalfPi = 1.5707963267948966;

// The tangent of an angle in degrees. Fields on the axis and meridional
// fields have zero components: tan(+-0) is +-0, so those skip the call.
double TanDegrees(double a)
{
    const double radians = a * DegreesToRadians;
    return a == 0 ? radians : std::tan(radians);
}

// The unit direction sign * (1, ty, tz).
DPOINT3 SlopeDirection(double ty, double tz, double sign)
{
    const double c = sign / std::sqrt(1 + ty * ty + tz * tz);
    return {c, c * ty, c * tz};
}

// A ray given in the frame of surface s, in system coordinates.
TCurrentRay RayFromFrame(const TSurface& s, const DPOINT3& start, const DPOINT3& direction)
{
    TCurrentRay ray;
    ray.Point = s.General.Vertex + s.Rotate(start, 1);
    ray.Direction = s.Rotate(direction, 1);
    Normalize(ray.Direction);
    ray.Status = 1;
    return ray;
}

TCurrentRay OutOfRange()
{
    TCurrentRay ray;
    ray.Status = -5;
    ray.Direction = {};
    return ray;
}

double Slope(const DPOINT3& d) { return d.y / d.x; }

// Half of the outer aperture in y, and its centre.
double HalfHeight(const TOpticalSystem& system, int i) { return system.Surfaces.data[i]->General.HalfDextY; }
double Centre(const TOpticalSystem& system, int i) { return system.Surfaces.data[i]->General.BoundPosYExt; }

// Axial depth of the aperture edge of surface i at +-h, against its vertex.
double EdgeSag(TOpticalSystem& system, int i, double h)
{
    TSurface& s = *system.Surfaces.data[i];
    return (s.PointAt(h).x + s.PointAt(-h).x) / 2 - s.General.Vertex.x;
}

// Number of records of a path before its stop record.
int PathLength(const Mem<TIntersectionPoint>& path)
{
    const int n = path.rows * path.cols;
    int k = 0;
    while (k < n && !IsStopRecord(path.data[k]))
        ++k;
    return k;
}

// The image of the aperture of surface i through the surfaces before it,
// seen from the object side: its radius r and axial place L in the frame of
// surface 0. False when the probes do not give one.
bool ImageOfAperture(TOpticalSystem& system, int i, double h, double& r, double& L)
{
    const double ci = Centre(system, i), cp = Centre(system, i - 1);
    TCurrentRay a = system.SetupRayToSurface(-i, ci, 0, cp, 0, 0);
    TCurrentRay b = system.SetupRayToSurface(-i, ci, 0, cp + 0.001 * HalfHeight(system, i - 1), 0, 0);
    const double sag = EdgeSag(system, i, h);
    for (TCurrentRay* ray : {&a, &b}) {
        ray->Point.x -= sag * a.Direction.x;
        ray->Point.y -= sag * a.Direction.y;
    }
    const TSurface& s = *system.Surfaces.data[i];
    const DPOINT3 da = s.Rotate(a.Direction, 0), db = s.Rotate(b.Direction, 0);
    if (da.x == 0 || db.x == 0)
        return false;
    const double inner = Slope(da) - Slope(db);
    if (!system.TraceParaxialRay(a, i - 1, 0, nullptr) || !system.TraceParaxialRay(b, i - 1, 0, nullptr))
        return false;
    if (a.Direction.x == 0 || b.Direction.x == 0)
        return false;
    const double outer = Slope(a.Direction) - Slope(b.Direction);
    if (outer == 0)
        return false;
    const double m = inner / outer * s.General.IndexInFront / system.Surfaces.data[0]->General.IndexBehind;
    r = h * m;
    L = (b.Point.y - a.Point.y) / outer;
    return true;
}

// The stop s imaged through the surfaces behind it, from the point of its
// axis at depth sag: the exit pupil's place x in the frame of the last
// surface and the magnification m. -1 when a paraxial trace fails, 0 when
// the probes give no image.
int ImageOfStop(TOpticalSystem& system, int s, double sag, double& x, double& m)
{
    const int n = system.SurfaceCount();
    const double cs = Centre(system, s), cn = Centre(system, s + 1);
    TCurrentRay a = system.SetupRayToSurface(s, cs, 0, cn, 0, 0);
    TCurrentRay b = system.SetupRayToSurface(s, cs, 0, cn + 0.001 * HalfHeight(system, s + 1), 0, 0);
    for (TCurrentRay* ray : {&a, &b}) {
        ray->Point.x += sag * a.Direction.x;
        ray->Point.y += sag * a.Direction.y;
    }
    const TSurface& stop = *system.Surfaces.data[s];
    const DPOINT3 da = stop.Rotate(a.Direction, 0), db = stop.Rotate(b.Direction, 0);
    const double inner = Slope(da) - Slope(db);
    if (!system.TraceParaxialRay(a, s + 1, n - 1, nullptr) || !system.TraceParaxialRay(b, s + 1, n - 1, nullptr))
        return -1;
    const double outer = Slope(a.Direction) - Slope(b.Direction);
    if (outer == 0 || !std::isfinite(inner))
        return 0;
    m = inner / outer * stop.General.IndexBehind / system.Surfaces.data[n - 1]->General.IndexInFront;
    x = (b.Point.y - a.Point.y) / outer;
    return 1;
}

}  // namespace

TFieldRays::TFieldRays(TOpticalSystem& system, double fieldY, double fieldZ)
    : system(system), fieldY(fieldY), fieldZ(fieldZ)
{
    if (system.SurfaceCount() == 0) {
        empty = true;
        return;
    }
    TSurface& s0 = *system.Surfaces.data[0];
    const DPOINT3 p = s0.PointAt3D(fieldY, fieldZ);
    x0 = s0.Rotate(p - s0.General.Vertex, 0).x;
    if (!system.Info.ObjectFinite) {
        ty = TanDegrees(fieldY);
        tz = TanDegrees(fieldZ);
        direction = s0.Rotate(SlopeDirection(ty, tz, 1), 1);
        Normalize(direction);
    }
}

TCurrentRay TFieldRays::Ray(double pupilY, double pupilZ) const
{
    if (empty)
        return OutOfRange();
    const TSurface& s0 = *system.Surfaces.data[0];
    const DPOINT3& pupil = system.Info.EntrancePupil;
    const double L = pupil.x;
    if (!system.Info.ObjectFinite) {
        TCurrentRay ray;
        ray.Point = s0.General.Vertex + s0.Rotate({x0, pupil.y + pupilY - L * ty, pupil.z + pupilZ - L * tz}, 1);
        ray.Direction = direction;
        return ray;
    }
    const double d = L - x0;
    double ay = 0, az = 0;
    if (d != 0) {
        ay = std::atan((pupil.y + pupilY - fieldY) / d);
        az = std::atan((pupil.z + pupilZ - fieldZ) / d);
    } else if (system.Info.EntrancePupilDiameter != 0) {
        // The object lies in the pupil plane: the pupil edge at 90 degrees.
        const double half = system.Info.EntrancePupilDiameter / 2;
        ay = HalfPi * pupilY / half;
        az = HalfPi * pupilZ / half;
    }
    return RayFromFrame(s0, {x0, fieldY, fieldZ}, SlopeDirection(std::tan(ay), std::tan(az), 1));
}

void TFieldRays::Row(double pupilY, double z0, double dz, int count, TRayBatch& out) const
{
    out.Resize(count);
    if (empty || system.Info.ObjectFinite) {
        for (int i = 0; i < count; ++i)
            out.Set(i, Ray(pupilY, z0 + i * dz));
        return;
    }
    // Ray's parallel beam written straight into the arrays.
    const TSurface& s0 = *system.Surfaces.data[0];
    const DPOINT3& pupil = system.Info.EntrancePupil;
    const double L = pupil.x, y = pupil.y + pupilY - L * ty;
    const TCurrentRay start;
    for (int i = 0; i < count; ++i) {
        const DPOINT3 p = s0.General.Vertex + s0.Rotate({x0, y, pupil.z + (z0 + i * dz) - L * tz}, 1);
        out.X[i] = p.x;
        out.Y[i] = p.y;
        out.Z[i] = p.z;
        out.DX[i] = direction.x;
        out.DY[i] = direction.y;
        out.DZ[i] = direction.z;
        out.SegmentLength[i] = start.SegmentLength;
        out.Stopped[i] = start.Stopped;
        out.Status[i] = start.Status;
        out.FailedSurface[i] = start.FailedSurface;
    }
}

TCurrentRay TOpticalSystem::SetupRay(double fieldY, double fieldZ, double pupilY, double pupilZ)
{
    return TFieldRays(*this, fieldY, fieldZ).Ray(pupilY, pupilZ);
}

void TOpticalSystem::SetupRays(double fieldY, double fieldZ, const double* pupilY, const double* pupilZ, int count,
                               TRayBatch& batch)
{
    const TFieldRays field(*this, fieldY, fieldZ);
    batch.Resize(count);
    for (int i = 0; i < count; ++i)
        batch.Set(i, field.Ray(pupilY[i], pupilZ[i]));
}

int TOpticalSystem::TracePupilRow(double beamY, double beamZ, double y, double z0, double dz, int count,
                                  TRayBatch& out)
{
    return TPupilRows(*this, beamY, beamZ).Trace(y, z0, dz, count, out);
}

TCurrentRay TOpticalSystem::SetupRayFromPoint(int i, double y, double z, double angleY, double angleZ)
{
    const int k = std::abs(i);
    if (k > SurfaceCount() - 1)
        return OutOfRange();
    return RayFromFrame(*Surfaces.data[k], {0, y, z},
                        SlopeDirection(std::tan(angleY), std::tan(angleZ), i >= 0 ? 1 : -1));
}

TCurrentRay TOpticalSystem::SetupRayToSurface(int i, double a, double b, double c, double d, int anglesMode)
{
    const int n = SurfaceCount();
    const int from = std::abs(i);
    if (from > n - 1)
        return OutOfRange();
    const int s = i >= 0 ? 1 : -1;
    // The first surface in that direction at a non-zero axial distance.
    int k = from + s;
    DPOINT3 Q;
    bool found = false;
    for (int j = from + s; j >= 0 && j < n; j += s) {
        Q = GetSurfacePosition(j, from, 0);
        if (Q.x != 0) {
            k = j;
            found = true;
            break;
        }
    }
    DPOINT3 start, direction;
    if (anglesMode == 0) {
        start = {0, a, b};
        if (found) {
            direction = SlopeDirection((Q.y + c - a) / Q.x, (Q.z + d - b) / Q.x, Q.x >= 0 ? 1 : -1);
        } else {
            double h = k >= 0 && k < n ? HalfHeight(*this, k) : 0;
            if (h == 0)
                h = 1.0;
            direction = SlopeDirection(std::tan(HalfPi * c / h), std::tan(HalfPi * d / h), 1);
        }
    } else {
        const double ty = TanDegrees(a), tz = TanDegrees(b);
        direction = SlopeDirection(ty, tz, s);
        start = {0, Q.y + c - Q.x * ty, Q.z + d - Q.x * tz};
    }
    return RayFromFrame(*Surfaces.data[from], start, direction);
}

int TOpticalSystem::FindChiefRay(double beamY, double beamZ)
{
    const int n = SurfaceCount();
    if (n < 2 || !FindNonTransparentGlasses().empty())
        return -1;
    TOpticalSystemInformation& info = Info;
    bool stopFixed = info.Naper > 0 && !info.AutoSetPupilParameters;
    const bool pupilFixed = info.Dentr > 0 && !info.AutoSetPupilParameters;
    double best = 1e18;
    info.StopSurface = info.ObjectFinite ? 1 : 0;
    if (stopFixed && info.Naper <= n)
        info.StopSurface = info.Naper - 1;
    else
        stopFixed = false;
    double L = 0, D = 2 * HalfHeight(*this, 1);

    // Candidates for the stop, each imaged into object space.
    const int last = info.ImageFinite ? n - 2 : n - 1;
    int first = 1, top = last;
    if (last == 0) {
        info.EntrancePupil = info.ObjectFinite ? GetSurfacePosition(1, 0, 0) : DPOINT3{};
        info.ExitPupil = {};
        L = info.EntrancePupil.x;
        D = 2 * HalfHeight(*this, info.ObjectFinite ? 1 : 0);
    }
    if (stopFixed) {
        first = top = info.StopSurface;
        if (first == 0)
            first = 1;
    }
    for (int i = top; i >= first; --i) {
        const double h = stopFixed && pupilFixed ? info.Dentr / 2 : HalfHeight(*this, i);
        double r, Li;
        if (!ImageOfAperture(*this, i, h, r, Li))
            continue;
        double q = std::fabs(r);
        if (info.ObjectFinite)
            q = Li == 0 ? 1e18 : std::fabs(r) / std::fabs(Li);
        if (q <= best) {
            best = q;
            info.StopSurface = i;
            L = Li;
            D = 2 * std::fabs(r);
        }
    }
    const double h0 = HalfHeight(*this, 0);
    if (!info.ObjectFinite && h0 < best && !stopFixed) {
        info.StopSurface = 0;
        L = 0;
        if (!pupilFixed)
            D = 2 * h0;
    }

    // Exit pupil: the stop imaged through the surfaces behind it. With both
    // the stop and the entrance pupil given, the pupil fills only part of the
    // stop, the part imaged in the search above: its image is the exit pupil.
    const int s = info.StopSurface;
    const double hs = HalfHeight(*this, s), cs = Centre(*this, s);
    const double hFilled = stopFixed && pupilFixed ? info.Dentr / 2 : hs;
    const double sagS = EdgeSag(*this, s, hs);
    info.ExitPupil.x = 0;
    info.ExitPupilDiameter = 2 * hFilled;
    if (s <= n - 2) {
        double x, m;
        const int image = ImageOfStop(*this, s, sagS, x, m);
        if (image < 0)
            return -1;
        if (image) {
            info.ExitPupil.x = x;
            info.ExitPupilDiameter = 2 * std::fabs(hFilled * m);
        }
        // The filled part's edge may lie at another depth of a curved stop;
        // the pupil's place stays that of the whole stop.
        const double sagFilled = hFilled == hs ? sagS : EdgeSag(*this, s, hFilled);
        if (sagFilled != sagS) {
            const int filled = ImageOfStop(*this, s, sagFilled, x, m);
            if (filled < 0)
                return -1;
            if (filled)
                info.ExitPupilDiameter = 2 * std::fabs(hFilled * m);
        }
    }
    info.EntrancePupil.x = L;
    info.EntrancePupilDiameter = D;

    // Chief ray: aim heights at surface 1 around its aperture centre until
    // rays pass the stop centre on both sides.
    double H = HalfHeight(*this, 1);
    if (info.ObjectFinite && L != 0) {
        const double h1 = D / 2 / L * Abs(GetSurfacePosition(1, 0, 0)) + h0;
        if (H < h1)
            H = 1.2 * h1;
    }
    const double step = H / 10, c1 = Centre(*this, 1);
    const int anglesMode = info.ObjectFinite ? 0 : 1;
    double bestPos = 1e20, bestNeg = 1e20, yPos = 0, yNeg = 0;
    bool positive = false, negative = false;
    Mem<TIntersectionPoint> path;
    for (int j = 0; j <= 10 && !(positive && negative); ++j) {
        for (int side : {-1, 1}) {
            const double y = c1 + side * j * step;
            TCurrentRay ray = SetupRayToSurface(0, beamY, beamZ, y, 0, anglesMode);
            ray.IgnoreApertures = 1;
            TraceRay(ray, 1, &path, 0);
            if ((ray.Status != 1 && ray.Status != -1 && ray.Status != -2) || PathLength(path) <= s)
                continue;
            const TIntersectionPoint T = ToSurfaceFrame(s, path.data[s]);
            const DPOINT3 d = ToSurfaceFrame(s, path.data[s > 0 ? s - 1 : 0]).Direction;
            const double e = (T.Point.y - cs) + sagS * Slope(d);
            if (std::fabs(e) < 1e-5) {
                bestPos = bestNeg = 0;
                yPos = yNeg = y;
                positive = negative = true;
            } else if (e > 0 && e < bestPos) {
                bestPos = e;
                yPos = y;
                positive = true;
            } else if (e < 0 && std::fabs(e) < std::fabs(bestNeg)) {
                bestNeg = e;
                yNeg = y;
                negative = true;
            }
        }
    }

    int result = 0;
    if (positive && negative) {
        const double y = bestNeg == bestPos ? yNeg : yNeg - (yPos - yNeg) * bestNeg / (bestPos - bestNeg);
        TCurrentRay chief = SetupRayToSurface(0, beamY, beamZ, y, 0, anglesMode);
        chief.IgnoreApertures = 1;
        const TIntersectionPoint u = ToSurfaceFrame(0, chief.Point, chief.Direction);
        info.EntrancePupil.y = L * u.Direction.y / u.Direction.x + u.Point.y;
        info.EntrancePupil.z = L * u.Direction.z / u.Direction.x + u.Point.z;
        TraceRay(chief, 1, nullptr, 0);
        if (chief.Direction.x == 0) {
            result = -1;
        } else {
            const double X = info.ExitPupil.x;
            info.ExitPupil.y = X * chief.Direction.y / chief.Direction.x + chief.Point.y;
            info.ExitPupil.z = X * chief.Direction.z / chief.Direction.x + chief.Point.z;
            result = 1;
        }
    }
    if (result < 0) {
        info.EntrancePupil.y = info.EntrancePupil.z = 0;
        info.ExitPupil.y = info.ExitPupil.z = 0;
    }
    if (pupilFixed) {
        const double ratio = info.EntrancePupilDiameter > 0 ? info.Dentr / info.EntrancePupilDiameter : 1.0;
        info.EntrancePupilDiameter = info.Dentr;
        info.ExitPupilDiameter *= ratio;
    }
    info.Dentr = info.EntrancePupilDiameter;
    info.Naper = info.StopSurface + 1;
    if (result < 1) {
        char text[96];
        std::snprintf(text, sizeof text, "Chief ray in beam %g does not pass!", beamY);
        (WarningSink ? *WarningSink : PendingStatusMessage) = text;
    }
    return result;
}
