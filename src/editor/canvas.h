#pragma once
// TEditGraph: the editor's canvas, the drawing of the document inside the
// main window: a rubber-band graph with the two scroll bars (hidden while
// the whole system is in view), the document and the tool record it works
// on. The outlines, hit tests and mouse editing are drawn on it later.

#include "graphics/rubber_band.h"
#include "model/element.h"
#include "platform/controls/scrollbarctl.h"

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

class TEditGraph : public TGGraph, public DocumentView {
public:
    enum : int { HorizontalBarId = 13900, VerticalBarId = 13901 };

    // A child window at (x, y) of w x h pixels drawing into its image.
    TEditGraph(TWindow* parent, int x, int y, int w, int h, unsigned style,
               TColor background = TColor(CanvasBackground));
    // The same inside the frame of a dialog's control.
    TEditGraph(TWindow* parent, int resourceId, int x, int y, int w, int h,
               TColor background = TColor(CanvasBackground), unsigned style = 0);

    void SetupWindow() override;

    void SetDocument(TSystemImage* document) override { Document = document; }
    void SetToolState(TToolState* tools) { Tools = tools; }

    int ImageWidth() const { return GetImageSize().cx; }
    int ImageHeight() const { return GetImageSize().cy; }
    // Black on a white background, white otherwise.
    COLORREF OutlineColor() const;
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
    void MakeScrollBars(int w, int h);
};
