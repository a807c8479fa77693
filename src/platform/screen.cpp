/*
 * Paints a picture of a screen rectangle from the bitmaps the windows keep. ComposeScreen fills a
 * new bitmap with the desktop colour and has ComposeWindow draw the top-level windows into it;
 * that function puts down client pixels, then frame pixels, then the children, by recursion. The
 * clip shrinks at each level, and Put does the copying.
 */
#include "platform/screen.h"

#include <algorithm>

#include "platform/gdi.h"
#include "platform/geometry.h"
#include "platform/window_internal.h"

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
  // Limits the loops to pixels that both bitmaps have. A bitmap 100 wide at x = -20 on a canvas
  // starting at 0 is copied for sx 0 to 79, beginning with its column 20.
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
      // The top byte is dropped only after the comparison with kTransparent, which needs the whole
      // value.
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
  // Children are clipped to the client area, so they never cover their parent's frame.
  RECT clientClip{std::max(clip.left, client.left), std::max(clip.top, client.top),
                  std::min(clip.right, client.right), std::min(clip.bottom, client.bottom)};
  Put(c, gdi::GetBitmap(w.clientBits), client.left, client.top, cl.right - cl.left,
      cl.bottom - cl.top, clientClip, false);
  // What the window DC drew, over the client too.
  Put(c, gdi::GetBitmap(w.frameBits), o.x, o.y, W, H, clip, true);
  // The first child lies on top: draw it last.
  for (auto it = w.children.rbegin(); it != w.children.rend(); ++it)
    if (Window* ch = plat::win::Get(*it); ch && ch->visible) ComposeWindow(c, *ch, clientClip);
}

}  // namespace

HBITMAP plat::ComposeScreen(const RECT& r) {
  // An empty or reversed rectangle still gives a bitmap of at least 1 by 1; the canvas area below
  // uses the corrected size.
  int w = std::max<int>(r.right - r.left, 1), h = std::max<int>(r.bottom - r.top, 1);
  HBITMAP bits = CreateBitmap(w, h, 1, 32, nullptr);
  gdi::BitmapObj* b = gdi::GetBitmap(bits);
  if (!b) return nullptr;
  std::fill(b->px.begin(), b->px.end(), gdi::ToRgb(GetSysColor(COLOR_DESKTOP)));
  Canvas c{b, RECT{r.left, r.top, r.left + w, r.top + h}};
  // Later windows cover earlier ones, so the order ZOrder gives decides what ends up on top.
  for (HWND h : win::ZOrder())
    if (Window* tw = win::Get(h); tw && tw->visible && tw->showState != SW_SHOWMINIMIZED)
      ComposeWindow(c, *tw, c.area);
  return bits;
}
