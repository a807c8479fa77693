#pragma once
// Small helpers of the dialogs and text reports: one font for every control
// of a dialog, centred texts and rule lines of fixed-width reports, and an
// ascending sort of a list of doubles.

#include <string>

#include "core/mem.h"
#include "core/str.h"
#include "platform/system/win32types.h"

// Sends WM_SETFONT (no redraw) to every child of window, at any depth: the
// children get font (the stock ANSI_VAR_FONT when null), deeper descendants
// the stock font. 0 for no window, else the result of the last recursive
// call (1 for a window without children).
int SetChildrenFont(HWND window, HFONT font = nullptr);

// The column where TextCenter starts a text of n characters: centred
// between left and right when right > 0, else left; never below 0.
int TextCenterStart(int n, int left, int right);
// Copies text (without its terminator) into line from TextCenterStart on;
// the rest of the line stays. The line must have room for it.
void TextCenter(char* line, const char* text, int left, int right);
// The same into a line of fixed length: what would lie past its end is
// left out.
void TextCenter(std::string& line, const char* text, int left, int right);

// The rule line s, w0 times f, s, then k times (w times f, s), and a line
// feed. The buffer form also writes it, with a terminator, into buffer,
// which must hold w0 + k * (w + 1) + 4 characters.
STRING TextFillLine(int w0, int w, int k, char fill, char separator);
STRING TextFillLine(char* buffer, int w0, int w, int k, char fill, char separator);

// Sorts the rows x cols values ascending, in storage order.
void SortDoubleArray(Mem<double>& values);
