// Undo and redo with the selection kept by position, the Select tool,
// Delete, Cut and Copy, on the triplet loaded into a main window.
#include "editor_fixture.h"
#include "platform/user/menu.h"

namespace edtest {
namespace {

// Runs the edit commands by calling the editor's methods directly and judges them by the document,
// the menu texts and checks, and the number of beeps. Each test starts from a freshly loaded
// triplet. Tests that need a step to undo move a lens, save the step and refresh the menu, in that
// order; those that need a selection mark an element and its surfaces first. A command that finds
// nothing to do is expected to beep and leave the document alone.
class EditCommands : public EditorTest {
protected:
    void SetUp() override
    {
        // The base class makes the folders and resets the services, so it must run before the
        // editor opens.
        EditorTest::SetUp();
        OpenEditor();
        path = scratch.File("triplet.os");
        fs::copy_file(SamplePath("cooke-triplet.os"), path);
        ASSERT_EQ(editor->LoadSystem(path, 0, 1), 1);
        Drain();
        // Boxes and beeps from opening and loading are left out, so the tests count what they
        // cause themselves.
        boxes.clear();
        beepsBefore = plat::BeepLog().size();
    }
    TSystemImage& Doc() { return editor->Document; }
    double VertexX(int i) { return Doc().Surfaces.data[i]->General.Vertex.x; }
    // Moves the second lens (surfaces 3 and 4) by dx and saves the step as
    // the canvas does.
    void MoveSecondLens(double dx)
    {
        for (int i : {3, 4})
            Doc().Surfaces.data[i]->General.Vertex.x += dx;
        // The name given here becomes part of the menu text, as in \"Undo Move select element
        // (ctrl-Z)\", once the menu is updated.
        Doc().SaveUndoStep("Move select element");
        editor->UpdateUndoMenu();
    }
    // Element k and its surfaces selected, as a framing on the canvas leaves them.
    void Frame(int k)
    {
        TOpticalElement& element = Doc().Elements.data[k];
        element.Selected = 1;
        for (int i = 0; i < element.SurfaceCount(); ++i)
            element.Surfaces.data[i]->EditData->Selected = 1;
        Doc().SelectionActive = 1;
    }
    std::string MenuText(UINT id) { return plat::GetMenuText(GetMenu(editor->GetHandle()), id, MF_BYCOMMAND); }
    bool Checked(UINT id)
    {
        return (GetMenuState(GetMenu(editor->GetHandle()), id, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }
    std::string path;
};

TEST_F(EditCommands, UndoAndRedoWalkTheStepsAndKeepTheSelectionByPosition)
{
    TOpticalEditor& e = *editor;
    const double x3 = VertexX(3);
    e.CmUndo();  // at step 1
    e.CmRedo();  // at the newest step
    EXPECT_EQ(BeepsSinceStart(), 2u);
    EXPECT_EQ(VertexX(3), x3);

    MoveSecondLens(-5);
    EXPECT_EQ(MenuText(10035), "Undo Move select element (ctrl-Z)");
    ASSERT_GE(Doc().ElementCount(), 2);
    // Element 1 is selected after the move was saved, so the step itself does not hold this
    // selection; it must survive the undo by its index.
    Frame(1);
    e.CmUndo();
    EXPECT_DOUBLE_EQ(VertexX(3), x3);
    EXPECT_EQ(Doc().Elements.data[1].Selected, 1);
    EXPECT_EQ(Doc().Elements.data[2].Selected, 0);
    EXPECT_EQ(MenuText(10025), "Redo Move select element (ctrl-Y)");
    e.CmRedo();
    EXPECT_DOUBLE_EQ(VertexX(3), x3 - 5);
    EXPECT_EQ(BeepsSinceStart(), 2u);
}

TEST_F(EditCommands, RedoWithAnUndoDepthBelowOneFindsNoNewerStep)
{
    for (int depth : {0, -3}) {
        SCOPED_TRACE(depth);
        Doc().Options.NStepUndoMax = depth;
        const double x3 = VertexX(3);
        const std::size_t beeps = BeepsSinceStart();
        editor->CmRedo();
        // One more beep and an unmoved vertex mean that redo found nothing, for a depth of 0 as
        // for -3.
        EXPECT_EQ(BeepsSinceStart(), beeps + 1);
        EXPECT_EQ(VertexX(3), x3);
    }
}

TEST_F(EditCommands, SelectToggledByItsMenuCheck)
{
    TOpticalEditor& e = *editor;
    e.CmSelect();
    EXPECT_TRUE(Checked(10030));
    EXPECT_EQ(e.ToolState.ToolMode, ModeSelect);
    EXPECT_EQ(e.ToolState.ActiveTool, CmSelectTool);
    // The same command switches the tool off again: the check goes, and mode and active tool fall
    // back to ModeHover and 0.
    e.CmSelect();
    EXPECT_FALSE(Checked(10030));
    EXPECT_EQ(e.ToolState.ToolMode, ModeHover);
    EXPECT_EQ(e.ToolState.ActiveTool, 0);
}

TEST_F(EditCommands, CopyChangesNothingCutAndDeleteSaveTheirSteps)
{
    TOpticalEditor& e = *editor;
    // A move by 0 leaves the geometry alone but records a step, so there is an undo label to
    // compare after Copy.
    MoveSecondLens(0);
    const std::string label = MenuText(10035);
    const int surfaces = Doc().SurfaceCount();
    Frame(2);
    e.CmCopy();
    EXPECT_EQ(Doc().SurfaceCount(), surfaces);
    EXPECT_EQ(MenuText(10035), label);
    EXPECT_EQ(Doc().SelectionActive, 0);
    ASSERT_NE(ElementClipboard, nullptr);
    EXPECT_EQ(ElementClipboard->SurfaceCount(), 2);

    Doc().SelectionActive = 1;  // Copy cleared it
    e.CmCut();
    EXPECT_EQ(Doc().SurfaceCount(), surfaces - 2);
    EXPECT_EQ(MenuText(10035), "Undo Cut element (ctrl-Z)");
    ASSERT_EQ(ElementClipboard->SurfaceCount(), 2);
    // The clipboard's first vertex lies at x = 0, not where the element stood in the system.
    EXPECT_DOUBLE_EQ(ElementClipboard->Surfaces.data[0]->General.Vertex.x, 0.0);

    // The undo brings the two surfaces back, so Delete starts from the same count as Cut did.
    e.CmUndo();
    EXPECT_EQ(Doc().SurfaceCount(), surfaces);
    Frame(2);
    e.CmDelete();
    EXPECT_EQ(Doc().SurfaceCount(), surfaces - 2);
    EXPECT_EQ(MenuText(10035), "Undo Delete element (ctrl-Z)");
    EXPECT_EQ(BeepsSinceStart(), 0u);
}

TEST_F(EditCommands, DeleteAndSelectWithoutSurfacesOnlyBeep)
{
    // With no surfaces left, each of the two commands gives one beep, and Select stays unchecked.
    Doc().DeleteSurfaces();
    editor->CmDelete();
    editor->CmSelect();
    EXPECT_EQ(BeepsSinceStart(), 2u);
    EXPECT_FALSE(Checked(10030));
}

}  // namespace
}  // namespace edtest
