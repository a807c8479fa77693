// Device contexts: creation, state, mapping modes, clipping, capabilities,
// colour resolution and the clipped pixel writer every primitive uses.
#include <algorithm>
#include <cstdlib>

#include "platform/gdi/gdi_internal.h"

namespace plat::gdi {
namespace {

// Keeps the drawing state behind each HDC and turns logical coordinates and colours into pixels of
// a bitmap. A drawing call finds its DcObj by handle, maps positions with MapX and MapY, and gets
// a stored pixel value from DeviceValue; a Painter then clips the spans and writes them.
// Attribute, origin, extent and clip calls work on the DcState inside the DcObj, so SaveDC and
// RestoreDC can copy that state as a whole. Screen size and depth are one process-wide record,
// read again at each query, so a change also shows in DCs that already exist.
struct Screen {
  int depth = 32, width = 1024, height = 768;
};
// The function-local static is built on first use, so code that runs during static initialisation
// can already ask for it.
Screen& screen() {
  static Screen s;
  return s;
}

DcState InitialState() {
  DcState s;
  s.pen = StockHandle(BLACK_PEN);
  s.brush = StockHandle(WHITE_BRUSH);
  s.font = StockHandle(SYSTEM_FONT);
  s.palette = StockHandle(DEFAULT_PALETTE);
  s.bitmap = StockBitmap();
  return s;
}

}  // namespace

// A memory DC has the depth of the bitmap it draws on, or 1 without one. GetDeviceCaps differs on
// purpose: it reports the device's depth for a memory DC.
int DepthOf(const DcObj& dc) {
  if (dc.dcKind == DcKind::Memory) {
    BitmapObj* b = TargetOf(dc);
    return b ? b->bpp : 1;
  }
  if (dc.dcKind == DcKind::Recording) return 24;
  return screen().depth;
}

// Computes a * b / c rounded to nearest, halves away from zero: 5 * 1 / 2 gives (5 + 1) / 2 = 3,
// and -5 * 1 / 2 gives -3. A zero divisor gives 0, so a zero extent collapses lengths instead of
// trapping.
std::int64_t MulDivRound(std::int64_t a, std::int64_t b, std::int64_t c) {
  if (c == 0) return 0;
  __int128 n = __int128(a) * b;
  bool neg = (n < 0) != (c < 0);
  // Rounding works on magnitudes, with the sign put back afterwards. Both are negated in 128 bits
  // because the most negative 64-bit value has no positive counterpart in 64 bits.
  __int128 an = n < 0 ? -n : n, ac = c < 0 ? -__int128(c) : c;
  __int128 q = (an + ac / 2) / ac;
  q = neg ? -q : q;
  // Limiting the result to a quarter of the 64-bit range leaves room for callers to add an origin
  // without overflow.
  if (q > INT64_MAX / 4) return INT64_MAX / 4;
  if (q < INT64_MIN / 4) return INT64_MIN / 4;
  return std::int64_t(q);
}

static bool Scaled(const DcState& s) { return s.mapMode != MM_TEXT; }
// Takes off the window origin, scales by viewport over window extent, then adds the viewport
// origin. With window origin 10 and extent 100, viewport origin 5 and extent 200, x = 60 becomes
// 50 * 200 / 100 + 5 = 105. DPtoLP undoes the steps in reverse order.
std::int64_t MapX(const DcState& s, std::int64_t x) {
  if (!Scaled(s)) return x - s.winOrg.x + s.vpOrg.x;
  return MulDivRound(x - s.winOrg.x, s.vpExt.cx, s.winExt.cx) + s.vpOrg.x;
}
std::int64_t MapY(const DcState& s, std::int64_t y) {
  if (!Scaled(s)) return y - s.winOrg.y + s.vpOrg.y;
  return MulDivRound(y - s.winOrg.y, s.vpExt.cy, s.winExt.cy) + s.vpOrg.y;
}
// For lengths, not positions: origins play no part. The result is negative when exactly one of the
// two extents is negative and the length is positive.
std::int64_t ScaleX(const DcState& s, std::int64_t len) {
  return Scaled(s) ? MulDivRound(len, s.vpExt.cx, s.winExt.cx) : len;
}
std::int64_t ScaleY(const DcState& s, std::int64_t len) {
  return Scaled(s) ? MulDivRound(len, s.vpExt.cy, s.winExt.cy) : len;
}
// The inverse of ScaleX with the extents swapped. Rounding can lose information: at a scale of 1
// to 3 a length of 1 scales to 0 and comes back as 0.
std::int64_t UnscaleX(const DcState& s, std::int64_t len) {
  return Scaled(s) ? MulDivRound(len, s.winExt.cx, s.vpExt.cx) : len;
}
std::int64_t UnscaleY(const DcState& s, std::int64_t len) {
  return Scaled(s) ? MulDivRound(len, s.winExt.cy, s.vpExt.cy) : len;
}

static int Dist2(const PALETTEENTRY& e, COLORREF c) {
  int dr = e.peRed - GetRValue(c), dg = e.peGreen - GetGValue(c), db = e.peBlue - GetBValue(c);
  return dr * dr + dg * dg + db * db;
}
// The largest possible distance is 3 * 255 * 255 = 195075, far below the starting value, so the
// first entry is taken at once. The strict comparison keeps the lowest index among equal colours.
// An empty table also gives 0, so callers must have an entry before using the result as an index.
int NearestIndex(const std::vector<PALETTEENTRY>& entries, COLORREF c) {
  int best = 0, bestD = 1 << 30;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    int d = Dist2(entries[i], c);
    if (d < bestD) {
      bestD = d;
      best = int(i);
    }
  }
  return best;
}

