// The image-settings page's computing half: the colour scales offered, the
// scale codes, the television primaries and the settings file's name.
#include "road_fixture.h"
#include "synthesis/settings.h"

namespace {

class Settings : public road::RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    ASSERT_EQ(system.ReadFile(road::Data("singlet-3lines.os").c_str(), 0), 1);
  }
  // Replaces the lines loaded in SetUp. Only Lambda is set, so the other members of a line keep
  // the defaults of TSpectralInfo.
  void SetLines(std::initializer_list<double> lambdas) {
    system.Info.Spectrum = Mem<TSpectralInfo>();
    for (double l : lambdas) {
      TSpectralInfo line;
      line.Lambda = l;
      system.Info.Spectrum.Add(line);
    }
  }
};

TEST_F(Settings, TheSpectrumDecidesWhichScalesAreOffered) {
  SetLines({0.9, 1.2});
  // The comparison is exact, down to the two spaces in "Pseudo  color". Both lines lie in the
  // infrared, beyond the visible range.
  EXPECT_EQ(ColorScaleItems(system), (std::vector<std::string>{"Gray scale", "Pseudo  color"}));
  SetLines({0.48, 0.55, 0.65});
  const std::vector<std::string> items = ColorScaleItems(system);
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[2], "Natural color");
  EXPECT_EQ(items[3], "TV color");
  // The trial with the primaries leaves the system's lines as they were.
  ASSERT_EQ(system.Info.Spectrum.rows * system.Info.Spectrum.cols, 3);
  EXPECT_EQ(system.Info.Spectrum.data[1].Lambda, 0.55);
}

TEST(SettingsCodes, ListsGiveTheScaleCodeAndBack) {
  struct Case {
    // The codes are sums of bits. Scale entries 0, 1, 2 and 3 give 1, 8, 2 and 4; spectrum entries
    // 0 and 1 add 16 and 32, so {3, 1} is 4 + 32 = 36. Scale 0 adds 16 even with spectrum 1,
    // spectrum -1 adds nothing, and scale -1 gives 0.
    int scale, spectrum, code;
  } cases[] = {{0, 1, 17}, {1, 0, 24}, {1, 1, 40}, {2, 0, 18}, {3, 1, 36}, {2, -1, 2}, {-1, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(ColorScaleCode(c.scale, c.spectrum), c.code) << c.scale << "," << c.spectrum;
  for (const Case& c : cases) {
    // These codes cannot lead back to their entries: 17 carries the 16 that means spectrum 0
    // elsewhere, 2 has no spectrum bit, and 0 has no bits at all.
    if (c.code == 0 || c.scale == 0 || c.spectrum < 0) continue;
    int scale = -1, spectrum = -1;
    ColorScaleEntries(c.code, scale, spectrum);
    EXPECT_EQ(scale, c.scale) << c.code;
    EXPECT_EQ(spectrum, c.spectrum) << c.code;
  }
  int scale = 0, spectrum = 0;
  ColorScaleEntries(8 | 16, scale, spectrum);  // pseudo colour: the second entry
  EXPECT_EQ(scale, 1);
}

TEST_F(Settings, TvColourSwapsTheLinesInAndOut) {
  // LeaveTvColor gets the old lines and the flag from its caller, so both must be saved before
  // EnterTvColor replaces them. LambdaW is not handed back, so a caller that needs its former
  // value must keep it separately.
  const Mem<TSpectralInfo> saved = system.Info.Spectrum;
  const int mono = system.Info.MonochromeSystem;
  EnterTvColor(system);
  ASSERT_EQ(system.Info.Spectrum.rows * system.Info.Spectrum.cols, 3);
  EXPECT_EQ(system.Info.Spectrum.data[0].Lambda, 0.4358);
  EXPECT_EQ(system.Info.Spectrum.data[1].Lambda, 0.5461);
  EXPECT_EQ(system.Info.Spectrum.data[2].Lambda, 0.7);
  EXPECT_EQ(system.Info.MonochromeSystem, 0);
  EXPECT_EQ(system.Info.LambdaW, 0.5461);
  LeaveTvColor(system, saved, mono);
  ASSERT_EQ(system.Info.Spectrum.rows * system.Info.Spectrum.cols, saved.rows * saved.cols);
  for (int k = 0; k < saved.rows * saved.cols; ++k) {
    EXPECT_EQ(system.Info.Spectrum.data[k].Lambda, saved.data[k].Lambda);
    EXPECT_EQ(system.Info.Spectrum.data[k].Weight, saved.data[k].Weight);
  }
  EXPECT_EQ(system.Info.MonochromeSystem, mono);
  EXPECT_EQ(system.Info.LambdaW, 0.5461);  // the main wavelength stays
}

TEST(SettingsFile, LiesBesideTheSystemFile) {
  EXPECT_EQ(SettingsFileNameFor("a.os"), "a.tti");
  EXPECT_EQ(SettingsFileNameFor("/work/os/Triplet.os"), "/work/os/Triplet.tti");
}

}  // namespace
