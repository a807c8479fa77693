// Windows made by handle for the queue and window tests: every message a
// window receives is logged, and a test may handle any message itself.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/controls/control.h"
#include "platform/gdi/gdi.h"
#include "platform/system/clock.h"
#include "platform/user/geometry.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/queue.h"
#include "platform/user/wndproc.h"
#include "support/pump.h"

// Sends every message of the windows a test makes through one static procedure, which finds the
// running test through Current(), logs the message and then runs the test's own handler or,
// without one, DefWindowProc. SetUp comes before Make, as it publishes the test object and
// registers the window classes. TearDown destroys the windows before it clears that pointer, so
// their last messages still reach the log and the handlers. ControlTest builds on this with a
// parent window that gathers notification codes.
struct Logged {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class WindowTest : public ::testing::Test {
 protected:
  using Handler = std::function<LRESULT(HWND, WPARAM, LPARAM)>;

  static WindowTest*& Current() {
    static WindowTest* t = nullptr;
    return t;
  }

  static LRESULT CALLBACK_Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    WindowTest* t = Current();
    // The entry is added before the handler runs, so messages sent from inside a handler follow
    // the one that caused them.
    if (t && t->logging) t->log.push_back(Logged{h, m, wp, lp});
    if (t) {
      auto it = t->handlers.find({h, m});
      if (it != t->handlers.end()) return it->second(h, wp, lp);
    }
    return DefWindowProc(h, m, wp, lp);
  }

  void SetUp() override {
    Current() = this;
    plat::test::ResetQueue();
    // The static initialiser registers both classes once per process, however many tests run. The
    // second reuses the first's fields and differs only in its name and CS_OWNDC.
    static bool registered = [] {
      WNDCLASS c{};
      c.lpfnWndProc = &CALLBACK_Proc;
      c.lpszClassName = "LoggedWindow";
      c.hbrBackground = reinterpret_cast<HBRUSH>(UINT_PTR(COLOR_WINDOW + 1));
      RegisterClass(&c);
      c.style = CS_OWNDC;
      c.lpszClassName = "LoggedOwnDcWindow";
      RegisterClass(&c);
      return true;
    }();
    (void)registered;
  }

  void TearDown() override {
    // Child windows are not in this list, since they go with their parent.
    for (HWND h : made) DestroyWindow(h);
    plat::test::ResetQueue();
    plat::test::SetClock({});
    ReleaseCapture();
    BYTE none[256] = {};
    SetKeyboardState(none);
    Current() = nullptr;
  }

  HWND Make(DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT r = {100, 100, 400, 300},
            HWND parent = nullptr, int id = 0, const char* cls = "LoggedWindow") {
    // For a child window the menu argument of CreateWindow carries the control id.
    HMENU menu = reinterpret_cast<HMENU>(UINT_PTR(id));
    HWND h = CreateWindow(cls, "test", style, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, parent, menu, nullptr, nullptr);
    if (!parent) made.push_back(h);
    return h;
  }

  void On(HWND h, UINT m, Handler f) { handlers[{h, m}] = std::move(f); }

  // Fills the client area of h with one colour through its DC.
  static void FillClient(HWND h, COLORREF colour) {
    HDC dc = GetDC(h);
    RECT r;
    GetClientRect(h, &r);
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &r, b);
    DeleteObject(b);
    ReleaseDC(h, dc);
  }

  void Drain() { testpump::Drain(); }

  std::vector<UINT> MessagesOf(HWND h, std::initializer_list<UINT> wanted) const {
    std::vector<UINT> r;
    for (auto& l : log)
      if (l.hwnd == h)
        for (UINT w : wanted)
          if (l.message == w) r.push_back(w);
    return r;
  }

  // A clock that moves only when told.
  void FakeClock() {
    // The clock captures this test object, so TearDown has to replace it before the object dies.
    plat::test::SetClock([this] {
      plat::ClockReading r;
      r.sinceBootMicros = fakeMicros;
      r.localMicros = fakeMicros;
      return r;
    });
  }
  void Advance(int ms) { fakeMicros += std::int64_t(ms) * 1000; }

  std::vector<Logged> log;
  bool logging = true;
  std::map<std::pair<HWND, UINT>, Handler> handlers;
  std::vector<HWND> made;
  std::int64_t fakeMicros = 1'000'000'000;
};

// A parent window for controls that keeps the notification code of every
// WM_COMMAND a control sends it.
class ControlTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    parent = Make();
    On(parent, WM_COMMAND, [this](HWND, WPARAM wp, LPARAM lp) -> LRESULT {
      // A control passes its handle in lParam; a zero there means a menu or accelerator command,
      // which is not recorded.
      if (lp) codes.push_back(HIWORD(wp));
      return 0;
    });
    plat::ctl::RegisterClasses();
  }
  HWND parent = nullptr;
  std::vector<UINT> codes;
};
