// The geometric method of the PSF engine: the pupil mesh traced vertex by
// vertex, then its faces carried to the image plane and spread over the
// pixels they cover.

#include "psf/geometric.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "core/parallel.h"
#include "core/progress.h"
#include "core/winutil.h"
#include "model/surface.h"
#include "model/system.h"
#include "platform/system/clock.h"
#include "psf/mesh.h"
#include "psf/progress_step.h"
#include "psf/psf_engine.h"
#include "psf/region.h"
#include "trace/raybatch.h"

namespace {

constexpr double ClipTolerance = 1e-11;

// A stage's progress: a step at its first call and then at most one per
// 100 ms, each followed by the stage text.
class TimedStage {
public:
    TimedStage(ProgressGauge* gauge, const char* format, double range) : gauge(gauge), text(format)
    {
        gauge->SetRange(0, range);
    }

    // false when Esc was pressed. The clock is read every 64th call only:
    // a step costs far less than the reading.
    bool Step(double value)
    {
        if (!first && (++calls & 63) != 0)
            return true;
        const std::uint32_t now = static_cast<std::uint32_t>(GetTickCount());
        if (!first && now - last <= 100)
            return true;
        first = false;
        last = now;
        if (!psf::ProgressStep(gauge, value))
            return false;
        text.Show(gauge);
        return true;
    }

private:
    ProgressGauge* gauge;
    psf::StageText text;
    std::uint32_t last = 0;
    unsigned calls = 0;
    bool first = true;
};

double MeanValue(const oTriMesh& mesh, int f)
{
    const std::int32_t* i = &mesh.Faces[3 * f];
    return (static_cast<double>(mesh.VertexValues[i[0]]) + mesh.VertexValues[i[1]] + mesh.VertexValues[i[2]]) /
           3;
}

// An image triangle too thin for the clipper and the point sampling: no
// projected area, a longest edge below the clipping tolerance, or a height
// over that edge below it (a perfect focus, a focal line).
bool Degenerate(const oTriMesh& I, int f)
{
    if (I.FaceArea(f) == 0)
        return true;
    const DPOINT3 &p0 = I.Corner(f, 0), &p1 = I.Corner(f, 1), &p2 = I.Corner(f, 2);
    const auto squared = [](const DPOINT3& a, const DPOINT3& b) {
        return (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z);
    };
    const double longest = std::sqrt(std::max({squared(p0, p1), squared(p1, p2), squared(p2, p0)}));
    const double twiceArea =
        std::fabs((p1.y - p0.y) * (p2.z - p0.z) - (p1.z - p0.z) * (p2.y - p0.y));
    return longest < ClipTolerance || twiceArea / longest < ClipTolerance;
}

// The pixel index of a coordinate as a double in [0, nd]: clamped before
// any conversion, since image points of stopped-down rays may lie 1e6 mm
// out and their quotient by the pixel would overflow an int.
double ClampedIndex(double x, int nd)
{
    if (!(x > 0))
        return 0;  // NaN too
    return x > nd ? nd : x;
}

// The pixels of one face: ky in [ky0, ky1), kz in [kz0, kz1); exact when
// the face marks them for clipping.
struct FaceSpan {
    int face;
    int ky0, ky1, kz0, kz1;
    bool exact;
};

// Values listed by bucket: bucket b holds values[start[b] .. start[b + 1]).
struct BucketLists {
    std::vector<std::size_t> start;
    std::vector<int> values;
    std::vector<std::size_t> next;  // piece p's next place in bucket b: next[p buckets + b]
};

// Turns the counts of pieces x buckets (next[p buckets + b]) into each
// piece's first place in each bucket: bucket by bucket, and within a bucket
// piece by piece, so that the pieces' entries follow one another in order.
// Returns the total; start, when given, receives each bucket's first place.
template <class T>
T PlacePieces(T* next, std::size_t pieces, std::size_t buckets, T* start = nullptr)
{
    T place = 0;
    for (std::size_t b = 0; b < buckets; ++b) {
        if (start)
            start[b] = place;
        for (std::size_t p = 0; p < pieces; ++p) {
            const T count = next[p * buckets + b];
            next[p * buckets + b] = place;
            place += count;
        }
    }
    return place;
}

// The entries that forEach(begin, end, emit) gives for the items [begin,
// end), emit(bucket, value) each, listed by bucket in item order. The items
// are counted and listed in pieces of grain on threads workers, each
// piece's entries after those of the pieces before it, so the lists do not
// depend on the pieces. forEach is called twice per item and must give the
// same entries each time.
template <class ForEach>
void ListByBucket(int buckets, int items, int grain, int threads, ForEach forEach, BucketLists& lists)
{
    const std::size_t B = static_cast<std::size_t>(buckets);
    const std::size_t pieces = static_cast<std::size_t>((items + grain - 1) / grain);
    std::vector<std::size_t>& next = lists.next;
    next.assign(pieces * B, 0);
    const auto piece = [&](int begin) { return next.data() + static_cast<std::size_t>(begin / grain) * B; };
    ParallelRanges(items, grain, threads, [&](int begin, int end) {
        std::size_t* count = piece(begin);
        forEach(begin, end, [count](int bucket, int) { ++count[bucket]; });
    });
    lists.start.resize(B + 1);
    const std::size_t total = PlacePieces(next.data(), pieces, B, lists.start.data());
    lists.start[B] = total;
    lists.values.resize(total);
    int* values = lists.values.data();
    ParallelRanges(items, grain, threads, [&](int begin, int end) {
        std::size_t* at = piece(begin);
        forEach(begin, end, [at, values](int bucket, int value) { values[at[bucket]++] = value; });
    });
}

// The candidate faces of the pixels of one grid column: pixel ky's list
// (faces.start, faces.values) in the order of the spans; exact[ky] marks it
// for clipping. One per worker, with its clipping regions.
struct ColumnCells {
    std::vector<int> column;  // the spans over the column, in order
    BucketLists faces;
    std::vector<unsigned char> exact;
    CRegion square, triangle, common;

