// Device-independent bitmaps: transfers to and from DCs and bitmaps, the
// .bmp reader and writer, and TDib.
#include "platform/gdi/dib.h"

#include <cstdio>
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi_internal.h"

namespace plat::gdi {
// Moves pixels between device-independent bitmaps, device bitmaps and .bmp files. Describe checks
// a header and fills a Layout, and DibPixels uses that to read the image as values for a given
// target; the transfer calls pass these to Transfer or store them directly. ReadBmp turns a file
// into one plain form, uncompressed and bottom-up with a 40-byte header, which TDib copies into a
// global memory block and checks in Adopt. WriteBmpTo goes the other way and streams header and
// rows to a sink. A null DC is accepted where only a palette is needed.
std::uint32_t PackedRead(const BYTE* row, int x, int bpp);
void PackedWrite(BYTE* row, int x, int bpp, std::uint32_t v);
}  // namespace plat::gdi

using namespace plat::gdi;

namespace {

// The layout of a packed DIB as its header describes it.
struct Layout {
  // The height is stored positive; topDown carries the direction that the header gives by its
  // sign.
  int width = 0, height = 0, bpp = 0;
  bool topDown = false;
  // Bytes from one row to the next, padding included.
  std::size_t pitch = 0;
  int colours = 0;  // table entries
  DWORD compression = BI_RGB;
  // Red, green, blue in that order; they stay zero for images with a colour table.
  DWORD masks[3] = {0, 0, 0};
  std::size_t headerBytes = 0;  // header plus masks plus table (RGBQUAD-sized entries)
};

// A count of 0 or one too large means the full table: at 8 bits, 16 gives 16 entries, while 0 and
// 300 both give 256. Deeper images get no table here even if the header names one.
int TableEntries(const BITMAPINFOHEADER& h) {
  if (h.biBitCount > 8) return 0;
  int full = 1 << h.biBitCount;
  return h.biClrUsed && h.biClrUsed < DWORD(full) ? int(h.biClrUsed) : full;
}

// The checks all come before the first write, so *l is untouched on failure. Run-length data is
// refused here; ReadBmp expands it beforehand.
bool Describe(const BITMAPINFO* info, Layout* l) {
  if (!info) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // The most negative height is refused because it cannot be negated below.
  if (h.biSize < 40 || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return false;
  int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32)))
    return false;
  l->width = h.biWidth;
  l->height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  l->topDown = h.biHeight < 0;
  l->bpp = bpp;
  // Rows are padded to a multiple of four bytes: 10 pixels at 24 bits are 240 bits, (240 + 31) /
  // 32 = 8 words, so 32 bytes.
  l->pitch = (std::size_t(l->width) * std::size_t(bpp) + 31) / 32 * 4;
  l->colours = TableEntries(h);
  l->compression = h.biCompression;
  std::size_t extra = 0;
  if (h.biCompression == BI_BITFIELDS) {
    // The masks sit at byte 40 in either case: right behind a 40-byte header, or inside a longer
    // one. Only in the first case do they add to the space before the table.
    std::memcpy(l->masks, reinterpret_cast<const BYTE*>(info) + 40, 12);
    if (h.biSize == 40) extra = 12;
  } else if (bpp == 16) {
    // Uncompressed 16-bit pixels have five bits per channel with the top bit unused.
    l->masks[0] = 0x7C00, l->masks[1] = 0x03E0, l->masks[2] = 0x001F;
  } else if (bpp >= 24) {
    l->masks[0] = 0xFF0000, l->masks[1] = 0x00FF00, l->masks[2] = 0x0000FF;
  }
  l->headerBytes = h.biSize + extra + std::size_t(l->colours) * 4;
  return true;
}

// One colour channel of a bit-field pixel, scaled to 8 bits.
std::uint32_t Channel(std::uint32_t p, std::uint32_t mask) {
  // An absent channel reads as 0; counting the trailing zeros of an empty mask would be undefined.
  if (!mask) return 0;
  int shift = __builtin_ctz(mask), bits = __builtin_popcount(mask);
  // With mask 0x03E0 and pixel 0x0200 the value is 16 out of 31, and (16 * 255 + 15) / 31 gives
  // 132. The number of set bits serves as the channel's width, which holds only for a mask without
  // gaps. A 32-bit mask is handled apart because shifting by 32 is undefined.
  std::uint32_t v = (p & mask) >> shift, max = (bits >= 32) ? 0xFFFFFFFFu : (1u << bits) - 1;
  return std::uint32_t((std::uint64_t(v) * 255 + max / 2) / max);
}

