// The ring-disc aperture mesh and the mesh's build steps: loading, the move
// into system coordinates, face normals and areas, the bounding box and the
// per-face coefficients of the interpolation.

#include "psf/mesh.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "core/parallel.h"
#include "model/surface.h"

namespace {

// The unit normal (as floats) and twice the area of the triangle with the
// edges e1, e2 from its first vertex; (1, 0, 0) for a face without area.
double FaceNormal(const DPOINT3& e1, const DPOINT3& e2, float* normal)
{
    const DPOINT3 c = Cross(e1, e2);
    const double L = std::sqrt(Dot(c, c));
    // Only an exactly zero cross product comes here, and the branch keeps the divisions below from
    // giving NaN.
    if (L == 0) {
        normal[0] = 1, normal[1] = 0, normal[2] = 0;
        return 0;
    }
    normal[0] = static_cast<float>(c.x / L);
    normal[1] = static_cast<float>(c.y / L);
    normal[2] = static_cast<float>(c.z / L);
    return L;
}

// A and B are the outer and inner half extents; BuildRingDisc spaces the rings by (A - B) / (n -
// k0).
struct RingDisc {
    int m = 0, k0 = 0, n = 0;
    double A = 0, B = 0;
};

// The disc a surface's coefficient list describes; false when it describes
// none: fewer than one side, negative rings, an annulus from k0 > 0 (whose
// layout is not defined), or counts past the range of the vertex numbers.
bool ReadRingDisc(const TSurface& surface, RingDisc& disc)
{
    const Mem<double>& c = surface.AsCoef;
    const int count = c.rows * c.cols;
    // A coefficient missing from a short list reads as 0, and fractions are cut towards zero, so
    // 6.9 sides become 6.
    const auto coef = [&](int k) { return k < count ? static_cast<int>(c.data[k]) : 0; };
    disc.m = coef(0), disc.k0 = coef(1), disc.n = coef(2);
    disc.A = surface.General.HalfDextX;
    disc.B = surface.General.HalfDintX;
    // The last limit keeps the 3 m n^2 face indices of BuildRingDisc at or below 3e8, within int.
    // n = 0 passes and gives a lone centre vertex without faces.
    return disc.m >= 1 && disc.n >= 0 && disc.k0 == 0 && disc.n <= 100000 && disc.m <= 100000 &&
           static_cast<long long>(disc.m) * disc.n * disc.n <= 100000000;
}

void BuildRingDisc(oTriMesh& mesh, const RingDisc& disc)
{
    const int m = disc.m, n = disc.n;
    // The centre plus rings of m, 2m ... n m vertices: m = 6, n = 2 gives 6 * 2 * 3 / 2 + 1 = 19 =
    // 1 + 6 + 12.
    const int vertices = m * n * (n + 1) / 2 + 1;
    Mem<DPOINT3> points(vertices, 1), normals(vertices, 1);
    // ReadRingDisc admits only k0 = 0, so the guard matters for n = 0, where the division would be
    // by zero.
    const double d = n > disc.k0 ? (disc.A - disc.B) / (n - disc.k0) : 0;
    // Vertex 0 is the centre; ring k (1 .. n) of k m vertices follows the
    // m k (k - 1) / 2 + 1 before it. The rings in parallel.
    ParallelFor(1, n + 1, ThreadCount(), [&](int k, int) {
        const double r = k * d;
        // Each ring writes its own slice of points, so the threads need no lock. With m = 6, ring
        // 2 starts at 6 * 2 * 1 / 2 + 1 = 7.
        DPOINT3* ring = points.data + m * k * (k - 1) / 2 + 1;
        for (int j = 0; j < k * m; ++j) {
            const double theta = j * 2 * std::numbers::pi / (k * m);
            ring[j] = {0, r * std::cos(theta), r * std::sin(theta)};
        }
    });
    for (int k = 0; k < vertices; ++k)
        normals.data[k] = {-1, 0, 0};

    // Ring i adds 2i + 1 triangles to each sector, n^2 per sector in total: m = 6, n = 2 gives 24
    // triangles and 72 indices. The loops below must emit exactly that many, as emit checks no
    // bound.
    Mem<int> indices(n * n * m * 3, 1);
    int* out = indices.data;
    const auto emit = [&](int a, int b, int c) { *out++ = a, *out++ = b, *out++ = c; };
    for (int i = 0; i < n; ++i)
        for (int s = 0; s < m; ++s) {
            const auto V = [&](int ring, int j) { return RingVertexIndex(m, ring, s, j); };
            // Triangles with their base on ring i and their tip on ring i - 1. All three kinds of
            // triangle list their corners in the same turning sense, so the face normals agree.
            for (int j = 0; j < i; ++j)
                emit(V(i, j), V(i, j + 1), V(i - 1, j));
            // Triangles the other way up, filling the gaps: base on ring i - 1, tip on ring i.
            for (int j = 0; j < i; ++j)
                emit(V(i - 1, j), V(i, j + 1), V(i - 1, j + 1));
            // The last triangle closes the sector. For i = 0 it is the only one, with its tip at
            // the centre, because ring -1 maps to vertex 0.
            emit(V(i, i), V(i, i + 1), V(i - 1, i));
        }
    mesh.LoadArrays({}, {}, points, normals, indices, {});
}

}  // namespace

