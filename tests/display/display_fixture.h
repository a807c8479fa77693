// What the display tests share: pumping until a condition holds, real input
// through xdotool, and the comparison of the X server's screen with the
// layer's composition.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/system/win32types.h"
#include "platform/user/screen.h"

namespace display {

// Set in the environment of a copy of the suite that a test runs to make
// windows before the Qt application exists; the X server is the parent's.
inline constexpr const char* kLateApplication = "KALMO_DISPLAY_LATE_APPLICATION";

// Dispatches the layer's messages (and with them Qt's events) until done()
// holds; false when it still does not after ms milliseconds.
bool PumpUntil(const std::function<bool()>& done, int ms = 5000);

// Real input through xdotool, as a person gives it; each waits for xdotool.
void Click(POINT screen);
void Drag(POINT from, POINT to);
void Type(const std::string& text);
void Keys(const std::string& keys);  // "alt+f", "Tab", "Return"

// Runs step on a timer of window while a modal loop runs, until it returns
// true; a timer of the same window ends the wait after ms by calling
// giveUp. Both timers go when step has returned true or giveUp ran.
void WhileModal(HWND window, std::function<bool()> step, std::function<void()> giveUp,
                int ms = 8000);

// The difference between the screen and the layer's composition, over the
// rectangles of every showing top-level window of the layer, leaving out
// what Qt draws itself (menu bars, open menus, message boxes), which must
// show Qt's own pictures instead. Empty when they agree.
std::string ScreenDifference();
// Waits until the screen shows what the layer composes; on failure writes
// both pictures of each differing window beside the test log.
::testing::AssertionResult ScreenShowsLayer();

// The windows Qt draws itself now, with their texts, in screen coordinates.
struct QtWindow {
  RECT rect;
  std::vector<plat::test::TQtText> texts;
};
std::vector<QtWindow> QtWindows();
// The suite's windows that the X server shows (top-level X windows).
int VisibleXWindows();

// Runs this one test again in a fresh copy of the suite whose Qt application
// is made only later by the test; the copy's exit code.
int RunInLateApplication();

// Registers the suite's resources and the controls once, and leaves the
// queue empty between tests.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace display