// Reads pixels of a DIB as destination device values.
class DibPixels {
 public:
  // Converts the colour table to device values once, so that indexed pixels need only a lookup
  // afterwards. The layout, the pixel data and the palette are kept by reference or pointer and
  // must outlive this object; info is used only here.
  DibPixels(const Layout& l, const void* bits, const BITMAPINFO* info, UINT usage,
            const BitmapObj* target, const PaletteObj& pal)
      : l_(l), bits_(static_cast<const BYTE*>(bits)), target_(target) {
    const BYTE* table = reinterpret_cast<const BYTE*>(info) + info->bmiHeader.biSize +
                        (l.compression == BI_BITFIELDS && info->bmiHeader.biSize == 40 ? 12 : 0);
    for (int i = 0; i < l.colours; ++i) {
      COLORREF c;
      // In this mode the table holds 2-byte palette indices instead of colours. As PALETTEINDEX
      // values they are resolved by DeviceValue against the palette passed in.
      if (usage == DIB_PAL_COLORS) {
        WORD idx;
        std::memcpy(&idx, table + 2 * i, 2);
        c = PALETTEINDEX(idx);
      } else {
        // Table entries are stored as blue, green, red and a spare byte.
        const BYTE* q = table + 4 * i;
        c = RGB(q[2], q[1], q[0]);
      }
      lookup_.push_back(DeviceValue(target, pal, c));
    }
    rgbTarget_ = target && !target->Indexed();
    pal_ = &pal;
  }
  // Pixel (x, y) with y counted from the top of the image.
  std::uint32_t At(int x, int y) const {
    // Bottom-up images store the lowest row first: with height 10, row 0 from the top is storage
    // row 9.
    int row = l_.topDown ? y : l_.height - 1 - y;
    const BYTE* r = bits_ + std::size_t(row) * l_.pitch;
    std::uint32_t p;
    if (l_.bpp <= 8) {
      p = PackedRead(r, x, l_.bpp);
      // A pixel may exceed a short table, such as value 20 with 16 entries; it then takes the
      // first entry.
      return p < lookup_.size() ? lookup_[p] : (lookup_.empty() ? 0 : lookup_[0]);
    }
    if (l_.bpp == 16) p = r[2 * x] | (std::uint32_t(r[2 * x + 1]) << 8);
    else if (l_.bpp == 24) p = r[3 * x] | (std::uint32_t(r[3 * x + 1]) << 8) | (std::uint32_t(r[3 * x + 2]) << 16);
    else std::memcpy(&p, r + 4 * x, 4);
    // In these two formats the low 24 bits are already red, green, blue from high to low, so the
    // masks can be skipped.
    std::uint32_t rgb = (l_.bpp == 24 || (l_.bpp == 32 && l_.compression == BI_RGB))
                            ? p & 0xFFFFFF
                            : (Channel(p, l_.masks[0]) << 16) | (Channel(p, l_.masks[1]) << 8) |
                                  Channel(p, l_.masks[2]);
    // True-colour targets need no palette search, which would otherwise run for each pixel.
    if (rgbTarget_) return target_->bpp == 16 ? Quantise16(rgb) : rgb;
    return DeviceValue(target_, *pal_, ToColorRef(rgb));
  }
  // Row y (from the top), all of its width.
  void Row(int y, std::uint32_t* out) const {
    // 16-bit targets are left out because their values must be reduced first, which At does.
    if (l_.bpp == 24 && rgbTarget_ && target_->bpp != 16) {
      // The common case (a true-colour picture on the screen) at copy speed.
      const BYTE* r = bits_ + std::size_t(l_.topDown ? y : l_.height - 1 - y) * l_.pitch;
      for (int x = 0; x < l_.width; ++x, r += 3)
        out[x] = r[0] | (std::uint32_t(r[1]) << 8) | (std::uint32_t(r[2]) << 16);
      return;
    }
    for (int x = 0; x < l_.width; ++x) out[x] = At(x, y);
  }

 private:
  const Layout& l_;
  const BYTE* bits_;
  const BitmapObj* target_;
  const PaletteObj* pal_ = nullptr;
  bool rgbTarget_ = false;
  // One device value per table entry; empty above 8 bits.
  std::vector<std::uint32_t> lookup_;
};

const PaletteObj& PaletteOfDc(HDC dc) {
  DcObj* d = GetDc(dc);
  return d ? PaletteOf(*d) : DefaultPalette();
}

}  // namespace

int SetDIBitsToDevice(HDC h, int x, int y, DWORD w, DWORD hh, int sx, int sy, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage) {
  DcObj* dc = GetDc(h);
  Layout l;
  // Width and height are unsigned here but are passed on as int, so values above the int range are
  // refused.
  if (!dc || !bits || !Describe(info, &l) || w > 0x7FFFFFFF || hh > 0x7FFFFFFF) return 0;
  BitmapObj* target = Recorded(*dc) ? &RecordingTarget() : TargetOf(*dc);
  // With nothing to draw on, the call still reports success.
  if (!target) return int(scanLines);
  // Only the scan lines passed (counted from the bottom of a bottom-up image)
  // are available; bits holds them from startScan on.
  std::int64_t first = startScan, last = std::int64_t(startScan) + scanLines;
  // The buffer may hold only part of the image. This copy of the layout has the height of that
  // part, so the bottom-up flip in DibPixels counts from the end of the buffer and not of the
  // whole image.
  Layout window = l;
  Source src;
  src.w = l.width;
  src.h = l.height;
  int ih = l.height;
  bool topDown = l.topDown;
  window.height = int(std::min<std::int64_t>(scanLines, l.height));
  DibPixels rows(window, bits, info, usage, target, PaletteOf(*dc));
  // The callback captures locals by reference, so src must not be kept beyond this call.
  src.row = [&](int syp, std::uint32_t* out) {
    // Take a bottom-up image of height 100 with 10 lines from scan 20 on. Row 75 from the top is
    // scan 24, the fifth line in the buffer, and is asked for as Row(10 - 1 - 4 = 5), which
    // DibPixels turns back into storage row 4.
    std::int64_t scan = topDown ? syp : ih - 1 - syp;  // DIB scan number
    bool there = scan >= first && scan < last && scan - first < window.height;
    int inWindow = int(scan - first);
    if (there)
      rows.Row(topDown ? inWindow : window.height - 1 - inWindow, out);
    else
      std::fill(out, out + l.width, Source::kAbsent);
  };
  // The source rectangle's origin is its lower-left corner in a bottom-up image.
  int top = topDown ? sy : ih - (sy + int(hh));
  // Only the position is mapped. Width and height go on unscaled as device pixels, unlike in
  // StretchDIBits.
  std::int64_t dx = MapX(dc->s, x), dy = MapY(dc->s, y);
  Transfer(*dc, dx, dy, std::int64_t(w), std::int64_t(hh), src, sx, top, int(w), int(hh), SRCCOPY);
  return int(scanLines);
}

