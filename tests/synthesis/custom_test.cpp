// The custom object's data side: pictures from ".bmp" files, the view
// composed in memory, the frame and the captured planes.
#include <cstdint>
#include <fstream>
#include <functional>

#include "graphics/dib.h"
#include "synthesis/custom.h"
#include "synthesis_fixture.h"

namespace {

// Writes small bitmaps with pixels known by formula, loads them into a TCustomBitmap as background
// or object, and compares the planes Compute stores with values worked out by hand. Custom::Plane
// reads a stored plane back as a matrix indexed x + y * 8, y from the top. Pictures are loaded,
// and the place or frame set, before Compute. The last test checks ResetSelectionFrame alone.
struct Rgb {
  std::uint8_t r, g, b;
};

// A bottom-up 24-bit ".bmp" of w x h pixels f(x, y), y from the top.
void WriteBmp24(const std::string& path, int w, int h, const std::function<Rgb(int, int)>& f) {
  // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, stored as 16. The 54 bytes
  // before them are the 14-byte file header and the 40-byte info header.
  const int row = (w * 3 + 3) / 4 * 4, size = 54 + row * h;
  std::string b(std::size_t(size), '\0');
  auto put = [&](int at, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b[std::size_t(at + i)] = char((v >> (8 * i)) & 0xff);
  };
  b[0] = 'B', b[1] = 'M';
  put(2, std::uint32_t(size), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, std::uint32_t(w), 4);
  put(22, std::uint32_t(h), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb c = f(x, y);
      // The file's first row is the bottom one: with h = 8, y = 0 goes to stored row 7.
      const int at = 54 + (h - 1 - y) * row + x * 3;
      b[std::size_t(at)] = char(c.b), b[std::size_t(at + 1)] = char(c.g), b[std::size_t(at + 2)] = char(c.r);
    }
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(b.data(), std::streamsize(b.size()));
}

Rgb Cross(int x, int y) { return x == 3 || y == 2 ? Rgb{0, 0, 0} : Rgb{255, 255, 255}; }

class Custom : public SynthesisTest {
 protected:
  void SetUp() override {
    SynthesisTest::SetUp();
    // Scale 17 gives a single plane of wavelength 0; the colour test sets 4 and gets three.
    TheTestImage->ColorScale = 17;
  }
  Mem<float> Plane(int k) {
    Mem<float> m;
    EXPECT_EQ(object.Planes.data[k].ReadMatrix(m), 1);
    return m;
  }
  TCustomBitmap object{nullptr};
};

TEST_F(Custom, BackgroundOnlyIsCapturedInAnNxNFrame) {
  fs::create_directories(folder_ / "Pics");
  WriteBmp24(File("Pics/Cross.BMP"), 8, 8, Cross);
  object.BackgroundFile = File("Pics/Cross.BMP");
  ASSERT_TRUE(object.LoadBackground());
  EXPECT_EQ(object.BackgroundFile, File("Pics/Cross.BMP"));  // the name keeps its spelling
  ASSERT_EQ(object.Compute(), 1);
  ASSERT_EQ(object.Planes.rows, 1);
  EXPECT_EQ(object.Planes.data[0].Wavelength, 0);
  const Mem<float> m = Plane(0);
  ASSERT_EQ(m.rows, 8);
  EXPECT_EQ(m.data[3 + 5 * 8], 0);  // the cross is black
  EXPECT_FLOAT_EQ(m.data[0], 1);    // white is the brightest value
  EXPECT_EQ(object.SizeX, 8);
  EXPECT_EQ(object.CenterX, 4);
}

TEST_F(Custom, AnEmptyOrUnreadableNameLeavesThePictureUnloaded) {
  WriteBytes(File("junk.bmp"), "not a bitmap");
  for (const std::string& name : {std::string(), File("junk.bmp"), File("missing.bmp")}) {
    object.ObjectFile = name;
    EXPECT_FALSE(object.LoadObject()) << name;
    EXPECT_EQ(object.ObjectPicture, nullptr);
  }
  // Nothing loaded: the capture gives zero planes.
  ASSERT_EQ(object.Compute(), 1);
  EXPECT_EQ(Plane(0).data[10], 0);
}

TEST_F(Custom, TheObjectShowsItsNonWhitePixelsInComplementaryColours) {
  WriteBmp24(File("bg.bmp"), 8, 8, [](int, int) { return Rgb{100, 100, 100}; });
  WriteBmp24(File("obj.bmp"), 12, 2, [](int x, int) { return x == 1 ? Rgb{10, 20, 30} : Rgb{255, 255, 255}; });
  object.BackgroundFile = File("bg.bmp");
  object.ObjectFile = File("obj.bmp");
  ASSERT_TRUE(object.LoadBackground());
  ASSERT_TRUE(object.LoadObject());
  // The object's column 1 lands at 2 + 1 = 3, in rows 3 and 4. Its colour (10, 20, 30) shows as
  // 255 minus each part, (245, 235, 225), while the background keeps its 100.
  object.ObjectPlace = {2, 3};
  TheTestImage->ColorScale = 4;  // colour planes
  ASSERT_EQ(object.Compute(), 1);
  ASSERT_EQ(object.Planes.rows, 3);
  const float lambdas[] = {0.4358f, 0.5461f, 0.7f};
  const float at13[] = {225, 235, 245};  // blue, green, red of the complement
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(object.Planes.data[k].Wavelength, lambdas[k]);
    const Mem<float> m = Plane(k);
    // 245 is the largest value; the object's white rows stay background.
    EXPECT_NEAR(m.data[3 + 3 * 8] * 245, at13[k], 1e-3) << k;
    EXPECT_NEAR(m.data[3 + 4 * 8] * 245, at13[k], 1e-3) << k;
    EXPECT_NEAR(m.data[4 + 3 * 8] * 245, 100, 1e-3) << k;
  }
}

