// Fonts through Qt's font engine: faces mapped onto the installed Liberation
// (or DejaVu) families, glyph masks without antialiasing cached per font and
// character, and text drawn by this renderer into the DC's surface.
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

#include "platform/gdi/text_internal.h"

namespace plat::gdi {
namespace {

// Creates fonts, measures text and draws it. EngineOf turns the font selected in a DC into a
// device-pixel height and width and finds the QtFontEngine for that pair, kept with the font
// object, so metrics, advances and glyph masks are reused by later calls at that size. ExtTextOut
// maps its logical arguments to device pixels, decodes the bytes and passes the run to DrawRun,
// which either records it or paints it. The measuring calls use the same engines and convert the
// results back to logical units. Painted lines are also reported to one process-wide observer.
std::string Lower(const char* s) {
  std::string r(s);
  for (char& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// The first answer for a family is kept for the rest of the process, so a font added after that is
// not noticed.
bool Installed(const QString& family) {
  static std::map<QString, bool> known;
  auto it = known.find(family);
  if (it == known.end()) it = known.emplace(family, QFontDatabase::hasFamily(family)).first;
  return it->second;
}

// The installed family standing in for a face: the classic faces by name,
// others by pitch and family.
QString FamilyFor(const LOGFONT& lf) {
  static const std::map<std::string, int> byName = {
      {"ms sans serif", 0}, {"arial", 0}, {"helv", 0}, {"system", 0}, {"ms shell dlg", 0},
      {"courier new", 1},  {"courier", 1}, {"fixedsys", 1},
      {"ms serif", 2},      {"times new roman", 2}};
  int kind = 0;
  // The keys are lower case, so the name is lowered first. A name found here wins over the pitch
  // and family bits.
  auto it = byName.find(Lower(lf.lfFaceName));
  if (it != byName.end()) {
    kind = it->second;
  } else {
    // The high four bits hold the family and the low two the pitch. FF_ROMAN is tested first, so a
    // roman face with FIXED_PITCH gives 2, the serif family, and not 1.
    BYTE family = lf.lfPitchAndFamily & 0xF0, pitch = lf.lfPitchAndFamily & 3;
    kind = family == FF_ROMAN ? 2 : family == FF_MODERN || pitch == FIXED_PITCH ? 1 : 0;
  }
  // Both tables are indexed by kind, so their order must match the numbers in byName: 0 sans, 1
  // mono, 2 serif.
  static const char* liberation[3] = {"Liberation Sans", "Liberation Mono", "Liberation Serif"};
  static const char* dejavu[3] = {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"};
  return Installed(liberation[kind]) ? QString(liberation[kind]) : QString(dejavu[kind]);
}

// One face at one device size. The constructor settles font_ completely before anything is cached;
// changing font_ later would leave metrics_, advances_ and glyphs_ describing another font.
class QtFontEngine : public FontEngine {
 public:
  // A positive height is a cell height, a negative one an em size, and zero means a 13-pixel cell.
  // A width of zero keeps the natural proportions.
  QtFontEngine(const LOGFONT& lf, int height, int width) {
    // Must come before any other font call, because Qt's font database needs an application
    // object.
    EnsureFontEngine();
    font_.setFamily(FamilyFor(lf));
    font_.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias |
                                                QFont::NoFontMerging));
    font_.setHintingPreference(QFont::PreferFullHinting);
    font_.setKerning(false);
    // Zero or less means no preference and becomes normal weight; 1000 is the largest weight Qt
    // accepts.
    int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::min<int>(lf.lfWeight, 1000);
    font_.setWeight(QFont::Weight(weight));
    font_.setItalic(lf.lfItalic != 0);
    // Cell height: the largest pixel size whose ascent + descent fits, the
    // rest given to the ascent as internal leading.
    int cell = height == 0 ? 13 : height;
    int em = cell < 0 ? -cell : cell;
    // The upper limit also bounds the shrinking loop below and the size of the glyph images.
    em = std::clamp(em, 1, 4000);
    SetSize(em);
    // Only a cell height shrinks the em; a negative height is already the em size. If a 16-pixel
    // em gives 15 + 4 = 19 for a cell of 16, the size drops a pixel at a time until the sum is at
    // most 16, or the em reaches 1.
    if (cell > 0)
      while (em > 1 && QFontMetrics(font_).ascent() + QFontMetrics(font_).descent() > cell) SetSize(--em);
    if (width != 0) {
      // Measured after the size is final, since the stretch is a percentage of the natural width:
      // 9 wanted over 6 natural gives 150. The minimum of 1 prevents a division by zero.
      int natural = std::max(QFontMetrics(font_).averageCharWidth(), 1);
      font_.setStretch(std::clamp(int(std::lround(100.0 * std::abs(width) / natural)), 1, 4000));
    }
    QFontMetrics fm(font_);
    FontMetrics& m = metrics_;
    m.descent = fm.descent();
    // For a cell of 16 where the font has ascent 12 and descent 3, the height is 16 and the ascent
    // becomes 13, so ascent + descent equals the height exactly.
    m.height = cell > 0 ? cell : fm.ascent() + fm.descent();
    m.ascent = m.height - m.descent;
    m.internalLeading = std::max(m.height - em, 0);
    m.externalLeading = std::max(fm.leading(), 0);
    // A requested width is reported as asked, not as measured after the stretch was rounded.
    m.aveWidth = width != 0 ? std::abs(width) : fm.averageCharWidth();
    m.maxWidth = fm.maxWidth();
    m.weight = weight;
    m.underlinePos = std::max(fm.underlinePos(), 1);
    m.strikeOutPos = fm.strikeOutPos();
    m.lineWidth = std::max(fm.lineWidth(), 1);
    m.italic = lf.lfItalic != 0;
    m.underline = lf.lfUnderline != 0;
    m.strikeOut = lf.lfStrikeOut != 0;
    m.fixedPitch = QFontInfo(font_).fixedPitch();
  }

  const FontMetrics& Metrics() const override { return metrics_; }

  // Measures each character alone and once. The conversion through fromUcs4 also handles
  // characters above U+FFFF, which take two QChars.
  int Advance(char32_t c) override {
    auto it = advances_.find(c);
    if (it != advances_.end()) return it->second;
    int a = QFontMetrics(font_).horizontalAdvance(QString::fromUcs4(&c, 1));
    advances_.emplace(c, a);
    return a;
  }

  // Draws the character black on white into a scratch image, finds the bounding box of the dark
  // pixels and keeps only that part as a mask. The returned reference stays valid while other
  // glyphs are added, since unordered_map does not move its elements.
  const Glyph& Ink(char32_t c) override {
    auto it = glyphs_.find(c);
    if (it != glyphs_.end()) return it->second;
    // The entry is made before drawing, so a character without ink, such as a space, is cached too
    // and not drawn again.
    Glyph& g = glyphs_[c];
    // The margin on each side catches ink that overhangs the cell. With height 16 and advance 8,
    // pad is 18 and the image 44 x 52.
    int pad = metrics_.height + 2, adv = Advance(c);
    int w = adv + 2 * pad, h = metrics_.height + 2 * pad;
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      // The inner block ends the painter before the image's pixels are read.
      QPainter p(&image);
      p.setRenderHint(QPainter::TextAntialiasing, false);
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setFont(font_);
      p.setPen(Qt::black);
      p.drawText(QPointF(pad, pad + metrics_.ascent), QString::fromUcs4(&c, 1));
    }
    // The box starts inside out, so x1 still being -1 after the scan means that no pixel was dark.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < w; ++x)
        if (qGray(row[x]) < 128) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return g;
    // Offsets are from the pen position and the baseline. With pad 18 and ascent 13 the baseline
    // is at row 31, so ink starting at row 22 has top -9.
    g.left = x0 - pad;
    g.top = y0 - (pad + metrics_.ascent);
    g.w = x1 - x0 + 1;
    g.h = y1 - y0 + 1;
    g.ink.resize(std::size_t(g.w) * std::size_t(g.h));
    for (int y = 0; y < g.h; ++y) {
      auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y0 + y));
      for (int x = 0; x < g.w; ++x) g.ink[std::size_t(y * g.w + x)] = qGray(row[x0 + x]) < 128;
    }
    return g;
  }

