#include "psf/psf_engine.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>
#include <vector>

#include "core/fft.h"
#include "core/parallel.h"
#include "model/surface.h"
#include "model/sysutil.h"
#include "model/system.h"
#include "platform/user/msgbox.h"
#include "psf/progress_step.h"

namespace psf {

PsfMethod DiffractionMethod = ComputeDiffractionPSF;
PsfMethod GeometricMethod = ComputeGeometricPSF;

void ShowNoMemory()
{
    MessageBox(nullptr, "Not enough memory", " Memory ", MB_OK | MB_ICONINFORMATION);
}

namespace {

// The intensity of the transformed grid, centred: FFTShift2D followed by the
// point reflection about the centre pixel of the sub-square 1 .. nd - 1
// moves frequency k to index nd/2 + k, which is the exchange of opposite
// quadrants; done so in one pass with the squares, bit for bit the same.
// Columns c and c + h of it, c < h, the element (r, c) exchanged with
// ((r + h) mod nd, c + h).
void CentreColumns(float* re, const float* im, int nd, int c)
{
    const int h = nd / 2;
    const long long a = static_cast<long long>(c) * nd, b = a + static_cast<long long>(h) * nd;
    const auto exchange = [&](int from, int to, int shift) {
        for (int r = from; r < to; ++r) {
            const long long i = a + r, j = b + r + shift;
            const float va = re[i] * re[i] + im[i] * im[i];
            const float vb = re[j] * re[j] + im[j] * im[j];
            re[i] = vb;
            re[j] = va;
        }
    };
    exchange(0, h, h);
    exchange(h, nd, -h);
}

// The sum of the squares in the order of the exchange above, which left
// the square of (r, c) at ((r + h) mod nd, c + h) and the other way round.
double Energy(const float* re, int nd)
{
    const int h = nd / 2;
    double energy = 0;
    for (int c = 0; c < h; ++c) {
        const float* a = re + static_cast<long long>(c) * nd;
        const float* b = a + static_cast<long long>(h) * nd;
        for (int r = 0; r < h; ++r)
            energy += static_cast<double>(b[r + h]) + a[r];
        for (int r = h; r < nd; ++r)
            energy += static_cast<double>(b[r - h]) + a[r];
    }
    return energy;
}

// The centred intensity of the transformed grid; row 0 and column 0 then
// repeat row and column 1. The energy is the sum of the squares. The
// columns run in parallel, the sum in its order on the calling thread
// (which then holds the grid in its cache for the rest).
double CentredIntensity(float* re, const float* im, int nd)
{
    const int h = nd / 2;
    ParallelRanges(h, 8, ThreadCount(), [&](int begin, int end) {
        for (int c = begin; c < end; ++c)
            CentreColumns(re, im, nd, c);
    });
    const double energy = Energy(re, nd);
    for (int c = 1; c < nd; ++c)
        re[static_cast<long long>(c) * nd] = re[static_cast<long long>(c) * nd + 1];
    for (int r = 0; r < nd; ++r)
        re[r] = re[r + nd];
    return energy;
}

// f(begin, end) over parts of the elements 0 .. n - 1 of a grid, the parts
// in parallel: for passes that treat each element alone.
template <class F>
void ForParts(long long n, F f)
{
    constexpr long long part = 1 << 14;
    ParallelRanges(n, part, ThreadCount(), f);
}

long long Elements(const Mem<float>& m)
{
    return static_cast<long long>(m.rows) * m.cols;
}

// Every element of m times scale, rounded to float.
void Scale(Mem<float>& m, double scale)
{
    float* v = m.data;
    ForParts(Elements(m), [&](long long begin, long long end) {
        for (long long i = begin; i < end; ++i)
            v[i] = static_cast<float>(v[i] * scale);
    });
}

// The holographic surface whose orders are summed: the first one with an
// HOE record; null without.
TSurface* OrderSurface(TOpticalSystem& system)
{
    for (int i = 0; i < system.SurfaceCount(); ++i)
        if (system.Surfaces.data[i]->HOE)
            return system.Surfaces.data[i];
    return nullptr;
}

// The efficiency of order e of an element of `quantum` phase levels.
double OrderWeight(int e, int quantum)
{
    if (e == 0)
        return 1;
    const double x = std::numbers::pi * e / quantum;
    const double sinc = std::sin(x) / x;
    return sinc * sinc;
}

// One pass of one method and the transform; its energy, or -1 when Esc
// was pressed or the transform refused, 0 when the pass gave no light.
double RunPass(TOpticalSystem& system, double beamY, double beamZ, int setCentre, double weight)
{
    const bool diffraction = system.Info.Difrac != 0;
    const PsfMethodResult result = (diffraction ? DiffractionMethod : GeometricMethod)(system, beamY, beamZ, setCentre);
    // Esc ends a pass as a failure, also when the method finished its
    // stages early and returned normally.
    if (AbortSeen())
        return -1;
    if (result.count < 0)
        return 0;  // cancelled for want of a gauge: nothing to add
    double energy = result.sum;
    if (diffraction) {
        energy = TransformPupilToPsf(system);
        // A grid size the transform refuses is a failure, not a raw pupil.
        if (energy < 0)
            return -1;
    }
    if (result.count == 0 || energy == 0)
        return 0;
    double scale = weight;
    if (diffraction) {
        const double d = system.Info.Discrete;
        scale = result.sum / result.count / energy / (d * d) * weight;
    }
    Scale(system.PsfRe, scale);
    return energy;
}

void AddInto(std::vector<float>& sum, const Mem<float>& m)
{
    ForParts(Elements(m), [&](long long begin, long long end) {
        for (long long k = begin; k < end; ++k)
            sum[k] += m.data[k];
    });
}

int OrderSum(TOpticalSystem& system, double beamY, double beamZ, int setCentre)
{
    TOpticalSystemInformation& info = system.Info;
    TSurface* hoe = OrderSurface(system);
    int bound = hoe && info.HOEOrderBound > 0 ? info.HOEOrderBound : 0;
    // Without phase levels the weights are undefined: one pass, weight 1.
    if (hoe && hoe->HOE->Quantum <= 0)
        bound = 0;
    const int savedMethod = info.Difrac;
    const int p0 = hoe ? hoe->HOE->pD : 0;

    std::vector<float> sum;
    if (bound)
        sum.assign(static_cast<std::size_t>(info.Nd) * info.Nd, 0.0f);
    double total = 0;
    bool failed = false;
    for (int k = -bound; k <= bound; ++k) {
        double weight = 1;
        if (bound) {
            const int quantum = hoe->HOE->Quantum;
            const int e = p0 + k * quantum;
            hoe->HOE->pD = e;
            weight = OrderWeight(e, quantum);
            info.Difrac = k == 0 ? savedMethod : 0;
        }
        const double energy = RunPass(system, beamY, beamZ, setCentre, weight);
        if (hoe)
            hoe->HOE->pD = p0;
        info.Difrac = savedMethod;
        if (energy < 0) {
            failed = true;
            continue;
        }
        if (bound)
            AddInto(sum, system.PsfRe);
        total += energy;
    }
    if (failed || total == 0)
        return 0;
    if (bound)
        std::copy(sum.begin(), sum.end(), system.PsfRe.data);
    return 1;
}

}  // namespace

void SizePsfMatrices(TOpticalSystem& system)
{
    const int nd = system.Info.Nd;
    for (Mem<float>* m : {&system.PsfRe, &system.PsfIm})
        if (m->rows != nd || m->cols != nd)
            *m = Mem<float>(nd, nd);
}

void StoreCentre(TOpticalSystem& system, const TCurrentRay& chief)
{
    if (system.Info.ImageFinite) {
        system.PsfCentreY = chief.Point.y;
        system.PsfCentreZ = chief.Point.z;
    } else {
        system.PsfCentreY = std::atan(chief.Direction.y / chief.Direction.x) * 1000;
        system.PsfCentreZ = std::atan(chief.Direction.z / chief.Direction.x) * 1000;
    }
}

double TransformPupilToPsf(TOpticalSystem& system)
{
    const int nd = system.Info.Nd;
    float* re = system.PsfRe.data;
    float* im = system.PsfIm.data;
    // A single pixel has no row 1 to repeat: refused like other sizes.
    if (nd < 2 || !FFT2D(nd, nd, re, im, 0))
        return -1;
    return CentredIntensity(re, im, nd);
}

namespace {

// The PSF centre from the chief ray of the beam at the mean wavelength.
void CentreAtMeanWavelength(TOpticalSystem& system, double beamY, double beamZ)
{
    const Mem<TSpectralInfo>& lines = system.Info.Spectrum;
    double weighted = 0, weights = 0;
    for (int i = 0; i < lines.rows * lines.cols; ++i) {
        weighted += lines.data[i].Lambda * lines.data[i].Weight;
        weights += lines.data[i].Weight;
    }
    if (weights != 0)
        system.Prepare(weighted / weights, 1, 0);
    // Aimed at this beam: the preparation aims at the first field value.
    system.FindChiefRay(beamY, beamZ);
    TCurrentRay chief = system.SetupRay(beamY, beamZ, 0, 0);
    system.TraceRay(chief, 2, nullptr, 0);
    StoreCentre(system, chief);
}

// The weighted sum over the spectral lines. The running sum is kept in
// memory, element = element x weight + sum in float as a work file would
// hold it; no file is made, so two running programs cannot share one.
int SpectralSum(TOpticalSystem& system, double beamY, double beamZ)
{
    TOpticalSystemInformation& info = system.Info;
    const double lambda0 = info.LambdaW;
    CentreAtMeanWavelength(system, beamY, beamZ);
    std::vector<float> sum(static_cast<std::size_t>(info.Nd) * info.Nd, 0.0f);
    bool any = false;
    for (int i = 0; i < info.Spectrum.rows * info.Spectrum.cols; ++i) {
        const TSpectralInfo line = info.Spectrum.data[i];
        if (system.Prepare(line.Lambda, 1, 0) < 0 || !ComputePSF(system, beamY, beamZ, 0))
            continue;
        any = true;
        const float* v = system.PsfRe.data;
        ForParts(Elements(system.PsfRe), [&](long long begin, long long end) {
            for (long long k = begin; k < end; ++k)
                sum[k] = static_cast<float>(v[k] * line.Weight + sum[k]);
        });
    }
    info.LambdaW = lambda0;
    system.Prepare(lambda0, 1, 0);
    if (!any)
        return 0;
    std::copy(sum.begin(), sum.end(), system.PsfRe.data);
    return 1;
}

}  // namespace

int PolychromaticPsf(TOpticalSystem& system, double beamY, double beamZ)
{
    try {
        SizePsfMatrices(system);
        system.Prepare(system.Info.LambdaW, 1, 1);
        if (system.Info.MonochromeSystem)
            return ComputePSF(system, beamY, beamZ, 1);
        return SpectralSum(system, beamY, beamZ);
    } catch (const std::bad_alloc&) {
        ShowNoMemory();
        return 0;
    }
}

void InstallPsfEngine()
{
    ComputePolychromaticPSF = PolychromaticPsf;
}

}  // namespace psf

int ComputePSF(TOpticalSystem& system, double beamY, double beamZ, int setCentre)
{
    try {
        system.FindChiefRay(beamY, beamZ);
        psf::SizePsfMatrices(system);
        psf::ClearAbort();
        return psf::OrderSum(system, beamY, beamZ, setCentre);
    } catch (const std::bad_alloc&) {
        psf::ShowNoMemory();
        return 0;
    }
}
