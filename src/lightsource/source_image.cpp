/*
 * Computes a light source's image by random sampling, one plane for each spectral line, and puts
 * the planes into a test object. The ideal image projects points of the source straight onto the
 * grid; the system image traces rays through the optical system and counts those that land. Both
 * prepare the source before drawing from it, add spectral weights to a float matrix, and hand it
 * to PlaneList, which scales it, writes its file and records it. LoopProgress shows the times and
 * reports a stop by the user. Both helpers clean up in their destructors, so each early return
 * leaves lists and gauge in order.
 */
#include "lightsource/source_image.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/progress.h"
#include "core/vecmat.h"
#include "lightsource/light_source.h"
#include "lightsource/sampling.h"
#include "model/rays.h"
#include "model/surface.h"
#include "platform/system/clock.h"
#include "platform/user/msgbox.h"
#include "synthesis/imagefile.h"
#include "synthesis/state.h"
#include "synthesis/testobject.h"

namespace {

// Samples between two progress texts.
constexpr int ProgressStep = 500;
// Rays drawn between two looks at the gauge while none lands. A look pumps
// the window system's queue, which costs far more than a ray: a source far
// from a small aperture draws thousands of rays for each that lands.
constexpr int DrawsPerLook = 256;

// The gauge of one image run: an abort level from construction to the end,
// the time texts and the checks for Esc. Without a gauge nothing stops.
class LoopProgress {
public:
    // The gauge pointer is taken once, so the abort level begun here is ended on the same gauge
    // even if ImageGauge changes during the run.
    LoopProgress() : gauge_(ImageGauge), start_(std::uint32_t(GetTickCount()))
    {
        if (gauge_)
            gauge_->BeginAbortCheck();
    }
    ~LoopProgress()
    {
        if (gauge_) {
            gauge_->ProcessMessages();
            gauge_->EndAbortCheck(false);
        }
    }
    // A copy would end the abort level a second time.
    LoopProgress(const LoopProgress&) = delete;
    LoopProgress& operator=(const LoopProgress&) = delete;

    // Call before Text: the estimated duration is computed from this total.
    void SetTotal(long long total)
    {
        total_ = total;
        if (gauge_)
            gauge_->SetRange(0, double(total));
    }
    void Text(const char* format, long long done) const
    {
        if (gauge_)
            gauge_->SetStageText(ProgressTimesText(format, start_, done, total_).c_str());
    }
    // False when the user stopped the run.
    bool Check(long long done) const { return !gauge_ || gauge_->SetValueAndCheck(double(done)); }

private:
    ProgressGauge* gauge_;
    std::uint32_t start_;
    long long total_ = 0;
};

// The object's plane and spectrum lists for P lines; Finish keeps only the
// entries written.
class PlaneList {
public:
    // Reserves an entry for each line; the destructor cuts both lists to the planes written. With
    // 3 lines and a stop during the second, the object keeps 1 plane and 1 spectrum.
    PlaneList(TTestObject& object, int lines) : object_(object)
    {
        object.Planes = Mem<TFileData>(lines, 1);
        object.Spectra = Mem<TFileData>(lines, 1);
    }
    ~PlaneList()
    {
        object_.Planes.Resize(unsigned(written_), 1);
        object_.Spectra.Resize(unsigned(written_), 1);
    }
    PlaneList(const PlaneList&) = delete;
    PlaneList& operator=(const PlaneList&) = delete;

