// Tiny captions: a caption strip of a percentage of the normal caption
// height, without a close box.
#pragma once

#include "platform/system/win32types.h"

namespace plat {
// The height of a tiny caption of that percentage (truncated).
int TinyCaptionHeight(int percent);
// Gives a window a caption of its own height (-1: the style's caption).
void SetCaptionHeight(HWND window, int height);
}  // namespace plat
