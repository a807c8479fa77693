// Command routing from controls to a plain window parent: a button's click
// reaches the parent's command entry, another control's notification with
// the same id does not; a parent that repaints an edit on its EN_UPDATE (the
// colour dialogs' capture switch) colours it by its new text each time.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/button.h"
#include "platform/edit.h"
#include "platform/window.h"
#include "window_fixture.h"

namespace {

class TCommandParent : public TWindow {
 public:
  TCommandParent() : TWindow(nullptr, "parent") {}
  void CmShared() { ++commands; }
  int commands = 0;
  DECLARE_RESPONSE_TABLE(TCommandParent);
};
DEFINE_RESPONSE_TABLE1(TCommandParent, TWindow)
  EV_COMMAND(200, CmShared),
END_RESPONSE_TABLE;

using CommandRoute = WindowTest;

TEST_F(CommandRoute, OnlyAButtonClickReachesThePlainCommandEntry) {
  TCommandParent parent;
  parent.Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  auto* button = new TButton(&parent, 200, "Go", 10, 10, 60, 20);
  auto* edit = new TEdit(&parent, 200, "", 10, 40, 60, 20);
  ASSERT_TRUE(parent.Create());
  SendMessage(*button, BM_CLICK, 0, 0);
  EXPECT_EQ(parent.commands, 1);
  SetWindowText(*edit, "changed");  // EN_UPDATE, EN_CHANGE with id 200
  EXPECT_EQ(parent.commands, 1);
  // A command without a control handle matches the plain entry too.
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(200, 0), 0);
  EXPECT_EQ(parent.commands, 2);
}

TEST_F(CommandRoute, RepaintOnUpdateRunsTheColourHookWithTheNewText) {
  plat::ctl::RegisterClasses();
  HWND parent = Make();
  HBRUSH silver = CreateSolidBrush(RGB(192, 192, 192)), yellow = CreateSolidBrush(RGB(255, 255, 0));
  int asked = 0;
  On(parent, WM_COMMAND, [](HWND, WPARAM wp, LPARAM lp) -> LRESULT {
    if (HIWORD(wp) == EN_UPDATE) InvalidateRect(reinterpret_cast<HWND>(lp), nullptr, TRUE);
    return 0;
  });
  // Digits only: silver; anything else: yellow.
  On(parent, WM_CTLCOLOREDIT, [&](HWND, WPARAM, LPARAM lp) -> LRESULT {
    ++asked;
    char text[80];
    GetWindowText(reinterpret_cast<HWND>(lp), text, sizeof text);
    bool digits = std::strspn(text, "0123456789") == std::strlen(text);
    return reinterpret_cast<LRESULT>(digits ? silver : yellow);
  });
  HWND edit = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE, 5, 5, 120, 24, parent,
                           reinterpret_cast<HMENU>(UINT_PTR(300)), nullptr, nullptr);
  UpdateWindow(edit);
  auto background = [edit] {
    HDC dc = GetDC(edit);
    COLORREF c = GetPixel(dc, 110, 12);
    ReleaseDC(edit, dc);
    return c;
  };
  struct Step {
    char typed;  // 0: the program sets "12" instead
    COLORREF shown;
  };
  const Step steps[] = {{'1', RGB(192, 192, 192)}, {'x', RGB(255, 255, 0)}, {0, RGB(192, 192, 192)}};
  for (const Step& step : steps) {
    int before = asked;
    if (step.typed) SendMessage(edit, WM_CHAR, WPARAM(step.typed), 0);
    else SetWindowText(edit, "12");
    UpdateWindow(edit);
    EXPECT_EQ(asked, before + 1) << step.typed;  // once, and no repaint loop
    EXPECT_EQ(background(), step.shown) << step.typed;
    UpdateWindow(edit);
    EXPECT_EQ(asked, before + 1);
  }
  DestroyWindow(edit);
  DeleteObject(silver);
  DeleteObject(yellow);
}

}  // namespace
