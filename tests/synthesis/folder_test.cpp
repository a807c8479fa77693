// The image-synthesis folder on the program's main window: opened and
// closed by Tools > Image Synthesis, a radial mira computed and shown by
// "Color", and the system's PSF settings put back on close.
#include "../editor/editor_fixture.h"
#include "editor/view_commands.h"
#include "platform/user/dlgitem.h"
#include "synthesis/color.h"
#include "synthesis/color_picture.h"
#include "synthesis/state.h"
#include "synthesis/ui/folder.h"
#include "synthesis/ui/install.h"

namespace {

using namespace edtest;

class FolderTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    InstallImageSynthesis();
  }
  void TearDown() override {
    EditorTest::TearDown();
    Services() = EditorServices();
    WindowServices() = EditorWindowServices();
  }
  TOpticalEditor& OpenSample(const char* sample) {
    const std::string copy = scratch.File(sample);
    fs::copy_file(SamplePath(sample), copy);
    return OpenEditor(copy);
  }
};

TEST_F(FolderTest, ColorShowsTheRadialMiraAndClosingRestoresTheSystem) {
  TOpticalEditor& e = OpenSample("cooke-triplet.os");
  const TOpticalSystemInformation before = e.Document.Info;
  e.CmImageSynthesis();
  ASSERT_NE(TestObjectFolder, nullptr);
  TTestObjectFolder& folder = *TestObjectFolder;
  EXPECT_TRUE(IsWindow(folder.GetHandle()));
  EXPECT_EQ(*e.CommandFlag(10130), 0);
  EXPECT_EQ(folder.Page.TypeIndex, 1);  // no raster surfaces: the radial mira
  EXPECT_EQ(e.Document.Info.Nd, 256);

  SendMessage(folder.GetHandle(), WM_COMMAND, 12085, 0);
  Drain();
  EXPECT_EQ(folder.State, 1);
  ASSERT_NE(TheTestImage->LastPicture, nullptr);
  EXPECT_TRUE(IsWindow(TheTestImage->LastPicture->GetHandle()));

  e.CmRefresh();  // reaches SystemChanged
  EXPECT_EQ(folder.State, 0);

  e.CmImageSynthesis();  // Cancel while idle closes it
  Drain();
  EXPECT_EQ(TestObjectFolder, nullptr);
  EXPECT_EQ(TheTestImage, nullptr);
  const TOpticalSystemInformation& after = e.Document.Info;
  EXPECT_EQ(after.Nd, before.Nd);
  EXPECT_EQ(after.Discrete, before.Discrete);
  EXPECT_EQ(after.Difrac, before.Difrac);
  EXPECT_EQ(after.MonochromeSystem, before.MonochromeSystem);
  ASSERT_EQ(after.Spectrum.rows, before.Spectrum.rows);
  for (int k = 0; k < before.Spectrum.rows * before.Spectrum.cols; ++k) {
    EXPECT_EQ(after.Spectrum.data[k].Lambda, before.Spectrum.data[k].Lambda) << k;
    EXPECT_EQ(after.Spectrum.data[k].Weight, before.Spectrum.data[k].Weight) << k;
  }
  EXPECT_EQ(*e.CommandFlag(10130), 1);
}

TEST_F(FolderTest, ATwoSurfaceSystemHasNo3D) {
  TOpticalEditor& e = OpenSample("cooke-triplet.os");
  while (e.Document.SurfaceCount() > 2) e.Document.DeleteSurface(1);
  e.CmImageSynthesis();
  ASSERT_NE(TestObjectFolder, nullptr);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(TestObjectFolder->GetHandle(), 12080)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(TestObjectFolder->GetHandle(), 12085)));
  e.CmImageSynthesis();
  Drain();
  EXPECT_EQ(TestObjectFolder, nullptr);
}

}  // namespace
