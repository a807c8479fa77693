/*
 * Turns mouse, keyboard, scroll bar and pop-up menu input on the drawing canvas into zooming,
 * panning, selecting and moving in the document. Tools->ToolMode decides what a left drag means:
 * the press prepares it, the moves follow it and the release commits it. The drag start and the
 * view bounds are kept in the document, so a press has to come before the moves that measure from
 * it. Cursor keys move the real pointer and Shift stands in for the left button, so key drags run
 * through the mouse handlers. Scrolling relies on the view and extent UpdateScrollBars stored
 * last.
 */
#include "editor/canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/document_view.h"
#include "editor/edit_surfaces.h"
#include "editor/optical_editor.h"
#include "editor/quick_tables.h"
#include "editor/services.h"
#include "platform/gdi/gdi.h"
#include "platform/user/cursor.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"

// 1 from a key press seen with Ctrl held until Ctrl comes up or the focus goes. It is needed
// because EvKeyDown clears Ctrl in the keyboard state, so GetKeyState can no longer tell.
int CtrlKeyFlag = 0;
// 1 while Shift stands in for the left button; HoverAndDisplace then measures a drag without
// MK_LBUTTON.
int KeyDragFlag = 0;

namespace {

constexpr double ScrollUnit = 0.1;  // mm
// Counted in scroll units, so an extent above 3000 mm is cut to this range.
constexpr double ScrollLimit = 30000;

// Clamps while still a double, since converting an out-of-range double to int is undefined.
int Clamped(double v, double low, double high) { return int(std::clamp(std::trunc(v), low, high)); }

// For an extent from -50 to 150 with the view centred at 50, centreFromLow is 100: the range is
// 2000, the position 1000 and the page 200, a tenth of the range. The page is at least 1, even for
// a tiny extent.
TScrollSetting Setting(double low, double high, double centreFromLow)
{
    const double width = high - low;
    return TScrollSetting{Clamped(width / ScrollUnit, 0, ScrollLimit), Clamped(centreFromLow / ScrollUnit, 0, ScrollLimit),
                          Clamped(std::fabs(width), 1, ScrollLimit)};
}

// Zero counts as positive, so a perfectly flat drag is shaped downwards or to the right.
int Sign(int v) { return v < 0 ? -1 : 1; }

void SetCanvasCursor(LPCSTR name) { SetCursor(LoadCursor(nullptr, name)); }

bool KeyDown(int key) { return GetKeyState(key) < 0; }

// The pop-up menu's items: text, command, greyed, checked.
struct TPopupItem {
    std::string text;
    // 0 marks a separator.
    UINT id;
    bool grey = false;
    bool checked = false;
};

}  // namespace

TScrollLayout ScrollBarLayout(double extXmin, double extXmax, double extYmin, double extYmax, double viewXmin,
                              double viewXmax, double viewYmin, double viewYmax)
{
    TScrollLayout layout;
    // The widths alone decide, and both bars are shown or hidden together. A NaN bound fails the
    // comparison and leaves the bars hidden.
    if (!(extXmax - extXmin > viewXmax - viewXmin))
        return layout;
    layout.Shown = true;
    layout.Horizontal = Setting(extXmin, extXmax, (viewXmin + viewXmax) / 2 - extXmin);
    // World y grows upwards but a scroll bar counts from its top, so the position is the distance
    // from Ymax down to the view's centre. EvVScrollBar reverses this.
    layout.Vertical = Setting(extYmin, extYmax, extYmax - (viewYmin + viewYmax) / 2);
    return layout;
}

// Gives the dragged rectangle the proportions of a w by h area, keeping its first corner. On a 400
// by 300 canvas a drag of 200 by 50 compares 200 * 300 with 50 * 400, keeps the width and gets the
// height 200 * 300 / 400 = 150.
TRect ShapeZoomRect(const TRect& r, int w, int h)
{
    // An area without width or height has no proportions to follow and would make a division by
    // zero below.
    if (w <= 0 || h <= 0)
        return r;
    const double dx = r.right - r.left, dy = r.bottom - r.top;
    TRect shaped = r;
    // The larger relative extent is kept as dragged; the other follows it.
    if (std::fabs(dx) * h >= std::fabs(dy) * w)
        shaped.bottom = r.top + Sign(int(dy)) * Clamped(std::fabs(dx) * h / w, 0, 1e9);
    else
        shaped.right = r.left + Sign(int(dx)) * Clamped(std::fabs(dy) * w / h, 0, 1e9);
    return shaped;
}

