// Golden pictures: a test's picture compared pixel for pixel with a PNG kept
// in tests/<folder>/golden/. Text may be left to the font engine: the lines
// of text drawn are kept beside the golden in name.text, and the drawing must
// draw the same lines, in the same order, each with the same string, colour
// and box (within one pixel); inside the boxes the pixels are not compared,
// but each box must hold ink of its line's colour.
//
//   golden::TextBoxes text(dc);
//   ... draw ...
//   EXPECT_GOLDEN(golden::FromDC(dc), "axes", text);
//
// name.text holds one line per line of text drawn, in drawing order:
//
//   left top right bottom colour string
//
// the box in device pixels (right and bottom excluded), the text colour in
// eight hex digits, the COLORREF's flag byte then its red, green and blue
// (00RRGGBB for a plain colour), then one blank and the string in UTF-8 up
// to the end of the line, a backslash written "\\" and a control character
// "\xHH".
//
// A mismatch writes name.actual.png and name.diff.png into the build's
// test-output/<folder>/. KALMO_UPDATE_GOLDEN set and not "0" rewrites the
// goldens and their text files instead (support/update_golden.h); look at
// them before committing them:
//
//   KALMO_UPDATE_GOLDEN=1 ./test.sh
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/dib.h"
#include "platform/gdi/gdi.h"

namespace golden {

// A picture, 0x00RRGGBB, top row first.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// The bitmap selected into a memory DC, read at 32 bits.
Image FromDC(HDC dc);
// A DIB of any depth; indices resolve through its colour table, or through
// palette (else the default palette) for DIB_PAL_COLORS.
Image FromDib(const TDib& dib, HPALETTE palette = nullptr);
// The screen's rectangle r as the layer composes it from its windows.
Image FromScreen(const RECT& r);
// What a window's client area shows, read through its private DC, whose
// origin follows the scroll position.
Image FromClient(HWND window);

// Collects the text observer's boxes while it lives: those of one DC, or of
// every DC when dc is null.
class TextBoxes {
 public:
  explicit TextBoxes(HDC dc = nullptr);
  ~TextBoxes();
  TextBoxes(const TextBoxes&) = delete;
  TextBoxes& operator=(const TextBoxes&) = delete;
  const std::vector<plat::test::TextOutput>& Lines() const { return lines_; }

 private:
  HDC dc_;
  std::vector<plat::test::TextOutput> lines_;
};

// Compares image (and the text drawn) with the golden; never writes it.
::testing::AssertionResult Compare(const char* folder, const Image& image, const std::string& name,
                                   const TextBoxes* text = nullptr);
// Compare, or under KALMO_UPDATE_GOLDEN the golden rewritten.
::testing::AssertionResult Matches(const char* folder, const Image& image, const std::string& name,
                                   const TextBoxes* text = nullptr);
inline ::testing::AssertionResult Matches(const char* folder, const Image& image, const std::string& name,
                                          const TextBoxes& text) {
  return Matches(folder, image, name, &text);
}

}  // namespace golden

// KALMO_TEST_FOLDER is the test executable's folder below tests/.
#define EXPECT_GOLDEN(image, ...) EXPECT_TRUE(::golden::Matches(KALMO_TEST_FOLDER, image, __VA_ARGS__))
