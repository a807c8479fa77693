/*
 * Implements the edit control: EditProc receives window messages, keeps text, selection and one
 * undo step per window, and draws the result in Paint. Edits by the user and by EM_REPLACESEL run
 * through Replace, which filters, limits, saves the undo state and notifies the parent; WM_SETTEXT
 * and Undo change the text on their own. Positions are byte offsets into the text, and lines are
 * separated by CR LF pairs. TEdit and the dialog text functions further down reach this state
 * through messages and window calls.
 */
#include "platform/edit.h"

#include <algorithm>
#include <cstring>

#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/msgbox.h"

namespace plat::ctl {

namespace {

// selStart is the fixed end of the selection and may lie above selEnd when the user extends it
// backwards. Both stay within 0 to text.size(), which the substr, compare and replace calls rely
// on.
struct EditState {
  std::string text;
  std::size_t selStart = 0, selEnd = 0;  // selEnd is the caret
  bool modified = false;
  // Bounds what Replace may insert; WM_SETTEXT does not consult it.
  std::size_t limit = 30000;
  // Undo keeps the whole earlier text with its selection, not a list of changes, so there is one
  // step to go back.
  std::string undoText;
  std::size_t undoStart = 0, undoEnd = 0;
  bool canUndo = false;
  bool focus = false;
};

PerWindow<EditState>& States() {
  static PerWindow<EditState> states;
  return states;
}

DWORD StyleOf(HWND h) { return DWORD(GetWindowLongPtr(h, GWL_STYLE)); }
bool Multi(HWND h) { return (StyleOf(h) & ES_MULTILINE) != 0; }

// Code that needs a range goes through Lo and Hi, because a backward selection has selStart
// greater than selEnd.
std::size_t Lo(const EditState& s) { return std::min(s.selStart, s.selEnd); }
std::size_t Hi(const EditState& s) { return std::max(s.selStart, s.selEnd); }

void Changed(HWND h) {
  InvalidateRect(h, nullptr, TRUE);
  Notify(h, EN_UPDATE);
  Notify(h, EN_CHANGE);
}

// Replaces the selection with text, cut to the limit; a user's change
// marks the edit modified. Returns false when nothing fitted.
bool Replace(HWND h, std::string text, bool keepUndo = true) {
  EditState& s = States()[h];
  // The parameter is a copy, so stripping and cutting leave a caller's string such as
  // ClipboardText() intact. Line breaks go before the limit is measured, so they take up no room
  // in a single-line edit.
  if (!Multi(h)) text.erase(std::remove_if(text.begin(), text.end(),
                                           [](char c) { return c == '\r' || c == '\n'; }),
                            text.end());
  std::size_t lo = Lo(s), hi = Hi(s);
  // Selected text is about to go, so its length counts as free. With limit 10, ten characters and
  // three selected, 7 remain and room is 3. The comparison comes first because the unsigned
  // subtraction would wrap when the text already exceeds the limit.
  std::size_t room = s.limit > s.text.size() - (hi - lo) ? s.limit - (s.text.size() - (hi - lo)) : 0;
  bool cut = text.size() > room;
  if (cut) text.resize(room);
  if (cut) Notify(h, EN_MAXTEXT);
  // Empty text with a selection is a deletion and carries on; without one there is nothing to do,
  // so the undo state and the modified flag stay as they were.
  if (text.empty() && lo == hi) return false;
  if (keepUndo) {
    s.undoText = s.text;
    s.undoStart = s.selStart;
    s.undoEnd = s.selEnd;
    s.canUndo = true;
  }
  s.text.replace(lo, hi - lo, text);
  s.selStart = s.selEnd = lo + text.size();
  s.modified = true;
  Changed(h);
  return true;
}

// Start of the line holding position at: just after the last CR LF that
// ends at or before it.
std::size_t LineStart(const std::string& t, std::size_t at) {
  // A CR LF needs two characters before the position. Searching back from at - 2 finds a pair that
  // ends no later than at: in "ab\r\ncd" with at 5, rfind starts at 3, finds 2 and the line starts
  // at 4.
  if (at < 2) return 0;
  std::size_t p = t.rfind("\r\n", at - 2);
  return p == std::string::npos ? 0 : p + 2;
}

int LineOf(const std::string& t, std::size_t at) {
  int line = 0;
  for (std::size_t p = t.find("\r\n"); p != std::string::npos && p < at; p = t.find("\r\n", p + 2))
    ++line;
  return line;
}

// Start of line n, or npos when there is no such line.
std::size_t IndexOfLine(const std::string& t, int n) {
  // Text ending in CR LF has an empty last line, whose start equals t.size(). Zero or a negative n
  // skips the loop and gives 0.
  std::size_t at = 0;
  for (int i = 0; i < n; ++i) {
    std::size_t p = t.find("\r\n", at);
    if (p == std::string::npos) return std::string::npos;
    at = p + 2;
  }
  return at;
}

// The length leaves out the CR LF. The start must not exceed t.size(), or the unsigned subtraction
// wraps.
std::size_t LineLength(const std::string& t, std::size_t start) {
  std::size_t p = t.find("\r\n", start);
  return (p == std::string::npos ? t.size() : p) - start;
}

// Without a selection, first selects the character before the caret and lets Replace delete it. A
// CR LF goes as one unit, so no lone CR or LF is left behind.
void Backspace(HWND h) {
  EditState& s = States()[h];
  if (s.selStart == s.selEnd) {
    if (s.selEnd == 0) return;
    std::size_t back = s.selEnd >= 2 && s.text.compare(s.selEnd - 2, 2, "\r\n") == 0 ? 2 : 1;
    s.selStart = s.selEnd - back;
  }
  Replace(h, "");
}

// Mirrors Backspace by moving the caret end forward over one character or a CR LF pair. At the
// last character compare sees one byte, which cannot equal the pair, so the step is 1.
void DeleteForward(HWND h) {
  EditState& s = States()[h];
  if (s.selStart == s.selEnd) {
    if (s.selEnd >= s.text.size()) return;
    s.selEnd += s.text.compare(s.selEnd, 2, "\r\n") == 0 ? 2 : 1;
  }
  Replace(h, "");
}

// An empty selection leaves the clipboard text alone, and a password edit does not give its text
// away.
void Copy(HWND h) {
  const EditState& s = States()[h];
  if (Lo(s) != Hi(s) && !(StyleOf(h) & ES_PASSWORD)) ClipboardText() = s.text.substr(Lo(s), Hi(s) - Lo(s));
}

bool ReadOnly(HWND h) { return (StyleOf(h) & ES_READONLY) != 0; }

// Swaps the current and saved states instead of discarding one, so a second undo brings the change
// back. That is why canUndo stays set.
void Undo(HWND h) {
  EditState& s = States()[h];
  if (!s.canUndo) return;
  std::swap(s.text, s.undoText);
  std::swap(s.selStart, s.undoStart);
  std::swap(s.selEnd, s.undoEnd);
  s.modified = true;
  Changed(h);
}

// Takes the Ctrl codes first because copying must still work on a read-only edit; the codes that
// change text test ReadOnly themselves.
void Character(HWND h, unsigned char c) {
  switch (c) {
    case 3: Copy(h); return;                                   // Ctrl+C
    case 22: if (!ReadOnly(h)) Replace(h, ClipboardText()); return;  // Ctrl+V
    case 24: if (!ReadOnly(h)) { Copy(h); Replace(h, ""); } return;  // Ctrl+X
    case 26: if (!ReadOnly(h)) Undo(h); return;                // Ctrl+Z
    default: break;
  }
  if (ReadOnly(h)) return;
  if (c == '\b') return Backspace(h);
  if (c == '\r') {
    // Inside a dialog, Enter becomes a line break only with ES_WANTRETURN; a multi-line edit
    // elsewhere accepts it without that style.
    bool inDialog = TDialog::FromDialogHandle(GetParent(h)) != nullptr;
    if (Multi(h) && ((StyleOf(h) & ES_WANTRETURN) || !inDialog)) Replace(h, "\r\n");
    return;
  }
  if (c == '\t' && !Multi(h)) return;
  if (c < 0x20 && c != '\t') return;
  // Replace fails here when the limit is reached and nothing is selected to make room, and the
  // beep tells the user.
  if (!Replace(h, std::string(1, char(c)))) MessageBeep(0);
}

// Clamps the target, so callers may pass a position past the end. Extending leaves selStart as the
// anchor. The repaint is needed because Paint is what places the caret.
void MoveCaret(HWND h, std::size_t to, bool extend) {
  EditState& s = States()[h];
  s.selEnd = std::min(to, s.text.size());
  if (!extend) s.selStart = s.selEnd;
  InvalidateRect(h, nullptr, TRUE);
}

void Key(HWND h, UINT vk) {
  EditState& s = States()[h];
  bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (vk) {
    case VK_LEFT:
      if (s.selEnd > 0)
        MoveCaret(h, s.selEnd - (s.selEnd >= 2 && s.text.compare(s.selEnd - 2, 2, "\r\n") == 0 ? 2 : 1),
                  shift);
      break;
    case VK_RIGHT:
      // No end test is needed: at text.size() compare sees an empty piece, the step is 1 and
      // MoveCaret clamps it back.
      MoveCaret(h, s.selEnd + (s.text.compare(s.selEnd, 2, "\r\n") == 0 ? 2 : 1), shift);
      break;
    case VK_HOME: MoveCaret(h, Multi(h) ? LineStart(s.text, s.selEnd) : 0, shift); break;
    case VK_END: {
      std::size_t start = Multi(h) ? LineStart(s.text, s.selEnd) : 0;
      MoveCaret(h, start + LineLength(s.text, start), shift);
      break;
    }
    case VK_DELETE:
      if (ReadOnly(h)) break;
      // Shift+Delete cuts, and under VK_INSERT Ctrl copies and Shift pastes, the older keys for
      // the clipboard commands.
      if (shift) {
        Copy(h);
        Replace(h, "");
      } else {
        DeleteForward(h);
      }
      break;
    case VK_INSERT:
      if (GetKeyState(VK_CONTROL) < 0) Copy(h);
      else if (shift && !ReadOnly(h)) Replace(h, ClipboardText());
      break;
    default: break;
  }
}

void Paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT r;
  GetClientRect(h, &r);
  const EditState& s = States()[h];
  // Read-only and disabled edits ask for the static control colours, so they look different from
  // one that takes input.
  bool plain = ReadOnly(h) || !IsWindowEnabled(h);
  HBRUSH brush = PrepareColours(h, dc, plain ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  FillRect(dc, &r, brush);
  HGDIOBJ oldFont = SelectObject(dc, FontOf(h));
  DWORD style = StyleOf(h);
  // One asterisk per byte keeps offsets into shown equal to offsets into s.text, which the
  // selection drawing below depends on.
  std::string shown = (style & ES_PASSWORD) ? std::string(s.text.size(), '*') : s.text;
  RECT text{r.left + 1, r.top + 1, r.right - 1, r.bottom};
  UINT align = (style & 3) == ES_CENTER ? DT_CENTER : (style & 3) == ES_RIGHT ? DT_RIGHT : DT_LEFT;
  UINT wrap = Multi(h) && !(style & ES_AUTOHSCROLL) ? UINT(DT_WORDBREAK) : UINT(DT_SINGLELINE);
  DrawText(dc, shown.c_str(), int(shown.size()), &text, align | wrap | DT_NOPREFIX | DT_EXPANDTABS);
  // The measuring below assumes one line starting at the left edge, so other layouts get neither
  // highlight nor caret placement here.
  if (s.focus && !Multi(h) && align == DT_LEFT) {
    SIZE before{0, 0}, sel{0, 0};
    GetTextExtentPoint32(dc, shown.c_str(), int(Lo(s)), &before);
    GetTextExtentPoint32(dc, shown.c_str() + Lo(s), int(Hi(s) - Lo(s)), &sel);
    if (Hi(s) > Lo(s)) {
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
      SetBkMode(dc, OPAQUE);
      TextOut(dc, text.left + before.cx, text.top, shown.c_str() + Lo(s), int(Hi(s) - Lo(s)));
    }
    // before.cx ends at the lower end of the selection. The selected width is added only when the
    // caret is the upper end.
    SetCaretPos(text.left + before.cx + (s.selEnd > s.selStart ? sel.cx : 0), text.top);
  }
  SelectObject(dc, oldFont);
  EndPaint(h, &ps);
}

// The character position under a client x on a single-line edit.
std::size_t PositionAt(HWND h, int x) {
  const EditState& s = States()[h];
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, FontOf(h));
  std::size_t best = s.text.size();
  for (std::size_t i = 0; i <= s.text.size(); ++i) {
    SIZE e{0, 0};
    GetTextExtentPoint32(dc, s.text.c_str(), int(i), &e);
    // Picks the first prefix whose width reaches x; the 1 matches the text inset in Paint. With
    // prefix widths 0, 8 and 16, x = 10 gives position 2. A click beyond the text keeps the
    // initial value, the end.
    if (e.cx + 1 >= x) {
      best = i;
      break;
    }
  }
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return best;
}

// The size includes the terminator while the result does not: "hello" with size 4 copies "hel" and
// returns 3.
LRESULT Bounded(const std::string& text, WPARAM size, LPARAM buffer) {
  if (!buffer || size == 0) return 0;
  std::size_t n = std::min<std::size_t>(text.size(), size - 1);
  std::memcpy(reinterpret_cast<char*>(buffer), text.data(), n);
  reinterpret_cast<char*>(buffer)[n] = '\0';
  return LRESULT(n);
}

}  // namespace

