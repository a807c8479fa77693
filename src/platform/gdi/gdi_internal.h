// Inside of the software GDI: object records, regions, surfaces and the DC
// state shared by the layer's drawing files. Not for use outside src/platform.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/recording.h"

namespace plat::gdi {

// A set of pixels kept as y-bands of sorted, disjoint, half-open x-intervals.
// Adjacent bands with equal intervals are merged, so equal sets compare equal.
struct Span {
  int x0, x1;
  bool operator==(const Span&) const = default;
};
struct Band {
  int y0, y1;
  std::vector<Span> spans;
};
struct RegionData {
  std::vector<Band> bands;

  static RegionData FromRect(int left, int top, int right, int bottom);
  // Rows of spans, row y = top + index, as a polygon fill produces them.
  static RegionData FromRows(int top, const std::vector<std::vector<Span>>& rows);
  bool Empty() const { return bands.empty(); }
  RECT Box() const;
  // The box of the part inside [0, width) x [0, height), built without a new region.
  RECT BoxWithin(int width, int height) const;
  int Complexity() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION
  bool Contains(int x, int y) const;
  bool Touches(const RECT& r) const;
  void Offset(int dx, int dy);
  // The spans of row y (empty when the row is outside).
  const std::vector<Span>* Row(int y) const;
  bool operator==(const RegionData&) const;
};
RegionData Combine(const RegionData& a, const RegionData& b, int mode);

// Spans of a polygon filled by pixel centres; points in device pixels.
struct PointD {
  double x, y;
};
std::vector<std::vector<Span>> PolygonRows(const std::vector<PointD>& points, int fillMode,
                                           int clipTop, int clipBottom, int* top);

enum class Kind { Pen, Brush, Font, Bitmap, Palette, Region, Dc };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  bool stock = false;
  HGDIOBJ handle = nullptr;  // set when the object enters the handle table
};

struct PenObj : Object {
  PenObj() : Object(Kind::Pen) {}
  LOGPEN log{};
};
struct BrushObj : Object {
  BrushObj() : Object(Kind::Brush) {}
  LOGBRUSH log{};
};
struct FontEngineData;  // Qt side, font.cpp
struct FontObj : Object {
  FontObj();
  ~FontObj() override;
  LOGFONT log{};
  std::unique_ptr<FontEngineData> engine;  // made on first use
};
struct PaletteObj : Object {
  PaletteObj() : Object(Kind::Palette) {}
  std::vector<PALETTEENTRY> entries;
};
struct RegionObj : Object {
  RegionObj() : Object(Kind::Region) {}
  RegionData data;
};

// Pixels of a bitmap: top-down, one 32-bit device value per pixel: 0x00RRGGBB
// at 16 bits and more (16 bits keeps 5-5-5 precision), a palette index at
// 1, 4 and 8 bits.
struct BitmapObj : Object {
  BitmapObj() : Object(Kind::Bitmap) {}
  int width = 0, height = 0, bpp = 32;
  std::vector<std::uint32_t> px;
  HDC selectedInto = nullptr;
  // Bumped by every drawing into the bitmap: the screen repaints a window
  // whose picture changed, and only those.
  std::uint64_t changes = 0;
  bool Indexed() const { return bpp <= 8; }
  std::uint32_t Mask() const { return bpp >= 16 ? 0xFFFFFFu : (1u << bpp) - 1; }
};

enum class DcKind { Memory, Screen, Surface, Recording };

struct DcState {
  HGDIOBJ pen, brush, font, palette, bitmap;
  COLORREF bkColor = RGB(255, 255, 255), textColor = RGB(0, 0, 0);
  int bkMode = OPAQUE, rop2 = R2_COPYPEN, stretchMode = BLACKONWHITE;
  int polyFillMode = ALTERNATE, mapMode = MM_TEXT;
  UINT textAlign = 0;
  POINT winOrg{0, 0}, vpOrg{0, 0};
  SIZE winExt{1, 1}, vpExt{1, 1};
  POINT pos{0, 0};
  long dashPhase = 0;
  bool hasClip = false;
  RegionData clip;
};

