// Initialisation and sampling of a light source. Every sample is drawn by
// rejection: an element chosen by weight, a point in it, a direction, and a
// new attempt while the location limits, the screens or (for the solid's
// hidden faces) the other triangles refuse it.
#include "lightsource/sampling.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/progress.h"
#include "core/winutil.h"
#include "lightsource/light_source.h"
#include "platform/system/clock.h"
#include "platform/user/msgbox.h"

namespace {

constexpr double TwoPi = 6.283185307179586;
// A triangle faces +x when its normal's x component reaches this.
constexpr double FacingLimit = 1e-6;
// A plane nearer than this along the ray does not hit it.
constexpr double HitDistance = 1e-9;

// A fraction in [0, 1] from the next draw.
double Fraction()
{
    return RandomDraw() / WeightScale;
}

Vector Point(double x, double y, double z)
{
    Vector v(3);
    v.data[0] = x, v.data[1] = y, v.data[2] = z;
    return v;
}

// What the hit test reads of a triangle, in one block for the n^2 loop.
struct HitPlane {
    double a[3], e1[3], e2[3], n[3];
    double dot11, dot22, dot12, det;

    explicit HitPlane(const TTriangle& t)
        : dot11(t.Dot11), dot22(t.Dot22), dot12(t.Dot12), det(t.Det)
    {
        std::copy_n(t.VertexA.data, 3, a);
        std::copy_n(t.Edge1.data, 3, e1);
        std::copy_n(t.Edge2.data, 3, e2);
        std::copy_n(t.Normal.data, 3, n);
    }

    bool IsNotHit(const double* d, const double* p) const
    {
        if (det == 0)
            return true;
        const double dn = d[0] * n[0] + d[1] * n[1] + d[2] * n[2];
        if (dn == 0)
            return true;
        const double t = -((p[0] - a[0]) * n[0] + (p[1] - a[1]) * n[1] + (p[2] - a[2]) * n[2]) / dn;
        if (t < HitDistance)
            return true;
        double q[3];
        for (int k = 0; k < 3; ++k)
            q[k] = p[k] + t * d[k] - a[k];
        const double f1 = q[0] * e1[0] + q[1] * e1[1] + q[2] * e1[2];
        const double f2 = q[0] * e2[0] + q[1] * e2[1] + q[2] * e2[2];
        const double u = (f1 * dot22 - f2 * dot12) / det;
        const double v = (f2 * dot11 - f1 * dot12) / det;
        return !(u >= 0 && v >= 0 && u + v <= 1);
    }
};

// The transverse box of a triangle, widened by a margin far above rounding:
// a ray along +x whose (y, z) lies outside it cannot be found to hit the
// triangle, so the full test is skipped.
struct TransverseBox {
    double ymin, ymax, zmin, zmax;

    explicit TransverseBox(const TTriangle& t)
    {
        const double ys[3] = {t.VertexA.data[1], t.VertexB.data[1], t.VertexC.data[1]};
        const double zs[3] = {t.VertexA.data[2], t.VertexB.data[2], t.VertexC.data[2]};
        ymin = *std::min_element(ys, ys + 3), ymax = *std::max_element(ys, ys + 3);
        zmin = *std::min_element(zs, zs + 3), zmax = *std::max_element(zs, zs + 3);
        const double size = std::max({ymax - ymin, zmax - zmin, std::fabs(ymin), std::fabs(ymax), std::fabs(zmin),
                                      std::fabs(zmax)});
        const double margin = 1e-6 * size + 1e-12;
        ymin -= margin, ymax += margin, zmin -= margin, zmax += margin;
    }

    bool Holds(double y, double z) const { return y >= ymin && y <= ymax && z >= zmin && z <= zmax; }
};

// True when no triangle but the one numbered self is hit by the ray from p
// along +x.
bool SeenFromFront(const std::vector<HitPlane>& planes, const std::vector<TransverseBox>& boxes, int self,
                   const double* p)
{
    static const double alongX[3] = {1, 0, 0};
    const int n = static_cast<int>(planes.size());
    for (int j = 0; j < n; ++j)
        if (j != self && boxes[j].Holds(p[1], p[2]) && !planes[j].IsNotHit(alongX, p))
            return false;
    return true;
}

// Running sums of Area as Cumulative, scaled to the draw range.
bool WeighByArea(Mem<TTriangle>& list)
{
    double sum = 0;
    for (int i = 0; i < ListCount(list); ++i) {
        sum += list.data[i].Area;
        list.data[i].Cumulative = sum;
    }
    return ScaleWeights(list);
}

void CopyTo(const Vector& from, DPOINT3& to)
{
    to = DPOINT3{from.data[0], from.data[1], from.data[2]};
}

}  // namespace

