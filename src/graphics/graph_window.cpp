/*
 * Keeps a picture in a memory bitmap and shows it in a window, either 1:1 with scroll bars or
 * stretched to the client. Setup places the window, opens the screen DC and then makes the image,
 * which needs that DC. Painting, scrolling and sizing end in ShowImage, which copies the image
 * with the current raster operation; the scroll position is shared by the scroller, the mouse
 * handlers and the screen DC's origin. A transparent window also holds a grab of the screen behind
 * it, taken while the window is hidden, and a shared list orders such windows for new grabs.
 */
#include "graphics/graph_window.h"

#include <algorithm>
#include <new>

#include "core/msgqueue.h"
#include "core/winutil.h"
#include "platform/commdlg/colordialog.h"
#include "platform/user/menu.h"
#include "platform/user/msgbox.h"
#include "platform/user/screen.h"

// Front window first. The entries are plain pointers that the list does not own, so a window must
// take itself out before it goes, in EvDestroy or the destructor.
Mem<TGraphWindow*> TransparentWindows;

namespace {

constexpr unsigned kGrabTimer = 1;

// The scroller of a 1:1 graph window: its ranges are the largest scroll
// positions (image less client), the bars run from 0 to them and are shown
// exactly while the range is not empty. The window shows the image itself,
// so scrolling moves no pixels.
class TGraphScroller : public TScroller {
public:
    explicit TGraphScroller(TWindow* window) : TScroller(window, 1, 1, 0, 0) {}

    void SetPageSize() override
    {
        if (!Window || !Window->GetHandle())
            return;
        TRect c = Window->GetClientRect();
        XPage = std::max(1, c.Width());
        YPage = std::max(1, c.Height());
    }

    // Showing or hiding a bar resizes the client, and the window's size
    // handler sets new ranges from inside; the bars follow the latest ones.
    void SetSBarRange() override
    {
        if (!Window || !Window->GetHandle())
            return;
        // SetScrollRange can come back here through EvSize and SetRange. The inner call just asks
        // for another pass, and the outer loop then reads the newest XRange and YRange.
        if (settingBars_) {
            again_ = true;
            return;
        }
        settingBars_ = true;
        HWND h = Window->GetHandle();
        // Four passes at most, since one bar can switch the other on and off without end.
        for (int pass = 0; pass < 4 && IsWindow(h); ++pass) {
            again_ = false;
            SetScrollRange(h, SB_HORZ, 0, int(XRange), TRUE);
            if (IsWindow(h))
                SetScrollRange(h, SB_VERT, 0, int(YRange), TRUE);
            if (!again_)
                break;
        }
        settingBars_ = false;
        SetPageSize();
    }

    void ScrollTo(long x, long y) override
    {
        XPos = std::clamp(x, 0L, XRange);
        YPos = std::clamp(y, 0L, YRange);
        if (!Window || !Window->GetHandle())
            return;
        HWND h = Window->GetHandle();
        SetScrollPos(h, SB_HORZ, int(XPos), TRUE);
        SetScrollPos(h, SB_VERT, int(YPos), TRUE);
    }

private:
    bool settingBars_ = false;
    bool again_ = false;
};

TControl* DialogItemAlias(TWindow* parent, int resourceId, TModule* module)
{
    return new TControl(parent, resourceId, module);
}

// Selects a brush and a pen into a DC for one drawing and puts the
// previous ones back.
class TScopedBrushPen {
public:
    TScopedBrushPen(HDC dc, HBRUSH brush, HPEN pen) : dc_(dc)
    {
        oldBrush_ = ::SelectObject(dc, brush);
        oldPen_ = pen ? ::SelectObject(dc, pen) : nullptr;
    }
    // Runs at the end of the drawing lambda, before the caller deletes the brush and pen, because
    // GDI objects must not be deleted while a DC has them selected.
    ~TScopedBrushPen()
    {
        ::SelectObject(dc_, oldBrush_);
        if (oldPen_)
            ::SelectObject(dc_, oldPen_);
    }
    TScopedBrushPen(const TScopedBrushPen&) = delete;
    TScopedBrushPen& operator=(const TScopedBrushPen&) = delete;

private:
    HDC dc_;
    HGDIOBJ oldBrush_;
    HGDIOBJ oldPen_;
};

// Stock objects take the place of the pen, brush and font in use, so none of the graph's own
// objects is still selected when the DC goes. Null is allowed.
void SelectStockObjects(TDC* dc)
{
    if (!dc)
        return;
    ::SelectObject(*dc, GetStockObject(WHITE_PEN));
    ::SelectObject(*dc, GetStockObject(BLACK_BRUSH));
    ::SelectObject(*dc, GetStockObject(ANSI_VAR_FONT));
}

// Compares pointers without following them, so it can be asked about a window whose object may
// already be gone; HideAndRegrabFront depends on that.
int IndexOf(const TGraphWindow* window)
{
    for (int i = 0; i < TransparentWindows.rows; ++i)
        if (TransparentWindows.data[i] == window)
            return i;
    return -1;
}

}  // namespace

