/*
 * Runs a combo box made of its own item list, an edit child for the kinds that allow typing, and a
 * popup list created at each drop and destroyed on closing. The combo's items are the master and
 * the popup holds a copy of their texts. SetCurrent changes the selection silently for program
 * messages; UserSelect adds CBN_SELCHANGE for keys and clicks. A click in the popup comes back as
 * WM_COMMAND, selects the row and posts the closing.
 */
#include "platform/controls/combobox.h"

#include <algorithm>
#include <cstring>

#include "platform/controls/edit.h"
#include "platform/gdi/gdi.h"

namespace plat::ctl {

namespace {

constexpr int kEditId = 1001;
// Also the whole window height of the drop-down kinds, which Create shrinks to this field.
constexpr int kFieldHeight = 21;
constexpr int kButtonWidth = 16;
// Posted to the combo when a click in the dropped list has chosen an item.
constexpr UINT kCloseUp = WM_USER + 0x1C0;

// cur is an index into items or -1 for none; whatever adds or removes items must adjust it. A null
// edit marks the kind without typing, and a non-null list means dropped down.
struct ComboState {
  ItemList items;
  int cur = -1;
  HWND edit = nullptr;
  HWND list = nullptr;  // the dropped list, while open
  int droppedHeight = 100;
  bool setting = false;  // the combo itself changes the edit's text
  bool focus = false;
};

PerWindow<ComboState>& States() {
  static PerWindow<ComboState> states;
  return states;
}

// The low two bits give the kind: CBS_SIMPLE 1, CBS_DROPDOWN 2, CBS_DROPDOWNLIST 3.
DWORD Kind(HWND h) { return DWORD(GetWindowLongPtr(h, GWL_STYLE)) & 3; }

void SetField(HWND h, const std::string& text) {
  ComboState& s = States()[h];
  if (s.edit) {
    // Setting the text makes the edit report changes during the call; the flag lets FromEdit tell
    // them from the user's typing.
    s.setting = true;
    SetWindowText(s.edit, text.c_str());
    s.setting = false;
  }
  InvalidateRect(h, nullptr, TRUE);
}

void SetCurrent(HWND h, int index) {
  ComboState& s = States()[h];
  // An index out of range clears the selection, and with it the field's text.
  s.cur = s.items.Valid(index) ? index : -1;
  SetField(h, s.cur >= 0 ? s.items.At(s.cur)->text : std::string());
  // Keeps an open list's highlight in step; -1 removes it.
  if (s.list) SendMessage(s.list, LB_SETCURSEL, WPARAM(s.cur), 0);
}

void UserSelect(HWND h, int index) {
  ComboState& s = States()[h];
  // Choosing the current row again sends no CBN_SELCHANGE, for example Up on the first row.
  if (!s.items.Valid(index) || index == s.cur) return;
  SetCurrent(h, index);
  Notify(h, CBN_SELCHANGE);
}

void CloseUp(HWND h, bool chosen) {
  ComboState& s = States()[h];
  if (!s.list) return;
  HWND list = s.list;
  // Cleared before the window goes, so a nested call during the destruction or the notifications
  // finds the list closed and returns at once.
  s.list = nullptr;
  DestroyWindow(list);
  // Only reports how the list closed; a cancel does not bring back an earlier selection.
  Notify(h, chosen ? CBN_SELENDOK : CBN_SELENDCANCEL);
  Notify(h, CBN_CLOSEUP);
}

// The dropped list leaves the focus with its combo: a click chooses the row
// under the pointer, as a selection change the combo hears.
LRESULT DroppedListProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_LBUTTONDOWN) return ListBoxProc(h, msg, wp, lp);
  // Row under the pointer: with top index 5, y 40 and rows 16 high it is 5 + 2 = 7. The lower
  // bound of 1 prevents a division by zero.
  int index = int(SendMessage(h, LB_GETTOPINDEX, 0, 0)) +
              GET_Y_LPARAM(lp) / std::max(1, int(SendMessage(h, LB_GETITEMHEIGHT, 0, 0)));
  // A click below the last row is ignored and leaves the list open.
  if (index < 0 || index >= int(SendMessage(h, LB_GETCOUNT, 0, 0))) return 0;
  SendMessage(h, LB_SETCURSEL, WPARAM(index), 0);
  Notify(h, LBN_SELCHANGE);
  return 0;
}

