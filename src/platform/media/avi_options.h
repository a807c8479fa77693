#pragma once
// The codec dialog behind AVISaveOptions.

#include <functional>

#include "platform/media/avi.h"

namespace plat::avi {

// Runs the layer's codec dialog (a modal dialog owned by owner, or by no
// window) on options: it starts from them when they carry
// AVICOMPRESSF_VALID, else from uncompressed frames at quality 75. OK writes
// the choice back (handler, quality, AVICOMPRESSF_VALID) and gives TRUE;
// Cancel leaves the options as they were and gives FALSE.
// Where no person can answer (offscreen) and no test driver is set, it
// stops the program at once instead of waiting.
BOOL RunCodecDialog(HWND owner, AVICOMPRESSOPTIONS& options);

}  // namespace plat::avi

namespace plat::test {
// Drives the real codec dialog: called once it is up, with its window, to
// queue input for it or work its controls. An empty function removes it.
void SetCodecDialogDriver(std::function<void(HWND dialog)> driver);
}  // namespace plat::test
