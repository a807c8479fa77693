/*
 * Draws graphs in image pixels on the screen DC, the image DC or both. World points are mapped
 * linearly to pixels, clamped and drawn on the targets through ForTargets; lines and markers
 * select the plot clip, text drops it. The mapping needs two calls in this order: SetPlotArea
 * fixes the pixel rectangle and the clip regions, then SetWorldWindow derives the scale from that
 * size. Pens are stored as descriptions and become GDI objects when selected. Curve pens bring
 * their own pen and last point to a shared graph for each segment.
 */
#include "graphics/graph.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "graphics/trunc.h"

namespace {

// The 16-bit range the drawing system takes.
constexpr int kPixelLimit = 32000;

int ClampPixel(long long v)
{
    return int(std::clamp<long long>(v, -kPixelLimit, kPixelLimit));
}

TPoint ClampPixel(const TPoint& p)
{
    return TPoint(ClampPixel(p.x), ClampPixel(p.y));
}

int AddSaturated(int a, int b)
{
    return int(std::clamp<long long>(static_cast<long long>(a) + b, INT_MIN, INT_MAX));
}

}  // namespace

// ---- TOPen ----

TOPen::TOPen(int style, int width, TColor colour)
{
    Set(style, width, colour);
}

// Copies the description alone. Each object owns its GDI pen, so the old one is dropped and GetPen
// makes a new one from the copied LOGPEN.
TOPen& TOPen::operator=(const TOPen& other)
{
    if (this != &other) {
        log_ = other.log_;
        pen_.reset();
    }
    return *this;
}

void TOPen::Set(int style, int width, TColor colour)
{
    log_.lopnStyle = UINT(style);
    log_.lopnWidth = POINT{width, 0};
    log_.lopnColor = colour;
    pen_.reset();
}

void TOPen::SetStyle(int style)
{
    log_.lopnStyle = UINT(style);
    pen_.reset();
}

void TOPen::SetWidth(int width)
{
    log_.lopnWidth.x = width;
    pen_.reset();
}

void TOPen::SetColor(TColor colour)
{
    log_.lopnColor = colour;
    pen_.reset();
}

// The setters drop the GDI pen, so the one made here fits the current LOGPEN. The reference holds
// until the next setter, assignment or DeletePen.
TPen& TOPen::GetPen()
{
    if (!pen_)
        pen_ = std::make_unique<TPen>(&log_);
    return *pen_;
}

void TOPen::Select(TDC& dc)
{
    dc.RestorePen();
    dc.SelectObject(GetPen());
}

// ---- TGraph: construction ----

TGraph::TGraph(TWindow* parent, unsigned style, TColor background, TOPalette* palette,
               TModule* module)
    : TGraphWindow(parent, style, background, palette, module), pen_(PS_INSIDEFRAME, 1, TColor::Black)
{
}

TGraph::TGraph(TWindow* parent, int x, int y, int w, int h, unsigned style, TColor background,
               TOPalette* palette, TModule* module)
    : TGraphWindow(parent, x, y, w, h, style, background, palette, module),
      pen_(PS_INSIDEFRAME, 1, TColor::Black)
{
}

TGraph::TGraph(TWindow* parent, int resourceId, TColor background, unsigned style,
               TOPalette* palette, TModule* module)
    : TGraphWindow(parent, resourceId, background, style, palette, module),
      pen_(PS_INSIDEFRAME, 1, TColor::Black)
{
}

TGraph::TGraph(TWindow* parent, int resourceId, int x, int y, int w, int h, TColor background,
               unsigned style, TOPalette* palette, TModule* module)
    : TGraphWindow(parent, resourceId, x, y, w, h, background, style, palette, module),
      pen_(PS_INSIDEFRAME, 1, TColor::Black)
{
}

TGraph::~TGraph()
{
    // The DCs outlive this part when the handle is still alive: give them
    // back their own pens and fonts before the graph's go.
    RestorePens();
    RestoreFont();
}

void TGraph::SetupWindow()
{
    TGraphWindow::SetupWindow();
    InitDrawing();
}

