// Bitmaps and block transfers: PatBlt, BitBlt and StretchBlt through the
// ternary raster operations, with the colour conversions between depths.
#include <cstring>

#include "platform/gdi/gdi_internal.h"

namespace plat::gdi {

std::uint32_t Convert(const BitmapObj& sb, const DcObj& sdc, std::uint32_t v,
                      const BitmapObj& db, const DcObj& ddc) {
  // Equal depths pass the value through, so palette indices are copied as they are, without
  // matching colours.
  if (sb.bpp == db.bpp && (sb.Indexed() || sb.bpp != 16 || db.bpp == 16)) return v;
  if (sb.bpp == 1) {
    // Monochrome to colour: 0 takes the text colour, 1 the background colour.
    return DeviceValue(&db, PaletteOf(ddc), v ? ddc.s.bkColor : ddc.s.textColor);
  }
  std::uint32_t rgb = ShownRgb(sb, PaletteOf(sdc), v);
  if (db.bpp == 1) {
    // Colour to monochrome: the source DC's background colour becomes 1.
    std::uint32_t bk = ShownRgb(sb, PaletteOf(sdc), DeviceValue(&sb, PaletteOf(sdc), sdc.s.bkColor));
    return rgb == bk ? 1u : 0u;
  }
  if (!db.Indexed()) return db.bpp == 16 ? Quantise16(rgb) : rgb;
  return DeviceValue(&db, PaletteOf(ddc), ToColorRef(rgb));
}

namespace {

// Bits 16 to 23 of the code are a truth table indexed by pattern (4), source (2) and destination
// (1). The source matters if the entries with its bit set differ from those without: SRCCOPY,
// 0xCC, compares 0x33 with 0 and does; PATCOPY, 0xF0, compares 0x30 with 0x30 and does not.
bool UsesSource(DWORD rop) {
  std::uint32_t c = (rop >> 16) & 0xFF;
  return ((c >> 2) & 0x33) != (c & 0x33);
}
// The same test on the pattern bit compares the two halves of the table: 0xF0 gives 0x0F against
// 0, so the brush is needed.
bool UsesPattern(DWORD rop) {
  std::uint32_t c = (rop >> 16) & 0xFF;
  return ((c >> 4) & 0x0F) != (c & 0x0F);
}

std::uint32_t PatternValue(const DcObj& dc, const BitmapObj& b) {
  auto* brush = Get<BrushObj>(dc.s.brush, Kind::Brush);
  // A missing brush or one that is not solid counts as value 0.
  if (!brush || brush->log.lbStyle != BS_SOLID) return 0;
  return DeviceValue(&b, PaletteOf(dc), brush->log.lbColor);
}

// The source pixels [*r0, *r1) of destination pixel i of n: the one under
// its centre, floor((2i + 1) sn / 2n), or when shrinking with combine all
// of floor(i sn / n) .. floor((i + 1) sn / n).
inline void SourceSpan(std::int64_t i, std::int64_t n, std::int64_t sn, bool combine, int* r0, int* r1) {
  // Shrinking 10 pixels to 4, destination pixel 1 combines source pixels 2 to 4, or takes pixel 3
  // alone without combine. The 64-bit products keep large extents from overflowing.
  if (sn == n) {  // one to one, without the divisions
    *r0 = int(i);
    *r1 = *r0 + 1;
  } else if (combine && sn > n) {
    *r0 = int(i * sn / n);
    *r1 = int((i + 1) * sn / n);
  } else {
    *r0 = int(((2 * i + 1) * sn) / (2 * n));
    *r1 = *r0 + 1;
  }
}

// Keeps the source rectangle's pixels (RGB; 0xFF000000 where the source
// delivers none) with the destination rectangle.
void RecordTransfer(DcObj& dst, std::int64_t x, std::int64_t y, std::int64_t dw, std::int64_t dh,
                    const Source& src, int sx, int sy, int sw, int sh, DWORD rop) {
  plat::RecordedOp op;
  op.kind = plat::RecordedOp::Blit;
  op.rect = RECT{Clamp32(x), Clamp32(y), Clamp32(x + dw), Clamp32(y + dh)};
  op.rop = rop;
  // The image is kept only when the operation reads a source; otherwise the rectangle and code say
  // enough.
  if (src.row && UsesSource(rop) && sw != 0 && sh != 0) {
    SourceReader reader(src);
    int w = std::abs(sw), h = std::abs(sh);
    // A negative extent runs backwards from its start, so sx = 9 with sw = -10 covers 0 to 9 and
    // ax becomes 0.
    int ax = sw < 0 ? sx + sw + 1 : sx, ay = sh < 0 ? sy + sh + 1 : sy;
    // The image is stored left to right and top to bottom, so the signs of the extents are kept
    // here or a mirrored transfer would lose its direction.
    op.points = {POINT{sw < 0 ? -1 : 1, sh < 0 ? -1 : 1}};
    op.imageWidth = w;
    op.imageHeight = h;
    op.image.resize(std::size_t(w) * std::size_t(h));
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        std::uint32_t v;
        op.image[std::size_t(j) * std::size_t(w) + std::size_t(i)] =
            reader.Get(ax + i, ay + j, &v) ? v & 0xFFFFFF : 0xFF000000u;
      }
  }
  Record(dst, op);
}

}  // namespace

