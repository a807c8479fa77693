/*
 * Traces fans of rays for the chosen beams and wavelengths, and turns the results into curves,
 * axis ranges and colours. ComputeAberrationFans plans the ranges, sizes the arrays, and runs one
 * FanPass object twice over the same curves. The meridional pass must come first, because it
 * leaves the pupil centre of each curve in a shared vector that the sagittal pass reads. Both
 * passes widen the caller's limits, which AberrationGraphRange later turns into a y range.
 */
#include "analysis/aberr_compute.h"

#include <algorithm>
#include <cmath>

#include "model/document.h"

void AberrationCurves::Reset(int curves, int points)
{
    Curves = curves;
    Points = points;
    const std::size_t n = std::size_t(curves) * std::size_t(points);
    // Slots that no ray fills stay at 0 with Valid 0, and Stored tells how many points at the
    // front of each curve are real.
    Meridional.assign(n, 0.0);
    Sagittal.assign(n, 0.0);
    Abscissa.assign(n, 0.0);
    Valid.assign(n, 0);
    Stored.assign(std::size_t(curves), 0);
}

// The count is odd so that the middle point falls on the pupil centre: 20 rays give 51 points, 80
// give 81.
int FanPoints(int raysPerBeam) { return std::max(51, 2 * (raysPerBeam / 2) + 1); }

double FanPupilWidth(const TSystemImage& document)
{
    double d = document.Info.EntrancePupilDiameter;
    // Checking the surface count first keeps data[0] from being read in an empty system. The final
    // 1.0 keeps the fan from shrinking to a single point.
    if (d < 1e-5 && document.SurfaceCount() > 0)
        d = 2 * document.Surfaces.data[0]->General.HalfDextY;
    return d < 1e-5 ? 1.0 : d;
}

namespace {

int Count(const Mem<double>& m) { return m.rows * m.cols; }

double Tiny(double v) { return std::fabs(v) < 1e-10 ? 0.0 : v; }

void Widen(double& lo, double& hi, double v)
{
    lo = std::min(lo, v);
    hi = std::max(hi, v);
}

void KeepMinimumSpan(double& lo, double& hi)
{
    // A flat pair such as 0 and 0 becomes -1e-5 and 1e-5. An empty pair stays empty, because
    // adding 1e-5 to 1e20 is lost in rounding, so AberrationGraphRange can still recognise it.
    if (hi - lo < 1e-5) {
        hi += 1e-5;
        lo -= 1e-5;
    }
}

// The ranges of one computation.
struct FanPlan {
    int firstBeam, lastBeam, firstLine, lastLine;
    int points;
    double width;
};

FanPlan PlanFans(const TSystemImage& document, const AberrationChoice& choice)
{
    const int beams = Count(document.Info.AlfaM);
    const int lines = document.Info.Spectrum.rows * document.Info.Spectrum.cols;
    FanPlan plan{};
    plan.firstBeam = choice.Beam < 0 ? 0 : choice.Beam;
    // A choice past the end gives an empty range: beam 7 of 3 yields first 7 and last 2, which the
    // caller counts as 0 beams.
    plan.lastBeam = choice.Beam < 0 ? beams - 1 : std::min(choice.Beam, beams - 1);
    plan.firstLine = choice.Wavelength < 0 ? 0 : choice.Wavelength;
    plan.lastLine = choice.Wavelength < 0 ? lines - 1 : std::min(choice.Wavelength, lines - 1);
    plan.points = FanPoints(document.BeamSet.RaysPerBeam);
    plan.width = FanPupilWidth(document);
    return plan;
}

// The measured coordinate of a traced ray: the end point's y (or z) for a
// finite image, else the end direction's angle in mrad.
double EndValue(const TCurrentRay& ray, bool finite, bool sagittal)
{
    if (finite)
        return sagittal ? ray.Point.z : ray.Point.y;
    // Direction.x must not be 0 here; TraceFan drops such rays before calling.
    return 1000 * std::atan((sagittal ? ray.Direction.z : ray.Direction.y) / ray.Direction.x);
}

// One pass over every chosen wavelength and beam; sagittal passes fan
// across z through the meridional pass's pupil centres.
class FanPass {
public:
    FanPass(TSystemImage& document, const FanPlan& plan, const AberrationChoice& choice, AberrationCurves& curves,
            AberrationLimits& limits, bool widen)
        : doc_(document), plan_(plan), choice_(choice), curves_(curves), limits_(limits), widen_(widen)
    {
    }

