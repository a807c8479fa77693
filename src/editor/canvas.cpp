#include "editor/canvas.h"

#include "platform/gdi/gdi.h"

TEditGraph::TEditGraph(TWindow* parent, int x, int y, int w, int h, DWORD style, COLORREF bk)
    : TWindow(parent), background(bk)
{
    Attr.Style = style | WS_CHILD | WS_CLIPCHILDREN;
    Attr.X = x, Attr.Y = y, Attr.W = w, Attr.H = h;
    VScrollBar = new TScrollBar(this, VerticalBarId, w - 16, 0, 16, h, false);
    HScrollBar = new TScrollBar(this, HorizontalBarId, 0, h - 16, w, 16, true);
    VScrollBar->Attr.Style &= ~WS_VISIBLE;
    HScrollBar->Attr.Style &= ~WS_VISIBLE;
    ResizeImage(w, h);
}

TEditGraph::~TEditGraph() { ReleaseImage(); }

void TEditGraph::SetupWindow()
{
    TWindow::SetupWindow();
    selection = false;
    UpdateScrollBars();
}

void TEditGraph::ReleaseImage()
{
    if (!imageDc)
        return;
    SelectObject(imageDc, oldImage);
    DeleteObject(image);
    DeleteDC(imageDc);
    imageDc = nullptr;
    image = nullptr;
}

void TEditGraph::ResizeImage(int w, int h)
{
    if (w < 1)
        w = 1;
    if (h < 1)
        h = 1;
    if (imageDc && w == imageWidth && h == imageHeight)
        return;
    ReleaseImage();
    imageDc = CreateCompatibleDC(nullptr);
    image = CreateBitmap(w, h, 1, 32, nullptr);
    oldImage = SelectObject(imageDc, image);
    imageWidth = w;
    imageHeight = h;
    Clear();
}

COLORREF TEditGraph::OutlineColor() const
{
    return background == RGB(255, 255, 255) ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

void TEditGraph::Clear()
{
    HBRUSH brush = CreateSolidBrush(background);
    RECT all{0, 0, imageWidth, imageHeight};
    FillRect(imageDc, &all, brush);
    DeleteObject(brush);
}

void TEditGraph::ShowImage()
{
    if (GetHandle())
        Invalidate(false);
}

void TEditGraph::Paint(TDC& dc, bool, TRect&)
{
    BitBlt(dc, 0, 0, imageWidth, imageHeight, imageDc, 0, 0, SRCCOPY);
    // Beyond the image: the background.
    const TRect client = GetClientRect();
    if (client.right > imageWidth || client.bottom > imageHeight) {
        HBRUSH brush = CreateSolidBrush(background);
        RECT right{imageWidth, 0, client.right, client.bottom};
        RECT below{0, imageHeight, imageWidth, client.bottom};
        FillRect(dc, &right, brush);
        FillRect(dc, &below, brush);
        DeleteObject(brush);
    }
}

void TEditGraph::UpdateScrollBars()
{
    if (VScrollBar && VScrollBar->GetHandle())
        VScrollBar->ShowWindow(SW_HIDE);
    if (HScrollBar && HScrollBar->GetHandle())
        HScrollBar->ShowWindow(SW_HIDE);
}

double TEditGraph::PixelsPerInch() const
{
    return GetDeviceCaps(plat::ScreenDC(), LOGPIXELSX);
}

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
