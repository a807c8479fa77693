// The main window: start with a new, a named or a restored system, the
// frame's placement, closing, and the working folder another run holds.
#include <sys/file.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include "editor/palettes.h"
#include "editor/startup.h"
#include "editor_fixture.h"
#include "platform/gdi/gdi.h"
#include "trace/beams.h"

namespace edtest {
namespace {

using MainWindow = EditorTest;

// Runs the real editor inside the test process and checks what a user would find: boxes, caption,
// frame, canvas and files on disk. Settings, undo steps, the lock, screen depth and box answers
// are put in place before the start, because start-up acts on them. Results are then read from the
// running editor, from boxes and from the test's folders. Tests that open the editor repeatedly
// end each round with ExitEditor, so the next start finds none. Restore adds undo steps that make
// start-up ask about the previous session.
std::string ScaleLabel(TOpticalEditor& e)
{
    return FormatScaleLabel(e.Canvas->PixelsPerInch(), e.Canvas->ImageWidth(), e.Document.Xmin, e.Document.Xmax);
}

TEST_F(MainWindow, StartsANewSystemWithRealBeams)
{
    for (const STRING& argument : {STRING(), STRING(ProgramDirectory + "/untitled.os")}) {
        SCOPED_TRACE(argument);
        TOpticalEditor& e = OpenEditor(argument);
        EXPECT_EQ(MainEditor, &e);
        EXPECT_EQ(e.Document.SurfaceCount(), 2);
        EXPECT_EQ(e.Document.Options.ShowCourseBeam, 1);
        EXPECT_EQ(GetMenuState(GetMenu(e.GetHandle()), 10175, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
        EXPECT_EQ(e.GetCaption(), "Kalmo - " + ProgramDirectory + "/untitled.os" + ScaleLabel(e));
        // Guards the caption check above: with an empty label, a caption without a scale would
        // match too.
        EXPECT_NE(ScaleLabel(e), "");
        EXPECT_TRUE(boxes.empty());
        ASSERT_TRUE(ExitEditor());
    }
}

TEST_F(MainWindow, WarnsOnceBelow256ColoursAndRunsOn)
{
    plat::SetScreenDepthForTests(4);
    TOpticalEditor& e = OpenEditor();
    // Put back before the first assertion that could end the test, so the low depth does not reach
    // later tests.
    plat::SetScreenDepthForTests(32);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "This application requires 256 colors or higher!");
    EXPECT_EQ(boxes[0].caption, "Warning");
    EXPECT_EQ(boxes[0].flags & MB_ICONMASK, UINT(MB_ICONSTOP));
    EXPECT_EQ(HighColorDisplay, 0);
    EXPECT_EQ(e.Document.SurfaceCount(), 2);
}

TEST_F(MainWindow, PlaceFrameMovesAndCutsTheRectangleOntoTheScreen)
{
    const TSize screen(1024, 768), minimum(540, 400);
    // 2010 x 880 exceeds the screen both ways and is cut to the whole of it. The next, 600 x 400,
    // fits but ends at 1500: it moves left by 476, from 900 to 424, and keeps its size.
    EXPECT_EQ(PlaceFrame(TRect(-10, 20, 2000, 900), screen, minimum), TRect(0, 0, 1024, 768));
    EXPECT_EQ(PlaceFrame(TRect(900, 100, 1500, 500), screen, minimum), TRect(424, 100, 1024, 500));
    EXPECT_EQ(PlaceFrame(TRect(10, 20, 610, 420), screen, minimum), TRect(10, 20, 610, 420));
    // This width is 4294967295, more than a 32-bit int holds, so right minus left would overflow
    // if computed in int.
    EXPECT_EQ(PlaceFrame(TRect(-2147483647 - 1, 0, 2147483647, 2147483647), screen, minimum),
              TRect(0, 0, 1024, 768));
}

// Too small or wholly off the screen: the frame keeps its default place.
TEST_F(MainWindow, PlaceFrameRefusesAFrameTooSmallOrOffTheScreen)
{
    const TSize screen(1024, 768), minimum(540, 400);
    const int big = 2147483647;
    // One pixel decides some of these: 549 - 10 is 539, one below the minimum width, and 409 - 10
    // is 399, one below the minimum height. A right edge at 0, a left edge at 1024 or a top edge
    // at 768 only touches the screen, which counts as off it.
    for (const TRect& rect : {TRect(100, 100, 100, 100), TRect(300, 300, 200, 200), TRect(-500, -500, -1000, -1000),
                              TRect(10, 10, 549, 600), TRect(10, 10, 600, 409), TRect(-700, 10, 0, 500),
                              TRect(1024, 10, 1700, 500), TRect(10, 768, 700, 1300), TRect(big, big, big, big),
                              TRect(-big - 1, -big - 1, -big - 1, -big - 1)}) {
        SCOPED_TRACE(::testing::Message() << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom);
        EXPECT_FALSE(PlaceFrame(rect, screen, minimum));
    }
}

// Damaged [Fields] values: the frame is shown at its default place or on the
// screen, and the graph size read stays within four screens, without a box.
TEST_F(MainWindow, DamagedSettingsStartAVisibleFrameAndABoundedCanvas)
{
    const TRect defaultFrame(80, 65, 80 + 768, 65 + 576);
    const struct {
        const char* fields;
        TRect frame;
        TSize graph;
    } cases[] = {
        {"Position=100, 100, 100, 100\n", defaultFrame, TSize(550, 380)},
        {"Position=300, 300, 200, 200\n", defaultFrame, TSize(550, 380)},
        {"Position=-500, -500, -1000, -1000\n", defaultFrame, TSize(550, 380)},
        {"Position=3000, 3000, 3800, 3600\n", defaultFrame, TSize(550, 380)},
        {"Position=1e999, 1e999, 1e999, 1e999\n", defaultFrame, TSize(550, 380)},
        {"Position=NaN, NaN, NaN, NaN\n", defaultFrame, TSize(550, 380)},
        {"Position=-1e999, -1e999, 1e999, 1e999\n", TRect(0, 0, 1024, 768), TSize(550, 380)},
        {"GraphSize=2147483647, 2147483647\n", defaultFrame, TSize(4096, 3072)},
        {"GraphSize=1e999, 1e999\n", defaultFrame, TSize(4096, 3072)},
        {"GraphSize=20000, 20000\n", defaultFrame, TSize(4096, 3072)},
        {"GraphSize=-5, NaN\n", defaultFrame, TSize(-5, 380)},
    };
    // The limit of 4096 x 3072 is four times 1024 x 768. It works only upwards, and each number is
    // read by itself: -5 stays, while the NaN beside it leaves the default 380. Four equal
    // infinities in Position make an empty rectangle and so the default frame, but infinities of
    // opposite sign span the screen.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        WriteText(program.File("RerAve2D.ini"), std::string("[Fields]\n") + c.fields);
        TOpticalEditor& e = OpenEditor();
        EXPECT_TRUE(e.IsWindowVisible());
        EXPECT_EQ(e.GetWindowRect(), c.frame);
        EXPECT_EQ(TSize(e.Document.GraphWidth, e.Document.GraphHeight), c.graph);
        EXPECT_TRUE(boxes.empty());
        ASSERT_TRUE(ExitEditor());
    }
}

TEST_F(MainWindow, WithoutSettingsTheFrameTakesItsDefaultPlace)
{
    TOpticalEditor& e = OpenEditor();
    EXPECT_EQ(e.GetWindowRect(), TRect(80, 65, 80 + 768, 65 + 576));
}

// Two undo steps of the triplet, saved by the document and given times.
class Restore : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        TSystemImage doc;
        ASSERT_TRUE(doc.ReadFile(SamplePath("cooke-triplet.os").c_str(), 1));
        // Undo1.os is the newer step, day 2 at hour 8 against day 1 at hour 23. Choosing by the
        // number in the name or by the hour alone would restore b.os and fail the tests.
        for (const auto& [target, step, month, day, hour] :
             {std::tuple{"a.os", "Undo1.os", 2, 2, 8}, std::tuple{"b.os", "Undo2.os", 2, 1, 23}}) {
            doc.Name = scratch.File(target);
            ASSERT_TRUE(doc.SaveUndoStep("step"));
            // The ring names the file by its counter modulo the depth. The .tmp name keeps the two
            // steps apart until both exist, since the final name of one may be the name the ring
            // gives the other.
            fs::rename(UndoFileName(doc.Options.UndoCounter % doc.UndoDepth()).c_str(),
                       working.File(std::string(step) + ".tmp"));
            std::tm t{};
            // tm_mon counts from 0, and a tm_isdst of -1 lets mktime work out daylight saving. The
            // later rename leaves the modification time as set here.
            t.tm_year = 126, t.tm_mon = month, t.tm_mday = day, t.tm_hour = hour, t.tm_isdst = -1;
            const timespec times[2] = {{std::mktime(&t), 0}, {std::mktime(&t), 0}};
            ASSERT_EQ(utimensat(AT_FDCWD, working.File(std::string(step) + ".tmp").c_str(), times, 0), 0);
        }
        for (const char* step : {"Undo1.os", "Undo2.os"})
            fs::rename(working.File(std::string(step) + ".tmp"), working.File(step));
        WriteText(working.File("Undo.txt"), "not a step");
    }
    const std::string question =
        "     The previous session was aborted.\nDo you want to restore the previous session?";
};

