// DrawText: lines at LF or CR LF, word breaks, tab expansion, mnemonic
// prefixes, alignment in the rectangle and the measuring form.
#include <algorithm>
#include <cstring>

#include "platform/gdi/text_internal.h"

namespace plat::gdi {
namespace {

// Splits text into paragraphs, wraps them to the rectangle's width and resolves the '&' prefixes,
// then either measures the resulting lines or draws them. One encoding decision, made over the
// whole text, serves every later decode. Layout measures in device pixels, so the rectangle is
// converted before wrapping and results are converted back at the end. The drawing loop repeats
// Layout::Width's tab arithmetic, and the two must stay in step or alignment will disagree with
// what is drawn.
struct Line {
  std::string text;  // program bytes, prefixes resolved
  int mnemonic = -1;  // byte index of the underlined character
};

// Removes the '&' prefixes: "&&" is one '&', "&x" underlines x.
Line StripPrefix(const std::string& s, bool prefix) {
  Line l;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (prefix && s[i] == '&' && i + 1 < s.size()) {
      ++i;
      // The index is taken before the character is appended, so it points at that character:
      // "a&&b&c" gives "a&bc" with mnemonic 3. A later prefix overwrites an earlier one, leaving
      // one underline per line.
      if (s[i] != '&') l.mnemonic = int(l.text.size());
    } else if (prefix && s[i] == '&') {
      // A lone '&' at the very end has nothing to underline and is dropped.
      continue;
    }
    l.text += s[i];
  }
  return l;
}

class Layout {
 public:
  Layout(DcObj& dc, UINT format, bool utf8) : f_(EngineOf(dc)), format_(format), utf8_(utf8) {}

  // Width in device pixels of a line, tabs expanded from the line start.
  int Width(const std::string& s) const {
    int w = 0, tab = 8 * std::max(f_.Metrics().aveWidth, 1);
    std::u32string u = DecodeText(s.data(), int(s.size()), utf8_);
    for (char32_t c : u) {
      // Moves to the next stop strictly beyond w: with an average width of 7 the stops are 56
      // apart, so both 56 and 60 go to 112.
      if (c == '\t' && (format_ & DT_EXPANDTABS)) w = (w / tab + 1) * tab;
      else w += f_.Advance(c);
    }
    return w;
  }

  std::vector<std::string> Break(const std::string& para, int maxWidth) const {
    std::vector<std::string> out;
    if (!(format_ & DT_WORDBREAK) || Width(para) <= maxWidth) return {para};
    std::string line;
    std::size_t i = 0;
    while (i < para.size()) {
      std::size_t end = para.find(' ', i);
      if (end == std::string::npos) end = para.size();
      std::string word = para.substr(i, end - i);
      std::string tryLine = line.empty() ? word : line + " " + word;
      // The test for a non-empty line lets a word wider than maxWidth stand alone and overflow;
      // words are not split.
      if (!line.empty() && Width(tryLine) > maxWidth) {
        out.push_back(line);
        line = word;
      } else {
        line = tryLine;
      }
      i = end + 1;
    }
    out.push_back(line);
    return out;
  }

  FontEngine& f_;
  UINT format_;
  bool utf8_;
};

}  // namespace
}  // namespace plat::gdi

using namespace plat::gdi;