void DropDown(HWND h) {
  ComboState& s = States()[h];
  if (s.list || Kind(h) == CBS_SIMPLE) return;
  // Sent before the list is built, so items the parent adds in its handler are copied into it
  // below.
  Notify(h, CBN_DROPDOWN);
  if (!IsWindow(h)) return;  // the parent destroyed the combo
  RECT r;
  GetWindowRect(h, &r);
  // A popup rather than a child, so it can reach beyond the combo's parent; it opens directly
  // under the combo with the same width.
  s.list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "LISTBOX", "",
                          WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, r.left, r.bottom,
                          r.right - r.left, s.droppedHeight, h, nullptr, nullptr, nullptr);
  if (!s.list) return;
  SetWindowLongPtr(s.list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DroppedListProc));
  // Makes the combo the receiver of the list's notifications, which ComboBoxProc then recognises
  // by the list's handle.
  SetNotifyTarget(s.list, h);
  SendMessage(s.list, WM_SETFONT, WPARAM(FontOf(h)), 0);
  s.items.ForEach([list = s.list](const ItemList::Item& item) {
    SendMessage(list, LB_ADDSTRING, 0, LPARAM(item.text.c_str()));
  });
  // Has to follow the filling, since the index needs an existing row.
  SendMessage(s.list, LB_SETCURSEL, WPARAM(s.cur), 0);
  // Shown without activation so the focus stays with the combo, which goes on getting the keys.
  ShowWindow(s.list, SW_SHOWNOACTIVATE);
}

void Paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT r;
  GetClientRect(h, &r);
  ComboState& s = States()[h];
  HBRUSH brush = PrepareColours(h, dc, WM_CTLCOLOREDIT);
  FillRect(dc, &r, brush);
  if (Kind(h) != CBS_SIMPLE) {
    RECT field{r.left, r.top, r.right, std::min<LONG>(r.bottom, kFieldHeight)};
    FrameRect(dc, &field, GetSysColorBrush(COLOR_BTNSHADOW));
    RECT button{field.right - kButtonWidth, field.top + 1, field.right - 1, field.bottom - 1};
    FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
    int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2 - 1;
    // The arrow is four rows of 7, 5, 3 and 1 pixels, each one pixel narrower on both sides.
    for (int i = 0; i < 4; ++i) {
      RECT row{cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1};
      FillRect(dc, &row, GetSysColorBrush(COLOR_BTNTEXT));
    }
    // Where there is an edit child it paints the text itself.
    if (!s.edit && s.cur >= 0) {
      RECT t{field.left + 3, field.top, button.left, field.bottom};
      if (s.focus) {
        FillRect(dc, &t, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
      }
      HGDIOBJ old = SelectObject(dc, FontOf(h));
      const std::string& text = s.items.At(s.cur)->text;
      DrawText(dc, text.c_str(), int(text.size()), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      SelectObject(dc, old);
    }
  }
  EndPaint(h, &ps);
}

// The field's edit passes up, down and F4 to its combo.
LRESULT FieldEditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_KEYDOWN && (wp == VK_UP || wp == VK_DOWN || wp == VK_F4))
    return SendMessage(GetParent(h), msg, wp, lp);
  return EditProc(h, msg, wp, lp);
}

void Create(HWND h) {
  ComboState& s = States()[h];
  RECT r;
  GetClientRect(h, &r);
  DWORD kind = Kind(h);
  if (kind != CBS_SIMPLE) {
    // The window is the selection field; the template's height is the dropped list's.
    s.droppedHeight = std::max<int>(kFieldHeight, int(r.bottom - r.top) - kFieldHeight);
    RECT w;
    GetWindowRect(h, &w);
    SetWindowPos(h, nullptr, 0, 0, w.right - w.left, kFieldHeight, SWP_NOMOVE | SWP_NOZORDER);
  }
  if (kind == CBS_DROPDOWNLIST) return;
  int width = int(r.right - r.left) - (kind == CBS_SIMPLE ? 0 : kButtonWidth);
  DWORD style = WS_CHILD | WS_VISIBLE | ES_LEFT | ES_AUTOHSCROLL;
  if (kind == CBS_SIMPLE) style |= WS_BORDER;
  // Sits one pixel inside the frame and left of the arrow: a drop-down combo 120 wide gets an edit
  // of 120 - 16 - 2 = 102.
  s.edit = CreateWindow("EDIT", "", style, 1, 1, std::max(1, width - 2), kFieldHeight - 2, h,
                        reinterpret_cast<HMENU>(UINT_PTR(kEditId)), nullptr, nullptr);
  if (s.edit) SetWindowLongPtr(s.edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FieldEditProc));
}

