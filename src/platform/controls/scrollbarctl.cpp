/*
 * Runs a scroll bar as a window procedure, plus the object that moves it. Each window has a
 * BarState; SBM_ messages set its range, page and position, and Measure turns these into pixels
 * for painting and hit testing alike. Mouse and key input becomes SB_ codes that leave through
 * Send, and the stored position changes on SBM_ messages alone. So input moves the bar only when
 * Scrolled or the parent answers a code with a new position; while the thumb is dragged, trackPos
 * stands in for it.
 */
#include "platform/controls/scrollbarctl.h"

#include <algorithm>

#include "platform/gdi/gdi.h"

namespace plat::ctl {

namespace {

struct BarState {
  int min = 0, max = 100, pos = 0;
  UINT page = 0;
  bool tracking = false;
  // Position of the dragged thumb; pos keeps the stored value until an SBM_ message changes it.
  int trackPos = 0;
  int grab = 0;  // pointer offset inside the thumb while tracking
  // Set by a press anywhere on the bar, so the release can end the scroll even when the thumb was
  // not taken.
  bool pressed = false;
};

PerWindow<BarState>& States() {
  static PerWindow<BarState> states;
  return states;
}

bool Vertical(HWND h) { return (GetWindowLongPtr(h, GWL_STYLE) & SBS_VERT) != 0; }

// The last reachable position keeps a full page in view: range 0 to 99 with page 25 ends at 99 -
// 24 = 75. A page of 0 or 1 leaves max reachable; a page wider than the range pins the result to
// min.
int Clamp(const BarState& s, int pos) {
  int top = s.max - std::max(0, int(s.page) - 1);
  return std::clamp(pos, s.min, std::max(s.min, top));
}

// Lengths along the bar: arrow size, track start and length, thumb start
// and length, all in pixels.
struct Layout {
  int arrow, length, thumbStart, thumbLength;
};

// With a bar 200 long and 16 thick, range 0 to 99 and page 25, the arrows take 16 each, the track
// 168 and the thumb 168 * 25 / 100 = 42. Position 75, the last reachable, puts the thumb at 16 +
// 126 = 142, so it ends at 184 where the far arrow begins. Without a page the thumb is as long as
// an arrow. Products are 64-bit because track times position can exceed an int.
Layout Measure(HWND h, const BarState& s, int pos) {
  RECT r;
  GetClientRect(h, &r);
  bool v = Vertical(h);
  int length = v ? r.bottom : r.right;
  int thick = v ? r.right : r.bottom;
  int arrow = std::min(thick, length / 2);
  int track = std::max(0, length - 2 * arrow);
  int range = s.max - s.min + 1;
  int thumb = s.page ? int(std::int64_t(track) * s.page / std::max(1, range)) : arrow;
  thumb = std::clamp(thumb, std::min(track, 8), track);
  int span = Clamp(s, s.max) - s.min;
  int start = arrow + (span > 0 ? int(std::int64_t(track - thumb) * (pos - s.min) / span) : 0);
  return {arrow, length, start, thumb};
}

// The bar's own object moves first, so a parent handler that asks for the position gets the new
// one. A Notify entry is preferred to a NotifyAll entry, and either one replaces the scroll
// message. The table entry receives only id and code; the scroll message carries the low 16 bits
// of pos.
void Send(HWND h, UINT code, int pos) {
  HWND parent = GetParent(h);
  if (TScrollBar* bar = dynamic_cast<TScrollBar*>(TWindow::FromHandle(h))) bar->Scrolled(code, pos);
  if (TWindow* p = TWindow::FromHandle(parent)) {
    TEventInfo info;
    info.Id = UINT(GetDlgCtrlID(h));
    info.Code = code;
    for (plat::rt::Kind kind : {plat::rt::Kind::Notify, plat::rt::Kind::NotifyAll}) {
      info.Kind = kind;
      if (p->Find(info)) {
        info.Entry->dispatch(info.Object, MAKEWPARAM(WORD(info.Id), WORD(code)), 0);
        return;
      }
    }
  }
  SendMessage(parent, Vertical(h) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(WORD(code), WORD(pos)),
              reinterpret_cast<LPARAM>(h));
}

void Box(HDC dc, RECT r) {
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  RECT light{r.left, r.top, r.right - 1, r.top + 1}, left{r.left, r.top, r.left + 1, r.bottom - 1};
  RECT dark{r.left, r.bottom - 1, r.right, r.bottom}, right{r.right - 1, r.top, r.right, r.bottom};
  FillRect(dc, &light, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  FillRect(dc, &left, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  FillRect(dc, &dark, GetSysColorBrush(COLOR_3DDKSHADOW));
  FillRect(dc, &right, GetSysColorBrush(COLOR_3DDKSHADOW));
}

RECT Span(HWND h, int from, int to) {
  RECT r;
  GetClientRect(h, &r);
  return Vertical(h) ? RECT{r.left, from, r.right, to} : RECT{from, r.top, to, r.bottom};
}

void Paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT r;
  GetClientRect(h, &r);
  const BarState& s = States()[h];
  FillRect(dc, &r, PrepareColours(h, dc, WM_CTLCOLORSCROLLBAR));
  // During a drag the thumb is drawn at trackPos, so it follows the pointer even if nobody stores
  // the new position.
  Layout l = Measure(h, s, s.tracking ? s.trackPos : s.pos);
  Box(dc, Span(h, 0, l.arrow));
  Box(dc, Span(h, l.length - l.arrow, l.length));
  if (s.max > s.min && IsWindowEnabled(h)) Box(dc, Span(h, l.thumbStart, l.thumbStart + l.thumbLength));
  EndPaint(h, &ps);
}

void ButtonDown(HWND h, int at) {
  BarState& s = States()[h];
  Layout l = Measure(h, s, s.pos);
  // The capture brings the release here even when the pointer has left the bar, and that release
  // sends SB_ENDSCROLL.
  SetCapture(h);
  s.pressed = true;
  if (at < l.arrow) return Send(h, SB_LINEUP, 0);
  if (at >= l.length - l.arrow) return Send(h, SB_LINEDOWN, 0);
  if (at < l.thumbStart) return Send(h, SB_PAGEUP, 0);
  if (at >= l.thumbStart + l.thumbLength) return Send(h, SB_PAGEDOWN, 0);
  s.tracking = true;
  s.trackPos = s.pos;
  s.grab = at - l.thumbStart;
}

// Inverts the mapping of Measure, rounding to the nearest position. In the example there, room is
// 126 and span 75, so an offset of 63 gives (63 * 75 + 63) / 126 = 38. Subtracting grab keeps the
// thumb from jumping to the pointer, and a thumb that fills the track yields min.
void Track(HWND h, int at) {
  BarState& s = States()[h];
  Layout l = Measure(h, s, s.pos);
  int room = l.length - 2 * l.arrow - l.thumbLength;
  int span = Clamp(s, s.max) - s.min;
  int offset = std::clamp(at - s.grab - l.arrow, 0, std::max(0, room));
  int pos = room > 0 ? s.min + int((std::int64_t(offset) * span + room / 2) / room) : s.min;
  if (pos == s.trackPos) return;
  s.trackPos = pos;
  InvalidateRect(h, nullptr, TRUE);
  Send(h, SB_THUMBTRACK, pos);
}

}  // namespace

LRESULT ScrollBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT common;
  if (CommonMessage(h, msg, wp, lp, common)) return common;
  BarState& s = States()[h];
  int along = Vertical(h) ? GET_Y_LPARAM(lp) : GET_X_LPARAM(lp);
  switch (msg) {
    case WM_PAINT: Paint(h); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case SBM_SETPOS: {
      int old = s.pos;
      s.pos = Clamp(s, int(INT_PTR(wp)));
      if (lp) InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case SBM_GETPOS: return s.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      int old = s.pos;
      s.min = int(INT_PTR(wp));
      s.max = std::max(s.min, int(lp));
      s.pos = Clamp(s, s.pos);
      InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case SBM_GETRANGE:
      if (wp) *reinterpret_cast<int*>(wp) = s.min;
      if (lp) *reinterpret_cast<int*>(lp) = s.max;
      return 0;
    case SBM_SETSCROLLINFO: {
      const SCROLLINFO* si = reinterpret_cast<const SCROLLINFO*>(lp);
      if (!si) return s.pos;
      if (si->fMask & SIF_RANGE) {
        s.min = si->nMin;
        s.max = std::max(si->nMin, si->nMax);
      }
      if (si->fMask & SIF_PAGE) s.page = si->nPage;
      if (si->fMask & SIF_POS) s.pos = si->nPos;
      // Clamped after range and page are stored, since Clamp reads both, and even without SIF_POS:
      // raising the page to 25 on range 0 to 99 pulls position 90 back to 75.
      s.pos = Clamp(s, s.pos);
      if (wp) InvalidateRect(h, nullptr, TRUE);
      return s.pos;
    }
    case SBM_GETSCROLLINFO: {
      SCROLLINFO* si = reinterpret_cast<SCROLLINFO*>(lp);
      if (!si) return FALSE;
      if (si->fMask & SIF_RANGE) {
        si->nMin = s.min;
        si->nMax = s.max;
      }
      if (si->fMask & SIF_PAGE) si->nPage = s.page;
      if (si->fMask & SIF_POS) si->nPos = s.pos;
      if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s.tracking ? s.trackPos : s.pos;
      return TRUE;
    }
    case WM_LBUTTONDOWN: ButtonDown(h, along); return 0;
    case WM_MOUSEMOVE:
      if (s.tracking) Track(h, along);
      return 0;
    case WM_LBUTTONUP:
      if (!s.pressed) return 0;
      s.pressed = false;
      ReleaseCapture();
      if (s.tracking) {
        // Cleared before sending, so painting goes back to the stored position. If neither the
        // bar's object nor the parent stores trackPos, the thumb returns to where the drag began.
        s.tracking = false;
        Send(h, SB_THUMBPOSITION, s.trackPos);
        InvalidateRect(h, nullptr, TRUE);
      }
      Send(h, SB_ENDSCROLL, 0);
      return 0;
    case WM_KEYDOWN: {
      UINT code;
      switch (wp) {
        case VK_LEFT: case VK_UP: code = SB_LINEUP; break;
        case VK_RIGHT: case VK_DOWN: code = SB_LINEDOWN; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return 0;
      }
      Send(h, code, 0);
      Send(h, SB_ENDSCROLL, 0);
      return 0;
    }
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    // Removes the state with the window; s must not be used after this.
    case WM_NCDESTROY: States().Drop(h); return DefWindowProc(h, msg, wp, lp);
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

}  // namespace plat::ctl

TScrollBar::TScrollBar(TWindow* parent, int id, int x, int y, int w, int h, bool isHScrollBar,
                       TModule* module)
    : TControl(parent, id, nullptr, x, y, w, h, module) {
  Attr.Style = WS_CHILD | WS_VISIBLE | (isHScrollBar ? SBS_HORZ : SBS_VERT);
}

// Steps may overshoot, because SBM_SETPOS clamps them: 95 plus a page step of 10 stops at 100 in a
// pageless range of 0 to 100. SB_BOTTOM likewise ends at the last reachable position, which a page
// puts below max.
void TScrollBar::Scrolled(UINT code, int thumb) {
  int min = 0, max = 0;
  GetRange(min, max);
  int pos = GetPosition();
  switch (code) {
    case SB_LINEUP: pos -= LineMagnitude; break;
    case SB_LINEDOWN: pos += LineMagnitude; break;
    case SB_PAGEUP: pos -= PageMagnitude; break;
    case SB_PAGEDOWN: pos += PageMagnitude; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = thumb; break;
    case SB_TOP: pos = min; break;
    case SB_BOTTOM: pos = max; break;
    default: return;
  }
  SetPosition(pos);
}