// Leaves the world window and its scale alone. The DCs end up with their own pens; the graph pen
// enters them again through SetPen, ReselectPen or Clear.
void TGraph::InitDrawing()
{
    penPos_ = TPoint(0, 0);
    pen_.Set(PS_INSIDEFRAME, 1, TColor::Black);
    TDCs dcs = GetDCs();
    for (TDC* dc : {dcs.screen, dcs.image})
        if (dc)
            pen_.Select(*dc);
    SetPlotArea(0, 0, 0, 0, 0, 0);
    markerSize_ = TSize(0, 0);
    RestorePens();
}

// ---- Coordinates ----

TPoint TGraph::WorldToPixel(double x, double y) const
{
    // Pixel rows grow downwards while world y grows upwards, so y is measured from ymax. With the
    // plot origin at (50, 20), 20 pixels per unit and a world window from (0, 0) to (10, 5), the
    // point (2.5, 4) lands at 50 + 50 = 100 and 20 + 20 = 40.
    return TPoint(TruncToInt(plotOrigin_.x + (x - world_.xmin) * scale_.x),
                  TruncToInt(plotOrigin_.y + (world_.ymax - y) * scale_.y));
}

void TGraph::WorldToPixel(double x, double y, int& px, int& py) const
{
    TPoint p = WorldToPixel(x, y);
    px = p.x;
    py = p.y;
}

void TGraph::PixelToWorld(int px, int py, double& x, double& y) const
{
    // Stretched windows first scale client pixels back to image pixels: with an image 400 wide in
    // a client 200 wide, 30 becomes 60. In 1:1 mode the caller passes image pixels, scroll
    // position already added.
    if (!IsOneToOne()) {
        TSize image = GetImageSize(), client = GetClientSize();
        if (client.cx > 0)
            px = TruncToInt(double(image.cx) / client.cx * px);
        if (client.cy > 0)
            py = TruncToInt(double(image.cy) / client.cy * py);
    }
    // The scales are divisors here and start at 0, so SetWorldWindow must have set them before.
    x = (px - plotOrigin_.x) / scale_.x + world_.xmin;
    y = (plotOrigin_.y - py) / scale_.y + world_.ymax;
}

TPoint TGraph::OffsetFromPixel(int dx, int dy) const
{
    return TPoint(AddSaturated(plotOrigin_.x, dx), AddSaturated(plotOrigin_.y, dy));
}

TPoint TGraph::OffsetToPixel(int px, int py) const
{
    return TPoint(AddSaturated(px, -plotOrigin_.x), AddSaturated(py, -plotOrigin_.y));
}

// ---- Plot area, world window, clipping ----

void TGraph::SetPlotArea(int x, int y, int w, int h, int frame, int clear)
{
    // The scale is not recomputed in this method. After a change of plot size SetWorldWindow has
    // to be called again, or points keep mapping with the old pixels per unit.
    plotOrigin_ = TPoint(x, y);
    frame_ = frame;
    const TSize image = GetImageSize();
    // A width below 1 is a margin from the right edge of the image: with an image 400 wide and x =
    // 50, w = -20 gives 400 - 20 - 50 - 1 = 329. The height works the same way.
    if (w < 1)
        w = image.cx + w - x - 1;
    if (h < 1)
        h = image.cy + h - y - 1;
    plotSize_ = TSize(w, h);
    const int right = x + w, bottom = y + h;
    ResetClip();
    // Regions leave out their right and bottom edge, so x = 50 and w = 100 give 49 to 151, which
    // covers pixels 49 to 150: the plot area and one pixel around it.
    imageClip_.SetRect(TRect(std::max(x - 1, 0), std::max(y - 1, 0), right + 1, bottom + 1));
    TPoint scroll(0, 0);
    double kx = 1, ky = 1;
    if (IsOneToOne()) {
        scroll = GetScrollPosition();
    } else {
        const TSize client = GetClientSize();
        kx = double(client.cx) / image.cx;
        ky = double(client.cy) / image.cy;
    }
    // Clip regions are in device units, unlike the drawing coordinates, so scroll or stretch is
    // applied by hand. With a scroll of 10, the edges 50 and 150 become 39 and 141, the image clip
    // moved by 10.
    screenClip_.SetRect(TRect(TruncToInt((x - scroll.x) * kx - 0.5), TruncToInt((y - scroll.y) * ky - 0.5),
                              TruncToInt((right - scroll.x) * kx + 1.5),
                              TruncToInt((bottom - scroll.y) * ky + 1.5)));
    SelectClip();
    if (clear)
        ClearPlotArea();
    if (frame) {
        const TPoint corners[] = {{x, y}, {right - 1, y}, {right - 1, bottom - 1}, {x, bottom - 1}, {x, y}};
        ForTargets([&](TDC& dc) { dc.Polyline(corners, 5); });
    }
    ResetClip();
}