// Keeps five bits per channel and widens them back to eight by repeating the top bits: 128 becomes
// 16, then 128 | 4 = 132, and 255 stays 255. Applying it again changes nothing, so a pixel already
// stored in this form passes through unharmed.
std::uint32_t Quantise16(std::uint32_t rgb) {
  std::uint32_t r = (rgb >> 19) & 31, g = (rgb >> 11) & 31, b = (rgb >> 3) & 31;
  auto e = [](std::uint32_t v) { return (v << 3) | (v >> 2); };
  return (e(r) << 16) | (e(g) << 8) | e(b);
}

static COLORREF EntryColor(const PALETTEENTRY& e) { return RGB(e.peRed, e.peGreen, e.peBlue); }

// Gives the value to store in b for a colour: 0 or 1 for monochrome, a table index for other
// indexed bitmaps, and RGB otherwise, reduced for 16 bits. Without a bitmap the answer is plain
// RGB. ShownRgb goes the other way.
std::uint32_t DeviceValue(const BitmapObj* b, const PaletteObj& p, COLORREF c) {
  const auto& e = p.entries.empty() ? DefaultPalette().entries : p.entries;
  std::uint32_t kind = c >> 24;
  COLORREF rgb = c & 0xFFFFFF;
  // An indexed surface reaches only the first 2^bpp entries.
  std::size_t usable = b && b->Indexed() ? std::min<std::size_t>(e.size(), std::size_t(1) << b->bpp) : e.size();
  if (kind == 1) {  // PALETTEINDEX: past the end takes the last entry
    std::size_t i = std::min<std::size_t>(c & 0xFFFF, e.size() - 1);
    // The index is stored as it is, without a colour search, but must fit the surface: index 40 on
    // a 4-bit bitmap with a full table becomes 15. Monochrome is left out because its pixels mean
    // black and white, not palette entries.
    if (b && b->Indexed() && b->bpp > 1) return std::uint32_t(std::min(i, usable - 1));
    rgb = EntryColor(e[i]);
  }
  if (!b) return ToRgb(rgb);
  if (b->bpp == 1) {
    // Monochrome: the nearer of black and white.
    int lum = GetRValue(rgb) + GetGValue(rgb) + GetBValue(rgb);
    // The channel sum runs from 0 to 765, so 383 is the first value above the middle: grey 128
    // sums to 384 and is white, grey 127 sums to 381 and is black.
    return lum >= 383 ? 1u : 0u;
  }
  if (b->Indexed())
    return std::uint32_t(NearestIndex(std::vector<PALETTEENTRY>(e.begin(), e.begin() + std::ptrdiff_t(usable)), rgb));
  return b->bpp == 16 ? Quantise16(ToRgb(rgb)) : ToRgb(rgb);
}