struct DcObj : Object {
  DcObj();
  ~DcObj() override;
  DcKind dcKind = DcKind::Memory;
  DcState s;
  std::vector<DcState> saved;
  HBITMAP target = nullptr;  // surface DCs
  std::unique_ptr<plat::Recording> recording;
  RecordingCaps caps;
};

// Handle table.
HGDIOBJ Register(std::unique_ptr<Object> object);
Object* Find(HGDIOBJ handle);
bool Destroy(HGDIOBJ handle);  // false for stock or dead handles
HGDIOBJ StockHandle(int which);
HGDIOBJ StockBitmap();
template <class T>
T* Get(HGDIOBJ handle, Kind kind) {
  Object* o = Find(handle);
  return o && o->kind == kind ? static_cast<T*>(o) : nullptr;
}
inline DcObj* GetDc(HDC dc) { return Get<DcObj>(dc, Kind::Dc); }
BitmapObj* GetBitmap(HGDIOBJ h);
const PaletteObj& DefaultPalette();

// The objects a DC uses now (stock defaults for dead handles).
const LOGPEN& PenOf(const DcObj& dc);
const PaletteObj& PaletteOf(const DcObj& dc);
BitmapObj* TargetOf(const DcObj& dc);
FontObj& FontOf(const DcObj& dc);
int DepthOf(const DcObj& dc);

