/*
 * Turns drawings into 32-bit pictures and checks them against a stored PNG and text file. The From
 * functions read a DC, the screen, a window or a DIB into an Image, while a TextBoxes alive during
 * the drawing collects the lines of text the observer reports. Matches either rewrites the stored
 * pair or hands over to Compare, which checks the size, the text lines, the pixels outside the
 * text boxes and last the ink inside them. WriteLines and ReadLines share one row format and must
 * change together. A TextBoxes has to exist before the first text call, or earlier lines are lost.
 */
#include "support/golden.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gdi/gdiclasses.h"
#include "platform/gdi/png.h"
#include "support/update_golden.h"
#include "platform/user/geometry.h"
#include "platform/user/paint.h"
#include "platform/user/screen.h"

namespace golden {
namespace {

// A COLORREF keeps red in its low byte, an Image in bits 16 to 23, so colours are put together
// here rather than cast: Rgb(10, 20, 30) is 0x0A141E.
std::uint32_t Rgb(BYTE r, BYTE g, BYTE b) { return std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b; }

// Entry index of a palette (the default one when null); past the end, the last.
std::uint32_t PaletteColour(HPALETTE palette, unsigned index) {
  if (!palette) palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  // With no buffer the call returns the number of entries. Zero has to leave here, because count -
  // 1 below would wrap round to the largest UINT.
  const UINT count = GetPaletteEntries(palette, 0, 0, nullptr);
  if (count == 0) return 0;
  PALETTEENTRY e{};
  GetPaletteEntries(palette, std::min<UINT>(index, count - 1), 1, &e);
  return Rgb(e.peRed, e.peGreen, e.peBlue);
}

// An entry of the colour table is either a colour or itself an index into a palette, which takes a
// second lookup.
std::uint32_t TableColour(const TDib& dib, HPALETTE palette, unsigned index) {
  const TColor c = dib.GetColor(int(index));
  if (c.IsPaletteIndex()) return PaletteColour(palette, c.Index());
  return Rgb(c.Red(), c.Green(), c.Blue());
}

// row is the start of a scan line and x is not checked against the width, so the caller keeps it
// in range. A depth without a case reads as black.
std::uint32_t DibPixel(const TDib& dib, HPALETTE palette, const unsigned char* row, int x) {
  switch (dib.BitsPixel()) {
    // The leftmost pixel is the highest bit: x = 10 reads row[1] shifted right by 5.
    case 1: return TableColour(dib, palette, (row[x / 8] >> (7 - x % 8)) & 1);
    // An even x is the high half of its byte, an odd x the low half.
    case 4: return TableColour(dib, palette, (row[x / 2] >> (x % 2 ? 0 : 4)) & 15);
    case 8: return TableColour(dib, palette, row[x]);
    case 16: {
      const unsigned v = unsigned(row[2 * x]) | unsigned(row[2 * x + 1]) << 8;
      // Five bits widen to eight by repeating their top three at the bottom, so that both ends of
      // the range are reached: 0 stays 0, 16 becomes 132 and 31 becomes 255, where a plain shift
      // would stop at 248.
      auto five = [](unsigned c) { return BYTE((c & 31) << 3 | (c & 31) >> 2); };
      return Rgb(five(v >> 10), five(v >> 5), five(v));
    }
    case 24: return Rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    case 32: return Rgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    default: return 0;
  }
}

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

bool WriteImage(const std::string& path, const Image& image) {
  return plat::test::WritePng(path, image.pixels.data(), image.width, image.height);
}

// digits is a minimum, not a limit: a value with its top byte set prints eight digits even when
// six are asked for.
std::string Hex(std::uint32_t v, int digits = 6) {
  char s[16];
  std::snprintf(s, sizeof s, "%0*X", digits, unsigned(v));
  return s;
}

// A line of text as the golden's text file keeps it: the colour is the
// COLORREF's flag byte, then red, green and blue.
struct Line {
  RECT box{};
  std::uint32_t colour = 0;
  std::string text;  // UTF-8
};

// The code point's size picks the number of bytes, and each byte after the first carries six bits:
// U+00E9 becomes C3 A9, U+20AC becomes E2 82 AC.
std::string Utf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    const auto u = std::uint32_t(c);
    if (u < 0x80) {
      out += char(u);
    } else if (u < 0x800) {
      out += char(0xC0 | u >> 6), out += char(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
      out += char(0xE0 | u >> 12), out += char(0x80 | (u >> 6 & 0x3F)), out += char(0x80 | (u & 0x3F));
    } else {
      out += char(0xF0 | u >> 18), out += char(0x80 | (u >> 12 & 0x3F)), out += char(0x80 | (u >> 6 & 0x3F));
      out += char(0x80 | (u & 0x3F));
    }
  }
  return out;
}

// Keeps the flag byte and turns the other three round, so the COLORREF 0x000000FF, a plain red,
// becomes 0x00FF0000. Drawn lines take this path both when compared and when written, which keeps
// the two forms equal.
Line LineOf(const plat::test::TextOutput& t) {
  const COLORREF c = t.colour;
  return Line{t.box, (c & 0xFF000000u) | Rgb(GetRValue(c), GetGValue(c), GetBValue(c)), Utf8(t.text)};
}

// The string as one line of the text file: "\\" for a backslash, "\xHH" for
// a control character.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Where char is signed, a UTF-8 byte from 0x80 up is negative and would pass for a control
    // character without the cast.
    const auto u = static_cast<unsigned char>(c);
    // A newline in the string must not end the row, as ReadLines takes one line per row. Doubling
    // the backslash lets Unescape tell a written "\x" from an escape.
    if (c == '\\') out += "\\\\";
    else if (u < 0x20 || u == 0x7F) out += "\\x" + Hex(u, 2);
    else out += c;
  }
  return out;
}

