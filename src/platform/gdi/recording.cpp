// Recording DC: printer capabilities, primitives kept in device units with
// their drawing state, and their replay onto a memory DC at a scale.
#include <cmath>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/text_internal.h"

namespace plat::gdi {

// Turns drawing calls into a list of primitives in device units and plays that list back onto a
// bitmap. A drawing function hands Record an op with its geometry; Record adds the pen, brush,
// font, colours, modes and clip the DC holds at that moment and appends it to the DC's recording.
// RecordingOf lends that recording, while TakeRecording moves the ops out page by page.
// RenderRecording sets up a white memory DC with a scaled mapping and lets Replay draw the ops in
// stored order, since later ones paint over earlier ones.
DcObj::DcObj() : Object(Kind::Dc) {}
DcObj::~DcObj() = default;

bool Recorded(const DcObj& dc) { return dc.dcKind == DcKind::Recording; }

BitmapObj& RecordingTarget() {
  static BitmapObj b;  // 32 bits, no pixels: colours resolve to RGB
  return b;
}

COLORREF ResolvedColor(const DcObj& dc, COLORREF c) {
  return ToColorRef(DeviceValue(nullptr, PaletteOf(dc), c));
}

namespace {
// Gives one rectangle per span, so a band with two spans yields two rectangles of equal height.
std::vector<RECT> Rects(const RegionData& r) {
  std::vector<RECT> out;
  for (auto& b : r.bands)
    for (auto& s : b.spans) out.push_back(RECT{s.x0, b.y0, s.x1, b.y1});
  return out;
}
}  // namespace

// Fills in drawing state only: kind, geometry, colour and dashPhase stay as the caller set them.
// The DC must own a recording.
void Record(DcObj& dc, plat::RecordedOp op) {
  const DcState& s = dc.s;
  op.pen = PenOf(dc);
  // The mapping may flip the axis, hence the absolute value; the cap of 1048576 keeps the 64-bit
  // result within LONG.
  op.pen.lopnWidth.x = LONG(std::min<std::int64_t>(std::abs(ScaleX(s, op.pen.lopnWidth.x)), 1 << 20));
  op.pen.lopnColor = ResolvedColor(dc, op.pen.lopnColor);
  if (auto* b = Get<BrushObj>(s.brush, Kind::Brush)) op.brush = b->log;
  else op.brush = LOGBRUSH{BS_NULL, 0, 0};
  op.brush.lbColor = ResolvedColor(dc, op.brush.lbColor);
  op.font = FontOf(dc).log;
  // The height keeps its sign, because GDI reads a negative one as character height and a positive
  // one as cell height.
  op.font.lfHeight = LONG(ScaleY(s, op.font.lfHeight));
  op.font.lfWidth = LONG(std::abs(ScaleX(s, op.font.lfWidth)));
  op.bkColor = ResolvedColor(dc, s.bkColor);
  op.textColor = ResolvedColor(dc, s.textColor);
  op.bkMode = s.bkMode;
  op.rop2 = s.rop2;
  op.polyFillMode = s.polyFillMode;
  op.stretchMode = s.stretchMode;
  op.hasClip = s.hasClip;
  // When hasClip is set and the list is empty, everything is clipped away; that differs from
  // having no clip.
  if (s.hasClip) op.clip = Rects(s.clip);
  dc.recording->ops.push_back(std::move(op));
}

}  // namespace plat::gdi

using namespace plat::gdi;

HDC plat::CreateRecordingDC(const RecordingCaps& caps) {
  HDC h = NewDc(DcKind::Recording);
  DcObj* dc = GetDc(h);
  dc->caps = caps;
  dc->recording = std::make_unique<Recording>();
  // The caps are stored a second time so that they travel with the page, where RenderRecording
  // takes the bitmap size from them.
  dc->recording->caps = caps;
  return h;
}

