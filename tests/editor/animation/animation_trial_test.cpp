// The animations as a new user tries them on the Cooke triplet in the main
// window: Ctrl+A writes the animation file's template and opens it in the
// text editor, where the question marks are replaced; the Tools palette's
// buttons run the lens and the beam animation and stop them again; Save each
// step records a movie that View report plays. Input is posted as the user
// gives it; what the user does while a run pumps happens in the idle step.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "animation_fixture.h"
#include "../../support/golden.h"
#include "platform/commdlg/filedialog.h"
#include "platform/gdi/png.h"
#include "platform/media/avi.h"
#include "platform/media/avi_reader.h"
#include "platform/media/mciwnd.h"
#include "platform/system/clock.h"
#include "platform/user/gadget.h"
#include "platform/user/geometry.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "ui/text_editor.h"

namespace {

// An application whose idle step also runs the test's script: the user's
// actions while a command runs its own loop.
class ScriptedApp : public TApplication {
public:
    ScriptedApp() : TApplication("") {}
    bool IdleAction(long count) override
    {
        const bool more = TApplication::IdleAction(count);
        if (Script && !inScript_) {
            inScript_ = true;
            Script();
            inScript_ = false;
        }
        return more;
    }
    std::function<void()> Script;

private:
    bool inScript_ = false;
};

// The surfaces' absolute vertices and tilts.
struct Placement {
    std::vector<DPOINT3> positions, angles;
};

class AnimationTrial : public edtest::EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        std::filesystem::copy_file(edtest::SamplePath("cooke-triplet.os"), scratch.File("cooke-triplet.os"));
        plat::test::SetFileDialogAnswerer([this](const plat::FileDialogRequest&, std::vector<std::string>& chosen) {
            chosen = {scratch.File("report.avi")};
            return IDOK;
        });
        plat::test::SetCodecAnswerer([](AVICOMPRESSOPTIONS& options) {
            options.fccHandler = comptypeDIB;
            return TRUE;
        });
        auto scripted = std::make_unique<ScriptedApp>();
        script = scripted.get();
        app = std::move(scripted);
        OpenEditor(scratch.File("cooke-triplet.os"));
        // The program's time stands still unless the test moves it: how long
        // a step takes on a loaded machine cannot bring up a hint or change
        // what plays.
        plat::test::SetClock([this] { return plat::ClockReading{clockMicros, clockMicros}; });
    }
    void TearDown() override
    {
        plat::test::SetClock(nullptr);
        script->Script = nullptr;
        plat::test::SetFileDialogAnswerer(nullptr);
        plat::test::SetCodecAnswerer(nullptr);
        EditorTest::TearDown();
    }

    std::string AnimationFile() const { return scratch.File("cooke-triplet.anm"); }

    Placement Placed()
    {
        Placement p;
        for (int s = 0; s < editor->Document.SurfaceCount(); ++s) {
            p.positions.push_back(editor->Document.GetSurfacePosition(s, 0, 1));
            p.angles.push_back(editor->Document.GetSurfaceAngles(s, 0, 1));
        }
        return p;
    }
    static void ExpectSamePlacement(const Placement& a, const Placement& b)
    {
        ASSERT_EQ(a.positions.size(), b.positions.size());
        for (std::size_t s = 0; s < a.positions.size(); ++s) {
            EXPECT_NEAR(a.positions[s].x, b.positions[s].x, 1e-9) << "surface " << s;
            EXPECT_NEAR(a.positions[s].y, b.positions[s].y, 1e-9) << "surface " << s;
            EXPECT_NEAR(a.angles[s].x, b.angles[s].x, 1e-12) << "surface " << s;
            EXPECT_NEAR(a.angles[s].z, b.angles[s].z, 1e-12) << "surface " << s;
        }
    }

    // The Tools palette's grid and one of its buttons.
    static TGadgetWindow* ToolsGrid()
    {
        for (TGadgetWindow* grid : TGadgetWindow::All())
            if (grid->GadgetWithId(AnimationCommand::Lens))
                return grid;
        return nullptr;
    }
    static TButtonGadget* ToolsButton(UINT id)
    {
        TGadgetWindow* grid = ToolsGrid();
        return grid ? dynamic_cast<TButtonGadget*>(grid->GadgetWithId(int(id))) : nullptr;
    }
    static RECT ButtonOnScreen(UINT id)
    {
        TRect r = ToolsButton(id)->GetBounds();
        TPoint corner(r.left, r.top);
        ToolsGrid()->ClientToScreen(corner);
        return RECT{corner.x, corner.y, corner.x + r.Width(), corner.y + r.Height()};
    }
    // A click on the button, queued as the user's input.
    static void Click(UINT id)
    {
        const RECT r = ButtonOnScreen(id);
        const POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        plat::test::PostInput(WM_MOUSEMOVE, 0, p);
        plat::test::PostInput(WM_LBUTTONDOWN, MK_LBUTTON, p);
        plat::test::PostInput(WM_LBUTTONUP, 0, p);
    }
    golden::Image Picture(const RECT& r) { return golden::FromScreen(r); }
    golden::Image CanvasPicture()
    {
        const TRect r = editor->Canvas->GetWindowRect();
        return Picture(RECT{r.left, r.top, r.right, r.bottom});
    }
    // Kept for looking at when KALMO_TRIAL_PNG names a folder.
    static void Keep(const golden::Image& image, const std::string& name)
    {
        if (const char* folder = std::getenv("KALMO_TRIAL_PNG"))
            plat::test::WritePng((std::string(folder) + "/" + name + ".png").c_str(), image.pixels.data(),
                                 image.width, image.height);
    }

    // Runs a palette button's animation: at each new step while the
    // animation's flag is set, during(step) is called; from step stopAt on
    // the button is clicked again (Esc past 200 steps, so a fault cannot
    // hang the test).
    void RunFromPalette(UINT id, const int& running, int stopAt, const std::function<void(int)>& during)
    {
        int seen = 0;
        bool stopped = false;
        script->Script = [&] {
            const int step = editor->AnimationInfo.StepCounter;
            if (!running || step == seen)
                return;
            seen = step;
            during(step);
            if (step >= stopAt && !stopped) {
                stopped = true;
                Click(id);
            } else if (step > 200) {
                plat::test::PostInput(WM_KEYDOWN, VK_ESCAPE);
            }
        };
        Click(id);
        Drain();
        script->Script = nullptr;
        EXPECT_TRUE(stopped);
    }

    bool MenuChecked(UINT id) const
    {
        return (GetMenuState(GetMenu(editor->GetHandle()), id, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }
    // The palettes' buttons take their states from the command enablers
    // once the queue has run empty.
    void Settle()
    {
        PostMessage(editor->GetHandle(), WM_NULL, 0, 0);
        Drain();
    }

    void Keys(UINT held, UINT key)
    {
        plat::test::PostInput(WM_KEYDOWN, held);
        plat::test::PostInput(WM_KEYDOWN, key);
        plat::test::PostInput(WM_KEYUP, key);
        plat::test::PostInput(WM_KEYUP, held);
        Drain();
    }

    // The element holding the second lens (surfaces 3 and 4).
    int SecondLens()
    {
        for (int e = 0; e < editor->Document.ElementCount(); ++e)
            if (editor->Document.IndexOfSurface(editor->Document.Elements.data[e].First()) == 3)
                return e;
        return -1;
    }

    // Lets the given time pass on the program's clock and runs what became due.
    void Pass(std::int64_t micros)
    {
        clockMicros += micros;
        Drain();
    }

    ScriptedApp* script = nullptr;
    std::int64_t clockMicros = 43'200'000'000;  // noon
};

TEST_F(AnimationTrial, EditAnimationThenLensRunMovesTheLensAndLeavesTheSystemAsBefore)
{
    editor->Canvas->SetFocus();
    Settle();
    const Placement before = Placed();
    const golden::Image start = CanvasPicture();
    const int lens = SecondLens();
    ASSERT_GE(lens, 0);

    // Ctrl+A: the template is written and shown; the user replaces every
    // "??", saves and closes the editor.
    std::string written, shown, shownFile;
    script->Script = [&] {
        auto* edit = dynamic_cast<TOEditFile*>(TWindow::FromHandle(GetFocus()));
        if (!edit || !edit->Editor || !shownFile.empty())
            return;
        written = edtest::ReadText(AnimationFile());
        shown = edit->GetText();
        shownFile = edit->GetFileName();
        const std::vector<std::string> answers = {std::to_string(lens), "-3", "3", "0.5", "40", "0", "0",
                                                  "-1", "1", "0.25", "0", "0", "0"};
        for (const std::string& value : answers) {
            const std::string text = edit->GetText();
            const std::size_t at = text.find("??");
            if (at == std::string::npos)
                break;
            edit->SetSelection(int(at), int(at) + 2);
            edit->Insert(value.c_str());
        }
        PostMessage(edit->GetHandle(), WM_COMMAND, CM_FILESAVE, 0);
        PostMessage(edit->Editor->GetHandle(), WM_COMMAND, CM_EDITOREXIT, 0);
    };
    Keys(VK_CONTROL, 'A');
    script->Script = nullptr;
    EXPECT_EQ(written,
              "[Common]\nContinuous=1;\n\n[Beam]\nThis is default beams settings from Object folder\nNray=21\n"
              "Beam=0, 10; NStep=20\n\n[Elem_??]\nRotX=??, ??; dRotX=??; RotOrigin=??, ??, ??\n"
              "PosY=??, ??; dPosY=??\nPosZ=??, ??; dPosZ=??\n");
    EXPECT_EQ(shownFile, AnimationFile());
    std::string shownLf = shown;
    std::erase(shownLf, '\r');
    EXPECT_EQ(shownLf, written);
    const std::string edited = edtest::ReadText(AnimationFile());
    EXPECT_EQ(edited.find("??"), std::string::npos) << edited;
    EXPECT_NE(edited.find("[Elem_" + std::to_string(lens) + "]"), std::string::npos) << edited;

    // Animation of Lens from the palette; the user watches the lens move and
    // the Beam animation button greyed, and presses Lens again.
    const TButtonGadget* beam = ToolsButton(AnimationCommand::Beam);
    ASSERT_NE(beam, nullptr);
    ASSERT_TRUE(beam->GetEnabled());
    const golden::Image beamUp = Picture(ButtonOnScreen(AnimationCommand::Beam));
    golden::Image moved, beamDuring;
    bool beamGreyed = true, lensDown = true;
    RunFromPalette(AnimationCommand::Lens, editor->Document.Options.LensAnimationRunning, 8, [&](int step) {
        beamGreyed = beamGreyed && !beam->GetEnabled() && *editor->CommandFlag(AnimationCommand::Beam) == 0;
        lensDown = lensDown && ToolsButton(AnimationCommand::Lens)->GetButtonState() == TButtonGadget::Down &&
                   MenuChecked(AnimationCommand::Lens);
        if (step >= 4 && moved.pixels.empty()) {
            moved = CanvasPicture();
            beamDuring = Picture(ButtonOnScreen(AnimationCommand::Beam));
        }
    });
    EXPECT_TRUE(beamGreyed);
    EXPECT_TRUE(lensDown);
    EXPECT_NE(moved.pixels, start.pixels);
    EXPECT_NE(beamDuring.pixels, beamUp.pixels);
    Keep(start, "lens-start");
    Keep(moved, "lens-step4");

    // Pressed again: the run ends with the system as before and the buttons
    // back as they were.
    EXPECT_EQ(editor->Document.Options.LensAnimationRunning, 0);
    EXPECT_EQ(ToolsButton(AnimationCommand::Lens)->GetButtonState(), TButtonGadget::Up);
    EXPECT_FALSE(MenuChecked(AnimationCommand::Lens));
    EXPECT_TRUE(beam->GetEnabled());
    ExpectSamePlacement(Placed(), before);
    EXPECT_EQ(editor->Document.Name, scratch.File("cooke-triplet.os"));
    EXPECT_EQ(Picture(ButtonOnScreen(AnimationCommand::Beam)).pixels, beamUp.pixels);
    Settle();
    const golden::Image end = CanvasPicture();
    Keep(end, "lens-end");
    EXPECT_EQ(end.pixels, start.pixels);
}

TEST_F(AnimationTrial, BeamRunFromThePaletteSweepsTheFieldAndStopsWithTheFieldsBack)
{
    edtest::WriteText(AnimationFile(), "[Common]\nContinuous=1;\n\n[Beam]\nNray=5\nBeam=10, 0; NStep=4\n\n"
                                       "[Elem_1]\nPosY=-1, 1;\n");
    PostMessage(editor->GetHandle(), WM_COMMAND, 10175, 0);  // the beams shown
    Settle();
    ASSERT_EQ(editor->Document.Options.ShowCourseBeam, 1);
    const golden::Image start = CanvasPicture();
    const Mem<double>& fields = editor->Document.Info.AlfaM;
    const std::vector<double> before(fields.data, fields.data + fields.rows * fields.cols);
    const TButtonGadget* lens = ToolsButton(AnimationCommand::Lens);
    ASSERT_TRUE(lens->GetEnabled());

    // One field value per step, 0 up to 10 and back by 2.5, with 5 rays.
    std::map<int, double> swept;
    bool lensGreyed = true, single = true;
    golden::Image sweep;
    RunFromPalette(AnimationCommand::Beam, editor->Document.Options.BeamAnimationRunning, 7, [&](int step) {
        single = single && fields.rows * fields.cols == 1 && editor->Document.BeamSet.RaysPerBeam == 5;
        swept[step] = fields.data[0];
        lensGreyed = lensGreyed && !lens->GetEnabled();
        if (step >= 3 && sweep.pixels.empty())
            sweep = CanvasPicture();
    });
    EXPECT_TRUE(single);
    EXPECT_TRUE(lensGreyed);
    // The idle step may miss a step now and then; those it saw were swept
    // past the high end and back.
    ASSERT_FALSE(swept.empty());
    EXPECT_GE(swept.rbegin()->first, 7);
    for (const auto& [step, value] : swept) {
        const int t = (step - 1) % 8;
        EXPECT_DOUBLE_EQ(value, 2.5 * (t <= 4 ? t : 8 - t)) << "step " << step;
    }
    EXPECT_NE(sweep.pixels, start.pixels);
    Keep(sweep, "beam-step3");

    // Stopped by its button: the fields and rays per beam are back, the
    // [Beam] section says what ran, the rest of the file is as written.
    EXPECT_EQ(editor->Document.Options.BeamAnimationRunning, 0);
    EXPECT_EQ(std::vector<double>(fields.data, fields.data + fields.rows * fields.cols), before);
    EXPECT_EQ(editor->Document.BeamSet.RaysPerBeam, 21);
    EXPECT_EQ(ToolsButton(AnimationCommand::Beam)->GetButtonState(), TButtonGadget::Up);
    EXPECT_TRUE(lens->GetEnabled());
    EXPECT_EQ(edtest::ReadText(AnimationFile()),
              "[Common]\nContinuous=1;\n\n[Beam]\nNray=5\nBeam=0, 10; NStep=4\n\n[Elem_1]\nPosY=-1, 1;\n");
    Settle();
    const golden::Image end = CanvasPicture();
    Keep(start, "beam-start");
    Keep(end, "beam-end");
    EXPECT_EQ(end.pixels, start.pixels);
}

TEST_F(AnimationTrial, SaveEachStepRecordsALensRunThatViewReportPlays)
{
    edtest::WriteText(AnimationFile(), "[Common]\nContinuous=1;\n\n[Elem_" + std::to_string(SecondLens()) +
                                           "]\nPosY=-3, 3; dPosY=1\n");
    PostMessage(editor->GetHandle(), WM_COMMAND, AnimationCommand::SaveEachStep, 0);
    Drain();
    RunFromPalette(AnimationCommand::Lens, editor->Document.Options.LensAnimationRunning, 5, [](int) {});
    const int frames = editor->ReportState.FrameCounter;
    EXPECT_GE(frames, 5);
    PostMessage(editor->GetHandle(), WM_COMMAND, AnimationCommand::CancelSaving, 0);
    Drain();

    auto movie = plat::AviReader::OpenFile(scratch.File("report.avi"));
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->FrameCount(), frames);
    const RECT window = editor->GetWindowRect();
    EXPECT_EQ(movie->Format().width, window.right - window.left);
    EXPECT_EQ(movie->Format().height, window.bottom - window.top);
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(movie->ReadFramePixels(3, pixels));
    Keep(golden::Image{movie->Format().width, movie->Format().height, pixels}, "movie-frame3");

    // View report opens the player on the movie, and it plays.
    PostMessage(editor->GetHandle(), WM_COMMAND, AnimationCommand::ViewReport, 0);
    Drain();
    HWND player = GetTopWindow(nullptr);
    char name[64] = "", caption[64] = "";
    GetClassName(player, name, sizeof name);
    GetWindowText(player, caption, sizeof caption);
    ASSERT_STREQ(name, "MCIWndClass");
    EXPECT_STREQ(caption, "Animation");
    EXPECT_EQ(MCIWndGetLength(player), frames);
    EXPECT_EQ(MCIWndGetMode(player), MCI_MODE_PLAY);
    Pass(350'000);
    EXPECT_GT(MCIWndGetPosition(player), 0);
    RECT shown{};
    GetWindowRect(player, &shown);
    Keep(Picture(shown), "movie-player");
    MCIWndDestroy(player);
    Drain();
}

}  // namespace
