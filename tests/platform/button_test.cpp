// Buttons: automatic radio groups, checks set by the program without a
// notification, clicks by mouse, Space and BM_CLICK, the check helpers.
#include <gtest/gtest.h>

#include "platform/button.h"
#include "platform/dialog.h"
#include "window_fixture.h"

extern const plat::res::Table testResources;

namespace {

// Each test gets a fresh visible owner window and a dialog with its own click record, so checks
// and counts start anew.
class Buttons : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The dialog looks up its RADIOGROUPS template by name, so the table must be registered before
    // Create.
    plat::RegisterResources(testResources);
    owner.Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    ASSERT_TRUE(owner.Create());
    dialog = new TClicks(&owner);
    ASSERT_TRUE(dialog->Create());
  }

  class TClicks : public TDialog {
   public:
    explicit TClicks(TWindow* parent) : TDialog(parent, "RADIOGROUPS") {}
    LRESULT EvCommand(UINT id, HWND control, UINT code) override {
      // Records only commands that come with a control handle, and does so before the base class
      // handles them, so the record does not depend on what the base does.
      if (control) clicks.push_back({id, code});
      return TDialog::EvCommand(id, control, code);
    }
    std::vector<std::pair<UINT, UINT>> clicks;
  };

  HWND Item(int id) const { return GetDlgItem(*dialog, id); }
  TWindow owner{nullptr, "owner"};
  TClicks* dialog = nullptr;
};

// 301 and 302 form one group, 303 and 304 another. Clicking 304 clears 303 but leaves 301;
// clicking 302 then clears 301 but leaves 304. Four clicks give exactly four notifications, so a
// button cleared by its neighbour sends none.
TEST_F(Buttons, AutoRadioButtonsClearOnlyTheirGroup) {
  SendMessage(Item(301), BM_CLICK, 0, 0);
  SendMessage(Item(303), BM_CLICK, 0, 0);
  SendMessage(Item(304), BM_CLICK, 0, 0);
  EXPECT_EQ(IsDlgButtonChecked(*dialog, 301), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(*dialog, 303), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(*dialog, 304), BST_CHECKED);
  SendMessage(Item(302), BM_CLICK, 0, 0);
  EXPECT_EQ(IsDlgButtonChecked(*dialog, 301), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(*dialog, 304), BST_CHECKED);
  EXPECT_EQ(dialog->clicks.size(), 4u);
  for (auto& c : dialog->clicks) EXPECT_EQ(c.second, UINT(BN_CLICKED));
}

// Covers three ways to set a check from code: the dialog helper, the message itself and the radio
// helper, which checks 304 and clears the rest of the range 303 to 304.
TEST_F(Buttons, ProgramSetChecksSendNothing) {
  CheckDlgButton(*dialog, 305, BST_CHECKED);
  SendMessage(Item(301), BM_SETCHECK, BST_CHECKED, 0);
  CheckRadioButton(*dialog, 303, 304, 304);
  EXPECT_TRUE(dialog->clicks.empty());
  EXPECT_EQ(IsDlgButtonChecked(*dialog, 305), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(*dialog, 304), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(*dialog, 303), BST_UNCHECKED);
  // A two-state box keeps "indeterminate" out; a missing id reads unchecked.
  CheckDlgButton(*dialog, 305, BST_INDETERMINATE);
  EXPECT_EQ(SendMessage(Item(305), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(*dialog, 999), BST_UNCHECKED);
}

// Box 305 goes from unchecked to checked by the mouse, stays so after the release outside, and is
// unchecked by Space: two clicks in all.
TEST_F(Buttons, MouseAndSpaceClickTheBox) {
  HWND box = Item(305);
  SendMessage(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  // While the button is held the box only looks pushed; the check changes on release.
  EXPECT_TRUE(SendMessage(box, BM_GETSTATE, 0, 0) & BST_PUSHED);
  SendMessage(box, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  EXPECT_EQ(IsDlgButtonChecked(*dialog, 305), BST_CHECKED);
  // Released outside: no click.
  SendMessage(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  // x = -50 lies left of the box, so the release that follows must not count.
  SendMessage(box, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-50, 2));
  SendMessage(box, WM_LBUTTONUP, 0, MAKELPARAM(-50, 2));
  EXPECT_EQ(IsDlgButtonChecked(*dialog, 305), BST_CHECKED);
  SendMessage(box, WM_KEYDOWN, VK_SPACE, 0);
  // Space needs both messages, key down and key up, to make one click.
  SendMessage(box, WM_KEYUP, VK_SPACE, 0);
  EXPECT_EQ(IsDlgButtonChecked(*dialog, 305), BST_UNCHECKED);
  EXPECT_EQ(dialog->clicks.size(), 2u);
}

}  // namespace
