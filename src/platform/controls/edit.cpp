/*
 * Implements the edit control: EditProc takes each window message, works on a per-window
 * EditState, and the rest of the code serves it. Typed and pasted text goes through Replace, caret
 * moves through MoveCaret; both call ShowCaretPosition to scroll and then invalidate, and WM_PAINT
 * draws from the state. A short-lived View lays the text out in the window's font for measuring,
 * hit testing and drawing. Notifications run the parent's code, which may destroy the edit, so
 * they come last or are followed by an IsWindow check. TEdit at the end wraps the control for the
 * class library, reaching it by messages.
 */
#include "platform/controls/edit.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/controls/dialog.h"
#include "platform/controls/edit_view.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text_internal.h"
#include "platform/user/clipboard.h"
#include "platform/user/input.h"
#include "platform/user/msgbox.h"
#include "platform/user/scroll.h"

namespace plat::ctl {

namespace {

// All that one edit remembers between messages. Positions are byte offsets into text, and selStart
// is the fixed end of the selection while selEnd moves with the caret, so selStart may be the
// larger; Lo and Hi put them in order.
struct EditState {
  std::string text;
  std::size_t selStart = 0, selEnd = 0;  // selEnd is the caret
  bool modified = false;
  // Largest size in bytes that Replace lets the text grow to. TakeText does not apply it, so text
  // can be longer than limit.
  std::size_t limit = 30000;
  // A copy of the whole text and its selection from before the last undoable change, not a list of
  // edits. Undo swaps it with the current text.
  std::string undoText;
  std::size_t undoStart = 0, undoEnd = 0;
  bool canUndo = false;
  bool focus = false;
  // The view: first shown line, horizontal scroll in pixels, the bars the
  // edit was made with, and widths of characters in its font.
  int top = 0;
  int xScroll = 0;
  // sizing is true while WM_SIZE is being handled: setting the scroll bars may change the client
  // area and send another WM_SIZE, which must not recurse.
  bool vBar = false, hBar = false, sizing = false;
  HFONT widthsFont = nullptr;
  // Pixel widths keyed by the bytes of the shown character, valid only for widthsFont.
  std::unordered_map<std::uint32_t, int> widths;
};

// The one store of edit states, built on first use. WM_NCDESTROY drops a window's entry, so a
// reference taken from here must not be used after code that may destroy the window.
PerWindow<EditState>& States() {
  static PerWindow<EditState> states;
  return states;
}

DWORD StyleOf(HWND h) { return DWORD(GetWindowLongPtr(h, GWL_STYLE)); }
bool Multi(HWND h) { return (StyleOf(h) & ES_MULTILINE) != 0; }

std::size_t Lo(const EditState& s) { return std::min(s.selStart, s.selEnd); }
std::size_t Hi(const EditState& s) { return std::max(s.selStart, s.selEnd); }

void ShowCaretPosition(HWND h);

// Ends every change of the text. The notifications come last because the parent may answer them by
// destroying the edit; callers must not touch its state afterwards.
void Changed(HWND h) {
  ShowCaretPosition(h);
  InvalidateRect(h, nullptr, TRUE);
  Notify(h, EN_UPDATE);
  Notify(h, EN_CHANGE);
}

// Replaces the selection with text, cut to the limit; a user's change
// marks the edit modified. Returns false when nothing fitted.
std::size_t Room(const EditState& s) {
  // The selected bytes are about to go, so they count as free. With limit 10, 8 bytes of text and
  // 3 selected, 5 are kept and 5 more fit.
  std::size_t kept = s.text.size() - (Hi(s) - Lo(s));
  // The text may already exceed the limit, as EM_LIMITTEXT does not cut it; the test keeps the
  // unsigned subtraction from wrapping to a huge room.
  return s.limit > kept ? s.limit - kept : 0;
}

// The path for typing, pasting, deleting and EM_REPLACESEL; deleting is a replacement by an empty
// string. It does not look at ES_READONLY, so callers acting for the user test that first.
bool Replace(HWND h, std::string text, bool keepUndo = true) {
  if (!Multi(h)) text.erase(std::remove_if(text.begin(), text.end(),
                                           [](char c) { return c == '\r' || c == '\n'; }),
                            text.end());
  if (text.size() > Room(States()[h])) {
    text.resize(Room(States()[h]));
    Notify(h, EN_MAXTEXT);
    // The parent may have destroyed the edit or changed its text.
    if (!IsWindow(h)) return false;
    // Room is measured again because the EN_MAXTEXT handler may have set other text, another
    // selection or another limit.
    text.resize(std::min(text.size(), Room(States()[h])));
  }
  // The reference is taken only now, after the notification, since the handler could have changed
  // or removed the state.
  EditState& s = States()[h];
  std::size_t lo = Lo(s), hi = Hi(s);
  if (text.empty() && lo == hi) return false;
  if (keepUndo) {
    // Saved before the text changes, together with the selection, so that Undo brings back both.
    s.undoText = s.text;
    s.undoStart = s.selStart;
    s.undoEnd = s.selEnd;
    s.canUndo = true;
  }
  s.text.replace(lo, hi - lo, text);
  // The caret ends after the new text with nothing selected. In "hello" with 1 to 3 selected,
  // inserting "X" gives "hXlo" and the caret at 2.
  s.selStart = s.selEnd = lo + text.size();
  s.modified = true;
  Changed(h);
  return true;
}

// Start of the line holding position at: just after the last CR LF that
// ends at or before it.
std::size_t LineStart(const std::string& t, std::size_t at) {
  // A CR LF takes two bytes, so no line break can end before position 2; the test also keeps at -
  // 2 from wrapping. In "ab\r\ncd" position 5 searches back from 3, finds the break at 2 and
  // returns 4.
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
  // Steps over n line breaks from the start. Text ending in CR LF has one more, empty line, whose
  // start equals the text's size.
  std::size_t at = 0;
  for (int i = 0; i < n; ++i) {
    std::size_t p = t.find("\r\n", at);
    if (p == std::string::npos) return std::string::npos;
    at = p + 2;
  }
  return at;
}

// Length without the CR LF that ends the line; the last line runs to the end of the text. start
// must not exceed the text's size.
std::size_t LineLength(const std::string& t, std::size_t start) {
  std::size_t p = t.find("\r\n", start);
  return (p == std::string::npos ? t.size() : p) - start;
}

// With no selection, selects what lies before the caret and lets Replace delete it, so limit, undo
// and notifications are handled in one place. Undo then brings the text back with that part
// selected.
void Backspace(HWND h) {
  EditState& s = States()[h];
  if (s.selStart == s.selEnd) {
    if (s.selEnd == 0) return;
    // A CR LF goes as a pair; removing only the LF would leave a lone CR, which the line functions
    // do not take for a break.
    std::size_t back = s.selEnd >= 2 && s.text.compare(s.selEnd - 2, 2, "\r\n") == 0 ? 2 : 1;
    s.selStart = s.selEnd - back;
  }
  Replace(h, "");
}

// The counterpart of Backspace: the caret end is moved forward over the next character or CR LF,
// and Replace deletes that range and puts the caret back at its start.
void DeleteForward(HWND h) {
  EditState& s = States()[h];
  if (s.selStart == s.selEnd) {
    if (s.selEnd >= s.text.size()) return;
    s.selEnd += s.text.compare(s.selEnd, 2, "\r\n") == 0 ? 2 : 1;
  }
  Replace(h, "");
}

// An empty selection leaves the clipboard as it was, and a password edit gives nothing away.
void Copy(HWND h) {
  const EditState& s = States()[h];
  if (Lo(s) != Hi(s) && !(StyleOf(h) & ES_PASSWORD)) SetClipboardText(std::string_view(s.text).substr(Lo(s), Hi(s) - Lo(s)));
}

bool ReadOnly(HWND h) { return (StyleOf(h) & ES_READONLY) != 0; }

// Swaps the current state with the saved one and leaves canUndo set, so a second Undo redoes the
// change.
void Undo(HWND h) {
  EditState& s = States()[h];
  if (!s.canUndo) return;
  std::swap(s.text, s.undoText);
  std::swap(s.selStart, s.undoStart);
  std::swap(s.selEnd, s.undoEnd);
  s.modified = true;
  Changed(h);
}

// Handles WM_CHAR, where Ctrl+letter arrives as a control code: Ctrl+C is 3, Ctrl+V is 22. These
// come before the read-only test because copying must work in a read-only edit too.
void Character(HWND h, unsigned char c) {
  switch (c) {
    case 3: Copy(h); return;                                   // Ctrl+C
    case 22: if (!ReadOnly(h)) Replace(h, GetClipboardText()); return;  // Ctrl+V
    case 24: if (!ReadOnly(h)) { Copy(h); Replace(h, ""); } return;  // Ctrl+X
    case 26: if (!ReadOnly(h)) Undo(h); return;                // Ctrl+Z
    default: break;
  }
  if (ReadOnly(h)) return;
  if (c == '\b') return Backspace(h);
  if (c == '\r') {
    // In a dialog Enter belongs to the default button, so a multi-line edit takes it there only
    // with ES_WANTRETURN; under another kind of parent it breaks the line.
    bool inDialog = TDialog::FromDialogHandle(GetParent(h)) != nullptr;
    if (Multi(h) && ((StyleOf(h) & ES_WANTRETURN) || !inDialog)) Replace(h, "\r\n");
    return;
  }
  if (c == '\t' && !Multi(h)) return;
  // Other control codes are dropped; the text gets its line breaks as CR LF from the Enter case
  // above.
  if (c < 0x20 && c != '\t') return;
  // Beeps when the limit left no room for the character.
  if (!Replace(h, std::string(1, char(c)))) MessageBeep(0);
}

// The view: the text laid out in the formatting rectangle, scrolled so the
// caret stays in sight, painted with the selection and the caret.

RECT FormatRect(HWND h) {
  // The client area less one pixel at the left, top and right. The right edge is kept from passing
  // the left, so a tiny window gives width 0 and not a negative one.
  RECT r;
  GetClientRect(h, &r);
  r.left += 1;
  r.top += 1;
  r.right = std::max(r.left, r.right - 1);
  return r;
}

// A multi-line edit wraps unless it scrolls sideways; a single-line edit does not wrap.
bool Wraps(HWND h) { return Multi(h) && !(StyleOf(h) & ES_AUTOHSCROLL); }
bool Password(HWND h) { return (StyleOf(h) & ES_PASSWORD) && !Multi(h); }

// A DC of the edit with its font, and the measures of its text.
class View {
 public:
  // Lays out the whole text at once, so a View is out of date as soon as the text or font changes
  // and should live briefly. It refers to the live state, though: after a change of top or
  // xScroll, PointOf gives the new places. Without paintDc it borrows a DC and the destructor
  // releases it.
  explicit View(HWND h, HDC paintDc = nullptr)
      : h_(h), s_(States()[h]), dc_(paintDc ? paintDc : GetDC(h)), own_(!paintDc) {
    oldFont_ = SelectObject(dc_, FontOf(h));
    TEXTMETRIC tm{};
    GetTextMetrics(dc_, &tm);
    lineHeight_ = std::max<int>(1, tm.tmHeight);
    measure_.utf8 = gdi::IsUtf8Text(s_.text.data(), int(s_.text.size()));
    // Tab stops are eight average characters apart; ScrollBy and EM_LINESCROLL divide this by 8 to
    // get the character width back.
    measure_.tabWidth = std::max<int>(1, 8 * tm.tmAveCharWidth);
    measure_.width = [this](const char* c, std::size_t n) { return CharWidth(c, n); };
    rect_ = FormatRect(h);
    // Needs measure_ and rect_ set above. Width 0 asks for no wrapping.
    lines_ = editview::Lay(s_.text, Wraps(h) ? rect_.right - rect_.left : 0, measure_);
  }
  ~View() {
    // The DC must have its former font back before it is released or returned to Paint.
    SelectObject(dc_, oldFont_);
    if (own_) ReleaseDC(h_, dc_);
  }
  // A copy would release the same DC twice, and its measure_ would still call into the first View.
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  int LineHeight() const { return lineHeight_; }
  int LineCount() const { return int(lines_.size()); }
  // Counts whole rows only, but at least one, so that paging moves even in a very low window.
  int Visible() const { return std::max(1, int(rect_.bottom - rect_.top) / lineHeight_); }
  const RECT& Rect() const { return rect_; }
  // An index past either end gives the nearest line; this relies on the layout having at least one
  // line, even for empty text.
  const editview::Line& LineAt(int i) const { return lines_[std::size_t(std::clamp(i, 0, LineCount() - 1))]; }
  int LineOf(std::size_t pos) const { return editview::LineOf(lines_, pos); }
  const editview::Measure& Measure() const { return measure_; }

