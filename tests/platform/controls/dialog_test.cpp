// Dialogs from the templates of test.krc: modal runs and their end codes,
// controls at their dialog-unit rectangles, the dialog keys, pages,
// refusal to close, and notifications of repeated ids.
#include <gtest/gtest.h>

#include <vector>

#include "platform/controls/button.h"
#include "platform/controls/dialog.h"
#include "platform/user/window_fixture.h"
#include "support/pump.h"

extern const plat::res::Table testResources;

namespace {

class Dialogs : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    plat::RegisterResources(testResources);
    owner.Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    owner.Attr.X = 50;
    owner.Attr.Y = 40;
    owner.Attr.W = 600;
    owner.Attr.H = 400;
    ASSERT_TRUE(owner.Create());
  }
  static void Key(UINT vk) { SendMessage(GetFocus(), WM_KEYDOWN, vk, 0); }
  TWindow owner{nullptr, "owner"};
};

// Records the commands it gets; keys can be queued at set-up for modal runs.
class TLogDialog : public TDialog {
 public:
  TLogDialog(TWindow* parent, TResId id, std::vector<UINT> keys = {})
      : TDialog(parent, id), keys_(std::move(keys)) {}
  void SetupWindow() override {
    TDialog::SetupWindow();
    for (UINT k : keys_) plat::test::PostInput(WM_KEYDOWN, k);
  }
  void CmOk() override {
    NoteOwner();
    commands.push_back(IDOK);
    TDialog::CmOk();
  }
  void CmCancel() override {
    NoteOwner();
    commands.push_back(IDCANCEL);
    if (!keepOnCancel) TDialog::CmCancel();
  }
  void CmPush() { EndDialog(55); }
  void CmHelp() { commands.push_back(115); }
  void ComboNotify() { commands.push_back(0x10000 + 115); }
  void NoteOwner() { ownerEnabled = GetParentO() && GetParentO()->IsWindowEnabled(); }
  std::vector<UINT> commands;
  bool ownerEnabled = true;
  bool keepOnCancel = false;

 private:
  std::vector<UINT> keys_;
  DECLARE_RESPONSE_TABLE(TLogDialog);
};
DEFINE_RESPONSE_TABLE1(TLogDialog, TDialog)
  EV_COMMAND(101, CmPush),
  EV_COMMAND(115, CmHelp),
  EV_CHILD_NOTIFY(115, 1, ComboNotify),
END_RESPONSE_TABLE;

TEST_F(Dialogs, ExecuteReturnsTheEndCodeWithTheOwnerDisabled) {
  struct Case {
    const char* name;
    UINT key;
    int result;
  } cases[] = {
      {"TESTFOLDER", VK_RETURN, IDOK},      // the default button
      {"TESTFOLDER", VK_ESCAPE, IDCANCEL},  // no Cancel button, Esc still arrives
      {"RADIOGROUPS", VK_RETURN, IDOK},     // no OK button: IDOK all the same
  };
  for (const Case& c : cases) {
    TLogDialog d(&owner, c.name, {c.key});
    EXPECT_EQ(d.Execute(), c.result) << c.name;
    EXPECT_FALSE(d.ownerEnabled);
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_FALSE(d.IsWindow());
    ASSERT_EQ(d.commands.size(), 1u);
    EXPECT_EQ(int(d.commands[0]), c.result);
  }
  TLogDialog missing(&owner, "NOSUCHDIALOG");
  EXPECT_EQ(missing.Execute(), -1);
}

TEST_F(Dialogs, ButtonClickReachesTheCommandAndEndsWithItsCode) {
  class TPush : public TLogDialog {
   public:
    using TLogDialog::TLogDialog;
    void SetupWindow() override {
      TLogDialog::SetupWindow();
      ::PostMessage(GetDlgItem(101), BM_CLICK, 0, 0);
    }
  };
  TPush d(&owner, "ALLCONTROLS");
  EXPECT_EQ(d.Execute(), 55);
}

