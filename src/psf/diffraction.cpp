// The diffraction method: the complex pupil function of the beam sampled on
// the Nd x Nd pupil grid, one ray per node inside the pupil outline, traced
// a pupil row at a time.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/parallel.h"
#include "core/progress.h"
#include "model/system.h"
#include "psf/psf_engine.h"
#include "psf/progress_step.h"
#include "trace/raybatch.h"

namespace {

// The pupil outline: half-axes R (y) and Rz (z), elliptic or a box.
struct PupilOutline {
    double R = 0, Rz = 0;
    bool round = true;

    bool Contains(double y, double z) const
    {
        if (std::fabs(y) > R || std::fabs(z) > Rz)
            return false;
        return !round || y * y / (R * R) + z * z / (Rz * Rz) <= 1;
    }
};

PupilOutline OutlineOf(const TOpticalSystem& system)
{
    PupilOutline outline;
    outline.R = system.Info.EntrancePupilDiameter / 2;
    outline.Rz = outline.R;
    const int stop = system.Info.StopSurface;
    if (stop >= 0 && stop < system.SurfaceCount()) {
        const TGeneralParameters& g = system.Surfaces.data[stop]->General;
        const double sy = g.HalfDextY, sx = g.HalfDextX != 0 ? g.HalfDextX : sy;
        if (sy != 0)
            outline.Rz = outline.R * sx / sy;
        outline.round = g.BoundTypeExt == 0 || g.BoundTypeExt == 2;
    }
    return outline;
}

// The nodes j = first .. last (of -h .. h - 1) of the row at y inside the
// outline; none when first > last. Along a row the test grows with |z|, so
// the nodes inside are one run: found from the outline's half-width and
// mended by the exact test at its two ends.
void RowRun(const PupilOutline& outline, double y, double s, int h, int& first, int& last)
{
    double half = outline.Rz;
    if (outline.round) {
        const double t = 1 - y * y / (outline.R * outline.R);
        half = t > 0 ? outline.Rz * std::sqrt(t) : 0;
    }
    const auto inside = [&](int j) { return outline.Contains(y, j * s); };
    const double reach = std::floor(half / s);
    last = reach < h - 1 ? static_cast<int>(reach) : h - 1;
    while (last < h - 1 && inside(last + 1))
        ++last;
    while (last >= -h && !inside(last))
        --last;
    first = -reach > -h ? static_cast<int>(-reach) : -h;
    while (first > -h && inside(first - 1))
        --first;
    while (first <= last && !inside(first))
        ++first;
}

// The reference ray of the beam, recorded for the path differences; with
// setCentre its end point (or direction, image at infinity) is the centre.
void TraceReference(TOpticalSystem& system, double beamY, double beamZ, int setCentre)
{
    TCurrentRay chief = system.SetupRay(beamY, beamZ, 0, 0);
    system.TraceRay(chief, 2, nullptr, 0);
    if (setCentre)
        psf::StoreCentre(system, chief);
}

// What a pupil row leaves beside the pupil function: its nodes, the sum of
// their transmissions in node order and the record of its last ray.
struct RowResult {
    int count = 0;
    double sum = 0;
    double lastPathDifference = 0, lastTransmission = 1;
};

// Row i of the pupil into its row of the PSF arrays, zero outside the
// pupil, and its slot.
void TraceRow(TOpticalSystem& system, const TPupilRows& rows, const PupilOutline& outline, int i, TRayBatch& row,
              RowResult& slot)
{
    const int nd = system.Info.Nd, h = nd / 2;
    float* re = system.PsfRe.data + static_cast<long long>(i) * nd;
    float* im = system.PsfIm.data + static_cast<long long>(i) * nd;
    std::fill(re, re + nd, 0.0f);
    std::fill(im, im + nd, 0.0f);
    const double s = system.Info.PupilStep;
    const double y = (h - i) * s;
    if (std::fabs(y) > outline.R)
        return;
    int first = 0, last = -1;
    RowRun(outline, y, s, h, first, last);
    const int n = last - first + 1;
    if (n <= 0)
        return;
    slot.count = n;
    rows.Trace(y, first * s, s, n, row);
    slot.lastPathDifference = row.PathDifference[n - 1];
    slot.lastTransmission = row.Transmission[n - 1];
    const bool ideal = system.Info.IdealPupil != 0;
    const double lambda = system.Info.LambdaW;
    re += first + h;
    im += first + h;
    for (int k = 0; k < n; ++k) {
        if (row.Passed[k] != 1)
            continue;
        const double T = row.Transmission[k];
        if (ideal) {
            re[k] = 1;
        } else {
            const double phase = 2 * std::numbers::pi * (row.PathDifference[k] / lambda * 1000);
            re[k] = static_cast<float>(T * std::cos(phase));
            im[k] = static_cast<float>(T * std::sin(phase));
        }
        slot.sum += T;
    }
}

}  // namespace

// The rows are traced in parallel (light pipes trace through the system's
// record, so they stay on one thread); the gauge is stepped before each row
// on the calling thread, and the rows' sums are added in row order.
PsfMethodResult ComputeDiffractionPSF(TOpticalSystem& system, double beamY, double beamZ, int setCentre)
{
    PsfMethodResult result;
    const int nd = system.Info.Nd;
    const PupilOutline outline = OutlineOf(system);

    TraceReference(system, beamY, beamZ, setCentre);
    if (!(outline.R > 0) || !(system.Info.PupilStep > 0)) {
        system.PsfRe.Fill(0);
        system.PsfIm.Fill(0);
        return result;
    }

    psf::StageText stage("PSF nodes. Elapsed time - %02d:%02d");
    const int threads = system.Info.EnablePipe ? 1 : ThreadCount();
    std::vector<TRayBatch> rows(static_cast<std::size_t>(threads));
    for (TRayBatch& row : rows)
        row.Resize(nd);  // the longest row at once: no allocation per row
    std::vector<RowResult> slots(static_cast<std::size_t>(nd));
    const TPupilRows pupil(system, beamY, beamZ);
    const int done = ParallelForChecked(
        nd, threads,
        [&](int i, int worker) {
            TraceRow(system, pupil, outline, i, rows[static_cast<std::size_t>(worker)],
                     slots[static_cast<std::size_t>(i)]);
        },
        [&](int) {
            if (!psf::ProgressStep(PsfProgressCount))
                return false;
            ++PsfProgressCount;
            stage.Show();
            return true;
        });
    const RowResult* last = nullptr;
    for (int i = 0; i < done; ++i) {
        const RowResult& slot = slots[static_cast<std::size_t>(i)];
        result.count += slot.count;
        result.sum += slot.sum;
        if (slot.count > 0)
            last = &slot;
    }
    if (last && !system.Info.EnablePipe)
        system.RecordLastRay(last->lastPathDifference, last->lastTransmission);
    if (done < nd) {
        // The rows not reached are zero, as the grid was before them.
        const long long from = static_cast<long long>(done) * nd, to = static_cast<long long>(nd) * nd;
        std::fill(system.PsfRe.data + from, system.PsfRe.data + to, 0.0f);
        std::fill(system.PsfIm.data + from, system.PsfIm.data + to, 0.0f);
        result.count = -1;
    }
    return result;
}
