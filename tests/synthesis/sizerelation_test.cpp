// The object size and the image extent through the first-order data of the
// four kinds of system: object and image finite or at infinity.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "road_fixture.h"

namespace {

// The singlet's focal length from the lensmaker's equation (R 100 / -100,
// thickness 5, index 1.5): 1 / f = 0.5 (2/100 - 0.5 x 5 / (1.5 x 100^2)).
const double f = 1 / (0.5 * (0.02 - 2.5 / 15000));
// Its entrance pupil lies in the plane of the front surface's rim: the sag
// of R 100 at the semi-aperture 10 behind the vertex.
const double sag = 100 - std::sqrt(100 * 100 - 10 * 10);
// Field 0.1 degrees of the object at infinity: its angle and its paraxial
// image height in the focal plane.
const double a = 0.1 * std::numbers::pi / 180;
const double h = f * std::tan(a);
const double D = 1000;  // the distance, m

enum Table { ToObject, ToImage };

struct Case {
  const char* system;
  Table table;
  int units, space;
  double value;     // Size (mm) or the object page's size
  double expected;  // ObjectSize or Size
};

class SizeRelation : public road::RoadTest, public testing::WithParamInterface<Case> {};

TEST_P(SizeRelation, FollowsTheTable) {
  const Case& c = GetParam();
  Load(c.system, 64);
  TheTestImage->Units = c.units;
  TheTestImage->ObjectSpace = c.space;
  TheTestImage->Distance = D;
  if (c.table == ToObject) {
    TheTestImage->Size = c.value;
    ASSERT_EQ(folder->UpdateObjectSize(), 1);
    EXPECT_NEAR(TheTestImage->ObjectSize, c.expected, 1e-5 * std::fabs(c.expected) + 1e-12);
  } else {
    folder->Page.TypeIndex = 0;
    folder->Page.PointField = c.value;
    ASSERT_EQ(folder->UpdateImageGeometry(), 1);
    EXPECT_NEAR(TheTestImage->Size, c.expected, 1e-5 * std::fabs(c.expected));
    EXPECT_DOUBLE_EQ(TheTestImage->PixelSize, TheTestImage->Size / 64);
  }
}

// The finite object lies 200 mm in front of the lens: the field 0.1 mm is
// seen from the pupil at atan(0.1 / (200 + sag)) and imaged at
// magnification -1.
const double finiteAlpha = std::atan(0.1 / (200 + sag));
const double finiteH = 0.1;

INSTANTIATE_TEST_SUITE_P(
    Cells, SizeRelation,
    testing::Values(
        // Afocal (telescope, K = -1).
        Case{"telescope.os", ToObject, 0, 0, 4, 0}, Case{"telescope.os", ToObject, 0, 1, 4, std::tan(0.002) * 2 * D},
        Case{"telescope.os", ToObject, 1, 0, 4, 3437.7492368196695 * 0.004},
        Case{"telescope.os", ToObject, 1, 1, 4, 3437.7492368196695 * 0.004},
        Case{"telescope.os", ToObject, 2, 1, 4, 57.295779513093144 * 0.004},
        // Finite object, image at infinity.
        Case{"singlet-collimator.os", ToObject, 0, 0, 4, 0},
        Case{"singlet-collimator.os", ToObject, 0, 1, 4, std::tan(0.002) * 2 * D},
        Case{"singlet-collimator.os", ToObject, 1, 1, 4, 3437.7492368196695 * 0.004},
        Case{"singlet-collimator.os", ToObject, 2, 0, 4, 57.295779513093144 * 0.004},
        // Object at infinity, finite image.
        Case{"singlet-infinite.os", ToObject, 0, 0, 4, 0.004},
        Case{"singlet-infinite.os", ToObject, 0, 1, 4, 4 / h * std::tan(a) * D},
        Case{"singlet-infinite.os", ToObject, 1, 0, 4, 3437.7492368196695 * 4 * a / h},
        Case{"singlet-infinite.os", ToObject, 2, 1, 4, 57.295779513093144 * 4 * a / h},
        // Both finite, K = -1.
        Case{"singlet-finite.os", ToObject, 0, 1, 4, 0.004},
        Case{"singlet-finite.os", ToObject, 1, 0, 4, 3437.7492368196695 * 4 * finiteAlpha / finiteH},
        // The other way.
        Case{"telescope.os", ToImage, 0, 0, 2, std::atan(0.001) * 2000},
        Case{"telescope.os", ToImage, 1, 0, 30, 1000 * 30 * 0.000290888},
        Case{"telescope.os", ToImage, 2, 1, 0.5, 1000 * 0.5 * 0.01745329251994},
        Case{"singlet-infinite.os", ToImage, 0, 0, 0.004, 4},
        Case{"singlet-infinite.os", ToImage, 0, 1, 40, std::atan(0.02) * 2 / a * h},
        Case{"singlet-infinite.os", ToImage, 1, 0, 30, 30 * 0.000290888 / a * h},
        Case{"singlet-infinite.os", ToImage, 2, 1, 0.5, 0.5 * 0.01745329251994 / a * h},
        Case{"singlet-finite.os", ToImage, 0, 1, 0.004, 4},
        Case{"singlet-finite.os", ToImage, 1, 0, 30, 30 * 0.000290888 / finiteAlpha * finiteH}));

class Geometry : public road::RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    Load("singlet-finite.os", 64);
    TheTestImage->PixelSize = 0.01;
  }
};

