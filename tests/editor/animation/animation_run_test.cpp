// The lens step, the beam and lens runs with the real queue, and the movie
// reports, behind the fake main window.
#include <cmath>

#include "animation_fixture.h"
#include "platform/media/avi.h"
#include "platform/media/avi_reader.h"
#include "platform/user/queue.h"
#include "platform/user/input.h"
#include "platform/user/wndproc.h"

using namespace animtest;
using Info = TElementAnimationInfo;

namespace {
// Radians per degree, cut to 14 decimals. The error is below 1e-14 for the two-degree turns here,
// well inside their 1e-12 tolerance.
constexpr double Degree = 0.01745329251994;

// A window that takes the keys and, on its timer, presses Esc once: the key
// arrives in whatever pump runs then.
LRESULT EscOnTimer(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER) {
        // A timer repeats until it is killed, so it is killed first to keep this to a single Esc.
        KillTimer(window, wParam);
        plat::test::PostInput(WM_KEYDOWN, VK_ESCAPE);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// The caller owns the window and must destroy it.
HWND KeyWindow()
{
    // A window class can be registered under one name once per process, so the static keeps a
    // second call from failing.
    static const bool registered = [] {
        WNDCLASS c{};
        c.lpfnWndProc = &EscOnTimer;
        c.lpszClassName = "AnimationKeyWindow";
        return RegisterClass(&c) != 0;
    }();
    EXPECT_TRUE(registered);
    HWND window = CreateWindow("AnimationKeyWindow", "keys", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                               nullptr, nullptr, nullptr);
    // Key input goes to the window with the focus, so without this Esc would not be delivered
    // here.
    SetFocus(window);
    return window;
}
}  // namespace

// PosZ moves along the document's x, by 10 / 10 = 1 a step. The first step already gives 1, since
// the channel is advanced before the surfaces are placed. Surfaces 2 and 3 belong to element 1 and
// keep their distance of 2, while element 0 stays put.
TEST_F(AnimationTest, LensStepMovesFromTheBaseAlongTheMappedAxes)
{
    BuildSystem(2);
    WriteAnimation("[Elem_1]\nPosZ=0, 10;\n");
    ASSERT_EQ(animator.ReadLensAnimation(scratch.File("a.anm")), 1);
    for (int step = 1; step <= 3; ++step) {
        ASSERT_TRUE(animator.AnimationStep());
        EXPECT_DOUBLE_EQ(Position(2).x, 10 + step);
        EXPECT_DOUBLE_EQ(Position(3).x, 12 + step);
        EXPECT_DOUBLE_EQ(Position(0).x, 0);
    }
}

// The file's axes map to the document's as X to z, Y to y and Z to x. A range of 20 degrees
// without a step of its own turns 2 degrees at a time.
TEST_F(AnimationTest, LensStepTurnsAboutTheMappedAxesAndTheOrigin)
{
    const struct {
        const char* text;
        DPOINT3 turn;  // after one step, radians
    } cases[] = {
        {"[Elem_0]\nRotY=0, 20;\n", {0, 2 * Degree, 0}},
        {"[Elem_0]\nRotX=0, 20;\n", {0, 0, 2 * Degree}},
        {"[Elem_0]\nRotZ=0, 20;\n", {2 * Degree, 0, 0}},
    };
    for (const auto& c : cases) {
        // Starting again from an emptied document keeps the previous case's turn out of the base
        // angles.
        host.document.Reset();
        BuildSystem(1);
        WriteAnimation(c.text);
        ASSERT_EQ(animator.ReadLensAnimation(scratch.File("a.anm")), 1) << c.text;
        const DPOINT3 base = Angles(1);
        ASSERT_TRUE(animator.AnimationStep());
        EXPECT_NEAR(Angles(1).x, base.x + c.turn.x, 1e-12) << c.text;
        EXPECT_NEAR(Angles(1).y, base.y + c.turn.y, 1e-12) << c.text;
        EXPECT_NEAR(Angles(1).z, base.z + c.turn.z, 1e-12) << c.text;
    }
    // About a given origin the vertices swing round it.
    host.document.Reset();
    BuildSystem(1);
    WriteAnimation("[Elem_0]\nRotX=0, 20; RotOrigin=-100, 0, 0;\n");
    ASSERT_EQ(animator.ReadLensAnimation(scratch.File("a.anm")), 1);
    ASSERT_TRUE(animator.AnimationStep());
    // Surface 0 starts 100 from the origin at x = -100. Turning keeps that radius, and after 2
    // degrees y is about 100 * sin(2) = 3.5 in size, so the check on y shows that it did move.
    EXPECT_NEAR(std::hypot(Position(0).x + 100, Position(0).y), 100, 1e-9);
    EXPECT_GT(std::fabs(Position(0).y), 1);
}

TEST_F(AnimationTest, BeamSweepWithoutContinuousStopsAndUndoBringsTheFieldsBack)
{
    BuildSystem(1);
    host.document.Info.AlfaM.Resize(2, 1);
    host.document.Info.AlfaM.data[0] = 3;
    host.document.Info.AlfaM.data[1] = 7;
    host.document.BeamSet.RaysPerBeam = 5;
    // The fields were set directly, so they are saved as an undo step here for the undo at the end
    // to bring back.
    host.document.SaveUndoStep("fields");
    WriteAnimation("[Common]\nContinuous=0;\n\n[Beam]\nold line\nBeam=2, 0.5; NStep=3;\n\n[Elem_0]\nPosZ=0, 1;\n");
    std::vector<double> seen;
    host.onRefresh = [&] { seen.push_back(host.document.Info.AlfaM.data[0]); };
    animator.CmBeamAnimation();
    // The range is sorted to 0.5 .. 2 and NStep=3 makes the step 0.5. Out and back takes 2 * 3 = 6
    // steps, the last at 1, because 0.5 would open the next sweep. The seventh redraw comes from
    // the end of the run and shows the same field.
    EXPECT_EQ(seen, (std::vector<double>{0.5, 1, 1.5, 2, 1.5, 1, 1}));
    EXPECT_EQ(host.document.Info.AlfaM.rows, 1);
    EXPECT_EQ(host.document.Info.AlfaM.data[0], 1);
    // A sweep that ends by itself is not undone: the last field stays in the document until the
    // user asks for undo.
    EXPECT_EQ(host.undos, 0);
    EXPECT_FALSE(host.buttons[AnimationCommand::Beam]);
    EXPECT_EQ(host.document.Options.BeamAnimationRunning, 0);
    // The [Beam] section is rewritten with what ran: the rays come from the document because the
    // file gave none, the range is ascending and the stray line is gone. The other sections keep
    // their text.
    EXPECT_EQ(edtest::ReadText(scratch.File("a.anm")),
              "[Common]\nContinuous=0;\n\n[Beam]\nNray=5\nBeam=0.5, 2; NStep=3\n\n[Elem_0]\nPosZ=0, 1;\n");
    host.CmUndo();
    ASSERT_EQ(host.document.Info.AlfaM.rows, 2);
    EXPECT_EQ(host.document.Info.AlfaM.data[1], 7);
}

TEST_F(AnimationTest, BeamStoppedByItsCommandRestoresFieldsAndRays)
{
    BuildSystem(1);
    host.document.Info.AlfaM.Resize(2, 1);
    host.document.Info.AlfaM.data[1] = 7;
    host.document.BeamSet.RaysPerBeam = 5;
    host.document.SaveUndoStep("fields");
    // Without a Continuous entry the sweep repeats, so it goes past its six steps and reaches the
    // tenth redraw.
    WriteAnimation("[Beam]\nNray=9; Beam=0.5, 2; NStep=3;\n");
    std::vector<int> rays;
    host.onRefresh = [&] {
        rays.push_back(host.document.BeamSet.RaysPerBeam);
        // The command is called from inside the running loop's redraw, where it stops the run
        // instead of starting another. Testing for exactly 10 matters, since the stop itself
        // redraws, as number 11, and must not call the command again.
        if (host.refreshes == 10)
            animator.CmBeamAnimation();
    };
    animator.CmBeamAnimation();
    // The stopping command's own end redraws with the run's rays; the
    // stopped loop puts the rays back and draws them.
    std::vector<int> expected(11, 9);
    expected.push_back(5);
    EXPECT_EQ(rays, expected);
    EXPECT_EQ(host.undos, 1);
    EXPECT_EQ(host.document.BeamSet.RaysPerBeam, 5);
    ASSERT_EQ(host.document.Info.AlfaM.rows, 2);
    EXPECT_EQ(host.document.Info.AlfaM.data[1], 7);
    EXPECT_EQ(host.queue.Count(), 0);
    // The lens animation, greyed while the beam ran, is offered again.
    EXPECT_TRUE(host.enabled[AnimationCommand::Lens]);
}

// With no [Beam] section there is no width to sweep, and the run ends before its first redraw even
// though Continuous is set. The undo step has been saved by then.
TEST_F(AnimationTest, BeamOfZeroWidthEndsAtOnce)
{
    BuildSystem(1);
    WriteAnimation("[Common]\nContinuous=1;\n");
    animator.CmBeamAnimation();
    EXPECT_EQ(host.refreshes, 0);
    EXPECT_FALSE(host.buttons[AnimationCommand::Beam]);
    EXPECT_FALSE(host.checks[AnimationCommand::Beam]);
    EXPECT_EQ(host.document.UndoMenuText(), "Undo Beam animation (ctrl-Z)");
}

TEST_F(AnimationTest, EscWhilePausedKeepsTheFieldWhileRunningRestores)
{
    HWND keys = KeyWindow();
    for (bool paused : {true, false}) {
        host.document.Reset();
        // The host serves both passes, and the hook below waits for the second redraw, so the
        // counters must start from zero.
        host.undos = host.refreshes = 0;
        BuildSystem(1);
        host.document.Info.AlfaM.Resize(2, 1);
        host.document.Info.AlfaM.data[1] = 7;
        host.document.SaveUndoStep("fields");
        WriteAnimation("[Beam]\nBeam=0.5, 2; NStep=3;\n");
        host.onRefresh = [&] {
            // Esc comes from a timer so that it arrives after this redraw has returned: in the
            // pause's pump on the first pass and in the running loop's pump on the second.
            if (host.refreshes == 2) {
                host.buttons[AnimationCommand::Pause] = paused;
                SetTimer(keys, 1, 5, nullptr);
            }
        };
        animator.CmBeamAnimation();
        // Paused, Esc keeps the field on show, the second of the sweep: 0.5 + 0.5 = 1. Running, it
        // undoes the run, and the two original fields return.
        EXPECT_EQ(host.undos, paused ? 0 : 1) << paused;
        EXPECT_FALSE(host.buttons[AnimationCommand::Pause]);
        if (paused)
            EXPECT_EQ(host.document.Info.AlfaM.data[0], 1);
        else
            EXPECT_EQ(host.document.Info.AlfaM.rows, 2);
    }
    DestroyWindow(keys);
}

TEST_F(AnimationTest, LensRunOfTwentyStepsEndsWithTheSystemAsBefore)
{
    BuildSystem(2);
    // Both channels use a tenth of their range, 1 and 0.5 degrees, so both need 20 steps out and
    // back and finish together.
    WriteAnimation("[Common]\nContinuous=0;\n[Elem_1]\nPosZ=0, 10; RotX=0, 5;\n");
    // Greyed beforehand, so that the check after the run shows its end enabling the beam command.
    host.enabled[AnimationCommand::Beam] = false;
    int steps = 0;
    host.onRefresh = [&] {
        ++steps;
        EXPECT_EQ(host.document.Options.LensAnimationRunning, 1);
    };
    animator.CmLensAnimation();
    EXPECT_EQ(steps, 20);
    // Unlike a beam sweep, a lens run is undone even when it ends by itself.
    EXPECT_EQ(host.undos, 1);
    EXPECT_DOUBLE_EQ(Position(2).x, 10);
    EXPECT_NEAR(Angles(2).z, 0, 1e-12);
    EXPECT_TRUE(host.enabled[AnimationCommand::Beam]);
    EXPECT_FALSE(host.buttons[AnimationCommand::Lens]);
    EXPECT_EQ(host.document.Options.LensAnimationRunning, 0);
    EXPECT_EQ(animator.AnimationInfo.Elements.rows, 0);
}

TEST_F(AnimationTest, EditingDuringALensRunStopsItAndStartsItAgain)
{
    BuildSystem(1);
    WriteAnimation("[Elem_0]\nPosZ=0, 10;\n");
    int runs = 0;
    host.onRefresh = [&] {
        // The count goes on across restarts, so the edits fall at redraws 3 and 6, and the lens
        // command at 9 stops the last run.
        const int n = host.refreshes;
        if (n == 3 || n == 6)
            animator.CmEditAnimation();
        else if (n == 9)
            animator.CmLensAnimation();
    };
    host.onEdit = [&](const STRING&) { ++runs; };
    animator.CmLensAnimation();
    EXPECT_EQ(runs, 2);
    // One undo for each of the three runs, so a restart begins at the original position and no
    // shift builds up.
    EXPECT_EQ(host.undos, 3);
    EXPECT_FALSE(host.buttons[AnimationCommand::Lens]);
    EXPECT_DOUBLE_EQ(Position(0).x, 0);
}

TEST_F(AnimationTest, SurfaceInsertedDuringALensRunEndsIt)
{
    BuildSystem(2);
    WriteAnimation("[Elem_1]\nPosZ=0, 10;\n");
    host.onRefresh = [&] {
        if (host.refreshes == 2)
            host.document.InsertSurface(new TSurface(30, 0, 0), 4);
    };
    animator.CmLensAnimation();
    EXPECT_EQ(host.refreshes, 2);
    EXPECT_EQ(host.undos, 1);
    EXPECT_EQ(host.document.SurfaceCount(), 4);  // the undo step is from before
    EXPECT_FALSE(host.buttons[AnimationCommand::Lens]);
}

// Step numbers start at 0. The second save replaces the step in the caption instead of adding
// another, and goes to the file already chosen, so the chooser appears once.
TEST_F(AnimationTest, SaveCurrentStepTwiceNumbersTheCaption)
{
    host.caption = "Kalmo - /data/Steps/a.os";
    host.reportFile = scratch.File("r.avi");
    animator.CmSaveCurrentStep();
    EXPECT_EQ(host.caption, "Kalmo - /data/Steps/a.os, Step 0");
    animator.CmSaveCurrentStep();
    EXPECT_EQ(host.caption, "Kalmo - /data/Steps/a.os, Step 1");
    ASSERT_EQ(host.frames.size(), 2u);
    EXPECT_EQ(host.frames[1].width, 64);
    EXPECT_EQ(host.frames[1].height, 48);
    EXPECT_EQ(host.frames[1].step, 1);
    EXPECT_EQ(host.chooserSaves, std::vector<bool>{true});
    EXPECT_EQ(animator.ReportState.FileName, scratch.File("r.avi"));
}

TEST_F(AnimationTest, CancelledChooserAndCancelSavingTurnSaveEachStepOff)
{
    // Switching the option on opens no file. The chooser comes with the first redraw, and with no
    // report file set the host answers it as cancelled.
    animator.CmSaveEachStep();
    EXPECT_TRUE(host.checks[AnimationCommand::SaveEachStep]);
    host.CmRefresh();  // the chooser is cancelled
    EXPECT_EQ(animator.ReportState.SaveEachStep, 0);
    EXPECT_FALSE(host.checks[AnimationCommand::SaveEachStep]);
    EXPECT_TRUE(host.frames.empty());

    host.reportFile = scratch.File("r.avi");
    animator.CmSaveEachStep();
    host.CmRefresh();
    EXPECT_EQ(host.frames.size(), 1u);
    animator.CmCancelSaving();
    EXPECT_EQ(animator.ReportState.SaveEachStep, 0);
    EXPECT_FALSE(host.checks[AnimationCommand::SaveEachStep]);
    EXPECT_EQ(animator.ReportState.Writer, nullptr);
    // A redraw after the cancel must add no frame.
    host.CmRefresh();
    EXPECT_EQ(host.frames.size(), 1u);
}

// The writer has to be closed before the player opens the same file. The file name outlives the
// cancel, which is how the report can still be found.
TEST_F(AnimationTest, ViewReportWhileWritingCancelsTheSavingFirst)
{
    host.reportFile = scratch.File("r.avi");
    animator.CmSaveEachStep();
    animator.CmSaveCurrentStep();
    animator.CmViewReport();
    EXPECT_EQ(animator.ReportState.Writer, nullptr);
    EXPECT_EQ(animator.ReportState.SaveEachStep, 0);
    EXPECT_EQ(host.played, std::vector<STRING>{scratch.File("r.avi")});
}

TEST_F(AnimationTest, LensRunWithSaveEachStepWritesAMovieTheReaderTakes)
{
    BuildSystem(1);
    // One pass with GoBack gives 10 / 2.5 + 1 = 5 steps, and so five frames.
    WriteAnimation("[Common]\nContinuous=0;\n[Elem_0]\nPosZ=0, 10; dPosZ=2.5; GoBack=1;\n");
    // This answers the codec choice with uncompressed frames, so no dialog waits for the user. It
    // is set for the whole process and is taken back below.
    plat::test::SetCodecAnswerer([](AVICOMPRESSOPTIONS& options) {
        options.fccHandler = comptypeDIB;
        return TRUE;
    });
    host.realWriter = true;
    host.reportFile = scratch.File("run.avi");
    animator.CmSaveEachStep();
    animator.CmLensAnimation();
    EXPECT_EQ(animator.ReportState.FrameCounter, 5);
    // Closing the writer completes the file, so this must come before the reader opens it.
    animator.CmCancelSaving();
    plat::test::SetCodecAnswerer(nullptr);
    auto movie = plat::AviReader::OpenFile(scratch.File("run.avi"));
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->FrameCount(), 5);
    // Rate over scale is the frames per second, here 10.
    EXPECT_EQ(movie->Rate() / movie->Scale(), 10u);
    EXPECT_EQ(movie->Format().width, 64);
}
