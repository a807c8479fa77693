#pragma once
// Rotation angles and shifts of rigid bodies (element models of the 3D
// view) and the rotation M = Rx(ax) Ry(ay) Rz(az) built from the angles.
// This is not a surface's tilt matrix, which is composed the other way round
// (Z Y X) and takes vectors into the surface's axes.

#include "core/dpoint.h"

// Rotation angles in radians: about x, about y, about z.
struct DANGLE3 {
    double x = 0;
    double y = 0;
    double z = 0;

    DANGLE3() = default;
    DANGLE3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
};

// A translation.
struct DSHIFT3 {
    double x = 0;
    double y = 0;
    double z = 0;

    DSHIFT3() = default;
    DSHIFT3(double sx, double sy, double sz) : x(sx), y(sy), z(sz) {}
};

// M = Rx(ax) Ry(ay) Rz(az), its nine elements row by row:
//   cy cz                 -cy sz                 sy
//   cx sz + sx sy cz      cx cz - sx sy sz      -sx cy
//   sx sz - cx sy cz      sx cz + cx sy sz       cx cy
struct TRotationMatrix {
    double m[9];

    explicit TRotationMatrix(const DANGLE3& angles);

    // M v.
    DPOINT3 operator*(const DPOINT3& v) const
    {
        return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
                m[6] * v.x + m[7] * v.y + m[8] * v.z};
    }
};
