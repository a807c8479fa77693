// The non-isoplanatic image: resampling of the field PSFs, their
// interpolation between field nodes, the image pixel by pixel with the PSF
// turned to each pixel's azimuth, and the whole method on a real system.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/system/clock.h"
#include "road_fixture.h"

namespace {

using road::Pixel;
using road::Sum;

// A test object whose brightness at object points is given by the test.
class PointObject : public TTestObject {
 public:
  explicit PointObject(std::function<double(double, double)> f) : TTestObject(nullptr), f_(std::move(f)) {
    Name = "Points";
  }
  double Brightness(int, double x, double y) override { return f_(x, y); }
  int Compute() override { return 1; }

 private:
  std::function<double(double, double)> f_;
};

// 1 within half an object pixel of (x0, y0).
std::function<double(double, double)> Dot(double x0, double y0) {
  return [=](double x, double y) { return std::fabs(x - x0) < 0.5 && std::fabs(y - y0) < 0.5 ? 1.0 : 0.0; };
}

// Hand-made maps and PSFs on a system whose image is finite, so image
// coordinates and node radii are both millimetres: a 16 x 16 object with
// pixels of 1 mm, the identity from the image to the object side.
class NonIsoplanatic : public road::RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    Load("singlet-finite.os");
    folder->SizeX = folder->SizeY = 16;
    folder->CenterX = folder->CenterY = 8;
    TheTestImage->ImageField = 16;
    IdentityMaps(2.0);
  }
  void IdentityMaps(double step, int waves = 1) {
    TheTestImage->FieldGridStep = step;
    folder->ObjectMapY.assign(std::size_t(waves), Mem<float>(11, 11));
    folder->ObjectMapZ.assign(std::size_t(waves), Mem<float>(11, 11));
    for (int w = 0; w < waves; ++w)
      for (int j = 0; j < 11; ++j)
        for (int i = 0; i < 11; ++i) {
          Pixel(folder->ObjectMapY[std::size_t(w)], i, j) = float((j - 5) * step);
          Pixel(folder->ObjectMapZ[std::size_t(w)], i, j) = float((i - 5) * step);
        }
  }
  // A w x h PSF f(x, y) centred on (w/2, h/2) for the chief ray at FieldY.
  template <class F>
  TFileData Node(const std::string& name, int w, int h, double fieldY, F f) {
    TFileData d = Plane(name, w, h, 0.55f, 1, f);
    Mem<float> m = road::Read(d);
    d.CenterX = w / 2, d.CenterY = h / 2, d.FieldY = fieldY, d.Discrete = 0.1f;
    FindPeak(m, &d.PeakX, &d.PeakY);
    EXPECT_EQ(d.WriteMatrix(m), 1);
    return d;
  }
  // Field nodes at the given FieldY values, one wavelength, each PSF f.
  template <class F>
  void Nodes(std::initializer_list<double> fields, F f, int side = 5) {
    folder->ResampledPsfs = Mem<TFileData>(int(fields.size()), 1);
    int k = 0;
    for (double field : fields) {
      folder->ResampledPsfs.data[k] = Node("n" + std::to_string(k) + ".imc", side, side, field, f);
      ++k;
    }
  }
  static constexpr auto Delta = [](int x, int y) { return x == 2 && y == 2 ? 1.0 : 0.0; };
};

TEST_F(NonIsoplanatic, ResamplingKeepsAnOddSizeTheCentreAndTheSum) {
  struct Case {
    double ratio;
    int side, centre;
  } cases[] = {{0.5, 3, 1}, {2.0, 11, 4}};
  IdentityMaps(1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    TFileData source = Node("src.img", 5, 5, 0, [](int x, int y) { return 1.0 + x + 2 * y; });
    TFileData target;
    target.FileName = File("dst.imc");
    ASSERT_EQ(folder->ResamplePsf(source, target, source.Discrete / c.ratio), 1);
    const Mem<float> m = road::Read(target);
    EXPECT_EQ(m.rows, c.side);
    EXPECT_EQ(m.cols, c.side);
    EXPECT_EQ(target.CenterX, c.centre);
    EXPECT_EQ(target.CenterY, c.centre);
    EXPECT_NEAR(target.Discrete, source.Discrete / c.ratio, 1e-7);
    EXPECT_NEAR(Sum(m), Sum(road::Read(source)), 1e-5 * Sum(road::Read(source)));
  }
}

