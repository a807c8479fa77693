// Edit controls: notification order and timing, multi-line positions with
// CR LF, the limit against typing and paste, the modification flag, exact
// bytes, bounded reads, the filter, and repeated ids in one template.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/button.h"
#include "platform/controls/edit.h"
#include "platform/controls/edit_view.h"
#include "platform/gdi/gdi.h"
#include "platform/user/clipboard.h"
#include "platform/user/msgbox.h"
#include "platform/user/scroll.h"
#include "platform/user/window_fixture.h"


namespace {

class Edits : public ControlTest {
 protected:
  HWND MakeEdit(DWORD style = 0) {
    return CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | style, 5, 5, 120, 40, parent,
                        reinterpret_cast<HMENU>(UINT_PTR(10)), nullptr, nullptr);
  }
  void Type(HWND e, const char* text) {
    for (const char* p = text; *p; ++p) SendMessage(e, WM_CHAR, static_cast<unsigned char>(*p), 0);
  }
};

TEST_F(Edits, UpdateComesBeforeChangeAndSetTextNotifiesSingleLineOnly) {
  HWND single = MakeEdit();
  Type(single, "a");
  EXPECT_EQ(codes, (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
  codes.clear();
  SetWindowText(single, "abc");
  EXPECT_EQ(codes, (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
  codes.clear();
  HWND multi = MakeEdit(ES_MULTILINE);
  SetWindowText(multi, "abc");
  EXPECT_TRUE(codes.empty());
}

TEST_F(Edits, MultiLinePositionsCountCarriageReturnAndLineFeed) {
  HWND e = MakeEdit(ES_MULTILINE);
  SetWindowText(e, "ab\r\ncd\r\n");
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 1, 0), 4);
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 2, 0), 8);
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 3, 0), -1);
  EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, 5, 0), 1);
  EXPECT_EQ(SendMessage(e, EM_LINELENGTH, 4, 0), 2);
  char line[8] = {};
  WORD size = 7;
  std::memcpy(line, &size, sizeof size);
  EXPECT_EQ(SendMessage(e, EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 2);
  EXPECT_EQ(std::string(line, 2), "cd");
  // Backspace after a line end takes both bytes.
  SendMessage(e, EM_SETSEL, 4, 4);
  SendMessage(e, WM_CHAR, '\b', 0);
  EXPECT_EQ(plat::GetWindowString(e), "abcd\r\n");
}

TEST_F(Edits, LimitCutsTypingAndPaste) {
  HWND e = MakeEdit();
  SendMessage(e, EM_LIMITTEXT, 5, 0);
  Type(e, "abcdefg");
  EXPECT_EQ(plat::GetWindowString(e), "abcde");
  SendMessage(e, EM_SETSEL, 0, -1);
  plat::SetClipboardText("0123456789");
  SendMessage(e, WM_PASTE, 0, 0);
  EXPECT_EQ(plat::GetWindowString(e), "01234");
  // Paste over a selection counts the room the selection frees.
  SendMessage(e, EM_SETSEL, 1, 3);
  plat::SetClipboardText("xyz");
  SendMessage(e, WM_PASTE, 0, 0);
  EXPECT_EQ(plat::GetWindowString(e), "0xy34");
}

// The parent may refill or destroy the edit when it hears that the limit
// cut a paste, or destroy it on an undo's change; the edit then uses neither
// its old text nor its old state.
TEST_F(Edits, ParentMayRefillOrDestroyTheEditOnTheLimitOrUndo) {
  for (bool destroy : {false, true}) {
    HWND e = MakeEdit();
    SendMessage(e, EM_LIMITTEXT, 3, 0);
    SetWindowText(e, "ab");
    SendMessage(e, EM_SETSEL, 2, 2);
    On(parent, WM_COMMAND, [&](HWND, WPARAM wp, LPARAM) -> LRESULT {
      if (HIWORD(wp) == EN_MAXTEXT) destroy ? void(DestroyWindow(e)) : void(SetWindowText(e, ""));
      return 0;
    });
    plat::SetClipboardText("xyz");
    SendMessage(e, WM_PASTE, 0, 0);
    if (destroy) {
      EXPECT_FALSE(IsWindow(e));
      // Nor after an undo whose change notification destroys it.
      e = MakeEdit();
      Type(e, "a");
      On(parent, WM_COMMAND, [&](HWND, WPARAM wp, LPARAM) -> LRESULT {
        if (HIWORD(wp) == EN_CHANGE) DestroyWindow(e);
        return 0;
      });
      EXPECT_TRUE(SendMessage(e, EM_UNDO, 0, 0));
      EXPECT_FALSE(IsWindow(e));
    } else {
      EXPECT_EQ(plat::GetWindowString(e), "x");
      DestroyWindow(e);
    }
  }
}

