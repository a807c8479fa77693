/*
 * Computes the current values of the target functions for the optimizer. EvaluateSystem goes
 * through configurations, beams and wavelengths in nested order; at each wavelength the system is
 * prepared, the first-order data are copied, and the chief ray and the fans are traced if their
 * functions carry weight. The results go into the Value fields of the settings, while Faults and
 * Extents gather what happened to the rays on the way. PreparedLambda links the beams of a
 * configuration, so that they share one preparation.
 */
#include "optimize/evaluate.h"

#include "core/msgqueue.h"
#include "model/document.h"
#include "optimize/functions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

TMessageQueue* ActiveRunQueue = nullptr;

namespace {

// (2 pi)^2: the Strehl estimate is exp(-(2 pi)^2 variance).
constexpr double TwoPiSquared = 39.47841760435743;
// Beyond this exponent the Strehl estimate is taken as 0.
constexpr double StrehlCut = 30.0;
constexpr double SmallestParaxialHeight = 1e-10;

// A static inside the function is built at first use, so a hook can be set even while other
// globals are still being initialized. It starts out empty.
NarcissusFunction& NarcissusHook()
{
    static NarcissusFunction hook;
    return hook;
}

RefreshEditorFunction& RefreshHook()
{
    static RefreshEditorFunction hook;
    return hook;
}

// These statuses leave no usable image point. Other statuses still give a position, but only
// status 1 enters the wave aberration statistics.
bool Failed(int status) { return status == 0 || status == -3 || status == -4; }

// Wavelengths are the rows and rays the columns, stored column by column: with 3 wavelengths, w =
// 1 and r = 2 is element 7.
TFunctionDescription& At(TFunctionList& list, int w, int r) { return list.data[w + r * list.rows]; }

// Judges the whole list by its first element; an empty list counts as unweighted.
bool Weighted(const TFunctionList& list)
{
    return list.rows * list.cols > 0 && list.data[0].Weight != 0;
}

}  // namespace

void SetNarcissusHook(NarcissusFunction fn) { NarcissusHook() = std::move(fn); }

double CallNarcissusHook(TSystemImage* document, int scannerSurface)
{
    return NarcissusHook() ? NarcissusHook()(document, scannerSurface) : 0.0;
}

void SetRefreshEditorHook(RefreshEditorFunction fn) { RefreshHook() = std::move(fn); }

void TOptimizationFunctions::RefreshEditor()
{
    if (RefreshHook())
        RefreshHook()(Doc);
}

// Image-plane coordinate in mm for a finite image, else the angle in
// milliradians; meridional (y) or sagittal (z).
double TOptimizationFunctions::Position(const TCurrentRay& ray, int sagittal) const
{
    if (Doc->Info.ImageFinite)
        return sagittal ? ray.Point.z : ray.Point.y;
    const double across = sagittal ? ray.Direction.z : ray.Direction.y;
    // Dividing by the x component makes this the angle to the x axis within the chosen plane: a
    // slope of 0.01 gives about 10.
    return 1000 * std::atan(across / ray.Direction.x);
}

// Type 1 puts the image surface at the back focal distance along the axial ray, type 2 leaves the
// placing to BuildRayFans with the weighted fields, and other types keep it where it is. Needs a
// prepared system, since the back focal distance is read from Info.
void TOptimizationFunctions::PlaceImageSurface()
{
    const int n = Doc->SurfaceCount();
    if (n < 2 || (SettingImageSurfaceType != 1 && SettingImageSurfaceType != 2))
        return;
    if (SettingImageSurfaceType == 1) {
        TCurrentRay axial = Doc->SetupRay(0, 0, 0, 0);
        axial.IgnoreApertures = 1;
        Doc->TraceRay(axial, 1, &Path, 0);
        // The axial ray did not get as far as the surface before the image, so there is no
        // direction to follow and the image surface stays.
        if (Path.rows <= n - 2 || IsStopRecord(Path.data[n - 2]))
            return;
        const DPOINT3 vertex =
            Doc->GetSurfacePosition(n - 2, n - 2, 1) + Doc->Info.BackFocalDistance * Path.data[n - 2].Direction;
        Doc->SetSurfacePosition(n - 1, n - 1, vertex, 1);
    } else {
        Doc->BuildRayFans(&FieldY, &FieldZ);
    }
    // The moved surface is stored in the configuration, since EvaluateSystem goes on to select
    // others.
    if (Doc->ConfigurationCount() > 1)
        Doc->StoreConfiguration(-1);
}