int StretchDIBits(HDC h, int x, int y, int w, int hh, int sx, int sy, int sw, int sh,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  DcObj* dc = GetDc(h);
  Layout l;
  if (!dc || !bits || !Describe(info, &l)) return 0;
  BitmapObj* target = Recorded(*dc) ? &RecordingTarget() : TargetOf(*dc);
  if (!target) return l.height;
  DibPixels px(l, bits, info, usage, target, PaletteOf(*dc));
  Source src;
  src.w = l.width;
  src.h = l.height;
  src.row = [&](int b, std::uint32_t* out) {
    for (int a = 0; a < l.width; ++a) out[a] = px.At(a, b);
  };
  // Turns a source rectangle measured from the bottom into one measured from the top: height 100,
  // sy 10 and sh 20 give row 70.
  int top = l.topDown ? sy : l.height - (sy + sh);
  std::int64_t x0 = MapX(dc->s, x), y0 = MapY(dc->s, y);
  // Both corners are mapped and subtracted, instead of scaling the size. Rectangles that share an
  // edge in logical units then share it in pixels too, whatever the rounding. The size comes out
  // negative if an axis is reversed.
  std::int64_t x1 = MapX(dc->s, std::int64_t(x) + w), y1 = MapY(dc->s, std::int64_t(y) + hh);
  Transfer(*dc, x0, y0, x1 - x0, y1 - y0, src, sx, top, sw, sh, rop);
  return l.height;
}

int SetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits,
              const BITMAPINFO* info, UINT usage) {
  BitmapObj* b = GetBitmap(bitmap);
  Layout l;
  // The widths must agree, but the heights need not: lines that fall outside the bitmap are
  // skipped below and not counted.
  if (!b || !bits || !Describe(info, &l) || l.width != b->width) return 0;
  Layout window = l;
  window.height = int(std::min<std::int64_t>(scanLines, l.height));
  DibPixels px(window, bits, info, usage, b, PaletteOfDc(dc));
  ++b->changes;
  int done = 0;
  for (int i = 0; i < window.height; ++i) {
    std::int64_t scan = std::int64_t(startScan) + i;
    std::int64_t row = l.topDown ? scan : l.height - 1 - scan;  // bitmap row from the top
    if (scan >= l.height || row < 0 || row >= b->height) continue;
    // Bottom-up with height 4, startScan 1 and two lines: the first has scan 1 and goes to bitmap
    // row 2, and y = 1 makes DibPixels read storage row 0, the first line in the buffer.
    int y = l.topDown ? i : window.height - 1 - i;
    for (int x = 0; x < b->width; ++x)
      b->px[std::size_t(row) * std::size_t(b->width) + std::size_t(x)] = px.At(x, y) & b->Mask();
    ++done;
  }
  return done;
}

int GetDIBits(HDC dc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info,
              UINT usage) {
  BitmapObj* b = GetBitmap(bitmap);
  if (!b || !info || info->bmiHeader.biSize < 40) return 0;
  BITMAPINFOHEADER& h = info->bmiHeader;
  // A zero bit count or a null buffer asks for the bitmap's format. The header is filled in, and
  // the bit count is taken from the bitmap only if the caller left it at zero.
  if (h.biBitCount == 0 || !bits) {
    if (h.biBitCount == 0) h.biBitCount = WORD(b->bpp);
    h.biWidth = b->width;
    if (h.biHeight >= 0 || !bits) h.biHeight = h.biHeight < 0 ? -b->height : b->height;
    h.biPlanes = 1;
    h.biCompression = BI_RGB;
  }
  h.biWidth = b->width;
  // The caller's sign is kept, as it chooses between top-down and bottom-up output.
  h.biHeight = h.biHeight < 0 ? -b->height : b->height;
  Layout l;
  if (!Describe(info, &l) || l.compression != BI_RGB) return 0;
  // Tells a caller that is only asking how large a buffer the whole image needs.
  h.biSizeImage = DWORD(l.pitch * std::size_t(l.height));
  // The colour table: the palette's entries (monochrome: black and white).
  const PaletteObj& pal = PaletteOfDc(dc);
  BYTE* table = reinterpret_cast<BYTE*>(info) + h.biSize;
  std::vector<PALETTEENTRY> entries;
  // The table is written even when bits is null, so info needs room for it behind the header in
  // that case too. Entries beyond the end of the palette become black. The colours are also kept
  // in entries, which the search for nearest colours uses in both table modes.
  for (int i = 0; i < l.colours; ++i) {
    PALETTEENTRY e{0, 0, 0, 0};
    if (l.bpp == 1) e = i ? PALETTEENTRY{255, 255, 255, 0} : PALETTEENTRY{0, 0, 0, 0};
    else if (std::size_t(i) < pal.entries.size()) e = pal.entries[std::size_t(i)];
    entries.push_back(e);
    if (usage == DIB_PAL_COLORS) {
      WORD idx = WORD(i);
      std::memcpy(table + 2 * i, &idx, 2);
    } else {
      BYTE q[4] = {e.peBlue, e.peGreen, e.peRed, 0};
      std::memcpy(table + 4 * i, q, 4);
    }
  }
  if (!bits) return 1;
  auto* out = static_cast<BYTE*>(bits);
  int done = 0;
  // Pictures use few colours: the nearest entries found are kept, 256 by
  // a hash of the colour.
  struct Found {
    // Marks a slot that has not been used yet.
    COLORREF colour = CLR_INVALID;
    std::uint32_t index = 0;
  };
  std::vector<Found> found(256);
  auto nearest = [&](COLORREF c) {
    // Two colours may share a slot; the later one then replaces the earlier, which costs a
    // repeated search but never gives a wrong index.
    Found& f = found[(c ^ (c >> 7) ^ (c >> 15)) & 0xFF];
    if (f.colour != c) f.colour = c, f.index = std::uint32_t(NearestIndex(entries, c));
    return f.index;
  };
  for (UINT i = 0; i < scanLines; ++i) {
    std::int64_t scan = std::int64_t(startScan) + i;
    if (scan >= l.height) break;
    std::int64_t row = l.topDown ? scan : l.height - 1 - scan;
    BYTE* dst = out + std::size_t(i) * l.pitch;
    // Clears the padding at the end of the row, which no pixel write reaches.
    std::memset(dst, 0, l.pitch);
    for (int x = 0; x < b->width; ++x) {
      std::uint32_t v = b->px[std::size_t(row) * std::size_t(b->width) + std::size_t(x)];
      std::uint32_t packed;
      if (l.bpp <= 8) {
        // Indices are copied without a search when they mean the same in both images. A monochrome
        // 0 or 1 is no palette index, so it counts only for 1-bit output, and an index beyond a
        // short table must be matched by colour instead.
        bool direct = b->Indexed() && (b->bpp > 1 || l.bpp == 1) && v < std::uint32_t(l.colours);
        packed = direct ? v : nearest(ToColorRef(ShownRgb(*b, pal, v)));
      } else {
        packed = ShownRgb(*b, pal, v);
      }
      PackedWrite(dst, x, l.bpp, packed);
    }
    ++done;
  }
  return done;
}

