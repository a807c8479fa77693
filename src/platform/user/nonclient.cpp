// The default non-client parts, drawn into a window's frame buffer: frame,
// caption with its boxes, menu strip and window scroll bars.
#include <algorithm>

#include "platform/user/geometry.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/window_internal.h"

namespace {

// Paints a window's frame, caption, menu strip and scroll bars in window coordinates, with the
// origin at the window's top-left corner. DrawNonClient works out each area from the insets and
// the client rectangle and hands it to a helper. The helpers build their shapes mostly from filled
// rectangles in system colours, later ones over earlier ones, so the order of the fills matters.
// Right and bottom edges are exclusive, as usual for a RECT.
void Fill(HDC dc, RECT r, int colour) { FillRect(dc, &r, GetSysColorBrush(colour)); }

// A raised 3D box: light top-left, dark bottom-right, face inside.
void RaisedBox(HDC dc, RECT r) {
  // The face goes first and the edges over it. The dark lines come after the light ones, so the
  // top-right and bottom-left corner pixels end up dark.
  Fill(dc, r, COLOR_BTNFACE);
  Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, COLOR_BTNHIGHLIGHT);
  Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, COLOR_BTNHIGHLIGHT);
  Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, COLOR_3DDKSHADOW);
  Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, COLOR_3DDKSHADOW);
  Fill(dc, RECT{r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1}, COLOR_BTNSHADOW);
  Fill(dc, RECT{r.right - 2, r.top + 1, r.right - 1, r.bottom - 1}, COLOR_BTNSHADOW);
}

void Frame(HDC dc, const RECT& r, int f, bool thick) {
  if (f <= 0) return;
  if (!thick && f == 1) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    return;
  }
  // The frame is the ring between r and this inner rectangle: a 100 by 50 window with f 4 leaves
  // 4,4 to 96,46. Filling the ring as a region keeps the inside untouched.
  RECT in{r.left + f, r.top + f, r.right - f, r.bottom - f};
  HRGN outer = CreateRectRgnIndirect(&r), inner = CreateRectRgnIndirect(&in);
  CombineRgn(outer, outer, inner, RGN_DIFF);
  FillRgn(dc, outer, GetSysColorBrush(thick ? COLOR_ACTIVEBORDER : COLOR_BTNFACE));
  DeleteObject(outer);
  DeleteObject(inner);
  Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, COLOR_3DLIGHT);
  Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, COLOR_3DLIGHT);
  Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, COLOR_3DDKSHADOW);
  Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, COLOR_3DDKSHADOW);
}