// Steps from a position past the text stay inside it, the empty text too.
TEST(EditLayout, StepsFromPastTheTextStayInside) {
  namespace ev = plat::ctl::editview;
  for (std::string_view t : {std::string_view(), std::string_view("a\r\n"), std::string_view("\xD0\x96")})
    for (bool utf8 : {false, true}) {
      EXPECT_EQ(ev::Previous(t, t.size() + 3, utf8), t.empty() ? 0 : ev::Previous(t, t.size(), utf8)) << t;
      EXPECT_EQ(ev::Next(t, t.size() + 3, utf8), t.size()) << t;
    }
}

TEST_F(Edits, ModifiedAfterTypingUntilCleared) {
  HWND e = MakeEdit();
  SetWindowText(e, "x");
  EXPECT_EQ(SendMessage(e, EM_GETMODIFY, 0, 0), 0);
  Type(e, "y");
  EXPECT_NE(SendMessage(e, EM_GETMODIFY, 0, 0), 0);
  SendMessage(e, EM_SETMODIFY, 0, 0);
  EXPECT_EQ(SendMessage(e, EM_GETMODIFY, 0, 0), 0);
  EXPECT_NE(SendMessage(e, EM_CANUNDO, 0, 0), 0);
  SendMessage(e, WM_UNDO, 0, 0);
  EXPECT_EQ(plat::GetWindowString(e), "x");
}

TEST_F(Edits, BytesComeBackExactlyAndReadsStayInTheBuffer) {
  HWND e = MakeEdit(ES_READONLY);
  const char* utf8 = "/home/\xD0\xBF\xD1\x83\xD1\x82\xD1\x8C/a.os";
  SetWindowText(e, utf8);
  EXPECT_EQ(plat::GetWindowString(e), utf8);
  Type(e, "z");  // read-only: no change
  EXPECT_EQ(plat::GetWindowString(e), utf8);
  char small[10];
  std::memset(small, 'x', sizeof small);
  EXPECT_EQ(GetDlgItemText(parent, 10, small, 10), 9u);
  EXPECT_EQ(std::string(small), std::string(utf8, 9));
  EXPECT_EQ(GetDlgItemText(parent, 99, small, 10), 0u);
  EXPECT_STREQ(small, "");
}

TEST_F(Edits, FilterRefusesOtherCharacters) {
  TWindow owner(nullptr, "owner");
  owner.Attr.Style = WS_OVERLAPPEDWINDOW;
  ASSERT_TRUE(owner.Create());
  auto* edit = new TEdit(&owner, 20, "", 0, 0, 80, 20, 128);
  edit->SetValidator(new TFilterValidator("0-9.+"));
  ASSERT_TRUE(edit->Create());
  std::size_t beeps = plat::BeepLog().size();
  Type(*edit, "1.5a+2");
  EXPECT_EQ(edit->GetText(), "1.5+2");
  EXPECT_EQ(plat::BeepLog().size(), beeps + 1);
  EXPECT_EQ(SendMessage(*edit, EM_GETLIMITTEXT, 0, 0), 127);
}

POINT PosOf(HWND e, std::size_t at) {
  LRESULT r = SendMessage(e, EM_POSFROMCHAR, at, 0);
  return POINT{short(LOWORD(UINT_PTR(r))), short(HIWORD(UINT_PTR(r)))};
}

// Pixels of a colour in the columns [from, to) of the edit's client area.
int CountColour(HWND e, COLORREF colour, int from = 0, int to = 1 << 20) {
  UpdateWindow(e);
  HDC dc = GetDC(e);
  RECT r;
  GetClientRect(e, &r);
  int n = 0;
  for (int y = 0; y < r.bottom; ++y)
    for (int x = std::max(0, from); x < std::min<int>(r.right, to); ++x) n += GetPixel(dc, x, y) == colour;
  ReleaseDC(e, dc);
  return n;
}

