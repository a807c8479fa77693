#include "synthesis/ui/curve_graph_window.h"

#include "synthesis/state.h"

namespace {

const TColor White(255, 255, 255);
// Pop-up, caption, system menu, sizing border, minimize box.
constexpr unsigned TrackStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;
// The same, visible, with the graph's pop-up menu.
constexpr unsigned TransformerStyle = 0x90CE8000;

TPoint RightOf(TWindow* page) {
  RECT r{};
  if (page && page->GetHandle()) ::GetWindowRect(page->GetHandle(), &r);
  return TPoint(r.right + 2, r.top);
}

}  // namespace

int GraphLabelHeight(HWND window) {
  TEXTMETRIC tm{};
  HDC dc = ::GetDC(window);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  GetTextMetrics(dc, &tm);
  ::ReleaseDC(window, dc);
  return int(0.6 * tm.tmHeight);
}

void DrawCurveGraph(TGraph& window, const TCurveGraph& graph, int x, int y, int w, int h, int frame) {
  window.SetPen(PS_INSIDEFRAME, 1, White);
  window.SetTextColor(White);
  window.SetPlotArea(x, y, w, h, frame);
  window.SetWorldWindow(graph.XMin, graph.XMax, graph.YMin, graph.YMax);
  TOFont font("MS Serif", GraphLabelHeight(window.GetHandle()), 0, false);
  window.DrawAxes(0, 2, 0, 2, 0, font);
  for (const TCurveGraph::Curve& curve : graph.Curves) {
    window.SetPen(PS_INSIDEFRAME, 1, TColor(curve.Colour));
    for (std::size_t k = 0; k < curve.x.size(); ++k) window.LineTo(curve.x[k], curve.y[k], k > 0);
  }
}

TTrackWindow::TTrackWindow(TWindow* page, TTrackWindow** slot)
    : TGraph(page, RightOf(page).x, RightOf(page).y, 200, 100, TrackStyle, TColor(0, 0, 92)), slot_(slot) {
  *slot_ = this;
  Create();
  SetCaption("Track of chief ray");
}

TTrackWindow::~TTrackWindow() {
  if (*slot_ == this) *slot_ = nullptr;
}

void TTrackWindow::Draw(const TCurveGraph& track) {
  SetDrawTargets(gwDrawImage);
  Clear();
  DrawCurveGraph(*this, track, 20, 2, -2, -2, 0);
  SetDrawTargets(gwDrawImage | gwDrawScreen);
  ShowImage();
}

TGraph* ShowTransformerGraph(TWindow* owner, const TCurveGraph& graph) {
  if (!owner || !owner->GetHandle() || !TheTestImage) return nullptr;
  RECT r;
  ::GetWindowRect(owner->GetHandle(), &r);
  const POINT at = TheTestImage->NextWindowPlace(r, GetSystemMetrics(SM_CYCAPTION));
  auto* window = new TGraph(owner, at.x, at.y, 256, 256, TransformerStyle, TColor(0, 0, 0));
  window->Create();
  window->SetCaption("Optical transformer");
  DrawCurveGraph(*window, graph, 20, 5, -5, -15, 1);
  window->Update();
  return window;
}
