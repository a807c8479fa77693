// The layout of an edit control's text: its shown lines (the lines between
// CR LF, word-wrapped to a width when asked), the x of a position in its
// line and the position nearest an x. Pure computation over a measure, so
// it runs without windows.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace plat::ctl::editview {

// One shown line: bytes [start, end) of the text; end excludes a CR LF.
struct Line {
  std::size_t start, end;
};

// Widths of the text's characters. A character is one byte, or one UTF-8
// sequence when the whole text is UTF-8 (exact bytes such as a path).
struct Measure {
  bool utf8 = false;
  int tabWidth = 48;  // tab stops lie at multiples of this from the line's start
  // Width of the character of len bytes at text + at.
  std::function<int(const char* chars, std::size_t len)> width;
};

std::size_t CharLength(std::string_view text, std::size_t at, bool utf8);
// The character boundary before / after at (CR LF counts as one step).
std::size_t Previous(std::string_view text, std::size_t at, bool utf8);
std::size_t Next(std::string_view text, std::size_t at, bool utf8);

// wrapWidth <= 0: no wrapping. A wrapped line breaks after the last blank
// that fits (blanks after it stay on the line), or inside a word longer
// than the width.
std::vector<Line> Lay(std::string_view text, int wrapWidth, const Measure& m);

// The shown line holding pos (a position at a wrap belongs to the next line).
int LineOf(const std::vector<Line>& lines, std::size_t pos);
// x of pos from the line's start, with tabs expanded.
int XOf(std::string_view text, const Line& line, std::size_t pos, const Measure& m);
int Width(std::string_view text, const Line& line, const Measure& m);
// The character boundary of the line nearest x.
std::size_t PositionAt(std::string_view text, const Line& line, int x, const Measure& m);

}  // namespace plat::ctl::editview
