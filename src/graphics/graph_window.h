#pragma once
// TGraphWindow: the base window of every 2D picture. It draws into an
// off-screen image (a memory DC with a bitmap of the image size) and mirrors
// it into its client area, 1:1 with scroll bars or stretched to the client.
// The window keeps its own screen DC for its whole life (CS_OWNDC), so
// drawing can go into the image, onto the screen, or both. A right-button
// pop-up offers "Duplicate", "Transparent", "Background color" and
// "Refresh window"; a transparent top-level window shows the screen behind
// it through the background of its image.

#include <memory>
#include <string>
#include <utility>

#include "core/mem.h"
#include "graphics/palette.h"
#include "platform/controls/control.h"
#include "platform/user/scroller.h"
#include "platform/user/window.h"

// Graph options, carried in bits 8 to 15 of the constructors' style word.
enum : unsigned {
    gwImageOnly = 0x0100,   // draw into the image only; the window starts hidden
    gwDrawImage = 0x0200,   // draw into the image
    gwDrawScreen = 0x0400,  // draw onto the screen
    gwScrollBars = 0x0800,  // the style asked for a scroll bar (informative)
    gwStretch = 0x1000,     // the image is stretched to the client area
    gwWindowSize = 0x2000,  // the requested size is the outer window size
    gwClientSize = 0x4000,  // the requested size is the client size
    gwPopupMenu = 0x8000,   // the right-button pop-up is switched on
    gwOptionMask = 0xFF00,
};

// Commands of the pop-up menu.
enum : UINT {
    CM_GRAPH_TRANSPARENT = 1025,
    CM_GRAPH_BACKGROUND_COLOR = 1026,
    CM_GRAPH_DUPLICATE = 1027,
    CM_GRAPH_REFRESH_WINDOW = 1028,
};

class TGraphWindow;

// Parent and title of the windows the "Duplicate" command makes.
struct TDuplicateParameters {
    TGraphWindow* LastDuplicate = nullptr;  // not owned
    TWindow* Parent = nullptr;              // null: the window's own parent
    std::string Title;
};

// The transparent graph windows, the most recently focused first; each
// listed window stores its own index.
extern Mem<TGraphWindow*> TransparentWindows;

// A mouse handler that receives the point by reference, so the base
// handlers can turn it into an image point in place.
namespace graphics::rt {
template <auto F>
LRESULT MouseInPlace(TWindow* w, WPARAM wp, LPARAM lp)
{
    TPoint p = ::plat::rt::PointOf(lp);
    (::plat::rt::Self<F>(w)->*F)(UINT(wp), p);
    return 0;
}
}  // namespace graphics::rt
#define EV_GRAPH_MOUSE(msg, fn) \
    {::plat::rt::Kind::Message, msg, 0, 0, &::graphics::rt::MouseInPlace<&TMyClass::fn>}

class TGraphWindow : public TWindow {
public:
    TGraphWindow(TWindow* parent, unsigned style, TColor background, TOPalette* palette = nullptr,
                 TModule* module = nullptr);
    TGraphWindow(TWindow* parent, int x, int y, int w, int h, unsigned style, TColor background,
                 TOPalette* palette = nullptr, TModule* module = nullptr);
    // The window fills (or lies at an offset inside) the dialog item
    // resourceId of the dialog parent; the background comes before the style.
    TGraphWindow(TWindow* parent, int resourceId, TColor background, unsigned style,
                 TOPalette* palette = nullptr, TModule* module = nullptr);
    TGraphWindow(TWindow* parent, int resourceId, int x, int y, int w, int h, TColor background,
                 unsigned style, TOPalette* palette = nullptr, TModule* module = nullptr);
    ~TGraphWindow() override;

    bool Create() override;
    void SetupWindow() override;
    void Paint(TDC& dc, bool erase, TRect& rect) override;
    void GetWindowClass(WNDCLASS& cls) override;
    const char* GetClassName() override { return "TGraphWindow"; }

    // The image.
    int CreateImage(int width, int height);
    void ClearImage();
    void ShowImage();
    void ShowImageAndBackground();
    void CopyScreenToImage();
    void ResetClip();

    struct TDCs {
        TDC* screen;
        TDC* image;
    };
    TDCs GetDCs() const { return {screenDC_.get(), imageDC_.get()}; }
    int DrawsIntoImage() const { return drawIntoImage_; }
    int DrawsOnScreen() const { return drawOnScreen_; }
    void SetDrawTargets(unsigned options);
    TSize GetImageSize() const { return imageSize_; }
    TSize GetClientSize() const;
    TPoint GetClientExtent() const;
    int IsImageValid() const { return imageValid_; }
    unsigned GetOptions() const { return options_; }

    // Colours, palette and raster operations.
    TColor GetBackgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(TColor colour);
    TColor ExchangeBackgroundColor(TColor colour);
    TOPalette* GetPalette() const { return palette_; }
    TOPalette* SetPalette(TOPalette* palette);
    int SetROP2(int mode);
    int GetROP2() const;
    void SetRasterOp(unsigned rop) { showRop_ = rop; }
    unsigned GetRasterOp() const { return showRop_; }

    // Scrolling (1:1 mode).
    int IsOneToOne() const { return oneToOne_; }
    TPoint GetScrollPosition() const { return scrollPos_; }
    void ScrollTo(int x, int y);
    void UpdateScrollRange();

