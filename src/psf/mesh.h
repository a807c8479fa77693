#pragma once
// The aperture mesh of a surface: the ring disc of a type-35 surface
// (coefficients: sides m, first ring k0, rings n) as an oTriMesh in system
// coordinates.

#include "model/trimesh.h"

class TSurface;

// The surface type meshed as a ring disc.
constexpr int RingDiscType = 35;

// Makes sure the surface holds a mesh (a new one in a block of its own the
// first time) and builds it again for the surface's current parameters.
void GetSurfaceMesh(TSurface& surface);

// Records the surface in the mesh, empties it and builds it: 1 for a ring
// disc and for the ordinary types 0 to 9 (left empty), 0 for other types
// and for coefficients that describe no disc (a first ring above 0 among
// them), the mesh then empty.
int TriangulateAperture(oTriMesh& mesh, TSurface& surface);

// The vertex number of position j in sector s of ring i (0-based, ring -1
// the centre) of a disc of m sides; position i + 1 of the last sector wraps
// to the ring's first vertex.
int RingVertexIndex(int m, int i, int s, int j);
