// Accelerator tables from the resources and their translation: a key
// stroke that matches an entry becomes WM_COMMAND (command, code 1, no
// control handle) to the window.
#pragma once

#include "platform/user/msg.h"
#include "platform/user/resource.h"

typedef const void* HACCEL;

// The module's table (null module: the application's), or null.
HACCEL LoadAccelerators(HINSTANCE module, LPCSTR name);
BOOL DestroyAcceleratorTable(HACCEL table);
// Sends the command of the entry that msg (WM_KEYDOWN, WM_SYSKEYDOWN,
// WM_CHAR, WM_SYSCHAR) matches, with the Shift, Ctrl and Alt held now.
// TRUE when it matched.
int TranslateAccelerator(HWND window, HACCEL table, MSG* msg);

// A frame's table, translated in the loops for its window.
class TAccelerators {
 public:
  TAccelerators() = default;
  TAccelerators(HINSTANCE module, TResId name) : table_(LoadAccelerators(module, name)) {}
  bool IsOK() const { return table_ != nullptr; }
  operator HACCEL() const { return table_; }
  bool Translate(HWND window, MSG& msg) const {
    return table_ && TranslateAccelerator(window, table_, &msg) != 0;
  }

 private:
  HACCEL table_ = nullptr;
};
