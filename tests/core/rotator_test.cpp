/*
 * Checks the matrix that TRotationMatrix builds from three angles in two ways. One test compares
 * its nine elements with a product worked out here by Multiply; the other turns unit vectors by
 * quarter turns, which also fixes the order in which the axes are applied.
 */
#include "core/rotator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using M3 = double[3][3];

// out must be a different array from a and b, as it is written while they are still being read.
void Multiply(const M3& a, const M3& b, M3& out)
{
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 3; c++)
            out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
}

// The product of the three right-handed rotations about x, y and z.
TEST(RotationMatrix, IsRxRyRzOfTheRightHandedRotations)
{
    const DANGLE3 cases[] = {{0.3, 0, 0}, {0, -1.1, 0}, {0, 0, 2.5}, {0.7, -0.4, 1.9}, {-3, 2.2, -0.1}};
    for (const DANGLE3& a : cases) {
        const double cx = std::cos(a.x), sx = std::sin(a.x), cy = std::cos(a.y), sy = std::sin(a.y);
        const double cz = std::cos(a.z), sz = std::sin(a.z);
        const M3 rx = {{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}};
        const M3 ry = {{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}};
        const M3 rz = {{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}};
        M3 xy, xyz;
        Multiply(rx, ry, xy);
        Multiply(xy, rz, xyz);
        // m.m is flat and row-major: row 1, column 2 is element 3 * 1 + 2 = 5.
        const TRotationMatrix m(a);
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++)
                EXPECT_NEAR(m.m[3 * r + c], xyz[r][c], 1e-15) << r << c;
    }
}

TEST(RotationMatrix, TurnsVectorsAboutEachAxisCounterclockwise)
{
    // The cosine of this q is about 6e-17 and not 0, hence the tolerances below.
    const double q = std::acos(-1.0) / 2;
    struct Case {
        DANGLE3 angles;
        DPOINT3 from, to;
    } cases[] = {
        {{q, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, q, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, q}, {1, 0, 0}, {0, 1, 0}},
        // z first, then y, then x.
        {{q, q, q}, {1, 0, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        const DPOINT3 v = TRotationMatrix(c.angles) * c.from;
        EXPECT_NEAR(v.x, c.to.x, 1e-15);
        EXPECT_NEAR(v.y, c.to.y, 1e-15);
        EXPECT_NEAR(v.z, c.to.z, 1e-15);
    }
}

}  // namespace
