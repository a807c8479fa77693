// The ring-disc aperture mesh and the face queries of the geometric PSF.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "model/surface.h"
#include "psf/mesh.h"

namespace {

// A ring-disc surface of m sides and n rings, outer radius A.
std::unique_ptr<TSurface> RingDisc(int m, int n, double A, int k0 = 0)
{
    // Coefficient slot 0 takes the sides, slot 1 the offset k0 and slot 2 the rings, so the
    // argument order (m, n) isn't the storage order. The surface comes back without a mesh; each
    // test builds it.
    auto s = std::make_unique<TSurface>();
    s->General.Type = RingDiscType;
    s->General.HalfDextX = s->General.HalfDextY = A;
    s->AsCoef = Mem<double>(3, 1);
    s->AsCoef.data[0] = m, s->AsCoef.data[1] = k0, s->AsCoef.data[2] = n;
    return s;
}

// Faces is a flat array with three vertex indices per face, so face f starts at 3f.
std::vector<int> FaceOf(const oTriMesh& mesh, int f)
{
    return {mesh.Faces[3 * f], mesh.Faces[3 * f + 1], mesh.Faces[3 * f + 2]};
}

// One ring is the smallest disc: vertex 0 is the centre and 1 to 6 run round the rim. Each face
// lists two neighbouring rim vertices and then the centre, and the face at j = 5 must wrap back to
// vertex 1 instead of naming vertex 7.
TEST(Mesh, OneRingOfSixSides)
{
    const double A = 2.5;
    auto s = RingDisc(6, 1, A);
    GetSurfaceMesh(*s);
    const oTriMesh& mesh = *s->Mesh;
    ASSERT_EQ(mesh.VertexCount, 7u);
    ASSERT_EQ(mesh.FaceCount, 6u);
    EXPECT_EQ(mesh.Vertices[0].y, 0);
    for (int j = 0; j < 6; ++j) {
        const double t = j * std::numbers::pi / 3;
        EXPECT_NEAR(mesh.Vertices[1 + j].y, A * std::cos(t), 1e-15) << j;
        EXPECT_NEAR(mesh.Vertices[1 + j].z, A * std::sin(t), 1e-15) << j;
        EXPECT_EQ(mesh.Vertices[1 + j].x, 0);
        EXPECT_EQ(FaceOf(mesh, j), (std::vector<int>{1 + j, j == 5 ? 1 : 2 + j, 0})) << j;
        EXPECT_EQ(mesh.FaceNormals[3 * j], 1.0f);
        EXPECT_EQ(mesh.FaceNormals[3 * j + 1], 0.0f);
        // Half the product of two sides of length A and the sine of the 60 degrees between them:
        // 6.25 * 0.8660 / 2 = 2.706. The areas are stored as floats, hence a wider tolerance than
        // for the double vertices.
        EXPECT_NEAR(mesh.FaceAreas[j], A * A * std::sin(std::numbers::pi / 3) / 2, 1e-6);
    }
    EXPECT_EQ(mesh.VertexValues.size(), 7u);
    EXPECT_EQ(mesh.Surface, s.get());
}

TEST(Mesh, TwoRingsCloseTheLastSectorOntoTheRingsFirstVertex)
{
    auto s = RingDisc(6, 2, 1);
    GetSurfaceMesh(*s);
    const oTriMesh& mesh = *s->Mesh;
    ASSERT_EQ(mesh.VertexCount, 19u);
    ASSERT_EQ(mesh.FaceCount, 24u);
    // Ring 0 holds 6 vertices and ring 1 holds 12, so after the centre the outer ring takes
    // indices 7 to 18.
    for (int v = 7; v <= 18; ++v)
        EXPECT_NEAR(std::hypot(mesh.Vertices[v].y, mesh.Vertices[v].z), 1, 1e-15) << v;
    EXPECT_NEAR(mesh.Vertices[7].y, 1, 1e-15);
    // The last face of the last sector: V(1, 5, 1), V(1, 5, 2) -> 7, V(0, 5, 1) -> 1.
    EXPECT_EQ(FaceOf(mesh, 23), (std::vector<int>{18, 7, 1}));
    // Ring 1 starts at 7 and has two steps per sector, so sector 5, step 2 would be 7 + 5 * 2 + 2
    // = 19, one past the ring, and closes onto 7. Ring -1 stands for the centre.
    EXPECT_EQ(RingVertexIndex(6, 1, 5, 2), 7);
    EXPECT_EQ(RingVertexIndex(6, -1, 0, 0), 0);
}

// Any n: the counts, and the faces (in double, from the vertices) tile the
// 6n-gon of the outer radius.
TEST(Mesh, CountsAndAreaOfTheDiscForOneToTwentyRings)
{
    const double A = 3;
    for (int n = 1; n <= 20; ++n) {
        auto s = RingDisc(6, n, A);
        GetSurfaceMesh(*s);
        const oTriMesh& mesh = *s->Mesh;
        // Ring i, counted from 0, adds 6(2i + 1) faces and 6(i + 1) vertices. The sums are 6n² and
        // 3n(n + 1) + 1, so n = 20 gives 2400 faces and 1261 vertices.
        ASSERT_EQ(mesh.FaceCount, 6u * n * n) << n;
        ASSERT_EQ(mesh.VertexCount, 6u * n * (n + 1) / 2 + 1) << n;
        double sum = 0, floats = 0;
        for (std::uint32_t f = 0; f < mesh.FaceCount; ++f) {
            const DPOINT3 &p0 = mesh.Corner(f, 0), &p1 = mesh.Corner(f, 1), &p2 = mesh.Corner(f, 2);
            // The x component of the cross product of two edges is twice the signed area in the
            // y-z plane, so its sign tells the winding.
            const double c = (p1.y - p0.y) * (p2.z - p0.z) - (p1.z - p0.z) * (p2.y - p0.y);
            EXPECT_GT(c, 0) << n << " " << f;  // every face turns the same way
            sum += c / 2;
            floats += mesh.FaceAreas[f];
        }
        // The outer ring has 6n vertices, so the polygon is 6n triangles of area A² sin(π / 3n) /
        // 2. For n = 1 that is 27 * 0.8660 = 23.38. The inner rings cancel out of the sum, so a
        // gap or an overlap between them would show here.
        const double polygon = 3 * n * A * A * std::sin(std::numbers::pi / (3 * n));
        EXPECT_NEAR(sum, polygon, 1e-12 * polygon) << n;
        EXPECT_NEAR(floats, polygon, 1e-5 * polygon) << n;
    }
}

// The expected vertex is the flat mesh's vertex rotated first and shifted afterwards; the other
// order would rotate the position too. Normals are directions, so they are rotated but not
// shifted.
TEST(Mesh, TiltedSurfaceMovesTheMeshIntoSystemCoordinates)
{
    auto s = RingDisc(6, 3, 2);
    s->SetAngles(0.1, 0.2, 0.3);
    s->SetPosition(5, -1, 2);
    GetSurfaceMesh(*s);
    const oTriMesh& mesh = *s->Mesh;
    auto flat = RingDisc(6, 3, 2);
    GetSurfaceMesh(*flat);
    const DPOINT3 normal = s->Rotate({1, 0, 0}, 1);
    for (std::uint32_t v = 0; v < mesh.VertexCount; ++v) {
        const DPOINT3 expected = s->Rotate(flat->Mesh->Vertices[v], 1) + DPOINT3{5, -1, 2};
        EXPECT_NEAR(mesh.Vertices[v].x, expected.x, 1e-14);
        EXPECT_NEAR(mesh.Vertices[v].y, expected.y, 1e-14);
        EXPECT_NEAR(mesh.Vertices[v].z, expected.z, 1e-14);
        // Vertex normals start from -x while face normals start from +x, so the two point opposite
        // ways on the same surface.
        const DPOINT3 n = s->Rotate({-1, 0, 0}, 1);
        EXPECT_NEAR(mesh.VertexNormals[v].x, n.x, 1e-15);
    }
    for (std::uint32_t f = 0; f < mesh.FaceCount; ++f) {
        EXPECT_NEAR(mesh.FaceNormals[3 * f], normal.x, 1e-6) << f;
        EXPECT_NEAR(mesh.FaceNormals[3 * f + 1], normal.y, 1e-6) << f;
        EXPECT_NEAR(mesh.FaceNormals[3 * f + 2], normal.z, 1e-6) << f;
    }
}

TEST(Mesh, OtherTypesAndUnusableCoefficientsGiveAnEmptyMesh)
{
    struct Case {
        int type, k0, n;
        int result;
    };
    // The return value tells two kinds of empty mesh apart: types 0, 1 and 9 give 1, while type 12
    // and type 35 with k0 = 1 or n = -1 give 0.
    const Case cases[] = {{0, 0, 2, 1}, {1, 0, 2, 1}, {9, 0, 2, 1}, {12, 0, 2, 0}, {35, 1, 2, 0}, {35, 0, -1, 0}};
    for (const Case& c : cases) {
        auto s = RingDisc(6, c.n, 1, c.k0);
        s->General.Type = c.type;
        oTriMesh mesh;
        // A mesh built before is emptied.
        auto disc = RingDisc(6, 2, 1);
        EXPECT_EQ(TriangulateAperture(mesh, *disc), 1);
        EXPECT_EQ(TriangulateAperture(mesh, *s), c.result) << c.type << " " << c.k0;
        EXPECT_EQ(mesh.VertexCount, 0u);
        EXPECT_EQ(mesh.FaceCount, 0u);
        EXPECT_TRUE(mesh.Vertices.empty());
        EXPECT_TRUE(mesh.Faces.empty());
    }
}

TEST(Mesh, RebuildKeepsTheMeshObjectAndGrowsTheEdgeList)
{
    auto s = RingDisc(6, 4, 1);
    EXPECT_EQ(s->Mesh.Get(), nullptr);
    GetSurfaceMesh(*s);
    const oTriMesh* first = s->Mesh.Get();
    // These are copies because the rebuild refills the same mesh object; comparing through the
    // pointer alone would compare the new data with itself.
    const std::vector<DPOINT3> vertices = first->Vertices;
    const std::vector<std::int32_t> faces = first->Faces;
    EXPECT_EQ(first->Edges.Count(), 2);
    GetSurfaceMesh(*s);
    EXPECT_EQ(s->Mesh.Get(), first);
    EXPECT_EQ(s->Mesh.RefCount(), 1);
    // Vertices and faces are replaced by a build, but its two edges are appended, so the second
    // build makes four.
    EXPECT_EQ(first->Edges.Count(), 4);
    EXPECT_EQ(first->Edges[3].Get()->Indices.Count(), 0);
    EXPECT_EQ(first->Faces, faces);
    ASSERT_EQ(first->Vertices.size(), vertices.size());
    for (std::size_t v = 0; v < vertices.size(); ++v)
        EXPECT_EQ(first->Vertices[v].z, vertices[v].z);

    // Each edge is held by its slot alone; assigning a slot to itself or to
    // a reference of its block changes no count.
    oTriMesh& mesh = *s->Mesh;
    EXPECT_EQ(mesh.Edges[0].RefCount(), 1);
    mesh.Edges.At(0) = mesh.Edges[0];
    EXPECT_EQ(mesh.Edges[0].RefCount(), 1);
    // The slot and this local each hold one reference, so the count stays 2 after the slot is
    // assigned from it.
    oRefPtr<oEdge> held = mesh.Edges[1];
    mesh.Edges.At(1) = held;
    EXPECT_EQ(held.RefCount(), 2);
    // A null edge is refused with 0 and takes no slot.
    EXPECT_EQ(mesh.AddEdge(nullptr), 0);
    EXPECT_EQ(mesh.Edges.Count(), 4);
}

// With all three corners at one point the cross product is zero and can't be normalised, so the
// normal falls back to (1, 0, 0). Such a face is still a success for both calls, which return 1.
TEST(Mesh, CoincidentVerticesGiveTheDefaultNormalAndNoArea)
{
    oTriMesh mesh;
    Mem<DPOINT3> points(3, 1);
    points.data[0] = points.data[1] = points.data[2] = {1, 2, 3};
    Mem<int> indices(3, 1);
    indices.data[0] = 0, indices.data[1] = 1, indices.data[2] = 2;
    EXPECT_EQ(mesh.LoadArrays({}, {}, points, {}, indices, {}), 1);
    EXPECT_EQ(mesh.ComputeFaceNormals(), 1);
    EXPECT_EQ(mesh.FaceNormals[0], 1.0f);
    EXPECT_EQ(mesh.FaceNormals[1], 0.0f);
    EXPECT_EQ(mesh.FaceNormals[2], 0.0f);
    EXPECT_EQ(mesh.FaceAreas[0], 0.0f);
    EXPECT_EQ(mesh.PrepareFaces(), 1);
    EXPECT_EQ(mesh.FaceCoefficients[1], 0.0);  // undivided
}

// A mesh belongs to one surface: neither assignment nor Clone passes it on, so the source stays
// its sole holder and a clone starts without one.
TEST(Mesh, SurfaceCopiesLeaveTheTargetsMesh)
{
    auto source = RingDisc(6, 2, 1);
    GetSurfaceMesh(*source);
    TSurface target;
    const oTriMesh* before = target.Mesh.Get();
    target = *source;
    EXPECT_EQ(target.Mesh.Get(), before);
    EXPECT_FALSE(target.Mesh.SharesBlockWith(source->Mesh));
    std::unique_ptr<TSurface> clone(source->Clone());
    EXPECT_EQ(clone->Mesh.Get(), nullptr);
    EXPECT_EQ(source->Mesh.RefCount(), 1);
}

// The face queries on hand-made image meshes.
class MeshFaces : public ::testing::Test {
protected:
    oTriMesh mesh;

