// The test objects: the miras' patterns, the disk and its diameter rules,
// and the first surface as a source with a counting ray tracer.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/vecmat.h"
#include "road_fixture.h"
#include "synthesis/objects.h"

namespace {

using road::Pixel;

// Computes the test objects' pictures on small grids and compares them with patterns worked out by
// hand. The grid comes from the shared TheTestImage, so a test sets sizes there before it calls
// Picture, which runs Compute and reads back the file of the first plane. Disk adds a folder whose
// Page holds the values the disk exchanges, and FirstSurface swaps the ray tracer for one that
// counts and lands rays where the test wants them. Brightness, which answers for a point in object
// units, is checked against the same patterns.
class Objects : public SynthesisTest {
 protected:
  void SetUp() override {
    SynthesisTest::SetUp();
    TheTestImage->ImageSize = 64;
    TheTestImage->PixelSize = 0.01;
  }
  static Mem<float> Picture(TTestObject& object) {
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
    // function that returns one. Reading goes on after a failed Compute.
    EXPECT_EQ(object.Compute(), 1);
    return road::Read(object.Planes.data[0]);
  }
};

TEST_F(Objects, OneStrokeLightsTheRightHalfOfTheDisk) {
  TRadialMira mira(nullptr);
  mira.StrokeCount = -3;
  mira.TransferFromControls();
  EXPECT_EQ(mira.StrokeCount, 1);
  const Mem<float> m = Picture(mira);
  EXPECT_EQ(mira.Planes.data[0].FileName, File("obj.img"));
  EXPECT_EQ(mira.Spectra.data[0].FileName, File("obj.spc"));
  const int c = 32;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Rows count downwards, so v is turned round to make angles run counter-clockwise from +x.
      const double u = x - c, v = c - y;
      // The pattern's radius is 0.8 of the half width, here 25.6 pixels; 0.64 is its square.
      // Outside it the picture is dark.
      if (u * u + v * v > 0.64 * c * c) {
        ASSERT_EQ(Pixel(m, x, y), 0) << x << "," << y;
      } else if (x != c) {
        ASSERT_EQ(Pixel(m, x, y), x > c ? 1 : 0) << x << "," << y;
      }
    }
  // Straight above and below the centre lies on a sector boundary: bright.
  EXPECT_EQ(Pixel(m, c, c - 10), 1);
  EXPECT_EQ(Pixel(m, c, c + 10), 1);
  // With one stroke the bright sector ends at a right angle. A point 5e-7 past the boundary still
  // counts as bright and one 1e-5 past it does not, so the rounding of an angle cannot darken the
  // centre column.
  EXPECT_TRUE(InBrightSector(std::numbers::pi / 2 + 5e-7, 1));
  EXPECT_FALSE(InBrightSector(std::numbers::pi / 2 + 1e-5, 1));
}

TEST_F(Objects, TwentyStrokesGiveFortySectorsTheFirstBrightOnPlusX) {
  TRadialMira mira(nullptr);
  const Mem<float> m = Picture(mira);
  const int c = 32;
  // Sector k of 40 is centred on angle k pi / 20: bright for even k.
  for (int k = 0; k < 40; ++k) {
    const double a = k * std::numbers::pi / 20;
    // At radius 20 a sector is 20 * pi / 20, about 3.1 pixels wide. Rounding to whole pixels moves
    // the point by 0.71 at most, less than half that width, so it stays in its sector. For k = 1
    // the pixel is (52, 29), which is dark.
    const int x = int(std::lround(c + 20 * std::cos(a))), y = int(std::lround(c - 20 * std::sin(a)));
    EXPECT_EQ(Pixel(m, x, y), k % 2 ? 0 : 1) << k;
  }
  EXPECT_EQ(Pixel(m, c + 20, c), 1);
  EXPECT_EQ(Pixel(m, c + 25, c), 1);
  EXPECT_EQ(Pixel(m, c + 26, c), 0);  // 0.8 c = 25.6
}

