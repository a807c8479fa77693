// Small operations on one surface: probe points for drawing and ray set-up,
// the shape from a coefficient list, the glass of the medium behind it, and
// copying.

#include <cmath>
#include <memory>

#include "core/codepage.h"
#include "core/decimal.h"
#include "model/glasslookup.h"
#include "model/glassref.h"
#include "model/surface.h"
#include "trace/frames.h"

namespace {

constexpr double HalfPi = 1.5707963267948966;

// Zero counts as positive, so the result is never 0.
double SignOf(double v) { return v < 0 ? -1 : 1; }

// A probe from a point of the surface frame along a direction of that frame,
// in system coordinates.
TCurrentRay Probe(const TSurface& s, const DPOINT3& local, const DPOINT3& direction, int ignoreApertures)
{
    TCurrentRay ray;
    ray.Point = s.General.Vertex + s.Rotate(local, 1);
    ray.Direction = s.Rotate(direction, 1);
    ray.IgnoreApertures = ignoreApertures;
    return ray;
}

bool HasRaster(const TSurface& s) { return s.RasterZones.rows * s.RasterZones.cols > 0; }

// An empty source leaves the target as it is; otherwise the target gets a record of its own, so
// that CheckGlass on one surface cannot change the other's.
template <class Record> void CopyRecord(std::unique_ptr<Record>& to, const std::unique_ptr<Record>& from)
{
    if (from)
        to = std::make_unique<Record>(*from);
}

// 1 / |p| and p / |p|; both 0 for a point at the vertex.
void InverseDistance(const DPOINT3& p, double& inverse, DPOINT3& direction)
{
    const double length = Abs(p);
    inverse = length > 0 ? 1 / length : 0;
    direction = p * inverse;
}

}  // namespace

// Sends a probe from height h and returns the x and y of where it lands, in system coordinates. If
// the trace gives -4, the starting point is returned and hit becomes 0; other codes count as hits.
DPOINT TSurface::PointAt(double h, int* hit)
{
    const double R = General.R;
    double a = 0, b = 1, c = 0;
    if (General.Type == 1 && HasRaster(*this) && R != 0) {
        // On the carrier sphere, along its radius.
        a = R - SignOf(R) * std::sqrt(std::fabs(R * R - h * h));
        // With R = 100 and h = 60, a = 100 - 80 = 20 and the direction is (0.8, -0.6). Beyond the
        // radius fabs keeps the root real, but the vector is no longer of unit length, hence the
        // division below.
        b = 1 - a / R;
        c = -h / R;
        const double length = std::hypot(b, c);
        b /= length;
        c /= length;
    }
    const double hin = General.HalfDintY;
    // With hin 0 this branch is taken for every height, so the division by 2 * hin below is not
    // reached with 0.
    if (std::fabs(h) >= hin) {
        TCurrentRay ray = Probe(*this, {a, h, 0}, {b, c, 0}, 1);
        const DPOINT3 start = ray.Point;
        const int result = TraceRay(ray);
        if (hit)
            *hit = result != -4;
        const DPOINT3& p = result == -4 ? start : ray.Point;
        return {p.x, p.y};
    }
    // Inside a central hole: the straight line between the hole's edges.
    TCurrentRay upper = Probe(*this, {0, hin, 0}, {b, c, 0}, 1);
    TCurrentRay lower = Probe(*this, {0, -hin, 0}, {b, c, 0}, 1);
    TraceRay(upper);
    TraceRay(lower);
    const double f = (hin - h) / (2 * hin);
    if (hit)
        *hit = 1;
    const DPOINT3 p = upper.Point + (lower.Point - upper.Point) * f;
    return {p.x, p.y};
}

