// The image-synthesis folder's Detector page in the program: the tab
// clicked, a round detector chosen in the type list by keys, "Color"
// computed through it, and Cancel writing the settings file, as a person
// does it on the X server.
#include "display/synthesis_window.h"
#include "platform/controls/combobox.h"
#include "synthesis/ui/detector_page.h"

namespace display {
namespace {

class SynthesisDetectorTest : public ImageSynthesisTest {};

POINT OnScreen(HWND window, const RECT& client) {
  POINT p = Centre(client);
  ClientToScreen(window, &p);
  return p;
}

TEST_F(SynthesisDetectorTest, ARoundDetectorTakesPartInColor) {
  OpenEditor();
  ASSERT_TRUE(PumpUntil(SuiteHasFocus)) << "no window of the suite has the X focus";
  ASSERT_TRUE(OpenToolsMenu(nullptr)) << "no Tools menu opened";
  Keys("m");
  ASSERT_TRUE(PumpUntil([] { return TestObjectFolder && IsWindowVisible(TestObjectFolder->GetHandle()); }));
  TTestObjectFolder& folder = *TestObjectFolder;
  const RECT folderRect = WindowRectOf(folder.GetHandle());

  Click(OnScreen(folder.GetHandle(), folder.GetTab(2).Tab));
  ASSERT_TRUE(PumpUntil([&] { return folder.GetCurrentIndex() == 2; })) << "the Detector tab did not open";
  TDetectorTypeDlg& type = *folder.DetectorPage()->Folder->TypePage;
  HWND list = type.GetDlgItem(10280);
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(list); }));
  EXPECT_TRUE(ScreenShowsLayer());
  Keep("synthesis_detector_page.png", folderRect);

  Click(Centre(WindowRectOf(list)));  // drops the list
  PumpUntil([] { return false; }, 300);
  Keys("Down");
  Keys("F4");  // closes the list on the choice
  ASSERT_TRUE(PumpUntil([&] { return type.Current == 1 && !SendMessage(list, CB_GETDROPPEDSTATE, 0, 0); }))
      << "Round was not chosen";
  EXPECT_EQ(folder.Detector, type.Detector(1));
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(type.Dialog(1)->GetHandle()); }));
  PumpUntil([] { return false; }, 300);
  EXPECT_TRUE(ScreenShowsLayer());
  Keep("synthesis_detector_round.png", folderRect);

  Click(Centre(WindowRectOf(folder.GetDlgItem(12085))));
  ASSERT_TRUE(PumpUntil(
      [] { return TheTestImage && TheTestImage->LastPicture && IsWindowVisible(TheTestImage->LastPicture->GetHandle()); },
      60000));
  EXPECT_EQ(folder.State, 1);
  EXPECT_EQ(type.Detector(1)->State, 2) << "the detector's spectrum took no part";
  const RECT shown = WindowRectOf(TheTestImage->LastPicture->GetHandle());
  PumpUntil([] { return false; }, 300);
  EXPECT_TRUE(ScreenShowsLayer());
  Keep("synthesis_detector_picture.png", Union(folderRect, shown));

  Click(Centre(WindowRectOf(folder.GetDlgItem(IDCANCEL))));
  ASSERT_TRUE(PumpUntil([] { return TestObjectFolder == nullptr; }));
  EXPECT_EQ(TheDetectorParameters, nullptr);
  EXPECT_TRUE(std::filesystem::exists(folders_->working / "cooke-triplet.tti"));
}

}  // namespace
}  // namespace display
