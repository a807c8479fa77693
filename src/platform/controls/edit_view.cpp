/*
 * Splits text into shown lines and converts between byte positions and pixels on a line. Lay
 * builds the lines, LineOf then finds the one holding a position, and XOf and PositionAt map
 * between a position and an x on that line. They share CharLength and Advance, so wrapping, caret
 * and mouse agree on character sizes. No state is kept, so lines must be laid again when text,
 * width or measure changes.
 */
#include "platform/controls/edit_view.h"

#include <algorithm>

namespace plat::ctl::editview {

namespace {

bool LineBreakAt(std::string_view t, std::size_t at) {
  return at + 1 < t.size() && t[at] == '\r' && t[at + 1] == '\n';
}

// Advance of the character at `at` drawn at x (tabs reach the next stop).
int Advance(std::string_view t, std::size_t at, std::size_t len, int x, const Measure& m) {
  // With tabWidth 48, a tab at x 50 advances 46, to 96; one exactly on a stop goes a full 48
  // further.
  if (t[at] == '\t') {
    int stop = std::max(1, m.tabWidth);
    return (x / stop + 1) * stop - x;
  }
  return m.width(t.data() + at, len);
}

}  // namespace

std::size_t CharLength(std::string_view t, std::size_t at, bool utf8) {
  if (at >= t.size()) return 0;
  if (!utf8) return 1;
  auto c = static_cast<unsigned char>(t[at]);
  // A stray continuation byte counts as one byte and a cut-off sequence ends with the text, so
  // loops over malformed text still move forward.
  std::size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  return std::min(n, t.size() - at);
}

std::size_t Next(std::string_view t, std::size_t at, bool utf8) {
  if (at >= t.size()) return t.size();
  return at + (LineBreakAt(t, at) ? 2 : CharLength(t, at, utf8));
}

std::size_t Previous(std::string_view t, std::size_t at, bool utf8) {
  at = std::min(at, t.size());
  if (at == 0) return 0;
  if (at >= 2 && LineBreakAt(t, at - 2)) return at - 2;
  std::size_t p = at - 1;
  if (utf8)
    while (p > 0 && (static_cast<unsigned char>(t[p]) & 0xC0) == 0x80) --p;
  return p;
}

std::vector<Line> Lay(std::string_view t, int wrapWidth, const Measure& m) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (true) {
    // Empty text, or text after a final CR LF, still yields an empty line, which gives the caret a
    // place.
    std::size_t brk = t.find("\r\n", start);
    std::size_t end = brk == std::string_view::npos ? t.size() : brk;
    std::size_t from = start;
    while (wrapWidth > 0) {
      int x = 0;
      std::size_t at = from, blankEnd = std::string_view::npos;
      while (at < end) {
        std::size_t len = CharLength(t, at, m.utf8);
        int w = Advance(t, at, len, x, m);
        // Blanks may run past the width. With width 3 and characters 1 wide, "ab cd" gives [0, 3)
        // and [3, 5).
        if (x + w > wrapWidth && t[at] != ' ') break;
        x += w;
        at += len;
        if (t[at - 1] == ' ' && (at == end || t[at] != ' ')) blankEnd = at;
      }
      if (at >= end) break;
      // Without a blank the cut falls at the first character that did not fit, but at least one
      // character is taken; otherwise a width narrower than one character would loop forever.
      std::size_t cut = blankEnd != std::string_view::npos ? blankEnd
                                                           : std::max(at, from + CharLength(t, from, m.utf8));
      lines.push_back({from, cut});
      from = cut;
    }
    lines.push_back({from, end});
    if (brk == std::string_view::npos) break;
    start = brk + 2;
  }
  return lines;
}

int LineOf(const std::vector<Line>& lines, std::size_t pos) {
  auto it = std::upper_bound(lines.begin(), lines.end(), pos,
                             [](std::size_t p, const Line& l) { return p < l.start; });
  return std::max(0, int(it - lines.begin()) - 1);
}

int XOf(std::string_view t, const Line& line, std::size_t pos, const Measure& m) {
  int x = 0;
  for (std::size_t at = line.start; at < std::min(pos, line.end);) {
    std::size_t len = CharLength(t, at, m.utf8);
    if (at + len > pos) break;  // inside a character: at its start
    x += Advance(t, at, len, x, m);
    at += len;
  }
  return x;
}

int Width(std::string_view t, const Line& line, const Measure& m) { return XOf(t, line, line.end, m); }

std::size_t PositionAt(std::string_view t, const Line& line, int x, const Measure& m) {
  int left = 0;
  for (std::size_t at = line.start; at < line.end;) {
    std::size_t len = CharLength(t, at, m.utf8);
    int w = Advance(t, at, len, left, m);
    // The midpoint of the character decides: at width 7 from left 0, x 3 gives its start and x 4
    // moves on.
    if (x < left + (w + 1) / 2) return at;
    left += w;
    at += len;
  }
  return line.end;
}

}  // namespace plat::ctl::editview
