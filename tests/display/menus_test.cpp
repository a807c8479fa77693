// Menus are drawn by Qt: a pop-up shows its items where it was asked, in
// the model's order, and shows Qt's picture on the screen while the
// windows under it show the layer's.
#include <memory>

#include "display/display_fixture.h"
#include "platform/user/frame.h"
#include "platform/user/menu.h"

namespace display {
namespace {

class MenusTest : public DisplayTest {};

TEST_F(MenusTest, PopupMenuShowsItsItemsWhereItWasAsked) {
  TFrameWindow frame(nullptr, "Menus", new TWindow(nullptr));
  frame.Attr.X = 60, frame.Attr.Y = 60, frame.Attr.W = 400, frame.Attr.H = 300;
  ASSERT_TRUE(frame.Create());
  frame.ShowWindow(SW_SHOW);
  ASSERT_TRUE(ScreenShowsLayer());
  HMENU bar = LoadMenu(nullptr, "DisplayMenu");
  ::testing::AssertionResult shown = ::testing::AssertionFailure() << "never shown";
  std::vector<plat::test::TQtText> items;
  RECT at{0, 0, 0, 0};
  ModalScript script(frame.GetHandle(), [&] {
    std::vector<QtWindow> menus = QtWindows();
    if (menus.empty()) return false;
    shown = ScreenShowsLayer();
    items = menus.front().texts;
    at = menus.front().rect;
    Keys("Escape");
    return true;
  });
  EXPECT_FALSE(TrackPopupMenu(GetSubMenu(bar, 0), 0, 200, 150, 0, frame.GetHandle(), nullptr));
  DestroyMenu(bar);
  EXPECT_FALSE(script.gaveUp);
  EXPECT_TRUE(shown);
  EXPECT_EQ(at.left, 200);
  EXPECT_EQ(at.top, 150);
  ASSERT_EQ(items.size(), 3u);
  const char* want[] = {"&New", "&Open...", "E&xit"};
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].text, want[i]);
    EXPECT_GE(items[i].rect.left, at.left);
    if (i > 0) {
      EXPECT_GE(items[i].rect.top, items[i - 1].rect.bottom) << want[i];
    }
  }
}

}  // namespace
}  // namespace display
