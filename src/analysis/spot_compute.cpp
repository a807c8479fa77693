#include "analysis/spot_compute.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "analysis/aberr_compute.h"
#include "core/parallel.h"
#include "editor/services.h"
#include "model/document.h"
#include "trace/raybatch.h"

int PupilRayCount(int requested)
{
    const double s = std::sqrt(double(requested));
    const int root = int(s);
    return root * root < requested ? int(s + 1) * int(s + 1) : requested;
}

namespace {

bool HasShape(const TBeamsPar& beams, int count, int rays)
{
    if (beams.Beams.rows != count || beams.Beams.cols != 1 || beams.RaysPerBeam < 0)
        return false;
    for (int b = 0; b < count; ++b)
        if (beams.Beams.data[b].Rays.rows != rays || beams.Beams.data[b].Rays.cols != 1)
            return false;
    return true;
}

}  // namespace

int SetupPupilRays(TOpticalSystem& system, int nray, TBeamsPar& beams)
{
    const Mem<double>& fields = system.Info.AlfaM;
    const int nb = fields.rows * fields.cols;
    const int n = PupilRayCount(nray);
    beams.SetMode(1);
    // Beams of the last set-up's shape keep their rays' blocks, since every
    // ray is set again: no allocation, and no blank rays written first.
    if (!HasShape(beams, nb, n)) {
        beams.Init(0, -1);
        beams.Beams.Resize(unsigned(nb), 1);
    }
    beams.BeamCount = nb;
    const double h = (system.Info.EntrancePupilDiameter / 2) / std::sqrt(double(n));
    const int rings = int(std::sqrt(double(n)) + 0.1);
    for (int b = 0; b < nb; ++b) {
        beams.Beams.data[b].Start = DPOINT3{};
        Mem<TCurrentRay>& rays = beams.Beams.data[b].Rays;
        rays.Resize(unsigned(n), 1);
        const double f = fields.data[b];
        system.FindChiefRay(f, 0);
        // Ring k holds rays k^2 .. k^2 + 2k; the rings are set up in parallel.
        const TFieldRays field(system, f, 0);
        ParallelFor(0, rings, ThreadCount(), [&](int k, int) {
            const double r = k == 0 ? 0.0 : (k + 0.5) * h;
            const int t = 2 * k + 1;
            for (int q = 0, j = k * k; q < t && j < n; ++q, ++j) {
                const double a = std::numbers::pi / t + q * 2 * std::numbers::pi / t;
                rays.data[j] = field.Ray(r * std::cos(a), r * std::sin(a));
            }
        });
    }
    return n;
}

int SpotPictureWidth(int field, int beams) { return (field + 10) * beams + 27; }
int SpotPictureHeight(int field) { return field + 30; }

