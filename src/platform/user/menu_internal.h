// Inside of the menu layer: the records behind menu handles, read by the
// code that shows menus. Not for use outside src/platform.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/user/menu.h"

class QAction;
class QMenu;
class QString;

namespace plat::menu {

struct Item {
  UINT flags = 0;      // the MF_ item flags
  UINT_PTR id = 0;     // the command; a sub-menu's handle with MF_POPUP
  std::string text;    // cp1251; '&' marks the mnemonic, '\b' the shortcut
  ULONG_PTR data = 0;  // owner-drawn and bitmap items
  HMENU sub = nullptr;
};

struct Menu {
  bool popup = false;
  std::vector<Item> items;
};

// The record of a live handle, or null.
Menu* Get(HMENU handle);

// Before a pop-up opens: WM_INITMENUPOPUP to the owner (index: the item's
// position in its parent; system: the window's system menu), then, except
// for the system menu, the owner's command enablers.
void PrepareToShow(HMENU menu, HWND owner, int index, bool system);
// Tells the owner that the menu closed (WM_MENUSELECT with 0xFFFF flags).
void NotifyClosed(HWND owner);

// An item's text as Qt shows it: '&' stays the mnemonic, the shortcut
// after '\b' goes behind a tab.
QString ShownText(const std::string& text);
// Gives a Qt row the state of item position of menu: its position as data,
// enabled or not, and WM_MENUSELECT to the owner when it is highlighted (a
// bar's own items only while one of its menus is open).
void BindItem(QAction& a, HMENU menu, int position, HWND owner, bool inBar);
// Fills a Qt menu with the items of menu (sub-menus included). A chosen
// item calls choose with its id; a highlighted one sends the owner
// WM_MENUSELECT; owner-drawn items are measured and drawn by the owner's
// window procedure. Clears what the menu held before.
void FillQMenu(QMenu& q, HMENU menu, HWND owner, std::function<void(UINT)> choose);
// Shows menu at the screen point under the layer's modal loop (or asks the
// test chooser); the chosen id, or 0.
UINT RunPopup(HMENU menu, int x, int y, HWND owner);
// Gives an open menu to the test watcher, when one is set.
void Watch(QMenu& q, HMENU menu);

}  // namespace plat::menu
