// Inside of the menu layer: the records behind menu handles, read by the
// code that shows menus. Not for use outside src/platform.
#pragma once

#include <string>
#include <vector>

#include "platform/menu.h"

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

}  // namespace plat::menu
