/*
 * Keeps the derived data of a surface in step with the values it comes from. A new radius also
 * updates the curvature and the leading shape coefficient, and new tilt angles rebuild the
 * rotation matrix or drop it. Copying duplicates the optional records, so two surfaces never share
 * one.
 */
#include "model/surface.h"

#include <cmath>

namespace {

// Makes destination a copy of source's optional record: created when
// missing, deleted when the source has none.
template <class Record>
void CopyRecord(std::unique_ptr<Record>& destination, const std::unique_ptr<Record>& source)
{
    if (!source) {
        destination.reset();
        return;
    }
    if (!destination)
        destination = std::make_unique<Record>();
    *destination = *source;
}

}  // namespace

// Sums Vh[k] * b^(k + 1) from the highest coefficient down; there is no constant term, so the
// phase is 0 at the centre. With Vh = {2, 3} and b = 0.25 the sum goes 3, 2.75, and the result is
// 0.6875.
double THOEParameters::PhaseAt(double r) const
{
    const int m = Vh.rows * Vh.cols;
    if (m == 0 || Mhxy == 0)
        return 0;
    const double b = (r / Mhxy) * (r / Mhxy);
    double sum = Vh.data[m - 1];
    for (int k = m - 2; k >= 0; --k)
        sum = Vh.data[k] + b * sum;
    return b * sum;
}

int THOEParameters::AssignFrom(const TSurface& surface, THOEParameters* out)
{
    return surface.GetHOEParameters(out);
}

TSurface::TSurface(double x, double y, double z) : EditData(std::make_unique<TEditSurfaceData>())
{
    General.Vertex = {x, y, z};
}

TSurface::~TSurface() = default;

TSurface& TSurface::operator=(const TSurface& source)
{
    const double curvature = General.Curvature;  // recomputed from R by the preparation
    General = source.General;
    General.Curvature = curvature;

    Rotated = source.Rotated;
    Rotation = source.Rotation;  // a matrix exists exactly when the surface is tilted

    Special = source.Special;
    AsCoef = source.AsCoef;
    RasterZones = source.RasterZones;

    CopyRecord(HOE, source.HOE);
    CopyRecord(Grating, source.Grating);
    CopyRecord(Hologram, source.Hologram);
    return *this;
}

void TSurface::SetRadius(double R)
{
    General.R = R;
    const double inverse = R == 0 ? 0 : 1 / R;
    General.Curvature = inverse;
    if (AsCoef.rows * AsCoef.cols == 0)
        return;
    double& first = AsCoef.data[0];
    // The leading coefficient encodes the radius differently by type: R = 50 gives -100 for type
    // 3, 0.01 for type 4, 0.02 for types 5 and 9, and 50 for types 7 and 8.
    switch (General.Type) {
    case 3: first = -2 * R; break;
    case 4: first = R == 0 ? 0 : 1 / (2 * R); break;
    case 5:
    case 9: first = inverse; break;
    case 7:
    case 8: first = R; break;
    default: break;  // the other types have no radius coefficient
    }
}

int TSurface::GetHOEParameters(THOEParameters* out) const
{
    if (!HOE)
        return 0;
    if (out) {
        out->Mhxy = HOE->Mhxy;
        out->Wlh = HOE->Wlh;
        out->LambdaRatio = HOE->LambdaRatio;
        out->Vh = HOE->Vh;
        out->pD = HOE->pD;
        out->Quantum = HOE->Quantum;
    }
    // The result counts the coefficients before the first zero, while out receives the whole list:
    // {0.5, 0.2, 0, 0.1} returns 2. A null out just asks for the count.
    const int m = HOE->Vh.rows * HOE->Vh.cols;
    int leading = 0;
    while (leading < m && HOE->Vh.data[leading] != 0)
        ++leading;
    return leading;
}

void TSurface::SetHOEParameters(const THOEParameters& source, int n)
{
    // The coefficients are taken before the record changes: source may be
    // this surface's own record.
    Mem<double> vh = source.Vh;
    // A positive n fixes the length: extra coefficients are cut and lacking ones stay zero.
    // Otherwise the list is taken whole.
    if (n > 0) {
        const int m = vh.rows * vh.cols;
        Mem<double> first(n, 1);
        for (int k = 0; k < n && k < m; ++k)
            first.data[k] = vh.data[k];
        vh = first;
    }
    if (!HOE)
        HOE = std::make_unique<THOEParameters>();
    HOE->Mhxy = source.Mhxy;
    HOE->Wlh = source.Wlh;
    HOE->pD = source.pD;
    HOE->Quantum = source.Quantum;
    HOE->LambdaRatio = source.LambdaRatio;
    HOE->Vh = vh;
}

// With a null g only the rotation is rebuilt from the present tilt. Otherwise everything is copied
// except the curvature and FrenelHeight, which stay this surface's own.
void TSurface::SetGeneralParameters(const TGeneralParameters* g)
{
    if (g) {
        const double curvature = General.Curvature, frenelHeight = General.FrenelHeight;
        General = *g;
        General.Curvature = curvature;
        General.FrenelHeight = frenelHeight;
    }
    SetAngles(General.Tilt.x, General.Tilt.y, General.Tilt.z);
}

void TSurface::SetAngles(double AlfaX, double AlfaY, double AlfaZ)
{
    General.Tilt = {AlfaX, AlfaY, AlfaZ};
    if (AlfaX == 0 && AlfaY == 0 && AlfaZ == 0) {
        Rotation.Resize(0, 0);
        Rotated = 0;
        return;
    }
    Rotation = Mem<double>(3, 3);
    MakeTiltMatrix(General.Tilt, Rotation.data);
    Rotated = 1;
}

// Row by row, the product of the turns about x, y and z in that order, with angles in radians.
// Zero angles give the identity, and the transpose is the inverse.
void MakeTiltMatrix(const DPOINT3& angles, double m[9])
{
    const double cx = std::cos(angles.x), sx = std::sin(angles.x);
    const double cy = std::cos(angles.y), sy = std::sin(angles.y);
    const double cz = std::cos(angles.z), sz = std::sin(angles.z);
    m[0] = cy * cz;
    m[1] = -cy * sz;
    m[2] = -sy;
    m[3] = cx * sz - sx * sy * cz;
    m[4] = cx * cz + sx * sy * sz;
    m[5] = -sx * cy;
    m[6] = sx * sz + cx * sy * cz;
    m[7] = sx * cz - cx * sy * sz;
    m[8] = cx * cy;
}