TEST_F(NonIsoplanatic, InterpolationOnlyBetweenNodesWithThePeaksBroughtTogether) {
  Nodes({1.0, 3.0}, Delta);
  // The second node's peak two pixels right of its centre.
  folder->ResampledPsfs.data[1] = Node("n1.imc", 5, 5, 3.0, [](int x, int y) { return x == 4 && y == 2 ? 1.0 : 0.0; });
  Mem<float> psf;
  TFileData header;
  EXPECT_EQ(folder->InterpolatePSF(psf, header, 0, 0.5, 0), 0) << "nearer than the first node";
  EXPECT_EQ(folder->InterpolatePSF(psf, header, 0, 0, 4.0), 0) << "beyond the last node";
  ASSERT_EQ(folder->InterpolatePSF(psf, header, 0, 0, 2.0), 1);
  EXPECT_EQ(header.CenterX, 2);
  EXPECT_EQ(header.CenterY, 2);
  // Half way: one peak of the full height one pixel right of the centre.
  EXPECT_FLOAT_EQ(Pixel(psf, 3, 2), 1.0f);
  EXPECT_FLOAT_EQ(float(Sum(psf)), 1.0f);
}

// Each pixel's PSF is turned to its azimuth: a PSF whose light lies two
// pixels right of its centre, for a dot on the axis and at three azimuths.
TEST_F(NonIsoplanatic, ThePsfTurnsWithThePixelsAzimuth) {
  Nodes({0.0, 7.0}, [](int x, int y) { return x == 4 && y == 2 ? 1.0 : 0.0; });
  struct Case {
    int c, r, x, y;
  } cases[] = {
      {8, 8, 10, 8},   // on the axis: angle 0
      {8, 12, 10, 12}, // below: angle 0
      {12, 8, 12, 10}, // right: 90 degrees
      {8, 4, 6, 4},    // above: 180 degrees
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pixel " << c.c << ", " << c.r);
    PointObject dot(Dot(c.c - 8.0, 8.0 - c.r));
    ASSERT_EQ(folder->FormNonIsoplanaticImage(dot), 1);
    const Mem<float> image = Image();
    EXPECT_FLOAT_EQ(Pixel(image, c.x, c.y), 1.0f);
    EXPECT_FLOAT_EQ(float(Sum(image)), 1.0f);
  }
}