// ---------------------------------------------------------------- .bmp files

namespace {

struct Reader {
  const unsigned char* d;
  std::size_t n;
  // Written as a subtraction because at + len could wrap around for huge values and pass the test.
  // The two readers below do not check, so Has must come first.
  bool Has(std::size_t at, std::size_t len) const { return at <= n && len <= n - at; }
  std::uint32_t U32(std::size_t at) const {
    return d[at] | (std::uint32_t(d[at + 1]) << 8) | (std::uint32_t(d[at + 2]) << 16) |
           (std::uint32_t(d[at + 3]) << 24);
  }
  std::uint32_t U16(std::size_t at) const { return d[at] | (std::uint32_t(d[at + 1]) << 8); }
};

// After shifting out the low zeros, an unbroken run is one less than a power of two: 7 & 8 is 0,
// while 5 & 6 is 4 and fails. Channel depends on this.
bool Contiguous(std::uint32_t m) {
  if (!m) return false;
  std::uint32_t shifted = m >> __builtin_ctz(m);
  return (shifted & (shifted + 1)) == 0;
}

// Decodes RLE8/RLE4 data into bottom-up rows; false on data that ends early
// or moves outside the image.
bool DecodeRle(const Reader& r, std::size_t at, std::size_t end, int bpp, int w, int h,
               std::size_t pitch, std::vector<unsigned char>& rows) {
  int x = 0, y = 0;  // y counts storage rows from the bottom
  // Pixels beyond the edges are dropped, but x still advances so that the position stays in step
  // with the data.
  auto put = [&](int v) {
    if (x < w && y < h) PackedWrite(rows.data() + std::size_t(y) * pitch, x, bpp, std::uint32_t(v));
    ++x;
  };
  while (at + 2 <= end) {
    int count = r.d[at], value = r.d[at + 1];
    at += 2;
    if (count > 0) {
      // At 4 bits the two halves of the byte alternate, high half first: count 3 with 0x5A gives
      // 5, 10, 5.
      for (int i = 0; i < count; ++i) put(bpp == 8 ? value : (i % 2 ? value & 15 : value >> 4));
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return true;
    } else if (value == 2) {  // delta
      if (at + 2 > end) return false;
      x += r.d[at];
      y += r.d[at + 1];
      at += 2;
      // y may equal h, just past the last row, where only an end code can still follow without
      // pixels being dropped.
      if (y > h) return false;
    } else {  // absolute run, padded to 16 bits
      std::size_t bytes = bpp == 8 ? std::size_t(value) : (std::size_t(value) + 1) / 2;
      // An absolute run of five 4-bit pixels takes 3 bytes and is stored in 4.
      std::size_t padded = (bytes + 1) & ~std::size_t(1);
      if (at + padded > end) return false;
      for (int i = 0; i < value; ++i) {
        int b = bpp == 8 ? r.d[at + std::size_t(i)] : r.d[at + std::size_t(i / 2)];
        put(bpp == 8 ? b : (i % 2 ? b & 15 : b >> 4));
      }
      at += padded;
    }
  }
  // The data ran out before an end-of-bitmap code, which counts as a failure even if the rows were
  // filled.
  return false;
}

}  // namespace