// A pop-up item that can be grey or checked has a CePopupItem entry besides its CmPopupCommand
// one; a new item of that kind needs both.
DEFINE_RESPONSE_TABLE1(TEditGraph, TGGraph)
    EV_GRAPH_MOUSE(WM_LBUTTONDOWN, EvLButtonDown),
    EV_GRAPH_MOUSE(WM_LBUTTONUP, EvLButtonUp),
    EV_WM_RBUTTONDOWN,
    EV_GRAPH_MOUSE(WM_MOUSEMOVE, EvMouseMove),
    EV_WM_KEYDOWN,
    EV_WM_KEYUP,
    EV_WM_KILLFOCUS,
    EV_WM_SIZE,
    EV_COMMAND(CM_GRAPH_BACKGROUND_COLOR, CmBackgroundColor),
    EV_COMMAND(CM_GRAPH_DUPLICATE, CmDuplicate),
    EV_CHILD_NOTIFY_ALL_CODES(TEditGraph::HorizontalBarId, EvHScrollBar),
    EV_CHILD_NOTIFY_ALL_CODES(TEditGraph::VerticalBarId, EvVScrollBar),
    EV_COMMAND_AND_ID(10180, CmPopupCommand),
    EV_COMMAND_AND_ID(10035, CmPopupCommand),
    EV_COMMAND_AND_ID(10025, CmPopupCommand),
    EV_COMMAND_AND_ID(10020, CmPopupCommand),
    EV_COMMAND_AND_ID(10030, CmPopupCommand),
    EV_COMMAND_AND_ID(10176, CmPopupCommand),
    EV_COMMAND_AND_ID(13036, CmPopupCommand),
    EV_COMMAND_AND_ID(13056, CmPopupCommand),
    EV_COMMAND_AND_ID(13047, CmPopupCommand),
    EV_COMMAND_AND_ID(13151, CmPopupCommand),
    EV_COMMAND_AND_ID(13152, CmPopupCommand),
    EV_COMMAND_ENABLE(10035, CePopupItem),
    EV_COMMAND_ENABLE(10025, CePopupItem),
    EV_COMMAND_ENABLE(10030, CePopupItem),
    EV_COMMAND_ENABLE(10176, CePopupItem),
    EV_COMMAND_ENABLE(10020, CePopupItem),
    EV_COMMAND_ENABLE(13036, CePopupItem),
    EV_COMMAND_ENABLE(13047, CePopupItem),
    EV_COMMAND_ENABLE(13056, CePopupItem),
END_RESPONSE_TABLE;

TEditGraph::TEditGraph(TWindow* parent, int x, int y, int w, int h, unsigned style, TColor background)
    : TGGraph(parent, x, y, w, h, style, background)
{
    MakeScrollBars(w, h);
}

TEditGraph::TEditGraph(TWindow* parent, int resourceId, int x, int y, int w, int h, TColor background,
                       unsigned style)
    : TGGraph(parent, resourceId, x, y, w, h, background, style)
{
    MakeScrollBars(w, h);
}

// Makes the two bars as children along the right and bottom edges, leaving the corner between them
// free. They start without WS_VISIBLE because UpdateScrollBars decides when they appear.
void TEditGraph::MakeScrollBars(int w, int h)
{
    const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    VScrollBar = new TScrollBar(this, VerticalBarId, w - cx, 0, cx, h - cy, false);
    HScrollBar = new TScrollBar(this, HorizontalBarId, 0, h - cy, w - cx, cy, true);
    VScrollBar->Attr.Style &= ~WS_VISIBLE;
    HScrollBar->Attr.Style &= ~WS_VISIBLE;
}

void TEditGraph::SetupWindow()
{
    TGGraph::SetupWindow();
    ResetSelection();
    // The handlers take an enabled selection to mean that a frame is on the canvas, so it has to
    // start disabled.
    EnableSelection(false);
    for (TScrollBar* bar : {VScrollBar, HScrollBar})
        if (bar && bar->GetHandle())
            bar->ShowWindow(SW_HIDE);
}

void TEditGraph::Destroy(int retVal)
{
    // The bars go before the base class destroys the canvas. Each pointer is set to null because
    // other handlers test it, and a second call then finds nothing to delete.
    for (TScrollBar** bar : {&VScrollBar, &HScrollBar}) {
        if (*bar && (*bar)->GetHandle())
            (*bar)->Destroy();
        delete *bar;
        *bar = nullptr;
    }
    TGGraph::Destroy(retVal);
}

