// Pixel primitives: SetPixel, lines with the pen (thin Bresenham with styles,
// wide round pens), rectangles, ellipses, polygons and area fills.
#include <algorithm>
#include <cmath>

#include "platform/gdi/gdi_internal.h"

namespace plat::gdi {

// Turns logical drawing calls into device pixels. A call resolves its DC; if that DC is recorded,
// it stores an operation in device coordinates and stops there. Otherwise it maps its points to
// 64-bit device coordinates, builds lines, row spans or regions from them, and lets a Painter
// write the result. Lines and polygon outlines go through Stroke, Rectangle and Ellipse through
// DrawClosed, and the brush-only calls fill regions directly. Shapes are cut to just beyond the
// clip before they are narrowed to int, so huge coordinates stay manageable.
struct P64 {
  std::int64_t x, y;
};

namespace {

P64 Map(const DcState& s, int x, int y) { return P64{MapX(s, x), MapY(s, y)}; }

int PenWidth(const DcObj& dc) {
  const LOGPEN& p = PenOf(dc);
  std::int64_t w = std::abs(ScaleX(dc.s, p.lopnWidth.x));
  // The cap of 2^20 keeps the scaled width within int whatever the mapping mode does.
  return int(std::min<std::int64_t>(w, 1 << 20));
}

// Dash patterns of thin pens, as alternating on/off run lengths.
const std::vector<int>& DashPattern(UINT style) {
  static const std::vector<int> solid, dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6},
      dashDotDot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashDot;
    case PS_DASHDOTDOT: return dashDotDot;
    // An empty pattern means unbroken. PS_INSIDEFRAME gets it too.
    default: return solid;
  }
}
// The pattern must not be empty, since the period would be 0; Stroke checks this first. With {18,
// 6} and phase 20, the first run is passed, 2 is left, and that lies in the second run, which is a
// gap.
bool DashOn(const std::vector<int>& pat, long phase) {
  int period = 0;
  for (int n : pat) period += n;
  long p = phase % period;
  for (std::size_t i = 0; i < pat.size(); ++i) {
    if (p < pat[i]) return i % 2 == 0;
    p -= pat[i];
  }
  return true;
}

}  // namespace

// Calls f(x, y) for the pixels of a thin line from a to b without b, in
// order, restricted to the rectangle (steps outside it are skipped but
// counted, so dash phases run on). Ties of the minor axis round away from
// the start: pixel i has minor offset floor((2 i |dminor| + n) / (2 n)).
template <class F>
std::int64_t ThinLine(P64 a, P64 b, const RECT& clip, F&& f) {
  std::int64_t dx = b.x - a.x, dy = b.y - a.y;
  // An exact diagonal counts as x-major.
  bool xMajor = std::abs(dx) >= std::abs(dy);
  std::int64_t n = xMajor ? std::abs(dx) : std::abs(dy);
  if (n == 0) return 0;
  std::int64_t dMinor = std::abs(xMajor ? dy : dx);
  int sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1, sMinor = (xMajor ? dy : dx) < 0 ? -1 : 1;
  std::int64_t m0 = xMajor ? a.x : a.y, n0 = xMajor ? a.y : a.x;
  std::int64_t lo = xMajor ? clip.left : clip.top, hi = (xMajor ? clip.right : clip.bottom) - 1;
  // Steps whose major coordinate lies inside the clip.
  std::int64_t i0, i1;
  if (sMajor > 0) {
    i0 = lo - m0;
    i1 = hi - m0;
  } else {
    // On a line running backwards step i sits at m0 - i, so the clip limits swap roles. From 10
    // down with clip pixels 0 to 7, the steps are 3 to 10.
    i0 = m0 - hi;
    i1 = m0 - lo;
  }
  i0 = std::max<std::int64_t>(i0, 0);
  // Stopping at n - 1 leaves out the end point b, so joined segments do not draw their shared
  // pixel twice.
  i1 = std::min<std::int64_t>(i1, n - 1);
  for (std::int64_t i = i0; i <= i1; ++i) {
    // The product can exceed 64 bits for far-off points, hence the 128-bit arithmetic. From (0, 0)
    // to (4, 2) the offsets are 0, 1, 1, 2. The sign is applied after the division, so lines in
    // opposite minor directions mirror each other.
    std::int64_t minor =
        n0 + sMinor * std::int64_t((__int128(2) * i * dMinor + n) / (__int128(2) * n));
    std::int64_t major = m0 + sMajor * i;
    f(xMajor ? major : minor, xMajor ? minor : major, i);
  }
  // The full length is returned even when the clip cut the line, because callers count steps from
  // the real start.
  return n;
}

