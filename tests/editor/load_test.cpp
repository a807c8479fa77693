// Loading a system into the editor and starting a new one.
#include <cmath>

#include "editor_fixture.h"
#include "platform/commdlg/filedialog.h"
#include "support/pump.h"

namespace edtest {
namespace {

// These tests call LoadSystem, CmNewSystem and CmSaveSystem on an open editor and look at what
// each leaves behind: the document, the undo counter and its files, message boxes and beeps.
// LoadSystem returns 1 for a system it takes in and 0 for one it refuses. SetUp forgets the boxes
// and beeps of opening the window, so the counts belong to the test. Tests that save or alter a
// system work on a copy in the scratch folder, and the sample stays as it is.
class Loading : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        OpenEditor();
        boxes.clear();
        beepsBefore = plat::BeepLog().size();
    }
    // Whether a Refresh command waits in the queue (and takes it out).
    static bool RefreshPosted(HWND window) { return testpump::TakeAllFindCommand(window, 10180); }
};

TEST_F(Loading, AGoodFileLoadsWithOneUndoStep)
{
    TOpticalEditor& e = *editor;
    const std::string path = scratch.File("triplet.os");
    fs::copy_file(SamplePath("cooke-triplet.os"), path);
    EXPECT_EQ(e.LoadSystem(path, 0, 1), 1);
    EXPECT_EQ(e.Document.SurfaceCount(), 9);
    EXPECT_EQ(e.Document.Name, path);
    EXPECT_FALSE(e.IsModified());
    // The state just loaded is itself the first undo step: one file, with the number the counter
    // shows.
    EXPECT_EQ(WorkingFiles(), std::vector<std::string>{"Undo1.os"});
    EXPECT_EQ(e.Document.Options.UndoCounter, 1);
    EXPECT_TRUE(RefreshPosted(e.GetHandle()));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Loading, FilesThatAreNoSystemLeaveTheDocument)
{
    TOpticalEditor& e = *editor;
    const STRING before = e.Document.Name;
    const std::string text = scratch.File("triplet.txt");
    fs::copy_file(SamplePath("cooke-triplet.os"), text);
    // Three kinds of refusal: a good system under the wrong extension, the untitled name in the
    // program folder (here in capitals, though New writes it small), and a file that does not
    // exist. All three are refused without a message box.
    for (const STRING& name : {STRING(text), STRING(ProgramDirectory + "/UNTITLED.OS"),
                               STRING(scratch.File("missing.os"))}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(e.LoadSystem(name, 0, 0), 0);
        EXPECT_EQ(e.Document.Name, before);
        // The two surfaces of the new system the editor opened with.
        EXPECT_EQ(e.Document.SurfaceCount(), 2);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(Loading, ASystemOfOneSurfaceIsRefusedAsEmpty)
{
    const std::string path = scratch.File("one.os");
    // A readable file with the right extension, so it gets past the refusals above. It is turned
    // down for its single surface, this time with a box and one beep.
    WriteText(path, "[Common]\nNsurf=1\n[Surfaces]\n{ R=0; Glass=\"\"; Dx=0; DextY=10; }\n");
    EXPECT_EQ(editor->LoadSystem(path, 0, 0), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"System is empty!"});
    EXPECT_EQ(boxes[0].caption, "Warning");
    EXPECT_EQ(BeepsSinceStart(), 1u);
}

TEST_F(Loading, AMissingGlassIsNamedAndTheSystemLoadedToBeMended)
{
    std::string text = ReadText(SamplePath("cooke-triplet.os"));
    const std::size_t glass = text.find("Glass=\"1.61272\"");
    // replace throws if the position is npos, so a sample without this text has to stop the test
    // here.
    ASSERT_NE(glass, std::string::npos);
    // 15 is the length of the text searched for, quotes included, so exactly the old glass entry
    // is replaced.
    text.replace(glass, 15, "Glass=\"sk4_nosuch\"");
    const std::string path = scratch.File("nosuch.os");
    WriteText(path, text);
    // An unknown glass is reported but does not refuse the file: the result is 1 and the surface
    // keeps the unknown name.
    EXPECT_EQ(editor->LoadSystem(path, 0, 0), 1);
    ASSERT_FALSE(boxes.empty());
    // Only the first box is examined; more may follow it.
    EXPECT_NE(boxes[0].text.find("sk4_nosuch"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(editor->Document.SurfaceCount(), 9);
    EXPECT_EQ(editor->Document.Surfaces.data[1]->General.Glass, "sk4_nosuch");
}

TEST_F(Loading, NewOnAModifiedDocumentCancelledChangesNothing)
{
    TOpticalEditor& e = *editor;
    ASSERT_EQ(e.LoadSystem(SamplePath("cooke-triplet.os"), 0, 1), 1);
    // Marks the document as modified, which is what makes New ask before it drops the system.
    e.Document.LayoutChanged = 1;
    answers["Save Optical System?"] = IDCANCEL;
    e.CmNewSystem();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Save Optical System?"});
    EXPECT_EQ(e.Document.SurfaceCount(), 9);
    EXPECT_EQ(e.Document.Name, SamplePath("cooke-triplet.os"));
    EXPECT_TRUE(e.IsModified());
}

TEST_F(Loading, NewSetsTheSettingsOfANewSystem)
{
    TOpticalEditor& e = *editor;
    ASSERT_EQ(e.LoadSystem(SamplePath("cooke-triplet.os"), 0, 1), 1);
    // Set away from the value expected below, so the check shows that New really resets it.
    e.Document.Info.ShowPupils = 1;
    e.CmNewSystem();
    const TOpticalSystemInformation& info = e.Document.Info;
    EXPECT_EQ(info.ShowPupils, 0);
    EXPECT_EQ(info.Nray, 5);
    EXPECT_EQ(info.Nd, 256);
    EXPECT_EQ(info.Unit, 0);
    EXPECT_EQ(info.Coord, 0);
    EXPECT_EQ(info.Difrac, 1);
    EXPECT_EQ(info.ImageFinite, 1);
    EXPECT_EQ(info.ObjectFinite, 0);
    EXPECT_EQ(info.AutoSetPupilParameters, 1);
    EXPECT_EQ(info.MonochromeSystem, 1);
    EXPECT_DOUBLE_EQ(info.N1, 1.0);
    // One field and one wavelength are left, whatever the triplet had.
    ASSERT_EQ(info.AlfaM.rows * info.AlfaM.cols, 1);
    EXPECT_DOUBLE_EQ(info.AlfaM.data[0], 0.0);
    ASSERT_EQ(info.Spectrum.rows * info.Spectrum.cols, 1);
    EXPECT_DOUBLE_EQ(info.Spectrum.data[0].Lambda, 0.54);
    EXPECT_DOUBLE_EQ(info.Spectrum.data[0].Weight, 1.0);
    EXPECT_DOUBLE_EQ(info.LambdaW, 0.54);
    EXPECT_DOUBLE_EQ(info.Temperature, 20.0);
    EXPECT_DOUBLE_EQ(info.Pressure, 760.0);
    EXPECT_EQ(e.Document.SurfaceCount(), 2);
    EXPECT_DOUBLE_EQ(e.Document.Ymin, -e.Document.Ymax);
    EXPECT_GT(e.Document.Ymax, 0.0);
    // LoadSystem refuses this name, and CmSaveSystem asks for another one when it meets it.
    EXPECT_EQ(e.Document.Name, ProgramDirectory + "/untitled.os");
    EXPECT_EQ(e.Document.Options.UndoCounter, 1);
    // Only the triplet is listed; the untitled system does not enter the recent files.
    EXPECT_EQ(e.RecentFiles.rows, 1);
    EXPECT_EQ(e.RecentFiles.data[0], SamplePath("cooke-triplet.os"));
}

TEST_F(Loading, SaveWritesTheSystemToItsFileAndUntitledAsksForAName)
{
    TOpticalEditor& e = *editor;
    const std::string path = scratch.File("triplet.os");
    fs::copy_file(SamplePath("cooke-triplet.os"), path);
    ASSERT_EQ(e.LoadSystem(path, 0, 1), 1);
    e.Document.Surfaces.data[1]->General.Glass = "2.0";
    // Writing the glass straight into the surface sets no flag, so the change is marked by hand.
    // Saving must clear the mark again.
    e.Document.LayoutChanged = 1;
    e.CmSaveSystem();
    EXPECT_FALSE(e.IsModified());
    EXPECT_NE(ReadText(path).find("Glass=\"2.0\""), std::string::npos);

    // Spelled with a capital, unlike the name New gives, to show that case does not matter.
    e.Document.Name = ProgramDirectory + "/Untitled.os";
    int asked = 0;
    // The dialog must be one for saving and must open with an empty name. Cancelling it means that
    // no file may appear.
    plat::test::SetFileDialogAnswerer([&](const plat::FileDialogRequest& r, std::vector<std::string>&) {
        ++asked;
        EXPECT_TRUE(r.save);
        EXPECT_EQ(r.fileName, "");
        return IDCANCEL;
    });
    e.CmSaveSystem();
    // The answerer holds a reference to asked, so it is removed before that local goes away.
    plat::test::SetFileDialogAnswerer({});
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(fs::exists(ProgramDirectory + "/Untitled.os"));
}

}  // namespace
}  // namespace edtest
