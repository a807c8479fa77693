// The colour picture's read-outs: the cursor note, the chromaticity window
// and the energy and RGB sections.
#include <algorithm>
#include <cstdio>

#include "core/winutil.h"
#include "graphics/trunc.h"
#include "platform/user/msgbox.h"
#include "synthesis/color_picture.h"
#include "synthesis/picture_tune.h"
#include "synthesis/readout.h"
#include "synthesis/state.h"
#include "synthesis/testobject.h"
#include "synthesis/ui/curve_graph_window.h"

namespace {

const TColor White(255, 255, 255);
// Identifies the timer that delays the cursor note; EvTimer passes other ids to the base class.
constexpr UINT NoteTimer = 10;
constexpr UINT WmColorWindowClosed = 2025;
constexpr unsigned ReadoutStyle = 0x80CE5000, SectionStyle = 0x80CED100;

}  // namespace

// Clears the picture's pointer to this read-out when the window goes away by itself. Code in the
// picture that closes a read-out sets Picture to null first, which suppresses this call.
TPictureReadout::~TPictureReadout() {
  if (Picture) Picture->ReadoutGone(this);
}

TRGBGraph::TRGBGraph(TColorPicture* picture, int x, int y, int w, int h)
    : TGraph(picture, x, y, w, h, ReadoutStyle, TColor(0, 0, 0)), TPictureReadout(picture) {}

void TRGBGraph::SetupWindow() {
  TGraph::SetupWindow();
  ShowColor(RGB(0, 0, 0), false);
}

// Without trail the chart, the axes and the numbers are drawn afresh around one marker. With trail
// only the new marker is added to the kept image, so the colours passed over accumulate.
void TRGBGraph::ShowColor(COLORREF colour, bool trail) {
  // Drawing goes to the image alone until the end, where both targets are restored and the result
  // is shown in one go.
  SetDrawTargets(gwDrawImage);
  SetPen(PS_INSIDEFRAME, 1, White);
  SetTextColor(White);
  const TSize size = GetImageSize();
  if (!trail) {
    Clear();
    SetPlotArea(17, 5, size.cx - 22, size.cy - 20, 1);
    SetWorldWindow(0, 0.801, 0, 0.801);
    TOFont font("MS Serif", GraphLabelHeight(GetHandle()), 0, false);
    DrawAxes(0, 2, 0, 2, 11, font);
    SetMarkerSizePixels(1, 1);
    // Pixel y grows downwards, so the world point (0, 0.8) is the top left corner of the chart and
    // (0.8, 0) its bottom right. The loops below rely on that order.
    const TPoint from = WorldToPixel(0, 0.8), to = WorldToPixel(0.8, 0);
    TextOut(from.x + 3, from.y + 15, "Y", TA_LEFT | TA_BOTTOM);
    TextOut(to.x - 10, to.y - 2, "X", TA_LEFT | TA_BOTTOM);
    // Every second pixel in both directions is tested, which quarters the work and leaves the
    // chart as a dot pattern.
    for (int py = from.y; py <= to.y; py += 2)
      for (int px = from.x; px <= to.x; px += 2) {
        double x = 0, y = 0;
        PixelToWorld(px, py, x, y);
        int r, g, b;
        if (ChartColor(x, y, r, g, b)) DrawMarker(x, y, TColor(BYTE(r), BYTE(g), BYTE(b)));
      }
  }
  const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
  double x = 0, y = 0;
  if (Chromaticity(r, g, b, x, y)) {
    const double m = std::max({r, g, b});
    SetMarkerSizePixels(4, 4);
    // The colour is brightened until its largest channel is 255, so dark colours stay visible on
    // the black ground: (100, 50, 0) is shown as (255, 127, 0). The printed R, G and B keep the
    // values as read.
    DrawMarker(x, y, TColor(BYTE(r * 255 / m), BYTE(g * 255 / m), BYTE(b * 255 / m)));
    if (!trail) {
      char text[32];
      const double values[5] = {x, y, double(r), double(g), double(b)};
      const char* formats[5] = {"x=%6.3f", "y=%6.3f", "R=%6.0f", "G=%6.0f", "B=%6.0f"};
      for (int k = 0; k < 5; ++k) {
        std::snprintf(text, sizeof text, formats[k], values[k]);
        TextOut(155, 20 + 15 * k, text, TA_LEFT | TA_BOTTOM);
      }
    }
  }
  SetDrawTargets(gwDrawImage | gwDrawScreen);
  ShowImage();
}