void AddSpan(std::vector<Span>& row, int x0, int x1) {
  if (x0 < x1) row.push_back(Span{x0, x1});
}
void Normalise(std::vector<Span>& row) {
  std::sort(row.begin(), row.end(), [](auto& l, auto& r) { return l.x0 < r.x0; });
  std::vector<Span> out;
  for (auto& s : row) {
    // Spans that merely touch are merged too: [0, 5) and [5, 8) become [0, 8).
    if (!out.empty() && s.x0 <= out.back().x1) out.back().x1 = std::max(out.back().x1, s.x1);
    else out.push_back(s);
  }
  row.swap(out);
}

// Pixels whose centres lie within r of the segment a-b (a capsule), added to
// rows[y - top] for the rows inside [top, top + rows.size()).
void Capsule(PointD a, PointD b, double r, const RECT& clip, int top,
             std::vector<std::vector<Span>>& rows) {
  double ymin = std::min(a.y, b.y) - r, ymax = std::max(a.y, b.y) + r;
  // A row belongs to the shape when its centre, y + 0.5, does. With both ends at y 10.5 and r 1.5,
  // the rows are 9 to 11.
  int y0 = int(std::max<double>(std::ceil(ymin - 0.5), top));
  int y1 = int(std::min<double>(std::floor(ymax - 0.5), top + double(rows.size()) - 1));
  double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy, len = std::sqrt(len2);
  for (int y = y0; y <= y1; ++y) {
    // The limits start crossed, so a row that neither circle nor band reaches is skipped further
    // down.
    double yc = y + 0.5, lo = 1e300, hi = -1e300;
    auto circle = [&](PointD c) {
      double h = r * r - (yc - c.y) * (yc - c.y);
      if (h < 0) return;
      h = std::sqrt(h);
      lo = std::min(lo, c.x - h);
      hi = std::max(hi, c.x + h);
    };
    circle(a);
    circle(b);
    if (len2 > 0) {
      // The band: 0 <= (p - a).d <= |d|^2 and |(p - a) x d| <= r |d|, linear in x.
      double l = -1e300, h = 1e300;
      // Narrows [l, h] to the x values that satisfy one inequality. A negative k turns the limits
      // round, which the min and max absorb; with k equal to 0 the condition does not depend on x
      // and either holds for the row or empties it.
      auto limit = [&](double k, double c0, double cmin, double cmax) {
        // cmin <= k x + c0 <= cmax
        if (k == 0) {
          if (c0 < cmin || c0 > cmax) l = 1e300;
          return;
        }
        double u = (cmin - c0) / k, v = (cmax - c0) / k;
        l = std::max(l, std::min(u, v));
        h = std::min(h, std::max(u, v));
      };
      limit(dx, (yc - a.y) * dy - a.x * dx, 0, len2);
      limit(-dy, (yc - a.y) * dx + a.x * dy, -r * len, r * len);
      if (l <= h) {
        // A capsule is convex, so each row of it is one interval and the widest limits of circles
        // and band describe it exactly.
        lo = std::min(lo, l);
        hi = std::max(hi, h);
      }
    }
    if (lo > hi) continue;
    // Limited to one pixel beyond the clip while still a double, because the end points may lie
    // far outside the range of int.
    double x0 = std::max(std::ceil(lo - 0.5), double(clip.left) - 1);
    double x1 = std::min(std::floor(hi - 0.5), double(clip.right));
    if (x0 <= x1) AddSpan(rows[std::size_t(y - top)], int(x0), int(x1) + 1);
  }
}

