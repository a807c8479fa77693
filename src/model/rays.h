#pragma once
// Rays and beams: the ray being traced (TCurrentRay), one beam with its
// chief-ray start point (TRaysPar), a set of beams (TBeamsPar) and the
// trace-result record every system holds (TEikonalInfo).

#include "core/dpoint.h"
#include "core/mem.h"
#include "core/str.h"

class TOpticalSystem;

// One ray being traced. Status codes: 1 passed, 0 no valid hit on an
// aspheric or special surface (or between raster cells), -1 outside the
// clear aperture, -2 inside the obscuration, -3 total internal reflection,
// -4 no intersection, -5 set-up aimed at a surface index out of range.
class TCurrentRay {
public:
    int IgnoreApertures = 0;  // apertures report but do not stop the ray
    int Stopped = 0;
    int Status = 1;
    int FailedSurface = 0;  // first surface that did not pass; negated for code -2
    DPOINT3 Direction{0, 0, 1};
    DPOINT3 Point;
    double SegmentLength = 0;  // signed length of the last segment, mm

    TCurrentRay() = default;
    TCurrentRay(double x, double y, double z) : Point{x, y, z} {}

    // byPoints non-zero: starts at (a, b, c) towards (d, e, f); equal points
    // keep the direction. byPoints zero: a and b are angles in degrees and
    // the ray through (d, e, f) is moved back along itself to the plane
    // x = d - c (not moved when its direction has no x part). The status
    // fields are left as they are.
    void Set(double a, double b, double c, double d, double e, double f, int byPoints);
    void Set(const DPOINT3& from, const DPOINT3& to, int byPoints)
    {
        Set(from.x, from.y, from.z, to.x, to.y, to.z, byPoints);
    }
};

// One record of a traced path, in system coordinates: the point where the
// ray met a surface and its direction after it. A record whose point x is
// PathStopX marks where the ray ended.
class TIntersectionPoint {
public:
    DPOINT3 Point;
    DPOINT3 Direction{1, 0, 0};
};

// Written as in the system's path files and callers: not the largest double.
constexpr double PathStopX = 1.797693e308;

inline bool IsStopRecord(const TIntersectionPoint& record) { return record.Point.x == PathStopX; }

// One beam: the start point of its chief ray (system coordinates) and its
// rays, a list.
class TRaysPar {
public:
    DPOINT3 Start;
    Mem<TCurrentRay> Rays;
};

// A set of beams. Mode 1: the beams follow the system's field values.
class TBeamsPar {
public:
    int Mode;
    int ObjectMode = 0;  // copy of the system's ObjectFinite
    Mem<TRaysPar> Beams;
    int BeamCount = 1;
    int RaysPerBeam = 5;

    explicit TBeamsPar(int mode) : Mode(mode) {}
    ~TBeamsPar() { Clear(); }

    void SetMode(int mode) { Mode = mode; }
    int GetMode() const { return Mode; }

    // Frees every beam's rays and the beam list; the counts and modes stay.
    void Clear();
    // Clear, then RaysPerBeam := |rays| unless rays is 0 and ObjectMode :=
    // objectMode unless it is negative. An empty text means accepted.
    STRING Init(int rays, int objectMode);
};

// The result of the last reference and difference traces of a system.
class TEikonalInfo {
public:
    int TraceKind = 0;
    int ReferenceSet = 0;
    double RefPathLength = 0;  // mm
    double RefEndY = 0;
    double RefEndZ = 0;
    double RefEndX = 0;
    DPOINT3 RefDirection;
    double PathDifference = 0;  // mm
    double Transmission = 1.0;
    Mem<double> RefSegments;  // the reference ray's SegmentLength per surface

    TEikonalInfo() { Reset(0); }

    void Reset(int kind);
    // Starts a reference trace through the system: one zero segment per
    // surface.
    void Setup(const TOpticalSystem& system, int kind);
};
