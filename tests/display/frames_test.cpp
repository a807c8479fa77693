// Frames, their children and the windows that float over them show on the
// X server what the layer composes.
#include <cstdlib>
#include <memory>

#include "display/display_fixture.h"
#include "platform/controls/button.h"
#include "platform/controls/edit.h"
#include "platform/gdi/gdi.h"
#include "platform/user/app.h"
#include "platform/user/decframe.h"
#include "platform/user/floatframe.h"
#include "platform/user/gadget.h"
#include "platform/user/statusbar.h"

namespace display {
namespace {

class FramesTest : public DisplayTest {
 protected:
  // A frame at a known place with a push button and an edit in its client.
  static std::unique_ptr<TFrameWindow> Frame() {
    auto* client = new TWindow(nullptr);
    auto frame = std::make_unique<TFrameWindow>(nullptr, "Display", client);
    frame->Attr.X = 40, frame->Attr.Y = 50, frame->Attr.W = 500, frame->Attr.H = 380;
    new TButton(client, 101, "Push", 10, 10, 80, 24);
    new TEdit(client, 102, "text", 10, 44, 120, 22);
    return frame;
  }
};

TEST_F(FramesTest, FrameWithChildControlsIsOneWindowOnTheServer) {
  auto frame = Frame();
  ASSERT_TRUE(frame->Create());
  frame->ShowWindow(SW_SHOW);
  EXPECT_TRUE(ScreenShowsLayer());
  EXPECT_EQ(VisibleXWindows(), 1);
}

TEST_F(FramesTest, DecoratedFrameWithMenuBarsAndStatusBar) {
  auto* frame = new TDecoratedFrame(nullptr, "Decorated", new TWindow(nullptr));
  std::unique_ptr<TDecoratedFrame> owner(frame);
  frame->Attr.X = 100, frame->Attr.Y = 80, frame->Attr.W = 420, frame->Attr.H = 300;
  auto* bar = new TControlBar;
  bar->Insert(*new TButtonGadget(LoadBitmap(nullptr, "Glyph"), 24331, TButtonGadget::Command, true));
  bar->Insert(*new TSeparatorGadget(8));
  frame->Insert(*bar, TDecoratedFrame::Top);
  auto* status = new TStatusBar;
  frame->Insert(*status, TDecoratedFrame::Bottom);
  ASSERT_TRUE(frame->Create());
  ASSERT_TRUE(frame->AssignMenu("DisplayMenu"));
  status->SetText("Ready");
  frame->ShowWindow(SW_SHOW);
  EXPECT_TRUE(ScreenShowsLayer());
  EXPECT_TRUE(MenuBarShows(frame->GetHandle(), {"&File", "&Edit"}));
}

TEST_F(FramesTest, OwnedPopupAndFloatingPaletteFloatOverTheFrame) {
  auto frame = Frame();
  ASSERT_TRUE(frame->Create());
  frame->ShowWindow(SW_SHOW);
  HWND popup = CreateWindow("EDIT", "Owned", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 300,
                            120, 200, 120, frame->GetHandle(), nullptr, nullptr, nullptr);
  ASSERT_NE(popup, nullptr);
  auto* palette = new TFloatingFrame(frame.get(), "Palette", new TWindow(nullptr), false,
                                     TFloatingFrame::DefaultCaptionHeight, true);
  palette->Attr.X = 420, palette->Attr.Y = 300, palette->Attr.W = 160, palette->Attr.H = 110;
  ASSERT_TRUE(palette->Create());
  palette->ShowWindow(SW_SHOWNA);
  EXPECT_TRUE(ScreenShowsLayer());
  // The frame, activated again, stays below what it owns.
  SetActiveWindow(frame->GetHandle());
  EXPECT_TRUE(ScreenShowsLayer());
  DestroyWindow(popup);
}

// Made before the Qt application exists (as by a fixture that starts the
// font engine only later), the frame gets its window once it does, and its
// children show inside it.
TEST_F(FramesTest, WindowsMadeBeforeTheApplicationShowWithTheirParents) {
  if (!std::getenv(kLateApplication)) {
    EXPECT_EQ(RunInLateApplication(), 0);
    return;
  }
  auto frame = Frame();
  ASSERT_TRUE(frame->Create());
  frame->ShowWindow(SW_SHOW);
  plat::test::EnsureGui();
  EXPECT_TRUE(ScreenShowsLayer());
  EXPECT_EQ(VisibleXWindows(), 1);
}

}  // namespace
}  // namespace display