TEST_F(Geometry, FourMillimetresAreFourThousandthsOfAMetreAndBack) {
  TheTestImage->Size = 4;
  ASSERT_EQ(folder->UpdateObjectSize(), 1);
  EXPECT_DOUBLE_EQ(TheTestImage->ObjectSize, 0.004);
  folder->Page.SizeValue = TheTestImage->ObjectSize;
  ASSERT_EQ(folder->UpdateImageGeometry(), 1);
  EXPECT_DOUBLE_EQ(TheTestImage->Size, 4);
  EXPECT_DOUBLE_EQ(TheTestImage->PixelSize, 4.0 / 64 / 0.8);  // a radial mira
}

TEST_F(Geometry, ObjectSizeZeroTakesTheFrame) {
  folder->Page.SizeValue = 0;
  ASSERT_EQ(folder->UpdateImageGeometry(), 1);
  EXPECT_DOUBLE_EQ(TheTestImage->Size, 64 * 0.01 * 0.8);
  EXPECT_DOUBLE_EQ(TheTestImage->ObjectSize, 0.001 * 64 * 0.01 * 0.8);
  TheTestImage->Size = 0;
  ASSERT_EQ(folder->UpdateObjectSize(), 1);
  EXPECT_EQ(TheTestImage->ObjectSize, 0);
}

TEST_F(Geometry, MiraPixelIsAQuarterLargerThanTheDisks) {
  double pixel[2];
  for (int type : {0, 1}) {
    folder->Page.TypeIndex = type;
    folder->Page.SizeValue = folder->Page.PointField = 0.004;
    ASSERT_EQ(folder->UpdateImageGeometry(), 1);
    pixel[type] = TheTestImage->PixelSize;
  }
  EXPECT_DOUBLE_EQ(pixel[1] / pixel[0], 1.25);
}

TEST_F(Geometry, ResultsStayUnlessThePixelChangesByMoreThanATenthOfAPercent) {
  TTestObject detector(nullptr), energy(nullptr);
  folder->Detector = &detector;
  folder->EnergyPage = &energy;
  folder->Objects[1] = &object;
  folder->Page.SizeValue = 0.004;
  ASSERT_EQ(folder->UpdateImageGeometry(), 1);
  for (auto [size, kept] : {std::pair{0.004 * 1.0009, true}, {0.004 * 1.0009 * 1.0011, false}}) {
    folder->State = object.State = psf->State = detector.State = energy.State = 2;
    folder->Page.SizeValue = size;
    ASSERT_EQ(folder->UpdateImageGeometry(), 1);
    for (TTestObject* o : {static_cast<TTestObject*>(folder.get()), static_cast<TTestObject*>(&object),
                           static_cast<TTestObject*>(psf.get()), &detector, &energy})
      EXPECT_EQ(o->State, kept ? 2 : 0) << size;
  }
}

// A zero divisor keeps the old value and says so; nothing becomes inf or NaN.
TEST_F(Geometry, ZeroDivisorsKeepTheOldValues) {
  Load("singlet-collimator.os", 64);
  ASSERT_EQ(system.Info.Magnification, 0);
  for (int units : {0, 1, 2})
    for (int space : {0, 1}) {
      TheTestImage->Units = units;
      TheTestImage->ObjectSpace = space;
      TheTestImage->Size = 4;
      folder->Page.SizeValue = 0.004;
      folder->UpdateObjectSize();
      folder->UpdateImageGeometry();
      for (double v : {TheTestImage->Size, TheTestImage->ObjectSize, TheTestImage->PixelSize})
        EXPECT_TRUE(std::isfinite(v)) << units << space << " " << v;
    }
  // An afocal system of magnification 0 and a distance of 0.
  Load("telescope.os", 64);
  system.Info.Magnification = 0;
  TheTestImage->Units = 1;
  TheTestImage->ObjectSpace = 1;
  TheTestImage->Size = 4;
  TheTestImage->ObjectSize = 7;
  EXPECT_EQ(folder->UpdateObjectSize(), 0);
  EXPECT_EQ(TheTestImage->ObjectSize, 7);
  TheTestImage->Units = 0;
  TheTestImage->Distance = 0;
  TheTestImage->PixelSize = 0.01;
  folder->Page.SizeValue = 0;
  EXPECT_EQ(folder->UpdateImageGeometry(), 0);
  EXPECT_EQ(TheTestImage->Size, 4);
  EXPECT_EQ(TheTestImage->PixelSize, 0.01);
}

}  // namespace
