// Items of a window by id, and enabling windows. Declares no window class.
#pragma once

#include "platform/system/win32types.h"

// The first child (in creation order) with that id; null when none.
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND window);
// Enables or disables a window; returns whether it was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
BOOL IsWindow(HWND window);
