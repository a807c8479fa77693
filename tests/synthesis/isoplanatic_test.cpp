// The isoplanatic image: object and PSF spectra multiplied, transformed
// back and scaled, with and without a detector element.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/vecmat.h"
#include "road_fixture.h"
#include "support/threads.h"
#include "synthesis/imagemath.h"

namespace {

using road::Pixel;
using road::Sum;

// The tests give the folder a small object and a PSF of known shape, run Compute and read the
// resulting planes back from their files. The shapes are chosen so that the right image can be
// worked out by hand: a delta returns the object, and a single central pixel returns the PSF.
// Lopsided shapes reveal a reflection or a shift. Results are kept between runs through the State
// fields of the object, the PSF and the folder, so a test that changes its input clears them
// before computing again.
TEST(SwapHalves2D, SwapsRowsAndColumnsAndUndoesItself) {
  float ramp[64], swapped[64];
  for (int k = 0; k < 64; ++k) ramp[k] = swapped[k] = float(k);
  SwapHalves2D(8, 8, swapped);
  // Each place takes the value half the size away in both directions, so place 0 gets ramp[4 * 8 +
  // 4] = 36. With even sizes a second swap completes the full turn and restores the order.
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i) EXPECT_EQ(swapped[j * 8 + i], ramp[((j + 4) % 8) * 8 + (i + 4) % 8]);
  SwapHalves2D(8, 8, swapped);
  for (int k = 0; k < 64; ++k) EXPECT_EQ(swapped[k], ramp[k]);
}

// Fixture for a system with one image plane, run either without a detector or with a round one.
class Isoplanatic : public road::RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    Load("singlet-infinite.os");
    round.Setup();
    // A round element without extent does not blur, so the detector's own path can be compared
    // directly with the plain one.
    round.Diameter = 0;
  }
  // The image with detector None, or with the round element of diameter 0.
  Mem<float> Run(road::ShapeSource& source, bool withDetector) {
    // The pointer stays in psf after Run returns, so the source has to outlive any later Compute
    // in the same test.
    psf->Source = &source;
    // All three states are cleared; one left at 1 would let its part keep the result of an earlier
    // run.
    psf->State = 0;
    object.State = 0;
    folder->State = 0;
    // The two detectors have different types, so the cast to the common base gives the conditional
    // expression a single type.
    folder->Detector = withDetector ? static_cast<TTestObject*>(&round) : &none;
    EXPECT_EQ(folder->Compute(), 1);
    return Image();
  }
  static Mem<float> Normalised(Mem<float> m) {
    // Dividing by the sum removes the scale, which differs between the two paths, and leaves the
    // shape. The sum must not be 0.
    const double s = Sum(m);
    for (int k = 0; k < m.rows * m.cols; ++k) m.data[k] = float(m.data[k] / s);
    return m;
  }
  // Every pixel of a within tol of b.
  static void ExpectNear(const Mem<float>& a, const Mem<float>& b, double tol) {
    ASSERT_EQ(a.rows, b.rows);
    for (int k = 0; k < a.rows * a.cols; ++k) ASSERT_NEAR(a.data[k], b.data[k], tol) << "pixel " << k;
  }

  // The middle of the 32 by 32 grid.
  static constexpr int c = 16;
  TDetectorRound round{nullptr};
};