void TTriangle::Prepare()
{
    Edge1 = VertexB - VertexA;
    Edge2 = VertexC - VertexA;
    const Vector cross = VectorCross(Edge1, Edge2);
    Area = VectorNorm(cross) / 2;
    if (Area != 0) {
        Normal = VectorUnit(cross);
        InPlaneU = VectorUnit(Edge1);
        InPlaneW = VectorCross(Normal, InPlaneU);
    }
    Dot11 = VectorDot(Edge1, Edge1);
    Dot22 = VectorDot(Edge2, Edge2);
    Dot12 = VectorDot(Edge1, Edge2);
    Det = Dot11 * Dot22 - Dot12 * Dot12;
    Unobstructed = 0;
}

Vector TTriangle::RandomPoint() const
{
    double s = Fraction();
    double t = Fraction();
    if (s + t > 1) {
        s = 1 - s;
        t = 1 - t;
    }
    Vector p(3);
    for (int k = 0; k < 3; ++k)
        p.data[k] = VertexA.data[k] + s * Edge1.data[k] + t * Edge2.data[k];
    return p;
}

Vector TTriangle::RandomDirection() const
{
    const double phi = RandomDraw() * TwoPi / WeightScale;
    const double c = std::sqrt(Fraction());
    const double q = std::sqrt(1 - c * c);
    const double u = q * std::cos(phi), w = q * std::sin(phi);
    Vector d(3);
    for (int k = 0; k < 3; ++k)
        d.data[k] = c * Normal.data[k] + u * InPlaneU.data[k] + w * InPlaneW.data[k];
    return d;
}

bool TTriangle::IsNotHit(const Vector& d, const Vector& p) const
{
    return HitPlane(*this).IsNotHit(d.data, p.data);
}

Vector TLightSourceZone::RandomPoint() const
{
    const Vector v = RandomInUnitBall();
    return Point(Z + (v.data[0] + 1) * Az / 2, v.data[1] * Ay / 2, v.data[2] * Ay / 2);
}

Vector RandomInUnitBall()
{
    for (;;) {
        const double x = 2 * Fraction() - 1;
        const double y = 2 * Fraction() - 1;
        const double z = 2 * Fraction() - 1;
        if (x * x + y * y + z * z <= 1)
            return Point(x, y, z);
    }
}

Vector RandomDirectionInCone(double cmin, double cmax)
{
    const double x = RandomUniform(cmin, cmax);
    const double phi = RandomUniform(0, 1) * TwoPi;
    const double r = std::sqrt(1 - x * x);
    return Point(x, std::cos(phi) * r, std::sin(phi) * r);
}

std::string ProgressTimesText(const char* format, std::uint32_t startTick, long long done, long long total)
{
    const std::uint32_t elapsed = static_cast<std::uint32_t>(GetTickCount()) - startTick;
    const std::uint32_t s = elapsed / 1000;
    const long long estimate = static_cast<long long>(std::floor(static_cast<double>(s) / done * total));
    char text[128];
    std::snprintf(text, sizeof text, format, static_cast<int>(elapsed / 60000), static_cast<int>(s % 60),
                  static_cast<int>(estimate / 60), static_cast<int>(estimate % 60));
    return text;
}

void TLightSource::Initialize()
{
    Initialized = 0;
    Samplable = false;
    ProgressGauge* gauge = ImageGauge;
    if (gauge)
        gauge->BeginAbortCheck();
    SetWaitCursor();

    const int n = ListCount(Triangles);
    Mem<TTriangle>(n, 1).Swap(VisibleTriangles);
    std::vector<HitPlane> planes;
    std::vector<TransverseBox> boxes;
    planes.reserve(n);
    boxes.reserve(n);
    for (int i = 0; i < n; ++i) {
        Triangles.data[i].Prepare();
        planes.emplace_back(Triangles.data[i]);
        boxes.emplace_back(Triangles.data[i]);
    }

    if (gauge)
        gauge->SetRange(0, n);
    const std::uint32_t start = GetTickCount();
    const int step = std::max(1, n / 200);
    std::vector<int> seen;  // the triangles found visible, in order
    bool stopped = false;
    for (int i = 0; i < n && !stopped; ++i) {
        if (gauge && i % step == 0) {
            gauge->SetStageText(
                ProgressTimesText("Source init. Times: elapsed- %02d:%02d, estimated- %02d:%02d", start, i + 1, n)
                    .c_str());
            if (!gauge->SetValueAndCheck(i + 1)) {
                stopped = true;
                break;
            }
        }
        TTriangle& t = Triangles.data[i];
        if (t.Normal.data[0] < FacingLimit || t.Area == 0)
            continue;
        const double centroid[3] = {(t.VertexA.data[0] + t.VertexB.data[0] + t.VertexC.data[0]) / 3,
                                    (t.VertexA.data[1] + t.VertexB.data[1] + t.VertexC.data[1]) / 3,
                                    (t.VertexA.data[2] + t.VertexB.data[2] + t.VertexC.data[2]) / 3};
        if (SeenFromFront(planes, boxes, i, centroid)) {
            VisibleTriangles.data[seen.size()] = t;
            seen.push_back(i);
        }
    }

    if (!stopped) {
        const int kept = static_cast<int>(seen.size());
        VisibleTriangles.Resize(kept, 1);
        WeighByArea(VisibleTriangles);
        Samplable = WeighByArea(Triangles);
        // Only the visible triangles skip the blocking test: a ray of a
        // hidden or back face must not shine through the solid's front.
        for (int k = 0; k < kept; ++k) {
            VisibleTriangles.data[k].Unobstructed = 1;
            Triangles.data[seen[k]].Unobstructed = 1;
        }
        if (gauge)
            gauge->EndAbortCheck(false);
        Initialized = 1;
    }
    SetArrowCursor();
}