// Monochrome ignores the palette, and an index past the end of the table shows the last entry, so
// a pixel stays readable after a shorter palette is chosen.
std::uint32_t ShownRgb(const BitmapObj& b, const PaletteObj& p, std::uint32_t v) {
  if (!b.Indexed()) return v & 0xFFFFFF;
  if (b.bpp == 1) return v & 1 ? 0xFFFFFFu : 0u;
  const auto& e = p.entries.empty() ? DefaultPalette().entries : p.entries;
  const PALETTEENTRY& pe = e[std::min<std::size_t>(v, e.size() - 1)];
  return (std::uint32_t(pe.peRed) << 16) | (std::uint32_t(pe.peGreen) << 8) | pe.peBlue;
}

// Combines pen p with destination d bit by bit. Inverting sets the bits above the pixel depth as
// well, so those results are cut with the surface mask m: on a 1-bit surface R2_NOT turns 1 into
// ~1 & 1 = 0. R2_COPYPEN and unknown modes take the default and return p.
std::uint32_t Rop2(int mode, std::uint32_t p, std::uint32_t d, std::uint32_t m) {
  switch (mode) {
    case R2_BLACK: return 0;
    case R2_NOTMERGEPEN: return ~(p | d) & m;
    case R2_MASKNOTPEN: return ~p & d & m;
    case R2_NOTCOPYPEN: return ~p & m;
    case R2_MASKPENNOT: return p & ~d & m;
    case R2_NOT: return ~d & m;
    case R2_XORPEN: return (p ^ d) & m;
    case R2_NOTMASKPEN: return ~(p & d) & m;
    case R2_MASKPEN: return p & d;
    case R2_NOTXORPEN: return ~(p ^ d) & m;
    case R2_NOP: return d;
    case R2_MERGENOTPEN: return (~p | d) & m;
    case R2_MERGEPENNOT: return (p | ~d) & m;
    case R2_MERGEPEN: return (p | d) & m;
    case R2_WHITE: return m;
    default: return p;
  }
}

// The third byte of the code is the truth table. SRCCOPY has 0xCC there, which sets entries 2, 3,
// 6 and 7, exactly those with the source bit on, so the result equals s. No mask is applied here,
// so bits above the pixel depth may be set in the result.
std::uint32_t Rop3(DWORD rop, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  std::uint32_t code = (rop >> 16) & 0xFF, r = 0;
  // Each result bit is the truth table entry at 4*pattern + 2*source + destination.
  for (int i = 0; i < 8; ++i) {
    if (!((code >> i) & 1)) continue;
    std::uint32_t pp = (i & 4) ? p : ~p, ss = (i & 2) ? s : ~s, dd = (i & 1) ? d : ~d;
    r |= pp & ss & dd;
  }
  return r;
}

// Starts from the whole drawing area in device pixels and cuts it with the clip region if one is
// set. Recording and screen DCs take their area from the caps or the screen size, even if they
// also have a bitmap.
RegionData VisibleRegion(const DcObj& dc) {
  BitmapObj* b = TargetOf(dc);
  RegionData surf = b ? RegionData::FromRect(0, 0, b->width, b->height) : RegionData{};
  if (dc.dcKind == DcKind::Recording) surf = RegionData::FromRect(0, 0, dc.caps.horzRes, dc.caps.vertRes);
  if (dc.dcKind == DcKind::Screen) surf = RegionData::FromRect(0, 0, screen().width, screen().height);
  return dc.s.hasClip ? Combine(surf, dc.s.clip, RGN_AND) : surf;
}

// Works out the clip bounds once, so the clip must not be changed while a Painter is alive. It
// also keeps a reference to the DC and a pointer into its state, so the DC must outlive it.
Painter::Painter(DcObj& dc) : dc_(dc) {
  b_ = TargetOf(dc);
  pal_ = &PaletteOf(dc);
  clipped_ = dc.s.hasClip;
  clip_ = &dc.s.clip;
  if (!b_) return;
  // The count rises when a Painter is made, whether or not a pixel is written later, so a changed
  // count means that the bitmap may differ, not that it does.
  ++b_->changes;
  bounds_ = dc.s.hasClip ? dc.s.clip.BoxWithin(b_->width, b_->height)
                         : RECT{0, 0, b_->width, b_->height};
}

