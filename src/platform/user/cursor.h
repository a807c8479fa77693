// Mouse cursors and icons: stock ones and those of the modules' resources
// (images with a hot spot), the shown cursor, the pointer position.
// Declares no window class.
#pragma once

#include "platform/system/win32types.h"

namespace plat::res {
struct Image;
}

typedef void* HCURSOR;
typedef void* HICON;

// Stock cursor names (MAKEINTRESOURCE values).
enum : int {
  IDC_ARROW_ID = 32512, IDC_IBEAM_ID = 32513, IDC_WAIT_ID = 32514, IDC_CROSS_ID = 32515,
  IDC_UPARROW_ID = 32516, IDC_SIZENWSE_ID = 32642, IDC_SIZENESW_ID = 32643,
  IDC_SIZEWE_ID = 32644, IDC_SIZENS_ID = 32645, IDC_SIZEALL_ID = 32646,
  IDC_NO_ID = 32648, IDC_APPSTARTING_ID = 32650
};
#define IDC_ARROW (reinterpret_cast<LPCSTR>(UINT_PTR(IDC_ARROW_ID)))
#define IDC_IBEAM (reinterpret_cast<LPCSTR>(UINT_PTR(IDC_IBEAM_ID)))
#define IDC_WAIT (reinterpret_cast<LPCSTR>(UINT_PTR(IDC_WAIT_ID)))
#define IDC_CROSS (reinterpret_cast<LPCSTR>(UINT_PTR(IDC_CROSS_ID)))
#define IDC_UPARROW (reinterpret_cast<LPCSTR>(UINT_PTR(IDC_UPARROW_ID)))
#define IDC_SIZENWSE (reinterpret_cast<LPCSTR>(UINT_PTR(IDC_SIZENWSE_ID)))
#define IDC_SIZENESW (reinterpret_cast<LPCSTR>(UINT_PTR(IDC_SIZENESW_ID)))
#define IDC_SIZEWE (reinterpret_cast<LPCSTR>(UINT_PTR(IDC_SIZEWE_ID)))
#define IDC_SIZENS (reinterpret_cast<LPCSTR>(UINT_PTR(IDC_SIZENS_ID)))
#define IDC_SIZEALL (reinterpret_cast<LPCSTR>(UINT_PTR(IDC_SIZEALL_ID)))
#define IDC_NO (reinterpret_cast<LPCSTR>(UINT_PTR(IDC_NO_ID)))
#define IDC_APPSTARTING (reinterpret_cast<LPCSTR>(UINT_PTR(IDC_APPSTARTING_ID)))

// Stock icon names.
enum : int {
  IDI_APPLICATION_ID = 32512, IDI_HAND_ID = 32513, IDI_QUESTION_ID = 32514,
  IDI_EXCLAMATION_ID = 32515, IDI_ASTERISK_ID = 32516, IDI_WINLOGO_ID = 32517
};
#define IDI_APPLICATION (reinterpret_cast<LPCSTR>(UINT_PTR(IDI_APPLICATION_ID)))
#define IDI_HAND (reinterpret_cast<LPCSTR>(UINT_PTR(IDI_HAND_ID)))
#define IDI_QUESTION (reinterpret_cast<LPCSTR>(UINT_PTR(IDI_QUESTION_ID)))
#define IDI_EXCLAMATION (reinterpret_cast<LPCSTR>(UINT_PTR(IDI_EXCLAMATION_ID)))
#define IDI_ASTERISK (reinterpret_cast<LPCSTR>(UINT_PTR(IDI_ASTERISK_ID)))
#define IDI_WINLOGO (reinterpret_cast<LPCSTR>(UINT_PTR(IDI_WINLOGO_ID)))

// instance null and a stock id: the stock cursor; otherwise the CURSOR
// resource of that module (null: the application's), by name (without
// case) or by MAKEINTRESOURCE id. Null when there is no such cursor. The
// handles are shared: loading twice gives the same one.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
// The same for icons (ICON resources, stock IDI_*).
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
// Shared handles stay valid; these only say whether the handle is known.
BOOL DestroyCursor(HCURSOR cursor);
BOOL DestroyIcon(HICON icon);
// Draws an icon's or cursor's image with its top-left at (x, y): painted
// pixels replace, inverting pixels invert, transparent ones leave the DC.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// Shows the cursor; returns the one shown before.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
int ShowCursor(BOOL show);

// The pointer position in screen coordinates.
BOOL GetCursorPos(POINT* out);
BOOL SetCursorPos(int x, int y);

namespace plat {
// The stock id of a cursor handle (IDC_*_ID), or 0 for a module cursor.
int StockCursorId(HCURSOR cursor);
// Registers a module cursor without an image under a name or a
// MAKEINTRESOURCE id, for a module whose resources lack it; LoadCursor then
// finds it (it shows as the arrow). A resource cursor of that name wins.
HCURSOR RegisterModuleCursor(HINSTANCE instance, LPCSTR name);
// The resource image of a cursor or icon handle (pixels and hot spot), or
// null for stock ones.
const res::Image* CursorImage(HCURSOR cursor);
// The cursor shown now over the program's windows.
HCURSOR ShownCursor();
}  // namespace plat

namespace plat::test {
// The cursor a window's widget shows: whether it is an image cursor, and
// its hot spot and size. False without a widget.
struct WidgetCursor {
  bool image = false;
  int hotX = 0, hotY = 0, width = 0, height = 0;
};
bool WidgetCursorOf(HWND window, WidgetCursor* out);
}  // namespace plat::test
