/*
 * Shows a TODib in a scrolling window and keeps that image as the master copy of what is drawn.
 * Drawing takes one of three ways, noted in state_: into an image given to SetDib (1), on the
 * window after BeginWindowDraw (2), or in the DC from CreateMemoryDC (3). ShowImage ends each of
 * them, reads window or memory pixels back into the image and returns state_ to 0. EvPaint
 * repaints from the image alone, through the private DC that SetupWindow obtains.
 */
#include "graphics/fast_dib.h"

#include <algorithm>

#include "graphics/bitmap.h"
#include "platform/user/msgbox.h"
#include "platform/user/scroller.h"

TSize FastWindowSize(DWORD style, int w, int h, const TSize& image)
{
    RECT r{0, 0, w, h};
    AdjustWindowRect(&r, style, FALSE);
    TSize size(r.right - r.left, r.bottom - r.top);
    // A view narrower than the image needs a horizontal bar, which costs height; a view lower than
    // it needs a vertical bar, which costs width. A 200 by 300 view of a 400 by 300 image gets the
    // horizontal one only.
    if (w < image.cx)
        size.cy += GetSystemMetrics(SM_CYHSCROLL);
    if (h < image.cy)
        size.cx += GetSystemMetrics(SM_CXVSCROLL);
    return size;
}

DEFINE_RESPONSE_TABLE1(TFastGraph, TWindow)
    EV_WM_SIZE,
    EV_WM_PAINT,
END_RESPONSE_TABLE;

// The scroller's range is the image size: it keeps positions within range
// minus page, so the view scrolls by image size minus client size.
TFastGraph::TFastGraph(TWindow* parent, const char* title, int x, int y, int w, int h, int imageWidth,
                       int imageHeight, DWORD style, COLORREF background, TOPalette* palette)
    : TWindow(parent, title),
      imageWidth_(imageWidth),
      imageHeight_(imageHeight),
      palette_(palette),
      background_(background)
{
    // Must come before ClientToWindowSize, which reads Attr.Style. AdjustWindowRect leaves scroll
    // bars out of its result, so FastWindowSize adds them itself.
    Attr.Style = style | WS_HSCROLL | WS_VSCROLL;
    TSize size = ClientToWindowSize(w, h);
    Attr.X = x, Attr.Y = y, Attr.W = size.cx, Attr.H = size.cy;
    SetScroller(new TScroller(this, 1, 1, imageWidth, imageHeight));
}

TFastGraph::~TFastGraph()
{
    // The DC goes before the bitmap, which may still be selected into it; GDI does not delete a
    // selected bitmap.
    delete memoryDc_;
    delete memoryBitmap_;
    if (windowDc_)
        windowDc_->RestoreObjects();
    delete windowDc_;
    // An image taken over by SetDib still belongs to its caller and is left alone.
    if (ownsImage_)
        delete image_;
}

TSize TFastGraph::ClientToWindowSize(int w, int h) const
{
    return FastWindowSize(Attr.Style, w, h, TSize(imageWidth_, imageHeight_));
}

bool TFastGraph::Create()
{
    if (!TWindow::Create())
        return false;
    if (palette_)
        SetPalette(palette_);
    UpdateWindow();
    return true;
}

void TFastGraph::GetWindowClass(WNDCLASS& cls)
{
    TWindow::GetWindowClass(cls);
    // With a private DC, painting and GetDC share one DC that keeps its settings between messages.
    // EvPaint depends on this: it draws through windowHdc_ with the origin the scroller has set.
    cls.style |= CS_OWNDC;
}

void TFastGraph::SetupWindow()
{
    TWindow::SetupWindow();
    windowHdc_ = GetDC(Handle);
    windowDc_ = new TDC(windowHdc_);
    if (palette_)
        SetPalette(palette_);
    screenDepth_ = windowDc_->GetDeviceCaps(BITSPIXEL);
    if (!image_)  // one given before the window was made stays
        MakeImage();
    scrollX_ = scrollY_ = previousScrollX_ = previousScrollY_ = 0;
}