// The inverse of Escaped. A lone backslash or an unfinished "\x" returns false and leaves in out
// what was read before it.
bool Unescape(const std::string& text, std::string* out) {
  out->clear();
  // Each branch leaves k on the last character it used and the loop steps past it: "\x0A" is four
  // characters, hence k += 3. The length tests come first so that no index runs past the end.
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] != '\\') {
      *out += text[k];
    } else if (k + 1 < text.size() && text[k + 1] == '\\') {
      *out += '\\', ++k;
    } else if (k + 3 < text.size() && text[k + 1] == 'x' && std::isxdigit(static_cast<unsigned char>(text[k + 2])) &&
               std::isxdigit(static_cast<unsigned char>(text[k + 3]))) {
      *out += char(std::stoi(text.substr(k + 2, 2), nullptr, 16)), k += 3;
    } else {
      return false;
    }
  }
  return true;
}

std::string Described(const Line& line) {
  std::ostringstream s;
  s << '"' << line.text << "\" at (" << line.box.left << ", " << line.box.top << ", " << line.box.right << ", "
    << line.box.bottom << ")";
  return s.str();
}

// The golden's lines of text; false with why set when the file is missing or
// a line does not read.
bool ReadLines(const std::string& path, std::vector<Line>* lines, std::string* why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *why = "no text file " + path;
    return false;
  }
  int number = 0;
  for (std::string row; std::getline(in, row);) {
    ++number;
    Line line;
    // %x writes an unsigned int, so the colour is scanned into one and copied to the fixed-width
    // field once the row is accepted.
    unsigned colour = 0;
    int end = 0;
    // %n stores the characters used so far and does not count towards the 5. In "4 32 12 46
    // 00008000 f'" end is 19 and the string starts at 20. A ninth colour digit fails the test for
    // a blank, and std::min keeps substr in range when the row stops right after the colour.
    const bool read = std::sscanf(row.c_str(), "%d %d %d %d %8x%n", &line.box.left, &line.box.top, &line.box.right,
                                  &line.box.bottom, &colour, &end) == 5 &&
                      (std::size_t(end) == row.size() || row[std::size_t(end)] == ' ') &&
                      Unescape(row.substr(std::min(row.size(), std::size_t(end) + 1)), &line.text);
    // The rows before a bad one are already in lines, so the caller must go by the result and not
    // by the vector.
    if (!read) {
      *why = path + ":" + std::to_string(number) + " does not read as \"left top right bottom colour string\"";
      return false;
    }
    line.colour = colour;
    lines->push_back(line);
  }
  // An empty file is a valid golden with no lines of text, unlike a missing one.
  return true;
}

