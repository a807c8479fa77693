#include "synthesis/ui/custom_views.h"

#include "graphics/dib.h"
#include "platform/user/menu.h"
#include "synthesis/custom.h"
#include "synthesis/state.h"

namespace {

enum { CM_BORDER = 101 };

}  // namespace

// The background view.

DEFINE_RESPONSE_TABLE1(TGumGraph, TGGraph)
  EV_GRAPH_MOUSE(WM_LBUTTONDOWN, EvLButtonDown),
  EV_GRAPH_MOUSE(WM_LBUTTONUP, EvLButtonUp),
  EV_GRAPH_MOUSE(WM_MOUSEMOVE, EvMouseMove),
  EV_WM_MOVE,
  EV_WM_CLOSE,
END_RESPONSE_TABLE;

TGumGraph::TGumGraph(TWindow* parent, int x, int y, int w, int h, unsigned style)
    : TGGraph(parent, x, y, w, h, style, TColor(GetSysColor(COLOR_WINDOW))) {}

void TGumGraph::SetupWindow() {
  TGGraph::SetupWindow();
  ::GetWindowRect(GetHandle(), &last_);
}

bool TGumGraph::Focused() const { return ::GetFocus() == GetHandle(); }

// In the isoplanatic method the first click only focuses the view, so
// bringing it to the front never replaces the frame.
void TGumGraph::EvLButtonDown(UINT modKeys, TPoint& point) {
  const bool hadFocus = Focused();
  if (!hadFocus) SetFocus();
  if (TheTestImage && TheTestImage->Real) {
    TGGraph::EvLButtonDown(modKeys, point);
    return;
  }
  const TPoint p = point + GetScrollPosition();
  if (hadFocus && GetPlotRect().Contains(p)) TGGraph::EvLButtonDown(modKeys, point);
}

void TGumGraph::EvLButtonUp(UINT modKeys, TPoint& point) {
  if (Focused()) TGGraph::EvLButtonUp(modKeys, point);
}

void TGumGraph::EvMouseMove(UINT modKeys, TPoint& point) {
  if (Focused()) TGGraph::EvMouseMove(modKeys, point);
}

void TGumGraph::EvMove(const TPoint& clientOrigin) {
  TGraphWindow::EvMove(clientOrigin);
  RECT now;
  ::GetWindowRect(GetHandle(), &now);
  if (companion_ && companion_->GetHandle()) {
    const TRect r = companion_->GetWindowRect();
    companion_->MoveWindow(int(r.left + now.left - last_.left), int(r.top + now.top - last_.top), r.Width(),
                           r.Height(), true);
  }
  last_ = now;
}

void TGumGraph::EvClose() { ShowWindow(SW_HIDE); }

// The object view.

DEFINE_RESPONSE_TABLE1(TObjectGraph, TGGraph)
  EV_GRAPH_MOUSE(WM_LBUTTONDOWN, EvLButtonDown),
  EV_GRAPH_MOUSE(WM_LBUTTONUP, EvLButtonUp),
  EV_GRAPH_MOUSE(WM_MOUSEMOVE, EvMouseMove),
  EV_GRAPH_MOUSE(WM_RBUTTONDOWN, EvRButtonDown),
  EV_COMMAND(CM_BORDER, CmBorder),
END_RESPONSE_TABLE;

TObjectGraph::TObjectGraph(TGumGraph* background, const TCustomBitmap* source, int x, int y, int w, int h,
                           unsigned style)
    : TGGraph(background, x, y, w, h, style, TColor(GetSysColor(COLOR_WINDOW))),
      background_(background),
      source_(source) {}

POINT TObjectGraph::PlaceInBackground() const {
  POINT p{0, 0};
  ::ClientToScreen(GetHandle(), &p);
  ::ScreenToClient(background_->GetHandle(), &p);
  p.x += background_->GetScrollPosition().x;
  p.y += background_->GetScrollPosition().y;
  return p;
}

// The background under the view with the object's non-white pixels in
// complementary colours: the part of the composition the view covers.
void TObjectGraph::Paint(TDC& dc, bool, TRect&) {
  const POINT place = PlaceInBackground();
  const std::unique_ptr<TODib> view =
      ComposeCustomView(source_->Background.get(), source_->ObjectPicture.get(), place, TheTestImage->ImageSize);
  const TSize size = GetClientSize();
  const TRect part(int(place.x), int(place.y), int(place.x) + size.cx, int(place.y) + size.cy);
  view->DrawTo(dc, 0, 0, &part);
}

void TObjectGraph::EvLButtonDown(UINT modKeys, TPoint& point) {
  TGGraph::EvLButtonDown(modKeys, point);
  dragging_ = 1;
  press_ = point;
  SetCapture();
}

void TObjectGraph::EvMouseMove(UINT modKeys, TPoint& point) {
  TGGraph::EvMouseMove(modKeys, point);
  if (!dragging_) return;
  const TRect r = GetWindowRect();
  MoveWindow(int(r.left + point.x - press_.x), int(r.top + point.y - press_.y), r.Width(), r.Height(), true);
}

void TObjectGraph::EvLButtonUp(UINT modKeys, TPoint& point) {
  TGGraph::EvLButtonUp(modKeys, point);
  dragging_ = 0;
  ReleaseCapture();
  Invalidate(false);
}

void TObjectGraph::EvRButtonDown(UINT, TPoint& point) {
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, CM_BORDER, border_ ? "Disable border" : "Enable border");
  TPoint at = point - GetScrollPosition();
  ClientToScreen(at);
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, int(at.x), int(at.y), 0, GetHandle(), nullptr);
  DestroyMenu(menu);
}

// The sizing frame shown or taken away around the same client place.
void TObjectGraph::CmBorder() {
  border_ = 1 - border_;
  RECT client = GetClientRect();
  ::MapWindowPoints(GetHandle(), nullptr, reinterpret_cast<POINT*>(&client), 2);
  const DWORD style = border_ ? (GetStyle() | WS_THICKFRAME) : (GetStyle() & ~DWORD(WS_THICKFRAME));
  SetStyle(style);
  AdjustWindowRectEx(&client, style, false, DWORD(::GetWindowLongPtr(GetHandle(), GWL_EXSTYLE)));
  SetWindowPos(nullptr, int(client.left), int(client.top), int(client.right - client.left),
               int(client.bottom - client.top), SWP_NOZORDER | SWP_FRAMECHANGED);
  Invalidate(false);
}
