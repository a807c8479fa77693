// TWindow: creation, the message path through the response tables, command
// routing, lifetime with the parent, and painting through TPaintDC.
#include "platform/user/window.h"

#include <strings.h>

#include <algorithm>

#include "platform/user/app.h"
#include "platform/user/scroller.h"
#include "platform/user/window_internal.h"

namespace {

// The message being processed at each depth, for DefaultProcessing.
struct Current {
  TWindow* window;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};
// Messages nest when a handler sends another one, so the last element is the innermost message.
std::vector<Current>& Stack() {
  static std::vector<Current> s;
  return s;
}

TWindow*& MainForCommands() {
  static TWindow* w = nullptr;
  return w;
}

void Attach(HWND h, TWindow* w) {
  if (auto* rec = plat::win::Get(h)) rec->object = reinterpret_cast<LONG_PTR>(w);
}

// Notify needs both id and code to match, while NotifyAll takes every code of its id.
bool Matches(const plat::rt::Entry& e, const TEventInfo& info) {
  if (e.kind != info.Kind) return false;
  switch (e.kind) {
    case plat::rt::Kind::Message: return e.msg == info.Msg;
    case plat::rt::Kind::Command:
    case plat::rt::Kind::Enabler:
    case plat::rt::Kind::NotifyAll: return e.id == info.Id;
    case plat::rt::Kind::Notify: return e.id == info.Id && e.code == info.Code;
  }
  return false;
}

// The loops' look before dispatch: the message's window and its parents,
// innermost first.
bool PreTranslateThroughWindows(MSG& msg) {
  // The climb goes on only from child windows and ends at the first top-level one, so an owner
  // does not see messages of the windows it owns.
  for (HWND h = msg.hwnd; h; h = (GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr)
    if (TWindow* w = TWindow::FromHandle(h); w && w->PreProcessMsg(msg)) return true;
  return false;
}

}  // namespace

bool plat::rt::Search(const Entry* entries, TEventInfo& info, TWindow* self) {
  // A table ends at the entry without a dispatch function, and the first match wins. The object is
  // stored with the entry because the caller dispatches on it.
  for (const Entry* e = entries; e->dispatch; ++e)
    if (Matches(*e, info)) {
      info.Entry = e;
      info.Object = self;
      return true;
    }
  return false;
}

TPaintDC::TPaintDC(HWND window) : TDC(nullptr, false), window_(window) {
  // The base starts without a handle because BeginPaint supplies it; EndPaint in the destructor
  // gives it back.
  Attach(::BeginPaint(window, &Ps), false);
}

TPaintDC::~TPaintDC() {
  ::EndPaint(window_, &Ps);
  // A private DC keeps what the paint selected into it.
  handle_ = nullptr;
}

DEFINE_RESPONSE_TABLE(TWindow)
  EV_WM_PAINT,
  EV_WM_ERASEBKGND,
  EV_WM_SIZE,
  EV_WM_HSCROLL,
  EV_WM_VSCROLL,
  EV_WM_CLOSE,
  EV_WM_DESTROY,
END_RESPONSE_TABLE;

TWindow::TWindow(TWindow* parent, const char* title, TModule* module)
    : Title(title ? title : ""), Parent(parent), Module(module) {
  if (!Module) Module = TApplication::Current();
  // The static runs its initializer once, so the hook is installed with the first window object.
  static bool hooked = (plat::SetPreTranslateHook(&PreTranslateThroughWindows), true);
  (void)hooked;
  Attr.Style = WS_CHILD | WS_VISIBLE;
  if (parent) {
    // Being in the parent's list means that the parent deletes this object, and the flag lets the
    // parent's SetupWindow create its window.
    parent->Children.push_back(this);
    SetFlag(wfAutoCreate);
  }
}

void TWindow::SetParent(TWindow* parent) {
  if (Parent == parent) return;
  // Leaving the old list first keeps the object under one parent, so it is not deleted twice.
  if (Parent) std::erase(Parent->Children, this);
  Parent = parent;
  if (parent) {
    parent->Children.push_back(this);
    SetFlag(wfAutoCreate);
  }
  if (Handle) ::SetParent(Handle, parent ? parent->Handle : nullptr);
}

TWindow::~TWindow() {
  // Each child's destructor removes it from Children, so the loop runs over a copy.
  for (TWindow* c : std::vector<TWindow*>(Children)) delete c;
  if (Handle && ::IsWindow(Handle)) {
    HWND h = Handle;
    Attach(h, nullptr);  // messages of the dying window no longer reach this object
    Handle = nullptr;
    ::DestroyWindow(h);
  }
  if (Parent) std::erase(Parent->Children, this);
  if (MainForCommands() == this) MainForCommands() = nullptr;
  if (TApplication* app = TApplication::Current(); app && app->GetMainWindow() == this)
    app->ForgetMainWindow();
  // The window owns its scroller.
  delete Scroller;
}

TApplication* TWindow::GetApplication() const { return TApplication::Current(); }

TWindow* TWindow::FromHandle(HWND h) {
  auto* rec = plat::win::Get(h);
  return rec ? reinterpret_cast<TWindow*>(rec->object) : nullptr;
}

void TWindow::GetWindowClass(WNDCLASS& cls) {
  cls = WNDCLASS{};
  cls.style = CS_DBLCLKS;
  cls.lpfnWndProc = &TWindowProcedure;
  cls.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // A class brush may be a system colour index plus one, cast to a handle.
  cls.hbrBackground = reinterpret_cast<HBRUSH>(UINT_PTR(COLOR_WINDOW + 1));
}

bool TWindow::Create() {
  if (Handle) return true;
  // A child window cannot be made before its parent has a handle.
  if (Parent && !Parent->Handle && (Attr.Style & WS_CHILD)) return false;
  const char* name = GetClassName();
  WNDCLASS cls{};
  // The class is registered once per name, so the first object created under a name settles the
  // class for later ones with the same GetClassName.
  if (!GetClassInfo(nullptr, name, &cls)) {
    GetWindowClass(cls);
    cls.lpszClassName = name;
    RegisterClass(&cls);
  }
  // For a child window the menu parameter carries the control id.
  HMENU menu = (Attr.Style & WS_CHILD) ? reinterpret_cast<HMENU>(UINT_PTR(Attr.Id)) : Attr.Menu;
  // The object itself is the creation parameter. TWindowProcedure picks it up at WM_NCCREATE, so
  // Handle is already set while this call is still running.
  HWND h = CreateWindowEx(Attr.ExStyle, name, Title.c_str(), Attr.Style, Attr.X, Attr.Y, Attr.W,
                          Attr.H, Parent ? Parent->Handle : nullptr, menu, nullptr, this);
  return h != nullptr;
}

void TWindow::SetupWindow() {
  // Runs inside WM_CREATE, when this window's handle exists and the children can be created under
  // it. The copy allows a child's creation to change the list.
  for (TWindow* c : std::vector<TWindow*>(Children))
    if (c->IsFlagSet(wfAutoCreate) && !c->Handle) c->Create();
}

bool TWindow::CanClose() {
  // The first child that refuses ends the question; children without a window are not asked.
  for (TWindow* c : std::vector<TWindow*>(Children))
    if (c->Handle && !c->CanClose()) return false;
  return true;
}

void TWindow::CloseWindow(int retVal) {
  if (CanClose()) ShutDownWindow(retVal);
}

void TWindow::ShutDownWindow(int retVal) {
  // The window goes first, while the object is still complete, so its overrides receive the last
  // messages. After the delete no member may be touched, and callers of CloseWindow must expect
  // the object to be gone.
  Destroy(retVal);
  delete this;
}

void TWindow::Destroy(int) {
  if (Handle && ::IsWindow(Handle)) ::DestroyWindow(Handle);
}

void TWindow::Paint(TDC&, bool, TRect&) {}

bool TWindow::PreProcessMsg(MSG&) { return false; }

void TWindow::SetCaption(const char* title) {
  Title = title ? title : "";
  if (Handle) ::SetWindowText(Handle, Title.c_str());
}

TRect TWindow::GetClientRect() const {
  TRect r;
  ::GetClientRect(Handle, &r);
  return r;
}

TRect TWindow::GetWindowRect() const {
  TRect r;
  ::GetWindowRect(Handle, &r);
  return r;
}

void TWindow::SetScroller(TScroller* scroller) {
  // Setting the same scroller again must return here, or it would be deleted and then kept.
  if (Scroller == scroller) return;
  delete Scroller;
  Scroller = scroller;
}

LRESULT TWindowProcedure(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  TWindow* w = TWindow::FromHandle(h);
  // Links handle and object at WM_NCCREATE. Messages that arrive earlier have no object yet and
  // get the system's default processing.
  if (!w && msg == WM_NCCREATE && lp) {
    w = static_cast<TWindow*>(reinterpret_cast<CREATESTRUCT*>(lp)->lpCreateParams);
    if (w) {
      w->Handle = h;
      Attach(h, w);
    }
  }
  if (!w) return ::DefWindowProc(h, msg, wp, lp);
  // The message is recorded so that a handler can call DefaultProcessing without passing the
  // parameters along; messages sent from inside the handler push their own entry and remove it
  // again.
  Stack().push_back(Current{w, msg, wp, lp});
  LRESULT r = w->WindowProc(msg, wp, lp);
  Stack().pop_back();
  // The object may be gone; look it up again by the handle.
  if (msg == WM_NCDESTROY)
    if (TWindow* still = TWindow::FromHandle(h)) {
      // WM_NCDESTROY is a window's last message, so the link is cut on both sides. An object that
      // outlives its window has a null Handle and can be created again.
      Attach(h, nullptr);
      still->Handle = nullptr;
    }
  return r;
}

LRESULT TWindow::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  // WM_COMMAND and WM_CREATE are answered here and never reach the response table as plain
  // messages. WM_DESTROY runs CleanupWindow and then still goes through the table.
  switch (msg) {
    case WM_COMMAND: return EvCommand(LOWORD(wp), reinterpret_cast<HWND>(lp), HIWORD(wp));
    case WM_CREATE:
      SetupWindow();
      return 0;
    case WM_DESTROY:
      CleanupWindow();
      break;
    default:
      break;
  }
  TEventInfo info;
  info.Msg = msg;
  if (Find(info)) return info.Entry->dispatch(info.Object, wp, lp);
  return DefaultProcessing();
}

