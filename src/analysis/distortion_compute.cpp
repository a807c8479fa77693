/*
 * Turns the field values of a system into distortion curves and the limits to draw them in.
 * ComputeDistortion derives the field range, prepares the document for one wavelength after
 * another and lets TraceCurve fill a curve and widen the extents. The extents are settled once all
 * curves are done and become the new limits. The document serves as working state on the way, so
 * its wavelength has to be put back at the end.
 */
#include "analysis/distortion_compute.h"

#include <algorithm>
#include <cmath>

#include "model/document.h"

// 40 rays give 51 points; 101 rays give 100, the odd one being dropped.
int DistortionPoints(int raysPerBeam) { return std::max(51, 2 * (raysPerBeam / 2)); }

int DistortionFieldRange(const TSystemImage& document, DistortionRange& range)
{
    const Mem<double>& fields = document.Info.AlfaM;
    const int n = fields.rows * fields.cols;
    if (n == 0)
        return 0;
    const double lo = *std::min_element(fields.data, fields.data + n);
    const double hi = *std::max_element(fields.data, fields.data + n);
    if (lo == hi)
        return 0;
    // Zero counts as positive.
    const bool sameSign = lo != 0 && hi != 0 && ((lo < 0) == (hi < 0));
    // The range is centred on the first field value. Fields 20, 10, 30 have one sign, so h = 10
    // and the range is 10 to 30; fields 0, 7, 10 include zero, so h is the full 10 and the range
    // is -10 to 10.
    const double h = std::fabs(sameSign ? (hi - lo) / 2 : hi - lo);
    range.Start = fields.data[0] - h;
    range.End = fields.data[0] + h;
    range.Points = DistortionPoints(document.BeamSet.RaysPerBeam);
    return 1;
}

namespace {

double Tiny(double v) { return std::fabs(v) < 1e-10 ? 0.0 : v; }

// The height of a traced ray from the axial ray: mm for a finite image,
// else mrad of end direction.
double Height(const TCurrentRay& ray, const TCurrentRay& axial, bool finite)
{
    if (finite)
        return ray.Point.y - axial.Point.y;
    return 1000 * (std::atan(ray.Direction.y / ray.Direction.x) - std::atan(axial.Direction.y / axial.Direction.x));
}

struct Extent {
    double lo, hi;
    void Widen(double v)
    {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
};

// One wavelength's curve l; the extents widen unless the scale is fixed.
void TraceCurve(TSystemImage& doc, const DistortionRange& range, double u, int l, AberrationCurves& curves,
                Extent* percent, Extent* absolute)
{
    const bool finite = doc.Info.ImageFinite != 0;
    TCurrentRay axial = doc.SetupRay(0, 0, 0, 0);
    doc.TraceParaxialRay(axial, 0, -1, nullptr);
    const int n = range.Points;
    // DistortionPoints gives at least 51, so the divisor is not zero.
    const double step = (range.End - range.Start) / (n - 1);
    for (int i = 0; i < n; ++i) {
        const double f = range.Start + i * step;
        doc.FindChiefRay(f, 0);
        TCurrentRay real = doc.SetupRay(f, 0, 0, 0);
        real.IgnoreApertures = 1;
        // Copied before TraceRay changes the real ray, so both start from the same state.
        TCurrentRay paraxial = real;
        doc.TraceRay(real, 1, nullptr, 0);
        doc.TraceParaxialRay(paraxial, 0, -1, nullptr);
        const int at = curves.Index(l, i);
        curves.Abscissa[std::size_t(at)] = f * u;
        // Height divides by these components when the image is not finite. A point skipped here
        // keeps its abscissa but is not marked valid.
        if (real.Direction.x == 0 || axial.Direction.x == 0)
            continue;
        const double yr = Height(real, axial, finite), yp = Height(paraxial, axial, finite);
        // Heights 9.8 real and 10 paraxial give -2 percent, and so do -9.8 and -10, as signs are
        // dropped. A paraxial height near zero gives 0 instead of a huge quotient.
        const double d = Tiny(std::fabs(yp) > 1e-10 ? 100 * (std::fabs(yr) / std::fabs(yp) - 1) : 0.0);
        const double e = yr - yp;
        curves.Meridional[std::size_t(at)] = e;
        curves.Sagittal[std::size_t(at)] = d;
        curves.Valid[std::size_t(at)] = 1;
        // The caller passes both extents or neither, so one test is enough.
        if (percent) {
            percent->Widen(d);
            absolute->Widen(e);
        }
    }
    curves.Stored[std::size_t(l)] = n;
}

}  // namespace

void SettleDistortionRanges(double& pmin, double& pmax, double& amin, double& amax)
{
    if (pmin == pmax)
        pmin -= 1, pmax += 1;
    // A range on one side of zero is stretched to it: 2 to 5 becomes 0 to 5, -5 to -2 becomes -5
    // to 0. A single value 3 was first widened to 2 to 4 and ends as 0 to 4.
    if ((pmin < 0) == (pmax < 0)) {
        if (std::fabs(pmax) > std::fabs(pmin))
            pmin = 0;
        else
            pmax = 0;
    }
    // A graph of one absolute value would have no height.
    if (amin == amax)
        amin -= 1, amax += 1;
}

int ComputeDistortion(TSystemImage& document, const AberrationChoice& choice, AberrationCurves& curves,
                      AberrationLimits& limits)
{
    DistortionRange range;
    if (!DistortionFieldRange(document, range))
        return 0;
    TOpticalSystemInformation& info = document.Info;
    const TPupilRecordsKeeper pupils(info);
    const double lambdaW = info.LambdaW;

    const int lines = info.Spectrum.rows * info.Spectrum.cols;
    // An index past the end of the spectrum falls back to its last line.
    const int first = choice.Wavelength < 0 ? 0 : std::min(choice.Wavelength, lines - 1);
    const int last = choice.Wavelength < 0 ? lines - 1 : first;
    const double u = info.Unit == 1 ? 60 : 1;

    const int scale = EffectiveScale(choice.Scale, limits.DistorMin, limits.DistorMax);
    // Auto forgets the earlier limits, fixed passes no extents to widen, and any other scale
    // widens the limits it already has.
    if (scale == CmScaleAuto) {
        const AberrationLimits empty;
        limits.DistorMin = empty.DistorMin, limits.DistorMax = empty.DistorMax;
        limits.DistorRMin = empty.DistorRMin, limits.DistorRMax = empty.DistorRMax;
    }
    Extent percent{limits.DistorMin, limits.DistorMax}, absolute{limits.DistorRMin, limits.DistorRMax};
    const bool widen = scale != CmScaleFixed;

    curves.Reset(std::max(0, last - first + 1), range.Points);
    for (int w = first, l = 0; w <= last; ++w, ++l) {
        document.Prepare(info.Spectrum.data[w].Lambda, 1, 1);
        TraceCurve(document, range, u, l, curves, widen ? &percent : nullptr, widen ? &absolute : nullptr);
    }
    SettleDistortionRanges(percent.lo, percent.hi, absolute.lo, absolute.hi);

    // The loop leaves the document prepared for the last traced wavelength, so it is prepared
    // again for the original one.
    document.Prepare(lambdaW, 1, 1);
    info.LambdaW = lambdaW;
    limits.DistorMin = percent.lo, limits.DistorMax = percent.hi;
    limits.DistorRMin = absolute.lo, limits.DistorRMax = absolute.hi;
    return 1;
}