bool WriteLines(const std::string& path, const TextBoxes& text) {
  std::ofstream out(path, std::ios::binary);
  for (const auto& output : text.Lines()) {
    const Line line = LineOf(output);
    out << line.box.left << ' ' << line.box.top << ' ' << line.box.right << ' ' << line.box.bottom << ' '
        << Hex(line.colour, 8) << ' ' << Escaped(line.text) << '\n';
  }
  return bool(out);
}

// Each edge has its own pixel of tolerance, so a box may also grow by one on both sides and still
// agree.
bool Near(const RECT& a, const RECT& b) {
  return std::abs(a.left - b.left) <= 1 && std::abs(a.top - b.top) <= 1 && std::abs(a.right - b.right) <= 1 &&
         std::abs(a.bottom - b.bottom) <= 1;
}

// How the lines drawn differ from the golden's. The lines pair by their
// strings, in order (a longest common subsequence): a golden line left
// unpaired is missing, a line drawn left unpaired is extra, and a pair must
// agree in colour and, within a pixel, in box.
std::vector<std::string> LineDifferences(const std::vector<Line>& drawn, const std::vector<Line>& golden) {
  const std::size_t n = drawn.size(), m = golden.size();
  // common[i][j]: the longest common subsequence of drawn[i..] and golden[j..].
  std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
  // Filled from the end, since a cell needs the row below and the column to its right. The extra
  // last row and column stay 0 and stand for a list that is used up.
  for (std::size_t i = n; i-- > 0;)
    for (std::size_t j = m; j-- > 0;)
      common[i][j] = drawn[i].text == golden[j].text ? common[i + 1][j + 1] + 1
                                                     : std::max(common[i + 1][j], common[i][j + 1]);
  std::vector<std::string> out;
  std::size_t i = 0, j = 0;
  // Walks both lists from the front along the table. With f', y=3 drawn and f', y=2 in the golden,
  // f' pairs, then both ways on are worth 0 and the tie goes to the golden: y=2 is reported
  // missing first, then y=3 extra.
  while (i < n || j < m) {
    if (i < n && j < m && drawn[i].text == golden[j].text) {
      if (!Near(drawn[i].box, golden[j].box))
        out.push_back("text " + Described(drawn[i]) + ", golden " + Described(golden[j]));
      // Checked apart from the box, so a line both moved and recoloured gives two messages.
      if (drawn[i].colour != golden[j].colour)
        out.push_back("text " + Described(drawn[i]) + " in " + Hex(drawn[i].colour, 8) + ", golden " +
                      Hex(golden[j].colour, 8));
      ++i, ++j;
    } else if (j < m && (i == n || common[i][j + 1] >= common[i + 1][j])) {
      out.push_back("missing text " + Described(golden[j++]));
    } else {
      out.push_back("extra text " + Described(drawn[i++]));
    }
  }
  return out;
}

}  // namespace