LRESULT TWindow::DefWindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  return ::DefWindowProc(Handle, msg, wp, lp);
}

LRESULT TWindow::DefaultProcessing() {
  // Called outside a message, or on a window other than the one being served, there is nothing to
  // process.
  if (Stack().empty() || Stack().back().window != this) return 0;
  // This is a copy because default processing can send messages that grow the stack and move its
  // elements.
  Current c = Stack().back();
  return DefWindowProc(c.msg, c.wParam, c.lParam);
}

bool plat::win::IsButtonClass(HWND h) {
  // A longer class name is cut to fit, which cannot create a false match, as the names compared
  // here are much shorter than the buffer.
  char cls[16] = {};
  ::GetClassName(h, cls, sizeof cls);
  return !strcasecmp(cls, "BUTTON") || !strcasecmp(cls, "BorBtn") || !strcasecmp(cls, "BorCheck");
}

LRESULT TWindow::EvCommand(UINT id, HWND control, UINT code) {
  if (control) {
    // A control's notification goes to its parent only: (id, code), then
    // (id, every code), then, for a button's BN_CLICKED only, the plain
    // command entry, so a control sharing a button's id never fires it.
    TEventInfo info;
    info.Id = id;
    info.Code = code;
    for (plat::rt::Kind kind : {plat::rt::Kind::Notify, plat::rt::Kind::NotifyAll}) {
      info.Kind = kind;
      if (Find(info)) return info.Entry->dispatch(info.Object, MAKEWPARAM(WORD(id), WORD(code)), 0);
    }
    if (code == BN_CLICKED && plat::win::IsButtonClass(control) && plat::RouteCommand(this, id))
      return 0;
    return DefaultProcessing();
  }
  if (plat::RouteCommand(this, id)) return 0;
  return DefaultProcessing();
}