// Checks sizes and offsets before it allocates the output, and swaps the result in only at the
// end, so *packed keeps its old content on failure.
bool plat::ReadBmp(const unsigned char* data, std::size_t size, std::vector<unsigned char>* packed) {
  Reader r{data, size};
  // The first 18 bytes cover the 14-byte file header and the size field that tells which kind of
  // header follows.
  if (!data || !packed || !r.Has(0, 18) || r.U16(0) != 0x4D42) return false;
  std::size_t offBits = r.U32(10), hs = r.U32(14);
  bool core = hs == 12;
  if (!core && hs != 40 && hs != 108 && hs != 124) return false;
  if (!r.Has(14, hs)) return false;
  std::int64_t w, h;
  std::uint32_t planes, bpp, compression = BI_RGB, clrUsed = 0, sizeImage = 0;
  // The short header has unsigned 16-bit sizes, so it cannot be top-down, and it has no
  // compression field.
  if (core) {
    w = r.U16(18);
    h = r.U16(20);
    planes = r.U16(22);
    bpp = r.U16(24);
  } else {
    w = std::int32_t(r.U32(18));
    h = std::int32_t(r.U32(22));
    planes = r.U16(26);
    bpp = r.U16(28);
    compression = r.U32(30);
    sizeImage = r.U32(34);
    clrUsed = r.U32(46);
  }
  bool topDown = h < 0;
  std::int64_t ah = topDown ? -h : h;
  // At most 65536 on a side and 2^26 pixels in total, which bounds the memory that a small file
  // can ask for.
  if (planes != 1 || w <= 0 || ah <= 0 || w > 65536 || ah > 65536 || w * ah > (std::int64_t(1) << 26))
    return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  bool rle = compression == BI_RLE8 || compression == BI_RLE4;
  if (compression == BI_RLE8 && bpp != 8) return false;
  if (compression == BI_RLE4 && bpp != 4) return false;
  if (compression == BI_BITFIELDS && bpp != 16 && bpp != 32) return false;
  if (compression > BI_BITFIELDS || (rle && topDown)) return false;
  // Colour masks and table.
  std::uint32_t masks[3] = {0, 0, 0};
  std::size_t tableAt = 14 + hs;
  if (compression == BI_BITFIELDS) {
    if (!r.Has(14 + 40, 12)) return false;
    for (int i = 0; i < 3; ++i) {
      masks[i] = r.U32(14 + 40 + std::size_t(4 * i));
      if (!Contiguous(masks[i])) return false;
    }
    if (hs == 40) tableAt += 12;
  }
  std::size_t entries = 0;
  if (bpp <= 8) {
    std::size_t full = std::size_t(1) << bpp;
    // Stricter than TableEntries: a count above the full table rejects the file.
    if (clrUsed > full) return false;
    entries = clrUsed ? clrUsed : full;
  }
  std::size_t entrySize = core ? 3 : 4;
  if (!r.Has(tableAt, entries * entrySize)) return false;
  // The pixels must start inside the file and not overlap the header or table.
  if (offBits >= size || offBits < tableAt + entries * entrySize) return false;
  // Output: 24 bits for bit fields, else the file's depth.
  int outBpp = compression == BI_BITFIELDS ? 24 : int(bpp);
  std::size_t inPitch = (std::size_t(w) * bpp + 31) / 32 * 4;
  std::size_t outPitch = (std::size_t(w) * std::size_t(outBpp) + 31) / 32 * 4;
  // The pixels must be in the file before anything is allocated for them;
  // run-length data may expand at most 512 times.
  if (!rle && !r.Has(offBits, inPitch * std::size_t(ah))) return false;
  if (rle && std::uint64_t(w) * std::uint64_t(ah) > 512 * std::uint64_t(size - offBits)) return false;
  std::size_t header = 40 + entries * 4;
  std::vector<unsigned char> out(header + outPitch * std::size_t(ah), 0);
  // The height is written positive whatever the file had, as the rows are stored bottom-up below.
  BITMAPINFOHEADER bih{40, LONG(w), LONG(ah), 1, WORD(outBpp), BI_RGB, DWORD(outPitch * std::size_t(ah)),
                       0, 0, DWORD(entries), 0};
  if (!core) {
    bih.biXPelsPerMeter = LONG(r.U32(38));
    bih.biYPelsPerMeter = LONG(r.U32(42));
  }
  std::memcpy(out.data(), &bih, 40);
  for (std::size_t i = 0; i < entries; ++i) {
    // The short header's entries have three bytes; they are widened to four here, with the spare
    // byte zero.
    const unsigned char* q = data + tableAt + i * entrySize;
    unsigned char* o = out.data() + 40 + i * 4;
    o[0] = q[0], o[1] = q[1], o[2] = q[2], o[3] = 0;
  }
  unsigned char* bits = out.data() + header;
  if (rle) {
    std::size_t end = size;
    // The stated data size is used only if it is set and fits the file; otherwise the data may run
    // to the end of the file.
    if (sizeImage && r.Has(offBits, sizeImage)) end = offBits + sizeImage;
    std::vector<unsigned char> rows(outPitch * std::size_t(ah), 0);
    if (!DecodeRle(r, offBits, end, int(bpp), int(w), int(ah), outPitch, rows)) return false;
    std::memcpy(bits, rows.data(), rows.size());
    packed->swap(out);
    return true;
  }
  for (std::int64_t y = 0; y < ah; ++y) {
    std::int64_t srcRow = topDown ? ah - 1 - y : y;  // output is bottom-up
    const unsigned char* in = data + offBits + std::size_t(srcRow) * inPitch;
    unsigned char* o = bits + std::size_t(y) * outPitch;
    if (compression != BI_BITFIELDS) {
      // Input and output have the same depth here and hence the same pitch, so a row is copied
      // whole, padding included.
      std::memcpy(o, in, inPitch);
      continue;
    }
    for (std::int64_t x = 0; x < w; ++x) {
      std::uint32_t p = bpp == 16 ? r.U16(std::size_t(in - data) + std::size_t(2 * x))
                                  : r.U32(std::size_t(in - data) + std::size_t(4 * x));
      // A 24-bit pixel is stored as blue, green, red, the reverse of the mask order.
      o[3 * x] = BYTE(Channel(p, masks[2]));
      o[3 * x + 1] = BYTE(Channel(p, masks[1]));
      o[3 * x + 2] = BYTE(Channel(p, masks[0]));
    }
  }
  packed->swap(out);
  return true;
}

