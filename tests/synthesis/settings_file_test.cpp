// The settings file: the writer's exact text, the reader's refusals,
// conversions and defaults, and a round trip of every value.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "road_fixture.h"
#include "support/update_golden.h"
#include "synthesis/settings_file.h"

namespace {

// A value of its own in every field.
TSynthesisSettings Full() {
  TSynthesisSettings s;
  s.MatrixSizeList = 3, s.ObjectSpaceCheck = 1, s.UnitBtn = 2, s.ColorScaleList = 4, s.SpectrumModeList = 1;
  s.TypeList = 2, s.ObjectSize = 12.5, s.Distance = 2500;
  s.DiameterInUnit = 0.25, s.Field = 1.5;
  s.NStrokes = 24, s.NGroup = 2, s.NStrokesMin = 5, s.NStrokesMax = 40;
  // The picture names stay empty because the reader empties a name whose file is missing, so an
  // invented one would be lost in the round trip.
  s.FileFon = "", s.FileObject = "";
  s.Nrays = 20000, s.BeamList = 1, s.DetectorList = 3;
  s.Diameter = 0.125f, s.RectLy = 0.5f, s.RectLz = 0.75f;
  s.Matrix = {0.5f, 0.5f, 1, 1.25f};
  s.DoubleLine = {0.25f, 0.5f, 0.75f, 2};
  s.SingleLine = {0.5f, 0.25f, 0.5f, 0};
  s.TransformerFile = "Data/MTF.otd";
  s.Frequence = 50, s.Tau = 0.001f, s.RealMovement = 1, s.Yscanning = 0;
  s.HasEnergy = true;
  s.TypeZone = 1, s.SizeRectX = 0.3, s.SizeRectY = 0.2, s.PozitionX = -0.1, s.PozitionY = 0.05;
  s.Smoothing = 1, s.ShowZone = 1;
  return s;
}

class TtiFile : public SynthesisTest {
 protected:
  // Each call overwrites the same s.tti in the test's own folder, and s goes in with whatever the
  // caller put there. Starting from Full() lets a test tell a kept value from one the reader set.
  int Read(const std::string& text, TSynthesisSettings& s, SettingsFit fit = {}) {
    WriteBytes(File("s.tti"), text);
    return ReadSettingsFile(File("s.tti"), s, fit);
  }
};

TEST_F(TtiFile, TheWriterGivesEverySectionLineByLine) {
  const std::string golden = road::Data("full.tti");
  ASSERT_EQ(WriteSettingsFile(File("full.tti"), Full()), 1);
  // On an update run the golden file is replaced first, so the comparison below then holds by
  // construction.
  if (golden::UpdateRequested()) WriteBytes(golden, Bytes(File("full.tti")));
  EXPECT_EQ(Bytes(File("full.tti")), Bytes(golden));
}

TEST_F(TtiFile, EveryValueSurvivesARoundTrip) {
  ASSERT_EQ(WriteSettingsFile(File("s.tti"), Full()), 1);
  TSynthesisSettings back;
  back.HasEnergy = true;
  ASSERT_EQ(ReadSettingsFile(File("s.tti"), back, {}), 1);
  EXPECT_EQ(SettingsText(back), SettingsText(Full()));
  EXPECT_EQ(back.TransformerFile, "Data/MTF.otd") << "a chosen name keeps its case";
}

TEST_F(TtiFile, AFileUnsuitedToTheSystemChangesNothing) {
  struct Case {
    SettingsFit fit;
    int unit, objectSpace, result;
  } cases[] = {
      {{1, 1, 1}, 1, 0, 0}, {{1, 1, 1}, 0, 0, 1},  // raster surfaces, finite image: linear units only
      {{1, 0, 0}, 0, 1, 0}, {{1, 0, 0}, 2, 0, 1},  // raster surfaces, image at infinity: angles only
      {{0, 0, 0}, 0, 0, 0}, {{0, 0, 0}, 0, 1, 1}, {{0, 0, 0}, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.unit << " " << c.objectSpace << " raster " << c.fit.HasRasterSurfaces);
    TSynthesisSettings s = Full();
    const std::string text = "[Common settings]\nUnitBtn=" + std::to_string(c.unit) +
                             "\nObjectSpaceCheck=" + std::to_string(c.objectSpace) + "\n[Radial mira]\nNStrokes=7\n";
    EXPECT_EQ(Read(text, s, c.fit), c.result);
    // Full() starts with 24 strokes and the file asks for 7 in a later section. With the fit {1,
    // 1, 1}, unit 1 gives result 0 and leaves 24, while unit 0 gives result 1 and 7.
    EXPECT_EQ(s.NStrokes, c.result ? 7 : 24);
  }
}

TEST_F(TtiFile, TypesAndDefaultsOfTheReader) {
  struct Case {
    // Full() holds type 2, so a 1 here must come from the reader. Type 5 becomes 1 when the object
    // is not finite and stays 5 when it is; type 4 survives an object at infinity.
    int type, objectFinite, read;
  } cases[] = {{3, 1, 1}, {5, 0, 1}, {5, 1, 5}, {4, 0, 4}};
  for (const Case& c : cases) {
    TSynthesisSettings s = Full();
    SettingsFit fit;
    fit.ObjectFinite = c.objectFinite;
    ASSERT_EQ(Read("[Objects settings]\r\nTypeList=" + std::to_string(c.type) + "\r\n", s, fit), 1);
    EXPECT_EQ(s.TypeList, c.read) << c.type;
  }
  // A short old file: no [1st surface], no [Diffraction point], none of
  // the later sections.
  TSynthesisSettings s = Full();
  ASSERT_EQ(Read("[Common settings]\nUnitBtn=1\n[Radial mira]\nNStrokes=9\n", s), 1);
  // Full() had 20000 rays, 0.25 and 1.5, so these three values are defaults that replaced the old
  // ones.
  EXPECT_EQ(s.Nrays, 100000);
  EXPECT_EQ(s.DiameterInUnit, 0);
  EXPECT_EQ(s.Field, 0);
  EXPECT_EQ(s.Frequence, 50);
  EXPECT_EQ(s.Yscanning, 0);
  EXPECT_EQ(s.ShowZone, 1);
  // 1.25 and the transformer name below are Full()'s own values: for these fields an absent
  // section leaves the old value alone instead of resetting it.
  EXPECT_EQ(s.Matrix.dZ0, 1.25f);
  EXPECT_EQ(s.TransformerFile, "Data/MTF.otd");
  EXPECT_EQ(s.MatrixSizeList, 2) << "the key's default";
}

TEST_F(TtiFile, MissingPicturesAreToldAndEmptiedReadOnlyOnesKept) {
  const std::string present = File("fon.bmp");
  WriteBytes(present, "BM");
  // Without write permission, a check that opened the picture for writing would fail for an
  // ordinary user and the name would be emptied. A kept name shows that read access is enough.
  ASSERT_EQ(chmod(present.c_str(), 0444), 0);
  road::Boxes boxes;
  TSynthesisSettings s;
  ASSERT_EQ(Read("[Custom object]\nFileFon=" + present + "\nFileObject=" + File("gone.bmp") + "\n", s), 1);
  EXPECT_EQ(s.FileFon, present);
  EXPECT_EQ(s.FileObject, "");
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0], "About custom object descriptions|\nObject description \"" + File("gone.bmp") + "\" not exist.");

  boxes.seen.clear();
  ASSERT_EQ(Read("[Custom object]\nFileFon=" + present + "\n", s), 1);
  EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(TtiFile, UnreadableAndUnwritableFiles) {
  road::Boxes boxes;
  TSynthesisSettings s = Full();
  EXPECT_EQ(ReadSettingsFile(File("none.tti"), s, {}), 0);
  EXPECT_EQ(SettingsText(s), SettingsText(Full()));
  // A folder under the target name makes opening it for writing fail whatever rights the test runs
  // with, which permission bits alone would not ensure.
  fs::create_directory(File("folder.tti"));
  EXPECT_EQ(WriteSettingsFile(File("folder.tti"), s), 0);
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0], "Warning|File cannot be open.");
}

}  // namespace