  // Client x of the start of line i: alignment, then the horizontal scroll.
  int LineLeft(int i) const {
    // Space left beside the line. In a 200 pixel view a line of 120 leaves 80: centred it is
    // shifted by 40, right-aligned by 80. A line too wide for the view starts at the left edge, so
    // that scrolling can reach its start.
    int room = int(rect_.right - rect_.left) - editview::Width(s_.text, LineAt(i), measure_);
    DWORD align = StyleOf(h_) & 3;
    int shift = room <= 0 ? 0 : align == ES_CENTER ? room / 2 : align == ES_RIGHT ? room : 0;
    return int(rect_.left) + shift - s_.xScroll;
  }
  POINT PointOf(std::size_t pos) const {
    int i = LineOf(pos);
    // The result may lie outside the view, even at negative coordinates, when the position is
    // scrolled away; ShowCaretPosition relies on this.
    return POINT{LineLeft(i) + editview::XOf(s_.text, LineAt(i), pos, measure_),
                 int(rect_.top) + (i - s_.top) * lineHeight_};
  }
  std::size_t PositionAt(int x, int y) const {
    int i = s_.top + (y - int(rect_.top)) / lineHeight_ - (y < rect_.top ? 1 : 0);
    return editview::PositionAt(s_.text, LineAt(i), x - LineLeft(std::clamp(i, 0, LineCount() - 1)),
                                measure_);
  }
  // The shown form of bytes: '*' for a password, UTF-8 so that drawing
  // decodes them as the text's own encoding.
  std::string Shown(std::size_t at, std::size_t n) const {
    if (Password(h_)) return std::string(n, '*');
    std::string_view bytes(s_.text.data() + at, n);
    return measure_.utf8 ? std::string(bytes) : Cp1251ToUtf8Lines(bytes);
  }
  HDC Dc() const { return dc_; }