TEST_F(Restore, YesRestoresTheNewestStepAndSavesItToItsSystem)
{
    // Has to be set before OpenEditor, which raises the question while starting.
    answers[question] = IDYES;
    TOpticalEditor& e = OpenEditor();
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, question);
    EXPECT_EQ(boxes[0].caption, "Warning");
    EXPECT_EQ(boxes[0].flags & MB_TYPEMASK, UINT(MB_YESNO));
    EXPECT_EQ(boxes[0].flags & MB_ICONMASK, UINT(MB_ICONINFORMATION));
    EXPECT_EQ(e.Document.Name, scratch.File("a.os"));  // 2 March 08:00 over 1 March 23:00
    EXPECT_TRUE(fs::exists(scratch.File("a.os")));
    EXPECT_FALSE(fs::exists(scratch.File("b.os")));
    EXPECT_EQ(e.Document.SurfaceCount(), 9);
}

TEST_F(Restore, NoRestoresNothingAndStartsANewSystem)
{
    answers[question] = IDNO;
    TOpticalEditor& e = OpenEditor();
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{question});
    EXPECT_EQ(e.Document.SurfaceCount(), 2);
    EXPECT_FALSE(fs::exists(scratch.File("a.os")));
    EXPECT_TRUE(fs::exists(working.File("Undo.txt")));
}