    // From the spans listed in [span, spanEnd), those over column kz.
    void Build(const std::vector<FaceSpan>& spans, const int* span, const int* spanEnd, int kz, int nd)
    {
        column.clear();
        exact.assign(static_cast<std::size_t>(nd), 0);
        for (const int* k = span; k != spanEnd; ++k) {
            const FaceSpan& s = spans[static_cast<std::size_t>(*k)];
            if (kz < s.kz0 || kz >= s.kz1)
                continue;
            column.push_back(*k);
            for (int ky = s.ky0; ky < s.ky1; ++ky)
                exact[static_cast<std::size_t>(ky)] |= s.exact;
        }
        const int count = static_cast<int>(column.size());
        ListByBucket(
            nd, count, count > 0 ? count : 1, 1,
            [&](int begin, int end, auto emit) {
                for (int k = begin; k < end; ++k) {
                    const FaceSpan& s = spans[static_cast<std::size_t>(column[static_cast<std::size_t>(k)])];
                    for (int ky = s.ky0; ky < s.ky1; ++ky)
                        emit(ky, s.face);
                }
            },
            faces);
    }
};

// What the preparation finds for a face: no pixel (untraced, or its box off
// the grid), its centroid pixel (degenerate), or its span.
enum class Fit : unsigned char { None, Centroid, Span };

// The storage of a rasterization, kept from one PSF to the next: a PSF
// computed again (the designer's every change) then neither allocates nor
// faults fresh pages in, which had cost about a sixth of the call.
struct RasterStore {
    std::vector<std::uint32_t> key, keyOut;  // the sort's
    std::vector<int> face, faceOut, sortNext, pieceFirst;
    Mem<int> order;
    std::vector<double> ratio, light;
    std::vector<FaceSpan> spans, faceSpans;
    std::vector<Fit> fits, faceFits;
    BucketLists bands;
    std::vector<ColumnCells> work;  // one per worker
};

// The program's geometric PSFs run one at a time on the calling thread, as
// the engine's gauge and arrays do: one store serves them all.
RasterStore& KeptRaster()
{
    static RasterStore store;
    return store;
}

// The lists that grow with the faces' pixel spans rather than with the mesh
// give their storage back when a call made them large (a focus far below the
// pixel): that must not stay held until the program ends.
struct TrimOnExit {
    RasterStore& store;
    ~TrimOnExit()
    {
        constexpr std::size_t kept = std::size_t(1) << 22;
        const auto trim = [](std::vector<int>& v) {
            if (v.capacity() > kept)
                std::vector<int>().swap(v);
        };
        trim(store.bands.values);
        for (ColumnCells& cells : store.work) {
            trim(cells.column);
            trim(cells.faces.values);
        }
    }
};

struct Raster {
    const oTriMesh& P;
    const oTriMesh& I;
    int nd, h;
    double D;
    float* matrix;
    RasterStore& store;
    std::vector<double>& ratio = store.ratio;  // pupil area over image area, per face
    std::vector<double>& light = store.light;  // mean image vertex value times ratio
    std::vector<FaceSpan>& spans = store.spans;  // in face order
    // The spans that touch columns BandWidth b .. BandWidth (b + 1) - 1:
    // store.bands' list b, in span order.
    static constexpr int BandWidth = 16;

