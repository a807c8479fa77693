// Recorded pages replayed through QPainter for printers and PDF files:
// primitives become vector paths in device pixels with GDI's pixel-centre
// geometry, text is drawn glyph by glyph at the advances it was measured
// with, bitmaps become images.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>
#include <QRegion>

#include <algorithm>
#include <cstring>

#include "platform/gdi/text_internal.h"
#include "platform/print/print_internal.h"
#include "platform/print/printer.h"

namespace plat::print {
namespace {

constexpr UINT kPenStyleMask = 0x0F;  // the style bits of a pen's lopnStyle

QColor Colour(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QRectF Normalised(const RECT& r) {
  return QRectF(QPointF(std::min(r.left, r.right), std::min(r.top, r.bottom)),
                QPointF(std::max(r.left, r.right), std::max(r.top, r.bottom)));
}

int PenWidth(const RecordedOp& op) { return std::max<int>(1, int(op.pen.lopnWidth.x)); }

// Thin pens keep GDI's dash patterns (in pixels); wide pens are solid with
// round ends and joins. R2_NOP draws nothing, R2_BLACK and R2_WHITE their
// colour; other mixes draw the pen's colour (a sheet cannot be read back).
QPen PenOf(const RecordedOp& op) {
  UINT style = op.pen.lopnStyle & kPenStyleMask;
  if (style == PS_NULL || op.rop2 == R2_NOP) return QPen(Qt::NoPen);
  QColor c = op.rop2 == R2_BLACK ? QColor(Qt::black)
             : op.rop2 == R2_WHITE ? QColor(Qt::white)
                                   : Colour(op.pen.lopnColor);
  int w = PenWidth(op);
  QPen pen(c, w);
  if (w > 1) {
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
  }
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  switch (style) {
    case PS_DOT: pen.setDashPattern({3, 3}); break;
    case PS_DASH: pen.setDashPattern({18, 6}); break;
    case PS_DASHDOT: pen.setDashPattern({9, 6, 3, 6}); break;
    case PS_DASHDOTDOT: pen.setDashPattern({9, 3, 3, 3, 3, 3}); break;
    default: break;
  }
  if (style >= PS_DOT && style <= PS_DASHDOTDOT) pen.setDashOffset(double(op.dashPhase));
  return pen;
}

QBrush BrushOf(const RecordedOp& op) {
  if (op.brush.lbStyle == BS_NULL) return QBrush(Qt::NoBrush);
  return QBrush(Colour(op.brush.lbColor));
}

// Lines run through pixel centres, even-width wide lines through corners.
double PenOffset(const RecordedOp& op) { return PenWidth(op) % 2 ? 0.5 : 0.0; }

QPolygonF Points(const RecordedOp& op, double offset) {
  QPolygonF poly;
  for (const POINT& p : op.points) poly << QPointF(p.x + offset, p.y + offset);
  return poly;
}

// The outline of a box as GDI puts the pen on [left, right) x [top, bottom):
// centred on the edge pixels, or inside the box for PS_INSIDEFRAME.
QRectF OutlineBox(const RecordedOp& op, const QRectF& box) {
  double w = PenWidth(op);
  if ((op.pen.lopnStyle & kPenStyleMask) == PS_INSIDEFRAME)
    return box.adjusted(w / 2, w / 2, -w / 2, -w / 2);
  double o = PenOffset(op);
  return box.adjusted(o, o, o - 1, o - 1);
}

void SetClip(QPainter& p, const RecordedOp& op) {
  if (!op.hasClip) {
    p.setClipping(false);
    return;
  }
  QRegion region;
  for (const RECT& r : op.clip) region += QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  p.setClipRegion(region);
}

void Box(QPainter& p, const RecordedOp& op, bool ellipse) {
  QRectF box = Normalised(op.rect);
  QPen pen = PenOf(op);
  if (pen.style() == Qt::NoPen) box.adjust(0, 0, ellipse ? 0 : -1, ellipse ? 0 : -1);
  p.setPen(Qt::NoPen);
  p.setBrush(BrushOf(op));
  if (ellipse) p.drawEllipse(box);
  else p.drawRect(box);
  if (pen.style() == Qt::NoPen) return;
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  if (ellipse) p.drawEllipse(OutlineBox(op, box));
  else p.drawRect(OutlineBox(op, box));
}

void Polygon(QPainter& p, const RecordedOp& op) {
  p.setPen(Qt::NoPen);
  p.setBrush(BrushOf(op));
  p.drawPolygon(Points(op, 0), op.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  p.setPen(PenOf(op));
  p.setBrush(Qt::NoBrush);
  QPolygonF outline = Points(op, PenOffset(op));
  if (!outline.isEmpty()) outline << outline.front();
  p.drawPolyline(outline);
}

// Pixels the source did not deliver (top byte set) stay transparent.
QImage ImageOf(const RecordedOp& op, bool mirrorX, bool mirrorY) {
  QImage image(op.imageWidth, op.imageHeight, QImage::Format_ARGB32);
  for (int y = 0; y < op.imageHeight; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    const std::uint32_t* src = op.image.data() + std::size_t(y) * std::size_t(op.imageWidth);
    for (int x = 0; x < op.imageWidth; ++x) row[x] = src[x] >> 24 ? 0u : (src[x] | 0xFF000000u);
  }
  if (!mirrorX && !mirrorY) return image;
  return image.mirrored(mirrorX, mirrorY);
}

// Blits: any code with a source draws the source; BLACKNESS, WHITENESS and
// PATCOPY fill; other codes read the sheet and are left out.
void Blit(QPainter& p, const RecordedOp& op) {
  QRectF target = Normalised(op.rect);
  if (target.isEmpty()) return;
  if (!op.image.empty() && op.imageWidth > 0 && op.imageHeight > 0) {
    bool srcX = !op.points.empty() && op.points[0].x < 0, srcY = !op.points.empty() && op.points[0].y < 0;
    bool dstX = op.rect.right < op.rect.left, dstY = op.rect.bottom < op.rect.top;
    p.setRenderHint(QPainter::SmoothPixmapTransform, op.stretchMode == HALFTONE);
    p.drawImage(target, ImageOf(op, srcX != dstX, srcY != dstY));
    return;
  }
  switch (op.rop) {
    case BLACKNESS: p.fillRect(target, Qt::black); break;
    case WHITENESS: p.fillRect(target, Qt::white); break;
    case PATCOPY:
      if (op.brush.lbStyle != BS_NULL) p.fillRect(target, Colour(op.brush.lbColor));
      break;
    default: break;
  }
}

void FillRegion(QPainter& p, const RecordedOp& op) {
  for (const RECT& r : op.rects) p.fillRect(Normalised(r), Colour(op.colour));
}

void FrameRect(QPainter& p, const RecordedOp& op) {
  QRectF b = Normalised(op.rect);
  QColor c = Colour(op.colour);
  p.fillRect(QRectF(b.left(), b.top(), b.width(), 1), c);
  p.fillRect(QRectF(b.left(), b.bottom() - 1, b.width(), 1), c);
  p.fillRect(QRectF(b.left(), b.top(), 1, b.height()), c);
  p.fillRect(QRectF(b.right() - 1, b.top(), 1, b.height()), c);
}

// Inverting needs the sheet's colours: only devices that blend can do it.
void InvertRect(QPainter& p, const RecordedOp& op) {
  if (!p.paintEngine() || !p.paintEngine()->hasFeature(QPaintEngine::BlendModes)) return;
  p.setCompositionMode(QPainter::CompositionMode_Difference);
  p.fillRect(Normalised(op.rect), Qt::white);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

}  // namespace

PageReplay::PageReplay() : measure_(CreateCompatibleDC(nullptr)) {}

PageReplay::~PageReplay() {
  SelectObject(measure_, GetStockObject(SYSTEM_FONT));
  for (auto& [key, font] : fonts_) DeleteObject(font);
  DeleteDC(measure_);
}

HFONT PageReplay::FontFor(const LOGFONT& font) {
  std::string key(reinterpret_cast<const char*>(&font), sizeof font);
  auto it = fonts_.find(key);
  if (it == fonts_.end()) it = fonts_.emplace(key, CreateFontIndirect(&font)).first;
  return it->second;
}

// The font is measured by the layer's engine (as the page was laid out) and
// drawn by Qt at the same pixel size, each glyph at its recorded advance.
void PageReplay::Text(QPainter& p, const RecordedOp& op) {
  if (op.points.empty() || op.text.empty()) return;
  SelectObject(measure_, FontFor(op.font));
  gdi::FontEngine& engine = gdi::EngineOf(*gdi::GetDc(measure_));
  const gdi::FontMetrics& m = engine.Metrics();
  std::vector<int> adv(op.text.size());
  int width = 0;
  for (std::size_t i = 0; i < op.text.size(); ++i) {
    adv[i] = i < op.advances.size() ? op.advances[i] : engine.Advance(op.text[i]);
    width += adv[i];
  }
  QFont font(QString::fromStdString(gdi::FaceFamily(op.font)));
  font.setPixelSize(std::max(1, m.height - m.internalLeading));
  font.setWeight(QFont::Weight(std::clamp<int>(m.weight, 1, 1000)));
  font.setItalic(m.italic);
  font.setUnderline(m.underline);
  font.setStrikeOut(m.strikeOut);
  font.setKerning(false);
  if (op.font.lfWidth != 0) {
    int natural = std::max(QFontMetrics(font).averageCharWidth(), 1);
    font.setStretch(std::clamp(int(100.0 * std::abs(op.font.lfWidth) / natural + 0.5), 1, 4000));
  }
  UINT align = op.align;
  int u0 = (align & TA_CENTER) == TA_CENTER ? -width / 2 : (align & TA_RIGHT) ? -width : 0;
  int base = (align & TA_BASELINE) == TA_BASELINE ? 0 : (align & TA_BOTTOM) ? -m.descent : m.ascent;
  p.save();
  if (op.hasRect) p.setClipRect(Normalised(op.rect), p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  p.translate(op.points[0].x, op.points[0].y);
  p.rotate(-double(op.font.lfEscapement % 3600) / 10.0);
  if (op.opaqueBox) p.fillRect(QRectF(u0, base - m.ascent, width, m.ascent + m.descent), Colour(op.bkColor));
  p.setFont(font);
  p.setPen(Colour(op.textColor));
  p.setBackgroundMode(Qt::TransparentMode);  // the box above is the only background
  double x = u0;
  for (std::size_t i = 0; i < op.text.size(); ++i) {
    char32_t c = op.text[i];
    p.drawText(QPointF(x, base), QString::fromUcs4(&c, 1));
    x += adv[i];
  }
  p.restore();
}

void PageReplay::Draw(QPainter& p, const Recording& page) {
  for (const RecordedOp& op : page.ops) {
    SetClip(p, op);
    p.setBackgroundMode(op.bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    p.setBackground(Colour(op.bkColor));
    switch (op.kind) {
      case RecordedOp::Pixel:
        if (!op.points.empty()) p.fillRect(QRectF(op.points[0].x, op.points[0].y, 1, 1), Colour(op.colour));
        break;
      case RecordedOp::Line:
      case RecordedOp::Polyline:
        p.setPen(PenOf(op));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(Points(op, PenOffset(op)));
        break;
      case RecordedOp::Polygon: Polygon(p, op); break;
      case RecordedOp::Rectangle: Box(p, op, false); break;
      case RecordedOp::Ellipse: Box(p, op, true); break;
      case RecordedOp::FillRect: p.fillRect(Normalised(op.rect), Colour(op.colour)); break;
      case RecordedOp::FrameRect: FrameRect(p, op); break;
      case RecordedOp::InvertRect: InvertRect(p, op); break;
      case RecordedOp::FillRegion: FillRegion(p, op); break;
      case RecordedOp::Blit: Blit(p, op); break;
      case RecordedOp::Text: Text(p, op); break;
    }
  }
  p.setClipping(false);
}

}  // namespace plat::print

HBITMAP plat::test::PaintPrintedPage(const Recording& page) {
  EnsureFontEngine();
  int w = std::max(page.caps.horzRes, 1), h = std::max(page.caps.vertRes, 1);
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    print::PageReplay().Draw(painter, page);
  }
  std::vector<std::uint32_t> bits(std::size_t(w) * std::size_t(h));
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) bits[std::size_t(y) * std::size_t(w) + std::size_t(x)] = row[x] & 0xFFFFFFu;
  }
  return CreateBitmap(w, h, 1, 32, bits.data());
}