namespace graphics {

// The client is measured with the bars that show at the moment. If both overflows are no larger
// than a bar, the image fits once the bars go: with bars of 16, an image of 300 x 200 in a client
// of 284 x 184 gives (0, 0). If just the height overflows, the vertical bar covers columns too:
// 300 x 400 in 300 x 200 gives (16, 200) from version 3.95 on.
TSize ScrollRange(TSize image, TSize client, double version)
{
    const int bar = GetSystemMetrics(SM_CXVSCROLL), hbar = GetSystemMetrics(SM_CYHSCROLL);
    int rx = image.cx - client.cx, ry = image.cy - client.cy;
    if (rx <= bar && ry <= hbar)
        rx = ry = 0;
    rx = std::max(rx, 0);
    ry = std::max(ry, 0);
    if (version >= 3.95) {
        // A bar that shows takes its width from the other direction.
        if (rx == 0 && ry > 0)
            rx = bar;
        else if (ry == 0 && rx > 0)
            ry = hbar;
    }
    return TSize(rx, ry);
}

}  // namespace graphics

DEFINE_RESPONSE_TABLE1(TGraphWindow, TWindow)
    EV_COMMAND(CM_GRAPH_TRANSPARENT, CmTransparent),
    EV_COMMAND(CM_GRAPH_BACKGROUND_COLOR, CmBackgroundColor),
    EV_COMMAND(CM_GRAPH_DUPLICATE, CmDuplicate),
    EV_COMMAND(CM_GRAPH_REFRESH_WINDOW, CmRefreshWindow),
    EV_WM_ERASEBKGND,
    EV_WM_HSCROLL,
    EV_WM_MOVE,
    EV_GRAPH_MOUSE(WM_RBUTTONDOWN, EvRButtonDown),
    EV_GRAPH_MOUSE(WM_LBUTTONDOWN, EvLButtonDown),
    EV_GRAPH_MOUSE(WM_LBUTTONUP, EvLButtonUp),
    EV_GRAPH_MOUSE(WM_MOUSEMOVE, EvMouseMove),
    EV_WM_SETFOCUS,
    EV_WM_SIZE,
    EV_WM_SYSCOMMAND,
    EV_WM_TIMER,
    EV_WM_VSCROLL,
    EV_WM_DESTROY,
END_RESPONSE_TABLE;

// ---- Construction ----

TGraphWindow::TGraphWindow(TWindow* parent, unsigned style, TColor background, TOPalette* palette,
                           TModule* module)
    : TWindow(parent, nullptr, module)
{
    Init(background, style, palette, nullptr);
}

TGraphWindow::TGraphWindow(TWindow* parent, int x, int y, int w, int h, unsigned style,
                           TColor background, TOPalette* palette, TModule* module)
    : TWindow(parent, nullptr, module)
{
    Attr.X = x, Attr.Y = y, Attr.W = w, Attr.H = h;
    Init(background, style, palette, nullptr);
}

TGraphWindow::TGraphWindow(TWindow* parent, int resourceId, TColor background, unsigned style,
                           TOPalette* palette, TModule* module)
    : TGraphWindow(parent, resourceId, 0, 0, 0, 0, background, style, palette, module)
{
}

// The window becomes a child of a control object that stands for the dialog item, so its position
// counts from that item. A non-zero inDialog_ selects the dialog branch in PlaceWindow.
TGraphWindow::TGraphWindow(TWindow* parent, int resourceId, int x, int y, int w, int h,
                           TColor background, unsigned style, TOPalette* palette, TModule* module)
    : TWindow(DialogItemAlias(parent, resourceId, module), nullptr, module)
{
    Attr.X = x, Attr.Y = y, Attr.W = w, Attr.H = h;
    inDialog_ = resourceId;
    Init(background, style, palette, static_cast<TControl*>(GetParentO()));
}

// Graph options and window styles arrive in one word, and gwOptionMask parts them. SetDrawTargets
// must run before the test of oneToOne_, which it sets. Sizes are client sizes unless the style
// asks for window sizes.
void TGraphWindow::Init(TColor background, unsigned style, TOPalette* palette,
                        TControl* dialogControl)
{
    dialogControl_ = dialogControl;
    palette_ = palette;
    backgroundColor_ = background;
    options_ = style & gwOptionMask;
    if (style & (WS_HSCROLL | WS_VSCROLL))
        options_ |= gwScrollBars;
    if (!(options_ & (gwWindowSize | gwClientSize)))
        options_ |= gwClientSize;
    SetDrawTargets(options_);
    Attr.Style = style & ~DWORD(gwOptionMask);
    if (oneToOne_) {
        Attr.Style |= WS_HSCROLL | WS_VSCROLL;
        SetScroller(new TGraphScroller(this));
    }
    if (options_ & gwImageOnly)
        Attr.Style &= ~DWORD(WS_VISIBLE);
    else
        Attr.Style |= WS_VISIBLE;
}

TGraphWindow::~TGraphWindow()
{
    // A window deleted before its handle is destroyed never hears WM_DESTROY.
    ReleaseDCs();
    DeleteBackground();
    UnlistTransparent();
}