TSectionGraph::TSectionGraph(TColorPicture* picture, int x, int y, int w, int h)
    : TGraph(picture, x, y, w, h, SectionStyle, TColor(0, 0, 0)), TPictureReadout(picture) {}

TPictureNote::TPictureNote(TColorPicture* picture, const char* text)
    : TYellowWindow(picture, text, TColor(255, 255, 220), 0, 0, false, false), TPictureReadout(picture) {
  TextFormat = DT_CENTER | DT_BOTTOM;
  Placement = 0;
}

// Called from the read-out's destructor; only the pointer that matches is cleared, so the other
// windows stay linked.
void TColorPicture::ReadoutGone(TPictureReadout* readout) {
  if (readout == ColorWindow) ColorWindow = nullptr;
  if (readout == NoteWindow) NoteWindow = nullptr;
  if (readout == SectionX) SectionX = nullptr;
  if (readout == SectionY) SectionY = nullptr;
}

// A focused note gives the focus back to the picture first, so the picture,
// not the frame activated when the note goes, has it for further tracking.
void TColorPicture::CloseNote() {
  if (NoteWindow && ::GetFocus() == NoteWindow->GetHandle()) ::SetFocus(GetHandle());
  if (TPictureNote* note = NoteWindow) {
    // Both links are cut before the window is closed, so its destructor does not call back and
    // NoteWindow is already null if closing triggers further messages.
    note->Picture = nullptr;
    NoteWindow = nullptr;
    CloseAndDeleteWindow(note);
  }
}

void TColorPicture::CloseReadouts() {
  CloseNote();
  // PictureTune is shared between pictures, so it is closed only while it belongs to this one.
  if (PictureTune && PictureTune->Picture == this) CloseAndDeleteWindow(PictureTune);
  for (TPictureReadout* r : {static_cast<TPictureReadout*>(ColorWindow), static_cast<TPictureReadout*>(SectionY),
                             static_cast<TPictureReadout*>(SectionX)})
    if (r) r->Picture = nullptr;
  // The windows are copied first because the members are cleared before any of them is closed. A
  // handler that runs during closing then finds no read-out to draw into.
  TWindow* windows[] = {ColorWindow, SectionY, SectionX};
  ColorWindow = nullptr, SectionY = SectionX = nullptr;
  for (TWindow* w : windows) CloseAndDeleteWindow(w);
}

// The read-outs must go before the base class handles the destruction, as they hold a pointer to
// this picture.
void TColorPicture::EvDestroy() {
  CloseReadouts();
  TGGraph::EvDestroy();
}

// Reads from the image's device context rather than the screen, so windows lying over the picture
// do not matter. GetPixel reports a point outside as 0xFFFFFFFF, which the mask turns into white.
COLORREF TColorPicture::ColorAt(const TPoint& client) const {
  return ::GetPixel(*GetDCs().image, client.x, client.y) & 0xFFFFFF;
}

// Gives 0 when there is no image, no intensity, or the point falls outside the matrix.
float TColorPicture::IntensityAt(const TPoint& client) {
  if (!Image || !EnsureIntensity()) return 0;
  int column = 0, row = 0;
  // ViewRight and ViewBottom are inclusive, hence the + 1: a view from 10 to 19 is 10 pixels wide.
  ClientToImagePixel(client.x, client.y, ClientWidth, ClientHeight, ViewLeft, ViewTop, ViewRight - ViewLeft + 1,
                     ViewBottom - ViewTop + 1, column, row);
  const Mem<float>& e = Image->Intensity;
  if (column < 0 || row < 0 || column >= e.rows || row >= e.cols) return 0;
  return e.data[column + std::size_t(row) * e.rows];
}

// Integrates the planes on first use and keeps the sum in the image for later calls. Image must
// not be null; the callers test that first.
bool TColorPicture::EnsureIntensity() {
  if (Image->Intensity.rows > 0) return true;
  Image->Intensity = IntegrateOverWavelength(Image->Planes);
  return Image->Intensity.rows > 0;
}

