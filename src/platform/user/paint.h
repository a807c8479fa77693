// Painting windows: invalid regions, WM_PAINT, window DCs and private DCs.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/user/wndproc.h"

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);  // null: all
BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL ValidateRgn(HWND window, HRGN region);
// Paints at once when the window has an invalid part.
BOOL UpdateWindow(HWND window);
// The invalid part's box: the private DC's logical coordinates for a
// CS_OWNDC window, client coordinates otherwise.
BOOL GetUpdateRect(HWND window, RECT* out, BOOL erase);
int GetUpdateRgn(HWND window, HRGN region, BOOL erase);

HDC BeginPaint(HWND window, PAINTSTRUCT* ps);
BOOL EndPaint(HWND window, const PAINTSTRUCT* ps);
HDC GetDC(HWND window);        // client area
HDC GetWindowDC(HWND window);  // whole window, non-client included
int ReleaseDC(HWND window, HDC dc);

enum : UINT {
  RDW_INVALIDATE = 0x0001, RDW_INTERNALPAINT = 0x0002, RDW_ERASE = 0x0004,
  RDW_VALIDATE = 0x0008, RDW_NOINTERNALPAINT = 0x0010, RDW_NOERASE = 0x0020,
  RDW_NOCHILDREN = 0x0040, RDW_ALLCHILDREN = 0x0080, RDW_UPDATENOW = 0x0100,
  RDW_ERASENOW = 0x0200, RDW_FRAME = 0x0400, RDW_NOFRAME = 0x0800
};
BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags);

namespace plat {
// Shows the window's pixels on the display now, before the program returns
// to its message loop: its widget is painted synchronously and the window
// system's map and expose events are handled, without taking input or
// dispatching any message of the layer's queue. Offscreen or headless it
// returns at once.
void FlushToScreen(HWND window);
}  // namespace plat

// Scrolls the client pixels and invalidates the uncovered strip.
BOOL ScrollWindow(HWND window, int dx, int dy, const RECT* rect, const RECT* clip);
