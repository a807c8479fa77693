// The layer's modal loop looks at its condition again whenever code ran
// without a message being delivered (the idle step here; Qt handlers of
// dialogs and menus on the screen, which the dialog tests drive), so such
// code ends the loop without queueing anything.
#include <gtest/gtest.h>

#include "platform/user/queue.h"
#include "platform/user/window_fixture.h"

namespace {

using ModalLoops = WindowTest;

TEST_F(ModalLoops, EndWhenTheirConditionChangesWithoutAMessage) {
  HWND h = Make();
  // A timer stands by to rescue a loop that missed its condition, so the
  // fault fails the test instead of hanging it.
  bool rescued = false;
  On(h, WM_TIMER, [&](HWND, WPARAM, LPARAM) -> LRESULT {
    rescued = true;
    return 0;
  });
  SetTimer(h, 1, 2000, nullptr);
  bool done = false;
  plat::SetIdleHook([&] { done = true; });
  PostMessage(h, WM_USER, 0, 0);  // the idle step follows a delivered message
  plat::ModalLoop([&] { return done; });
  plat::SetIdleHook({});
  KillTimer(h, 1);
  EXPECT_TRUE(done);
  EXPECT_FALSE(rescued);
}

}  // namespace