// The output has no masks: 16-bit and 32-bit images go out as 24-bit. On false the sink may
// already have received part of the file.
bool plat::WriteBmpTo(const BITMAPINFO* info, const void* bits, const BmpSink& sink) {
  Layout l;
  if (!Describe(info, &l) || !bits || !sink) return false;
  int outBpp = l.bpp <= 8 || l.bpp == 24 ? l.bpp : 24;
  std::size_t entries = outBpp <= 8 ? std::size_t(l.colours) : 0;
  std::size_t outPitch = (std::size_t(l.width) * std::size_t(outBpp) + 31) / 32 * 4;
  std::size_t offBits = 14 + 40 + entries * 4, total = offBits + outPitch * std::size_t(l.height);
  // The sizes in the file headers are 32-bit fields.
  if (total > 0xFFFFFFFFu) return false;
  std::vector<unsigned char> head(offBits, 0);
  BITMAPFILEHEADER fh{0x4D42, DWORD(total), 0, 0, DWORD(offBits)};
  std::memcpy(head.data(), &fh, 14);
  BITMAPINFOHEADER bih{40, l.width, l.height, 1, WORD(outBpp), BI_RGB,
                       DWORD(outPitch * std::size_t(l.height)), 0, 0, DWORD(entries), 0};
  std::memcpy(head.data() + 14, &bih, 40);
  const BYTE* table = reinterpret_cast<const BYTE*>(info) + info->bmiHeader.biSize;
  // Copies four bytes per entry as colours, so a table of palette indices must be converted first,
  // as TDib::WriteFile does.
  std::memcpy(head.data() + 54, table, entries * 4);
  if (!sink(head.data(), head.size())) return false;
  // One row at a time, bottom row first.
  const auto* in = static_cast<const BYTE*>(bits);
  std::vector<unsigned char> dst(outPitch, 0);
  for (int y = 0; y < l.height; ++y) {
    int srcRow = l.topDown ? l.height - 1 - y : y;
    const BYTE* src = in + std::size_t(srcRow) * l.pitch;
    if (outBpp == l.bpp) {
      std::memcpy(dst.data(), src, std::min(outPitch, l.pitch));
    } else {
      // 16 and 32 bits are written at 24.
      for (int x = 0; x < l.width; ++x) {
        std::uint32_t p = l.bpp == 16 ? std::uint32_t(src[2 * x] | (src[2 * x + 1] << 8))
                                      : std::uint32_t(src[4 * x] | (src[4 * x + 1] << 8) |
                                                      (src[4 * x + 2] << 16) | (std::uint32_t(src[4 * x + 3]) << 24));
        // The channels of a plain 32-bit pixel are whole bytes and can be taken by shifting; other
        // formats go through their masks.
        bool plain32 = l.bpp == 32 && l.compression == BI_RGB;
        dst[3 * x] = BYTE(plain32 ? p : Channel(p, l.masks[2]));
        dst[3 * x + 1] = BYTE(plain32 ? p >> 8 : Channel(p, l.masks[1]));
        dst[3 * x + 2] = BYTE(plain32 ? p >> 16 : Channel(p, l.masks[0]));
      }
    }
    if (!sink(dst.data(), outPitch)) return false;
  }
  return true;
}

// Collects the output in a local buffer, so *file is changed only on success.
bool plat::WriteBmp(const BITMAPINFO* info, const void* bits, std::vector<unsigned char>* file) {
  if (!file) return false;
  std::vector<unsigned char> out;
  bool ok = WriteBmpTo(info, bits, [&out](const unsigned char* data, std::size_t size) {
    out.insert(out.end(), data, data + size);
    return true;
  });
  if (ok) file->swap(out);
  return ok;
}

namespace {
plat::BitmapResourceLoader& loader() {
  static plat::BitmapResourceLoader l = nullptr;
  return l;
}
// Fails when no loader has been set, when the loader finds nothing, and when the data is not a
// readable .bmp.
bool ResourceBmp(int id, std::vector<unsigned char>* packed) {
  std::vector<unsigned char> file;
  return loader() && loader()(id, &file) && plat::ReadBmp(file.data(), file.size(), packed);
}
}  // namespace

void plat::SetBitmapResourceLoader(BitmapResourceLoader l) { loader() = l; }

namespace plat::gdi {
// A screen-compatible bitmap of a bitmap resource, or null.
HBITMAP LoadResourceBitmap(int id) {
  std::vector<unsigned char> packed;
  if (!ResourceBmp(id, &packed)) return nullptr;
  auto* info = reinterpret_cast<const BITMAPINFO*>(packed.data());
  Layout l;
  if (!Describe(info, &l)) return nullptr;
  HBITMAP b = CreateCompatibleBitmap(plat::ScreenDC(), l.width, l.height);
  // With a null DC the colours are matched using the default palette. info points into packed,
  // which must stay alive until this call is done.
  SetDIBits(nullptr, b, 0, UINT(l.height), packed.data() + l.headerBytes, info, DIB_RGB_COLORS);
  return b;
}
}  // namespace plat::gdi

// ---------------------------------------------------------------- TDib

