// List boxes of the "LISTBOX" class: items of Windows-1251 text with item
// data, sorted without regard to case under LBS_SORT, the current
// selection and the LBN_ notifications of user actions; TListBox with
// bounded text reads. The item list is shared with combo boxes.
#pragma once

#include <string>
#include <vector>

#include "platform/controls/control.h"

enum : DWORD {
  LBS_NOTIFY = 0x0001, LBS_SORT = 0x0002, LBS_NOREDRAW = 0x0004, LBS_MULTIPLESEL = 0x0008,
  LBS_HASSTRINGS = 0x0040, LBS_USETABSTOPS = 0x0080, LBS_NOINTEGRALHEIGHT = 0x0100,
  LBS_WANTKEYBOARDINPUT = 0x0400, LBS_DISABLENOSCROLL = 0x1000,
  LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER
};
enum : UINT {
  LB_ADDSTRING = 0x0180, LB_INSERTSTRING = 0x0181, LB_DELETESTRING = 0x0182,
  LB_RESETCONTENT = 0x0184, LB_SETCURSEL = 0x0186, LB_GETCURSEL = 0x0188,
  LB_GETTEXT = 0x0189, LB_GETTEXTLEN = 0x018A, LB_GETCOUNT = 0x018B,
  LB_SELECTSTRING = 0x018C, LB_GETTOPINDEX = 0x018E, LB_FINDSTRING = 0x018F,
  LB_SETTOPINDEX = 0x0197, LB_GETITEMRECT = 0x0198, LB_GETITEMDATA = 0x0199,
  LB_SETITEMDATA = 0x019A, LB_GETITEMHEIGHT = 0x01A1, LB_FINDSTRINGEXACT = 0x01A2
};
enum : int { LB_OKAY = 0, LB_ERR = -1, LB_ERRSPACE = -2 };
enum : UINT {
  LBN_SELCHANGE = 1, LBN_DBLCLK = 2, LBN_SELCANCEL = 3, LBN_SETFOCUS = 4, LBN_KILLFOCUS = 5
};

class TListBox : public TControl {
 public:
  TListBox(TWindow* parent, int id, int x, int y, int w, int h, TModule* module = nullptr);
  TListBox(TWindow* parent, int resourceId, TModule* module = nullptr)
      : TControl(parent, resourceId, module) {}
  const char* GetClassName() override { return "LISTBOX"; }

  int AddString(const char* text) { return int(::SendMessage(Handle, LB_ADDSTRING, 0, LPARAM(text))); }
  int InsertString(const char* text, int index) {
    return int(::SendMessage(Handle, LB_INSERTSTRING, WPARAM(index), LPARAM(text)));
  }
  int DeleteString(int index) { return int(::SendMessage(Handle, LB_DELETESTRING, WPARAM(index), 0)); }
  void ClearList() { ::SendMessage(Handle, LB_RESETCONTENT, 0, 0); }
  int GetCount() const { return int(::SendMessage(Handle, LB_GETCOUNT, 0, 0)); }
  int GetSelIndex() const { return int(::SendMessage(Handle, LB_GETCURSEL, 0, 0)); }
  int SetSelIndex(int index) { return int(::SendMessage(Handle, LB_SETCURSEL, WPARAM(index), 0)); }
  int GetStringLen(int index) const {
    return int(::SendMessage(Handle, LB_GETTEXTLEN, WPARAM(index), 0));
  }
  // At most size - 1 characters and a terminator; the length copied, or -1.
  int GetString(char* out, int size, int index) const;
  std::string GetString(int index) const;
  int GetSelString(char* out, int size) const { return GetString(out, size, GetSelIndex()); }
  int FindString(const char* prefix, int startIndex = -1) const {
    return int(::SendMessage(Handle, LB_FINDSTRING, WPARAM(startIndex), LPARAM(prefix)));
  }
  int FindExactString(const char* text, int startIndex = -1) const {
    return int(::SendMessage(Handle, LB_FINDSTRINGEXACT, WPARAM(startIndex), LPARAM(text)));
  }
  int SetSelString(const char* prefix, int startIndex = -1) {
    return int(::SendMessage(Handle, LB_SELECTSTRING, WPARAM(startIndex), LPARAM(prefix)));
  }
  UINT_PTR GetItemData(int index) const {
    return UINT_PTR(::SendMessage(Handle, LB_GETITEMDATA, WPARAM(index), 0));
  }
  int SetItemData(int index, UINT_PTR data) {
    return int(::SendMessage(Handle, LB_SETITEMDATA, WPARAM(index), LPARAM(data)));
  }
};

namespace plat::ctl {

LRESULT ListBoxProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);

// The items of a list or combo box, kept in blocks of at most 2 x kBlock
// items with each block's first index beside them. An insertion or deletion
// moves the items of one block and shifts the later blocks' first indices;
// an index is found by binary search. So a sorted box filled with 10,000
// items in any order does not move the whole array on every insertion.
class ItemList {
 public:
  struct Item {
    std::string text;
    UINT_PTR data = 0;
  };
  // Sorted (by plat::CompareNoCase): after the items that compare equal or less.
  int Add(const char* text, bool sorted);
  int Insert(int index, const char* text);  // -1 appends; LB_ERR past the end
  int Delete(int index);                    // the count left, or LB_ERR
  void Clear();
  int Count() const { return count_; }
  bool Valid(int index) const { return index >= 0 && index < count_; }
  const Item* At(int index) const;
  Item* At(int index) { return const_cast<Item*>(static_cast<const ItemList&>(*this).At(index)); }
  // The first item after start (wrapping; -1 searches from the top) whose
  // text begins with prefix, or equals text; LB_ERR when none.
  int Find(int start, const char* text, bool exact) const;
  // f(item) for every item in order.
  template <class F>
  void ForEach(F f) const {
    for (const Block& block : blocks_)
      for (const Item& item : block) f(item);
  }

 private:
  using Block = std::vector<Item>;
  static constexpr std::size_t kBlock = 32;
  // Puts item at index 0..Count() and returns index.
  int Place(int index, Item item);
  // The block holding index; for Count(), the last block.
  std::size_t BlockOf(int index) const;
  // Adds delta to the first indices of the blocks after block.
  void ShiftAfter(std::size_t block, int delta);
  std::vector<Block> blocks_;  // none empty
  std::vector<int> starts_;    // the first index of each block
  int count_ = 0;
};

// Copies an item's text with the raw message's unbounded contract into a
// buffer the caller sized; the bounded forms build on it.
LRESULT CopyItemText(const ItemList& items, int index, LPARAM buffer);

// Item index of a list or combo box through its length and text messages,
// into a buffer of the right size; empty when there is no such item.
std::string ReadItem(HWND box, UINT lengthMsg, UINT textMsg, int index);
// The item into out: at most size - 1 characters and a terminator; the
// length copied, or -1 when there is no such item.
int ReadItem(HWND box, UINT lengthMsg, UINT textMsg, int index, char* out, int size);

}  // namespace plat::ctl
