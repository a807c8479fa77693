// The program's one message queue: posted and input messages in arrival
// order, then paints of invalid windows, then timers. Declares no window
// class.
//
// A quit request (PostQuitMessage) stays pending until the outermost loop
// (one not running inside a dispatched message) asks for the next message:
// nested pumps never consume it.
#pragma once

#include <functional>

#include "platform/user/msg.h"

// Waits for the next message; FALSE when it is the quit request.
BOOL GetMessage(MSG* msg, HWND window, UINT first, UINT last);
// TRUE when a message is waiting; PM_REMOVE takes it from the queue.
BOOL PeekMessage(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
// Queues the WM_CHAR of a key-down (Windows-1251 characters).
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL WaitMessage();
DWORD GetMessageTime();
DWORD GetMessagePos();

// Timers: SetTimer replaces the window's timer of the same id. WM_TIMER is
// delivered when nothing else waits, at most one pending per timer.
typedef void (*TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC proc);
BOOL KillTimer(HWND window, UINT_PTR id);

enum : UINT { QS_KEY = 0x01, QS_MOUSEMOVE = 0x02, QS_MOUSEBUTTON = 0x04, QS_POSTMESSAGE = 0x08,
              QS_TIMER = 0x10, QS_PAINT = 0x20, QS_ALLINPUT = 0xFF };
DWORD GetQueueStatus(UINT flags);

namespace plat {
// True while a message is being dispatched or sent (a nested loop runs).
int DispatchDepth();
// Whether a quit request is pending, and its exit code.
bool QuitPending(int* exitCode = nullptr);
// Gives the windows a look at a message before it is translated and
// dispatched (dialog keys, accelerators); true when one of them took it.
// The window layer installs the hook.
bool PreTranslate(MSG& msg);
void SetPreTranslateHook(bool (*hook)(MSG&));
// A modal loop of the layer: gets, pre-translates, translates and dispatches messages until
// done() is true. done() is looked at after every message, after the idle step and whenever
// Qt has run, so a Qt handler that ends the loop need queue nothing. A quit request stays
// pending for the outermost loop.
void ModalLoop(const std::function<bool()>& done);
// Called whenever a loop finds the queue empty (command enablers of bars).
void SetIdleHook(std::function<void()> hook);

namespace test {
// Queues synthetic input as if it came from the user. Mouse messages carry
// the point in screen coordinates in pt and the button and key state of
// their MK_* flags in wParam; they go to the capture window or the window
// under the point when they leave the queue. Key messages (WM_KEYDOWN,
// WM_KEYUP, WM_SYSKEYDOWN, WM_CHAR) go to the focus window.
void PostInput(UINT message, WPARAM wParam, POINT pt = {0, 0});
// Drops every queued message, timer and pending quit and returns the queue
// to its starting state (between tests).
void ResetQueue();
// What the loops did since the counts were last zeroed: paints (WM_PAINT
// messages taken and repaints of windows on the screen) and wake-ups
// (waits for events that ended).
struct LoopCounts {
  int paints = 0, wakeups = 0;
};
LoopCounts& Counts();
}  // namespace test
}  // namespace plat
