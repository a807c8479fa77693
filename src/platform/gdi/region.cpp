// Regions as y-bands of x-intervals, and polygon scan conversion by pixel
// centres (shared by Polygon, polygon regions and the clip code).
#include <algorithm>
#include <cmath>

#include "platform/gdi/gdi_internal.h"

namespace plat::gdi {
namespace {

// Holds a region as bands in ascending y, each with sorted, disjoint, half-open x spans, and does
// set operations, hit tests and polygon filling on that form. Combine cuts both regions at their
// band edges, CombineSpans does the same along x and keeps the pieces the mode accepts, and Append
// drops empty bands and joins equal neighbours. That leaves one form for each shape, which
// equality and complexity rely on. PolygonRows produces a span list per pixel row, and FromRows
// packs those rows into bands. The public calls look up the handle's RegionObj and work on its
// data.
std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b,
                               int mode) {
  // Sweep over the interval ends; inA/inB tell the coverage left of each x.
  std::vector<int> xs;
  for (auto& s : a) xs.insert(xs.end(), {s.x0, s.x1});
  for (auto& s : b) xs.insert(xs.end(), {s.x0, s.x1});
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  // Finds the first span ending beyond x and checks that it has begun. This needs sorted, disjoint
  // spans; an x equal to x1 is outside.
  auto covers = [](const std::vector<Span>& v, int x) {
    auto it = std::upper_bound(v.begin(), v.end(), x,
                               [](int value, const Span& s) { return value < s.x1; });
    return it != v.end() && it->x0 <= x;
  };
  std::vector<Span> out;
  // Coverage can't change between neighbouring ends, so testing the left one decides the whole
  // piece. For [0,10) and [5,15) the pieces start at 0, 5 and 10; XOR keeps the first and last, OR
  // joins all three into [0,15).
  for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
    bool ia = covers(a, xs[i]), ib = covers(b, xs[i]);
    bool in = mode == RGN_AND ? ia && ib
            : mode == RGN_OR  ? ia || ib
            : mode == RGN_XOR ? ia != ib
            : mode == RGN_DIFF ? ia && !ib
                               : ia;
    if (!in) continue;
    if (!out.empty() && out.back().x1 == xs[i]) out.back().x1 = xs[i + 1];
    else out.push_back(Span{xs[i], xs[i + 1]});
  }
  return out;
}

// Bands must arrive in ascending y, as only the last one is compared. Rows [0,1) and [1,2) with
// the same spans become one band [0,2).
void Append(std::vector<Band>& bands, int y0, int y1, std::vector<Span> spans) {
  if (spans.empty() || y0 >= y1) return;
  if (!bands.empty() && bands.back().y1 == y0 && bands.back().spans == spans) {
    bands.back().y1 = y1;
    return;
  }
  bands.push_back(Band{y0, y1, std::move(spans)});
}

// Returns a reference into bands, or to a shared empty list when no band holds y, so it must not
// be kept across a change to the region.
const std::vector<Span>& SpansAt(const std::vector<Band>& bands, int y) {
  static const std::vector<Span> none;
  auto it = std::upper_bound(bands.begin(), bands.end(), y,
                             [](int value, const Band& b) { return value < b.y1; });
  return it != bands.end() && it->y0 <= y ? it->spans : none;
}

}  // namespace

// Accepts corners in either order. Right and bottom are exclusive, and a rectangle without width
// or height gives the empty region.
RegionData RegionData::FromRect(int left, int top, int right, int bottom) {
  RegionData r;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (left < right && top < bottom) r.bands.push_back(Band{top, bottom, {Span{left, right}}});
  return r;
}

// Row i lies at top + i. An empty row adds no band and so leaves a gap.
RegionData RegionData::FromRows(int top, const std::vector<std::vector<Span>>& rows) {
  RegionData r;
  for (std::size_t i = 0; i < rows.size(); ++i)
    Append(r.bands, top + int(i), top + int(i) + 1, rows[i]);
  return r;
}

RECT RegionData::Box() const {
  if (bands.empty()) return RECT{0, 0, 0, 0};
  RECT b{bands[0].spans.front().x0, bands.front().y0, bands[0].spans.back().x1,
         bands.back().y1};
  // Top and bottom follow from the band order, but the widest spans can be in any band, so left
  // and right need the scan.
  for (auto& band : bands) {
    b.left = std::min<LONG>(b.left, band.spans.front().x0);
    b.right = std::max<LONG>(b.right, band.spans.back().x1);
  }
  return b;
}

