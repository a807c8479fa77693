#pragma once
// The geometric PSF over a triangulated pupil: a ring-disc mesh covers the
// entrance pupil, one ray is traced through every vertex, and each pupil
// triangle's light is spread evenly over its image triangle. Pixels touched
// by the 6n smallest image triangles are filled by exact polygon clipping,
// the others by point sampling at their centres.

#include "core/mem.h"
#include "model/trimesh.h"

class TOpticalSystem;
class TSurface;
class ProgressGauge;

// The pupil mesh's resolution M (K = M^2 points asked for) for a grid of
// nd pixels: 30, 50, 100, 150, 200, 250 for 64 ... 2048, other sizes the
// entry of the smallest listed size not below them.
int MeshResolution(int nd);

// Turns the surface into the ring-disc pupil of the system's entrance pupil
// with about K points and meshes it. Nothing for a null surface.
void SetupHexagonalPupil(TOpticalSystem& system, int K, TSurface* surface);

// order: the face numbers sorted by area, ascending (ties by face number),
// cut before the first face with an untraced vertex. Progress on the gauge
// (PsfGauge unless given); false when Esc was pressed.
bool SortPupilFaces(oTriMesh& mesh, Mem<int>& order);
bool SortPupilFaces(oTriMesh& mesh, Mem<int>& order, ProgressGauge* gauge);

// The calculation stages on the traced pupil mesh P and image mesh I (same
// faces; I's vertices the image points relative to the PSF centre, values
// 1 for rays that passed): the light of every face added into matrix
// (nd x nd, element ky nd + kz for image y pixel ky and z pixel kz; the
// columns not yet mirrored) and the whole scaled by 1 / pupil area, so the
// matrix times D^2 sums to the fraction of the pupil's light on the grid.
// nHex faces with the smallest image areas mark their pixels for clipping.
// Returns 1, or -1 when cancelled (no gauge, or Esc in the sort): matrix
// unchanged then. Esc in a later stage ends that stage early. Throws
// std::bad_alloc when storage cannot be obtained, and for work of more than
// 2^31 face-pixel pairs.
int RasterizeImageMesh(oTriMesh& P, oTriMesh& I, int nHex, int nd, double D, ProgressGauge* gauge,
                       Mem<float>& matrix);

// Exchanges the columns c and nd - 1 - c for c < nd / 2: pixel ky goes to
// column nd - 1 - ky, whose image y falls with the column.
void MirrorColumns(Mem<float>& matrix, int nd);
