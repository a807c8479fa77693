// The layer's screen: the desktop colour, then every showing top-level
// window of the program in the layer's z-order, each with its non-client
// part and its children. Reads of the screen see this composition, so a
// hidden window yields what lies behind it.
#pragma once

#include "platform/system/win32types.h"

namespace plat {
// A new 32-bit bitmap holding the screen rectangle r (screen coordinates).
HBITMAP ComposeScreen(const RECT& r);
}  // namespace plat
