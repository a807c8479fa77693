// The horizontal slider: a drag's codes and positions, keys, snapping.
#include <gtest/gtest.h>

#include <vector>

#include "platform/controls/slider.h"
#include "platform/user/window_fixture.h"

namespace {

using Sliders = WindowTest;

TEST_F(Sliders, DragSendsTrackingThenPositionThenEnd) {
  HWND parent = Make();
  std::vector<std::pair<UINT, int>> codes;
  On(parent, WM_HSCROLL, [&codes](HWND, WPARAM wp, LPARAM lp) -> LRESULT {
    // A window's own scroll bar sends a null lParam, so this keeps just the messages that name a
    // control, each as its code and the position from the high word.
    if (lp) codes.push_back({LOWORD(wp), HIWORD(wp)});
    return 0;
  });
  TWindow holder(nullptr, "holder");
  holder.Attr.Style = WS_OVERLAPPEDWINDOW;
  ASSERT_TRUE(holder.Create());
  auto* slider = new THSlider(&holder, 50, 0, 0, 110, 24);
  ASSERT_TRUE(slider->Create());
  ::SetParent(*slider, parent);
  slider->SetRange(0, 100);
  slider->SetRuler(10);
  // The thumb (10 wide) has 100 pixels of room: one pixel per unit.
  SendMessage(*slider, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  // The press landed 5 pixels into the thumb and the drag keeps that offset, so 35 gives 30 and 65
  // gives 60.
  SendMessage(*slider, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(35, 5));
  SendMessage(*slider, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(65, 5));
  SendMessage(*slider, WM_LBUTTONUP, 0, MAKELPARAM(65, 5));
  std::vector<std::pair<UINT, int>> want{
      {SB_THUMBTRACK, 30}, {SB_THUMBTRACK, 60}, {SB_THUMBPOSITION, 60}, {SB_ENDSCROLL, 60}};
  EXPECT_EQ(codes, want);
  EXPECT_EQ(slider->GetPosition(), 60);
  codes.clear();
  // The ruler spacing is also the key step, so 60 goes to 70 and the parent hears the step, then
  // the end.
  SendMessage(*slider, WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(slider->GetPosition(), 70);
  EXPECT_EQ(codes, (std::vector<std::pair<UINT, int>>{{SB_LINEDOWN, 70}, {SB_ENDSCROLL, 70}}));
  slider->SetRuler(10, true);
  // With snapping on, 44 goes to the nearest multiple of 10, while 1000 is held at the top of the
  // range.
  slider->SetPosition(44);
  EXPECT_EQ(slider->GetPosition(), 40);
  slider->SetPosition(1000);
  EXPECT_EQ(slider->GetPosition(), 100);
}

}  // namespace