    Raster(const oTriMesh& P, const oTriMesh& I, int nd, double D, float* matrix, RasterStore& store)
        : P(P), I(I), nd(nd), h(nd / 2), D(D), matrix(matrix), store(store)
    {
    }

    float& At(int ky, int kz) { return matrix[static_cast<std::size_t>(ky) * nd + kz]; }

    // A degenerate face's pupil light, all of it, into the pixel of its
    // image centroid when that is on the grid.
    void DepositAtCentroid(int f)
    {
        const DPOINT3 &p0 = I.Corner(f, 0), &p1 = I.Corner(f, 1), &p2 = I.Corner(f, 2);
        const double ky = std::floor(((p0.y + p1.y + p2.y) / 3 + (h - 0.5) * D) / D);
        const double kz = std::floor(((p0.z + p1.z + p2.z) / 3 + (h + 0.5) * D) / D);
        if (ky >= 0 && ky < nd && kz >= 0 && kz < nd)
            At(static_cast<int>(ky), static_cast<int>(kz)) +=
                static_cast<float>(P.FaceArea(f) * MeanValue(I, f) / (D * D));
    }

    // Face f: its span (ky0 .. kz1 set when it has one, not yet marked
    // exact), ratio and light.
    Fit FitFace(int f, FaceSpan& s)
    {
        float lo[3], hi[3];
        if (!I.FaceBox(f, lo, hi))
            return Fit::None;
        // Fault mended: a zero-area face would take ratio 1e10 and, with
        // undivided coefficients, every sample point in its box.
        if (Degenerate(I, f))
            return Fit::Centroid;
        const double imageArea = I.FaceArea(f);
        ratio[f] = imageArea != 0 ? P.FaceArea(f) / imageArea : 1e10;
        light[f] = MeanValue(I, f) * ratio[f];
        const double sy = (h - 0.5) * D, sz = (h + 0.5) * D;
        s = {f,
             static_cast<int>(ClampedIndex(std::trunc((lo[1] + sy) / D), nd)),
             static_cast<int>(ClampedIndex(std::trunc((hi[1] + sy) / D) + 1, nd)),
             static_cast<int>(ClampedIndex(std::trunc((lo[2] + sz) / D), nd)),
             static_cast<int>(ClampedIndex(std::trunc((hi[2] + sz) / D) + 1, nd)),
             false};
        return s.ky0 < s.ky1 && s.kz0 < s.kz1 ? Fit::Span : Fit::None;
    }

