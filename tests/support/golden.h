// Golden pictures: a test's picture compared pixel for pixel with a PNG kept
// in tests/<folder>/golden/. Text may be left to the font engine: the boxes
// that the drawing's text lines may ink are stored beside the golden, are
// not compared, and must each hold ink of their line's colour.
//
//   golden::TextBoxes text(dc);
//   ... draw ...
//   EXPECT_GOLDEN(golden::FromDC(dc), "axes", text);
//
// A mismatch writes name.actual.png and name.diff.png into the build's
// test-output/<folder>/. KALMO_UPDATE_GOLDEN=1 rewrites the goldens instead;
// look at them before committing them.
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

::testing::AssertionResult Matches(const char* folder, const Image& image, const std::string& name,
                                   const TextBoxes* text = nullptr);
inline ::testing::AssertionResult Matches(const char* folder, const Image& image, const std::string& name,
                                          const TextBoxes& text) {
  return Matches(folder, image, name, &text);
}

}  // namespace golden

// KALMO_TEST_FOLDER is the test executable's folder below tests/.
#define EXPECT_GOLDEN(image, ...) EXPECT_TRUE(::golden::Matches(KALMO_TEST_FOLDER, image, __VA_ARGS__))