bool TLightSource::IsUnblocked(const Vector& d, const Vector& p) const
{
    for (int i = 0; i < ListCount(Triangles); ++i)
        if (!Triangles.data[i].IsNotHit(d, p))
            return false;
    return true;
}

bool TLightSource::SampleZonesRay(Vector& direction, Vector& point) const
{
    if (!Samplable || !HasWeights(Zones))
        return false;
    for (int attempt = 0; attempt < MaxSampleAttempts; ++attempt) {
        const TLightSourceZone& zone = Zones.data[WeightedChoice(Zones, RandomDraw())];
        Vector p = zone.RandomPoint();
        if (!CheckLocation(p))
            continue;
        Vector d = RandomDirectionInCone(CosMin, CosMax);
        if (!CheckScreens(d, p))
            continue;
        direction = d;
        point = p;
        return true;
    }
    return false;
}

bool TLightSource::SampleSolidRay(Vector& direction, Vector& point, int& object) const
{
    if (!Samplable || !HasWeights(Triangles))
        return false;
    for (int attempt = 0; attempt < MaxSampleAttempts; ++attempt) {
        const TTriangle& t = Triangles.data[WeightedChoice(Triangles, RandomDraw())];
        Vector p = t.RandomPoint();
        if (!CheckLocation(p))
            continue;
        Vector d = t.RandomDirection();
        if (!CheckScreens(d, p) || (t.Unobstructed != 1 && !IsUnblocked(d, p)))
            continue;
        direction = d;
        point = p;
        object = t.ObjectIndex;
        return true;
    }
    return false;
}

bool TLightSource::SampleVisiblePoint(Vector& point, Vector& normal, int& object) const
{
    if (!Samplable || !HasWeights(VisibleTriangles))
        return false;
    for (int attempt = 0; attempt < MaxSampleAttempts; ++attempt) {
        const TTriangle& t = VisibleTriangles.data[WeightedChoice(VisibleTriangles, RandomDraw())];
        Vector p = t.RandomPoint();
        if (!CheckLocation(p))
            continue;
        point = p;
        normal = t.Normal;
        object = t.ObjectIndex;
        return true;
    }
    MessageBox(nullptr, "Incorrect limitations!!", " ", MB_OK);
    return false;
}

bool TLightSource::SampleZonesPoint(Vector& point, int& zone) const
{
    if (!Samplable || !HasWeights(Zones))
        return false;
    for (int attempt = 0; attempt < MaxSampleAttempts; ++attempt) {
        Vector p = Zones.data[WeightedChoice(Zones, RandomDraw())].RandomPoint();
        if (!CheckLocation(p))
            continue;
        zone = -1;
        for (int k = ListCount(Zones) - 1; k >= 0 && zone < 0; --k)
            if (Zones.data[k].Inside(p.data[0], p.data[1], p.data[2]))
                zone = k;
        point = p;
        return true;
    }
    return false;
}

bool TLightSource::GenerateRay(DPOINT3& direction, DPOINT3& point, int& object) const
{
    Vector d, p;
    bool drawn = false;
    if (Type == 0) {
        drawn = SampleZonesRay(d, p);
        object = -1;
    } else if (Type == 1) {
        drawn = SampleSolidRay(d, p, object);
    }
    if (drawn) {
        CopyTo(d, direction);
        CopyTo(p, point);
    }
    return drawn;
}