    // Preparation: the pixel ranges of the faces in order, the exact marks
    // of the nHex first; degenerate faces go to their centroid pixel. The
    // faces are fitted in parallel in face order (their corners lie in
    // memory in that order) and gathered in parallel into the sorted order,
    // then taken in that order up to an Esc.
    void Prepare(const Mem<int>& order, int nHex, ProgressGauge* gauge)
    {
        const int n = order.rows * order.cols, faces = static_cast<int>(I.FaceCount);
        const int threads = ThreadCount();
        ratio.assign(I.FaceCount, 0);
        light.assign(I.FaceCount, 0);
        std::vector<Fit>&fits = store.fits, &faceFits = store.faceFits;
        std::vector<FaceSpan>& faceSpans = store.faceSpans;
        faceFits.resize(I.FaceCount);
        faceSpans.resize(I.FaceCount);
        ParallelRanges(faces, 1024, threads, [&](int begin, int end) {
            for (int f = begin; f < end; ++f)
                faceFits[static_cast<std::size_t>(f)] = FitFace(f, faceSpans[static_cast<std::size_t>(f)]);
        });
        fits.resize(static_cast<std::size_t>(n));
        spans.resize(static_cast<std::size_t>(n));
        ParallelRanges(n, 4096, threads, [&](int begin, int end) {
            for (int p = begin; p < end; ++p) {
                const std::size_t f = static_cast<std::size_t>(order.data[p]);
                fits[static_cast<std::size_t>(p)] = faceFits[f];
                spans[static_cast<std::size_t>(p)] = faceSpans[f];
                spans[static_cast<std::size_t>(p)].exact = p < nHex;
            }
        });
        // The spans kept move to the front, in order.
        std::size_t kept = 0;
        TimedStage stage(gauge, "Preparation. Elapsed time - %02d:%02d", n);
        for (int p = 0; p < n; ++p) {
            if (!stage.Step(p + 1))
                break;
            const Fit fit = fits[static_cast<std::size_t>(p)];
            if (fit == Fit::Centroid)
                DepositAtCentroid(order.data[p]);
            else if (fit == Fit::Span)
                spans[kept++] = spans[static_cast<std::size_t>(p)];
        }
        spans.resize(kept);
        ListBandSpans();
    }

    // The spans of every band of BandWidth columns, in span order. Work past
    // 2^31 face-pixel pairs (a focus far below the pixel, every face box
    // over the whole grid) is refused as storage that cannot be obtained,
    // before any is listed.
    void ListBandSpans()
    {
        double entries = 0;
        for (const FaceSpan& s : spans)
            entries += static_cast<double>(s.ky1 - s.ky0) * (s.kz1 - s.kz0);
        if (entries > 2147483647.0)
            throw std::bad_alloc();
        ListByBucket(
            (nd + BandWidth - 1) / BandWidth, static_cast<int>(spans.size()), 4096, ThreadCount(),
            [&](int begin, int end, auto emit) {
                for (int k = begin; k < end; ++k)
                    for (int b = spans[k].kz0 / BandWidth; b <= (spans[k].kz1 - 1) / BandWidth; ++b)
                        emit(b, k);
            },
            store.bands);
    }

    // Calculation: every pixel's candidate faces, clipped or sampled, a
    // column at a time, each pixel's sum in the order of the spans; the
    // columns in parallel.
    void Calculate(ProgressGauge* gauge)
    {
        const int threads = ThreadCount();
        std::vector<ColumnCells>& work = store.work;
        if (work.size() < static_cast<std::size_t>(threads))
            work = std::vector<ColumnCells>(static_cast<std::size_t>(threads));  // CRegion does not move
        TimedStage stage(gauge, "Calculation. Elapsed time - %02d:%02d", nd);
        ParallelForChecked(
            nd, threads, [&](int kz, int worker) { CalculateColumn(kz, work[static_cast<std::size_t>(worker)]); },
            [&](int kz) { return stage.Step(kz + 1); });
    }