TEST_F(Edits, MultiLineWrapsAtBlanksUnlessItScrollsSideways) {
  const std::string text = "one two three four five six seven eight";
  HWND wrap = MakeEdit(ES_MULTILINE);
  HWND side = MakeEdit(ES_MULTILINE | ES_AUTOHSCROLL);
  SetWindowText(wrap, text.c_str());
  SetWindowText(side, text.c_str());
  int breaks = 0;
  for (std::size_t i = 1; i < text.size(); ++i)
    if (PosOf(wrap, i).y > PosOf(wrap, i - 1).y) {
      ++breaks;
      EXPECT_EQ(text[i - 1], ' ') << i;  // a new line begins after a blank
      EXPECT_EQ(PosOf(wrap, i).x, PosOf(wrap, 0).x);
    }
  EXPECT_GE(breaks, 1);
  EXPECT_EQ(PosOf(side, text.size()).y, PosOf(side, 0).y);
  // Line positions still count the lines between CR LF.
  EXPECT_EQ(SendMessage(wrap, EM_GETLINECOUNT, 0, 0), 1);
  // A word longer than the line is broken inside it.
  SetWindowText(wrap, std::string(60, 'm').c_str());
  EXPECT_GT(PosOf(wrap, 59).y, PosOf(wrap, 0).y);
}

