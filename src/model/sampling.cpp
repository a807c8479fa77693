// The diffraction sampling advisor: is the PSF grid fine enough for the
// diffraction pattern and wide enough for the geometric spread of the image?

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/document.h"

void RoundToPreferredValue(double v, double* lower, double* upper)
{
    if (!(v > 0) || !std::isfinite(v)) {
        *lower = *upper = 0;
        return;
    }
    static const double table[] = {1, 1.5, 2, 2.5, 4, 5, 8, 10};
    int e = static_cast<int>(std::floor(std::log10(v)));
    // Powers of ten below 1 divide, so that 0.1 * 1.5 gives 0.15 exactly.
    const auto scaled = [&](double t) { return e >= 0 ? t * std::pow(10.0, e) : t / std::pow(10.0, -e); };
    double m = v / scaled(1);
    if (m >= 10) {
        ++e;
        m = v / scaled(1);
    } else if (m < 1) {
        --e;
        m = v / scaled(1);
    }
    int h = 0;
    double best = 10;
    for (int k = 0; k < 7; ++k)
        if (std::fabs(m - table[k]) < best) {
            best = std::fabs(m - table[k]);
            h = k;
        }
    *lower = scaled(table[h]);
    *upper = scaled(table[h + 1]);
}

namespace {

// a >= b up to the rounding of values worked out along different paths: a
// pixel stored or prepared again differs from the natural one in its last
// digits, and that must not decide whether the sampling is advised.
bool NotBelow(double a, double b) { return a >= b * (1 - 1e-6); }

// The largest preferred value not above v: a pixel recommended from the
// natural one may not be coarser than it, or half of it would still leave
// the MTF wrapped around. Each preferred value is at most 1.6 times the one
// below it, and the nearest to 0.8 of it is that one.
double PreferredNotAbove(double v)
{
    double lo = 0, up = 0;
    RoundToPreferredValue(v, &lo, &up);
    if (!NotBelow(v, lo))
        RoundToPreferredValue(lo * 0.8, &lo, &up);
    return lo;
}

// The image coordinate of a traced ray: its height in mm for an image at a
// finite distance, else its angle in milliradians.
double ImageCoordinate(const TOpticalSystem& system, const TCurrentRay& ray)
{
    if (system.Info.ImageFinite)
        return ray.Point.y;
    return 1000 * std::atan(ray.Direction.y / ray.Direction.x);
}

// The largest deviation of the meridional fan from the chief ray over every
// field value at the current wavelength.
void WidenSpread(TOpticalSystem& system, int n, double step, double& low, double& high)
{
    const TOpticalSystemInformation& info = system.Info;
    const double dent = info.EntrancePupilDiameter;
    for (int f = 0; f < info.AlfaM.rows * info.AlfaM.cols; ++f) {
        const double field = info.AlfaM.data[f];
        TCurrentRay chief = system.SetupRay(field, 0, 0, 0);
        chief.IgnoreApertures = 1;
        system.TraceRay(chief, 1, nullptr, 0);
        const double r0 = ImageCoordinate(system, chief);
        for (int i = 0; i < n; ++i) {
            TCurrentRay ray = system.SetupRay(field, 0, dent / 2 - i * step, 0);
            ray.IgnoreApertures = 0;
            if (system.TraceRay(ray, 1, nullptr, 0) != 1)
                continue;
            const double d = ImageCoordinate(system, ray) - r0;
            low = std::min(low, d);
            high = std::max(high, d);
        }
    }
}

}  // namespace

int TSystemImage::CalcRecommendedDiscrete(TOpticalSystem& system, double* discrete, int* difrac, int force)
{
    TOpticalSystemInformation& info = system.Info;
    const int lines = info.Spectrum.rows * info.Spectrum.cols;
    if (system.SurfaceCount() < 2 || lines == 0)
        return 1;

    double d0 = info.Discrete;
    const int f0 = info.Difrac;
    info.Discrete = 0;
    if (info.ExitPupilDiameter != 0)
        system.ComputeDiscrete();
    const double dc = info.Discrete;
    info.Discrete = d0;
    if (d0 == 0 && *difrac)
        d0 = dc;

    const double l0 = info.LambdaW;
    std::vector<double> wavelengths;
    if (info.MonochromeSystem) {
        wavelengths.push_back(l0);
    } else {
        double shortest = info.Spectrum.data[0].Lambda;
        for (int k = 0; k < lines; ++k) {
            shortest = std::min(shortest, info.Spectrum.data[k].Lambda);
            wavelengths.push_back(info.Spectrum.data[k].Lambda);
        }
        system.Prepare(shortest, 1, 1);
    }
    system.ComputeDiscrete();

    const int n = std::max(2 * (info.Nray / 2) + 1, 21);
    const double step = info.EntrancePupilDiameter / (n - 1);
    double low = 0, high = 0;
    for (double lambda : wavelengths) {
        system.Prepare(lambda, 1, 1);
        WidenSpread(system, n, step, low, high);
    }

    const int nd = info.Nd;
    double spread = 2 * std::max(std::fabs(low), std::fabs(high));
    if (spread == 0)
        spread = nd * d0;
    const double q = spread / nd;

    *discrete = d0;
    *difrac = f0;
    int result = 1;
    double lo = 0, up = 0;
    if (spread > nd * dc) {
        *difrac = 0;
        RoundToPreferredValue(q, &lo, &up);
        if (spread > nd * d0 || force) {
            *discrete = up;
            result = 0;
        }
        if (f0 == 1)
            result = 0;
    } else {
        if (f0 != 1) {
            *difrac = 1;
            result = 0;
        }
        if (NotBelow(d0, dc)) {
            *discrete = PreferredNotAbove(dc);
            if (*discrete != d0)
                result = 0;
        }
        if (info.EntrancePupilDiameter != 0 && nd * info.PupilStep / info.EntrancePupilDiameter > 10) {
            *discrete = PreferredNotAbove(dc);
            result = 0;
        }
    }
    system.Prepare(l0, 1, 1);
    return result;
}