// The image comes out the same way round as the object, with and without
// a detector: a half swap, not a reflection, recentres the convolution.
TEST_F(Isoplanatic, OrientationOfPixelBlobAndShape) {
  for (bool withDetector : {false, true}) {
    SCOPED_TRACE(withDetector ? "Round detector" : "no detector");
    // The point (19, 11) lies off the centre by different amounts in x and y. A reflection would
    // put it at (13, 21) and swapped axes at (11, 19).
    Object([](int x, int y) { return x == c + 3 && y == c - 5 ? 1.0 : 0.0; });
    road::ShapeSource delta = road::Delta();
    const Mem<float> pixel = Run(delta, withDetector);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) ASSERT_NEAR(Pixel(pixel, x, y), x == c + 3 && y == c - 5 ? 1.0 : 0.0, 1e-5);

    Object([](int x, int y) { return x == c && y == c ? 1.0 : 0.0; });
    road::ShapeSource blob = road::Blob();
    const Mem<float> image = Run(blob, withDetector);
    const Mem<float> written = road::Read(psf->Planes.data[0]);
    // A single central pixel of value 1 must reproduce the PSF plane itself, whatever its shape.
    ExpectNear(image, written, 1e-5);
    int peakX = 0, peakY = 0;
    FindPeak(image, &peakX, &peakY);
    // The blob's peak lies four pixels to the right of the centre. A reflected image would have it
    // at c - 4.
    EXPECT_EQ(peakX, c + 4);
    EXPECT_EQ(peakY, c);
    EXPECT_GT(Pixel(image, c + 7, c), 0.1f);
    EXPECT_NEAR(Pixel(image, c + 1, c), 0, 1e-5);
  }
  // An L of five pixels down and three across has no symmetry, so no flip or turn maps it onto
  // itself.
  auto ell = [](int x, int y) { return (x == 10 && y >= 8 && y <= 12) || (y == 12 && x > 10 && x <= 13) ? 1.0 : 0.0; };
  Object(ell);
  road::ShapeSource gaussian = road::Gaussian();
  const Mem<float> plain = Normalised(Run(gaussian, false));
  Object(ell);
  const Mem<float> detected = Normalised(Run(gaussian, true));
  // The tolerance follows the largest normalised value, because after the division by the sum the
  // pixels are small.
  float peak = 0;
  for (int k = 0; k < plain.rows * plain.cols; ++k) peak = std::max(peak, plain.data[k]);
  ExpectNear(plain, detected, 1e-5 * peak);
}

// A Gaussian PSF blurs a point into the same Gaussian, scaled by the pixel
// area, and keeps the energy of the object.
TEST_F(Isoplanatic, GaussianBlurOfAPointMatchesTheAnalyticBlur) {
  TheTestImage->PixelSize = 0.5;
  Object([](int x, int y) { return x == c - 2 && y == c + 1 ? 3.0 : 0.0; });
  road::ShapeSource gaussian = road::Gaussian(2);
  const Mem<float> image = Run(gaussian, false);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int dx = x - (c - 2), dy = y - (c + 1);
      // A pixel side of 0.5 gives an area of 0.25, so the peak is 3 * 0.25 = 0.75. The 8 is 2 *
      // sigma * sigma for sigma 2; two pixels away the value falls to 0.75 * exp(-0.5), about
      // 0.455.
      ASSERT_NEAR(Pixel(image, x, y), 3.0 * 0.25 * std::exp(-(dx * dx + dy * dy) / 8.0), 1e-5);
    }
}

TEST_F(Isoplanatic, WithADetectorEachPlaneIsScaledByPixelAreaOverObjectEnergy) {
  TheTestImage->PixelSize = 0.5;
  Object([](int x, int y) { return x == c && y == c ? 2.0 : 0.0; });
  road::ShapeSource delta = road::Delta();
  EXPECT_NEAR(Pixel(Run(delta, false), c, c), 2.0 * 0.25, 1e-6);
  round.Diameter = 0;
  // The plain path gives 2 * 0.25 = 0.5. With the detector the same pixel is also divided by the
  // object's energy, here 4, which leaves 0.125.
  EXPECT_NEAR(Pixel(Run(delta, true), c, c), 2.0 * 0.25 / 4.0, 1e-6);
}

TEST_F(Isoplanatic, NegativeValuesBecomeZeroBeforeNoise) {
  Object([](int x, int y) { return x == c && y == c ? 1.0 : 0.0; });
  // The PSF is -0.3 wherever dx + dy is odd. In C++ the remainder of a negative odd number is -1,
  // which still counts as true, so both sides of the centre ring alike.
  road::ShapeSource ringing([](int dx, int dy) { return dx == 0 && dy == 0 ? 1.0 : (dx + dy) % 2 ? -0.3 : 0.0; });
  const Mem<float> image = Run(ringing, false);
  for (int k = 0; k < image.rows * image.cols; ++k) ASSERT_GE(image.data[k], 0.0f);
  // Clipping may change negative pixels alone; the centre keeps its full value.
  EXPECT_NEAR(Pixel(image, c, c), 1.0, 1e-5);
}

TEST_F(Isoplanatic, AnAllZeroObjectWithADetectorGivesAnAllZeroPlane) {
  Object([](int, int) { return 0.0; });
  road::ShapeSource delta = road::Delta();
  const Mem<float> image = Run(delta, true);
  // The object's energy is 0 here, and an unguarded division would give NaN, which fails this
  // exact comparison.
  for (int k = 0; k < image.rows * image.cols; ++k) ASSERT_EQ(image.data[k], 0.0f);
}