// Writes pixels x0 up to but not including x1 of row y. ForVisible hands back the parts that may
// be drawn, and only those are touched.
void Painter::Span(int y, int x0, int x1, std::uint32_t v, int rop2) {
  ForVisible(y, x0, x1, [&](int a, int c) {
    std::uint32_t* row = b_->px.data() + std::size_t(y) * std::size_t(b_->width);
    std::uint32_t m = b_->Mask();
    bool q16 = b_->bpp == 16;
    for (int x = a; x < c; ++x) {
      std::uint32_t r = rop2 == R2_COPYPEN ? v : Rop2(rop2, v, row[x], m);
      // A raster operation may give any RGB value, so on 16-bit surfaces the result is reduced
      // again before it is stored.
      row[x] = q16 ? Quantise16(r) : r;
    }
  });
}

// Compares in 64 bits before anything is narrowed to int. Otherwise a far-off mapped coordinate
// such as 2^32 + 5 would wrap to 5 and appear to be on the surface.
bool Painter::Visible(std::int64_t x, std::int64_t y) const {
  if (!b_ || x < bounds_.left || x >= bounds_.right || y < bounds_.top || y >= bounds_.bottom)
    return false;
  return !dc_.s.hasClip || dc_.s.clip.Contains(int(x), int(y));
}

void Painter::Pixel(std::int64_t x, std::int64_t y, std::uint32_t v, int rop2) {
  if (Visible(x, y)) Span(int(y), int(x), int(x) + 1, v, rop2);
}

// Entry i of rows holds the spans of scan line top + i; an empty entry leaves its line alone.
void Painter::Rows(int top, const std::vector<std::vector<gdi::Span>>& rows, std::uint32_t v,
                   int rop2) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (auto& s : rows[i]) Span(top + int(i), s.x0, s.x1, v, rop2);
}

// Bands are cut to the clip bounds in height first, so a region far taller than the surface does
// not cost a loop over unseen lines. The width needs no such cut, as Span clips it.
void Painter::Fill(const RegionData& r, std::uint32_t v, int rop2) {
  for (auto& band : r.bands) {
    int y0 = std::max<int>(band.y0, bounds_.top), y1 = std::min<int>(band.y1, bounds_.bottom);
    for (int y = y0; y < y1; ++y)
      for (auto& s : band.spans) Span(y, s.x0, s.x1, v, rop2);
  }
}

HDC NewDc(DcKind kind) {
  auto d = std::make_unique<DcObj>();
  d->dcKind = kind;
  d->s = InitialState();
  return static_cast<HDC>(Register(std::move(d)));
}

}  // namespace plat::gdi

using namespace plat::gdi;

void plat::SetScreenDepthForTests(int bpp) {
  if (bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32)
    screen().depth = bpp;
}
// Both sizes must be positive, or neither is changed.
void plat::SetScreenSize(int w, int h) {
  if (w > 0 && h > 0) {
    screen().width = w;
    screen().height = h;
  }
}
int plat::ScreenDepth() { return screen().depth; }

// The handle is checked before the DC is made. Drawing goes to target, which is separate from the
// bitmap slot in the DC's state, and SurfaceOf picks between the two by kind.
HDC plat::CreateSurfaceDC(HBITMAP target) {
  if (!GetBitmap(target)) return nullptr;
  HDC dc = NewDc(DcKind::Surface);
  GetDc(dc)->target = target;
  return dc;
}
HBITMAP plat::SurfaceOf(HDC dc) {
  DcObj* d = GetDc(dc);
  if (!d) return nullptr;
  return static_cast<HBITMAP>(d->dcKind == DcKind::Surface ? d->target : d->s.bitmap);
}
// A dead handle and a bitmap that was never painted on both give 0.
std::uint64_t plat::BitmapChanges(HBITMAP bitmap) {
  BitmapObj* b = GetBitmap(bitmap);
  return b ? b->changes : 0;
}
const std::uint32_t* plat::BitmapPixels32(HBITMAP bitmap) {
  BitmapObj* b = GetBitmap(bitmap);
  return b && b->bpp == 32 ? b->px.data() : nullptr;
}

// A null dc is accepted and means the screen. A given dc is only checked for being alive; none of
// its state is copied into the new one.
HDC CreateCompatibleDC(HDC dc) {
  if (dc && !GetDc(dc)) return nullptr;
  return NewDc(DcKind::Memory);
}