void Glyph(HDC dc, RECT box, int hit) {
  int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  HBRUSH ink = GetSysColorBrush(COLOR_BTNTEXT);
  switch (hit) {
    case HTCLOSE:
      // Two diagonals over seven rows, each step two pixels wide. At i = -3 both start at cx - 3,
      // a in row cy - 3 and b in row cy + 3; they cross at i = 0.
      for (int i = -3; i <= 3; ++i) {
        RECT a{cx + i, cy + i, cx + i + 2, cy + i + 1}, b{cx + i, cy - i, cx + i + 2, cy - i + 1};
        FillRect(dc, &a, ink);
        FillRect(dc, &b, ink);
      }
      break;
    case HTMAXBUTTON: {
      RECT r{cx - 4, cy - 4, cx + 5, cy + 4};
      FrameRect(dc, &r, ink);
      RECT top{r.left, r.top, r.right, r.top + 2};
      FillRect(dc, &top, ink);
      break;
    }
    case HTMINBUTTON: {
      RECT r{cx - 4, cy + 2, cx + 2, cy + 4};
      FillRect(dc, &r, ink);
      break;
    }
    case HTSYSMENU: {
      RECT r{cx - 4, cy - 1, cx + 5, cy + 2};
      FillRect(dc, &r, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
      break;
    }
  }
}

void Caption(HDC dc, const plat::win::Window& w, RECT bar, bool active) {
  Fill(dc, bar, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  int box = bar.bottom - bar.top;
  RECT text = bar;
  // Puts a box at the right end of the free text area and then shortens that area, so boxes line
  // up from right to left in call order. With a bar 18 high and text.right at 200, the box spans
  // 183 to 199 and text.right becomes 182.
  auto button = [&](int hit) {
    RECT b{text.right - box + 1, bar.top + 2, text.right - 1, bar.bottom - 2};
    RaisedBox(dc, b);
    Glyph(dc, b, hit);
    text.right -= box;
  };
  if (w.style & WS_SYSMENU) {
    RECT s{bar.left + 1, bar.top + 2, bar.left + box - 1, bar.bottom - 2};
    RaisedBox(dc, s);
    Glyph(dc, s, HTSYSMENU);
    text.left += box;
    // A negative captionHeight means the system's caption height; a window that sets its own
    // height gets no close box.
    if (w.captionHeight < 0) button(HTCLOSE);
  }
  if (w.style & WS_MAXIMIZEBOX) button(HTMAXBUTTON);
  if (w.style & WS_MINIMIZEBOX) button(HTMINBUTTON);
  // A negative height asks for a character height rather than a cell height. A bar 18 high gives
  // 11, and the size does not go below 6.
  HFONT font = CreateFont(-std::max(box * 11 / 18, 6), 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0,
                          0, 0, 0, "MS Sans Serif");
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  text.left += 2;
  DrawText(dc, w.text.c_str(), int(w.text.size()), &text,
           DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The font has to leave the DC before it is deleted.
  SelectObject(dc, old);
  DeleteObject(font);
}

void Arrow(HDC dc, RECT b, int dir) {  // 0 up, 1 down, 2 left, 3 right
  int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
  HBRUSH ink = GetSysColorBrush(COLOR_BTNTEXT);
  // Four one-pixel lines form the triangle. Up and left start at the tip and grow from 1 to 7
  // pixels; down and right start at 7 and shrink to 1.
  for (int i = 0; i < 4; ++i) {
    RECT r;
    switch (dir) {
      case 0: r = RECT{cx - i, cy - 2 + i, cx + i + 1, cy - 1 + i}; break;
      case 1: r = RECT{cx - 3 + i, cy - 1 + i, cx + 4 - i, cy + i}; break;
      case 2: r = RECT{cx - 2 + i, cy - i, cx - 1 + i, cy + i + 1}; break;
      default: r = RECT{cx - 1 + i, cy - 3 + i, cx + i, cy + 4 - i}; break;
    }
    FillRect(dc, &r, ink);
  }
}

void ScrollBar(HDC dc, RECT r, const plat::win::ScrollState& s, bool vertical) {
  Fill(dc, r, COLOR_SCROLLBAR);
  int len = vertical ? r.bottom - r.top : r.right - r.left;
  int thick = vertical ? r.right - r.left : r.bottom - r.top;
  // The arrow boxes are square until the bar is too short for two of them, then each takes half:
  // 16 thick and 20 long gives 10.
  int arrow = std::min(thick, len / 2);
  RECT a = r, b = r;
  if (vertical) {
    a.bottom = a.top + arrow;
    b.top = b.bottom - arrow;
  } else {
    a.right = a.left + arrow;
    b.left = b.right - arrow;
  }
  RaisedBox(dc, a);
  RaisedBox(dc, b);
  Arrow(dc, a, vertical ? 0 : 2);
  Arrow(dc, b, vertical ? 1 : 3);
  int track = len - 2 * arrow;
  int range = s.max - s.min;
  // With nothing to scroll or too little room, only the arrows and the track are drawn.
  if (range <= 0 || track < 8) return;
  // The thumb's share of the track is the page's share of the range: track 100, range 0 to 99 and
  // page 25 give 25. Without a page the thumb is as long as the bar is thick. The product is
  // 64-bit so that large pages do not overflow it.
  int thumb = s.page ? std::max(8, int(std::int64_t(track) * s.page / (range + 1))) : thick;
  thumb = std::min(thumb, track);
  // The last reachable position is max - (page - 1). In the example above span is 99 - 24 = 75,
  // and position 75 puts the thumb at 75, where it touches the end of the track.
  int span = range - (s.page ? int(s.page) - 1 : 0);
  int at = span > 0 ? int(std::int64_t(track - thumb) * (s.pos - s.min) / span) : 0;
  // Holds a position outside the range within the track. The upper bound cannot be negative, since
  // the thumb was already limited to the track.
  at = std::clamp(at, 0, track - thumb);
  RECT t = r;
  if (vertical) {
    t.top = r.top + arrow + at;
    t.bottom = t.top + thumb;
  } else {
    t.left = r.left + arrow + at;
    t.right = t.left + thumb;
  }
  RaisedBox(dc, t);
}

}  // namespace

void plat::win::DrawNonClient(Window& w) {
  HDC dc = GetWindowDC(w.handle);
  if (!dc) return;
  int W = w.rect.right - w.rect.left, H = w.rect.bottom - w.rect.top;
  RECT all{0, 0, W, H};
  RECT in = Insets(w);
  RECT client = ClientInWindow(w);
  int f = in.left;
  Frame(dc, all, f, (w.style & WS_THICKFRAME) != 0);
  // A captionHeight of zero or more overrides the style, and zero means no caption. WS_CAPTION
  // consists of two bits, so the whole mask is compared; otherwise a plain WS_BORDER would count
  // as a caption.
  int cap = (w.captionHeight >= 0) ? w.captionHeight
            : (w.style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION)
                                                   : 0;
  bool active = GetActiveWindow() == w.handle;
  if (cap > 0) Caption(dc, w, RECT{f, f, W - f, f + cap}, active);
  // The strip fills whatever lies between the caption and the client area; the items themselves
  // are not drawn here.
  if (!w.Child() && w.menu) Fill(dc, RECT{f, f + cap, W - f, client.top}, COLOR_MENU);
  bool vs = (w.style & WS_VSCROLL) != 0, hs = (w.style & WS_HSCROLL) != 0;
  if (vs) ScrollBar(dc, RECT{client.right, client.top, W - f, client.bottom}, w.vs, true);
  if (hs) ScrollBar(dc, RECT{client.left, client.bottom, client.right, H - f}, w.hs, false);
  // Neither scroll bar covers the corner where the two meet.
  if (vs && hs) Fill(dc, RECT{client.right, client.bottom, W - f, H - f}, COLOR_BTNFACE);
  ReleaseDC(w.handle, dc);
}
