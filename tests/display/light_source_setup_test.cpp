// The light source in image synthesis, as a person sets it up on the X
// server: "Light source" chosen in the object list of a finite-object
// triplet, the " Settings " tab and "Generation" clicked, a zones file
// opened in the setup folder, its "3D View" opened, and "Cancel".
#include <algorithm>

#include "core/codepage.h"
#include "display/program_steps.h"
#include "display/synthesis_window.h"
#include "graphics/paint3d.h"
#include "lightsource/install.h"
#include "lightsource/light_source.h"
#include "lightsource/setup_folder.h"
#include "lightsource/setup_pages.h"
#include "platform/commdlg/filedialog.h"
#include "platform/controls/combobox.h"
#include "synthesis/ui/settings_page.h"
#include "synthesis/ui/seams.h"

namespace display {
namespace {

constexpr int kLightSource = 5, IDC_TYPE = 10465, IDC_GENERATION = 104;
constexpr int IDC_OPEN = 101, IDC_CANCEL = 100, IDC_3DVIEW = 106, IDC_KIND = 201;

class LightSourceSetupTest : public ImageSynthesisTest {
 protected:
  void SetUp() override {
    ImageSynthesisTest::SetUp();
    // The folder offers "Light source" only for an object at a finite
    // distance: the triplet of the fixture takes the place of the copy.
    fs::copy_file(fs::path(KALMO_SOURCE_DIR) / "tests/lightsource/data/cooke-triplet-finite.os",
                  folders_->working / "cooke-triplet.os", fs::copy_options::overwrite_existing);
    InstallLightSourceWindows();
  }
  void TearDown() override {
    plat::test::SetFileDialogAnswerer(nullptr);
    ImageSynthesisTest::TearDown();
    SynthesisSlots() = SynthesisSeams();
  }
  // Three nested zones about the axis, written in the working folder.
  std::string ZonesFile() const {
    TLightSource source;
    for (int k = 0; k < 3; ++k) {
      TLightSourceZone zone;
      zone.Z = 2 * k, zone.Az = 10 - 3 * k, zone.Ay = 6 - 2 * k, zone.Bright = 1 + k;
      source.Zones.Add(zone);
    }
    const std::string path = (folders_->working / "zones.srl").string();
    EXPECT_TRUE(source.Write(path));
    return path;
  }
};

// The 3D view the type page opened, once it shows.
HWND ShownView(const TWindow& page) {
  for (TWindow* child : page.GetChildren())
    if (dynamic_cast<TPaint3D*>(child) && child->GetHandle() && IsWindowVisible(child->GetHandle()))
      return child->GetHandle();
  return nullptr;
}

// The setup folder when it is the active window.
TLightSourceSetupFolder* ActiveSetupFolder() {
  HWND active = GetActiveWindow();
  return active ? dynamic_cast<TLightSourceSetupFolder*>(TWindow::FromHandle(active)) : nullptr;
}

TEST_F(LightSourceSetupTest, GenerationOpensAZonesFileAndItsViewAndCancelCloses) {
  OpenEditor();
  ASSERT_TRUE(PumpUntil(SuiteHasFocus)) << "no window of the suite has the X focus";
  ASSERT_TRUE(OpenToolsMenu(nullptr)) << "no Tools menu opened";
  Keys("m");
  ASSERT_TRUE(PumpUntil([] { return TestObjectFolder && IsWindowVisible(TestObjectFolder->GetHandle()); }));
  TTestObjectFolder& folder = *TestObjectFolder;
  const RECT folderRect = WindowRectOf(folder.GetHandle());

  // The list is dropped by a click and walked by keys (a click on an entry
  // of a dropped list does not choose it under a bare X server).
  HWND type = GetDlgItem(folder.ObjectPage()->GetHandle(), IDC_TYPE);
  Click(ControlCentre(type));
  PumpUntil([] { return false; }, 300);
  for (int k = 0; k < 6 && SendMessage(type, CB_GETCURSEL, 0, 0) != kLightSource; ++k) Keys("Down");
  Keys("F4");
  TWindow* light = dynamic_cast<TWindow*>(folder.Objects[kLightSource]);
  ASSERT_NE(light, nullptr) << "entry 5 is not the light-source page";
  ASSERT_TRUE(PumpUntil([&] { return folder.Page.TypeIndex == kLightSource && IsWindowVisible(light->GetHandle()); }))
      << "Light source was not chosen";
  PumpUntil([] { return false; }, 300);
  EXPECT_TRUE(ScreenShowsLayer());
  Keep("light_source_page.png", folderRect);

  Click(OnScreen(folder.GetHandle(), folder.GetTab(4).Tab));
  ASSERT_TRUE(PumpUntil([&] { return folder.GetCurrentIndex() == 4; })) << "the Settings tab did not open";
  HWND generation = GetDlgItem(folder.Settings()->GetHandle(), IDC_GENERATION);
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(generation); }));
  EXPECT_TRUE(ScreenShowsLayer());
  Keep("light_source_settings.png", folderRect);

  // The setup folder runs its own loop: the steps are taken inside it.
  const std::string zones = ZonesFile();
  plat::test::SetFileDialogAnswerer([&](const plat::FileDialogRequest&, std::vector<std::string>& chosen) {
    chosen = {zones};
    return IDOK;
  });
  ::testing::AssertionResult shown = ::testing::AssertionFailure() << "not shown",
                             opened = ::testing::AssertionFailure() << "not opened",
                             viewed = ::testing::AssertionFailure() << "no view";
  bool closing = false;
  std::string caption;
  int zonesRead = 0, kind = -1;
  ModalScript script(folder.GetHandle(), [&] {
    TLightSourceSetupFolder* setup = ActiveSetupFolder();
    if (!setup || !IsWindowVisible(setup->GetHandle())) return false;
    const RECT setupRect = WindowRectOf(setup->GetHandle());
    shown = ScreenShowsLayer();
    Keep("light_source_setup_folder.png", setupRect);

    Click(ControlCentre(setup->GetDlgItem(IDC_OPEN)));
    TLightSourceSetupTypeDlg& page = *setup->TypePage();
    HWND kindList = page.GetDlgItem(IDC_KIND);
    if (!PumpUntil([&] { return SendMessage(kindList, CB_GETCURSEL, 0, 0) == 0; })) return true;
    PumpUntil([] { return false; }, 300);
    kind = int(SendMessage(kindList, CB_GETCURSEL, 0, 0));
    zonesRead = ListCount(setup->Source().Zones);
    caption = Caption(setup->GetHandle());
    opened = ScreenShowsLayer();
    Keep("light_source_setup_zones.png", setupRect);

    Click(ControlCentre(page.GetDlgItem(IDC_3DVIEW)));
    HWND view = nullptr;
    PumpUntil([&] { return (view = ShownView(page)) != nullptr; }, 20000);
    if (view) {
      PumpUntil([] { return false; }, 300);
      viewed = ScreenShowsLayer();
      Keep("light_source_setup_view.png", Union(setupRect, WindowRectOf(view)));
      EXPECT_EQ(Caption(view), "Light Source");
      EXPECT_GE(WindowRectOf(view).left, WindowRectOf(page.GetHandle()).right) << "the view opens beside the page";
    }
    closing = true;
    Click(ControlCentre(setup->GetDlgItem(IDC_CANCEL)));
    return true;
  }, 60000);
  Click(ControlCentre(generation));
  ASSERT_TRUE(PumpUntil([&] { return closing && !ActiveSetupFolder(); }, 60000)) << "the setup folder did not close";
  EXPECT_FALSE(script.gaveUp);
  EXPECT_TRUE(shown) << "the setup folder";
  EXPECT_EQ(kind, 0) << "the Type page does not show Zones";
  EXPECT_EQ(zonesRead, 3);
  EXPECT_EQ(caption, "Light Source - " + core::LowerCp1251(zones));
  EXPECT_TRUE(opened) << "the zones opened";
  EXPECT_TRUE(viewed) << "the 3D view";
  PumpUntil([] { return false; }, 300);
  const std::vector<std::string> titles = XWindowTitles();
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "Light Source"), 0) << "the view closes with the folder";
  EXPECT_TRUE(ScreenShowsLayer());
  Keep("light_source_after_cancel.png", folderRect);
}

}  // namespace
}  // namespace display
