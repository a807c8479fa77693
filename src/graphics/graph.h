#pragma once
// TGraph: a graph window with a plot area inside its image, a world window
// mapped linearly onto it (y up), a pen position, a graph pen and a marker
// size, and drawing primitives that go to the window's draw targets. Lines
// and markers are clipped to the plot area (plus a one-pixel border) and
// pixel coordinates are clamped to the 16-bit range of the drawing system.
// Axes, scales and grids (axes.cpp) are further operations of TGraph.
// TOPen is the pen description of the graphs; TCurvePen draws one of several
// interleaved curves with its own pen and last point.

#include <memory>

#include "graphics/axes.h"
#include "graphics/graph_window.h"

class TOPen {
public:
    TOPen(int style, int width, TColor colour);
    TOPen(const TOPen& other) : log_(other.log_) {}
    TOPen& operator=(const TOPen& other);
    ~TOPen() = default;

    void Set(int style, int width, TColor colour);
    void SetStyle(int style);
    void SetWidth(int width);
    void SetColor(TColor colour);
    int GetStyle() const { return int(log_.lopnStyle); }
    int GetWidth() const { return int(log_.lopnWidth.x); }
    TColor GetColor() const { return log_.lopnColor; }
    void DeletePen() { pen_.reset(); }
    // The GDI pen, made from the LOGPEN when missing.
    TPen& GetPen();
    const LOGPEN& GetLogPen() const { return log_; }
    // Puts back the DC's original pen, then selects this one.
    void Select(TDC& dc);

private:
    LOGPEN log_{};
    std::unique_ptr<TPen> pen_;
};

struct TWorldWindow {
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

struct TWorldScale {
    double x = 0, y = 0;  // pixels per world unit
};

class TGraph : public TGraphWindow {
public:
    TGraph(TWindow* parent, unsigned style, TColor background, TOPalette* palette = nullptr,
           TModule* module = nullptr);
    TGraph(TWindow* parent, int x, int y, int w, int h, unsigned style, TColor background,
           TOPalette* palette = nullptr, TModule* module = nullptr);
    TGraph(TWindow* parent, int resourceId, TColor background, unsigned style,
           TOPalette* palette = nullptr, TModule* module = nullptr);
    TGraph(TWindow* parent, int resourceId, int x, int y, int w, int h, TColor background,
           unsigned style, TOPalette* palette = nullptr, TModule* module = nullptr);
    ~TGraph() override;

    const char* GetClassName() override { return "TGraph"; }
    void SetupWindow() override;
    void InitDrawing();

    // Coordinates: world (doubles, y up), image pixels, offsets from the
    // plot origin. Conversions to pixels truncate toward zero.
    TPoint WorldToPixel(double x, double y) const;
    void WorldToPixel(double x, double y, int& px, int& py) const;
    void PixelToWorld(int px, int py, double& x, double& y) const;
    TPoint OffsetFromPixel(int dx, int dy) const;
    TPoint OffsetToPixel(int px, int py) const;

    // Plot area and world window.
    void SetPlotArea(int x, int y, int w, int h, int frame, int clear = 0);
    // Needs finite bounds with xmax != xmin and ymax != ymin; others change
    // nothing.
    void SetWorldWindow(double xmin, double xmax, double ymin, double ymax);
    void SelectClip();
    void ClearPlotArea();
    void ResizeImage(int width, int height);
    void Clear();

    TPoint GetPlotOrigin() const { return plotOrigin_; }
    TSize GetPlotSize() const { return plotSize_; }
    TRect GetPlotRect() const { return TRect(plotOrigin_, plotSize_); }
    TWorldWindow GetWorldWindow() const { return world_; }
    TWorldScale GetScale() const { return scale_; }
    TPoint GetPenPosition() const { return penPos_; }

    // Drawing; each returns the pen position before the call as an offset
    // from the plot origin.
    TPoint LineTo(double x, double y, bool draw);
    TPoint LineToPixel(int dx, int dy, bool draw);
    TPoint DrawMarker(double x, double y, TColor colour);
    TPoint DrawMarkerAtPixel(int dx, int dy, TColor colour);
    TSize SetMarkerSize(double w, double h);
    TSize SetMarkerSizePixels(int w, int h);
    TSize GetMarkerSize() const { return markerSize_; }
    TPoint DrawBlock(double x, double y, TColor colour);
    TPoint DrawBlockAtPixel(int dx, int dy, TColor colour);
    TPoint DrawVerticalBar(double x, double y);
    TPoint DrawHorizontalBar(double x, double y);
    // Text at an image pixel, not clipped; the result of the last output.
    bool TextOut(int x, int y, const char* text, unsigned align);