    void CalculateColumn(int kz, ColumnCells& cells)
    {
        const std::size_t band = static_cast<std::size_t>(kz / BandWidth);
        const BucketLists& bands = store.bands;
        const int* list = bands.values.data();
        cells.Build(spans, list + bands.start[band], list + bands.start[band + 1], kz, nd);
        const double z0 = kz * D - (h + 0.5) * D, zc = (kz + 0.49999) * D - (h + 0.5) * D;
        for (int ky = 0; ky < nd; ++ky) {
            const std::size_t first = cells.faces.start[static_cast<std::size_t>(ky)],
                              end = cells.faces.start[static_cast<std::size_t>(ky) + 1];
            if (first == end)
                continue;
            const double y0 = ky * D - (h - 0.5) * D, yc = (ky + 0.49999) * D - (h - 0.5) * D;
            double sum = 0;
            if (cells.exact[static_cast<std::size_t>(ky)]) {
                const RegionPoint corners[4] = {{z0, y0}, {z0, y0 + D}, {z0 + D, y0 + D}, {z0 + D, y0}};
                cells.square.SetPolygon(corners, 4, 1);
                for (std::size_t k = first; k < end; ++k) {
                    const int f = cells.faces.values[k];
                    const DPOINT3 &p0 = I.Corner(f, 0), &p1 = I.Corner(f, 1), &p2 = I.Corner(f, 2);
                    const RegionPoint t[3] = {{p0.z, p0.y}, {p1.z, p1.y}, {p2.z, p2.y}};
                    cells.triangle.SetPolygon(t, 3, 1);
                    CRegion::Combine(cells.common, cells.square, cells.triangle, 0);
                    sum += light[f] * cells.common.Area() / (D * D);
                }
            } else {
                for (std::size_t k = first; k < end; ++k) {
                    const int f = cells.faces.values[k];
                    sum += I.InterpolateInFace(f, yc, zc) * ratio[f];
                }
            }
            At(ky, kz) += static_cast<float>(sum);
        }
    }
};

// The face numbers in order of ascending area, ties by face number, by a
// stable radix sort of the areas' bit patterns (non-negative floats order
// as their patterns do). Each pass counts and moves pieces of the list in
// parallel, every piece's keys after those of the pieces before it in the
// same bucket, so the order is the one-piece order. Returns the number of
// faces up to the first whose area exceeds 1e19 (an untraced vertex).
int SortByArea(const oTriMesh& mesh, int* order, RasterStore& store)
{
    const int n = static_cast<int>(mesh.FaceCount);
    std::vector<std::uint32_t>&key = store.key, &keyOut = store.keyOut;
    std::vector<int>&face = store.face, &faceOut = store.faceOut;
    for (auto* v : {&key, &keyOut})
        v->resize(static_cast<std::size_t>(n));
    for (auto* v : {&face, &faceOut})
        v->resize(static_cast<std::size_t>(n));
    const int threads = ThreadCount();
    const int pieces = std::max(1, std::min(threads, n / 4096));
    const int grain = std::max(1, (n + pieces - 1) / pieces);
    ParallelRanges(n, grain, threads, [&](int begin, int end) {
        for (int f = begin; f < end; ++f) {
            const float area = static_cast<float>(mesh.FaceArea(f));
            std::memcpy(&key[f], &area, sizeof area);
            face[f] = f;
        }
    });
    constexpr int bits = 11, buckets = 1 << bits;
    std::vector<int>& next = store.sortNext;  // piece p's next place in bucket b: next[p * buckets + b]
    next.resize(static_cast<std::size_t>(pieces) * buckets);
    for (int shift = 0; shift < 32; shift += bits) {
        const auto bucket = [&](int i) { return static_cast<int>((key[i] >> shift) & (buckets - 1)); };
        ParallelRanges(n, grain, threads, [&](int begin, int end) {
            int* count = next.data() + static_cast<std::size_t>(begin / grain) * buckets;
            std::fill(count, count + buckets, 0);
            for (int i = begin; i < end; ++i)
                ++count[bucket(i)];
        });
        PlacePieces(next.data(), static_cast<std::size_t>(pieces), static_cast<std::size_t>(buckets));
        ParallelRanges(n, grain, threads, [&](int begin, int end) {
            int* at = next.data() + static_cast<std::size_t>(begin / grain) * buckets;
            for (int i = begin; i < end; ++i) {
                const int to = at[bucket(i)]++;
                keyOut[to] = key[i];
                faceOut[to] = face[i];
            }
        });
        key.swap(keyOut);
        face.swap(faceOut);
    }
    std::copy(face.begin(), face.end(), order);
    // The first face past 1e19: each piece finds its own first, the
    // smallest wins.
    std::vector<int>& firstPast = store.pieceFirst;
    firstPast.resize(static_cast<std::size_t>(pieces));
    ParallelRanges(n, grain, threads, [&](int begin, int end) {
        int k = begin;
        while (k < end && mesh.FaceArea(order[k]) <= 1e19)
            ++k;
        firstPast[static_cast<std::size_t>(begin / grain)] = k < end ? k : n;
    });
    return n == 0 ? 0 : *std::min_element(firstPast.begin(), firstPast.begin() + (n + grain - 1) / grain);
}

}  // namespace

