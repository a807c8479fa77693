/*
 * Follows a component from a document to a library and back. ExtractSelected copies the selected
 * element into a system of its own, a transfer file carries that system into a record, and
 * LoadComponent restores it from there. The last test covers the scaling that fits a component to
 * a wanted diameter. Document builds the common starting system, and the fixture points the global
 * WorkingDirectory, where the transfer file lives, at a temporary folder.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/folders.h"
#include "dialogs/component_file.h"
#include "dialogs/component_library.h"
#include "model/document.h"
#include "model/glassfixture.h"
#include "model/surface.h"

namespace {

// half is the outer half-aperture in both directions. The inner aperture and the conic get nonzero
// values so that the scaling test can see them stay unchanged. A radius of 0 stands for a plane.
TSurface* Add(TSystemImage& system, double x, double r, double half, const char* glass)
{
    TSurface* s = system.AddSurface(new TSurface(x, 0, 0));
    s->SetRadius(r);
    s->General.Type = 2;
    s->General.HalfDextX = s->General.HalfDextY = half;
    s->General.HalfDintY = 0.5;
    s->General.Ex = -0.5;
    s->General.Glass = glass;
    return s;
}

// A singlet at x 120 and 125, selected, and a plane at 200 that is not.
void Document(TSystemImage& document)
{
    Add(document, 120, 40, 2.5, "1.5");
    Add(document, 125, -40, 2.5, "");
    Add(document, 200, 0, 8, "");
    document.Prepare();
    document.BuildElements(0);
    for (int i = 0; i < 2; ++i)
        document.Surfaces.data[i]->EditData->Selected = 1;
    document.SelectionActive = 1;
}

struct ComponentLibrary : testing::Test {
    glasstest::TempDir dir;
    // Takes the global's value while the fixture is constructed, before SetUp changes it, so that
    // TearDown can restore it for later tests.
    STRING oldWorking = WorkingDirectory;
    void SetUp() override { WorkingDirectory = dir.Str(); }
    void TearDown() override { WorkingDirectory = oldWorking; }
};

TEST_F(ComponentLibrary, SelectedElementGoesToTheOrigin)
{
    TSystemImage document;
    Document(document);
    TSystemImage component;
    ASSERT_EQ(library::ExtractSelected(document, "singlet", component), 1);
    ASSERT_EQ(component.SurfaceCount(), 2);
    // The vertices move from 120 and 125 to 0 and 5: the first goes to the origin and the spacing
    // is kept.
    EXPECT_DOUBLE_EQ(component.Surfaces.data[0]->General.Vertex.x, 0);
    EXPECT_DOUBLE_EQ(component.Surfaces.data[1]->General.Vertex.x, 5);
    EXPECT_EQ(component.Name, "singlet");
    EXPECT_EQ(component.Info.Spectrum.rows * component.Info.Spectrum.cols, 1);

    // Both surfaces keep their Selected marks; clearing this flag alone is enough for nothing to
    // be extracted.
    document.SelectionActive = 0;
    EXPECT_EQ(library::ExtractSelected(document, "none", component), 0);
}

// The component goes through a record and back with the transfer file in the
// working folder; a "tmp.os" of the user's elsewhere is never touched.
TEST_F(ComponentLibrary, RecordRoundTripUsesThePrivateTransferFile)
{
    glasstest::TempDir systems;
    glasstest::WriteBytes(systems.File("tmp.os"), "mine");
    TSystemImage document, component;
    Document(document);
    ASSERT_EQ(library::ExtractSelected(document, "singlet", component), 1);
    EXPECT_EQ(library::TransferFile(), dir.File("tmp.os"));
    ASSERT_EQ(component.WriteFile(library::TransferFile().c_str()), 1);
    TTumoBase base;
    ASSERT_TRUE(base.Create(dir.File("lib.lct")));
    TItemHandler record;
    record.SetName("singlet");
    const std::string transfer = library::TransferFile();
    ASSERT_EQ(record.AddItem("File", transfer.c_str(), ItemFile, 1), 1);
    ASSERT_TRUE(base.AddRecord(record));
    TItemHandler back;
    ASSERT_EQ(base.FindRecord("singlet", back), 0);
    TSystemImage loaded;
    ASSERT_EQ(library::LoadComponent(back, loaded), 1);
    ASSERT_EQ(loaded.SurfaceCount(), 2);
    EXPECT_DOUBLE_EQ(loaded.Surfaces.data[1]->General.Vertex.x, 5);
    EXPECT_DOUBLE_EQ(loaded.Surfaces.data[0]->General.R, 40);
    // LoadComponent leaves no transfer file behind, and the file of the same name in the other
    // folder keeps its contents.
    EXPECT_FALSE(std::filesystem::exists(library::TransferFile()));
    EXPECT_EQ(glasstest::ReadBytes(systems.File("tmp.os")), "mine");
}

TEST_F(ComponentLibrary, PageScalesTheComponentToCustomDext)
{
    // The factor is the wanted size over the present one, as in 5 / 10 = 0.5. A present size of 0
    // gives 1, which leaves the component as it is.
    EXPECT_DOUBLE_EQ(library::PageScale(10, 10), 1);
    EXPECT_DOUBLE_EQ(library::PageScale(10, 5), 0.5);
    EXPECT_DOUBLE_EQ(library::PageScale(0, 7), 1);

    TSystemImage document, component;
    Document(document);
    document.Surfaces.data[1]->SetAngles(0, 0, 0.1);
    library::ExtractSelected(document, "t", component);
    // The half-aperture of 2.5 makes a diameter of 5, and 10 / 5 is 2.
    const double k = library::ComponentFactor(component, 10);
    ASSERT_DOUBLE_EQ(k, 2);
    library::ScaleInPlace(component, k);
    const TGeneralParameters& front = component.Surfaces.data[0]->General;
    const TGeneralParameters& back = component.Surfaces.data[1]->General;
    EXPECT_DOUBLE_EQ(front.R, 80);
    EXPECT_DOUBLE_EQ(front.HalfDextY, 5);
    EXPECT_DOUBLE_EQ(front.HalfDextX, 5);
    EXPECT_DOUBLE_EQ(front.HalfDintY, 0.5) << "inner apertures stay";
    EXPECT_DOUBLE_EQ(front.Ex, -0.5) << "the conic stays";
    EXPECT_DOUBLE_EQ(back.Vertex.x, 10);
    EXPECT_DOUBLE_EQ(back.Tilt.z, 0.1) << "tilts stay";

    component.Surfaces.data[0]->General.HalfDextY = 0;
    EXPECT_DOUBLE_EQ(library::ComponentFactor(component, 10), 1);
}

}  // namespace
