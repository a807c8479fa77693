// The same windows with their Qt widgets (offscreen): frames with bars are
// made, shown, painted, moved and destroyed, and the queue keeps its order.
#include <gtest/gtest.h>

#include "platform/user/app.h"
#include "platform/user/cursor.h"
#include "platform/user/decframe.h"
#include "platform/user/gadget.h"
#include "platform/user/statusbar.h"
#include "support/pump.h"

namespace {

// Dispatches what waits, then waits for more (a timer keeps it coming).
void Pump(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    WaitMessage();
    testpump::Drain();
  }
}

TEST(WindowGuiTest, FramesLiveAndDieWithTheirWidgets) {
  plat::test::EnsureGui();
  plat::test::ResetQueue();
  auto* frame = new TDecoratedFrame(nullptr, "gui", new TWindow(nullptr));
  frame->Attr.X = 30, frame->Attr.Y = 40, frame->Attr.W = 320, frame->Attr.H = 240;
  frame->Attr.Style |= WS_VISIBLE;
  auto* bar = new TControlBar;
  bar->Insert(*new TSeparatorGadget(8));
  frame->Insert(*bar, TDecoratedFrame::Top);
  frame->Insert(*new TStatusBar, TDecoratedFrame::Bottom);
  ASSERT_TRUE(frame->Create());
  frame->UpdateWindow();
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  frame->MoveWindow(50, 60, 400, 300, true);
  PostMessage(frame->GetHandle(), WM_USER, 0, 0);
  SetTimer(frame->GetHandle(), 1, 1, nullptr);
  Pump(3);
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(frame->GetWindowRect(), TRect(50, 60, 450, 360));
  HWND h = frame->GetHandle();
  frame->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
  EXPECT_FALSE(IsWindow(h));
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

}  // namespace
