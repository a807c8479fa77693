// The batched trace: a batch's storage, the surfaces' plan the kernel
// reads and the trace of a whole batch.

#include "trace/raybatch.h"

#include <algorithm>
#include <cmath>

#include "core/parallel.h"
#include "model/system.h"
#include "trace/frames.h"

void TRayBatch::Resize(int n)
{
    count = n < 0 ? 0 : n;
    // Whole blocks, so that the kernel reads every block at once; never
    // shrunk, so that batches of changing counts neither free nor clear.
    const std::size_t size = static_cast<std::size_t>((count + Width - 1) / Width * Width);
    if (size <= X.size())
        return;
    for (std::vector<double>* v : {&X, &Y, &Z, &DX, &DY, &DZ, &SegmentLength, &PathDifference, &Transmission})
        v->resize(size);
    for (std::vector<int>* v : {&Stopped, &Status, &FailedSurface, &Passed})
        v->resize(size);
}

void TRayBatch::Set(int i, const TCurrentRay& ray)
{
    X[i] = ray.Point.x;
    Y[i] = ray.Point.y;
    Z[i] = ray.Point.z;
    DX[i] = ray.Direction.x;
    DY[i] = ray.Direction.y;
    DZ[i] = ray.Direction.z;
    SegmentLength[i] = ray.SegmentLength;
    Stopped[i] = ray.Stopped;
    Status[i] = ray.Status;
    FailedSurface[i] = ray.FailedSurface;
}

TCurrentRay TRayBatch::Ray(int i) const
{
    TCurrentRay ray;
    ray.IgnoreApertures = IgnoreApertures;
    ray.Point = Point(i);
    ray.Direction = Direction(i);
    ray.SegmentLength = SegmentLength[i];
    ray.Stopped = Stopped[i];
    ray.Status = Status[i];
    ray.FailedSurface = FailedSurface[i];
    return ray;
}

namespace {

// Planes, spheres, conics and cylinders with nothing that needs the
// scalar interaction: no iterative search, raster, grating or HOE.
bool TracedInKernel(const TSurface& s)
{
    const int type = s.General.Type;
    return (type == 0 || type == 1 || type == 2 || type == 6) && !s.Special &&
           s.RasterZones.rows * s.RasterZones.cols == 0 && !s.HOE && !s.Hologram && !s.Grating;
}

TBatchBound PlanBound(int kind, double y, double z, double hY, double hX)
{
    return {kind, y, z, hY, hX, 1.000001 * hY * hY, hY * hY, hX * hX};
}

TBatchSurface PlanSurface(TSurface& s)
{
    const TGeneralParameters& g = s.General;
    TBatchSurface p;
    p.Surface = &s;
    p.Vector = TracedInKernel(s);
    p.Conic = g.R != 0 && g.Type != 0;
    p.Cylinder = g.Type == 6;
    if (const double* m = TiltMatrix(s)) {
        p.Rotated = true;
        for (int k = 0; k < 9; ++k)
            p.M[k] = m[k];
    }
    p.Mirror = !(g.IndexBehind / g.IndexInFront >= 0);
    p.HasPipe = s.Pipe != nullptr;
    p.Vertex = g.Vertex;
    p.R = g.R;
    p.E = 1 - g.Ex;
    p.C = g.Curvature;
    p.CE = g.Curvature * (1 - g.Ex);
    p.Mu = g.IndexInFront / g.IndexBehind;
    p.Sign = p.Mu < 0 ? -1 : 1;
    p.Tau = g.Tau;
    p.Outer = PlanBound(g.BoundTypeExt, g.BoundPosYExt, g.BoundPosXExt, g.HalfDextY, g.HalfDextX);
    p.Inner = PlanBound(g.BoundTypeInt, g.BoundPosYInt, g.BoundPosXInt, g.HalfDintY, g.HalfDintX);
    p.HasInner = g.HalfDintY != 0;
    return p;
}

}  // namespace