 private:
  // Measures a character in the form it is drawn in, so that layout, caret and painting agree; in
  // a password edit this is the width of '*'.
  int CharWidth(const char* c, std::size_t n) {
    std::string shown = Password(h_) ? std::string("*")
                        : measure_.utf8 ? std::string(c, n)
                                        : Cp1251ToUtf8Lines(std::string_view(c, n));
    // A UTF-8 character has at most four bytes, so it fits the key whole; shorter ones are padded
    // with zeros.
    std::uint32_t key = 0;
    std::memcpy(&key, shown.data(), std::min<std::size_t>(shown.size(), sizeof key));
    // Widths of another font are useless, so the cache is emptied once the window's font handle
    // differs.
    if (s_.widthsFont != FontOf(h_)) {
      s_.widths.clear();
      s_.widthsFont = FontOf(h_);
    }
    auto it = s_.widths.find(key);
    if (it != s_.widths.end()) return it->second;
    SIZE e{0, 0};
    GetTextExtentPoint32(dc_, shown.c_str(), int(shown.size()), &e);
    return s_.widths[key] = int(e.cx);
  }

  HWND h_;
  EditState& s_;
  HDC dc_;
  bool own_;
  HGDIOBJ oldFont_;
  int lineHeight_ = 13;
  editview::Measure measure_;
  RECT rect_{};
  std::vector<editview::Line> lines_;
};

// Shows the scroll bars the edit was made with while its text exceeds the
// view (the layer hides a bar whose range is empty).
void UpdateBars(HWND h, const View& v) {
  EditState& s = States()[h];
  if (s.vBar) {
    // With page set, the largest scroll position is max - page + 1. For 20 lines and 5 visible
    // that is 19 - 5 + 1 = 15, the same bound Scrolled puts on top.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, v.LineCount() - 1, UINT(v.Visible()),
                  s.top, 0};
    SetScrollInfo(h, SB_VERT, &si, TRUE);
  }
  // The range needs the widest line, so every line is measured each time; this is done only for an
  // edit that has the bar.
  if (s.hBar) {
    int widest = 0;
    for (int i = 0; i < v.LineCount(); ++i)
      widest = std::max(widest, editview::Width(s.text, v.LineAt(i), v.Measure()));
    int page = int(v.Rect().right - v.Rect().left);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, widest, UINT(std::max(1, page)),
                  s.xScroll, 0};
    SetScrollInfo(h, SB_HORZ, &si, TRUE);
  }
}

