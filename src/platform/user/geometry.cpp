// Window geometry: the non-client layout by metric arithmetic, coordinate
// mapping, moving, sizing, showing, the z-order and hit tests.
#include "platform/user/geometry.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/queue.h"
#include "platform/user/window_internal.h"

using plat::win::Get;
using plat::win::Window;

namespace {

// The styles are tested in order of strength, so a thick frame wins over a dialog frame, which
// wins over a plain border. WS_CAPTION contains the WS_DLGFRAME bit, so a captioned window without
// a thick frame gets the dialog frame's width.
int FrameWidth(DWORD style, DWORD exStyle) {
  int f = 0;
  if (style & WS_THICKFRAME)
    f = GetSystemMetrics(SM_CXFRAME);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    f = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    f = GetSystemMetrics(SM_CXBORDER);
  // The edge styles add to whichever frame was chosen, or stand alone when there is none.
  if (exStyle & WS_EX_CLIENTEDGE) f += 2;
  if (exStyle & WS_EX_STATICEDGE) f += 1;
  return f;
}

// An own height of 0 or more replaces the system metric; a negative one leaves the choice to the
// style. WS_CAPTION is two bits, one of them WS_BORDER, so both must be compared or a merely
// bordered window would get a caption.
int CaptionHeight(DWORD style, int own) {
  if (own >= 0) return own;
  return (style & WS_CAPTION) == WS_CAPTION ? GetSystemMetrics(SM_CYCAPTION) : 0;
}

// The RECT returned holds four widths to take off the sides, not a position.
RECT StyleInsets(DWORD style, DWORD exStyle, bool menu, int ownCaption) {
  int f = FrameWidth(style, exStyle);
  int top = f + CaptionHeight(style, ownCaption) + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
  return RECT{f, top, f, f};
}

// The vertical bar costs width and the horizontal bar costs height, hence the crossed names.
int ScrollRoomX(const Window& w) { return (w.style & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0; }
int ScrollRoomY(const Window& w) { return (w.style & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0; }

SIZE ClientSize(const Window& w) {
  RECT c = plat::win::ClientInWindow(w);
  return SIZE{std::max<LONG>(c.right - c.left, 0), std::max<LONG>(c.bottom - c.top, 0)};
}

POINT ClientScreenOrigin(const Window& w) { return plat::win::ClientOrigin(w); }

void Invalidate(Window& w, const RECT& r) {
  InvalidateRect(w.handle, &r, TRUE);
}

// Moves and sizes a window to r (parent's client coordinates, or screen).
void Place(Window& w, const RECT& r, bool repaint) {
  HWND h = w.handle;
  // The old size comes from lastClient because ClientSize reads the current style: after a style
  // change it would already give the new size and hide the difference.
  SIZE oldSize = w.lastClient;
  POINT oldOrigin = ClientScreenOrigin(w);
  bool sized = (r.right - r.left) != (w.rect.right - w.rect.left) ||
               (r.bottom - r.top) != (w.rect.bottom - w.rect.top);
  w.rect = r;
  if (sized) {
    w.ncDirty = true;
    plat::win::SyncBuffers(w);
  }
  SIZE size = ClientSize(w);
  // Stored before WM_SIZE goes out, so a handler that moves the window again compares against the
  // new size.
  w.lastClient = size;
  bool clientSized = size.cx != oldSize.cx || size.cy != oldSize.cy;
  if (clientSized && repaint) {
    UINT cs = w.cls ? w.cls->cls.style : 0;
    // CS_HREDRAW and CS_VREDRAW ask for a full repaint when the width or the height changes;
    // without them shrinking invalidates nothing.
    bool all = ((cs & CS_HREDRAW) && size.cx != oldSize.cx) ||
               ((cs & CS_VREDRAW) && size.cy != oldSize.cy);
    if (all) {
      InvalidateRect(h, nullptr, TRUE);
    } else {
      // Only the newly exposed strips.
      if (size.cx > oldSize.cx) Invalidate(w, RECT{oldSize.cx, 0, size.cx, size.cy});
      // Growing from 100x50 to 120x60 invalidates (100, 0, 120, 60) and (0, 50, 120, 60); the
      // shared corner lies in both.
      if (size.cy > oldSize.cy) Invalidate(w, RECT{0, oldSize.cy, size.cx, size.cy});
    }
  }
  plat::win::SyncView(w);
  if (clientSized) {
    UINT type = w.showState == SW_SHOWMAXIMIZED ? SIZE_MAXIMIZED
                : w.showState == SW_SHOWMINIMIZED ? SIZE_MINIMIZED
                                                   : SIZE_RESTORED;
    SendMessage(h, WM_SIZE, type, MAKELPARAM(size.cx, size.cy));
  }
  // The WM_SIZE handler may have destroyed the window, so w must not be used from here on.
  Window* after = Get(h);
  if (!after) return;
  POINT o = ClientScreenOrigin(*after);
  if (o.x != oldOrigin.x || o.y != oldOrigin.y) {
    // The origins are compared in screen coordinates, but WM_MOVE gives a child's position in its
    // parent's client area.
    if (after->Child()) ScreenToClient(after->parent, &o);
    SendMessage(h, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
  }
}

// Moves a top-level window within the z-order, which is stored from the bottom (begin) to the top
// (end). Children are not in this list and are left alone.
void Raise(HWND h, HWND after) {
  Window* w = Get(h);
  if (!w || w->Child()) return;
  auto& z = plat::win::ZOrder();
  std::erase(z, h);
  if (after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
  if (after == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
  if (after == HWND_BOTTOM) {
    z.insert(z.begin(), h);
  } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    auto pos = z.end();
    // A window that is not topmost stops below the topmost ones at the end. With [A, B, T] and T
    // topmost, raising A first leaves [B, T], then steps back over T and gives [B, A, T].
    if (!(w->exStyle & WS_EX_TOPMOST))
      while (pos != z.begin() && Get(*(pos - 1)) && (Get(*(pos - 1))->exStyle & WS_EX_TOPMOST))
        --pos;
    z.insert(pos, h);
  } else {
    auto it = std::find(z.begin(), z.end(), after);
    z.insert(it == z.end() ? z.end() : it, h);  // just below `after`
  }
  plat::win::SyncView(*w);
  plat::win::SyncStacking();
}

}  // namespace

// A child gets no menu row, even when its menu field is set.
RECT plat::win::Insets(const Window& w) {
  return StyleInsets(w.style, w.exStyle, !w.Child() && w.menu, w.captionHeight);
}

// The result is relative to the window's own top left corner, not to the screen.
RECT plat::win::ClientInWindow(const Window& w) {
  RECT in = Insets(w);
  int W = w.rect.right - w.rect.left, H = w.rect.bottom - w.rect.top;
  RECT c{in.left, in.top, W - in.right - ScrollRoomX(w), H - in.bottom - ScrollRoomY(w)};
  // A window smaller than its insets gets an empty client area instead of a negative one: width 10
  // with insets of 4 and a 16 wide scroll bar gives right = -10, which is raised to left = 4.
  c.right = std::max(c.right, c.left);
  c.bottom = std::max(c.bottom, c.top);
  return c;
}

// Clamps positions to the signed 16-bit range and sizes to 0..32767, so that the client sizes
// Place packs into WM_SIZE fit their halves. For example x = 40000 with cx = -5 gives left = right
// = 32767.
RECT plat::win::PlacedRect(long long x, long long y, long long cx, long long cy) {
  auto position = [](long long v) { return LONG(std::clamp(v, -32768LL, 32767LL)); };
  auto size = [](long long v) { return LONG(std::clamp(v, 0LL, 32767LL)); };
  const LONG left = position(x), top = position(y);
  return RECT{left, top, left + size(cx), top + size(cy)};
}

// Works up the parent chain by mutual recursion with ClientOrigin and ends at the first window
// that is no child. A child at (10, 20) in a parent whose client area starts at (104, 123) has its
// origin at (114, 143).
POINT plat::win::WindowOrigin(const Window& w) {
  POINT o{w.rect.left, w.rect.top};
  if (Window* p = Get(w.parent); p && w.Child()) {
    POINT po = ClientOrigin(*p);
    o.x += po.x;
    o.y += po.y;
  }
  return o;
}

POINT plat::win::ClientOrigin(const Window& w) {
  POINT o = WindowOrigin(w);
  RECT c = ClientInWindow(w);
  return POINT{o.x + c.left, o.y + c.top};
}

// Recomputes the layout after a change of style or insets. The rectangle stays the same, so Place
// would not see a new size and would skip the dirty mark and the buffers; both are therefore done
// here first.
void plat::win::Relayout(HWND h) {
  Window* w = Get(h);
  if (!w) return;
  w->ncDirty = true;
  SyncBuffers(*w);
  Place(*w, w->rect, true);
}

// The tests go from certain to remaining: outside, client area, frame, caption, menu row, scroll
// bars. Each later test relies on the earlier ones having returned.
int plat::win::HitTest(const Window& w, POINT screen) {
  POINT o = WindowOrigin(w);
  int x = screen.x - o.x, y = screen.y - o.y;
  int W = w.rect.right - w.rect.left, H = w.rect.bottom - w.rect.top;
  if (x < 0 || y < 0 || x >= W || y >= H) return HTNOWHERE;
  RECT c = ClientInWindow(w);
  if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) return HTCLIENT;
  int f = FrameWidth(w.style, w.exStyle);
  if (x < f || y < f || x >= W - f || y >= H - f) {
    // Only a thick frame can be dragged to size, so other frames give no direction.
    if (!(w.style & WS_THICKFRAME)) return HTBORDER;
    // A corner reaches a caption height along both edges, far more than the frame's thickness,
    // which makes it easier to grab. With a width of 200 and a corner of 20, the top frame gives
    // HTTOPLEFT at x = 15, HTTOP at 100 and HTTOPRIGHT at 185.
    const int corner = GetSystemMetrics(SM_CYCAPTION);
    bool left = x < corner, right = x >= W - corner, top = y < corner, bottom = y >= H - corner;
    if (y < f) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (y >= H - f) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (x < f) return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
    return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
  }
  int cap = CaptionHeight(w.style, w.captionHeight);
  if (y < f + cap) {
    // Caption buttons are squares as wide as the caption is high, counted off from the right. With
    // W = 200, f = 4 and cap = 20, close covers 176..195, maximize 156..175 and minimize 136..155;
    // a missing button leaves no gap.
    int box = cap;
    if ((w.style & WS_SYSMENU) && x < f + box) return HTSYSMENU;
    int right = W - f;
    // A window with its own caption height has no close box here, so its other buttons start at
    // the right edge.
    if ((w.style & WS_SYSMENU) && w.captionHeight < 0) {
      if (x >= right - box) return HTCLOSE;
      right -= box;
    }
    if (w.style & WS_MAXIMIZEBOX) {
      if (x >= right - box) return HTMAXBUTTON;
      right -= box;
    }
    if ((w.style & WS_MINIMIZEBOX) && x >= right - box) return HTMINBUTTON;
    return HTCAPTION;
  }
  // Below the caption and above the client area only the menu row is left.
  if (y < c.top) return HTMENU;
  // The square where both scroll bars meet belongs to neither, so it is tested before them.
  if (x >= c.right && y >= c.bottom) return HTGROWBOX;
  if (x >= c.right) return HTVSCROLL;
  if (y >= c.bottom) return HTHSCROLL;
  return HTBORDER;
}

BOOL GetWindowRect(HWND h, RECT* out) {
  Window* w = Get(h);
  if (!w || !out) return FALSE;
  POINT o = plat::win::WindowOrigin(*w);
  *out = RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
  return TRUE;
}

BOOL GetClientRect(HWND h, RECT* out) {
  Window* w = Get(h);
  if (!w || !out) return FALSE;
  SIZE s = ClientSize(*w);
  *out = RECT{0, 0, s.cx, s.cy};
  return TRUE;
}

BOOL ClientToScreen(HWND h, POINT* p) {
  Window* w = Get(h);
  if (!w || !p) return FALSE;
  POINT o = plat::win::ClientOrigin(*w);
  p->x += o.x;
  p->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND h, POINT* p) {
  Window* w = Get(h);
  if (!w || !p) return FALSE;
  POINT o = plat::win::ClientOrigin(*w);
  p->x -= o.x;
  p->y -= o.y;
  return TRUE;
}

// A null window stands for the screen. Every point moves by the difference of the two client
// origins: from (100, 50) to (30, 20) adds (70, 30). The shift is returned packed, so 0 can mean a
// failure, with the points untouched, or equal origins.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  if (from && !ClientToScreen(from, &a)) return 0;
  if (to && !ClientToScreen(to, &b)) return 0;
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(WORD(dx), WORD(dy));
}

BOOL MoveWindow(HWND h, int x, int y, int cx, int cy, BOOL repaint) {
  Window* w = Get(h);
  if (!w) return FALSE;
  Place(*w, plat::win::PlacedRect(x, y, cx, cy), repaint != 0);
  return TRUE;
}

BOOL SetWindowPos(HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Get(h);
  if (!w) return FALSE;
  const RECT& now = w->rect;
  const bool move = !(flags & SWP_NOMOVE), size = !(flags & SWP_NOSIZE);
  // The target is worked out before Raise and Relayout, because Relayout sends messages whose
  // handlers may move or destroy the window.
  const RECT r = plat::win::PlacedRect(move ? x : now.left, move ? y : now.top,
                                       size ? cx : now.right - now.left,
                                       size ? cy : now.bottom - now.top);
  if (!(flags & SWP_NOZORDER)) Raise(h, after);
  if (flags & SWP_FRAMECHANGED) plat::win::Relayout(h);
  // The window is looked up again since Relayout may have ended it.
  if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE) && (w = Get(h)))
    Place(*w, r, !(flags & SWP_NOREDRAW));
  if (!Get(h)) return TRUE;
  // Showing comes after placing, so the window appears at its final position. SW_SHOWNA is one of
  // the commands ShowWindow does not activate for.
  if (flags & SWP_SHOWWINDOW)
    ShowWindow(h, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(h, SW_HIDE);
  return TRUE;
}

BOOL BringWindowToTop(HWND h) {
  return SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL AdjustWindowRectEx(RECT* r, DWORD style, BOOL menu, DWORD exStyle) {
  if (!r) return FALSE;
  // The -1 lets the style decide the caption height. Scroll bars are not counted, so a caller that
  // wants them must add their room.
  RECT in = StyleInsets(style, exStyle, menu != 0, -1);
  r->left -= in.left;
  r->top -= in.top;
  r->right += in.right;
  r->bottom += in.bottom;
  return TRUE;
}
BOOL AdjustWindowRect(RECT* r, DWORD style, BOOL menu) {
  return AdjustWindowRectEx(r, style, menu, 0);
}

namespace {

bool Inside(const Window& w, POINT screen) {
  RECT r;
  GetWindowRect(w.handle, &r);
  // The right and bottom edges are excluded, so two windows side by side never both claim a pixel.
  return screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom;
}

// The child of w under the screen point, the topmost first; transparent
// children (group boxes) lie below their siblings.
HWND ChildAt(const Window& w, POINT screen, bool visibleOnly) {
  // The first pass takes only children without WS_EX_TRANSPARENT, the second only those with it,
  // so a group box is found only where no other sibling lies.
  for (bool transparent : {false, true})
    for (HWND ch : w.children)
      if (Window* cw = Get(ch); cw && (cw->visible || !visibleOnly) && Inside(*cw, screen) &&
                                ((cw->exStyle & WS_EX_TRANSPARENT) != 0) == transparent)
        return ch;
  return nullptr;
}

// The deepest visible child of w under the screen point, w itself when none.
HWND Deepest(HWND h, POINT screen) {
  for (;;) {
    Window* w = Get(h);
    RECT c = plat::win::ClientInWindow(*w);
    POINT o = plat::win::WindowOrigin(*w);
    // A point on the frame, caption or scroll bars belongs to this window, so the descent stops
    // before its children are asked.
    if (screen.x < o.x + c.left || screen.x >= o.x + c.right || screen.y < o.y + c.top ||
        screen.y >= o.y + c.bottom)
      return h;
    HWND next = ChildAt(*w, screen, true);
    if (!next) return h;
    h = next;
  }
}

}  // namespace

HWND plat::win::WindowAt(POINT screen) {
  // Walked from the back, because the topmost window is last.
  auto z = ZOrder();
  for (auto it = z.rbegin(); it != z.rend(); ++it)
    if (Window* w = Get(*it); w && w->visible && Inside(*w, screen)) return Deepest(*it, screen);
  return nullptr;
}

HWND WindowFromPoint(POINT p) { return plat::win::WindowAt(p); }

// Looks one level down only and counts hidden children too, unlike WindowFromPoint. A point
// outside the parent's client area gives null.
HWND ChildWindowFromPoint(HWND parent, POINT p) {
  Window* w = Get(parent);
  if (!w) return nullptr;
  SIZE s = ClientSize(*w);
  if (p.x < 0 || p.y < 0 || p.x >= s.cx || p.y >= s.cy) return nullptr;
  POINT screen = p;
  ClientToScreen(parent, &screen);
  HWND ch = ChildAt(*w, screen, false);
  return ch ? ch : parent;
}

// Returns whether the window was visible before, not whether the call succeeded. The messages sent
// on the way can destroy the window, so it is looked up again after them.
BOOL ShowWindow(HWND h, int cmd) {
  Window* w = Get(h);
  if (!w) return FALSE;
  BOOL was = w->visible;
  bool show = cmd != SW_HIDE;
  bool activate = !w->Child() && show && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWNA &&
                  cmd != SW_SHOWMINNOACTIVE && cmd != SW_MINIMIZE;
  if (show != bool(was)) SendMessage(h, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  if (!(w = Get(h))) return was;
  if (cmd == SW_MAXIMIZE && w->showState != SW_SHOWMAXIMIZED) {
    // Saved only from the normal state, so minimizing a maximized window keeps the rectangle it
    // had before both.
    if (w->showState == SW_SHOWNORMAL) w->restoreRect = w->rect;
    w->showState = SW_SHOWMAXIMIZED;
    RECT in = plat::win::Insets(*w);
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    int f = in.left;
    // The frame is pushed past the screen edges: with f = 4 on an 800x600 screen the window
    // becomes (-4, -4, 804, 604). The state is set first because Place derives the WM_SIZE type
    // from it.
    Place(*w, RECT{-f, -f, sw + f, sh + f}, true);
  } else if ((cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE) &&
             w->showState != SW_SHOWMINIMIZED) {
    if (w->showState == SW_SHOWNORMAL) w->restoreRect = w->rect;
    w->showState = SW_SHOWMINIMIZED;
    plat::win::SyncView(*w);
    // Minimizing leaves the rectangle as it is and does not go through Place, so WM_SIZE is sent
    // here.
    SendMessage(h, WM_SIZE, SIZE_MINIMIZED, 0);
  } else if ((cmd == SW_RESTORE || cmd == SW_SHOWNORMAL) && w->showState != SW_SHOWNORMAL) {
    w->showState = SW_SHOWNORMAL;
    Place(*w, w->restoreRect, true);
  }
  if (!(w = Get(h))) return was;
  if (show && !w->visible) {
    w->visible = true;
    w->ncDirty = true;
    InvalidateRect(h, nullptr, TRUE);
  } else if (!show && w->visible) {
    w->visible = false;
    // A hidden window must not keep the focus, whether it holds it itself or through a descendant,
    // so the focus goes to the parent.
    if (GetFocus() == h || IsChild(h, GetFocus())) SetFocus(w->parent);
    if (GetActiveWindow() == h) SetActiveWindow(nullptr);
    // Losing the focus may have destroyed the window (a note closes so).
    if (!(w = Get(h))) return was;
  }
  plat::win::SyncView(*w);
  if (activate && Get(h) && !(Get(h)->exStyle & WS_EX_NOACTIVATE)) SetActiveWindow(h);
  return was;
}

BOOL IsWindowVisible(HWND h) {
  Window* w = Get(h);
  return w && plat::win::Showing(*w);
}
BOOL IsIconic(HWND h) {
  Window* w = Get(h);
  return w && w->showState == SW_SHOWMINIMIZED;
}
BOOL IsZoomed(HWND h) {
  Window* w = Get(h);
  return w && w->showState == SW_SHOWMAXIMIZED;
}

BOOL GetWindowPlacement(HWND h, WINDOWPLACEMENT* out) {
  Window* w = Get(h);
  if (!w || !out) return FALSE;
  out->flags = 0;
  out->showCmd = UINT(w->showState);
  out->ptMinPosition = POINT{-1, -1};
  out->ptMaxPosition = POINT{-1, -1};
  // While the window is maximized or minimized, its normal rectangle is the one ShowWindow saved.
  out->rcNormalPosition = w->showState == SW_SHOWNORMAL ? w->rect : w->restoreRect;
  return TRUE;
}
