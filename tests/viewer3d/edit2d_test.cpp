// The scene of the edited system, headless: bodies from built systems, the
// beam rings of a sample, and the triplet's picture on the software renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "core/folders.h"
#include "core/vecmat.h"
#include "graphics/element_palette.h"
#include "model/document.h"
#include "model/glasscatalog.h"
#include "model/surface.h"
#include "support/golden.h"
#include "viewer3d/edit2d.h"
#include "viewer3d/fixture.h"
#include "viewer3d/view.h"

namespace {

// A surface at x on the axis; behind and front are the signed indices.
TSurface* Add(TSystemImage& doc, double x, double R, double halfD, double behind, double front = 1)
{
    TSurface* s = doc.AddSurface(new TSurface(x, 0, 0));
    s->SetRadius(R);
    // Both half extents take the same value, so the bodies come out round. The records hold the
    // full diameter: halfD = 5 is read back as D1 = 10.
    s->General.HalfDextX = s->General.HalfDextY = halfD;
    s->General.IndexBehind = behind;
    s->General.IndexInFront = front;
    return s;
}

// Builds the elements first and the scene from them, then copies each record out, because the
// scene is local and is gone on return. In a round body's record, entries 13 to 27 follow the
// arguments of DrawRoundElement from R1 to T: 13 and 20 are the radii, 15 is D1, 17 the front
// bevel, 19 and 26 the face kinds, 27 the thickness.
std::vector<std::vector<float>> Records(TSystemImage& doc)
{
    doc.BuildElements(0);
    TViewerScene scene;
    BuildSystemScene(doc, scene);
    std::vector<std::vector<float>> out;
    for (int i = 0; i < scene.ElementCount(); ++i)
        out.push_back(scene.ElementRecord(i));
    return out;
}

TEST(EditedSystem, APlaneSurfaceIsAThinPlate)
{
    TSystemImage doc;
    Add(doc, 0, 0, 5, 1);
    const auto records = Records(doc);
    ASSERT_EQ(records.size(), 1u);
    const std::vector<float>& r = records[0];
    // Entry 0 is the body's kind, and a tilted plate gets 10700 there. The equal number in entries
    // 13 and 20 is a radius: the surface was given R = 0, flat, and is drawn as a very weak
    // sphere.
    EXPECT_EQ(r[0], 10000);
    EXPECT_EQ(r[13], 10000);   // R1
    EXPECT_EQ(r[20], 10000);   // R2
    EXPECT_EQ(r[15], 10);      // D1
    EXPECT_FLOAT_EQ(r[27], 0.01f);  // 0.025 x 10 capped
}

TEST(EditedSystem, MirrorsGetASubstrateWithACurvedOrFlatBack)
{
    struct Case {
        double R;
        float back;
    };
    // The strongly curved mirror keeps its own radius on the back, |20|, while R = 200 gets the
    // flat back of 10000. The plain surface at 0 gives record 0, so the mirror is record 1. Its
    // diameter is 30, hence T = 2, and 0.4 x 2 = 0.8 is cut to the bevel limit of 0.5.
    for (const Case c : {Case{20, 20}, Case{200, 10000}}) {
        TSystemImage doc;
        Add(doc, 0, 0, 5, 1);
        Add(doc, 50, -c.R, 15, -1);  // concave towards the light
        const auto records = Records(doc);
        ASSERT_EQ(records.size(), 2u) << c.R;
        const std::vector<float>& r = records[1];
        EXPECT_FLOAT_EQ(r[27], 2.0f) << c.R;      // T = 30 / 15
        EXPECT_EQ(r[19], 1) << c.R;               // reflecting face
        EXPECT_EQ(r[26], 2) << c.R;               // the substrate's back
        EXPECT_FLOAT_EQ(std::fabs(r[20]), c.back) << c.R;
        EXPECT_FLOAT_EQ(r[17], 0.5f) << c.R;      // bevel 0.4 T, at most 0.5
    }
}

// Two surfaces with glass between them make one body, whose thickness is the distance of the
// vertices, 5 - 0. Turning the back face changes the kind in entry 0, and with it what the later
// entries mean: 16 is the apex angle only in a record of kind 10700.
TEST(EditedSystem, APlateIsALensUntilItsFaceIsTilted)
{
    for (const double tilt : {0.0, 0.3}) {
        TSystemImage doc;
        Add(doc, 0, 0, 10, 1.5);
        TSurface* back = Add(doc, 5, 0, 10, 1);
        back->SetAngles(0, 0, tilt);
        const auto records = Records(doc);
        ASSERT_EQ(records.size(), 1u) << tilt;
        EXPECT_EQ(records[0][0], tilt == 0 ? 10000 : 10700) << tilt;
        if (tilt == 0)
            EXPECT_FLOAT_EQ(records[0][27], 5.0f);
        else
            EXPECT_NEAR(records[0][16], 0.3, 1e-6);  // the apex angle
    }
}

// Each gap filled with glass becomes a body, so three surfaces give two. The thicknesses are 4 - 0
// and 6 - 4, and the radius -30 must appear as the back of one body and the front of the next, or
// the cemented faces would not meet.
TEST(EditedSystem, ACementedTripleGivesTwoBodiesSharingTheMiddleSurface)
{
    TSystemImage doc;
    Add(doc, 0, 50, 10, 1.5);
    Add(doc, 4, -30, 10, 1.6);
    Add(doc, 6, -80, 10, 1);
    const auto records = Records(doc);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0][20], -30);  // the first body's back
    EXPECT_EQ(records[1][13], -30);  // the second body's front
    EXPECT_FLOAT_EQ(records[0][27], 4.0f);
    EXPECT_FLOAT_EQ(records[1][27], 2.0f);
    EXPECT_FLOAT_EQ(records[1][4], 4.0f);  // placed at the middle vertex
}

