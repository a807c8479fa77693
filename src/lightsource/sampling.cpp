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
    // Both ends can occur, so callers have to cope with exactly 0 and exactly 1.
    return RandomDraw() / WeightScale;
}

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
        // The margin grows with the coordinates, as rounding does; the constant part keeps it
        // positive when all of them are zero. A size of 100 widens each side by about 1e-4.
        const double margin = 1e-6 * size + 1e-12;
        ymin -= margin, ymax += margin, zmin -= margin, zmax += margin;
    }

    bool Holds(double y, double z) const { return y >= ymin && y <= ymax && z >= zmin && z <= zmax; }
};

// True when no triangle but the one numbered self is hit by the ray from p
// along +x.
bool SeenFromFront(const Mem<TTriangle>& triangles, const std::vector<TransverseBox>& boxes, int self,
                   const DPOINT3& p)
{
    const DPOINT3 alongX{1, 0, 0};
    const int n = static_cast<int>(boxes.size());
    for (int j = 0; j < n; ++j)
        if (j != self && boxes[j].Holds(p.y, p.z) && !triangles.data[j].IsNotHit(alongX, p))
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

void Store(const DPOINT3& from, Vector& to)
{
    // Resized only when needed, so a caller that reuses its vectors avoids a new allocation for
    // each sample.
    if (to.n != 3)
        to.SetSize(3);
    to.data[0] = from.x, to.data[1] = from.y, to.data[2] = from.z;
}

}  // namespace

void TTriangle::Prepare()
{
    Edge1 = VertexB - VertexA;
    Edge2 = VertexC - VertexA;
    // The vertex order decides which side the normal points to. A (0,0,0), B (0,3,0), C (0,0,4)
    // give the cross product (12,0,0), hence area 6 and a normal along +x.
    const Vector cross = VectorCross(Edge1, Edge2);
    Area = VectorNorm(cross) / 2;
    // A degenerate triangle has no direction to normalise. Its normal and in-plane axes keep their
    // former values, so users of them must check Area as well.
    if (Area != 0) {
        Normal = VectorUnit(cross);
        InPlaneU = VectorUnit(Edge1);
        InPlaneW = VectorCross(Normal, InPlaneU);
    }
    Dot11 = VectorDot(Edge1, Edge1);
    Dot22 = VectorDot(Edge2, Edge2);
    Dot12 = VectorDot(Edge1, Edge2);
    // Equals four times the squared area, 9 * 16 = 144 for edges of 3 and 4 at a right angle.
    // IsNotHit divides by it and treats 0 as never hit.
    Det = Dot11 * Dot22 - Dot12 * Dot12;
    Unobstructed = 0;
}

DPOINT3 TTriangle::RandomPoint() const
{
    double s = Fraction();
    double t = Fraction();
    // Two fractions cover the whole parallelogram of the edges. Points beyond the diagonal are
    // folded back into the triangle, which keeps the density even: 0.7 and 0.6 become 0.3 and 0.4.
    if (s + t > 1) {
        s = 1 - s;
        t = 1 - t;
    }
    const double* a = VertexA.data;
    const double *e1 = Edge1.data, *e2 = Edge2.data;
    return DPOINT3{a[0] + s * e1[0] + t * e2[0], a[1] + s * e1[1] + t * e2[1], a[2] + s * e1[2] + t * e2[2]};
}

DPOINT3 TTriangle::RandomDirection() const
{
    const double phi = RandomDraw() * TwoPi / WeightScale;
    // The square root turns an even draw into the cosine-weighted distribution: a fraction of 0.25
    // gives c = 0.5, a direction 60 degrees off the normal. The direction is then put together
    // from the axes that Prepare derived.
    const double c = std::sqrt(Fraction());
    const double q = std::sqrt(1 - c * c);
    const double u = q * std::cos(phi), w = q * std::sin(phi);
    const double *n = Normal.data, *iu = InPlaneU.data, *iw = InPlaneW.data;
    return DPOINT3{c * n[0] + u * iu[0] + w * iw[0], c * n[1] + u * iu[1] + w * iw[1], c * n[2] + u * iu[2] + w * iw[2]};
}

