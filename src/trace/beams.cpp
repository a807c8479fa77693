// Whole-system operations on beams: ray fans for drawing, the plane of best
// focus, the diffraction sampling scale, reversing a system, and the
// drawing-scale label.

#include "trace/beams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "model/system.h"
#include "trace/frames.h"
#include "trace/neutralimage.h"
#include "trace/raybatch.h"

namespace {

// Turns ray fans and pupil data into drawing beams, a refocused last surface, a sampling step or a
// reversed system. The numeric helpers work on plain arrays: the width of a fan, how that width
// changes along the axis, and the plane where the change passes through zero. The TOpticalSystem
// methods that trace fields call FindChiefRay for a field before setting up its rays.
// ComputeDiscrete traces nothing and relies on the pupil data already in Info. Results go to Info,
// to the surfaces or into the caller's beams.
constexpr double RadiansToDegrees = 57.295779513093144;

// Width of the fan in the plane t.
double FanWidth(double t, const double* y, const double* s, int m)
{
    // Needs m of at least 1. The width is a maximum minus a minimum of straight lines in t, so it
    // is convex and its slope never falls as t grows; BestFocusOfFan relies on that.
    double lo = y[0] - t * s[0], hi = lo;
    for (int k = 1; k < m; ++k) {
        const double v = y[k] - t * s[k];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return hi - lo;
}

// Heights and slopes of the rays of one fan that reach the image.
struct Fan {
    std::vector<double> heights, slopes;

    explicit Fan(int n)
    {
        heights.reserve(n);
        slopes.reserve(n);
    }
    void Clear()
    {
        heights.clear();
        slopes.clear();
    }
    void Add(double height, double rise, double dx)
    {
        heights.push_back(height);
        // Dividing by the size of dx counts the slope along the ray's own travel, so a fan running
        // towards negative x after a mirror is handled like any other.
        slopes.push_back(rise / std::fabs(dx));
    }
    // Best focus, 0 when beyond +-10000.
    double Focus() const
    {
        // A result of 0 also stands for no usable focus, as with fewer than two rays;
        // SetBestImagePlane treats it that way.
        const double f = BestFocusOfFan(heights.data(), slopes.data(), static_cast<int>(heights.size()));
        return std::fabs(f) > 10000 ? 0 : f;
    }
};

double SinOfAtan(double numerator, double denominator)
{
    // A zero denominator gives the limit of a right angle, 1. Otherwise signs drop out: 3 over -4
    // gives 0.6.
    return denominator == 0 ? 1.0 : std::fabs(std::sin(std::atan(numerator / std::fabs(denominator))));
}

}  // namespace

double FanWidthSlope(double x, const double* y, const double* s, int m)
{
    // Half the step of a central difference: one millionth of x, but at least 0.00001 so that it
    // does not vanish near x = 0.
    const double delta = std::max(std::fabs(0.000001 * x), 0.00001);
    return (FanWidth(x + delta, y, s, m) - FanWidth(x - delta, y, s, m)) / (2 * delta);
}

double BestFocusOfFan(const double* y, const double* s, int m)
{
    if (m < 2)
        return 0;
    // False position on the slope of the width. Heights 1 and -1 with slopes 0.1 and -0.1 give end
    // slopes of -0.2 and 0.2; x then goes 0, 500, 250 and on towards 10, where the rays cross.
    double lo = -1000, hi = 1000;
    double a = FanWidthSlope(lo, y, s, m), b = FanWidthSlope(hi, y, s, m);
    if (std::fabs(a - b) < DirectionZero)
        return 0;
    double x = 0;
    for (int k = 0; k < 10000; ++k) {
        // Keeps the divisor of the next line away from zero.
        if (std::fabs(a - b) < 1e-10)
            break;
        x = (a * hi - b * lo) / (a - b);
        const double fx = FanWidthSlope(x, y, s, m);
        double step;
        // x replaces the end whose slope has the same sign, so ends of opposite sign keep the
        // minimum between them.
        if ((fx >= 0) == (a >= 0)) {
            step = std::fabs(lo - x);
            lo = x;
            a = fx;
        } else {
            step = std::fabs(hi - x);
            hi = x;
            b = fx;
        }
        if (step < 0.00001)
            break;
    }
    return x;
}

float DrawingScaleRatio(double dpi, int widthPixels, double xMin, double xMax)
{
    // Written as a negation so that a NaN dpi also becomes 96.
    if (!(dpi > 0))
        dpi = 96;
    // At 96 dpi this is about 0.357 mm. A plot 200 units wide on 800 pixels has 0.25 units per
    // pixel, a ratio of about 0.7 and the label " (1:0.7)".
    const float mmPerPixel = (25.4f / static_cast<float>(dpi)) * 1.35f;
    const float unitsPerPixel = static_cast<float>(xMax - xMin) / static_cast<float>(widthPixels);
    return unitsPerPixel / mmPerPixel;
}

STRING FormatScaleLabel(double dpi, int widthPixels, double xMin, double xMax)
{
    if (widthPixels <= 0)
        return {};
    const float s = DrawingScaleRatio(dpi, widthPixels, xMin, xMax);
    if (!std::isfinite(s))
        return {};
    const char* format = s < 0.01f ? "(1:%10.4f)" : s < 0.1f ? "(1:%10.3f)" : "(1:%10.1f)";
    char text[80];  // a float has at most 39 digits before the point
    std::snprintf(text, sizeof text, format, static_cast<double>(s));
    STRING label = " ";
    // The formats pad the number to ten characters; dropping the blanks leaves just the leading
    // one.
    for (const char* c = text; *c; ++c)
        if (*c != ' ')
            label += *c;
    return label;
}


void TOpticalSystem::SetupBeams(const Mem<double>& fields, TBeamsPar& beams)
{
    const int count = fields.rows * fields.cols;
    beams.BeamCount = count;
    beams.Clear();
    beams.Beams = Mem<TRaysPar>(count, 1);
    if (beams.RaysPerBeam < 1)
        beams.RaysPerBeam = 1;
    const int rays = beams.RaysPerBeam;
    const double D = Info.EntrancePupilDiameter;
    // The fan runs from +D/2 down to -D/2: D = 10 with 5 rays gives 5, 2.5, 0, -2.5, -5. A single
    // ray goes through the pupil centre.
    const double step = rays >= 2 ? D / (rays - 1) : 0, top = rays >= 2 ? D / 2 : 0;
    for (int i = 0; i < count; ++i) {
        const double f = fields.data[i];
        TRaysPar& beam = beams.Beams.data[i];
        FindChiefRay(f, 0);
        beam.Rays = Mem<TCurrentRay>(rays, 1);
        const TFieldRays field(*this, f, 0);
        const TCurrentRay chief = field.Ray(0, 0);
        beam.Start.x = chief.Point.x;
        beam.Start.y = chief.Point.y;
        for (int j = 0; j < rays; ++j)
            beam.Rays.data[j] = field.Ray(top - j * step, 0);
    }
}

void TOpticalSystem::SetBestImagePlane(const Mem<double>* fieldsY, const Mem<double>* fieldsZ)
{
    const int n = SurfaceCount();
    const Mem<double>& ys = fieldsY ? *fieldsY : Info.AlfaM;
    const int fields = ys.rows * ys.cols;
    // The fallback below reads surface n - 2, and the mean divides by the number of fields.
    if (n < 2 || fields == 0)
        return;
    const int zCount = fieldsZ ? fieldsZ->rows * fieldsZ->cols : 0;
    // An odd count puts the middle ray at the pupil centre, and N - 1 is never zero.
    const int N = BestPlaneFanRays(Info.Nray);
    const double D = Info.EntrancePupilDiameter, step = D / (N - 1);
    Fan tangential(N), sagittal(N);
    std::vector<double> pupilY(2 * N), pupilZ(2 * N);
    TRayBatch fans;
    double sum = 0;
    {
        // Lives to the end of this block, so the traces and the final move of the surface all
        // happen during its lifetime.
        const NeutralLastSurface neutral(*this);
        for (int k = 0; k < fields; ++k) {
            const double fy = ys.data[k], fz = k < zCount ? fieldsZ->data[k] : 0;
            SystemModified = 1;
            FindChiefRay(fy, fz);
            // Both fans in one batch: the tangential rays, then the sagittal.
            for (int i = 0; i < N; ++i) {
                const double p = D / 2 - i * step;
                pupilY[i] = pupilZ[N + i] = p;
                pupilZ[i] = pupilY[N + i] = 0;
            }
            SetupRays(fy, fz, pupilY.data(), pupilZ.data(), 2 * N, fans);
            fans.IgnoreApertures = Info.DrawAllRays;
            TraceRays(fans, 1, 0);
            tangential.Clear();
            sagittal.Clear();
            for (int i = 0; i < N; ++i) {
                if (fans.Passed[i] == 1)
                    tangential.Add(fans.Y[i], fans.DY[i], fans.DX[i]);
                if (fans.Passed[N + i] == 1)
                    sagittal.Add(fans.Z[N + i], fans.DZ[N + i], fans.DX[N + i]);
            }
            const double fT = tangential.Focus(), fS = sagittal.Focus();
            const double f = fT + fS;
            // With both foci the field counts their mean, 2 and 4 giving 3; with one it counts
            // that one. A field with neither adds 0 but still counts in the divisor.
            sum += fT != 0 && fS != 0 ? f / 2 : f;
        }
        const double a = sum / fields;

        TCurrentRay axial = SetupRay(0, 0, 0, 0);
        axial.IgnoreApertures = 1;
        DPOINT3 vertex;
        if (TraceRay(axial, -1, nullptr, 0) == 1) {
            vertex = axial.Point - axial.Direction * a;
        } else {
            const DPOINT3 from = Surfaces.data[n - 2]->General.Vertex, to = Surfaces.data[n - 1]->General.Vertex;
            const double length = Abs(to - from);
            // Without an axial ray the shift follows the line from the previous vertex to the last
            // one. Coincident vertices leave the surface where it is.
            vertex = to - (to - from) * (a / (length == 0 ? 1 : length));
        }
        SetSurfacePosition(n - 1, 0, vertex, 1);
    }
}

void TOpticalSystem::ComputeDiscrete()
{
    TOpticalSystemInformation& info = Info;
    const double old = info.Discrete;
    double d0;
    if (!info.ImageFinite) {
        d0 = info.ExitPupilDiameter != 0 ? info.LambdaW / info.ExitPupilDiameter : 1.0;
    } else {
        const double u = SinOfAtan(info.ExitPupilDiameter / 2, info.ExitPupil.x);
        d0 = u == 0 ? 1.0 : 0.001 * info.LambdaW / (2 * u);
    }
    // An existing positive Discrete is kept, and the sampled width is scaled instead. With d0 =
    // 0.002, Discrete = 0.001 and an object at infinity, the ratio is 2 and the width twice D.
    double ratio = old > 0 ? d0 / old : 0;
    if (ratio <= 0)
        ratio = 1;
    info.Discrete = d0 / ratio;

    const double D = info.EntrancePupilDiameter, L = info.EntrancePupil.x;
    double w;
    if (!info.ObjectFinite) {
        w = std::fabs(D * ratio);
    } else {
        const double u = SinOfAtan(D / 2, L);
        // The test keeps asin below 1. A ratio of 1 gives back D.
        w = u * ratio >= 1 ? D * ratio : 2 * std::fabs(std::tan(std::asin(u * ratio)) * L);
    }
    // Without Difrac the step spans just the pupil, and a nonzero earlier Discrete is restored,
    // even a negative one replaced by d0 above.
    if (!info.Difrac) {
        w = D;
        if (old != 0)
            info.Discrete = old;
    }
    // Nd steps across the sampled width: the transform of Nd samples then
    // has the pixel Discrete itself, and the pupil centre stays a sample.
    info.PupilStep = w / info.Nd;
}

void TOpticalSystem::Reverse()
{
    TOpticalSystemInformation& info = Info;
    const int n = SurfaceCount();
    // Read before ImageFinite is swapped below; it goes with values that are heights for a finite
    // image and degrees otherwise.
    const int unit = info.ImageFinite ? 2 : 0;

    // New field values: where each chief ray ends.
    const int fields = info.AlfaM.rows * info.AlfaM.cols;
    std::vector<double> values;
    for (int k = 0; k < fields; ++k) {
        const double f = info.AlfaM.data[k];
        SystemModified = 1;
        FindChiefRay(f, 0);
        TCurrentRay chief = SetupRay(f, 0, 0, 0);
        chief.IgnoreApertures = 1;
        TraceRay(chief, 1, nullptr, 0);
        // A field whose chief ray fails is dropped, so the list can get shorter; if none is left,
        // a single field 0 stands in.
        if (chief.Status == 0 || chief.Status == -3 || chief.Status == -4)
            continue;
        double v = info.ImageFinite ? chief.Point.y : RadiansToDegrees * std::atan(chief.Direction.y / chief.Direction.x);
        values.push_back(std::fabs(v) < 1e-10 ? 0 : v);
    }
    if (values.empty())
        values.push_back(0);
    info.AlfaM = Mem<double>(static_cast<int>(values.size()), 1);
    for (std::size_t k = 0; k < values.size(); ++k)
        info.AlfaM.data[k] = values[k];
    info.Unit = unit;

    // The surfaces in the opposite order; each takes the medium that was in
    // front of it (a mirror's medium is the one before the mirror).
    std::vector<std::unique_ptr<TSurface>> turned;
    turned.reserve(n);
    for (int j = n - 1; j >= 0; --j) {
        auto copy = std::make_unique<TSurface>();
        *copy = *Surfaces.data[j];
        if (j > 0) {
            const TSurface& before = *Surfaces.data[j - 1];
            copy->General.Glass = !before.General.Reflect ? before.General.Glass
                                  : j == 1               ? STRING("1.")
                                                         : Surfaces.data[j - 2]->General.Glass;
        }
        turned.push_back(std::move(copy));
    }
    for (int i = 0; i < n; ++i) {
        TSurface& s = *Surfaces.data[i];
        s = *turned[i];
        s.General.Curvature = s.General.R == 0 ? 0 : 1 / s.General.R;
    }
    // Makes the next Update recompute the first-order data instead of returning early.
    SystemModified = 1;

    info.TurnSystem = 1 - info.TurnSystem;
    std::swap(info.ObjectFinite, info.ImageFinite);
    // Mirrors a number counted from 1: with n = 5, surface 2 becomes 4.
    info.Naper = n + 1 - info.Naper;
    info.Dentr = info.ExitPupilDiameter;
}
