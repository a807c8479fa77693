/*
 * Implements the list box: item storage, the window procedure and the TListBox wrapper. Messages
 * reach ListBoxProc, which looks up the window's ListState, changes its ItemList, selection or top
 * row, and invalidates the window so that Paint redraws from that state. ItemList keeps its items
 * in blocks with a parallel array of starting indexes, so an insertion or deletion moves items of
 * one block and adjusts the later starts. Mouse and keyboard selections go through UserSelect,
 * which notifies the parent; selections set by message do not.
 */
#include "platform/controls/listbox.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/textcase.h"

namespace plat::ctl {

namespace {

// cur is the selected index, or -1 for none; top is the index drawn in the first row. Both must be
// adjusted whenever items are added or removed.
struct ListState {
  ItemList items;
  int cur = -1;
  int top = 0;
  bool focus = false;
};

PerWindow<ListState>& States() {
  static PerWindow<ListState> states;
  return states;
}

DWORD StyleOf(HWND h) { return DWORD(GetWindowLongPtr(h, GWL_STYLE)); }

// Row height in pixels, shared by painting, hit testing, paging and LB_GETITEMRECT, which must
// agree on it.
constexpr int kItemHeight = 13;

// Counts whole rows, and at least one so that paging and scrolling still work in a tiny window. A
// height of 70 gives 5.
int VisibleRows(HWND h) {
  RECT r;
  GetClientRect(h, &r);
  return std::max(1, int(r.bottom - r.top) / kItemHeight);
}

void ShowItem(HWND h, ListState& s, int index) {
  if (index < 0) return;
  int rows = VisibleRows(h);
  if (index < s.top) s.top = index;
  // With 5 rows and top 0, showing item 7 sets top to 3, so it lands in the last whole row.
  if (index >= s.top + rows) s.top = index - rows + 1;
}

// The items from index on have changed: repainted when any of them shows.
void ChangedFrom(HWND h, const ListState& s, int index) {
  if (index < s.top + VisibleRows(h)) InvalidateRect(h, nullptr, TRUE);
}

// A selection the user made: repainted and, with LBS_NOTIFY, reported.
void UserSelect(HWND h, int index) {
  ListState& s = States()[h];
  // Callers pass unchecked results here, such as a failed search or a click below the last item;
  // those and a repeated selection end without a notification.
  if (!s.items.Valid(index) || index == s.cur) return;
  s.cur = index;
  ShowItem(h, s, index);
  InvalidateRect(h, nullptr, TRUE);
  // The notification comes last because the parent may react by destroying the list, after which s
  // must not be used.
  if (StyleOf(h) & LBS_NOTIFY) Notify(h, LBN_SELCHANGE);
}

void Paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT r;
  GetClientRect(h, &r);
  ListState& s = States()[h];
  HBRUSH brush = PrepareColours(h, dc, WM_CTLCOLORLISTBOX);
  FillRect(dc, &r, brush);
  HGDIOBJ oldFont = SelectObject(dc, FontOf(h));
  // Read after PrepareColours, so unselected rows get the colours it left in the dc.
  COLORREF text = GetTextColor(dc), back = GetBkColor(dc);
  for (int i = s.top, y = 0; i < s.items.Count() && y < r.bottom; ++i, y += kItemHeight) {
    RECT row{r.left, y, r.right, y + kItemHeight};
    bool selected = i == s.cur;
    if (selected) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    SetBkColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHT) : back);
    RECT t{row.left + 2, row.top, row.right, row.bottom};
    const std::string& str = s.items.At(i)->text;
    DrawText(dc, str.c_str(), int(str.size()), &t, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
  }
  SelectObject(dc, oldFont);
  EndPaint(h, &ps);
}

}  // namespace