TEST_F(Objects, RadialBrightnessAgreesWithThePicture) {
  TRadialMira mira(nullptr);
  mira.StrokeCount = 7;
  const Mem<float> m = Picture(mira);
  TheTestImage->ObjectHalfField = 3.2;  // 32 pixels of 0.1
  int compared = 0;
  // From 1 to 61 in steps of 3 makes 21 values an axis, 441 points in all. The centre, 32, is not
  // among them and is checked on its own below.
  for (int y = 1; y < 64; y += 3)
    for (int x = 1; x < 64; x += 3) {
      const double ox = (x - 32) * 0.1, oy = (32 - y) * 0.1;
      EXPECT_EQ(mira.Brightness(0, ox, oy), Pixel(m, x, y)) << x << "," << y;
      ++compared;
    }
  EXPECT_GT(compared, 400);
  EXPECT_EQ(mira.Brightness(0, 0, 0), 1);
  // The radius in object units is 0.8 * 3.2 = 2.56, so 2.57 lies just outside.
  EXPECT_EQ(mira.Brightness(0, 2.57, 0), 0);
}

TEST_F(Objects, ComputedMiraWritesNothing) {
  TRadialMira mira(nullptr);
  mira.TransferFromControls();
  // State claims a finished picture although no file was written, so a file found after Compute
  // would show that it had been computed again.
  mira.State = 1;
  EXPECT_EQ(mira.Compute(), 1);
  EXPECT_FALSE(fs::exists(File("obj.img")));
  mira.StrokeCount = 5;
  // The count changed without a transfer and with State set by hand before. Compute must still
  // write a new picture, and State ends at 0.
  EXPECT_EQ(mira.Compute(), 1);
  EXPECT_TRUE(fs::exists(File("obj.img")));
  EXPECT_EQ(mira.State, 0);
}

TEST_F(Objects, SquareMiraOneGroupUsesTheCoarsestBars) {
  TSquareMira mira(nullptr);
  const Mem<float> m = Picture(mira);
  // N 64: cell 51, bar width pMax = 51 / 40 -> 1, margin 6, quadrant 25.
  const int margin = 6;
  // With bars one pixel wide the even offsets are dark and the odd ones bright. The vertical bars
  // are read in the upper left quadrant, the horizontal ones in the lower right, which starts 25
  // pixels further along both axes.
  for (int a = 0; a < 25; ++a) {
    EXPECT_EQ(Pixel(m, margin + a, margin + 3), a % 2 ? 1 : 0);        // vertical bars
    EXPECT_EQ(Pixel(m, margin + 25 + 3, margin + 25 + a), a % 2 ? 1 : 0);  // horizontal bars
  }
  EXPECT_EQ(Pixel(m, margin - 1, margin), 0);
  // Two quadrants of 25 fill 50 of the cell's 51 columns; column 56 is the one left over.
  EXPECT_EQ(Pixel(m, margin + 50, margin + 10), 0);  // odd cell: last column dark

  TheTestImage->ImageSize = 256;
  mira.StrokesMin = 4;
  mira.StrokesMax = 2;
  mira.TransferFromControls();
  // A maximum below the minimum is raised to it, so one stroke count of 4 is left and the bar
  // width follows from it alone.
  EXPECT_EQ(mira.StrokesMax, 4);
  // A quadrant is 102 wide. Offsets 0 to 12 are dark, 13 to 25 bright, and so on; the last bar,
  // from 91, is cut off at 101.
  const Mem<float> wide = Picture(mira);
  // cell 204, p = int(204 / 16 + 0.5) = 13, margin 25.
  for (int a = 0; a < 102; ++a) EXPECT_EQ(Pixel(wide, 25 + a, 30), (a / 13) % 2 ? 1 : 0) << a;
}

TEST_F(Objects, SquareMiraBarsBelowAPixelAreOnePixelWide) {
  TSquareMira mira(nullptr);
  mira.GroupsInRow = 2;
  // A hundred strokes and more cannot fit into a quadrant of 12 pixels, so the width has to stop
  // at one pixel instead of reaching 0.
  mira.StrokesMin = 100;
  mira.StrokesMax = 200;
  const Mem<float> m = Picture(mira);
  // cell 25, h 12: alternating columns in every group.
  for (int group : {6, 31})
    for (int a = 0; a < 12; ++a) EXPECT_EQ(Pixel(m, group + a, group + 2), a % 2 ? 1 : 0);
}