void TGraph::SetWorldWindow(double xmin, double xmax, double ymin, double ymax)
{
    // Bounds may run backwards: xmin = 10 and xmax = 0 over 200 pixels give a scale of -20, which
    // puts 10 at the left edge and 0 at 200 pixels from it.
    if (!std::isfinite(xmin) || !std::isfinite(xmax) || !std::isfinite(ymin) ||
        !std::isfinite(ymax) || xmax == xmin || ymax == ymin)
        return;
    world_ = TWorldWindow{xmin, xmax, ymin, ymax};
    scale_.x = plotSize_.cx / (xmax - xmin);
    scale_.y = plotSize_.cy / (ymax - ymin);
}

void TGraph::SelectClip()
{
    if (IsClipSelected())
        return;
    TDCs dcs = GetDCs();
    if (DrawsOnScreen() && dcs.screen)
        dcs.screen->SelectClipRgn(screenClip_);
    if (DrawsIntoImage() && dcs.image)
        dcs.image->SelectClipRgn(imageClip_);
    SetClipSelected(1);
}

// Regions are filled in logical coordinates, which are image pixels on
// both DCs; the screen clip keeps the fill inside the plot area there.
void TGraph::ClearPlotArea()
{
    SelectClip();
    TBrush brush(GetBackgroundColor());
    ForTargets([&](TDC& dc) { dc.FillRgn(imageClip_, brush); });
}

// The plot area, clip regions and scale keep their old pixel values; to fit the new image, call
// SetPlotArea and then SetWorldWindow.
void TGraph::ResizeImage(int width, int height)
{
    CreateImage(width, height);
    ResetClip();
}

void TGraph::Clear()
{
    const TColor colour = pen_.GetColor();
    const int width = pen_.GetWidth();
    ClearImage();
    pen_.Set(PS_INSIDEFRAME, width, colour);
    TDCs dcs = GetDCs();
    for (TDC* dc : {dcs.screen, dcs.image})
        if (dc)
            pen_.Select(*dc);
}

// ---- Drawing ----

TPoint TGraph::MoveOrDraw(TPoint target, bool draw)
{
    const TPoint previous = Offset(penPos_);
    target = ClampPixel(target);
    ForTargets([&](TDC& dc) {
        if (draw) {
            // The start is set on each DC because FillMarker changes penPos_ without moving the
            // DC's own current position.
            dc.MoveTo(penPos_);
            dc.LineTo(target);
        } else {
            dc.MoveTo(target);
        }
    });
    penPos_ = target;
    return previous;
}

TPoint TGraph::LineTo(double x, double y, bool draw)
{
    SelectClip();
    return MoveOrDraw(WorldToPixel(x, y), draw);
}

TPoint TGraph::LineToPixel(int dx, int dy, bool draw)
{
    SelectClip();
    return MoveOrDraw(OffsetFromPixel(dx, dy), draw);
}

