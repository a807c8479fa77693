// Command routing from controls to their parent: a button's click reaches
// the parent's command entry, another control's notification with the same
// id does not, in a plain window and in a template that repeats ids; a
// parent that repaints an edit on its EN_UPDATE (the colour dialogs' capture
// switch) colours it by its new text each time.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/button.h"
#include "platform/controls/combobox.h"
#include "platform/controls/dialog.h"
#include "platform/controls/edit.h"
#include "platform/user/window.h"
#include "platform/user/window_fixture.h"

extern const plat::res::Table testResources;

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

// Template 13995 repeats two ids: combo box 115 and its "Help" button 115,
// edit 10448 and its "Zones..." button 10448.
class TRepeated : public TDialog {
 public:
  explicit TRepeated(TWindow* parent) : TDialog(parent, 13995) {}
  void SelChange() { log.push_back("selchange"); }
  void CmHelp() { log.push_back("help"); }
  void EnChange() { log.push_back("change"); }
  void CmZones() { log.push_back("zones"); }
  std::vector<std::string> log;
  DECLARE_RESPONSE_TABLE(TRepeated);
};
DEFINE_RESPONSE_TABLE1(TRepeated, TDialog)
  EV_CHILD_NOTIFY(115, CBN_SELCHANGE, SelChange),
  EV_COMMAND(115, CmHelp),
  EV_CHILD_NOTIFY(10448, EN_CHANGE, EnChange),
  EV_COMMAND(10448, CmZones),
END_RESPONSE_TABLE;

// The control of the given id that GetDlgItem does not give: the later one.
HWND SecondWithId(HWND dialog, int id) {
  for (HWND c = GetWindow(GetDlgItem(dialog, id), GW_HWNDNEXT); c; c = GetWindow(c, GW_HWNDNEXT))
    if (GetDlgCtrlID(c) == id) return c;
  return nullptr;
}

TEST_F(CommandRoute, RepeatedIdsReachOnlyTheirOwnEntries) {
  plat::RegisterResources(testResources);
  TWindow owner(nullptr, "owner");
  owner.Attr.Style = WS_OVERLAPPEDWINDOW;
  ASSERT_TRUE(owner.Create());
  auto* d = new TRepeated(&owner);
  ASSERT_TRUE(d->Create());
  HWND combo = d->GetDlgItem(115);
  HWND edit = d->GetDlgItem(10448);
  HWND help = SecondWithId(*d, 115);
  HWND zones = SecondWithId(*d, 10448);
  ASSERT_TRUE(combo && edit && help && zones);
  char cls[16];
  GetClassName(combo, cls, sizeof cls);
  EXPECT_STRCASEEQ(cls, "COMBOBOX");  // reads by id find the first in template order
  GetClassName(edit, cls, sizeof cls);
  EXPECT_STRCASEEQ(cls, "EDIT");

  SendMessage(combo, CB_ADDSTRING, 0, LPARAM("one"));
  SendMessage(combo, CB_ADDSTRING, 0, LPARAM("two"));
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  EXPECT_TRUE(d->log.empty());
  SendMessage(combo, WM_KEYDOWN, VK_DOWN, 0);
  SendMessage(edit, WM_CHAR, '1', 0);
  SendMessage(help, BM_CLICK, 0, 0);
  SendMessage(zones, BM_CLICK, 0, 0);
  EXPECT_EQ(d->log, (std::vector<std::string>{"selchange", "change", "help", "zones"}));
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