HDC plat::ScreenDC() { return ScreenDc(); }
HDC plat::CreateScreenDC() { return NewDc(DcKind::Screen); }

// One DC shared by all callers, made on the first call. The stock mark makes DeleteDC refuse it,
// whereas a DC from CreateScreenDC can be deleted.
HDC plat::gdi::ScreenDc() {
  static HDC dc = [] {
    HDC h = NewDc(DcKind::Screen);
    GetDc(h)->stock = true;
    return h;
  }();
  return dc;
}

BOOL DeleteDC(HDC dc) {
  DcObj* d = GetDc(dc);
  if (!d || d->stock) return FALSE;
  // The bitmap's mark must go before the DC does, or it would still name a dead DC as its holder.
  // Saved states may name bitmaps that now belong to another DC, so those are released only if
  // they still point here.
  if (auto* b = GetBitmap(d->s.bitmap)) b->selectedInto = nullptr;
  for (auto& s : d->saved)
    if (auto* b = GetBitmap(s.bitmap); b && b->selectedInto == dc) b->selectedInto = nullptr;
  return Destroy(dc) ? TRUE : FALSE;
}

int SaveDC(HDC dc) {
  DcObj* d = GetDc(dc);
  if (!d) return 0;
  d->saved.push_back(d->s);
  return int(d->saved.size());
}

// A positive number is an absolute level and a negative one counts back from the newest: with
// three saved states, -1 means 3 + 1 - 1 = 3. Zero is refused. The restored level and those above
// it are dropped.
BOOL RestoreDC(HDC dc, int saved) {
  DcObj* d = GetDc(dc);
  if (!d) return FALSE;
  int n = int(d->saved.size());
  int level = saved < 0 ? n + 1 + saved : saved;
  if (level < 1 || level > n) return FALSE;
  HGDIOBJ bitmap = d->s.bitmap;
  d->s = d->saved[std::size_t(level - 1)];
  d->saved.resize(std::size_t(level - 1));
  // Copying the state has replaced the bitmap handle without the bookkeeping of a selection. The
  // current bitmap is therefore put back first and the saved one selected in the normal way; if
  // that is refused, the DC falls back to the stock bitmap.
  if (bitmap != d->s.bitmap) {
    HGDIOBJ want = d->s.bitmap;
    d->s.bitmap = bitmap;
    if (!SelectObject(dc, want)) d->s.bitmap = StockBitmap();
  }
  return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
  DcObj* d = GetDc(dc);
  if (!d) return 0;
  const Screen& sc = screen();
  bool rec = d->dcKind == DcKind::Recording;
  int depth = rec ? 24 : sc.depth;  // a memory DC reports the device it belongs to
  int w = rec ? d->caps.horzRes : sc.width, h = rec ? d->caps.vertRes : sc.height;
  int dpiX = rec ? d->caps.logPixelsX : 96, dpiY = rec ? d->caps.logPixelsY : 96;
  bool palette = !rec && depth <= 8;
  switch (index) {
    case TECHNOLOGY: return rec ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZRES: return w;
    case VERTRES: return h;
    // Pixels to millimetres at 25.4 per inch, kept in whole numbers by scaling by ten: 1024 * 254
    // / 960 gives 271.
    case HORZSIZE: return MulDiv(w, 254, dpiX * 10);
    case VERTSIZE: return MulDiv(h, 254, dpiY * 10);
    case BITSPIXEL: return depth;
    case PLANES: return 1;
    case NUMCOLORS: return depth == 1 ? 2 : depth == 4 ? 16 : depth == 8 ? 20 : -1;
    case LOGPIXELSX: return dpiX;
    case LOGPIXELSY: return dpiY;
    case ASPECTX: case ASPECTY: return 36;
    case RASTERCAPS:
      return rec ? RC_STRETCHBLT | RC_STRETCHDIB | RC_BITBLT | RC_DI_BITMAP
                 : RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT |
                       RC_STRETCHDIB | (palette ? RC_PALETTE : 0);
    case SIZEPALETTE: return palette ? 256 : 0;
    case NUMRESERVED: return palette ? 20 : 0;
    case COLORRES: return palette ? 18 : 24;
    case PHYSICALWIDTH: return rec ? d->caps.physicalWidth : 0;
    case PHYSICALHEIGHT: return rec ? d->caps.physicalHeight : 0;
    case PHYSICALOFFSETX: return rec ? d->caps.physicalOffsetX : 0;
    case PHYSICALOFFSETY: return rec ? d->caps.physicalOffsetY : 0;
    default: return 0;
  }
}

