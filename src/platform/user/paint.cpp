// Window buffers, invalid regions, WM_PAINT and window DCs.
#include "platform/user/paint.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/gdi/gdiclasses.h"
#include "platform/user/geometry.h"
#include "platform/user/queue.h"
#include "platform/user/window_internal.h"

using plat::win::Get;
using plat::win::SetUpdate;
using plat::win::Window;
namespace gdi = plat::gdi;

namespace {

// Membership in windowDcs marks a DC as temporary: ReleaseDC and EndPaint delete only what they
// find there. BeginPaint adds its surface DCs too, while private DCs stay out and so survive both
// calls.
struct PaintState {
  std::set<HDC> windowDcs;                   // handed out by GetDC/GetWindowDC
  std::map<HDC, gdi::DcState> savedClip;     // private DCs inside BeginPaint
};

PaintState& P() {
  static PaintState p;
  return p;
}

// Resizes a 32-bit bitmap in place, keeping the pixels that still fit.
// New pixels take the value fill.
void Resize(HBITMAP& bits, int w, int h, std::uint32_t fill) {
  // A collapsed window still gets a 1x1 bitmap, so the handle exists for DCs to be made on.
  w = std::max(w, 1);
  h = std::max(h, 1);
  if (!bits) {
    bits = CreateBitmap(w, h, 1, 32, nullptr);
    if (gdi::BitmapObj* b = gdi::GetBitmap(bits)) std::fill(b->px.begin(), b->px.end(), fill);
    return;
  }
  gdi::BitmapObj* b = gdi::GetBitmap(bits);
  if (!b || (b->width == w && b->height == h)) return;
  std::vector<std::uint32_t> px(std::size_t(w) * std::size_t(h), fill);
  // Going from 4x3 to 2x5 copies 2 pixels from each of 3 rows and leaves the last 2 rows at fill.
  int cw = std::min(w, b->width), ch = std::min(h, b->height);
  for (int y = 0; y < ch; ++y)
    std::copy_n(b->px.begin() + std::ptrdiff_t(y) * b->width, cw, px.begin() + std::ptrdiff_t(y) * w);
  // Swapping the pixels keeps the HBITMAP unchanged, which matters because a private DC is created
  // on it only once.
  b->px.swap(px);
  b->width = w;
  b->height = h;
}

gdi::RegionData ClientRegion(const Window& w) {
  RECT c = plat::win::ClientInWindow(w);
  return gdi::RegionData::FromRect(0, 0, c.right - c.left, c.bottom - c.top);
}

HDC ProvideWindowDc(HWND h, bool whole) { return whole ? GetWindowDC(h) : GetDC(h); }

}  // namespace

// Brings both buffers to the window's current size, then creates the private DC if the window
// class wants one. The bitmaps come first because that DC is made on clientBits.
void plat::win::SyncBuffers(Window& w) {
  RECT c = ClientInWindow(w);
  Resize(w.frameBits, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top, kTransparent);
  Resize(w.clientBits, c.right - c.left, c.bottom - c.top, 0xFFFFFFu);
  // The drawing classes' window DCs come from here.
  static bool installed = (plat::SetWindowDcProvider(&ProvideWindowDc), true);
  (void)installed;
  if (w.OwnDc() && !w.privateDc) {
    w.privateDc = plat::CreateSurfaceDC(w.clientBits);
    // Marked as the system's own so that a DC wrapper cannot delete it.
    gdi::Find(w.privateDc)->stock = true;
  }
  // Invalid parts never reach outside the client area.
  SetUpdate(w, gdi::Combine(w.update, ClientRegion(w), RGN_AND));
}

bool plat::win::NeedsPaint(const Window& w) { return !w.update.Empty() && Showing(w); }

void plat::win::PaintNonClient(Window& w) {
  HWND h = w.handle;
  // Cleared before sending, so a frame change requested by the handler itself is kept for the next
  // pass.
  w.ncDirty = false;
  // What WM_NCPAINT leaves unpainted stays transparent.
  if (gdi::BitmapObj* b = gdi::GetBitmap(w.frameBits))
    std::fill(b->px.begin(), b->px.end(), kTransparent);
  SendMessage(h, WM_NCPAINT, 1, 0);
  // The handler may have destroyed the window, so w is not touched again and the handle is looked
  // up afresh.
  if (Window* after = Get(h)) UpdateView(*after);
}

