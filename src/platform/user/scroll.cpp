// Window scroll bars: state, visibility by range, and clicks on them. With
// SB_CTL the calls address a scroll-bar control and become its SBM_ messages.
#include "platform/user/scroll.h"

#include <algorithm>

#include "platform/user/geometry.h"
#include "platform/user/queue.h"
#include "platform/user/window_internal.h"

using plat::win::Get;
using plat::win::Window;

namespace {

// SB_CTL and SB_BOTH name no single state and give null, as does a missing window, so the callers
// need one check for all of these.
plat::win::ScrollState* StateOf(Window* w, int bar) {
  if (!w) return nullptr;
  if (bar == SB_HORZ) return &w->hs;
  if (bar == SB_VERT) return &w->vs;
  return nullptr;
}

DWORD StyleBit(int bar) { return bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL; }

// The highest position is the one where the page ends at the maximum: range 0 to 99 with page 10
// allows 0 to 90. A page larger than the range would put that limit below the minimum, which
// std::clamp does not allow, so the limit is raised to the minimum.
void Clamp(plat::win::ScrollState& s) {
  int top = s.max - (s.page ? int(s.page) - 1 : 0);
  s.pos = std::clamp(s.pos, s.min, std::max(s.min, top));
}

// Shows or hides a bar; a change gives or takes the client's room.
void Show(Window* w, int bar, bool show) {
  DWORD bit = StyleBit(bar);
  // Stopping when the style already fits avoids a needless layout, and with it a needless round of
  // size messages.
  if (((w->style & bit) != 0) == show) return;
  if (show)
    w->style |= bit;
  else
    w->style &= ~bit;
  plat::win::Relayout(w->handle);
}

void Changed(HWND h, int bar, bool redraw) {
  Window* w = Get(h);
  if (!w) return;
  if (bar == SB_BOTH) {
    Changed(h, SB_HORZ, redraw);
    Changed(h, SB_VERT, redraw);
    return;
  }
  plat::win::ScrollState* s = StateOf(w, bar);
  // The position is clamped before the bar is shown or hidden, so code that runs during the layout
  // already reads a valid one.
  Clamp(*s);
  Show(w, bar, s->Needed());
  // The layout can run the window's own code, so the window is looked up again by its handle
  // before it is touched.
  if ((w = Get(h)) && redraw) {
    w->ncDirty = true;
    plat::win::UpdateView(*w);
  }
}

}  // namespace

BOOL SetScrollRange(HWND h, int bar, int min, int max, BOOL redraw) {
  if (bar == SB_CTL) {
    SendMessage(h, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, WPARAM(min), LPARAM(max));
    return TRUE;
  }
  plat::win::ScrollState* s = StateOf(Get(h), bar);
  if (!s) return FALSE;
  s->min = min;
  s->max = max;
  Changed(h, bar, redraw != 0);
  return TRUE;
}

BOOL GetScrollRange(HWND h, int bar, int* min, int* max) {
  if (bar == SB_CTL) {
    // The caller's pointers travel as the message parameters, and the control writes through them.
    SendMessage(h, SBM_GETRANGE, reinterpret_cast<WPARAM>(min), reinterpret_cast<LPARAM>(max));
    return TRUE;
  }
  plat::win::ScrollState* s = StateOf(Get(h), bar);
  if (!s) return FALSE;
  if (min) *min = s->min;
  if (max) *max = s->max;
  return TRUE;
}

int SetScrollPos(HWND h, int bar, int pos, BOOL redraw) {
  if (bar == SB_CTL) return int(SendMessage(h, SBM_SETPOS, WPARAM(pos), LPARAM(redraw)));
  plat::win::ScrollState* s = StateOf(Get(h), bar);
  if (!s) return 0;
  int old = s->pos;
  s->pos = pos;
  // A new position cannot change whether the bar is needed, so this clamps and repaints without
  // going through Changed.
  Clamp(*s);
  if (Window* w = Get(h); w && redraw) {
    w->ncDirty = true;
    plat::win::UpdateView(*w);
  }
  return old;
}

int GetScrollPos(HWND h, int bar) {
  if (bar == SB_CTL) return int(SendMessage(h, SBM_GETPOS, 0, 0));
  plat::win::ScrollState* s = StateOf(Get(h), bar);
  return s ? s->pos : 0;
}