TEST_F(Restore, ThePalettesComeUpWithTheFrameAfterTheQuestion)
{
    // Both begin as true, so the checks below also fail if the question never comes and the
    // answerer never runs.
    bool frameShown = true, paletteShown = true;
    plat::test::SetMessageBoxAnswerer([&](const plat::MessageBoxCall&) {
        frameShown = MainEditor->IsWindowVisible();
        paletteShown = MainEditor->ToolState.ToolsPalette && MainEditor->ToolState.ToolsPalette->IsWindowVisible();
        return IDNO;
    });
    TOpticalEditor& e = OpenEditor();
    EXPECT_FALSE(frameShown);
    EXPECT_FALSE(paletteShown);
    EXPECT_TRUE(e.ToolState.ToolsPalette->IsWindowVisible());
    EXPECT_TRUE(e.ToolState.ZoomPalette->IsWindowVisible());
    EXPECT_FALSE(e.ToolState.ConfigurationsPalette->IsWindowVisible());
}

TEST_F(Restore, OnlyTheRingsOwnFilesCount)
{
    fs::remove(working.File("Undo1.os"));
    fs::remove(working.File("Undo2.os"));
    // What remains is Undo.txt, with no number and another extension, and this file, with a number
    // but another extension. Neither may raise the question.
    WriteText(working.File("Undo7.bak"), "");
    OpenEditor();
    EXPECT_TRUE(boxes.empty());
}

