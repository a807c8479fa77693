/*
 * Looks up accelerator tables and turns a matching key message into a WM_COMMAND that is sent, not
 * posted, so its handler has run before the caller hears TRUE.
 */
#include "platform/user/accel.h"

#include "platform/user/input.h"
#include "platform/user/queue.h"
#include "platform/user/wndproc.h"

HACCEL LoadAccelerators(HINSTANCE module, LPCSTR name) {
  return plat::res::FindAccelerators(module, TResId(name));
}

// The tables are the resources' own constant data: nothing to free.
BOOL DestroyAcceleratorTable(HACCEL table) { return table != nullptr; }

int TranslateAccelerator(HWND window, HACCEL table, MSG* msg) {
  if (!table || !msg || !IsWindow(window)) return FALSE;
  UINT m = msg->message;
  bool character = m == WM_CHAR || m == WM_SYSCHAR;
  if (!character && m != WM_KEYDOWN && m != WM_SYSKEYDOWN) return FALSE;
  // Alt counts as held by the key state or, for system messages, by bit 29 of lParam, the Alt flag
  // that travels with the message.
  bool alt = GetKeyState(VK_MENU) < 0 || ((m == WM_SYSKEYDOWN || m == WM_SYSCHAR) &&
                                          (msg->lParam & (LPARAM(1) << 29)));
  const auto* accel = static_cast<const plat::res::AccelTable*>(table);
  int command = plat::res::MatchAccelerator(*accel, character, unsigned(msg->wParam),
                                            GetKeyState(VK_SHIFT) < 0,
                                            GetKeyState(VK_CONTROL) < 0, alt);
  // Only negative means no match; command 0 is valid.
  if (command < 0) return FALSE;
  SendMessage(window, WM_COMMAND, MAKEWPARAM(WORD(command), 1), 0);
  return TRUE;
}