void TWindow::EvCommandEnable(TCommandEnabler& ce) { plat::RouteCommandEnable(this, ce); }

void TWindow::EvPaint() {
  TPaintDC dc(Handle);
  TRect rect(dc.Ps.rcPaint);
  // The origin must move before Paint so that drawing and rectangle share the view's coordinates.
  // EndPaint follows when dc leaves the scope.
  if (Scroller) Scroller->BeginView(dc, rect);
  Paint(dc, dc.Ps.fErase != 0, rect);
  if (Scroller) Scroller->EndView();
}

bool TWindow::EvEraseBkgnd(HDC dc) {
  if (!HasBkgnd) return DefaultProcessing() != 0;
  HBRUSH brush = CreateSolidBrush(BkgndColor);
  TRect r = GetClientRect();
  POINT vp, wo;
  // The client rectangle is in pixels, so it is filled with MM_TEXT and zero origins. The previous
  // mode and origins are put back because a private DC would carry the change into later drawing.
  int mode = SetMapMode(dc, MM_TEXT);
  SetViewportOrgEx(dc, 0, 0, &vp);
  SetWindowOrgEx(dc, 0, 0, &wo);
  FillRect(dc, &r, brush);
  SetMapMode(dc, mode);
  SetViewportOrgEx(dc, vp.x, vp.y, nullptr);
  SetWindowOrgEx(dc, wo.x, wo.y, nullptr);
  DeleteObject(brush);
  return true;
}

void TWindow::EvSize(UINT, const TSize&) {
  // New page sizes can show or hide a bar and so cause another size message inside this one; the
  // scroller's guard stops the recursion.
  if (Scroller) Scroller->SetPageSize();
  DefaultProcessing();
}

void TWindow::EvHScroll(UINT code, UINT thumb, HWND control) {
  // A null control means the window's own bar; messages from scroll-bar controls are not for the
  // scroller.
  if (Scroller && !control)
    Scroller->HScroll(code, int(thumb));
  else
    DefaultProcessing();
}

