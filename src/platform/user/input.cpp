// Key state, focus, activation, capture, the caret, the pointer and the
// routing of raw input as it leaves the queue.
#include "platform/user/input.h"

#include <cstring>

#include "platform/user/cursor.h"
#include "platform/user/geometry.h"
#include "platform/user/paint.h"
#include "platform/user/queue.h"
#include "platform/user/window_internal.h"

using plat::win::Window;

namespace {

// The one record of input state, shared by every function below. Windows are kept as handles,
// which can outlive their window, so most users look the handle up again before acting on it, and
// ForgetInputOf clears those of a window that dies.
struct InputState {
  BYTE keys[256] = {};
  HWND focus = nullptr, active = nullptr, capture = nullptr;
  POINT pointer{0, 0};
  HWND caretWindow = nullptr;
  POINT caretPos{0, 0};
  int caretShown = 0;
};

InputState& S() {
  static InputState s;
  return s;
}

bool IsMouse(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }
bool IsKey(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }

// Climbs from h through its parents to the first window that is not a child. Gives null for a
// handle without a window, so a non-null result names a live window.
HWND TopLevelOf(HWND h) {
  for (plat::win::Window* w = plat::win::Get(h); w; w = plat::win::Get(w->parent)) {
    if (!w->Child()) return w->handle;
  }
  return nullptr;
}

// MAKELPARAM keeps 16 bits per coordinate. A point 5 pixels left of the client area has 0xFFFB in
// its low word, which reads back as -5 only when taken as signed.
LPARAM ClientPoint(HWND h, POINT screen) {
  POINT p = screen;
  ScreenToClient(h, &p);
  return MAKELPARAM(p.x, p.y);
}

// 0 means the message has no counterpart here, as for the middle button, and RouteMouse then drops
// it.
UINT NonClientMessage(UINT m) {
  switch (m) {
    case WM_MOUSEMOVE: return WM_NCMOUSEMOVE;
    case WM_LBUTTONDOWN: return WM_NCLBUTTONDOWN;
    case WM_LBUTTONUP: return WM_NCLBUTTONUP;
    case WM_LBUTTONDBLCLK: return WM_NCLBUTTONDBLCLK;
    case WM_RBUTTONDOWN: return WM_NCRBUTTONDOWN;
    case WM_RBUTTONUP: return WM_NCRBUTTONUP;
    default: return 0;
  }
}

// The second press of a double click arrives as a DBLCLK message in place of a DOWN, so both must
// count as presses for activation.
bool IsButtonDown(UINT m) {
  return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN ||
         m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK;
}

bool RouteMouse(MSG& m) {
  // Recorded before any routing, so GetCursorPos is right even when no window takes the message.
  S().pointer = m.pt;
  // The wheel follows the focus, not the window under the pointer, and ignores the capture. Its
  // lParam stays in screen coordinates.
  if (m.message == WM_MOUSEWHEEL) {
    m.hwnd = S().focus ? S().focus : S().active;
    m.lParam = MAKELPARAM(m.pt.x, m.pt.y);
    return m.hwnd != nullptr;
  }
  // Capture skips the hit test, the enabled check, activation and WM_SETCURSOR, and the message
  // stays a client one even outside the window. A handle whose window is gone falls through to
  // normal routing.
  if (HWND cap = S().capture; cap && plat::win::Get(cap)) {
    m.hwnd = cap;
    m.lParam = ClientPoint(cap, m.pt);
    return true;
  }
  HWND target = plat::win::WindowAt(m.pt);
  if (!target) return false;
  LPARAM screen = MAKELPARAM(m.pt.x, m.pt.y);
  LRESULT hit = SendMessage(target, WM_NCHITTEST, 0, screen);
  // A transparent part hands the input to the parent, in its coordinates.
  while (hit == HTTRANSPARENT && plat::win::Get(target) && plat::win::Get(target)->parent) {
    target = plat::win::Get(target)->parent;
    hit = SendMessage(target, WM_NCHITTEST, 0, screen);
  }
  // The hit test runs window code that may have destroyed the target, hence the fresh lookup. The
  // same check follows each later send.
  if (!plat::win::Get(target) || hit == HTTRANSPARENT || hit == HTNOWHERE) return false;
  if (!IsWindowEnabled(target)) return false;
  if (IsButtonDown(m.message)) {
    // Palettes never take the activation from the window they serve.
    HWND top = TopLevelOf(target);
    Window* tw = plat::win::Get(top);
    if (top && top != S().active && !(tw->exStyle & WS_EX_NOACTIVATE)) SetActiveWindow(top);
    if (!plat::win::Get(target)) return false;
  }
  // Sent before the message is rewritten below, so the high word still holds the original client
  // message, double clicks included.
  SendMessage(target, WM_SETCURSOR, WPARAM(target), MAKELPARAM(int(hit), int(m.message)));
  if (!plat::win::Get(target)) return false;
  m.hwnd = target;
  if (hit == HTCLIENT) {
    plat::win::Window* w = plat::win::Get(target);
    // Unless its class asks for double clicks, a window gets the second press as a plain button
    // press, so that rapid clicking loses none.
    bool dbl = w->cls && (w->cls->cls.style & CS_DBLCLKS);
    if (!dbl && m.message == WM_LBUTTONDBLCLK) m.message = WM_LBUTTONDOWN;
    if (!dbl && m.message == WM_RBUTTONDBLCLK) m.message = WM_RBUTTONDOWN;
    if (!dbl && m.message == WM_MBUTTONDBLCLK) m.message = WM_MBUTTONDOWN;
    m.lParam = ClientPoint(target, m.pt);
    return true;
  }
  UINT nc = NonClientMessage(m.message);
  if (!nc) return false;
  m.message = nc;
  // The hit code replaces the button flags in wParam, and the point stays in screen coordinates,
  // unlike the client case above.
  m.wParam = WPARAM(hit);
  m.lParam = screen;
  return true;
}

}  // namespace

