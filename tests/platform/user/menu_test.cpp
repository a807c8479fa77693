// The menu model: menus loaded from test.krc, items found by position and by
// command, state changes, bounded texts, owner-drawn conversion as the 3D
// menus do it, and handles that are no longer valid.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/user/app.h"
#include "platform/user/menu.h"
#include "platform/user/window.h"
#include "platform/user/window_fixture.h"

extern const plat::res::Table testResources;

namespace {

class Menus : public ::testing::Test {
 protected:
  void SetUp() override { plat::RegisterResources(testResources); }
};

TEST_F(Menus, LoadedMenuKeepsTheScriptsTree) {
  TMenu bar(nullptr, "editormenu");
  ASSERT_TRUE(bar.IsOK());
  ASSERT_EQ(bar.GetMenuItemCount(), 3);
  HMENU file = bar.GetSubMenu(0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(GetMenuItemCount(file), 5);
  EXPECT_EQ(bar.GetMenuItemID(0), UINT(-1));
  EXPECT_EQ(plat::GetMenuText(bar, 0, MF_BYPOSITION), "&File");
  EXPECT_EQ(GetMenuItemID(file, 0), 24331u);
  EXPECT_EQ(GetMenuItemID(file, 2), 0u);  // separator
  EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION), UINT(MF_SEPARATOR));
  EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), UINT(MF_GRAYED));
  // A sub-menu's state holds its item count in the high byte.
  EXPECT_EQ(GetMenuState(file, 3, MF_BYPOSITION), (2u << 8) | MF_POPUP);
  // By command, items are found anywhere in the tree.
  EXPECT_EQ(bar.GetMenuState(1001, MF_BYCOMMAND), UINT(MF_CHECKED));
  EXPECT_EQ(bar.GetMenuState(24322, MF_BYCOMMAND), UINT(MF_CHECKED | MF_GRAYED));
  EXPECT_EQ(bar.GetMenuState(24323, MF_BYCOMMAND), UINT(MF_MENUBARBREAK));
  EXPECT_EQ(bar.GetMenuState(24400, MF_BYCOMMAND), UINT(MF_HELP));
  EXPECT_EQ(plat::GetMenuText(bar, 24321, MF_BYCOMMAND), "&Undo\bAlt+BkSp");
  EXPECT_EQ(plat::GetMenuText(bar, 24323, MF_BYCOMMAND), "&\xCF\xF0\xE0\xE2\xEA\xE0");
  EXPECT_EQ(LoadMenu(nullptr, "NoSuchMenu"), nullptr);
}

TEST_F(Menus, BadPositionsAndCommandsAreRefused) {
  TPopupMenu m;
  m.AppendMenu(MF_STRING, 10, "Ten");
  EXPECT_EQ(m.GetMenuState(1, MF_BYPOSITION), UINT(-1));
  EXPECT_EQ(m.GetMenuState(11, MF_BYCOMMAND), UINT(-1));
  EXPECT_EQ(m.GetMenuItemID(-1), UINT(-1));
  EXPECT_EQ(m.GetSubMenu(0), nullptr);
  EXPECT_EQ(GetMenuCheckMarkDimensions(), LONG(13 | 13 << 16));
  EXPECT_EQ(m.CheckMenuItem(11, MF_CHECKED), DWORD(-1));
  EXPECT_EQ(m.EnableMenuItem(11, MF_GRAYED), -1);
  EXPECT_FALSE(m.ModifyMenu(3, MF_BYPOSITION, 1, "x"));
  EXPECT_FALSE(m.DeleteMenu(11, MF_BYCOMMAND));
  // A menu cannot become its own sub-menu.
  EXPECT_FALSE(m.AppendMenu(MF_POPUP, UINT_PTR(HMENU(m)), "Self"));
  EXPECT_EQ(m.GetMenuItemCount(), 1);
}