TEST_F(Isoplanatic, SizeAndPsfRefusalsSayWhy) {
  road::Boxes boxes;
  Object([](int, int) { return 1.0; });
  TheTestImage->Size = 0;
  EXPECT_EQ(folder->Compute(), 0);
  // The size is made valid again so that the second refusal comes from the PSF.
  TheTestImage->Size = 32;
  struct Failing : PsfSource {
    int Compute(TOpticalSystem&, double, double, int) override { return 0; }
  } nothing;
  psf->Source = &nothing;
  EXPECT_EQ(folder->Compute(), 0);
  // The order matters: the first message belongs to the zero size, the second to the source that
  // returned 0.
  EXPECT_EQ(boxes.seen, (std::vector<std::string>{"Warning|Parameter 'Size' can not be 0!",
                                                  "Warning|Not enougn information for PSF!"}));
}

TEST_F(Isoplanatic, ComputedFolderWithoutDetectorReturnsAtOnce) {
  Object([](int, int) { return 1.0; });
  road::ShapeSource delta = road::Delta();
  Run(delta, false);
  // The PSF is marked stale while the folder stays computed. If Compute did not return at once,
  // the source would be asked again and beams would grow to 2.
  psf->State = 0;
  ASSERT_EQ(folder->Compute(), 1);
  EXPECT_EQ(delta.beams.size(), 1u);
  // With a detector set the early return no longer applies, so the same call now reaches the
  // source a second time.
  folder->Detector = &round;
  ASSERT_EQ(folder->Compute(), 1);
  EXPECT_EQ(delta.beams.size(), 2u);
}

TEST_F(Isoplanatic, WhiteNoiseIsAddedAfterClipping) {
  // A fixed seed makes the count of negative pixels below repeatable.
  ResetRandomForTest(1);
  Object([](int x, int y) { return x == c && y == c ? 1.0 : 0.0; });
  detectorRecord.NoiseType = 1;
  detectorRecord.NoiseRatio = 0.1;
  road::ShapeSource delta = road::Delta();
  const Mem<float> image = Run(delta, false);
  int negative = 0;
  for (int k = 0; k < image.rows * image.cols; ++k) negative += image.data[k] < 0;
  // Clipping leaves no negative pixel, so those counted here can come only from noise added
  // afterwards. Clipping after the noise would bring the count to 0.
  EXPECT_GT(negative, 100);
}

// Fixture for a system with three spectral lines, where one computation gives three planes.
class ThreeLines : public road::RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    Load("singlet-3lines.os");
  }
};

// One object spectrum serves every line; each plane has its own PSF.
TEST_F(ThreeLines, MonochromeObjectGivesOnePlanePerLine) {
  Object([](int x, int y) { return x >= 14 && x < 18 && y == 16 ? 1.0 : 0.0; });
  TOpticalSystem* s = &system;
  road::ShapeSource widening([s](int dx, int dy) {
    // The wavelength is read when the PSF is asked for, so the width follows the line in work: 2 *
    // 0.486 = 0.97 for the first line and 2 * 0.656 = 1.31 for the third.
    const double sigma = 2 * s->Info.LambdaW;
    return std::abs(dx) <= 4 && std::abs(dy) <= 4 ? std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma)) : 0.0;
  });
  psf->Source = &widening;
  ASSERT_EQ(folder->Compute(), 1);
  ASSERT_EQ(folder->Planes.rows, 3);
  const double lines[3] = {0.4861327, 0.5875618, 0.6562725}, weights[3] = {1, 2, 1};
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(folder->Planes.data[k].Wavelength, float(lines[k]));
    EXPECT_FLOAT_EQ(folder->Planes.data[k].Weight, float(weights[k]));
    // The object has four pixels of value 1, x from 14 to 17 in one row, so the image holds four
    // times the sum of its own plane's PSF.
    EXPECT_NEAR(Sum(Image(k)), 4 * Sum(road::Read(psf->Planes.data[k])), 1e-4);
  }
  // A Gaussian's sum grows with sigma squared, from about 5.9 to 10.8 here, so planes sharing one
  // PSF would fail this.
  EXPECT_GT(Sum(road::Read(psf->Planes.data[2])), Sum(road::Read(psf->Planes.data[0])) + 1);
}

