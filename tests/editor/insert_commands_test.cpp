// Paste, New Single Surface and New Element on the triplet in a main window,
// driven by posted mouse and key input while the placement waits. Input that
// must come after the program has looked at the canvas is posted from a
// timer, which fires only when nothing else waits.
#include <cmath>
#include <deque>

#include "editor/document_view.h"
#include "editor/insert_element.h"
#include "editor/palettes.h"
#include "editor_fixture.h"
#include "platform/user/cursor.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"

namespace edtest {
namespace {

// Each test loads the triplet in a main window, queues closures with Script and then sends a menu
// command, whose placement reads the input those closures post. Two things run the queue. The
// message box answerer runs one step before the box gets its answer, and Tick runs one while a
// placement cursor is up. Script must therefore come before the command. The queue is a
// function-local static, not a fixture member, because Tick is a plain callback without access to
// the fixture; TearDown empties it so that no step reaches the next test.
const char* const HelpText =
    "       Select, please,\nthe preceding element or surface,\nand then set position of the new element";

std::deque<std::function<void()>>& Steps()
{
    static std::deque<std::function<void()>> steps;
    return steps;
}

void RunNextStep()
{
    if (Steps().empty())
        return;
    // Copied and popped before it runs: pop_front destroys the stored closure, and a step that
    // came back here through a message box would otherwise start itself again.
    const std::function<void()> step = Steps().front();
    Steps().pop_front();
    step();
}

// The placement waits for the click of the new top under one of these.
bool PlacementCursorShown()
{
    // The test compares handles, so it relies on LoadCursor giving the same handle for the same
    // name on each call.
    for (const char* name : {"SingleSurface_Cur", "SingleLens_Cur", "DoubleLens_Cur"})
        if (GetCursor() == LoadCursor(nullptr, name))
            return true;
    return false;
}

// A tick runs the next step once the placement waits for the new top.
void Tick(HWND window, UINT, UINT_PTR id, DWORD)
{
    // Without a placement cursor the step stays queued and the next tick tries again, so a step
    // can be late but never lost.
    if (PlacementCursorShown())
        RunNextStep();
    // Also ends the timer when a message box took the last step. A timer still running when the
    // test ends is killed in TearDown.
    if (Steps().empty())
        KillTimer(window, id);
}

class Insertion : public EditorTest {
protected:
    enum : UINT_PTR { ScriptTimer = 4711 };