// Strokes the polyline through device points with the DC's pen.
void Stroke(DcObj& dc, const std::vector<P64>& pts, bool closed) {
  const LOGPEN& pen = PenOf(dc);
  if (pen.lopnStyle == PS_NULL || pts.size() < 2) return;
  Painter out(dc);
  if (!out.Ok()) return;
  RECT clip = out.Bounds();
  std::uint32_t v = out.Value(pen.lopnColor);
  int rop = dc.s.rop2;
  // A closed figure gets one more segment, from the last point back to the first; the modulo below
  // supplies it.
  std::size_t segments = closed ? pts.size() : pts.size() - 1;
  int width = PenWidth(dc);
  // Dash patterns apply only to thin pens. A wider pen draws unbroken whatever its style.
  if (width <= 1) {
    const auto& pat = DashPattern(pen.lopnStyle);
    std::uint32_t gap = out.Value(dc.s.bkColor);
    // Gaps are painted in the background colour in OPAQUE mode and otherwise left as they were.
    bool opaque = dc.s.bkMode == OPAQUE;
    for (std::size_t i = 0; i < segments; ++i) {
      // The step count restarts at 0 for each segment, so the phase is read anew here.
      long base = dc.s.dashPhase;
      std::int64_t n = ThinLine(pts[i], pts[(i + 1) % pts.size()], clip,
                                [&](std::int64_t x, std::int64_t y, std::int64_t step) {
        if (pat.empty() || DashOn(pat, base + long(step))) out.Pixel(x, y, v, rop);
        else if (opaque) out.Pixel(x, y, gap, rop);
      });
      if (!pat.empty()) dc.s.dashPhase = long((base + n) % 36);
    }
    return;
  }
  // Wide pens: the union of round-ended segments, each pixel written once.
  double off = width % 2 ? 0.5 : 0.0, r = width / 2.0;
  int top = clip.top;
  std::vector<std::vector<Span>> rows(std::size_t(std::max<LONG>(clip.bottom - clip.top, 0)));
  auto clampD = [&](std::int64_t c) {
    // Within 2^40 a double still holds the half-pixel offset exactly.
    return double(std::clamp<std::int64_t>(c, -(std::int64_t(1) << 40), std::int64_t(1) << 40));
  };
  for (std::size_t i = 0; i < segments; ++i) {
    const P64 &a = pts[i], &b = pts[(i + 1) % pts.size()];
    // Odd widths are centred on the pixel's middle, even ones on its corner. At coordinate 10,
    // width 3 covers pixels 9 to 11 and width 2 covers 9 and 10.
    Capsule(PointD{clampD(a.x) + off, clampD(a.y) + off}, PointD{clampD(b.x) + off, clampD(b.y) + off},
            r, clip, top, rows);
  }
  // Overlapping segments are merged before painting; otherwise a raster operation such as XOR
  // would undo itself where they cross.
  for (auto& row : rows) Normalise(row);
  out.Rows(top, rows, v, rop);
}

std::vector<P64> MapPoints(const DcState& s, const POINT* p, int n) {
  std::vector<P64> v;
  v.reserve(std::size_t(n));
  for (int i = 0; i < n; ++i) v.push_back(Map(s, p[i].x, p[i].y));
  return v;
}

// Recording: device points and rectangles, clamped to the 32-bit range.
POINT DevicePoint(const DcState& s, int x, int y) { return POINT{Clamp32(MapX(s, x)), Clamp32(MapY(s, y))}; }
std::vector<POINT> DevicePoints(const DcState& s, const POINT* p, int n) {
  std::vector<POINT> v;
  for (int i = 0; i < n; ++i) v.push_back(DevicePoint(s, p[i].x, p[i].y));
  return v;
}
BOOL RecordPoints(DcObj& dc, plat::RecordedOp::Kind kind, const POINT* p, int n) {
  plat::RecordedOp op;
  op.kind = kind;
  op.points = DevicePoints(dc.s, p, n);
  Record(dc, op);
  return TRUE;
}
BOOL RecordRect(DcObj& dc, plat::RecordedOp::Kind kind, const RECT& r, COLORREF colour) {
  plat::RecordedOp op;
  op.kind = kind;
  POINT a = DevicePoint(dc.s, r.left, r.top), b = DevicePoint(dc.s, r.right, r.bottom);
  // The corners are not sorted, so a rectangle given or mapped the wrong way round is recorded
  // with left greater than right.
  op.rect = RECT{a.x, a.y, b.x, b.y};
  op.colour = ResolvedColor(dc, colour);
  Record(dc, op);
  return TRUE;
}