TDib::TDib(int width, int height, UINT colours, WORD usage) : usage_(usage) {
  // The smallest depth that holds the colour count: 2 gives 1 bit, 16 gives 4, 200 gives 8. A
  // count of 0 or above 256 means 24 bits without a table.
  int bpp = colours == 0 ? 24 : colours <= 2 ? 1 : colours <= 16 ? 4 : colours <= 256 ? 8 : 24;
  int entries = bpp <= 8 ? int(colours) : 0;
  if (width <= 0 || height <= 0 || std::int64_t(width) * height > (std::int64_t(1) << 28))
    throw TXOutOfMemory();
  std::size_t pitch = (std::size_t(width) * std::size_t(bpp) + 31) / 32 * 4;
  std::size_t size = 40 + std::size_t(entries) * 4 + pitch * std::size_t(height);
  // The block is zeroed, so the pixels and the table start out as zeros.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!block) throw TXOutOfMemory();
  auto* h = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
  *h = BITMAPINFOHEADER{40, width, height, 1, WORD(bpp), BI_RGB, DWORD(pitch * std::size_t(height)),
                        0, 0, DWORD(entries), 0};
  GlobalUnlock(block);
  // Adopt takes its own lock and keeps it, so the one used for filling is released first.
  Adopt(block, true);
  // Starts with entry i naming palette entry i.
  if (usage == DIB_PAL_COLORS)
    for (int i = 0; i < colours_; ++i) GetIndices()[i] = WORD(i);
}

TDib::TDib(HGLOBAL packed, TAutoDelete autoDelete) { Adopt(packed, autoDelete == AutoDelete); }

TDib::TDib(const char* fileName) {
  std::vector<unsigned char> file, packed;
  if (std::FILE* f = fileName ? std::fopen(fileName, "rb") : nullptr) {
    unsigned char chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) file.insert(file.end(), chunk, chunk + n);
    std::fclose(f);
  }
  // A null name or a file that cannot be opened leaves the buffer empty, and ReadBmp refuses that,
  // so these cases end in the same exception as a damaged file.
  if (!plat::ReadBmp(file.data(), file.size(), &packed)) throw TXGdi("GDI file read failure");
  AdoptBytes(packed);
}

TDib::TDib(HINSTANCE, int resourceId) {
  std::vector<unsigned char> packed;
  if (!ResourceBmp(resourceId, &packed)) throw TXGdi("GDI resource load failure");
  AdoptBytes(packed);
}

TDib::TDib(const TBitmap& bitmap, const TPalette* palette) {
  int bpp = bitmap.BitsPixel();
  // Bitmaps deeper than 8 bits are stored at 24 bits and need no table.
  if (bpp > 8) bpp = 24;
  int w = bitmap.Width(), h = bitmap.Height();
  if (w <= 0 || h <= 0) throw TXGdi("GDI creation failure");
  int entries = bpp <= 8 ? 1 << bpp : 0;
  std::size_t pitch = (std::size_t(w) * std::size_t(bpp) + 31) / 32 * 4;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + std::size_t(entries) * 4 + pitch * std::size_t(h));
  if (!block) throw TXOutOfMemory();
  auto* info = static_cast<BITMAPINFO*>(GlobalLock(block));
  info->bmiHeader = BITMAPINFOHEADER{40, w, h, 1, WORD(bpp), BI_RGB, 0, 0, 0, DWORD(entries), 0};
  // This DC only carries the palette to GetDIBits; the bitmap is not selected into it.
  HDC dc = CreateCompatibleDC(nullptr);
  if (palette) SelectPalette(dc, *palette, FALSE);
  GetDIBits(dc, bitmap, 0, UINT(h), reinterpret_cast<BYTE*>(info) + 40 + entries * 4, info, DIB_RGB_COLORS);
  DeleteDC(dc);
  GlobalUnlock(block);
  Adopt(block, true);
}

TDib::TDib(const TDib& other) : usage_(other.usage_) {
  std::size_t size = GlobalSize(other.handle_);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) throw TXOutOfMemory();
  std::memcpy(GlobalLock(block), other.info_, size);
  GlobalUnlock(block);
  Adopt(block, true);
  usage_ = other.usage_;
}

TDib::~TDib() {
  // The unlock matches the lock that Adopt took and is needed even for a block that belongs to
  // someone else; only an owned block is freed.
  if (!handle_) return;
  GlobalUnlock(handle_);
  if (shouldDelete_) GlobalFree(handle_);
}

void TDib::AdoptBytes(const std::vector<unsigned char>& packed) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, packed.size());
  if (!block) throw TXOutOfMemory();
  std::memcpy(GlobalLock(block), packed.data(), packed.size());
  GlobalUnlock(block);
  Adopt(block, true);
}

// Takes a packed DIB; one whose header does not fit its block stays unusable.
void TDib::Adopt(HGLOBAL handle, bool autoDelete) {
  // Recorded before the checks, so the destructor releases a block that turns out to be unusable
  // as well.
  handle_ = handle;
  shouldDelete_ = autoDelete;
  auto* info = static_cast<BITMAPINFO*>(GlobalLock(handle));
  std::size_t size = GlobalSize(handle);
  Layout l;
  // The order matters: the block must hold a header before Describe reads it, and the header part
  // must fit before it is subtracted, or the unsigned difference would wrap.
  if (!info || size < 40 || !Describe(info, &l) || l.headerBytes > size ||
      l.pitch * std::size_t(l.height) > size - l.headerBytes)
    return;
  info_ = info;
  bits_ = reinterpret_cast<unsigned char*>(info) + l.headerBytes;
  colours_ = l.colours;
}

int TDib::Height() const {
  if (!info_) return 0;
  LONG h = info_->bmiHeader.biHeight;
  return h < 0 ? -h : h;
}
int TDib::Pitch() const { return info_ ? (Width() * BitsPixel() + 31) / 32 * 4 : 0; }
std::size_t TDib::BitsSize() const { return std::size_t(Pitch()) * std::size_t(Height()); }