COLORREF TEditGraph::OutlineColor() const { return ContrastColor(GetBackgroundColor()); }

bool TEditGraph::ScrollBarsShown() const
{
    // One bar answers for both, as UpdateScrollBars shows and hides them as a pair.
    return HScrollBar && HScrollBar->GetHandle() && HScrollBar->IsWindowVisible();
}

// Recomputes the bars from the document's bounds and present view. It must follow each change of
// the view that is not made by the bars themselves, since ScrollTo takes the view's size from
// SavedView.
void TEditGraph::UpdateScrollBars()
{
    if (!Document)
        return;
    TSystemImage& doc = *Document;
    const double view[4] = {doc.Xmin, doc.Xmax, doc.Ymin, doc.Ymax};
    std::copy(view, view + 4, SavedView);
    // CalcBounds leaves its result in the same four fields that hold the view, so the view is
    // saved before and put back after the extent is copied. Without that, the canvas would jump to
    // the whole document.
    doc.CalcBounds();
    const double extent[4] = {doc.Xmin, doc.Xmax, doc.Ymin, doc.Ymax};
    std::copy(extent, extent + 4, Extent);
    doc.Xmin = view[0];
    doc.Xmax = view[1];
    doc.Ymin = view[2];
    doc.Ymax = view[3];
    const TScrollLayout layout = ScrollBarLayout(Extent[0], Extent[1], Extent[2], Extent[3], view[0], view[1],
                                                 view[2], view[3]);
    const std::pair<TScrollBar*, TScrollSetting> bars[2] = {{HScrollBar, layout.Horizontal},
                                                            {VScrollBar, layout.Vertical}};
    for (const auto& [bar, setting] : bars) {
        if (!bar || !bar->GetHandle())
            continue;
        if (!layout.Shown) {
            bar->ShowWindow(SW_HIDE);
            continue;
        }
        bar->SetRange(0, setting.Range);
        bar->SetPosition(setting.Position);
        bar->PageMagnitude = setting.Page;
        bar->LineMagnitude = 1;
        bar->ShowWindow(SW_SHOW);
    }
}

double TEditGraph::PixelsPerInch() const { return GetDeviceCaps(plat::ScreenDC(), LOGPIXELSX); }

// The quick decenter and tilt tables, when open, show the drag's shift and
// turn.
void TEditGraph::ShowShift(double dx, double dy)
{
    if (MainEditor && MainEditor->DecenterTable)
        MainEditor->DecenterTable->ShowPosition(dx, dy);
}

void TEditGraph::ShowRotation(double dGamma)
{
    if (MainEditor && MainEditor->TiltTable)
        MainEditor->TiltTable->ShowAngles(dGamma);
}

void TEditGraph::Draw(TSystemImage& document, COLORREF single, COLORREF lines, COLORREF fill, int full)
{
    ::Draw(document, *this, TColor(single), TColor(lines), TColor(fill), full);
}

void TEditGraph::MoveSelected(TSystemImage& document, int phase, POINT point, COLORREF single, COLORREF lines,
                              COLORREF fill, int redraw)
{
    ::MoveSelected(document, *this, phase, point, TColor(single), TColor(lines), TColor(fill), redraw);
}

// The canvas's own redraw: the whole document in the outline colour.
void TEditGraph::Redraw()
{
    const COLORREF outline = OutlineColor();
    Draw(*Document, outline, outline, EditorBlue, 1);
}

// Drops the selection and resets what displays it: the image, the quick tables, the undo menu and
// the table pages. The mode goes back to selecting while the select tool is active, otherwise to
// hovering.
void TEditGraph::Deselect()
{
    EnableSelection(false);
    DrawRays(*Document, *this);
    Document->SelectionActive = 0;
    ShowImage();
    ShowShift(0, 0);
    ShowRotation(0);
    if (MainEditor)
        MainEditor->UpdateUndoMenu();
    if (TableEditorFolder && Services().RefreshPages)
        Services().RefreshPages(TableEditorFolder);
    if (Tools)
        Tools->ToolMode = Tools->ActiveTool == CmSelectTool ? ModeSelect : ModeHover;
}

