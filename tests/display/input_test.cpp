// Real input from the X server reaches the layer as the offscreen tests
// inject it: clicks, typing, Tab, caption drags and menu keys.
#include <memory>
#include <vector>

#include "display/display_fixture.h"
#include "platform/controls/dialog.h"
#include "platform/user/frame.h"
#include "platform/user/input.h"
#include "platform/user/response.h"

namespace display {
namespace {

// A frame that keeps the ids of the commands it handles (File New) and
// knows when a press on its caption arrived.
class CommandFrame : public TFrameWindow {
 public:
  CommandFrame() : TFrameWindow(nullptr, "Input", new TWindow(nullptr)) {
    Attr.X = 40, Attr.Y = 50, Attr.W = 500, Attr.H = 380;
  }
  LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
    if (msg == WM_NCLBUTTONDOWN && wp == HTCAPTION) captionPressed = true;
    return TFrameWindow::WindowProc(msg, wp, lp);
  }
  void CmNew() { commands.push_back(kNew); }
  static constexpr int kNew = 24331;
  std::vector<int> commands;
  bool captionPressed = false;
  DECLARE_RESPONSE_TABLE(CommandFrame);
};
DEFINE_RESPONSE_TABLE1(CommandFrame, TFrameWindow)
  EV_COMMAND(CommandFrame::kNew, CmNew),
END_RESPONSE_TABLE;

class InputTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    ASSERT_TRUE(frame->Create());
    ASSERT_TRUE(frame->AssignMenu("DisplayMenu"));
    frame->ShowWindow(SW_SHOW);
  }
  // The frame is deleted with what it owns.
  std::unique_ptr<CommandFrame> frame = std::make_unique<CommandFrame>();
};

RECT ScreenRect(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  return r;
}

TEST_F(InputTest, ClickOnAPushButtonEndsTheModalDialogWithItsId) {
  auto* dialog = new TDialog(frame.get(), "DISPLAYINPUT");
  ::testing::AssertionResult shown = ::testing::AssertionFailure() << "never shown";
  ModalScript script(frame->GetHandle(), [&] {
    shown = ScreenShowsLayer();
    Click(Centre(ScreenRect(GetDlgItem(dialog->GetHandle(), IDOK))));
    return true;
  });
  EXPECT_EQ(dialog->Execute(), IDOK);
  EXPECT_FALSE(script.gaveUp);
  EXPECT_TRUE(shown);
}

TEST_F(InputTest, TypingFillsTheEditAndTabFollowsTheTemplatesOrder) {
  auto* dialog = new TDialog(frame.get(), "DISPLAYINPUT");
  ASSERT_TRUE(dialog->Create());
  dialog->ShowWindow(SW_SHOW);
  ASSERT_TRUE(ScreenShowsLayer());
  HWND d = dialog->GetHandle();
  ASSERT_EQ(GetFocus(), GetDlgItem(d, 201));
  ASSERT_TRUE(PumpUntil(SuiteHasFocus)) << "no window of the suite has the X focus";
  Type("1.5");
  char text[16] = "";
  EXPECT_TRUE(PumpUntil([&] {
    GetWindowText(GetDlgItem(d, 201), text, sizeof text);
    return std::string(text) == "1.5";
  })) << "the edit holds \"" << text << "\"";
  for (int next : {202, 203, int(IDOK), int(IDCANCEL), 201}) {
    Keys("Tab");
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == GetDlgItem(d, next); })) << next;
  }
  EXPECT_TRUE(ScreenShowsLayer());
}

TEST_F(InputTest, DraggingTheCaptionMovesTheWindow) {
  ASSERT_TRUE(ScreenShowsLayer());
  RECT before = ScreenRect(frame->GetHandle());
  POINT grip{before.left + 150, before.top + 10};
  Press(grip);
  ASSERT_TRUE(PumpUntil([&] { return frame->captionPressed; })) << "the press never arrived";
  // The window manager moves the window from the next motion after the
  // move began, which may come after the first one: the pointer goes on
  // moving until the window has followed.
  const POINT to{grip.x + 120, grip.y + 90};
  RECT after{};
  int nudge = 0;
  EXPECT_TRUE(PumpUntil([&] {
    nudge = 1 - nudge;
    MovePointer(POINT{to.x + nudge, to.y});
    after = ScreenRect(frame->GetHandle());
    return after.left == before.left + 120 + nudge && after.top == before.top + 90;
  })) << "the window lies at (" << after.left << ", " << after.top << ")";
  MovePointer(to);
  Release();
  EXPECT_TRUE(PumpUntil([&] {
    after = ScreenRect(frame->GetHandle());
    return after.left == before.left + 120 && after.top == before.top + 90;
  })) << "the window lies at (" << after.left << ", " << after.top << ")";
  EXPECT_TRUE(ScreenShowsLayer());
}

TEST_F(InputTest, AltFOpensTheFileMenuAndReturnChoosesItsFirstItem) {
  ASSERT_TRUE(ScreenShowsLayer());
  ASSERT_TRUE(PumpUntil(SuiteHasFocus)) << "no window of the suite has the X focus";
  Keys("alt+f");
  std::vector<QtWindow> open;
  ASSERT_TRUE(PumpUntil([&] {
    open.clear();
    for (QtWindow& q : QtWindows())
      if (!q.texts.empty() && q.texts.front().text == "&New") open.push_back(q);
    return !open.empty();
  })) << "no File menu opened";
  EXPECT_TRUE(ScreenShowsLayer());
  Keys("Return");
  EXPECT_TRUE(PumpUntil([&] { return !frame->commands.empty(); }));
  EXPECT_EQ(frame->commands, std::vector<int>{CommandFrame::kNew});
}

}  // namespace
}  // namespace display
