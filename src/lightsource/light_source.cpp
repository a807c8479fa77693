/*
 * Derives the values that sampling depends on, tests points and rays against the limits and
 * screens, and computes bounds and spectral weights. Prepare comes first: the checks read the
 * squared radii and active flags it derives, and the samplers refuse to draw until it has set
 * Samplable. SetDirectionRange takes the box from GetBoundsBox and leaves its result in CosMin and
 * CosMax, which the zone sampler reads later.
 */
#include "lightsource/light_source.h"

#include <algorithm>
#include <cmath>

#include "lightsource/sampling.h"

namespace {

double SquaredNorm(double y, double z)
{
    return y * y + z * z;
}

DPOINT3 Point3(const Vector& v)
{
    return DPOINT3{v.data[0], v.data[1], v.data[2]};
}

}  // namespace

bool TLightSourceZone::Inside(double x, double y, double z) const
{
    // Scales the ellipsoid to a unit sphere: t runs from -1 at x = Z to 1 at x = Z + Az. With Z =
    // 0 and Az = 4, x = 3 gives t = 0.5.
    const double t = 2 * (x - Z) / Az - 1;
    const double u = 2 * y / Ay;
    const double v = 2 * z / Ay;
    return t * t + u * u + v * v < 1;
}

bool TLimitDir::Passes(const Vector& d, const Vector& p) const
{
    return Passes(Point3(d), Point3(p));
}

bool TLimitDir::Passes(const DPOINT3& d, const DPOINT3& p) const
{
    if (d.x == 0)
        return true;  // parallel to the screen's plane
    // Steps along d to the disc's plane. From the origin along (1, 0.1, 0) to Z = 10, t is 10 and
    // y is 1; with H = 2 the test 1 >= 4 fails, so the ray is blocked.
    const double t = (Z - p.x) / d.x;
    if (t < 0)
        return true;
    const double y = p.y + t * d.y;
    const double z = p.z + t * d.z;
    return SquaredNorm(y, z) >= H2;
}

void TLightSource::Prepare()
{
    if (Type == 1) {
        if (Initialized == 0)
            Initialize();
        // An initialisation stopped by the user leaves Initialized at 0, so the source stays
        // unsamplable and the next call starts it again.
        Samplable = Initialized == 1 && HasWeights(Triangles);
    } else if (Type == 0) {
        PrepareZones();
    } else {
        Samplable = false;
    }
    for (int i = 0; i < ListCount(Screens); ++i)
        Screens.data[i].H2 = Screens.data[i].H * Screens.data[i].H;
    for (int i = 0; i < ListCount(LocationLimits); ++i)
        if (LocationLimits.data[i].Min < LocationLimits.data[i].Max)
            LocationLimits.data[i].Active = 1;
}

void TLightSource::PrepareZones()
{
    const int n = ListCount(Zones);
    double sum = 0;
    for (int j = 0; j < n; ++j) {
        TLightSourceZone& zone = Zones.data[j];
        // Zones overlap, so each carries only its extra brightness over the previous one. With
        // brightnesses 1 and 3 the weights use 1 and 2, and a point of the inner zone gets 1 + 2 =
        // 3 from both draws.
        const double added = j == 0 ? zone.Bright : zone.Bright - Zones.data[j - 1].Bright;
        // A zone darker than the one around it adds nothing: the brighter
        // outer zone's density holds there.
        sum += std::max(0.0, added * zone.Az * zone.Ay * zone.Ay);
        zone.Cumulative = sum;
    }
    Samplable = ScaleWeights(Zones);
}

bool TLightSource::CheckLocation(const Vector& p) const
{
    return CheckLocation(Point3(p));
}

bool TLightSource::CheckLocation(const DPOINT3& p) const
{
    const double x = p.x, y = p.y, z = p.z;
    // The order must match TLimitPosition, because a limit's list position selects the value it
    // bounds.
    const double values[LimitPositions] = {x, y, z, std::sqrt(SquaredNorm(y, z)), std::sqrt(x * x + SquaredNorm(y, z))};
    const int n = std::min(ListCount(LocationLimits), static_cast<int>(LimitPositions));
    for (int i = 0; i < n; ++i) {
        const TLimitLoc& limit = LocationLimits.data[i];
        if (limit.Active == 1 && !limit.Contains(values[i]))
            return false;
    }
    return true;
}