// Colours.
inline std::uint32_t ToRgb(COLORREF c) {  // 0x00BBGGRR -> 0x00RRGGBB
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF ToColorRef(std::uint32_t rgb) { return ToRgb(rgb); }
int NearestIndex(const std::vector<PALETTEENTRY>& entries, COLORREF rgb);
// The device value that colour c gives on surface b, through palette p.
std::uint32_t DeviceValue(const BitmapObj* b, const PaletteObj& p, COLORREF c);
// The colour a device value shows (0x00RRGGBB).
std::uint32_t ShownRgb(const BitmapObj& b, const PaletteObj& p, std::uint32_t v);
std::uint32_t Quantise16(std::uint32_t rgb);
std::uint32_t Rop2(int mode, std::uint32_t pen, std::uint32_t dst, std::uint32_t mask);
std::uint32_t Rop3(DWORD rop, std::uint32_t p, std::uint32_t s, std::uint32_t d);

// A colour as an RGB COLORREF, palette references resolved through the DC.
COLORREF ResolvedColor(const DcObj& dc, COLORREF c);
inline LONG Clamp32(std::int64_t v) { return LONG(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

// Mapping (64-bit, rounded half away from zero).
std::int64_t MapX(const DcState& s, std::int64_t x);
std::int64_t MapY(const DcState& s, std::int64_t y);
std::int64_t ScaleX(const DcState& s, std::int64_t len);  // lengths, no origin
std::int64_t ScaleY(const DcState& s, std::int64_t len);
std::int64_t UnscaleX(const DcState& s, std::int64_t len);  // device lengths to logical
std::int64_t UnscaleY(const DcState& s, std::int64_t len);
std::int64_t MulDivRound(std::int64_t a, std::int64_t b, std::int64_t c);

// Pixel output through the DC's clip onto its target.
class Painter {
 public:
  explicit Painter(DcObj& dc);
  bool Ok() const { return b_ != nullptr; }
  BitmapObj* Target() const { return b_; }
  RECT Bounds() const { return bounds_; }  // clip box (device, half-open)
  std::uint32_t Value(COLORREF c) const { return DeviceValue(b_, *pal_, c); }
  // Writes the span [x0, x1) of row y with ROP2 mode (R2_COPYPEN: plain copy).
  void Span(int y, int x0, int x1, std::uint32_t v, int rop2);
  void Pixel(std::int64_t x, std::int64_t y, std::uint32_t v, int rop2);
  void Rows(int top, const std::vector<std::vector<gdi::Span>>& rows, std::uint32_t v,
            int rop2);
  void Fill(const RegionData& r, std::uint32_t v, int rop2);
  bool Visible(std::int64_t x, std::int64_t y) const;
  // Calls f(a, c) for each visible part [a, c) of the span [x0, x1) of row y.
  template <class F>
  void ForVisible(int y, int x0, int x1, F&& f) const {
    if (!b_ || y < bounds_.top || y >= bounds_.bottom) return;
    auto part = [&](int a, int c) {
      a = std::max<int>(a, bounds_.left);
      c = std::min<int>(c, bounds_.right);
      if (a < c) f(a, c);
    };
    if (!clipped_) return part(x0, x1);
    if (auto* spans = clip_->Row(y))
      for (auto& s : *spans) part(std::max(x0, s.x0), std::min(x1, s.x1));
  }
  const PaletteObj& Palette() const { return *pal_; }

 private:
  DcObj& dc_;
  bool clipped_ = false;
  const RegionData* clip_ = nullptr;
  BitmapObj* b_ = nullptr;
  const PaletteObj* pal_ = nullptr;
  RECT bounds_{0, 0, 0, 0};
};

// Copies a w x h block of source values (already device values of the
// destination; get returns false where the source has no pixel) to the
// device rectangle at (x, y) of size dw x dh, stretching by nearest neighbour
// (shrinking ANDs or ORs under BLACKONWHITE/WHITEONBLACK), through rop.
struct Source {
  static constexpr std::uint32_t kAbsent = 0x80000000u;
  int w = 0, h = 0;
  // Fills out[0, w) with the values of source row y (0 <= y < h); kAbsent
  // marks pixels the source does not deliver.
  std::function<void(int y, std::uint32_t* out)> row;
};
// Reads source pixels a row at a time.
class SourceReader {
 public:
  explicit SourceReader(const Source& s) : s_(s) {}
  bool Get(int x, int y, std::uint32_t* v) {
    if (x < 0 || y < 0 || x >= s_.w || y >= s_.h) return false;
    if (y != cached_) {
      buf_.resize(std::size_t(s_.w));
      s_.row(y, buf_.data());
      cached_ = y;
    }
    *v = buf_[std::size_t(x)];
    return *v != Source::kAbsent;
  }

 private:
  const Source& s_;
  std::vector<std::uint32_t> buf_;
  int cached_ = -1;
};
void Transfer(DcObj& dst, std::int64_t x, std::int64_t y, std::int64_t dw, std::int64_t dh,
              const Source& src, int sx, int sy, int sw, int sh, DWORD rop);
// The destination value of a source pixel value v of bitmap sb seen through
// DC sdc, written to bitmap db of DC ddc.
std::uint32_t Convert(const BitmapObj& sb, const DcObj& sdc, std::uint32_t v,
                      const BitmapObj& db, const DcObj& ddc);

// Device-space region the DC may draw in (its clip and its surface).
RegionData VisibleRegion(const DcObj& dc);

HDC NewDc(DcKind kind);
HBITMAP LoadResourceBitmap(int id);
HDC ScreenDc();

// Reads through the screen DC and window DCs see the layer's composed screen,
// as screen reads do: a covered part yields what covers it, a hidden window
// what lies behind it. For such a DC: a new 32-bit bitmap (the caller deletes
// it) of the part of device rectangle r on the DC's surface, *at set to that
// part's device corner. Null for every other DC, which reads its own surface.
// The window layer defines it (screen.cpp).
HBITMAP ComposedRead(const DcObj& dc, const RECT& r, POINT* at);
inline bool MayReadScreen(const DcObj& dc) {
  return dc.dcKind == DcKind::Screen || dc.dcKind == DcKind::Surface;
}

// Recording DCs keep primitives instead of drawing them.
bool Recorded(const DcObj& dc);
// Appends an op (device units) with the DC's drawing state filled in.
void Record(DcObj& dc, plat::RecordedOp op);
// The stand-in target of a recording DC for colour conversions.
BitmapObj& RecordingTarget();

}  // namespace plat::gdi