// A custom object's planes keep their energy ratios in a TV picture with a
// detector: the division by each plane's energy is undone by E[k]/M.
TEST_F(ThreeLines, TvColourKeepsTheRatiosOfACustomObject) {
  TDetectorRound round(nullptr);
  round.Setup();
  round.Diameter = 0;
  road::ShapeSource delta = road::Delta();
  psf->Source = &delta;
  std::vector<double> sums[2];
  int run = 0;
  // Both scales must end with the same plane sums; sums[0] belongs to 20 and sums[1] to 18.
  for (int scale : {20, 18}) {
    TheTestImage->ColorScale = scale;
    object.Name = "Custom object";
    object.State = 0;
    object.Planes = Mem<TFileData>(3, 1);
    object.Spectra = Mem<TFileData>(3, 1);
    for (int k = 0; k < 3; ++k) {
      // The planes differ only by the factors 1, 2 and 4, which gives the ratios 2 and 4 expected
      // at the end.
      const double s = (const double[]){1, 2, 4}[k];
      object.Planes.data[k] = Plane("obj" + std::to_string(k) + ".img", 32, 32, 0, 1, [s](int x, int y) {
        return (x == 12 || x == 20) && y > 10 && y < 20 ? s : 0.0;
      });
      // The spectrum record takes over the plane's data and then gets a file name of its own, so
      // that writing the spectrum does not overwrite the object's plane.
      object.Spectra.data[k] = object.Planes.data[k];
      object.Spectra.data[k].FileName = File("obj" + std::to_string(k) + ".spc");
    }
    // Together with the type index this makes the folder compute with the test's own object.
    folder->Objects[1] = &object;
    folder->Page.TypeIndex = 1;
    folder->Detector = &round;
    folder->State = 0;
    psf->State = 0;
    ASSERT_EQ(folder->Compute(), 1);
    for (int k = 0; k < 3; ++k) sums[run].push_back(Sum(Image(k)));
    ++run;
  }
  EXPECT_NEAR(sums[0][1] / sums[0][0], 2, 1e-4);
  EXPECT_NEAR(sums[0][2] / sums[0][0], 4, 1e-4);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(sums[1][k], sums[0][k], 1e-6 * sums[0][k]);
}

// The planes are transformed in parallel: one thread and every core give
// the same bits, noise and detector included.
TEST_F(ThreeLines, OneThreadAndAllCoresGiveTheSameBits) {
  TDetectorRound round(nullptr);
  round.Setup();
  round.Diameter = 0;
  detectorRecord.NoiseType = 1;
  detectorRecord.NoiseRatio = 0.05;
  Object([](int x, int y) { return x >= 10 && x < 20 && y >= 12 && y < 15 ? 1.0 : 0.0; });
  road::ShapeSource gaussian = road::Gaussian();
  psf->Source = &gaussian;
  // Both paths are run, since the detector adds steps of its own to each plane.
  for (TTestObject* detector : {static_cast<TTestObject*>(&none), static_cast<TTestObject*>(&round)}) {
    const auto images = kalmo_test::OneThreadAndAllCores([&] {
      // The seed is set inside the measured run. Set once outside, the second run would draw later
      // numbers from the sequence and differ through its noise alone.
      ResetRandomForTest(7);
      folder->Detector = detector;
      folder->State = psf->State = object.State = 0;
      EXPECT_EQ(folder->Compute(), 1);
      std::vector<Mem<float>> planes;
      for (int k = 0; k < folder->Planes.rows; ++k) planes.push_back(Image(k));
      return planes;
    });
    ASSERT_EQ(images.first.size(), 3u);
    ASSERT_EQ(images.second.size(), 3u);
    for (int k = 0; k < 3; ++k) {
      const Mem<float>& a = images.first[std::size_t(k)];
      const Mem<float>& b = images.second[std::size_t(k)];
      ASSERT_EQ(a.rows * a.cols, b.rows * b.cols);
      // A comparison of bytes is stricter than one of values: it also tells 0 from -0. The equal
      // sizes checked above keep it within both planes.
      EXPECT_EQ(std::memcmp(a.data, b.data, sizeof(float) * std::size_t(a.rows * a.cols)), 0) << "plane " << k;
    }
  }
}

}  // namespace
