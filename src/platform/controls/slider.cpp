/*
 * Keeps a slider's range and position in the object itself and converts between positions and
 * thumb pixels. Mouse and key input first goes through SetPosition, which clamps and snaps, and
 * then Notify reports the resulting Pos to the parent. Calls to SetRange or SetPosition from the
 * program redraw but send no notification.
 */
#include "platform/controls/slider.h"

#include <algorithm>

#include "platform/gdi/gdi.h"

THSlider::THSlider(TWindow* parent, int id, int x, int y, int w, int h, TModule* module)
    : TControl(parent, id, nullptr, x, y, w, h, module) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  SetBkgndColor(TColor(GetSysColor(COLOR_BTNFACE)));
}

// Redraws even when Pos stays the same, because the thumb's place depends on the range too.
void THSlider::SetRange(int min, int max) {
  Min = min;
  Max = std::max(min, max);
  SetPosition(Pos);
  if (Handle) Invalidate();
}

void THSlider::SetRuler(int ticGap, bool snap) {
  TicGap = std::max(0, ticGap);
  // SetPosition divides by TicGap when Snap is set, so Snap must stay false without a gap.
  Snap = snap && TicGap > 0;
  if (Handle) Invalidate();
}

void THSlider::SetPosition(int pos) {
  pos = std::clamp(pos, Min, Max);
  // Rounds to the nearest tick: from Min 0 with a gap of 10, 14 becomes 10 and 15 becomes 20. The
  // second clamp matters when Max is off the ticks: in 0 to 95, 95 rounds to 100 and returns to
  // 95.
  if (Snap) pos = std::clamp(Min + (pos - Min + TicGap / 2) / TicGap * TicGap, Min, Max);
  if (pos == Pos) return;
  Pos = pos;
  if (Handle) Invalidate();
}

TRect THSlider::ThumbRect() const {
  TRect c = GetClientRect();
  int room = std::max(0, int(c.Width()) - kThumbWidth);
  int span = Max - Min;
  int x = span > 0 ? int(std::int64_t(room) * (Pos - Min) / span) : 0;
  return TRect(x, 0, x + kThumbWidth, c.bottom);
}

// Here x is the wanted left edge of the thumb, not the pointer. With room 100 and range 0 to 50, x
// = 51 gives (2550 + 50) / 100 = 26. Room is at least 1 to avoid dividing by zero.
int THSlider::PositionAt(int x) const {
  TRect c = GetClientRect();
  int room = std::max(1, int(c.Width()) - kThumbWidth);
  int span = Max - Min;
  return Min + int((std::int64_t(std::clamp(x, 0, room)) * span + room / 2) / room);
}

void THSlider::Notify(UINT code) {
  ::SendMessage(::GetParent(Handle), WM_HSCROLL, MAKEWPARAM(WORD(code), WORD(Pos)),
                reinterpret_cast<LPARAM>(Handle));
}

void THSlider::Paint(TDC& dc, bool, TRect&) {
  HDC h = dc;
  TRect c = GetClientRect();
  int mid = c.Height() / 2;
  RECT groove{kThumbWidth / 2, mid - 2, c.right - kThumbWidth / 2, mid + 2};
  FillRect(h, &groove, GetSysColorBrush(COLOR_BTNSHADOW));
  if (TicGap > 0 && Max > Min) {
    int room = std::max(0, int(c.Width()) - kThumbWidth);
    for (int v = Min; v <= Max; v += TicGap) {
      // Ticks are shifted by half a thumb, so each lines up with the thumb's middle at that
      // position.
      int x = kThumbWidth / 2 + int(std::int64_t(room) * (v - Min) / (Max - Min));
      RECT tick{x, c.bottom - 4, x + 1, c.bottom};
      FillRect(h, &tick, GetSysColorBrush(COLOR_BTNTEXT));
    }
  }
  TRect t = ThumbRect();
  RECT thumb{t.left, t.top, t.right, t.bottom - 5};
  FillRect(h, &thumb, GetSysColorBrush(COLOR_BTNFACE));
  FrameRect(h, &thumb, GetSysColorBrush(COLOR_3DDKSHADOW));
}

LRESULT THSlider::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  int x = GET_X_LPARAM(lp);
  switch (msg) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN: {
      SetFocus();
      SetCapture();
      TRect t = ThumbRect();
      if (x >= t.left && x < t.right) {
        Tracking = true;
        Grab = x - t.left;
        return 0;
      }
      int page = std::max(1, (Max - Min) / 10);
      bool left = x < t.left;
      SetPosition(Pos + (left ? -page : page));
      Notify(left ? SB_PAGEUP : SB_PAGEDOWN);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (Tracking) {
        int old = Pos;
        SetPosition(PositionAt(x - Grab));
        if (Pos != old) Notify(SB_THUMBTRACK);
      }
      return 0;
    case WM_LBUTTONUP:
      // The capture marks a press that began here, on the thumb or beside it; other releases send
      // nothing.
      if (GetCapture() != Handle) return 0;
      ReleaseCapture();
      if (Tracking) {
        Tracking = false;
        Notify(SB_THUMBPOSITION);
      }
      Notify(SB_ENDSCROLL);
      return 0;
    case WM_KEYDOWN: {
      UINT code;
      int to;
      switch (wp) {
        // Moves a whole tick, since with snapping on a step of 1 would be rounded back for a gap
        // of 3 or more.
        case VK_LEFT: case VK_UP: code = SB_LINEUP; to = Pos - std::max(1, TicGap); break;
        case VK_RIGHT: case VK_DOWN: code = SB_LINEDOWN; to = Pos + std::max(1, TicGap); break;
        case VK_HOME: code = SB_TOP; to = Min; break;
        case VK_END: code = SB_BOTTOM; to = Max; break;
        default: return TControl::WindowProc(msg, wp, lp);
      }
      SetPosition(to);
      Notify(code);
      Notify(SB_ENDSCROLL);
      return 0;
    }
    default: return TControl::WindowProc(msg, wp, lp);
  }
}