// Ring i has i + 1 positions per sector and starts after the centre and the m (1 + ... + i)
// vertices inside it. For m = 6, i = 1 the base is 7, and s = 2, j = 1 gives 7 + 4 + 1 = 12.
int RingVertexIndex(int m, int i, int s, int j)
{
    if (i < 0)
        return 0;
    const int base = m * i * (i + 1) / 2 + 1;
    // Without the wrap, m = 6, i = 1, s = 5, j = 2 would give 19, the first vertex of the next
    // ring, instead of 7.
    if (s == m - 1 && j == i + 1)
        return base;
    return base + (i + 1) * s + j;
}

void GetSurfaceMesh(TSurface& surface)
{
    if (!surface.Mesh.Get())
        surface.Mesh = oRefPtr<oTriMesh>(new oTriMesh());
    TriangulateAperture(*surface.Mesh, surface);
}

int TriangulateAperture(oTriMesh& mesh, TSurface& surface)
{
    // Clear leaves this pointer alone, and TransformToSystem does nothing without it.
    mesh.Surface = &surface;
    mesh.Clear();
    const int type = surface.GetType();
    if (type != RingDiscType)
        return type >= 0 && type <= 9 ? 1 : 0;
    RingDisc disc;
    if (!ReadRingDisc(surface, disc))
        return 0;
    BuildRingDisc(mesh, disc);
    // The move comes first because normals, box and coefficients are all derived from the vertex
    // positions. ComputeFaceNormals is the step that stores the areas; PrepareFaces does not.
    mesh.TransformToSystem();
    mesh.ComputeFaceNormals();
    mesh.ComputeBoundingBox();
    mesh.PrepareFaces();
    return 1;
}

// Swapping with empty temporaries gives the storage back, which clear() need not do.
void oTriMesh::Clear()
{
    VertexCount = IndexCount = FaceCount = 0;
    for (auto* v : {&Vertices, &VertexNormals})
        std::vector<DPOINT3>().swap(*v);
    std::vector<std::array<float, 2>>().swap(TextureCoords);
    std::vector<std::int32_t>().swap(Faces);
    for (auto* v : {&FaceNormals, &FaceAreas, &VertexValues})
        std::vector<float>().swap(*v);
    std::vector<double>().swap(FaceCoefficients);
}

// The raw pointer passes into a reference-counting one, so the caller must not delete the edge
// afterwards.
int oTriMesh::AddEdge(oEdge* edge)
{
    if (!edge)
        return 0;
    Edges.Append(oRefPtr<oEdge>(edge));
    return 1;
}

int oTriMesh::LoadArrays(const Mem<DPOINT3>& inner, const Mem<DPOINT3>& outer, const Mem<DPOINT3>& points,
                         const Mem<DPOINT3>& normals, const Mem<int>& indices, const Mem<DPOINT>& texture)
{
    const auto count = [](const auto& list) { return static_cast<std::size_t>(list.rows) * list.cols; };
    // The joined vertex order is points, outer outline, inner outline: with 19, 12 and 8 of them,
    // the outer ones are 19 to 30 and the inner ones 31 to 38. Face indices must refer to this
    // order.
    const std::size_t nPoints = count(points), nOuter = count(outer), nInner = count(inner);
    const std::size_t total = nPoints + nOuter + nInner;

    // Everything is built aside first, so a failed allocation leaves the
    // mesh as it was.
    std::vector<DPOINT3> vertices(points.data, points.data + nPoints);
    vertices.insert(vertices.end(), outer.data, outer.data + nOuter);
    vertices.insert(vertices.end(), inner.data, inner.data + nInner);
    std::vector<DPOINT3> vertexNormals;
    // Without input normals the list stays empty. Otherwise it covers every vertex, with zero
    // vectors for the outlines, and surplus normals are dropped.
    if (count(normals)) {
        vertexNormals.assign(total, DPOINT3{});
        std::copy(normals.data, normals.data + std::min(count(normals), nPoints), vertexNormals.begin());
    }
    std::vector<std::array<float, 2>> textureCoords;
    if (count(texture)) {
        textureCoords.assign(total, {0, 0});
        for (std::size_t k = 0; k < std::min(count(texture), nPoints); ++k)
            textureCoords[k] = {static_cast<float>(texture.data[k].x), static_cast<float>(texture.data[k].y)};
    }
    std::vector<std::int32_t> faces(indices.data, indices.data + count(indices));
    // The first edge lists the outer outline's vertices, the second the
    // inner one's.
    auto first = std::make_unique<oEdge>(static_cast<std::int32_t>(nInner));
    auto second = std::make_unique<oEdge>(static_cast<std::int32_t>(nOuter));
    for (std::size_t k = 0; k < nOuter; ++k)
        first->Indices.Append(static_cast<std::int32_t>(nPoints + k));
    for (std::size_t k = 0; k < nInner; ++k)
        second->Indices.Append(static_cast<std::int32_t>(nPoints + nOuter + k));

    AddEdge(first.release());
    AddEdge(second.release());
    // Swaps allocate nothing, so from here on the arrays and their counts change together.
    Vertices.swap(vertices);
    VertexNormals.swap(vertexNormals);
    TextureCoords.swap(textureCoords);
    Faces.swap(faces);
    VertexCount = static_cast<std::uint32_t>(total);
    IndexCount = static_cast<std::uint32_t>(Faces.size());
    FaceCount = IndexCount / 3;
    return 1;
}