bool TTriangle::IsNotHit(const DPOINT3& d, const DPOINT3& p) const
{
    if (Det == 0)
        return true;
    const double *n = Normal.data, *a = VertexA.data, *e1 = Edge1.data, *e2 = Edge2.data;
    const double dn = d.x * n[0] + d.y * n[1] + d.z * n[2];
    if (dn == 0)
        return true;
    // Distance to the plane in units of d, a true length only for a unit direction. The limit
    // below also drops planes behind p and, for a ray starting on this triangle, its own plane.
    const double t = -((p.x - a[0]) * n[0] + (p.y - a[1]) * n[1] + (p.z - a[2]) * n[2]) / dn;
    if (t < HitDistance)
        return true;
    const double qx = p.x + t * d.x - a[0], qy = p.y + t * d.y - a[1], qz = p.z + t * d.z - a[2];
    const double f1 = qx * e1[0] + qy * e1[1] + qz * e1[2];
    const double f2 = qx * e2[0] + qy * e2[1] + qz * e2[2];
    // Solves for the hit point as A + u * Edge1 + v * Edge2. With perpendicular edges of 3 and 4
    // and a hit 1 along each, f1 = 3 and f2 = 4 give u = 48 / 144 = 1/3 and v = 36 / 144 = 1/4;
    // the sum is below 1, so it is a hit.
    const double u = (f1 * Dot22 - f2 * Dot12) / Det;
    const double v = (f2 * Dot11 - f1 * Dot12) / Det;
    return !(u >= 0 && v >= 0 && u + v <= 1);
}

DPOINT3 TLightSourceZone::RandomPoint() const
{
    const DPOINT3 v = RandomInUnitBall();
    // Stretches the unit ball onto the ellipsoid, the inverse of the scaling in Inside: v.x = -1
    // lands on Z and v.x = 1 on Z + Az.
    return DPOINT3{Z + (v.x + 1) * Az / 2, v.y * Ay / 2, v.z * Ay / 2};
}

DPOINT3 RandomInUnitBall()
{
    for (;;) {
        const double x = 2 * Fraction() - 1;
        const double y = 2 * Fraction() - 1;
        const double z = 2 * Fraction() - 1;
        // Points of the cube outside the ball are redrawn, not pulled in, because moving them
        // would make the density uneven. About 52 percent of the tries succeed.
        if (x * x + y * y + z * z <= 1)
            return DPOINT3{x, y, z};
    }
}

DPOINT3 RandomDirectionInCone(double cmin, double cmax)
{
    // Equal steps of the cosine cover equal solid angles, so an even draw of x spreads the
    // directions evenly over the cone about the x axis. Both limits must lie in [-1, 1], or the
    // root below fails.
    const double x = RandomUniform(cmin, cmax);
    const double phi = RandomUniform(0, 1) * TwoPi;
    const double r = std::sqrt(1 - x * x);
    return DPOINT3{x, std::cos(phi) * r, std::sin(phi) * r};
}

std::string ProgressTimesText(const char* format, std::uint32_t startTick, long long done, long long total)
{
    // The unsigned difference stays right when the tick counter wraps to 0 during the run.
    const std::uint32_t elapsed = static_cast<std::uint32_t>(GetTickCount()) - startTick;
    const std::uint32_t s = elapsed / 1000;
    // Estimates the whole duration, not the time left: 30 seconds for 50 of 200 gives 120, shown
    // as 02:00. done must not be 0, and format must take four int values.
    const long long estimate = static_cast<long long>(std::floor(static_cast<double>(s) / done * total));
    char text[128];
    std::snprintf(text, sizeof text, format, static_cast<int>(elapsed / 60000), static_cast<int>(s % 60),
                  static_cast<int>(estimate / 60), static_cast<int>(estimate % 60));
    return text;
}

