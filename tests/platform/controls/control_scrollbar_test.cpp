// Scroll-bar controls: clamped range and position, a thumb drag's codes,
// a TScrollBar moving itself by its steps, and the two ways the parent
// hears a bar.
#include <gtest/gtest.h>

#include <vector>

#include "platform/controls/scrollbarctl.h"
#include "platform/user/window_fixture.h"

namespace {

// A plain parent with one horizontal bar, 216 wide, on which the thumb arithmetic below depends.
// The parent only records what it hears and never sets the position itself.
class ScrollBars : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    parent = Make();
    On(parent, WM_HSCROLL, [this](HWND, WPARAM wp, LPARAM lp) -> LRESULT {
      // LPARAM holds the bar's handle when a control sends the message and is zero for a window's
      // own bar. The low word is the scroll code, the high word the thumb position.
      if (lp) codes.push_back({LOWORD(wp), HIWORD(wp)});
      return 0;
    });
    plat::ctl::RegisterClasses();
    bar = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, 0, 216, 16, parent,
                       reinterpret_cast<HMENU>(UINT_PTR(13900)), nullptr, nullptr);
  }
  HWND parent = nullptr, bar = nullptr;
  std::vector<std::pair<UINT, UINT>> codes;
};

TEST_F(ScrollBars, PositionStaysInTheRange) {
  SendMessage(bar, SBM_SETRANGE, 0, 30000);
  // SBM_SETPOS returns the previous position, here 0, not the clamped new one.
  EXPECT_EQ(SendMessage(bar, SBM_SETPOS, 40000, TRUE), 0);
  EXPECT_EQ(SendMessage(bar, SBM_GETPOS, 0, 0), 30000);
  SendMessage(bar, SBM_SETPOS, -5, TRUE);
  EXPECT_EQ(SendMessage(bar, SBM_GETPOS, 0, 0), 0);
  // The mask names only page and position, so the zero minimum and maximum are ignored and the
  // range stays 0 to 30000. The last position is then 30000 - 1000 + 1 = 29001.
  SCROLLINFO si{sizeof si, SIF_PAGE | SIF_POS, 0, 0, 1000, 30000, 0};
  SendMessage(bar, SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(&si));
  EXPECT_EQ(SendMessage(bar, SBM_GETPOS, 0, 0), 29001);  // the page's last place
  EXPECT_TRUE(codes.empty());
}

// The window scroll-bar calls with SB_CTL reach the control itself.
TEST_F(ScrollBars, ScrollCallsWithSbCtlAddressTheControl) {
  EXPECT_TRUE(SetScrollRange(bar, SB_CTL, 0, 30000, TRUE));
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 40000, TRUE), 0);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 30000);
  EXPECT_EQ(SendMessage(bar, SBM_GETPOS, 0, 0), 30000);
  SendMessage(bar, SBM_SETPOS, 1234, FALSE);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 1234);
  // Values outside the range, so the checks fail unless both are written.
  int min = -1, max = -1;
  EXPECT_TRUE(GetScrollRange(bar, SB_CTL, &min, &max));
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 30000);
  SetScrollRange(bar, SB_CTL, 0, 100, FALSE);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 100);  // clamped into the new range
  // The control's own window bars stay apart.
  EXPECT_EQ(GetScrollPos(bar, SB_HORZ), 0);
  EXPECT_TRUE(codes.empty());
}

TEST_F(ScrollBars, ThumbDragSendsTrackPositionAndEnd) {
  SendMessage(bar, SBM_SETRANGE, 0, 100);
  // Arrows are 16 wide; the thumb (16) starts at 16 for position 0.
  SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 8));
  // The thumb can travel 216 - 2 * 16 - 16 = 168 pixels. Moving 84 of them is half the range,
  // position 50; the move to 500 runs past the end and stops at 100.
  SendMessage(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20 + 84, 8));
  SendMessage(bar, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(500, 8));
  SendMessage(bar, WM_LBUTTONUP, 0, MAKELPARAM(500, 8));
  std::vector<std::pair<UINT, UINT>> want{{SB_THUMBTRACK, 50}, {SB_THUMBTRACK, 100},
                                          {SB_THUMBPOSITION, 100}, {SB_ENDSCROLL, 0}};
  EXPECT_EQ(codes, want);
  codes.clear();
  SendMessage(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 8));
  SendMessage(bar, WM_LBUTTONUP, 0, MAKELPARAM(3, 8));
  // Codes other than the thumb's carry 0 in the high word.
  EXPECT_EQ(codes, (std::vector<std::pair<UINT, UINT>>{{SB_LINELEFT, 0}, {SB_ENDSCROLL, 0}}));
}

// Hears the bar through the child-notify entry for id 13900, which passes on only the scroll code,
// whatever it is.
class TCanvas : public TWindow {
 public:
  TCanvas() : TWindow(nullptr, "canvas") { Attr.Style = WS_OVERLAPPEDWINDOW; }
  void EvHScrollBar(UINT code) { codes.push_back(code); }
  std::vector<UINT> codes;
  DECLARE_RESPONSE_TABLE(TCanvas);
};
DEFINE_RESPONSE_TABLE1(TCanvas, TWindow)
  EV_CHILD_NOTIFY_ALL_CODES(13900, EvHScrollBar),
END_RESPONSE_TABLE;

TEST_F(ScrollBars, ObjectMovesByItsStepsAndTheParentHearsEveryCode) {
  TCanvas canvas;
  ASSERT_TRUE(canvas.Create());
  auto* sb = new TScrollBar(&canvas, 13900, 0, 0, 200, 16, true);
  // The canvas window already exists, so a bar added now has to be created explicitly.
  ASSERT_TRUE(sb->Create());
  sb->SetRange(0, 30000);
  sb->LineMagnitude = 10;
  SendMessage(*sb, WM_KEYDOWN, VK_RIGHT, 0);
  SendMessage(*sb, WM_KEYDOWN, VK_NEXT, 0);
  // The line step is the 10 set above; the page step is left at its default, which accounts for
  // the other 10. Each key-down alone brings its code and then SB_ENDSCROLL, with no key-up sent.
  EXPECT_EQ(sb->GetPosition(), 10 + 10);
  EXPECT_EQ(canvas.codes,
            (std::vector<UINT>{SB_LINERIGHT, SB_ENDSCROLL, SB_PAGERIGHT, SB_ENDSCROLL}));
}

}  // namespace