    // Pens, colours and fonts. With a palette every colour given is first
    // replaced by the nearest one of the screen DC.
    void SetPen(int style, int width, TColor colour);
    int SetPenWidth(int width);
    TColor SetPenColor(TColor colour);
    TColor GetPenColor() const { return pen_.GetColor(); }
    int GetPenWidth() const { return pen_.GetWidth(); }
    int GetPenStyle() const { return pen_.GetStyle(); }
    void ReselectPen();
    void RestorePens();
    TColor SetTextColor(TColor colour);
    void SetFont(TOFont& font);
    void RestoreFont();

    void Update() { UpdateWindow(); }
    void Repaint() { SendMessage(WM_PAINT); }

    // Axes, scales and grids (axes.cpp). Steps of 0 are chosen from the
    // range; a null font draws in "MS Serif" 8.
    void DrawAxes(double xStep, int xLabelEvery, double yStep, int yLabelEvery, int grid,
                  TOFont* font);
    void DrawAxes(double xStep, int xLabelEvery, double yStep, int yLabelEvery, int grid,
                  TOFont& font)
    {
        DrawAxes(xStep, xLabelEvery, yStep, yLabelEvery, grid, &font);
    }
    double DrawXScale(double yPosition, double step, int labelEvery, TOFont* font);
    double DrawXScale(double yPosition, double step, int labelEvery, TOFont& font)
    {
        return DrawXScale(yPosition, step, labelEvery, &font);
    }
    double DrawYScale(double xPosition, double step, int labelEvery, TOFont* font);
    double DrawYScale(double xPosition, double step, int labelEvery, TOFont& font)
    {
        return DrawYScale(xPosition, step, labelEvery, &font);
    }
    void DrawXTicks(double scale, double first, double end, double step, int labelEvery,
                    double yPosition, int withLabels, const char* format);
    void DrawYTicks(double scale, double first, double end, double step, int labelEvery,
                    double xPosition, int withLabels, const char* format);
    void DrawXGrid(double step, int withBounds);
    void DrawYGrid(double step, int withBounds);
    void DrawGrid(double xStep, double yStep, int withBounds);
    void DrawDottedVLine(double x, double y1, double y2, TColor colour, int fromFirst);
    void DrawDottedHLine(double y, double x1, double x2, TColor colour, int fromFirst);

private:
    TColor Nearest(TColor colour) const;
    TPoint Offset(const TPoint& pixel) const { return pixel - plotOrigin_; }
    TPoint MoveOrDraw(TPoint target, bool draw);
    TPoint FillMarker(TPoint pixel, TColor colour, bool exact);
    void DrawScale(bool alongX, double position, double step, int labelEvery, TOFont* font,
                   double* used);
    void DrawTicks(bool alongX, double scale, double first, double end, double step,
                   int labelEvery, double position, int withLabels, const char* format);
    void DrawGridLines(bool alongX, double step, int withBounds);

    TRegion screenClip_;
    TRegion imageClip_;
    TWorldScale scale_;
    int frame_ = 0;
    TPoint plotOrigin_;
    TSize plotSize_;
    TWorldWindow world_;
    TPoint penPos_;
    TOPen pen_;
    TSize markerSize_;
};

// The graph of a curve drawn alternately with others: its own pen and last
// point (world coordinates for LineTo, pixel offsets for LineToPixel).
class TCurvePen {
public:
    TCurvePen(TGraph* graph, TColor colour, int width, int style);

    TColor SetColor(TColor colour);
    int SetWidth(int width);
    int SetStyle(int style);
    void LineTo(double x, double y, bool draw);
    void LineToPixel(int dx, int dy, bool draw);

    TGraph* Graph;
    TColor Color;
    int Style;
    int Width;
    double LastX = 0, LastY = 0;
};
using TLine = TCurvePen;

// Closes the window, deletes its object and invalidates its parent's
// client area (without erasing); nothing for null.
void CloseAndDeleteWindow(TWindow* window);

TGraph* CreateGraph(TWindow* parent, unsigned style, TColor background,
                    TOPalette* palette = nullptr, TModule* module = nullptr);
TGraph* CreateGraph(TWindow* parent, int x, int y, int w, int h, unsigned style,
                    TColor background, TOPalette* palette = nullptr, TModule* module = nullptr);
TGraph* CreateGraph(TWindow* parent, const char* title, unsigned style, TColor background,
                    TOPalette* palette = nullptr, TModule* module = nullptr);
TGraph* CreateGraph(TWindow* parent, const char* title, int x, int y, int w, int h,
                    unsigned style, TColor background, TOPalette* palette = nullptr,
                    TModule* module = nullptr);