// Clips each span before measuring, which can give a smaller box than clipping Box() would: a wide
// span above row 0 doesn't count.
RECT RegionData::BoxWithin(int width, int height) const {
  RECT b{0, 0, 0, 0};
  bool any = false;
  for (auto& band : bands) {
    int y0 = std::max(band.y0, 0), y1 = std::min(band.y1, height);
    if (y0 >= y1) continue;
    for (auto& s : band.spans) {
      int a = std::max(s.x0, 0), c = std::min(s.x1, width);
      if (a >= c) continue;
      // The first visible piece replaces the zero box; otherwise its zeros would pull left and top
      // to 0.
      if (!any) b = RECT{a, y0, c, y1};
      b.left = std::min<LONG>(b.left, a);
      b.right = std::max<LONG>(b.right, c);
      b.top = std::min<LONG>(b.top, y0);
      b.bottom = std::max<LONG>(b.bottom, y1);
      any = true;
    }
  }
  return b;
}

int RegionData::Complexity() const {
  if (bands.empty()) return NULLREGION;
  return bands.size() == 1 && bands[0].spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Null means nothing is covered in that row. The pointer is into the region and lasts only while
// its bands are unchanged.
const std::vector<Span>* RegionData::Row(int y) const {
  const auto& s = SpansAt(bands, y);
  return s.empty() ? nullptr : &s;
}

bool RegionData::Contains(int x, int y) const {
  for (auto& s : SpansAt(bands, y))
    if (s.x0 <= x && x < s.x1) return true;
  return false;
}

bool RegionData::Touches(const RECT& r) const {
  for (auto& b : bands) {
    // Edges are exclusive, so a rectangle starting at the y where a band ends doesn't touch it.
    // The rectangle is taken as already ordered.
    if (b.y1 <= r.top || b.y0 >= r.bottom) continue;
    for (auto& s : b.spans)
      if (s.x1 > r.left && s.x0 < r.right) return true;
  }
  return false;
}

// Moving everything by the same amount keeps the order and the gaps, so no bands need rebuilding.
void RegionData::Offset(int dx, int dy) {
  for (auto& b : bands) {
    b.y0 += dy;
    b.y1 += dy;
    for (auto& s : b.spans) {
      s.x0 += dx;
      s.x1 += dx;
    }
  }
}

bool RegionData::operator==(const RegionData& o) const {
  if (bands.size() != o.bands.size()) return false;
  for (std::size_t i = 0; i < bands.size(); ++i)
    if (bands[i].y0 != o.bands[i].y0 || bands[i].y1 != o.bands[i].y1 ||
        bands[i].spans != o.bands[i].spans)
      return false;
  return true;
}

RegionData Combine(const RegionData& a, const RegionData& b, int mode) {
  // A copy ignores b altogether.
  if (mode == RGN_COPY) return a;
  std::vector<int> ys;
  for (auto& band : a.bands) ys.insert(ys.end(), {band.y0, band.y1});
  for (auto& band : b.bands) ys.insert(ys.end(), {band.y0, band.y1});
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  RegionData r;
  // No band starts or ends inside a strip between neighbouring ys, so the spans at its top row
  // hold for all of it.
  for (std::size_t i = 0; i + 1 < ys.size(); ++i)
    Append(r.bands, ys[i], ys[i + 1],
           CombineSpans(SpansAt(a.bands, ys[i]), SpansAt(b.bands, ys[i]), mode));
  return r;
}

// The last point joins back to the first. clipBottom is exclusive, rows may hold empty lists, and
// top is 0 when no rows result.
std::vector<std::vector<Span>> PolygonRows(const std::vector<PointD>& pts, int fillMode,
                                           int clipTop, int clipBottom, int* top) {
  std::vector<std::vector<Span>> rows;
  *top = 0;
  if (pts.size() < 2) return rows;
  double ymin = pts[0].y, ymax = pts[0].y;
  for (auto& p : pts) {
    ymin = std::min(ymin, p.y);
    ymax = std::max(ymax, p.y);
  }
  // Rows whose centre y + 0.5 lies in [ymin, ymax).
  double first = std::max<double>(std::ceil(ymin - 0.5), clipTop);
  // For y from 1 to 3, first is ceil(0.5) = 1 and last is ceil(2.5) - 1 = 2, so a polygon starting
  // at y = 3 shares no row with this one.
  double last = std::min<double>(std::ceil(ymax - 0.5) - 1, clipBottom - 1.0);
  if (first > last) return rows;
  *top = int(first);
  rows.resize(std::size_t(last - first + 1));
  struct Crossing {
    double x;
    int dir;
  };
  std::vector<Crossing> xs;
  for (int y = int(first); y <= int(last); ++y) {
    double yc = y + 0.5;
    xs.clear();
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const PointD& a = pts[i];
      const PointD& b = pts[(i + 1) % pts.size()];
      // A horizontal edge never crosses a centre line, and would divide by zero below.
      if (a.y == b.y) continue;
      bool down = a.y < b.y;
      double y0 = down ? a.y : b.y, y1 = down ? b.y : a.y;
      // The lower end counts and the upper doesn't, so a vertex exactly on a centre line isn't
      // counted twice where the outline passes through it.
      if (yc < y0 || yc >= y1) continue;
      xs.push_back(Crossing{a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y), down ? 1 : -1});
    }
    std::sort(xs.begin(), xs.end(), [](auto& l, auto& r) { return l.x < r.x; });
    auto& row = rows[std::size_t(y - *top)];
    int winding = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
      winding += xs[i].dir;
      // For two nested squares drawn in the same direction the winding runs 1, 2, 1: WINDING fills
      // the inner one, while the alternate rule skips the odd gap and leaves a hole.
      bool in = fillMode == WINDING ? winding != 0 : (i % 2) == 0;
      if (!in) continue;
      // Pixels whose centre x + 0.5 lies in [xa, xb).
      double x0 = std::ceil(xs[i].x - 0.5), x1 = std::ceil(xs[i + 1].x - 0.5);
      // Converting a double outside the int range is undefined, so both ends are limited before
      // the casts.
      x0 = std::clamp(x0, -2147483647.0, 2147483647.0);
      x1 = std::clamp(x1, -2147483647.0, 2147483647.0);
      if (x0 >= x1) continue;
      // Neighbouring pieces can meet or overlap after rounding; joining them keeps the spans
      // disjoint and in their single form.
      if (!row.empty() && row.back().x1 >= int(x0)) row.back().x1 = std::max(row.back().x1, int(x1));
      else row.push_back(Span{int(x0), int(x1)});
    }
  }
  return rows;
}

}  // namespace plat::gdi

