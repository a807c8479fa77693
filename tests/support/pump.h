// Runs the messages waiting in the platform queue, as a test does between
// its steps to let posted commands, input, paints and due timers happen.
//
//   testpump::Drain();          // windows see each message as it is
//   testpump::DrainLikeALoop(); // dialog keys and accelerators act first
//
// A quit request met here needs no care: it has no window, so dispatching
// it does nothing.
#pragma once

#include "platform/user/queue.h"

namespace testpump {

namespace detail {
inline void Dispatch(bool preTranslate) {
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (preTranslate && plat::PreTranslate(m)) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}
}  // namespace detail

// Dispatches everything waiting, paints and due timers included. No window
// looks at a message before its target does, so a test of one window's own
// handling of keys and commands sees only that.
inline void Drain() { detail::Dispatch(false); }

// Dispatches everything waiting the way the program's loops do: each
// message is first offered to PreTranslate, so Tab, Enter, Esc and
// mnemonics work in dialogs and accelerators turn keys into commands.
inline void DrainLikeALoop() { detail::Dispatch(true); }

// Takes out, undispatched, everything waiting for window; whether the
// command id was among it. For tests that a command was posted, without
// running it.
inline bool TakeAllFindCommand(HWND window, UINT id) {
  MSG m;
  bool found = false;
  while (PeekMessage(&m, window, 0, 0, PM_REMOVE))
    found = found || (m.message == WM_COMMAND && LOWORD(m.wParam) == id);
  return found;
}

}  // namespace testpump