// Attribute setters return the previous value; a dead DC or a value out of
// range gives the failure value (CLR_INVALID for colours, 0 for modes).
namespace {
// The member pointer names the field, so one body serves the setters below. Nothing is stored on
// failure, and the caller works out the range check.
template <class T>
T Exchange(HDC dc, T DcState::*field, T value, T fail, bool valid = true) {
  DcObj* d = GetDc(dc);
  if (!d || !valid) return fail;
  T old = d->s.*field;
  d->s.*field = value;
  return old;
}
template <class T>
T Read(HDC dc, T DcState::*field, T fail) {
  DcObj* d = GetDc(dc);
  return d ? d->s.*field : fail;
}
}  // namespace

COLORREF SetBkColor(HDC dc, COLORREF c) { return Exchange(dc, &DcState::bkColor, c, CLR_INVALID); }
COLORREF GetBkColor(HDC dc) { return Read(dc, &DcState::bkColor, CLR_INVALID); }
COLORREF SetTextColor(HDC dc, COLORREF c) { return Exchange(dc, &DcState::textColor, c, CLR_INVALID); }
COLORREF GetTextColor(HDC dc) { return Read(dc, &DcState::textColor, CLR_INVALID); }
// Zero is a real alignment (left and top), so failure needs GDI_ERROR here instead of 0.
UINT SetTextAlign(HDC dc, UINT a) { return Exchange(dc, &DcState::textAlign, a, GDI_ERROR); }
UINT GetTextAlign(HDC dc) { return Read(dc, &DcState::textAlign, GDI_ERROR); }
int SetBkMode(HDC dc, int m) { return Exchange(dc, &DcState::bkMode, m, 0, m >= TRANSPARENT && m <= OPAQUE); }
int GetBkMode(HDC dc) { return Read(dc, &DcState::bkMode, 0); }
int SetROP2(HDC dc, int m) { return Exchange(dc, &DcState::rop2, m, 0, m >= R2_BLACK && m <= R2_WHITE); }
int GetROP2(HDC dc) { return Read(dc, &DcState::rop2, 0); }
int SetStretchBltMode(HDC dc, int m) {
  return Exchange(dc, &DcState::stretchMode, m, 0, m >= BLACKONWHITE && m <= HALFTONE);
}
int GetStretchBltMode(HDC dc) { return Read(dc, &DcState::stretchMode, 0); }
int SetPolyFillMode(HDC dc, int m) {
  return Exchange(dc, &DcState::polyFillMode, m, 0, m == ALTERNATE || m == WINDING);
}
int GetPolyFillMode(HDC dc) { return Read(dc, &DcState::polyFillMode, 0); }
int GetMapMode(HDC dc) { return Read(dc, &DcState::mapMode, 0); }

// A palette reference is looked up at every depth, with an index past the end taking the last
// entry. Plain colours are matched to the palette only up to 8 bits; at 16 bits they are reduced,
// so RGB(128, 0, 0) gives RGB(132, 0, 0).
COLORREF GetNearestColor(HDC dc, COLORREF colour) {
  DcObj* d = GetDc(dc);
  if (!d) return CLR_INVALID;
  const PaletteObj& p = PaletteOf(*d);
  int depth = DepthOf(*d);
  if ((colour >> 24) == 1 || depth <= 8) {
    const auto& e = p.entries;
    std::size_t i = (colour >> 24) == 1 ? std::min<std::size_t>(colour & 0xFFFF, e.size() - 1)
                                        : std::size_t(NearestIndex(e, colour & 0xFFFFFF));
    if (depth == 1) return DeviceValue(nullptr, p, colour) ? RGB(255, 255, 255) : 0;
    return RGB(e[i].peRed, e[i].peGreen, e[i].peBlue);
  }
  COLORREF c = colour & 0xFFFFFF;
  return depth == 16 ? ToColorRef(Quantise16(ToRgb(c))) : c;
}

