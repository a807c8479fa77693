#pragma once
// The codec dialog behind AVISaveOptions.

#include "platform/avi.h"

namespace plat::avi {

// Runs the layer's codec dialog (a modal dialog owned by owner, or by no
// window) on options: it starts from them when they carry
// AVICOMPRESSF_VALID, else from uncompressed frames at quality 75. OK writes
// the choice back (handler, quality, AVICOMPRESSF_VALID) and gives TRUE;
// Cancel leaves the options as they were and gives FALSE.
BOOL RunCodecDialog(HWND owner, AVICOMPRESSOPTIONS& options);

}  // namespace plat::avi