// Scrolls so that the caret lies inside the formatting rectangle.
void ShowCaretPosition(HWND h) {
  EditState& s = States()[h];
  View v(h);
  int line = v.LineOf(s.selEnd);
  if (line < s.top) s.top = line;
  if (line >= s.top + v.Visible()) s.top = line - v.Visible() + 1;
  // After a deletion top may point past the last line.
  s.top = std::clamp(s.top, 0, std::max(0, v.LineCount() - 1));
  if (Wraps(h)) {
    s.xScroll = 0;
  } else {
    // Sideways only when the caret leaves the view, then a quarter of the
    // width past it; a line that fits is not scrolled.
    int width = int(v.Rect().right - v.Rect().left);
    int x = v.PointOf(s.selEnd).x - int(v.Rect().left);
    if (x < 0) s.xScroll = std::max(0, s.xScroll + x - width / 4);
    // With a width of 100 and the caret at 130, the view moves by 130 - 100 + 1 + 25 = 56, which
    // puts the caret at 74 and leaves room to type before the next jump.
    if (x >= width) s.xScroll += x - width + 1 + width / 4;
    if (editview::Width(s.text, v.LineAt(line), v.Measure()) < width) s.xScroll = 0;
  }
  // Comes last, as the bars show the top and xScroll settled above.
  UpdateBars(h, v);
}

// Scrolls to an absolute place without moving the caret, which may go out of sight. Nothing is
// redrawn or notified when neither value changes.
void Scrolled(HWND h, int top, int xScroll) {
  EditState& s = States()[h];
  View v(h);
  top = std::clamp(top, 0, std::max(0, v.LineCount() - v.Visible()));
  xScroll = std::max(0, xScroll);
  bool vertical = top != s.top, horizontal = xScroll != s.xScroll;
  if (!vertical && !horizontal) return;
  s.top = top;
  s.xScroll = xScroll;
  UpdateBars(h, v);
  InvalidateRect(h, nullptr, TRUE);
  // Both tests use locals, so no state is read after the first notification, in which the parent
  // may destroy the edit.
  if (vertical) Notify(h, EN_VSCROLL);
  if (horizontal) Notify(h, EN_HSCROLL);
}

// Turns a scroll bar code into a new position, in lines for the vertical bar and in pixels for the
// horizontal one, and leaves the bounds to Scrolled.
void ScrollBy(HWND h, int bar, UINT code, int thumb) {
  EditState& s = States()[h];
  View v(h);
  int page = bar == SB_VERT ? v.Visible() : std::max(1, int(v.Rect().right - v.Rect().left));
  int line = bar == SB_VERT ? 1 : std::max(1, v.Measure().tabWidth / 8);
  int pos = bar == SB_VERT ? s.top : s.xScroll;
  switch (code) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = thumb; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = 1 << 30; break;
    default: return;
  }
  if (bar == SB_VERT)
    Scrolled(h, pos, s.xScroll);
  else
    Scrolled(h, s.top, pos);
}