    void Run(bool sagittal, std::vector<double>& centres)
    {
        int c = 0;
        for (int w = plan_.firstLine; w <= plan_.lastLine; ++w) {
            const double lambda = doc_.Info.Spectrum.data[w].Lambda;
            doc_.CalcRefractiveIndices(lambda);
            // Curves is the larger of the beam and wavelength counts, not their product. With 3
            // beams and 4 wavelengths there are 4 slots, and without the check on c a fifth fan
            // would write past the arrays. A fan that fails does not advance c, so the next one
            // takes its slot.
            for (int b = plan_.firstBeam; b <= plan_.lastBeam && c < curves_.Curves; ++b)
                if (TraceFan(doc_.Info.AlfaM.data[b], lambda, c, sagittal, centres))
                    ++c;
        }
    }

private:
    bool TraceFan(double f, double lambda, int c, bool sagittal, std::vector<double>& centres)
    {
        const bool finite = doc_.Info.ImageFinite != 0;
        const double centre = sagittal ? centres[std::size_t(c)] : 0.0;
        doc_.FindChiefRay(f, 0);
        TCurrentRay reference = doc_.SetupRay(f, 0, centre, 0);
        doc_.TraceRay(reference, 2, nullptr, 0);
        if (reference.Direction.x == 0)
            return false;
        const double ref = EndValue(reference, finite, sagittal);
        const int n = plan_.points;
        int k = 0;
        double pmin = 1e20, pmax = -1e20;
        for (int i = 0; i < n; ++i) {
            // With width 10 and 51 points, p runs from -5 through 0 at i = 25 to 5 in steps of
            // 0.2.
            const double p = i * plan_.width / (n - 1) - plan_.width / 2;
            TCurrentRay ray = sagittal ? doc_.SetupRay(f, 0, centre, p) : doc_.SetupRay(f, 0, p, 0);
            ray.IgnoreApertures = 1;
            const int traced = doc_.TraceRay(ray, 3, nullptr, 0);
            // A skipped ray does not advance k, so stored points are packed without gaps. The
            // index then no longer gives the pupil position, which is why Abscissa is stored for
            // each point.
            if (ray.Direction.x == 0)
                continue;
            // With apertures ignored the trace goes on; a ray that met no
            // failure on its way is the one that passed.
            const bool passed = traced != 0 && ray.FailedSurface == 0;
            const double t = Tiny(EndValue(ray, finite, sagittal) - ref);
            // Both t and a are worked out whatever the view, so one run updates the transverse and
            // the wave limits, though only the chosen quantity is stored.
            const double a = Tiny(doc_.TraceResult.PathDifference / lambda * 1000);
            const int at = curves_.Index(c, k);
            (sagittal ? curves_.Sagittal : curves_.Meridional)[std::size_t(at)] =
                choice_.View == CmViewWave ? a : t;
            curves_.Abscissa[std::size_t(at)] = Tiny(p);
            // DrawAllRays marks failed rays as drawable too, but the limits below take only rays
            // that passed, so failed ones never stretch the scale.
            curves_.Valid[std::size_t(at)] = passed || doc_.Info.DrawAllRays ? 1 : 0;
            if (passed && widen_) {
                Widen(sagittal ? limits_.TransSmin : limits_.TransMmin, sagittal ? limits_.TransSmax : limits_.TransMmax, t);
                Widen(sagittal ? limits_.WaveSmin : limits_.WaveMmin, sagittal ? limits_.WaveSmax : limits_.WaveMmax, a);
            }
            Widen(pmin, pmax, Tiny(p));
            ++k;
        }
        curves_.Stored[std::size_t(c)] = k;
        // The middle of the stored rays' range: rays from -5 to 3 give a centre of -1.
        if (!sagittal)
            centres[std::size_t(c)] = k > 0 ? (pmin + pmax) / 2 : 0.0;
        return true;
    }

