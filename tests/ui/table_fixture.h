// Tables inside a plain test dialog (TABLETEST of table_test.krc: a hidden
// placeholder 12075), offscreen, with the 8-point "MS Sans Serif" cell font;
// message boxes, beeps and pop-up menus are answered or recorded.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/controls/dialog.h"
#include "support/golden.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/msgbox.h"
#include "platform/user/queue.h"
#include "platform/user/resource.h"
#include "support/pump.h"
#include "ui/table/cell_edit.h"
#include "ui/table/direct_table.h"

extern const plat::res::Table tableTestResources;

constexpr int kPlaceholder = 12075;

inline TFont* CellFont() { return new TFont("MS Sans Serif", -11); }

// What paint draws into a memory DC of width x height filled with backdrop.
inline golden::Image Painted(int width, int height, COLORREF backdrop, const std::function<void(TDC&)>& paint) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  TDC dc(CreateCompatibleDC(nullptr), true);
  HGDIOBJ old = SelectObject(dc, bitmap);
  TRect all(0, 0, width, height);
  HBRUSH brush = CreateSolidBrush(backdrop);
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  paint(dc);
  golden::Image image = golden::FromDC(dc);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  return image;
}

class TableTest : public ::testing::Test {
 public:
  void SetUp() override {
    plat::test::ResetQueue();
    plat::RegisterResources(tableTestResources);
    plat::test::SetMessageBoxAnswerer([this](const plat::MessageBoxCall& call) {
      boxes.push_back(call);
      return IDOK;
    });
    plat::test::SetMenuChooser([this](HMENU menu) { return Choose(menu); });
    owner.Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    owner.Attr.X = 20;
    owner.Attr.Y = 20;
    owner.Attr.W = 500;
    owner.Attr.H = 400;
    ASSERT_TRUE(owner.Create());
    dialog = new TDialog(&owner, "TABLETEST");
    ASSERT_TRUE(dialog->Create());
    dialog->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    if (dialog && dialog->IsWindow()) dialog->Destroy();
    delete dialog;
    dialog = nullptr;
    plat::test::SetMenuChooser(nullptr);
    plat::test::SetMessageBoxAnswerer(nullptr);
    BYTE none[256] = {};
    SetKeyboardState(none);
    plat::test::ResetQueue();
  }

  // A created table of type T over the placeholder.
  template <class T, class... A>
  T* Make(A... args) {
    T* t = new T(dialog, kPlaceholder, args..., CellFont());
    EXPECT_TRUE(t->Create());
    Drain();
    return t;
  }

  static void Drain() { testpump::Drain(); }

  // The window as the screen shows it.
  static golden::Image Screen(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return golden::FromScreen(r);
  }

  std::size_t Beeps() const { return plat::BeepLog().size(); }

  // Keys to the focus window, with Ctrl and Shift held as given.
  static void Key(UINT vk, bool ctrl = false, bool shift = false) {
    BYTE state[256] = {};
    if (ctrl) state[VK_CONTROL] = 0x80;
    if (shift) state[VK_SHIFT] = 0x80;
    SetKeyboardState(state);
    SendMessage(GetFocus(), WM_KEYDOWN, vk, 0);
    BYTE none[256] = {};
    SetKeyboardState(none);
  }
  static void Type(const char* text) {
    for (const char* p = text; *p; ++p) SendMessage(GetFocus(), WM_CHAR, static_cast<unsigned char>(*p), 0);
  }

  // The menu chooser's answer: the item given in `choice`, recording the
  // ids and grey states of the items shown.
  UINT Choose(HMENU menu) {
    shownIds.clear();
    shownGrey.clear();
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      UINT id = GetMenuItemID(menu, i);
      if (id == 0 || id == UINT(-1)) continue;
      shownIds.push_back(id);
      shownGrey.push_back((GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_GRAYED) != 0);
    }
    return choice;
  }

  TWindow owner{nullptr, "owner"};
  TDialog* dialog = nullptr;
  std::vector<plat::MessageBoxCall> boxes;
  UINT choice = 0;
  std::vector<UINT> shownIds;
  std::vector<bool> shownGrey;
};

// A table window that records the grid's hooks.
class THookTable : public TTableWindow {
 public:
  using TTableWindow::TTableWindow;
  struct Call {
    std::string hook;
    TCellPos cell;
    UINT key = 0;
    TCellPos gridCell;  // the grid's current cell during the call
  };
  void Note(const char* hook, const TCellPos* cell, UINT key = 0) {
    calls.push_back(Call{hook, cell ? *cell : TCellPos{-1, -1}, key,
                         GetGrid() ? GetGrid()->GetCurrentCell() : TCellPos{}});
  }
  void CellModified() override { Note("modified", nullptr); }
  void CellClicked(TCellPos* c) override { Note("clicked", c); }
  void ShowCellMenu(TCellPos* c) override {
    Note("menu", c);
    if (editMenu) TTableWindow::ShowCellMenu(c);
  }
  void CellDoubleClicked(TCellPos* c) override { Note("double", c); }
  void CellKeyDown(UINT key, TCellPos* c) override { Note("key", c, key); }
  void CurrentCellChanged(TCellPos* c) override { Note("changed", c); }
  void GetCellColors(int column, int row, const char* text, COLORREF* t, COLORREF* b) override {
    painted.push_back(TCellPos{column, row});
    if (colors) colors(column, row, text, t, b);
  }
  std::vector<std::string> Hooks() const {
    std::vector<std::string> out;
    for (const Call& c : calls) out.push_back(c.hook);
    return out;
  }
  std::vector<Call> calls;
  std::vector<TCellPos> painted;
  std::function<void(int, int, const char*, COLORREF*, COLORREF*)> colors;
  bool editMenu = false;
};
