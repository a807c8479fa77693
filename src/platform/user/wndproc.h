// Windows by handle: window classes, creation and destruction, the window
// procedure slot, styles, text, the window tree, showing and enabling.
// Numeric values are the Win32 ones.
#pragma once

#include <cstddef>

#include "platform/user/cursor.h"
#include "platform/user/dlgitem.h"
#include "platform/user/msg.h"

// Wide enough for a pointer, as the window slots carry handles and procedures as well as numbers.
typedef INT_PTR LONG_PTR;

// Window styles.
enum : DWORD {
  // WS_OVERLAPPED is zero, so it cannot be tested with &; it is what remains when neither WS_POPUP
  // nor WS_CHILD is set.
  WS_OVERLAPPED = 0x00000000, WS_POPUP = 0x80000000, WS_CHILD = 0x40000000,
  WS_MINIMIZE = 0x20000000, WS_VISIBLE = 0x10000000, WS_DISABLED = 0x08000000,
  WS_CLIPSIBLINGS = 0x04000000, WS_CLIPCHILDREN = 0x02000000, WS_MAXIMIZE = 0x01000000,
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so a test must compare both bits: (style &
  // WS_CAPTION) == WS_CAPTION. A plain non-zero check would also accept a window with only a
  // border.
  WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_DLGFRAME = 0x00400000,
  WS_VSCROLL = 0x00200000, WS_HSCROLL = 0x00100000, WS_SYSMENU = 0x00080000,
  WS_THICKFRAME = 0x00040000, WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000,
  // These two share their bits with WS_GROUP and WS_TABSTOP. Which meaning applies depends on the
  // window: the boxes on a top-level one with a caption, the others on dialog controls.
  WS_MINIMIZEBOX = 0x00020000, WS_MAXIMIZEBOX = 0x00010000,
  WS_TILED = WS_OVERLAPPED, WS_ICONIC = WS_MINIMIZE, WS_SIZEBOX = WS_THICKFRAME,
  WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                        WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
  WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU,
  WS_CHILDWINDOW = WS_CHILD
};
enum : DWORD {
  WS_EX_DLGMODALFRAME = 0x00000001, WS_EX_NOPARENTNOTIFY = 0x00000004,
  WS_EX_TOPMOST = 0x00000008, WS_EX_TRANSPARENT = 0x00000020,
  WS_EX_TOOLWINDOW = 0x00000080, WS_EX_WINDOWEDGE = 0x00000100,
  WS_EX_CLIENTEDGE = 0x00000200, WS_EX_STATICEDGE = 0x00020000,
  WS_EX_NOACTIVATE = 0x08000000
};

// Class styles.
enum : UINT {
  CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002, CS_DBLCLKS = 0x0008, CS_OWNDC = 0x0020,
  CS_CLASSDC = 0x0040, CS_PARENTDC = 0x0080, CS_NOCLOSE = 0x0200, CS_SAVEBITS = 0x0800,
  CS_GLOBALCLASS = 0x4000
};

typedef void* HICON;
typedef void* HMENU;

struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;  // a brush, or (COLOR_* + 1)
  LPCSTR lpszMenuName;
  // A string, or an integer atom below 0x10000. RegisterClass copies the text, so the caller may
  // free it.
  LPCSTR lpszClassName;
};
typedef WNDCLASS WNDCLASSA;

struct CREATESTRUCT {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  // Height comes before width and y before x; positional initialisers have to follow this order.
  int cy, cx, y, x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

// The lowest int, which no sensible coordinate uses. CreateWindowEx looks for it in x and in the
// width only, and each then settles its partner too.
constexpr int CW_USEDEFAULT = int(0x80000000);

// FALSE when the name is already registered, compared without case.
BOOL RegisterClass(const WNDCLASS* cls);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR name, WNDCLASS* out);
// menu: the menu handle of a top-level window, the id of a child.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x,
                    int y, int w, int h, HWND parent, HMENU menu, HINSTANCE instance,
                    LPVOID param);
HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int w, int h,
                  HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// TRUE also for a window that is already being destroyed; FALSE only when the handle is unknown.
BOOL DestroyWindow(HWND window);
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam,
                       LPARAM lParam);

// Window and class indexes overlap: -12 is GWLP_ID for a window but GCLP_HCURSOR for a class, so
// each must go to its own family of functions.
enum : int {
  GWLP_WNDPROC = -4, GWLP_HINSTANCE = -6, GWLP_HWNDPARENT = -8, GWLP_ID = -12,
  GWL_STYLE = -16, GWL_EXSTYLE = -20, GWLP_USERDATA = -21,
  GCLP_HCURSOR = -12, GCLP_HBRBACKGROUND = -10, GCL_STYLE = -26
};
LONG_PTR GetWindowLongPtr(HWND window, int index);
LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value);
LONG GetWindowLong(HWND window, int index);
LONG SetWindowLong(HWND window, int index, LONG value);
LONG_PTR GetClassLongPtr(HWND window, int index);
LONG_PTR SetClassLongPtr(HWND window, int index, LONG_PTR value);
int GetClassName(HWND window, LPSTR out, int size);

BOOL SetWindowText(HWND window, LPCSTR text);
// size includes the terminating zero; the result is the number of characters copied without it.
int GetWindowText(HWND window, LPSTR out, int size);
int GetWindowTextLength(HWND window);

// The tree: children in creation order.
enum : UINT {
  // Among top-level windows, first means topmost and next means the one below.
  GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_OWNER = 4,
  GW_CHILD = 5
};
HWND GetParent(HWND window);  // the parent of a child, the owner of a pop-up
HWND SetParent(HWND window, HWND parent);
HWND GetWindow(HWND window, UINT relation);
HWND GetTopWindow(HWND window);
// True at any depth, not only for direct children.
BOOL IsChild(HWND parent, HWND window);
HWND GetDesktopWindow();

enum : int {
  SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_NORMAL = 1, SW_SHOWMINIMIZED = 2,
  SW_SHOWMAXIMIZED = 3, SW_MAXIMIZE = 3, SW_SHOWNOACTIVATE = 4, SW_SHOW = 5,
  SW_MINIMIZE = 6, SW_SHOWMINNOACTIVE = 7, SW_SHOWNA = 8, SW_RESTORE = 9,
  SW_SHOWDEFAULT = 10
};
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);
HMENU GetMenu(HWND window);
// FALSE for a child window, whose menu argument was an id.
BOOL SetMenu(HWND window, HMENU menu);
BOOL DrawMenuBar(HWND window);
