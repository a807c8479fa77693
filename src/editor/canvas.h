#pragma once
// TEditGraph: the editor's canvas, the drawing of the document inside the
// main window. This is its window shell: an off-screen image in the
// background colour shown 1:1, the pen colour, the two scroll bars (hidden
// while the whole system is in view), the document and the tool record it
// works on. The outlines, hit tests and mouse editing are drawn on it later.

#include "model/element.h"
#include "platform/controls/scrollbarctl.h"
#include "platform/user/window.h"

class TSystemImage;
class TToolsBox;
class TAlignmentBox;
class TConfigBox;

// The main window's tool record, shared with its canvas.
struct TToolState {
    TToolsBox* ToolsPalette = nullptr;
    TAlignmentBox* ZoomPalette = nullptr;
    TConfigBox* ConfigurationsPalette = nullptr;
    int ActiveTool = 0;  // 0 or 10030 (Select)
    int Spare = 0;
    int ToolMode = 0;  // 0 hover and pan, 32 select, 64 move selection, 256 zoom
};

// The editor's canvas background and pens.
constexpr COLORREF CanvasBackground = RGB(0, 0, 64);
constexpr COLORREF EditorWhite = RGB(255, 255, 255);
constexpr COLORREF EditorBlue = RGB(0, 0, 255);
constexpr COLORREF SelectionYellow = RGB(255, 255, 0);
constexpr COLORREF SelectionNavy = RGB(0, 0, 128);

class TEditGraph : public TWindow, public DocumentView {
public:
    enum : int { HorizontalBarId = 13900, VerticalBarId = 13901 };

    // A child window at (x, y) of w x h pixels; the image takes that size.
    TEditGraph(TWindow* parent, int x, int y, int w, int h, DWORD style,
               COLORREF background = CanvasBackground);
    ~TEditGraph() override;

    void SetupWindow() override;
    void Paint(TDC& dc, bool erase, TRect& rect) override;
    const char* GetClassName() override { return "TGraph"; }

    void SetDocument(TSystemImage* document) override { Document = document; }
    void SetToolState(TToolState* tools) { Tools = tools; }

    // The off-screen image.
    void ResizeImage(int w, int h);
    int ImageWidth() const { return imageWidth; }
    int ImageHeight() const { return imageHeight; }
    COLORREF GetBkColor() const { return background; }
    void SetPenColor(COLORREF colour) { pen = colour; }
    COLORREF GetPenColor() const { return pen; }
    // Black on a white background, white otherwise.
    COLORREF OutlineColor() const;
    // Fills the image with the background colour.
    void Clear();
    // Shows the image on the window.
    void ShowImage();
    void ResetClip() {}
    void EnablePopupMenu(bool enable) { popupMenu = enable; }
    void SetTransparent(bool on) { transparent = on; }
    bool IsPopupMenuEnabled() const { return popupMenu; }

    // The rubber band (the selection rectangle).
    bool IsSelectionEnabled() const { return selection; }
    void EnableSelection(bool enable) { selection = enable; }
    // The scroll bars follow the view window; the whole system is in view,
    // so they are hidden.
    void UpdateScrollBars();
    // Pixels per inch of the screen the canvas shows on.
    double PixelsPerInch() const;

    // The drawing of the document: the image cleared when asked, then shown.
    void Draw(TSystemImage& document, COLORREF single, COLORREF lines, COLORREF fill, int clear);
    // The document with its selection highlighted.
    void MoveSelected(TSystemImage& document, int phase, POINT point, COLORREF single, COLORREF lines,
                      COLORREF fill, int flag);

    TScrollBar* VScrollBar = nullptr;
    TScrollBar* HScrollBar = nullptr;
    TSystemImage* Document = nullptr;
    TToolState* Tools = nullptr;

private:
    void ReleaseImage();
    COLORREF background;
    COLORREF pen = RGB(255, 255, 255);
    int imageWidth = 0, imageHeight = 0;
    HDC imageDc = nullptr;
    HBITMAP image = nullptr;
    HGDIOBJ oldImage = nullptr;
    bool popupMenu = false;
    bool transparent = false;
    bool selection = false;
};
