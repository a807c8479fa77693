// Owner-drawn items: the measure and draw requests a menu (or control)
// sends to its owner, and the layer's calls that send them for a menu item
// through the owner's current window procedure, so that a subclass sees
// them first.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/user/menu.h"

enum : UINT { WM_DRAWITEM = 0x002B, WM_MEASUREITEM = 0x002C };
enum : UINT { ODT_MENU = 1, ODT_LISTBOX = 2, ODT_COMBOBOX = 3, ODT_BUTTON = 4, ODT_STATIC = 5 };
enum : UINT { ODA_DRAWENTIRE = 0x0001, ODA_SELECT = 0x0002, ODA_FOCUS = 0x0004 };
enum : UINT {
  ODS_SELECTED = 0x0001, ODS_GRAYED = 0x0002, ODS_DISABLED = 0x0004, ODS_CHECKED = 0x0008,
  ODS_FOCUS = 0x0010
};

struct MEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  ULONG_PTR itemData;
};

struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;  // the HMENU for a menu item
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
};

namespace plat {

// Asks owner for the size of item position of menu (WM_MEASUREITEM,
// ODT_MENU); false when the owner did not answer (result 0).
bool MeasureMenuItem(HWND owner, HMENU menu, int position, SIZE* size);

// Asks owner to draw item position of menu into dc at rect (WM_DRAWITEM,
// ODT_MENU); the state comes from the item's flags and selected.
bool DrawMenuItem(HWND owner, HMENU menu, int position, bool selected, UINT action, HDC dc,
                  const RECT& rect);

}  // namespace plat
