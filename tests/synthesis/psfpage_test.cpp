// The PSF page: the beam list, the beam's changes, one PSF plane per line,
// the light source as a point, and the sampling it shows.
#include <gtest/gtest.h>

#include "psf/advisor.h"
#include "road_fixture.h"

namespace {

using road::Pixel;

class PsfPage : public road::RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    Load("singlet-infinite.os");
    psf->Source = &delta;
  }
  road::ShapeSource delta = road::Delta();
};

TEST_F(PsfPage, BeamListShowsMinutesAndComputesInDegrees) {
  ASSERT_EQ(system.Info.AlfaM.rows * system.Info.AlfaM.cols, 2);
  EXPECT_DOUBLE_EQ(system.Info.AlfaM.data[1], 1.5);
  psf->TransferToControls();
  EXPECT_EQ(psf->BeamList, (std::vector<std::string>{"0, 0", "90, 0"}));
  psf->Selection = 1;
  psf->UpdateBeamCoordinates();
  EXPECT_EQ(psf->BeamY, 90);
  EXPECT_EQ(psf->EditY, 90);
  ASSERT_EQ(psf->Compute(), 1);
  EXPECT_EQ(delta.beams, (std::vector<double>{1.5}));
  EXPECT_EQ(psf->Name, "PSF (Y=90)");
  EXPECT_EQ(psf->State, 1);
}

TEST_F(PsfPage, OnlyChangedCustomValuesInvalidate) {
  TTestObject settings(nullptr);
  folder->SettingsPage = &settings;
  psf->EditY = 30;
  psf->TransferFromControls();
  psf->State = folder->State = settings.State = 1;
  psf->TransferFromControls();
  EXPECT_EQ(psf->State, 1);
  EXPECT_EQ(folder->State, 1);
  psf->EditX = 5;
  psf->TransferFromControls();
  EXPECT_EQ(psf->State, 0);
  EXPECT_EQ(folder->State, 0);
  EXPECT_EQ(psf->BeamX, 5);
  psf->State = 1;
  psf->TransferToControls();
  psf->UpdateBeamCoordinates();
  EXPECT_EQ(psf->State, 0);
  EXPECT_EQ(settings.State, 0);
  EXPECT_EQ(psf->BeamY, 0);
}

TEST_F(PsfPage, PlanesCarryTheLinesWavelengthAndWeight) {
  Load("singlet-3lines.os");
  psf->Source = &delta;
  ASSERT_EQ(psf->Compute(), 1);
  ASSERT_EQ(psf->Planes.rows, 3);
  const float lines[3] = {0.4861327f, 0.5875618f, 0.6562725f}, weights[3] = {1, 2, 1};
  for (int k = 0; k < 3; ++k) {
    const std::string n = std::to_string(k);
    EXPECT_EQ(psf->Planes.data[k].FileName, File("psf" + n + ".img"));
    EXPECT_EQ(psf->Spectra.data[k].FileName, File("psf" + n + ".spc"));
    EXPECT_EQ(psf->Planes.data[k].Wavelength, lines[k]);
    EXPECT_EQ(psf->Planes.data[k].Weight, weights[k]);
    EXPECT_EQ(psf->Spectra.data[k].Wavelength, lines[k]);
    EXPECT_EQ(Pixel(road::Read(psf->Planes.data[k]), 16, 16), 1);
  }
  EXPECT_DOUBLE_EQ(system.Info.LambdaW, 0.5875618);
  // Monochrome: one plane at LambdaW, weight 1.
  system.Info.MonochromeSystem = 1;
  psf->State = 0;
  ASSERT_EQ(psf->Compute(), 1);
  ASSERT_EQ(psf->Planes.rows, 1);
  EXPECT_EQ(psf->Planes.data[0].Wavelength, 0.5875618f);
  EXPECT_EQ(psf->Planes.data[0].Weight, 1.0f);
}

TEST_F(PsfPage, LightSourceObjectIsASinglePoint) {
  folder->Page.TypeIndex = 5;
  road::ShapeSource blob = road::Blob();
  psf->Source = &blob;
  ASSERT_EQ(psf->Compute(), 1);
  const Mem<float> m = road::Read(psf->Planes.data[0]);
  EXPECT_EQ(road::Sum(m), 1);
  EXPECT_EQ(Pixel(m, 16, 16), 1);
  EXPECT_TRUE(blob.beams.empty());
}

