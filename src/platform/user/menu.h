// Menus as the layer's own model: a menu handle holds items with an id, a
// text, state flags, item data and perhaps a sub-menu. Menu bars and pop-ups
// are shown from this model when they open; everything here works without a
// screen. Flag values are the Win32 ones, because callers pass them raw.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/user/resource.h"
#include "platform/user/wndproc.h"

typedef UINT_PTR ULONG_PTR;

enum : UINT {
  MF_INSERT = 0x0000, MF_CHANGE = 0x0080, MF_APPEND = 0x0100, MF_DELETE = 0x0200,
  MF_REMOVE = 0x1000,
  MF_BYCOMMAND = 0x0000, MF_BYPOSITION = 0x0400,
  MF_SEPARATOR = 0x0800, MF_ENABLED = 0x0000, MF_GRAYED = 0x0001, MF_DISABLED = 0x0002,
  MF_UNCHECKED = 0x0000, MF_CHECKED = 0x0008, MF_USECHECKBITMAPS = 0x0200,
  MF_STRING = 0x0000, MF_BITMAP = 0x0004, MF_OWNERDRAW = 0x0100, MF_POPUP = 0x0010,
  MF_MENUBARBREAK = 0x0020, MF_MENUBREAK = 0x0040, MF_UNHILITE = 0x0000,
  MF_HILITE = 0x0080, MF_DEFAULT = 0x1000, MF_SYSMENU = 0x2000, MF_HELP = 0x4000,
  MF_RIGHTJUSTIFY = 0x4000, MF_MOUSESELECT = 0x8000
};

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and, recursively, its sub-menus. FALSE for a bad handle.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// A menu from the module's resources (null module: the application's), or
// null when there is none of that name.
HMENU LoadMenu(HINSTANCE module, LPCSTR name);

// item is the text of a string item and the item data of an MF_OWNERDRAW
// one; with MF_POPUP, id is the sub-menu's handle.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCSTR item);
// Inserts before the item at position (MF_BYPOSITION; past the end or -1
// appends) or before the item with that command.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR item);
// Replaces an item. A sub-menu replaced by another one is destroyed.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR item);
// Removes an item; DeleteMenu also destroys its sub-menu, RemoveMenu keeps it.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// Both return the previous state (MF_CHECKED or MF_UNCHECKED; MF_ENABLED,
// MF_GRAYED, MF_DISABLED), or -1 when the item does not exist.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
// The item's flags; for a sub-menu the item count of the sub-menu in the
// high byte and the flags' low byte. -1 when the item does not exist.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Copies at most size - 1 characters and a terminator; returns the number
// copied. A null buffer gives the text's length.
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
// The command of the item at a position; -1 for a sub-menu or a bad
// position, 0 for a separator.
UINT GetMenuItemID(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
HMENU GetSubMenu(HMENU menu, int position);
// The check mark's size: MAKELONG(SM_CXMENUCHECK, SM_CYMENUCHECK).
LONG GetMenuCheckMarkDimensions();
// The window's system menu, made on first use with the standard commands.
// revert TRUE puts the standard menu back and returns null.
HMENU GetSystemMenu(HWND window, BOOL revert);

namespace plat {
// The item data of an item (owner-drawn items: the value given as item).
ULONG_PTR GetMenuItemData(HMENU menu, UINT item, UINT flags);
// The text of an item as a std::string; empty when missing.
std::string GetMenuText(HMENU menu, UINT item, UINT flags);
}  // namespace plat

// A menu object over a handle; it destroys the menu it made or loaded,
// unless the handle was given without AutoDelete.
class TMenu {
 public:
  enum TAutoDelete { NoAutoDelete, AutoDelete };
  TMenu();
  explicit TMenu(HMENU handle, TAutoDelete autoDelete = NoAutoDelete);
  TMenu(HINSTANCE module, TResId name);
  virtual ~TMenu();
  TMenu(const TMenu&) = delete;
  TMenu& operator=(const TMenu&) = delete;

  operator HMENU() const { return Handle; }
  HMENU GetHandle() const { return Handle; }
  bool IsOK() const { return ::IsMenu(Handle) != 0; }

  bool AppendMenu(UINT flags, UINT_PTR id = 0, LPCSTR item = nullptr) {
    return ::AppendMenu(Handle, flags, id, item) != 0;
  }
  bool InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCSTR item = nullptr) {
    return ::InsertMenu(Handle, position, flags, id, item) != 0;
  }
  bool ModifyMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCSTR item = nullptr) {
    return ::ModifyMenu(Handle, position, flags, id, item) != 0;
  }
  bool DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(Handle, position, flags) != 0; }
  bool RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(Handle, position, flags) != 0; }
  DWORD CheckMenuItem(UINT item, UINT check) { return ::CheckMenuItem(Handle, item, check); }
  BOOL EnableMenuItem(UINT item, UINT enable) { return ::EnableMenuItem(Handle, item, enable); }
  UINT GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(Handle, item, flags); }
  int GetMenuString(UINT item, char* buffer, int size, UINT flags) const {
    return ::GetMenuString(Handle, item, buffer, size, flags);
  }
  UINT GetMenuItemID(int position) const { return ::GetMenuItemID(Handle, position); }
  int GetMenuItemCount() const { return ::GetMenuItemCount(Handle); }
  HMENU GetSubMenu(int position) const { return ::GetSubMenu(Handle, position); }

 protected:
  HMENU Handle;
  bool ShouldDelete;
};