// Works like PointAt for any y and z, but hit is set only for code 1; after other codes except -4
// the ray's end point is still returned.
DPOINT3 TSurface::PointAt3D(double y, double z, int* hit)
{
    const double R = General.R;
    const double s = R < 0 ? -1 : 1;
    double a = 0;
    DPOINT3 w{1, 0, 0};
    if (General.Type == 1 && HasRaster(*this) && R != 0) {
        a = R - SignOf(R) * std::sqrt(std::fabs(R * R - y * y - z * z));
        w = DPOINT3{1 - a / R, -y / R, -z / R} * s;
        Normalize(w);
    }
    const DPOINT3 p0 = General.Vertex + Rotate({a, y, z}, 1);
    const DPOINT3 d = Rotate(w, 1);
    TCurrentRay ray;
    ray.Direction = d * s;
    // The direction is d * s, so this starts the ray 0.001 back along its own path for either sign
    // of R.
    ray.Point = p0 - d * (0.001 * s);
    const int result = TraceRay(ray);
    if (hit)
        *hit = result == 1;
    return result == -4 ? p0 : ray.Point;
}

// Fills out with count points from one edge to the other, both included; a negative side reverses
// the order. With w = 0 the edges come from the surface and offset is not used. Refusing fewer
// than two points keeps steps above 0.
int TSurface::GetProfile(int count, DPOINT* out, int side, double w, DPOINT offset)
{
    if (count <= 1 || !out)
        return 0;
    double centre = offset.y;
    if (w == 0) {
        w = General.HalfDextY;
        centre = General.BoundPosYExt;
    }
    const double sg = side < 0 ? -1 : 1;
    double top = centre + sg * w, bottom = centre - sg * w;
    const double steps = count - 1;
    if (General.Type != 1) {
        for (int i = 0; i < count; ++i)
            out[i] = PointAt(top - i * (top - bottom) / steps);
        return 1;
    }
    // Equal steps along the arc of the sphere.
    const double r = std::fabs(General.R);
    auto angle = [r](double h) {
        h = std::fabs(h) > r ? std::copysign(r, h) : h;
        const double theta = std::atan2(h, std::sqrt(std::fmax(r * r - h * h, 0)));
        return std::fmax(-HalfPi, std::fmin(HalfPi, theta));
    };
    const double thetaTop = angle(top), thetaBottom = angle(bottom);
    // With r = 100 and edges at 50 and -50 the angles run from 30 to -30 degrees, and five points
    // lie at heights 50, 25.9, 0, -25.9 and -50.
    for (int i = 0; i < count; ++i)
        out[i] = PointAt(r * std::sin(thetaTop - i * (thetaTop - thetaBottom) / steps));
    return 1;
}

// Traces two opposite edge points parallel to the surface's axis and returns the middle of the
// hits. If either trace gives -4 the result is the zero point, though radius is already set.
DPOINT3 TSurface::MidHitPoint(double* radius)
{
    const double hY = General.HalfDextY, hX = General.HalfDextX;
    double y = hY, z = 0, r = hY;
    switch (General.BoundTypeExt) {
    case 0:
        break;
    case 2:
        if (hY <= hX) {
            y = 0;
            z = hX;
            r = hX;
        }
        break;
    default:
        z = hX;
        r = std::sqrt(hX * hX + hY * hY);
        break;
    }
    if (radius)
        *radius = r;
    TCurrentRay first = Probe(*this, {0, y, z}, {1, 0, 0}, 1);
    TCurrentRay second = Probe(*this, {0, -y, -z}, {1, 0, 0}, 1);
    if (TraceRay(first) == -4 || TraceRay(second) == -4)
        return {};
    return (first.Point + second.Point) * 0.5;
}