void TEditGraph::EvLButtonDown(UINT modKeys, TPoint& point)
{
    // Copied first, so the base handler gets the point as it arrived, without the scroll offset
    // added below.
    TPoint received = point;
    if (Document) {
        const TPoint p = point + GetScrollPosition();
        Document->DragStartX = p.x;
        Document->DragStartY = p.y;
        // A press outside the frame gives up the selection. This has to precede PressInMode,
        // because Deselect changes the mode that PressInMode switches on.
        if (IsSelectionEnabled() && !GetSelection().Contains(p - GetPlotOrigin()))
            Deselect();
        if (Tools)
            PressInMode(p);
    }
    // The base handler comes last and so finds the selection and draw targets as PressInMode left
    // them.
    TGGraph::EvLButtonDown(modKeys, received);
}

void TEditGraph::PressInMode(const TPoint& p)
{
    switch (Tools->ToolMode) {
    case ModeHover:
        SetCanvasCursor("MoveField_Cur");
        break;
    case ModeSelect:
    case ModeZoom:
        if (!IsSelectionEnabled())
            EnableSelection(true);
        SetDrawTargets(gwDrawImage | gwDrawScreen);
        break;
    case ModeMoveSelection:
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        ShowShift(0, 0);
        ShowRotation(0);
        // A framed selection had its phase 0 in ReleaseSelect, so only an element picked by
        // hovering starts its move here.
        if (!IsSelectionEnabled()) {
            MoveSelected(*Document, 0, p, SelectionYellow, SelectionYellow, SelectionNavy, 0);
            if (MainEditor)
                MainEditor->CmRefresh();
        }
        break;
    }
}

void TEditGraph::EvLButtonUp(UINT modKeys, TPoint& point)
{
    // The base handler goes first, so the release methods read the selection rectangle as it
    // leaves it.
    TGGraph::EvLButtonUp(modKeys, point);
    if (!Document || !Tools)
        return;
    switch (Tools->ToolMode) {
    case ModeHover:
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        break;
    case ModeMoveSelection:
        ReleaseMove(point);
        break;
    case ModeSelect:
        ReleaseSelect(point);
        break;
    case ModeZoom:
        ReleaseZoom();
        break;
    }
}