TEST_F(Edits, CaretStaysInSightAndTheScrollBarFollows) {
  HWND e = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL,
                        5, 5, 120, 40, parent, reinterpret_cast<HMENU>(UINT_PTR(10)), nullptr, nullptr);
  EXPECT_FALSE(GetWindowLongPtr(e, GWL_STYLE) & WS_VSCROLL);  // nothing to scroll yet
  std::string text;
  for (int i = 0; i < 10; ++i) text += "line " + std::to_string(i) + "\r\n";
  SetWindowText(e, text.c_str());
  EXPECT_TRUE(GetWindowLongPtr(e, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  RECT format;
  SendMessage(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  RECT client;
  GetClientRect(e, &client);
  EXPECT_EQ(format.left, 1);
  EXPECT_EQ(format.top, 1);
  EXPECT_EQ(format.right, client.right - 1);
  EXPECT_EQ(format.bottom, client.bottom);
  // The caret at the end scrolls the view down to it.
  SendMessage(e, EM_SETSEL, text.size(), text.size());
  LRESULT first = SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0);
  EXPECT_GT(first, 0);
  EXPECT_EQ(GetScrollPos(e, SB_VERT), first);
  POINT caret = PosOf(e, text.size());
  EXPECT_GE(caret.y, format.top);
  EXPECT_LE(caret.y + 13, format.bottom);
  // Typing below the last line keeps scrolling.
  Type(e, "x\ry\rz");
  EXPECT_GT(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), first);
  codes.clear();
  SendMessage(e, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  EXPECT_EQ(GetScrollPos(e, SB_VERT), 0);
  EXPECT_EQ(codes, (std::vector<UINT>{EN_VSCROLL}));
  SendMessage(e, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
  // Down and Up move by shown lines.
  SendMessage(e, EM_SETSEL, 0, 0);
  SendMessage(e, WM_KEYDOWN, VK_DOWN, 0);
  DWORD start = 0;
  SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  EXPECT_EQ(start, 8u);  // "line 0\r\n"
}

TEST_F(Edits, HorizontalBarScrollsALongLine) {
  HWND e = CreateWindow("EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL | WS_HSCROLL,
                        5, 5, 120, 60, parent, reinterpret_cast<HMENU>(UINT_PTR(10)), nullptr, nullptr);
  SetWindowText(e, "short");
  EXPECT_FALSE(GetWindowLongPtr(e, GWL_STYLE) & WS_HSCROLL);
  SetWindowText(e, ("short\r\n" + std::string(80, 'w')).c_str());
  EXPECT_TRUE(GetWindowLongPtr(e, GWL_STYLE) & WS_HSCROLL);
  codes.clear();
  SendMessage(e, WM_HSCROLL, SB_PAGERIGHT, 0);
  EXPECT_EQ(codes, (std::vector<UINT>{EN_HSCROLL}));
  EXPECT_GT(GetScrollPos(e, SB_HORZ), 0);
  EXPECT_EQ(PosOf(e, 0).x, 1 - GetScrollPos(e, SB_HORZ));
  EXPECT_TRUE(SendMessage(e, EM_LINESCROLL, 0, 1));
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);  // two lines fit: nothing to scroll
  // Counts as large as a caller can pass.
  EXPECT_TRUE(SendMessage(e, EM_LINESCROLL, WPARAM(0x7FFFFFFF), 0x7FFFFFFF));
  EXPECT_TRUE(SendMessage(e, EM_LINESCROLL, WPARAM(INT_PTR(-0x7FFFFFFF)), -0x7FFFFFFF));
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  EXPECT_EQ(PosOf(e, 0).x, 1);
}

TEST_F(Edits, SingleLineScrollsSidewaysToTheCaret) {
  HWND e = MakeEdit();
  SetFocus(e);
  Type(e, std::string(60, 'w').c_str());
  RECT format;
  SendMessage(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  POINT end = PosOf(e, 60);
  EXPECT_LE(end.x, format.right);
  EXPECT_GE(end.x, format.left);
  EXPECT_LT(PosOf(e, 0).x, format.left);
  SendMessage(e, WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(PosOf(e, 0).x, format.left);
}

TEST_F(Edits, SelectionIsPaintedInTheHighlightColours) {
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  HWND single = MakeEdit();
  SetWindowText(single, "WWWWWWWW");
  SendMessage(single, EM_SETSEL, 0, 4);
  EXPECT_EQ(CountColour(single, highlight), 0);  // hidden without the focus
  SetFocus(single);
  int split = PosOf(single, 4).x;
  EXPECT_GT(CountColour(single, highlight, 0, split), 20);
  EXPECT_EQ(CountColour(single, highlight, split), 0);
  // Across a line end both lines show it.
  DestroyWindow(single);
  HWND multi = MakeEdit(ES_MULTILINE);
  SetWindowText(multi, "ab\r\ncd");
  SendMessage(multi, EM_SETSEL, 1, 5);
  SetFocus(multi);
  UpdateWindow(multi);
  HDC dc = GetDC(multi);
  auto rowHas = [&](int y) {
    for (int x = 0; x < 60; ++x)
      if (GetPixel(dc, x, y) == highlight) return true;
    return false;
  };
  EXPECT_TRUE(rowHas(PosOf(multi, 1).y + 2));
  EXPECT_TRUE(rowHas(PosOf(multi, 4).y + 2));
  ReleaseDC(multi, dc);
}

TEST_F(Edits, CaretKeysMoveByCharactersWordsAndLines) {
  HWND e = MakeEdit(ES_MULTILINE | ES_AUTOHSCROLL);
  SetWindowText(e, "one two\r\nthree");
  struct Case {
    int held;
    UINT vk;
    DWORD from, to;
  } cases[] = {
      {0, VK_RIGHT, 7, 9},  {0, VK_LEFT, 9, 7},           // over CR LF at once
      {VK_CONTROL, VK_RIGHT, 0, 4}, {VK_CONTROL, VK_RIGHT, 4, 9},
      {VK_CONTROL, VK_LEFT, 9, 4},  {0, VK_END, 1, 7},     {0, VK_HOME, 12, 9},
      {VK_CONTROL, VK_END, 1, 14},  {VK_CONTROL, VK_HOME, 12, 0}, {0, VK_UP, 10, 1},
  };
  for (const Case& c : cases) {
    SendMessage(e, EM_SETSEL, c.from, c.from);
    BYTE state[256] = {};
    if (c.held) state[c.held] = 0x80;
    SetKeyboardState(state);
    SendMessage(e, WM_KEYDOWN, c.vk, 0);
    BYTE none[256] = {};
    SetKeyboardState(none);
    DWORD start = 0, end = 0;
    SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(end, c.to) << c.vk << " from " << c.from;
    EXPECT_EQ(start, c.to);
  }
}

TEST_F(Edits, TheCaretIsDrawnWhileShown) {
  HWND e = MakeEdit();
  SetFocus(e);
  const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  auto caretColumn = [&] { return CountColour(e, ink, 1, 2); };
  EXPECT_GE(caretColumn(), 10);
  HideCaret(e);
  EXPECT_EQ(caretColumn(), 0);
  ShowCaret(e);
  EXPECT_GE(caretColumn(), 10);
  SetFocus(nullptr);
  EXPECT_EQ(caretColumn(), 0);
}

// Exact UTF-8 bytes are shown as their characters; the caret steps over a
// whole sequence.
TEST_F(Edits, Utf8TextMovesByWholeCharacters) {
  HWND e = MakeEdit(ES_READONLY);
  SetWindowText(e, "a\xD0\xBF\xD1\x83" "b");  // "aпуb"
  SetFocus(e);
  SendMessage(e, EM_SETSEL, 1, 1);
  SendMessage(e, WM_KEYDOWN, VK_RIGHT, 0);
  DWORD at = 0;
  SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&at), 0);
  EXPECT_EQ(at, 3u);
  EXPECT_EQ(PosOf(e, 2).x, PosOf(e, 1).x);  // inside a sequence: at its start
}

// A framework edit whose styles are changed between construction and
// creation is made with those styles (the table's cell editor does this).
TEST_F(Edits, StylesChangedBeforeCreationTakeEffect) {
  TWindow owner(nullptr, "owner");
  owner.Attr.Style = WS_OVERLAPPEDWINDOW;
  ASSERT_TRUE(owner.Create());
  auto* edit = new TEdit(&owner, 21, "12", 0, 0, 80, 16, 128);
  edit->Attr.Style &= ~WS_BORDER;
  edit->Attr.Style |= ES_MULTILINE | ES_RIGHT;
  ASSERT_TRUE(edit->Create());
  DWORD style = DWORD(GetWindowLongPtr(*edit, GWL_STYLE));
  EXPECT_TRUE(style & ES_MULTILINE);
  EXPECT_FALSE(style & WS_BORDER);
  RECT client, window;
  GetClientRect(*edit, &client);
  GetWindowRect(*edit, &window);
  EXPECT_EQ(client.right, window.right - window.left);  // no border
  EXPECT_GT(PosOf(*edit, 0).x, 40);                     // right-aligned
  EXPECT_EQ(SendMessage(*edit, EM_GETLIMITTEXT, 0, 0), 127);
  Type(*edit, "\r");  // multi-line outside a dialog: Enter makes a line
  EXPECT_EQ(SendMessage(*edit, EM_GETLINECOUNT, 0, 0), 2);
}

// The parent's colour hook decides the edit's colours on every repaint.
TEST_F(Edits, ParentColourHookPaintsTheEdit) {
  HBRUSH silver = CreateSolidBrush(RGB(192, 192, 192));
  int asked = 0;
  On(parent, WM_CTLCOLOREDIT, [&](HWND, WPARAM wp, LPARAM) -> LRESULT {
    ++asked;
    HDC dc = reinterpret_cast<HDC>(wp);
    SetTextColor(dc, RGB(0, 0, 255));
    SetBkColor(dc, RGB(192, 192, 192));
    return reinterpret_cast<LRESULT>(silver);
  });
  HWND e = MakeEdit();
  SetWindowText(e, "WWWW");
  UpdateWindow(e);
  EXPECT_EQ(asked, 1);
  HDC dc = GetDC(e);
  RECT r;
  GetClientRect(e, &r);
  int blue = 0, other = 0;
  for (int y = 0; y < r.bottom; ++y)
    for (int x = 0; x < r.right; ++x) {
      COLORREF c = GetPixel(dc, x, y);
      if (c == RGB(0, 0, 255)) ++blue;
      else if (c != RGB(192, 192, 192)) ++other;
    }
  ReleaseDC(e, dc);
  EXPECT_GT(blue, 20);
  EXPECT_LT(other, blue);  // only anti-aliased glyph edges mix the two
  SendMessage(e, WM_CHAR, 'x', 0);
  UpdateWindow(e);
  EXPECT_EQ(asked, 2);
  DestroyWindow(e);
  DeleteObject(silver);
}

}  // namespace