void TGraphWindow::GetWindowClass(WNDCLASS& cls)
{
    TWindow::GetWindowClass(cls);
    // screenDC_ is held for the life of the window, and its mapping, clip, pen and colours have to
    // stay between messages, so the window gets a DC of its own. The assignment drops the base
    // class's style bits.
    cls.style = CS_OWNDC;
}

bool TGraphWindow::Create()
{
    if (dialogControl_ && !dialogControl_->GetHandle())
        dialogControl_->Create();
    if (!TWindow::Create())
        return false;
    if (palette_)
        SetPalette(palette_);
    return true;
}

// gwImageOnly wins over the two draw options, and with none of the three both targets are used.
// What goes to the screen alone is lost at the next ShowImage unless CopyScreenToImage stores it.
void TGraphWindow::SetDrawTargets(unsigned options)
{
    if (options & gwImageOnly) {
        drawIntoImage_ = 1;
        drawOnScreen_ = 0;
    } else if (options & (gwDrawImage | gwDrawScreen)) {
        drawIntoImage_ = (options & gwDrawImage) ? 1 : 0;
        drawOnScreen_ = (options & gwDrawScreen) ? 1 : 0;
    } else {
        drawIntoImage_ = drawOnScreen_ = 1;
    }
    oneToOne_ = (options & gwStretch) ? 0 : 1;
}

void TGraphWindow::SetupWindow()
{
    TWindow::SetupWindow();
    // Done before screenDC_ exists, so EvSize calls caused by the move return early. The client
    // size after the move becomes the first image size.
    PlaceWindow();
    clientSize_ = GetClientSize();
    imageSize_ = clientSize_;
    screenDC_ = std::make_unique<TClientDC>(Handle);
    CreateImage(imageSize_.cx, imageSize_.cy);
    // Lets EvSize set the window and viewport extents; the fixed mapping modes ignore them.
    screenDC_->SetMapMode(MM_ANISOTROPIC);
    screenDC_->SetWindowOrg(TPoint(0, 0));
    SetBkgndColor(backgroundColor_);
    drawingMode_ = screenDC_->GetROP2();
    ResetClip();
    if (palette_)
        SetPalette(palette_);
    if (options_ & gwPopupMenu)
        EnablePopupMenu(true);
}

// Moves the window to its requested place and size, measured as the
// options say, with room for the scroll bars.
void TGraphWindow::PlaceWindow()
{
    const bool child = (Attr.Style & WS_CHILD) != 0;
    const TRect outerNow = GetWindowRect();
    TSize outer = outerNow.Size();
    TPoint pos(Attr.X, Attr.Y);
    if (!inDialog_) {
        TSize measured = (options_ & gwWindowSize) ? outerNow.Size() : GetClientRect().Size();
        int w = Attr.W, h = Attr.H;
        if (w == CW_USEDEFAULT)
            w = measured.cx, h = measured.cy;
        TRect ref;
        ::GetClientRect(GetParentH() ? GetParentH() : GetDesktopWindow(), &ref);
        // Sizes below 1 are margins from the far edge of the parent's client, or of the desktop:
        // in a parent 640 wide, a child with X = 10 and W = -20 gets 610 and ends 20 short of the
        // edge.
        if (w < 1)
            w += ref.right - (child ? Attr.X : 0);
        if (h < 1)
            h += ref.bottom - (child ? Attr.Y : 0);
        // The outer size is corrected by the difference between wanted and measured size, which
        // keeps the frame: an outer width of 108 with a client of 100 becomes 208 for a wanted
        // client of 200.
        if (measured.cx != w || measured.cy != h)
            outer = TSize(outer.cx - measured.cx + w, outer.cy - measured.cy + h);
        if (child) {
            pos = TPoint(std::max(Attr.X, 0), std::max(Attr.Y, 0));
        } else {
            pos = outerNow.TopLeft();
        }
    } else {
        TRect item = dialogControl_->GetWindowRect();
        outer.cx = Attr.W > 0 ? Attr.W : item.Width() + Attr.W - Attr.X;
        outer.cy = Attr.H > 0 ? Attr.H : item.Height() + Attr.H - Attr.Y;
    }
    if (GetWindowsVersion() >= 3.95) {
        if (Attr.Style & WS_VSCROLL)
            outer.cx += GetSystemMetrics(SM_CXVSCROLL);
        if (Attr.Style & WS_HSCROLL)
            outer.cy += GetSystemMetrics(SM_CYHSCROLL);
    }
    MoveWindow(pos.x, pos.y, outer.cx, outer.cy, true);
}

// ---- The image ----

void TGraphWindow::ReleaseDCs()
{
    SelectStockObjects(imageDC_.get());
    SelectStockObjects(screenDC_.get());
    // The DC goes before its bitmap, because a bitmap cannot be deleted while selected. Null
    // members are skipped, so EvDestroy and the destructor can both call this method.
    imageDC_.reset();
    imageBitmap_.reset();
    screenDC_.reset();
    imageValid_ = 0;
}