// Mapping modes.
int SetMapMode(HDC dc, int mode) {
  DcObj* d = GetDc(dc);
  if (!d || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  int old = d->s.mapMode;
  d->s.mapMode = mode;
  // Outside the two scalable modes both extents return to 1 by 1, so extents set earlier do not
  // survive a change to such a mode. Moving between the two scalable modes keeps them.
  if (mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) {
    d->s.winExt = SIZE{1, 1};
    d->s.vpExt = SIZE{1, 1};
  }
  return old;
}

namespace {
// Isotropic mode keeps one unit the same size on both axes: the viewport
// extent shrinks on the axis that would stretch more.
void AdjustIsotropic(DcState& s) {
  if (s.mapMode != MM_ISOTROPIC) return;
  std::int64_t wx = std::abs(std::int64_t(s.winExt.cx)), wy = std::abs(std::int64_t(s.winExt.cy));
  std::int64_t vx = std::abs(std::int64_t(s.vpExt.cx)), vy = std::abs(std::int64_t(s.vpExt.cy));
  // A zero extent has no scale to compare, and would end up as a divisor below.
  if (!wx || !wy || !vx || !vy) return;
  // Compares the scales vx / wx and vy / wy by cross-multiplying, which avoids fractions. Window
  // 100 by 100 with viewport 200 by 100 gives 20000 against 10000, so the x extent shrinks to 100.
  // The shrunk value replaces the requested one, so set the window extent first and the viewport
  // extent after it.
  if (vx * wy < vy * wx) {
    std::int64_t ny = MulDivRound(vx, wy, wx);
    // The sign is kept, so an axis that runs backwards still does.
    s.vpExt.cy = LONG(s.vpExt.cy < 0 ? -ny : ny);
  } else {
    std::int64_t nx = MulDivRound(vy, wx, wy);
    s.vpExt.cx = LONG(s.vpExt.cx < 0 ? -nx : nx);
  }
}
template <class T>
BOOL SetPair(HDC dc, T DcState::*field, T value, T* old, bool extent, bool nonZero = true) {
  DcObj* d = GetDc(dc);
  if (!d) return FALSE;
  // The old value is handed out before the mode and zero checks, so the caller gets it even when
  // the new one is ignored or refused.
  if (old) *old = d->s.*field;
  if (extent) {
    // Extents only count in the scalable modes; zero extents are refused.
    if (d->s.mapMode != MM_ISOTROPIC && d->s.mapMode != MM_ANISOTROPIC) return TRUE;
    if (!nonZero) return FALSE;
  }
  d->s.*field = value;
  if (extent) AdjustIsotropic(d->s);
  return TRUE;
}
template <class T>
BOOL GetPair(HDC dc, T DcState::*field, T* out) {
  DcObj* d = GetDc(dc);
  if (!d || !out) return FALSE;
  *out = d->s.*field;
  return TRUE;
}
}  // namespace

BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* old) {
  return SetPair(dc, &DcState::winOrg, POINT{x, y}, old, false);
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old) {
  return SetPair(dc, &DcState::vpOrg, POINT{x, y}, old, false);
}
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* old) {
  return SetPair(dc, &DcState::winExt, SIZE{x, y}, old, true, x != 0 && y != 0);
}
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* old) {
  return SetPair(dc, &DcState::vpExt, SIZE{x, y}, old, true, x != 0 && y != 0);
}
BOOL GetWindowOrgEx(HDC dc, POINT* out) { return GetPair(dc, &DcState::winOrg, out); }
BOOL GetViewportOrgEx(HDC dc, POINT* out) { return GetPair(dc, &DcState::vpOrg, out); }
BOOL GetWindowExtEx(HDC dc, SIZE* out) { return GetPair(dc, &DcState::winExt, out); }
BOOL GetViewportExtEx(HDC dc, SIZE* out) { return GetPair(dc, &DcState::vpExt, out); }
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old) {
  DcObj* d = GetDc(dc);
  if (!d) return FALSE;
  // Goes through the setter so that old is filled in the same way; the DC is checked first because
  // its current origin is read here.
  return SetViewportOrgEx(dc, d->s.vpOrg.x + dx, d->s.vpOrg.y + dy, old);
}
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, POINT* old) {
  DcObj* d = GetDc(dc);
  if (!d) return FALSE;
  return SetWindowOrgEx(dc, d->s.winOrg.x + dx, d->s.winOrg.y + dy, old);
}

