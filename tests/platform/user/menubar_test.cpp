// Menu bars on the screen: a frame's menu from the resources shown as a Qt
// bar over the menu strip, its pop-ups driven by the enablers, hints of
// highlighted items and gadgets in the status bar, and a dialog template's
// menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls/dialog.h"
#include "platform/user/app.h"
#include "platform/user/decframe.h"
#include "platform/user/gadget.h"
#include "platform/user/menu.h"
#include "platform/user/msgbox.h"
#include "platform/user/queue.h"
#include "platform/user/statusbar.h"
#include "support/pump.h"

extern const plat::res::Table testResources;

namespace {

constexpr char kCutHint[] = "Cut the selection and put it on the Clipboard";

class TEditorFrame : public TDecoratedFrame {
 public:
  TEditorFrame() : TDecoratedFrame(nullptr, "editor", new TWindow(nullptr), true) {
    Attr.X = 20, Attr.Y = 20, Attr.W = 400, Attr.H = 300;
    Attr.Style |= WS_VISIBLE;
  }
  void CmAny(UINT id) { got.push_back(id); }
  LRESULT EvInitMenuPopup(WPARAM menu, LPARAM) {
    opened.push_back(reinterpret_cast<HMENU>(menu));
    return 0;
  }
  std::vector<UINT> got;
  std::vector<HMENU> opened;
  DECLARE_RESPONSE_TABLE(TEditorFrame);
};
DEFINE_RESPONSE_TABLE1(TEditorFrame, TDecoratedFrame)
  EV_COMMAND_AND_ID(24321, CmAny),
  EV_COMMAND_AND_ID(24322, CmAny),
  EV_MESSAGE(WM_INITMENUPOPUP, EvInitMenuPopup),
END_RESPONSE_TABLE;

class MenuBars : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::test::EnsureGui();
    plat::test::ResetQueue();
    plat::RegisterResources(testResources);
  }
  void TearDown() override {
    plat::test::SetMenuWatcher(nullptr);
    plat::test::ResetQueue();
  }
  // The test script's editor menu: two pop-ups and Help in the corner.
  static void ExpectEditorMenuBar(HWND h) {
    plat::test::TMenuBarView view;
    ASSERT_TRUE(plat::test::GetMenuBarView(h, &view));
    EXPECT_EQ(view.items, (std::vector<std::string>{"&File", "&Edit"}));
    EXPECT_EQ(view.corner, (std::vector<std::string>{"&Help"}));
  }
};

TEST_F(MenuBars, FrameMenuShowsAsABarAboveTheClient) {
  auto* frame = new TEditorFrame;
  EXPECT_FALSE(frame->AssignMenu("NoSuchMenu"));
  ASSERT_TRUE(frame->AssignMenu("EditorMenu"));
  ASSERT_TRUE(frame->Create());
  HWND h = frame->GetHandle();
  HMENU menu = GetMenu(h);
  ASSERT_TRUE(IsMenu(menu));
  ExpectEditorMenuBar(h);
  plat::test::TMenuBarView view;
  ASSERT_TRUE(plat::test::GetMenuBarView(h, &view));
  // The bar fills the strip between caption and client.
  int strip = GetSystemMetrics(SM_CYMENU);
  POINT client{0, 0};
  ClientToScreen(h, &client);
  RECT outer;
  GetWindowRect(h, &outer);
  EXPECT_EQ(view.rect.bottom, client.y - outer.top);
  EXPECT_EQ(view.rect.bottom - view.rect.top, strip);
  int withBar = frame->GetClientRect().Height();
  SetMenu(h, nullptr);
  EXPECT_EQ(frame->GetClientRect().Height(), withBar + strip);
  EXPECT_FALSE(plat::test::GetMenuBarView(h, &view));
  SetMenu(h, menu);
  // A changed top-level item shows after DrawMenuBar.
  ModifyMenu(menu, 0, MF_BYPOSITION | MF_POPUP, UINT_PTR(GetSubMenu(menu, 0)), "&Files");
  DrawMenuBar(h);
  ASSERT_TRUE(plat::test::GetMenuBarView(h, &view));
  EXPECT_EQ(view.items.front(), "&Files");
  // An owner-drawn bar item keeps its flags and data and shows as text.
  static int record = 0;
  ModifyMenu(menu, 1, MF_BYPOSITION | MF_POPUP | MF_OWNERDRAW, UINT_PTR(GetSubMenu(menu, 1)),
             reinterpret_cast<LPCSTR>(&record));
  DrawMenuBar(h);
  EXPECT_EQ(plat::GetMenuItemData(menu, 1, MF_BYPOSITION), ULONG_PTR(&record));
  ASSERT_TRUE(plat::test::GetMenuBarView(h, &view));
  EXPECT_EQ(view.items, (std::vector<std::string>{"&Files", "&Edit"}));
  // Replacing the menu destroys the one the frame loaded.
  ASSERT_TRUE(frame->SetMenuDescr(TMenuDescr("EDITORMENU")));
  EXPECT_FALSE(IsMenu(menu));
  delete frame;
}