void plat::win::ReleaseBuffers(Window& w) {
  if (w.privateDc) {
    // Lifts the mark set in SyncBuffers, which would otherwise stop DeleteDC. The DC goes before
    // the bitmap it draws on.
    gdi::Find(w.privateDc)->stock = false;
    DeleteDC(w.privateDc);
  }
  if (w.clientBits) DeleteObject(w.clientBits);
  if (w.frameBits) DeleteObject(w.frameBits);
  // With the handles nulled, a second call does nothing.
  w.privateDc = nullptr;
  w.clientBits = w.frameBits = nullptr;
}

BOOL InvalidateRect(HWND h, const RECT* r, BOOL erase) {
  Window* w = Get(h);
  if (!w) return FALSE;
  gdi::RegionData add = r ? gdi::RegionData::FromRect(r->left, r->top, r->right, r->bottom)
                          : ClientRegion(*w);
  add = gdi::Combine(add, ClientRegion(*w), RGN_AND);
  // A rectangle wholly outside the client area succeeds without changing anything, the erase
  // request included.
  if (add.Empty()) return TRUE;
  SetUpdate(*w, gdi::Combine(w->update, add, RGN_OR));
  // Erase requests accumulate: passing FALSE here does not cancel an earlier TRUE.
  if (erase) w->erase = true;
  return TRUE;
}

BOOL InvalidateRgn(HWND h, HRGN region, BOOL erase) {
  Window* w = Get(h);
  if (!w) return FALSE;
  auto* r = gdi::Get<gdi::RegionObj>(region, gdi::Kind::Region);
  // A null region means the whole client area, whereas a handle that is not a region fails below.
  if (!region) return InvalidateRect(h, nullptr, erase);
  if (!r) return FALSE;
  SetUpdate(*w, gdi::Combine(w->update, gdi::Combine(r->data, ClientRegion(*w), RGN_AND), RGN_OR));
  if (erase && !r->data.Empty()) w->erase = true;
  return TRUE;
}

BOOL ValidateRect(HWND h, const RECT* r) {
  Window* w = Get(h);
  if (!w) return FALSE;
  if (!r) {
    SetUpdate(*w, gdi::RegionData{});
  } else {
    SetUpdate(*w, gdi::Combine(w->update, gdi::RegionData::FromRect(r->left, r->top, r->right, r->bottom),
                               RGN_DIFF));
  }
  // A pending erase has no purpose once nothing is invalid; after a partial validation it stays.
  if (w->update.Empty()) w->erase = false;
  return TRUE;
}

BOOL ValidateRgn(HWND h, HRGN region) {
  Window* w = Get(h);
  auto* r = gdi::Get<gdi::RegionObj>(region, gdi::Kind::Region);
  if (!w) return FALSE;
  if (!r) return ValidateRect(h, nullptr);
  SetUpdate(*w, gdi::Combine(w->update, r->data, RGN_DIFF));
  return TRUE;
}