// The DC keeps ownership, so the pointer must not outlive it. Null means a bad handle or a DC that
// doesn't record.
const plat::Recording* plat::RecordingOf(HDC h) {
  DcObj* dc = GetDc(h);
  return dc ? dc->recording.get() : nullptr;
}

plat::Recording plat::TakeRecording(HDC h) {
  DcObj* dc = GetDc(h);
  if (!dc || !dc->recording) return Recording{};
  Recording page;
  page.caps = dc->recording->caps;
  // The swap leaves the DC with an empty list and its caps, ready to record the next page.
  page.ops.swap(dc->recording->ops);
  return page;
}

namespace {

// Replays one op on a memory DC whose mapping scales device units of the page.
class Replay {
 public:
  // The handle must be live, as the result of GetDc is dereferenced at once.
  Replay(HDC dc, double scale) : h_(dc), dc_(*GetDc(dc)), scale_(scale) {}

  void Run(const plat::RecordedOp& op) {
    HPEN pen = CreatePenIndirect(&op.pen);
    HBRUSH brush = CreateBrushIndirect(&op.brush);
    HFONT font = CreateFontIndirect(&op.font);
    SelectObject(h_, pen);
    SelectObject(h_, brush);
    SelectObject(h_, font);
    DcState& s = dc_.s;
    s.bkColor = op.bkColor;
    s.textColor = op.textColor;
    s.bkMode = op.bkMode;
    s.rop2 = op.rop2;
    s.polyFillMode = op.polyFillMode;
    s.stretchMode = op.stretchMode;
    s.hasClip = op.hasClip;
    s.clip = RegionData{};
    // The clip is held in device units, which the mapping doesn't touch, so it is scaled here: at
    // scale 2, 10..20 becomes 20..40.
    for (const RECT& r : op.clip) s.clip = Combine(s.clip, Scaled(r), RGN_OR);
    Draw(op);
    // GDI objects must not be deleted while selected, so stock ones take their place first.
    SelectObject(h_, GetStockObject(BLACK_PEN));
    SelectObject(h_, GetStockObject(WHITE_BRUSH));
    SelectObject(h_, GetStockObject(SYSTEM_FONT));
    DeleteObject(pen);
    DeleteObject(brush);
    DeleteObject(font);
  }

 private:
  std::int64_t X(std::int64_t v) const { return MapX(dc_.s, v); }
  std::int64_t Y(std::int64_t v) const { return MapY(dc_.s, v); }
  RegionData Scaled(const RECT& r) const {
    // Edges are mapped rather than sizes, so rectangles that share an edge still meet after
    // rounding.
    return RegionData::FromRect(int(X(r.left)), int(Y(r.top)), int(X(r.right)), int(Y(r.bottom)));
  }

