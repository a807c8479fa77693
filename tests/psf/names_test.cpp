// Every name the other subsystems call of the PSF engine, once.

#include <cstdint>

#include "core/array.h"
#include "core/progress.h"
#include "model/surface.h"
#include "model/sysutil.h"
#include "psf/advisor.h"
#include "psf/energy.h"
#include "psf/geometric.h"
#include "psf/mesh.h"
#include "psf/psf_engine.h"
#include "psf/region.h"
#include "fixture.h"

namespace {

// The order matters: the cumulative table is built from the PsfRe that the PSF calls leave in the
// system, and the energy curve from that table and its peak.
TEST(Names, ServiceListNames)
{
    psf::InstallPsfEngine();
    TOpticalSystem system;
    psftest::Load(system, "parab-f10.os");
    psftest::SetSampling(system, 32, 1);
    EXPECT_EQ(ComputePolychromaticPSF(system, 0, 0), 1);
    EXPECT_EQ(ComputePSF(system, 0, 0, 1), 1);

    ProgressGauge* gauge = PsfGauge;
    ProgressGauge*& image = ImageGauge;
    std::uint32_t tick = PsfStartTick;
    int& progress = PsfProgress;
    // Equal addresses show that each pair of names is one object, so a write through either is
    // seen by both.
    EXPECT_EQ(&image, &PsfGauge);
    EXPECT_EQ(&progress, &PsfProgressCount);
    EXPECT_EQ(gauge, nullptr);
    (void)tick;

    DPOINT3 peak;
    Mem<float> table;
    Mem<DPOINT3> curve;
    BuildCumulativePSF(peak, system.PsfRe, table);
    ComputeEnergyConcentration(table, peak, curve);
    EXPECT_EQ(curve.rows, 16);
}

TEST(Names, PupilGeometryNames)
{
    TOpticalSystem system;
    psftest::Load(system, "parab-f10.os");
    TSurface surface;
    SetupHexagonalPupil(system, 900, &surface);
    GetSurfaceMesh(surface);
    oTriMesh& mesh = *surface.Mesh;
    EXPECT_EQ(TriangulateAperture(mesh, surface), 1);
    // Sixteen rings give 3 * 16 * 17 + 1 = 817 vertices; seventeen would need 919, more than the
    // 900 asked for.
    EXPECT_EQ(mesh.VertexCount, 817u);
    EXPECT_EQ(mesh.IndexCount, 3u * mesh.FaceCount);
    EXPECT_EQ(mesh.Vertices.size(), mesh.VertexNormals.size());
    EXPECT_TRUE(mesh.TextureCoords.empty());
    EXPECT_EQ(mesh.Faces.size(), mesh.IndexCount);
    EXPECT_EQ(mesh.FaceNormals.size(), 3 * mesh.FaceAreas.size());
    EXPECT_LT(mesh.BoxMin.y, mesh.BoxMax.y);
    // Six edges mean three builds, so the pupil setup counts as one beside the two calls above.
    EXPECT_EQ(mesh.Edges.Count(), 6);  // two per build
    // The total stays 0 until PrepareProjectedFaces runs, which happens below, before the faces
    // are sorted.
    EXPECT_EQ(mesh.TotalProjectedArea, 0);
    EXPECT_EQ(mesh.VertexValues.size(), 817u);
    EXPECT_EQ(mesh.Surface, &surface);
    EXPECT_EQ(mesh.FaceCoefficients.size(), 3u * mesh.FaceCount);

    Array<oRefPtr<oEdge>> edges(1);
    edges.Append(mesh.Edges[0]);
    CRectangle box;
    CRegion region;
    EXPECT_EQ(region.Area(), 0);
    EXPECT_EQ(box.empty, 1);

    Mem<int> order;
    psftest::RecordingGauge gauge;
    mesh.PrepareProjectedFaces();
    EXPECT_TRUE(SortPupilFaces(mesh, order));
    // One entry per face: 6 * 16² = 1536.
    EXPECT_EQ(order.rows, 1536);
    system.Info.Nd = 64;
    system.Info.Discrete = 1e-3;
    // The matrices take their size from the settings above, so this comes after them and before
    // the calculation.
    psf::SizePsfMatrices(system);
    EXPECT_EQ(ComputeGeometricPSF(system, 0, 0, 1).count, 817);
}

}  // namespace