void Transfer(DcObj& dst, std::int64_t x, std::int64_t y, std::int64_t dw, std::int64_t dh,
              const Source& src, int sx, int sy, int sw, int sh, DWORD rop) {
  if (Recorded(dst)) return RecordTransfer(dst, x, y, dw, dh, src, sx, sy, sw, sh, rop);
  Painter out(dst);
  if (!out.Ok() || dw == 0 || dh == 0) return;
  BitmapObj& b = *out.Target();
  // Negative extents mirror; normalise both rectangles to positive sizes.
  bool flipX = (dw < 0) != (sw < 0), flipY = (dh < 0) != (sh < 0);
  // The pixel at x belongs to the run, hence the 1: x = 9 with dw = -10 becomes x = 0 with dw =
  // 10.
  if (dw < 0) { x += dw + 1; dw = -dw; }
  if (dh < 0) { y += dh + 1; dh = -dh; }
  if (sw < 0) { sx += sw + 1; sw = -sw; }
  if (sh < 0) { sy += sh + 1; sh = -sh; }
  bool needSrc = UsesSource(rop) && src.row;
  SourceReader reader(src);
  std::uint32_t pat = UsesPattern(rop) ? PatternValue(dst, b) : 0, mask = b.Mask();
  // Only the two black and white stretch modes merge pixels, and only when at least one axis
  // shrinks; in other cases one source pixel is picked.
  bool combine = needSrc && (sw > dw || sh > dh) &&
                 (dst.s.stretchMode == BLACKONWHITE || dst.s.stretchMode == WHITEONBLACK);
  bool andMode = dst.s.stretchMode == BLACKONWHITE;
  // A plain copy of the same size: each pixel straight from its source.
  bool direct = needSrc && !combine && sw == dw && sh == dh && !flipX && rop == SRCCOPY && b.bpp != 16;
  RECT clip = out.Bounds();
  // Clipping limits which rows are visited, but iy still counts from the unclipped y, so a partly
  // hidden image keeps its scaling.
  std::int64_t y0 = std::max<std::int64_t>(y, clip.top), y1 = std::min<std::int64_t>(y + dh, clip.bottom);
  for (std::int64_t py = y0; py < y1; ++py) {
    std::int64_t iy = py - y;
    if (flipY) iy = dh - 1 - iy;
    int ry0, ry1;
    SourceSpan(iy, dh, sh, combine, &ry0, &ry1);
    ry0 += sy, ry1 += sy;
    std::int64_t xa = std::max<std::int64_t>(x, clip.left), xb = std::min<std::int64_t>(x + dw, clip.right);
    if (xa >= xb) continue;
    out.ForVisible(int(py), int(xa), int(xb), [&](int a, int c) {
      std::uint32_t* row = b.px.data() + std::size_t(py) * std::size_t(b.width);
      if (direct) {
        for (int px = a; px < c; ++px) {
          std::uint32_t v;
          if (reader.Get(int(px - x + sx), ry0, &v)) row[px] = v & mask;
        }
        return;
      }
      for (int px = a; px < c; ++px) {
        std::uint32_t s = 0;
        if (needSrc) {
          std::int64_t ix = px - x;
          if (flipX) ix = dw - 1 - ix;
          int rx0, rx1;
          SourceSpan(ix, dw, sw, combine, &rx0, &rx1);
          rx0 += sx, rx1 += sx;
          bool any = false;
          for (int ry = ry0; ry < ry1; ++ry)
            for (int rx = rx0; rx < rx1; ++rx) {
              std::uint32_t v;
              if (!reader.Get(rx, ry, &v)) continue;
              // BLACKONWHITE combines with AND, so on a monochrome surface a single black 0 among
              // the merged pixels wins. WHITEONBLACK combines with OR, so a single 1 wins.
              s = !any ? v : andMode || !combine ? (s & v) : (s | v);
              any = true;
            }
          if (!any) continue;  // nothing delivered there: leave the pixel
        }
        // A plain copy skips Rop3. The mask drops bits above the surface's depth, which an
        // inverting operation would otherwise set.
        std::uint32_t r = (rop == SRCCOPY ? s : Rop3(rop, pat, s, row[px])) & mask;
        row[px] = b.bpp == 16 ? Quantise16(r) : r;
      }
    });
  }
}

}  // namespace plat::gdi