void TEditGraph::ReleaseMove(const TPoint& p)
{
    // A release at the stored start is a click, not a move, and must not add an undo step.
    if (p.x == Document->DragStartX && p.y == Document->DragStartY)
        return;
    Document->Moved = 1;
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // Phase 3 finishes the move that phase 0 began. The undo step is saved after it, when the move
    // has been carried out.
    MoveSelected(*Document, 3, p, SelectionYellow, SelectionYellow, SelectionNavy, 0);
    Document->SaveUndoStep("Move select element");
    ShowShift(0, 0);
    ShowRotation(0);
    if (MainEditor)
        MainEditor->CmRefresh();
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

void TEditGraph::ReleaseSelect(const TPoint& p)
{
    const TRect r = GetSelection();
    // Only a rectangle empty in both directions is a click, which leaves select mode; a flat one
    // still goes on to SelectInRect.
    if (r.left == r.right && r.top == r.bottom) {
        if (MainEditor)
            MainEditor->CmSelect();
        Tools->ToolMode = ModeHover;
        return;
    }
    SelectInRect(*Document, *this, r);
    // Nothing was caught: the frame goes, but the mode stays at selecting so the user can drag
    // again.
    if (!Document->SelectionActive) {
        EnableSelection(false);
        return;
    }
    MoveSelected(*Document, 0, p, SelectionYellow, SelectionYellow, SelectionNavy, 0);
    Tools->ToolMode = ModeMoveSelection;
    if (MainEditor)
        MainEditor->CmRefresh();
}

void TEditGraph::ReleaseZoom()
{
    const TRect r = GetSelection();
    // Unlike in ReleaseSelect one zero side is enough to give up, since a view without width or
    // height cannot be drawn.
    if (r.left == r.right || r.top == r.bottom) {
        if (MainEditor)
            MainEditor->CmSelectZoom();
        return;
    }
    // The corners are sorted, so a drag in any direction gives the same view. Pixel y grows
    // downwards, which is why the upper corner sets Ymax and the lower one Ymin.
    const TPoint a = OffsetFromPixel(std::min(r.left, r.right), std::min(r.top, r.bottom));
    const TPoint b = OffsetFromPixel(std::max(r.left, r.right), std::max(r.top, r.bottom));
    TSystemImage& doc = *Document;
    PixelToWorld(a.x, a.y, doc.Xmin, doc.Ymax);
    PixelToWorld(b.x, b.y, doc.Xmax, doc.Ymin);
    EnableSelection(false);
    // Brings SavedView up to the new view, or the next scroll would return to the old zoom.
    UpdateScrollBars();
    Redraw();
    if (MainEditor)
        MainEditor->GetTitle();
}

void TEditGraph::EvMouseMove(UINT modKeys, TPoint& point)
{
    TGGraph::EvMouseMove(modKeys, point);
    if (!Document || !Tools)
        return;
    // These are separate tests rather than a switch because HoverAndDisplace can change the mode,
    // and the pan test has to see the new one.
    if (Tools->ActiveTool == 0 && Tools->ToolMode != ModeZoom)
        HoverAndDisplace(modKeys, point);
    // The equality means the left button alone: with Shift or Ctrl reported as well, the view does
    // not pan.
    if (Tools->ToolMode == ModeHover && modKeys == MK_LBUTTON)
        Pan(point);
    if (Tools->ToolMode == ModeZoom && modKeys == MK_LBUTTON)
        ShapeZoom();
}

void TEditGraph::HoverAndDisplace(UINT modKeys, const TPoint& p)
{
    TSystemImage& doc = *Document;
    // Hit testing stops while a button is down or a frame is on, so the selection cannot change in
    // the middle of a drag.
    if (modKeys == 0 && !IsSelectionEnabled())
        HitTest(doc, *this, p);
    Tools->ToolMode = doc.SelectionActive ? ModeMoveSelection : ModeHover;
    if (Tools->ToolMode != ModeMoveSelection)
        return;
    double dx = 0, dy = 0;
    if (modKeys == MK_LBUTTON || KeyDragFlag) {
        // The scale is in pixels per world unit: at 4, a drag of 20 pixels right and 8 up is 5 and
        // 2. The y difference is reversed because pixels count downwards.
        const TWorldScale scale = GetScale();
        dx = (p.x - doc.DragStartX) / scale.x;
        dy = (doc.DragStartY - p.y) / scale.y;
    }
    if (IsSelectionEnabled()) {
        double x = 0, y = 0;
        PixelToWorld(p.x + 1, p.y + 1, x, y);
        char text[80];
        std::snprintf(text, sizeof text, "Cursor:%8.4g, %8.4g;", x, y);
        ShowStatusText(text);
    }
    if (!doc.SelectionActive)
        return;
    // Finds the first selected surface; the index stays 0 if none is.
    int i = 0;
    for (int k = 0; k < doc.SurfaceCount(); ++k)
        if (IsSurfaceSelected(doc.Surfaces.data[k])) {
            i = k;
            break;
        }
    if (doc.Info.Coord == 0 && (dx != 0 || dy != 0) && i < doc.SurfaceCount()) {
        // The displacement as the relative coordinates of surface i see it.
        const int r = std::max(i - 1, 0);
        // Worked out by trial: the surface is shifted by the drag, its position is read back in
        // the other coordinates, and the original is restored at once. The difference c - b is
        // what the tables show, and the document's positions end as they began. Surface 0 has none
        // before it and is measured against itself.
        const DPOINT3 a = doc.GetSurfacePosition(i, r, 1), b = doc.GetSurfacePosition(i, r, 0);
        doc.SetSurfacePosition(i, r, DPOINT3{a.x + dx, a.y + dy, a.z}, 1);
        const DPOINT3 c = doc.GetSurfacePosition(i, r, 0);
        doc.SetSurfacePosition(i, r, a, 1);
        dx = c.x - b.x;
        dy = c.y - b.y;
    }
    if (dx != 0 || dy != 0)
        doc.Moved = 1;
    // While a frame is on, the tables are left alone and the status text above shows the pointer
    // instead.
    if (!IsSelectionEnabled()) {
        ShowShift(dx, dy);
        ShowRotation(0);
    }
}

// Shifts the view against the drag so the grabbed point stays under the pointer. If it was grabbed
// at x = 10 and the pointer is now at 12, Xmin and Xmax both go down by 2, and the zoom is
// unchanged.
void TEditGraph::Pan(const TPoint& p)
{
    TSystemImage& doc = *Document;
    if (p.x == doc.DragStartX && p.y == doc.DragStartY)
        return;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    PixelToWorld(doc.DragStartX, doc.DragStartY, x0, y0);
    PixelToWorld(p.x, p.y, x1, y1);
    doc.Xmin += x0 - x1;
    doc.Xmax += x0 - x1;
    doc.Ymin += y0 - y1;
    doc.Ymax += y0 - y1;
    Redraw();
    // The view has already followed the pointer up to here; without a new start the next move
    // would add the same distance again.
    doc.DragStartX = p.x;
    doc.DragStartY = p.y;
    if (ScrollBarsShown())
        UpdateScrollBars();
}

// Holds the zoom frame to the canvas's proportions during the drag, so ReleaseZoom takes a view of
// the same shape as the window.
void TEditGraph::ShapeZoom()
{
    DrawSelection();
    const TPoint client = GetClientExtent();
    const TRect shaped = ShapeZoomRect(GetSelection(), client.x, client.y);
    SetSelectionRect(shaped.left, shaped.top, shaped.right, shaped.bottom);
}

void TEditGraph::EvRButtonDown(UINT, const TPoint& point)
{
    if (!Document)
        return;
    TSystemImage& doc = *Document;
    // Deleting, cutting and copying need a framed selection; an element that is merely hovered
    // over is not enough.
    const bool framed = doc.SelectionActive && IsSelectionEnabled();
    const bool selectDown = Tools && Tools->ActiveTool == CmSelectTool;
    // The menu texts also tell whether there is a step to take: the "Can't" wording greys the item
    // below.
    const STRING undo = doc.UndoMenuText(), redo = doc.RedoMenuText();
    const std::vector<TPopupItem> items = {
        {"Refresh (ctrl-R)", 10180},
        {"", 0},
        {undo.c_str(), 10035, undo == "Can't Undo"},
        {redo.c_str(), 10025, redo == "Can't Redo"},
        {"", 0},
        {"Select", 10030, false, selectDown},
        {"Properties of selected elements", 10176, !IsSelectionEnabled()},
        {"", 0},
        {"Delete (Delete)", 10020, !framed},
        {"Cut (shift-Delete)", 13036, !framed},
        {"Copy (ctrl-Insert)", 13047, !framed},
        {"", 0},
        {"Paste (shift-Insert)", 13056, !doc.SelectionActive || !ElementClipboard},
        {"", 0},
        {"Component library", 13151},
        {"", 0},
        {"Background color", CM_GRAPH_BACKGROUND_COLOR},
        {"Duplicate", CM_GRAPH_DUPLICATE},
    };
    HMENU menu = CreatePopupMenu();
    for (const TPopupItem& item : items) {
        if (item.id == 0) {
            AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
            continue;
        }
        const UINT flags = MF_STRING | (item.grey ? UINT(MF_GRAYED) : 0u) | (item.checked ? UINT(MF_CHECKED) : 0u);
        AppendMenu(menu, flags, item.id, item.text.c_str());
        // The states are kept while the menu is up so that CePopupItem can repeat them when the
        // items are asked about, instead of losing the flags set here.
        openPopup_.push_back(TItemState{item.id, item.grey, item.checked});
    }
    TPoint at = point;
    ClientToScreen(at);
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, GetHandle(), nullptr);
    // TrackPopupMenu returns once the menu is closed. An empty list makes CePopupItem leave the
    // same ids alone when they are asked about elsewhere.
    openPopup_.clear();
    DestroyMenu(menu);
    SetFocus();  // the keys work on without a click
}

