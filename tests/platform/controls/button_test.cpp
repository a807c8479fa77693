// Buttons: automatic radio groups, checks set by the program without a
// notification, clicks by mouse, Space and BM_CLICK, the check helpers; the
// parent's colour hook as buttons, statics, list and scroll bars and dialog
// backgrounds ask it.
#include <gtest/gtest.h>

#include "platform/controls/button.h"
#include "platform/controls/dialog.h"
#include "platform/controls/listbox.h"
#include "platform/controls/scrollbarctl.h"
#include "platform/controls/static.h"
#include "platform/user/window_fixture.h"

// These tests drive live controls with messages and read the result back as check states, recorded
// notifications or pixels. The Buttons tests share one dialog built from a template, so the
// resource table is registered before the dialog is created. The ColourHook tests put controls
// under a parent, or show a dialog, that answers the colour message with a brush. Painting is
// forced with UpdateWindow, so each hook is in place before that call and the pixels are read
// after it.
extern const plat::res::Table testResources;

namespace {

class Buttons : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    plat::RegisterResources(testResources);
    owner.Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    ASSERT_TRUE(owner.Create());
    dialog = new TClicks(&owner);
    ASSERT_TRUE(dialog->Create());
  }

  class TClicks : public TDialog {
   public:
    explicit TClicks(TWindow* parent) : TDialog(parent, "RADIOGROUPS") {}
    // Records the command before the base class dispatches it. A command without a control handle
    // did not come from a button and is left out of the record.
    LRESULT EvCommand(UINT id, HWND control, UINT code) override {
      if (control) clicks.push_back({id, code});
      return TDialog::EvCommand(id, control, code);
    }
    // Pairs of control id and notification code, in order of arrival.
    std::vector<std::pair<UINT, UINT>> clicks;
  };

  HWND Item(int id) const { return GetDlgItem(*dialog, id); }
  TWindow owner{nullptr, "owner"};
  TClicks* dialog = nullptr;
};

// 301 and 302 form one group, 303 and 304 the next. Clicking 304 clears 303 but leaves 301;
// clicking 302 then clears 301 but leaves 304.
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
  // Four clicks give four entries: the two buttons cleared along the way (303, then 301) add none.
  EXPECT_EQ(dialog->clicks.size(), 4u);
  for (auto& c : dialog->clicks) EXPECT_EQ(c.second, UINT(BN_CLICKED));
}