int TOpticalSystem::TraceRays(TRayBatch& batch, int mode, int first, int threads)
{
    const int count = batch.Count();
    const int kind = mode < 0 ? -mode : mode;
    // Light pipes and reference rays are traced ray by ray.
    if (Info.EnablePipe || kind == 2) {
        int passed = 0;
        for (int i = 0; i < count; ++i) {
            TCurrentRay ray = batch.Ray(i);
            batch.Passed[i] = TraceRay(ray, mode, nullptr, first);
            batch.Set(i, ray);
            batch.PathDifference[i] = TraceResult.PathDifference;
            batch.Transmission[i] = TraceResult.Transmission;
            passed += batch.Passed[i];
        }
        return passed;
    }

    if (kind == 3)
        TraceResult.Reset(1);
    const int passed = TraceBatch(batch, mode, first, threads);
    // As the scalar trace leaves the record after the last ray.
    if (kind == 3 && count > 0)
        RecordLastRay(batch.PathDifference[count - 1], batch.Transmission[count - 1]);
    return passed;
}

void TOpticalSystem::RecordLastRay(double pathDifference, double transmission)
{
    TraceResult.Reset(1);
    TraceResult.PathDifference = pathDifference;
    TraceResult.Transmission = transmission;
}

namespace {

// The settings of a batched trace from the system and its record, and the
// surfaces' plan into plan.
TBatchTrace PlanTrace(const TOpticalSystem& system, int mode, int first, std::vector<TBatchSurface>& plan)
{
    const int n = system.SurfaceCount();
    const TEikonalInfo& result = system.TraceResult;
    TBatchTrace trace;
    trace.First = first < 0 ? 0 : first;
    trace.Mode = mode;
    trace.DrawAll = system.Info.DrawAllRays != 0;
    trace.Measure = (mode == 3 || mode == -3) && result.RefSegments.rows * result.RefSegments.cols >= n;
    trace.StartAtPlane = !system.Info.ObjectFinite;
    trace.ImageFinite = system.Info.ImageFinite;
    trace.RefEnd = {result.RefEndX, result.RefEndY, result.RefEndZ};
    trace.RefDirection = result.RefDirection;
    trace.RefPathLength = result.RefPathLength;

    plan.resize(n);
    for (int i = 0; i < n; ++i) {
        TBatchSurface& p = plan[i] = PlanSurface(*system.Surfaces.data[i]);
        if (trace.Measure) {
            const double ref = result.RefSegments.data[i];
            p.RefSegment = ref;
            p.PathFactor = (ref >= 0 ? 1 : -1) * std::fabs(system.Surfaces.data[i]->General.IndexInFront);
        }
    }
    return trace;
}

// The whole batch through the plan, spread over threads workers in parts of
// whole kernel blocks, each ray traced alone: the same bits whichever thread
// traces which part. The rays that passed.
int TracePlanned(TBatchTrace trace, const std::vector<TBatchSurface>& plan, TRayBatch& batch, int threads)
{
    const int count = batch.Count();
    trace.Count = count;
    trace.DrawAll = trace.DrawAll || batch.IgnoreApertures;
    constexpr int part = 16 * TRayBatch::Width;
    ParallelRanges(count, part, threads, [&](int begin, int end) {
        TBatchTrace piece = trace;
        piece.Begin = begin;
        piece.Count = end;
        TraceBatchBlocks(piece, plan, batch);
    });

    int passed = 0;
    for (int i = 0; i < count; ++i)
        passed += batch.Passed[i];
    return passed;
}

}  // namespace

int TOpticalSystem::TraceBatch(TRayBatch& batch, int mode, int first, int threads) const
{
    const TBatchTrace trace = PlanTrace(*this, mode, first, batch.Plan);
    return TracePlanned(trace, batch.Plan, batch, threads);
}

TPupilRows::TPupilRows(TOpticalSystem& system, double beamY, double beamZ)
    : system(system), field(system, beamY, beamZ), trace(PlanTrace(system, 3, 0, plan))
{
}

int TPupilRows::Trace(double y, double z0, double dz, int count, TRayBatch& out) const
{
    field.Row(y, z0, dz, count, out);
    return system.Info.EnablePipe ? system.TraceRays(out, 3, 0) : TracePlanned(trace, plan, out, 1);
}
