// The light-source windows installed in the image-synthesis folder as the
// program does it: entry 5 of the object page and "Generation" of the
// settings page; with the slots empty, both beep.
#include "lightsource/choose_dialog.h"
#include "lightsource/install.h"
#include "object_fixture.h"
#include "platform/user/msgbox.h"
#include "synthesis/ui/object_pages.h"
#include "synthesis/ui/settings_page.h"

namespace {

using namespace objtest;

constexpr int kLightSource = 5, IDC_GENERATION = 104, IDC_TYPE = 10465;

// The caption of the setup folder while it runs, read by a timer inside
// its modal loop, which then presses its "Cancel".
std::string shownCaption;

void CancelTheFolder(HWND window, UINT, UINT_PTR id, DWORD) {
  HWND active = GetActiveWindow();
  char text[256] = "";
  GetWindowText(active, text, sizeof text);
  if (std::string(text).rfind("Light Source", 0) != 0) return;
  KillTimer(window, id);
  shownCaption = text;
  SendMessage(active, WM_COMMAND, 100, 0);
}

class LightSourceSlots : public ObjectPageTest {
 protected:
  void PressGeneration() {
    HWND settings = TestObjectFolder->Settings()->GetHandle();
    SendMessage(settings, WM_COMMAND, MAKEWPARAM(IDC_GENERATION, BN_CLICKED), LPARAM(GetDlgItem(settings, IDC_GENERATION)));
    Drain();
  }
  RECT ScreenRect(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return r;
  }
};

TEST_F(LightSourceSlots, EntryFiveIsTheLightSourcePageBelowTheTypeListAndGenerationRunsTheFolder) {
  InstallLightSourceWindows();
  Open("synthesis:singlet-finite.os");
  auto* light = dynamic_cast<TLightSourceChooseDlg*>(TestObjectFolder->Objects[kLightSource]);
  ASSERT_NE(light, nullptr);
  Select(kLightSource);
  ASSERT_TRUE(IsWindowVisible(light->GetHandle()));
  // Inside the " Type " box, below the list, like the other entries' pages.
  const RECT page = ScreenRect(light->GetHandle()), list = ScreenRect(Item(IDC_TYPE));
  const RECT other = ScreenRect(Page().PageWindow(1)->GetHandle());
  EXPECT_GE(page.top, list.bottom);
  EXPECT_EQ(page.left, other.left);
  EXPECT_EQ(page.top, other.top);

  shownCaption.clear();
  HWND settings = TestObjectFolder->Settings()->GetHandle();
  SetTimer(settings, 77, 10, &CancelTheFolder);
  PressGeneration();
  KillTimer(settings, 77);
  EXPECT_EQ(shownCaption, "Light Source");
}

TEST_F(LightSourceSlots, EmptySlotsLeaveABeepingPageAndABeepingGeneration) {
  Open("synthesis:singlet-finite.os");
  EXPECT_NE(dynamic_cast<TEmptyObjectDlg*>(TestObjectFolder->Objects[kLightSource]), nullptr);
  const size_t before = plat::BeepLog().size();
  TestObjectFolder->Objects[kLightSource]->ShowColorMap();
  PressGeneration();
  EXPECT_EQ(plat::BeepLog().size(), before + 2);
}

}  // namespace