TEST_F(Dialogs, ControlsLandAtTheirMappedRectangles) {
  TDialog page(&owner, "OPTEDIT_POSITION_TABLE");
  ASSERT_TRUE(page.Create());
  const plat::res::Dialog* t = plat::res::FindDialog(nullptr, "OPTEDIT_POSITION_TABLE");
  ASSERT_NE(t, nullptr);
  int n = 0;
  for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT), ++n) {
    ASSERT_LT(n, t->count);
    const plat::res::Control& tc = t->controls[n];
    RECT want{tc.x, tc.y, tc.x + tc.cx, tc.y + tc.cy};
    plat::res::MapDialogRect(&want, {6, 13});
    RECT got;
    GetWindowRect(c, &got);
    POINT o{0, 0};
    ClientToScreen(page, &o);
    EXPECT_EQ(got.left - o.x, want.left) << n;
    EXPECT_EQ(got.top - o.y, want.top) << n;
    EXPECT_EQ(got.right - got.left, want.right - want.left) << n;
    EXPECT_EQ(got.bottom - got.top, want.bottom - want.top) << n;
  }
  EXPECT_EQ(n, t->count);
  // The child template sits at its place inside the owner: (0, 0).
  RECT r;
  GetWindowRect(page, &r);
  POINT o{0, 0};
  ClientToScreen(owner, &o);
  EXPECT_EQ(r.left, o.x);
  EXPECT_EQ(r.top, o.y);
  // (7, 14, 50, 14) dialog units are (11, 23, 75, 23) pixels.
  TRect units(7, 14, 57, 28);
  page.MapDialogRect(units);
  EXPECT_EQ(units, TRect(11, 23, 86, 46));
}

TEST_F(Dialogs, TabFollowsTemplateOrderAndArrowsStayInTheGroup) {
  auto* d = new TLogDialog(&owner, "RADIOGROUPS");
  ASSERT_TRUE(d->Create());
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 301);
  std::vector<int> order;
  for (int i = 0; i < 4; ++i) {
    Key(VK_TAB);
    order.push_back(GetDlgCtrlID(GetFocus()));
  }
  EXPECT_EQ(order, (std::vector<int>{303, 305, IDCANCEL, 301}));
  // Down in the first group moves to A2 and checks it; down again wraps to A1.
  Key(VK_DOWN);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 302);
  EXPECT_EQ(IsDlgButtonChecked(*d, 302), BST_CHECKED);
  Key(VK_DOWN);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 301);
  SendMessage(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
  delete d;
}

TEST_F(Dialogs, PageKeepsEnterAndEscFromItsParent) {
  auto* folder = new TLogDialog(&owner, "TESTFOLDER");
  ASSERT_TRUE(folder->Create());
  folder->keepOnCancel = true;
  auto* page = new TLogDialog(folder, "TESTPAGE");
  page->keepOnCancel = true;
  ASSERT_TRUE(page->Create());
  SetFocus(page->GetDlgItem(201));
  Key(VK_ESCAPE);
  EXPECT_EQ(page->commands, (std::vector<UINT>{IDCANCEL}));
  EXPECT_TRUE(folder->commands.empty());
  // Enter: IDOK (the page has no default button) closes the page alone.
  HWND pageWindow = *page;
  Key(VK_RETURN);
  EXPECT_FALSE(IsWindow(pageWindow));
  EXPECT_TRUE(folder->commands.empty());
  // Focus on the folder's own button: the folder hears it.
  SetFocus(folder->GetDlgItem(IDOK));
  Key(VK_ESCAPE);
  EXPECT_EQ(folder->commands, (std::vector<UINT>{IDCANCEL}));
  delete folder;
}

TEST_F(Dialogs, AltAndAMnemonicFocusesItsControlAndClicksAButton) {
  class TAlt : public TLogDialog {
   public:
    using TLogDialog::TLogDialog;
    void SetupWindow() override {
      TLogDialog::SetupWindow();
      plat::test::PostInput(WM_SYSKEYDOWN, 'A');  // "&Apply" ends the run with 55
    }
  };
  TAlt modal(&owner, "MNEMONICS");
  EXPECT_EQ(modal.Execute(), 55);

  auto* d = new TLogDialog(&owner, "MNEMONICS");
  ASSERT_TRUE(d->Create());
  auto alt = [](UINT vk) {
    plat::test::PostInput(WM_SYSKEYDOWN, vk);
    testpump::DrainLikeALoop();
    return GetDlgCtrlID(GetFocus());
  };
  SetFocus(d->GetDlgItem(IDCANCEL));
  EXPECT_EQ(alt('N'), 401);  // a label's mnemonic: the edit after it
  EXPECT_EQ(alt('C'), 403);
  EXPECT_EQ(IsDlgButtonChecked(*d, 403), BST_CHECKED);
  EXPECT_EQ(alt('D'), 403);  // "&&" is a plain '&'
  // Cyrillic mnemonics compare without case: Alt + 'А' finds "Ф&айл".
  PostMessage(GetFocus(), WM_SYSCHAR, 0xC0, 0);
  testpump::DrainLikeALoop();
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 402);
  EXPECT_TRUE(d->commands.empty());
  delete d;
}

