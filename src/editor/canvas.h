#pragma once
// TEditGraph: the editor's canvas, the drawing of the document inside the
// main window and the place where the user edits it with the mouse and the
// keys: hover highlighting and dragging of the element under the cursor,
// panning, rubber-band selection, zoom rectangles, two scroll bars over a
// system larger than the view, and the pop-up menu. A canvas without a tool
// record is a passive preview (the element and catalog dialogs).

#include <vector>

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

enum : int { ModeHover = 0, ModeSelect = 32, ModeMoveSelection = 64, ModeZoom = 256 };
enum : int { CmSelectTool = 10030 };

// The editor's canvas background and pens.
constexpr COLORREF CanvasBackground = RGB(0, 0, 64);
constexpr COLORREF EditorWhite = RGB(255, 255, 255);
constexpr COLORREF EditorBlue = RGB(0, 0, 255);
constexpr COLORREF SelectionYellow = RGB(255, 255, 0);
constexpr COLORREF SelectionNavy = RGB(0, 0, 128);

// One scroll bar's range 0..Range, thumb position and page step, in units
// of 0.1 mm.
struct TScrollSetting {
    int Range = 0;
    int Position = 0;
    int Page = 1;
};
struct TScrollLayout {
    bool Shown = false;
    TScrollSetting Horizontal, Vertical;
};
// The bars for a system of the given extent seen through view: hidden when
// the view is at least as wide as the extent; every value within 0..30000.
TScrollLayout ScrollBarLayout(double extXmin, double extXmax, double extYmin, double extYmax, double viewXmin,
                              double viewXmax, double viewYmin, double viewYmax);

// A dragged zoom rectangle given the aspect ratio of a w x h client,
// following the larger of its two relative extents and keeping the drag
// direction; unchanged for an empty client.
TRect ShapeZoomRect(const TRect& r, int w, int h);

// Ctrl was down at the last key press (cleared by its release); Shift turned
// the cursor keys into a drag.
extern int CtrlKeyFlag;
extern int KeyDragFlag;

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
    void Destroy(int retVal = 0) override;

    void SetDocument(TSystemImage* document) override { Document = document; }
    void SetToolState(TToolState* tools) { Tools = tools; }

    int ImageWidth() const { return GetImageSize().cx; }
    int ImageHeight() const { return GetImageSize().cy; }
    // Black on a white background, white otherwise.
    COLORREF OutlineColor() const;
    bool ScrollBarsShown() const;
    // Recomputes the scroll extent and the bars from the document's view.
    void UpdateScrollBars();
    // Pixels per inch of the screen the canvas shows on.
    double PixelsPerInch() const;
    // The quick decenter and tilt tables of the main window, when open.
    void ShowShift(double dx, double dy);
    void ShowRotation(double dGamma);

    // The document's drawing and the drawing of its selection.
    void Draw(TSystemImage& document, COLORREF single, COLORREF lines, COLORREF fill, int full);
    void MoveSelected(TSystemImage& document, int phase, POINT point, COLORREF single, COLORREF lines,
                      COLORREF fill, int redraw);

    // Mouse and keys; points in client pixels.
    void EvLButtonDown(UINT modKeys, TPoint& point);
    void EvLButtonUp(UINT modKeys, TPoint& point);
    void EvMouseMove(UINT modKeys, TPoint& point);
    void EvRButtonDown(UINT modKeys, const TPoint& point);
    void EvKeyDown(UINT key, UINT repeatCount, UINT flags);
    void EvKeyUp(UINT key, UINT repeatCount, UINT flags);
    void EvKillFocus(HWND gained);
    void EvSize(UINT sizeType, const TSize& size);
    void EvHScrollBar(UINT code);
    void EvVScrollBar(UINT code);
    void CmBackgroundColor();
    void CmDuplicate();
    void CmPopupCommand(UINT id);
    // The pop-up menu's own item states while it is open.
    void CePopupItem(TCommandEnabler& ce);

    TScrollBar* VScrollBar = nullptr;
    TScrollBar* HScrollBar = nullptr;
    TSystemImage* Document = nullptr;
    TToolState* Tools = nullptr;
    double Extent[4] = {0, 0, 0, 0};     // the system's xmin, xmax, ymin, ymax at the last bar update
    double SavedView[4] = {0, 0, 0, 0};  // the view then
    int Silent = 0;  // no wait cursor while drawing (animations)

private:
    void MakeScrollBars(int w, int h);
    void Redraw();
    void Deselect();
    void PressInMode(const TPoint& p);
    void ReleaseMove(const TPoint& p);
    void ReleaseSelect(const TPoint& p);
    void ReleaseZoom();
    void HoverAndDisplace(UINT modKeys, const TPoint& p);
    void Pan(const TPoint& p);
    void ShapeZoom();
    void NextElement(POINT& cursor, const RECT& window);
    void ToggleKeyDrag(const POINT& cursor, const RECT& window);
    void ScrollTo(double centreX, double centreY);

    struct TItemState {
        UINT id;
        bool grey, checked;
    };
    std::vector<TItemState> openPopup_;  // empty while no pop-up menu is open

    DECLARE_RESPONSE_TABLE(TEditGraph);
};