    // Plane k (its line's wavelength and weight) from m scaled by scale.
    void Write(int k, const TSpectralInfo& line, Mem<float>& m, double scale)
    {
        // Scales the caller's matrix in place, so the caller has to clear it before the next line.
        for (int i = 0; i < m.rows * m.cols; ++i)
            m.data[i] = float(m.data[i] * scale);
        char name[32];
        std::snprintf(name, sizeof name, "obj%d.img", k);
        TFileData& plane = object_.Planes.data[written_];
        plane = TFileData();
        plane.FileName = WorkFiles.Path(name);
        plane.Wavelength = float(line.Lambda);
        plane.Weight = float(line.Weight);
        plane.WriteMatrix(m);
        TFileData& spectrum = object_.Spectra.data[written_];
        // The spectrum entry takes over the plane's data and differs only in its file name, such
        // as obj0.img.spc; its file is not written here.
        spectrum = plane;
        spectrum.FileName = WorkFiles.Path(std::string(name) + ".spc");
        ++written_;
    }

private:
    TTestObject& object_;
    int written_ = 0;
};

// Used when a run can't start, so that planes of an earlier run are not taken for its result.
void EmptyLists(TTestObject& object)
{
    object.Planes = Mem<TFileData>();
    object.Spectra = Mem<TFileData>();
}

// Adds v to the cell at the truncated column and row; false outside the grid.
bool AddSample(Mem<float>& m, int n, double column, double row, double v)
{
    // The conversion to int truncates toward zero, so values above -1 go to cell 0: -0.4 gives 0,
    // while n itself is outside. Written as a negation, the test also refuses NaN, which must not
    // reach the conversion.
    if (!(column > -1 && column < n && row > -1 && row < n))
        return false;
    // Rows lie one after another; the index is formed in size_t so that a large grid can't
    // overflow int.
    m.data[int(column) + std::size_t(int(row)) * std::size_t(n)] += float(v);
    return true;
}

// The plane's factor: the share of samples on the grid over the emitted
// weight, per PSF cell. A plane without emitted weight stays zero.
double PlaneScale(double onGrid, double samples, double sum, double discrete)
{
    // With 50 of 100 samples on the grid, an emitted weight of 25 and discrete 0.5, the factor is
    // 0.5 / 25 / 0.25 = 0.08. The test for zero avoids the division; callers have already made
    // sure that discrete is positive.
    return sum == 0 ? 0.0 : onGrid / samples / sum / (discrete * discrete);
}

void ShowIncorrectLimitations()
{
    MessageBox(nullptr, "Incorrect limitations!!", " ", MB_OK);
}

}  // namespace

// A monochrome system is treated as a spectrum of one line with weight 1, so the image loops need
// no separate case.
Mem<TSpectralInfo> SpectralLines(const TOpticalSystemInformation& info)
{
    if (!info.MonochromeSystem)
        return info.Spectrum;
    Mem<TSpectralInfo> line(1, 1);
    line.data[0].Lambda = info.LambdaW;
    line.data[0].Weight = 1.0;
    return line;
}

// Draws as many samples for each line as the grid has cells. Returns true only when all lines are
// done; after a stop or a refused sample it returns false, and the planes already written stay in
// the object.
bool ComputeIdealImage(TLightSource& source, const TOpticalSystem& system, TTestObject& object)
{
    const double discrete = system.Info.Discrete;
    // The negated comparison refuses NaN as well as zero and negative values.
    if (!(discrete > 0)) {
        EmptyLists(object);
        return false;
    }
    LoopProgress progress;
    const Mem<TSpectralInfo> lines = SpectralLines(system.Info);
    const int waves = ListCount(lines), n = TheTestImage->ImageSize;
    double xmin, xmax, ymin, ymax, zmin, zmax;
    source.GetBounds(xmin, xmax, ymin, ymax, zmin, zmax);
    source.Prepare();
    if (!source.CanSample()) {
        EmptyLists(object);
        return false;
    }
    // The middle of the source's bounds is placed at the middle of the grid, so a source away from
    // the axis is still centred.
    const double cy = (ymax + ymin) / 2, cz = (zmax + zmin) / 2;
    const double pixel = std::fabs(TheTestImage->PixelSize);
    // Widened before multiplying, since n * n could overflow int.
    const long long samples = (long long)n * n;
    progress.SetTotal(samples * waves);
    PlaneList planes(object, waves);
    Mem<float> m(n, n);
    Vector point(3), direction(3), normal(3);
    long long counter = 0;
    const int half = n / 2;
    for (int k = 0; k < waves; ++k) {
        const double lambda = lines.data[k].Lambda;
        m.Fill(0);
        double sum = 0;
        long long hits = 0;
        for (long long s = 0; s < samples; ++s, ++counter) {
            // counter runs on across the lines, so the gauge covers the whole run. It is looked at
            // for samples 0, 500, 1000 and so on, with 1 added so that the count passed on is
            // never zero.
            if (counter % ProgressStep == 0) {
                progress.Text("Ideal image. Times: elapsed- %02d:%02d, estimated- %02d:%02d", counter + 1);
                if (!progress.Check(counter + 1))
                    return false;
            }
            double v;
            if (source.Type == 0) {
                if (!source.SampleZonesRay(direction, point)) {
                    ShowIncorrectLimitations();
                    return false;
                }
                // Zones have no object of their own, so the weight is asked for with index 0.
                v = source.SpectralWeight(lambda, 0);
            } else {
                int index = 0;
                if (!source.SampleVisiblePoint(point, normal, index))
                    return false;
                // A solid's point is weighted by the x component of its surface normal, so parts
                // turned away from the x axis add less.
                v = source.SpectralWeight(lambda, index) * normal.data[0];
            }
            // The sum takes in samples that miss the grid too; PlaneScale needs the whole emitted
            // weight.
            sum += v;
            const double y = point.data[1], z = point.data[2];
            // Columns grow with z, rows run against y: with half = 128, a point 3 pixels above the
            // centre in y falls in row 125.
            if (AddSample(m, n, (z - cz) / pixel + half, half - (y - cy) / pixel, v))
                ++hits;
        }
        planes.Write(k, lines.data[k], m, PlaneScale(double(hits), double(samples), sum, discrete));
    }
    return true;
}

