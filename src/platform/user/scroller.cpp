/*
 * Keeps a view position in scroll units and turns it into bar ranges, moved pixels and a paint
 * origin. Scroll codes become a target position, which ScrollTo clamps, stores and shows. The page
 * sizes come from the client area and limit both the bars and the position, so they must be
 * current before a position is clamped. Setting a bar's range can itself resize the client, so the
 * range code guards against entering itself.
 */
#include "platform/user/scroller.h"

#include <algorithm>
#include <cstdlib>

#include "platform/user/window.h"

// Units are divisors of the client size, so they are held to at least 1.
TScroller::TScroller(TWindow* window, int xUnit, int yUnit, long xRange, long yRange)
    : Window(window), XRange(xRange), YRange(yRange), XUnit(std::max(xUnit, 1)),
      YUnit(std::max(yUnit, 1)) {}

void TScroller::SetUnits(int xUnit, int yUnit) {
  XUnit = std::max(xUnit, 1);
  YUnit = std::max(yUnit, 1);
  SetPageSize();
}

void TScroller::SetRange(long xRange, long yRange) {
  XRange = std::max(xRange, 0L);
  YRange = std::max(yRange, 0L);
  // The bars come first because they refresh the page sizes that ScrollTo clamps with; the call
  // with the unchanged position then pulls it into a smaller range.
  SetSBarRange();
  ScrollTo(XPos, YPos);
}

void TScroller::SetPageSize() {
  if (!Window || !Window->GetHandle()) return;
  TRect c = Window->GetClientRect();
  // Only whole units count: a client 205 wide with a unit of 10 has a page of 20.
  XPage = std::max(1L, long(c.Width() / XUnit));
  YPage = std::max(1L, long(c.Height() / YUnit));
  SetSBarRange();
}

void TScroller::SetSBarRange() {
  if (!Window || !Window->GetHandle() || settingBars_) return;
  // Showing or hiding a bar resizes the client, which comes back here.
  settingBars_ = true;
  HWND h = Window->GetHandle();
  // The bar ends at the last position that still fills a page: range 100 with page 20 gives 0 to
  // 80. If everything fits, the range is 0 to 0 and the bar hides.
  if (HasHSBar) SetScrollRange(h, SB_HORZ, 0, int(std::max(0L, XRange - XPage)), TRUE);
  if (HasVSBar && IsWindow(h)) SetScrollRange(h, SB_VERT, 0, int(std::max(0L, YRange - YPage)), TRUE);
  settingBars_ = false;
  if (IsWindow(h)) {
    // A bar that came or went has changed the client, so the pages are measured once more.
    TRect c = Window->GetClientRect();
    XPage = std::max(1L, long(c.Width() / XUnit));
    YPage = std::max(1L, long(c.Height() / YUnit));
  }
}

void TScroller::ScrollTo(long x, long y) {
  long nx = std::clamp(x, 0L, std::max(0L, XRange - XPage));
  long ny = std::clamp(y, 0L, std::max(0L, YRange - YPage));
  if (nx == XPos && ny == YPos) return;
  // Content moves against the position: from 5 to 8 with a unit of 10 the pixels shift by -30.
  long dx = (XPos - nx) * XUnit, dy = (YPos - ny) * YUnit;
  XPos = nx;
  YPos = ny;
  if (!Window || !Window->GetHandle()) return;
  HWND h = Window->GetHandle();
  TRect c = Window->GetClientRect();
  // A shift as large as the client leaves no pixels to reuse, so the whole client is repainted
  // instead.
  if (std::labs(dx) < c.Width() && std::labs(dy) < c.Height())
    ScrollWindow(h, int(dx), int(dy), nullptr, nullptr);
  else
    InvalidateRect(h, nullptr, TRUE);
  SetScrollPos(h, SB_HORZ, int(XPos), TRUE);
  SetScrollPos(h, SB_VERT, int(YPos), TRUE);
  UpdateWindow(h);
}

// Results may lie outside the range, since ScrollTo clamps them: SB_BOTTOM returns the full range
// and ends one page before it. Unknown codes, SB_ENDSCROLL among them, keep the position, which
// ScrollTo treats as no change.
long TScroller::Step(UINT code, int thumb, long pos, long line, long page, long range) const {
  switch (code) {
    case SB_LINEUP: return pos - line;
    case SB_LINEDOWN: return pos + line;
    case SB_PAGEUP: return pos - page;
    case SB_PAGEDOWN: return pos + page;
    case SB_TOP: return 0;
    case SB_BOTTOM: return range;
    case SB_THUMBTRACK: return TrackMode ? thumb : pos;
    case SB_THUMBPOSITION: return thumb;
    default: return pos;
  }
}

void TScroller::HScroll(UINT code, int thumb) {
  ScrollTo(Step(code, thumb, XPos, XLine, XPage, XRange), YPos);
}

void TScroller::VScroll(UINT code, int thumb) {
  ScrollTo(XPos, Step(code, thumb, YPos, YLine, YPage, YRange));
}

void TScroller::BeginView(TDC& dc, TRect& rect) {
  if (!AutoOrg) return;
  // At position 8 with a unit of 10 the origin becomes -80 and a paint rectangle starting at 0
  // starts at 80.
  long ox = XPos * XUnit, oy = YPos * YUnit;
  SetViewportOrgEx(dc, int(-ox), int(-oy), nullptr);
  rect.Offset(int(ox), int(oy));
}