using namespace plat::gdi;

namespace {

// Returns null for negative or oversized dimensions and for other depths. Zero sizes are allowed
// and give an empty pixel array. A pixel takes one array element whatever its depth.
HBITMAP NewBitmap(int w, int h, int bpp) {
  if (w < 0 || h < 0 || w > 32768 || h > 32768) return nullptr;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
  auto b = std::make_unique<BitmapObj>();
  b->width = w;
  b->height = h;
  b->bpp = bpp;
  b->px.assign(std::size_t(w) * std::size_t(h), 0);
  return static_cast<HBITMAP>(Register(std::move(b)));
}

// Device-dependent bitmap bits: rows padded to 16 bits, top-down, the
// layouts of the DIB formats (blue, green, red order for 24 and 32 bits).
std::size_t DdbPitch(const BitmapObj& b) { return std::size_t((b.width * b.bpp + 15) / 16) * 2; }
// Declared ahead because PackedRead and PackedWrite, which offer them outside this unnamed
// namespace, come before the definitions.
std::uint32_t ReadPacked(const BYTE* row, int x, int bpp);
void WritePacked(BYTE* row, int x, int bpp, std::uint32_t v);

// A bitmap deleted at the end of its scope.
struct ScopedBitmap {
  HBITMAP h = nullptr;
  // Lets StretchBlt return from several places without leaking the composed bitmap.
  ~ScopedBitmap() {
    if (h) DeleteObject(h);
  }
};

Source BitmapSource(const BitmapObj& sb, const DcObj& sdc, const BitmapObj& db, const DcObj& ddc) {
  Source s;
  s.w = sb.width;
  s.h = sb.height;
  // Holds references to all four objects, so the Source must not outlive them. The caller supplies
  // a y inside the bitmap and room for sb.width values.
  s.row = [&sb, &sdc, &db, &ddc](int y, std::uint32_t* out) {
    const std::uint32_t* in = sb.px.data() + std::size_t(y) * std::size_t(sb.width);
    for (int x = 0; x < sb.width; ++x) out[x] = Convert(sb, sdc, in[x], db, ddc);
  };
  return s;
}

}  // namespace

namespace plat::gdi {
std::uint32_t PackedRead(const BYTE* row, int x, int bpp) { return ReadPacked(row, x, bpp); }
void PackedWrite(BYTE* row, int x, int bpp, std::uint32_t v) { WritePacked(row, x, bpp, v); }
}  // namespace plat::gdi