    void SetUp() override
    {
        EditorTest::SetUp();
        OpenEditor();
        ASSERT_EQ(editor->LoadSystem(SamplePath("cooke-triplet.os"), 0, 1), 1);
        Drain();
        editor->Canvas->SetFocus();
        // Boxes and beeps from opening and loading are dropped here, so boxes[0] is the first box
        // of the test itself.
        boxes.clear();
        beepsBefore = plat::BeepLog().size();
        // The status line is read while the box is up, so status[i] belongs to boxes[i]. The step
        // runs before the answer is returned, which leaves its input already queued when the box
        // closes. A text missing from answers gets IDOK.
        plat::test::SetMessageBoxAnswerer([this](const plat::MessageBoxCall& box) {
            boxes.push_back(box);
            status.push_back(editor->StatusBar->GetText());
            RunNextStep();
            const auto answer = answers.find(box.text);
            return answer != answers.end() ? answer->second : IDOK;
        });
    }
    void TearDown() override
    {
        // The test that leaves the program sets editor to null, hence the check before the handle
        // is asked for.
        if (editor && editor->GetHandle())
            KillTimer(editor->GetHandle(), ScriptTimer);
        Steps().clear();
        // The clipboard is a global. It is freed and nulled here because a test may count on
        // starting without one, as the first paste in the Esc test does.
        delete ElementClipboard;
        ElementClipboard = nullptr;
        // Nulled without a delete, unlike the clipboard: one test's CreateTableEditor returns the
        // address of a local int, which must not be freed or outlive that test.
        TableEditorFolder = nullptr;
        EditorTest::TearDown();
    }
    TSystemImage& Doc() { return editor->Document; }
    double X(int i) { return Doc().Surfaces.data[i]->General.Vertex.x; }
    // The point depends on the view and the vertices at the moment of the call, so the steps
    // compute it inside their closures and not when the script is written.
    POINT Screen(double x, double y)
    {
        TPoint p = editor->Canvas->WorldToPixel(x, y);
        editor->Canvas->ClientToScreen(p);
        return POINT{p.x, p.y};
    }
    // The steps run one at a time: at a message box, or when the placement
    // waits for the click of the new top.
    void Script(std::initializer_list<std::function<void()>> steps)
    {
        // Replaces whatever an earlier script left over, which lets one test call Script several
        // times.
        Steps().assign(steps);
        SetTimer(editor->GetHandle(), ScriptTimer, 1, Tick);
    }
    // Only posts. The messages stay queued until the loop of the waiting placement, or a later
    // Drain, reads them.
    static void Click(POINT at)
    {
        plat::test::PostInput(WM_MOUSEMOVE, 0, at);
        plat::test::PostInput(WM_LBUTTONDOWN, MK_LBUTTON, at);
        plat::test::PostInput(WM_LBUTTONUP, 0, at);
    }
    static void Drag(POINT from, POINT to)
    {
        plat::test::PostInput(WM_MOUSEMOVE, 0, from);
        plat::test::PostInput(WM_LBUTTONDOWN, MK_LBUTTON, from);
        // The move between press and release carries MK_LBUTTON, as the messages of a real drag
        // do.
        plat::test::PostInput(WM_MOUSEMOVE, MK_LBUTTON, to);
        plat::test::PostInput(WM_LBUTTONUP, 0, to);
    }
    static void Esc()
    {
        plat::test::PostInput(WM_KEYDOWN, VK_ESCAPE);
        plat::test::PostInput(WM_KEYUP, VK_ESCAPE);
    }
    // A placement waits inside this Drain, so for the insertion commands the call returns after
    // the scripted steps have ended the placement.
    void Command(UINT id)
    {
        PostMessage(editor->GetHandle(), WM_COMMAND, id, 0);
        Drain();
    }
    POINT FirstLens() { return Screen((X(1) + X(2)) / 2, 0); }
    // The middle of the air gap on the axis, between the back of the first lens (surface 2) and
    // the front of the second (surface 3).
    POINT BetweenTheFirstLenses() { return Screen((X(2) + X(3)) / 2, 0); }
    // The first lens copied to the clipboard.
    void CopyFirstLens()
    {
        TPoint p = editor->Canvas->WorldToPixel((X(1) + X(2)) / 2, 0);
        // The hit test at the middle of the lens selects it, and CmCopy then copies that
        // selection: the lens's two surfaces.
        HitTest(Doc(), *editor->Canvas, p);
        editor->CmCopy();
        ASSERT_EQ(ElementClipboard->SurfaceCount(), 2);
    }
    std::string UndoText() { return plat::GetMenuText(GetMenu(editor->GetHandle()), 10035, MF_BYCOMMAND); }
    bool Checked(UINT id) { return (GetMenuState(GetMenu(editor->GetHandle()), id, MF_BYCOMMAND) & MF_CHECKED) != 0; }
    int ButtonState(int id) { return editor->ToolState.ToolsPalette->GetButtonState(id); }

