/*
 * Reads and writes a surface's vertex and tilt as numbers in a chosen frame. Both Apply functions
 * turn the wanted value into a difference from the value read now, then add it to the surface and,
 * in mode 0, to each later one. Reading and writing must use the same frame, so all take it from
 * FrameOf.
 */
#include "dialogs/position_values.h"

#include <cmath>

#include "model/system.h"

namespace dialogs {

namespace {

constexpr double kShownZero = 1e-5;

// The surface a surface is read against, and whether it is read absolutely.
struct Frame {
    int ref;
    int mode;
};

Frame FrameOf(int k, int mode)
{
    // Surface 0 has no predecessor and is read absolutely in either mode. Surface 3 is read
    // against 2 in mode 0 and against itself in mode 1.
    if (k == 0)
        return {0, 1};
    return {mode == 1 ? k : k - 1, mode};
}

double Shown(double v) { return std::fabs(v) < kShownZero ? 0.0 : v; }

// The last surface a change of surface i reaches.
int LastChanged(const TOpticalSystem& system, int i, int mode) { return mode == 1 ? i : system.SurfaceCount() - 1; }

}  // namespace

DPOINT3 ShownPosition(const TOpticalSystem& system, int i, int mode)
{
    const Frame f = FrameOf(i, mode);
    const DPOINT3 p = system.GetSurfacePosition(i, f.ref, f.mode);
    return {Shown(p.x), Shown(p.y), Shown(p.z)};
}

DPOINT3 ShownTilt(const TOpticalSystem& system, int i, int mode)
{
    const Frame f = FrameOf(i, mode);
    return system.GetSurfaceAngles(i, f.ref, f.mode) * kRadianToDegree;
}

void ApplySurfaceAngles(TOpticalSystem& system, int i, int mode, DPOINT3 tilt)
{
    if (i < 0 || i >= system.SurfaceCount())
        return;
    const DPOINT3 centre = system.Surfaces.data[i]->GetPosition();
    const Frame f = FrameOf(i, mode);
    // Taken before the loop, whose first pass already alters surface i. A tilt shown as 2 degrees
    // and set to 5 gives a change of 3 degrees, in radians.
    const DPOINT3 change = tilt * kDegreeToRadian - system.GetSurfaceAngles(i, f.ref, f.mode);
    for (int k = i; k <= LastChanged(system, i, mode); ++k) {
        const Frame fk = FrameOf(k, mode);
        system.SetSurfaceAngles(k, fk.ref, centre, system.GetSurfaceAngles(k, fk.ref, fk.mode) + change, fk.mode);
    }
}

void ApplySurfaceOffsets(TOpticalSystem& system, int i, int mode, DPOINT3 position)
{
    if (i < 0 || i >= system.SurfaceCount())
        return;
    const Frame f = FrameOf(i, mode);
    const DPOINT3 change = position - system.GetSurfacePosition(i, f.ref, f.mode);
    for (int k = i; k <= LastChanged(system, i, mode); ++k) {
        // In mode 0 surface k is read against k - 1, which the pass before has already moved, so
        // the loop must ascend.
        const Frame fk = FrameOf(k, mode);
        system.SetSurfacePosition(k, fk.ref, system.GetSurfacePosition(k, fk.ref, fk.mode) + change, fk.mode);
    }
}

}  // namespace dialogs