void TEditGraph::CePopupItem(TCommandEnabler& ce)
{
    for (const TItemState& item : openPopup_)
        if (item.id == ce.GetId()) {
            ce.Enable(!item.grey);
            ce.SetCheck(item.checked ? TCommandEnabler::Checked : TCommandEnabler::Unchecked);
            return;
        }
}

void TEditGraph::CmPopupCommand(UINT id)
{
    TOpticalEditor* editor = MainEditor;
    // The properties need just the document, so they are handled before the test for a main
    // window.
    if (id == 10176) {
        if (Document)
            ShowElementInfo(*Document, *this);
        return;
    }
    if (!editor)
        return;
    switch (id) {
    case 10180: editor->CmRefresh(); break;
    case 10035: editor->CmUndo(); break;
    case 10025: editor->CmRedo(); break;
    case 10020: editor->CmDelete(); break;
    case 10030: editor->CmSelect(); break;
    case 13036: editor->CmCut(); break;
    case 13056: editor->CmPaste(); break;
    case 13047: editor->CmCopy(); break;
    case 13151: editor->CmComponentLibrary(); break;
    default: break;  // 13152 does nothing
    }
}

void TEditGraph::CmBackgroundColor()
{
    TGraphWindow::CmBackgroundColor();
    // The outline colour is derived from the background, so the document has to be drawn again in
    // the new contrast.
    if (MainEditor)
        MainEditor->CmRefresh();
}