 private:
  void SetSize(int px) { font_.setPixelSize(px); }
  QFont font_;
  FontMetrics metrics_{};
  std::unordered_map<char32_t, int> advances_;
  std::unordered_map<char32_t, Glyph> glyphs_;
};

// "MS Sans Serif" and "MS Serif" were bitmap faces whose smallest cell is
// 13 pixels; smaller cell heights are drawn and measured at 13, so that
// they can be read.
int BitmapFaceCell(const LOGFONT& lf, int height) {
  const std::string face = Lower(lf.lfFaceName);
  const bool bitmapFace = face == "ms sans serif" || face == "ms serif";
  // Only positive cell heights are raised: 8 becomes 13, while 0 and em sizes such as -8 pass
  // unchanged.
  return bitmapFace && height >= 1 && height <= 12 ? 13 : height;
}

}  // namespace

// The engines of one font object, keyed by signed device height and device width. Face, weight and
// style need no place in the key because the map belongs to a single font. Height 13 and -13 are
// different entries, one a cell and the other an em.
struct FontEngineData {
  std::map<std::pair<int, int>, std::unique_ptr<QtFontEngine>> bySize;
};

FontObj::FontObj() : Object(Kind::Font), engine(std::make_unique<FontEngineData>()) {}
// Defined after FontEngineData is complete, which destroying the engines requires.
FontObj::~FontObj() = default;

