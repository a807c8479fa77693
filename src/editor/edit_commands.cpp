// The Edit menu: undo and redo of whole-system snapshots, the Select tool,
// deletion, the element clipboard (cut and copy) and the table editor.
// The Select tool is on while its menu item is checked; the Tools palette's
// button follows the check mark.
#include <algorithm>
#include <vector>

#include "editor/document_view.h"
#include "editor/optical_editor.h"
#include "editor/palettes.h"
#include "platform/user/menu.h"
#include "platform/user/msgbox.h"

namespace {

// The same number is the menu id, the palette button id and the value kept in
// ToolState.ActiveTool, so all three must change together.
constexpr UINT SelectCommand = 10030;

// The elements' selection flags, given back by position (with their
// surfaces', from which the elements are rebuilt) after a snapshot replaced
// the elements.
std::vector<int> SelectionFlags(const TSystemImage& document)
{
    std::vector<int> flags(document.ElementCount());
    for (int i = 0; i < document.ElementCount(); ++i)
        flags[i] = document.Elements.data[i].Selected;
    return flags;
}

void RestoreSelectionFlags(TSystemImage& document, const std::vector<int>& flags)
{
    // The snapshot may hold more or fewer elements than before, so the shorter count bounds the
    // loop. With 5 flags and 3 elements only 0 to 2 are set; surplus elements keep the flags they
    // came with.
    const int n = std::min<int>(document.ElementCount(), static_cast<int>(flags.size()));
    for (int i = 0; i < n; ++i) {
        TOpticalElement& element = document.Elements.data[i];
        element.Selected = flags[i];
        for (int k = 0; k < element.SurfaceCount(); ++k)
            if (element.Surfaces.data[k]->EditData)
                element.Surfaces.data[k]->EditData->Selected = flags[i];
    }
}

}  // namespace

bool TOpticalEditor::SelectToolActive() const
{
    return (GetMenuState(Menu(), SelectCommand, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

void TOpticalEditor::CmUndo()
{
    Document.StoreConfiguration(-1);
    // Read before UndoStep, which replaces the elements and their flags.
    const std::vector<int> flags = SelectionFlags(Document);
    Document.UndoStep(-1);
    RestoreSelectionFlags(Document, flags);
    CmRefresh();
}

void TOpticalEditor::CmRedo()
{
    TOptionsImage& options = Document.Options;
    // The counter is advanced first and put back when no step lies ahead. With UndoTop 4, counter
    // 2 becomes 3 and that step is loaded; counter 3 becomes 4, is refused and returns to 3.
    if (++options.UndoCounter >= options.UndoTop) {
        --options.UndoCounter;
        MessageBeep(MB_SIMPLEBEEP);
        return;
    }
    const std::vector<int> flags = SelectionFlags(Document);
    // The counter itself does not wrap; the remainder gives the slot, so with a depth of 10
    // counter 12 reads slot 2.
    Document.UndoStep(options.UndoCounter % Document.UndoDepth());
    RestoreSelectionFlags(Document, flags);
    CmRefresh();
}

void TOpticalEditor::CmSelect()
{
    if (Document.SurfaceCount() == 0) {
        MessageBeep(MB_SIMPLEBEEP);
        return;
    }
    if (ToolState.ToolMode == ModeZoom)
        CmSelectZoom();
    // SwitchTool leaves the menu check mark alone, so the next line still sees the state before
    // this click and can invert it.
    SwitchTool(ToolState, this, SelectCommand, 0);
    const bool down = !SelectToolActive();
    if (ToolState.ToolsPalette)
        ToolState.ToolsPalette->SetButtonState(SelectCommand, down ? TButtonGadget::Down : TButtonGadget::Up);
    if (down) {
        ToolState.ToolMode = ModeSelect;
    } else {
        ToolState.ToolMode = ModeHover;
        Canvas->EnableSelection(false);
        DrawRays(Document, *Canvas);
        ToolState.ActiveTool = 0;
    }
    SetMenuCheck(SelectCommand, down);
}

void TOpticalEditor::CmDelete()
{
    if (Document.SurfaceCount() == 0) {
        MessageBeep(MB_SIMPLEBEEP);
        return;
    }
    Canvas->EnableSelection(false);
    Document.DeleteSelected(Canvas);
    Document.StoreConfiguration(-1);
    // Saved after the deletion, so the step holds the system without the deleted elements.
    Document.SaveUndoStep("Delete element");
    UpdateUndoMenu();
    SwitchTool(ToolState, this, 0, 0);
    ToolState.ToolMode = ModeHover;
    SetMenuCheck(SelectCommand, false);
    CmRefresh();
}

void TOpticalEditor::CmCut()
{
    TSystemImage& clipboard = RenewElementClipboard();
    Document.CutSelected(clipboard, Canvas);
    Canvas->EnableSelection(false);
    CmRefresh();
    Document.SaveUndoStep("Cut element");
    // CmSelect toggles, so without this test it would switch the tool on.
    if (SelectToolActive())
        CmSelect();
    UpdateUndoMenu();
}

void TOpticalEditor::CmCopy()
{
    TSystemImage& clipboard = RenewElementClipboard();
    Canvas->EnableSelection(false);
    Document.CopySelected(clipboard, Canvas);
    if (SelectToolActive())
        CmSelect();
    // Cleared before UpdateUndoMenu, which greys Delete, Cut, Copy and Flip by this flag.
    Document.SelectionActive = 0;
    UpdateUndoMenu();
}

void TOpticalEditor::CmEditAsTable()
{
    if (ToolState.ToolMode == ModeZoom)
        CmSelectZoom();
    CmTableEditor();
}