// One fan of the beam, meridional or sagittal: its transverse and wave
// aberrations, the faults of its failing rays and the extents of the others.
int TOptimizationFunctions::TraceFan(TFunctionsParameters& E, int w, int sagittal, double reference, double& sum,
                                     double& sum2, int& count)
{
    TFunctionList& transverse = sagittal ? E.AberTSag : E.AberT;
    TFunctionList& wave = sagittal ? E.AberWSag : E.AberW;
    // Bounded by both lists, so that neither is written past its columns.
    const int n = std::min({E.NrayInBeam, transverse.cols, wave.cols});
    const double D = Doc->Info.EntrancePupilDiameter;
    const double lambda = Doc->Info.LambdaW;
    const int surfaces = std::min(Doc->SurfaceCount(), Extents.rows);
    for (int r = 0; r < n; ++r) {
        // Heights run evenly from one pupil edge to the other: D = 10 and n = 5 give 5, 2.5, 0,
        // -2.5, -5. A single ray would divide by zero, which is why EvaluateBeam raises NrayInBeam
        // to 3 first.
        const double h = D / 2 - r * D / (n - 1);
        TCurrentRay ray = Doc->SetupRay(E.Ybeam, E.Zbeam, sagittal ? 0 : h, sagittal ? h : 0);
        ray.IgnoreApertures = 1;
        Doc->TraceRay(ray, 3, &Path, 0);
        // A ray that fails has no image coordinate, and its pupil height stands in for it.
        double v = h;
        if (!Failed(ray.Status)) {
            Faults.NotePassingHeight(h);
            v = Position(ray, sagittal);
            for (int k = 0; k < surfaces && k < Path.rows && !IsStopRecord(Path.data[k]); ++k) {
                // Extents are the largest absolute coordinates in each surface's own frame: y
                // comes from the meridional fan, z from the sagittal one and x from both.
                const DPOINT3 p = Doc->ToSurfaceFrame(k, Path.data[k]).Point;
                DPOINT3& extent = Extents.data[k];
                extent.x = std::max(extent.x, std::fabs(p.x));
                if (sagittal)
                    extent.z = std::max(extent.z, std::fabs(p.z));
                else
                    extent.y = std::max(extent.y, std::fabs(p.y));
            }
        } else {
            if (RedrawEachEvaluation)
                RefreshEditor();
            if (ray.Status == -3)
                Faults.InternalReflection = 1;
            if (ray.Status == -4)
                Faults.NoIntersection = 1;
            Faults.NoteFailingHeight(h);
        }
        // TraceResult describes the ray traced last, so it has to be read before the next ray.
        const double waves = Doc->TraceResult.PathDifference / lambda * 1000;
        At(transverse, w, r).Value = v - reference;
        At(wave, w, r).Value = waves;
        if (ray.Status == 1) {
            sum += waves;
            sum2 += waves * waves;
            ++count;
        }
    }
    return 1;
}

