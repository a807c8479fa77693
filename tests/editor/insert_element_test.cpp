// The placeholder surfaces of an insertion, without a window: where they
// stand, how they face the chief ray, and the beam they are sized to.
#include <cmath>

#include "editor/insert_element.h"
#include "editor_fixture.h"
#include "platform/user/window.h"

namespace edtest {
namespace {

// InsertPlaceholderSurfaces is called directly on a bare TSystemImage, and the tests check both
// the surfaces it puts in and the TInsertedElementInfo it fills. The system comes from the triplet
// sample or from a short text written to a temporary folder. LargestHeight traces its own ray
// fans, which gives a second measure of the beam to hold against the aperture found by the
// insertion. ProgramDirectory and GlassCatalogs are globals, so SetUp points the first at the
// program before a load, and TearDown restores it and frees the second.
class Placeholder : public ::testing::Test {
protected:
    void SetUp() override
    {
        keptProgram = ProgramDirectory;
        ProgramDirectory = KALMO_PROGRAM_DIR;
    }
    void TearDown() override
    {
        delete GlassCatalogs;
        GlassCatalogs = nullptr;
        ProgramDirectory = keptProgram;
    }
    void Load(const std::string& path)
    {
        ASSERT_EQ(doc.ReadFile(path.c_str(), 1), 1);
        doc.BuildElements(1);
    }
    // A system file of the given surfaces under the triplet's settings.
    void LoadSurfaces(const std::string& surfaces, int count)
    {
        const std::string path = folder.File("system.os");
        // count becomes Nsurf and must equal the number of brace blocks in surfaces.
        WriteText(path, "[Common]\nName=Test\nMonochromeSystem=1\nLambdaW=0.5875618\nLambda=0.5875618\nWeight=1\n"
                        "N1=1\nCoord=0\nUnit=0\nAlfaM=0;\nNray=21; DrawAllRays=0\nNsurf=" +
                            std::to_string(count) +
                            "\nObjectFinite=0\nImageFinite=1\nAutoSetPupilParameters=1\nNaper=0; Dentr=0\n\n"
                            "[Surfaces]\n" + surfaces);
        Load(path);
    }
    TSurface& Surface(int i) { return *doc.Surfaces.data[i]; }
    double X(int i) { return Surface(i).General.Vertex.x; }
    // The largest local height of the rays of the fans that pass the whole
    // system, on surface s seen from origin.
    double LargestHeight(int s, const DPOINT3& origin)
    {
        Mem<TIntersectionPoint> path;
        double h = 0;
        // With a beam count of 0 the first field is still traced.
        for (int f = 0; f < std::max(doc.BeamSet.BeamCount, 1); ++f)
            for (int j = 0; j < 51; ++j) {
                // The 51 rays run evenly from edge to edge of the pupil: for a diameter of 10, j =
                // 0 gives -5, j = 25 gives 0 and j = 50 gives 5.
                TCurrentRay ray = doc.SetupRay(doc.Info.AlfaM.data[f], 0,
                                               (j - 25) * doc.Info.EntrancePupilDiameter / 50, 0);
                // A ray stopped anywhere in the system does not count, even if it crossed surface
                // s. The crossing point is turned into the surface's own axes, so a tilted surface
                // is measured along its face. If no ray passes, the result stays 0.
                if (doc.TraceRay(ray, 1, &path, 0))
                    h = std::max(h, std::fabs(Surface(s).Rotate(path.data[s].Point - origin, 0).y));
            }
        return h;
    }