BOOL LPtoDP(HDC dc, POINT* points, int count) {
  DcObj* d = GetDc(dc);
  if (!d || (!points && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i)
    points[i] = POINT{Clamp32(MapX(d->s, points[i].x)), Clamp32(MapY(d->s, points[i].y))};
  return TRUE;
}
BOOL DPtoLP(HDC dc, POINT* points, int count) {
  DcObj* d = GetDc(dc);
  if (!d || (!points && count > 0)) return FALSE;
  const DcState& s = d->s;
  for (int i = 0; i < count; ++i) {
    // The origin is taken off in 64 bits, since the difference of two 32-bit coordinates may not
    // fit in 32.
    std::int64_t x = UnscaleX(s, points[i].x - std::int64_t(s.vpOrg.x));
    std::int64_t y = UnscaleY(s, points[i].y - std::int64_t(s.vpOrg.y));
    points[i] = POINT{Clamp32(x + s.winOrg.x), Clamp32(y + s.winOrg.y)};
  }
  return TRUE;
}

// Clipping.
int SelectClipRgn(HDC dc, HRGN region) {
  DcObj* d = GetDc(dc);
  if (!d) return ERROR;
  if (!region) {
    // A null region removes clipping altogether, which is not the same as an empty region: that
    // one hides everything.
    d->s.hasClip = false;
    d->s.clip = RegionData{};
    return SIMPLEREGION;
  }
  auto* r = Get<RegionObj>(region, Kind::Region);
  if (!r) return ERROR;
  d->s.hasClip = true;
  d->s.clip = r->data;  // a copy: the caller keeps its region
  // The region is taken in device pixels, unlike the rectangles of IntersectClipRect. The result
  // describes what remains visible on the surface, not the region passed in.
  return VisibleRegion(*d).Complexity();
}

static RegionData DeviceRect(const DcState& s, int l, int t, int r, int b) {
  return RegionData::FromRect(Clamp32(MapX(s, l)), Clamp32(MapY(s, t)), Clamp32(MapX(s, r)),
                              Clamp32(MapY(s, b)));
}
static int ClipWith(HDC dc, int l, int t, int r, int b, int mode) {
  DcObj* d = GetDc(dc);
  if (!d) return ERROR;
  // Without a clip the whole surface is the starting point, so ExcludeClipRect has something to
  // cut from.
  RegionData base = d->s.hasClip ? d->s.clip : VisibleRegion(*d);
  d->s.clip = Combine(base, DeviceRect(d->s, l, t, r, b), mode);
  d->s.hasClip = true;
  return d->s.clip.Complexity();
}
int IntersectClipRect(HDC dc, int l, int t, int r, int b) { return ClipWith(dc, l, t, r, b, RGN_AND); }
int ExcludeClipRect(HDC dc, int l, int t, int r, int b) { return ClipWith(dc, l, t, r, b, RGN_DIFF); }

int GetClipBox(HDC dc, RECT* box) {
  DcObj* d = GetDc(dc);
  if (!d || !box) return ERROR;
  RegionData v = VisibleRegion(*d);
  RECT r = v.Box();
  POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
  // The box is found in device pixels and converted back. A negative extent swaps the corners on
  // its axis, so they are sorted again afterwards.
  DPtoLP(dc, p, 2);
  *box = RECT{std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x),
              std::max(p[0].y, p[1].y)};
  return v.Complexity();
}

BOOL PtVisible(HDC dc, int x, int y) {
  DcObj* d = GetDc(dc);
  if (!d) return FALSE;
  // Asks a Painter so that the answer matches what Pixel would draw; a DC without a bitmap shows
  // no point.
  return Painter(*d).Visible(MapX(d->s, x), MapY(d->s, y));
}
BOOL RectVisible(HDC dc, const RECT* rect) {
  DcObj* d = GetDc(dc);
  if (!d || !rect) return FALSE;
  RegionData r = DeviceRect(d->s, rect->left, rect->top, rect->right, rect->bottom);
  // True as soon as any part of the rectangle overlaps the visible region.
  return !Combine(VisibleRegion(*d), r, RGN_AND).Empty();
}
