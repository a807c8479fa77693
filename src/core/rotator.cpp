/*
 * Fills the nine elements with the product Rx Ry Rz written out in closed form from six sines and
 * cosines; zero angles give the identity.
 */
#include "core/rotator.h"

#include <cmath>

TRotationMatrix::TRotationMatrix(const DANGLE3& a)
{
    const double cx = std::cos(a.x), sx = std::sin(a.x);
    const double cy = std::cos(a.y), sy = std::sin(a.y);
    const double cz = std::cos(a.z), sz = std::sin(a.z);
    m[0] = cy * cz;
    m[1] = -cy * sz;
    m[2] = sy;
    m[3] = cx * sz + sx * sy * cz;
    m[4] = cx * cz - sx * sy * sz;
    m[5] = -sx * cy;
    m[6] = sx * sz - cx * sy * cz;
    m[7] = sx * cz + cx * sy * sz;
    m[8] = cx * cy;
}