    // Each three vertices make one face of their own, with no sharing, so face f uses vertices 3f
    // to 3f + 2. The values must be in place before the projected faces are prepared. A failed
    // ASSERT here leaves only this helper, not the calling test.
    void Load(const std::vector<DPOINT3>& vertices, const std::vector<float>& values)
    {
        Mem<DPOINT3> points(static_cast<int>(vertices.size()), 1);
        std::copy(vertices.begin(), vertices.end(), points.data);
        Mem<int> indices(static_cast<int>(vertices.size()), 1);
        for (int k = 0; k < indices.rows; ++k)
            indices.data[k] = k;
        mesh.LoadArrays({}, {}, points, {}, indices, {});
        mesh.PrepareFaces();
        mesh.VertexValues = values;
        ASSERT_EQ(mesh.PrepareProjectedFaces(), 1);
    }
};

// The values 0, 4, 8 make the face the plane 4y + 8z, so (0.25, 0.25) gives 1 + 2 = 3. Vertices
// and values are swapped together, so only the sign of the stored normal may change with the
// winding.
TEST_F(MeshFaces, RightTriangleInBothWindings)
{
    for (int swapped = 0; swapped < 2; ++swapped) {
        std::vector<DPOINT3> v = {{3, 0, 0}, {3, 1, 0}, {3, 0, 1}};
        std::vector<float> w = {0, 4, 8};
        if (swapped)
            std::swap(v[1], v[2]), std::swap(w[1], w[2]);
        Load(v, w);
        EXPECT_EQ(mesh.FaceArea(0), 0.5);
        EXPECT_EQ(mesh.TotalProjectedArea, 0.5f);
        EXPECT_EQ(mesh.FaceNormals[0], swapped ? -2.0f : 2.0f);
        EXPECT_EQ(mesh.FaceNormals[1], 0.0f);
        EXPECT_EQ(mesh.FaceCoefficients[0], 0);
        EXPECT_EQ(mesh.FaceCoefficients[1], 1);
        EXPECT_EQ(mesh.FaceCoefficients[2], 1);
        EXPECT_EQ(mesh.InterpolateInFace(0, 0.25, 0.25), 3.0f) << swapped;
        EXPECT_EQ(mesh.InterpolateInFace(0, 0.6, 0.6), 0.0f) << swapped;
        // Edges and vertices are inside.
        EXPECT_EQ(mesh.InterpolateInFace(0, 0.5, 0.5), 6.0f) << swapped;
        EXPECT_EQ(mesh.InterpolateInFace(0, 0.5, 0), 2.0f) << swapped;
        EXPECT_EQ(mesh.InterpolateInFace(0, 0, 1), 8.0f) << swapped;
        // This vertex's own value is 0, the same number a point outside gets, so the result alone
        // can't tell the two apart.
        EXPECT_EQ(mesh.InterpolateInFace(0, 0, 0), 0.0f) << swapped;
        EXPECT_EQ(mesh.InterpolateInFace(0, -1e-12, 0.5), 0.0f) << swapped;
    }
}

TEST_F(MeshFaces, PaddedBoxAsFloats)
{
    Load({{5, 0, 0}, {5, 1, 0}, {5, 0, 1}}, {1, 1, 1});
    float lo[3], hi[3];
    ASSERT_EQ(mesh.FaceBox(0, lo, hi), 1);
    // The face is flat at x = 5, and the padding of 1e-5 on both sides gives its box some
    // thickness there. The comparison is exact, so the bounds must round as float arithmetic does.
    const float expectedLo[3] = {5.0f - 1e-5f, -1e-5f, -1e-5f}, expectedHi[3] = {5.0f + 1e-5f, 1 + 1e-5f, 1 + 1e-5f};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(lo[k], expectedLo[k]) << k;
        EXPECT_EQ(hi[k], expectedHi[k]) << k;
    }
}