// A sorted add relies on the items already being in order, since both searches are binary. Equal
// texts go after the existing ones.
int ItemList::Add(const char* text, bool sorted) {
  Item item{text ? text : "", 0};
  if (!sorted || blocks_.empty()) return Place(count_, std::move(item));
  // The first block whose last item sorts after the text holds the place.
  auto less = [](const Item& a, const Item& b) { return CompareNoCase(a.text, b.text) < 0; };
  auto block = std::partition_point(blocks_.begin(), blocks_.end(),
                                    [&](const Block& b) { return !less(item, b.back()); });
  if (block == blocks_.end()) return Place(count_, std::move(item));
  auto at = std::upper_bound(block->begin(), block->end(), item, less);
  // The block's start plus the offset inside it gives the list index: start 100 and offset 3 give
  // 103.
  return Place(starts_[std::size_t(block - blocks_.begin())] + int(at - block->begin()), std::move(item));
}

int ItemList::Insert(int index, const char* text) {
  // -1 appends, and an index equal to the count is accepted as the end.
  if (index < -1 || index > count_) return LB_ERR;
  return Place(index == -1 ? count_ : index, Item{text ? text : "", 0});
}

std::size_t ItemList::BlockOf(int index) const {
  // Needs a non-empty list and an index of at least 0. With starts 0, 100 and 150, index 120 has
  // the third start as the first one above it, so block 1 is returned.
  return std::size_t(std::upper_bound(starts_.begin(), starts_.end(), index) - starts_.begin()) - 1;
}

void ItemList::ShiftAfter(std::size_t block, int delta) {
  // Keeps each start equal to the number of items in the blocks before it.
  for (std::size_t b = block + 1; b < starts_.size(); ++b) starts_[b] += delta;
}

// The caller has already checked that index lies from 0 to the count.
int ItemList::Place(int index, Item item) {
  if (blocks_.empty()) {
    blocks_.emplace_back();
    starts_.push_back(0);
  }
  // An index between two blocks goes to the end of the first.
  std::size_t b = index > 0 ? BlockOf(index - 1) : 0;
  Block& block = blocks_[b];
  block.insert(block.begin() + (index - starts_[b]), std::move(item));
  ShiftAfter(b, 1);
  // An overfull block keeps its first kBlock items and the rest become a new block behind it.
  // Later starts were already shifted for the new item, so the split just adds one entry.
  if (block.size() > 2 * kBlock) {
    Block tail(std::make_move_iterator(block.begin() + kBlock), std::make_move_iterator(block.end()));
    block.resize(kBlock);
    blocks_.insert(blocks_.begin() + std::ptrdiff_t(b + 1), std::move(tail));
    starts_.insert(starts_.begin() + std::ptrdiff_t(b + 1), starts_[b] + int(kBlock));
  }
  ++count_;
  return index;
}

int ItemList::Delete(int index) {
  if (!Valid(index)) return LB_ERR;
  std::size_t b = BlockOf(index);
  blocks_[b].erase(blocks_[b].begin() + (index - starts_[b]));
  ShiftAfter(b, -1);
  // No empty block may remain, because Add reads the last item of the blocks it searches.
  if (blocks_[b].empty()) {
    blocks_.erase(blocks_.begin() + std::ptrdiff_t(b));
    starts_.erase(starts_.begin() + std::ptrdiff_t(b));
  }
  return --count_;
}

void ItemList::Clear() {
  blocks_.clear();
  starts_.clear();
  count_ = 0;
}

const ItemList::Item* ItemList::At(int index) const {
  if (!Valid(index)) return nullptr;
  std::size_t b = BlockOf(index);
  return &blocks_[b][std::size_t(index - starts_[b])];
}

// Searches from the item after start, wraps round and tries start itself last. With 5 items and
// start 2 the order of preference is 3, 4, 0, 1, 2. One pass suffices: the first match before from
// is remembered and returned if nothing later matches.
int ItemList::Find(int start, const char* text, bool exact) const {
  if (!text) return LB_ERR;
  int from = start < 0 || start >= count_ ? 0 : start + 1;
  int index = 0, wrapped = LB_ERR;
  for (const Block& block : blocks_)
    for (const Item& item : block) {
      if ((index >= from || wrapped < 0) &&
          (exact ? CompareNoCase(item.text, text) == 0 : StartsWithNoCase(item.text, text))) {
        if (index >= from) return index;
        wrapped = index;
      }
      ++index;
    }
  return wrapped;
}