// Moves the caret end of the selection. With extend the other end stays and the range between them
// is selected; without it both meet at the caret.
void MoveCaret(HWND h, std::size_t to, bool extend) {
  EditState& s = States()[h];
  s.selEnd = std::min(to, s.text.size());
  if (!extend) s.selStart = s.selEnd;
  ShowCaretPosition(h);
  InvalidateRect(h, nullptr, TRUE);
}

// The position one shown line up or down (by lines) at the caret's x.
std::size_t VerticalMove(HWND h, int lines) {
  EditState& s = States()[h];
  View v(h);
  // The x comes from where the caret is now and is not remembered between moves, so passing
  // through a short line loses the former column.
  POINT p = v.PointOf(s.selEnd);
  int target = v.LineOf(s.selEnd) + lines;
  // Moving above the first row goes to the start of the text, moving below the last one to its
  // end.
  if (target < 0) return v.LineAt(0).start;
  if (target >= v.LineCount()) return s.text.size();
  return v.PositionAt(p.x, p.y + lines * v.LineHeight());
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The start of the word before at / after at (Ctrl+Left, Ctrl+Right).
std::size_t WordBefore(const std::string& t, std::size_t at) {
  while (at > 0 && Blank(t[at - 1])) --at;
  while (at > 0 && !Blank(t[at - 1])) --at;
  // In "one two" position 7 gives 4, the start of "two"; from 4 the blank is skipped first and the
  // result is 0.
  return at;
}
// Leaves the rest of the word, then the blanks after it: in "one two" both 0 and 2 give 4. Line
// breaks count as blanks, so the move goes on into the next line.
std::size_t WordAfter(const std::string& t, std::size_t at) {
  while (at < t.size() && !Blank(t[at])) ++at;
  while (at < t.size() && Blank(t[at])) ++at;
  return at;
}

// Handles WM_KEYDOWN for keys that make no character. Shift is passed to MoveCaret as extend; Ctrl
// widens a step to a word, or Home and End to the whole text.
void Key(HWND h, UINT vk) {
  EditState& s = States()[h];
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool control = GetKeyState(VK_CONTROL) < 0;
  bool utf8 = gdi::IsUtf8Text(s.text.data(), int(s.text.size()));
  switch (vk) {
    case VK_LEFT:
      MoveCaret(h, control ? WordBefore(s.text, s.selEnd) : editview::Previous(s.text, s.selEnd, utf8),
                shift);
      break;
    case VK_RIGHT:
      MoveCaret(h, control ? WordAfter(s.text, s.selEnd) : editview::Next(s.text, s.selEnd, utf8), shift);
      break;
    case VK_UP:
    case VK_DOWN:
      if (Multi(h))
        MoveCaret(h, VerticalMove(h, vk == VK_UP ? -1 : 1), shift);
      else  // one line: Up and Down step as Left and Right
        MoveCaret(h, vk == VK_UP ? editview::Previous(s.text, s.selEnd, utf8)
                                 : editview::Next(s.text, s.selEnd, utf8), shift);
      break;
    case VK_PRIOR:
    case VK_NEXT:
      if (Multi(h)) {
        int page = View(h).Visible();
        // The view scrolls first and the caret then moves by the same number of rows, so it keeps
        // its place on the screen where the scroll was not cut short.
        Scrolled(h, s.top + (vk == VK_PRIOR ? -page : page), s.xScroll);
        if (!IsWindow(h)) break;  // the scroll notification destroyed the edit
        MoveCaret(h, VerticalMove(h, vk == VK_PRIOR ? -page : page), shift);
      }
      break;
    case VK_HOME:
    case VK_END: {
      std::size_t to = vk == VK_HOME ? 0 : s.text.size();
      if (Multi(h) && !control) {
        View v(h);
        // Home and End work on the shown row, which in a wrapping edit may be only part of a line;
        // with Ctrl the ends of the whole text chosen above stand.
        const editview::Line& line = v.LineAt(v.LineOf(s.selEnd));
        to = vk == VK_HOME ? line.start : line.end;
      }
      MoveCaret(h, to, shift);
      break;
    }
    case VK_DELETE:
      if (ReadOnly(h)) break;
      // Shift+Delete cuts, as Ctrl+X does; the Insert key below copies with Ctrl and pastes with
      // Shift.
      if (shift) {
        Copy(h);
        Replace(h, "");
      } else {
        DeleteForward(h);
      }
      break;
    case VK_INSERT:
      if (control) Copy(h);
      else if (shift && !ReadOnly(h)) Replace(h, GetClipboardText());
      break;
    default: break;
  }
}

// Draws bytes [from, to) of line i at their places; the selected part in the
// highlight colours. Tabs are not drawn, only stepped over.
void DrawLine(const View& v, const EditState& s, int i, bool showSelection) {
  const editview::Line& line = v.LineAt(i);
  int y = int(v.Rect().top) + (i - s.top) * v.LineHeight();
  int left = v.LineLeft(i);
  std::size_t lo = Lo(s), hi = Hi(s);
  // The colours that PrepareColours left in the DC, needed for the unselected parts and put back
  // at the end for the next line.
  COLORREF text = GetTextColor(v.Dc()), back = GetBkColor(v.Dc());
  std::size_t at = line.start;
  while (at < line.end) {
    if (s.text[at] == '\t') {
      ++at;
      continue;
    }
    bool selected = showSelection && at >= lo && at < hi;
    std::size_t end = at;
    // Extends the run while the characters share one selection state and no tab comes. "abcdef"
    // with 2 to 4 selected is drawn as "ab", "cd" and "ef". Steps are whole characters, so a UTF-8
    // sequence is not split.
    while (end < line.end && s.text[end] != '\t' && (showSelection && end >= lo && end < hi) == selected)
      end += editview::CharLength(s.text, end, v.Measure().utf8);
    std::string shown = v.Shown(at, end - at);
    SetTextColor(v.Dc(), selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    SetBkColor(v.Dc(), selected ? GetSysColor(COLOR_HIGHLIGHT) : back);
    // Each run's x is measured from the start of the line, which also accounts for the tabs
    // stepped over.
    TextOut(v.Dc(), left + editview::XOf(s.text, line, at, v.Measure()), y, shown.c_str(),
            int(shown.size()));
    at = end;
  }
  SetTextColor(v.Dc(), text);
  SetBkColor(v.Dc(), back);
}

void Paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT r;
  GetClientRect(h, &r);
  const EditState& s = States()[h];
  // A read-only or disabled edit asks for its colours as a static control does.
  bool plain = ReadOnly(h) || !IsWindowEnabled(h);
  HBRUSH brush = PrepareColours(h, dc, plain ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
  // Fills the whole client area, since WM_ERASEBKGND paints nothing and only reports that it is
  // done.
  FillRect(dc, &r, brush);
  {
    View v(h, dc);
    // Saved after View has selected its font, so RestoreDC removes the clipping and View's
    // destructor then puts the former font back, all before EndPaint.
    int saved = SaveDC(dc);
    IntersectClipRect(dc, v.Rect().left, v.Rect().top, v.Rect().right, v.Rect().bottom);
    bool showSelection = s.focus || (StyleOf(h) & ES_NOHIDESEL);
    // One row more than Visible, for the row cut off at the bottom.
    for (int i = s.top; i < std::min(v.LineCount(), s.top + v.Visible() + 1); ++i)
      DrawLine(v, s, i, showSelection);
    if (s.focus) {
      POINT p = v.PointOf(s.selEnd);
      SetCaretPos(p.x, p.y);
      // The caret is painted here as a bar one pixel wide, so it appears and goes with the
      // repaints.
      if (plat::CaretShowCount() > 0) {
        RECT caret{p.x, p.y, p.x + 1, p.y + v.LineHeight()};
        HBRUSH ink = CreateSolidBrush(GetTextColor(dc));
        FillRect(dc, &caret, ink);
        DeleteObject(ink);
      }
    }
    RestoreDC(dc, saved);
  }
  EndPaint(h, &ps);
}

// The coordinates are taken as signed, because during a captured drag the pointer may be left of
// or above the window.
std::size_t PositionAtPoint(HWND h, LPARAM lp) {
  return View(h).PositionAt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
}

// Answers WM_GETTEXT. size includes the terminator: "hello" into a size of 4 gives "hel" and
// returns 3.
LRESULT Bounded(const std::string& text, WPARAM size, LPARAM buffer) {
  if (!buffer || size == 0) return 0;
  std::size_t n = std::min<std::size_t>(text.size(), size - 1);
  std::memcpy(reinterpret_cast<char*>(buffer), text.data(), n);
  reinterpret_cast<char*>(buffer)[n] = '\0';
  return LRESULT(n);
}

// Replaces the whole contents (a single-line edit drops line breaks) and
// starts afresh: caret at the start, unmodified, nothing to undo.
void TakeText(HWND h, const char* text) {
  // Sends no notification itself, so WM_CREATE can use it silently while WM_SETTEXT adds its own.
  // A null pointer empties the edit.
  EditState& s = States()[h];
  s.text = text ? text : "";
  if (!Multi(h)) s.text.erase(std::remove_if(s.text.begin(), s.text.end(),
                                             [](char c) { return c == '\r' || c == '\n'; }),
                              s.text.end());
  s.selStart = s.selEnd = 0;
  s.modified = false;
  s.canUndo = false;
  s.top = s.xScroll = 0;
  ShowCaretPosition(h);
  InvalidateRect(h, nullptr, TRUE);
}

}  // namespace

// The window procedure. CommonMessage gets each message first; what it does not take is handled
// here or passed to DefWindowProc.
LRESULT EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // Must come before CommonMessage, which may take the message and return. Emptying the cache here
  // also covers a new font that has the same handle value as the old one, which the test in
  // CharWidth would miss.
  if (msg == WM_SETFONT) States()[h].widths.clear();
  LRESULT common;
  if (CommonMessage(h, msg, wp, lp, common)) return common;
  EditState& s = States()[h];
  switch (msg) {
    case WM_CREATE: {
      DWORD style = StyleOf(h);
      s.vBar = Multi(h) && (style & WS_VSCROLL);
      s.hBar = Multi(h) && (style & WS_HSCROLL);
      // The creation text is the edit's first contents, without a notification.
      if (lp) TakeText(h, reinterpret_cast<const CREATESTRUCT*>(lp)->lpszName);
      View v(h);
      UpdateBars(h, v);
      return 0;
    }
    case WM_SIZE:
      if (!s.sizing) {
        s.sizing = true;
        ShowCaretPosition(h);
        s.sizing = false;
      }
      return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
      if (Multi(h)) ScrollBy(h, msg == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(UINT_PTR(wp)),
                             short(HIWORD(UINT_PTR(wp))));
      return 0;
    case WM_MOUSEWHEEL:
      // One wheel notch is 120, so it moves three lines: +120 lowers top by 3, -120 raises it by
      // 3.
      if (Multi(h)) Scrolled(h, s.top - 3 * short(HIWORD(UINT_PTR(wp))) / 120, s.xScroll);
      return 0;
    case WM_PAINT: Paint(h); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: {
      UINT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      // Asks the dialog to leave keys such as Enter to the edit; Character makes the matching test
      // before it inserts a line break.
      if (Multi(h) && (StyleOf(h) & ES_WANTRETURN)) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETTEXT:
      TakeText(h, reinterpret_cast<const char*>(lp));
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
      if (!IsWindow(h)) return 0;  // the focus notifications destroyed the edit
      SetCapture(h);
      // Shift keeps the old anchor and extends the selection to the click; otherwise the click
      // sets a new anchor, from which WM_MOUSEMOVE selects while the capture lasts.
      MoveCaret(h, PositionAtPoint(h, lp), (wp & MK_SHIFT) != 0);
      return 0;
    case WM_MOUSEMOVE:
      if (GetCapture() == h && (wp & MK_LBUTTON)) MoveCaret(h, PositionAtPoint(h, lp), true);
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == h) ReleaseCapture();
      return 0;
    case WM_LBUTTONDBLCLK: {
      // The word under the pointer.
      std::size_t at = PositionAtPoint(h, lp), from = at, to = at;
      while (from > 0 && !Blank(s.text[from - 1])) --from;
      while (to < s.text.size() && !Blank(s.text[to])) ++to;
      // The anchor goes to the start of the word and the caret to its end.
      s.selStart = from;
      MoveCaret(h, to, true);
      return 0;
    }
    case WM_SETFOCUS:
      s.focus = true;
      CreateCaret(h, nullptr, 1, View(h).LineHeight());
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
      // The packed result has 16 bits for each end, so larger offsets show as 65535; the pointers
      // above receive the full values.
      return LRESULT(MAKELONG(WORD(std::min<std::size_t>(Lo(s), 0xFFFF)),
                              WORD(std::min<std::size_t>(Hi(s), 0xFFFF))));
    case EM_SETSEL: {
      long start = long(INT_PTR(wp)), end = long(lp);
      std::size_t n = s.text.size();
      if (start < 0) {
        s.selStart = s.selEnd;  // no selection, the caret stays
      } else {
        s.selStart = std::min<std::size_t>(std::size_t(start), n);
        // A negative end means the end of the text, so 0 and -1 select everything. start may be
        // greater than end, which leaves the caret at the front.
        s.selEnd = end < 0 ? n : std::min<std::size_t>(std::size_t(end), n);
      }
      ShowCaretPosition(h);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case EM_REPLACESEL: Replace(h, lp ? reinterpret_cast<const char*>(lp) : "", wp != 0); return 0;
    case EM_GETMODIFY: return s.modified;
    case EM_SETMODIFY: s.modified = wp != 0; return 0;
    // Zero asks for the largest limit. Text already longer stays as it is; only later insertions
    // are held back.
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
    case WM_UNDO: {
      bool could = s.canUndo;  // read first: the change notification may destroy the edit
      Undo(h);
      return could;
    }
    case WM_COPY: Copy(h); return 0;
    case WM_CUT:
      if (!ReadOnly(h)) {
        Copy(h);
        Replace(h, "");
      }
      return 0;
    case WM_PASTE: if (!ReadOnly(h)) Replace(h, GetClipboardText()); return 0;
    case WM_CLEAR: if (!ReadOnly(h)) Replace(h, ""); return 0;
    // This and the line messages below count lines by CR LF, whereas scrolling and
    // EM_GETFIRSTVISIBLELINE count shown rows, which are more when the text wraps.
    case EM_GETLINECOUNT: return Multi(h) ? LineOf(s.text, s.text.size()) + 1 : 1;
    case EM_LINEFROMCHAR: {
      long at = long(INT_PTR(wp));
      // -1 asks for the line where the selection starts.
      return Multi(h) ? LineOf(s.text, at < 0 ? Lo(s) : std::size_t(at)) : 0;
    }
    case EM_LINEINDEX: {
      long line = long(INT_PTR(wp));
      std::size_t start = line < 0 ? LineStart(s.text, s.selEnd) : IndexOfLine(s.text, int(line));
      if (!Multi(h)) start = line <= 0 ? 0 : std::string::npos;
      return start == std::string::npos ? -1 : LRESULT(start);
    }
    case EM_LINELENGTH: {
      long at = long(INT_PTR(wp));
      // The parameter is a position in the text, not a line number; -1 takes the caret's line.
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
      WORD size;
      // Read before the line overwrites it, and with memcpy because a character buffer need not be
      // aligned for a WORD.
      std::memcpy(&size, reinterpret_cast<void*>(lp), sizeof size);
      std::size_t n = std::min<std::size_t>(LineLength(s.text, start), size);
      std::memcpy(reinterpret_cast<char*>(lp), s.text.data() + start, n);
      return LRESULT(n);
    }
    case EM_GETRECT:
      if (lp) *reinterpret_cast<RECT*>(lp) = FormatRect(h);
      return 0;
    case EM_SCROLLCARET: ShowCaretPosition(h); return TRUE;
    case EM_POSFROMCHAR: {
      // A position equal to the size is valid: it is where the caret stands after the last
      // character.
      if (std::size_t(wp) > s.text.size()) return -1;
      POINT p = View(h).PointOf(std::size_t(wp));
      return LRESULT(MAKELONG(WORD(short(p.x)), WORD(short(p.y))));
    }
    case EM_GETFIRSTVISIBLELINE: return Multi(h) ? s.top : 0;
    case EM_LINESCROLL: {
      if (!Multi(h)) return FALSE;
      // Counts from the caller may be as large as they come: added in 64 bits and
      // bounded as the bottom of the scroll bars is.
      auto bounded = [](long long v) { return int(std::clamp<long long>(v, -(1 << 30), 1 << 30)); };
      long long lines = int(lp), columns = int(INT_PTR(wp));
      // Columns are average character widths, turned into pixels by tabWidth / 8.
      Scrolled(h, bounded(s.top + lines), bounded(s.xScroll + columns * View(h).Measure().tabWidth / 8));
      return TRUE;
    }
    // The last message of the window, so the state goes here; s is dangling after Drop and only h
    // is passed on.
    case WM_NCDESTROY: States().Drop(h); return DefWindowProc(h, msg, wp, lp);
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

}  // namespace plat::ctl

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
  // Set first, so that a missing control leaves an empty string and not the buffer's old contents.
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
  // The size passed counts the terminator, which lands on the string's own closing null. The text
  // is then cut to what was really copied.
  int n = GetWindowText(window, text.data(), int(text.size()) + 1);
  text.resize(std::size_t(std::max(0, n)));
  return text;
}

std::string GetDlgItemString(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item ? GetWindowString(item) : std::string();
}

}  // namespace plat

