// The layer's screen: the desktop colour, then every showing top-level
// window of the program in the layer's z-order, each with its non-client
// part and its children. Reads of the screen see this composition, so a
// hidden window yields what lies behind it.
#pragma once

#include <string>
#include <vector>

#include "platform/system/win32types.h"

namespace plat {
// A new 32-bit bitmap holding the screen rectangle r (screen coordinates).
HBITMAP ComposeScreen(const RECT& r);

namespace test {
// What the display really shows of the screen rectangle r, grabbed from the
// window system, as a bitmap like ComposeScreen's; null without a widget
// application.
HBITMAP GrabScreen(const RECT& r);

// A window that Qt draws itself, not the layer: a menu bar, an open menu, a
// message box, a Qt dialog. Rectangles are in screen coordinates.
struct TQtText {
  std::string text;  // UTF-8, as shown
  RECT rect;
};
struct TQtDrawn {
  RECT rect;    // what Qt draws
  RECT covers;  // with the window manager's frame around a top-level one
  std::vector<TQtText> texts;  // menu items, labels, buttons, in Qt's order
  HBITMAP picture;  // Qt's own rendering of it; the caller deletes it
  HWND owner;       // a menu bar's window, which stacks it; null for Qt's own
};
// Every one that shows now: menu bars of the layer's windows first, then
// Qt's top-level windows bottom to top. A menu bar lies in its window's
// place in the z-order: the windows above that one cover it.
std::vector<TQtDrawn> QtDrawnWindows();
}  // namespace test
}  // namespace plat