TEST_F(Menus, InsertModifyAndRemoveByPositionAndCommand) {
  TPopupMenu m;
  m.AppendMenu(MF_STRING, 1, "One");
  m.AppendMenu(MF_STRING, 3, "Three");
  m.InsertMenu(3, MF_BYCOMMAND, 2, "Two");           // before command 3
  m.InsertMenu(0, MF_BYPOSITION, UINT_PTR(-2), "");  // at the top
  m.InsertMenu(UINT(-1), MF_BYPOSITION | MF_SEPARATOR);
  ASSERT_EQ(m.GetMenuItemCount(), 5);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(m.GetMenuItemID(i), UINT(i == 0 ? -2 : i)) << i;
  EXPECT_EQ(m.GetMenuState(4, MF_BYPOSITION), UINT(MF_SEPARATOR));

  EXPECT_EQ(m.CheckMenuItem(2, MF_CHECKED), DWORD(MF_UNCHECKED));
  EXPECT_EQ(m.CheckMenuItem(2, MF_UNCHECKED), DWORD(MF_CHECKED));
  EXPECT_EQ(m.EnableMenuItem(3, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(m.EnableMenuItem(3, MF_ENABLED), MF_GRAYED);

  EXPECT_TRUE(m.ModifyMenu(1, MF_BYPOSITION | MF_STRING, 7, "Seven"));
  EXPECT_EQ(m.GetMenuItemID(1), 7u);
  EXPECT_EQ(plat::GetMenuText(m, 7, MF_BYCOMMAND), "Seven");

  EXPECT_TRUE(m.RemoveMenu(0, MF_BYPOSITION));
  EXPECT_TRUE(m.DeleteMenu(2, MF_BYCOMMAND));
  EXPECT_EQ(m.GetMenuItemCount(), 3);
  EXPECT_EQ(m.GetMenuItemID(0), 7u);
  EXPECT_EQ(m.GetMenuItemID(1), 3u);
}

TEST_F(Menus, MenuStringEndsInsideTheBuffer) {
  TPopupMenu m;
  m.AppendMenu(MF_STRING, 1, "&Properties...");
  char buf[8];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(m.GetMenuString(1, buf, 8, MF_BYCOMMAND), 7);
  EXPECT_STREQ(buf, "&Proper");
  EXPECT_EQ(m.GetMenuString(1, nullptr, 0, MF_BYCOMMAND), 14);
  EXPECT_EQ(m.GetMenuString(9, buf, 8, MF_BYCOMMAND), 0);
  EXPECT_STREQ(buf, "");
}

TEST_F(Menus, SubMenusLiveAndDieWithTheirItem) {
  HMENU sub = CreatePopupMenu();
  AppendMenu(sub, MF_STRING, 5, "Five");
  HMENU sub2 = CreatePopupMenu();
  {
    TMenu bar;
    bar.AppendMenu(MF_POPUP, UINT_PTR(sub), "Sub");
    bar.AppendMenu(MF_POPUP, UINT_PTR(sub2), "Kept");
    EXPECT_TRUE(bar.RemoveMenu(1, MF_BYPOSITION));  // sub2 stays alive
    EXPECT_EQ(bar.GetMenuItemCount(), 1);
  }
  EXPECT_FALSE(IsMenu(sub));  // destroyed with the bar
  EXPECT_TRUE(IsMenu(sub2));
  EXPECT_TRUE(DestroyMenu(sub2));
  EXPECT_FALSE(DestroyMenu(sub2));
  EXPECT_EQ(GetMenuItemCount(sub2), -1);
  EXPECT_FALSE(AppendMenu(sub2, MF_STRING, 1, "late"));

  // Replacing a sub-menu by another destroys the old one, not the same one.
  HMENU a = CreatePopupMenu(), b = CreatePopupMenu();
  TMenu bar;
  bar.AppendMenu(MF_POPUP, UINT_PTR(a), "A");
  EXPECT_TRUE(bar.ModifyMenu(0, MF_BYPOSITION | MF_POPUP, UINT_PTR(a), "A2"));
  EXPECT_TRUE(IsMenu(a));
  EXPECT_TRUE(bar.ModifyMenu(0, MF_BYPOSITION | MF_POPUP, UINT_PTR(b), "B"));
  EXPECT_FALSE(IsMenu(a));
  EXPECT_EQ(bar.GetSubMenu(0), b);
  // A sub-menu of the replaced one moves up and lives on.
  HMENU inner = CreatePopupMenu();
  AppendMenu(inner, MF_STRING, 7, "Seven");
  AppendMenu(b, MF_POPUP, UINT_PTR(inner), "Inner");
  EXPECT_TRUE(bar.ModifyMenu(0, MF_BYPOSITION | MF_POPUP, UINT_PTR(inner), "Inner"));
  EXPECT_FALSE(IsMenu(b));
  EXPECT_EQ(bar.GetSubMenu(0), inner);
  EXPECT_EQ(GetMenuItemID(inner, 0), 7u);
  // A menu never becomes its own sub-menu, also when found by command.
  EXPECT_FALSE(InsertMenu(bar, 7, MF_BYCOMMAND | MF_POPUP, UINT_PTR(inner), "Self"));
  EXPECT_FALSE(ModifyMenu(bar, 7, MF_BYCOMMAND | MF_POPUP, UINT_PTR(inner), "Self"));
  EXPECT_EQ(GetMenuItemCount(inner), 1);
}

// The 3D menus' conversion: every item read by position, then made
// owner-drawn with its record as item data, sub-menus kept.
TEST_F(Menus, OwnerDrawnConversionKeepsStateTextAndSubMenu) {
  TMenu bar(nullptr, "EditorMenu");
  HMENU file = bar.GetSubMenu(0);
  static int records[8];
  for (int p = 0; p < GetMenuItemCount(file); ++p) {
    UINT state = GetMenuState(file, p, MF_BYPOSITION);
    UINT flags = (state & 0xFF) | MF_OWNERDRAW | MF_BYPOSITION;
    LPCSTR data = reinterpret_cast<LPCSTR>(&records[p]);
    if (HMENU sub = GetSubMenu(file, p))
      ModifyMenu(file, p, flags | MF_POPUP, UINT_PTR(sub), data);
    else
      ModifyMenu(file, p, flags, GetMenuItemID(file, p), data);
  }
  EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), UINT(MF_OWNERDRAW | MF_GRAYED));
  EXPECT_EQ(GetMenuItemID(file, 1), 24332u);
  EXPECT_EQ(plat::GetMenuItemData(file, 24332, MF_BYCOMMAND), ULONG_PTR(&records[1]));
  EXPECT_EQ(plat::GetMenuText(file, 1, MF_BYPOSITION), "&Open...");
  HMENU recent = GetSubMenu(file, 3);
  ASSERT_NE(recent, nullptr);
  EXPECT_EQ(GetMenuState(recent, 1001, MF_BYCOMMAND), UINT(MF_CHECKED));
  EXPECT_EQ(plat::GetMenuItemData(file, 3, MF_BYPOSITION), ULONG_PTR(&records[3]));
}