namespace {
std::uint32_t ReadPacked(const BYTE* row, int x, int bpp) {
  switch (bpp) {
    // The leftmost pixel is the highest bit of its byte; at 4 bits the even pixel is the high
    // half.
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4;
    case 8: return row[x];
    case 16: {
      std::uint32_t w = row[2 * x] | (std::uint32_t(row[2 * x + 1]) << 8);
      // Widens 5 bits to 8 by repeating the top bits, so that 31 becomes 255 rather than 248, and
      // 16 becomes 132.
      auto e = [](std::uint32_t v) { return (v << 3) | (v >> 2); };
      return (e((w >> 10) & 31) << 16) | (e((w >> 5) & 31) << 8) | e(w & 31);
    }
    case 24: return row[3 * x] | (std::uint32_t(row[3 * x + 1]) << 8) | (std::uint32_t(row[3 * x + 2]) << 16);
    default: return row[4 * x] | (std::uint32_t(row[4 * x + 1]) << 8) | (std::uint32_t(row[4 * x + 2]) << 16);
  }
}
void WritePacked(BYTE* row, int x, int bpp, std::uint32_t v) {
  switch (bpp) {
    case 1: {
      // At 1 and 4 bits neighbouring pixels share a byte, so the others' bits are kept.
      BYTE m = BYTE(0x80 >> (x % 8));
      row[x / 8] = BYTE(v & 1 ? row[x / 8] | m : row[x / 8] & ~m);
      break;
    }
    case 4:
      row[x / 2] = BYTE(x % 2 ? (row[x / 2] & 0xF0) | (v & 15) : (row[x / 2] & 0x0F) | ((v & 15) << 4));
      break;
    case 8: row[x] = BYTE(v); break;
    case 16: {
      // Keeps the top five bits of each colour, which undoes the widening in ReadPacked: 132 goes
      // back to 16.
      std::uint32_t w = (((v >> 19) & 31) << 10) | (((v >> 11) & 31) << 5) | ((v >> 3) & 31);
      row[2 * x] = BYTE(w);
      row[2 * x + 1] = BYTE(w >> 8);
      break;
    }
    case 24:
      row[3 * x] = BYTE(v);
      row[3 * x + 1] = BYTE(v >> 8);
      row[3 * x + 2] = BYTE(v >> 16);
      break;
    default:
      row[4 * x] = BYTE(v);
      row[4 * x + 1] = BYTE(v >> 8);
      row[4 * x + 2] = BYTE(v >> 16);
      row[4 * x + 3] = 0;
  }
}
}  // namespace

HBITMAP CreateBitmap(int w, int h, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (planes != 1) return nullptr;
  HBITMAP hb = NewBitmap(w, h, int(bitsPerPixel));
  if (hb && bits) {
    BitmapObj* b = GetBitmap(hb);
    // The size is worked out from the bitmap, so the caller's buffer must hold h full rows,
    // including the padding to 16 bits.
    SetBitmapBits(hb, DWORD(DdbPitch(*b) * std::size_t(h)), bits);
  }
  return hb;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int w, int h) {
  DcObj* d = GetDc(dc);
  if (!d) return nullptr;
  // Takes the depth of the DC's surface, so copies between the two need no colour conversion.
  return NewBitmap(w, h, DepthOf(*d));
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, void* bits) {
  BitmapObj* b = GetBitmap(bitmap);
  if (!b || !bits || size < 0) return 0;
  std::size_t pitch = DdbPitch(*b);
  // Only whole rows are delivered: with a pitch of 4, a size of 10 gives 2 rows and a result of 8.
  // The maximum with 1 avoids dividing by zero for a bitmap without width.
  std::size_t rows = std::min<std::size_t>(std::size_t(size) / std::max<std::size_t>(pitch, 1),
                                           std::size_t(b->height));
  auto* out = static_cast<BYTE*>(bits);
  // WritePacked sets only the bits of its own pixel, so the padding at the row ends has to be
  // cleared here.
  std::memset(out, 0, rows * pitch);
  for (std::size_t y = 0; y < rows; ++y)
    for (int x = 0; x < b->width; ++x)
      WritePacked(out + y * pitch, x, b->bpp, b->px[y * std::size_t(b->width) + std::size_t(x)]);
  return LONG(rows * pitch);
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits) {
  BitmapObj* b = GetBitmap(bitmap);
  if (!b || !bits) return 0;
  std::size_t pitch = DdbPitch(*b);
  std::size_t rows = std::min<std::size_t>(size / std::max<std::size_t>(pitch, 1), std::size_t(b->height));
  auto* in = static_cast<const BYTE*>(bits);
  // Counts each write to the pixels, so a holder of an earlier count can tell that the contents
  // changed.
  ++b->changes;
  for (std::size_t y = 0; y < rows; ++y)
    for (int x = 0; x < b->width; ++x)
      b->px[y * std::size_t(b->width) + std::size_t(x)] = ReadPacked(in + y * pitch, x, b->bpp) & b->Mask();
  return LONG(rows * pitch);
}