// The result is the square root of the conic value, 0.25 giving 0.5, and negative values are taken
// as 0.
TEST(EditedSystem, ConicValuesBecomeTheFocalEccentricity)
{
    EXPECT_EQ(ConicEccentricity(0), 0);
    EXPECT_EQ(ConicEccentricity(1), 1);
    EXPECT_DOUBLE_EQ(ConicEccentricity(0.25), 0.5);
    EXPECT_EQ(ConicEccentricity(-0.5), 0);
    // The focal form's sag with that eccentricity is the surface's own sag
    // x of (1 - Ex) x^2 - 2 R x + h^2 = 0.
    for (const double Ex : {1.0, 0.25}) {
        const double R = 40, h = 8;
        // At Ex = 1 the quadratic term vanishes and the general formula would divide by zero, so
        // the parabola has its own branch: 64 / 80 = 0.8. At Ex = 0.25 the smaller root, the one
        // next to the vertex, is (40 - sqrt(1552)) / 0.75, about 0.806. FocalSag takes the full
        // diameter, hence 2 * h.
        const double x = Ex == 1 ? h * h / (2 * R) : (R - std::sqrt(R * R - (1 - Ex) * h * h)) / (1 - Ex);
        bool fits = true;
        EXPECT_NEAR(FocalSag(R, ConicEccentricity(Ex), 2 * h, fits), x, 1e-6) << Ex;
        EXPECT_TRUE(fits);
    }
}

// Points the global program directory and glass catalogue at the test data. The doc member is
// built before SetUp and destroyed after TearDown, so its destructor runs when GlassCatalogs is
// already null.
class SampleScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        kept = ProgramDirectory;
        ProgramDirectory = KALMO_PROGRAM_DIR;
        // The global may still hold another catalogue, which is freed here and not put back:
        // TearDown restores only the directory. The directory must be set first, since the
        // catalogue's path is made from it.
        delete GlassCatalogs;
        GlassCatalogs = new TGlassCatalog(ProgramDirectory + "/cglass", "misc");
    }
    void TearDown() override
    {
        delete GlassCatalogs;
        GlassCatalogs = nullptr;
        ProgramDirectory = kept;
    }
    void Load(const char* name)
    {
        const std::string path = std::string(KALMO_SOURCE_DIR) + "/data/os/" + name;
        ASSERT_EQ(doc.ReadFile(path.c_str(), 0), 1) << path;
        doc.BuildElements(0);
    }
    viewer3dtest::BoxLog boxes;
    TSystemImage doc;
    STRING kept;
};