int MeshResolution(int nd)
{
    static const int sizes[][2] = {{64, 30}, {128, 50}, {256, 100}, {512, 150}, {1024, 200}, {2048, 250}};
    for (const auto& s : sizes)
        if (nd <= s[0])
            return s[1];
    return 250;
}

void SetupHexagonalPupil(TOpticalSystem& system, int K, TSurface* surface)
{
    if (!surface)
        return;
    const double R = 0.5 * 0.9999 * system.Info.EntrancePupilDiameter;
    surface->General.HalfDextX = surface->General.HalfDextY = R;
    surface->General.Type = RingDiscType;
    const int n = static_cast<int>((std::sqrt(8.0 * (K - 1) / 6 + 1) - 1) * 0.5);
    Mem<double> coef(3, 1);
    coef.data[0] = 6, coef.data[1] = 0, coef.data[2] = n;
    surface->AsCoef.Swap(coef);
    GetSurfaceMesh(*surface);
}

bool SortPupilFaces(oTriMesh& mesh, Mem<int>& order)
{
    return SortPupilFaces(mesh, order, PsfGauge);
}

bool SortPupilFaces(oTriMesh& mesh, Mem<int>& order, ProgressGauge* gauge)
{
    const int n = static_cast<int>(mesh.FaceCount);
    order.SetListRows(n);
    if (n == 0)
        return true;
    psf::StageText text("Sorting. Elapsed time - %02d:%02d");
    if (gauge)
        gauge->SetRange(0, n);
    if (!psf::ProgressStep(gauge, 0))
        return false;
    text.Show(gauge);
    const int kept = SortByArea(mesh, order.data, KeptRaster());
    if (!psf::ProgressStep(gauge, n))
        return false;
    text.Show(gauge);
    if (kept < n)
        order.SetListRows(kept);
    return true;
}

namespace {

// P's faces projected, and the light it gathers: each face's area times its
// mean vertex value, summed in face order.
double PreparePupil(oTriMesh& P)
{
    P.PrepareProjectedFaces();
    double light = 0;
    for (std::uint32_t f = 0; f < P.FaceCount; ++f)
        light += P.FaceArea(f) * MeanValue(P, f);
    return light;
}

// RasterizeImageMesh on a pupil mesh prepared already.
int RasterizePrepared(const oTriMesh& P, double pupilArea, oTriMesh& I, int nHex, int nd, double D,
                      ProgressGauge* gauge, Mem<float>& matrix)
{
    I.PrepareProjectedFaces();
    RasterStore& store = KeptRaster();
    const TrimOnExit trim{store};
    Mem<int>& order = store.order;
    if (!gauge || !SortPupilFaces(I, order, gauge) || !psf::ProcessMessages(gauge))
        return -1;
    SetRegionTolerance(ClipTolerance);
    if (nd < 1 || !(D > 0) || !(pupilArea > 0))
        return 1;
    if (matrix.rows != nd || matrix.cols != nd)
        matrix = Mem<float>(nd, nd);
    Raster raster(P, I, nd, D, matrix.data, store);
    raster.Prepare(order, nHex, gauge);
    raster.Calculate(gauge);
    float* m = matrix.data;
    ParallelRanges(nd, 16, ThreadCount(), [&](int begin, int end) {
        for (std::size_t k = static_cast<std::size_t>(begin) * nd; k < static_cast<std::size_t>(end) * nd; ++k)
            m[k] = static_cast<float>(m[k] / pupilArea);
    });
    return 1;
}

}  // namespace

