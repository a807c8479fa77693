// The Qt side of the cursors (cursor_qt.cpp).
#pragma once

#include "platform/system/win32types.h"
#include "platform/user/restable.h"

namespace plat::cursor {
// Shows a resource cursor image on the window's widget (nothing headless).
void ShowImage(HWND window, const res::Image& image);
}  // namespace plat::cursor