TEST_F(Objects, SquareBrightnessSamplesTheWorkMatrix) {
  TSquareMira mira(nullptr);
  mira.SizeX = mira.SizeY = 64;
  const Mem<float> m = Picture(mira);
  TheTestImage->ObjectStep = 0.5;
  // Pixel (7, 9) lies 25 columns left of the centre and 23 rows above it, at (-12.5, 11.5) with a
  // step of 0.5. Its neighbour, column 8, belongs to the next bar, so a lookup that is off by one
  // column shows.
  EXPECT_EQ(mira.Brightness(0, (7 - 32) * 0.5, (32 - 9) * 0.5), Pixel(m, 7, 9));
  EXPECT_EQ(mira.Brightness(0, (8 - 32) * 0.5, (32 - 9) * 0.5), Pixel(m, 8, 9));
  // 100 / 0.5 puts the point 200 pixels from the centre, outside the grid of 64; it must be dark,
  // not read beyond the matrix.
  EXPECT_EQ(mira.Brightness(0, 100, 0), 0);
}

class Disk : public Objects {
 protected:
  // The disk gets a pointer to the folder's Page, so the folder is made first and, being declared
  // earlier, destroyed later. Setup runs last, when the image sizes it draws on are set.
  void SetUp() override {
    Objects::SetUp();
    ASSERT_EQ(system.ReadFile(road::Data("singlet-finite.os").c_str(), 0), 1);
    folder = std::make_unique<TImageSynthesis>(nullptr, &system);
    disk = std::make_unique<TDiffractionPoint>(nullptr, &folder->Page, folder.get());
    folder->Page.TypeIndex = 0;
    TheTestImage->Size = 0.5;
    TheTestImage->ObjectSize = 0.25;
    disk->Setup();
  }
  TOpticalSystem system;
  std::unique_ptr<TImageSynthesis> folder;
  std::unique_ptr<TDiffractionPoint> disk;
};

TEST_F(Disk, DefaultDiameterIsATenthOfTheImageWidth) {
  EXPECT_DOUBLE_EQ(disk->PointDiameter, 64 * 0.01 * 0.1);
  disk->TransferToControls();
  // 0.064 in the image is 0.032 on the object, since the object is half the size of its image
  // here.
  EXPECT_DOUBLE_EQ(folder->Page.SizeValue, 0.064 * 0.25 / 0.5);
  EXPECT_DOUBLE_EQ(folder->Page.PointField, 0.25);
  // A size of 0 asks for the default again; the 0.2 set by hand must not survive.
  folder->Page.SizeValue = 0;
  disk->PointDiameter = 0.2;
  disk->TransferFromControls();
  EXPECT_DOUBLE_EQ(disk->PointDiameter, 0.064);
}

TEST_F(Disk, FieldZeroTakesTheObjectSizeOtherwiseBecomesIt) {
  disk->TransferToControls();
  folder->Page.PointField = 0;
  disk->State = 2;
  disk->TransferFromControls();
  EXPECT_DOUBLE_EQ(folder->Page.PointField, 0.25);
  EXPECT_EQ(disk->State, 2);  // the same diameter keeps the object computed
  folder->Page.PointField = 0.5;
  disk->TransferFromControls();
  EXPECT_DOUBLE_EQ(TheTestImage->ObjectSize, 0.5);
  // The page still shows a size of 0.032. Object and image are now both 0.5 wide, so the factor is
  // 1 and the same number becomes the diameter; it was 0.064 before, hence State falls to 0.
  EXPECT_DOUBLE_EQ(disk->PointDiameter, 0.032);
  EXPECT_EQ(disk->State, 0);
  TheTestImage->Size = 0;
  disk->TransferToControls();
  EXPECT_EQ(folder->Page.SizeValue, 0);
}

TEST_F(Disk, PictureIsTheInclusiveCircle) {
  TheTestImage->ImageSize = 8;
  TheTestImage->PixelSize = 1;
  disk->PointDiameter = 2;  // r 1: the centre and its four neighbours
  const Mem<float> m = Picture(*disk);
  int lit = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool inside = (x - 4) * (x - 4) + (y - 4) * (y - 4) <= 1;
      EXPECT_EQ(Pixel(m, x, y), inside ? 1 : 0);
      lit += inside;
    }
  EXPECT_EQ(lit, 5);
  // With a radius of 0.15 no neighbour is reached, but the centre is at distance 0 and stays lit,
  // so the smallest disk is never empty.
  disk->PointDiameter = 0.3;
  const Mem<float> tiny = Picture(*disk);
  EXPECT_EQ(road::Sum(tiny), 1);
  EXPECT_EQ(Pixel(tiny, 4, 4), 1);
}

