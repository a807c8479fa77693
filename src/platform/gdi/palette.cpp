// Logical palettes, their selection into DCs and nearest-colour lookup.
#include <algorithm>

#include "platform/gdi/gdi_internal.h"

using namespace plat::gdi;

// Creates logical palettes in the shared object table, reads and changes their entries, and stores
// the chosen palette's handle in a DC. Colour lookup compares against the palette's current
// entries, so a change made with SetPaletteEntries shows in the next lookup.
HPALETTE CreatePalette(const LOGPALETTE* log) {
  if (!log || log->palVersion != 0x300 || log->palNumEntries == 0) return nullptr;
  auto p = std::make_unique<PaletteObj>();
  p->entries.assign(log->palPalEntry, log->palPalEntry + log->palNumEntries);
  return static_cast<HPALETTE>(Register(std::move(p)));
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out) {
  auto* p = Get<PaletteObj>(palette, Kind::Palette);
  if (!p) return 0;
  UINT n = UINT(p->entries.size());
  if (!out) return n;
  if (start >= n) return 0;
  // Start is known to be below n, so the subtraction cannot wrap. With 256 entries, start 250 and
  // count 10, 6 are copied.
  count = std::min(count, n - start);
  std::copy_n(p->entries.begin() + start, count, out);
  return count;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* in) {
  auto* p = Get<PaletteObj>(palette, Kind::Palette);
  // Stock palettes are read-only because DCs without a usable palette of their own share the
  // default one.
  if (!p || !in || p->stock || start >= p->entries.size()) return 0;
  count = std::min<UINT>(count, UINT(p->entries.size()) - start);
  std::copy_n(in, count, p->entries.begin() + start);
  return count;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF colour) {
  auto* p = Get<PaletteObj>(palette, Kind::Palette);
  if (!p) return CLR_INVALID;
  // The mask drops the top byte, where a COLORREF may carry palette flags instead of colour.
  return UINT(NearestIndex(p->entries, colour & 0xFFFFFF));
}

HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL) {
  DcObj* d = GetDc(dc);
  if (!d || !Get<PaletteObj>(palette, Kind::Palette)) return nullptr;
  HGDIOBJ old = d->s.palette;
  d->s.palette = palette;
  return static_cast<HPALETTE>(old);
}

// The display is true colour and low-depth surfaces use the logical palette
// directly, so realising maps every entry.
UINT RealizePalette(HDC dc) {
  DcObj* d = GetDc(dc);
  if (!d) return GDI_ERROR;
  return UINT(PaletteOf(*d).entries.size());
}

BOOL UpdateColors(HDC dc) { return GetDc(dc) ? TRUE : FALSE; }
