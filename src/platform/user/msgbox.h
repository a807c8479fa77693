// Message boxes and beeps. A test answers every box through the answerer;
// without one, a box where no person can answer (offscreen, no display)
// stops the program at once instead of waiting.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/system/win32types.h"

enum : UINT {
  MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5, MB_TYPEMASK = 0xF,
  MB_ICONHAND = 0x10, MB_ICONSTOP = 0x10, MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40,
  MB_ICONINFORMATION = 0x40, MB_ICONMASK = 0xF0,
  MB_DEFBUTTON1 = 0x000, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200, MB_DEFMASK = 0xF00,
  MB_APPLMODAL = 0x0000, MB_SYSTEMMODAL = 0x1000, MB_TASKMODAL = 0x2000,
  MB_SETFOREGROUND = 0x10000, MB_TOPMOST = 0x40000
};
enum : int {
  IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7
};
constexpr UINT MB_SIMPLEBEEP = 0xFFFFFFFFu;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL MessageBeep(UINT type);

namespace plat {

// One box as the program asked for it.
struct MessageBoxCall {
  HWND owner = nullptr;
  std::string text;         // the program's bytes
  std::string caption;
  std::string shownText;    // as shown (UTF-8)
  std::string shownCaption;
  UINT flags = 0;
};

// Beeps so far, with their types (oldest first).
const std::vector<UINT>& BeepLog();

namespace test {
// fn gets every box and returns the button pressed; empty: no answerer.
void SetMessageBoxAnswerer(std::function<int(const MessageBoxCall&)> fn);
}  // namespace test
}  // namespace plat