// Positions are rotated and shifted, normals only rotated since they are directions. A second call
// would move the mesh again, so it belongs once after each load.
void oTriMesh::TransformToSystem()
{
    if (!Surface)
        return;
    const DPOINT3 origin = Surface->GetPosition();
    const TSurface& surface = *Surface;
    ParallelRanges(static_cast<int>(Vertices.size()), 4096, ThreadCount(), [&](int begin, int end) {
        for (int k = begin; k < end; ++k)
            Vertices[k] = surface.Rotate(Vertices[k], 1) + origin;
    });
    ParallelRanges(static_cast<int>(VertexNormals.size()), 4096, ThreadCount(), [&](int begin, int end) {
        for (int k = begin; k < end; ++k)
            VertexNormals[k] = surface.Rotate(VertexNormals[k], 1);
    });
}

int oTriMesh::ComputeFaceNormals()
{
    if (VertexCount == 0 || IndexCount == 0)
        return 0;
    // The product with 1.0 / 3 can land just below a whole number; the 0.1 lifts it before the
    // cut. 72 indices give 24, and one or two left over add no face.
    FaceCount = static_cast<std::uint32_t>(IndexCount * (1.0 / 3) + 0.1);
    FaceNormals.assign(3 * static_cast<std::size_t>(FaceCount), 0.0f);
    FaceAreas.assign(FaceCount, 0.0f);
    ParallelRanges(static_cast<int>(FaceCount), 2048, ThreadCount(), [&](int begin, int end) {
        for (int f = begin; f < end; ++f) {
            const DPOINT3 &p0 = Corner(f, 0), &p1 = Corner(f, 1), &p2 = Corner(f, 2);
            // FaceNormal returns twice the area, hence the half.
            FaceAreas[f] = static_cast<float>(FaceNormal(p1 - p0, p2 - p0, &FaceNormals[3 * f]) / 2);
        }
    });
    return 1;
}

int oTriMesh::ComputeBoundingBox()
{
    if (VertexCount == 0)
        return 0;
    // The limits start inverted so that the first vertex replaces both.
    BoxMin = {1e20, 1e20, 1e20};
    BoxMax = {-1e20, -1e20, -1e20};
    for (const DPOINT3& p : Vertices) {
        BoxMin = {std::min(BoxMin.x, p.x), std::min(BoxMin.y, p.y), std::min(BoxMin.z, p.z)};
        BoxMax = {std::max(BoxMax.x, p.x), std::max(BoxMax.y, p.y), std::max(BoxMax.z, p.z)};
    }
    return 1;
}

// Stores the inverse of the edges' 2 x 2 matrix of dot products, from which InterpolateInFace gets
// (u, v) without a division. Edges (2, 0) and (0, 4) give det = 4 * 16 - 0 = 64 and q = (0, 0.25,
// 0.0625). A zero det leaves the products undivided.
void oTriMesh::SetCoefficients(int face, double e1e2, double e2e2, double e1e1)
{
    const double det = e1e1 * e2e2 - e1e2 * e1e2;
    double* q = &FaceCoefficients[3 * face];
    q[0] = det != 0 ? e1e2 / det : e1e2;
    q[1] = det != 0 ? e2e2 / det : e2e2;
    q[2] = det != 0 ? e1e1 / det : e1e1;
}

// The coefficients here come from the full 3D edges; PrepareProjectedFaces overwrites them with
// those of the y-z projection, so the later call decides.
int oTriMesh::PrepareFaces()
{
    if (VertexCount == 0 || IndexCount == 0)
        return 0;
    ComputeBoundingBox();
    FaceCount = IndexCount / 3;
    FaceNormals.resize(3 * static_cast<std::size_t>(FaceCount));
    FaceCoefficients.assign(3 * static_cast<std::size_t>(FaceCount), 0.0);
    ParallelRanges(static_cast<int>(FaceCount), 2048, ThreadCount(), [&](int begin, int end) {
        for (int f = begin; f < end; ++f) {
            const DPOINT3 &p0 = Corner(f, 0), e1 = Corner(f, 1) - p0, e2 = Corner(f, 2) - p0;
            FaceNormal(e1, e2, &FaceNormals[3 * f]);
            SetCoefficients(f, Dot(e1, e2), Dot(e2, e2), Dot(e1, e1));
        }
    });
    // This resets the vertex values, so they must be filled in after this call.
    VertexValues.assign(VertexCount, 0.0f);
    return 1;
}