TEST_F(MenuBars, PopupRunsEnablersShowsHintsAndPostsTheChoice) {
  auto* frame = new TEditorFrame;
  auto* status = new TStatusBar;
  frame->Insert(*status, TDecoratedFrame::Bottom);
  ASSERT_TRUE(frame->AssignMenu("EditorMenu"));
  ASSERT_TRUE(frame->Create());
  status->SetText("Ready");
  HWND h = frame->GetHandle();
  HMENU edit = GetSubMenu(GetMenu(h), 1);
  bool watched = false;
  plat::test::SetMenuWatcher([&](plat::test::TOpenMenu& open) {
    watched = true;
    EXPECT_EQ(open.Menu(), edit);
    EXPECT_EQ(frame->opened, (std::vector<HMENU>{edit}));
    EXPECT_EQ(open.ItemText(0), "&Undo\tAlt+BkSp");
    EXPECT_TRUE(open.ItemEnabled(0));
    EXPECT_TRUE(open.ItemEnabled(2));   // grey in the script, enabled by its handler
    EXPECT_FALSE(open.ItemEnabled(3));  // nobody handles 24323
    open.Highlight(2);
    EXPECT_EQ(status->GetText(), kCutHint);
    open.Highlight(0);  // no string for 24321
    EXPECT_EQ(status->GetText(), "");
    open.Choose(0);
  });
  ASSERT_TRUE(plat::test::OpenMenuBarItem(h, 1));
  EXPECT_TRUE(watched);
  EXPECT_EQ(status->GetText(), "Ready");  // back when the menu closed
  EXPECT_TRUE(frame->got.empty());
  testpump::Drain();
  EXPECT_EQ(frame->got, (std::vector<UINT>{24321}));
  delete frame;
}

// Alt+letter opens the bar's pop-up of that mnemonic, Alt+Space the system
// menu; a letter without an item beeps.
TEST_F(MenuBars, AltKeysOpenTheBarAndTheSystemMenu) {
  auto* frame = new TEditorFrame;
  ASSERT_TRUE(frame->AssignMenu("EditorMenu"));
  ASSERT_TRUE(frame->Create());
  HWND h = frame->GetHandle();
  frame->GetClientWindow()->SetFocus();
  std::vector<HMENU> shown;
  plat::test::SetMenuWatcher([&](plat::test::TOpenMenu& open) {
    shown.push_back(open.Menu());
    open.Close();
  });
  auto alt = [&](int vk) {
    plat::test::PostInput(WM_SYSKEYDOWN, WPARAM(vk));
    plat::test::PostInput(WM_SYSKEYUP, WPARAM(vk));
    testpump::Drain();
  };
  alt('E');
  alt(VK_SPACE);
  std::size_t beeps = plat::BeepLog().size();
  alt('Q');
  EXPECT_EQ(shown, (std::vector<HMENU>{GetSubMenu(GetMenu(h), 1), GetSystemMenu(h, FALSE)}));
  EXPECT_EQ(plat::BeepLog().size(), beeps + 1);
  delete frame;
}

