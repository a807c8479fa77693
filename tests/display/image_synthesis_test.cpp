// Image synthesis in the program: Tools > Image Synthesis by keys, "Color"
// clicked, the picture's menu by a right click, and "Cancel", as a person
// does it on the X server.
#include "display/synthesis_window.h"

namespace display {
namespace {

TEST_F(ImageSynthesisTest, ColorShowsThePictureAndCancelGivesTheCommandBack) {
  OpenEditor();
  ASSERT_TRUE(PumpUntil(SuiteHasFocus)) << "no window of the suite has the X focus";
  RECT item{};
  ASSERT_TRUE(OpenToolsMenu(&item)) << "no Tools menu opened";
  Keys("m");
  // Keys returns once xdotool is done, which says nothing about the folder, so the test pumps
  // until the global is set and its window shows; only then is it dereferenced.
  ASSERT_TRUE(PumpUntil([] { return TestObjectFolder && IsWindowVisible(TestObjectFolder->GetHandle()); }));
  TTestObjectFolder& folder = *TestObjectFolder;
  EXPECT_TRUE(MenuBarShows(folder.GetHandle(), {"&Parameters", "&Help"}));
  EXPECT_TRUE(ScreenShowsLayer());
  Keep("image_synthesis_folder.png", WindowRectOf(folder.GetHandle()));

  Click(Centre(WindowRectOf(folder.GetDlgItem(12085))));
  // The tests run left to right, so neither pointer is followed while null. The wait is 60 seconds
  // instead of the default 5.
  ASSERT_TRUE(PumpUntil(
      [] { return TheTestImage && TheTestImage->LastPicture && IsWindowVisible(TheTestImage->LastPicture->GetHandle()); },
      60000));
  EXPECT_EQ(folder.Page.TypeIndex, 1);  // the radial mira
  EXPECT_EQ(folder.State, 1);
  TColorPicture& picture = *TheTestImage->LastPicture;
  const RECT shown = WindowRectOf(picture.GetHandle());
  EXPECT_GE(shown.left, WindowRectOf(folder.GetHandle()).right);  // beside the folder
  // A condition that never holds makes this a fixed 300 ms wait during which messages are still
  // dispatched.
  PumpUntil([] { return false; }, 300);
  EXPECT_TRUE(ScreenShowsLayer());
  Keep("image_synthesis_picture.png", Union(WindowRectOf(folder.GetHandle()), shown));

  ::testing::AssertionResult menuShown = ::testing::AssertionFailure() << "no menu";
  std::vector<std::string> missing;
  // Made before the right click, since it has to run inside the menu's modal loop. Returning false
  // tries again on a later timer tick, until the first entry shows.
  ModalScript script(picture.GetHandle(), [&] {
    RECT first{};
    if (!QtTextShown("Colors scale", &first)) return false;
    for (const char* text : {"XY-Zoom", "Z-Scale", "Flip", "Sections", "Color of point", "Options"})
      if (!QtTextShown(text)) missing.push_back(text);
    menuShown = ScreenShowsLayer();
    Keep("image_synthesis_menu.png", Union(shown, RECT{first.left, first.top, first.right + 40, first.bottom + 200}));
    // Closes the menu so that its modal loop can end; the comparison and the picture need it open
    // and so come first.
    Keys("Escape");
    return true;
  });
  RightClick(Centre(shown));
  // menuShown starts as a failure, so this wait ends early only if the comparison made in the
  // script succeeded.
  ASSERT_TRUE(PumpUntil([&] { return bool(menuShown); }, 8000)) << menuShown.message();
  // The message is evaluated only on failure, so front() is never called on an empty list.
  EXPECT_TRUE(missing.empty()) << missing.front();
  EXPECT_FALSE(script.gaveUp);

  Click(Centre(WindowRectOf(folder.GetDlgItem(IDCANCEL))));
  // From here on the references folder and picture are no longer used.
  ASSERT_TRUE(PumpUntil([] { return TestObjectFolder == nullptr; }));
  EXPECT_EQ(*editor_->CommandFlag(10145), 1);
  EXPECT_EQ(*editor_->CommandFlag(10130), 1);
  // The Tools palette has the focus now: the menu bar's "Tools" clicked.
  RECT tools{};
  ASSERT_TRUE(PumpUntil([&] { return QtTextShown("&Tools", &tools); }));
  Click(Centre(tools));
  ASSERT_TRUE(PumpUntil([&] { return QtTextShown("I&mage Synthesis", &item); })) << "no Tools menu opened";
  EXPECT_TRUE(ScreenShowsLayer());
  Keep("image_synthesis_tools_menu.png", WindowRectOf(editor_->GetHandle()));
  UINT state = GetMenuState(GetMenu(editor_->GetHandle()), 10145, MF_BYCOMMAND);
  EXPECT_EQ(state & MF_GRAYED, 0u);
  Keys("Escape");
  PumpUntil([] { return false; }, 200);
}

}  // namespace
}  // namespace display
