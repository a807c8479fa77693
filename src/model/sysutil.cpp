/*
 * Copies a system through a temporary file, shifts surfaces, measures the system's length and
 * rates its image quality. The Strehl ratio is found in two independent ways: PsfPeak runs the PSF
 * engine twice and the peaks are divided, then rays over the pupil give an estimate from their
 * path differences. The engine runs under altered Info settings, which are put back before those
 * rays are traced.
 */
#include "model/sysutil.h"

#include <cmath>

#include "core/folders.h"
#include "core/winutil.h"
#include "model/system.h"
#include "trace/frames.h"

PolychromaticPsfFunction ComputePolychromaticPSF = nullptr;

float MaxOfArray(const Mem<float>& a)
{
    float best = -1e20f;
    const long long n = static_cast<long long>(a.rows) * a.cols;
    for (long long k = 0; k < n; ++k)
        if (a.data[k] > best)
            best = a.data[k];
    return best;
}

// Returns 0 when the file cannot be written, otherwise what ReadFile returns; the temporary file
// is removed either way.
int TOpticalSystem::Duplicate(TOpticalSystem& target, const TOpticalSystem& source)
{
    const std::string path = WorkingDirectory + "/tmpdup.tmp";
    // Writing reads the system only; the writer is not const for its callers'
    // sake.
    int result = const_cast<TOpticalSystem&>(source).WriteFile(path.c_str());
    if (result)
        result = target.ReadFile(path.c_str(), 0);
    DeleteFileIfExists(path);
    return result;
}

void TOpticalSystem::ShiftSurfaces(int first, int last, double dx, double dy, double dz, int mode)
{
    SystemModified = 1;
    const int n = SurfaceCount();
    // The caller's last surface counts in mode 1 alone; in other modes, or when it lies past the
    // end, the shift runs to the final surface.
    if (mode != 1 || last >= n)
        last = n - 1;
    for (int i = first < 0 ? 0 : first; i <= last; ++i)
        SetSurfacePosition(i, 0, GetSurfacePosition(i, 0, 1) + DPOINT3{dx, dy, dz}, 1);
}

double TOpticalSystem::GetLength() const
{
    double length = 0;
    // Straight distances between neighbouring vertices add up, so a folded path counts in full;
    // fewer than two surfaces give 0.
    for (int i = 1; i < SurfaceCount(); ++i)
        length += Abs(GetSurfacePosition(i, 0, 1) - GetSurfacePosition(i - 1, 0, 1));
    return length;
}

namespace {

// The peak of the system's PSF; 0 with no PSF engine installed.
double PsfPeak(TOpticalSystem& system)
{
    if (!ComputePolychromaticPSF)
        return 0;
    ComputePolychromaticPSF(system, 0, 0);
    return MaxOfArray(system.PsfMatrix);
}

}  // namespace

void TOpticalSystem::GetStrehlRatio(double& strehl, double& estimate, int nd)
{
    TOpticalSystemInformation& info = Info;
    const int keptNd = info.Nd, keptDifrac = info.Difrac, keptIdeal = info.IdealPupil;
    const double keptDiscrete = info.Discrete;
    info.Nd = nd;
    info.Difrac = 1;
    info.IdealPupil = 0;
    info.Discrete = 0;
    const double peak = PsfPeak(*this);
    info.IdealPupil = 1;
    const double ideal = PsfPeak(*this);
    strehl = ideal > DirectionZero ? peak / ideal : 0;
    info.Nd = keptNd;
    info.Difrac = keptDifrac;
    info.IdealPupil = keptIdeal;
    info.Discrete = keptDiscrete;

    TCurrentRay reference = SetupRay(0, 0, 0, 0);
    TraceRay(reference, 2, nullptr, 0);
    const double d = info.EntrancePupilDiameter;
    double s1 = 0, s2 = 0;
    int m = 0;
    for (int k = 0; k <= 20; ++k) {
        // 21 heights from one pupil edge to the other: a diameter of 10 gives 5, 4.5, ... -5, each
        // traced once along y and once along z.
        const double h = d / 2 - k * d / 20;
        for (TCurrentRay ray : {SetupRay(0, 0, h, 0), SetupRay(0, 0, 0, h)}) {
            ray.IgnoreApertures = 0;
            TraceRay(ray, 3, nullptr, 0);
            if (ray.Status != 1)
                continue;
            const double w = TraceResult.PathDifference / info.LambdaW * 1000;
            s1 += w;
            s2 += w * w;
            ++m;
        }
    }
    if (m == 0)
        m = 1;
    const double mean = s1 / m;
    // (2 pi)^2 times the variance of the path differences in waves: an rms of 0.05 gives x =
    // 0.0987 and an estimate of 0.906.
    const double x = 39.47841760435743 * (s2 / m - mean * mean);
    estimate = x < 30 ? std::exp(-x) : 0;
}