void TColorPicture::EvLButtonDown(UINT modKeys, TPoint& point) {
  TGraphWindow::EvLButtonDown(modKeys, point);
  // With the capture, moves and the button release still arrive after the cursor has left the
  // window.
  SetCapture();
  Tracking = 1;
  MousePoint = point;
  // The note and the sections wait for the timer, while the colour window follows at once. Setting
  // the same timer again replaces it, so a burst of moves leads to few of the slower updates.
  SetTimer(NoteTimer, 1);
  if (ColorWindow) ColorWindow->ShowColor(ColorAt(point), Trail != 0);
}

void TColorPicture::EvMouseMove(UINT modKeys, TPoint& point) {
  TGraphWindow::EvMouseMove(modKeys, point);
  // Only the left button alone keeps tracking going. Another button, Shift or Ctrl ends it, and
  // further moves are then ignored until EvLButtonDown starts it again.
  if ((modKeys & (MK_LBUTTON | MK_SHIFT | MK_CONTROL | MK_RBUTTON | MK_MBUTTON)) != MK_LBUTTON) {
    Tracking = 0;
    return;
  }
  if (!Tracking) return;
  MousePoint = point;
  SetTimer(NoteTimer, 1);
  if (ColorWindow) ColorWindow->ShowColor(ColorAt(point), Trail != 0);
}

void TColorPicture::EvLButtonUp(UINT modKeys, TPoint& point) {
  TGraphWindow::EvLButtonUp(modKeys, point);
  Tracking = 0;
  ReleaseCapture();
  CloseNote();
}

void TColorPicture::EvTimer(UINT id) {
  if (id != NoteTimer) {
    TGraphWindow::EvTimer(id);
    return;
  }
  // The timer would repeat, so it is stopped here and each move arms it anew.
  KillTimer(NoteTimer);
  const HWND focus = ::GetFocus();
  // The note may have taken the focus when it was shown; that still counts as the picture being in
  // use.
  const bool focused = focus == GetHandle() || (NoteWindow && focus == NoteWindow->GetHandle());
  if (!focused || !IsPopupMenuEnabled() || !Tracking || !Image) return;
  double x = 0, y = 0;
  PixelToWorld(MousePoint.x, MousePoint.y, x, y);
  const float e = IntensityAt(MousePoint);
  // Redraws the sections at the new point if at least one is open. The call creates a missing one,
  // so closing just one of the pair during a drag brings it back.
  if (SectionX || SectionY) CmEnergySections();
  // Only x is divided by the plot scale, matching the first surface's trace, which stretches only
  // the columns by that factor. With a scale of 2, a world x of 3 is reported as 1.5.
  const double scale = TheTestImage && TheTestImage->PlotScale != 0 ? TheTestImage->PlotScale : 1.0;
  char text[96];
  std::snprintf(text, sizeof text, "x=%g, y=%g\nE=%g", x / scale, y, double(e));
  NoteText = text;
  // A copy, because ClientToScreen converts in place and MousePoint must stay in client
  // coordinates.
  TPoint at = MousePoint;
  ClientToScreen(at);
  if (!NoteWindow) {
    NoteWindow = new TPictureNote(this, NoteText.c_str());
    NoteWindow->Create();
  }
  NoteWindow->ShowNote(at.x + 10, at.y + 10, NoteText.c_str());
}

// Ids 701 and 702 switch the trail off and on without touching the window. Any other id toggles
// the colour window: it closes an open one, otherwise opens one at the picture's right edge.
void TColorPicture::CmColorOfPoint(WPARAM id) {
  if (id == 701 || id == 702) {
    Trail = id == 702;
    return;
  }
  if (ColorWindow) {
    TRGBGraph* window = ColorWindow;
    window->Picture = nullptr;
    ColorWindow = nullptr;
    CloseAndDeleteWindow(window);
    return;
  }
  const TRect r = GetWindowRect();
  ColorWindow = new TRGBGraph(this, r.right, r.top, 200, 200);
  ColorWindow->Create();
  ColorWindow->SetCaption("Color");
  ColorWindow->EnablePopupMenu(true);
}

LRESULT TColorPicture::EvColorWindowClosed(WPARAM, LPARAM) {
  if (TRGBGraph* window = ColorWindow) {
    // Unlinked before closing, so the destructor finds no picture to notify.
    window->Picture = nullptr;
    ColorWindow = nullptr;
    CloseAndDeleteWindow(window);
  }
  return 1;
}

