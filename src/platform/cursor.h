// Mouse cursors: stock and named cursors, the shown cursor, the pointer
// position. Declares no window class.
#pragma once

#include "platform/win32types.h"

typedef void* HCURSOR;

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

// instance null: a stock cursor; otherwise a cursor of that module, by name
// or by MAKEINTRESOURCE id. Null when there is no such cursor.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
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
// Registers a module cursor under a name or a MAKEINTRESOURCE id (the
// resources add theirs); LoadCursor then finds it.
HCURSOR RegisterModuleCursor(HINSTANCE instance, LPCSTR name);
// The cursor shown now over the program's windows.
HCURSOR ShownCursor();
}  // namespace plat
