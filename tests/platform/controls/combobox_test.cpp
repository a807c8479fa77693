// Combo boxes: the editable field's text and notifications, silent program
// selection, user selection by key and from the dropped list, bounded item
// texts, and the repeated id of one template.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/controls/button.h"
#include "platform/controls/combobox.h"
#include "platform/controls/edit.h"
#include "platform/user/window_fixture.h"


namespace {

class ComboBoxes : public ControlTest {
 protected:
  HWND MakeCombo(DWORD kind) {
    HWND c = CreateWindow("COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_SORT | kind, 5, 5, 120, 100,
                          parent, reinterpret_cast<HMENU>(UINT_PTR(40)), nullptr, nullptr);
    for (const char* s : {"lens", "Glass", "mirror"}) SendMessage(c, CB_ADDSTRING, 0, LPARAM(s));
    return c;
  }
};

TEST_F(ComboBoxes, EditableFieldTextAndNotifications) {
  HWND c = MakeCombo(CBS_DROPDOWN);
  EXPECT_EQ(SendMessage(c, CB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(plat::GetWindowString(c), "lens");
  SetWindowText(c, "free text");
  EXPECT_TRUE(codes.empty());
  HWND edit = GetWindow(c, GW_CHILD);
  ASSERT_NE(edit, nullptr);
  SendMessage(edit, WM_CHAR, 'x', 0);
  EXPECT_EQ(codes, (std::vector<UINT>{CBN_EDITUPDATE, CBN_EDITCHANGE}));
  EXPECT_EQ(plat::GetWindowString(c), "xfree text");
  codes.clear();
  SendMessage(edit, WM_KEYDOWN, VK_DOWN, 0);  // passes to the combo: next item
  EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(codes, (std::vector<UINT>{CBN_SELCHANGE}));
  EXPECT_EQ(plat::GetWindowString(c), "mirror");
}

TEST_F(ComboBoxes, DroppedListChoiceEndsWithSelEndOkAndCloseUp) {
  HWND c = MakeCombo(CBS_DROPDOWNLIST);
  RECT r;
  GetWindowRect(c, &r);
  EXPECT_EQ(r.bottom - r.top, 21);  // the field; the rest is the list's
  SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_EQ(codes, (std::vector<UINT>{CBN_DROPDOWN}));
  EXPECT_EQ(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0), TRUE);
  codes.clear();
  EXPECT_EQ(GetWindow(c, GW_CHILD), nullptr);  // the list is a pop-up, not a child
  // The pop-up list lies under the field, owned by the combo: click its second row.
  HWND popup = WindowFromPoint(POINT{r.left + 5, r.bottom + 13 + 5});
  ASSERT_NE(popup, nullptr);
  char cls[16];
  GetClassName(popup, cls, sizeof cls);
  ASSERT_STREQ(cls, "LISTBOX");
  SetFocus(c);  // the combo keeps the focus while its list takes the click
  codes.clear();
  SendMessage(popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 13 + 5));
  EXPECT_EQ(codes, (std::vector<UINT>{CBN_SELCHANGE}));
  EXPECT_EQ(GetFocus(), c);
  Drain();
  EXPECT_EQ(codes, (std::vector<UINT>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  EXPECT_EQ(SendMessage(c, CB_GETDROPPEDSTATE, 0, 0), FALSE);
  EXPECT_EQ(plat::GetWindowString(c), "lens");
}

// A parent that destroys the combo when told it takes the focus or is about
// to drop its list: the click then opens no list for the destroyed combo.
TEST_F(ComboBoxes, ParentMayDestroyTheComboWhenAClickNotifies) {
  for (UINT code : {UINT(CBN_SETFOCUS), UINT(CBN_DROPDOWN)}) {
    HWND c = MakeCombo(CBS_DROPDOWNLIST);
    On(parent, WM_COMMAND, [code](HWND, WPARAM wp, LPARAM lp) -> LRESULT {
      if (HIWORD(wp) == code) DestroyWindow(reinterpret_cast<HWND>(lp));
      return 0;
    });
    SetFocus(parent);
    SendMessage(c, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_FALSE(IsWindow(c)) << code;
  }
}

TEST_F(ComboBoxes, ItemTextsAreBounded) {
  TWindow owner(nullptr, "owner");
  owner.Attr.Style = WS_OVERLAPPEDWINDOW;
  ASSERT_TRUE(owner.Create());
  auto* combo = new TComboBox(&owner, 41, 0, 0, 100, 80, CBS_DROPDOWNLIST);
  ASSERT_TRUE(combo->Create());
  combo->AddString("a catalog name of some length");
  char buf[10];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(combo->GetString(buf, 10, 0), 9);
  EXPECT_STREQ(buf, "a catalog");
  EXPECT_EQ(combo->GetString(buf, 10, 3), -1);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(combo->GetText(), "");
  combo->SetSelIndex(0);
  EXPECT_EQ(combo->GetText(), "a catalog name of some length");
}

}  // namespace
