// The image-synthesis folder's Detector page in the program, as a person
// uses it on the X server: the tab clicked, a detector chosen in the type
// list by keys; a round one takes part in "Color", a matrix shows its
// dialog, takes the Scanner tab away and shows its element layout on
// "Map"; Cancel writes the settings file.
#include <fstream>
#include <sstream>

#include "display/program_steps.h"
#include "display/synthesis_window.h"
#include "platform/controls/combobox.h"
#include "synthesis/ui/detector_page.h"

namespace display {
namespace {

class SynthesisDetectorTest : public ImageSynthesisTest {
 protected:
  // The folder opened from the Tools menu, its Detector tab clicked.
  TTestObjectFolder* OpenDetectorPage() {
    OpenEditor();
    if (!PumpUntil(SuiteHasFocus)) {
      ADD_FAILURE() << "no window of the suite has the X focus";
      return nullptr;
    }
    if (!OpenToolsMenu(nullptr)) {
      ADD_FAILURE() << "no Tools menu opened";
      return nullptr;
    }
    Keys("m");
    if (!PumpUntil([] { return TestObjectFolder && IsWindowVisible(TestObjectFolder->GetHandle()); })) return nullptr;
    TTestObjectFolder& folder = *TestObjectFolder;
    Click(OnScreen(folder.GetHandle(), folder.GetTab(2).Tab));
    if (!PumpUntil([&] { return folder.GetCurrentIndex() == 2; })) {
      ADD_FAILURE() << "the Detector tab did not open";
      return nullptr;
    }
    HWND list = folder.DetectorPage()->Folder->TypePage->GetDlgItem(10280);
    if (!PumpUntil([&] { return IsWindowVisible(list); })) return nullptr;
    return &folder;
  }
  // Drops the type list by a click, moves down steps entries and closes it
  // on the choice by keys; true once type is current.
  bool ChooseType(TDetectorTypeDlg& page, int steps, int type) {
    HWND list = page.GetDlgItem(10280);
    Click(ControlCentre(list));
    PumpUntil([] { return false; }, 300);
    for (int k = 0; k < steps; ++k) Keys("Down");
    Keys("F4");
    return PumpUntil([&] { return page.Current == type && !SendMessage(list, CB_GETDROPPEDSTATE, 0, 0); });
  }
  // Cancel clicked: the folder closes and its settings file is there.
  void CancelWritesTheSettings(TTestObjectFolder& folder) {
    Click(ControlCentre(folder.GetDlgItem(IDCANCEL)));
    ASSERT_TRUE(PumpUntil([] { return TestObjectFolder == nullptr; }));
    EXPECT_EQ(TheDetectorParameters, nullptr);
    EXPECT_TRUE(std::filesystem::exists(folders_->working / "cooke-triplet.tti"));
  }
  std::string Settings() {
    std::ifstream in(folders_->working / "cooke-triplet.tti");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(SynthesisDetectorTest, ARoundDetectorTakesPartInColor) {
  TTestObjectFolder* opened = OpenDetectorPage();
  ASSERT_NE(opened, nullptr);
  TTestObjectFolder& folder = *opened;
  TDetectorTypeDlg& type = *folder.DetectorPage()->Folder->TypePage;
  const RECT folderRect = WindowRectOf(folder.GetHandle());
  EXPECT_TRUE(ScreenShowsLayer());
  Keep("synthesis_detector_page.png", folderRect);

  ASSERT_TRUE(ChooseType(type, 1, 1)) << "Round was not chosen";
  EXPECT_EQ(folder.Detector, type.Detector(1));
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(type.Dialog(1)->GetHandle()); }));
  PumpUntil([] { return false; }, 300);
  EXPECT_TRUE(ScreenShowsLayer());
  Keep("synthesis_detector_round.png", folderRect);

  Click(ControlCentre(folder.GetDlgItem(12085)));
  ASSERT_TRUE(PumpUntil(
      [] { return TheTestImage && TheTestImage->LastPicture && IsWindowVisible(TheTestImage->LastPicture->GetHandle()); },
      60000));
  EXPECT_EQ(folder.State, 1);
  EXPECT_EQ(type.Detector(1)->State, 2) << "the detector's spectrum took no part";
  const RECT shown = WindowRectOf(TheTestImage->LastPicture->GetHandle());
  PumpUntil([] { return false; }, 300);
  EXPECT_TRUE(ScreenShowsLayer());
  Keep("synthesis_detector_picture.png", Union(folderRect, shown));

  CancelWritesTheSettings(folder);
}

TEST_F(SynthesisDetectorTest, AMatrixShowsItsDialogAndItsLayoutOnMap) {
  TTestObjectFolder* opened = OpenDetectorPage();
  ASSERT_NE(opened, nullptr);
  TTestObjectFolder& folder = *opened;
  TTestDetector& detector = *folder.DetectorPage();
  TDetectorTypeDlg& type = *detector.Folder->TypePage;
  const RECT folderRect = WindowRectOf(folder.GetHandle());
  EXPECT_TRUE(ScreenShowsLayer());
  Keep("synthesis_matrix_page.png", folderRect);

  ASSERT_TRUE(ChooseType(type, 3, 3)) << "Matrix was not chosen";
  EXPECT_EQ(folder.Detector, type.Detector(3));
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(type.Dialog(3)->GetHandle()); })) << "no matrix dialog";
  EXPECT_FALSE(IsWindowVisible(type.Dialog(0)->GetHandle()));
  EXPECT_FALSE(detector.Folder->GetTab(3).Enabled) << "the Scanner tab";
  PumpUntil([] { return false; }, 300);
  EXPECT_TRUE(ScreenShowsLayer());
  Keep("synthesis_matrix_dialog.png", folderRect);

  TheTestImage->LastPicture = nullptr;
  Click(ControlCentre(detector.GetDlgItem(12090)));
  ASSERT_TRUE(PumpUntil(
      [] { return TheTestImage->LastPicture && IsWindowVisible(TheTestImage->LastPicture->GetHandle()); }, 30000))
      << "Map showed no layout";
  const RECT layout = WindowRectOf(TheTestImage->LastPicture->GetHandle());
  EXPECT_GE(layout.left, folderRect.right) << "beside the folder";
  EXPECT_GE(layout.top, folderRect.top);
  PumpUntil([] { return false; }, 300);
  EXPECT_TRUE(ScreenShowsLayer());
  Keep("synthesis_matrix_map.png", Union(folderRect, layout));

  CancelWritesTheSettings(folder);
  EXPECT_NE(Settings().find("[Detector type]\nDetectorList=3\n"), std::string::npos) << Settings();
}

}  // namespace
}  // namespace display
