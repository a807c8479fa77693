#pragma once
// TFastGraph: a small window that owns a DIB of a fixed image size, in the
// screen's depth, and shows it (with scroll bars while the window is smaller
// than the image). A caller draws into the DIB itself, onto the window, or
// with GDI on a memory bitmap copied back into the DIB, then shows it.
// Window point (x, y) shows image point (x + scroll x, y + scroll y).

#include "graphics/dib.h"
#include "graphics/palette.h"
#include "platform/user/window.h"

// The window size giving a client of w x h for a window of this style
// showing an image: frame, caption, and a scroll bar for each direction in
// which the client is smaller than the image.
TSize FastWindowSize(DWORD style, int w, int h, const TSize& image);

class TFastGraph : public TWindow {
public:
    TFastGraph(TWindow* parent, const char* title, int x, int y, int w, int h, int imageWidth,
               int imageHeight, DWORD style, COLORREF background, TOPalette* palette);
    ~TFastGraph() override;

    bool Create() override;
    void GetWindowClass(WNDCLASS& cls) override;
    const char* GetClassName() override { return "FastGraph"; }
    void SetupWindow() override;

    TSize ClientToWindowSize(int w, int h) const;

    // Memory drawing: a memory DC holding a copy of the image.
    TMemoryDC* CreateMemoryDC();
    // Window drawing: the window comes to the top and gives its DC.
    TDC* BeginWindowDraw();
    // Ends the drawing phase; the image then holds what was drawn.
    void ShowImage(bool show);
    // Replaces the image by one of the same size (not owned); another size
    // keeps the image and says so. Returns the image.
    TODib* SetDib(TODib* dib);
    void SetPalette(TOPalette* palette);
    // The image's colour table as indices 0, 1, ... of the window's palette
    // (index images only).
    void PrepareColorTable();

    TODib* GetDib() const { return image_; }
    int GetState() const { return state_; }

protected:
    void EvSize(UINT sizeType, const TSize& size);
    void EvPaint();

    // A new image of the window's image size: colours 2, 16, 256 give an
    // index image with DIB_PAL_COLORS, 0 a 24-bit one. Windows drawing
    // through an image of their own kind give it here.
    virtual TODib* NewImage(int width, int height, int colours);
    // The image replaced by a new one of another size, filled with the
    // background.
    void ReplaceImage(int width, int height);
    void SetState(int state) { state_ = state; }
    TDC* WindowDC() const { return windowDc_; }
    TMemoryDC* MemoryDC() const { return memoryDc_; }
    TOPalette* GetPalette() const { return palette_; }
    TSize ImageSize() const { return TSize(imageWidth_, imageHeight_); }

private:
    void MakeImage();
    // Reads the image back from a bitmap of the image size.
    void ReadBack(HDC dc, const TBitmap& bitmap);
    // The image-sized area of the window DC read into the image; parts
    // outside the window keep their pixels.
    void ReadWindow();
    void EndMemoryDraw(bool show);
    void ResizeBy(int dx, int dy);

    TDC* windowDc_ = nullptr;
    TODib* image_ = nullptr;
    int imageWidth_;
    int imageHeight_;
    TOPalette* palette_;
    HDC windowHdc_ = nullptr;
    TMemoryDC* memoryDc_ = nullptr;
    TBitmap* memoryBitmap_ = nullptr;
    COLORREF background_;
    int state_ = 0;  // 0 idle, 1 image replaced, 2 window drawing, 3 memory drawing
    int ownsImage_ = 1;
    int screenDepth_ = 0;
    int scrollX_ = 0, scrollY_ = 0;
    int previousScrollX_ = 0, previousScrollY_ = 0;

    DECLARE_RESPONSE_TABLE(TFastGraph);
};