// The new image is made before the old one goes: when it cannot be made,
// the graph keeps its old image and size (0 is returned), so nothing is
// drawn to a size no image has.
int TGraphWindow::CreateImage(int width, int height)
{
    if (!screenDC_)
        return 0;
    // A dimension below 1 keeps its present value: 0 x 300 on an image of 400 x 200 asks for 400 x
    // 300.
    const TSize size(width >= 1 ? width : imageSize_.cx, height >= 1 ? height : imageSize_.cy);
    auto dc = std::make_unique<TMemoryDC>(*screenDC_);
    // Made to match the screen DC, not the new memory DC, whose initial one-pixel bitmap is
    // monochrome and would give a monochrome image.
    auto bitmap = std::make_unique<TBitmap>(*screenDC_, size.cx, size.cy);
    if (clientSize_ == TSize(0, 0))
        clientSize_ = GetClientSize();
    const bool made = dc->IsValid() && bitmap->IsValid();
    if (made) {
        if (imageDC_)
            SelectStockObjects(imageDC_.get());
        imageDC_ = std::move(dc);
        imageBitmap_ = std::move(bitmap);
        imageSize_ = size;
        imageDC_->SelectObject(*imageBitmap_);
        imageValid_ = 1;
        ClearImage();
        for (TDC* target : {static_cast<TDC*>(screenDC_.get()), static_cast<TDC*>(imageDC_.get())}) {
            target->SetBkMode(TRANSPARENT);
            target->SetBkColor(backgroundColor_);
        }
        if (palette_)
            palette_->RealizeInDC(*imageDC_);
    } else {
        MessageBox(Handle, "Create - too few memory!", "Warning", MB_ICONHAND);
    }
    ResetClip();
    ScrollTo(0, 0);
    UpdateScrollRange();
    ShowImageAndBackground();
    return made ? 1 : 0;
}

void TGraphWindow::ClearImage()
{
    ResetClip();
    // Rectangle draws its outline with the pen and its inside with the brush, so both take the
    // background colour.
    HBRUSH brush = CreateSolidBrush(backgroundColor_);
    HPEN pen = CreatePen(PS_SOLID, 1, backgroundColor_);
    ForTargets([&](TDC& dc) {
        TScopedBrushPen use(dc, brush, pen);
        dc.Rectangle(0, 0, imageSize_.cx, imageSize_.cy);
    });
    DeleteObject(pen);
    DeleteObject(brush);
}

void TGraphWindow::ResetClip()
{
    if (imageDC_)
        imageDC_->SelectClipRgn(nullptr);
    if (screenDC_)
        screenDC_->SelectClipRgn(nullptr);
    clipSelected_ = 0;
}

void TGraphWindow::ShowImage()
{
    ResetClip();
    if (!imageValid_ || !screenDC_)
        return;
    // Moves the logical origin so that image coordinates also serve for drawing on the screen DC:
    // with a scroll of (30, 0), image column 100 appears at client column 70.
    screenDC_->SetViewportOrg(TPoint(-scrollPos_.x, -scrollPos_.y));
    if (oneToOne_)
        screenDC_->BitBlt(0, 0, imageSize_.cx, imageSize_.cy, *imageDC_, 0, 0, showRop_);
    else
        screenDC_->StretchBlt(0, 0, clientSize_.cx, clientSize_.cy, *imageDC_, 0, 0, imageSize_.cx,
                              imageSize_.cy, showRop_);
}

void TGraphWindow::ShowImageAndBackground()
{
    // The grab has to be on the screen first, since ShowImage combines the image with what is
    // there.
    if (transparent_)
        ShowBackground(false);
    ShowImage();
}

void TGraphWindow::CopyScreenToImage()
{
    ResetClip();
    if (!imageValid_)
        return;
    if (oneToOne_) {
        if (Scroller)
            scrollPos_ = TPoint(int(Scroller->XPos), int(Scroller->YPos));
        // Logical coordinates on the screen DC are image coordinates, so the visible part has the
        // same corner on both sides. Parts scrolled out of view keep their old image pixels.
        imageDC_->BitBlt(scrollPos_.x, scrollPos_.y, clientSize_.cx, clientSize_.cy, *screenDC_,
                         scrollPos_.x, scrollPos_.y, showRop_);
    } else {
        imageDC_->StretchBlt(0, 0, imageSize_.cx, imageSize_.cy, *screenDC_, 0, 0, clientSize_.cx,
                             clientSize_.cy, showRop_);
    }
}

void TGraphWindow::Paint(TDC&, bool, TRect&)
{
    ShowImageAndBackground();
}

TSize TGraphWindow::GetClientSize() const
{
    return GetClientRect().Size();
}

TPoint TGraphWindow::GetClientExtent() const
{
    return GetClientRect().BottomRight();
}

// ---- Colours, palette, modes ----

void TGraphWindow::PatInvert(TColor colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    ForTargets([&](TDC& dc) {
        TScopedBrushPen use(dc, brush, nullptr);
        dc.PatBlt(0, 0, imageSize_.cx, imageSize_.cy, PATINVERT);
    });
    DeleteObject(brush);
}

