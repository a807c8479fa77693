// Inside of the window layer: the record of each window, the handle table and
// the hooks between the queue, the windows and their Qt views. Not for use
// outside src/platform.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/user/wndproc.h"

class QWidget;

namespace plat::win {

// True for the push, check and radio button classes (BorBtn, BorCheck too).
bool IsButtonClass(HWND h);

struct ScrollState {
  int min = 0, max = 0, pos = 0, trackPos = 0;
  UINT page = 0;
  bool Needed() const { return max > min && (page == 0 || int(page) <= max - min); }
};

struct ClassRec {
  WNDCLASS cls{};
  std::string name;
};

class View;  // the Qt side of a window (window_qt.cpp)

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<ClassRec> cls;
  WNDPROC proc = nullptr;
  HWND parent = nullptr;  // WS_CHILD windows
  HWND owner = nullptr;   // owned pop-ups and overlapped windows
  std::vector<HWND> children;  // creation order
  DWORD style = 0, exStyle = 0;
  int id = 0;
  HMENU menu = nullptr;
  HINSTANCE instance = nullptr;
  std::string text;
  RECT rect{0, 0, 0, 0};  // parent's client coordinates, or screen for top-level
  bool visible = false;
  int showState = SW_SHOWNORMAL;  // SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED
  RECT restoreRect{0, 0, 0, 0};
  LONG_PTR userData = 0;
  LONG_PTR object = 0;  // the framework object of the window
  gdi::RegionData update;  // client coordinates; written through SetUpdate only
  bool erase = false;
  bool ncDirty = true;
  bool destroying = false;
  HBITMAP clientBits = nullptr;  // client area
  HBITMAP frameBits = nullptr;   // whole window; non-client drawn here
  HDC privateDc = nullptr;
  std::uint64_t shownChanges = 0;  // the client bits' changes last sent to the screen
  ScrollState hs, vs;
  SIZE lastClient{0, 0};  // client size last reported by WM_SIZE
  int captionHeight = -1;  // a caption of its own height (tiny captions); -1: by style
  std::unique_ptr<View> view;

  bool Child() const { return (style & WS_CHILD) != 0; }
  bool OwnDc() const { return cls && (cls->cls.style & CS_OWNDC); }
  Window();
  ~Window();
};

// The live window of a handle; null for stale handles.
Window* Get(HWND handle);
// Every live window, in creation order.
std::vector<HWND> AllWindows();
// Top-level windows, bottom of the z-order first.
std::vector<HWND>& ZOrder();

// Non-client thickness of a window: left, top, right, bottom insets.
RECT Insets(const Window& w);
// The client rectangle in window coordinates.
RECT ClientInWindow(const Window& w);
// Origin of the window's client area in screen coordinates.
POINT ClientOrigin(const Window& w);
// Origin of the window in screen coordinates.
POINT WindowOrigin(const Window& w);
// The rectangle of a window at (x, y) of size (cx, cy), its position kept
// within -32768..32767 and its size within 0..32767 (what WM_MOVE and
// WM_SIZE carry), so that no arithmetic on its edges overflows.
RECT PlacedRect(long long x, long long y, long long cx, long long cy);
// Shown on the screen: visible itself and all its parents.
bool Showing(const Window& w);

// The default hit test of a screen point.
int HitTest(const Window& w, POINT screen);
// Lets the user move or size a top-level window from a non-client part.
void StartSystemMoveOrSize(HWND window, int hit);
// Recomputes the client area after a non-client change (menu, scroll bars,
// caption), keeping the window rectangle; sends WM_SIZE when it changed.
void Relayout(HWND window);

// Frees the buffers and the private DC.
void ReleaseBuffers(Window& w);
// A click on a window scroll bar: sends WM_VSCROLL or WM_HSCROLL.
void ClickScrollBar(HWND window, int hit, POINT screen);
// Resizes the buffers after a geometry change.
void SyncBuffers(Window& w);
// Pushes geometry, visibility and pixels to the Qt view.
void SyncView(Window& w);
void UpdateView(Window& w);
void DestroyView(Window& w);
// Stacks the shown top-level views in the layer's z-order and gives the
// active window the window system's focus.
void SyncStacking();
// Gives a top-level window's view its text as the window system's title
// (task bars and window lists show it); the window class stays the
// program's.
void SyncTitle(Window& w);
// The window's widget, or null.
QWidget* ViewWidget(const Window& w);
// Whether a widget is the view of a layer window.
bool IsView(const QWidget& widget);
// Puts the Qt menu bar over the menu strip in step with the window's menu
// (menubar_qt.cpp).
void SyncMenuBar(Window& w);
// Alt+key on a top-level window: opens the menu-bar item whose mnemonic is
// key, or the system menu for a blank (menubar_qt.cpp); beeps when the
// window has no such item.
void OpenMenuByKey(HWND window, int key);
bool HaveGui();

// The first window (in creation order) with a paint pending, inside filter
// when one is given.
HWND FirstNeedingPaint(HWND filter);
// Sets a window's invalid region. The table keeps the windows whose region
// is not empty, so that looking for a paint on an empty queue (every pump of
// a computation's gauge) does not walk every window.
void SetUpdate(Window& w, gdi::RegionData region);
// Paints pending for the window (used by the queue and UpdateWindow).
bool NeedsPaint(const Window& w);
// Frame-buffer value of a pixel no one painted: the parent shows through.
constexpr std::uint32_t kTransparent = 0xFF000000u;
// Sends WM_NCPAINT over a transparent frame buffer.
void PaintNonClient(Window& w);
// Draws the default non-client parts into the frame buffer.
void DrawNonClient(Window& w);

// Routing of raw input when it leaves the queue: fills msg.hwnd, turns
// screen points into client ones, updates key state and the pointer.
// False when no window takes it.
bool RouteInput(MSG& msg);

// Moves the real pointer where the display allows it.
void WarpPointer(POINT screen);
// Hit test of the topmost showing window at a screen point (deepest child).
HWND WindowAt(POINT screen);

// A message the layer posts to itself when Qt moved or sized a top-level
// window; its default processing takes the widget's geometry.
constexpr UINT kSyncGeometry = 0x03F0;
void ApplyViewGeometry(HWND window);
// Asks a frame to show the hint of a command (wParam: the id).
constexpr UINT kShowHint = 0x03F1;

// Shows a stock cursor (IDC_*_ID; module cursors show as the arrow) over
// one window, or the wait cursor over all of them.
void ApplyCursor(HWND window, int stockId);

// Opens a window's system menu (the menus install it): a click on the
// system-menu box calls it with the screen point.
using SystemMenuHandler = void (*)(HWND window, POINT screen);
SystemMenuHandler& SystemMenuHook();

// Queues raw input (routed when it leaves the queue).
void QueueInput(const MSG& msg);

// Queue internals shared with the window side.
void DropMessagesOf(HWND window);
void DropTimersOf(HWND window);
// Ask Qt for waiting events now (never waits).
void PollGui();
// Waits in Qt's event loop up to ms milliseconds.
void WaitGui(int ms);

}  // namespace plat::win