int DrawText(HDC h, LPCSTR text, int count, RECT* rect, UINT format) {
  DcObj* dc = GetDc(h);
  if (!dc || !rect || (!text && count != 0)) return 0;
  // A negative count means the text is null-terminated; null text gets this far only with count 0
  // and becomes an empty string.
  std::string all(text ? text : "", text ? std::size_t(count < 0 ? std::strlen(text) : std::size_t(count)) : 0);
  bool utf8 = IsUtf8Text(all.data(), int(all.size()));
  Layout layout(*dc, format, utf8);
  const FontMetrics& m = layout.f_.Metrics();
  int lineHeight = m.height + ((format & DT_EXTERNALLEADING) ? m.externalLeading : 0);
  // The rectangle in device pixels.
  POINT p[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  LPtoDP(h, p, 2);
  RECT box{p[0].x, p[0].y, p[1].x, p[1].y};
  // At least 1, so an empty or inverted rectangle still wraps, putting each word on its own line.
  int maxWidth = std::max<int>(box.right - box.left, 1);

  // Paragraphs at LF or CR LF; single-line drops the breaks.
  std::vector<std::string> paragraphs;
  if (format & DT_SINGLELINE) {
    std::string s;
    for (char c : all)
      if (c != '\r' && c != '\n') s += c;
    paragraphs.push_back(s);
  } else {
    std::string s;
    for (std::size_t i = 0; i < all.size(); ++i) {
      // A CR without a following LF stays in the text.
      if (all[i] == '\n' || (all[i] == '\r' && i + 1 < all.size() && all[i + 1] == '\n')) {
        if (all[i] == '\r') ++i;
        paragraphs.push_back(s);
        s.clear();
      } else {
        s += all[i];
      }
    }
    // Runs even when s is empty, so "a\n" yields two lines and empty text still measures one line
    // high.
    paragraphs.push_back(s);
  }
  std::vector<Line> lines;
  for (auto& para : paragraphs)
    for (auto& piece : layout.Break(para, maxWidth))
      lines.push_back(StripPrefix(piece, !(format & DT_NOPREFIX)));

  int height = int(lines.size()) * lineHeight;
  int widest = 0;
  for (auto& l : lines) widest = std::max(widest, layout.Width(l.text));
  auto toLogicalY = [&](int v) {
    return int(UnscaleY(dc->s, v));
  };
  if (format & DT_CALCRECT) {
    POINT q[1] = {{box.left + widest, box.top + height}};
    // With word breaks the right edge can grow for an overlong word but does not shrink to the
    // text.
    if (format & DT_WORDBREAK) q[0].x = std::max<LONG>(box.right, box.left + widest);
    DPtoLP(h, q, 1);
    rect->right = q[0].x;
    rect->bottom = q[0].y;
    return toLogicalY(height);
  }
  int top = box.top;
  // Vertical placement applies to single-line text only, and DT_VCENTER wins over DT_BOTTOM.
  if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) top = box.top + (box.bottom - box.top - height) / 2;
  else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM)) top = box.bottom - height;
  const RECT* clip = (format & DT_NOCLIP) ? nullptr : &box;
  bool opaque = dc->s.bkMode == OPAQUE;
  int tab = 8 * std::max(m.aveWidth, 1);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    int w = layout.Width(l.text);
    int x = (format & DT_CENTER) ? box.left + (box.right - box.left - w) / 2
          : (format & DT_RIGHT)  ? box.right - w
                                 : box.left;
    int y = top + int(i) * lineHeight;
    // Tabs become runs of spaces up to the next stop, by explicit advances.
    std::u32string u = DecodeText(l.text.data(), int(l.text.size()), utf8);
    std::vector<int> adv;
    int pos = 0, under = -1, underX = 0;
    // Converts the byte index to a character index by decoding the bytes before it: in UTF-8, a
    // two-byte letter followed by the mnemonic gives byte 2 but character 1.
    int mnemonicChar = l.mnemonic < 0 ? -1 : int(DecodeText(l.text.data(), l.mnemonic, utf8).size());
    for (std::size_t k = 0; k < u.size(); ++k) {
      int a = u[k] == '\t' && (format & DT_EXPANDTABS) ? (pos / tab + 1) * tab - pos
                                                         : layout.f_.Advance(u[k]);
      // Replaced only after the advance is computed, so the tab keeps its width.
      if (u[k] == '\t') u[k] = ' ';
      if (int(k) == mnemonicChar) {
        under = a;
        underX = pos;
      }
      adv.push_back(a);
      pos += a;
    }
    DrawRun(*dc, x, y, u, &adv, TA_LEFT | TA_TOP, clip, opaque);
    // Skips lines without a mnemonic (-1) and characters of zero width.
    if (under > 0) {
      // The mnemonic's underline: one row below the baseline, in the text colour.
      int uy = y + m.ascent + m.underlinePos;
      RECT line{x + underX, uy, x + underX + under, uy + 1};
      if (clip)
        line = RECT{std::max(line.left, clip->left), std::max(line.top, clip->top),
                    std::min(line.right, clip->right), std::min(line.bottom, clip->bottom)};
      if (line.left < line.right && line.top < line.bottom) {
        if (Recorded(*dc)) {
          plat::RecordedOp op;
          op.kind = plat::RecordedOp::FillRect;
          op.rect = line;
          op.colour = ResolvedColor(*dc, dc->s.textColor);
          Record(*dc, op);
        } else if (Painter out(*dc); out.Ok()) {
          out.Fill(RegionData::FromRect(line.left, line.top, line.right, line.bottom),
                   out.Value(dc->s.textColor), R2_COPYPEN);
        }
      }
    }
  }
  // Measured from the rectangle's top, so it includes any offset from vertical placement.
  return toLogicalY(top - box.top + height);
}