TEST_F(PsfPage, ClosedWindowStopsSilently) {
  road::Boxes boxes;
  Load("singlet-3lines.os");
  psf->Source = &delta;
  delta.onCompute = [this] { psf->State = -1; };
  psf->Compute();
  EXPECT_EQ(psf->State, -1);
  EXPECT_EQ(psf->Planes.rows, 1);
  EXPECT_EQ(delta.beams.size(), 1u);
  EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(PsfPage, StopOnTheGaugeOrNoGaugeGivesZero) {
  gauge.stopAt = 1;
  EXPECT_EQ(psf->Compute(), 0);
  EXPECT_EQ(psf->Planes.rows, 0);
  EXPECT_EQ(psf->State, 0);  // computed again next time
  gauge.stopAt = 0;
  ImageGauge = nullptr;
  EXPECT_EQ(psf->Compute(), 0);
  ImageGauge = &gauge;
}

// The PSF matrices go once no computation is left on the gauge.
TEST_F(PsfPage, MatricesAreFreedWhenTheLastCheckEnds) {
  gauge.BeginAbortCheck();
  ASSERT_EQ(psf->Compute(), 1);
  EXPECT_EQ(system.PsfRe.rows, 32);
  gauge.EndAbortCheck(true);
  psf->State = 0;
  ASSERT_EQ(psf->Compute(), 1);
  EXPECT_EQ(system.PsfRe.rows, 0);
  EXPECT_EQ(system.PsfIm.rows, 0);
}

// The recommendation's Discrete and Difrac decide whether the diffraction
// method stays on.
TEST_F(PsfPage, DifracFollowsTheRecommendation) {
  static double recommended;
  static int recommendedDifrac;
  struct Case {
    double recommended;
    int difrac, saved, expected;
    const char* shown;
  };
  const Case cases[] = {
      {2.0, 1, 1, 1, "Yes"}, {0.5, 1, 1, 0, " No"}, {2.0, 0, 1, 0, " No"}, {2.0, 1, 0, 0, " No"}};
  const psf::RecommendFunction saved = psf::RecommendDiscrete;
  psf::RecommendDiscrete = [](TOpticalSystem&, double* d, int* f, int) {
    *d = recommended;
    *f = recommendedDifrac;
    return 0;
  };
  for (const Case& c : cases) {
    recommended = c.recommended;
    recommendedDifrac = c.difrac;
    TheTestImage->SavedDifrac = c.saved;
    psf->State = 0;
    ASSERT_EQ(psf->Compute(), 1);
    EXPECT_EQ(system.Info.Difrac, c.expected) << c.recommended << " " << c.difrac << " " << c.saved;
    EXPECT_EQ(system.Info.Discrete, 1.0);
    EXPECT_EQ(psf->SettingsText, std::string("Pixel number: 32, Discrete: 1\tDiffraction on elements: ") + c.shown +
                                     "\t\tBounds of diffraction order in HOE's: " +
                                     std::to_string(system.Info.HOEOrderBound));
  }
  psf::RecommendDiscrete = saved;
}

// The PSF engine behind the page: the diffraction image of the axial point
// of the singlet stopped down to f/20 (Airy radius 1.22 x 0.5876 um x 20 =
// 14 um, 7 pixels) is centred on the frame and holds most of its light
// within 12 pixels of the centre.
TEST_F(PsfPage, EngineGivesACentredDiffractionImage) {
  for (int i : {1, 2}) system.Surfaces.data[i]->General.HalfDextX = system.Surfaces.data[i]->General.HalfDextY = 2.5;
  SystemModified = 1;
  ASSERT_GT(system.Prepare(0, 1, 0), 0);
  TheTestImage->ImageSize = 64;
  TheTestImage->PixelSize = 0.002;
  TheTestImage->SavedDifrac = 1;
  psf->Source = &EnginePsfSource();
  ASSERT_EQ(psf->Compute(), 1);
  ASSERT_EQ(system.Info.Difrac, 1);
  ASSERT_EQ(psf->Planes.rows, 1);
  const Mem<float> m = road::Read(psf->Planes.data[0]);
  int x = 0, y = 0;
  FindPeak(m, &x, &y);
  EXPECT_NEAR(x, 32, 1);
  EXPECT_NEAR(y, 32, 1);
  double near = 0;
  for (int j = 20; j <= 44; ++j)
    for (int i = 20; i <= 44; ++i) near += Pixel(m, i, j);
  EXPECT_GT(near, 0.85 * road::Sum(m));
}

// The engine per spectral line: the N-BK7 singlet at f/20 is focused for
// the d line; the F line's focus lies 1.03 mm and the C line's 0.46 mm away,
// so their images are wider and their peaks lower.
TEST_F(PsfPage, EngineImagesEachLineAtItsOwnFocus) {
  Load("singlet-3lines.os", 64);
  TheTestImage->PixelSize = 0.002;
  TheTestImage->SavedDifrac = 1;
  const psf::RecommendFunction saved = psf::RecommendDiscrete;
  psf::RecommendDiscrete = [](TOpticalSystem&, double* d, int* f, int) {
    *d = 1;
    *f = 1;
    return 1;
  };
  psf->Source = &EnginePsfSource();
  ASSERT_EQ(psf->Compute(), 1);
  psf::RecommendDiscrete = saved;
  ASSERT_EQ(psf->Planes.rows, 3);
  float peak[3];
  for (int k = 0; k < 3; ++k) {
    const Mem<float> m = road::Read(psf->Planes.data[k]);
    int x = 0, y = 0;
    FindPeak(m, &x, &y);
    EXPECT_NEAR(x, 32, 1) << k;
    EXPECT_NEAR(y, 32, 1) << k;
    peak[k] = Pixel(m, x, y) / float(road::Sum(m));
  }
  EXPECT_GT(peak[1], 1.5f * peak[2]);  // d above C
  EXPECT_GT(peak[2], 1.5f * peak[0]);  // C above F
}

}  // namespace
