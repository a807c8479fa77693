// What controls show, read back through window DCs: framework control
// objects paint through their class procedures (and a subclass may draw
// over them), an edit starts with its creation text, radio marks are round,
// and a group box leaves its inside to its siblings.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "platform/commdlg/editsearch.h"
#include "platform/controls/button.h"
#include "platform/controls/combobox.h"
#include "platform/controls/dialog.h"
#include "platform/controls/edit.h"
#include "platform/controls/listbox.h"
#include "platform/controls/scrollbarctl.h"
#include "platform/controls/static.h"
#include "platform/user/window_fixture.h"

extern const plat::res::Table testResources;

namespace {

// Pixels of colour inside r of the window's client area.
int CountColour(HWND h, RECT r, COLORREF colour) {
  HDC dc = GetDC(h);
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += GetPixel(dc, x, y) == colour;
  ReleaseDC(h, dc);
  return n;
}

int TextPixels(HWND control, int textColour = COLOR_WINDOWTEXT) {
  RECT r;
  GetClientRect(control, &r);
  UpdateWindow(control);
  return CountColour(control, r, GetSysColor(textColour));
}

COLORREF PixelAt(HWND h, int x, int y) {
  HDC dc = GetDC(h);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(h, dc);
  return c;
}

class ControlPaint : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    plat::RegisterResources(testResources);
    plat::ctl::RegisterClasses();
    owner.Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    owner.Attr.X = 40;
    owner.Attr.Y = 40;
    owner.Attr.W = 420;
    owner.Attr.H = 320;
    ASSERT_TRUE(owner.Create());
  }
  template <class C>
  C* Made(C* control) {
    EXPECT_TRUE(control->Create());
    return control;
  }
  TWindow owner{nullptr, "owner"};
};

TEST_F(ControlPaint, FrameworkControlsShowTheirText) {
  auto* edit = Made(new TEdit(&owner, 201, "abc", 10, 10, 120, 22));
  auto* label = Made(new TStatic(&owner, 202, "Label text", 10, 40, 120, 16));
  auto* push = Made(new TButton(&owner, 203, "Push", 10, 60, 80, 24));
  auto* check = Made(new TCheckBox(&owner, 204, "Check", 10, 90, 100, 16));
  EXPECT_EQ(edit->GetText(), "abc");
  EXPECT_GT(TextPixels(*edit), 0);
  EXPECT_GT(TextPixels(*label, COLOR_BTNTEXT), 0);
  EXPECT_GT(TextPixels(*push, COLOR_BTNTEXT), 0);
  EXPECT_GT(TextPixels(*check, COLOR_BTNTEXT), 0);
  auto* search = Made(new TEditSearch(&owner, 208, "find me", 10, 120, 120, 22));
  EXPECT_EQ(search->GetText(), "find me");
  EXPECT_GT(TextPixels(*search), 0);
  auto* list = Made(new TListBox(&owner, 205, 150, 10, 120, 60));
  list->AddString("item");
  EXPECT_GT(TextPixels(*list), 0);
  auto* combo = Made(new TComboBox(&owner, 206, 150, 80, 120, 80, CBS_DROPDOWNLIST));
  combo->AddString("choice");
  combo->SendMessage(CB_SETCURSEL, 0);
  EXPECT_GT(TextPixels(*combo), 0);
  // A scroll bar draws its arrows.
  auto* bar = Made(new TScrollBar(&owner, 207, 150, 170, 120, 16, true));
  EXPECT_GT(TextPixels(*bar, COLOR_BTNTEXT), 0);
}

TEST_F(ControlPaint, ObjectsOverTemplateControlsKeepTheirPainting) {
  auto* d = new TDialog(&owner, "ALLCONTROLS");
  auto* push = new TButton(d, 101);
  auto* edit = new TEdit(d, 102);
  ASSERT_TRUE(d->Create());
  d->ShowWindow(SW_SHOW);
  edit->SetText("typed");
  EXPECT_GT(TextPixels(*push, COLOR_BTNTEXT), 0);
  EXPECT_GT(TextPixels(*edit), 0);
  delete d;
}

// A subclass that lets the control paint, then marks a corner over it.
struct Marker {
  static WNDPROC& Previous() {
    static WNDPROC p = nullptr;
    return p;
  }
  static LRESULT Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT r = CallWindowProc(Previous(), h, msg, wp, lp);
    if (msg == WM_PAINT) {
      HDC dc = GetDC(h);
      RECT corner{0, 0, 4, 4};
      HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
      FillRect(dc, &corner, red);
      DeleteObject(red);
      ReleaseDC(h, dc);
    }
    return r;
  }
};

