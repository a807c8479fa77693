// The energy page's computing half: the total image, the zone from a beam
// and the measurement inside the zone.
#include <cmath>
#include <functional>

#include "model/rays.h"
#include "road_fixture.h"
#include "synthesis/energy.h"

namespace {

using Energy = SynthesisTest;

Mem<float> Image(int n, const std::function<float(int, int)>& f) {
  Mem<float> m(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) m.data[x + y * n] = f(x, y);
  return m;
}

TEST_F(Energy, TotalImageWeighsPlanesAtOneWavelength) {
  struct Case {
    float w1, w2, expected;
  } cases[] = {{1, 3, (2 + 3 * 6) / 4.0f}, {0, 0, 4}};
  for (const Case& c : cases) {
    Mem<TFileData> planes;
    planes.Add(Plane("a.img", 8, 8, 0.55f, c.w1, [](int, int) { return 2; }));
    planes.Add(Plane("b.img", 8, 8, 0.55f, c.w2, [](int, int) { return 6; }));
    const Mem<float> total = BuildTotalImage(planes, 8);
    ASSERT_EQ(total.rows, 8);
    EXPECT_FLOAT_EQ(total.data[17], c.expected) << c.w1 << "," << c.w2;
  }
  Mem<TFileData> none;
  const Mem<float> zeros = BuildTotalImage(none, 8);
  ASSERT_EQ(zeros.rows * zeros.cols, 64);
  EXPECT_EQ(zeros.data[63], 0);
}

TEST_F(Energy, ZoneSizeIsItsAbsoluteValueAtLeastOnePixel) {
  const Mem<float> image = Image(16, [](int, int) { return 1.0f; });
  TEnergyZone zone{-4, 0, 0, 0};
  const TZoneMeasure m = MeasureZone(image, 0.5, zone, 0, false);
  EXPECT_EQ(zone.Width, 4);
  EXPECT_EQ(zone.Height, 0.5);
  // A uniform image: no contrast, the zone's share of the pixels.
  EXPECT_EQ(m.ZoneContrast, 0);
  EXPECT_NEAR(m.EnergyInZone, 9.0 * 2 / 256 * 100, 1e-4);  // columns 4..12, rows 7..8
}

TEST_F(Energy, OnePixelEllipseHoldsItsCentre) {
  const Mem<float> image = Image(8, [](int x, int y) { return x == 3 && y == 3 ? 5.0f : 0.0f; });
  TEnergyZone zone{1, 1, 0, 0, 1};
  const TZoneMeasure m = MeasureZone(image, 1, zone, 0, false);
  EXPECT_DOUBLE_EQ(m.EnergyInZone, 100);
  EXPECT_DOUBLE_EQ(m.ZoneContrast, 100);  // its neighbours inside are dark
}

TEST_F(Energy, ZoneOutsideTheImageMeasuresNothing) {
  const Mem<float> image = Image(8, [](int, int) { return 1.0f; });
  for (double x : {-20.0, 20.0}) {
    TEnergyZone zone{2, 2, x, 0};
    const TZoneMeasure m = MeasureZone(image, 1, zone, 0, false);
    EXPECT_EQ(m.EnergyInZone, 0);
    EXPECT_EQ(m.ZoneContrast, 0);
  }
}

TEST_F(Energy, SmoothingNeedsTheDiskAndAWideZone) {
  // Alternating columns: unsmoothed contrast 100 %, boxes of 4 columns even.
  const Mem<float> image = Image(64, [](int x, int) { return float(x % 2); });
  struct Case {
    double width, disk;
    bool diskObject;
    double contrast;
    int smoothing;
  } cases[] = {
      {40, 1, true, 0, 1},       // smoothed
      {40, 1, false, 100, 1},    // not the disk
      {40, 3, true, 100, 1},     // narrower than 20 disk diameters
      {1.5, 0.01, true, 100, 0}, // narrower than 2 pixels: switched off
  };
  for (const Case& c : cases) {
    TEnergyZone zone{c.width, 40, 0, 0, 0, 1};
    const TZoneMeasure m = MeasureZone(image, 1, zone, c.disk, c.diskObject);
    EXPECT_NEAR(m.ZoneContrast, c.contrast, 1e-3) << c.width << " " << c.disk;
    EXPECT_EQ(zone.Smoothing, c.smoothing) << c.width;
  }
}

TEST(EnergyRounding, ThousandthsRoundHalvesAwayFromZero) {
  EXPECT_DOUBLE_EQ(RoundToThousandth(1.2345), 1.235);
  EXPECT_DOUBLE_EQ(RoundToThousandth(-1.2345), -1.235);
  EXPECT_DOUBLE_EQ(RoundToThousandth(0.0004), 0);
}

// Rays land where the test says; a pupil point outside |q| <= limit fails.
class FakeZoneTracer : public ZoneTracer {
 public:
  std::function<int(double py, double pz, bool ignore, TCurrentRay&)> land;
  int Trace(TOpticalSystem&, double, double, double py, double pz, bool ignore, TCurrentRay& ray) override {
    ray = TCurrentRay();
    return land(py, pz, ignore, ray);
  }
};

class EnergyZone : public road::RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    ASSERT_EQ(system.ReadFile(road::Data("singlet-finite.os").c_str(), 0), 1);
  }
  FakeZoneTracer tracer;
};