// Plots the intensity along the matrix line (row true) or column through MousePoint.
// Image->Intensity must already be filled and top must be above 0, which CmEnergySections sees to.
void TColorPicture::DrawSection(TSectionGraph& graph, bool row, float top) {
  const double p = Image->PixelSize, scale = TheTestImage && TheTestImage->PlotScale ? TheTestImage->PlotScale : 1;
  const Mem<float>& e = Image->Intensity;
  const int rows = e.rows, cols = e.cols;
  double x = 0, y = 0;
  PixelToWorld(MousePoint.x, MousePoint.y, x, y);
  char title[48];
  if (row)
    std::snprintf(title, sizeof title, "Y=%-8.2g", y);
  else
    std::snprintf(title, sizeof title, "X=%-8.2g", x / scale);
  graph.SetDrawTargets(gwDrawImage);
  graph.Clear();
  graph.SetCaption(title);
  graph.SetTextColor(White);
  graph.SetPen(PS_INSIDEFRAME, 1, White);
  TOFont font("MS Serif", GraphLabelHeight(graph.GetHandle()), 0, false);
  const TSize size = graph.GetImageSize();
  const int column = std::clamp(rows / 2 + TruncToInt(x / p), 0, rows - 1);
  const int line = std::clamp(cols / 2 + TruncToInt(-y / p), 0, cols - 1);
  if (row) {
    graph.SetPlotArea(0, 2, size.cx, size.cy - 17, 0);
    graph.SetWorldWindow((ViewLeft - rows / 2) * p / scale, (ViewRight - rows / 2) * p / scale, 0, top);
    graph.DrawAxes(0, 2, top / 2, 5, 0, font);
    // The axes above were labelled in world units; the window now switches to matrix indices so
    // that the curve can be plotted directly by k.
    graph.SetWorldWindow(ViewLeft, ViewRight, 0, top);
  } else {
    graph.SetPlotArea(25, 0, size.cx - 27, size.cy, 0);
    graph.SetWorldWindow(0, top, (cols / 2 - ViewBottom) * p, (cols / 2 - ViewTop) * p);
    graph.DrawAxes(top / 2, 5, 0, 2, 0, font);
    // ViewBottom comes first so that the index grows downwards, and the curve lines up with the
    // picture beside it.
    graph.SetWorldWindow(0, top, ViewBottom, ViewTop);
  }
  graph.SetPen(PS_INSIDEFRAME, 1, TColor(255, 255, 0));
  bool first = true;
  const int from = row ? ViewLeft : ViewTop, to = row ? ViewRight : ViewBottom;
  // The view can begin before the matrix or end beyond it, so k is held inside the stored data.
  for (int k = std::max(from, 0); k < to && k < (row ? rows : cols); ++k) {
    const float v = row ? e.data[k + std::size_t(line) * rows] : e.data[column + std::size_t(k) * rows];
    if (row)
      graph.LineTo(k, v, !first);
    else
      graph.LineTo(v, k, !first);
    first = false;
  }
  graph.SetDrawTargets(gwDrawImage | gwDrawScreen);
  graph.ShowWindow(SW_SHOWNA);  // the drag goes on in the picture
  graph.ShowImage();
}

void TColorPicture::CmEnergySections() {
  if (!Image || Image->PixelSize == 0) return;
  SetWaitCursor();
  if (!EnsureIntensity()) return;
  const Mem<float>& e = Image->Intensity;
  float top = 0;
  // The maximum is taken over the whole image, not the section, so both graphs share one scale and
  // it does not jump as the cursor moves.
  for (int k = 0; k < e.rows * e.cols; ++k) top = std::max(top, e.data[k]);
  // An entirely dark image would otherwise give an axis of zero length.
  if (top == 0) top = 1;
  const TRect r = GetWindowRect();
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  if (!SectionY) {
    // The position is limited so the graph stays reachable: on a screen 1080 high with a client
    // height of 600, its top is at most 780. The inner max keeps the upper limit from falling
    // below 0, as std::clamp requires.
    SectionY = new TSectionGraph(this, std::clamp(int(r.left), 0, std::max(0, sw - 20)),
                                 std::clamp(int(r.bottom), 0, std::max(0, sh - ClientHeight / 2)), ClientWidth,
                                 ClientHeight / 2);
    SectionY->Create();
  }
  if (!SectionX) {
    SectionX = new TSectionGraph(this, std::clamp(int(r.right), 0, std::max(0, sw - ClientWidth / 2 - 20)),
                                 std::clamp(int(r.top), 0, std::max(0, sh - 20)), ClientWidth / 2 + 20, ClientHeight);
    SectionX->Create();
  }
  DrawSection(*SectionY, true, top);
  DrawSection(*SectionX, false, top);
  SetArrowCursor();
}

