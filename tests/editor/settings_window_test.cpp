// The main window reads the settings file at start and writes it at exit.
#include "editor/canvas.h"
#include "editor/editor_settings.h"
#include "editor_fixture.h"

namespace {

using namespace edtest;

// Runs the whole editor to see that settings pass between the file and the main window. Opening
// the editor reads the file in the program folder and a clean exit writes it, so each test has to
// finish ExitEditor before it looks at the text. Starting a second editor in the same test shows
// that the written values are read back.
class SettingsWindow : public EditorTest {};

TEST_F(SettingsWindow, ChangesMadeBeforeExitHoldAtTheNextStart) {
    TOpticalEditor& first = OpenEditor();
    first.Document.Options.GridAxes = 0;
    first.Document.Options.NStepUndoMax = 7;
    // The four numbers are edges, not a size: the file must hold 30, 40, 630, 500 as they are.
    first.MoveWindow(TRect(30, 40, 630, 500), false);
    ASSERT_TRUE(ExitEditor());
    const std::string text = ReadText(program.File("RerAve2D.ini"));
    EXPECT_NE(text.find("GridAxes=0\n"), std::string::npos);
    EXPECT_NE(text.find("Position=30, 40, 630, 500\n"), std::string::npos);
    EXPECT_NE(text.find("BkColor=0, 0, 64\n"), std::string::npos);

    TOpticalEditor& second = OpenEditor();
    EXPECT_EQ(second.Document.Options.GridAxes, 0);
    EXPECT_EQ(second.Document.Options.NStepUndoMax, 7);
    EXPECT_EQ(second.GetWindowRect(), TRect(30, 40, 630, 500));
    ASSERT_TRUE(ExitEditor());
}

TEST_F(SettingsWindow, SettingsGiveTheCanvasItsSizeAndBackground) {
    // Written before the editor opens, as the file is read at the start.
    WriteText(program.File("rerave2d.ini"), "[Fields]\nGraphSize=0, 0\nBkColor=10, 20, 30\n");
    TOpticalEditor& e = OpenEditor();
    EXPECT_EQ(e.Document.GraphWidth, 550);
    EXPECT_EQ(e.Document.GraphHeight, 380);
    EXPECT_EQ(COLORREF(e.Canvas->GetBackgroundColor()), RGB(10, 20, 30));
    EXPECT_EQ(e.GetWindowRect(), TRect(80, 65, 80 + 768, 65 + 576));  // no Position: the default place
    ASSERT_TRUE(ExitEditor());
    // The file found in another case is the one written.
    EXPECT_FALSE(fs::exists(program.File("RerAve2D.ini")));
    EXPECT_NE(ReadText(program.File("rerave2d.ini")).find("BkColor=10, 20, 30\n"), std::string::npos);
}

}  // namespace