// Recolours by XOR instead of redrawing: in full colour a pixel p ends as p ^ old ^ new, so
// background pixels get exactly the new colour. From FFFFFF to C0C0C0 the background goes through
// 000000 to C0C0C0, while a black line ends as 3F3F3F. Setting the old colour again undoes the
// change. The clip is dropped so that the part outside the plot area changes too.
void TGraphWindow::SetBackgroundColor(TColor colour)
{
    ResetClip();
    PatInvert(backgroundColor_);
    backgroundColor_ = colour;
    PatInvert(backgroundColor_);
}

TColor TGraphWindow::ExchangeBackgroundColor(TColor colour)
{
    TColor old = backgroundColor_;
    backgroundColor_ = colour;
    return old;
}

// A null palette changes nothing and just asks for the present one. The pointer is kept, so the
// palette has to outlive its use here.
TOPalette* TGraphWindow::SetPalette(TOPalette* palette)
{
    TOPalette* previous = palette_;
    if (!palette)
        return previous;
    palette_ = palette;
    if (imageDC_)
        palette->RealizeInDC(*imageDC_);
    if (screenDC_)
        palette->RealizeInDC(*screenDC_);
    return previous;
}

int TGraphWindow::SetROP2(int mode)
{
    drawingMode_ = mode;
    if (imageDC_)
        imageDC_->SetROP2(mode);
    return screenDC_ ? screenDC_->SetROP2(mode) : -1;
}

int TGraphWindow::GetROP2() const
{
    return screenDC_ ? screenDC_->GetROP2() : drawingMode_;
}

// ---- Scrolling and sizing ----

void TGraphWindow::ScrollTo(int x, int y)
{
    if (!oneToOne_)
        return;
    scrollPos_ = TPoint(x, y);
    UpdateScrollRange();
    ShowImage();
}

void TGraphWindow::UpdateScrollRange()
{
    if (!Handle)
        return;
    clientSize_ = GetClientSize();
    if (!oneToOne_) {
        if (Scroller)
            Scroller->SetRange(0, 0);
        return;
    }
    TSize range = graphics::ScrollRange(imageSize_, clientSize_, GetWindowsVersion());
    // Each position stays inside its own range.
    scrollPos_.x = std::clamp(scrollPos_.x, 0, range.cx);
    scrollPos_.y = std::clamp(scrollPos_.y, 0, range.cy);
    if (Scroller) {
        Scroller->SetRange(range.cx, range.cy);
        // SetRange may show or hide bars, which resizes the client and runs EvSize and this method
        // again from inside. The range can then differ from the one computed above, so the
        // position is clamped once more and the client size is read again below.
        scrollPos_.x = std::clamp(scrollPos_.x, 0, int(Scroller->XRange));
        scrollPos_.y = std::clamp(scrollPos_.y, 0, int(Scroller->YRange));
        Scroller->ScrollTo(scrollPos_.x, scrollPos_.y);
    }
    clientSize_ = GetClientSize();
}

void TGraphWindow::EvSize(UINT sizeType, const TSize& size)
{
    TWindow::EvSize(sizeType, size);
    if (!screenDC_)
        return;
    clientSize_ = GetClientSize();
    // The client may not be larger than the image. For an image 400 wide and a client 450 wide the
    // window shrinks by 50, and the resize brings EvSize in again with nothing left to cut.
    const int dw = std::max(0, clientSize_.cx - imageSize_.cx);
    const int dh = std::max(0, clientSize_.cy - imageSize_.cy);
    if (dw || dh) {
        TRect outer = GetWindowRect();
        SetWindowPos(HWND_TOP, 0, 0, outer.Width() - dw, outer.Height() - dh, SWP_NOMOVE);
    }
    clientSize_ = GetClientSize();
    screenDC_->SetWindowExt(imageSize_);
    screenDC_->SetViewportExt(imageSize_);
    UpdateScrollRange();
    ShowImageAndBackground();
    if ((Attr.Style & WS_CHILD) && GetParentH())
        ::InvalidateRect(GetParentH(), nullptr, TRUE);
}

void TGraphWindow::EvHScroll(UINT code, UINT thumb, HWND control)
{
    TWindow::EvHScroll(code, thumb, control);
    if (Scroller)
        scrollPos_ = TPoint(int(Scroller->XPos), int(Scroller->YPos));
    if (transparent_)
        ShowBackground(true);
    ShowImage();
}

void TGraphWindow::EvVScroll(UINT code, UINT thumb, HWND control)
{
    TWindow::EvVScroll(code, thumb, control);
    scrollPos_ = TPoint(GetScrollPos(Handle, SB_HORZ), GetScrollPos(Handle, SB_VERT));
    if (transparent_)
        ShowBackground(true);
    ShowImage();
}

// ---- Mouse ----

void TGraphWindow::EvLButtonDown(UINT, TPoint& point)
{
    // The point is changed in place, so a derived handler that calls this one first goes on with
    // image pixels: (10, 20) with a scroll of (30, 0) becomes (40, 20).
    point = point + scrollPos_;
}

void TGraphWindow::EvLButtonUp(UINT, TPoint& point)
{
    point = point + scrollPos_;
}

