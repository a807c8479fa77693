#pragma once
// Points and vectors: DPOINT3 is the one three-component type of the program
// (points, directions, tilt angles); DPOINT is its plane counterpart.
// Plain value types: copied field by field, no checks, IEEE results.

#include <cmath>

struct DPOINT3 {
    double x = 0;
    double y = 0;
    double z = 0;

    DPOINT3& operator+=(const DPOINT3& b)
    {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    DPOINT3& operator-=(const DPOINT3& b)
    {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        return *this;
    }
    DPOINT3& operator*=(double s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Each component is divided on its own (not multiplied by 1/s), so the
    // results are the correctly rounded quotients.
    DPOINT3& operator/=(double s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
};

struct DPOINT {
    double x = 0;
    double y = 0;
};

inline DPOINT3 operator+(const DPOINT3& a, const DPOINT3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline DPOINT3 operator-(const DPOINT3& a, const DPOINT3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline DPOINT3 operator-(const DPOINT3& a) { return {-a.x, -a.y, -a.z}; }
inline DPOINT3 operator*(const DPOINT3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline DPOINT3 operator*(double s, const DPOINT3& a) { return a * s; }
inline DPOINT3 operator/(const DPOINT3& a, double s) { return {a.x / s, a.y / s, a.z / s}; }

// Summed in x, y, z order.
inline double Dot(const DPOINT3& a, const DPOINT3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

inline DPOINT3 Cross(const DPOINT3& a, const DPOINT3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline double Abs(const DPOINT3& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// Scales a to unit length; a vector of length 1e-10 or less stays as it is.
inline void Normalize(DPOINT3& a)
{
    const double length = Abs(a);
    if (length > 1e-10)
        a /= length;
}