using namespace plat::gdi;

namespace {
RegionObj* Rgn(HRGN h) { return Get<RegionObj>(h, Kind::Region); }
// Register takes ownership of the object; the caller holds only the handle and releases it with
// DeleteObject.
HRGN NewRegion(RegionData d) {
  auto r = std::make_unique<RegionObj>();
  r->data = std::move(d);
  return static_cast<HRGN>(Register(std::move(r)));
}
}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return NewRegion(RegionData::FromRect(left, top, right, bottom));
}
HRGN CreateRectRgnIndirect(const RECT* r) {
  return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}
// Fewer than two points is not an error: it gives an empty region.
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  if (!points || count < 0) return nullptr;
  std::vector<PointD> pts;
  for (int i = 0; i < count; ++i) pts.push_back(PointD{double(points[i].x), double(points[i].y)});
  int top;
  auto rows = PolygonRows(pts, fillMode, INT32_MIN, INT32_MAX, &top);
  return NewRegion(RegionData::FromRows(top, rows));
}
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  RegionObj *d = Rgn(dst), *ra = Rgn(a), *rb = Rgn(b);
  if (!d || !ra || mode < RGN_AND || mode > RGN_COPY || (mode != RGN_COPY && !rb))
    return ERROR;
  // Combine builds a new region before the assignment, so dst may be the same handle as a or b.
  d->data = Combine(ra->data, mode == RGN_COPY ? ra->data : rb->data, mode);
  return d->data.Complexity();
}
BOOL EqualRgn(HRGN a, HRGN b) {
  RegionObj *ra = Rgn(a), *rb = Rgn(b);
  if (!ra || !rb) return ERROR;
  return ra->data == rb->data;
}
int OffsetRgn(HRGN region, int dx, int dy) {
  RegionObj* r = Rgn(region);
  if (!r) return ERROR;
  r->data.Offset(dx, dy);
  return r->data.Complexity();
}
BOOL PtInRegion(HRGN region, int x, int y) {
  RegionObj* r = Rgn(region);
  return r && r->data.Contains(x, y);
}
BOOL RectInRegion(HRGN region, const RECT* rect) {
  RegionObj* r = Rgn(region);
  return r && rect && r->data.Touches(*rect);
}
// An empty region succeeds with a zero box and NULLREGION, which callers can tell from ERROR.
int GetRgnBox(HRGN region, RECT* box) {
  RegionObj* r = Rgn(region);
  if (!r || !box) return ERROR;
  *box = r->data.Box();
  return r->data.Complexity();
}
// Replaces the shape inside the existing object, so the handle stays valid.
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  RegionObj* r = Rgn(region);
  if (!r) return FALSE;
  r->data = RegionData::FromRect(left, top, right, bottom);
  return TRUE;
}
