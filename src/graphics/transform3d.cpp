/*
 * Builds, chains and converts rigid placements, and projects scene points onto image axes. A
 * TRotator carries a point into the scene; TProector then reads image x and y along its unit
 * vectors R and U, and GetProjectedExtent joins the two to bound a box in the image.
 */
#include "graphics/transform3d.h"

#include <cfloat>
#include <cmath>

TRotator::TRotator() : TRotator(DANGLE3(), DSHIFT3()) {}

TRotator::TRotator(DANGLE3 angles, DSHIFT3 s) : shift(s) { SetAngles(angles); }

TRotator::TRotator(const Matrix& matrix, DSHIFT3 s) : shift(s) { SetMatrix(matrix); }

TRotator::TRotator(const Matrix& matrix, const Vector& s)
{
    SetMatrix(matrix);
    SetShift(s);
}

void TRotator::SetAngles(const DANGLE3& angles)
{
    const TRotationMatrix m(angles);
    for (int k = 0; k < 9; ++k)
        rotation[k] = m.m[k];
}

void TRotator::SetShift(const Vector& s) { shift = {s.data[0], s.data[1], s.data[2]}; }

void TRotator::SetMatrix(const Matrix& matrix)
{
    // The element index uses the matrix's own column count, so a larger matrix works and its upper
    // left 3 by 3 part is taken; a smaller one would be read out of bounds.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            rotation[3 * i + j] = matrix.data[i * matrix.cols + j];
}

Matrix TRotator::GetMatrix() const
{
    Matrix m(3, 3);
    for (int k = 0; k < 9; ++k)
        m.data[k] = rotation[k];
    return m;
}

Vector TRotator::GetShiftVector() const
{
    Vector v(3);
    v.data[0] = shift.x, v.data[1] = shift.y, v.data[2] = shift.z;
    return v;
}

void TRotator::Combine(const TRotator& second) { *this = Combine(*this, second); }

TRotator TRotator::Combine(const TRotator& first, const TRotator& second)
{
    TRotator result;
    const double* m1 = first.rotation;
    const double* m2 = second.rotation;
    // Builds M2 * M1, so that first acts on the point before second. The shift below follows as M2
    // * s1 + s2. Writing to a separate result lets the member Combine overwrite its own operand.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            result.rotation[3 * i + j] = m2[3 * i] * m1[j] + m2[3 * i + 1] * m1[3 + j] + m2[3 * i + 2] * m1[6 + j];
    const DPOINT3 s = second.Apply({first.shift.x, first.shift.y, first.shift.z});
    result.shift = {s.x, s.y, s.z};
    return result;
}

void TProector::SetAngles(double newA, double newB)
{
    a = newA, b = newB;
    D = {std::cos(a) * std::sin(b), std::sin(a) * std::sin(b), std::cos(b)};
    // Here D is parallel to z and the general formula for U gives a zero vector, whose
    // normalisation would divide by zero.
    if (std::sin(b) == 0) {
        U = {std::cos(a) * std::cos(b), std::sin(a) * std::cos(b), -std::sin(b)};
        R = {-std::sin(a), std::cos(a), 0};
        return;
    }
    // U is minus the part of the z axis perpendicular to the view direction; since image y grows
    // downward, scene z points up in the picture.
    U = std::cos(b) * D - DPOINT3{0, 0, 1};
    U = U / Abs(U);
    R = Cross(D, U);
}

TExtent TProector::GetProjectedExtent(const DPOINT3& lo, const DPOINT3& hi, const TRotator& rotator) const
{
    TExtent e{DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
    for (int k = 0; k < 8; ++k) {
        // The three bits of k choose lo or hi per coordinate, so k = 5 is (hi.x, lo.y, hi.z). The
        // projection is linear, so the eight corners bound the whole box.
        const DPOINT3 q = rotator.Apply({k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z});
        const double x = ImageX(q), y = ImageY(q);
        if (x < e.xMin)
            e.xMin = x;
        if (y < e.yMin)
            e.yMin = y;
        if (x > e.xMax)
            e.xMax = x;
        if (y > e.yMax)
            e.yMax = y;
    }
    return e;
}