// A frame's menu bar as a menu resource of the frame's module.
class TMenuDescr {
 public:
  explicit TMenuDescr(TResId id) : id_(id.IsString() ? 0 : id.Id()), name_(id.IsString() ? LPCSTR(id) : "") {}
  TResId GetId() const { return name_.empty() ? TResId(id_) : TResId(name_.c_str()); }

 private:
  int id_;
  std::string name_;
};

class TPopupMenu : public TMenu {
 public:
  TPopupMenu();
  explicit TPopupMenu(HMENU handle, TAutoDelete autoDelete = NoAutoDelete)
      : TMenu(handle, autoDelete) {}
  // See ::TrackPopupMenu.
  bool TrackPopupMenu(UINT flags, int x, int y, int reserved, HWND owner,
                      const RECT* rect = nullptr);
};

enum : UINT {
  TPM_LEFTBUTTON = 0x0000, TPM_RIGHTBUTTON = 0x0002, TPM_LEFTALIGN = 0x0000,
  TPM_CENTERALIGN = 0x0004, TPM_RIGHTALIGN = 0x0008, TPM_TOPALIGN = 0x0000,
  TPM_VCENTERALIGN = 0x0010, TPM_BOTTOMALIGN = 0x0020, TPM_NONOTIFY = 0x0080,
  TPM_RETURNCMD = 0x0100
};

// Opens a pop-up at the screen point for owner and returns when it closes.
// Where no person can answer (offscreen), a menu neither a test chooser nor
// a watcher answers stops the program at once, as message boxes do.
// First WM_INITMENUPOPUP and the owner's command enablers set the items'
// state. The chosen command reaches the owner as a posted WM_COMMAND, so a
// caller may destroy the menu at once; nothing is sent when nothing is
// chosen. Returns whether an item was chosen (its id with TPM_RETURNCMD,
// which posts nothing).
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                    const RECT* rect);

namespace plat {
// Asks the command enablers of owner's command route for every item of
// menu (not of its sub-menus): greyed when disabled, checked as told.
void EnableMenuItems(HMENU menu, HWND owner);

namespace test {
// Answers pop-up menus without showing them: chooser gets the menu after
// its items were enabled and returns the chosen id, or 0 for none. Null
// shows real menus again.
void SetMenuChooser(std::function<UINT(HMENU)> chooser);

// A menu open on the screen, as a test sees it. Items are named by their
// position in the menu's model.
class TOpenMenu {
 public:
  virtual ~TOpenMenu() = default;
  virtual HMENU Menu() const = 0;
  // The item's rectangle in the menu's pixels; empty when it is not shown.
  virtual RECT ItemRect(int position) const = 0;
  virtual bool ItemEnabled(int position) const = 0;
  // The text as shown (UTF-8, the shortcut after a tab).
  virtual std::string ItemText(int position) const = 0;
  virtual void Highlight(int position) = 0;
  // The menu's picture, 0x00RRGGBB row after row.
  virtual std::vector<std::uint32_t> Grab(int* width, int* height) = 0;
  virtual void Choose(int position) = 0;
  virtual void Close() = 0;
};
// Called with every menu opened on the screen, once it shows; null: none.
void SetMenuWatcher(std::function<void(TOpenMenu&)> watcher);

// What a window's menu bar shows: its rectangle in window coordinates, the
// item texts on the left and those in the bar's right corner.
struct TMenuBarView {
  RECT rect{0, 0, 0, 0};
  std::vector<std::string> items, corner;
};
bool GetMenuBarView(HWND window, TMenuBarView* view);
// Opens the pop-up at a position of the window's menu bar, as a click does.
bool OpenMenuBarItem(HWND window, int position);
}  // namespace test
}  // namespace plat