void TEditGraph::CmDuplicate()
{
    if (MainEditor) {
        // The parent and title have to be set before the base class makes the duplicate.
        SetDuplicateParent(MainEditor);
        SetDuplicateTitle((std::string(MainEditor->GetCaption()) + " (duplicate)").c_str());
    }
    TGraphWindow::CmDuplicate();
}

// Runs the canvas from the keyboard: cursor keys move the pointer, a change of Shift presses or
// releases the simulated button, and the remaining keys are editor short-cuts.
void TEditGraph::EvKeyDown(UINT key, UINT, UINT)
{
    const RECT window = GetWindowRect();
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    // Ctrl is taken out of the keyboard state and remembered in CtrlKeyFlag, which the step size
    // and the short-cuts below use.
    if (KeyDown(VK_CONTROL)) {
        BYTE state[256];
        GetKeyboardState(state);
        state[VK_CONTROL] = 0;
        SetKeyboardState(state);
        CtrlKeyFlag = 1;
    }
    const int step = CtrlKeyFlag ? 5 : 1;
    const int shift = KeyDown(VK_SHIFT) ? 1 : 0;
    // Shift differs from the drag state, so this key press only starts or ends the key drag. With
    // auto-repeat or the next key the two agree and the switch below is reached.
    if (shift != KeyDragFlag) {
        ToggleKeyDrag(cursor, window);
        return;
    }
    TOpticalEditor* editor = MainEditor;
    bool moveCursor = true;
    switch (key) {
    case VK_RIGHT: cursor.x += step; break;
    case VK_LEFT: cursor.x -= step; break;
    case VK_UP: cursor.y -= step; break;
    case VK_DOWN: cursor.y += step; break;
    case VK_HOME: cursor.x -= step; cursor.y -= step; break;
    case VK_END: cursor.x -= step; cursor.y += step; break;
    case VK_PRIOR: cursor.x += step; cursor.y -= step; break;
    case VK_NEXT: cursor.x += step; cursor.y += step; break;
    case VK_TAB:
        if (!Document || Document->ElementCount() == 0)
            return;
        NextElement(cursor, window);
        break;
    default:
        moveCursor = false;
        if (!editor)
            break;
        // Shift turns Delete into a cut.
        if (key == VK_DELETE)
            shift ? editor->CmCut() : editor->CmDelete();
        else if (key == VK_INSERT) {
            if (CtrlKeyFlag)
                editor->CmCopy();
            if (shift)
                editor->CmPaste();
        } else if (CtrlKeyFlag && key == 'Z')
            editor->CmUndo();
        else if (CtrlKeyFlag && key == 'Y')
            editor->CmRedo();
        else if (CtrlKeyFlag && key == 'A')
            editor->CmEditAnimation();
        else if (CtrlKeyFlag && key == 'R')
            editor->CmRefresh();
        else if (CtrlKeyFlag && key == 'S')
            editor->CmSaveCurrentStep();
        break;
    }
    if (!moveCursor)
        return;
    // Keeps the pointer within the canvas window, both in screen coordinates, however large the
    // step.
    cursor.x = std::clamp<LONG>(cursor.x, window.left, window.right);
    cursor.y = std::clamp<LONG>(cursor.y, window.top, window.bottom);
    // Moving the pointer brings a mouse move, so hovering and dragging follow in EvMouseMove
    // without extra code here.
    SetCursorPos(cursor.x, cursor.y);
}

// Tab: the pointer goes to the middle of the next element on its axis.
void TEditGraph::NextElement(POINT& cursor, const RECT& window)
{
    TSystemImage& doc = *Document;
    // A negative index means no current element, and Tab starts with the first; after the last it
    // wraps round to 0. The index is only read here, not stored.
    int e = doc.CurrentElement;
    if (e < 0) {
        e = 0;
    } else {
        DrawRays(doc, *this);
        EnableSelection(false);
        if (++e >= doc.ElementCount())
            e = 0;
    }
    const TOpticalElement& element = doc.Elements.data[e];
    POINT middles[2];
    int found = 0;
    // Of each end surface's three outline points the middle one is taken. An end that does not
    // yield all three is skipped.
    for (TSurface* s : {element.First(), element.Last()}) {
        POINT points[3];
        int n = 3;
        if (s && GetOutlinePoints(*s, *this, 1, points, n) && n == 3)
            middles[found++] = points[1];
    }
    // Without an outline to aim at, the pointer stays where it is.
    if (found == 0)
        return;
    // With one point found, both names refer to it and the average below is that point; with two
    // at x = 100 and 140 the pointer goes to 120.
    const POINT a = middles[0], b = middles[found - 1];
    const TPoint offset = GetScrollPosition();
    // Outline points include the scroll offset, so it is taken off before the window's corner
    // makes them screen coordinates.
    cursor.x = (a.x + b.x) / 2 - offset.x + window.left;
    cursor.y = (a.y + b.y) / 2 - offset.y + window.top;
}

