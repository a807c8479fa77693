// Keyboard and mouse state: the key-state table, focus, activation, capture
// and the caret.
#pragma once

#include "platform/user/msg.h"

// 256 entries; bit 0x80 down, bit 0x01 toggled. Updated as key and mouse
// messages leave the queue.
SHORT GetKeyState(int virtualKey);
SHORT GetAsyncKeyState(int virtualKey);
BOOL GetKeyboardState(BYTE* state);
BOOL SetKeyboardState(const BYTE* state);

HWND SetFocus(HWND window);
HWND GetFocus();
HWND GetActiveWindow();
HWND SetActiveWindow(HWND window);
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND window);

// The capture window gets all mouse input, in its client coordinates.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

// A caret for custom windows; Show/Hide are counted.
BOOL CreateCaret(HWND window, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* out);
BOOL ShowCaret(HWND window);
BOOL HideCaret(HWND window);

UINT GetDoubleClickTime();

namespace plat {
// Updates the key-state table and the pointer from a message leaving the queue.
void NoteKeyMessage(const MSG& msg);
// The caret's show count (shown when above 0).
int CaretShowCount();
// Called by the window side when a window dies.
void ForgetInputOf(HWND window);
}  // namespace plat
