// A system whose glass is missing from the catalogs: the read still
// replaces the surfaces, and the document, its undo ring and the turn carry
// on with them, so the system can be mended.
#include <gtest/gtest.h>

#include "document_fixture.h"

namespace doctest {
namespace {

class MissingGlass : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string text = ReadText(ostest::Sample("cooke-triplet.os"));
        const std::size_t glass = text.find("Glass=\"1.61272\"");
        ASSERT_NE(glass, std::string::npos);
        text.replace(glass, 15, "Glass=\"sk4_nosuch\"");
        path = work.File("nosuch.os");
        WriteText(path, text);
    }
    WorkFolder work;
    std::string path;
};

TEST_F(MissingGlass, TheDocumentReadsItsSurfacesElementsAndConfiguration)
{
    Notices notices;
    TSystemImage doc;
    int read = -1;
    EXPECT_EQ(doc.ReadFile(path.c_str(), 1, 0, &read), 0);  // the preparation failed
    EXPECT_EQ(read, 1);
    ASSERT_EQ(doc.SurfaceCount(), 9);
    EXPECT_EQ(doc.Surfaces.data[1]->General.Glass, "sk4_nosuch");
    EXPECT_GT(doc.ElementCount(), 0);
    EXPECT_EQ(doc.ConfigurationCount(), 1);
    ASSERT_FALSE(notices.boxes.empty());
    EXPECT_NE(notices.boxes[0].text.find("sk4_nosuch"), std::string::npos);

    // A file that does not open reads nothing and changes nothing.
    EXPECT_EQ(doc.ReadFile(work.File("absent.os").c_str(), 1, 0, &read), 0);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(doc.SurfaceCount(), 9);
}

TEST_F(MissingGlass, UndoAfterAMoveRestoresTheGeometry)
{
    Notices notices;
    TSystemImage doc;
    doc.ReadFile(path.c_str(), 1);
    ASSERT_TRUE(doc.SaveUndoStep(""));
    const DPOINT3 before = Vertex(doc, 4);
    doc.ShiftSurfaces(4, 4, 0, 3, 0, 1);
    ASSERT_TRUE(doc.SaveUndoStep("Move select element"));
    const int beeps = notices.Beeps();
    doc.UndoStep(-1);
    EXPECT_EQ(notices.Beeps(), beeps);  // the step counts as loaded
    EXPECT_EQ(doc.Options.UndoCounter, 1);
    EXPECT_DOUBLE_EQ(Vertex(doc, 4).y, before.y);
    EXPECT_GT(doc.ElementCount(), 0);
}

TEST_F(MissingGlass, TheSystemStillTurns)
{
    Notices notices;
    TSystemImage doc;
    doc.ReadFile(path.c_str(), 1);
    EXPECT_EQ(doc.TurnSystem(), 1);
    EXPECT_EQ(doc.SurfaceCount(), 9);
    EXPECT_EQ(doc.Info.TurnSystem, 1);
}

}  // namespace
}  // namespace doctest