bool TLightSource::CheckScreens(const Vector& d, const Vector& p) const
{
    return CheckScreens(Point3(d), Point3(p));
}

bool TLightSource::CheckScreens(const DPOINT3& d, const DPOINT3& p) const
{
    for (int i = 0; i < ListCount(Screens); ++i)
        if (!Screens.data[i].Passes(d, p))
            return false;
    return true;
}

void TLightSource::GetBounds(double& xmin, double& xmax, double& ymin, double& ymax, double& zmin,
                             double& zmax) const
{
    DPOINT3 low, high;
    GetBoundsBox(low, high);
    xmin = low.x, ymin = low.y, zmin = low.z;
    xmax = high.x, ymax = high.y, zmax = high.z;
}

void TLightSource::GetBoundsBox(DPOINT3& min, DPOINT3& max) const
{
    min = max = DPOINT3{};
    if (Type == 1 && ListCount(Triangles) > 0) {
        const double* first = Triangles.data[0].VertexA.data;
        min = max = DPOINT3{first[0], first[1], first[2]};
        for (int i = 0; i < ListCount(Triangles); ++i) {
            const TTriangle& t = Triangles.data[i];
            for (const Vector* v : {&t.VertexA, &t.VertexB, &t.VertexC}) {
                min = DPOINT3{std::min(min.x, v->data[0]), std::min(min.y, v->data[1]), std::min(min.z, v->data[2])};
                max = DPOINT3{std::max(max.x, v->data[0]), std::max(max.y, v->data[1]), std::max(max.z, v->data[2])};
            }
        }
    } else if (Type == 0 && ListCount(Zones) > 0) {
        const TLightSourceZone& outer = Zones.data[0];
        min = DPOINT3{-outer.Az / 2, -outer.Ay / 2, -outer.Ay / 2};
        max = DPOINT3{outer.Az / 2, outer.Ay / 2, outer.Ay / 2};
    }
}

double TLightSource::SpectralWeight(double lambda, int object) const
{
    double planck = 1;
    if (Type == 1 && object >= 0 && object < ListCount(Temperatures)) {
        const double t = Temperatures.data[object];
        // A zero temperature or wavelength would divide by zero below; the Planck factor then
        // stays 1.
        if (t != 0 && lambda != 0) {
            const double l = lambda * 1e-4;  // centimetres
            planck = 5.95e-13 / (std::pow(l, 5) * (std::exp(1.43884 / (l * t)) - 1));
        }
    }
    const int n = ListCount(WaveLengths);
    if (n == 0)
        return planck;
    const TSpectralInfo* rows = WaveLengths.data;
    int i = 0;
    // Stops at the first row above lambda, so the two rows used for interpolation have different
    // wavelengths. Rows 0.5 and 0.6 with weights 10 and 20 give 20 - 100 * 0.07 = 13 at 0.53.
    // Outside the table the nearest end row's weight holds.
    while (i < n && rows[i].Lambda <= lambda)
        ++i;
    double weight;
    if (i == 0)
        weight = rows[0].Weight;
    else if (i == n)
        weight = rows[n - 1].Weight;
    else
        weight = rows[i].Weight -
                 (rows[i].Weight - rows[i - 1].Weight) / (rows[i].Lambda - rows[i - 1].Lambda) * (rows[i].Lambda - lambda);
    return planck * weight;
}

void TLightSource::SetDirectionRange(double px, double py, double pz, double r)
{
    CosMax = 1;
    DPOINT3 low, high;
    GetBoundsBox(low, high);
    const double dx = px - high.x;
    // The steepest ray runs from the source's front edge to the far edge of the target. With dx =
    // 100, a target on the axis, r = 20 and high.y = 5, h is 25 and CosMin about 0.970.
    const double h = std::sqrt(SquaredNorm(py, pz)) + r + high.y;
    CosMin = dx / std::sqrt(dx * dx + h * h);
}
