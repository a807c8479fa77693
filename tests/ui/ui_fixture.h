// The toolkit tests: the resources of ui_test.krc registered, an owner
// window, the queue drained between steps, and pictures of the composed
// screen.
#pragma once

#include <gtest/gtest.h>

#include "platform/controls/control.h"
#include "platform/gdi/gdi.h"
#include "platform/user/input.h"
#include "platform/user/queue.h"
#include "platform/user/resource.h"
#include "platform/user/window.h"
#include "support/golden.h"
#include "support/pump.h"

extern const plat::res::Table uiTestResources;

class UiTest : public ::testing::Test {
 public:
  void SetUp() override {
    plat::test::ResetQueue();
    plat::RegisterResources(uiTestResources);
    plat::ctl::RegisterClasses();
    owner = new TWindow(nullptr, "owner");
    owner->Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    owner->Attr.X = 0;
    owner->Attr.Y = 0;
    owner->Attr.W = 700;
    owner->Attr.H = 600;
    ASSERT_TRUE(owner->Create());
  }
  void TearDown() override {
    ReleaseCapture();
    delete owner;
    plat::test::ResetQueue();
    BYTE none[256] = {};
    SetKeyboardState(none);
  }

  // Dialog keys act: the controls are tried inside their dialogs.
  static void Drain() { testpump::DrainLikeALoop(); }
  // Paints what is invalid and reads the screen under the window.
  static golden::Image Picture(HWND window) {
    Drain();
    RECT r;
    GetWindowRect(window, &r);
    return Screen(r);
  }
  static golden::Image Screen(const RECT& r) { return golden::FromScreen(r); }
  // The colour of a window's client pixel (x, y) on the screen.
  static COLORREF ClientPixel(HWND window, int x, int y) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    golden::Image one = Screen(RECT{p.x, p.y, p.x + 1, p.y + 1});
    std::uint32_t v = one.pixels[0];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  // A click of the left button at a client point of a window, as input.
  static void Click(HWND window, POINT p) {
    ClientToScreen(window, &p);
    plat::test::PostInput(WM_LBUTTONDOWN, MK_LBUTTON, p);
    plat::test::PostInput(WM_LBUTTONUP, 0, p);
    Drain();
  }
  static void Key(UINT vk) {
    plat::test::PostInput(WM_KEYDOWN, vk);
    plat::test::PostInput(WM_KEYUP, vk);
    Drain();
  }
  static void Type(const char* text) {
    for (const char* c = text; *c; ++c) plat::test::PostInput(WM_CHAR, static_cast<unsigned char>(*c));
    Drain();
  }

  TWindow* owner = nullptr;
};