// Another run holds the shared folder: no question, a folder of its own,
// the other run's step untouched.
TEST_F(Restore, ASecondRunAsksNothingAndWorksElsewhere)
{
    fs::copy_file(working.File("Undo1.os"), working.File("Undo3.os"));
    // A flock lock belongs to the open file, not to the process, so this descriptor can play
    // another run although EditorMain runs in the same process. LOCK_NB makes a lock already held
    // fail at once instead of hanging the test.
    const int other = open(working.File("kalmo.lock").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    std::string used;
    // EditorMain returns only when the run is over, so this hook looks in from start-up: it notes
    // the folder while it is in use and posts the command that ends the run. Being posted, it
    // waits for the message loop.
    Services().CreateTableEditor = [&](TOpticalEditor& e) -> TSystemPropertiesFolder* {
        used = WorkingDirectory;
        e.PostMessage(WM_COMMAND, 24310);
        return nullptr;
    };
    char name[] = "kalmo";
    char* argv[] = {name};
    testing::internal::CaptureStderr();
    EXPECT_EQ(EditorMain(1, argv), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(boxes.empty()) << boxes[0].text;
    EXPECT_NE(used, working.Path.string());
    EXPECT_EQ(used.rfind(working.Path.string() + "-", 0), 0u) << used;
    EXPECT_FALSE(fs::exists(used));  // emptied and removed at exit
    EXPECT_TRUE(fs::exists(working.File("Undo3.os")));
    close(other);
}

TEST_F(MainWindow, ExitOfAnUnchangedSystemAsksNothingAndLeavesNoWorkFiles)
{
    TOpticalEditor& e = OpenEditor();
    WriteText(working.File("print.tmp"), "report");
    ASSERT_TRUE(e.Document.WriteFile(working.File("~~system.tmp").c_str()));
    // Makes sure an undo step exists, so the empty folder after exit shows that it was deleted.
    ASSERT_FALSE(ListUndoFiles().rows == 0);
    ASSERT_TRUE(ExitEditor());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(fs::exists(program.File("RerAve2D.ini")));  // the settings, written at exit
    EXPECT_EQ(WorkingFiles(), std::vector<std::string>{});
    EXPECT_EQ(MainEditor, nullptr);
    EXPECT_EQ(GlassCatalogs, nullptr);
}

TEST_F(MainWindow, ExitOfAChangedSystemAsksOnce)
{
    const std::string question = "Save Optical System?";
    TOpticalEditor& e = OpenEditor();
    e.Document.LayoutChanged = 1;
    answers[question] = IDCANCEL;
    EXPECT_FALSE(ExitEditor());
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{question});
    EXPECT_EQ(boxes[0].caption, "Kalmo");
    EXPECT_EQ(boxes[0].flags & MB_TYPEMASK, UINT(MB_YESNOCANCEL));
    EXPECT_EQ(boxes[0].flags & MB_ICONMASK, UINT(MB_ICONQUESTION));
    EXPECT_FALSE(ListUndoFiles().rows == 0);  // still running, nothing deleted

    answers[question] = IDNO;
    EXPECT_TRUE(ExitEditor());
    // The boxes of both tries add up: one answered with Cancel, one with No.
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_FALSE(fs::exists(ProgramDirectory + "/untitled.os"));
}

TEST_F(MainWindow, AnAnimationKeepsTheWindowOpen)
{
    TOpticalEditor& e = OpenEditor();
    e.Document.Options.LensAnimationRunning = 1;
    EXPECT_FALSE(ExitEditor());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"You should complete animated process!"});
    e.Document.Options.LensAnimationRunning = 0;
    EXPECT_TRUE(ExitEditor());
}

TEST_F(MainWindow, MinimisingKeepsTheCanvasCorner)
{
    TOpticalEditor& e = OpenEditor();
    const TPoint corner = e.CanvasCorner;
    EXPECT_EQ(corner.x, e.Canvas->GetWindowRect().right);
    e.ShowWindow(SW_MINIMIZE);
    Drain();
    EXPECT_EQ(e.CanvasCorner, corner);
    e.ShowWindow(SW_RESTORE);
    Drain();
}

TEST_F(MainWindow, SizingLaysTheCanvasOverTheClientAboveTheStatusBar)
{
    TOpticalEditor& e = OpenEditor();
    const TRect client = e.GetClientRect();
    const int bar = e.StatusBar->GetWindowRect().Height();
    EXPECT_EQ(e.Canvas->ImageWidth(), client.Width());
    // The canvas covers the top pixel row of the status bar: with a client height of 500 and a bar
    // of 20, it is 500 - 19 = 481 high.
    EXPECT_EQ(e.Canvas->ImageHeight(), client.Height() - (bar - 1));
    EXPECT_FALSE(e.Canvas->HScrollBar->IsWindowVisible());
    EXPECT_FALSE(e.Canvas->VScrollBar->IsWindowVisible());
}

}  // namespace
}  // namespace edtest