LRESULT FromEdit(HWND h, UINT code) {
  ComboState& s = States()[h];
  switch (code) {
    // The two text notifications are held back while the combo itself sets the text; the focus
    // ones always pass, under the combo's own codes.
    case EN_UPDATE: if (!s.setting) Notify(h, CBN_EDITUPDATE); break;
    case EN_CHANGE: if (!s.setting) Notify(h, CBN_EDITCHANGE); break;
    case EN_SETFOCUS: Notify(h, CBN_SETFOCUS); break;
    case EN_KILLFOCUS: Notify(h, CBN_KILLFOCUS); break;
    default: break;
  }
  return 0;
}

}  // namespace

LRESULT ComboBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // Passed to the edit before CommonMessage, which may answer the message and end the procedure.
  if (msg == WM_SETFONT)
    if (ComboState* st = States().Find(h); st && st->edit) SendMessage(st->edit, msg, wp, lp);
  LRESULT common;
  if (CommonMessage(h, msg, wp, lp, common)) return common;
  ComboState& s = States()[h];
  // Decoded for the CB_ messages; other messages give wp and lp other meanings and must not use
  // these as index or text.
  int index = int(INT_PTR(wp));
  const char* text = reinterpret_cast<const char*>(lp);
  switch (msg) {
    case WM_CREATE: Create(h); return 0;
    case WM_PAINT: Paint(h); return 0;
    case WM_ERASEBKGND: return 1;
    // Asks the dialog for arrows and characters, which would otherwise move the focus or act as
    // shortcuts.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_COMMAND:
      if (s.edit && reinterpret_cast<HWND>(lp) == s.edit) return FromEdit(h, HIWORD(wp));
      if (s.list && reinterpret_cast<HWND>(lp) == s.list && HIWORD(wp) == LBN_SELCHANGE) {
        UserSelect(h, int(SendMessage(s.list, LB_GETCURSEL, 0, 0)));
        // Posted, not sent: the list is still inside its own click handler, and closing now would
        // destroy it there.
        PostMessage(h, kCloseUp, TRUE, 0);
      }
      return 0;
    case kCloseUp: CloseUp(h, wp != 0); return 0;
    case WM_SETTEXT:
      if (s.edit) {
        SetField(h, text ? text : "");
        return TRUE;
      }
      // Without an edit only the text of an existing item can be set; other text returns CB_ERR
      // and keeps the selection.
      if (int found = s.items.Find(-1, text ? text : "", true); found >= 0) {
        SetCurrent(h, found);
        return TRUE;
      }
      return CB_ERR;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      if (s.edit) return SendMessage(s.edit, msg, wp, lp);
      std::string t = s.cur >= 0 ? s.items.At(s.cur)->text : std::string();
      if (msg == WM_GETTEXTLENGTH) return LRESULT(t.size());
      if (!lp || wp == 0) return 0;
      // Leaves room for the terminator: "Paris" with a buffer of 4 gives "Par" and returns 3. The
      // test above keeps a size of 0 from wrapping here.
      std::size_t n = std::min<std::size_t>(t.size(), wp - 1);
      std::memcpy(reinterpret_cast<char*>(lp), t.data(), n);
      reinterpret_cast<char*>(lp)[n] = '\0';
      return LRESULT(n);
    }
    case WM_SETFOCUS:
      // The edit takes the focus, and its own notification becomes CBN_SETFOCUS, so none is sent
      // here.
      if (s.edit) {
        SetFocus(s.edit);
        return 0;
      }
      s.focus = true;
      InvalidateRect(h, nullptr, TRUE);
      Notify(h, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // This loss comes from handing the focus to the edit, so it is not reported.
      if (s.edit) return 0;
      s.focus = false;
      CloseUp(h, false);
      InvalidateRect(h, nullptr, TRUE);
      Notify(h, CBN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      if (s.edit) EnableWindow(s.edit, BOOL(wp));
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN:
      if (!s.edit) SetFocus(h);
      if (!IsWindow(h)) return 0;  // the focus notification destroyed the combo
      if (s.list) CloseUp(h, false);
      else DropDown(h);
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_F4) {
        // F4 closes as accepted, because the arrow keys have already changed the selection.
        if (s.list) CloseUp(h, true);
        else DropDown(h);
      } else if (wp == VK_UP || wp == VK_LEFT) {
        UserSelect(h, std::max(0, s.cur - 1));
      } else if (wp == VK_DOWN || wp == VK_RIGHT) {
        // With nothing selected, Down goes from -1 to 0. In an empty combo the result is -1, which
        // UserSelect ignores.
        UserSelect(h, std::min(s.items.Count() - 1, s.cur + 1));
      }
      return 0;
    case WM_CHAR:
      if (!s.edit) {
        char prefix[2] = {char(wp), 0};
        // Searches for an item beginning with the typed character, from the current one on; no
        // match changes nothing.
        UserSelect(h, s.items.Find(s.cur, prefix, false));
      }
      return 0;
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      bool sorted = (GetWindowLongPtr(h, GWL_STYLE) & CBS_SORT) != 0;
      int at = msg == CB_ADDSTRING ? s.items.Add(text, sorted) : s.items.Insert(index, text);
      // Keeps the same item selected: with row 2 current, an insertion at 1 makes it row 3.
      if (at >= 0 && s.cur >= at) ++s.cur;
      return at;
    }
    case CB_DELETESTRING: {
      // A negative result means nothing was deleted. Deleting the current row clears the field;
      // deleting row 1 with row 3 current leaves row 2 current.
      int left = s.items.Delete(index);
      if (left >= 0 && s.cur == index) SetCurrent(h, -1);
      else if (left >= 0 && s.cur > index) --s.cur;
      return left;
    }
    case CB_RESETCONTENT:
      s.items.Clear();
      SetCurrent(h, -1);
      return CB_OKAY;
    case CB_GETCOUNT: return s.items.Count();
    case CB_GETCURSEL: return s.cur;
    case CB_SETCURSEL:
      SetCurrent(h, index);
      // An index out of range has cleared the selection and returns CB_ERR; so does -1, the usual
      // way to clear it.
      return s.cur == index ? index : CB_ERR;
    case CB_GETLBTEXT: return CopyItemText(s.items, index, lp);
    case CB_GETLBTEXTLEN: return s.items.Valid(index) ? LRESULT(s.items.At(index)->text.size()) : LRESULT(CB_ERR);
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: return s.items.Find(index, text, msg == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
      int found = s.items.Find(index, text, false);
      if (found >= 0) SetCurrent(h, found);
      return found;
    }
    case CB_GETITEMDATA: return s.items.Valid(index) ? LRESULT(s.items.At(index)->data) : LRESULT(CB_ERR);
    case CB_SETITEMDATA:
      if (!s.items.Valid(index)) return CB_ERR;
      s.items.At(index)->data = UINT_PTR(lp);
      return CB_OKAY;
    case CB_LIMITTEXT:
      if (s.edit) SendMessage(s.edit, EM_LIMITTEXT, wp, 0);
      return TRUE;
    case CB_GETEDITSEL: return s.edit ? SendMessage(s.edit, EM_GETSEL, wp, lp) : LRESULT(CB_ERR);
    case CB_SETEDITSEL:
      if (!s.edit) return CB_ERR;
      // The start is in the low word and the end in the high word. The cast to short keeps 0xFFFF
      // as -1, so 0 and -1 select the whole text.
      SendMessage(s.edit, EM_SETSEL, WPARAM(short(LOWORD(UINT_PTR(lp)))), LPARAM(short(HIWORD(UINT_PTR(lp)))));
      return TRUE;
    case CB_SHOWDROPDOWN:
      if (wp) DropDown(h);
      else CloseUp(h, false);
      return TRUE;
    case CB_GETDROPPEDSTATE: return s.list != nullptr;
    case WM_NCDESTROY:
      // The popup goes first, as its handle is kept in the state dropped next.
      if (s.list) DestroyWindow(s.list);
      States().Drop(h);
      return DefWindowProc(h, msg, wp, lp);
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

}  // namespace plat::ctl

TComboBox::TComboBox(TWindow* parent, int id, int x, int y, int w, int h, DWORD style,
                     UINT textLimit, TModule* module)
    : TControl(parent, id, nullptr, x, y, w, h, module), TextLimit(textLimit) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | style;
}

void TComboBox::SetupWindow() {
  TControl::SetupWindow();
  // The limit counts the terminator: 21 allows 20 characters. Sent only here because the window
  // must exist; 0 leaves the edit's own limit.
  if (TextLimit > 0) ::SendMessage(Handle, CB_LIMITTEXT, TextLimit - 1, 0);
}

std::string TComboBox::GetString(int index) const {
  return plat::ctl::ReadItem(Handle, CB_GETLBTEXTLEN, CB_GETLBTEXT, index);
}

int TComboBox::GetString(char* out, int size, int index) const {
  return plat::ctl::ReadItem(Handle, CB_GETLBTEXTLEN, CB_GETLBTEXT, index, out, size);
}

std::string TComboBox::GetText() const { return plat::GetWindowString(Handle); }
