// The face queries of the geometric PSF: the mesh's faces as triangles in
// the y-z plane (image points after tracing), their areas, padded boxes and
// the interpolation of the vertex values inside them.

#include <algorithm>
#include <cmath>

#include "core/parallel.h"
#include "model/trimesh.h"

namespace {

// An x above the limit is the mark of a vertex whose ray gave no usable point.
bool Untraced(const DPOINT3& p) { return p.x > oTriMesh::UntracedX; }

}  // namespace

// Works on y and z alone and replaces the areas and coefficients of the 3D faces. The vertices
// must already hold the image points.
int oTriMesh::PrepareProjectedFaces()
{
    if (VertexCount == 0 || IndexCount == 0)
        return 0;
    ComputeBoundingBox();
    FaceCount = IndexCount / 3;
    FaceCoefficients.assign(3 * static_cast<std::size_t>(FaceCount), 0.0);
    FaceAreas.assign(FaceCount, 0.0f);
    FaceNormals.resize(3 * static_cast<std::size_t>(FaceCount), 0.0f);
    // The faces in parallel, their areas summed after in face order.
    ParallelRanges(static_cast<int>(FaceCount), 2048, ThreadCount(), [&](int begin, int end) {
        for (int f = begin; f < end; ++f) {
            if (Untraced(Corner(f, 0)) || Untraced(Corner(f, 1)) || Untraced(Corner(f, 2))) {
                // The marker keeps the face out of the total below; its coefficients stay 0.
                FaceAreas[f] = InvalidArea;
                continue;
            }
            const DPOINT3 &p0 = Corner(f, 0), &p1 = Corner(f, 1), &p2 = Corner(f, 2);
            const double e1y = p1.y - p0.y, e1z = p1.z - p0.z, e2y = p2.y - p0.y, e2z = p2.z - p0.z;
            const double c = e1y * e2z - e1z * e2y;
            const float area = static_cast<float>(std::fabs(c) / 2);
            FaceAreas[f] = area;
            float* normal = &FaceNormals[3 * static_cast<std::size_t>(f)];
            // As area is |c| / 2, this is +2 or -2 and tells the turning sense, not a unit length:
            // c = -8 gives area 4 and -2.
            normal[0] = area == 0 ? 1.0f : static_cast<float>(c / area);
            normal[1] = normal[2] = 0;
            SetCoefficients(f, e1y * e2y + e1z * e2z, e2y * e2y + e2z * e2z, e1y * e1y + e1z * e1z);
        }
    });
    // Adding on one thread keeps the rounding, and so the total, independent of the thread count.
    TotalProjectedArea = 0;
    for (std::uint32_t f = 0; f < FaceCount; ++f)
        if (FaceAreas[f] != InvalidArea)
            TotalProjectedArea += FaceAreas[f];
    return 1;
}

double oTriMesh::FaceArea(int face) const
{
    // After PrepareProjectedFaces this is the projected area, or InvalidArea for an untraced face;
    // the 3D area is worked out only when none are stored.
    if (!FaceAreas.empty())
        return FaceAreas[face];
    const DPOINT3 &p0 = Corner(face, 0), e1 = Corner(face, 1) - p0, e2 = Corner(face, 2) - p0;
    const DPOINT3 c{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    return std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z) / 2;
}

int oTriMesh::FaceBox(int face, float minimum[3], float maximum[3]) const
{
    for (int k = 0; k < 3; ++k)
        minimum[k] = 1e20f, maximum[k] = -1e20f;
    const DPOINT3 *p[3] = {&Corner(face, 0), &Corner(face, 1), &Corner(face, 2)};
    // The box is then left inverted, minimum above maximum, so it contains no point.
    if (Untraced(*p[0]) || Untraced(*p[1]) || Untraced(*p[2]))
        return 0;
    for (const DPOINT3* v : p) {
        const float c[3] = {static_cast<float>(v->x), static_cast<float>(v->y), static_cast<float>(v->z)};
        for (int k = 0; k < 3; ++k) {
            minimum[k] = std::min(minimum[k], c[k]);
            maximum[k] = std::max(maximum[k], c[k]);
        }
    }
    for (int k = 0; k < 3; ++k) {
        // The padding absorbs rounding to float and gives width to a face that is flat along an
        // axis.
        minimum[k] -= 1e-5f;
        maximum[k] += 1e-5f;
    }
    return 1;
}

float oTriMesh::InterpolateInFace(int face, double y, double z) const
{
    // A face without projected area has no interior: its coefficients are
    // undivided and would take every point in for (u, v) = (0, 0).
    if (FaceNormals[3 * face] == 0 || FaceAreas[face] == 0)
        return 0;
    const DPOINT3& p0 = Corner(face, 0);
    const DPOINT3 &p1 = Corner(face, 1), &p2 = Corner(face, 2);
    const double e1y = p1.y - p0.y, e1z = p1.z - p0.z, e2y = p2.y - p0.y, e2z = p2.z - p0.z;
    const double dy = y - p0.y, dz = z - p0.z;
    // With edges (2, 0), (0, 4) and the offset (1, 1), a = 2 and b = 4, so u = 0.5 and v = 0.25.
    const double a = e1y * dy + e1z * dz, b = e2y * dy + e2z * dz;
    const double* q = &FaceCoefficients[3 * face];
    const double u = a * q[1] - b * q[0], v = b * q[2] - a * q[0];
    // The tolerance keeps points on an edge despite rounding, so a point on a shared edge can
    // count in both faces.
    if (u < -1e-13 || v < -1e-13 || u + v - 1 > 1e-13)
        return 0;
    const std::int32_t* i = &Faces[3 * face];
    // For that point, vertex values 1, 1, 0 give 0.25 + 0.5 + 0 = 0.75.
    const double w = (1 - u - v) * VertexValues[i[0]] + u * VertexValues[i[1]] + v * VertexValues[i[2]];
    return static_cast<float>(w);
}