Image FromDC(HDC dc) {
  Image image;
  BITMAP bm{};
  HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
  // Without a usable bitmap the Image stays 0 x 0, which Compare and Matches turn into a failure.
  if (!bitmap || !GetObject(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return image;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = bm.bmWidth;
  info.bmiHeader.biHeight = -bm.bmHeight;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  image.width = bm.bmWidth;
  image.height = bm.bmHeight;
  // Sized before GetDIBits writes into it. At 32 bits a row has no padding, so the rows fill the
  // vector without gaps.
  image.pixels.assign(std::size_t(bm.bmWidth) * std::size_t(bm.bmHeight), 0);
  GetDIBits(dc, static_cast<HBITMAP>(bitmap), 0, UINT(bm.bmHeight), image.pixels.data(), &info, DIB_RGB_COLORS);
  // The fourth byte of a BI_RGB pixel is no colour; left in, it could make equal colours compare
  // unequal.
  for (auto& p : image.pixels) p &= 0x00FFFFFFu;
  return image;
}

Image FromScreen(const RECT& r) {
  HBITMAP bits = plat::ComposeScreen(r);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bits);
  Image image = FromDC(dc);
  // The bitmap leaves the DC before it is deleted, as GDI does not delete a bitmap that is still
  // selected.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bits);
  return image;
}

Image FromClient(HWND window) {
  TDC shown(GetDC(window));
  // BitBlt takes its source corner in logical units, so device point (0, 0) is converted first; in
  // a view whose origin is scrolled down by 40 pixels it becomes (0, 40).
  TPoint corner(0, 0);
  shown.DPtoLP(&corner);
  RECT client{};
  GetClientRect(window, &client);
  TBitmap shot(client.right, client.bottom, 1, 32);
  TMemoryDC dc(shot);
  dc.BitBlt(0, 0, client.right, client.bottom, shown, corner.x, corner.y);
  return FromDC(dc);
}

Image FromDib(const TDib& dib, HPALETTE palette) {
  Image image;
  if (!dib.IsOK()) return image;
  image.width = dib.Width();
  image.height = dib.Height();
  image.pixels.assign(std::size_t(image.width) * std::size_t(image.height), 0);
  for (int y = 0; y < image.height; ++y) {
    // ScanLine counts rows as stored. In a bottom-up DIB of height 2, picture row 0 is storage row
    // 1.
    const unsigned char* row = dib.ScanLine(dib.IsTopDown() ? y : image.height - 1 - y);
    if (!row) continue;
    for (int x = 0; x < image.width; ++x)
      image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)] = DibPixel(dib, palette, row, x);
  }
  return image;
}

TextBoxes::TextBoxes(HDC dc) : dc_(dc) {
  plat::test::SetTextObserver([this](const plat::test::TextOutput& line) {
    if (!dc_ || line.dc == dc_) lines_.push_back(line);
  });
}

// The observer's lambda holds this object's address and must not outlive it. No earlier observer
// is put back.
TextBoxes::~TextBoxes() { plat::test::SetTextObserver(nullptr); }

namespace {

struct Paths {
  std::filesystem::path folder;
  std::string png, text;
};

Paths GoldenPaths(const char* folder, const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(KALMO_TESTS_SOURCE) / folder / "golden";
  return Paths{dir, (dir / (name + ".png")).string(), (dir / (name + ".text")).string()};
}

// Every line of text drawn must have left ink of its colour in its box.
void CheckInk(const Image& image, const TextBoxes& text, std::vector<std::string>* problems) {
  for (const auto& line : text.Lines()) {
    const COLORREF c = line.colour;
    if (c >> 24) continue;  // palette-relative colours are not resolved here
    const std::uint32_t ink = Rgb(GetRValue(c), GetGValue(c), GetBValue(c));
    // One pixel of the exact colour is enough, but a blended edge does not count. The box is
    // clipped to the picture, so a line drawn wholly outside it is reported too.
    bool found = false;
    for (int y = std::max<LONG>(line.box.top, 0); y < std::min<LONG>(line.box.bottom, image.height) && !found; ++y)
      for (int x = std::max<LONG>(line.box.left, 0); x < std::min<LONG>(line.box.right, image.width) && !found; ++x)
        found = image.At(x, y) == ink;
    if (!found)
      problems->push_back("no ink of " + Hex(ink) + " in the text box of " + Described(LineOf(line)));
  }
}

}  // namespace

