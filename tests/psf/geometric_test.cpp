// The geometric PSF: mesh sizes, a perfect focus, a defocus disc, coma,
// an image at infinity, synthetic image meshes (line foci, straddling and
// far-away triangles), the sort, cancellation and the stage texts.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>
#include <vector>

#include "model/surface.h"
#include "platform/system/clock.h"
#include "psf/geometric.h"
#include "psf/mesh.h"
#include "psf/region.h"
#include "fixture.h"

namespace {

using psftest::At;

// A system of the fixtures set for the geometric method with Nd and the
// pixel D (mm, or mrad with the image at infinity).
void LoadGeometric(TOpticalSystem& system, const char* name, int nd, double D)
{
    psftest::Load(system, name);
    system.Info.Difrac = 0;
    system.Info.Nd = nd;
    system.Info.Discrete = D;
    psf::SizePsfMatrices(system);
}

double Sum(const TOpticalSystem& system)
{
    double sum = 0;
    for (int k = 0; k < system.Info.Nd * system.Info.Nd; ++k)
        sum += system.PsfRe.data[k];
    return sum;
}

TEST(GeometricPsf, MeshSizesByGrid)
{
    struct Case {
        int nd, rays, faces, nHex;
    };
    const Case cases[] = {{64, 817, 1536, 96},        {256, 9919, 19494, 342},   {1024, 39331, 77976, 684},
                          {2048, 61777, 122694, 858}, {32, 817, 1536, 96},        {100, 2437, 4704, 168},
                          {4096, 61777, 122694, 858}, {512, 22447, 44376, 516}};
    TOpticalSystem system;
    psftest::Load(system, "parab-f10.os");
    for (const Case& c : cases) {
        TSurface pupil;
        const int M = MeshResolution(c.nd);
        SetupHexagonalPupil(system, M * M, &pupil);
        const oTriMesh& mesh = *pupil.Mesh;
        EXPECT_EQ(mesh.VertexCount, static_cast<unsigned>(c.rays)) << c.nd;
        EXPECT_EQ(mesh.FaceCount, static_cast<unsigned>(c.faces)) << c.nd;
        EXPECT_EQ(pupil.AsCoef.data[0] * pupil.AsCoef.data[2], c.nHex) << c.nd;
        EXPECT_EQ(pupil.General.HalfDextY, 0.5 * 0.9999 * 10);
        EXPECT_NEAR(std::hypot(mesh.Vertices.back().y, mesh.Vertices.back().z), 0.5 * 0.9999 * 10, 1e-12);
    }
    SetupHexagonalPupil(system, 900, nullptr);  // nothing to set up
}

TEST(GeometricPsf, PerfectFocusPutsAllLightInTheCentrePixel)
{
    TOpticalSystem system;
    LoadGeometric(system, "parab-f10.os", 64, 1e-3);
    psftest::RecordingGauge gauge;
    const PsfMethodResult result = ComputeGeometricPSF(system, 0, 0, 1);
    EXPECT_EQ(result.count, 817);
    EXPECT_EQ(result.sum, 817);
    const double d2 = system.Info.Discrete * system.Info.Discrete;
    EXPECT_NEAR(At(system, 32, 32) * d2, 1, 1e-6);
    EXPECT_NEAR(Sum(system) * d2, 1, 1e-6);
    EXPECT_EQ(RegionTolerance(), 1e-11);
    EXPECT_EQ(ComputePSF(system, 0, 0, 1), 1);
    EXPECT_NEAR(At(system, 32, 32) * d2, 1, 1e-6);
}

// 0.1 mm beyond the focus: a uniform disc, the image of the pupil's 96-gon
// of circumradius 5.0026 um.
TEST(GeometricPsf, DefocusGivesTheUniformDiscOfThePupilPolygon)
{
    TOpticalSystem system;
    const double D = 0.25e-3, radius = 5.0026e-3;
    LoadGeometric(system, "parab-f10-defocus-100.os", 64, D);
    psftest::RecordingGauge gauge;
    ASSERT_EQ(ComputePSF(system, 0, 0, 1), 1);
    EXPECT_NEAR(system.PsfCentreY, 0, 1e-12);
    const double disc = 96 / 2.0 * radius * radius * std::sin(2 * std::numbers::pi / 96);
    const int h = 32;
    int inside = 0, outside = 0;
    for (int c = 0; c < 64; ++c)
        for (int r = 0; r < 64; ++r) {
            const double rho = std::hypot((r - h) * D, (h - c) * D);
            if (rho < radius - D) {
                EXPECT_NEAR(At(system, r, c) * disc, 1, 0.01) << r << " " << c;
                ++inside;
            } else if (rho > radius + D) {
                EXPECT_EQ(At(system, r, c), 0) << r << " " << c;
                ++outside;
            }
        }
    EXPECT_GT(inside, 1000);
    EXPECT_GT(outside, 2000);
    EXPECT_NEAR(Sum(system) * D * D, 1, 1e-3);
}

// Coma of the f/5 paraboloid 1 degree off axis: the centroid 4.365 um from
// the chief ray, on the side of the image height, along y and along z.
TEST(GeometricPsf, ComaCentroidOnTheSideOfTheImageHeight)
{
    TOpticalSystem system;
    const int nd = 256, h = nd / 2;
    const double D = 0.5e-3;
    LoadGeometric(system, "parab-f5.os", nd, D);
    psftest::RecordingGauge gauge;
    for (int axis = 0; axis < 2; ++axis) {
        ASSERT_EQ(ComputePSF(system, axis == 0 ? 1 : 0, axis == 0 ? 0 : 1, 1), 1);
        double sum = 0, y = 0, z = 0;
        for (int c = 0; c < nd; ++c)
            for (int r = 0; r < nd; ++r) {
                const double v = At(system, r, c);
                sum += v, y += v * (h - c) * D, z += v * (r - h) * D;
            }
        const double along = (axis == 0 ? y : z) / sum, across = (axis == 0 ? z : y) / sum;
        const double height = axis == 0 ? system.PsfCentreY : system.PsfCentreZ;
        EXPECT_NEAR(std::fabs(height), 1.7455, 1e-3) << axis;
        EXPECT_GT(along * height, 0) << axis;
        EXPECT_NEAR(std::fabs(along), 4.365e-3, 0.05 * 4.365e-3) << axis;
        EXPECT_LT(std::fabs(across), 0.05 * D) << axis;
    }
}

// An image at infinity in milliradians: the collimated beam of an object
// at the focus in one pixel; moved 0.1 mm inside, a disc of 0.05 mrad.
TEST(GeometricPsf, ImageAtInfinityInMilliradians)
{
    psftest::RecordingGauge gauge;
    TOpticalSystem focus;
    LoadGeometric(focus, "parab-f10-infinite.os", 64, 0.004);
    ASSERT_EQ(ComputePSF(focus, 0, 0, 1), 1);
    EXPECT_NEAR(At(focus, 32, 32) * 0.004 * 0.004, 1, 1e-5);
    ASSERT_EQ(ComputePSF(focus, 1, 0, 1), 1);  // 1 mm off the focus
    EXPECT_NEAR(std::fabs(focus.PsfCentreY), std::atan(0.01) * 1000, 1e-6);

    TOpticalSystem system;
    const double D = 0.004;
    LoadGeometric(system, "collimator.os", 64, D);
    ASSERT_EQ(ComputePSF(system, 0, 0, 1), 1);
    int lit = 0;
    double inner = 0;
    int innerCount = 0;
    for (int c = 0; c < 64; ++c)
        for (int r = 0; r < 64; ++r) {
            const double v = At(system, r, c);
            lit += v > 0.5 * At(system, 32, 32);
            if (std::hypot(r - 32, c - 32) * D < 0.05 - 2 * D)
                inner += v, ++innerCount;
        }
    const double radius = std::sqrt(lit * D * D / std::numbers::pi);
    EXPECT_NEAR(radius, 0.05, 0.02 * 0.05);
    EXPECT_NEAR(inner / innerCount * std::numbers::pi * 0.05 * 0.05, 1, 0.02);
    EXPECT_NEAR(Sum(system) * D * D, 1, 5e-3);
}

// The orders -1, 1 and 3 of a holographic plane without phase all focus
// where the paraboloid does: the centre pixel holds the sum of their
// weights, (2/pi)^2 twice and (2/(3 pi))^2.
TEST(GeometricPsf, SideOrdersOfAHolographicSurface)
{
    TOpticalSystem system;
    LoadGeometric(system, "hoe-plane.os", 64, 1e-3);
    system.Info.HOEOrderBound = 1;
    psftest::RecordingGauge gauge;
    ASSERT_EQ(ComputePSF(system, 0, 0, 1), 1);
    const double w1 = 4 / (std::numbers::pi * std::numbers::pi);
    EXPECT_NEAR(At(system, 32, 32) * 1e-6, 2 * w1 + w1 / 9, 1e-5);
    EXPECT_NEAR(Sum(system) * 1e-6, 2 * w1 + w1 / 9, 1e-5);
    EXPECT_EQ(system.Surfaces.data[1]->HOE->pD, 1);
}

TEST(GeometricPsf, EveryRayStoppedGivesNoLight)
{
    TOpticalSystem system;
    LoadGeometric(system, "parab-f10.os", 64, 1e-3);
    TGeneralParameters& stop = system.Surfaces.data[1]->General;
    stop.HalfDintX = stop.HalfDintY = 2 * stop.HalfDextY;
    psftest::RecordingGauge gauge;
    const PsfMethodResult result = ComputeGeometricPSF(system, 0, 0, 1);
    EXPECT_EQ(result.count, 817);
    EXPECT_EQ(result.sum, 0);
    EXPECT_EQ(Sum(system), 0);
    EXPECT_EQ(ComputePSF(system, 0, 0, 1), 0);
}

// The pupil mesh is kept from one PSF to the next while the grid's mesh
// resolution and the entrance pupil stay: a PSF gives the same bits whatever
// was computed before it, a cancelled one included.
TEST(GeometricPsf, APsfGivesTheSameBitsWhateverCameBefore)
{
    const auto psf = [](const char* name, int nd, int failAt = -1) {
        TOpticalSystem system;
        LoadGeometric(system, name, nd, 0.25e-3);
        psftest::RecordingGauge gauge;
        gauge.failAt = failAt;
        ComputeGeometricPSF(system, 0.5, 0, 1);
        return std::vector<float>(system.PsfRe.data, system.PsfRe.data + nd * nd);
    };
    const char *f10 = "parab-f10-defocus-100.os", *f5 = "parab-f5.os";  // pupils 10 and 20 mm
    const std::vector<float> a = psf(f10, 64);
    psf(f10, 128);  // another mesh resolution
    const std::vector<float> c = psf(f5, 64);
    EXPECT_NE(a, c);
    EXPECT_EQ(psf(f10, 64), a);  // after another pupil
    EXPECT_EQ(psf(f5, 64), c);   // after the same resolution with another pupil
    EXPECT_EQ(psf(f10, 64), a);  // the kept mesh
    for (const int failAt : {1, 10, 12}) {  // Esc while tracing, sorting, preparing
        psf(f10, 64, failAt);
        EXPECT_EQ(psf(f10, 64), a) << failAt;
    }
}

// Cancellation: without a gauge, by Esc while tracing (count -1), and by
// Esc while calculating (the method returns, ComputePSF gives 0). The stage
// texts each once, with the elapsed time of a stopped clock.
TEST(GeometricPsf, CancellationAndStageTexts)
{
    TOpticalSystem system;
    LoadGeometric(system, "parab-f10-defocus-100.os", 64, 0.25e-3);
    {
        const PsfMethodResult result = ComputeGeometricPSF(system, 0, 0, 1);
        EXPECT_EQ(result.count, -1);
        EXPECT_EQ(Sum(system), 0);
    }
    plat::test::SetClock([] { return plat::ClockReading{(4294967296LL + 1000) * 1000, 0}; });
    PsfStartTick = static_cast<std::uint32_t>(1000 - 61500);
    {
        psftest::RecordingGauge gauge;
        gauge.failAt = 0;
        EXPECT_EQ(ComputeGeometricPSF(system, 0, 0, 1).count, -1);
        EXPECT_EQ(gauge.values.size(), 1u);
    }
    {
        // Nine tracing checks (817 vertices), two of the sort, one of the
        // preparation; the first of the calculation answers Esc.
        psftest::RecordingGauge gauge;
        gauge.failAt = 12;
        PsfProgressCount = 0;
        const PsfMethodResult result = ComputeGeometricPSF(system, 0, 0, 1);
        EXPECT_EQ(result.count, 817);
        EXPECT_EQ(result.sum, 817);
        ASSERT_EQ(gauge.values.size(), 13u);
        EXPECT_EQ(gauge.values[0], 1);
        EXPECT_EQ(gauge.values[8], 801);
        EXPECT_EQ(gauge.values[9], 0);
        EXPECT_EQ(gauge.values[10], 1536);
        EXPECT_EQ(PsfProgressCount, 817);
        EXPECT_EQ(Sum(system), 0);  // nothing calculated
        EXPECT_EQ(gauge.texts, (std::vector<std::string>{"PSF nodes. Elapsed time - 01:01",
                                                         "Sorting. Elapsed time - 01:01",
                                                         "Preparation. Elapsed time - 01:01"}));
        gauge.values.clear();
        gauge.texts.clear();
        EXPECT_EQ(ComputePSF(system, 0, 0, 1), 0);
    }
    {
        psftest::RecordingGauge gauge;
        EXPECT_EQ(ComputePSF(system, 0, 0, 1), 1);
        EXPECT_EQ(gauge.texts.back(), "Calculation. Elapsed time - 01:01");
        EXPECT_EQ(gauge.texts.size(), 4u);
    }
    plat::test::SetClock(nullptr);
}

TEST(GeometricPsf, SortByAreaTiesByFaceNumberUntracedCut)
{
    oTriMesh mesh;
    mesh.IndexCount = 15;
    mesh.FaceCount = 5;
    mesh.FaceAreas = {2, 1, 2, 1e20f, 0.5f};
    psftest::RecordingGauge gauge;
    Mem<int> order;
    ASSERT_TRUE(SortPupilFaces(mesh, order));
    ASSERT_EQ(order.rows, 4);
    EXPECT_EQ(std::vector<int>(order.data, order.data + 4), (std::vector<int>{4, 1, 0, 2}));
    EXPECT_EQ(gauge.values, (std::vector<double>{0, 5}));
    EXPECT_EQ(gauge.max, 5);
    gauge.failAt = 3;
    EXPECT_FALSE(SortPupilFaces(mesh, order));
}

// Synthetic meshes: P a ring disc of radius 1 (every value 1), I the image
// points made from P's by a map.
class GeometricPsfSynthetic : public ::testing::Test {
protected:
    std::unique_ptr<TSurface> pupil = Disc(), image = Disc();
    oTriMesh& P = *pupil->Mesh;
    oTriMesh& I = *image->Mesh;
    psftest::RecordingGauge gauge;