// Palette screens get an index image filled with the entry nearest to the
// background; other screens a 24-bit image of the background.
void TFastGraph::MakeImage()
{
    if (windowDc_)
        screenDepth_ = windowDc_->GetDeviceCaps(BITSPIXEL);
    if (screenDepth_ != 1 && screenDepth_ != 4 && screenDepth_ != 8) {
        image_ = NewImage(imageWidth_, imageHeight_, 0);
        image_->Fill(background_);
        return;
    }
    image_ = NewImage(imageWidth_, imageHeight_, 1 << screenDepth_);
    HPALETTE lookup = screenDepth_ == 8 && palette_ && palette_->IsValid()
                          ? HPALETTE(*palette_)
                          : static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    // PALETTEINDEX leaves the entry number in the low bits, and Fill takes the low byte as the
    // pixel value.
    image_->Fill(PALETTEINDEX(WORD(GetNearestPaletteIndex(lookup, background_))));
}

TODib* TFastGraph::NewImage(int width, int height, int colours)
{
    return colours ? new TODib(width, height, UINT(colours), DIB_PAL_COLORS) : new TODib(width, height);
}

void TFastGraph::ReplaceImage(int width, int height)
{
    if (ownsImage_)
        delete image_;
    image_ = nullptr;
    ownsImage_ = 1;
    // MakeImage reads its size from these members, so they change before it is called.
    imageWidth_ = width, imageHeight_ = height;
    MakeImage();
    scrollX_ = scrollY_ = previousScrollX_ = previousScrollY_ = 0;
}

TMemoryDC* TFastGraph::CreateMemoryDC()
{
    // A memory DC already open is returned as it stands, without loading the image again. Before
    // the window has its DC the result is null.
    if (memoryDc_ || !windowDc_)
        return memoryDc_;
    memoryDc_ = new TMemoryDC(*windowDc_);
    // The palette has to be in the DC before SetDIBits, which looks up the indices of a
    // DIB_PAL_COLORS image there.
    if (palette_)
        palette_->RealizeInDC(*memoryDc_);
    memoryBitmap_ = new TBitmap(*windowDc_, imageWidth_, imageHeight_);
    memoryDc_->SelectObject(*memoryBitmap_);
    SetDIBits(*memoryDc_, *memoryBitmap_, 0, UINT(imageHeight_), image_->GetBits(), image_->GetInfo(),
              image_->Usage());
    state_ = 3;
    return memoryDc_;
}

TDC* TFastGraph::BeginWindowDraw()
{
    SetFocus();
    // Topmost, so that ordinary windows do not cover the pixels ReadWindow later copies from the
    // screen.
    SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    UpdateWindow();
    state_ = 2;
    return windowDc_;
}