  void Draw(const plat::RecordedOp& op) {
    const auto& p = op.points;
    const RECT& r = op.rect;
    switch (op.kind) {
      case plat::RecordedOp::Pixel: SetPixel(h_, p[0].x, p[0].y, op.colour); break;
      case plat::RecordedOp::Line:
        MoveToEx(h_, p[0].x, p[0].y, nullptr);
        // Set between the two calls so that LineTo starts from the recorded phase, whatever the
        // move left there.
        dc_.s.dashPhase = op.dashPhase;
        LineTo(h_, p[1].x, p[1].y);
        break;
      case plat::RecordedOp::Polyline: Polyline(h_, p.data(), int(p.size())); break;
      case plat::RecordedOp::Polygon: Polygon(h_, p.data(), int(p.size())); break;
      case plat::RecordedOp::Rectangle: Rectangle(h_, r.left, r.top, r.right, r.bottom); break;
      case plat::RecordedOp::Ellipse: Ellipse(h_, r.left, r.top, r.right, r.bottom); break;
      case plat::RecordedOp::FillRect:
      case plat::RecordedOp::FrameRect:
      case plat::RecordedOp::InvertRect: {
        HBRUSH b = CreateSolidBrush(op.colour);
        if (op.kind == plat::RecordedOp::FillRect) FillRect(h_, &r, b);
        else if (op.kind == plat::RecordedOp::FrameRect) FrameRect(h_, &r, b);
        else InvertRect(h_, &r);
        DeleteObject(b);
        break;
      }
      case plat::RecordedOp::FillRegion: {
        HRGN rgn = CreateRectRgn(0, 0, 0, 0);
        auto* obj = Get<RegionObj>(rgn, Kind::Region);
        for (const RECT& q : op.rects)
          obj->data = Combine(obj->data, RegionData::FromRect(q.left, q.top, q.right, q.bottom), RGN_OR);
        HBRUSH b = CreateSolidBrush(op.colour);
        FillRgn(h_, rgn, b);
        DeleteObject(b);
        DeleteObject(rgn);
        break;
      }
      case plat::RecordedOp::Blit: {
        Source src;
        int w = op.imageWidth, hh = op.imageHeight;
        // Raster operations without a source have no image, and src then keeps its defaults.
        if (!op.image.empty()) {
          src.w = w;
          src.h = hh;
          src.row = [&op, w](int y, std::uint32_t* out) {
            for (int x = 0; x < w; ++x) {
              std::uint32_t px = op.image[std::size_t(y) * std::size_t(w) + std::size_t(x)];
              out[x] = (px >> 24) ? Source::kAbsent : px;  // marked pixels were not delivered
            }
          };
        }
        // A mirrored source was captured in storage order: start from its far end.
        int fx = p.empty() ? 1 : p[0].x, fy = p.empty() ? 1 : p[0].y;
        std::int64_t x0 = X(r.left), y0 = Y(r.top);
        // With fx = -1 and w = 10 the source starts at column 9 with extent -10. The max keeps the
        // extents non-zero when there is no image.
        Transfer(dc_, x0, y0, X(r.right) - x0, Y(r.bottom) - y0, src, fx < 0 ? w - 1 : 0,
                 fy < 0 ? hh - 1 : 0, fx * std::max(w, 1), fy * std::max(hh, 1), op.rop);
        break;
      }
      case plat::RecordedOp::Text: {
        std::vector<int> adv;
        // Each advance is rounded by itself: 7 at scale 1.5 is 10.5 and becomes 11.
        for (int a : op.advances) adv.push_back(int(std::lround(a * scale_)));
        RECT clip{int(X(r.left)), int(Y(r.top)), int(X(r.right)), int(Y(r.bottom))};
        DrawRun(dc_, X(p[0].x), Y(p[0].y), op.text, op.advances.empty() ? nullptr : &adv, op.align,
                op.hasRect ? &clip : nullptr, op.opaqueBox);
        break;
      }
    }
  }

  HDC h_;
  DcObj& dc_;
  double scale_;
};

}  // namespace

HBITMAP plat::RenderRecording(const Recording* record, double scale) {
  // Written as !(scale > 0) so that NaN is refused too.
  if (!record || !(scale > 0) || scale > 64) return nullptr;
  int w = int(std::lround(record->caps.horzRes * scale)), h = int(std::lround(record->caps.vertRes * scale));
  HBITMAP bitmap = CreateBitmap(w, h, 1, 32, nullptr);
  if (!bitmap) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bitmap);
  RECT all{0, 0, w, h};
  // Done before the mapping is set, while w and h still count pixels.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  if (scale != 1) {
    const int unit = 1 << 16;
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, unit, unit, nullptr);
    // The scale becomes a ratio over 65536: 1.5 gives 98304 to 65536. The extents take effect only
    // because the mode was made anisotropic first.
    int v = int(std::lround(scale * unit));
    SetViewportExtEx(dc, v, v, nullptr);
  }
  Replay replay(dc, scale);
  for (const auto& op : record->ops) replay.Run(op);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  // The DC goes first, which releases the bitmap; the caller then owns the bitmap and must delete
  // it.
  DeleteDC(dc);
  return bitmap;
}