int SetScrollInfo(HWND h, int bar, const SCROLLINFO* info, BOOL redraw) {
  plat::win::ScrollState* s = StateOf(Get(h), bar);
  if (!s || !info) return 0;
  // Only the fields named in the mask are taken, and all of them are stored before Changed clamps.
  // The position is therefore judged by the new range and page: range 0 to 99, page 10 and
  // position 95 end at 90.
  if (info->fMask & SIF_RANGE) {
    s->min = info->nMin;
    s->max = info->nMax;
  }
  if (info->fMask & SIF_PAGE) s->page = info->nPage;
  if (info->fMask & SIF_POS) s->pos = info->nPos;
  Changed(h, bar, redraw != 0);
  // The result is the position after clamping, read again through the handle, or 0 if the window
  // went away during the layout.
  s = StateOf(Get(h), bar);
  return s ? s->pos : 0;
}

BOOL GetScrollInfo(HWND h, int bar, SCROLLINFO* info) {
  plat::win::ScrollState* s = StateOf(Get(h), bar);
  if (!s || !info) return FALSE;
  if (info->fMask & SIF_RANGE) {
    info->nMin = s->min;
    info->nMax = s->max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = s->page;
  if (info->fMask & SIF_POS) info->nPos = s->pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s->trackPos;
  return TRUE;
}

// This sets only the style and leaves the range alone, so the next change of the range or page
// decides the visibility anew.
BOOL ShowScrollBar(HWND h, int bar, BOOL show) {
  Window* w = Get(h);
  if (!w) return FALSE;
  if (bar == SB_BOTH || bar == SB_HORZ) Show(w, SB_HORZ, show != 0);
  if ((w = Get(h)) && (bar == SB_BOTH || bar == SB_VERT)) Show(w, SB_VERT, show != 0);
  return TRUE;
}

// Turns a click into one scroll code by its distance along the bar, sends it to the window and
// then ends the scroll. Only the window's handler moves the position.
void plat::win::ClickScrollBar(HWND h, int hit, POINT screen) {
  Window* w = Get(h);
  if (!w) return;
  bool vertical = hit == HTVSCROLL;
  ScrollState& s = vertical ? w->vs : w->hs;
  RECT c = ClientInWindow(*w);
  POINT o = WindowOrigin(*w);
  // The bar runs beside the client area, so the distance counts from the client's edge, not from
  // the window's.
  int along = vertical ? screen.y - o.y - c.top : screen.x - o.x - c.left;
  int len = vertical ? c.bottom - c.top : c.right - c.left;
  // On a bar too short for two full arrows each gets half the length, so they never overlap.
  int arrow = std::min(GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL), len / 2);
  int track = len - 2 * arrow;
  UINT code;
  int thumbPos = 0;
  if (along < arrow) {
    code = SB_LINEUP;
  } else if (along >= len - arrow) {
    code = SB_LINEDOWN;
  } else {
    int range = std::max(s.max - s.min, 1);
    // Maps the track to the range. With range 0 to 100, arrows of 16 and a track of 200, a click
    // at 116 gives 100 * 100 / 200 = 50. The product is taken in 64 bits because a large range
    // would overflow an int.
    int at = track > 0 ? int(std::int64_t(range) * (along - arrow) / track) + s.min : s.min;
    code = at < s.pos ? SB_PAGEUP : SB_PAGEDOWN;
    // A click close to the position counts as the thumb. The tolerance is about eight pixels of
    // track: range 1000 on a track of 200 gives 5 * 8 = 40. Small ranges divide to 0 and fall back
    // to 1.
    if (std::abs(at - s.pos) <= std::max(1, range / std::max(track, 1) * 8)) {
      code = SB_THUMBPOSITION;
      thumbPos = at;
    }
  }
  UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
  SendMessage(h, msg, MAKEWPARAM(WORD(code), WORD(thumbPos)), 0);
  // The handler may have destroyed the window, so the closing message goes out only if the handle
  // still exists.
  if (Get(h)) SendMessage(h, msg, SB_ENDSCROLL, 0);
}