int RasterizeImageMesh(oTriMesh& P, oTriMesh& I, int nHex, int nd, double D, ProgressGauge* gauge,
                       Mem<float>& matrix)
{
    return RasterizePrepared(P, PreparePupil(P), I, nHex, nd, D, gauge, matrix);
}

void MirrorColumns(Mem<float>& matrix, int nd)
{
    ParallelRanges(nd / 2, 16, ThreadCount(), [&](int begin, int end) {
        for (int c = begin; c < end; ++c)
            std::swap_ranges(matrix.data + static_cast<std::size_t>(c) * nd,
                             matrix.data + static_cast<std::size_t>(c + 1) * nd,
                             matrix.data + static_cast<std::size_t>(nd - 1 - c) * nd);
    });
}

namespace {

// The image mesh before tracing: the pupil mesh's faces as built, room for
// the traced vertices (a copy costs far less than a second build).
void TakeFaces(const oTriMesh& pupil, oTriMesh& image)
{
    image.VertexCount = pupil.VertexCount;
    image.Vertices.resize(pupil.Vertices.size());
    image.VertexValues.resize(pupil.VertexValues.size());
    image.IndexCount = pupil.IndexCount;
    image.Faces = pupil.Faces;
    image.FaceCount = pupil.FaceCount;
    image.FaceNormals = pupil.FaceNormals;
}

// The meshes of the last geometric PSF. The pupil mesh, its projected faces
// and its light depend on the resolution and the entrance pupil alone, so
// they are kept while those stay; the image mesh keeps its storage and the
// pupil mesh's faces. (Its untraced faces keep whatever normals they had:
// nothing reads them.)
struct KeptMeshes {
    TSurface pupil;
    int points = 0;  // K of the pupil mesh kept, 0 for none
    double diameter = 0;
    bool prepared = false;
    double light = 0;
    oTriMesh image;
    bool imageFaces = false;