FontEngine& EngineOf(DcObj& dc) {
  FontObj& f = FontOf(dc);
  int h = int(std::clamp<std::int64_t>(ScaleY(dc.s, f.log.lfHeight), -4000, 4000));
  // A height that scales down to nothing becomes one pixel, since zero would select the default
  // cell of 13.
  if (f.log.lfHeight != 0 && h == 0) h = f.log.lfHeight < 0 ? -1 : 1;
  // The sign tells an em size from a cell height, so it is taken from the font again: a flipped y
  // axis would turn -12 into 12.
  if (f.log.lfHeight < 0) h = -std::abs(h);
  if (f.log.lfHeight > 0) h = std::abs(h);
  // Applied after scaling, so the 13-pixel minimum holds in device pixels whatever the mapping.
  h = BitmapFaceCell(f.log, h);
  int w = int(std::clamp<std::int64_t>(std::abs(ScaleX(dc.s, f.log.lfWidth)), 0, 4000));
  // The engine is built on first use of this size. It is held by pointer, so references to it
  // survive growth of the map.
  auto& slot = f.engine->bySize[{h, w}];
  if (!slot) slot = std::make_unique<QtFontEngine>(f.log, h, w);
  return *slot;
}

std::string FaceFamily(const LOGFONT& font) { return FamilyFor(font).toStdString(); }

// Adds the same advances that DrawRun uses when it gets no explicit ones, so measured and drawn
// widths agree.
int TextWidth(FontEngine& f, const std::u32string& s) {
  int w = 0;
  for (char32_t c : s) w += f.Advance(c);
  return w;
}

namespace {

// Holds the one observer and returns it by reference so that SetTextObserver can replace it. An
// empty function means no reporting.
std::function<void(const plat::test::TextOutput&)>& TextObserver() {
  static std::function<void(const plat::test::TextOutput&)> observer;
  return observer;
}

// Tells the observer the box [x0, x1) x [y0, y1) of the line s, within bounds.
void ReportText(const DcObj& dc, const std::u32string& s, std::int64_t x0, std::int64_t y0, std::int64_t x1,
                std::int64_t y1, const RECT& bounds) {
  auto& observer = TextObserver();
  if (!observer) return;
  // Clipping is done in 64 bits before narrowing, so far-off positions do not wrap.
  RECT box{Clamp32(std::max<std::int64_t>(x0, bounds.left)), Clamp32(std::max<std::int64_t>(y0, bounds.top)),
           Clamp32(std::min<std::int64_t>(x1, bounds.right)), Clamp32(std::min<std::int64_t>(y1, bounds.bottom))};
  if (box.left >= box.right || box.top >= box.bottom) return;
  observer(plat::test::TextOutput{static_cast<HDC>(dc.handle), box, dc.s.textColor, s});
}

}  // namespace

