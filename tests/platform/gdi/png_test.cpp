// PNG files keep every pixel of a picture exactly.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/png.h"

// Writes 21 pixels to a temporary file and reads them back. No two values are equal and the row
// width is odd, so a swapped, shifted or padded pixel would show.
TEST(Png, RoundTripKeepsEveryPixelAndRefusesWhatItCannotRead) {
  plat::EnsureFontEngine();
  const int w = 7, h = 3;
  std::vector<std::uint32_t> pixels(w * h);
  for (int i = 0; i < w * h; ++i) pixels[std::size_t(i)] = std::uint32_t(i * 0x0A0B0C) & 0xFFFFFFu;
  const std::string path = testing::TempDir() + "png_round_trip.png";
  ASSERT_TRUE(plat::test::WritePng(path, pixels.data(), w, h));
  std::vector<std::uint32_t> back;
  int bw = 0, bh = 0;
  ASSERT_TRUE(plat::test::ReadPng(path, &back, &bw, &bh));
  EXPECT_EQ(bw, w);
  EXPECT_EQ(bh, h);
  EXPECT_EQ(back, pixels);
  std::remove(path.c_str());

  EXPECT_FALSE(plat::test::WritePng(path, pixels.data(), 0, h));
  // The two marker values must survive a failed read, so the output vector is left alone when the
  // file can't be opened.
  back = {1, 2};
  EXPECT_FALSE(plat::test::ReadPng(testing::TempDir() + "no_such_file.png", &back, &bw, &bh));
  EXPECT_EQ(back.size(), 2u);
}