// Traces rays for each line until raysNumber of them have landed on the grid. Returns 1 as soon as
// one plane was written, even if a later line was stopped.
int ComputeSystemImage(TLightSource& source, TOpticalSystem& system, TTestObject& object, int raysNumber)
{
    // Cleared first, so each early return leaves the object marked as having no image.
    object.State = 0;
    const double discrete = system.Info.Discrete;
    if (!(discrete > 0)) {
        EmptyLists(object);
        return 0;
    }
    LoopProgress progress;
    const Mem<TSpectralInfo> lines = SpectralLines(system.Info);
    const int waves = ListCount(lines), n = TheTestImage->ImageSize;
    source.Prepare();
    if (!source.CanSample()) {
        EmptyLists(object);
        return 0;
    }
    // Surface 1 is the target: its middle and the radius r set the range of directions the source
    // draws. The test guards the index, and without that surface the range stays as it was.
    if (system.SurfaceCount() > 1) {
        double r = 0;
        const DPOINT3 mid = system.Surfaces.data[1]->MidHitPoint(&r);
        source.SetDirectionRange(mid.x, mid.y, mid.z, r);
    }
    const double pixel = std::fabs(TheTestImage->PixelSize);
    const int drawAll = system.Info.DrawAllRays;
    progress.SetTotal((long long)waves * raysNumber);
    PlaneList planes(object, waves);
    Mem<float> m(n, n);
    // Counts the ray being sought, so it is 1 before the first landing; with looked at 0 the first
    // pass checks the gauge at once.
    long long done = 1;
    const int half = n / 2;
    for (int k = 0; k < waves; ++k) {
        const double lambda = lines.data[k].Lambda;
        m.Fill(0);
        double sum = 0;
        int landed = 0;
        bool ended = false;
        long long looked = 0;
        int unlooked = 0;
        while (landed < raysNumber) {
            // The gauge moves with every landed ray; between two landings it
            // is looked at every DrawsPerLook draws, for Esc.
            if (done != looked || ++unlooked == DrawsPerLook) {
                // The text is renewed at 1, 501, 1001 and so on, and only after a landing; looks
                // made merely because no ray lands leave it alone.
                if (done != looked && done % ProgressStep == 1)
                    progress.Text("Image. Times: elapsed- %02d:%02d, estimated- %02d:%02d", done);
                looked = done;
                unlooked = 0;
                if (!progress.Check(done)) {
                    ended = true;
                    break;
                }
            }
            DPOINT3 direction, point;
            int index = -1;
            // A source that can't produce a ray ends the run for the remaining lines too, since
            // they would draw from the same source.
            if (!source.GenerateRay(direction, point, index)) {
                ShowIncorrectLimitations();
                ended = true;
                break;
            }
            const double v = source.SpectralWeight(lambda, index);
            TCurrentRay ray;
            ray.Point = point;
            ray.Direction = direction;
            ray.IgnoreApertures = drawAll;
            // A ray that doesn't get through adds nothing to the sum or the count, and another is
            // drawn in its place.
            if (!system.TraceRay(ray, 1, nullptr, 0))
                continue;
            // Rays that pass the system but miss the grid still count in the sum, so the plane is
            // scaled by the weight that came through.
            sum += v;
            if (AddSample(m, n, ray.Point.z / pixel + half, half - ray.Point.y / pixel, v)) {
                ++landed;
                ++done;
            }
        }
        // The unfinished line is dropped without a plane; the finished ones remain.
        if (ended)
            break;
        // Reached when raysNumber is not positive: the loop above didn't run, and there is nothing
        // to write or divide by.
        if (landed == 0)
            continue;
        // The loop ends normally only with landed equal to raysNumber, so the share of samples on
        // the grid is 1 here.
        planes.Write(k, lines.data[k], m, PlaneScale(landed, raysNumber, sum, discrete));
        object.State = 1;
    }
    return object.State == 1 ? 1 : 0;
}