// Takes x, y, advances and clip in device pixels. The run is first laid out as horizontal pieces
// of ink in an unrotated frame, then painted directly or through the inverse rotation. A null clip
// means the painter's bounds alone apply.
void DrawRun(DcObj& dc, std::int64_t x, std::int64_t y, const std::u32string& s,
             const std::vector<int>* advances, UINT align, const RECT* clip, bool opaqueBox) {
  // A recording DC keeps the arguments before alignment and layout; nothing is painted and the
  // observer is not called.
  if (Recorded(dc)) {
    plat::RecordedOp op;
    op.kind = plat::RecordedOp::Text;
    op.points = {POINT{Clamp32(x), Clamp32(y)}};
    op.text = s;
    if (advances) op.advances = *advances;
    op.align = align;
    op.opaqueBox = opaqueBox;
    op.hasRect = clip != nullptr;
    if (clip) op.rect = *clip;
    Record(dc, op);
    return;
  }
  Painter out(dc);
  if (!out.Ok()) return;
  FontEngine& f = EngineOf(dc);
  const FontMetrics& m = f.Metrics();
  std::vector<int> adv(s.size());
  int width = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Characters past the end of the given advances fall back to the font's own.
    adv[i] = advances && i < advances->size() ? (*advances)[i] : f.Advance(s[i]);
    width += adv[i];
  }
  // Unrotated frame: u along the baseline, v downwards, origin at the reference point.
  int u0 = (align & TA_CENTER) == TA_CENTER ? -width / 2 : (align & TA_RIGHT) ? -width : 0;
  // Offset of the baseline from the reference point: with ascent 13, top-aligned text has it 13
  // rows below. TA_BASELINE contains the TA_BOTTOM bit, as TA_CENTER contains that of TA_RIGHT, so
  // the full mask must be tested first.
  int base = (align & TA_BASELINE) == TA_BASELINE ? 0 : (align & TA_BOTTOM) ? -m.descent : m.ascent;
  // The ink and the box, as runs of the unrotated frame.
  struct Run {
    // Row v, from u0 up to but not including u1.
    int v, u0, u1;
  };
  std::vector<Run> ink;
  int pen = u0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto& g = f.Ink(s[i]);
    for (int gy = 0; gy < g.h; ++gy)
      for (int gx = 0; gx < g.w; ++gx)
        if (g.ink[std::size_t(gy * g.w + gx)]) {
          int u = pen + g.left + gx, v = base + g.top + gy;
          // A pixel directly right of the last run extends it: pixels 5, 6 and 7 of a row become
          // one run from 5 to 8.
          if (!ink.empty() && ink.back().v == v && ink.back().u1 == u) ++ink.back().u1;
          else ink.push_back(Run{v, u, u + 1});
        }
    // The pen moves by the advance, not by the ink's width, so neighbouring glyphs may overlap or
    // leave gaps.
    pen += adv[i];
  }
  for (int k = 0; k < 2; ++k) {
    bool on = k == 0 ? m.underline : m.strikeOut;
    if (!on || width == 0) continue;
    // The underline lies below the baseline and the strike-out position is measured upwards from
    // it, hence the minus sign.
    int v0 = base + (k == 0 ? m.underlinePos : -m.strikeOutPos);
    for (int t = 0; t < m.lineWidth; ++t) ink.push_back(Run{v0 + t, u0, u0 + width});
  }
  FontObj& font = FontOf(dc);
  // Tenths of a degree, counter-clockwise. The remainder keeps the sign in C++, so -900 is brought
  // to 2700.
  int esc = int(font.log.lfEscapement % 3600);
  if (esc < 0) esc += 3600;
  double cs = 1, sn = 0;
  // Right angles get exact factors, since the computed cosine of 90 degrees is not exactly zero.
  if (esc == 900) cs = 0, sn = 1;
  else if (esc == 1800) cs = -1, sn = 0;
  else if (esc == 2700) cs = 0, sn = -1;
  else if (esc != 0) {
    double a = esc * M_PI / 1800.0;
    cs = std::cos(a);
    sn = std::sin(a);
  }
  RECT bounds = out.Bounds();
  if (clip) {
    bounds.left = std::max(bounds.left, clip->left);
    bounds.top = std::max(bounds.top, clip->top);
    bounds.right = std::min(bounds.right, clip->right);
    bounds.bottom = std::min(bounds.bottom, clip->bottom);
  }
  std::uint32_t fg = out.Value(dc.s.textColor), bg = out.Value(dc.s.bkColor);
  int boxTop = base - m.ascent, boxBottom = base + m.descent;
  if (esc == 0) {
    // Clips in 64 bits first; only coordinates already inside the bounds are narrowed to int.
    auto span = [&](std::int64_t yy, std::int64_t a, std::int64_t b, std::uint32_t v) {
      if (yy < bounds.top || yy >= bounds.bottom) return;
      a = std::max<std::int64_t>(a, bounds.left);
      b = std::min<std::int64_t>(b, bounds.right);
      if (a < b) out.Span(int(yy), int(a), int(b), v, R2_COPYPEN);
    };
    // The background goes first, because the ink is painted over it.
    if (opaqueBox)
      for (int v = boxTop; v < boxBottom; ++v) span(y + v, x + u0, x + u0 + width, bg);
    for (auto& r : ink) span(y + r.v, x + r.u0, x + r.u1, fg);
    if (TextObserver()) {
      // The cell, widened by ink that overhangs it; a line that inks nothing
      // inside the bounds is not reported.
      int left = u0, right = u0 + width, top = boxTop, bottom = boxBottom;
      bool inks = false;
      for (auto& r : ink) {
        left = std::min(left, r.u0), right = std::max(right, r.u1);
        top = std::min(top, r.v), bottom = std::max(bottom, r.v + 1);
        inks = inks || (y + r.v >= bounds.top && y + r.v < bounds.bottom && x + r.u1 > bounds.left &&
                        x + r.u0 < bounds.right);
      }
      if (inks) ReportText(dc, s, x + left, y + top, x + right, y + bottom, bounds);
    }
    return;
  }
  // Rotated: each device pixel takes the unrotated pixel under its centre.
  std::map<int, std::vector<std::pair<int, int>>> rows;
  // Grouped by row, so that inkAt searches only the runs of one row for each device pixel.
  for (auto& r : ink) rows[r.v].push_back({r.u0, r.u1});
  auto inkAt = [&](int u, int v) {
    auto it = rows.find(v);
    if (it == rows.end()) return false;
    for (auto& [a, b] : it->second)
      if (u >= a && u < b) return true;
    return false;
  };
  double cu[4] = {double(u0), double(u0 + width), double(u0), double(u0 + width)};
  double cv[4] = {double(boxTop - 2), double(boxTop - 2), double(boxBottom + 2), double(boxBottom + 2)};
  double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300;
  for (int i = 0; i < 4; ++i) {
    // Rotates a corner into device space, where y grows downwards. At 900, u = 10 on the baseline
    // lands at dx 0, dy -10, so the text climbs.
    double dx = cu[i] * cs + cv[i] * sn, dy = -cu[i] * sn + cv[i] * cs;
    xmin = std::min(xmin, dx), xmax = std::max(xmax, dx);
    ymin = std::min(ymin, dy), ymax = std::max(ymax, dy);
  }
  // Rounds outwards with a pixel to spare, then clips. Text wholly outside gives an empty range
  // and the loops below do not run.
  std::int64_t ya = std::max<std::int64_t>(y + std::int64_t(std::floor(ymin)) - 1, bounds.top);
  std::int64_t yb = std::min<std::int64_t>(y + std::int64_t(std::ceil(ymax)) + 1, bounds.bottom);
  std::int64_t xa = std::max<std::int64_t>(x + std::int64_t(std::floor(xmin)) - 1, bounds.left);
  std::int64_t xb = std::min<std::int64_t>(x + std::int64_t(std::ceil(xmax)) + 1, bounds.right);
  if (!ink.empty()) ReportText(dc, s, xa, ya, xb, yb, bounds);
  for (std::int64_t py = ya; py < yb; ++py)
    for (std::int64_t px = xa; px < xb; ++px) {
      // Going from device pixels back to the text leaves no holes, which rotating each ink pixel
      // forward could. At 900 the pixel at offset (0, -10) has its centre at (0.5, -9.5) and takes
      // u 9, v 0.
      double dx = double(px - x) + 0.5, dy = double(py - y) + 0.5;
      int u = int(std::floor(dx * cs - dy * sn)), v = int(std::floor(dx * sn + dy * cs));
      if (inkAt(u, v)) out.Pixel(px, py, fg, R2_COPYPEN);
      else if (opaqueBox && u >= u0 && u < u0 + width && v >= boxTop && v < boxBottom)
        out.Pixel(px, py, bg, R2_COPYPEN);
    }
}

}  // namespace plat::gdi