    std::vector<std::string> status;
};

TEST_F(Insertion, NewSingleSurfaceAfterTheFirstLensFollowsTheTwoClicks)
{
    int tableEditors = 0, fake = 0;
    Services().CreateTableEditor = [&](TOpticalEditor&) {
        ++tableEditors;
        // Serves only as a pointer that is not null; nothing may be read through it.
        return reinterpret_cast<TSystemPropertiesFolder*>(&fake);
    };
    // Taken before the command, because the new surface gets index 3 and moves the old surface 3
    // to 4; the same formula afterwards would give another place.
    const double x = (X(2) + X(3)) / 2;
    // The help box runs the first click, which names the preceding lens. The second waits for
    // Tick, when the placement cursor shows that the program now wants the position.
    Script({[&] { Click(FirstLens()); }, [&] { Click(BetweenTheFirstLenses()); }});
    Command(10120);

    ASSERT_EQ(BoxTexts(), std::vector<std::string>{HelpText});
    EXPECT_EQ(boxes[0].caption, "Help");
    EXPECT_EQ(boxes[0].flags & MB_ICONMASK, UINT(MB_ICONINFORMATION));
    EXPECT_EQ(status[0], "Specify the previous element or surface, then - position of top of a new element");
    ASSERT_EQ(Doc().SurfaceCount(), 10);
    const TSurface& s = *Doc().Surfaces.data[3];
    EXPECT_EQ(s.General.R, -341.48);
    EXPECT_EQ(s.GetAngles().z, 0.0);
    EXPECT_NEAR(s.General.Vertex.x, x, 0.5);  // to the pixel
    EXPECT_GT(s.General.HalfDextY, 5);
    // 14.7 is the half aperture of the preceding surface, so a smaller value shows that the new
    // one was sized to the beam and not just copied.
    EXPECT_LT(s.General.HalfDextY, 14.7);
    EXPECT_EQ(tableEditors, 1);
    EXPECT_EQ(UndoText(), "Undo Insert single surface (ctrl-Z)");
    EXPECT_FALSE(Checked(10120));
    EXPECT_EQ(ButtonState(10120), 0);
    EXPECT_EQ(editor->MessageQueue.Count(), 0);
    EXPECT_EQ(BeepsSinceStart(), 0u);

    editor->CmUndo();
    EXPECT_EQ(Doc().SurfaceCount(), 9);
}

TEST_F(Insertion, EscCancelsAndThePasteStepIsSavedAllTheSame)
{
    Command(13056);  // no clipboard: nothing
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(UndoText(), "Can't Undo");

    CopyFirstLens();
    int folders = 0;
    Services().ElementFolder = [&](TOpticalEditor&, TInsertedElementInfo, int) { ++folders; };
    // Esc comes at the second wait, after the lens was chosen but before a position was given. The
    // folder is not reached, yet the undo step has already been saved.
    Script({[&] { Click(FirstLens()); }, [&] { Esc(); }});
    Command(13056);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{HelpText});
    EXPECT_EQ(Doc().SurfaceCount(), 9);
    EXPECT_EQ(folders, 0);
    EXPECT_EQ(UndoText(), "Undo Paste element (ctrl-Z)");
    EXPECT_EQ(ButtonState(10115), 0);
    EXPECT_EQ(editor->ToolState.ToolMode, ModeHover);
}

TEST_F(Insertion, PasteHandsTheFolderThePlaceholderAndItsRecord)
{
    CopyFirstLens();
    TInsertedElementInfo seen;
    int page = -1, surfaces = 0;
    bool buttonDown = false;
    // Runs while the placeholder is still in the document, so it counts 9 + 1 = 10 surfaces and
    // finds the tool button down. The values are kept in locals and checked after the command.
    Services().ElementFolder = [&](TOpticalEditor& e, TInsertedElementInfo info, int startPage) {
        seen = info;
        page = startPage;
        surfaces = e.Document.SurfaceCount();
        buttonDown = ButtonState(10115) == 1;
        // PrecedingSurface is 2, so this removes surface 3, the placeholder, and the count is back
        // at 9 when the command ends.
        e.Document.DeleteSurface(info.PrecedingSurface + 1);  // as its Cancel does
        e.Document.BuildElements(0);
    };
    const double x = (X(2) + X(3)) / 2;
    Script({[&] { Click(FirstLens()); }, [&] { Click(BetweenTheFirstLenses()); }});
    Command(13056);
    EXPECT_EQ(page, 5);
    EXPECT_EQ(surfaces, 10);
    EXPECT_TRUE(buttonDown);
    EXPECT_EQ(seen.PrecedingSurface, 2);
    EXPECT_NEAR(seen.Position.x, x, 0.5);
    EXPECT_GT(seen.Aperture, 10);
    EXPECT_EQ(seen.SystemSnapshot, nullptr);
    EXPECT_EQ(Doc().SurfaceCount(), 9);
    EXPECT_EQ(UndoText(), "Undo Paste element (ctrl-Z)");
    EXPECT_EQ(ButtonState(10115), 0);
}

TEST_F(Insertion, WithoutTheFolderNewElementTakesThePlaceholderOutAgain)
{
    // No ElementFolder is set in this test, so nobody takes the placeholder over and the command
    // has to remove it itself.
    Script({[&] { Click(FirstLens()); }, [&] { Click(BetweenTheFirstLenses()); }});
    Command(10115);
    EXPECT_EQ(Doc().SurfaceCount(), 9);
    EXPECT_EQ(Doc().ElementCount(), 6);
    EXPECT_EQ(UndoText(), "Can't Undo");  // the folder saves the step of an element
    EXPECT_FALSE(Checked(10115));
    EXPECT_FALSE(editor->Canvas->IsSelectionEnabled());
}

TEST_F(Insertion, NewSingleSurfaceEndsAWaitingNewElementFirst)
{
    int folders = 0;
    Services().ElementFolder = [&](TOpticalEditor&, TInsertedElementInfo, int) { ++folders; };
    // The first step runs at New Element's help box and posts the other command. The second runs
    // at that command's own help box, by which time the check mark has moved. The third waits for
    // the tick. That makes two boxes, and the folder of New Element is never called.
    Script({[&] { PostMessage(editor->GetHandle(), WM_COMMAND, 10120, 0); },
            [&] {
                EXPECT_FALSE(Checked(10115));
                EXPECT_TRUE(Checked(10120));
                Click(FirstLens());
            },
            [&] { Click(BetweenTheFirstLenses()); }});
    Command(10115);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(folders, 0);
    EXPECT_EQ(Doc().SurfaceCount(), 10);
    EXPECT_EQ(UndoText(), "Undo Insert single surface (ctrl-Z)");
    EXPECT_FALSE(Checked(10115));
    EXPECT_FALSE(Checked(10120));
    EXPECT_EQ(editor->MessageQueue.Count(), 0);
}

TEST_F(Insertion, EscInTheNewSingleSurfaceThatEndedNewElementEndsBoth)
{
    // Esc is posted at the second help box. The outer New Element must not go on waiting once the
    // inner command ends, or Command would not return.
    Script({[&] { PostMessage(editor->GetHandle(), WM_COMMAND, 10120, 0); }, [&] { Esc(); }});
    Command(10115);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(Doc().SurfaceCount(), 9);
    EXPECT_EQ(UndoText(), "Undo Insert single surface (ctrl-Z)");
    EXPECT_FALSE(Checked(10115));
    EXPECT_FALSE(Checked(10120));
}

TEST_F(Insertion, ThePlacementCursorFollowsTheKind)
{
    const std::pair<int, const char*> kinds[] = {
        {1, "SingleSurface_Cur"}, {2, "SingleLens_Cur"}, {3, "DoubleLens_Cur"}, {-1, "SingleSurface_Cur"}};
    for (const auto& [kind, name] : kinds) {
        SCOPED_TRACE(kind);
        HCURSOR shown = nullptr;
        // Framed already: no help box, the first wait ends at once.
        const TPoint lens = editor->Canvas->WorldToPixel((X(1) + X(2)) / 2, 0);
        HitTest(Doc(), *editor->Canvas, lens);
        MoveSelected(Doc(), *editor->Canvas, 0, lens, TColor(SelectionYellow), TColor(SelectionYellow),
                     TColor(SelectionNavy), 1);
        // With no help box, only Tick can run this step, so the cursor is read while a placement
        // cursor is known to be up.
        Script({[&] {
            shown = GetCursor();
            Esc();
        }});
        EXPECT_EQ(editor->InsertInteractively(kind, nullptr), 0);
        EXPECT_EQ(shown, LoadCursor(nullptr, name));
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(Insertion, AFrameDrawnWithTheSelectToolNamesNoPrecedingSurface)
{
    CopyFirstLens();
    Command(10030);
    // Cleared first, so that the -1 checked in the second step shows that the drag has not set it.
    Doc().CurrentElement = -1;
    const std::size_t beeps = BeepsSinceStart();
    // The drag goes around the second lens, 1.5 beyond each vertex. The click that follows, 5
    // behind the last surface, brings one beep and no insertion.
    Script({[&] { Drag(Screen(X(3) - 1.5, 14), Screen(X(4) + 1.5, -14)); },
            [&] {
                EXPECT_EQ(Doc().CurrentElement, -1);
                Click(Screen(X(8) + 5, -20));
            }});
    Command(13056);
    EXPECT_EQ(BeepsSinceStart(), beeps + 1);
    EXPECT_EQ(Doc().SurfaceCount(), 9);
    EXPECT_EQ(UndoText(), "Undo Paste element (ctrl-Z)");
}

TEST_F(Insertion, LeavingTheProgramDuringAPlacementEndsIt)
{
    CopyFirstLens();
    answers["Save Optical System?"] = IDNO;
    // Kept aside because the window and its editor are gone by the time the checks below run.
    HWND handle = editor->GetHandle();
    Script({[&] { PostMessage(handle, WM_COMMAND, 24310, 0); }});
    Command(13056);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_EQ(MainEditor, nullptr);
    EXPECT_EQ(WorkingFiles(), std::vector<std::string>{});
    app.reset();
    // The fixture's pointer would dangle now; null makes TearDown skip the timer of the destroyed
    // window.
    editor = nullptr;
}

}  // namespace
}  // namespace edtest