// A frame that loads its menu again whenever a pop-up opens: the menu the
// bar was built from goes while its pop-up opens.
class TReloadingFrame : public TEditorFrame {
 public:
  LRESULT EvReload(WPARAM, LPARAM) {
    ++reloads;
    AssignMenu("EditorMenu");
    return 0;
  }
  int reloads = 0;
  DECLARE_RESPONSE_TABLE(TReloadingFrame);
};
DEFINE_RESPONSE_TABLE1(TReloadingFrame, TEditorFrame)
  EV_MESSAGE(WM_INITMENUPOPUP, EvReload),
END_RESPONSE_TABLE;

TEST_F(MenuBars, MenuReplacedWhileItsPopupOpensLeavesTheNewBar) {
  auto* frame = new TReloadingFrame;
  ASSERT_TRUE(frame->AssignMenu("EditorMenu"));
  ASSERT_TRUE(frame->Create());
  HWND h = frame->GetHandle();
  HMENU first = GetMenu(h);
  frame->GetClientWindow()->SetFocus();
  plat::test::SetMenuWatcher([](plat::test::TOpenMenu& open) { open.Close(); });
  plat::test::PostInput(WM_SYSKEYDOWN, WPARAM('E'));
  plat::test::PostInput(WM_SYSKEYUP, WPARAM('E'));
  testpump::Drain();
  EXPECT_EQ(frame->reloads, 1);
  EXPECT_FALSE(IsMenu(first));
  ASSERT_TRUE(plat::test::OpenMenuBarItem(h, 1));
  EXPECT_EQ(frame->reloads, 2);
  ExpectEditorMenuBar(h);
  delete frame;
}

TEST_F(MenuBars, GadgetHintShowsWhileThePointerIsOnIt) {
  auto* frame = new TEditorFrame;
  auto* bar = new TControlBar;
  HBITMAP glyph = CreateBitmap(16, 15, 1, 32, nullptr);
  auto* cut = new TButtonGadget(glyph, 24322, TButtonGadget::Command, true);
  bar->Insert(*cut);
  bar->Insert(*new TSeparatorGadget(40));
  auto* status = new TStatusBar;
  frame->Insert(*bar, TDecoratedFrame::Top);
  frame->Insert(*status, TDecoratedFrame::Bottom);
  ASSERT_TRUE(frame->Create());
  status->SetText("Ready");
  auto move = [&](int x, int y) {
    POINT p{x, y};
    ClientToScreen(bar->GetHandle(), &p);
    plat::test::PostInput(WM_MOUSEMOVE, 0, p);
    testpump::Drain();
  };
  TRect b = cut->GetBounds();
  move(b.left + 3, b.top + 3);
  EXPECT_EQ(status->GetText(), kCutHint);
  move(b.right + 20, b.top + 3);
  EXPECT_EQ(status->GetText(), "Ready");
  delete frame;
}

TEST_F(MenuBars, DialogTemplateMenuBecomesItsBarAndGoesWithIt) {
  auto* dialog = new TDialog(nullptr, "ALLCONTROLS");
  ASSERT_TRUE(dialog->Create());
  HWND h = dialog->GetHandle();
  HMENU menu = GetMenu(h);
  ASSERT_TRUE(IsMenu(menu));
  ExpectEditorMenuBar(h);
  // A command item of the bar is chosen at once.
  ASSERT_TRUE(plat::test::OpenMenuBarItem(h, 2));
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, h, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(m.wParam, WPARAM(24400));
  delete dialog;
  EXPECT_FALSE(IsMenu(menu));
}

}  // namespace
