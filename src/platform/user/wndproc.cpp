// Window classes, the handle table, creation and destruction, the default
// window procedure, styles, text, the tree, showing and enabling.
#include "platform/user/wndproc.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "platform/user/geometry.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/paint.h"
#include "platform/user/queue.h"
#include "platform/user/window_internal.h"

namespace plat::win {
namespace {

// State shared by the whole file. A handle can appear in windows, invalid and zorder at once, and
// Remove clears it from all three before the window is freed.
struct Table {
  std::map<std::uintptr_t, std::unique_ptr<Window>> windows;  // by handle: creation order
  std::map<std::uintptr_t, Window*> invalid;  // those with an update region, in the same order
  // Keyed by ClassKey. Each window shares its class record, so a change made through
  // SetClassLongPtr shows in every window of that class.
  std::map<std::string, std::shared_ptr<ClassRec>> classes;
  // Top-level windows only, bottom first and topmost last. Child windows are ordered in their
  // parent's children list instead.
  std::vector<HWND> zorder;
  // Grows by 16 for each window and is not wound back when one is destroyed, so a stale handle
  // finds nothing instead of a newer window.
  std::uintptr_t next = 0x10000;
  int cascade = 0;
};

// A function-local static is built on the first call, so other static initialisers can use the
// table whatever order they run in.
Table& T() {
  static Table t;
  return t;
}

std::string Lower(const char* s) {
  std::string r = s ? s : "";
  // The cast matters because tolower is undefined for negative char values other than EOF.
  for (char& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// Values below 0x10000 are integer atoms, not pointers, and must not be read as text: 32770
// becomes "#32770". Other names ignore case, so "Edit" and "EDIT" share the key "edit".
std::string ClassKey(LPCSTR name) {
  if (reinterpret_cast<UINT_PTR>(name) < 0x10000)
    return "#" + std::to_string(reinterpret_cast<UINT_PTR>(name));
  return Lower(name);
}

}  // namespace

// Null for a null, unknown or destroyed handle. Any message handler may destroy windows, so
// callers look the handle up again after SendMessage instead of keeping the pointer.
Window* Get(HWND h) {
  if (!h) return nullptr;
  auto& ws = T().windows;
  auto it = ws.find(reinterpret_cast<std::uintptr_t>(h));
  return it == ws.end() ? nullptr : it->second.get();
}

// Returns a copy, so the caller can destroy windows while walking it; each handle must then be
// checked with Get.
std::vector<HWND> AllWindows() {
  std::vector<HWND> r;
  r.reserve(T().windows.size());
  for (auto& [k, w] : T().windows) r.push_back(w->handle);
  return r;
}

std::vector<HWND>& ZOrder() { return T().zorder; }

SystemMenuHandler& SystemMenuHook() {
  static SystemMenuHandler hook = nullptr;
  return hook;
}

// Scans in creation order, so the oldest window that needs paint comes first. With a filter, only
// that window and its descendants qualify.
HWND FirstNeedingPaint(HWND filter) {
  for (auto& [key, w] : T().invalid)
    if (NeedsPaint(*w) && (!filter || w->handle == filter || IsChild(filter, w->handle)))
      return w->handle;
  return nullptr;
}

// Keeps the invalid table in step with the region: an empty region takes the window out. Assigning
// w.update directly would make FirstNeedingPaint miss the window or test it for nothing.
void SetUpdate(Window& w, gdi::RegionData region) {
  w.update = std::move(region);
  const auto key = reinterpret_cast<std::uintptr_t>(w.handle);
  if (w.update.Empty())
    T().invalid.erase(key);
  else
    T().invalid[key] = &w;
}

// One hidden ancestor is enough to hide a window. The walk follows parents, not owners.
bool Showing(const Window& w) {
  for (const Window* p = &w; p; p = Get(p->parent))
    if (!p->visible) return false;
  return true;
}

}  // namespace plat::win

using plat::win::Get;
using plat::win::Window;

// Fails on a null class, a null name or a key already taken. The record keeps its own copy of the
// name, in its original case, since the caller's string may not outlive the call.
BOOL RegisterClass(const WNDCLASS* cls) {
  if (!cls || !cls->lpszClassName) return FALSE;
  auto rec = std::make_shared<plat::win::ClassRec>();
  rec->cls = *cls;
  rec->name = reinterpret_cast<UINT_PTR>(cls->lpszClassName) < 0x10000
                  ? plat::win::ClassKey(cls->lpszClassName)
                  : std::string(cls->lpszClassName);
  // The caller's pointer is not kept; GetClassInfo hands out the record's own string instead.
  rec->cls.lpszClassName = nullptr;
  auto key = plat::win::ClassKey(cls->lpszClassName);
  if (plat::win::T().classes.count(key)) return FALSE;
  plat::win::T().classes[key] = rec;
  return TRUE;
}

// A null out only asks whether the class exists.
BOOL GetClassInfo(HINSTANCE, LPCSTR name, WNDCLASS* out) {
  auto& cs = plat::win::T().classes;
  auto it = cs.find(plat::win::ClassKey(name));
  if (it == cs.end()) return FALSE;
  if (out) {
    *out = it->second->cls;
    // Points into the class record, so the string lasts as long as the record does.
    out->lpszClassName = it->second->name.c_str();
  }
  return TRUE;
}

namespace {

// Resolves CW_USEDEFAULT in place. x decides for both coordinates and cx for both sizes; the
// default marker in y or cy alone is not looked at.
void DefaultPlacement(Window& w, int& x, int& y, int& cx, int& cy) {
  if (w.Child()) {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (cx == CW_USEDEFAULT) cx = cy = 0;
    return;
  }
  if (x == CW_USEDEFAULT) {
    // Cascades in eight steps: the first window lands at 22, the second at 44, the eighth at 176
    // and the ninth at 22 again.
    int k = plat::win::T().cascade++ % 8;
    x = y = 22 * (k + 1);
  }
  if (cx == CW_USEDEFAULT) {
    // Three quarters of the screen: 1920 x 1080 gives 1440 x 810.
    cx = GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
    cy = GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
  }
}

// Erases from both lists without asking which one holds the handle, as erasing an absent value
// does nothing.
void Unlink(Window& w) {
  if (Window* p = Get(w.parent)) std::erase(p->children, w.handle);
  std::erase(plat::win::ZOrder(), w.handle);
}

}  // namespace

// The window enters the table and the tree before its first message, so its procedure can already
// use the handle. WM_NCCREATE, WM_CREATE, WM_SIZE and WM_MOVE follow in that order, then showing.
// Any handler may destroy the window, hence the repeated Get(h) and the null result at the end.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                    int cx, int cy, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  auto& t = plat::win::T();
  auto it = t.classes.find(plat::win::ClassKey(className));
  if (it == t.classes.end()) return nullptr;
  if ((style & WS_CHILD) && !Get(parent)) return nullptr;
  auto rec = std::make_unique<Window>();
  Window& w = *rec;
  w.handle = reinterpret_cast<HWND>(t.next);
  t.next += 16;
  w.cls = it->second;
  w.proc = w.cls->cls.lpfnWndProc;
  // Visibility lives in its own field, not in the style. The flag asked for is acted on by
  // ShowWindow at the end, and GetWindowLongPtr adds it back when the style is read.
  w.style = style & ~WS_VISIBLE;
  w.exStyle = exStyle;
  w.instance = instance;
  w.text = title ? title : "";
  if (w.Child()) {
    w.parent = parent;
    w.id = int(reinterpret_cast<UINT_PTR>(menu));
  } else {
    // An owned window floats above its owner's top-level window.
    HWND owner = parent;
    // Climbs from a child to the top-level window above it, so a dialog opened from a button is
    // owned by the button's main window.
    for (Window* o = Get(owner); o && o->Child(); o = Get(owner)) owner = o->parent;
    w.owner = owner;
    w.menu = menu;
  }
  DefaultPlacement(w, x, y, cx, cy);
  w.rect = plat::win::PlacedRect(x, y, cx, cy);
  w.restoreRect = w.rect;
  HWND h = w.handle;
  t.windows[reinterpret_cast<std::uintptr_t>(h)] = std::move(rec);
  // Only a real child joins the parent's list; an owned window also arrives with a parent argument
  // but belongs in the z-order.
  if (Window* p = Get(parent); p && (style & WS_CHILD))
    p->children.push_back(h);
  else
    plat::win::ZOrder().push_back(h);
  plat::win::SyncBuffers(*Get(h));
  plat::win::SyncView(*Get(h));