bool plat::win::RouteInput(MSG& m) {
  if (IsMouse(m.message)) return RouteMouse(m);
  if (IsKey(m.message)) {
    // Keys fall back to the active window when nothing live has the focus. With neither, the key
    // goes nowhere.
    m.hwnd = S().focus && Get(S().focus) ? S().focus : S().active;
    if (!Get(m.hwnd)) return false;
    // The scan-code byte stays 0, so TranslateMessage still derives the character from the virtual
    // key.
    if (m.lParam == 0) m.lParam = 1;  // repeat count 1
    return true;
  }
  return false;
}

void plat::NoteKeyMessage(const MSG& m) {
  BYTE* k = S().keys;
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      BYTE vk = BYTE(m.wParam);
      // The toggle flips on the first press alone, as auto-repeat finds 0x80 already set. From
      // 0x00, a press gives 0x81, release 0x01, the next press 0x80 and release 0x00.
      if (!(k[vk] & 0x80)) k[vk] ^= 0x01;
      k[vk] |= 0x80;
      return;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
      k[BYTE(m.wParam)] &= BYTE(~0x80);
      return;
    default:
      break;
  }
  if (IsMouse(m.message) && m.message != WM_MOUSEWHEEL) {
    // Button state is taken from the flags of each mouse message, moves included, so a missed
    // release is corrected by the next one. The toggle bit is left alone.
    auto set = [&](int vk, bool down) { k[vk] = BYTE(down ? (k[vk] | 0x80) : (k[vk] & ~0x80)); };
    set(VK_LBUTTON, m.wParam & MK_LBUTTON);
    set(VK_RBUTTON, m.wParam & MK_RBUTTON);
    set(VK_MBUTTON, m.wParam & MK_MBUTTON);
  }
}