RGBQUAD* TDib::GetColors() {
  return info_ && colours_ ? reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(info_) + info_->bmiHeader.biSize)
                           : nullptr;
}
// The same memory seen as 2-byte indices, packed from the start of the table; meaningful only in
// DIB_PAL_COLORS mode.
WORD* TDib::GetIndices() { return reinterpret_cast<WORD*>(GetColors()); }

// Rows count in storage order, so row 0 is the lowest line of a bottom-up image. A row out of
// range gives null.
unsigned char* TDib::ScanLine(int row) {
  if (!bits_ || row < 0 || row >= Height()) return nullptr;
  return bits_ + std::size_t(row) * std::size_t(Pitch());
}
const unsigned char* TDib::ScanLine(int row) const { return const_cast<TDib*>(this)->ScanLine(row); }

TColor TDib::GetColor(int entry) const {
  auto* self = const_cast<TDib*>(this);
  if (entry < 0 || entry >= colours_) return TColor(0, 0, 0);
  // In palette mode the result is a reference to a palette entry, not a fixed colour.
  if (usage_ == DIB_PAL_COLORS) return PALETTEINDEX(self->GetIndices()[entry]);
  const RGBQUAD& q = self->GetColors()[entry];
  return TColor(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

void TDib::SetColor(int entry, TColor c) {
  if (entry < 0 || entry >= colours_) return;
  if (usage_ == DIB_PAL_COLORS) {
    GetIndices()[entry] = c.Index();
    return;
  }
  GetColors()[entry] = RGBQUAD{c.Blue(), c.Green(), c.Red(), 0};
}

// Replaces each table colour by the index of the nearest palette entry. The pixels stay as they
// are, since they refer to table positions.
bool TDib::ChangeModeToPal(const TPalette& palette) {
  if (!info_ || usage_ == DIB_PAL_COLORS || !palette.IsValid()) return false;
  std::vector<WORD> idx;
  for (int i = 0; i < colours_; ++i) {
    const RGBQUAD& q = GetColors()[i];
    idx.push_back(WORD(palette.GetNearestPaletteIndex(TColor(q.rgbRed, q.rgbGreen, q.rgbBlue))));
  }
  std::copy(idx.begin(), idx.end(), GetIndices());
  usage_ = DIB_PAL_COLORS;
  return true;
}

bool TDib::ChangeModeToRGB(const TPalette& palette) {
  if (!info_ || usage_ == DIB_RGB_COLORS || !palette.IsValid()) return false;
  int n = palette.GetNumEntries();
  std::vector<RGBQUAD> q;
  for (int i = 0; i < colours_; ++i) {
    PALETTEENTRY e{0, 0, 0, 0};
    // An index past the end of the palette takes its last entry.
    int k = std::min<int>(GetIndices()[i], n - 1);
    palette.GetPaletteEntries(WORD(k), 1, &e);
    q.push_back(RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0});
  }
  // The colours are gathered before any is written because both forms share the memory: the first
  // 4-byte colour covers the first two indices. Layout counts four bytes per entry in either mode,
  // so the table has room.
  std::copy(q.begin(), q.end(), GetColors());
  usage_ = DIB_RGB_COLORS;
  return true;
}

bool TDib::WriteFile(const char* fileName) const {
  if (!info_ || !fileName) return false;
  // The header and colour table go out from a copy (palette indices as the
  // default palette's colours); the rows stream from the image itself.
  std::vector<unsigned char> header(reinterpret_cast<const unsigned char*>(info_),
                                    static_cast<const unsigned char*>(bits_));
  if (usage_ == DIB_PAL_COLORS) {
    const PaletteObj& pal = DefaultPalette();
    auto* table = header.data() + info_->bmiHeader.biSize;
    // Runs from the last entry down because the table grows in place. Entry 3 is written to bytes
    // 12 to 15 while the unread indices are in bytes 0 to 5; going upwards, the first write would
    // destroy index 1.
    for (int i = colours_ - 1; i >= 0; --i) {
      WORD idx;
      std::memcpy(&idx, table + 2 * i, 2);
      const PALETTEENTRY& e = pal.entries[std::min<std::size_t>(idx, pal.entries.size() - 1)];
      const BYTE q[4] = {e.peBlue, e.peGreen, e.peRed, 0};
      std::memcpy(table + 4 * i, q, 4);
    }
  }
  // Write beside the target and rename, so a failed write leaves the old file.
  std::string tmp = std::string(fileName) + ".tmp~";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = plat::WriteBmpTo(reinterpret_cast<const BITMAPINFO*>(header.data()), bits_,
                             [f](const unsigned char* data, std::size_t size) {
                               return std::fwrite(data, 1, size, f) == size;
                             });
  // The file is closed even after a failed write, and an error on closing counts too, since
  // buffered data may reach the disk only then.
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(tmp.c_str(), fileName) == 0;
  // Removes the temporary file after a failed write or rename.
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

TBitmap::TBitmap(const TDib& dib, const TPalette* palette)
    : TGdiObject(CreateCompatibleBitmap(plat::ScreenDC(), dib.Width(), dib.Height()), true) {
  // Serves only to pass the palette for matching colours. If the DIB is not usable, no pixels are
  // copied into the new bitmap.
  HDC dc = CreateCompatibleDC(nullptr);
  if (palette) SelectPalette(dc, *palette, FALSE);
  if (dib.IsOK())
    SetDIBits(dc, *this, 0, UINT(dib.Height()), dib.GetBits(), dib.GetInfo(), dib.Usage());
  DeleteDC(dc);
}
