// Placing and turning surfaces: vertex positions and tilt angles, absolute
// or relative to another surface, and points carried into a surface frame.

#include "model/system.h"
#include "trace/frames.h"

// Reads and changes the vertex and tilt that each surface stores in system coordinates, converting
// to and from a reference surface's axes on request. The setters raise SystemModified before
// checking indices, so even an ignored call marks the system as changed. Group turns go surface by
// surface through RotateSurfaceAboutPoint, which sets the angles first and the position last.
DPOINT3 TurnOffset(DPOINT3 base, DPOINT3 offset, DPOINT3 angles, int back)
{
    double m[9];
    MakeTiltMatrix(angles, m);
    return base + (back == 1 ? OutOfFrame(m, offset) : IntoFrame(m, offset));
}

DPOINT3 TOpticalSystem::GetSurfacePosition(int i, int ref, int absolute) const
{
    const int n = SurfaceCount();
    if (n == 0)
        return {};
    // An index out of range reads the last surface here, whereas SetSurfacePosition ignores such a
    // call.
    if (i < 0 || i >= n)
        i = n - 1;
    const TSurface& s = *Surfaces.data[i];
    if (absolute == 1)
        return s.General.Vertex;
    if (ref < 0)
        ref = 0;
    if (ref == i || ref >= n)
        return {};
    const TSurface& r = *Surfaces.data[ref];
    return r.Rotate(s.General.Vertex - r.General.Vertex, 0);
}

void TOpticalSystem::SetSurfacePosition(int i, int ref, DPOINT3 pos, int absolute)
{
    SystemModified = 1;
    const int n = SurfaceCount();
    if (i < 0 || i >= n)
        return;
    TSurface& s = *Surfaces.data[i];
    if (absolute == 1) {
        s.General.Vertex = pos;
        return;
    }
    // Unlike the getter, ref may equal i: pos is then a step from the surface's own vertex along
    // its own axes.
    ref = ref < 0 ? 0 : ref >= n ? n - 1 : ref;
    const TSurface& r = *Surfaces.data[ref];
    s.General.Vertex = r.General.Vertex + r.Rotate(pos, 1);
}

DPOINT3 TOpticalSystem::GetSurfaceAngles(int i, int ref, int absolute) const
{
    const int n = SurfaceCount();
    if (i < 0 || i >= n)
        return {};
    const DPOINT3 tilt = Surfaces.data[i]->General.Tilt;
    if (absolute == 1)
        return tilt;
    if (ref < 0)
        ref = 0;
    if (ref == i || ref >= n)
        return {};
    const DPOINT3 other = Surfaces.data[ref]->General.Tilt;
    // The x tilt is reported as 0 in relative mode; y and z are plain differences of angles, not a
    // composed rotation.
    return {0, tilt.y - other.y, tilt.z - other.z};
}

void TOpticalSystem::SetSurfaceAngles(int i, int ref, DPOINT3 pivot, DPOINT3 angles, int absolute)
{
    SystemModified = 1;
    if (i < 0 || i >= SurfaceCount())
        return;
    if (ref < 0)
        ref = 0;
    // The change is found in the caller's terms, then added to the absolute tilt. With tilt z
    // 0.10, reference 0.04 and a requested relative 0.10, delta is 0.10 - 0.06 = 0.04 and the new
    // tilt 0.14.
    const DPOINT3 delta = angles - GetSurfaceAngles(i, ref, absolute);
    TSurface& s = *Surfaces.data[i];
    const DPOINT3 vertex = s.General.Vertex;
    const DPOINT3 tilt = s.General.Tilt + delta;
    s.SetAngles(tilt.x, tilt.y, tilt.z);
    // The vertex swings about the pivot by the change alone, so a pivot at the vertex leaves it in
    // place.
    s.General.Vertex = TurnOffset(pivot, vertex - pivot, delta, 1);
}

void TOpticalSystem::RotateSurfaceAboutPoint(int i, DPOINT3 point, DPOINT3 angles)
{
    SystemModified = 1;
    if (i < 0 || i >= SurfaceCount())
        return;
    const TSurface& s = *Surfaces.data[i];
    // Must precede SetSurfaceAngles, which moves the vertex that s refers to; computed later, the
    // turn would be applied twice.
    const DPOINT3 vertex = TurnOffset(point, s.General.Vertex - point, angles, 1);
    SetSurfaceAngles(i, 0, point, s.General.Tilt + angles, 1);
    // Overwrites the vertex SetSurfaceAngles has just moved with the one turned directly by
    // angles.
    SetSurfacePosition(i, 0, vertex, 1);
}

void TOpticalSystem::RotateSurfaceAbout(int i, int centre, DPOINT3 angles)
{
    SystemModified = 1;
    if (centre < 0 || centre >= SurfaceCount())
        return;
    RotateSurfaceAboutPoint(i, Surfaces.data[centre]->General.Vertex, angles);
}

void TOpticalSystem::RotateSurfacesAboutPoint(int first, int last, DPOINT3 point, DPOINT3 angles)
{
    SystemModified = 1;
    const int n = SurfaceCount();
    if (first < 0 || first >= n)
        return;
    if (last < 0 || last >= n)
        last = n - 1;
    // An empty range, first above last, turns nothing.
    for (int i = first; i <= last; ++i)
        RotateSurfaceAboutPoint(i, point, angles);
}

void TOpticalSystem::RotateSurfacesAbout(int first, int last, int centre, DPOINT3 angles)
{
    SystemModified = 1;
    const int n = SurfaceCount();
    if (first < 0 || first >= n || centre < 0 || centre >= n)
        return;
    if (last < 0 || last >= n)
        last = n - 1;
    // The centre's vertex is read afresh for each surface: turning the centre
    // itself leaves it where it is.
    for (int i = first; i <= last; ++i)
        RotateSurfaceAbout(i, centre, angles);
}

TIntersectionPoint TOpticalSystem::ToSurfaceFrame(int i, DPOINT3 point, DPOINT3 direction) const
{
    if (i < 0 || i >= SurfaceCount())
        return {point, direction};
    const TSurface& s = *Surfaces.data[i];
    // Only the point is taken relative to the vertex; a direction has no origin and is just
    // turned.
    return {s.Rotate(point - s.General.Vertex, 0), s.Rotate(direction, 0)};
}