SHORT GetKeyState(int vk) {
  BYTE v = S().keys[BYTE(vk)];
  // 0xFF80 makes the SHORT negative, so callers can test for "down" with < 0. A key that is down
  // and toggled, 0x81, gives 0xFF81, or -127.
  return SHORT(((v & 0x80) ? 0xFF80 : 0) | (v & 0x01));
}
// Reads the same table as GetKeyState, so it too reflects messages taken from the queue. The
// toggle bit is not reported.
SHORT GetAsyncKeyState(int vk) { return SHORT((S().keys[BYTE(vk)] & 0x80) ? 0x8000 : 0); }
BOOL GetKeyboardState(BYTE* state) {
  if (!state) return FALSE;
  std::memcpy(state, S().keys, 256);
  return TRUE;
}
BOOL SetKeyboardState(const BYTE* state) {
  if (!state) return FALSE;
  std::memcpy(S().keys, state, 256);
  return TRUE;
}

BOOL TranslateMessage(const MSG* m) {
  if (!m || (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN)) return FALSE;
  // The character of the key: carried in the scan-code byte by real input,
  // else derived from the virtual key and the shift state.
  int c = int((UINT_PTR(m->lParam) >> 16) & 0xFF);
  int vk = int(m->wParam);
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  if (!c) {
    if (vk >= 'A' && vk <= 'Z') {
      // Shift and Caps Lock cancel out. For 'A' (65), neither gives 97, either one 65, both 97
      // again, and Ctrl gives 1 whatever the case.
      bool upper = shift != ((GetKeyState(VK_CAPITAL) & 1) != 0);
      c = ctrl ? vk - 'A' + 1 : (upper ? vk : vk + 32);
    } else if (vk >= '0' && vk <= '9' && !shift) {
      c = vk;
    } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
      c = '0' + vk - VK_NUMPAD0;
    } else if (vk == VK_SPACE || vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_BACK ||
               vk == VK_TAB) {
      // These virtual keys have the same values as their ASCII characters, for example 13 for
      // Return.
      c = vk;
    }
  }
  if (!c) return FALSE;
  UINT msg = m->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  // Posted, not sent, so the character passes through the queue as a message of its own, with the
  // key's lParam.
  return PostMessage(m->hwnd, msg, WPARAM(BYTE(c)), m->lParam);
}

HWND SetFocus(HWND h) {
  if (h && !plat::win::Get(h)) return nullptr;
  HWND old = S().focus;
  if (old == h) return old;
  if (h) {
    HWND top = TopLevelOf(h);
    // Activation comes first because it may put the focus on the top-level window itself; the
    // store below then moves it to h.
    if (top && top != S().active) SetActiveWindow(top);
  }
  S().focus = h;
  if (old && plat::win::Get(old)) SendMessage(old, WM_KILLFOCUS, WPARAM(h), 0);
  // The WM_KILLFOCUS handler may have destroyed h or moved the focus on, and then h must not be
  // told it has it.
  if (h && plat::win::Get(h) && S().focus == h) SendMessage(h, WM_SETFOCUS, WPARAM(old), 0);
  return old;
}
HWND GetFocus() { return plat::win::Get(S().focus) ? S().focus : nullptr; }

HWND SetActiveWindow(HWND h) {
  // A child stands for its top-level window. Null or a dead handle becomes null, which leaves no
  // window active.
  h = TopLevelOf(h);
  HWND old = S().active;
  if (h == old) return old;
  // Stored before any message goes out, so handlers that ask see the new window, and activating it
  // again from one returns at once.
  S().active = h;
  if (old && plat::win::Get(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), LPARAM(h));
  }
  if (h && plat::win::Get(h)) {
    auto& z = plat::win::ZOrder();
    // The list runs from bottom to top with topmost windows at the end, and h goes just below
    // them: activating A in [A, B, T], with T topmost, gives [B, A, T]. A topmost window keeps its
    // place.
    if (!(plat::win::Get(h)->exStyle & WS_EX_TOPMOST)) {
      std::erase(z, h);
      auto pos = z.end();
      while (pos != z.begin() && plat::win::Get(*(pos - 1)) &&
             (plat::win::Get(*(pos - 1))->exStyle & WS_EX_TOPMOST))
        --pos;
      z.insert(pos, h);
    }
    SendMessage(h, WM_NCACTIVATE, TRUE, 0);
    SendMessage(h, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), LPARAM(old));
    HWND f = S().focus;
    // A focus already inside h is kept, such as one its WM_ACTIVATE handler set on a child.
    if (plat::win::Get(h) && (!f || TopLevelOf(f) != h)) SetFocus(h);
  }
  plat::win::SyncStacking();
  return old;
}
HWND GetActiveWindow() { return plat::win::Get(S().active) ? S().active : nullptr; }
HWND GetForegroundWindow() { return GetActiveWindow(); }
BOOL SetForegroundWindow(HWND h) {
  SetActiveWindow(h);
  return plat::win::Get(h) != nullptr;
}

