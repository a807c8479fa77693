#include "editor/canvas.h"

#include "platform/gdi/gdi.h"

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

void TEditGraph::MakeScrollBars(int w, int h)
{
    VScrollBar = new TScrollBar(this, VerticalBarId, w - 16, 0, 16, h, false);
    HScrollBar = new TScrollBar(this, HorizontalBarId, 0, h - 16, w, 16, true);
    VScrollBar->Attr.Style &= ~WS_VISIBLE;
    HScrollBar->Attr.Style &= ~WS_VISIBLE;
}

void TEditGraph::SetupWindow()
{
    TGGraph::SetupWindow();
    ResetSelection();
    EnableSelection(false);
    UpdateScrollBars();
}

COLORREF TEditGraph::OutlineColor() const
{
    return COLORREF(GetBackgroundColor()) == RGB(255, 255, 255) ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

void TEditGraph::UpdateScrollBars()
{
    for (TScrollBar* bar : {VScrollBar, HScrollBar})
        if (bar && bar->GetHandle())
            bar->ShowWindow(SW_HIDE);
}

double TEditGraph::PixelsPerInch() const { return GetDeviceCaps(plat::ScreenDC(), LOGPIXELSX); }

void TEditGraph::Draw(TSystemImage& document, COLORREF, COLORREF, COLORREF, int clear)
{
    Document = &document;
    if (clear)
        Clear();
    ShowImage();
}

void TEditGraph::MoveSelected(TSystemImage& document, int, POINT, COLORREF single, COLORREF lines,
                              COLORREF fill, int flag)
{
    Draw(document, single, lines, fill, flag);
}