// Reads a set such as "0-9." as the range 0 to 9 and a full stop. A '-' at the very start or end
// stands for itself, as it has no character on both sides.
TFilterValidator::TFilterValidator(const char* set) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(set ? set : "");
  while (*p) {
    unsigned char from = *p, to = *p;
    if (p[1] == '-' && p[2]) {
      to = p[2];
      p += 3;
    } else {
      ++p;
    }
    // The counter is wider than a char, so a range ending at 255 finishes instead of wrapping to
    // 0. A reversed range such as "9-0" adds nothing.
    for (unsigned c = from; c <= to; ++c) accepted_[c] = true;
  }
}

// Ties the Edit menu's commands to the focused edit's methods; cut, copy and delete share one
// enabler, since all three need a selection.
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
  // ES_AUTOHSCROLL stays set from above, so a multi-line edit made this way scrolls sideways and
  // does not wrap.
  if (multiline) Attr.Style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL;
}

TEdit::TEdit(TWindow* parent, int resourceId, UINT textLimit, TModule* module)
    : TControl(parent, resourceId, module), TextLimit(textLimit) {}

TEdit::~TEdit() = default;

void TEdit::SetupWindow() {
  TControl::SetupWindow();
  // TextLimit counts the terminator as a buffer size does: 256 allows 255 characters. With 0 the
  // control keeps its own default limit.
  if (TextLimit > 0) LimitText(TextLimit - 1);
}

LRESULT TEdit::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  // Codes below 0x20 skip the validator, so Backspace, Enter and the clipboard keys still work. A
  // refused character ends here with a beep and does not reach the control.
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
  // The control answers -1 for a line that does not exist; out is then already an empty string.
  LRESULT start = ::SendMessage(Handle, EM_LINEINDEX, WPARAM(line), 0);
  if (start < 0) return false;
  std::string all = GetText();
  // EM_LINELENGTH wants a position in the text, hence the line's start and not its number. One
  // byte of size is kept for the terminator.
  std::size_t n = std::min<std::size_t>(
      std::size_t(::SendMessage(Handle, EM_LINELENGTH, WPARAM(start), 0)), std::size_t(size - 1));
  std::memcpy(out, all.data() + start, n);
  out[n] = '\0';
  return true;
}

void TEdit::GetSelection(int& start, int& end) const {
  // Passed by pointer, because the message's packed result cannot hold offsets above 65535.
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

void TEdit::CeEditPaste(TCommandEnabler& ce) { ce.Enable(plat::ClipboardHasText()); }

void TEdit::CeEditClear(TCommandEnabler& ce) { ce.Enable(GetTextLen() > 0); }