// A marker is (w + 1) x (h + 1) pixels centred on the point, one pixel
// when the size halves to zero; a block is exactly w x h.
TPoint TGraph::FillMarker(TPoint pixel, TColor colour, bool exact)
{
    SelectClip();
    const TPoint previous = Offset(penPos_);
    penPos_ = ClampPixel(pixel);
    colour = Nearest(colour);
    const int w = markerSize_.cx, h = markerSize_.cy;
    const int left = penPos_.x - w / 2, top = penPos_.y - h / 2;
    if (exact) {
        TBrush brush(colour);
        const TRect block(left, top, left + w, top + h);
        ForTargets([&](TDC& dc) { dc.FillRect(block, brush); });
    } else if (w / 2 != 0 && h / 2 != 0) {
        // With w = h = 4 at x = 100 the region fills pixels 98 to 102, where the exact block fills
        // 98 to 101. A size of 1 x 10 halves to 0 in one direction and ends as one pixel.
        TBrush brush(colour);
        TRegion square(TRect(left, top, left + w + 1, top + h + 1));
        ForTargets([&](TDC& dc) { dc.FillRgn(square, brush); });
    } else {
        ForTargets([&](TDC& dc) { dc.SetPixel(penPos_, colour); });
    }
    return previous;
}

TPoint TGraph::DrawMarker(double x, double y, TColor colour)
{
    return FillMarker(WorldToPixel(x, y), colour, false);
}

TPoint TGraph::DrawMarkerAtPixel(int dx, int dy, TColor colour)
{
    return FillMarker(OffsetFromPixel(dx, dy), colour, false);
}

TPoint TGraph::DrawBlock(double x, double y, TColor colour)
{
    return FillMarker(WorldToPixel(x, y), colour, true);
}

TPoint TGraph::DrawBlockAtPixel(int dx, int dy, TColor colour)
{
    return FillMarker(OffsetFromPixel(dx, dy), colour, true);
}

// Measures the distance between two mapped points, which removes the plot origin: at 20 pixels per
// unit a width of 0.5 gives 10. The size is kept in pixels, so a later world window does not
// resize markers.
TSize TGraph::SetMarkerSize(double w, double h)
{
    const TSize previous = markerSize_;
    const TPoint corner = ClampPixel(WorldToPixel(w, h)), origin = ClampPixel(WorldToPixel(0, 0));
    markerSize_ = TSize(std::abs(corner.x - origin.x), std::abs(origin.y - corner.y));
    return previous;
}

TSize TGraph::SetMarkerSizePixels(int w, int h)
{
    const TSize previous = markerSize_;
    markerSize_ = TSize(std::abs(ClampPixel(w)), std::abs(ClampPixel(h)));
    return previous;
}

// Draws from world y = 0 with the current pen, so the pen width is the bar width. The old position
// is an offset from the plot origin, the form LineToPixel takes to restore it.
TPoint TGraph::DrawVerticalBar(double x, double y)
{
    const TPoint previous = LineTo(x, 0, false);
    LineTo(x, y, true);
    LineToPixel(previous.x, previous.y, false);
    return previous;
}

TPoint TGraph::DrawHorizontalBar(double x, double y)
{
    const TPoint previous = LineTo(0, y, false);
    LineTo(x, y, true);
    LineToPixel(previous.x, previous.y, false);
    return previous;
}

// The clip is dropped so that labels may lie outside the plot area; the next line or marker
// selects it again. The text must not be null, and false comes back when there is no target.
bool TGraph::TextOut(int x, int y, const char* text, unsigned align)
{
    x = ClampPixel(x);
    y = ClampPixel(y);
    ResetClip();
    bool result = false;
    ForTargets([&](TDC& dc) {
        dc.SetTextAlign(align);
        result = dc.TextOut(x, y, text, int(std::strlen(text)));
    });
    return result;
}

// ---- Pens, colours, fonts ----

TColor TGraph::Nearest(TColor colour) const
{
    TDC* screen = GetDCs().screen;
    return GetPalette() && screen ? screen->GetNearestColor(colour) : colour;
}

void TGraph::SetPen(int style, int width, TColor colour)
{
    pen_.Set(style, width, Nearest(colour));
    ReselectPen();
}

int TGraph::SetPenWidth(int width)
{
    const int previous = pen_.GetWidth();
    if (width != previous) {
        pen_.SetWidth(width);
        ReselectPen();
    }
    return previous;
}

TColor TGraph::SetPenColor(TColor colour)
{
    const TColor previous = pen_.GetColor();
    colour = Nearest(colour);
    if (COLORREF(colour) != COLORREF(previous)) {
        pen_.SetColor(colour);
        ReselectPen();
    }
    return previous;
}