using SystemMenus = WindowTest;

// A window's system menu emptied and refilled stays that window's menu
// until it is reverted; another window has its own.
TEST_F(SystemMenus, EmptiedRefilledAndReverted) {
  HWND w = Make();
  HMENU sys = GetSystemMenu(w, FALSE);
  ASSERT_NE(sys, nullptr);
  EXPECT_EQ(GetMenuItemCount(sys), 7);
  EXPECT_EQ(GetMenuItemID(sys, 6), UINT(SC_CLOSE));
  while (GetMenuItemCount(sys) > 0) DeleteMenu(sys, 0, MF_BYPOSITION);
  for (UINT id : {1003u, 1000u, 1001u, 1002u, 16u}) AppendMenu(sys, MF_STRING, id, "item");
  EXPECT_EQ(GetSystemMenu(w, FALSE), sys);
  EXPECT_EQ(GetMenuItemID(sys, 0), 1003u);
  EXPECT_NE(GetSystemMenu(Make(), FALSE), sys);
  EXPECT_EQ(GetSystemMenu(w, TRUE), nullptr);
  EXPECT_FALSE(IsMenu(sys));
  EXPECT_EQ(GetMenuItemCount(GetSystemMenu(w, FALSE)), 7);
  EXPECT_EQ(GetSystemMenu(nullptr, FALSE), nullptr);
}