// A device box [l, r) x [t, b) kept to a little beyond the clip.
struct Box {
  std::int64_t l, t, r, b;
};
Box DeviceBox(const DcState& s, int l, int t, int r, int b) {
  P64 a = Map(s, l, t), c = Map(s, r, b);
  // Sorting the corners lets callers pass them in any order and copes with mappings that flip an
  // axis: (10, 10) to (2, 4) gives [2, 10) x [4, 10).
  return Box{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}
// The margin moves an edge that was cut by the clip out of sight. Without it, an outline taken
// from the region would show a false line along the clip's border.
RegionData RectRegion(const Box& x, const RECT& clip, int margin) {
  auto cx = [&](std::int64_t v) {
    return int(std::clamp<std::int64_t>(v, std::int64_t(clip.left) - margin, std::int64_t(clip.right) + margin));
  };
  auto cy = [&](std::int64_t v) {
    return int(std::clamp<std::int64_t>(v, std::int64_t(clip.top) - margin, std::int64_t(clip.bottom) + margin));
  };
  return RegionData::FromRect(cx(x.l), cy(x.t), cx(x.r), cy(x.b));
}
Box Inflate(Box b, std::int64_t d) { return Box{b.l - d, b.t - d, b.r + d, b.b + d}; }

RegionData EllipseRegion(const Box& box, const RECT& clip) {
  double cx = (double(box.l) + double(box.r)) / 2, cy = (double(box.t) + double(box.b)) / 2;
  double a = (double(box.r) - double(box.l)) / 2, b = (double(box.b) - double(box.t)) / 2;
  std::vector<std::vector<Span>> rows;
  if (a <= 0 || b <= 0) return RegionData{};
  int top = int(std::max<double>(double(box.t), clip.top - 1.0));
  int bottom = int(std::min<double>(double(box.b), clip.bottom + 1.0));
  for (int y = top; y < bottom; ++y) {
    // The row is added even if it stays empty, because a row's position in the list gives its y.
    rows.emplace_back();
    double d = (y + 0.5 - cy) / b;
    if (d * d > 1) continue;
    // For a box 4 x 4 at the origin, row 0 has d = -0.75 and h about 1.32, so pixels 1 and 2 are
    // set.
    double h = a * std::sqrt(1 - d * d);
    double x0 = std::max(std::ceil(cx - h - 0.5), clip.left - 1.0);
    double x1 = std::min(std::floor(cx + h - 0.5), double(clip.right));
    if (x0 <= x1) rows.back().push_back(Span{int(x0), int(x1) + 1});
  }
  return RegionData::FromRows(top, rows);
}

// The pixels of a set that touch its outside (4-neighbours): a one-pixel outline.
RegionData Boundary(const RegionData& r) {
  RegionData inner = r;
  for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
    RegionData moved = r;
    moved.Offset(dx, dy);
    // What survives all four shifts has every neighbour inside the set. For a 3 x 3 square only
    // the middle pixel does, and the other 8 form the outline.
    inner = Combine(inner, moved, RGN_AND);
  }
  return Combine(r, inner, RGN_DIFF);
}