TEST_F(Buttons, ProgramSetChecksSendNothing) {
  CheckDlgButton(*dialog, 305, BST_CHECKED);
  SendMessage(Item(301), BM_SETCHECK, BST_CHECKED, 0);
  // Takes the range 303 to 304 and checks its last argument, 304, which leaves 303 clear.
  CheckRadioButton(*dialog, 303, 304, 304);
  EXPECT_TRUE(dialog->clicks.empty());
  EXPECT_EQ(IsDlgButtonChecked(*dialog, 305), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(*dialog, 304), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(*dialog, 303), BST_UNCHECKED);
  // A two-state box keeps "indeterminate" out; a missing id reads unchecked.
  CheckDlgButton(*dialog, 305, BST_INDETERMINATE);
  // The box was already checked above, so the result is "checked" whether the call is ignored or
  // read as a plain check; what must not come back is BST_INDETERMINATE.
  EXPECT_EQ(SendMessage(Item(305), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(*dialog, 999), BST_UNCHECKED);
}

TEST_F(Buttons, MouseAndSpaceClickTheBox) {
  HWND box = Item(305);
  SendMessage(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  // The press alone only pushes the box in; the check changes on the release.
  EXPECT_TRUE(SendMessage(box, BM_GETSTATE, 0, 0) & BST_PUSHED);
  SendMessage(box, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  EXPECT_EQ(IsDlgButtonChecked(*dialog, 305), BST_CHECKED);
  // Released outside: no click.
  SendMessage(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessage(box, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-50, 2));
  // The box is checked at this point, so a click wrongly counted here would show as an unchecked
  // box below.
  SendMessage(box, WM_LBUTTONUP, 0, MAKELPARAM(-50, 2));
  EXPECT_EQ(IsDlgButtonChecked(*dialog, 305), BST_CHECKED);
  SendMessage(box, WM_KEYDOWN, VK_SPACE, 0);
  SendMessage(box, WM_KEYUP, VK_SPACE, 0);
  EXPECT_EQ(IsDlgButtonChecked(*dialog, 305), BST_UNCHECKED);
  // One mouse click and one Space press; the release outside adds nothing.
  EXPECT_EQ(dialog->clicks.size(), 2u);
}

// Each kind asks its parent with its own message, the control's DC and
// handle on every repaint, and paints its background with the brush given.
using ColourHook = WindowTest;

// A control class and style with the colour message it asks.
struct Kind {
  const char* cls;
  DWORD style;
  UINT message;
};

// The colour tests sample fixed points, so they depend on this 120 by 24 size.
HWND MakeControl(const Kind& k, HWND parent, const char* text) {
  return CreateWindow(k.cls, text, WS_CHILD | WS_VISIBLE | k.style, 10, 10, 120, 24, parent,
                      nullptr, nullptr, nullptr);
}

TEST_F(ColourHook, EachControlKindPaintsWithTheParentsBrush) {
  plat::ctl::RegisterClasses();
  HWND parent = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{50, 50, 450, 350});
  const Kind kinds[] = {
      {"BUTTON", BS_PUSHBUTTON, WM_CTLCOLORBTN},
      {"BUTTON", BS_DEFPUSHBUTTON, WM_CTLCOLORBTN},
      {"BUTTON", BS_AUTOCHECKBOX, WM_CTLCOLORSTATIC},
      {"BUTTON", BS_AUTORADIOBUTTON, WM_CTLCOLORSTATIC},
      {"BUTTON", BS_GROUPBOX, WM_CTLCOLORSTATIC},
      {"STATIC", SS_LEFT, WM_CTLCOLORSTATIC},
      {"LISTBOX", LBS_NOTIFY, WM_CTLCOLORLISTBOX},
      {"SCROLLBAR", SBS_HORZ, WM_CTLCOLORSCROLLBAR},
  };
  const COLORREF teal = RGB(0, 128, 128);
  HBRUSH brush = CreateSolidBrush(teal);
  for (const Kind& k : kinds) {
    // Empty text keeps glyphs away from the pixel sampled at (60, 12), the middle of the control.
    HWND control = MakeControl(k, parent, "");
    ASSERT_NE(control, nullptr) << k.cls;
    std::vector<HWND> asked;
    // Installed after creation and before the first UpdateWindow, so the record starts with the
    // first forced paint. The handler holds a reference to asked, which lives for one pass of the
    // loop.
    On(parent, k.message, [&](HWND, WPARAM wp, LPARAM lp) -> LRESULT {
      EXPECT_NE(wp, 0u);
      asked.push_back(reinterpret_cast<HWND>(lp));
      return reinterpret_cast<LRESULT>(brush);
    });
    UpdateWindow(control);
    // Exactly one question per paint, and it names the control itself in LPARAM.
    EXPECT_EQ(asked, std::vector<HWND>{control}) << k.cls << " " << k.style;
    HDC dc = GetDC(control);
    EXPECT_EQ(GetPixel(dc, 60, 12), teal) << k.cls << " " << k.style;
    ReleaseDC(control, dc);
    UpdateWindow(control);  // nothing to paint, nothing asked
    InvalidateRect(control, nullptr, TRUE);
    UpdateWindow(control);
    // One question from the first paint, none from the idle update, one from the invalidated
    // repaint: 1 + 0 + 1.
    EXPECT_EQ(asked.size(), 2u) << k.cls;
    // Removed before asked goes out of scope; several kinds share a message, and the next pass
    // installs its own handler.
    handlers.erase({parent, k.message});
    DestroyWindow(control);
  }
  // Deleted only after the last control that painted with it is gone.
  DeleteObject(brush);
}

// Whatever text colour the parent's hook sets, a disabled control writes
// grey, so that the user sees it cannot be used.
TEST_F(ColourHook, ADisabledControlWritesGreyOverTheHooksColour) {
  plat::ctl::RegisterClasses();
  HWND parent = Make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{50, 50, 450, 350});
  const Kind kinds[] = {
      {"BUTTON", BS_PUSHBUTTON, WM_CTLCOLORBTN},
      {"BUTTON", BS_AUTOCHECKBOX, WM_CTLCOLORSTATIC},
      {"STATIC", SS_LEFT, WM_CTLCOLORSTATIC},
  };
  const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
  for (const Kind& k : kinds) {
    HWND control = MakeControl(k, parent, "WWWW");
    ASSERT_NE(control, nullptr) << k.cls;
    On(parent, k.message, [&](HWND, WPARAM wp, LPARAM) -> LRESULT {
      SetTextColor(reinterpret_cast<HDC>(wp), RGB(0, 0, 0));
      // A system colour brush belongs to the system, so unlike the teal one it is never deleted
      // here.
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    });
    // Forces a full repaint, then counts matching pixels in x 16 to 114 and y 5 to 18. That area
    // stays off the control's edges and to the right of the check mark, so that text is what gets
    // counted.
    const auto count = [&](COLORREF colour) {
      InvalidateRect(control, nullptr, TRUE);
      UpdateWindow(control);
      HDC dc = GetDC(control);
      int n = 0;
      for (int y = 5; y < 19; ++y)
        for (int x = 16; x < 115; ++x) n += GetPixel(dc, x, y) == colour;
      ReleaseDC(control, dc);
      return n;
    };
    // Black must show while the control is enabled; without this, the zero count after disabling
    // would prove nothing.
    EXPECT_GT(count(RGB(0, 0, 0)), 0) << k.cls << " " << k.style;
    EnableWindow(control, FALSE);
    EXPECT_EQ(count(RGB(0, 0, 0)), 0) << k.cls << " " << k.style;
    EXPECT_GT(count(grey), 0) << k.cls << " " << k.style;
    handlers.erase({parent, k.message});
    DestroyWindow(control);
  }
}

// Answers the dialog's own background question through the response table. The object owns its
// brush and records the window named in each request.
class TTealDialog : public TDialog {
 public:
  explicit TTealDialog(TWindow* parent) : TDialog(parent, "RADIOGROUPS") {}
  ~TTealDialog() override { DeleteObject(brush); }
  LRESULT EvCtlColorDlg(WPARAM, LPARAM lp) {
    asked.push_back(reinterpret_cast<HWND>(lp));
    return reinterpret_cast<LRESULT>(brush);
  }
  HBRUSH brush = CreateSolidBrush(RGB(0, 128, 128));
  std::vector<HWND> asked;
  DECLARE_RESPONSE_TABLE(TTealDialog);
};
DEFINE_RESPONSE_TABLE1(TTealDialog, TDialog)
  EV_MESSAGE(WM_CTLCOLORDLG, EvCtlColorDlg),
END_RESPONSE_TABLE;

TEST_F(ColourHook, DialogBackgroundTakesTheDialogsBrush) {
  plat::RegisterResources(testResources);
  TWindow owner(nullptr, "owner");
  owner.Attr.Style = WS_OVERLAPPEDWINDOW;
  ASSERT_TRUE(owner.Create());
  auto* d = new TTealDialog(&owner);
  ASSERT_TRUE(d->Create());
  // The dialog is shown explicitly, then UpdateWindow paints it at once instead of waiting for a
  // message loop.
  d->ShowWindow(SW_SHOW);
  d->UpdateWindow();
  // Stops the test here if nothing was asked, since back() on an empty vector is undefined.
  ASSERT_FALSE(d->asked.empty());
  // Checks the last request and not a count, so it does not matter how often showing the dialog
  // repaints it.
  EXPECT_EQ(d->asked.back(), d->GetHandle());
  HDC dc = GetDC(*d);
  EXPECT_EQ(GetPixel(dc, 100, 100), RGB(0, 128, 128));  // below and right of every control
  ReleaseDC(*d, dc);
  // Deleted while its parent, a local of this test, still exists.
  delete d;
}

}  // namespace
