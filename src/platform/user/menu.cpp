/*
 * Implements the Win32 menu calls on a process-wide table of menus. Most calls look the handle up,
 * find an item by position or by command, and then read or change it in place. An item holds its
 * sub-menu as a handle, so walking a tree repeats the lookup at each level and a destroyed
 * sub-menu simply counts as absent. New and replaced items pass through one builder, which refuses
 * missing sub-menus and cycles before anything changes. The menu classes at the end wrap a handle
 * and may own it.
 */
#include "platform/user/menu.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/gdi/gdi.h"
#include "platform/user/menu_internal.h"

namespace plat::menu {
namespace {

// Handles are keys of this table, never addresses, so a stale or made-up
// handle is refused instead of followed.
struct Registry {
  // Sole owner of the menus. A pointer from Get holds until that menu is destroyed, so it should
  // not be kept across calls that may do so.
  std::map<UINT_PTR, std::unique_ptr<Menu>> menus;
  // Counts up and is not wound back, so the handle of a destroyed menu does not come to name a
  // newer one.
  UINT_PTR next = 0x10001;
  // Filled on demand by GetSystemMenu, which also drops the entries of windows that are gone.
  std::map<HWND, HMENU> systemMenus;
};

Registry& Menus() {
  static Registry r;
  return r;
}

// Flags an item keeps; the rest of a flags word says how to find it.
constexpr UINT kItemFlags = MF_GRAYED | MF_DISABLED | MF_BITMAP | MF_CHECKED | MF_POPUP |
                            MF_MENUBARBREAK | MF_MENUBREAK | MF_HILITE | MF_OWNERDRAW |
                            MF_SEPARATOR | MF_DEFAULT | MF_HELP;

HMENU Make(bool popup) {
  Registry& r = Menus();
  UINT_PTR key = r.next++;
  auto m = std::make_unique<Menu>();
  m->popup = popup;
  r.menus[key] = std::move(m);
  return reinterpret_cast<HMENU>(key);
}

// Where an item stands: its menu and index. Inserting or erasing in that menu shifts what the
// index means, so anything needed from the item must be read first. Test it before using ->, which
// does not check for null.
struct Place {
  Menu* menu = nullptr;
  std::size_t index = 0;
  Item* operator->() const { return &menu->items[index]; }
  explicit operator bool() const { return menu != nullptr; }
};

// The item by position, or by command anywhere in the menu's tree
// (depth first, as the items stand).
Place Find(Menu* m, UINT item, UINT flags, int depth = 0) {
  if (!m || depth > 64) return {};
  if (flags & MF_BYPOSITION) {
    // Positions count in this menu alone, without descending. A negative one cast to UINT is huge
    // and fails here.
    if (item >= m->items.size()) return {};
    return {m, item};
  }
  // With items 10, a pop-up holding 20 and 30, then 40, command 30 gives the pop-up's menu and
  // index 1. The first match wins among duplicates. A pop-up item is searched but not matched
  // itself, so it can be reached by position alone.
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    const Item& it = m->items[i];
    if (it.flags & MF_POPUP) {
      if (Place p = Find(Get(it.sub), item, flags, depth + 1)) return p;
    } else if (UINT(it.id) == item) {
      return {m, i};
    }
  }
  return {};
}

// Tells whether wanted is tree itself or lies below it. MakeItem uses it to keep a menu from
// ending up inside itself, which would make a cycle.
bool Contains(HMENU tree, const Menu* wanted, int depth = 0) {
  Menu* m = Get(tree);
  if (m == wanted) return true;
  if (!m || depth > 64) return false;
  for (const Item& it : m->items)
    if ((it.flags & MF_POPUP) && Contains(it.sub, wanted, depth + 1)) return true;
  return false;
}

// Builds the item a flags word describes for the menu that will hold it;
// false when it is not sound (a missing sub-menu, or one that would
// contain its holder).
bool MakeItem(const Menu* holder, UINT flags, UINT_PTR id, LPCSTR item, Item& out) {
  out.flags = flags & kItemFlags;
  if (flags & MF_POPUP) {
    HMENU sub = reinterpret_cast<HMENU>(id);
    if (!Get(sub) || Contains(sub, holder)) return false;
    out.sub = sub;
  }
  // For a pop-up this is the sub-menu's handle value; GetMenuItemID hides it by returning -1.
  out.id = id;
  if (flags & MF_SEPARATOR) {
    // A separator wins over MF_POPUP: the sub-menu is not attached and stays the caller's to
    // destroy.
    out.id = 0;
    out.flags &= ~MF_POPUP;
    out.sub = nullptr;
  } else if (flags & (MF_OWNERDRAW | MF_BITMAP)) {
    // The pointer is kept as a plain value and not read, so what it refers to remains the
    // caller's. String text is copied instead, and its buffer may go after the call.
    out.data = reinterpret_cast<ULONG_PTR>(item);
  } else if (item) {
    out.text = item;
  }
  return true;
}

// Destroys a menu tree except the sub-tree keep (a sub-menu that moves
// elsewhere).
void Destroy(HMENU handle, HMENU keep = nullptr, int depth = 0) {
  if (keep && handle == keep) return;
  Registry& r = Menus();
  auto found = r.menus.find(reinterpret_cast<UINT_PTR>(handle));
  if (found == r.menus.end()) return;
  // Taken out of the table before its sub-menus are visited, so a handle met a second time is not
  // found and the recursion ends there.
  std::unique_ptr<Menu> m = std::move(found->second);
  r.menus.erase(found);
  if (depth > 64) return;
  for (const Item& it : m->items)
    if (it.flags & MF_POPUP) Destroy(it.sub, keep, depth + 1);
}

HMENU Build(const res::MenuItem* items, int count, bool popup) {
  HMENU h = Make(popup);
  for (int i = 0; i < count; ++i) {
    const res::MenuItem& src = items[i];
    // Going through UINT stops sign extension: an id of -1 becomes 0xFFFFFFFF and not a 64-bit
    // value of all ones.
    UINT_PTR id = UINT_PTR(UINT(src.id));
    // The sub-menu is built first because AppendMenu refuses a handle that is not in the table
    // yet.
    if (src.flags & res::kMenuPopup) id = reinterpret_cast<UINT_PTR>(Build(src.items, src.count, true));
    AppendMenu(h, src.flags, id, src.text);
  }
  return h;
}

int CopyBounded(const std::string& text, LPSTR buffer, int size) {
  if (!buffer) return int(text.size());
  if (size <= 0) return 0;
  // One byte is kept for the terminator: "Open" into a buffer of 3 gives "Op" and returns 2.
  int n = std::min(int(text.size()), size - 1);
  std::memcpy(buffer, text.data(), std::size_t(n));
  buffer[n] = '\0';
  return n;
}

}  // namespace

