// The media window: a window class that plays an AVI movie of the layer's
// reader, frame by frame on the layer's clock, with its own play bar (play or
// pause button and a position track). Commands are window messages; the
// inline helpers send them. Numeric values are the Win32 ones.
#pragma once

#include "platform/user/queue.h"
#include "platform/user/wndproc.h"

// Player flags, in the low word of MCIWndCreate's style.
constexpr DWORD MCIWNDF_NOAUTOSIZEWINDOW = 0x0001;  // keep the window's size when a movie opens
constexpr DWORD MCIWNDF_NOPLAYBAR = 0x0002;
constexpr DWORD MCIWNDF_SHOWNAME = 0x0010;  // accepted: the player shows no caption text
constexpr DWORD MCIWNDF_SHOWPOS = 0x0020;
constexpr DWORD MCIWNDF_SHOWMODE = 0x0040;
constexpr DWORD MCIWNDF_SHOWALL = 0x0070;
constexpr DWORD MCIWNDF_NOTIFYANSI = 0x0080;  // accepted: notifications carry no text
constexpr DWORD MCIWNDF_NOTIFYSIZE = 0x0400;  // tell the parent the new size (MCIWNDM_NOTIFYSIZE)
constexpr DWORD MCIWNDF_NOERRORDLG = 0x4000;  // accepted: errors are only returned
constexpr DWORD MCIWNDF_NOOPEN = 0x8000;  // accepted: the player offers no file chooser

// Commands.
enum : UINT {
  MCI_CLOSE = 0x0804,
  MCI_PLAY = 0x0806,
  MCI_STOP = 0x0808,
  MCI_PAUSE = 0x0809,
  MCIWNDM_GETPOSITION = WM_USER + 102,  // the frame shown
  MCIWNDM_GETLENGTH = WM_USER + 104,    // frames of the movie
  MCIWNDM_GETMODE = WM_USER + 106,      // MCI_MODE_*
  MCIWNDM_SETSPEED = WM_USER + 112,     // lParam: 1000 is normal speed
  MCIWNDM_SETREPEAT = WM_USER + 114,    // lParam: start again at the end
  MCIWNDM_OPEN = WM_USER + 153,         // lParam: the file's path
  // To the parent, wParam the player, after its size changed for a movie.
  MCIWNDM_NOTIFYSIZE = WM_USER + 202
};

enum : LONG {
  MCI_MODE_NOT_READY = 524, MCI_MODE_STOP = 525, MCI_MODE_PLAY = 526, MCI_MODE_PAUSE = 529
};

// Command results: 0 for success.
enum : LONG {
  MCIERR_UNSUPPORTED_FUNCTION = 274, MCIERR_FILE_NOT_FOUND = 275,
  MCIERR_DEVICE_NOT_READY = 276, MCIERR_OUTOFRANGE = 282, MCIERR_INVALID_FILE = 304
};

// A player window. style holds the window styles (WS_CHILD | WS_VISIBLE
// when none is given) and the MCIWNDF_ flags; file, when given, is opened.
HWND MCIWndCreate(HWND parent, HINSTANCE instance, DWORD style, LPCSTR file);

inline LONG MCIWndOpen(HWND player, LPCSTR file, UINT flags) {
  return LONG(SendMessage(player, MCIWNDM_OPEN, WPARAM(flags), LPARAM(file)));
}
inline LONG MCIWndPlay(HWND player) { return LONG(SendMessage(player, MCI_PLAY, 0, 0)); }
inline LONG MCIWndPause(HWND player) { return LONG(SendMessage(player, MCI_PAUSE, 0, 0)); }
inline LONG MCIWndStop(HWND player) { return LONG(SendMessage(player, MCI_STOP, 0, 0)); }
inline LONG MCIWndClose(HWND player) { return LONG(SendMessage(player, MCI_CLOSE, 0, 0)); }
inline void MCIWndDestroy(HWND player) { SendMessage(player, WM_CLOSE, 0, 0); }
inline void MCIWndSetRepeat(HWND player, BOOL repeat) {
  SendMessage(player, MCIWNDM_SETREPEAT, 0, LPARAM(repeat));
}
inline LONG MCIWndSetSpeed(HWND player, int speed) {
  return LONG(SendMessage(player, MCIWNDM_SETSPEED, 0, LPARAM(speed)));
}
inline LONG MCIWndGetPosition(HWND player) {
  return LONG(SendMessage(player, MCIWNDM_GETPOSITION, 0, 0));
}
inline LONG MCIWndGetLength(HWND player) {
  return LONG(SendMessage(player, MCIWNDM_GETLENGTH, 0, 0));
}
inline LONG MCIWndGetMode(HWND player) {
  return LONG(SendMessage(player, MCIWNDM_GETMODE, 0, 0));
}

namespace plat {
// Height of the play bar below the picture.
constexpr int kPlayBarHeight = 26;
}  // namespace plat