    oTriMesh& Pupil(TOpticalSystem& system, int K)
    {
        if (points != K || !(diameter == system.Info.EntrancePupilDiameter)) {
            points = 0;  // none kept while it is rebuilt
            prepared = imageFaces = false;
            pupil.Mesh = oRefPtr<oTriMesh>(new oTriMesh());  // a used mesh keeps its edge list
            SetupHexagonalPupil(system, K, &pupil);
            points = K;
            diameter = system.Info.EntrancePupilDiameter;
        }
        return *pupil.Mesh;
    }
    oTriMesh& Image()
    {
        if (!imageFaces) {
            TakeFaces(*pupil.Mesh, image);
            imageFaces = true;
        }
        return image;
    }
    double PupilLight()
    {
        if (!prepared) {
            light = PreparePupil(*pupil.Mesh);
            prepared = true;
        }
        return light;
    }
};

KeptMeshes& Meshes()
{
    static KeptMeshes meshes;
    return meshes;
}

// One worker's rays: a block of vertices at a time.
struct VertexBlock {
    TRayBatch batch;
    std::vector<double> pupilY = std::vector<double>(100), pupilZ = std::vector<double>(100);
};

// Vertices v0 .. v0 + n - 1 traced into I; the number that passed.
int TraceVertexBlock(TOpticalSystem& system, double beamY, double beamZ, oTriMesh& P, oTriMesh& I, int v0,
                     int n, VertexBlock& block)
{
    for (int k = 0; k < n; ++k) {
        block.pupilY[k] = P.Vertices[v0 + k].y;
        block.pupilZ[k] = P.Vertices[v0 + k].z;
    }
    TRayBatch& batch = block.batch;
    system.SetupRays(beamY, beamZ, block.pupilY.data(), block.pupilZ.data(), n, batch);
    system.TraceRays(batch, 1, 0);
    const bool finite = system.Info.ImageFinite != 0;
    int passed = 0;
    for (int k = 0; k < n; ++k) {
        const int v = v0 + k;
        P.VertexValues[v] = 1;
        if (batch.Passed[k] != 1) {
            I.Vertices[v] = {1e20, 1e20, 1e20};
            I.VertexValues[v] = 0;
            continue;
        }
        ++passed;
        const DPOINT3 end = batch.Point(k), d = batch.Direction(k);
        const double y = finite ? end.y : std::atan(d.y / d.x) * 1000;
        const double z = finite ? end.z : std::atan(d.z / d.x) * 1000;
        I.Vertices[v] = {end.x, y - system.PsfCentreY, z - system.PsfCentreZ};
        I.VertexValues[v] = 1;
    }
    return passed;
}

// Tracing: one ray per pupil vertex, a hundred at a time between the
// gauge's checks, the blocks in parallel (light pipes, traced through the
// system's record, on one thread). I's vertices become the image points
// relative to the PSF centre (milliradians for an image at infinity),
// untraced ones 1e20. false when cancelled: no gauge, or Esc.
bool TraceVertices(TOpticalSystem& system, double beamY, double beamZ, oTriMesh& P, oTriMesh& I, int& passed)
{
    const int nv = static_cast<int>(P.VertexCount);
    ProgressGauge* gauge = PsfGauge;
    if (gauge)
        gauge->SetRange(0, nv);
    psf::StageText text("PSF nodes. Elapsed time - %02d:%02d");
    std::uint32_t lastText = 0;
    const int blocks = (nv + 99) / 100;
    const int threads = system.Info.EnablePipe ? 1 : ThreadCount();
    std::vector<VertexBlock> scratch(static_cast<std::size_t>(threads));
    std::vector<int> blockPassed(static_cast<std::size_t>(blocks), 0);
    const int done = ParallelForChecked(
        blocks, threads,
        [&](int b, int worker) {
            const int v0 = 100 * b;
            blockPassed[static_cast<std::size_t>(b)] = TraceVertexBlock(
                system, beamY, beamZ, P, I, v0, std::min(100, nv - v0), scratch[static_cast<std::size_t>(worker)]);
        },
        [&](int b) {
            ++PsfProgressCount;
            if (!gauge || !psf::ProgressStep(gauge, PsfProgressCount))
                return false;
            const std::uint32_t now = static_cast<std::uint32_t>(GetTickCount());
            if (b == 0 || now - lastText > 100) {
                lastText = now;
                text.Show(gauge);
            }
            PsfProgressCount += std::min(100, nv - 100 * b) - 1;
            return true;
        });
    for (int b = 0; b < done; ++b)
        passed += blockPassed[static_cast<std::size_t>(b)];
    return done == blocks;
}

PsfMethodResult GeometricPsf(TOpticalSystem& system, double beamY, double beamZ, int setCentre)
{
    system.PsfRe.Fill(0);
    SetWaitCursor();
    TCurrentRay chief = system.SetupRay(beamY, beamZ, 0, 0);
    system.TraceRay(chief, 2, nullptr, 0);
    if (setCentre)
        psf::StoreCentre(system, chief);

    // The carriers stand at the origin untilted: their mesh vertices are
    // entrance-pupil coordinates. No surface of the system is touched.
    const int nd = system.Info.Nd;
    const int M = MeshResolution(nd);
    KeptMeshes& meshes = Meshes();
    oTriMesh& P = meshes.Pupil(system, M * M);
    oTriMesh& I = meshes.Image();

    int passed = 0;
    if (!TraceVertices(system, beamY, beamZ, P, I, passed))
        return {-1, 0};
    const Mem<double>& coef = meshes.pupil.AsCoef;
    const int nHex = static_cast<int>(coef.data[0] * coef.data[2]);
    if (RasterizePrepared(P, meshes.PupilLight(), I, nHex, nd, system.Info.Discrete, PsfGauge, system.PsfRe) < 0)
        return {-1, 0};
    MirrorColumns(system.PsfRe, nd);
    return {static_cast<int>(P.VertexCount), static_cast<double>(passed)};
}

}  // namespace

PsfMethodResult ComputeGeometricPSF(TOpticalSystem& system, double beamY, double beamZ, int setCentre)
{
    try {
        return GeometricPsf(system, beamY, beamZ, setCentre);
    } catch (const std::bad_alloc&) {
        psf::ShowNoMemory();
        return {0, 0};
    }
}