void TGraphWindow::EvMouseMove(UINT, TPoint& point)
{
    point = point + scrollPos_;
}

void TGraphWindow::EvRButtonDown(UINT, TPoint& point)
{
    const TPoint clicked = point;
    point = point + scrollPos_;
    if (popupEnabled_)
        TrackPopup(clicked);
}

void TGraphWindow::TrackPopup(const TPoint& clientPoint)
{
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, CM_GRAPH_DUPLICATE, "Duplicate");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    if (!(Attr.Style & WS_CHILD)) {
        AppendMenu(menu, MF_STRING, CM_GRAPH_TRANSPARENT, "Transparent");
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        CheckMenuItem(menu, CM_GRAPH_TRANSPARENT,
                      MF_BYCOMMAND | (transparent_ ? MF_CHECKED : MF_UNCHECKED));
    }
    AppendMenu(menu, MF_STRING, CM_GRAPH_BACKGROUND_COLOR, "Background color");
    AppendMenu(menu, MF_STRING, CM_GRAPH_REFRESH_WINDOW, "Refresh window");
    TPoint screen = clientPoint;
    ClientToScreen(screen);
    ::TrackPopupMenu(menu, TPM_RIGHTBUTTON, screen.x, screen.y, 0, Handle, nullptr);
    DestroyMenu(menu);
}

// ---- Closing ----

// The default close already asks CanClose and deletes the object (a window
// that is not the main window), so nothing is repeated here.
void TGraphWindow::EvSysCommand(UINT, const TPoint&)
{
    DefaultProcessing();
}

void TGraphWindow::EvDestroy()
{
    // The DCs are released while the handle still exists, since the screen DC belongs to it, and
    // the window is unlisted before another one can reach it through the list.
    if (Handle) {
        ReleaseDCs();
        DeleteBackground();
        UnlistTransparent();
    }
    TWindow::EvDestroy();
}

// ---- Transparent mode ----

bool TGraphWindow::FramelessStretched() const
{
    return !(Attr.Style & (WS_BORDER | WS_DLGFRAME)) && (options_ & gwStretch);
}

void TGraphWindow::DeleteBackground()
{
    backgroundDC_.reset();
    backgroundBitmap_.reset();
}

// Closes gaps without changing the order and gives each window its new place: {A, null, B} becomes
// {A, B} with indices 0 and 1.
void TGraphWindow::CompactTransparentWindows()
{
    int kept = 0;
    for (int i = 0; i < TransparentWindows.rows; ++i)
        if (TGraphWindow* w = TransparentWindows.data[i]) {
            TransparentWindows.data[kept] = w;
            w->transparentIndex_ = kept++;
        }
    if (kept != TransparentWindows.rows)
        TransparentWindows.Resize(unsigned(kept), 1);
}

// Puts this window at the front; a listed one is moved, not added twice. For {A, B, C} and own = 2
// the rotation gives {C, A, B}, and the indices are then written anew.
void TGraphWindow::ListTransparent()
{
    int own = IndexOf(this);
    try {
        if (own < 0)
            TransparentWindows.Insert(0, this);
    } catch (const std::bad_alloc&) {
        transparentIndex_ = -1;
        return;  // still transparent, but unlisted
    }
    if (own > 0) {
        std::rotate(TransparentWindows.data, TransparentWindows.data + own,
                    TransparentWindows.data + own + 1);
    }
    for (int i = 0; i < TransparentWindows.rows; ++i)
        if (TGraphWindow* w = TransparentWindows.data[i])
            w->transparentIndex_ = i;
}

void TGraphWindow::UnlistTransparent()
{
    const int own = IndexOf(this);
    transparentIndex_ = -1;
    if (own < 0)
        return;
    TransparentWindows.data[own] = nullptr;
    CompactTransparentWindows();
}

void TGraphWindow::SetTransparent(bool on)
{
    const bool wasOn = transparent_ != 0;
    transparent_ = on ? 1 : 0;
    DeleteBackground();
    CompactTransparentWindows();
    const int r = backgroundColor_.Red(), g = backgroundColor_.Green(), b = backgroundColor_.Blue();
    if (on) {
        if (FramelessStretched()) {
            TWindowDC windowDc(Handle);
            TRect outer = GetWindowRect();
            TSize frame(outer.Width() - clientSize_.cx, outer.Height() - clientSize_.cy);
            backgroundDC_ = std::make_unique<TMemoryDC>(windowDc);
            backgroundBitmap_ = std::make_unique<TBitmap>(windowDc, imageSize_.cx + frame.cx,
                                                          imageSize_.cy + frame.cy);
        } else if (screenDC_) {
            backgroundDC_ = std::make_unique<TMemoryDC>(*screenDC_);
            backgroundBitmap_ = std::make_unique<TBitmap>(*screenDC_, imageSize_.cx, imageSize_.cy);
        }
        if (backgroundDC_)
            backgroundDC_->SelectObject(*backgroundBitmap_);
        // Switching on again keeps the raster operation and the colours of
        // the first time, so switching off restores the image exactly.
        if (!wasOn) {
            // The image is laid over the grab by a raster operation that makes the background
            // vanish. SRCAND does this for light backgrounds, as white AND the grab is the grab.
            // For darker ones the image is inverted, and MERGEPAINT inverts it back and ORs it:
            // black is stored as white, becomes 0 and leaves the grab, while a white line stays
            // white.
            if (r < 192 || g < 192 || b < 192) {
                showRop_ = MERGEPAINT;
                SetBackgroundColor(TColor(255 - r, 255 - g, 255 - b));
            } else {
                showRop_ = SRCAND;
            }
        }
        ListTransparent();
        ShowBackground(true);
    } else {
        UnlistTransparent();
        // MERGEPAINT marks an inverted image. backgroundColor_ holds the inverted colour by now,
        // so its complement is the colour from before and SetBackgroundColor turns the pixels
        // back. showRop_ may change only after this test.
        if (showRop_ == MERGEPAINT)
            SetBackgroundColor(TColor(255 - r, 255 - g, 255 - b));
        showRop_ = SRCCOPY;
    }
    ShowImage();
}