HWND SetCapture(HWND h) {
  HWND old = S().capture;
  // A handle without a window releases the capture. The previous owner is told after the change,
  // so GetCapture in its handler gives the new state.
  S().capture = plat::win::Get(h) ? h : nullptr;
  if (old && old != h && plat::win::Get(old)) SendMessage(old, WM_CAPTURECHANGED, 0, LPARAM(h));
  return old;
}
BOOL ReleaseCapture() {
  HWND old = S().capture;
  // Cleared before the notice, so a handler that calls ReleaseCapture again finds nothing to
  // release and does not recurse.
  S().capture = nullptr;
  if (old && plat::win::Get(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}
HWND GetCapture() { return plat::win::Get(S().capture) ? S().capture : nullptr; }

BOOL CreateCaret(HWND h, HBITMAP, int, int) {
  S().caretWindow = h;
  // The count restarts at 0, which is hidden, so a new caret needs a ShowCaret.
  S().caretShown = 0;
  return plat::win::Get(h) != nullptr;
}
BOOL DestroyCaret() {
  S().caretWindow = nullptr;
  S().caretShown = 0;
  return TRUE;
}
BOOL SetCaretPos(int x, int y) {
  S().caretPos = POINT{x, y};
  return S().caretWindow != nullptr;
}
BOOL GetCaretPos(POINT* out) {
  if (!out) return FALSE;
  *out = S().caretPos;
  return TRUE;
}
namespace {
// Windows draw their caret when they paint (the edits do): a change between
// shown and hidden repaints the caret's window.
BOOL CountCaret(int step) {
  if (!S().caretWindow) return FALSE;
  bool was = S().caretShown > 0;
  S().caretShown += step;
  // Only crossing between 0 and 1 repaints: 1 to 2 does not, 1 to 0 does. The count may go below
  // 0, so after two hides from 0 it takes three shows to see the caret.
  if (was != (S().caretShown > 0)) InvalidateRect(S().caretWindow, nullptr, FALSE);
  return TRUE;
}
}  // namespace
// The window argument is ignored, as there is one caret for the whole program.
BOOL ShowCaret(HWND) { return CountCaret(1); }
BOOL HideCaret(HWND) { return CountCaret(-1); }
int plat::CaretShowCount() { return S().caretShown; }

UINT GetDoubleClickTime() { return 500; }

BOOL GetCursorPos(POINT* out) {
  if (!out) return FALSE;
  *out = S().pointer;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  S().pointer = POINT{x, y};
  plat::win::WarpPointer(S().pointer);
  // The flags are rebuilt from the key table because NoteKeyMessage reads them back from this
  // move. Without them, a left or right button held in a drag would be marked as up.
  WPARAM buttons = 0;
  if (GetKeyState(VK_LBUTTON) < 0) buttons |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) buttons |= MK_RBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) buttons |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) buttons |= MK_CONTROL;
  plat::test::PostInput(WM_MOUSEMOVE, buttons, S().pointer);
  return TRUE;
}

// Clears silently: a dying window gets no WM_KILLFOCUS, WM_ACTIVATE or WM_CAPTURECHANGED from
// here.
void plat::ForgetInputOf(HWND h) {
  if (S().focus == h) S().focus = nullptr;
  if (S().active == h) S().active = nullptr;
  if (S().capture == h) S().capture = nullptr;
  if (S().caretWindow == h) DestroyCaret();
}