// One string for the whole process, shared by the edits and by TEdit's paste enabler. The caller
// gets a reference and may write to it.
std::string& ClipboardText() {
  static std::string text;
  return text;
}

LRESULT EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT common;
  if (CommonMessage(h, msg, wp, lp, common)) return common;
  EditState& s = States()[h];
  switch (msg) {
    case WM_PAINT: Paint(h); return 0;
    // Paint fills the whole client area, so reporting the background as erased avoids drawing it
    // twice.
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: {
      UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      // Without DLGC_WANTALLKEYS the dialog would take Enter for its default button before WM_CHAR
      // arrives.
      if (Multi(h) && (StyleOf(h) & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
      return code;
    }
    // New text from the program starts afresh: caret at 0, unmodified and with no undo. A null
    // pointer counts as empty text, and only single-line edits notify the parent.
    case WM_SETTEXT:
      s.text = lp ? reinterpret_cast<const char*>(lp) : "";
      if (!Multi(h)) s.text.erase(std::remove_if(s.text.begin(), s.text.end(),
                                                 [](char c) { return c == '\r' || c == '\n'; }),
                                  s.text.end());
      s.selStart = s.selEnd = 0;
      s.modified = false;
      s.canUndo = false;
      InvalidateRect(h, nullptr, TRUE);
      if (!Multi(h)) {
        Notify(h, EN_UPDATE);
        Notify(h, EN_CHANGE);
      }
      return TRUE;
    case WM_GETTEXT: return Bounded(s.text, wp, lp);
    case WM_GETTEXTLENGTH: return LRESULT(s.text.size());
    case WM_CHAR: Character(h, static_cast<unsigned char>(wp)); return 0;
    case WM_KEYDOWN: Key(h, UINT(wp)); return 0;
    case WM_LBUTTONDOWN:
      SetFocus(h);
      MoveCaret(h, Multi(h) ? s.text.size() : PositionAt(h, GET_X_LPARAM(lp)), false);
      return 0;
    case WM_SETFOCUS:
      s.focus = true;
      // The system caret belongs to whichever window has the focus, so it is created here and
      // destroyed on WM_KILLFOCUS. The repaint then puts it in place.
      CreateCaret(h, nullptr, 1, 13);
      ShowCaret(h);
      InvalidateRect(h, nullptr, TRUE);
      Notify(h, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s.focus = false;
      DestroyCaret();
      InvalidateRect(h, nullptr, TRUE);
      Notify(h, EN_KILLFOCUS);
      return 0;
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case EM_GETSEL:
      if (wp) *reinterpret_cast<DWORD*>(wp) = DWORD(Lo(s));
      if (lp) *reinterpret_cast<DWORD*>(lp) = DWORD(Hi(s));
      // The packed result has 16 bits for each end and stops at 65535; the pointers receive the
      // full values.
      return LRESULT(MAKELONG(WORD(std::min<std::size_t>(Lo(s), 0xFFFF)),
                              WORD(std::min<std::size_t>(Hi(s), 0xFFFF))));
    case EM_SETSEL: {
      long start = long(INT_PTR(wp)), end = long(lp);
      std::size_t n = s.text.size();
      if (start < 0) {
        s.selStart = s.selEnd;  // no selection, the caret stays
      } else {
        s.selStart = std::min<std::size_t>(std::size_t(start), n);
        // A negative end means the end of the text, so 0 and -1 select everything. The ends are
        // not sorted: a start above the end leaves the caret at the lower one.
        s.selEnd = end < 0 ? n : std::min<std::size_t>(std::size_t(end), n);
      }
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case EM_REPLACESEL: Replace(h, lp ? reinterpret_cast<const char*>(lp) : "", wp != 0); return 0;
    case EM_GETMODIFY: return s.modified;
    case EM_SETMODIFY: s.modified = wp != 0; return 0;
    case EM_LIMITTEXT: s.limit = wp ? std::size_t(wp) : 0x7FFFFFFE; return 0;
    case EM_GETLIMITTEXT: return LRESULT(s.limit);
    case EM_SETREADONLY: {
      DWORD style = StyleOf(h);
      SetWindowLongPtr(h, GWL_STYLE, LONG_PTR(wp ? style | ES_READONLY : style & ~ES_READONLY));
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case EM_CANUNDO: return s.canUndo;
    case EM_EMPTYUNDOBUFFER: s.canUndo = false; return 0;
    case EM_UNDO:
    // Still reports true after an undo, since the swapped-out text can be brought back.
    case WM_UNDO: Undo(h); return s.canUndo;
    case WM_COPY: Copy(h); return 0;
    case WM_CUT:
      if (!ReadOnly(h)) {
        Copy(h);
        Replace(h, "");
      }
      return 0;
    case WM_PASTE: if (!ReadOnly(h)) Replace(h, ClipboardText()); return 0;
    case WM_CLEAR: if (!ReadOnly(h)) Replace(h, ""); return 0;
    case EM_GETLINECOUNT: return Multi(h) ? LineOf(s.text, s.text.size()) + 1 : 1;
    case EM_LINEFROMCHAR: {
      long at = long(INT_PTR(wp));
      return Multi(h) ? LineOf(s.text, at < 0 ? Lo(s) : std::size_t(at)) : 0;
    }
    case EM_LINEINDEX: {
      long line = long(INT_PTR(wp));
      // A negative line asks for the line with the caret. IndexOfLine's npos becomes -1 in the
      // reply.
      std::size_t start = line < 0 ? LineStart(s.text, s.selEnd) : IndexOfLine(s.text, int(line));
      if (!Multi(h)) start = line <= 0 ? 0 : std::string::npos;
      return start == std::string::npos ? -1 : LRESULT(start);
    }
    case EM_LINELENGTH: {
      // The parameter is a character position, not a line number, so a caller with a line number
      // first asks EM_LINEINDEX, as TEdit::GetLine does.
      long at = long(INT_PTR(wp));
      std::size_t pos = at < 0 ? s.selEnd : std::min<std::size_t>(std::size_t(at), s.text.size());
      std::size_t start = Multi(h) ? LineStart(s.text, pos) : 0;
      return LRESULT(LineLength(s.text, start));
    }
    case EM_GETLINE: {
      // The buffer's first word holds its size; the line is copied without
      // a terminator.
      if (!lp) return 0;
      std::size_t start = Multi(h) ? IndexOfLine(s.text, int(wp)) : (wp == 0 ? 0 : std::string::npos);
      if (start == std::string::npos) return 0;
      // The size must be read out before the copy, since the text overwrites the same bytes.
      WORD size;
      std::memcpy(&size, reinterpret_cast<void*>(lp), sizeof size);
      std::size_t n = std::min<std::size_t>(LineLength(s.text, start), size);
      std::memcpy(reinterpret_cast<char*>(lp), s.text.data() + start, n);
      return LRESULT(n);
    }
    case EM_GETRECT:
      if (lp) {
        RECT* out = reinterpret_cast<RECT*>(lp);
        GetClientRect(h, out);
        out->left += 1;
        out->top += 1;
        out->right -= 1;
      }
      return 0;
    case EM_SCROLLCARET: return TRUE;
    // The last message a window gets. Drop ends the state that s refers to, so nothing may use s
    // after it.
    case WM_NCDESTROY: States().Drop(h); return DefWindowProc(h, msg, wp, lp);
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

}  // namespace plat::ctl

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
  // Clears the buffer first, so a missing item still leaves the caller a valid empty string.
  if (buffer && size > 0) buffer[0] = '\0';
  HWND item = GetDlgItem(dialog, id);
  return item ? UINT(GetWindowText(item, buffer, size)) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowText(item, text) : FALSE;
}

namespace plat {

std::string GetWindowString(HWND window) {
  std::string text(std::size_t(std::max(0, GetWindowTextLength(window))), '\0');
  // The extra 1 lets the terminator land on the string's own closing null. The resize that follows
  // trims the string if fewer characters came back than announced.
  int n = GetWindowText(window, text.data(), int(text.size()) + 1);
  text.resize(std::size_t(std::max(0, n)));
  return text;
}

std::string GetDlgItemString(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item ? GetWindowString(item) : std::string();
}

}  // namespace plat

TFilterValidator::TFilterValidator(const char* set) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(set ? set : "");
  while (*p) {
    unsigned char from = *p, to = *p;
    // A hyphen makes a range only with a character on both sides: "0-9." accepts the digits and
    // the point, and in "a-" the hyphen stands for itself.
    if (p[1] == '-' && p[2]) {
      to = p[2];
      p += 3;
    } else {
      ++p;
    }
    // The counter is wider than a byte, so a range ending at 255 still stops. A reversed range
    // such as "9-0" adds nothing.
    for (unsigned c = from; c <= to; ++c) accepted_[c] = true;
  }
}

DEFINE_RESPONSE_TABLE1(TEdit, TControl)
  EV_COMMAND(CM_EDITUNDO, CmEditUndo),
  EV_COMMAND(CM_EDITCUT, CmEditCut),
  EV_COMMAND(CM_EDITCOPY, CmEditCopy),
  EV_COMMAND(CM_EDITPASTE, CmEditPaste),
  EV_COMMAND(CM_EDITDELETE, CmEditDelete),
  EV_COMMAND(CM_EDITCLEAR, CmEditClear),
  EV_COMMAND_ENABLE(CM_EDITUNDO, CeEditUndo),
  EV_COMMAND_ENABLE(CM_EDITCUT, CeSelection),
  EV_COMMAND_ENABLE(CM_EDITCOPY, CeSelection),
  EV_COMMAND_ENABLE(CM_EDITPASTE, CeEditPaste),
  EV_COMMAND_ENABLE(CM_EDITDELETE, CeSelection),
  EV_COMMAND_ENABLE(CM_EDITCLEAR, CeEditClear),
END_RESPONSE_TABLE;

TEdit::TEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
             UINT textLimit, bool multiline, TModule* module)
    : TControl(parent, id, text, x, y, w, h, module), TextLimit(textLimit) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL;
  if (multiline) Attr.Style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL;
}

TEdit::TEdit(TWindow* parent, int resourceId, UINT textLimit, TModule* module)
    : TControl(parent, resourceId, module), TextLimit(textLimit) {}

TEdit::~TEdit() = default;

void TEdit::SetupWindow() {
  TControl::SetupWindow();
  // Runs after the base call because the limit goes to an existing window. TextLimit 20 passes 19,
  // and 0 keeps the control's own limit.
  if (TextLimit > 0) LimitText(TextLimit - 1);
}

LRESULT TEdit::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  // Control codes below 0x20, such as Backspace, skip the validator, so editing keys work whatever
  // set it accepts.
  if (msg == WM_CHAR && Validator && wp >= 0x20 && wp <= 0xFF &&
      !Validator->IsValidInput(static_cast<unsigned char>(wp))) {
    MessageBeep(0);
    return 0;
  }
  return TControl::WindowProc(msg, wp, lp);
}

