// What the display tests share: pumping until a condition holds, real input
// through xdotool, and the comparison of the X server's screen with the
// layer's composition.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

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
void RightClick(POINT screen);
void Press(POINT at);  // moves there, presses the left button
void MovePointer(POINT to);
void Release();
void Type(const std::string& text);
void Keys(const std::string& keys);  // "alt+f", "Tab", "Return"

// Runs step on a timer of window while a modal loop runs, until it returns
// true. Should the loop still run after ms, a quit request ends it and
// gaveUp is set. Made before the modal loop starts, destroyed after it.
class ModalScript {
 public:
  ModalScript(HWND window, std::function<bool()> step, int ms = 8000);
  ~ModalScript();
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;
  std::function<bool()> step;
  bool gaveUp = false;

 private:
  HWND window_;
};

// The difference between the screen and the layer's composition, over the
// rectangles of every showing top-level window of the layer, leaving out
// what Qt draws itself (menu bars, open menus, message boxes) where it
// shows, which must show Qt's own pictures instead. A window's menu bar
// shows where no window above its window covers it. Empty when they agree.
std::string ScreenDifference();
// Waits until the screen shows what the layer composes; on failure writes
// both pictures of each differing window beside the test log.
::testing::AssertionResult ScreenShowsLayer();

// The screen's rectangle r as the X server shows it, written beside the
// test log as name (a ".png").
void Keep(const char* name, const RECT& r);

// The windows Qt draws itself now, with their texts, in screen coordinates.
struct QtWindow {
  RECT rect;
  std::vector<plat::test::TQtText> texts;
};
std::vector<QtWindow> QtWindows();
// Whether the window's menu bar shows texts (none: no bar), left to right
// in its menu strip.
::testing::AssertionResult MenuBarShows(HWND window, const std::vector<std::string>& texts);

inline POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The suite's windows that the X server shows (top-level X windows).
int VisibleXWindows();
// The rectangles of the top-level X windows of another process (a program
// the test started) that the X server shows, in screen coordinates.
std::vector<RECT> VisibleXWindowsOf(pid_t pid);
// The titles the X server holds for the suite's visible top-level windows
// (_NET_WM_NAME, else WM_NAME, as xdotool reads them), in UTF-8.
std::vector<std::string> XWindowTitles();
// Whether a window of the suite has the X server's keyboard focus.
bool SuiteHasFocus();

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