TEST_F(Disk, BrightnessIsThreeRingsAndADot) {
  TheTestImage->ObjectHalfField = 10;
  TheTestImage->ObjectStep = 0.2;
  // The factors 0.6 and 0.8 form a vector of length 1, so r is the true distance while both
  // coordinates take part. One ring's outer edge falls between 4.95 and 5.2.
  for (auto [r, bright] : {std::pair{0.0, 1}, {0.09, 1}, {2.5, 1}, {5.2, 0}, {4.95, 1}, {8.0, 1}, {7.0, 0}})
    EXPECT_EQ(disk->Brightness(0, r * 0.6, r * 0.8), bright) << r;
}

// A ray tracer that counts its rays: each lands at a point chosen by the
// test, or fails.
class CountingTracer : public RayTracer {
 public:
  // Gets the number of the ray, counted from 0, and returns what Trace is to return. It has to be
  // set before the first ray, since calling an empty std::function throws.
  std::function<int(int, TCurrentRay&)> land;
  int rays = 0;
  int Trace(TOpticalSystem&, double, double, double, double, TCurrentRay& ray) override {
    // The ray is cleared first, so a test that sets no point lands it at the default one and
    // nothing is left from the ray before.
    ray = TCurrentRay();
    return land(rays++, ray);
  }
};

class FirstSurface : public Objects {
 protected:
  void SetUp() override {
    Objects::SetUp();
    TheTestImage->ImageSize = 16;
    TheTestImage->PixelSize = 0.5;
    ASSERT_EQ(system.ReadFile(road::Data("singlet-finite.os").c_str(), 0), 1);
    surface = std::make_unique<T1stSurface>(nullptr, &system);
    // The surface keeps a bare pointer. It is declared after the tracer and the system and
    // therefore destroyed before them.
    surface->Tracer = &tracer;
    surface->RayCount = 150;
  }
  TOpticalSystem system;
  road::Gauge gauge;
  CountingTracer tracer;
  std::unique_ptr<T1stSurface> surface;
};

TEST_F(FirstSurface, RayCountStartsAt10000) {
  EXPECT_EQ(T1stSurface(nullptr, &system).RayCount, 10000);
  EXPECT_EQ(T1stSurface(nullptr, &system).ScaleFactor, 1.0);
}

TEST_F(FirstSurface, ApertureIsARectangleOrAnEllipse) {
  TGeneralParameters& g = system.Surfaces.data[0]->General;
  // 1.2 / 0.5 is 2.4, cut to 2 rows. The X half-size runs along the rows and the Y half-size along
  // the columns, which is why u below is divided by 4 and v by 2.
  g.HalfDextX = 1.2;  // rows: trunc(2.4) = 2
  g.HalfDextY = 2.0;  // columns: 4
  for (int type : {0, 1, 2, 3}) {
    g.BoundTypeExt = type;
    const Mem<float> m = Picture(*surface);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const double u = (x - 8) / 4.0, v = (y - 8) / 2.0;
        const bool box = std::fabs(u) <= 1 && std::fabs(v) <= 1;
        // Types 1 and 3 are the full rectangle, 0 and 2 the ellipse inside it. Points on the edge
        // belong to both shapes.
        const bool inside = type == 1 || type == 3 ? box : box && u * u + v * v <= 1;
        ASSERT_EQ(Pixel(m, x, y), inside ? 1 : 0) << type << ": " << x << "," << y;
      }
  }
  g.HalfDextX = g.HalfDextY = 0.1;  // under a pixel: half-width 1
  g.BoundTypeExt = 1;
  // A half-width of 1 gives columns and rows 7 to 9, a block of 3 by 3.
  EXPECT_EQ(road::Sum(Picture(*surface)), 9);
}

