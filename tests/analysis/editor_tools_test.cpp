// The analysis windows reached from the main window's Tools commands, with
// the program's own window services installed.
#include "../editor/editor_fixture.h"
#include "analysis/aberrations_window.h"
#include "analysis/install.h"
#include "analysis/psfwin.h"

namespace {

using namespace edtest;

class EditorTools : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        InstallAnalysisWindows();
        InstallPsfWindowServices();
    }
    void TearDown() override
    {
        EditorTest::TearDown();
        Services() = EditorServices();
        WindowServices() = EditorWindowServices();
    }
    TOpticalEditor& OpenSample(const char* sample)
    {
        const std::string copy = scratch.File(sample);
        fs::copy_file(SamplePath(sample), copy);
        return OpenEditor(copy);
    }
};

TEST_F(EditorTools, ToolsCommandsOpenAndCloseTheAnalysisWindows)
{
    TOpticalEditor& e = OpenSample("cooke-triplet.os");
    e.CmSpotDiagram();
    ASSERT_NE(e.SpotDiagram, nullptr);
    e.CmAberrations();
    ASSERT_NE(e.AberrationsWindow, nullptr);
    EXPECT_TRUE(IsWindow(e.AberrationsWindow->GetHandle()));
    e.CmPsfAndMtf();
    ASSERT_NE(PsfFolder, nullptr);
    EXPECT_TRUE(IsWindow(PsfFolder->GetHandle()));
    e.CmRefresh();
    e.CmAberrations();
    EXPECT_EQ(e.AberrationsWindow, nullptr);
    e.CmPsfAndMtf();
    Drain();
    EXPECT_EQ(PsfFolder, nullptr);
    e.CmSpotDiagram();
    EXPECT_EQ(e.SpotDiagram, nullptr);
}

}  // namespace