class TApply : public TDialog {
 public:
  explicit TApply(TWindow* parent) : TDialog(parent, "OPTEDIT_POSITION_TABLE") {}
  void CmApply() { ++applied; }
  int applied = 0;
  DECLARE_RESPONSE_TABLE(TApply);
};
DEFINE_RESPONSE_TABLE1(TApply, TDialog)
  EV_COMMAND(10205, CmApply),
END_RESPONSE_TABLE;

// Enter sends the id of the default push button, whatever it is.
TEST_F(Dialogs, EnterSendsTheDefaultButtonsId) {
  auto* d = new TApply(&owner);
  ASSERT_TRUE(d->Create());
  SetFocus(d->GetDlgItem(10260));
  Key(VK_RETURN);
  EXPECT_EQ(d->applied, 1);
  delete d;
}

LRESULT WantAllKeys(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
  return CallWindowProc(&plat::ctl::ButtonProc, h, m, wp, lp);
}

TEST_F(Dialogs, ControlAskingForAllKeysKeepsEnter) {
  auto* d = new TLogDialog(&owner, "TESTFOLDER");
  ASSERT_TRUE(d->Create());
  HWND ok = d->GetDlgItem(IDOK);
  SetWindowLongPtr(ok, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WantAllKeys));
  SetFocus(ok);
  Key(VK_RETURN);
  Key(VK_ESCAPE);
  EXPECT_TRUE(d->commands.empty());
  d->Destroy();
  delete d;
}

class TRefusing : public TControl {
 public:
  TRefusing(TWindow* parent, int id) : TControl(parent, id) {}
  bool CanClose() override { return allow; }
  bool allow = false;
};

TEST_F(Dialogs, OkIsRefusedWhileAChildCannotClose) {
  auto* d = new TLogDialog(&owner, "TESTFOLDER");
  auto* guard = new TRefusing(d, 10220);
  ASSERT_TRUE(d->Create());
  HWND h = *d;
  ASSERT_EQ(guard->GetHandle(), GetDlgItem(h, 10220));
  SendMessage(h, WM_COMMAND, IDOK, 0);
  EXPECT_TRUE(::IsWindow(h));
  guard->allow = true;
  SendMessage(h, WM_COMMAND, IDOK, 0);  // closes and deletes the modeless dialog
  EXPECT_FALSE(::IsWindow(h));
}

TEST_F(Dialogs, RepeatedIdsKeepTheirOwnRoutes) {
  auto* d = new TLogDialog(&owner, 13995);
  ASSERT_TRUE(d->Create());
  char cls[16];
  GetClassName(d->GetDlgItem(115), cls, sizeof cls);
  EXPECT_STREQ(cls, "COMBOBOX");  // the first control with the id
  HWND combo = d->GetDlgItem(115);
  HWND help = GetWindow(combo, GW_HWNDNEXT);
  help = GetWindow(help, GW_HWNDNEXT);
  ASSERT_EQ(GetDlgCtrlID(help), 115);
  SendMessage(help, BM_CLICK, 0, 0);
  EXPECT_EQ(d->commands, (std::vector<UINT>{115}));
  d->commands.clear();
  // A selection change of the combo reaches only its notification entry.
  SendMessage(*d, WM_COMMAND, MAKEWPARAM(115, 1), reinterpret_cast<LPARAM>(combo));
  EXPECT_EQ(d->commands, (std::vector<UINT>{0x10000 + 115}));
  d->commands.clear();
  // Another code of the combo matches no entry, not the plain command.
  SendMessage(*d, WM_COMMAND, MAKEWPARAM(115, 0), reinterpret_cast<LPARAM>(combo));
  EXPECT_TRUE(d->commands.empty());
  delete d;
}

}  // namespace