using namespace plat::gdi;

void plat::test::SetTextObserver(std::function<void(const TextOutput&)> observer) {
  plat::gdi::TextObserver() = std::move(observer);
}

// Does nothing when an application object exists already, so it can be called before each use of
// fonts.
void plat::EnsureFontEngine() {
  if (QCoreApplication::instance()) return;
  // A widget application, so that windows can still be made later in the
  // process; it serves text as well as a plain GUI application does.
  static int argc = 1;
  static char name[] = "kalmo";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  // Qt takes the user's locale; the program's numbers stay in the C locale.
  std::setlocale(LC_NUMERIC, "C");
}

// Copies the description and builds no engine; that waits until EngineOf knows the DC's scale.
HFONT CreateFontIndirect(const LOGFONT* log) {
  if (!log) return nullptr;
  auto f = std::make_unique<FontObj>();
  f->log = *log;
  // A caller may fill the whole array without a terminator, and later reads of the name would then
  // run past it.
  f->log.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(Register(std::move(f)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                 DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                 DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR face) {
  LOGFONT lf{height, width, escapement, orientation, weight, BYTE(italic), BYTE(underline),
             BYTE(strikeOut), BYTE(charSet), BYTE(outPrecision), BYTE(clipPrecision),
             BYTE(quality), BYTE(pitchAndFamily), {}};
  // Copies one byte less than the array holds; the rest of lf is zeroed, so the name stays
  // terminated.
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

BOOL GetTextMetrics(HDC h, TEXTMETRIC* out) {
  DcObj* dc = GetDc(h);
  if (!dc || !out) return FALSE;
  const FontMetrics& m = EngineOf(*dc).Metrics();
  // Metrics are reported in logical units of the DC.
  auto ly = [&](int v) { return int(UnscaleY(dc->s, v)); };
  auto lx = [&](int v) { return int(UnscaleX(dc->s, v)); };
  *out = TEXTMETRIC{};
  // Magnitudes are reported, because a mapping with a flipped axis gives negative values.
  out->tmHeight = std::abs(ly(m.height));
  out->tmAscent = std::abs(ly(m.ascent));
  out->tmDescent = std::abs(ly(m.descent));
  out->tmInternalLeading = std::abs(ly(m.internalLeading));
  out->tmExternalLeading = std::abs(ly(m.externalLeading));
  out->tmAveCharWidth = std::abs(lx(m.aveWidth));
  out->tmMaxCharWidth = std::abs(lx(m.maxWidth));
  out->tmWeight = m.weight;
  out->tmDigitizedAspectX = out->tmDigitizedAspectY = 96;
  out->tmFirstChar = 0x20;
  out->tmLastChar = 0xFF;
  out->tmDefaultChar = 0x1F;
  out->tmBreakChar = 0x20;
  out->tmItalic = m.italic;
  out->tmUnderlined = m.underline;
  out->tmStruckOut = m.strikeOut;
  // As in the original, the low bit is set for variable pitch.
  out->tmPitchAndFamily = BYTE((m.fixedPitch ? 0 : 1) | (FontOf(*dc).log.lfPitchAndFamily & 0xF0));
  out->tmCharSet = FontOf(*dc).log.lfCharSet;
  return TRUE;
}

// A count of zero is valid even with null text and yields width 0 with the full cell height. The
// font's escapement does not affect the result.
BOOL GetTextExtentPoint32(HDC h, LPCSTR text, int count, SIZE* out) {
  DcObj* dc = GetDc(h);
  if (!dc || !out || count < 0 || (!text && count > 0)) return FALSE;
  FontEngine& f = EngineOf(*dc);
  // The count is in bytes, but the width is summed over decoded characters.
  int w = TextWidth(f, DecodeText(text, count));
  int hgt = f.Metrics().height;
  w = int(std::abs(UnscaleX(dc->s, w)));
  hgt = int(std::abs(UnscaleY(dc->s, hgt)));
  *out = SIZE{w, hgt};
  return TRUE;
}
BOOL GetTextExtentPoint(HDC h, LPCSTR text, int count, SIZE* out) {
  return GetTextExtentPoint32(h, text, count, out);
}

// Gives the face name asked for, not the installed family used in its place. For "Arial" a null
// buffer returns 6, terminator included; a large one returns 5, and a buffer of 4 receives "Ari"
// and returns 3.
int GetTextFace(HDC h, int size, LPSTR out) {
  DcObj* dc = GetDc(h);
  if (!dc) return 0;
  const char* face = FontOf(*dc).log.lfFaceName;
  if (!*face) face = "System";
  int n = int(std::strlen(face));
  if (!out) return n + 1;
  if (size <= 0) return 0;
  int k = std::min(n, size - 1);
  std::memcpy(out, face, std::size_t(k));
  out[k] = 0;
  return k;
}

// Fills the opaque rectangle, draws the run, then moves the current position if TA_UPDATECP is
// set. The rectangle is handled before the text so that the text lies on top.
BOOL ExtTextOut(HDC h, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int* dx) {
  DcObj* dc = GetDc(h);
  if (!dc || (!text && count > 0)) return FALSE;
  RECT box{};
  if (rect) {
    POINT p[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    LPtoDP(h, p, 2);
    // The corners are sorted because a flipped axis can swap them.
    box = RECT{std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x),
               std::max(p[0].y, p[1].y)};
    if ((options & ETO_OPAQUE) && Recorded(*dc)) {
      plat::RecordedOp op;
      op.kind = plat::RecordedOp::FillRect;
      op.rect = box;
      op.colour = ResolvedColor(*dc, dc->s.bkColor);
      Record(*dc, op);
    } else if (options & ETO_OPAQUE) {
      Painter out(*dc);
      if (out.Ok())
        out.Fill(RegionData::FromRect(box.left, box.top, box.right, box.bottom),
                 out.Value(dc->s.bkColor), R2_COPYPEN);
    }
  }
  // Comes after the fill, so a call without text can be used just to paint the rectangle.
  if (count == 0) return TRUE;
  std::u32string s = DecodeText(text, int(count));
  std::vector<int> adv;
  // Scales the logical spacing to device pixels, one entry per decoded character, never reading
  // past the count entries of dx.
  if (dx)
    for (std::size_t i = 0; i < s.size() && i < count; ++i) adv.push_back(int(ScaleX(dc->s, dx[i])));
  UINT align = dc->s.textAlign;
  std::int64_t px = MapX(dc->s, x), py = MapY(dc->s, y);
  // With TA_UPDATECP the current position replaces x and y.
  if (align & TA_UPDATECP) {
    px = MapX(dc->s, dc->s.pos.x);
    py = MapY(dc->s, dc->s.pos.y);
  }
  bool clipped = rect && (options & ETO_CLIPPED);
  // A rectangle already filled with the background colour needs no second background behind the
  // cells.
  bool opaque = dc->s.bkMode == OPAQUE && !(rect && (options & ETO_OPAQUE));
  DrawRun(*dc, px, py, s, dx ? &adv : nullptr, align & ~UINT(TA_UPDATECP), clipped ? &box : nullptr,
          opaque);
  // DrawRun does not move the position, so the same advances are added up here and converted back
  // to logical units.
  if (align & TA_UPDATECP) {
    int w = 0;
    if (dx) for (int a : adv) w += a;
    else w = TextWidth(EngineOf(*dc), s);
    dc->s.pos.x += int(UnscaleX(dc->s, w));
  }
  return TRUE;
}

BOOL TextOut(HDC h, int x, int y, LPCSTR text, int count) {
  // Rejected before the cast, which would turn -1 into a count of over four billion.
  if (count < 0) return FALSE;
  return ExtTextOut(h, x, y, 0, nullptr, text, UINT(count), nullptr);
}
