// Combo boxes of the "COMBOBOX" class: a list of items (shared with list
// boxes) with a selection field that is an edit (CBS_SIMPLE, CBS_DROPDOWN)
// or the selected item's text (CBS_DROPDOWNLIST); the list drops down as a
// pop-up list box. CBN_ notifications come only from user actions.
#pragma once

#include <string>

#include "platform/controls/listbox.h"

enum : DWORD {
  CBS_SIMPLE = 0x0001, CBS_DROPDOWN = 0x0002, CBS_DROPDOWNLIST = 0x0003,
  CBS_AUTOHSCROLL = 0x0040, CBS_OEMCONVERT = 0x0080, CBS_SORT = 0x0100,
  CBS_HASSTRINGS = 0x0200, CBS_NOINTEGRALHEIGHT = 0x0400, CBS_DISABLENOSCROLL = 0x0800
};
enum : UINT {
  CB_GETEDITSEL = 0x0140, CB_LIMITTEXT = 0x0141, CB_SETEDITSEL = 0x0142, CB_ADDSTRING = 0x0143,
  CB_DELETESTRING = 0x0144, CB_GETCOUNT = 0x0146, CB_GETCURSEL = 0x0147,
  CB_GETLBTEXT = 0x0148, CB_GETLBTEXTLEN = 0x0149, CB_INSERTSTRING = 0x014A,
  CB_RESETCONTENT = 0x014B, CB_FINDSTRING = 0x014C, CB_SELECTSTRING = 0x014D,
  CB_SETCURSEL = 0x014E, CB_SHOWDROPDOWN = 0x014F, CB_GETITEMDATA = 0x0150,
  CB_SETITEMDATA = 0x0151, CB_GETDROPPEDSTATE = 0x0157, CB_FINDSTRINGEXACT = 0x0158
};
enum : int { CB_OKAY = 0, CB_ERR = -1, CB_ERRSPACE = -2 };
enum : UINT {
  CBN_SELCHANGE = 1, CBN_DBLCLK = 2, CBN_SETFOCUS = 3, CBN_KILLFOCUS = 4, CBN_EDITCHANGE = 5,
  CBN_EDITUPDATE = 6, CBN_DROPDOWN = 7, CBN_CLOSEUP = 8, CBN_SELENDOK = 9,
  CBN_SELENDCANCEL = 10
};

class TComboBox : public TControl {
 public:
  // The rectangle form is for a combo box that the object makes itself. Create passes the style
  // and place to a new window, which takes the parent's font.
  TComboBox(TWindow* parent, int id, int x, int y, int w, int h, DWORD style,
            UINT textLimit = 0, TModule* module = nullptr);
  // The alias form makes no window: Create looks up resourceId among the parent's children and
  // attaches to that control, so style and place come from the template.
  TComboBox(TWindow* parent, int resourceId, UINT textLimit = 0, TModule* module = nullptr)
      : TControl(parent, resourceId, module), TextLimit(textLimit) {}
  // This is the name Create passes to CreateWindowEx, so it has to match the one that
  // RegisterClasses ties to ComboBoxProc.
  const char* GetClassName() override { return "COMBOBOX"; }
  // Runs from TControl::Create after the object is attached, for a new window and for a template's
  // alike, so Handle can be used here.
  void SetupWindow() override;

  int AddString(const char* text) { return int(::SendMessage(Handle, CB_ADDSTRING, 0, LPARAM(text))); }
  // The text comes first here, while the message carries the index in wParam and the text in
  // lParam.
  int InsertString(const char* text, int index) {
    return int(::SendMessage(Handle, CB_INSERTSTRING, WPARAM(index), LPARAM(text)));
  }
  int DeleteString(int index) { return int(::SendMessage(Handle, CB_DELETESTRING, WPARAM(index), 0)); }
  void ClearList() { ::SendMessage(Handle, CB_RESETCONTENT, 0, 0); }
  int GetCount() const { return int(::SendMessage(Handle, CB_GETCOUNT, 0, 0)); }
  // With no item selected the answer is CB_ERR, so test for a negative value before using it as an
  // index.
  int GetSelIndex() const { return int(::SendMessage(Handle, CB_GETCURSEL, 0, 0)); }
  int SetSelIndex(int index) { return int(::SendMessage(Handle, CB_SETCURSEL, WPARAM(index), 0)); }
  int GetStringLen(int index) const {
    return int(::SendMessage(Handle, CB_GETLBTEXTLEN, WPARAM(index), 0));
  }
  // At most size - 1 characters and a terminator; the length copied, or -1.
  int GetString(char* out, int size, int index) const;
  std::string GetString(int index) const;
  // The selection field's text.
  int GetText(char* out, int size) const { return GetWindowText(out, size); }
  std::string GetText() const;
  int GetTextLen() const { return GetWindowTextLength(); }
  void SetText(const char* text) { SetWindowText(text); }
  // The search begins after startIndex and wraps round, so -1 starts at the first item.
  int FindString(const char* prefix, int startIndex = -1) const {
    return int(::SendMessage(Handle, CB_FINDSTRING, WPARAM(startIndex), LPARAM(prefix)));
  }
  int FindExactString(const char* text, int startIndex = -1) const {
    return int(::SendMessage(Handle, CB_FINDSTRINGEXACT, WPARAM(startIndex), LPARAM(text)));
  }
  // Finds like FindString but also makes the item found the current selection.
  int SetSelString(const char* prefix, int startIndex = -1) {
    return int(::SendMessage(Handle, CB_SELECTSTRING, WPARAM(startIndex), LPARAM(prefix)));
  }
  // CB_ERR arrives here as the all-ones UINT_PTR, so item data of -1 looks the same as a failure.
  UINT_PTR GetItemData(int index) const {
    return UINT_PTR(::SendMessage(Handle, CB_GETITEMDATA, WPARAM(index), 0));
  }
  int SetItemData(int index, UINT_PTR data) {
    return int(::SendMessage(Handle, CB_SETITEMDATA, WPARAM(index), LPARAM(data)));
  }
  void ShowList(bool show = true) { ::SendMessage(Handle, CB_SHOWDROPDOWN, show, 0); }
  void HideList() { ShowList(false); }

 protected:
  // Kept from construction, when there is no window to send a limit to yet; 0 is the default when
  // the caller names none.
  UINT TextLimit = 0;
};

namespace plat::ctl {
LRESULT ComboBoxProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
}