::testing::AssertionResult Compare(const char* folder, const Image& image, const std::string& name,
                                   const TextBoxes* text) {
  namespace fs = std::filesystem;
  const Paths golden = GoldenPaths(folder, name);
  if (image.width <= 0 || image.height <= 0)
    return ::testing::AssertionFailure() << "golden " << name << ": the picture is empty";

  const fs::path outDir = fs::path(KALMO_TESTS_OUTPUT) / folder;
  fs::create_directories(outDir);
  const std::string actualPath = (outDir / (name + ".actual.png")).string();
  Image expected;
  if (!plat::test::ReadPng(golden.png, &expected.pixels, &expected.width, &expected.height)) {
    WriteImage(actualPath, image);
    return ::testing::AssertionFailure() << "golden " << name << ": no picture " << golden.png
                                         << " (KALMO_UPDATE_GOLDEN=1 writes it; this run's is " << actualPath << ")";
  }
  // Must end the comparison: the loop below reads both pictures at the same x and y.
  if (expected.width != image.width || expected.height != image.height) {
    WriteImage(actualPath, image);
    return ::testing::AssertionFailure() << "golden " << name << ": size " << image.width << " x " << image.height
                                         << ", golden " << expected.width << " x " << expected.height
                                         << " (see " << actualPath << ")";
  }

  // The lines of text must be the golden's; the pixels of both their boxes
  // are left to the font engine.
  std::vector<std::string> problems;
  // Without text both lists stay empty, isText is false everywhere and every pixel counts.
  std::vector<Line> goldenLines, drawnLines;
  if (text) {
    std::string why;
    if (!ReadLines(golden.text, &goldenLines, &why))
      return ::testing::AssertionFailure() << "golden " << name << ": " << why << " (KALMO_UPDATE_GOLDEN=1 writes it)";
    for (const auto& line : text->Lines()) drawnLines.push_back(LineOf(line));
    problems = LineDifferences(drawnLines, goldenLines);
  }
  // The boxes of both sides are left out, so that a moved or missing line is reported once as text
  // and not again as pixels at its old and new place.
  auto isText = [&](int x, int y) {
    for (const auto* lines : {&goldenLines, &drawnLines})
      for (const Line& line : *lines)
        if (Inside(line.box, x, y)) return true;
    return false;
  };

  long differing = 0;
  std::string first;
  Image diff = image;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t a = image.At(x, y), e = expected.At(x, y);
      std::uint32_t& d = diff.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)];
      if (a == e || isText(x, y)) {
        // Dims the pixel to a quarter so the red ones stand out. The shift pushes bits into the
        // next channel and the mask drops them: FFFFFF becomes 3F3F3F.
        d = (a >> 2) & 0x3F3F3Fu;
        continue;
      }
      if (differing++ == 0)
        first = "first at (" + std::to_string(x) + ", " + std::to_string(y) + "): " + Hex(a) + ", golden " + Hex(e);
      d = 0xFF0000u;
    }
  // Put in front so that the cut to the listed number cannot drop it.
  if (differing > 0) problems.insert(problems.begin(), std::to_string(differing) + " differences; " + first);
  // The pixels in the boxes were skipped above, so this is what notices text that was reported but
  // painted over or never visible.
  if (text) CheckInk(image, *text, &problems);

  if (problems.empty()) return ::testing::AssertionSuccess();
  WriteImage(actualPath, image);
  const std::string diffPath = (outDir / (name + ".diff.png")).string();
  WriteImage(diffPath, diff);
  auto failure = ::testing::AssertionFailure() << "golden " << name << ":";
  constexpr std::size_t listed = 12;
  for (std::size_t k = 0; k < std::min(problems.size(), listed); ++k) failure << "\n  " << problems[k];
  if (problems.size() > listed) failure << "\n  and " << problems.size() - listed << " more";
  return failure << "\n  (see " << actualPath << " and " << diffPath << ")";
}

::testing::AssertionResult Matches(const char* folder, const Image& image, const std::string& name,
                                   const TextBoxes* text) {
  if (!UpdateRequested()) return Compare(folder, image, name, text);
  if (image.width <= 0 || image.height <= 0)
    return ::testing::AssertionFailure() << "golden " << name << ": the picture is empty";
  const Paths golden = GoldenPaths(folder, name);
  std::filesystem::create_directories(golden.folder);
  // The text file is written only after the picture succeeded, and only when the test passed its
  // lines.
  if (!WriteImage(golden.png, image) || (text && !WriteLines(golden.text, *text)))
    return ::testing::AssertionFailure() << "golden " << name << ": cannot write " << golden.png;
  // A rewrite succeeds without comparing anything, so this line is the trace it leaves in the
  // output.
  std::printf("golden %s rewritten: %s\n", name.c_str(), golden.png.c_str());
  return ::testing::AssertionSuccess();
}

}  // namespace golden