class TMenuOwner : public TWindow {
 public:
  TMenuOwner() : TWindow(nullptr, "owner") { Attr.Style = WS_OVERLAPPEDWINDOW; }
  void Cm101() { got.push_back(101); }
  void Cm102() { got.push_back(102); }
  void Ce102(TCommandEnabler& ce) { ce.Enable(false); }
  void Ce104(TCommandEnabler& ce) { ce.SetCheck(TCommandEnabler::Checked); }
  void Cm104() {}
  LRESULT EvMenuSelect(WPARAM wp, LPARAM) {
    selected.push_back(UINT(wp));
    return 0;
  }
  std::vector<UINT> got, selected;
  DECLARE_RESPONSE_TABLE(TMenuOwner);
};
DEFINE_RESPONSE_TABLE1(TMenuOwner, TWindow)
  EV_COMMAND(101, Cm101),
  EV_COMMAND(102, Cm102),
  EV_COMMAND_ENABLE(102, Ce102),
  EV_COMMAND(104, Cm104),
  EV_COMMAND_ENABLE(104, Ce104),
  EV_MESSAGE(WM_MENUSELECT, EvMenuSelect),
END_RESPONSE_TABLE;

using PopupMenus = WindowTest;

TEST_F(PopupMenus, EnablersRunFirstAndTheChoiceArrivesAfterReturn) {
  TMenuOwner owner;
  ASSERT_TRUE(owner.Create());
  bool sawState = false;
  plat::test::SetMenuChooser([&](HMENU m) -> UINT {
    EXPECT_EQ(GetMenuState(m, 101, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(GetMenuState(m, 102, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
    EXPECT_EQ(GetMenuState(m, 103, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));  // no handler
    EXPECT_EQ(GetMenuState(m, 104, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));
    sawState = true;
    return 101;
  });
  {
    TPopupMenu menu;
    for (UINT id : {101u, 102u, 103u, 104u}) menu.AppendMenu(MF_STRING, id, "item");
    EXPECT_TRUE(menu.TrackPopupMenu(TPM_RIGHTBUTTON, 10, 10, 0, owner));
  }  // the menu is gone before the command arrives
  EXPECT_TRUE(sawState);
  EXPECT_TRUE(owner.got.empty());
  Drain();
  EXPECT_EQ(owner.got, (std::vector<UINT>{101}));
  // Nothing chosen: nothing sent.
  plat::test::SetMenuChooser([](HMENU) -> UINT { return 0; });
  TPopupMenu again;
  again.AppendMenu(MF_STRING, 101, "item");
  EXPECT_FALSE(again.TrackPopupMenu(0, 0, 0, 0, owner));
  Drain();
  EXPECT_EQ(owner.got.size(), 1u);
  // An item whose command a sub-menu holds too is set itself.
  TPopupMenu twice;
  HMENU sub = CreatePopupMenu();
  AppendMenu(sub, MF_STRING, 102, "in the sub-menu");
  twice.AppendMenu(MF_POPUP, UINT_PTR(sub), "Sub");
  twice.AppendMenu(MF_STRING, 102, "item");
  plat::test::SetMenuChooser([&](HMENU m) -> UINT {
    EXPECT_EQ(GetMenuState(m, 1, MF_BYPOSITION) & MF_GRAYED, UINT(MF_GRAYED));
    return 0;
  });
  twice.TrackPopupMenu(0, 0, 0, 0, owner);
  plat::test::SetMenuChooser(nullptr);
}

TEST(PopupMenuDeathTest, MenuWithNoOneToAnswerFailsAtOnce) {
  plat::test::EnsureGui();
  TMenuOwner owner;
  ASSERT_TRUE(owner.Create());
  TPopupMenu menu;
  menu.AppendMenu(MF_STRING, 101, "One");
  EXPECT_DEATH(menu.TrackPopupMenu(0, 0, 0, 0, owner), "no one to answer");
}

// The Qt path: the open menu shows the enablers' state and the texts with
// their shortcuts; the choice is posted, so it arrives after the return.
TEST_F(PopupMenus, OpenMenuShowsTheEnablersStateAndPostsTheChoice) {
  plat::test::EnsureGui();
  TMenuOwner owner;
  ASSERT_TRUE(owner.Create());
  bool watched = false;
  plat::test::SetMenuWatcher([&](plat::test::TOpenMenu& open) {
    watched = true;
    EXPECT_TRUE(open.ItemEnabled(0));
    EXPECT_FALSE(open.ItemEnabled(1));  // its enabler
    EXPECT_FALSE(open.ItemEnabled(2));  // no handler
    EXPECT_EQ(open.ItemText(0), "&Cut\tShift+Del");
    open.Highlight(0);
    open.Choose(0);
  });
  {
    TPopupMenu menu;
    menu.AppendMenu(MF_STRING, 101, "&Cut\bShift+Del");
    menu.AppendMenu(MF_STRING, 102, "Two");
    menu.AppendMenu(MF_STRING, 103, "Three");
    EXPECT_TRUE(menu.TrackPopupMenu(TPM_RIGHTBUTTON, 10, 10, 0, owner));
  }
  plat::test::SetMenuWatcher(nullptr);
  EXPECT_TRUE(watched);
  EXPECT_TRUE(owner.got.empty());
  // The highlight, then the end of the menu.
  EXPECT_EQ(owner.selected,
            (std::vector<UINT>{MAKEWPARAM(101, MF_HILITE), MAKEWPARAM(0, 0xFFFF)}));
  Drain();
  EXPECT_EQ(owner.got, (std::vector<UINT>{101}));
}

// A palette's system menu, emptied and refilled with its own items, opens
// from the caption box; its items arrive as commands, the SC_ ones as
// system commands.
class TPaletteOwner : public TWindow {
 public:
  TPaletteOwner() : TWindow(nullptr, "palette") {
    Attr.Style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
    Attr.X = 100, Attr.Y = 100, Attr.W = 200, Attr.H = 120;
  }
  void CmItem(UINT id) { got.push_back(id); }
  std::vector<UINT> got;
  DECLARE_RESPONSE_TABLE(TPaletteOwner);
};
DEFINE_RESPONSE_TABLE1(TPaletteOwner, TWindow)
  EV_COMMAND_AND_ID(1003, CmItem),
  EV_COMMAND_AND_ID(1000, CmItem),
  EV_COMMAND_AND_ID(16, CmItem),
END_RESPONSE_TABLE;

TEST_F(SystemMenus, RefilledItemsArriveAsCommandsFromTheCaptionBox) {
  plat::test::EnsureGui();
  auto* palette = new TPaletteOwner;  // a closed window deletes itself
  ASSERT_TRUE(palette->Create());
  HWND h = palette->GetHandle();
  HMENU sys = GetSystemMenu(h, FALSE);
  while (GetMenuItemCount(sys) > 0) DeleteMenu(sys, 0, MF_BYPOSITION);
  AppendMenu(sys, MF_STRING, 1003, "&Always on top");
  AppendMenu(sys, MF_SEPARATOR, 0, nullptr);
  AppendMenu(sys, MF_STRING, 1000, "&Horizontal");
  AppendMenu(sys, MF_STRING, 1001, "&Vertical");
  AppendMenu(sys, MF_STRING, 1002, "&Default");
  AppendMenu(sys, MF_SEPARATOR, 0, nullptr);
  AppendMenu(sys, MF_STRING, 16, "&Close");
  std::vector<int> choices{0, 6};
  plat::test::SetMenuWatcher([&](plat::test::TOpenMenu& open) {
    EXPECT_EQ(open.Menu(), sys);
    EXPECT_EQ(open.ItemText(0), "&Always on top");
    // No enablers run on a system menu: 1001 has no handler and stays.
    EXPECT_TRUE(open.ItemEnabled(3));
    open.Choose(choices.front());
    choices.erase(choices.begin());
  });
  RECT r;
  GetWindowRect(h, &r);
  POINT box{r.left + 4, r.top + 4};
  for (int i = 0; i < 2; ++i) {
    plat::test::PostInput(WM_LBUTTONDOWN, MK_LBUTTON, box);
    plat::test::PostInput(WM_LBUTTONUP, 0, box);
    Drain();
  }
  plat::test::SetMenuWatcher(nullptr);
  EXPECT_TRUE(choices.empty());
  EXPECT_EQ(palette->got, (std::vector<UINT>{1003, 16}));
  // The standard items go as system commands: Close closes.
  GetSystemMenu(h, TRUE);
  plat::test::SetMenuChooser([](HMENU) -> UINT { return SC_CLOSE; });
  plat::test::PostInput(WM_LBUTTONDOWN, MK_LBUTTON, box);
  Drain();
  plat::test::SetMenuChooser(nullptr);
  EXPECT_FALSE(IsWindow(h));
}

}  // namespace