// Shift pressed: a press of the left button at the pointer, so that the
// cursor keys drag; Shift released while framed: a release there.
void TEditGraph::ToggleKeyDrag(const POINT& cursor, const RECT& window)
{
    KeyDragFlag = 1 - KeyDragFlag;
    TPoint q(cursor.x - window.left, cursor.y - window.top);
    if (!IsSelectionEnabled()) {
        EvLButtonDown(MK_LBUTTON, q);
        return;
    }
    EvLButtonUp(0, q);
    // The release commits the drag; the press beyond the canvas then misses the frame, which makes
    // EvLButtonDown drop the selection.
    TPoint outside(-100, -100);
    EvLButtonDown(MK_LBUTTON, outside);
}

// A Ctrl released while another window has the focus never reaches the
// canvas: Ctrl+A, for one, opens the text editor before the key comes up.
// The flag goes with the focus, so plain keys do not act as Ctrl short-cuts
// afterwards.
void TEditGraph::EvKillFocus(HWND gained)
{
    CtrlKeyFlag = 0;
    TGGraph::EvKillFocus(gained);
}

void TEditGraph::EvKeyUp(UINT key, UINT, UINT)
{
    if (key == VK_CONTROL)
        CtrlKeyFlag = 0;
    if (key != VK_SHIFT || !IsSelectionEnabled())
        return;
    KeyDragFlag = 0;
    const RECT window = GetWindowRect();
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    TPoint q(cursor.x - window.left, cursor.y - window.top);
    EvLButtonUp(0, q);
    TPoint outside(-100, -100);
    EvLButtonDown(MK_LBUTTON, outside);
    if (!Document)
        return;
    // The press outside cleared the selection, so the element under the pointer is looked up again
    // and the mode set to match, without waiting for a mouse move.
    HitTest(*Document, *this, q);
    if (Tools)
        Tools->ToolMode = Document->SelectionActive ? ModeMoveSelection : ModeHover;
}

void TEditGraph::EvSize(UINT sizeType, const TSize& size)
{
    TGraphWindow::EvSize(sizeType, size);
    const TRect client = GetClientRect();
    const int w = client.Width(), h = client.Height();
    const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
    // A size message can come before the bars have windows, so the handles are tested. The
    // geometry has to stay the same as in MakeScrollBars.
    if (VScrollBar && VScrollBar->GetHandle())
        VScrollBar->MoveWindow(w - cx, 0, cx, h - cy, true);
    if (HScrollBar && HScrollBar->GetHandle())
        HScrollBar->MoveWindow(0, h - cy, w - cx, cy, true);
}

// Centres the view on a world position without changing its size; a NaN leaves that axis alone.
// With a saved view from 0 to 40, a centre of 30 gives 10 to 50.
void TEditGraph::ScrollTo(double centreX, double centreY)
{
    TSystemImage& doc = *Document;
    const double halfW = (SavedView[1] - SavedView[0]) / 2, halfH = (SavedView[3] - SavedView[2]) / 2;
    if (!std::isnan(centreX)) {
        doc.Xmin = centreX - halfW;
        doc.Xmax = centreX + halfW;
    }
    if (!std::isnan(centreY)) {
        doc.Ymin = centreY - halfH;
        doc.Ymax = centreY + halfH;
    }
    Redraw();
    for (TScrollBar* bar : {HScrollBar, VScrollBar})
        if (bar && bar->GetHandle())
            bar->Invalidate();
}

// Reverses the position made in Setting: 1000 units with the extent starting at -50 give the
// centre 1000 * 0.1 - 50 = 50.
void TEditGraph::EvHScrollBar(UINT)
{
    if (Document && HScrollBar)
        ScrollTo(HScrollBar->GetPosition() * ScrollUnit + Extent[0], NAN);
}

// Counts down from the top of the extent: with Ymax at 80, position 300 gives the centre 80 - 30 =
// 50.
void TEditGraph::EvVScrollBar(UINT)
{
    if (Document && VScrollBar)
        ScrollTo(NAN, Extent[3] - VScrollBar->GetPosition() * ScrollUnit);
}
