/*
 * Lets the user draw and move a selection rectangle over a graph with the left mouse button. A
 * press outside the rectangle starts a new one, a press inside grabs it, and moves then resize or
 * shift it until the button is released. The outline is drawn in XOR, so the handlers draw it once
 * at the old coordinates to erase it and again after the change. The position of anchor_ relative
 * to selection_ decides between resizing and shifting.
 */
#include "graphics/rubber_band.h"

DEFINE_RESPONSE_TABLE1(TGGraph, TGraph)
    EV_GRAPH_MOUSE(WM_MOUSEMOVE, EvMouseMove),
    EV_GRAPH_MOUSE(WM_LBUTTONDOWN, EvLButtonDown),
    EV_GRAPH_MOUSE(WM_LBUTTONUP, EvLButtonUp),
END_RESPONSE_TABLE;

TGGraph::TGGraph(TWindow* parent, unsigned style, TColor background, TOPalette* palette,
                 TModule* module)
    : TGraph(parent, style, background, palette, module)
{
    ResetSelection();
}

TGGraph::TGGraph(TWindow* parent, int x, int y, int w, int h, unsigned style, TColor background,
                 TOPalette* palette, TModule* module)
    : TGraph(parent, x, y, w, h, style, background, palette, module)
{
    ResetSelection();
}

TGGraph::TGGraph(TWindow* parent, int resourceId, TColor background, unsigned style,
                 TOPalette* palette, TModule* module)
    : TGraph(parent, resourceId, background, style, palette, module)
{
    ResetSelection();
}

TGGraph::TGGraph(TWindow* parent, int resourceId, int x, int y, int w, int h, TColor background,
                 unsigned style, TOPalette* palette, TModule* module)
    : TGraph(parent, resourceId, x, y, w, h, background, style, palette, module)
{
    ResetSelection();
}

void TGGraph::SetupWindow()
{
    TGraph::SetupWindow();
    // A rectangle set before this point is lost, while the selecting_ flag is left as it was.
    selection_ = TRect(0, 0, 0, 0);
}

void TGGraph::ResetSelection()
{
    dragging_ = 0;
    selecting_ = 0;
}

void TGGraph::EnableSelection(bool on)
{
    // Erasing works only at the coordinates of the visible outline, so this comes before the
    // rectangle is cleared.
    DrawSelection();
    selecting_ = on ? 1 : 0;
    if (!on)
        selection_ = TRect(0, 0, 0, 0);
}

void TGGraph::SetSelectionRect(int left, int top, int right, int bottom)
{
    selecting_ = 1;
    selection_ = TRect(left, top, right, bottom);
    DrawSelection();
}

// The outline in XOR with a white dotted pen, on every draw target and
// clipped to the plot area. Four LineTos touch each corner once, so a
// second call restores every pixel.
void TGGraph::DrawSelection()
{
    // The former mode is put back at the end, so that later drawing is not combined by XOR.
    const int previous = SetROP2(R2_XORPEN);
    SetPen(PS_DOT, 1, TColor::White);
    const TRect& r = selection_;
    LineToPixel(r.left, r.top, false);
    LineToPixel(r.right, r.top, true);
    LineToPixel(r.right, r.bottom, true);
    LineToPixel(r.left, r.bottom, true);
    LineToPixel(r.left, r.top, true);
    RestorePens();
    SetROP2(previous);
}

bool TGGraph::Inside(const TPoint& p) const
{
    // Left and top belong to the rectangle, right and bottom do not, so an empty rectangle
    // contains no point.
    return p.x >= selection_.left && p.x < selection_.right && p.y >= selection_.top &&
           p.y < selection_.bottom;
}

void TGGraph::EvLButtonDown(UINT modKeys, TPoint& point)
{
    TGraphWindow::EvLButtonDown(modKeys, point);
    if (!selecting_)
        return;
    dragging_ = 1;
    const TPoint p = point - GetPlotOrigin();
    if (Inside(p)) {
        anchor_ = p;
        return;
    }
    DrawSelection();
    selection_ = TRect(p.x, p.y, p.x, p.y);
    // One pixel up and left of the corner is outside the rectangle, which makes EvMouseMove
    // resize. A press at (40, 30) sets the anchor to (39, 29), and a move to (60, 50) gives the
    // rectangle 40, 30, 60, 50.
    anchor_ = p.OffsetBy(-1, -1);
}

void TGGraph::EvMouseMove(UINT modKeys, TPoint& point)
{
    TGraphWindow::EvMouseMove(modKeys, point);
    if (!selecting_ || !dragging_)
        return;
    DrawSelection();
    const TPoint p = point - GetPlotOrigin();
    if (Inside(anchor_)) {
        selection_.Offset(p.x - anchor_.x, p.y - anchor_.y);
        // The anchor moves with the rectangle, so it stays inside and the next move shifts again
        // by the new distance only.
        anchor_ = p;
    } else {
        selection_.right = p.x;
        selection_.bottom = p.y;
    }
    DrawSelection();
}

void TGGraph::EvLButtonUp(UINT modKeys, TPoint& point)
{
    TGraphWindow::EvLButtonUp(modKeys, point);
    // Only the drag ends; the rectangle and its outline stay.
    if (selecting_)
        dragging_ = 0;
}

TGGraph* CreateGGraph(TWindow* parent, unsigned style, TColor background, TOPalette* palette,
                      TModule* module)
{
    // The constructors take no title, so it is passed separately, here as null.
    return graphics::CreateAndShow<TGGraph>(nullptr, parent, style, background, palette, module);
}

TGGraph* CreateGGraph(TWindow* parent, int x, int y, int w, int h, unsigned style,
                      TColor background, TOPalette* palette, TModule* module)
{
    return graphics::CreateAndShow<TGGraph>(nullptr, parent, x, y, w, h, style, background, palette, module);
}

TGGraph* CreateGGraph(TWindow* parent, const char* title, unsigned style, TColor background,
                      TOPalette* palette, TModule* module)
{
    return graphics::CreateAndShow<TGGraph>(title, parent, style, background, palette, module);
}

TGGraph* CreateGGraph(TWindow* parent, const char* title, int x, int y, int w, int h,
                      unsigned style, TColor background, TOPalette* palette, TModule* module)
{
    return graphics::CreateAndShow<TGGraph>(title, parent, x, y, w, h, style, background, palette, module);
}