TEST_F(SampleScene, BeamRingsTakeTheirColoursAndEmptyTheBeamSet)
{
    Load("doublet.os");
    doc.Options.ShowCourseBeam = 1;
    doc.BeamSet.SetMode(1);
    doc.BeamSet.RaysPerBeam = 3;
    for (const int beams : {1, 7}) {
        doc.Info.AlfaM.Resize(beams, 1);
        for (int b = 0; b < beams; ++b)
            doc.Info.AlfaM.data[b] = 0.1 * b;
        TViewerScene scene;
        BuildSystemScene(doc, scene);
        // With RaysPerBeam at 3 each beam adds six rays after the axis ray: 7 records for one
        // beam, 43 for seven. Beam b therefore starts at record 1 + 6b. A single beam has colour
        // 12; several take the list in turn, and the seventh is back at the first colour, 14.
        ASSERT_EQ(scene.RayCount(), 1 + 6 * beams) << beams;
        EXPECT_EQ(scene.RayRecord(0)[1], 7);  // the axis first
        const int want[7] = {14, 10, 12, 11, 13, 9, 14};
        for (int b = 0; b < beams; ++b)
            EXPECT_EQ(scene.RayRecord(1 + 6 * b)[1], beams == 1 ? 12 : want[b]) << beams << " " << b;
        // The beams are gone after the build but the ray count is kept, so the second pass of the
        // loop can build from the same set.
        EXPECT_EQ(doc.BeamSet.Beams.rows * doc.BeamSet.Beams.cols, 0);
        EXPECT_EQ(doc.BeamSet.RaysPerBeam, 3);
    }
}

TEST_F(SampleScene, WithoutPassingFanRaysTheRingStartsOnTheAxis)
{
    Load("doublet.os");
    doc.Options.ShowCourseBeam = 1;
    doc.BeamSet.SetMode(1);
    doc.BeamSet.RaysPerBeam = 2;
    doc.Info.AlfaM.Resize(1, 1);
    doc.Info.AlfaM.data[0] = 89;  // no fan ray gets through
    TViewerScene scene;
    BuildSystemScene(doc, scene);
    // Record 0 is the axis, so at least one more is needed for the loop below to check anything.
    // Entries 3 and 4 are y and z of a ray's start.
    ASSERT_GE(scene.RayCount(), 2);
    for (int i = 1; i < scene.RayCount(); ++i) {
        const std::vector<float>& r = scene.RayRecord(i);
        EXPECT_FLOAT_EQ(r[3], doc.Surfaces.data[0]->General.Vertex.y) << i;
        EXPECT_FLOAT_EQ(r[4], doc.Surfaces.data[0]->General.Vertex.z) << i;
    }
}

TEST_F(SampleScene, HiddenBeamsLeaveTheBeamSetAlone)
{
    Load("doublet.os");
    doc.Options.ShowCourseBeam = 0;
    doc.BeamSet.SetMode(1);
    doc.Info.AlfaM.Resize(1, 1);
    // The set is filled by hand first, so that a build which emptied it, as one with shown beams
    // does, would change the row count.
    doc.SetupBeams(doc.Info.AlfaM, doc.BeamSet);
    const int before = doc.BeamSet.Beams.rows;
    TViewerScene scene;
    BuildSystemScene(doc, scene);
    EXPECT_EQ(scene.RayCount(), 1);
    EXPECT_EQ(doc.BeamSet.Beams.rows, before);
}

// The triplet with its beams as the viewer of the edited system first shows
// it: scale 5, the initial turn, fitted without the rays, 550 x 410.
TEST_F(SampleScene, TheTripletsPicture)
{
    Load("cooke-triplet.os");
    doc.Options.ShowCourseBeam = 1;
    doc.BeamSet.SetMode(1);
    // The bodies' placements are fitted from random starts: the same starts
    // give the same meshes, whatever ran before.
    ResetRandomForTest();
    TViewerScene scene;
    BuildSystemScene(doc, scene);
    for (const bool quarter : {false, true}) {
        TDrv3D drv(550, 410);
        drv.palette = &ElementPalette();
        TViewDrawing view(&drv);
        view.SetSceneTransform(DANGLE3(), DSHIFT3());
        view.SetViewport(275, 205);
        view.SetScale(5);
        view.SetViewMatrix(DANGLE3(-3.14159265358979323846 / 2, 0, 3.14159265358979323846), DSHIFT3());
        // Each fit starts from the view the one before it left, so the repeats refine the scale
        // and position.
        for (int i = 0; i < 3; ++i)
            FitSceneToView(scene, view, 550, 410, 1, 0);
        view.ClearToBackground();
        scene.PaintElements(view, 10, 0, {});
        if (quarter) {
            // The angles are in degrees, unlike the radians of BodyContext. The scene outlives the
            // loop and keeps the cut, so the whole picture has to be taken before the quarter one.
            // Clearing then removes the uncut bodies just painted.
            for (TSectionEntry& e : scene.Sections())
                e.Fi1 = 0, e.Fi2 = 90;
            view.ClearToBackground();
            scene.PaintElements(view, 10, 0, {});
        }
        scene.PaintRays(view, 0, {});
        EXPECT_GOLDEN(golden::FromDib(drv), quarter ? "triplet-quarter" : "triplet");
    }
}

}  // namespace