// Plots the red, green and blue of the displayed picture along the horizontal and vertical lines
// through MousePoint. The graphs are not stored in members, so each call creates a new pair and
// CloseReadouts does not close them.
void TColorPicture::CmRGBSections() {
  if (!Image || Image->PixelSize == 0) return;
  const int axes = ShowAxes, bar = DrawScale;
  // The curves are read back from the drawn image, where axes and the scale bar would show up as
  // false colours. The picture is rebuilt without them and restored at the end.
  if (axes || bar) {
    ShowAxes = DrawScale = 0;
    Build(false);
  }
  const TRect r = GetWindowRect();
  const double p = Image->PixelSize;
  const int rows = Image->Colors.rows, cols = Image->Colors.cols;
  double x = 0, y = 0;
  PixelToWorld(MousePoint.x, MousePoint.y, x, y);
  // Pure red, green and blue as COLORREF values, in the same order as the byte shifts below.
  const COLORREF channels[3] = {255, 65280, 16711680};
  for (bool horizontal : {true, false}) {
    TGraph* g = horizontal ? CreateGraph(this, int(r.left), int(r.bottom), ClientWidth, ClientHeight / 2,
                                         SectionStyle, TColor(0, 0, 0))
                           : CreateGraph(this, int(r.right), int(r.top), ClientWidth / 2 + 20, ClientHeight,
                                         SectionStyle, TColor(0, 0, 0));
    // Skips only this graph; returning here would leave the picture without its axes and scale
    // bar.
    if (!g) continue;
    char title[48];
    std::snprintf(title, sizeof title, horizontal ? "Y=%-8.2g" : "X=%-8.2g", horizontal ? y : x);
    g->SetCaption(title);
    g->SetTextColor(White);
    g->SetPen(PS_INSIDEFRAME, 1, White);
    const TSize size = g->GetImageSize();
    if (horizontal) {
      g->SetPlotArea(0, 2, size.cx, size.cy - 17, 0);
      // A range of 270 leaves some room above the highest channel value, 255.
      g->SetWorldWindow((ViewLeft - rows / 2) * p, (ViewRight - rows / 2) * p, 0, 270);
      g->DrawAxes(0, 2, 0, 2, 0, nullptr);
      // After the axes, the window changes to client pixels, because the samples are taken one per
      // client pixel.
      g->SetWorldWindow(0, ClientWidth, 0, 270);
    } else {
      g->SetPlotArea(25, 0, size.cx - 27, size.cy, 0);
      g->SetWorldWindow(0, 270, (cols / 2 - ViewBottom) * p, (cols / 2 - ViewTop) * p);
      g->DrawAxes(0, 2, 0, 2, 0, nullptr);
      g->SetWorldWindow(0, 270, ClientHeight, 0);
    }
    for (int c = 0; c < 3; ++c) {
      g->SetPen(PS_INSIDEFRAME, 1, TColor(channels[c]));
      const int count = horizontal ? ClientWidth : ClientHeight;
      for (int i = 0; i < count; ++i) {
        const COLORREF shown = horizontal ? ColorAt(TPoint(i, MousePoint.y)) : ColorAt(TPoint(MousePoint.x, i));
        // COLORREF keeps red in the lowest byte: 0x204080 gives 128 for c = 0, 64 for c = 1 and 32
        // for c = 2.
        const int v = (shown >> (8 * c)) & 255;
        if (horizontal)
          g->LineTo(i, v, i > 0);
        else
          g->LineTo(v, i, i > 0);
      }
    }
    g->ShowWindow(SW_SHOW);
  }
  if (axes || bar) {
    ShowAxes = axes, DrawScale = bar;
    Build(false);
  }
}