// Paints the frame, then the client area, then the children recursively. Each message may destroy
// the window, so it is looked up again after every step, and the children are walked through a
// copy of their handles.
BOOL UpdateWindow(HWND h) {
  Window* w = Get(h);
  if (!w) return FALSE;
  if (w->ncDirty && plat::win::Showing(*w)) plat::win::PaintNonClient(*w);
  if ((w = Get(h)) && plat::win::NeedsPaint(*w)) SendMessage(h, WM_PAINT, 0, 0);
  if ((w = Get(h))) {
    for (HWND c : std::vector<HWND>(w->children)) UpdateWindow(c);
    if ((w = Get(h))) plat::win::UpdateView(*w);
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND h, RECT* out, BOOL) {
  Window* w = Get(h);
  if (!w) return FALSE;
  RECT box = w->update.Empty() ? RECT{0, 0, 0, 0} : w->update.Box();
  if (w->OwnDc() && !w->update.Empty()) {
    // The private DC's logical coordinates, whatever its mapping.
    POINT pts[2] = {{box.left, box.top}, {box.right, box.bottom}};
    DPtoLP(w->privateDc, pts, 2);
    // A mapping may flip an axis, so the corners are sorted again: with y pointing up, 10..30 can
    // become -10..-30, which is returned as top -30 and bottom -10.
    box = RECT{std::min(pts[0].x, pts[1].x), std::min(pts[0].y, pts[1].y),
               std::max(pts[0].x, pts[1].x), std::max(pts[0].y, pts[1].y)};
  }
  if (out) *out = box;
  return !w->update.Empty();
}

int GetUpdateRgn(HWND h, HRGN region, BOOL) {
  Window* w = Get(h);
  auto* r = gdi::Get<gdi::RegionObj>(region, gdi::Kind::Region);
  if (!w || !r) return ERROR;
  // The caller's region receives a copy; the window's own invalid part stays as it was.
  r->data = w->update;
  return r->data.Complexity();
}

HDC BeginPaint(HWND h, PAINTSTRUCT* ps) {
  Window* w = Get(h);
  if (!w || !ps) return nullptr;
  // A pending frame is painted first, while the client's invalid part is still untouched.
  if (w->ncDirty && plat::win::Showing(*w)) {
    plat::win::PaintNonClient(*w);
    if (!(w = Get(h))) return nullptr;
  }
  gdi::RegionData region = w->update;
  bool erase = w->erase;
  // The invalid part is taken and cleared before WM_ERASEBKGND goes out, so anything invalidated
  // from that handler counts towards the next WM_PAINT. Clearing it also ends the WM_PAINT
  // requests, which are made for as long as the region is not empty.
  SetUpdate(*w, gdi::RegionData{});
  w->erase = false;
  HDC dc;
  if (w->OwnDc()) {
    dc = w->privateDc;
    // The private DC outlives this paint, so its clip is remembered for EndPaint to put back.
    P().savedClip[dc] = gdi::GetDc(dc)->s;
  } else {
    dc = plat::CreateSurfaceDC(w->clientBits);
    P().windowDcs.insert(dc);
  }
  gdi::DcObj* d = gdi::GetDc(dc);
  d->s.hasClip = true;
  d->s.clip = region;
  *ps = PAINTSTRUCT{};
  ps->hdc = dc;
  ps->rcPaint = region.Empty() ? RECT{0, 0, 0, 0} : region.Box();
  ps->fErase = TRUE;
  // A nonzero answer means the background was erased, leaving the painter nothing to erase.
  if (erase) ps->fErase = SendMessage(h, WM_ERASEBKGND, WPARAM(dc), 0) ? FALSE : TRUE;
  return dc;
}

// Relies on ps->hdc alone to tell the two kinds of DC apart, so the caller must pass back the
// structure BeginPaint filled.
BOOL EndPaint(HWND h, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  HDC dc = ps->hdc;
  auto saved = P().savedClip.find(dc);
  if (saved != P().savedClip.end()) {
    if (gdi::DcObj* d = gdi::GetDc(dc)) {
      // Only the clip is restored; other settings made on a private DC during the paint remain in
      // force.
      d->s.hasClip = saved->second.hasClip;
      d->s.clip = saved->second.clip;
    }
    P().savedClip.erase(saved);
  } else if (P().windowDcs.erase(dc)) {
    DeleteDC(dc);
  }
  if (Window* w = Get(h)) plat::win::UpdateView(*w);
  return TRUE;
}

HDC GetDC(HWND h) {
  if (!h) return plat::ScreenDC();
  Window* w = Get(h);
  if (!w) return nullptr;
  // Handed out without being registered, so the same DC, with its settings, is returned each time
  // and ReleaseDC leaves it alive.
  if (w->OwnDc()) return w->privateDc;
  HDC dc = plat::CreateSurfaceDC(w->clientBits);
  P().windowDcs.insert(dc);
  return dc;
}

// Makes a temporary DC on the frame bitmap even for a window with a private DC, since that one
// covers only the client area. Each needs its own ReleaseDC.
HDC GetWindowDC(HWND h) {
  if (!h) return plat::ScreenDC();
  Window* w = Get(h);
  if (!w) return nullptr;
  HDC dc = plat::CreateSurfaceDC(w->frameBits);
  P().windowDcs.insert(dc);
  return dc;
}

int ReleaseDC(HWND h, HDC dc) {
  // The view is refreshed for private DCs too, although releasing one deletes nothing and returns
  // 0.
  if (Window* w = Get(h)) plat::win::UpdateView(*w);
  if (P().windowDcs.erase(dc)) {
    DeleteDC(dc);
    return 1;
  }
  return 0;
}

// Applies the flags in a fixed order: invalidate, validate, mark the frame, then paint, so an
// immediate paint sees the result of all the others.
BOOL RedrawWindow(HWND h, const RECT* r, HRGN region, UINT flags) {
  Window* w = Get(h);
  if (!w) return FALSE;
  if (flags & RDW_INVALIDATE) {
    if (region)
      InvalidateRgn(h, region, (flags & RDW_ERASE) != 0);
    else
      InvalidateRect(h, r, (flags & RDW_ERASE) != 0);
    // Children are invalidated entirely, whatever part was given for the parent. They drop
    // RDW_UPDATENOW because the UpdateWindow call at the end already descends into them.
    if (flags & RDW_ALLCHILDREN)
      for (HWND c : w->children) RedrawWindow(c, nullptr, nullptr, flags & ~RDW_UPDATENOW);
  }
  if (flags & RDW_VALIDATE) ValidateRect(h, r);
  if ((w = Get(h)) && (flags & RDW_FRAME)) w->ncDirty = true;
  if (flags & RDW_UPDATENOW) UpdateWindow(h);
  return TRUE;
}

BOOL ScrollWindow(HWND h, int dx, int dy, const RECT* rect, const RECT* clip) {
  Window* w = Get(h);
  if (!w) return FALSE;
  gdi::BitmapObj* b = gdi::GetBitmap(w->clientBits);
  RECT c = plat::win::ClientInWindow(*w);
  RECT area{0, 0, c.right - c.left, c.bottom - c.top};
  if (rect) area = *rect;
  // Without a clip the limit is the area itself, so the intersection changes nothing.
  RECT lim = clip ? *clip : area;
  area = RECT{std::max(area.left, lim.left), std::max(area.top, lim.top),
              std::min(area.right, lim.right), std::min(area.bottom, lim.bottom)};
  // Also limited to the bitmap, because the loops below index its pixels directly.
  area.right = std::min<LONG>(area.right, b->width);
  area.bottom = std::min<LONG>(area.bottom, b->height);
  area.left = std::max<LONG>(area.left, 0);
  area.top = std::max<LONG>(area.top, 0);
  if (area.left >= area.right || area.top >= area.bottom) return TRUE;
  // Source and target overlap, so reading from a snapshot keeps moved pixels from being moved
  // twice.
  std::vector<std::uint32_t> copy = b->px;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      int sx = x - dx, sy = y - dy;
      // With an area 100 wide and dx = 10, x = 15 takes the pixel from 5, while x = 0..9 would
      // read from outside and keep their old pixels until repainted.
      if (sx >= area.left && sx < area.right && sy >= area.top && sy < area.bottom)
        b->px[std::size_t(y) * b->width + x] = copy[std::size_t(sy) * b->width + sx];
    }
  // The invalid part moves with the pixels; the uncovered strip becomes invalid.
  gdi::RegionData areaRgn = gdi::RegionData::FromRect(area.left, area.top, area.right, area.bottom);
  gdi::RegionData inside = gdi::Combine(w->update, areaRgn, RGN_AND);
  gdi::RegionData moved = inside;
  moved.Offset(dx, dy);
  // The old invalid part inside the area is replaced by its shifted copy, cut to the area; what
  // was invalid outside stays. In the same example, 80..95 becomes 90..100.
  SetUpdate(*w, gdi::Combine(gdi::Combine(w->update, inside, RGN_DIFF), gdi::Combine(moved, areaRgn, RGN_AND),
                             RGN_OR));
  gdi::RegionData kept = areaRgn;
  kept.Offset(dx, dy);
  // The area minus its shifted self, here 0..10. A scroll by 0, 0 uncovers nothing and requests no
  // erase.
  gdi::RegionData uncovered = gdi::Combine(areaRgn, kept, RGN_DIFF);
  if (!uncovered.Empty()) {
    SetUpdate(*w, gdi::Combine(w->update, uncovered, RGN_OR));
    w->erase = true;
  }
  plat::win::UpdateView(*w);
  return TRUE;
}