namespace {

std::string Compact(const char* format, double v)
{
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    std::string s(text);
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

DPOINT3 SpotPoint(const DPOINT3& point, const DPOINT3& direction, bool angular)
{
    if (angular)
        return {0, 1000 * std::atan(direction.y / direction.x), 1000 * std::atan(direction.z / direction.x)};
    return {0, point.y, point.z};
}

// Rays per item of the parallel trace: whole parts of the batched tracer,
// and enough items per wavelength to keep every core busy.
constexpr int SpotBlock = 1024;

// What one block of rays gives at one wavelength: the spots of the rays
// that passed, in ray order, and their extents.
struct SpotSlot {
    std::vector<DPOINT3> Spots;
    double Mmin = 0, Mmax = 0, Smin = 0, Smax = 0;
};

// The scratch of a beam's trace, kept from beam to beam: a batch per worker
// and a slot per block.
struct SpotScratch {
    std::vector<TRayBatch> Batches;
    std::vector<SpotSlot> Slots;
};

// Rays first .. last - 1 at the wavelength in force, traced in batch, into
// slot.
void TraceBlock(TSystemImage& doc, const Mem<TCurrentRay>& rays, int first, int last, bool angular,
                const DPOINT3& centre, double c, TRayBatch& batch, SpotSlot& slot)
{
    batch.Resize(last - first);
    batch.IgnoreApertures = 0;
    for (int j = first; j < last; ++j)
        batch.Set(j - first, rays.data[j]);
    doc.TraceRays(batch, 1, 0);
    slot.Spots.clear();
    slot.Mmin = slot.Smin = HUGE_VAL;
    slot.Mmax = slot.Smax = -HUGE_VAL;
    for (int j = 0; j < last - first; ++j) {
        if (!batch.Passed[std::size_t(j)])
            continue;
        const DPOINT3 p = SpotPoint(batch.Point(j), batch.Direction(j), angular);
        const double dy = p.y - centre.y, dz = p.z - centre.z;
        slot.Spots.push_back({dz, dy, c});
        slot.Mmin = std::min(slot.Mmin, dy), slot.Mmax = std::max(slot.Mmax, dy);
        slot.Smin = std::min(slot.Smin, dz), slot.Smax = std::max(slot.Smax, dz);
    }
}

// Traces one beam's rays at every wavelength, a block of rays per item
// (one item at a time with light pipes, which trace through the system's
// record); the blocks join in ray order, so spots and extents are those of
// one thread. widen: the extents grow.
void TraceBeam(TSystemImage& doc, const Mem<TCurrentRay>& rays, int n, bool angular, bool widen,
               TSpotDiagramPar& s, SpotScratch& scratch, TRayCollection& out)
{
    const TOpticalSystemInformation& info = doc.Info;
    const int lines = info.MonochromeSystem ? 1 : info.Spectrum.rows * info.Spectrum.cols;
    doc.CalcRefractiveIndices(info.LambdaW);
    if (n == 0)
        return;
    TCurrentRay chief = rays.data[0];
    chief.IgnoreApertures = 1;
    doc.TraceRay(chief, 1, nullptr, 0);
    const DPOINT3 centre = SpotPoint(chief.Point, chief.Direction, angular);
    const int threads = info.EnablePipe ? 1 : ThreadCount();
    const int blocks = (n + SpotBlock - 1) / SpotBlock;
    scratch.Batches.resize(std::size_t(threads));
    scratch.Slots.resize(std::size_t(blocks));
    out.Spots.reserve(std::size_t(n) * std::size_t(lines));
    for (int k = 0; k < lines; ++k) {
        const double c = lines == 1 ? 0.83 : double(k + 1) / lines;
        if (!info.MonochromeSystem)
            doc.CalcRefractiveIndices(info.Spectrum.data[k].Lambda);
        ParallelFor(0, blocks, threads, [&](int i, int worker) {
            TraceBlock(doc, rays, i * SpotBlock, std::min(n, (i + 1) * SpotBlock), angular, centre, c,
                       scratch.Batches[std::size_t(worker)], scratch.Slots[std::size_t(i)]);
        });
        for (const SpotSlot& slot : scratch.Slots) {
            out.Spots.insert(out.Spots.end(), slot.Spots.begin(), slot.Spots.end());
            if (widen) {
                s.Mmin = std::min(s.Mmin, slot.Mmin), s.Mmax = std::max(s.Mmax, slot.Mmax);
                s.Smin = std::min(s.Smin, slot.Smin), s.Smax = std::max(s.Smax, slot.Smax);
            }
        }
    }
}

// The extents made symmetric about the chief ray. A drawing without any
// spot leaves both pairs empty, so Keep and Fixed do not take the
// placeholders for extents; the sagittal pair is always +-Ms, also when
// every offset has one sign.
void SymmetriseExtents(TSpotDiagramPar& s)
{
    if (s.Mmin > s.Mmax || s.Smin > s.Smax) {
        const TSpotDiagramPar defaults;
        s.Mmin = defaults.Mmin, s.Mmax = defaults.Mmax, s.Smin = defaults.Smin, s.Smax = defaults.Smax;
        return;
    }
    const double ms = std::max(std::fabs(s.Smin), std::fabs(s.Smax));
    const double mm = std::max(std::fabs(s.Mmin), std::fabs(s.Mmax));
    s.Smax = ms, s.Smin = -ms;
    s.Mmax = mm, s.Mmin = -mm;
}

void PlaceBoxes(const TSpotDiagramPar& s, SpotPicture& picture)
{
    const bool empty = s.Mmin > s.Mmax;
    const double smin = empty ? 0 : s.Smin, smax = empty ? 0 : s.Smax;
    const double mmin = empty ? 0 : s.Mmin, mmax = empty ? 0 : s.Mmax;
    const double rs = smax - smin, rm = mmax - mmin;
    double side = 1.1 * std::max(rs, rm);
    if (side == 0)
        side = 1.0;
    picture.SagMin = smin - (side - rs) / 2, picture.SagMax = smax + (side - rs) / 2;
    picture.MerMin = mmin - (side - rm) / 2, picture.MerMax = mmax + (side - rm) / 2;
    picture.ExtentMin = mmin, picture.ExtentMax = mmax;
    picture.ScaleLabel = Compact("%-10.4g", rm);
}

}  // namespace

void ComputeSpots(TSystemImage& document, TSpotDiagramPar& settings, int scale, TBeamsPar& beams,
                  SpotPicture& picture)
{
    const TOpticalSystemInformation& info = document.Info;
    const int n = SetupPupilRays(document, settings.RayNumber, beams);
    const int nb = beams.Beams.rows * beams.Beams.cols;
    picture.Width = SpotPictureWidth(settings.FieldSize, nb);
    picture.Height = SpotPictureHeight(settings.FieldSize);
    picture.Angular = info.ImageFinite == 0;

    if (settings.Mmin > settings.Mmax)
        scale = CmScaleAuto;
    if (scale == CmScaleAuto) {
        settings.Mmin = settings.Smin = 1e20;
        settings.Mmax = settings.Smax = -1e20;
    }
    // The beams' spot lists keep their blocks from the last computation.
    picture.Beams.resize(std::size_t(nb));
    for (TRayCollection& beam : picture.Beams)
        beam.Spots.clear();
    picture.BeamLabels.clear();
    SpotScratch scratch;
    for (int b = 0; b < nb; ++b) {
        TraceBeam(document, beams.Beams.data[b].Rays, n, picture.Angular, scale != CmScaleFixed, settings, scratch,
                  picture.Beams[std::size_t(b)]);
        const double f = info.AlfaM.data[b] * (info.Unit == 1 ? 60 : 1);
        picture.BeamLabels.push_back("Y=" + Compact("%-10.4g", f));
    }
    SymmetriseExtents(settings);
    PlaceBoxes(settings, picture);
    document.CalcRefractiveIndices(info.LambdaW);
}