// The image is the plain splat of every pixel's interpolated PSF, turned
// to its azimuth, each value added at its rounded position, bit for bit:
// rows inside the image, rows cut by each edge, and positions near a
// rounding boundary over many azimuths.
TEST_F(NonIsoplanatic, TheImageIsThePlainTurnedSplatBitForBit) {
  const int n = 64;
  folder->SizeX = folder->SizeY = n;
  folder->CenterX = folder->CenterY = n / 2;
  TheTestImage->ImageField = n;
  IdentityMaps(n / 10.0);
  Nodes({0.0, 50.0}, [](int x, int y) { return 1.0 + x + 3 * y; }, 15);
  folder->ResampledPsfs.data[1] =
      Node("n1.imc", 15, 15, 50.0, [](int x, int y) { return std::exp(-((x - 9) * (x - 9) + (y - 6) * (y - 6)) / 8.0); });
  PointObject object([](double x, double y) { return 1.0 + 0.5 * std::sin(0.3 * x) * std::cos(0.2 * y); });
  ASSERT_EQ(folder->FormNonIsoplanaticImage(object), 1);
  const Mem<float> image = Image();

  Mem<float> expected(n, n), psf;
  TFileData header;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      const double x = c - n / 2, y = n / 2 - r;
      double u, v;
      folder->MapImageToObject(0, x, y, u, v);
      const double b = object.Brightness(0, u, v);
      if (b == 0 || !folder->InterpolatePSF(psf, header, 0, x, y)) continue;
      const double a = u == 0 && v == 0 ? 0 : std::atan2(u, -v), ca = std::cos(a), sa = std::sin(a);
      for (int j = 0; j < psf.cols; ++j)
        for (int i = 0; i < psf.rows; ++i) {
          const int dx = i - header.CenterX, dy = j - header.CenterY;
          const long X = std::lround(c + dx * ca - dy * sa), Y = std::lround(r + dy * ca + dx * sa);
          if (Pixel(psf, i, j) != 0 && X >= 0 && X < n && Y >= 0 && Y < n)
            Pixel(expected, int(X), int(Y)) += float(b * Pixel(psf, i, j));
        }
    }
  ASSERT_EQ(image.rows, n);
  ASSERT_EQ(image.cols, n);
  for (int k = 0; k < n * n; ++k) ASSERT_EQ(image.data[k], expected.data[k]) << "pixel " << k % n << ", " << k / n;
}

TEST_F(NonIsoplanatic, NodesThatGiveNoPairLeaveTheImageBlackMirroredOnesStayFinite) {
  PointObject all([](double, double) { return 1.0; });
  Nodes({0.0}, Delta);
  ASSERT_EQ(folder->FormNonIsoplanaticImage(all), 1);
  EXPECT_EQ(Sum(Image()), 0.0) << "one field value";

  Nodes({0.0, 1.0, -1.0}, Delta);
  ASSERT_EQ(folder->FormNonIsoplanaticImage(all), 1);
  const Mem<float> image = Image();
  for (int k = 0; k < image.rows * image.cols; ++k) ASSERT_TRUE(std::isfinite(image.data[k])) << "pixel " << k;
  EXPECT_GT(Sum(image), 0.0);
}

TEST_F(NonIsoplanatic, EscKeepsTheFinishedPlanes) {
  IdentityMaps(2.0, 2);
  Nodes({0.0, 7.0}, Delta);
  folder->ResampledPsfs.Resize(2, 2);
  folder->ResampledPsfs.data[2] = folder->ResampledPsfs.data[0];
  folder->ResampledPsfs.data[3] = folder->ResampledPsfs.data[1];
  gauge.stopAt = 20;  // the start, 16 rows of the first plane, then 3 more
  PointObject all([](double, double) { return 1.0; });
  EXPECT_EQ(folder->FormNonIsoplanaticImage(all), 1);
  EXPECT_EQ(folder->State, 1);
  ASSERT_EQ(folder->Planes.rows, 1);
  EXPECT_GT(Sum(Image(0)), 0.0);
  EXPECT_EQ(gauge.hi, 32);
}

TEST_F(NonIsoplanatic, TheTimeLineShowsElapsedAndSmoothedEstimatedTimes) {
  Nodes({0.0, 7.0}, Delta);
  std::int64_t now = 0;
  plat::test::SetClock([&] {
    now += 61'000'000;
    return plat::ClockReading{now, now};
  });
  PointObject none([](double, double) { return 0.0; });
  folder->FormNonIsoplanaticImage(none);
  plat::test::SetClock(nullptr);
  ASSERT_EQ(gauge.texts.size(), 16u);
  EXPECT_EQ(gauge.texts[0], "Image. Times: elapsed- 01:01, estimated- 03:27");
  EXPECT_EQ(gauge.texts[1], "Image. Times: elapsed- 02:02, estimated- 08:30");
  EXPECT_EQ(gauge.texts[2], "Image. Times: elapsed- 03:03, estimated- 11:33");
}