  // The initialisers follow the struct's order, height before width and y before x. Position and
  // size are the resolved ones, while the style still has WS_VISIBLE as the caller passed it.
  CREATESTRUCT cs{param, instance, menu, parent, cy, cx, y, x, LONG(style), title, className,
                  exStyle};
  // Zero refuses the window. If the handler has already destroyed it, there is nothing left to
  // destroy and the later check returns null.
  if (!SendMessage(h, WM_NCCREATE, 0, LPARAM(&cs)) && Get(h)) {
    DestroyWindow(h);
    return nullptr;
  }
  // Only -1 stops creation here; zero, the default procedure's answer, lets it go on.
  if (Get(h) && SendMessage(h, WM_CREATE, 0, LPARAM(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  if (!Get(h)) return nullptr;
  RECT rc;
  GetClientRect(h, &rc);
  Get(h)->lastClient = SIZE{rc.right, rc.bottom};
  SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
  if (Window* c = Get(h)) {
    // WM_MOVE carries the client area's corner, in the parent's client coordinates for a child and
    // in screen coordinates for a top-level window.
    POINT o{0, 0};
    ClientToScreen(h, &o);
    if (c->Child()) ScreenToClient(c->parent, &o);
    SendMessage(h, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
  }
  if (Get(h) && (style & WS_VISIBLE)) ShowWindow(h, SW_SHOW);
  return Get(h) ? h : nullptr;
}

HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int w, int h,
                  HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowEx(0, className, title, style, x, y, w, h, parent, menu, instance, param);
}

namespace {

// First pass of destruction, parent before children, while the whole subtree still exists. The
// destroying flag is set before the message, so a DestroyWindow call from inside the handler
// returns at once. The children are copied because handlers may change the list.
void SendDestroy(HWND h) {
  Window* w = Get(h);
  if (!w) return;
  w->destroying = true;
  SendMessage(h, WM_DESTROY, 0, 0);
  if (!(w = Get(h))) return;
  for (HWND c : std::vector<HWND>(w->children)) SendDestroy(c);
}

// Second pass, children before parent: WM_NCDESTROY is a window's last message, after which input
// state, queued messages, timers and view are dropped.
void Remove(HWND h) {
  Window* w = Get(h);
  if (!w) return;
  for (HWND c : std::vector<HWND>(w->children)) Remove(c);
  SendMessage(h, WM_NCDESTROY, 0, 0);
  if (!(w = Get(h))) return;
  plat::ForgetInputOf(h);
  plat::win::DropMessagesOf(h);
  plat::win::DropTimersOf(h);
  Unlink(*w);
  plat::win::DestroyView(*w);
  // This table holds raw pointers, so its entry has to go before the next line frees the window.
  plat::win::T().invalid.erase(reinterpret_cast<std::uintptr_t>(h));
  plat::win::T().windows.erase(reinterpret_cast<std::uintptr_t>(h));
}

}  // namespace

// Works in a fixed order: owned windows, hiding, WM_DESTROY downwards, the menu, removal upwards,
// then a new active window. A window that disappears on the way counts as success; only an unknown
// handle gives FALSE.
BOOL DestroyWindow(HWND h) {
  Window* w = Get(h);
  if (!w) return FALSE;
  if (w->destroying) return TRUE;
  // Owned top-level windows go first.
  for (HWND o : plat::win::AllWindows())
    if (Window* ow = Get(o); ow && ow->owner == h && !ow->Child()) DestroyWindow(o);
  if (!(w = Get(h))) return TRUE;
  // Asked before hiding and removal, after which the answer could be lost.
  bool wasActive = GetActiveWindow() == h;
  if (w->visible) ShowWindow(h, SW_HIDE);
  if (!Get(h)) return TRUE;  // it went while it was hidden
  SendDestroy(h);
  // A top-level window's menu goes with it.
  if (Window* gone = Get(h); gone && !gone->Child()) DestroyMenu(gone->menu);
  Remove(h);
  if (wasActive && !GetActiveWindow()) {
    auto& z = plat::win::ZOrder();
    // Walks from the topmost window down and activates the first that is visible and enabled.
    for (auto it = z.rbegin(); it != z.rend(); ++it)
      if (Window* c = Get(*it); c && c->visible && IsWindowEnabled(*it)) {
        SetActiveWindow(*it);
        break;
      }
  }
  return TRUE;
}

BOOL IsWindow(HWND h) { return Get(h) != nullptr; }

LRESULT CallWindowProc(WNDPROC proc, HWND h, UINT m, WPARAM wp, LPARAM lp) {
  return proc ? proc(h, m, wp, lp) : 0;
}

namespace {

// TRUE means the cursor is settled. Under default procedures the question climbs to the outermost
// window first, and each inner window acts only if its parent returned FALSE.
LRESULT DefSetCursor(HWND h, WPARAM wp, LPARAM lp) {
  // The wait cursor stays over everything until the program sets another.
  if (plat::StockCursorId(plat::ShownCursor()) == IDC_WAIT_ID) return TRUE;
  Window* w = Get(h);
  // The parent decides first.
  if (w->parent && SendMessage(w->parent, WM_SETCURSOR, wp, lp)) return TRUE;
  if (!(w = Get(h))) return TRUE;
  // Going through short keeps the sign of negative hit codes: 0xFFFE becomes -2, not 65534.
  int hit = short(LOWORD(UINT_PTR(lp)));
  LPCSTR stock = IDC_ARROW;
  switch (hit) {
    case HTCLIENT:
      if (w->cls && w->cls->cls.hCursor) {
        SetCursor(w->cls->cls.hCursor);
        return TRUE;
      }
      // Without a class cursor the shape is left alone, for the program to set.
      return FALSE;
    case HTLEFT: case HTRIGHT: stock = IDC_SIZEWE; break;
    case HTTOP: case HTBOTTOM: stock = IDC_SIZENS; break;
    case HTTOPLEFT: case HTBOTTOMRIGHT: stock = IDC_SIZENWSE; break;
    case HTTOPRIGHT: case HTBOTTOMLEFT: stock = IDC_SIZENESW; break;
    default: break;
  }
  SetCursor(LoadCursor(nullptr, stock));
  return FALSE;
}

LRESULT DefSysCommand(HWND h, WPARAM wp, LPARAM lp) {
  // The low four bits of a system command are reserved and must be masked off: 0xF063 is still
  // SC_CLOSE, 0xF060.
  switch (wp & 0xFFF0) {
    case SC_CLOSE: return SendMessage(h, WM_CLOSE, 0, 0);
    case SC_KEYMENU:
      plat::win::OpenMenuByKey(h, int(lp));
      return 0;
    case SC_MINIMIZE: ShowWindow(h, SW_MINIMIZE); return 0;
    case SC_MAXIMIZE: ShowWindow(h, SW_MAXIMIZE); return 0;
    case SC_RESTORE: ShowWindow(h, SW_RESTORE); return 0;
    default: return 0;
  }
}

// The close, minimise and maximise buttons become WM_SYSCOMMAND messages instead of acting
// directly, so a window procedure can intercept them just like menu commands.
LRESULT DefNcButtonDown(HWND h, WPARAM hit, LPARAM lp) {
  switch (int(hit)) {
    case HTCLOSE: return SendMessage(h, WM_SYSCOMMAND, SC_CLOSE, 0);
    case HTMINBUTTON: return SendMessage(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    case HTMAXBUTTON:
      return SendMessage(h, WM_SYSCOMMAND, IsZoomed(h) ? SC_RESTORE : SC_MAXIMIZE, 0);
    case HTSYSMENU:
      if (auto hook = plat::win::SystemMenuHook()) hook(h, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case HTVSCROLL:
    case HTHSCROLL: {
      plat::win::ClickScrollBar(h, int(hit), POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    }
    default: plat::win::StartSystemMoveOrSize(h, int(hit)); return 0;
  }
}

// Returns 1 when the background was filled, and 0 when the class has no brush and the erasing is
// left to the program.
LRESULT DefEraseBackground(HWND h, WPARAM wp) {
  Window* w = Get(h);
  HBRUSH b = w->cls ? w->cls->cls.hbrBackground : nullptr;
  if (!b) return 0;
  // Small values are a system colour index plus one, which keeps colour 0 apart from no brush.
  // COLOR_WINDOW, 5, arrives as 6 and is turned back into 5.
  if (reinterpret_cast<UINT_PTR>(b) <= COLOR_INFOBK + 1)
    b = GetSysColorBrush(int(reinterpret_cast<UINT_PTR>(b)) - 1);
  RECT rc;
  GetClientRect(h, &rc);
  HDC dc = reinterpret_cast<HDC>(wp);
  POINT org;
  GetViewportOrgEx(dc, &org);
  // The background covers the client area whatever the DC's mapping.
  int mode = SetMapMode(dc, MM_TEXT);
  POINT wo;
  // With MM_TEXT and both origins at zero, a logical unit is one pixel, so the client rectangle
  // can be filled as it stands. The old values are put back afterwards for the program's own
  // drawing.
  SetWindowOrgEx(dc, 0, 0, &wo);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  FillRect(dc, &rc, b);
  SetMapMode(dc, mode);
  SetViewportOrgEx(dc, org.x, org.y, nullptr);
  SetWindowOrgEx(dc, wo.x, wo.y, nullptr);
  return 1;
}

}  // namespace

// Answers for whatever a window procedure passes on; unknown handles and unlisted messages give 0.
LRESULT DefWindowProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  Window* w = Get(h);
  if (!w) return 0;
  switch (m) {
    // Zero here would make CreateWindowEx abandon the window.
    case WM_NCCREATE: return TRUE;
    case WM_NCHITTEST: return plat::win::HitTest(*w, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    case WM_NCPAINT: plat::win::DrawNonClient(*w); return 0;
    case WM_NCACTIVATE: w->ncDirty = true; plat::win::UpdateView(*w); return TRUE;
    // Even without drawing, the BeginPaint and EndPaint pair is needed to validate the window;
    // otherwise it would keep asking for paint.
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return DefEraseBackground(h, wp);
    case WM_SETCURSOR: return DefSetCursor(h, wp, lp);
    case WM_CLOSE: DestroyWindow(h); return 0;
    case WM_SYSCOMMAND: return DefSysCommand(h, wp, lp);
    case WM_NCLBUTTONDOWN: return DefNcButtonDown(h, wp, lp);
    case WM_SETTEXT: {
      const char* text = lp ? reinterpret_cast<const char*>(lp) : "";
      // Unchanged text causes no redraw.
      if (w->text == text) return TRUE;
      w->text = text;
      w->ncDirty = true;
      plat::win::SyncTitle(*w);
      // A caption shows its new text at once, as the title bar does.
      if ((w->style & WS_CAPTION) == WS_CAPTION && plat::win::Showing(*w))
        plat::win::PaintNonClient(*w);
      else
        plat::win::UpdateView(*w);
      return TRUE;
    }
    case WM_GETTEXTLENGTH: return LRESULT(w->text.size());
    case WM_GETTEXT: {
      if (!lp || wp == 0) return 0;
      // wp counts the terminator: with "Hello" and wp = 4, three characters and a zero are written
      // and 3 is returned.
      std::size_t n = std::min<std::size_t>(w->text.size(), wp - 1);
      std::memcpy(reinterpret_cast<char*>(lp), w->text.data(), n);
      reinterpret_cast<char*>(lp)[n] = 0;
      return LRESULT(n);
    }
    case WM_SYSCHAR: {  // Alt+key: the top-level window's menu
      HWND top = h;
      for (Window* t = Get(top); t && t->Child(); t = Get(top)) top = t->parent;
      return SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, LPARAM(BYTE(wp)));
    }
    case WM_SYSKEYDOWN:
      if (wp == WPARAM(VK_F4)) {
        HWND top = h;
        for (Window* t = Get(top); t && t->Child(); t = Get(top)) top = t->parent;
        // Posted, not sent, so the key message is finished before the window starts to close.
        PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_MOUSEACTIVATE: return 1;  // MA_ACTIVATE
    case plat::win::kSyncGeometry: plat::win::ApplyViewGeometry(h); return 0;
    default: return 0;
  }
}

LONG_PTR GetWindowLongPtr(HWND h, int index) {
  Window* w = Get(h);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    // One index, two relations: the parent for a child, the owner for a top-level window.
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->Child() ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    case GWL_STYLE: return LONG_PTR(w->style | (w->visible ? DWORD(WS_VISIBLE) : 0u));
    case GWL_EXSTYLE: return LONG_PTR(w->exStyle);
    case GWLP_USERDATA: return w->userData;
    default: return 0;
  }
}

// Returns the previous value. Zero is ambiguous: it can be the old value, an unknown handle or an
// index that cannot be set.
LONG_PTR SetWindowLongPtr(HWND h, int index, LONG_PTR v) {
  Window* w = Get(h);
  if (!w) return 0;
  LONG_PTR old = GetWindowLongPtr(h, index);
  switch (index) {
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(v); break;
    case GWLP_ID: w->id = int(v); break;
    // WS_VISIBLE is dropped, so writing the style neither shows nor hides the window. The frame is
    // only marked dirty, not redrawn here.
    case GWL_STYLE: w->style = DWORD(v) & ~WS_VISIBLE; w->ncDirty = true; break;
    case GWL_EXSTYLE: w->exStyle = DWORD(v); w->ncDirty = true; break;
    case GWLP_USERDATA: w->userData = v; break;
    // Changes the owner only; a child's parent is changed through SetParent.
    case GWLP_HWNDPARENT: if (!w->Child()) w->owner = reinterpret_cast<HWND>(v); break;
    default: return 0;
  }
  return old;
}

// Narrows to LONG, so pointer values such as the window procedure need the Ptr versions on 64-bit
// builds.
LONG GetWindowLong(HWND h, int index) { return LONG(GetWindowLongPtr(h, index)); }
LONG SetWindowLong(HWND h, int index, LONG v) { return LONG(SetWindowLongPtr(h, index, v)); }

LONG_PTR GetClassLongPtr(HWND h, int index) {
  Window* w = Get(h);
  if (!w || !w->cls) return 0;
  switch (index) {
    case GCLP_HCURSOR: return reinterpret_cast<LONG_PTR>(w->cls->cls.hCursor);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<LONG_PTR>(w->cls->cls.hbrBackground);
    case GCL_STYLE: return LONG_PTR(w->cls->cls.style);
    default: return 0;
  }
}

LONG_PTR SetClassLongPtr(HWND h, int index, LONG_PTR v) {
  Window* w = Get(h);
  if (!w || !w->cls) return 0;
  LONG_PTR old = GetClassLongPtr(h, index);
  switch (index) {
    case GCLP_HCURSOR: w->cls->cls.hCursor = reinterpret_cast<HCURSOR>(v); break;
    case GCLP_HBRBACKGROUND: w->cls->cls.hbrBackground = reinterpret_cast<HBRUSH>(v); break;
    case GCL_STYLE: w->cls->cls.style = UINT(v); break;
    default: return 0;
  }
  return old;
}

// size includes the terminator: "Button" with size 5 gives "Butt" and returns 4.
int GetClassName(HWND h, LPSTR out, int size) {
  Window* w = Get(h);
  if (!w || !out || size <= 0) return 0;
  std::size_t n = std::min<std::size_t>(w->cls->name.size(), std::size_t(size - 1));
  std::memcpy(out, w->cls->name.data(), n);
  out[n] = 0;
  return int(n);
}

// Goes through the message, so a window procedure that keeps its own text can answer instead of
// the default one.
BOOL SetWindowText(HWND h, LPCSTR text) {
  if (!Get(h)) return FALSE;
  return BOOL(SendMessage(h, WM_SETTEXT, 0, LPARAM(text)));
}
int GetWindowText(HWND h, LPSTR out, int size) {
  // Leaves a valid empty string even when the handle is unknown or the procedure writes nothing.
  if (out && size > 0) out[0] = 0;
  return int(SendMessage(h, WM_GETTEXT, WPARAM(size > 0 ? size : 0), LPARAM(out)));
}
int GetWindowTextLength(HWND h) { return int(SendMessage(h, WM_GETTEXTLENGTH, 0, 0)); }

// An owned window without WS_POPUP gives null here, though GetWindow with GW_OWNER still reports
// its owner.
HWND GetParent(HWND h) {
  Window* w = Get(h);
  if (!w) return nullptr;
  return w->Child() ? w->parent : (w->style & WS_POPUP ? w->owner : nullptr);
}

// Moves a window to the end of the new parent's children, or to the top of the z-order when the
// new parent is null or unknown. The child and pop-up style bits change with it. Returns the old
// parent, which is null for a former top-level window.
HWND SetParent(HWND h, HWND parent) {
  Window* w = Get(h);
  if (!w) return nullptr;
  HWND old = w->parent;
  if (Window* p = Get(old)) std::erase(p->children, h);
  std::erase(plat::win::ZOrder(), h);
  if (Window* p = Get(parent)) {
    w->parent = parent;
    w->style = (w->style | WS_CHILD) & ~WS_POPUP;
    p->children.push_back(h);
  } else {
    w->parent = nullptr;
    w->style &= ~WS_CHILD;
    plat::win::ZOrder().push_back(h);
  }
  plat::win::DestroyView(*w);
  plat::win::SyncView(*w);
  return old;
}

namespace {
// Children come in list order, top-level windows topmost first, so GW_HWNDNEXT leads to the window
// below. Both are copies.
std::vector<HWND> Siblings(const Window& w) {
  if (Window* p = Get(w.parent)) return p->children;
  auto z = plat::win::ZOrder();
  std::reverse(z.begin(), z.end());  // top first
  return z;
}
}  // namespace

HWND GetWindow(HWND h, UINT rel) {
  Window* w = Get(h);
  if (!w) return nullptr;
  if (rel == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (rel == GW_OWNER) return w->Child() ? nullptr : w->owner;
  auto sib = Siblings(*w);
  auto it = std::find(sib.begin(), sib.end(), h);
  switch (rel) {
    case GW_HWNDFIRST: return sib.empty() ? nullptr : sib.front();
    case GW_HWNDLAST: return sib.empty() ? nullptr : sib.back();
    case GW_HWNDNEXT: return it != sib.end() && it + 1 != sib.end() ? *(it + 1) : nullptr;
    case GW_HWNDPREV: return it != sib.end() && it != sib.begin() ? *(it - 1) : nullptr;
    default: return nullptr;
  }
}

HWND GetTopWindow(HWND h) {
  if (!h) {
    auto& z = plat::win::ZOrder();
    return z.empty() ? nullptr : z.back();
  }
  return GetWindow(h, GW_CHILD);
}

// Finds ancestors at any depth but stops at the first top-level window, so an owned window is not
// a child of its owner, nor a window of itself.
BOOL IsChild(HWND parent, HWND h) {
  for (Window* w = Get(h); w && w->Child(); w = Get(w->parent))
    if (w->parent == parent) return TRUE;
  return FALSE;
}

HWND GetDesktopWindow() { return nullptr; }

// Searches direct children only; with duplicate ids the first in the list wins.
HWND GetDlgItem(HWND parent, int id) {
  Window* p = Get(parent);
  if (!p) return nullptr;
  for (HWND c : p->children)
    if (Window* w = Get(c); w && w->id == id) return c;
  return nullptr;
}

int GetDlgCtrlID(HWND h) {
  Window* w = Get(h);
  return w ? w->id : 0;
}

// The result tells whether the window was disabled before, not whether the call worked. Asking for
// the state it already has sends no WM_ENABLE.
BOOL EnableWindow(HWND h, BOOL enable) {
  Window* w = Get(h);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  if (bool(enable) == !wasDisabled) return wasDisabled;
  if (enable)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
  if (!enable) {
    // A disabled window must not keep the keyboard, whether it or a descendant has the focus.
    if (GetFocus() == h || IsChild(h, GetFocus())) SetFocus(nullptr);
    if (GetCapture() == h) ReleaseCapture();
  }
  plat::win::SyncView(*w);
  SendMessage(h, WM_ENABLE, WPARAM(enable ? 1 : 0), 0);
  return wasDisabled;
}

// Looks at the window's own flag only; a disabled parent does not count.
BOOL IsWindowEnabled(HWND h) {
  Window* w = Get(h);
  return w && !(w->style & WS_DISABLED);
}

HMENU GetMenu(HWND h) {
  Window* w = Get(h);
  return w && !w->Child() ? w->menu : nullptr;
}

// The previous menu is not destroyed, so it stays with the caller.
BOOL SetMenu(HWND h, HMENU menu) {
  Window* w = Get(h);
  if (!w || w->Child()) return FALSE;
  w->menu = menu;
  // The window keeps its outer rectangle; the client gives the strip's room.
  plat::win::Relayout(h);
  return TRUE;
}

BOOL DrawMenuBar(HWND h) {
  Window* w = Get(h);
  if (!w) return FALSE;
  w->ncDirty = true;
  plat::win::SyncMenuBar(*w);
  plat::win::UpdateView(*w);
  return TRUE;
}
