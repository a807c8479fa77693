// Colour pictures: the colour-matching table and its interpolation, the
// scales and spectra of ComputeColors, and the display values.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/system/clock.h"
#include "support/threads.h"
#include "synthesis_fixture.h"

namespace {

using ColorImage = SynthesisTest;

// Quadratic Lagrange value at x through (x0, y0), (x0 + 10, y1), (x0 + 20, y2).
double Lagrange(double x0, double y0, double y1, double y2, double x) {
  const double a = x0, b = x0 + 10, c = x0 + 20;
  return y0 * (x - b) * (x - c) / ((a - b) * (a - c)) + y1 * (x - a) * (x - c) / ((b - a) * (b - c)) +
         y2 * (x - a) * (x - b) / ((c - a) * (c - b));
}

TEST_F(ColorImage, TableRowsAndInterpolation) {
  TColorRGB rgb;
  COLORVECTOR c;
  EXPECT_EQ(rgb.WavelengthToRGB(600, c), 0);
  EXPECT_FLOAT_EQ(c.R, 0.3443f);
  EXPECT_FLOAT_EQ(c.G, 0.0625f);
  EXPECT_FLOAT_EQ(c.B, -0.0005f);
  EXPECT_EQ(rgb.WavelengthToRGB(550, c), 0);
  EXPECT_FLOAT_EQ(c.R, 0.0228f);
  EXPECT_FLOAT_EQ(c.G, 0.2118f);
  EXPECT_FLOAT_EQ(c.B, -0.0006f);
  EXPECT_EQ(rgb.WavelengthToRGB(385, c), 0);
  EXPECT_NEAR(c.R, Lagrange(380, 0.0000, 0.0001, 0.0003, 385), 1e-8);
  EXPECT_NEAR(c.G, Lagrange(380, 0.0000, 0.0000, -0.0001, 385), 1e-8);
  EXPECT_NEAR(c.B, Lagrange(380, 0.0012, 0.0036, 0.0121, 385), 1e-8);
  EXPECT_EQ(rgb.WavelengthToRGB(775, c), 0);  // rows 760-780 at the end
  EXPECT_EQ(rgb.WavelengthToRGB(379.9f, c), 1);
  EXPECT_EQ(c.R + c.G + c.B, 0);
  EXPECT_EQ(rgb.WavelengthToRGB(780.000001f, c), 0);
  EXPECT_EQ(rgb.WavelengthToRGB(781, c), 1);
}

TEST_F(ColorImage, ScalesAndSpectraFollowTheirRules) {
  auto make = [&](float minUm, float maxUm) {
    auto image = std::make_unique<TColorImage>(minUm, maxUm, 0.001f, 0.01f);
    image->SetPowerScale(0);
    return image;
  };
  auto ramp = [](int x, int y) { return std::pow(10.0, -2.0 * (x + 2 * y)); };  // 1, 1e-2, 1e-4, 1e-6

  {  // 550 nm natural colour: the brightest pixel has the table's hue at full brightness.
    auto image = make(0.55f, 0.55f);
    image->AddPlane(Plane("a.img", 2, 2, 0.55f, 1, ramp));
    ASSERT_EQ(image->ComputeColors(NaturalColor + LineSpectrum), 1);
    const COLORVECTOR& c = image->Colors.data[0];
    EXPECT_NEAR(c.R, 0.0228 / 0.2118 * 255, 1e-3);
    EXPECT_FLOAT_EQ(c.G, 255);
    EXPECT_FLOAT_EQ(c.B, 0);
    EXPECT_FLOAT_EQ(image->Intensity.data[1], 0.01f);
  }
  {  // A plane without wavelength is grey whatever the scale, and Mode reads 17.
    auto image = make(0, 0);
    image->AddPlane(Plane("g.img", 2, 2, 0, 2, ramp));
    ASSERT_EQ(image->ComputeColors(PseudoColor + ContinuousSpectrum), 1);
    EXPECT_EQ(image->Mode, 17);
    const COLORVECTOR& c = image->Colors.data[1];
    EXPECT_FLOAT_EQ(c.R, c.G);
    EXPECT_FLOAT_EQ(c.G, c.B);
    EXPECT_NEAR(c.R, 255 * 0.01, 1e-3);
  }
  {  // Pseudo colour of planes at one wavelength: the hue of 565 nm.
    auto image = make(0.5f, 0.5f);
    image->AddPlane(Plane("p.img", 2, 2, 0.5f, 1, ramp));
    ASSERT_EQ(image->ComputeColors(PseudoColor), 1);
    EXPECT_EQ(image->Mode, PseudoColor + LineSpectrum);
    COLORVECTOR hue;
    image->WavelengthToRGB(565, hue);
    EXPECT_NEAR(image->Colors.data[0].R / image->Colors.data[0].G, hue.R / hue.G, 1e-4);
  }
  {  // Logarithmic scale over three decades: 1e-2 at a third, 1e-4 below the range.
    auto image = make(0, 0);
    image->SetLogScale(1);
    image->AddPlane(Plane("l.img", 2, 2, 0, 1, ramp));
    ASSERT_EQ(image->ComputeColors(GrayScale), 1);
    EXPECT_NEAR(image->Colors.data[0].R, 255, 1e-3);
    EXPECT_NEAR(image->Colors.data[1].R, 85, 1e-3);
    EXPECT_FLOAT_EQ(image->Colors.data[2].R, 0);
  }
  {  // No light shows the black level; wavelengths off the table add to Intensity only.
    auto image = make(0.3f, 0.3f);
    image->BlackLevel = 20;
    image->AddPlane(Plane("u.img", 2, 2, 0.3f, 1, ramp));
    ASSERT_EQ(image->ComputeColors(NaturalColor), 1);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(image->Colors.data[i].G, 20);
    EXPECT_FLOAT_EQ(image->Intensity.data[0], 1);
  }
}

TEST_F(ColorImage, PlaneOrderTvAndContinuousSpectra) {
  auto one = [](int, int) { return 1.0; };
  TColorImage image(0.5f, 0.6f, 0.001f, 0.01f);
  image.AddPlane(Plane("b.img", 2, 2, 0.6f, 1, one));
  image.AddPlane(Plane("c.img", 2, 2, 0.55f, 1, one));
  image.AddPlane(Plane("d.img", 2, 2, 0.5f, 1, one));
  ASSERT_EQ(image.ComputeColors(NaturalColor + ContinuousSpectrum), 1);
  EXPECT_FLOAT_EQ(image.Planes.data[0].Wavelength, 0.5f);
  EXPECT_FLOAT_EQ(image.Intensity.data[0], 4);  // the inner plane counts twice

  const COLORVECTOR before = image.Colors.data[0];
  image.AddPlane(Plane("e.img", 2, 2, 0.45f, 1, one));
  EXPECT_EQ(image.ComputeColors(TVColor), 0);
  EXPECT_FLOAT_EQ(image.Colors.data[0].R, before.R);

  TColorImage tv(0, 0, 0.001f, 0.01f);
  tv.AddPlane(Plane("blue.img", 2, 2, 0.7f, 1, [](int x, int) { return x; }));
  tv.AddPlane(Plane("green.img", 2, 2, 0.5f, 1, [](int, int) { return 0; }));
  tv.AddPlane(Plane("red.img", 2, 2, 0.4f, 1, [](int, int) { return 0; }));
  ASSERT_EQ(tv.ComputeColors(TVColor + LineSpectrum), 1);
  EXPECT_FLOAT_EQ(tv.Planes.data[0].Wavelength, 0.7f);  // TV keeps the order given
  EXPECT_GT(tv.Colors.data[1].B, 250);
  EXPECT_FLOAT_EQ(tv.Colors.data[1].R, 0);
}

TEST_F(ColorImage, TemporaryPlanesSizesAndViewers) {
  plat::test::SetClock([] { return plat::ClockReading{5000000, 0}; });
  TColorImage image(0, 0, 0.001f, 0.01f);
  TFileData plane;
  Mem<float> m(8, 8);
  for (int k = 0; k < 3; ++k) ASSERT_EQ(image.AddPlane(plane, &m), 1);
  plat::test::SetClock(nullptr);
  EXPECT_NE(image.Planes.data[0].FileName, image.Planes.data[1].FileName);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(fs::exists(image.Planes.data[k].FileName.c_str()));

  Mem<float> small(4, 4);
  EXPECT_EQ(image.AddPlane(plane, &small), 0);
  EXPECT_EQ(image.Planes.rows, 3);
  EXPECT_EQ(image.Colors.rows, 8);

  struct Viewer : TColorImageViewer {
    bool gone = false;
    void ColorImageGone() override { gone = true; }
  } viewer, detached;
  auto owned = std::make_unique<TColorImage>(0, 0, 0.001f, 0.01f);
  owned->AttachViewer(&viewer);
  owned->AttachViewer(&detached);
  owned->DetachViewer(&detached);
  owned.reset();
  EXPECT_TRUE(viewer.gone);
  EXPECT_FALSE(detached.gone);
}

// The pixels are coloured on every core: every scale and spectrum gives the
// same colours and intensities to the bit as with one thread, on a picture
// that no block size divides.
TEST_F(ColorImage, OneThreadAndAllCoresGiveTheSameBits) {
  auto wave = [](int phase) {
    return [phase](int x, int y) {
      const double v = std::sin(0.05 * x + 0.03 * y * phase) * std::exp(-0.0001 * (x * x + y * y));
      if (x == 150 && y == 100) return 2.0;  // the brightest pixel, in a middle block
      return x == y ? 0.0 : v;                // zeros and negatives: pixels without light
    };
  };
  const TFileData planes[3] = {Plane("p0.img", 301, 203, 0.48f, 0.7f, wave(1)),
                               Plane("p1.img", 301, 203, 0.55f, 1, wave(2)),
                               Plane("p2.img", 301, 203, 0.65f, 0.4f, wave(3))};
  const int modes[] = {GrayScale, NaturalColor + LineSpectrum, PseudoColor + LineSpectrum,
                       NaturalColor + ContinuousSpectrum, TVColor};
  for (int log = 0; log < 2; ++log)
    for (int mode : modes) {
      const auto [one, all] = kalmo_test::OneThreadAndAllCores([&] {
        TColorImage image(0.48f, 0.65f, 0.001f, 0.01f);
        image.SetLogScale(log);
        for (const TFileData& plane : planes) image.AddPlane(plane);
        EXPECT_EQ(image.ComputeColors(mode), 1);
        const std::size_t n = std::size_t(image.Colors.rows) * std::size_t(image.Colors.cols);
        std::string bytes(n * (sizeof(COLORVECTOR) + sizeof(float)), '\0');
        std::memcpy(bytes.data(), image.Colors.data, n * sizeof(COLORVECTOR));
        std::memcpy(bytes.data() + n * sizeof(COLORVECTOR), image.Intensity.data, n * sizeof(float));
        return bytes;
      });
      EXPECT_GT(one.size(), 301u * 203u);
      EXPECT_TRUE(one == all) << "mode " << mode << ", log " << log;
    }
  // The blocks' extremes join into the picture's: its brightest pixel alone
  // reaches full scale, wherever it lies.
  TColorImage grey(0.48f, 0.65f, 0.001f, 0.01f);
  for (const TFileData& plane : planes) grey.AddPlane(plane);
  ASSERT_EQ(grey.ComputeColors(GrayScale), 1);
  const float* intensity = grey.Intensity.data;
  const std::size_t n = std::size_t(grey.Colors.rows) * std::size_t(grey.Colors.cols);
  const std::size_t brightest = std::size_t(std::max_element(intensity, intensity + n) - intensity);
  EXPECT_EQ(brightest, 150u + 100u * 301u);
  EXPECT_FLOAT_EQ(grey.Colors.data[brightest].R, 255);
  EXPECT_EQ(std::count_if(grey.Colors.data, grey.Colors.data + n, [](const COLORVECTOR& c) { return c.R == 255; }), 1);
}

}  // namespace