// The buffer must hold the text and its terminator, so callers ask for the length first; the
// returned length excludes the terminator.
LRESULT CopyItemText(const ItemList& items, int index, LPARAM buffer) {
  const ItemList::Item* item = items.At(index);
  if (!item) return LB_ERR;
  if (buffer) std::memcpy(reinterpret_cast<char*>(buffer), item->text.c_str(), item->text.size() + 1);
  return LRESULT(item->text.size());
}

std::string ReadItem(HWND box, UINT lengthMsg, UINT textMsg, int index) {
  LRESULT len = SendMessage(box, lengthMsg, WPARAM(index), 0);
  if (len < 0) return std::string();
  // One extra byte takes the terminator that the text message writes; the resize below removes it.
  std::string text(std::size_t(len) + 1, '\0');
  SendMessage(box, textMsg, WPARAM(index), LPARAM(text.data()));
  text.resize(std::size_t(len));
  return text;
}

int ReadItem(HWND box, UINT lengthMsg, UINT textMsg, int index, char* out, int size) {
  if (!out || size <= 0) return -1;
  out[0] = '\0';
  // Asked separately because the string overload returns an empty string both for a bad index and
  // for an empty item.
  if (SendMessage(box, lengthMsg, WPARAM(index), 0) < 0) return -1;
  std::string text = ReadItem(box, lengthMsg, textMsg, index);
  // Cuts the text to fit: "hello" with size 4 becomes "hel" and returns 3.
  int n = std::min(int(text.size()), size - 1);
  std::memcpy(out, text.data(), std::size_t(n));
  out[n] = '\0';
  return n;
}

