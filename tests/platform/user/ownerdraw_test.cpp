// Owner-drawn menu items: a subclass of the owner measures and draws the
// items, the owner's other messages still reach its table, and attaching
// twice and detaching twice puts the original procedure back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/user/app.h"
#include "platform/user/ownerdraw.h"
#include "platform/user/paint.h"
#include "platform/user/window.h"
#include "platform/user/window_fixture.h"

namespace {

class TOwner : public TWindow {
 public:
  TOwner() : TWindow(nullptr, "owner") { Attr.Style = WS_OVERLAPPEDWINDOW; }
  void Cm7() { got.push_back(7); }
  std::vector<UINT> got;
  DECLARE_RESPONSE_TABLE(TOwner);
};
DEFINE_RESPONSE_TABLE1(TOwner, TWindow)
  EV_COMMAND(7, Cm7),
END_RESPONSE_TABLE;

// A small subclasser: every item 40 x 12, selected items filled red.
struct Subclasser {
  static WNDPROC& Previous() {
    static WNDPROC previous = nullptr;
    return previous;
  }
  static int& Count() {
    static int count = 0;
    return count;
  }
  static LRESULT Proc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_MEASUREITEM) {
      auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      if (mi->CtlType == ODT_MENU) {
        mi->itemWidth = 40;
        mi->itemHeight = 12;
        return 1;
      }
    }
    if (m == WM_DRAWITEM) {
      auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      if (di->CtlType == ODT_MENU) {
        if (di->itemState & ODS_SELECTED) {
          HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
          FillRect(di->hDC, &di->rcItem, red);
          DeleteObject(red);
        }
        return 1;
      }
    }
    return CallWindowProc(Previous(), h, m, wp, lp);
  }
  static void Attach(HWND h) {
    if (Count()++ == 0)
      Previous() = reinterpret_cast<WNDPROC>(SetWindowLongPtr(h, GWLP_WNDPROC, LONG_PTR(&Proc)));
  }
  static void Detach(HWND h) {
    if (--Count() == 0) SetWindowLongPtr(h, GWLP_WNDPROC, LONG_PTR(Previous()));
  }
};

using OwnerDraw = WindowTest;

TEST_F(OwnerDraw, SubclassMeasuresAndDrawsAndPassesTheRestOn) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  LONG_PTR original = GetWindowLongPtr(owner, GWLP_WNDPROC);
  Subclasser::Attach(owner);
  Subclasser::Attach(owner);
  TPopupMenu menu;
  static int record = 0;
  menu.AppendMenu(MF_OWNERDRAW, 7, reinterpret_cast<LPCSTR>(&record));
  menu.AppendMenu(MF_OWNERDRAW | MF_GRAYED, 8, reinterpret_cast<LPCSTR>(&record));
  SIZE size{0, 0};
  ASSERT_TRUE(plat::MeasureMenuItem(owner, menu, 1, &size));
  EXPECT_EQ(size.cx, 40);
  EXPECT_EQ(size.cy, 12);

  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bits = CreateCompatibleBitmap(screen, 40, 24);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bits);
  RECT all{0, 0, 40, 24};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_TRUE(plat::DrawMenuItem(owner, menu, 0, false, ODA_DRAWENTIRE, dc, RECT{0, 0, 40, 12}));
  EXPECT_TRUE(plat::DrawMenuItem(owner, menu, 1, true, ODA_SELECT, dc, RECT{0, 12, 40, 24}));
  EXPECT_EQ(GetPixel(dc, 20, 5), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 20, 17), RGB(255, 0, 0));
  SelectObject(dc, old);
  DeleteObject(bits);
  DeleteDC(dc);

  SendMessage(owner, WM_COMMAND, 7, 0);
  EXPECT_EQ(owner.got, (std::vector<UINT>{7}));
  Subclasser::Detach(owner);
  EXPECT_NE(GetWindowLongPtr(owner, GWLP_WNDPROC), original);
  Subclasser::Detach(owner);
  EXPECT_EQ(GetWindowLongPtr(owner, GWLP_WNDPROC), original);
  // Without the subclass nobody answers the measure request.
  EXPECT_FALSE(plat::MeasureMenuItem(owner, menu, 0, &size));
}

// The same subclass in an open Qt menu: the rows take the measured sizes,
// the highlighted row is the owner's red, and the choice reaches the table.
TEST_F(OwnerDraw, OpenMenuShowsTheOwnersSizesAndPicture) {
  plat::test::EnsureGui();
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  LONG_PTR original = GetWindowLongPtr(owner, GWLP_WNDPROC);
  Subclasser::Attach(owner);
  Subclasser::Attach(owner);
  static int record = 0;
  TPopupMenu menu;
  for (UINT id : {7u, 8u, 9u})
    menu.AppendMenu(MF_OWNERDRAW, id, reinterpret_cast<LPCSTR>(&record));
  bool watched = false;
  plat::test::SetMenuWatcher([&](plat::test::TOpenMenu& open) {
    watched = true;
    for (int p = 0; p < 3; ++p) {
      RECT r = open.ItemRect(p);
      EXPECT_EQ(r.right - r.left, 40) << p;
      EXPECT_EQ(r.bottom - r.top, 12) << p;
    }
    // 8 and 9 have no handler, so only 7 is enabled and can be highlighted.
    open.Highlight(0);
    int w = 0, h = 0;
    std::vector<std::uint32_t> px = open.Grab(&w, &h);
    auto at = [&](const RECT& r) { return px[std::size_t((r.top + 6) * w + r.left + 20)]; };
    EXPECT_EQ(at(open.ItemRect(0)), 0xFF0000u);
    EXPECT_NE(at(open.ItemRect(1)), 0xFF0000u);
    EXPECT_NE(at(open.ItemRect(2)), 0xFF0000u);
    open.Choose(0);
  });
  EXPECT_TRUE(menu.TrackPopupMenu(TPM_RIGHTBUTTON, 50, 50, 0, owner));
  plat::test::SetMenuWatcher(nullptr);
  EXPECT_TRUE(watched);
  Drain();
  EXPECT_EQ(owner.got, (std::vector<UINT>{7}));
  Subclasser::Detach(owner);
  Subclasser::Detach(owner);
  EXPECT_EQ(GetWindowLongPtr(owner, GWLP_WNDPROC), original);
}

// The owner and the menu go while the menu is open: the rows still paint
// and a choice reaches no one.
TEST_F(OwnerDraw, OwnerAndMenuDestroyedWhileOpen) {
  plat::test::EnsureGui();
  auto* owner = new TOwner;
  ASSERT_TRUE(owner->Create());
  HWND h = owner->GetHandle();
  Subclasser::Attach(h);
  static int record = 0;
  HMENU menu = CreatePopupMenu();
  for (UINT id : {7u, 8u}) AppendMenu(menu, MF_OWNERDRAW, id, reinterpret_cast<LPCSTR>(&record));
  plat::test::SetMenuWatcher([&](plat::test::TOpenMenu& open) {
    Subclasser::Detach(h);
    delete owner;
    DestroyMenu(menu);
    open.Highlight(0);
    int w = 0, hh = 0;
    EXPECT_FALSE(open.Grab(&w, &hh).empty());
    open.Choose(0);
  });
  TrackPopupMenu(menu, 0, 50, 50, 0, h, nullptr);
  plat::test::SetMenuWatcher(nullptr);
  EXPECT_FALSE(IsWindow(h));
  Drain();
}

}  // namespace