// The whole method on a singlet whose image is finite, with a PSF that
// widens with the field: sigma 1 PSF pixel on the axis, 5 at the last field.
class NonIsoplanaticRoad : public road::RoadTest {
 protected:
  class WideningSource : public PsfSource {
   public:
    int Compute(TOpticalSystem& system, double beamY, double, int) override {
      const int n = system.Info.Nd;
      const double sigma = 1 + 4 * std::fabs(beamY) / 1.5;
      system.PsfRe = Mem<float>(n, n);
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          const double dx = x - n / 2, dy = y - n / 2;
          Pixel(system.PsfRe, x, y) = float(std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma)));
        }
      return 1;
    }
  };

  void SetUp() override {
    RoadTest::SetUp();
    Load("singlet-infinite.os", 64);
    TheTestImage->Real = 1;
    psf->Source = &source;
  }
  // The image of dots on the axis and at 0.7 of the field, 64 x 64 pixels.
  int Run(PointObject& dots, double psfStep) {
    TheTestImage->PsfStep = psfStep;
    dots.SizeX = dots.SizeY = 64;
    dots.CenterX = dots.CenterY = 32;
    folder->Page.TypeIndex = 1;
    folder->Objects[1] = &dots;
    folder->State = psf->State = 0;
    return folder->Compute();
  }
  static PointObject Dots() {
    return PointObject([](double x, double y) {
      const double step = TheTestImage->ObjectStep, far = 0.7 * TheTestImage->ObjectHalfField;
      const bool near0 = std::fabs(y) < step / 2, nearFar = std::fabs(y - far) < step / 2;
      return std::fabs(x) < step / 2 && (near0 || nearFar) ? 1.0 : 0.0;
    });
  }
  WideningSource source;
};

TEST_F(NonIsoplanaticRoad, TheBlurGrowsWithTheFieldAndTheTimeLineIsShown) {
  PointObject dots = Dots();
  ASSERT_EQ(Run(dots, 0.04), 1);
  ASSERT_EQ(folder->Planes.rows, 1);
  EXPECT_EQ(psf->Planes.rows, 2) << "one PSF per field value";
  const Mem<float> image = Image();
  ASSERT_EQ(image.rows, 64);
  // The spot of the axis fills the middle rows, the other lies apart.
  double peak[2] = {0, 0}, sum[2] = {0, 0};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const int spot = std::abs(y - 32) <= 6 ? 0 : 1;
      peak[spot] = std::max(peak[spot], double(Pixel(image, x, y)));
      sum[spot] += Pixel(image, x, y);
    }
  ASSERT_GT(sum[0], 0);
  ASSERT_GT(sum[1], 0);
  EXPECT_GT(peak[0] / sum[0], 1.5 * peak[1] / sum[1]);
  ASSERT_FALSE(gauge.texts.empty());
  EXPECT_EQ(gauge.texts.back().rfind("Image. Times: elapsed- ", 0), 0u);
}

TEST_F(NonIsoplanaticRoad, APsfCoarserThanTheObjectStepIsQuestioned) {
  struct Case {
    double psfStep;
    int answer, result;
    std::size_t boxes;
  } cases[] = {{0.01, IDYES, 1, 0}, {0.5, IDYES, 1, 1}, {0.5, IDNO, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.psfStep << " answer " << c.answer);
    std::vector<std::string> seen;
    plat::test::SetMessageBoxAnswerer([&](const plat::MessageBoxCall& call) {
      seen.push_back(call.text);
      return c.answer;
    });
    PointObject dots = Dots();
    EXPECT_EQ(Run(dots, c.psfStep), c.result);
    plat::test::SetMessageBoxAnswerer(nullptr);
    ASSERT_EQ(seen.size(), c.boxes);
    if (c.boxes) { EXPECT_EQ(seen[0].find("        Size of PSF is too large!"), 0u); }
  }
}

}  // namespace
