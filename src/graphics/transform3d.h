#pragma once
// Placements and the axonometric projection of the 3D renderer: TRotator is
// the rigid transform p -> M p + s (M row-major, M = Rx Ry Rz of the angles,
// as the tracer's TRotationMatrix); TProector turns a scene point into image
// x, image y (growing downward) and a depth (larger is nearer).

#include "core/dpoint.h"
#include "core/rotator.h"
#include "core/vecmat.h"

class TRotator {
public:
    double rotation[9];  // element (i, j) at 3i + j
    DSHIFT3 shift;

    TRotator();
    TRotator(DANGLE3 angles, DSHIFT3 shift);
    TRotator(const Matrix& matrix, DSHIFT3 shift);
    TRotator(const Matrix& matrix, const Vector& shift);
    TRotator(const TRotator&) = default;
    TRotator& operator=(const TRotator&) = default;
    ~TRotator() = default;

    void SetAngles(const DANGLE3& angles);
    void SetShift(const DSHIFT3& s) { shift = s; }
    void SetShift(const Vector& s);
    void SetMatrix(const Matrix& matrix);
    Matrix GetMatrix() const;
    DSHIFT3 GetShift() const { return shift; }
    Vector GetShiftVector() const;

    // This rotator (first) becomes "first, then second".
    void Combine(const TRotator& second);
    static TRotator Combine(const TRotator& first, const TRotator& second);

    DPOINT3 Apply(const DPOINT3& p) const
    {
        const double* m = rotation;
        return {m[0] * p.x + m[1] * p.y + m[2] * p.z + shift.x, m[3] * p.x + m[4] * p.y + m[5] * p.z + shift.y,
                m[6] * p.x + m[7] * p.y + m[8] * p.z + shift.z};
    }
};

// Least and greatest image x and y of a projected box.
struct TExtent {
    double xMin, yMin, xMax, yMax;
};

class TProector {
public:
    double a = 0, b = 0;
    DPOINT3 D, U, R;
    double cx = 0, cy = 0;

    static constexpr double kDefaultA = 0.6108652381980153;  // 35 degrees
    static constexpr double kDefaultB = 1.2217304763960306;  // 70 degrees

    TProector() : TProector(kDefaultA, kDefaultB) {}
    TProector(double a, double b) { SetAngles(a, b); }

    // Viewing straight along z (sin b = 0) takes the limit of 0 < b:
    // U = (cos a cos b, sin a cos b, -sin b), R = (-sin a, cos a, 0).
    void SetAngles(double a, double b);
    void SetOffset(double x, double y) { cx = x, cy = y; }

    double ImageX(const DPOINT3& q) const { return Dot(R, q) + cx; }
    double ImageY(const DPOINT3& q) const { return Dot(U, q) + cy; }
    double Depth(const DPOINT3& q) const { return Dot(D, q); }

    TExtent GetProjectedExtent(const DPOINT3& lo, const DPOINT3& hi, const TRotator& rotator) const;
    TExtent GetUnitCubeExtent(const TRotator& rotator) const
    {
        return GetProjectedExtent({0, 0, 0}, {1, 1, 1}, rotator);
    }
};