void TWindow::EvVScroll(UINT code, UINT thumb, HWND control) {
  if (Scroller && !control)
    Scroller->VScroll(code, int(thumb));
  else
    DefaultProcessing();
}

void TWindow::EvClose() {
  // For the main window the application decides, and only the window is destroyed. Other windows
  // go through CloseWindow, which also deletes the object.
  if (IsFlagSet(wfMainWindow)) {
    TApplication* app = GetApplication();
    if (!app || app->CanClose()) Destroy();
    return;
  }
  CloseWindow();
}

void TWindow::EvDestroy() {
  // Losing the main window ends the message loop.
  if (IsFlagSet(wfMainWindow)) PostQuitMessage(0);
  DefaultProcessing();
}

// These handlers only pass the message on. TWindow's table does not list them, so they serve
// tables of derived classes and overrides that call the base.
void TWindow::EvLButtonDown(UINT, const TPoint&) { DefaultProcessing(); }
void TWindow::EvMouseMove(UINT, const TPoint&) { DefaultProcessing(); }
void TWindow::EvLButtonUp(UINT, const TPoint&) { DefaultProcessing(); }
void TWindow::EvRButtonDown(UINT, const TPoint&) { DefaultProcessing(); }
void TWindow::EvTimer(UINT) { DefaultProcessing(); }
void TWindow::EvKeyDown(UINT, UINT, UINT) { DefaultProcessing(); }
void TWindow::EvChar(UINT, UINT, UINT) { DefaultProcessing(); }
void TWindow::EvSetFocus(HWND) { DefaultProcessing(); }
void TWindow::EvKillFocus(HWND) { DefaultProcessing(); }
void TWindow::EvMove(const TPoint&) { DefaultProcessing(); }

namespace {

// The route of a command from window `from`.
std::vector<TWindow*> CommandRoute(TWindow* from) {
  std::vector<TWindow*> route;
  // Nulls and repeats are dropped, so each window is asked at most once, at its earliest place.
  auto add = [&](TWindow* w) {
    if (w && std::find(route.begin(), route.end(), w) == route.end()) route.push_back(w);
  };
  std::vector<TWindow*> chain;
  // The chain from the focus counts only if the climb meets the starting window; a focus elsewhere
  // adds nothing.
  bool inside = false;
  // An owned top-level window leads to its owner, a child to its parent.
  for (HWND h = GetFocus(); h; h = GetWindow(h, GW_OWNER) && !(GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD)
                                       ? GetWindow(h, GW_OWNER)
                                       : GetParent(h)) {
    if (h == from->GetHandle()) {
      inside = true;
      break;
    }
    chain.push_back(TWindow::FromHandle(h));
  }
  if (inside)
    for (TWindow* w : chain) add(w);
  // With the focus in C, inside client B of main frame A, the route from A is C, B, A; B as
  // command target and A as main window come up again and are skipped.
  add(from);
  add(from->GetCommandTarget());
  add(MainForCommands());
  return route;
}

}  // namespace

bool plat::RouteCommand(TWindow* from, UINT id) {
  for (TWindow* w : CommandRoute(from)) {
    TEventInfo info;
    info.Kind = rt::Kind::Command;
    info.Msg = WM_COMMAND;
    info.Id = id;
    if (w->Find(info)) {
      // The search ends with the first handler. The route is not used after the dispatch, as the
      // handler may have deleted windows on it.
      info.Entry->dispatch(info.Object, MAKEWPARAM(WORD(id), 0), 0);
      return true;
    }
  }
  return false;
}

void plat::RouteCommandEnable(TWindow* from, TCommandEnabler& ce) {
  bool handler = false;
  for (TWindow* w : CommandRoute(from)) {
    TEventInfo info;
    info.Kind = rt::Kind::Enabler;
    info.Id = ce.GetId();
    if (w->Find(info)) {
      info.Entry->dispatch(info.Object, 0, reinterpret_cast<LPARAM>(&ce));
      // An enabler that leaves the command unhandled does not end the search; windows further
      // along may still decide.
      if (ce.GetHandled()) return;
    }
    // The first search filled the record, so the second one starts from a fresh one.
    info = TEventInfo{};
    info.Kind = rt::Kind::Command;
    info.Msg = WM_COMMAND;
    info.Id = ce.GetId();
    // A command handler is only noted, because an enabler later on the route still takes
    // precedence.
    if (!handler && w->Find(info)) handler = true;
  }
  // No enabler decided, so the command is available exactly when some window on the route handles
  // it.
  ce.Enable(handler);
}

void plat::SetMainWindowForCommands(TWindow* window) { MainForCommands() = window; }