// Rectangle and Ellipse: the pen outline and the brush inside it.
template <class Shape>
BOOL DrawClosed(HDC h, plat::RecordedOp::Kind kind, int l, int t, int r, int b, Shape&& shape) {
  DcObj* dc = GetDc(h);
  if (!dc) return FALSE;
  if (Recorded(*dc)) return RecordRect(*dc, kind, RECT{l, t, r, b}, 0);
  Painter out(*dc);
  // Having nothing to paint on is not an error; the call still reports success.
  if (!out.Ok()) return TRUE;
  RECT clip = out.Bounds();
  Box box = DeviceBox(dc->s, l, t, r, b);
  const LOGPEN& pen = PenOf(*dc);
  // Width 0 stands for no outline at all, so a real pen is raised to at least 1.
  int w = pen.lopnStyle == PS_NULL ? 0 : std::max(PenWidth(*dc), 1);
  // Without a pen a rectangle's fill is one pixel smaller each way, as in GDI.
  if (w == 0 && kind == plat::RecordedOp::Rectangle) box = Box{box.l, box.t, box.r - 1, box.b - 1};
  Box outer = box;
  // A wide pen straddles the edge pixels of the box, while PS_INSIDEFRAME keeps the whole outline
  // within it. With w 3 and a box from 10 to 20, the outer box runs from 9 to 21 and the pen
  // covers 9 to 11 and 18 to 20.
  if (w > 1 && pen.lopnStyle != PS_INSIDEFRAME)
    outer = Box{box.l - w / 2, box.t - w / 2, box.r - 1 - w / 2 + w, box.b - 1 - w / 2 + w};
  RegionData outside = shape(outer, clip, w + 2);
  // Without a pen the brush gets the whole shape. A one-pixel pen takes the shape's Boundary, and
  // a wider one builds the shape again with w less on each side.
  RegionData inside = w == 0 ? outside : w == 1 ? Combine(outside, Boundary(outside), RGN_DIFF)
                                                 : shape(Inflate(outer, -w), clip, w + 2);
  auto* brush = Get<BrushObj>(dc->s.brush, Kind::Brush);
  // The brush paints only the inside and the pen only the rest, so no pixel goes through the
  // raster operation twice.
  if (brush && brush->log.lbStyle == BS_SOLID)
    out.Fill(inside, out.Value(brush->log.lbColor), dc->s.rop2);
  if (w > 0) out.Fill(Combine(outside, inside, RGN_DIFF), out.Value(pen.lopnColor), dc->s.rop2);
  return TRUE;
}

}  // namespace plat::gdi

using namespace plat::gdi;

COLORREF SetPixel(HDC h, int x, int y, COLORREF colour) {
  DcObj* dc = GetDc(h);
  if (!dc) return CLR_INVALID;
  if (Recorded(*dc)) {
    plat::RecordedOp op;
    op.kind = plat::RecordedOp::Pixel;
    op.points = {DevicePoint(dc->s, x, y)};
    op.colour = ResolvedColor(*dc, colour);
    Record(*dc, op);
    return op.colour;
  }
  Painter out(*dc);
  P64 p = Map(dc->s, x, y);
  // The test uses the 64-bit point. A clipped pixel is left alone and reported as CLR_INVALID,
  // which SetPixelV turns into FALSE.
  if (!out.Visible(p.x, p.y)) return CLR_INVALID;
  std::uint32_t v = out.Value(colour);
  // The pixel is copied whatever rop2 the DC has set.
  out.Pixel(p.x, p.y, v, R2_COPYPEN);
  // The result is the colour the target really shows, which on low-depth bitmaps may differ from
  // the one asked for.
  return ToColorRef(ShownRgb(*out.Target(), PaletteOf(*dc), v));
}
BOOL SetPixelV(HDC h, int x, int y, COLORREF colour) {
  return SetPixel(h, x, y, colour) != CLR_INVALID;
}
// A pixel of the composed screen seen through a window or screen DC, or
// CLR_INVALID where the DC does not read the screen.
static COLORREF ScreenPixel(const DcObj& dc, P64 p) {
  // GetPixel sends a screen DC here before making a Painter, so visibility has to be tested here
  // for that kind.
  if (dc.dcKind == DcKind::Screen) {
    RegionData visible = VisibleRegion(dc);
    RECT box = visible.Box();
    // The box comparison comes first because it works on 64 bits; past it, narrowing the point to
    // int for Contains loses nothing.
    if (p.x < box.left || p.x >= box.right || p.y < box.top || p.y >= box.bottom ||
        !visible.Contains(int(p.x), int(p.y)))
      return CLR_INVALID;
  }
  POINT at;
  HBITMAP seen = ComposedRead(dc, RECT{LONG(p.x), LONG(p.y), LONG(p.x + 1), LONG(p.y + 1)}, &at);
  const BitmapObj* b = GetBitmap(seen);
  COLORREF c = b && !b->px.empty() ? ToColorRef(b->px[0] & 0xFFFFFF) : CLR_INVALID;
  // ComposedRead hands over a bitmap that has to be deleted here, after its pixel has been read.
  if (seen) DeleteObject(seen);
  return c;
}