// Indices, preparation, image placement and first-order data at lambda.
// The beams of a configuration share them: a beam at the wavelength the
// one before it ended at finds the system as that preparation left it.
int TOptimizationFunctions::PrepareAt(double lambda)
{
    // A PreparedLambda of NaN equals nothing, itself included, and so forces a new preparation.
    if (lambda == PreparedLambda)
        return 1;
    if (!Doc->CalcRefractiveIndices(lambda).empty() || Doc->TOpticalSystem::Prepare(lambda, 1, 1) < 1)
        return 0;
    // The order matters: placing the image surface uses the first-order data of Prepare, and
    // Recompute has to see the surface in its new position.
    PlaceImageSurface();
    if (Doc->Recompute(FieldY.data[0], FieldZ.data[0]) < 0) {
        Faults.GeneralNotComputed = 1;
        return 0;
    }
    // Set only on success, so a wavelength that failed is prepared again when it is next asked
    // for.
    PreparedLambda = lambda;
    return 1;
}

int TOptimizationFunctions::EvaluateWavelength(TFunctionsParameters& E, int b, int w, int traced)
{
    TOpticalSystemInformation& info = Doc->Info;
    const double lambda = PolychromeOptimization ? info.Spectrum.data[w].Lambda : info.LambdaW;
    if (!PrepareAt(lambda))
        return 0;
    E.Focus.data[w].Value = info.FocalLength;
    E.Sfs.data[w].Value = info.BackFocalDistance;
    E.Magnification.data[w].Value = info.Magnification;
    // Taken after PrepareAt, so the length includes the image surface as just placed; one beam is
    // enough, as the length does not depend on the field.
    if (b == 0 && E.LengthOfSystem.data[w].Weight != 0)
        E.LengthOfSystem.data[w].Value = Doc->GetLength();

    if (traced) {
        TCurrentRay chief = Doc->SetupRay(E.Ybeam, E.Zbeam, 0, 0);
        // Without a chief ray the transverse aberrations have no reference point, so the whole
        // evaluation ends here.
        if (!Doc->TraceRay(chief, 2, nullptr, 0) && Failed(chief.Status)) {
            if (RedrawEachEvaluation)
                RefreshEditor();
            Faults.ChiefRayFails = 1;
            return 0;
        }
        const double m0 = Position(chief, 0), s0 = Position(chief, 1);
        double sum = 0, sum2 = 0;
        int count = 0;
        TraceFan(E, w, 0, m0, sum, sum2, count);
        if (EnableSagittalRays)
            TraceFan(E, w, 1, s0, sum, sum2, count);
        const double k = count > 0 ? count : 1;
        const double mean = sum / k;
        // Rounding can make the variance of nearly equal values slightly negative; the clamp keeps
        // the Strehl estimate from exceeding 1.
        const double x = TwoPiSquared * std::max(0.0, sum2 / k - mean * mean);
        E.Strehl.data[w].Value = x >= StrehlCut ? 0.0 : std::exp(-x);
    }

    if (Weighted(E.Distor)) {
        TCurrentRay real = Doc->SetupRay(E.Ybeam, 0, 0, 0);
        TCurrentRay paraxial = real;
        Doc->TraceRay(real, 1, nullptr, 0);
        Doc->TraceParaxialRay(paraxial, 0, -1, nullptr);
        const double m = std::fabs(Position(real, 0)), p = std::fabs(Position(paraxial, 0));
        // Percent deviation of the real from the paraxial image height, without its sign: 10.1
        // against 10 gives 1. Near the axis the quotient loses its meaning and 0 is stored.
        E.Distor.data[w].Value = p > SmallestParaxialHeight ? std::fabs((m / p - 1) * 100) : 0.0;
    }
    return 1;
}