Menu* Get(HMENU handle) {
  Registry& r = Menus();
  auto found = r.menus.find(reinterpret_cast<UINT_PTR>(handle));
  return found == r.menus.end() ? nullptr : found->second.get();
}

}  // namespace plat::menu

using plat::menu::Get;

HMENU CreateMenu() { return plat::menu::Make(false); }
HMENU CreatePopupMenu() { return plat::menu::Make(true); }

BOOL DestroyMenu(HMENU menu) {
  if (!Get(menu)) return FALSE;
  plat::menu::Destroy(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return Get(menu) != nullptr; }

HMENU LoadMenu(HINSTANCE module, LPCSTR name) {
  const plat::res::Menu* m = plat::res::FindMenu(module, TResId(name));
  return m ? plat::menu::Build(m->items, m->count, false) : nullptr;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCSTR item) {
  // The largest UINT is past any end, and InsertMenu clamps it to the item count.
  return InsertMenu(menu, UINT(-1), flags | MF_BYPOSITION, id, item);
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR item) {
  plat::menu::Menu* m = Get(menu);
  if (!m) return FALSE;
  std::size_t at = m->items.size();
  plat::menu::Menu* into = m;
  if (flags & MF_BYPOSITION) {
    at = std::min<std::size_t>(position, m->items.size());
  } else {
    plat::menu::Place p = plat::menu::Find(m, position, flags);
    if (!p) return FALSE;
    // The command may lie in a sub-menu; the new item then goes there, and that menu is the holder
    // checked for cycles.
    into = p.menu;
    at = p.index;
  }
  plat::menu::Item it;
  // Built before the list is touched, so a refused item leaves the menu as it was.
  if (!plat::menu::MakeItem(into, flags, id, item, it)) return FALSE;
  into->items.insert(into->items.begin() + std::ptrdiff_t(at), std::move(it));
  return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR item) {
  plat::menu::Place p = plat::menu::Find(Get(menu), position, flags);
  if (!p) return FALSE;
  plat::menu::Item it;
  if (!plat::menu::MakeItem(p.menu, flags, id, item, it)) return FALSE;
  // An item turned owner-drawn keeps its text for places that show it as text.
  if ((flags & MF_OWNERDRAW) && it.text.empty()) it.text = p->text;
  // Read before the item is overwritten, after which p refers to the new one.
  HMENU old = (p->flags & MF_POPUP) ? p->sub : nullptr;
  // The new flags replace the old completely, so a check mark or greying is lost unless passed
  // again.
  p.menu->items[p.index] = std::move(it);
  // The new item's sub-menu is spared, whether it is the old one reused or one nested inside it.
  if (old) plat::menu::Destroy(old, p->sub);
  return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  plat::menu::Place p = plat::menu::Find(Get(menu), position, flags);
  if (!p) return FALSE;
  // The sub-menu stays in the table without a parent. A caller who wants to reuse or destroy it
  // must get its handle from GetSubMenu beforehand.
  p.menu->items.erase(p.menu->items.begin() + std::ptrdiff_t(p.index));
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  plat::menu::Place p = plat::menu::Find(Get(menu), position, flags);
  if (!p) return FALSE;
  // Saved first, because after the erase p points at the following item or past the end.
  HMENU sub = (p->flags & MF_POPUP) ? p->sub : nullptr;
  p.menu->items.erase(p.menu->items.begin() + std::ptrdiff_t(p.index));
  if (sub) plat::menu::Destroy(sub);
  return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  plat::menu::Place p = plat::menu::Find(Get(menu), item, check);
  if (!p) return DWORD(-1);
  DWORD was = p->flags & MF_CHECKED;
  // One word carries both the way to find the item and its new state. MF_UNCHECKED is 0, so
  // leaving MF_CHECKED out clears the mark.
  p->flags = (p->flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return was;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  plat::menu::Place p = plat::menu::Find(Get(menu), item, enable);
  if (!p) return -1;
  UINT state = MF_GRAYED | MF_DISABLED;
  BOOL was = BOOL(p->flags & state);
  // Both bits are replaced together, so MF_ENABLED, being 0, clears greyed and disabled alike.
  p->flags = (p->flags & ~state) | (enable & state);
  return was;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  plat::menu::Place p = plat::menu::Find(Get(menu), item, flags);
  if (!p) return UINT(-1);
  if (p->flags & MF_POPUP) {
    plat::menu::Menu* sub = Get(p->sub);
    UINT count = sub ? UINT(sub->items.size()) : 0;
    // A greyed pop-up with 3 items gives 0x0311: the count above, MF_POPUP and MF_GRAYED below.
    // The count stops at 255 to fit its byte.
    return (std::min(count, 0xFFu) << 8) | (p->flags & 0xFF);
  }
  return p->flags;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
  plat::menu::Place p = plat::menu::Find(Get(menu), item, flags);
  if (!p) {
    if (buffer && size > 0) buffer[0] = '\0';
    return 0;
  }
  return plat::menu::CopyBounded(p->text, buffer, size);
}

UINT GetMenuItemID(HMENU menu, int position) {
  plat::menu::Place p = plat::menu::Find(Get(menu), UINT(position), MF_BYPOSITION);
  if (!p || position < 0 || (p->flags & MF_POPUP)) return UINT(-1);
  return UINT(p->id);
}

LONG GetMenuCheckMarkDimensions() {
  return LONG(MAKELONG(GetSystemMetrics(SM_CXMENUCHECK), GetSystemMetrics(SM_CYMENUCHECK)));
}

int GetMenuItemCount(HMENU menu) {
  plat::menu::Menu* m = Get(menu);
  return m ? int(m->items.size()) : -1;
}

HMENU GetSubMenu(HMENU menu, int position) {
  plat::menu::Place p = plat::menu::Find(Get(menu), UINT(position), MF_BYPOSITION);
  if (!p || position < 0 || !(p->flags & MF_POPUP)) return nullptr;
  // The parent item still refers to this menu, so destroying the parent destroys it too.
  return p->sub;
}

HMENU GetSystemMenu(HWND window, BOOL revert) {
  auto& all = plat::menu::Menus().systemMenus;
  // Each call first sweeps out the menus of windows that no longer exist, along with this window's
  // own when reverting. The next call without revert then builds a fresh standard menu.
  for (auto it = all.begin(); it != all.end();) {
    if (!IsWindow(it->first) || (revert && it->first == window)) {
      DestroyMenu(it->second);
      it = all.erase(it);
    } else {
      ++it;
    }
  }
  if (revert || !IsWindow(window)) return nullptr;
  // The lookup adds an empty entry for a new window, and the reference lets the menu made below be
  // stored straight into it.
  HMENU& m = all[window];
  if (!m) {
    m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenu(m, MF_STRING, SC_MOVE, "&Move");
    AppendMenu(m, MF_STRING, SC_SIZE, "&Size");
    AppendMenu(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenu(m, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_STRING, SC_CLOSE, "&Close\bAlt+F4");
  }
  return m;
}

namespace plat {

ULONG_PTR GetMenuItemData(HMENU menu, UINT item, UINT flags) {
  menu::Place p = menu::Find(menu::Get(menu), item, flags);
  return p ? p->data : 0;
}

std::string GetMenuText(HMENU menu, UINT item, UINT flags) {
  menu::Place p = menu::Find(menu::Get(menu), item, flags);
  return p ? p->text : std::string();
}

}  // namespace plat

TMenu::TMenu() : Handle(::CreateMenu()), ShouldDelete(true) {}

TMenu::TMenu(HMENU handle, TAutoDelete autoDelete)
    : Handle(handle), ShouldDelete(autoDelete == AutoDelete) {}

TMenu::TMenu(HINSTANCE module, TResId name) : Handle(::LoadMenu(module, name)), ShouldDelete(true) {}

TMenu::~TMenu() {
  // The menu may already be gone, destroyed with a parent it was attached to, or null after a
  // failed load. The lookup then fails and nothing happens.
  if (ShouldDelete) ::DestroyMenu(Handle);
}

TPopupMenu::TPopupMenu() : TMenu(::CreatePopupMenu(), AutoDelete) {}