TEST_F(MeshFaces, UntracedVertexMakesTheFaceInvalid)
{
    // The second face has one corner at 1e20. Its area becomes the marker 1e20 and is kept out of
    // the total, which stays at the first face's 0.5.
    Load({{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, {1e20, 1e20, 1e20}, {0, 0, 1}}, {1, 1, 1, 1, 0, 1});
    EXPECT_EQ(mesh.FaceArea(1), 1e20f);
    EXPECT_EQ(mesh.TotalProjectedArea, 0.5f);
    float lo[3], hi[3];
    // The box comes back inverted, low above high, so merging it by minimum and maximum wouldn't
    // enlarge another box.
    EXPECT_EQ(mesh.FaceBox(1, lo, hi), 0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(lo[k], 1e20f);
        EXPECT_EQ(hi[k], -1e20f);
    }
    EXPECT_EQ(mesh.FaceCoefficients[3], 0);
}

// Fault mended: a face of zero projected area takes no point, though its
// coefficients stay undivided (u = v = 0 for every point).
TEST_F(MeshFaces, CollinearFaceHasNoAreaAndTakesNoPoint)
{
    Load({{0, 0, 0}, {0, 1, 1}, {0, 2, 2}}, {1, 1, 1});
    EXPECT_EQ(mesh.FaceArea(0), 0);
    EXPECT_EQ(mesh.FaceNormals[0], 1.0f);
    EXPECT_EQ(mesh.FaceCoefficients[0], 4);  // e1.e2 = 4, e2.e2 = 8, e1.e1 = 2
    EXPECT_EQ(mesh.FaceCoefficients[1], 8);
    EXPECT_EQ(mesh.FaceCoefficients[2], 2);
    // The point (1, 1) is a vertex of the face with value 1, so an answer of 0 can only mean that
    // the face took no point.
    EXPECT_EQ(mesh.InterpolateInFace(0, 1, 1), 0.0f);
    EXPECT_EQ(mesh.InterpolateInFace(0, 7, -3), 0.0f);
}

// Zero here means there was nothing to work on; a degenerate face, by contrast, still returns 1.
TEST_F(MeshFaces, EmptyMeshIsNotPrepared)
{
    oTriMesh empty;
    EXPECT_EQ(empty.PrepareProjectedFaces(), 0);
    EXPECT_EQ(empty.ComputeBoundingBox(), 0);
    EXPECT_EQ(empty.ComputeFaceNormals(), 0);
    EXPECT_EQ(empty.PrepareFaces(), 0);
}

}  // namespace