HBITMAP LoadBitmap(HINSTANCE, LPCSTR name) {
  // Small values are resource ids carried in the pointer itself; anything above 0xFFFF would be a
  // real string address.
  auto id = reinterpret_cast<UINT_PTR>(name);
  if (id > 0xFFFF) return nullptr;  // bitmaps are named by id only
  if (id != UINT_PTR(WORD(OBM_CHECK))) return LoadResourceBitmap(int(id));
  // A 13 x 13 tick: black (0) on white (1).
  static const char* rows[13] = {
      ".............", ".............", "..........#..", ".........##..", "........###..",
      "..#....###...", "..##..###....", "..######.....", "...####......", "....##.......",
      ".............", ".............", "............."};
  HBITMAP hb = NewBitmap(13, 13, 1);
  BitmapObj* b = GetBitmap(hb);
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 13; ++x) b->px[std::size_t(y * 13 + x)] = rows[y][x] == '#' ? 0 : 1;
  return hb;
}

BOOL PatBlt(HDC h, int x, int y, int w, int hh, DWORD rop) {
  DcObj* dc = GetDc(h);
  if (!dc) return FALSE;
  std::int64_t x0 = MapX(dc->s, x), y0 = MapY(dc->s, y);
  // Maps both corners rather than the extent, in 64 bits so that x + w cannot overflow. The swaps
  // then give a positive size even when the mapping reverses an axis.
  std::int64_t x1 = MapX(dc->s, std::int64_t(x) + w), y1 = MapY(dc->s, std::int64_t(y) + hh);
  if (x1 < x0) std::swap(x0, x1);
  if (y1 < y0) std::swap(y0, y1);
  // The empty Source has no row function, so Transfer reads no source and the 1 by 1 extent is
  // only a filler. The mask keeps bits 16 to 23, which hold the truth table.
  Transfer(*dc, x0, y0, x1 - x0, y1 - y0, Source{}, 0, 0, 1, 1, rop & 0xFF00FF);
  return TRUE;
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                DWORD rop) {
  DcObj* d = GetDc(dst);
  if (!d) return FALSE;
  // Without a source in the operation, src may be null, so this comes before it is looked up.
  if (!UsesSource(rop)) return PatBlt(dst, x, y, w, h, rop);
  DcObj* s = GetDc(src);
  if (!s) return FALSE;
  std::int64_t dx0 = MapX(d->s, x), dy0 = MapY(d->s, y);
  std::int64_t dx1 = MapX(d->s, std::int64_t(x) + w), dy1 = MapY(d->s, std::int64_t(y) + h);
  std::int64_t sx0 = MapX(s->s, sx), sy0 = MapY(s->s, sy);
  std::int64_t sx1 = MapX(s->s, std::int64_t(sx) + sw), sy1 = MapY(s->s, std::int64_t(sy) + sh);
  // Limiting values to 2^30 either way leaves room for later additions in int.
  auto i32 = [](std::int64_t v) { return int(std::clamp<std::int64_t>(v, -(1 << 30), 1 << 30)); };
  BitmapObj* sb = TargetOf(*s);
  // The source pixels a transfer reads run from lo to hi (exclusive): a
  // negative extent reads the pixels from its end + 1 up to its start.
  auto lo = [](std::int64_t a, std::int64_t b) { return b < a ? b + 1 : a; };
  // For a run from 9 down to -1, lo gives 0 and hi gives 10, the same ten pixels in rising order.
  auto hi = [](std::int64_t a, std::int64_t b) { return b < a ? a + 1 : b; };
  // Window and screen DCs read the composed screen; source coordinates then
  // count from the composed part's corner.
  ScopedBitmap seen;
  if (MayReadScreen(*s)) {
    POINT at;
    seen.h = ComposedRead(*s,
                          RECT{i32(lo(sx0, sx1)), i32(lo(sy0, sy1)), i32(hi(sx0, sx1)),
                               i32(hi(sy0, sy1))},
                          &at);
    if (seen.h) {
      sb = GetBitmap(seen.h);
      sx0 -= at.x, sx1 -= at.x, sy0 -= at.y, sy1 -= at.y;
    }
  }
  // A recording DC supplies a stand-alone target whose format decides the colour conversion.
  BitmapObj* db = Recorded(*d) ? &RecordingTarget() : TargetOf(*d);
  if (!sb || !db) return TRUE;
  std::int64_t dw = dx1 - dx0, dh = dy1 - dy0;
  int ssw = i32(sx1 - sx0), ssh = i32(sy1 - sy0);
  bool sameSize = dw == ssw && dh == ssh && dw > 0 && dh > 0;
  // Same surface: copy the source block first, so overlapping moves work.
  // Only the part inside the surface is copied; source coordinates then
  // count from the copy's corner.
  BitmapObj copy;
  const BitmapObj* from = sb;
  if (sb == db) {
    // Cutting to the surface keeps the copy small for huge extents and keeps the row copies below
    // within its pixels.
    int cx = std::max(i32(lo(sx0, sx1)), 0), cy = std::max(i32(lo(sy0, sy1)), 0);
    int ex = std::min(i32(hi(sx0, sx1)), sb->width), ey = std::min(i32(hi(sy0, sy1)), sb->height);
    copy.bpp = sb->bpp;
    copy.width = std::max(ex - cx, 0);
    copy.height = std::max(ey - cy, 0);
    copy.px.resize(std::size_t(copy.width) * std::size_t(copy.height));
    for (int yy = 0; yy < copy.height; ++yy)
      std::memcpy(&copy.px[std::size_t(yy) * std::size_t(copy.width)],
                  &sb->px[std::size_t(cy + yy) * std::size_t(sb->width) + std::size_t(cx)],
                  std::size_t(copy.width) * 4);
    sx0 -= cx, sx1 -= cx, sy0 -= cy, sy1 -= cy;
    from = &copy;
  }
  // Fast path: a plain copy between surfaces of the same format.
  if (sameSize && rop == SRCCOPY && from->bpp == db->bpp && !Recorded(*d)) {
    Painter out(*d);
    RECT clip = out.Bounds();
    std::int64_t ya = std::max<std::int64_t>(dy0, clip.top), yb = std::min<std::int64_t>(dy0 + dh, clip.bottom);
    for (std::int64_t py = ya; py < yb; ++py) {
      std::int64_t ry = sy0 + (py - dy0);
      // Rows outside the source leave the destination as it is, as Transfer does for pixels not
      // delivered.
      if (ry < 0 || ry >= from->height) continue;
      out.ForVisible(int(py), int(std::max<std::int64_t>(dx0, clip.left)),
                     int(std::min<std::int64_t>(dx0 + dw, clip.right)), [&](int a, int c) {
        // Turns the visible run into source columns and cuts it to the source. With sx0 = -3, dx0
        // = 0 and a run 0 to 10 over a wide source, ra is -3 and ca is 0, so 7 pixels are written
        // from column 3 on.
        std::int64_t ra = sx0 + (a - dx0), rc = sx0 + (c - dx0);
        std::int64_t ca = std::max<std::int64_t>(ra, 0), cc = std::min<std::int64_t>(rc, from->width);
        if (ca >= cc) return;
        std::memcpy(&db->px[std::size_t(py) * std::size_t(db->width) + std::size_t(a + (ca - ra))],
                    &from->px[std::size_t(ry) * std::size_t(from->width) + std::size_t(ca)],
                    std::size_t(cc - ca) * 4);
      });
    }
    return TRUE;
  }
  // The Source refers to local objects such as copy, which stay alive until Transfer returns.
  Transfer(*d, dx0, dy0, dw, dh, BitmapSource(*from, *s, *db, *d), i32(sx0), i32(sy0), ssw, ssh, rop);
  return TRUE;
}

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  DcObj* s = GetDc(src);
  // A missing source is accepted only for operations that ignore it; StretchBlt then hands over to
  // PatBlt.
  if (!s && UsesSource(rop)) return FALSE;
  // The source extent is the destination's in source logical units.
  int sw = w, sh = h;
  if (s) {
    DcObj* d = GetDc(dst);
    if (!d) return FALSE;
    // Goes through device units so that both rectangles cover the same number of pixels and
    // nothing is stretched. If the destination doubles its units and the source does not, w = 10
    // is 20 pixels and sw becomes 20.
    std::int64_t dw = ScaleX(d->s, w), dh = ScaleY(d->s, h);
    sw = int(std::clamp<std::int64_t>(UnscaleX(s->s, dw), INT32_MIN, INT32_MAX));
    sh = int(std::clamp<std::int64_t>(UnscaleY(s->s, dh), INT32_MIN, INT32_MAX));
  }
  return StretchBlt(dst, x, y, w, h, src, sx, sy, sw, sh, rop);
}
