/*
 * Each call packs one menu item's id, data and, for drawing, its state into a request structure on
 * the stack and sends it synchronously to the owner. Sizes come back through that same structure,
 * so the owner must not keep its address after answering.
 */
#include "platform/user/ownerdraw.h"

#include "platform/user/queue.h"

namespace plat {

bool MeasureMenuItem(HWND owner, HMENU menu, int position, SIZE* size) {
  UINT state = GetMenuState(menu, UINT(position), MF_BYPOSITION);
  if (state == UINT(-1) || !size) return false;
  MEASUREITEMSTRUCT mi{ODT_MENU, 0, GetMenuItemID(menu, position), 0, 0,
                       GetMenuItemData(menu, UINT(position), MF_BYPOSITION)};
  LRESULT answered = SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mi));
  // Copied even when the answer is 0; both stay 0 unless the owner wrote them.
  size->cx = LONG(mi.itemWidth);
  size->cy = LONG(mi.itemHeight);
  return answered != 0;
}

bool DrawMenuItem(HWND owner, HMENU menu, int position, bool selected, UINT action, HDC dc,
                  const RECT& rect) {
  UINT flags = GetMenuState(menu, UINT(position), MF_BYPOSITION);
  if (flags == UINT(-1)) return false;
  // A selected, grayed and checked item gives 1 | 2 | 8 = 0xB.
  UINT state = (selected ? ODS_SELECTED : 0u) | ((flags & MF_GRAYED) ? ODS_GRAYED : 0u) |
               ((flags & MF_DISABLED) ? ODS_DISABLED : 0u) |
               ((flags & MF_CHECKED) ? ODS_CHECKED : 0u);
  DRAWITEMSTRUCT di{ODT_MENU, 0, GetMenuItemID(menu, position), action, state,
                    reinterpret_cast<HWND>(menu), dc, rect,
                    GetMenuItemData(menu, UINT(position), MF_BYPOSITION)};
  return SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&di)) != 0;
}

}  // namespace plat