void TFastGraph::ShowImage(bool show)
{
    if (!windowDc_) {  // no window yet: nothing to show or read back
        state_ = 0;
        return;
    }
    switch (state_) {
    case 1:
        if (show) {
            // An image given to SetDib may still carry a table of its own, so the table is set
            // just before drawing.
            PrepareColorTable();
            image_->DrawTo(*windowDc_, 0, 0);
        }
        break;
    case 2:
        // show plays no part, as the drawing is already on the screen. The pixels are read while
        // the window is still topmost.
        ReadWindow();
        SetWindowPos(HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        break;
    case 3:
        EndMemoryDraw(show);
        break;
    default:
        break;
    }
    state_ = 0;
}

void TFastGraph::ReadBack(HDC dc, const TBitmap& bitmap)
{
    GetDIBits(dc, bitmap, 0, UINT(imageHeight_), image_->GetBits(), image_->GetInfo(), image_->Usage());
}

void TFastGraph::ReadWindow()
{
    TOBmp shot(*windowDc_, imageWidth_, imageHeight_);
    TMemoryDC memory(*windowDc_);
    if (palette_)
        palette_->RealizeInDC(memory);
    memory.SelectObject(shot);
    // The present image is loaded first, so pixels that the copy from the window does not deliver
    // keep their earlier values.
    SetDIBits(memory, shot, 0, UINT(imageHeight_), image_->GetBits(), image_->GetInfo(), image_->Usage());
    memory.BitBlt(0, 0, imageWidth_, imageHeight_, *windowDc_, 0, 0, SRCCOPY);
    ReadBack(memory, shot);
}

void TFastGraph::EndMemoryDraw(bool show)
{
    if (show)
        windowDc_->BitBlt(0, 0, imageWidth_, imageHeight_, *memoryDc_, 0, 0, SRCCOPY);
    ReadBack(*memoryDc_, *memoryBitmap_);
    memoryDc_->RestoreObjects();
    delete memoryDc_;
    delete memoryBitmap_;
    // Null lets CreateMemoryDC start afresh and keeps the destructor from deleting either object
    // twice.
    memoryDc_ = nullptr;
    memoryBitmap_ = nullptr;
}

TODib* TFastGraph::SetDib(TODib* dib)
{
    if (!dib)
        return image_;
    // An image of another size is refused with a message and the present one stays. The returned
    // pointer tells the caller which image is in use.
    if (dib->Width() != imageWidth_ || dib->Height() != imageHeight_) {
        MessageBox(Handle, "NewDibSize != DibSize", "Warning", MB_OK | MB_ICONINFORMATION);
    } else if (dib != image_) {
        if (ownsImage_)
            delete image_;
        image_ = dib;
        // The caller keeps ownership and must keep the image alive for as long as the window uses
        // it.
        ownsImage_ = 0;
    }
    state_ = 1;
    return image_;
}

void TFastGraph::SetPalette(TOPalette* palette)
{
    if (!palette)
        return;
    palette_ = palette;
    // Before SetupWindow there is no DC, so the palette is only remembered; SetupWindow calls this
    // method again.
    if (windowHdc_)
        palette_->Realize(windowHdc_);
    if (image_ && screenDepth_ == 8)
        PrepareColorTable();
}

void TFastGraph::PrepareColorTable()
{
    if (!palette_ || !image_ || image_->IsTrueColor())
        return;
    image_->SetUsage(DIB_PAL_COLORS);
    // Entry i gets the value i, so a pixel value names the palette entry directly. The smallest of
    // the three counts keeps the loop inside the image's table.
    int n = std::min({palette_->GetNumEntries(), 256, image_->NumColors()});
    WORD* indices = image_->GetIndices();
    for (int i = 0; i < n; ++i)
        indices[i] = WORD(i);
}

void TFastGraph::ResizeBy(int dx, int dy)
{
    TRect r = GetWindowRect();
    SetWindowPos(nullptr, 0, 0, r.Width() + dx, r.Height() + dy, SWP_NOMOVE | SWP_NOZORDER);
}

// The bars go whenever the image fits the window without them (also when
// the client is short of the image by exactly the two bars), and the client
// never stays larger than the image.
void TFastGraph::EvSize(UINT sizeType, const TSize& size)
{
    TWindow::EvSize(sizeType, size);
    // A zero view of an empty image gives the bare frame without bars, so window minus frame is
    // the client size there would be without them. With bars of 17, a client of 383 by 283 counts
    // as 400 by 300.
    TSize frame = FastWindowSize(Attr.Style, 0, 0, TSize()), window = GetWindowRect().Size();
    bool fits = window.cx - frame.cx >= imageWidth_ && window.cy - frame.cy >= imageHeight_;
    Scroller->SetUnits(1, 1);
    Scroller->SetRange(fits ? 0 : imageWidth_, fits ? 0 : imageHeight_);
    if (fits) {
        // The scroller leaves its bars alone while it is changing them,
        // which is when this size change may come.
        SetScrollRange(Handle, SB_HORZ, 0, 0, TRUE);
        SetScrollRange(Handle, SB_VERT, 0, 0, TRUE);
    }
    TRect client = GetClientRect();
    int dx = std::max(client.Width() - imageWidth_, 0), dy = std::max(client.Height() - imageHeight_, 0);
    // The resize brings EvSize again; this ends once neither side exceeds the image.
    if (dx > 0 || dy > 0)
        ResizeBy(-dx, -dy);
}

// The update rectangle, taken in the private DC's coordinates before the
// scroller moves its origin, is moved by the scroll since the last paint.
void TFastGraph::EvPaint()
{
    TRect update;
    // Asked before the base class paints, because painting validates the window and leaves no
    // update rectangle.
    GetUpdateRect(update, false);
    TWindow::EvPaint();
    scrollX_ = int(Scroller->XPos), scrollY_ = int(Scroller->YPos);
    // Example: scrolling from 0 to 50 uncovers a strip at 350 to 400 in the old coordinates, which
    // shows image columns 400 to 450.
    update.Offset(scrollX_ - previousScrollX_, scrollY_ - previousScrollY_);
    previousScrollX_ = scrollX_, previousScrollY_ = scrollY_;
    // Window and image coordinates now agree, so the left edge serves for both. The source row
    // counts from the bottom: height 300 and rows 20 to 80 give 300 - 80 = 220.
    if (image_)
        SetDIBitsToDevice(windowHdc_, update.left, update.top, DWORD(update.Width()), DWORD(update.Height()),
                          update.left, imageHeight_ - update.bottom, 0, UINT(imageHeight_), image_->GetBits(),
                          image_->GetInfo(), image_->Usage());
}
