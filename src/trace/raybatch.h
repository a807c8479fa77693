#pragma once
// Many rays traced together through the same surfaces: TRayBatch keeps one
// array per quantity (structure of arrays), so the closed-form surfaces are
// traced several rays per step; TFieldRays sets up the rays of one field
// point with what they share worked out once.

#include <vector>

#include "core/dpoint.h"
#include "model/rays.h"

class TOpticalSystem;
class TSurface;

// One bound of a surface as the batched aperture test reads it: kind,
// centre, half-sizes and the squares the tests use.
struct TBatchBound {
    int Kind = 0;
    double Y = 0, Z = 0, HY = 0, HX = 0;
    double Round = 0;  // 1.000001 x HY^2
    double HY2 = 0, HX2 = 0;
};

// What the batched trace needs of one surface, read once per trace.
struct TBatchSurface {
    TSurface* Surface = nullptr;
    bool Vector = false;  // closed form: traced in the vector kernel
    bool Conic = false;   // sphere, conic or cylinder of non-zero radius
    bool Cylinder = false;
    bool Rotated = false;
    bool Mirror = false;  // the two indices of opposite sign
    bool HasPipe = false;
    double M[9] = {};
    DPOINT3 Vertex;
    double R = 0, E = 1;      // radius and 1 - Ex
    double C = 0, CE = 0;     // curvature and curvature x (1 - Ex)
    double Mu = 1, Sign = 1;  // n / n' and its sign
    double Tau = 0;
    double PathFactor = 0;  // mode 3: sgn(reference segment) x |n|
    double RefSegment = 0;
    TBatchBound Outer, Inner;
    bool HasInner = false;
};

// A set of rays that start on one surface and run through the same
// surfaces. Like a TCurrentRay, each ray goes in with its point, direction
// and status and comes back traced. Storage grows to the largest count asked
// for and is kept: a batch sized once traces without allocating.
class TRayBatch {
public:
    static constexpr int Width = 4;  // rays per step of the vector kernel

    std::vector<double> X, Y, Z;     // points
    std::vector<double> DX, DY, DZ;  // unit directions
    std::vector<double> SegmentLength;
    std::vector<int> Stopped, Status, FailedSurface;
    // Written by the trace: its result per ray (1 passed, else 0) and, in
    // mode 3, the path difference (mm) and transmission.
    std::vector<int> Passed;
    std::vector<double> PathDifference, Transmission;
    int IgnoreApertures = 0;  // for every ray of the batch

    int Count() const { return count; }
    // count rays; their values are those left from before until set.
    void Resize(int count);
    void Set(int i, const TCurrentRay& ray);
    TCurrentRay Ray(int i) const;
    DPOINT3 Point(int i) const { return {X[i], Y[i], Z[i]}; }
    DPOINT3 Direction(int i) const { return {DX[i], DY[i], DZ[i]}; }

    std::vector<TBatchSurface> Plan;  // the trace's surfaces, kept for reuse

private:
    int count = 0;
};

// The rays of one field point through points of the entrance pupil, as
// TOpticalSystem::SetupRay makes them; the start plane and, for an object
// at infinity, the direction are found once.
class TFieldRays {
public:
    TFieldRays(TOpticalSystem& system, double fieldY, double fieldZ);
    TCurrentRay Ray(double pupilY, double pupilZ) const;
    // The rays through (pupilY, z0 + i dz), i < count, into out (sized to
    // count), each as Ray makes it.
    void Row(double pupilY, double z0, double dz, int count, TRayBatch& out) const;

private:
    const TOpticalSystem& system;
    double fieldY, fieldZ;
    bool empty = false;
    double x0 = 0;
    double ty = 0, tz = 0;
    DPOINT3 direction;  // system axes, object at infinity
};

// One batched trace: rays Begin .. Count - 1 of the batch (Begin a whole
// number of kernel blocks) from surface First on, each as the system's
// TraceRay traces it, the closed-form surfaces in the vector kernel and the
// others ray by ray through the surfaces' plan.
struct TBatchTrace {
    int First = 0, Begin = 0, Count = 0;
    int Mode = 1;
    // DrawAllRays or the rays' IgnoreApertures: the rays ignore apertures,
    // go on past failures and pass when their last code is 1.
    bool DrawAll = false;
    bool Measure = false;       // mode 3 with a reference
    bool StartAtPlane = false;  // object at infinity: optical path from the origin plane
    bool ImageFinite = false;
    DPOINT3 RefEnd, RefDirection;
    double RefPathLength = 0;
};
void TraceBatchBlocks(const TBatchTrace& trace, const std::vector<TBatchSurface>& plan, TRayBatch& batch);

// The rows of pupil points of one beam in mode 3, as TracePupilRow traces
// them, with the ray set-up, the reference and the surfaces' plan worked
// out once, after the beam's reference ray. Without light pipes Trace only
// reads the system, so rows may be traced on several threads at once, each
// into a batch of its own; light pipes trace through the system's record.
class TPupilRows {
public:
    TPupilRows(TOpticalSystem& system, double beamY, double beamZ);
    // The rays that passed.
    int Trace(double y, double z0, double dz, int count, TRayBatch& out) const;

private:
    TOpticalSystem& system;
    TFieldRays field;
    std::vector<TBatchSurface> plan;
    TBatchTrace trace;
};