TEST_F(EnergyZone, NoPassingRayGivesAZeroZone) {
  tracer.land = [](double, double, bool ignore, TCurrentRay& ray) {
    ray.Point = {0, 3, 4};
    return ignore ? 1 : 0;
  };
  const TEnergyZone zone = InitZone(system, tracer, 1, 0);
  EXPECT_EQ(zone.Width, 0);
  EXPECT_EQ(zone.Height, 0);
  EXPECT_EQ(zone.X, 0);
  EXPECT_EQ(zone.Y, 0);
}

TEST_F(EnergyZone, FiniteImageSpansTheFansAboutTheChiefRay) {
  system.Info.ImageFinite = 1;
  // Meridional fan over y in [1, 1 + D/2 scaled], sagittal over z; the chief
  // ray (traced through stops) at (2, 0.5).
  tracer.land = [](double py, double pz, bool ignore, TCurrentRay& ray) {
    if (ignore) {
      ray.Point = {0, 2, 0.5};
      return 1;
    }
    ray.Point = {0, 1 + 0.1 * py, 0.2 * pz};
    return 1;
  };
  const TEnergyZone zone = InitZone(system, tracer, 0, 0);
  const double d = system.Info.EntrancePupilDiameter;
  ASSERT_GT(d, 0);
  EXPECT_NEAR(zone.Height, 0.1 * d, 1e-9);
  EXPECT_NEAR(zone.Width, 0.2 * d, 1e-9);
  EXPECT_NEAR(zone.Y, 2 - 1, 1e-9);     // chief Y - middle of the meridional fan
  EXPECT_NEAR(zone.X, 0 - 0.5, 1e-9);   // middle of the sagittal fan - chief Z
}

TEST_F(EnergyZone, ImageAtInfinityIsMeasuredInMilliradians) {
  system.Info.ImageFinite = 0;
  // Every ray leaves along one off-axis direction: a point-like zone centred
  // on the chief ray, with no offset from mixing mm and mrad.
  tracer.land = [](double, double, bool, TCurrentRay& ray) {
    ray.Point = {0, 7, -3};  // landing points in mm must play no part
    ray.Direction = {1, 0.01, 0.02};
    return 1;
  };
  const TEnergyZone zone = InitZone(system, tracer, 0, 0);
  EXPECT_NEAR(zone.Width, 0, 1e-12);
  EXPECT_NEAR(zone.Height, 0, 1e-12);
  EXPECT_NEAR(zone.X, 0, 1e-12);
  EXPECT_NEAR(zone.Y, 0, 1e-12);
}

}  // namespace