TEST_F(FirstSurface, HitsOutsideTheGridCountButLightNothing) {
  tracer.land = [](int k, TCurrentRay& ray) {
    if (k == 0) return 1;  // the chief ray, at the origin
    // Odd rays land at y 1.0 and z -1.5, which is 2 columns and 3 rows off the centre at 0.5 a
    // pixel. Even ones land 80 columns away, off the grid of 16.
    ray.Point = k % 2 ? DPOINT3{0, 1.0, -1.5} : DPOINT3{0, 40.0, 0};
    return 1;
  };
  ASSERT_EQ(surface->TraceImage(), 1);
  ASSERT_EQ(surface->Planes.rows, 1);
  EXPECT_EQ(surface->Planes.data[0].FileName, File("img0.img"));
  const Mem<float> m = road::Read(surface->Planes.data[0]);
  // 75 of 150 rays at column 8 + 2, row 8 - 3, each worth 1/150.
  EXPECT_NEAR(Pixel(m, 10, 5), 0.5, 1e-6);
  EXPECT_NEAR(road::Sum(m), 0.5, 1e-6);
  // The 150 rays and the chief ray, which adds no light.
  EXPECT_EQ(tracer.rays, 151);
  EXPECT_EQ(surface->State, 1);
  // Progress on every ray below 200 rays, with the time line.
  ASSERT_EQ(gauge.values.size(), 150u);
  EXPECT_EQ(gauge.values.back(), 150);
  EXPECT_EQ(gauge.texts.front(), "Image. Times: elapsed- 00:00, estimated- 00:00");
  EXPECT_EQ(gauge.texts.back(), "Ready");
}

// The folder lets the first surface trace its own image and takes its planes.
TEST_F(FirstSurface, FolderTakesTheTracedPlanes) {
  tracer.land = [](int, TCurrentRay&) { return 1; };
  TImageSynthesis folder(nullptr, &system);
  folder.Objects[4] = surface.get();
  folder.Page.TypeIndex = 4;
  TheTestImage->Size = 8;
  // The test opens a level on the gauge itself; that levels is 0 afterwards shows that Compute
  // closed it.
  gauge.BeginAbortCheck();
  ASSERT_EQ(folder.Compute(), 1);
  ASSERT_EQ(folder.Planes.rows, 1);
  EXPECT_EQ(folder.Planes.data[0].FileName, File("img0.img"));
  EXPECT_EQ(folder.State, 1);
  EXPECT_EQ(gauge.levels, 0);
  // One run's worth of rays: the folder took the surface's planes over and did not trace a second
  // time.
  EXPECT_EQ(tracer.rays, 151);
}

TEST_F(FirstSurface, AllRaysFailingGiveAnAllZeroPlane) {
  tracer.land = [](int, TCurrentRay&) { return 0; };
  // Failed rays are no failure of the run: it returns 1 and writes a plane, just a dark one.
  ASSERT_EQ(surface->TraceImage(), 1);
  EXPECT_EQ(road::Sum(road::Read(surface->Planes.data[0])), 0);
}

TEST_F(FirstSurface, EscInTheSecondWavelengthKeepsTheFirstPlane) {
  system.Info.MonochromeSystem = 0;
  system.Info.Spectrum = Mem<TSpectralInfo>(2, 1);
  system.Info.Spectrum.data[0].Lambda = 0.5;
  system.Info.Spectrum.data[1].Lambda = 0.6;
  tracer.land = [](int, TCurrentRay&) { return 1; };
  // Each wavelength takes 150 rays, so a stop at 160 falls into the second. The first plane is
  // complete by then and is kept; the second is dropped before its file is written.
  gauge.stopAt = 160;
  const double lambda = system.Info.LambdaW;
  ASSERT_EQ(surface->TraceImage(), 1);
  ASSERT_EQ(surface->Planes.rows, 1);
  EXPECT_FLOAT_EQ(surface->Planes.data[0].Wavelength, 0.5f);
  EXPECT_TRUE(fs::exists(File("img0.img")));
  EXPECT_FALSE(fs::exists(File("img1.img")));
  EXPECT_EQ(surface->State, 1);
  // The working wavelength of the system must be the old one again, even after a run that was
  // broken off.
  EXPECT_EQ(system.Info.LambdaW, lambda);
}

TEST_F(FirstSurface, RunsRepeatWithTheGeneratorReset) {
  surface->Tracer = &DefaultRayTracer();
  surface->RayCount = 2000;
  std::string planes[2];
  for (std::string& plane : planes) {
    ResetRandomForTest(1);
    ASSERT_EQ(surface->TraceImage(), 1);
    // Read inside the loop, because the second run writes to the same file name.
    plane = Bytes(File("img0.img"));
  }
  EXPECT_EQ(planes[0], planes[1]);
  // Two dark planes would be equal as well, so the light is checked too.
  EXPECT_GT(road::Sum(road::Read(surface->Planes.data[0])), 0.1);
}

}  // namespace