int TSurface::SetShape(int type, const double* coef, int count)
{
    if (!coef || (count <= 0 && type != 0))
        return 0;
    General.Type = type;
    AsCoef = Mem<double>();
    if (type < 0 || type > 9)
        return 1;
    // Coefficients the caller did not give count as 0.
    auto c = [&](int k) { return k < count ? coef[k] : 0.0; };
    // A value of 0.02 with factor 2 gives 1 / 0.04 = 25; one too small to invert gives 0 instead
    // of a huge radius.
    auto inverse = [](double v, double factor) { return std::fabs(v) < 1e-10 ? 0 : 1 / (factor * v); };
    double R = 0, Ex = 0;
    int listed = 0;
    switch (type) {
    case 1:
    case 6: R = c(0); break;
    case 2:
        R = c(0);
        Ex = c(1);
        break;
    case 3:
        R = -c(0) / 2;
        listed = count;
        break;
    case 4:
        R = inverse(c(0), 2);
        listed = count;
        break;
    case 5:
    case 9:
        R = inverse(c(0), 1);
        listed = count;
        break;
    case 7:
    case 8:
        R = c(0);
        listed = 3;
        break;
    default: break;
    }
    General.R = R;
    General.Ex = Ex;
    if (listed > 0) {
        AsCoef = Mem<double>(listed, 1);
        for (int k = 0; k < listed; ++k)
            AsCoef.data[k] = c(k);
    }
    Special = listed > 0;
    return 1;
}

// A null out only asks for the number, so a caller can size its array first.
int TSurface::GetCoefficients(double* out) const
{
    const int n = AsCoef.rows * AsCoef.cols;
    for (int k = 0; out && k < n; ++k)
        out[k] = AsCoef.data[k];
    return n;
}

// Finds the index from a plain number, the word refl or a catalogue glass, then updates the
// diffraction records for the wavelength. An unrecognised glass returns 0 and counts as index 1.
int TSurface::CheckGlass(double lambda, double temperature, double pressure)
{
    const STRING& reference = General.Glass;
    const STRING glassName = GlassNameOf(reference);
    double index = 1.0;
    int usable = 0;
    if (CatalogNameOf(reference).empty()) {
        const double v = core::ReadDecimal(glassName.c_str());
        if (std::fabs(v) >= 1 && std::fabs(v) <= 10) {
            index = v;
            usable = 1;
        } else {
            usable = core::LowerCp1251(glassName) == "refl";
        }
    } else if (const auto glass = FindCatalogGlass(reference)) {
        index = glass->GetEnvironmentIndex(lambda, temperature, pressure);
        if (index < 0) {
            index = -index;
            WarnGlassIndex();
        }
        usable = 1;
    }
    // A negative index already in place keeps its sign: -1 before and 1.5 found give -1.5.
    // TOpticalSystem::TraceRay takes opposite signs in front and behind as a mirror, so the sign
    // must survive.
    General.IndexBehind = index > 0 && General.IndexBehind < 0 ? -index : index;

    // Derived values of the diffraction records; a record whose wavelength
    // or recording point makes them undefined is marked inactive.
    if (HOE) {
        HOE->Active = HOE->Wlh != 0;
        if (HOE->Active)
            HOE->LambdaRatio = lambda / HOE->Wlh;
    }
    if (Grating)
        Grating->Lambda = lambda;
    if (Hologram) {
        THologramParameters& h = *Hologram;
        if (h.LambdaConstr > 0)
            h.LambdaRatio = lambda / h.LambdaConstr;
        InverseDistance(h.Object, h.ObjectInvDistance, h.ObjectDirection);
        InverseDistance(h.Reference, h.ReferenceInvDistance, h.ReferenceDirection);
        // A recording point at the vertex has inverse distance 0 and so switches the hologram off.
        h.Active = h.LambdaConstr > 0 && h.ObjectInvDistance > 0 && h.ReferenceInvDistance > 0;
    }
    return usable;
}

// The caller owns the result. Until release the unique_ptr holds it, so an exception while copying
// a record frees the half-made surface.
TSurface* TSurface::Clone() const
{
    auto copy = std::make_unique<TSurface>();
    copy->SetGeneralParameters(&General);
    copy->General.Curvature = General.Curvature;
    copy->General.FrenelHeight = General.FrenelHeight;
    copy->Special = Special;
    copy->AsCoef = AsCoef;
    CopyRecord(copy->HOE, HOE);
    CopyRecord(copy->Grating, Grating);
    CopyRecord(copy->Hologram, Hologram);
    copy->RasterZones = RasterZones;
    return copy.release();
}