COLORREF GetPixel(HDC h, int x, int y) {
  DcObj* dc = GetDc(h);
  if (!dc) return CLR_INVALID;
  P64 p = Map(dc->s, x, y);
  if (dc->dcKind == DcKind::Screen) return ScreenPixel(*dc, p);
  Painter out(*dc);
  if (!out.Visible(p.x, p.y)) return CLR_INVALID;
  // The composed screen is preferred where the DC may read it; if it gives CLR_INVALID, the pixel
  // of the DC's own target is used.
  if (MayReadScreen(*dc))
    if (COLORREF c = ScreenPixel(*dc, p); c != CLR_INVALID) return c;
  const BitmapObj& b = *out.Target();
  return ToColorRef(ShownRgb(b, PaletteOf(*dc), b.px[std::size_t(p.y) * std::size_t(b.width) + std::size_t(p.x)]));
}

BOOL MoveToEx(HDC h, int x, int y, POINT* old) {
  DcObj* dc = GetDc(h);
  if (!dc) return FALSE;
  if (old) *old = dc->s.pos;
  // The position is kept in logical units, so a mapping change before the next LineTo also moves
  // where that line starts.
  dc->s.pos = POINT{x, y};
  dc->s.dashPhase = 0;
  return TRUE;
}
BOOL GetCurrentPositionEx(HDC h, POINT* out) {
  DcObj* dc = GetDc(h);
  if (!dc || !out) return FALSE;
  *out = dc->s.pos;
  return TRUE;
}

BOOL LineTo(HDC h, int x, int y) {
  DcObj* dc = GetDc(h);
  if (!dc) return FALSE;
  POINT pts[2] = {dc->s.pos, POINT{x, y}};
  // The position advances before anything is drawn, so it moves even when the line is clipped away
  // or cannot be painted.
  dc->s.pos = pts[1];
  if (Recorded(*dc)) {
    plat::RecordedOp op;
    op.kind = plat::RecordedOp::Line;
    op.points = DevicePoints(dc->s, pts, 2);
    // Stores the phase at the line's start, so it must be taken before the phase is advanced.
    op.dashPhase = dc->s.dashPhase;
    Record(*dc, op);
    // The dash pattern runs on as it would on a surface.
    std::int64_t n = std::max(std::abs(std::int64_t(op.points[1].x) - op.points[0].x),
                              std::abs(std::int64_t(op.points[1].y) - op.points[0].y));
    if (!DashPattern(PenOf(*dc).lopnStyle).empty() && PenWidth(*dc) <= 1)
      dc->s.dashPhase = long((dc->s.dashPhase + n) % 36);
    return TRUE;
  }
  Stroke(*dc, MapPoints(dc->s, pts, 2), false);
  return TRUE;
}

BOOL Polyline(HDC h, const POINT* points, int count) {
  DcObj* dc = GetDc(h);
  if (!dc || !points || count < 2) return FALSE;
  if (Recorded(*dc)) return RecordPoints(*dc, plat::RecordedOp::Polyline, points, count);
  long phase = dc->s.dashPhase;
  // The pattern starts afresh for each Polyline and the saved phase is put back afterwards, so a
  // run of LineTo calls around it is not disturbed. The current position does not move either.
  dc->s.dashPhase = 0;
  Stroke(*dc, MapPoints(dc->s, points, count), false);
  dc->s.dashPhase = phase;
  return TRUE;
}

