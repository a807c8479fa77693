// The aperture planes of the round and rectangular elements, their size
// limit, and the detector's white noise.
#include <gtest/gtest.h>

#include <cmath>

#include "core/vecmat.h"
#include "road_fixture.h"

namespace {

using road::Pixel;

// Computes a detector on a small image and compares the lit pixels. ImageSize and PixelSize must
// be set before Compute, since the cells depend on both.
class DetectorPlanes : public SynthesisTest {
 protected:
  // The lit pixels of the detector's plane as (column, row).
  static std::vector<std::pair<int, int>> Lit(TTestObject& detector) {
    EXPECT_EQ(detector.Compute(), 1);
    const Mem<float> m = road::Read(detector.Planes.data[0]);
    std::vector<std::pair<int, int>> lit;
    // The second index runs outermost, so cells are sorted by j, then i. The expected lists must
    // keep this order because vectors compare element by element.
    for (int j = 0; j < m.cols; ++j)
      for (int i = 0; i < m.rows; ++i)
        if (Pixel(m, i, j) == 1.0f) lit.emplace_back(i, j);
    return lit;
  }
  using Cells = std::vector<std::pair<int, int>>;
};

TEST_F(DetectorPlanes, RoundElementIsTheInclusiveCircleAboutTheCentrePixel) {
  TheTestImage->ImageSize = 8;
  TheTestImage->PixelSize = 1;
  TDetectorRound round(nullptr);
  round.Diameter = 3;
  // The centre is pixel 8 / 2 = 4 and the radius 1.5 pixels: the corner (3, 3) is 1.414 away and
  // lit, (2, 4) is 2 away and dark.
  EXPECT_EQ(Lit(round), (Cells{{3, 3}, {4, 3}, {5, 3}, {3, 4}, {4, 4}, {5, 4}, {3, 5}, {4, 5}, {5, 5}}));
  EXPECT_EQ(round.Planes.data[0].FileName, File("d_round.img"));
  EXPECT_EQ(round.Spectra.data[0].FileName, File("d_round.spc"));
  round.Diameter = 0;
  EXPECT_EQ(Lit(round), (Cells{{4, 4}}));
  // An odd size rounds its half down, 7 / 2 = 3.
  TheTestImage->ImageSize = 7;
  EXPECT_EQ(Lit(round), (Cells{{3, 3}}));
}

TEST_F(DetectorPlanes, RectangleOfTwoPixelsByNoneIsOneRowOfThree) {
  TheTestImage->ImageSize = 8;
  TheTestImage->PixelSize = 0.5;
  TDetectorRectangle rectangle(nullptr);
  rectangle.Setup();
  EXPECT_EQ(rectangle.Lz, 1.0f);
  rectangle.Ly = 0;
  // Lz = 1 is two pixels of 0.5, so it reaches one pixel to either side of 4, ends included.
  EXPECT_EQ(Lit(rectangle), (Cells{{3, 4}, {4, 4}, {5, 4}}));
  EXPECT_EQ(rectangle.Planes.data[0].FileName, File("d_rect.img"));
}

TEST_F(DetectorPlanes, SizesAboveTheLimitAreClipped) {
  TheTestImage->ImageSize = 128;
  TheTestImage->PixelSize = 0.01;
  TDetectorRound round(nullptr);
  round.Setup();
  EXPECT_EQ(round.Diameter, 0.01f);
  round.State = 2;
  round.Diameter = 100;
  EXPECT_EQ(round.TransferFromControls(), 1);
  // The image is 128 * 0.01 = 1.28 wide; the limit is just under 0.8 of that.
  EXPECT_FLOAT_EQ(round.Diameter, 0.99999f * 1.024f);
  EXPECT_EQ(round.State, 0);
  // The diameter now fits, so a second transfer must leave State alone.
  round.State = 2;
  EXPECT_EQ(round.TransferFromControls(), 1);
  EXPECT_EQ(round.State, 2);

  TDetectorRectangle rectangle(nullptr);
  rectangle.Setup();
  EXPECT_EQ(rectangle.TransferFromControls(), 1);
  rectangle.Lz = 5;
  // The rectangle answers a clipped size with 0, where the round element gave 1.
  EXPECT_EQ(rectangle.TransferFromControls(), 0);
  EXPECT_FLOAT_EQ(rectangle.Lz, 0.99999f * 1.024f);
  EXPECT_FLOAT_EQ(rectangle.Ly, 0.02f);
}

TEST_F(DetectorPlanes, NoneHasNoPlanes) {
  TDetectorNone none(nullptr);
  EXPECT_EQ(none.State, -1);
  EXPECT_EQ(none.Compute(), 1);
  EXPECT_EQ(none.State, -1);
  EXPECT_EQ(none.Planes.rows, 0);
}

class WhiteNoise : public testing::Test {
 protected:
  // The global points into the fixture, so TearDown must clear it before the record dies.
  void SetUp() override { TheDetectorParameters = &record; }
  void TearDown() override { TheDetectorParameters = nullptr; }
  TDetectorParameters record;
};

TEST_F(WhiteNoise, SigmaIsTheRatioOfTheLargestValueOnEveryPixel) {
  // A fixed seed keeps the statistical bounds below repeatable.
  ResetRandomForTest(7);
  record.NoiseType = 1;
  record.NoiseRatio = 0.1;
  Mem<float> plane(64, 64);
  Pixel(plane, 0, 0) = 50;
  AddWhiteNoise(plane, 50);
  double sum = 0, squares = 0;
  // Pixel 0 holds the 50 and is left out; the other 4095 hold noise alone, with an expected sigma
  // of 0.1 * 50 = 5.
  const int n = 64 * 64 - 1;
  for (int k = 1; k <= n; ++k) sum += plane.data[k], squares += double(plane.data[k]) * plane.data[k];
  const double mean = sum / n, sigma = std::sqrt((squares - n * mean * mean) / (n - 1));
  EXPECT_NEAR(sigma, 5, 0.25);
  EXPECT_NEAR(mean, 0, 0.5);
}

TEST_F(WhiteNoise, NothingWithRatioZeroOrTypeNone) {
  for (auto [type, ratio] : {std::pair{1, 0.0}, std::pair{0, 0.1}}) {
    record.NoiseType = type;
    record.NoiseRatio = ratio;
    Mem<float> plane(8, 8);
    Pixel(plane, 3, 3) = 50;
    AddWhiteNoise(plane, 50);
    EXPECT_EQ(road::Sum(plane), 50);
  }
}

}  // namespace
