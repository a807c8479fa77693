// The insertion commands: Paste, New Single Surface and New Element, and the
// interactive placement they share. The placement pumps the main window's
// messages while the user picks the element to insert after and then clicks
// where the new top goes; Esc, or the command's button pressed again, ends
// it.
#include <cstdlib>

#include "core/winutil.h"
#include "editor/document_view.h"
#include "editor/insert_element.h"
#include "editor/optical_editor.h"
#include "editor/palettes.h"
#include "editor/view_commands.h"
#include "platform/user/cursor.h"
#include "platform/user/menu.h"
#include "platform/user/msgbox.h"
#include "platform/user/queue.h"

namespace {

constexpr UINT NewElementCommand = 10115;
constexpr UINT NewSurfaceCommand = 10120;
constexpr int PastePage = 5;
constexpr int NewElementPage = 0;

const char* const PlacementStatus =
    "Specify the previous element or surface, then - position of top of a new element";
const char* const PlacementHelp =
    "       Select, please,\nthe preceding element or surface,\nand then set position of the new element";

const char* PlacementCursor(int kind)
{
    switch (std::abs(kind)) {
    case 1: return "SingleSurface_Cur";
    case 2: return "SingleLens_Cur";
    default: return "DoubleLens_Cur";
    }
}

// The last surface of the document's current element; null when no element
// is current (a frame drawn with the Select tool makes none current).
const TSurface* LastSurfaceOfCurrentElement(const TSystemImage& doc)
{
    const int e = doc.CurrentElement;
    return e >= 0 && e < doc.ElementCount() ? doc.Elements.data[e].Last() : nullptr;
}

}  // namespace

bool TOpticalEditor::ToolsButtonDown(UINT id) const
{
    if (const TToolsBox* tools = ToolState.ToolsPalette)
        return tools->GetButtonState(int(id)) == TButtonGadget::Down;
    return (GetMenuState(Menu(), id, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

void TOpticalEditor::SetInsertButton(UINT id, bool down, bool check)
{
    SetToolsButton(*this, int(id), down);
    if (check || !ToolState.ToolsPalette)
        SetMenuCheck(id, down);
}

void TOpticalEditor::CmPaste()
{
    if (!ElementClipboard || ElementClipboard->SurfaceCount() == 0)
        return;
    SetInsertButton(NewElementCommand, true, false);
    TInsertedElementInfo info;
    if (InsertInteractively(-1, &info))
        RunElementFolder(info, PastePage);
    if (MainEditor != this)
        return;
    Document.SaveUndoStep("Paste element");
    CmRefresh();
    SetInsertButton(NewElementCommand, false, false);
}

void TOpticalEditor::CmNewSingleSurface()
{
    const bool down = !ToolsButtonDown(NewSurfaceCommand);
    SetInsertButton(NewSurfaceCommand, down, true);
    if (!down) {
        MessageQueue.End(true);
        SetArrowCursor();
        return;
    }
    if (ToolsButtonDown(NewElementCommand))
        CmNewElement();
    InsertInteractively(1, nullptr);
    if (MainEditor != this)
        return;
    SetInsertButton(NewSurfaceCommand, false, true);
    Document.SaveUndoStep("Insert single surface");
    UpdateUndoMenu();
    SetArrowCursor();
}

void TOpticalEditor::CmNewElement()
{
    const bool down = !ToolsButtonDown(NewElementCommand);
    SetInsertButton(NewElementCommand, down, true);
    if (!down) {
        MessageQueue.ProcessMessages();
        MessageQueue.End(true);
        SetArrowCursor();
        return;
    }
    if (ToolsButtonDown(NewSurfaceCommand))
        CmNewSingleSurface();
    TInsertedElementInfo info;
    if (InsertInteractively(-1, &info))
        RunElementFolder(info, NewElementPage);
    if (MainEditor != this)
        return;
    Document.Prepare();
    Document.BuildElements(0);
    SetInsertButton(NewElementCommand, false, true);
    SetArrowCursor();
    CmRefresh();
}

void TOpticalEditor::RunElementFolder(const TInsertedElementInfo& info, int startPage)
{
    if (Services().ElementFolder) {
        Services().ElementFolder(*this, info, startPage);
        return;
    }
    // The folder's Cancel: the placeholder goes again.
    Canvas->EnableSelection(false);
    Document.DeleteSurface(info.PrecedingSurface + 1);
    Document.Prepare();
    Document.BuildElements(0);
    Document.SelectionActive = 0;
    Document.CurrentElement = Document.CurrentSurface = -1;
}

bool TOpticalEditor::WaitForFrame(bool framed)
{
    for (;;) {
        // A command run from the pump may have ended it (a nested placement).
        if (MainEditor != this || !MessageQueue.ProcessMessages() || MainEditor != this ||
            MessageQueue.Count() <= 0)
            return false;
        if ((Canvas->IsSelectionEnabled() != 0) == framed)
            return true;
        WaitMessage();
    }
}

int TOpticalEditor::CancelPlacement()
{
    if (MainEditor == this) {
        SetArrowCursor();
        EnableToolsButton(*this, CmSelectTool, true);
    }
    ToolState.ToolMode = ModeHover;
    return 0;
}

int TOpticalEditor::InsertInteractively(int kind, TInsertedElementInfo* info)
{
    EnableToolsButton(*this, CmSelectTool, false);
    ShowStatusText(PlacementStatus);
    if (!Canvas->IsSelectionEnabled())
        MessageBox(GetHandle(), PlacementHelp, "Help", MB_OK | MB_ICONINFORMATION);
    MessageQueue.Begin();
    if (!WaitForFrame(true))
        return CancelPlacement();
    // The surface is kept, not its index: a command run during the second
    // wait may change the list.
    const TSurface* preceding = LastSurfaceOfCurrentElement(Document);
    SetCursor(LoadCursor(nullptr, PlacementCursor(kind)));
    if (!WaitForFrame(false))
        return CancelPlacement();
    Canvas->EnableSelection(false);
    DrawRays(Document, *Canvas);
    MessageQueue.ProcessMessages();
    MessageQueue.End(true);
    if (MainEditor != this)
        return CancelPlacement();
    EnableToolsButton(*this, CmSelectTool, true);

    double x = 0, y = 0;
    const POINT click{Document.DragStartX, Document.DragStartY};
    Canvas->PixelToWorld(click.x, click.y, x, y);
    const int p = preceding ? Document.IndexOfSurface(preceding) : -1;
    if (p < 0 || p >= Document.SurfaceCount()) {
        MessageBeep(MB_SIMPLEBEEP);
        return 0;
    }
    TInsertedElementInfo own;
    InsertPlaceholderSurfaces(Document, kind, p, x, y, info ? *info : own);
    Document.SelectionActive = 1;
    Canvas->MoveSelected(Document, 0, click, SelectionYellow, SelectionYellow, SelectionNavy, 0);
    // The table editor shows the new surface: opened when closed (its
    // command would close an open one), else refilled.
    if (kind > 0 && !TableEditorFolder)
        CmTableEditor();
    else if (kind > 0 && Services().RefreshPages)
        Services().RefreshPages(TableEditorFolder);
    return 1;
}