    static std::unique_ptr<TSurface> Disc(int rings = 8)
    {
        auto s = std::make_unique<TSurface>();
        s->General.Type = RingDiscType;
        s->General.HalfDextX = 1;
        s->AsCoef = Mem<double>(3, 1);
        s->AsCoef.data[0] = 6, s->AsCoef.data[2] = rings;
        GetSurfaceMesh(*s);
        s->Mesh->VertexValues.assign(s->Mesh->VertexCount, 1.0f);
        return s;
    }

    template <class Map>
    void MapImage(Map map)
    {
        for (std::uint32_t v = 0; v < I.VertexCount; ++v)
            I.Vertices[v] = map(P.Vertices[v]);
    }

    Mem<float> Rasterize(int nd, double D, int nHex = 48)
    {
        Mem<float> m(nd, nd);
        EXPECT_EQ(RasterizeImageMesh(P, I, nHex, nd, D, &gauge, m), 1);
        return m;
    }

    static double Total(const Mem<float>& m)
    {
        double s = 0;
        for (int k = 0; k < m.rows * m.cols; ++k)
            s += m.data[k];
        return s;
    }
    static float Largest(const Mem<float>& m) { return *std::max_element(m.data, m.data + m.rows * m.cols); }
};

// Fault mended: a line focus has thousands of image triangles of no area
// (or thinner than the clipper resolves); each takes its light to the pixel
// of its centroid instead of spiking every pixel of its box.
TEST_F(GeometricPsfSynthetic, LineFocusKeepsItsLightWithoutSpikes)
{
    const double D = 0.01;
    for (const double thickness : {0.0, 1e-15}) {
        MapImage([&](const DPOINT3& p) { return DPOINT3{0, 0.2 * p.y, thickness * p.z}; });
        const Mem<float> m = Rasterize(64, D);
        EXPECT_NEAR(Total(m) * D * D, 1, 1e-6) << thickness;
        EXPECT_LE(Largest(m), 1 / (D * D) * (1 + 1e-6)) << thickness;
        // The light lies along the image's y line: in one row, z pixel h.
        double row = 0;
        for (int ky = 0; ky < 64; ++ky)
            row += m.data[ky * 64 + 32];
        EXPECT_NEAR(row * D * D, 1, 1e-6) << thickness;
    }
}

// One triangle across the border of two pixels marked for clipping: its
// light splits by the overlap areas.
TEST_F(GeometricPsfSynthetic, StraddlingTriangleSplitsByOverlap)
{
    oTriMesh p, i;
    const auto load = [](oTriMesh& mesh, const std::vector<DPOINT3>& v) {
        Mem<DPOINT3> points(3, 1);
        std::copy(v.begin(), v.end(), points.data);
        Mem<int> indices(3, 1);
        indices.data[0] = 0, indices.data[1] = 1, indices.data[2] = 2;
        mesh.LoadArrays({}, {}, points, {}, indices, {});
        mesh.PrepareFaces();
        mesh.VertexValues.assign(3, 1.0f);
    };
    const double D = 1e-3;
    load(p, {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    // Pixel kz = h spans z in [-D/2, D/2); the triangle crosses z = D/2.
    const DPOINT3 a{0, 0.1 * D, 0.2 * D}, b{0, 0.3 * D, 0.9 * D}, c{0, 0.45 * D, 0.1 * D};
    load(i, {a, b, c});
    Mem<float> m(8, 8);
    ASSERT_EQ(RasterizeImageMesh(p, i, 1, 8, D, &gauge, m), 1);
    SetRegionTolerance(1e-11);
    const double area = 0.5 * std::fabs((b.y - a.y) * (c.z - a.z) - (b.z - a.z) * (c.y - a.y));
    const RegionPoint t[3] = {{a.z, a.y}, {b.z, b.y}, {c.z, c.y}};
    for (int kz : {4, 5}) {
        const double z0 = (kz - 4.5) * D, y0 = 0.5 * D - D;  // ky = 3 spans y in [-D/2, D/2)
        const RegionPoint s[4] = {{z0, y0}, {z0, y0 + D}, {z0 + D, y0 + D}, {z0 + D, y0}};
        CRegion square, triangle, common;
        square.SetPolygon(s, 4, 1);
        triangle.SetPolygon(t, 3, 1);
        CRegion::Combine(common, square, triangle, 0);
        const double expected = common.Area() / area / (D * D);
        EXPECT_NEAR(m.data[3 * 8 + kz], expected, 1e-6 * expected) << kz;
    }
    EXPECT_NEAR(Total(m) * D * D, 1, 1e-6);
}

// Fault mended: a face 1e12 mm out touches no pixel; its pixel indexes are
// clamped before they become integers.
TEST_F(GeometricPsfSynthetic, FarAwayFacesTouchNoPixel)
{
    for (const double far : {1e12, -1e12}) {
        MapImage([&](const DPOINT3& p) { return DPOINT3{0, far + p.y, far + p.z}; });
        const Mem<float> m = Rasterize(64, 1e-4);
        EXPECT_EQ(Total(m), 0) << far;
    }
}

// The pupil itself as the image: a uniform PSF of 1 / pupil area.
TEST_F(GeometricPsfSynthetic, UnitMapGivesTheUniformPupil)
{
    MapImage([](const DPOINT3& p) { return p; });
    const double D = 0.05;
    const Mem<float> m = Rasterize(64, D);
    EXPECT_NEAR(Total(m) * D * D, 1, 1e-2);  // the rim pixels are sampled at their centres
    const double area = 48 / 2.0 * std::sin(2 * std::numbers::pi / 48);
    EXPECT_NEAR(m.data[20 * 64 + 40] * area, 1, 1e-5);
}

// A focus of 1e-6 mm on pixels of 1e-8 mm: every padded face box holds the
// whole 1024 x 1024 grid, 2.5e9 face-pixel pairs, refused as storage that
// cannot be obtained before any is counted.
TEST_F(GeometricPsfSynthetic, TooManyFacePixelPairsAreNotEnoughMemory)
{
    pupil = Disc(20), image = Disc(20);
    oTriMesh &p = *pupil->Mesh, &i = *image->Mesh;
    for (std::uint32_t v = 0; v < i.VertexCount; ++v)
        i.Vertices[v] = p.Vertices[v] * 1e-6;
    Mem<float> m(1024, 1024);
    EXPECT_THROW(RasterizeImageMesh(p, i, 120, 1024, 1e-8, &gauge, m), std::bad_alloc);
}

TEST_F(GeometricPsfSynthetic, NoGaugeCancels)
{
    Mem<float> m(8, 8);
    EXPECT_EQ(RasterizeImageMesh(P, I, 1, 8, 1, nullptr, m), -1);
}

}  // namespace