    TempFolder folder;
    TSystemImage doc;
    STRING keptProgram;
};

TEST_F(Placeholder, OneSurfaceBetweenTheLensesFacesTheAxialChiefRayAndCoversTheBeam)
{
    Load(SamplePath("cooke-triplet.os"));
    const double x = (X(2) + X(3)) / 2, pupil = doc.Info.EntrancePupilDiameter;
    const DPOINT3 entrance = doc.Info.EntrancePupil;
    // Sets the fans LargestHeight goes through, so the height expected below is the largest over
    // three fields, not just the axial one.
    doc.BeamSet.BeamCount = 3;
    TInsertedElementInfo info;
    InsertPlaceholderSurfaces(doc, 1, 2, x, 0, info);

    ASSERT_EQ(doc.SurfaceCount(), 10);
    const TSurface& s = Surface(3);
    EXPECT_EQ(s.General.R, -341.48);
    EXPECT_EQ(s.General.Vertex.x, x);
    EXPECT_EQ(s.GetAngles().z, 0.0);
    EXPECT_TRUE(IsSurfaceSelected(&s));
    // The insertion must leave the entrance pupil as it was, although a surface was added.
    EXPECT_EQ(doc.Info.EntrancePupilDiameter, pupil);
    EXPECT_EQ(doc.Info.EntrancePupil.x, entrance.x);

    EXPECT_EQ(info.PrecedingSurface, 2);
    EXPECT_EQ(info.Position.x, x);
    const double h = LargestHeight(3, info.Position);
    EXPECT_GT(h, 5);
    EXPECT_NEAR(s.General.HalfDextY, h, 1e-9);
    // Aperture is the full width, HalfDextY the half, hence the factor of 2.
    EXPECT_NEAR(info.Aperture, 2 * h, 1e-9);
    // The beam need not be symmetric about the axis, so only the farther of the two edge rays has
    // to reach h.
    EXPECT_NEAR(std::max(std::fabs(info.UpperRay.Point.y), std::fabs(info.LowerRay.Point.y)), h, 1e-9);
    EXPECT_GT(info.UpperRay.Point.y, info.LowerRay.Point.y);
    EXPECT_NEAR(info.ChiefRay.Point.y, 0, 1e-9);
    EXPECT_NEAR(info.ChiefRay.Direction.x, 1, 1e-12);
    EXPECT_NEAR(info.ChiefRayPath.Point.x, x, 0.5);  // on the sag of the sphere
}

TEST_F(Placeholder, AnObliqueChiefRayTiltsThePlaceholderAcrossIt)
{
    Load(SamplePath("cooke-triplet.os"));
    doc.Info.AlfaM.data[0] = 10;
    // The field was changed by hand after the load; Prepare brings the document in line with it
    // before the insertion.
    doc.Prepare();
    const double x = (X(4) + X(5)) / 2;
    TInsertedElementInfo info;
    InsertPlaceholderSurfaces(doc, -1, 4, x, 0, info);
    const TSurface& s = Surface(5);
    EXPECT_EQ(s.General.R, 0);  // a negative kind puts in a plane
    EXPECT_GT(std::fabs(s.GetAngles().z), 0.05);
    // ChiefRay is given in the placeholder's own axes, where a ray that meets the plane squarely
    // runs along x. ChiefRayPath is in the system's axes, so its x direction is the cosine of the
    // tilt: about 0.9988 for a tilt of 0.05.
    EXPECT_NEAR(info.ChiefRay.Direction.x, 1, 1e-9);
    EXPECT_NEAR(info.ChiefRay.Direction.y, 0, 1e-9);
    EXPECT_NEAR(info.ChiefRay.Point.x, 0, 1e-9);  // on the plane itself
    EXPECT_NEAR(info.ChiefRayPath.Direction.x, std::cos(s.GetAngles().z), 1e-9);
}

TEST_F(Placeholder, TwoSurfacesAlternateTheRadiusAndStepByTheApertureOfThePrecedingOne)
{
    Load(SamplePath("cooke-triplet.os"));
    const double x = (X(2) + X(3)) / 2;
    TInsertedElementInfo info;
    InsertPlaceholderSurfaces(doc, 2, 2, x, 0, info);
    ASSERT_EQ(doc.SurfaceCount(), 11);
    EXPECT_EQ(Surface(3).General.R, -341.48);
    EXPECT_EQ(Surface(4).General.R, 341.48);
    // The step is 14.7, the half aperture of the preceding surface 2, and the second placeholder
    // takes the same value as its own half aperture.
    EXPECT_DOUBLE_EQ(Surface(4).General.Vertex.x, x + 14.7);
    EXPECT_DOUBLE_EQ(Surface(4).General.HalfDextY, 14.7);  // not measured
}

TEST_F(Placeholder, ABeamWiderThanThePrecedingSurfaceIsNotCutByThePlaceholder)
{
    // A negative lens of 6 mm semi-aperture spreads a 10 mm beam.
    LoadSurfaces("{ R=0; Glass=\"\"; Dx=10; DextY=20; }\n"
                 "{ R=-50; Glass=\"1.5\"; Dx=2; DextY=12; }\n"
                 "{ R=50; Glass=\"\"; Dx=100; DextY=12; }\n"
                 "{ R=0; Glass=\"\"; DextY=200; }\n",
                 4);
    doc.Info.EntrancePupilDiameter = 10;
    TInsertedElementInfo info;
    // The lens has a focal length of about -50, so a ray at height 5 stands at roughly 5 * (1 + 60
    // / 50) = 11 here. That is beyond the 6 of the lens, and an aperture copied from it would cut
    // the beam.
    InsertPlaceholderSurfaces(doc, -1, 2, X(2) + 60, 0, info);
    EXPECT_GT(Surface(3).General.HalfDextY, 9);
    EXPECT_NEAR(Surface(3).General.HalfDextY, LargestHeight(3, info.Position), 1e-9);
    EXPECT_EQ(Surface(3).General.BoundTypeExt, 0);
}

TEST_F(Placeholder, WithoutAPassingRayTheAperturesStayThoseOfThePrecedingSurface)
{
    Load(SamplePath("cooke-triplet.os"));
    // Stops the rays at the last surface, so none passes the whole system and there is no beam to
    // measure.
    Surface(8).General.HalfDintY = 100;  // an obscuration over the whole image
    const double x = (X(2) + X(3)) / 2;
    TInsertedElementInfo info;
    InsertPlaceholderSurfaces(doc, -1, 2, x, 0, info);
    EXPECT_EQ(Surface(3).General.HalfDextY, 14.7);
    // Twice the 14.7 of the preceding surface. The edge ray keeps its default direction along x.
    EXPECT_EQ(info.Aperture, 29.4);
    EXPECT_EQ(info.UpperRay.Direction.x, 1);
}

TEST(InsertedElementInfo, ACopyLeavesTheAttachedObjectWithItsOwner)
{
    TInsertedElementInfo info;
    info.AttachedObject.Window = std::make_unique<TWindow>(nullptr, "preview");
    info.PrecedingSurface = 4;
    info.Aperture = 12.5;
    info.UpperRay.Point = {1, 2, 3};
    // A unique_ptr cannot be copied, so the copy starts without a window and the original stays
    // its only owner.
    const TInsertedElementInfo copy = info;
    EXPECT_EQ(copy.AttachedObject.Window, nullptr);
    EXPECT_NE(info.AttachedObject.Window, nullptr);
    EXPECT_EQ(copy.PrecedingSurface, 4);
    EXPECT_EQ(copy.Aperture, 12.5);
    EXPECT_EQ(copy.UpperRay.Point.y, 2);
    const TInsertedElementInfo defaults;
    EXPECT_EQ(defaults.PrecedingSurface, -1);
    EXPECT_EQ(defaults.ChiefRay.Direction.x, 1);
    EXPECT_EQ(defaults.Symmetry + defaults.AutoAlign + defaults.View + defaults.AlignElement, 3);
}

}  // namespace
}  // namespace edtest