TEST_F(ControlPaint, SubclassDrawsOverTheControlsPainting) {
  auto* edit = Made(new TEdit(&owner, 201, "abc", 10, 10, 120, 22));
  Marker::Previous() =
      reinterpret_cast<WNDPROC>(SetWindowLongPtr(*edit, GWLP_WNDPROC, LONG_PTR(&Marker::Proc)));
  edit->Invalidate();
  EXPECT_GT(TextPixels(*edit), 0);
  EXPECT_EQ(PixelAt(*edit, 1, 1), RGB(255, 0, 0));
  SetWindowLongPtr(*edit, GWLP_WNDPROC, LONG_PTR(Marker::Previous()));
}

TEST_F(ControlPaint, EditTakesItsCreationTextWithoutNotifying) {
  struct Case {
    DWORD style;
    const char* text;
    const char* kept;
  };
  const Case cases[] = {
      {ES_LEFT, "abc", "abc"},
      {ES_LEFT, "two\r\nlines", "twolines"},
      {ES_MULTILINE, "two\r\nlines", "two\r\nlines"},
      {ES_LEFT, "", ""},
  };
  HWND parent = Make();
  int changes = 0;
  On(parent, WM_COMMAND, [&](HWND, WPARAM wp, LPARAM) -> LRESULT {
    changes += HIWORD(wp) == EN_CHANGE;
    return 0;
  });
  for (const Case& c : cases) {
    HWND e = CreateWindow("EDIT", c.text, WS_CHILD | WS_VISIBLE | WS_BORDER | c.style, 10, 10,
                          150, 40, parent, nullptr, nullptr, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(plat::GetWindowString(e), c.kept) << c.text;
    EXPECT_EQ(SendMessage(e, EM_GETMODIFY, 0, 0), 0) << c.text;
    DestroyWindow(e);
  }
  EXPECT_EQ(changes, 0);
}

TEST_F(ControlPaint, RadioMarksAreRoundAndCheckBoxesSquare) {
  auto* radio = Made(new TRadioButton(&owner, 301, "Radio", 10, 10, 100, 13));
  auto* box = Made(new TCheckBox(&owner, 302, "Box", 10, 30, 100, 13));
  const COLORREF face = GetSysColor(COLOR_BTNFACE), window = GetSysColor(COLOR_WINDOW);
  UpdateWindow(*radio);
  UpdateWindow(*box);
  // Corners of the mark's square: the face round the circle, the bevel of the box.
  EXPECT_EQ(PixelAt(*radio, 0, 0), face);
  EXPECT_EQ(PixelAt(*radio, 12, 12), face);
  EXPECT_NE(PixelAt(*box, 0, 0), face);
  // The ring at the circle's left and right edges, the disc inside.
  EXPECT_EQ(PixelAt(*radio, 0, 6), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(PixelAt(*radio, 12, 6), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(PixelAt(*radio, 6, 6), window);
  EXPECT_EQ(PixelAt(*radio, 3, 6), window);
  // Checked: a round dot in the middle, the disc round it.
  radio->SendMessage(BM_SETCHECK, BST_CHECKED);
  UpdateWindow(*radio);
  EXPECT_EQ(PixelAt(*radio, 6, 6), GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(PixelAt(*radio, 4, 4), window);
  EXPECT_EQ(PixelAt(*radio, 3, 6), window);
}

TEST_F(ControlPaint, GroupBoxLeavesItsInsideToItsSiblings) {
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  auto child = [&](const char* cls, DWORD style, RECT r) {
    return CreateWindow(cls, "Group", WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                        r.right - r.left, r.bottom - r.top, owner, nullptr, nullptr, nullptr);
  };
  HWND before = child("EDIT", WS_BORDER, RECT{20, 30, 80, 50});
  HWND group = child("BUTTON", BS_GROUPBOX, RECT{10, 10, 210, 110});
  HWND after = child("EDIT", WS_BORDER, RECT{100, 30, 160, 50});
  for (HWND h : {before, group, after}) UpdateWindow(h);
  EXPECT_NE(GetWindowLongPtr(group, GWL_EXSTYLE) & WS_EX_TRANSPARENT, 0);
  // Inside each edit (read through the owner's DC, which sees what shows).
  EXPECT_EQ(PixelAt(owner, 50, 40), window);
  EXPECT_EQ(PixelAt(owner, 130, 40), window);
  // The frame and the group's face still show where no sibling lies.
  EXPECT_EQ(PixelAt(owner, 10, 80), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(PixelAt(owner, 100, 80), GetSysColor(COLOR_BTNFACE));
  // The pointer reaches the siblings inside it, and the group where none lies.
  for (auto [x, y, expected] : {std::tuple{50, 40, before}, {130, 40, after}, {100, 80, group}}) {
    EXPECT_EQ(ChildWindowFromPoint(owner, POINT{x, y}), expected) << x;
    POINT screen{x, y};
    ClientToScreen(owner, &screen);
    EXPECT_EQ(WindowFromPoint(screen), expected) << x;
  }
}

}  // namespace