void TGraph::ReselectPen()
{
    ForTargets([&](TDC& dc) { pen_.Select(dc); });
}

void TGraph::RestorePens()
{
    TDCs dcs = GetDCs();
    for (TDC* dc : {dcs.image, dcs.screen})
        if (dc)
            dc->RestorePen();
}

TColor TGraph::SetTextColor(TColor colour)
{
    colour = Nearest(colour);
    TDCs dcs = GetDCs();
    TColor previous = dcs.screen ? dcs.screen->SetTextColor(colour) : colour;
    if (dcs.image)
        dcs.image->SetTextColor(colour);
    return previous;
}

// The DCs refer to the caller's font from here on, so it has to live until RestoreFont or another
// SetFont takes it out.
void TGraph::SetFont(TOFont& font)
{
    font.Create();
    TDCs dcs = GetDCs();
    for (TDC* dc : {dcs.screen, dcs.image})
        if (dc)
            font.Select(*dc);
}

void TGraph::RestoreFont()
{
    TDCs dcs = GetDCs();
    for (TDC* dc : {dcs.image, dcs.screen})
        if (dc)
            dc->RestoreFont();
}

// ---- TCurvePen ----

TCurvePen::TCurvePen(TGraph* graph, TColor colour, int width, int style)
    : Graph(graph), Color(colour), Style(style), Width(width)
{
}

TColor TCurvePen::SetColor(TColor colour)
{
    return std::exchange(Color, colour);
}

int TCurvePen::SetWidth(int width)
{
    return std::exchange(Width, width);
}

int TCurvePen::SetStyle(int style)
{
    return std::exchange(Style, style);
}

// The move without drawing brings the graph from wherever another curve left it to this curve's
// last point. That point starts at (0, 0), so a curve that begins elsewhere needs a first call
// with draw false.
void TCurvePen::LineTo(double x, double y, bool draw)
{
    Graph->SetPen(Style, Width, Color);
    Graph->LineTo(LastX, LastY, false);
    Graph->LineTo(x, y, draw);
    LastX = x;
    LastY = y;
}

// Shares LastX and LastY with LineTo but reads them as pixel offsets: after LineTo(2.5, 4) a call
// here would start at offset (2, 4). Keep one object to one of the two methods.
void TCurvePen::LineToPixel(int dx, int dy, bool draw)
{
    Graph->SetPen(Style, Width, Color);
    Graph->LineToPixel(TruncToInt(LastX), TruncToInt(LastY), false);
    Graph->LineToPixel(dx, dy, draw);
    LastX = dx;
    LastY = dy;
}

// ---- Closing and factories ----

void CloseAndDeleteWindow(TWindow* window)
{
    if (!window)
        return;
    // Read first, because the window object is gone after ShutDownWindow.
    const HWND parent = window->GetParentH();
    // The window is asked, as closing asks it, but goes whatever it answers:
    // its owner wants it gone. ShutDownWindow destroys and deletes it once.
    window->CanClose();
    window->ShutDownWindow(0);
    if (parent)
        ::InvalidateRect(parent, nullptr, FALSE);
}

TGraph* CreateGraph(TWindow* parent, unsigned style, TColor background, TOPalette* palette,
                    TModule* module)
{
    return graphics::CreateAndShow<TGraph>(nullptr, parent, style, background, palette, module);
}

TGraph* CreateGraph(TWindow* parent, int x, int y, int w, int h, unsigned style,
                    TColor background, TOPalette* palette, TModule* module)
{
    return graphics::CreateAndShow<TGraph>(nullptr, parent, x, y, w, h, style, background, palette, module);
}

TGraph* CreateGraph(TWindow* parent, const char* title, unsigned style, TColor background,
                    TOPalette* palette, TModule* module)
{
    return graphics::CreateAndShow<TGraph>(title, parent, style, background, palette, module);
}

TGraph* CreateGraph(TWindow* parent, const char* title, int x, int y, int w, int h,
                    unsigned style, TColor background, TOPalette* palette, TModule* module)
{
    return graphics::CreateAndShow<TGraph>(title, parent, x, y, w, h, style, background, palette, module);
}
