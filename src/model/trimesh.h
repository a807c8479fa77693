#pragma once
// oTriMesh: the triangle mesh over the light aperture of one surface. The
// surface only holds it (through oRefPtr); the pupil geometry (src/psf)
// builds it and answers the face queries, so the operations declared here
// are defined there. The destructor is inline: the model needs no symbol of
// the pupil geometry.

#include <array>
#include <cstdint>
#include <vector>

#include "core/array.h"
#include "core/dpoint.h"
#include "core/mem.h"
#include "core/refptr.h"

class TSurface;

// One boundary polyline of a mesh: its vertex numbers in order.
class oEdge {
public:
    explicit oEdge(std::int32_t capacity = 0) : Indices(capacity) {}
    virtual ~oEdge() {}

    Array<std::int32_t> Indices;
};

class oTriMesh {
public:
    // A vertex whose x is above this was not traced.
    static constexpr double UntracedX = 1e19;
    static constexpr float InvalidArea = 1e20f;

    std::uint32_t VertexCount = 0;
    std::vector<DPOINT3> Vertices;        // system coordinates once built
    std::vector<DPOINT3> VertexNormals;   // empty: none
    std::vector<std::array<float, 2>> TextureCoords;  // empty: none
    std::uint32_t IndexCount = 0;
    std::vector<std::int32_t> Faces;      // index triples in face order
    std::uint32_t FaceCount = 0;
    std::vector<float> FaceNormals;       // three per face
    DPOINT3 BoxMin, BoxMax;
    Array<oRefPtr<oEdge>> Edges{1};
    float TotalProjectedArea = 0;
    std::vector<float> FaceAreas;         // one per face
    std::vector<float> VertexValues;      // one per vertex
    TSurface* Surface = nullptr;          // not owned: the surface last built for
    std::vector<double> FaceCoefficients; // three per face

    virtual ~oTriMesh() {}

    // Counts to 0 and every per-vertex and per-face array freed; the edge
    // list stays.
    void Clear();
    // Loads built arrays (empty lists mean none); always 1.
    int LoadArrays(const Mem<DPOINT3>& inner, const Mem<DPOINT3>& outer, const Mem<DPOINT3>& points,
                   const Mem<DPOINT3>& normals, const Mem<int>& indices, const Mem<DPOINT>& texture);
    // Takes ownership of the edge and appends it to the edge list; 0 for null.
    int AddEdge(oEdge* edge);
    // Vertices and normals from the frame of Surface into system coordinates.
    void TransformToSystem();
    // Each returns 0 and changes nothing without vertices (the first and the
    // last also without indices), else 1.
    int ComputeFaceNormals();
    int ComputeBoundingBox();
    int PrepareFaces();

    // The face queries of the PSF, on the mesh's y-z projection.
    int PrepareProjectedFaces();
    double FaceArea(int face) const;
    int FaceBox(int face, float minimum[3], float maximum[3]) const;
    float InterpolateInFace(int face, double y, double z) const;

    const DPOINT3& Corner(int face, int k) const { return Vertices[Faces[3 * face + k]]; }

private:
    // The face's interpolation coefficients from the dot products of its
    // edges e1, e2: (e1.e2, e2.e2, e1.e1) over their determinant, undivided
    // when it is 0.
    void SetCoefficients(int face, double e1e2, double e2e2, double e1e1);
};