    // Pop-up commands and the transparent mode.
    void EnablePopupMenu(bool on) { popupEnabled_ = on; }
    bool IsPopupMenuEnabled() const { return popupEnabled_; }
    void SetTransparent(bool on);
    int IsTransparent() const { return transparent_; }
    int GetTransparentIndex() const { return transparentIndex_; }
    void ShowBackground(bool capture);
    void SetDuplicateParent(TWindow* parent) { duplicate_.Parent = parent; }
    void SetDuplicateTitle(const char* title) { duplicate_.Title = title ? title : ""; }
    TGraphWindow* DuplicateTo(TWindow* parent, unsigned extraStyle);
    TGraphWindow* GetLastDuplicate() const { return duplicate_.LastDuplicate; }

    void CmTransparent();
    void CmBackgroundColor();
    void CmDuplicate();
    void CmRefreshWindow();

    // Mouse handlers add the scroll position to the point, in place, so
    // derived handlers that call them first work in image points.
    void EvLButtonDown(UINT modKeys, TPoint& point);
    void EvLButtonUp(UINT modKeys, TPoint& point);
    void EvMouseMove(UINT modKeys, TPoint& point);
    void EvRButtonDown(UINT modKeys, TPoint& point);

protected:
    bool EvEraseBkgnd(HDC dc);
    void EvHScroll(UINT code, UINT thumb, HWND control);
    void EvVScroll(UINT code, UINT thumb, HWND control);
    void EvMove(const TPoint& clientOrigin);
    void EvSetFocus(HWND lost);
    void EvSize(UINT sizeType, const TSize& size);
    void EvSysCommand(UINT command, const TPoint& point);
    void EvTimer(UINT id);
    void EvDestroy();

    // Runs fn on the DCs that are draw targets.
    template <class F>
    void ForTargets(F fn)
    {
        if (drawIntoImage_ && imageDC_) fn(*imageDC_);
        if (drawOnScreen_ && screenDC_) fn(*screenDC_);
    }
    // Marks the plot-area clip as selected (or not) in the DCs.
    int IsClipSelected() const { return clipSelected_; }
    void SetClipSelected(int selected) { clipSelected_ = selected; }

private:
    void Init(TColor background, unsigned style, TOPalette* palette, TControl* dialogControl);
    void PlaceWindow();
    void ReleaseDCs();
    void DeleteBackground();
    bool FramelessStretched() const;
    void PatInvert(TColor colour);
    void TrackPopup(const TPoint& clientPoint);
    void ListTransparent();
    void UnlistTransparent();
    static void CompactTransparentWindows();
    bool HideAndRegrabFront();

    unsigned options_ = 0;
    std::unique_ptr<TDC> screenDC_;
    std::unique_ptr<TMemoryDC> imageDC_;
    std::unique_ptr<TBitmap> imageBitmap_;
    std::unique_ptr<TMemoryDC> backgroundDC_;
    std::unique_ptr<TBitmap> backgroundBitmap_;
    int imageValid_ = 0;
    TColor backgroundColor_;
    TControl* dialogControl_ = nullptr;
    int inDialog_ = 0;
    TSize imageSize_;
    TSize clientSize_;
    int focusGuard_ = 1;
    int transparent_ = 0;
    int transparentIndex_ = -1;
    bool popupEnabled_ = false;
    int oneToOne_ = 1;
    TPoint scrollPos_;
    int clipSelected_ = 0;
    unsigned showRop_ = SRCCOPY;
    int drawingMode_ = R2_COPYPEN;
    TDuplicateParameters duplicate_;
    int drawIntoImage_ = 1;
    int drawOnScreen_ = 1;
    TOPalette* palette_ = nullptr;

    DECLARE_RESPONSE_TABLE(TGraphWindow);
};

// Allocate a graph window, set its title, create and update it.
TGraphWindow* CreateGraphWindow(TWindow* parent, unsigned style, TColor background,
                                TOPalette* palette = nullptr, TModule* module = nullptr);
TGraphWindow* CreateGraphWindow(TWindow* parent, int x, int y, int w, int h, unsigned style,
                                TColor background, TOPalette* palette = nullptr,
                                TModule* module = nullptr);
TGraphWindow* CreateGraphWindow(TWindow* parent, const char* title, unsigned style,
                                TColor background, TOPalette* palette = nullptr,
                                TModule* module = nullptr);
TGraphWindow* CreateGraphWindow(TWindow* parent, const char* title, int x, int y, int w, int h,
                                unsigned style, TColor background, TOPalette* palette = nullptr,
                                TModule* module = nullptr);

namespace graphics {
// The factories' common steps: allocate, set the title (when given),
// Create, UpdateWindow.
template <class W, class... Args>
W* CreateAndShow(const char* title, Args&&... args)
{
    W* window = new W(std::forward<Args>(args)...);
    if (title)
        window->SetCaption(title);
    window->Create();
    window->UpdateWindow();
    return window;
}

// The ranges of a 1:1 window's scroll bars: the image less the client,
// none when both overhang by at most a bar's width, and from version 3.95
// a bar's width in the other direction when only one bar shows.
TSize ScrollRange(TSize image, TSize client, double version);
}  // namespace graphics