void TGraphWindow::ShowBackground(bool capture)
{
    // The grab is not taken here. The window is hidden and EvTimer does the rest, which gives the
    // windows behind time to repaint the uncovered area. The caller goes on with the window still
    // hidden.
    if (capture) {
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
        SetTimer(kGrabTimer, 1);
        return;
    }
    if (!backgroundDC_ || !screenDC_)
        return;
    // The grab lies at the client's device origin, whatever the scrolling.
    if (FramelessStretched()) {
        TRect outer = GetWindowRect();
        TPoint origin(0, 0);
        ClientToScreen(origin);
        // The grab includes the frame, so it is drawn up and to the left by the frame's width:
        // with dx = 1 its column 1 falls on client column 0.
        const int dx = origin.x - outer.left, dy = origin.y - outer.top;
        screenDC_->BitBlt(scrollPos_.x - dx, scrollPos_.y - dy, imageSize_.cx + 2 * dx,
                          imageSize_.cy + 2 * dy, *backgroundDC_, 0, 0, SRCCOPY);
    } else {
        screenDC_->BitBlt(scrollPos_.x, scrollPos_.y, clientSize_.cx, clientSize_.cy,
                          *backgroundDC_, 0, 0, SRCCOPY);
    }
}

void TGraphWindow::EvTimer(UINT id)
{
    if (id != kGrabTimer) {
        DefaultProcessing();
        return;
    }
    KillTimer(kGrabTimer);
    if (backgroundDC_) {
        TRect grab;
        if (FramelessStretched()) {
            grab = GetWindowRect();
        } else {
            TPoint origin(0, 0);
            ClientToScreen(origin);
            grab = TRect(origin, clientSize_);
        }
        // The window is hidden, so the screen there shows what lies behind it.
        TBitmap behind(plat::ComposeScreen(grab), AutoDelete);
        if (behind.IsValid()) {
            TMemoryDC source;
            source.SelectObject(behind);
            backgroundDC_->BitBlt(0, 0, grab.Width(), grab.Height(), source, 0, 0, SRCCOPY);
        }
    }
    // Runs even if no grab was made, because ShowBackground has hidden the window. SWP_NOACTIVATE
    // keeps the window from being activated, which could bring EvSetFocus and another round of
    // grabs.
    SetWindowPos(nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
}

bool TGraphWindow::EvEraseBkgnd(HDC dc)
{
    // Reports the erasing as done, so that the background brush does not paint over the grab.
    if (transparent_)
        return true;
    return TWindow::EvEraseBkgnd(dc);
}

void TGraphWindow::EvMove(const TPoint& clientOrigin)
{
    if (transparent_)
        ShowBackground(true);
    else
        TWindow::EvMove(clientOrigin);
}

// Hides the transparent windows from the front of the list down to this
// one, grabs the screen behind them again and moves this one to the front.
// Messages are pumped between the steps, and any of them may destroy a
// listed window or this one: the list and this window's place in it are
// read again after every pump, and nothing of this object is touched once
// it has left the list or its handle is gone.
bool TGraphWindow::HideAndRegrabFront()
{
    TGraphWindow* const self = this;
    const HWND handle = Handle;
    TMessageQueue queue;
    queue.Begin();
    auto ownIndex = [&] { return ::IsWindow(handle) ? IndexOf(self) : -1; };
    for (int i = 0;; ++i) {
        const int own = ownIndex();
        if (own < 0)
            return false;
        // The window itself is hidden too, and own can shrink while messages run: in {A, B, this}
        // the loop hides three windows, or fewer if A goes away.
        if (i > own)
            break;
        if (TGraphWindow* w = TransparentWindows.data[i])
            ::ShowWindow(w->GetHandle(), SW_HIDE);
        queue.ProcessMessages();
    }
    if (ownIndex() < 0)
        return false;
    ShowBackground(true);
    for (int i = 0;; ++i) {
        const int own = ownIndex();
        if (own < 0)
            return false;
        if (i >= own)
            break;
        if (TGraphWindow* w = TransparentWindows.data[i])
            w->ShowBackground(true);
        queue.ProcessMessages();
    }
    if (ownIndex() < 0)
        return false;
    ListTransparent();
    // Keeps the EvSetFocus caused by SetFocus from starting the whole round again.
    focusGuard_ = 0;
    SetFocus();
    focusGuard_ = 1;
    queue.ProcessMessages();
    return true;
}

void TGraphWindow::EvSetFocus(HWND lost)
{
    TWindow::EvSetFocus(lost);
    if (!transparent_ || focusGuard_ != 1 || IndexOf(this) < 0)
        return;
    // The object may be gone afterwards, so no member is used from here on.
    HideAndRegrabFront();
    ::ReleaseCapture();
}

void TGraphWindow::CmTransparent()
{
    ResetClip();
    SetTransparent(!transparent_);
}

void TGraphWindow::CmRefreshWindow()
{
    if (transparent_)
        ShowBackground(true);
}

// ---- Duplicates and the colour dialog ----

void TGraphWindow::CmDuplicate()
{
    // The copy is a top-level window with the client size of this one, so WS_CHILD and
    // gwWindowSize have to go: they would change what its position and size are measured from.
    const unsigned style = ((Attr.Style | options_) & ~(unsigned(WS_CHILD) | unsigned(gwWindowSize))) |
                           WS_OVERLAPPEDWINDOW | gwClientSize;
    if (!duplicate_.Parent)
        duplicate_.Parent = Parent;
    TRect ref;
    if (GetParentH())
        ::GetWindowRect(GetParentH(), &ref);
    else
        ::GetWindowRect(GetDesktopWindow(), &ref);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    auto* copy = new TGraphWindow(duplicate_.Parent, ref.left + caption, ref.top + caption,
                                  clientSize_.cx, clientSize_.cy, style, backgroundColor_, nullptr,
                                  nullptr);
    if (!copy->Create()) {
        delete copy;
        return;
    }
    copy->SetCaption(duplicate_.Title.c_str());
    // Create has made an image of the client size; the copy needs the image size of this window,
    // which can be larger, before pixels are copied.
    copy->CreateImage(imageSize_.cx, imageSize_.cy);
    if (imageValid_ && copy->imageValid_) {
        copy->screenDC_->BitBlt(0, 0, imageSize_.cx, imageSize_.cy, *imageDC_, 0, 0, showRop_);
        copy->imageDC_->BitBlt(0, 0, imageSize_.cx, imageSize_.cy, *imageDC_, 0, 0, showRop_);
    }
    copy->ShowImageAndBackground();
    TRect outer = copy->GetWindowRect();
    // The one-pixel change of size makes EvSize run on the copy, which sets its extents and scroll
    // ranges for the new image.
    copy->SetWindowPos(nullptr, 0, 0, outer.Width() + 1, outer.Height() + 1,
                       SWP_NOMOVE | SWP_NOZORDER);
    copy->EnablePopupMenu(true);
    duplicate_.LastDuplicate = copy;
}

TGraphWindow* TGraphWindow::DuplicateTo(TWindow* parent, unsigned extraStyle)
{
    SetDuplicateParent(parent);
    const unsigned saved = options_;
    // CmDuplicate reads options_, so the extra bits are lent to it for one call and this window
    // keeps its own options.
    options_ |= extraStyle;
    CmDuplicate();
    options_ = saved;
    return duplicate_.LastDuplicate;
}

void TGraphWindow::CmBackgroundColor()
{
    TColor greys[plat::kCustomColorCount];
    for (int i = 0; i < plat::kCustomColorCount; ++i)
        greys[i] = TColor(i * 16, i * 16, i * 16);
    TChooseColorDialog::TData data;
    data.Flags = CC_RGBINIT;
    data.Color = backgroundColor_;
    data.CustColors = greys;
    TChooseColorDialog dialog(this, data);
    if (dialog.Execute() == IDOK) {
        SetBackgroundColor(data.Color);
        ShowImage();
    }
}

// ---- Factories ----

TGraphWindow* CreateGraphWindow(TWindow* parent, unsigned style, TColor background,
                                TOPalette* palette, TModule* module)
{
    return graphics::CreateAndShow<TGraphWindow>(nullptr, parent, style, background, palette, module);
}

TGraphWindow* CreateGraphWindow(TWindow* parent, int x, int y, int w, int h, unsigned style,
                                TColor background, TOPalette* palette, TModule* module)
{
    return graphics::CreateAndShow<TGraphWindow>(nullptr, parent, x, y, w, h, style, background, palette, module);
}

TGraphWindow* CreateGraphWindow(TWindow* parent, const char* title, unsigned style,
                                TColor background, TOPalette* palette, TModule* module)
{
    return graphics::CreateAndShow<TGraphWindow>(title, parent, style, background, palette, module);
}

TGraphWindow* CreateGraphWindow(TWindow* parent, const char* title, int x, int y, int w, int h,
                                unsigned style, TColor background, TOPalette* palette,
                                TModule* module)
{
    return graphics::CreateAndShow<TGraphWindow>(title, parent, x, y, w, h, style, background, palette, module);
}
