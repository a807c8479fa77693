#include "platform/user/screen.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/user/geometry.h"
#include "platform/user/window_internal.h"

namespace {

using plat::win::Window;
namespace gdi = plat::gdi;

struct Canvas {
  gdi::BitmapObj* out;
  RECT area;  // screen rectangle the canvas shows
};

// Copies a bitmap's pixels placed at screen (x, y), limited to clip; frame
// pixels no one painted are left out.
void Put(Canvas& c, const gdi::BitmapObj* b, int x, int y, int w, int h, RECT clip,
         bool skipTransparent) {
  if (!b) return;
  clip.left = std::max({clip.left, c.area.left, LONG(x)});
  clip.top = std::max({clip.top, c.area.top, LONG(y)});
  clip.right = std::min({clip.right, c.area.right, LONG(x + std::min(w, b->width))});
  clip.bottom = std::min({clip.bottom, c.area.bottom, LONG(y + std::min(h, b->height))});
  for (int sy = clip.top; sy < clip.bottom; ++sy) {
    const std::uint32_t* src = b->px.data() + std::size_t(sy - y) * b->width;
    std::uint32_t* dst = c.out->px.data() + std::size_t(sy - c.area.top) * c.out->width;
    for (int sx = clip.left; sx < clip.right; ++sx) {
      std::uint32_t v = src[sx - x];
      if (skipTransparent && v == plat::win::kTransparent) continue;
      dst[sx - c.area.left] = v & 0xFFFFFFu;
    }
  }
}

void ComposeWindow(Canvas& c, const Window& w, RECT clip) {
  POINT o = plat::win::WindowOrigin(w);
  int W = w.rect.right - w.rect.left, H = w.rect.bottom - w.rect.top;
  RECT r{o.x, o.y, o.x + W, o.y + H};
  clip = RECT{std::max(clip.left, r.left), std::max(clip.top, r.top),
              std::min(clip.right, r.right), std::min(clip.bottom, r.bottom)};
  if (clip.left >= clip.right || clip.top >= clip.bottom) return;
  RECT cl = plat::win::ClientInWindow(w);
  RECT client{o.x + cl.left, o.y + cl.top, o.x + cl.right, o.y + cl.bottom};
  RECT clientClip{std::max(clip.left, client.left), std::max(clip.top, client.top),
                  std::min(clip.right, client.right), std::min(clip.bottom, client.bottom)};
  Put(c, gdi::GetBitmap(w.clientBits), client.left, client.top, cl.right - cl.left,
      cl.bottom - cl.top, clientClip, false);
  // What the window DC drew, over the client too.
  Put(c, gdi::GetBitmap(w.frameBits), o.x, o.y, W, H, clip, true);
  // The first child lies on top: draw it last. Transparent children (group
  // boxes) lie below all their siblings, which show inside them.
  for (bool transparent : {true, false})
    for (auto it = w.children.rbegin(); it != w.children.rend(); ++it)
      if (Window* ch = plat::win::Get(*it);
          ch && ch->visible && ((ch->exStyle & WS_EX_TRANSPARENT) != 0) == transparent)
        ComposeWindow(c, *ch, clientClip);
}

}  // namespace

HBITMAP plat::ComposeScreen(const RECT& r) {
  int w = std::max<int>(r.right - r.left, 1), h = std::max<int>(r.bottom - r.top, 1);
  HBITMAP bits = CreateBitmap(w, h, 1, 32, nullptr);
  gdi::BitmapObj* b = gdi::GetBitmap(bits);
  if (!b) return nullptr;
  std::fill(b->px.begin(), b->px.end(), gdi::ToRgb(GetSysColor(COLOR_DESKTOP)));
  Canvas c{b, RECT{r.left, r.top, r.left + w, r.top + h}};
  for (HWND h : win::ZOrder())
    if (Window* tw = win::Get(h); tw && tw->visible && tw->showState != SW_SHOWMINIMIZED)
      ComposeWindow(c, *tw, c.area);
  return bits;
}

namespace {

// Where a DC's surface lies on the screen: the screen DC covers the screen,
// a window DC its window's client area or whole rectangle. False for a
// surface no window owns.
bool PlaceOnScreen(const gdi::DcObj& dc, RECT* place) {
  if (dc.dcKind == gdi::DcKind::Screen) {
    HDC screen = plat::ScreenDC();
    *place = RECT{0, 0, GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, VERTRES)};
    return true;
  }
  if (dc.dcKind != gdi::DcKind::Surface || !dc.target) return false;
  for (HWND h : plat::win::AllWindows()) {
    const Window* w = plat::win::Get(h);
    if (!w || (dc.target != w->clientBits && dc.target != w->frameBits)) continue;
    const gdi::BitmapObj* b = gdi::GetBitmap(dc.target);
    if (!b) return false;
    POINT o = dc.target == w->clientBits ? plat::win::ClientOrigin(*w) : plat::win::WindowOrigin(*w);
    *place = RECT{o.x, o.y, o.x + b->width, o.y + b->height};
    return true;
  }
  return false;
}

}  // namespace

HBITMAP plat::gdi::ComposedRead(const DcObj& dc, const RECT& r, POINT* at) {
  RECT place;
  if (!MayReadScreen(dc) || !PlaceOnScreen(dc, &place)) return nullptr;
  // The requested part in device coordinates, limited to the surface.
  LONG w = place.right - place.left, h = place.bottom - place.top;
  RECT part{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min(r.right, w),
            std::min(r.bottom, h)};
  *at = POINT{part.left, part.top};
  if (part.left >= part.right || part.top >= part.bottom) return CreateBitmap(0, 0, 1, 32, nullptr);
  return ComposeScreen(RECT{place.left + part.left, place.top + part.top, place.left + part.right,
                            place.top + part.bottom});
}