bool TEdit::GetLine(char* out, int size, int line) const {
  if (!out || size <= 0) return false;
  out[0] = '\0';
  // A line that does not exist gives -1, and the caller gets false with an empty buffer.
  LRESULT start = ::SendMessage(Handle, EM_LINEINDEX, WPARAM(line), 0);
  if (start < 0) return false;
  std::string all = GetText();
  std::size_t n = std::min<std::size_t>(
      std::size_t(::SendMessage(Handle, EM_LINELENGTH, WPARAM(start), 0)), std::size_t(size - 1));
  std::memcpy(out, all.data() + start, n);
  out[n] = '\0';
  return true;
}

void TEdit::GetSelection(int& start, int& end) const {
  // Uses the pointer form of EM_GETSEL because its packed result cannot carry positions above
  // 65535.
  DWORD s = 0, e = 0;
  ::SendMessage(Handle, EM_GETSEL, WPARAM(&s), LPARAM(&e));
  start = int(s);
  end = int(e);
}

void TEdit::CeEditUndo(TCommandEnabler& ce) { ce.Enable(::SendMessage(Handle, EM_CANUNDO, 0, 0) != 0); }

void TEdit::CeSelection(TCommandEnabler& ce) {
  int s, e;
  GetSelection(s, e);
  ce.Enable(s != e);
}

void TEdit::CeEditPaste(TCommandEnabler& ce) { ce.Enable(!plat::ctl::ClipboardText().empty()); }

void TEdit::CeEditClear(TCommandEnabler& ce) { ce.Enable(GetTextLen() > 0); }