void TLightSource::Initialize()
{
    // Cleared first, so that a run stopped halfway leaves a source that the samplers refuse.
    Initialized = 0;
    Samplable = false;
    ProgressGauge* gauge = ImageGauge;
    if (gauge)
        gauge->BeginAbortCheck();
    SetWaitCursor();

    const int n = ListCount(Triangles);
    Mem<TTriangle>(n, 1).Swap(VisibleTriangles);
    std::vector<TransverseBox> boxes;
    boxes.reserve(n);
    for (int i = 0; i < n; ++i) {
        // Every triangle is prepared before the visibility loop, since testing one reads the
        // derived fields and boxes of all the others.
        Triangles.data[i].Prepare();
        boxes.emplace_back(Triangles.data[i]);
    }

    if (gauge)
        gauge->SetRange(0, n);
    const std::uint32_t start = GetTickCount();
    // Limits the gauge to about 200 updates: 1000 triangles give a step of 5, and fewer than 200
    // give 1.
    const int step = std::max(1, n / 200);
    std::vector<int> seen;  // the triangles found visible, in order
    bool stopped = false;
    for (int i = 0; i < n; ++i) {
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
        const double* a = t.VertexA.data;
        const double *b = t.VertexB.data, *c = t.VertexC.data;
        // One ray from the centroid decides for the whole triangle; a partly covered face counts
        // as visible when its centroid is clear.
        const DPOINT3 centroid{(a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3, (a[2] + b[2] + c[2]) / 3};
        if (SeenFromFront(Triangles, boxes, i, centroid)) {
            VisibleTriangles.data[seen.size()] = t;
            seen.push_back(i);
        }
    }

    if (!stopped) {
        const int kept = static_cast<int>(seen.size());
        // The list was made for all n triangles and filled from the front, so this cuts off the
        // unused tail before the weights are summed.
        VisibleTriangles.Resize(kept, 1);
        WeighByArea(VisibleTriangles);
        Samplable = WeighByArea(Triangles);
        // Only the visible triangles skip the blocking test: a ray of a
        // hidden or back face must not shine through the solid's front.
        for (int k = 0; k < kept; ++k) {
            VisibleTriangles.data[k].Unobstructed = 1;
            // seen[k] is the place in Triangles from which visible entry k was copied. Both copies
            // need the mark, as the ray sampler draws from Triangles.
            Triangles.data[seen[k]].Unobstructed = 1;
        }
        if (gauge)
            gauge->EndAbortCheck(false);
        Initialized = 1;
    }
    SetArrowCursor();
}

bool TLightSource::IsUnblocked(const DPOINT3& d, const DPOINT3& p) const
{
    // The emitting triangle is tested too; the minimum hit distance is what keeps it from blocking
    // its own rays.
    for (int i = 0; i < ListCount(Triangles); ++i)
        if (!Triangles.data[i].IsNotHit(d, p))
            return false;
    return true;
}

bool TLightSource::DrawZonesRay(DPOINT3& direction, DPOINT3& point) const
{
    // Samplable is one flag for both source types, so the list about to be used is checked as
    // well.
    if (!Samplable || !HasWeights(Zones))
        return false;
    for (int attempt = 0; attempt < MaxSampleAttempts; ++attempt) {
        const DPOINT3 p = Zones.data[WeightedChoice(Zones, RandomDraw())].RandomPoint();
        if (!CheckLocation(p))
            continue;
        const DPOINT3 d = RandomDirectionInCone(CosMin, CosMax);
        if (!CheckScreens(d, p))
            continue;
        // The outputs are written only after both checks have passed; a failed call leaves them
        // untouched.
        direction = d;
        point = p;
        return true;
    }
    return false;
}

bool TLightSource::DrawSolidRay(DPOINT3& direction, DPOINT3& point, int& object) const
{
    if (!Samplable || !HasWeights(Triangles))
        return false;
    for (int attempt = 0; attempt < MaxSampleAttempts; ++attempt) {
        const TTriangle& t = Triangles.data[WeightedChoice(Triangles, RandomDraw())];
        const DPOINT3 p = t.RandomPoint();
        if (!CheckLocation(p))
            continue;
        const DPOINT3 d = t.RandomDirection();
        // The screens come first because the blocking test walks through all triangles, and it is
        // needed only for unmarked ones.
        if (!CheckScreens(d, p) || (t.Unobstructed != 1 && !IsUnblocked(d, p)))
            continue;
        direction = d;
        point = p;
        object = t.ObjectIndex;
        return true;
    }
    return false;
}

bool TLightSource::SampleZonesRay(Vector& direction, Vector& point) const
{
    DPOINT3 d, p;
    if (!DrawZonesRay(d, p))
        return false;
    Store(d, direction);
    Store(p, point);
    return true;
}

bool TLightSource::SampleSolidRay(Vector& direction, Vector& point, int& object) const
{
    DPOINT3 d, p;
    if (!DrawSolidRay(d, p, object))
        return false;
    Store(d, direction);
    Store(p, point);
    return true;
}

bool TLightSource::SampleVisiblePoint(Vector& point, Vector& normal, int& object) const
{
    // The visible list can be without weight while the source as a whole is samplable, for
    // instance when no face looks towards +x. That case returns without the message.
    if (!Samplable || !HasWeights(VisibleTriangles))
        return false;
    for (int attempt = 0; attempt < MaxSampleAttempts; ++attempt) {
        const TTriangle& t = VisibleTriangles.data[WeightedChoice(VisibleTriangles, RandomDraw())];
        const DPOINT3 p = t.RandomPoint();
        if (!CheckLocation(p))
            continue;
        Store(p, point);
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
        const DPOINT3 p = Zones.data[WeightedChoice(Zones, RandomDraw())].RandomPoint();
        if (!CheckLocation(p))
            continue;
        zone = -1;
        // The zone drawn from need not be the innermost around the point, so the search runs from
        // the last zone outwards. A point on the outer surface is in none, because Inside excludes
        // the boundary, and keeps -1.
        for (int k = ListCount(Zones) - 1; k >= 0 && zone < 0; --k)
            if (Zones.data[k].Inside(p.x, p.y, p.z))
                zone = k;
        Store(p, point);
        return true;
    }
    return false;
}

bool TLightSource::GenerateRay(DPOINT3& direction, DPOINT3& point, int& object) const
{
    if (Type == 0) {
        object = -1;
        return DrawZonesRay(direction, point);
    }
    // A type other than 0 or 1 gives no ray and leaves all outputs as they were.
    return Type == 1 && DrawSolidRay(direction, point, object);
}