// Beam 0 is evaluated even without weighted aberrations, because the first-order data, the length
// and the narcissus value of the configuration are kept there; later beams are skipped when there
// is nothing to trace.
int TOptimizationFunctions::EvaluateBeam(int c, int b)
{
    TFunctionsParameters& E = Element(c, b);
    const int traced = E.Wbeam != 0 && (Weighted(E.AberT) || Weighted(E.AberW) || Weighted(E.Strehl));
    if (b > 0 && !traced)
        return 1;
    // The settings are fitted to at least three rays; a fan of fewer gets
    // lists of its own size and leaves the index as it is.
    if (E.NrayInBeam < 3) {
        E.NrayInBeam = 3;
        for (TFunctionList* list : {&E.AberT, &E.AberTSag, &E.AberW, &E.AberWSag})
            list->Resize(list->rows, 3);
    }
    // The shortest list sets the limit, so that EvaluateWavelength can index each of them by w
    // without a check.
    int W = PolychromeOptimization ? Doc->Info.Spectrum.rows * Doc->Info.Spectrum.cols : 1;
    for (const TFunctionList* list : {&E.Focus, &E.Sfs, &E.Magnification, &E.LengthOfSystem, &E.Strehl, &E.Distor,
                                      &E.AberT, &E.AberTSag, &E.AberW, &E.AberWSag})
        W = std::min(W, list->rows);
    for (int w = 0; w < W; ++w)
        if (!EvaluateWavelength(E, b, w, traced))
            return 0;
    if (b == 0 && E.Narciss.Weight != 0) {
        E.Narciss.Value = CallNarcissusHook(Doc, E.ScannerSurface);
        PreparedLambda = std::numeric_limits<double>::quiet_NaN();  // it may trace at other wavelengths
    }
    return 1;
}

// Returns 0 without evaluating when no run is active or the message queue reports an end. Worker
// copies call EvaluateSystem directly, since messages belong to the calling thread.
int TOptimizationFunctions::Evaluate()
{
    if (!ActiveRunQueue || !ActiveRunQueue->ProcessMessages())
        return 0;
    return EvaluateSystem();
}

int TOptimizationFunctions::UsesNarcissus() const
{
    for (int c = 0; c < Configurations(); ++c)
        if (Beams() > 0 && Element(c, 0).Narciss.Weight != 0)
            return 1;
    return 0;
}

// Returns 0 if a step fails or if a fault was noted on the way; in the latter case the values have
// still been computed. The configuration evaluated last stays selected.
int TOptimizationFunctions::EvaluateSystem()
{
    if (!Doc)
        return 0;
    Faults.Clear();
    if (Extents.rows != Doc->SurfaceCount() || Extents.cols != 1)
        Extents = Mem<DPOINT3>(Doc->SurfaceCount(), 1);
    Extents.Fill(DPOINT3{});
    const int configurations = std::min(Configurations(), std::max(Doc->ConfigurationCount(), 1));
    for (int c = 0; c < configurations; ++c) {
        if (Doc->ConfigurationCount() > 0 && !Doc->SelectConfiguration(c))
            return 0;
        // Another configuration may have other surfaces, so a preparation is not carried over even
        // at the same wavelength.
        PreparedLambda = std::numeric_limits<double>::quiet_NaN();
        int fields = 0;
        for (int b = 0; b < Beams(); ++b)
            fields += Element(c, b).Wbeam > 0;
        // Fields are the beams of positive weight: weights 1, 0, 2 give two fields, from beams 0
        // and 2. With none, one field at (0, 0) remains, as PrepareAt reads element 0.
        fields = std::max(fields, 1);
        if (FieldY.rows != fields || FieldY.cols != 1) {
            FieldY = Mem<double>(fields, 1);
            FieldZ = Mem<double>(fields, 1);
        }
        FieldY.data[0] = FieldZ.data[0] = 0.0;
        for (int b = 0, k = 0; b < Beams(); ++b) {
            if (Element(c, b).Wbeam > 0) {
                FieldY.data[k] = Element(c, b).Ybeam;
                FieldZ.data[k++] = Element(c, b).Zbeam;
            }
        }
        for (int b = 0; b < Beams(); ++b)
            if (!EvaluateBeam(c, b))
                return 0;
    }
    if (RedrawEachEvaluation)
        RefreshEditor();
    return Faults.HasFault() ? 0 : 1;
}