    TSystemImage& doc_;
    const FanPlan& plan_;
    const AberrationChoice& choice_;
    AberrationCurves& curves_;
    AberrationLimits& limits_;
    bool widen_;
};

}  // namespace

void ComputeAberrationFans(TSystemImage& document, const AberrationChoice& choice, AberrationCurves& curves,
                           AberrationLimits& limits)
{
    // Must be a named local, so that it lives until both passes are done.
    const TPupilRecordsKeeper pupils(document.Info);

    const FanPlan plan = PlanFans(document, choice);
    const int beams = std::max(0, plan.lastBeam - plan.firstBeam + 1);
    const int lines = std::max(0, plan.lastLine - plan.firstLine + 1);
    curves.Reset(beams == 0 || lines == 0 ? 0 : std::max(beams, lines), plan.points);

    const int scale = EffectiveScale(choice.Scale, limits.TransMmin, limits.TransMmax);
    if (scale == CmScaleAuto) {
        // Only the transverse and wave pairs are emptied; the distortion limits keep their values.
        const AberrationLimits empty;
        limits.TransMmin = empty.TransMmin, limits.TransMmax = empty.TransMmax;
        limits.TransSmin = empty.TransSmin, limits.TransSmax = empty.TransSmax;
        limits.WaveMmin = empty.WaveMmin, limits.WaveMmax = empty.WaveMmax;
        limits.WaveSmin = empty.WaveSmin, limits.WaveSmax = empty.WaveSmax;
    }

    std::vector<double> centres(std::size_t(curves.Curves), 0.0);
    // A fixed scale passes false, so the rays leave the limits alone; a kept scale can still grow.
    FanPass pass(document, plan, choice, curves, limits, scale != CmScaleFixed);
    pass.Run(false, centres);
    KeepMinimumSpan(limits.TransMmin, limits.TransMmax);
    KeepMinimumSpan(limits.WaveMmin, limits.WaveMmax);
    pass.Run(true, centres);
    KeepMinimumSpan(limits.TransSmin, limits.TransSmax);
    KeepMinimumSpan(limits.WaveSmin, limits.WaveSmax);
    // The passes leave the indices at the last wavelength traced.
    document.CalcRefractiveIndices(document.Info.LambdaW);
}

bool AberrationGraphRange(double lower, double upper, bool transverse, double& ymin, double& ymax)
{
    if (lower > upper)
        return false;
    // Limits 0 and 15 give -1 and 16. For a transverse graph, 30 and 45 give 29 and 46, and ymin
    // then drops to -4.6 to bring zero into view; -45 and -30 give -46 and -29, and ymax rises to
    // 0.
    const double margin = (upper - lower) / 15;
    ymin = lower - margin;
    ymax = upper + margin;
    if (transverse) {
        if (ymin < 0 && ymax < 0)
            ymax = 0;
        else if (ymin >= 0 && ymax > 0)
            ymin = -std::fabs(0.1 * ymax);
    }
    return true;
}

COLORREF FixedCurveColor(int index)
{
    static const COLORREF colours[6] = {RGB(255, 255, 0), RGB(0, 255, 0),   RGB(255, 0, 0),
                                        RGB(0, 255, 255), RGB(255, 0, 255), RGB(128, 128, 255)};
    // The remainder of a negative number is negative in C++, so 6 is added before the second
    // remainder: index -1 gives entry 5.
    return colours[((index % 6) + 6) % 6];
}

COLORREF AberrationCurveColor(const TOPalette& palette, int curve, int curves, bool severalWavelengths)
{
    if (severalWavelengths)
        return palette.GetColor(double(curve + 2) / (curves + 1));
    return FixedCurveColor(curve);
}