LRESULT ListBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT common;
  // Messages handled by CommonMessage end here and never reach the switch.
  if (CommonMessage(h, msg, wp, lp, common)) return common;
  ListState& s = States()[h];
  int index = int(INT_PTR(wp));
  const char* text = reinterpret_cast<const char*>(lp);
  switch (msg) {
    case WM_PAINT: Paint(h); return 0;
    // Paint fills the whole client area itself, so erasing first would just flicker.
    case WM_ERASEBKGND: return 1;
    // Without this a dialog would use the arrow keys to move between controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      int at = msg == LB_ADDSTRING ? s.items.Add(text, StyleOf(h) & LBS_SORT) : s.items.Insert(index, text);
      // An item placed at or before the selection pushes it down, so the same item stays selected:
      // cur 3 becomes 4 after an insertion at 1.
      if (at >= 0 && s.cur >= at) ++s.cur;
      if (at >= 0) ChangedFrom(h, s, at);
      return at;
    }
    case LB_DELETESTRING: {
      int left = s.items.Delete(index);
      if (left >= 0) {
        if (s.cur == index) s.cur = -1;
        else if (s.cur > index) --s.cur;
        int top = s.top;
        // Keeps top on an existing item: deleting one of 10 items with top 9 moves top to 8.
        s.top = std::min(s.top, std::max(0, left - 1));
        ChangedFrom(h, s, s.top != top ? s.top : index);  // a moved top shows other items
      }
      return left;
    }
    case LB_RESETCONTENT:
      s.items.Clear();
      s.cur = -1;
      s.top = 0;
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case LB_GETCOUNT: return s.items.Count();
    case LB_GETCURSEL: return s.cur;
    case LB_SETCURSEL:
      // An invalid index, including -1, clears the selection, and the result is then LB_ERR.
      s.cur = s.items.Valid(index) ? index : -1;
      ShowItem(h, s, s.cur);
      InvalidateRect(h, nullptr, TRUE);
      return s.cur == index ? index : LB_ERR;
    case LB_GETTEXT: return CopyItemText(s.items, index, lp);
    case LB_GETTEXTLEN: return s.items.Valid(index) ? LRESULT(s.items.At(index)->text.size()) : LRESULT(LB_ERR);
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: return s.items.Find(index, text, msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      int found = s.items.Find(index, text, false);
      if (found >= 0) {
        s.cur = found;
        ShowItem(h, s, found);
        InvalidateRect(h, nullptr, TRUE);
      }
      return found;
    }
    case LB_GETITEMDATA: return s.items.Valid(index) ? LRESULT(s.items.At(index)->data) : LRESULT(LB_ERR);
    case LB_SETITEMDATA:
      if (!s.items.Valid(index)) return LB_ERR;
      s.items.At(index)->data = UINT_PTR(lp);
      return LB_OKAY;
    case LB_GETTOPINDEX: return s.top;
    case LB_SETTOPINDEX:
      if (!s.items.Valid(index)) return LB_ERR;
      s.top = index;
      InvalidateRect(h, nullptr, TRUE);
      return LB_OKAY;
    case LB_GETITEMHEIGHT: return kItemHeight;
    case LB_GETITEMRECT: {
      if (!s.items.Valid(index) || !lp) return LB_ERR;
      RECT c;
      GetClientRect(h, &c);
      // Relative to the client area, so items above top get a negative y. Item 5 with top 3 spans
      // 26 to 39.
      int y = (index - s.top) * kItemHeight;
      *reinterpret_cast<RECT*>(lp) = RECT{c.left, y, c.right, y + kItemHeight};
      return LB_OKAY;
    }
    case WM_LBUTTONDOWN:
      // Focus is taken before selecting, so its notification precedes LBN_SELCHANGE. A click at y
      // 30 with top 3 then selects item 5, as 30 / 13 is 2.
      SetFocus(h);
      // The focus notifications may have destroyed the list.
      if (const ListState* now = States().Find(h)) UserSelect(h, now->top + GET_Y_LPARAM(lp) / kItemHeight);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (StyleOf(h) & LBS_NOTIFY) Notify(h, LBN_DBLCLK);
      return 0;
    case WM_KEYDOWN: {
      int rows = VisibleRows(h), n = s.items.Count();
      // The cases may yield -1 or 0 for an empty list; UserSelect rejects both.
      int to = s.cur;
      switch (wp) {
        case VK_UP: case VK_LEFT: to = std::max(0, s.cur - 1); break;
        case VK_DOWN: case VK_RIGHT: to = std::min(n - 1, s.cur + 1); break;
        case VK_PRIOR: to = std::max(0, s.cur - rows); break;
        case VK_NEXT: to = std::min(n - 1, std::max(0, s.cur) + rows); break;
        case VK_HOME: to = 0; break;
        case VK_END: to = n - 1; break;
        default: return 0;
      }
      UserSelect(h, to);
      return 0;
    }
    case WM_CHAR: {
      char prefix[2] = {char(wp), 0};
      // The search starts after the selection, so typing the same letter again steps through the
      // items beginning with it and wraps round.
      UserSelect(h, s.items.Find(s.cur, prefix, false));
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s.focus = msg == WM_SETFOCUS;
      InvalidateRect(h, nullptr, TRUE);
      if (StyleOf(h) & LBS_NOTIFY) Notify(h, s.focus ? LBN_SETFOCUS : LBN_KILLFOCUS);
      return 0;
    // The state is released here, at the last message a window receives.
    case WM_NCDESTROY: States().Drop(h); return DefWindowProc(h, msg, wp, lp);
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

}  // namespace plat::ctl

TListBox::TListBox(TWindow* parent, int id, int x, int y, int w, int h, TModule* module)
    : TControl(parent, id, nullptr, x, y, w, h, module) {
  // LBS_STANDARD includes LBS_SORT and LBS_NOTIFY, so added strings are sorted and selections
  // reported unless the style is changed before creation.
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | LBS_STANDARD;
}

// Returns the number of characters copied, or -1 for a bad index or an unusable buffer.
int TListBox::GetString(char* out, int size, int index) const {
  return plat::ctl::ReadItem(Handle, LB_GETTEXTLEN, LB_GETTEXT, index, out, size);
}

std::string TListBox::GetString(int index) const {
  return plat::ctl::ReadItem(Handle, LB_GETTEXTLEN, LB_GETTEXT, index);
}
