#pragma once
// Surface frames: the tilt matrix M of a surface takes a vector from system
// axes into the surface's axes, its transpose takes it back; points are
// taken relative to the vertex first.

#include "core/dpoint.h"
#include "model/surface.h"

// The zero of directions and slopes throughout the tracer: the
// single-precision constant 8.43e-37.
constexpr double DirectionZero = 8.43e-37f;

// base + M(angles) offset, or base + M(angles)^T offset when back is 1, with
// M built from the three tilt angles as a surface's tilt matrix.
DPOINT3 TurnOffset(DPOINT3 base, DPOINT3 offset, DPOINT3 angles, int back);

// The tilt matrix of a surface as its nine elements, column by column, or
// null when the surface is not tilted. The tracer turns vectors with it
// inline: TSurface::Rotate is the same product behind a call.
inline const double* TiltMatrix(const TSurface& s) { return s.Rotated ? s.Rotation.data : nullptr; }

// M v.
inline DPOINT3 IntoFrame(const double* m, const DPOINT3& v)
{
    return {m[0] * v.x + m[3] * v.y + m[6] * v.z, m[1] * v.x + m[4] * v.y + m[7] * v.z,
            m[2] * v.x + m[5] * v.y + m[8] * v.z};
}

// M^T v.
inline DPOINT3 OutOfFrame(const double* m, const DPOINT3& v)
{
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
            m[6] * v.x + m[7] * v.y + m[8] * v.z};
}

// A point and a direction of system coordinates into the frame of a surface
// with this vertex and tilt matrix (null: untilted), and back.
inline void IntoSurfaceFrame(const double* m, const DPOINT3& vertex, DPOINT3& point, DPOINT3& direction)
{
    point -= vertex;
    if (m) {
        point = IntoFrame(m, point);
        direction = IntoFrame(m, direction);
    }
}

inline void OutOfSurfaceFrame(const double* m, const DPOINT3& vertex, DPOINT3& point, DPOINT3& direction)
{
    if (m) {
        point = OutOfFrame(m, point);
        direction = OutOfFrame(m, direction);
    }
    point += vertex;
}