TEST_F(Custom, FramesLargerThanNGiveTheirFirstNPixelsSmallerLeaveZeros) {
  WriteBmp24(File("grad.bmp"), 16, 16, [](int x, int y) { return Rgb{std::uint8_t(x * 10 + 5), 0, std::uint8_t(y)}; });
  object.BackgroundFile = File("grad.bmp");
  ASSERT_TRUE(object.LoadBackground());
  object.HasFrame = true;
  object.Frame = {2, 0, 14, 12};  // 12 x 12 in an 8 x 8 image
  ASSERT_EQ(object.Compute(), 1);
  Mem<float> m = Plane(0);
  ASSERT_EQ(m.rows, 8);
  // The frame starts at x = 2, so the row holds x = 2 to 9, with reds from 25 to 95. Green and
  // blue are 0 in row 0, so the greys keep the ratio of the reds.
  const float top = m.data[7];  // pixel (9, 0)
  EXPECT_NEAR(m.data[0] / top, 25.0 / 95, 1e-5);
  // The frame changes after a Compute, so State is cleared for the next one to capture again.
  object.State = 0;
  object.Frame = {0, 0, 4, 4};
  ASSERT_EQ(object.Compute(), 1);
  m = Plane(0);
  EXPECT_GT(m.data[3 + 3 * 8], 0);
  EXPECT_EQ(m.data[4 + 3 * 8], 0);
  EXPECT_EQ(m.data[3 + 4 * 8], 0);
}

TEST_F(Custom, ABlackCaptureGivesZeroPlanes) {
  WriteBmp24(File("black.bmp"), 8, 8, [](int, int) { return Rgb{0, 0, 0}; });
  object.BackgroundFile = File("black.bmp");
  ASSERT_TRUE(object.LoadBackground());
  ASSERT_EQ(object.Compute(), 1);
  const Mem<float> m = Plane(0);
  // Planes are scaled by their brightest value, here 0; a plain division would leave NaN, which
  // fails this comparison.
  for (int i = 0; i < 64; ++i) ASSERT_EQ(m.data[i], 0);
}

TEST_F(Custom, BrightnessSamplesTheBackgroundAboutItsCentre) {
  WriteBmp24(File("cross.bmp"), 8, 6, Cross);
  object.BackgroundFile = File("cross.bmp");
  ASSERT_TRUE(object.LoadBackground());
  // Coordinates are divided by the step and counted from the centre (4, 3), y upwards: (-0.5, 0.5)
  // is one pixel left and one up, (3, 2).
  TheTestImage->ObjectStep = 0.5;
  EXPECT_EQ(object.Brightness(1, -0.5, 0.5), 0);    // pixel (3, 2): the cross
  EXPECT_EQ(object.Brightness(2, 0.5, 0), 255);     // pixel (5, 3): white
  EXPECT_EQ(object.Brightness(0, 10, 0), 0);        // outside
  EXPECT_EQ(object.Brightness(3, 0.5, 0.5), 0);     // no such colour
}

TEST(CustomFrame, ResetSelectionCentresNOnTheOldFrameOrTakesTheObjectSize) {
  // The old frame's centre is (12, 21); half of N = 8 to each side gives 8 to 16 and 17 to 25.
  const RECT old{10, 20, 14, 22};
  struct Case {
    const RECT* old;
    int real;
    RECT expected;
  } cases[] = {
      {nullptr, 0, {0, 0, 8, 8}},
      {&old, 0, {8, 17, 16, 25}},
      {&old, 1, {0, 0, 30, 40}},
  };
  for (const Case& c : cases) {
    const RECT f = ResetSelectionFrame(c.old, 8, c.real, 30, 40);
    EXPECT_EQ(f.left, c.expected.left);
    EXPECT_EQ(f.top, c.expected.top);
    EXPECT_EQ(f.right, c.expected.right);
    EXPECT_EQ(f.bottom, c.expected.bottom);
  }
  // Centre 2 minus 4 would put the left edge at -2; it is held at 0.
  const RECT corner{1, 1, 3, 3};
  EXPECT_EQ(ResetSelectionFrame(&corner, 8, 0, 0, 0).left, 0);  // never left of the view
}

}  // namespace