BOOL LineDDA(int x1, int y1, int x2, int y2, LINEDDAPROC proc, LPVOID data) {
  if (!proc) return FALSE;
  // A clip spanning the int range lets every step through. The end point is not reported: from (0,
  // 0) to (3, 0) the callback sees x 0, 1 and 2.
  RECT all{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  ThinLine(P64{x1, y1}, P64{x2, y2}, all,
           [&](std::int64_t x, std::int64_t y, std::int64_t) { proc(int(x), int(y), data); });
  return TRUE;
}

BOOL Rectangle(HDC h, int l, int t, int r, int b) {
  return DrawClosed(h, plat::RecordedOp::Rectangle, l, t, r, b, [](const Box& box, const RECT& clip, int margin) {
    return RectRegion(box, clip, margin);
  });
}
BOOL Ellipse(HDC h, int l, int t, int r, int b) {
  return DrawClosed(h, plat::RecordedOp::Ellipse, l, t, r, b, [](const Box& box, const RECT& clip, int) {
    return EllipseRegion(box, clip);
  });
}

BOOL Polygon(HDC h, const POINT* points, int count) {
  DcObj* dc = GetDc(h);
  if (!dc || !points || count < 2) return FALSE;
  if (Recorded(*dc)) return RecordPoints(*dc, plat::RecordedOp::Polygon, points, count);
  Painter out(*dc);
  // Leaving here skips both fill and outline but still reports success.
  if (!out.Ok()) return TRUE;
  std::vector<P64> dev = MapPoints(dc->s, points, count);
  auto* brush = Get<BrushObj>(dc->s.brush, Kind::Brush);
  if (brush && brush->log.lbStyle == BS_SOLID) {
    std::vector<PointD> pd;
    for (auto& p : dev) pd.push_back(PointD{double(p.x), double(p.y)});
    int top;
    // PolygonRows also sets top, the y of its first row, which out.Rows needs to place the result.
    auto rows = PolygonRows(pd, dc->s.polyFillMode, out.Bounds().top, out.Bounds().bottom, &top);
    out.Rows(top, rows, out.Value(brush->log.lbColor), dc->s.rop2);
  }
  long phase = dc->s.dashPhase;
  dc->s.dashPhase = 0;
  // The outline is stroked after the fill, so with a copying raster operation it lies on top along
  // the edges. Both use the same device points.
  Stroke(*dc, dev, true);
  dc->s.dashPhase = phase;
  return TRUE;
}

namespace {
// System-colour brushes may be passed as (HBRUSH)(COLOR_x + 1).
COLORREF BrushColor(HBRUSH brush, bool* ok) {
  auto v = reinterpret_cast<UINT_PTR>(brush);
  *ok = true;
  // Value 6, for example, means system colour 5. Real handles start at 0x100, so the two ranges
  // cannot be confused.
  if (v >= 1 && v <= 31) return GetSysColor(int(v) - 1);
  auto* b = Get<BrushObj>(brush, Kind::Brush);
  *ok = b != nullptr;
  // A null brush is found but has no colour to paint with, so the callers fail instead of filling.
  if (b && b->log.lbStyle != BS_SOLID) *ok = false;
  return b ? b->log.lbColor : 0;
}
RegionData LogicalRect(const DcObj& dc, const RECT& r, const RECT& clip) {
  return RectRegion(DeviceBox(dc.s, r.left, r.top, r.right, r.bottom), clip, 2);
}
// A region in logical units, carried to device pixels.
RegionData ToDevice(const DcObj& dc, const RegionData& r) {
  // In MM_TEXT one logical unit is one pixel, so shifting the region to where the logical origin
  // maps is enough.
  if (dc.s.mapMode == MM_TEXT) {
    RegionData d = r;
    d.Offset(int(MapX(dc.s, 0)), int(MapY(dc.s, 0)));
    return d;
  }
  RegionData d;
  for (auto& band : r.bands)
    for (auto& s : band.spans) {
      Box b = DeviceBox(dc.s, s.x0, band.y0, s.x1, band.y1);
      // In other modes each span is mapped as a rectangle of its own. After scaling these may
      // touch or overlap, and the union joins them.
      d = Combine(d, RegionData::FromRect(int(b.l), int(b.t), int(b.r), int(b.b)), RGN_OR);
    }
  return d;
}
}  // namespace

int FillRect(HDC h, const RECT* rect, HBRUSH brush) {
  DcObj* dc = GetDc(h);
  bool ok;
  COLORREF c = BrushColor(brush, &ok);
  if (!dc || !rect) return FALSE;
  if (!ok) return FALSE;
  if (Recorded(*dc)) return RecordRect(*dc, plat::RecordedOp::FillRect, *rect, c);
  Painter out(*dc);
  // Brush fills such as this one copy the colour and ignore the DC's rop2.
  if (out.Ok()) out.Fill(LogicalRect(*dc, *rect, out.Bounds()), out.Value(c), R2_COPYPEN);
  return TRUE;
}

int FrameRect(HDC h, const RECT* rect, HBRUSH brush) {
  DcObj* dc = GetDc(h);
  bool ok;
  COLORREF c = BrushColor(brush, &ok);
  if (!dc || !rect || !ok) return FALSE;
  if (Recorded(*dc)) return RecordRect(*dc, plat::RecordedOp::FrameRect, *rect, c);
  Painter out(*dc);
  if (!out.Ok()) return TRUE;
  Box b = DeviceBox(dc->s, rect->left, rect->top, rect->right, rect->bottom);
  RegionData all = RectRegion(b, out.Bounds(), 2);
  // The frame is one device pixel thick in any mapping mode, since the box is shrunk after
  // mapping. A 4 x 3 box keeps a 2 x 1 hole, so 10 pixels are painted.
  out.Fill(Combine(all, RectRegion(Inflate(b, -1), out.Bounds(), 2), RGN_DIFF), out.Value(c),
           R2_COPYPEN);
  return TRUE;
}

BOOL InvertRect(HDC h, const RECT* rect) {
  DcObj* dc = GetDc(h);
  if (!dc || !rect) return FALSE;
  if (Recorded(*dc)) return RecordRect(*dc, plat::RecordedOp::InvertRect, *rect, 0);
  Painter out(*dc);
  // R2_NOT flips what is already there, so the colour value 0 plays no part and a second call
  // restores the picture.
  if (out.Ok()) out.Fill(LogicalRect(*dc, *rect, out.Bounds()), 0, R2_NOT);
  return TRUE;
}

BOOL FillRgn(HDC h, HRGN region, HBRUSH brush) {
  DcObj* dc = GetDc(h);
  auto* r = Get<RegionObj>(region, Kind::Region);
  bool ok;
  COLORREF c = BrushColor(brush, &ok);
  if (!dc || !r || !ok) return FALSE;
  if (Recorded(*dc)) {
    plat::RecordedOp op;
    op.kind = plat::RecordedOp::FillRegion;
    op.colour = ResolvedColor(*dc, c);
    // The region is recorded in device pixels, one rectangle per span, so a later mapping change
    // does not affect it.
    RegionData d = ToDevice(*dc, r->data);
    for (auto& band : d.bands)
      for (auto& s : band.spans) op.rects.push_back(RECT{s.x0, band.y0, s.x1, band.y1});
    Record(*dc, op);
    return TRUE;
  }
  Painter out(*dc);
  if (out.Ok()) out.Fill(ToDevice(*dc, r->data), out.Value(c), R2_COPYPEN);
  return TRUE;
}

BOOL PaintRgn(HDC h, HRGN region) {
  DcObj* dc = GetDc(h);
  // The selected brush goes through the same checks as one passed in, so with a null brush
  // selected the call returns FALSE.
  return dc && FillRgn(h, region, static_cast<HBRUSH>(dc->s.brush));
}
