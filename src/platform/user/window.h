// The framework's window: attributes, creation with virtual set-up, paint,
// close and command handling through response tables, lifetime with its
// parent, and the handle calls as members.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/gdiclasses.h"
#include "platform/user/geometry.h"
#include "platform/user/input.h"
#include "platform/user/paint.h"
#include "platform/user/queue.h"
#include "platform/user/response.h"
#include "platform/user/wndproc.h"

class TApplication;
class TModule;
class TScroller;

struct TWindowAttr {
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = CW_USEDEFAULT, Y = 0, W = CW_USEDEFAULT, H = 0;
  int Id = 0;
  HMENU Menu = nullptr;
};

// A DC for WM_PAINT: BeginPaint on construction, EndPaint on destruction.
class TPaintDC : public TDC {
 public:
  explicit TPaintDC(HWND window);
  ~TPaintDC() override;
  PAINTSTRUCT Ps{};

 private:
  HWND window_;
};

class TWindow {
 public:
  explicit TWindow(TWindow* parent, const char* title = nullptr, TModule* module = nullptr);
  virtual ~TWindow();
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  // Creation and lifetime.
  virtual bool Create();
  virtual void SetupWindow();
  virtual void CleanupWindow() {}
  virtual bool CanClose();
  // Closes when CanClose agrees: destroys the window and deletes the object.
  virtual void CloseWindow(int retVal = 0);
  virtual void Destroy(int retVal = 0);
  void ShutDownWindow(int retVal = 0);
  virtual const char* GetClassName() { return "KalmoWindow"; }
  virtual void GetWindowClass(WNDCLASS& cls);
  virtual void Paint(TDC& dc, bool erase, TRect& rect);
  // Looks the event up in the class's response table, then its bases'.
  virtual bool Find(TEventInfo& info);
  // The procedure every message of the window passes.
  virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  // The current message's default processing.
  LRESULT DefaultProcessing();
  // Commands without a control handle go along the command route.
  virtual LRESULT EvCommand(UINT id, HWND control, UINT notifyCode);
  virtual void EvCommandEnable(TCommandEnabler& enabler);
  // A look at a message of this window or its children before it is
  // translated and dispatched; true when taken (dialog keys, accelerators).
  virtual bool PreProcessMsg(MSG& msg);
  // The window that commands reach after this one (a frame's client).
  virtual TWindow* GetCommandTarget() { return nullptr; }

  HWND GetHandle() const { return Handle; }
  operator HWND() const { return Handle; }
  bool IsWindow() const { return Handle && ::IsWindow(Handle); }
  TWindow* GetParentO() const { return Parent; }
  // Moves the object (and its window, when made) under another parent.
  void SetParent(TWindow* parent);
  HWND GetParentH() const { return Parent ? Parent->Handle : nullptr; }
  TApplication* GetApplication() const;
  TModule* GetModule() const { return Module; }
  const std::vector<TWindow*>& GetChildren() const { return Children; }
  int GetId() const { return Attr.Id; }

  void SetCaption(const char* title);
  const char* GetCaption() const { return Title.c_str(); }
  void SetBkgndColor(TColor colour) { BkgndColor = colour; HasBkgnd = true; }
  void SetScroller(TScroller* scroller);
  TScroller* GetScroller() const { return Scroller; }

  // Handle calls.
  void Invalidate(bool erase = true) { ::InvalidateRect(Handle, nullptr, erase); }
  void InvalidateRect(const TRect& r, bool erase = true) { ::InvalidateRect(Handle, &r, erase); }
  void InvalidateRgn(HRGN rgn, bool erase = true) { ::InvalidateRgn(Handle, rgn, erase); }
  void ValidateRect(const TRect& r) { ::ValidateRect(Handle, &r); }
  void UpdateWindow() { ::UpdateWindow(Handle); }
  bool GetUpdateRect(TRect& r, bool erase = false) const {
    return ::GetUpdateRect(Handle, &r, erase) != 0;
  }
  TRect GetClientRect() const;
  TRect GetWindowRect() const;
  void ClientToScreen(TPoint& p) const { ::ClientToScreen(Handle, &p); }
  void ScreenToClient(TPoint& p) const { ::ScreenToClient(Handle, &p); }
  void MapWindowPoints(HWND to, TPoint* points, int count) const {
    ::MapWindowPoints(Handle, to, points, UINT(count));
  }
  bool MoveWindow(int x, int y, int w, int h, bool repaint = false) {
    return ::MoveWindow(Handle, x, y, w, h, repaint) != 0;
  }
  bool MoveWindow(const TRect& r, bool repaint = false) {
    return MoveWindow(r.left, r.top, r.Width(), r.Height(), repaint);
  }
  bool SetWindowPos(HWND after, int x, int y, int w, int h, UINT flags) {
    return ::SetWindowPos(Handle, after, x, y, w, h, flags) != 0;
  }
  bool SetWindowPos(HWND after, const TRect& r, UINT flags) {
    return SetWindowPos(after, r.left, r.top, r.Width(), r.Height(), flags);
  }
  bool ShowWindow(int cmd) { return ::ShowWindow(Handle, cmd) != 0; }
  bool IsWindowVisible() const { return ::IsWindowVisible(Handle) != 0; }
  bool IsWindowEnabled() const { return ::IsWindowEnabled(Handle) != 0; }
  bool EnableWindow(bool enable) { return ::EnableWindow(Handle, enable) != 0; }
  bool IsIconic() const { return ::IsIconic(Handle) != 0; }
  bool IsZoomed() const { return ::IsZoomed(Handle) != 0; }
  HWND SetFocus() { return ::SetFocus(Handle); }
  HWND SetCapture() { return ::SetCapture(Handle); }
  void ReleaseCapture() { ::ReleaseCapture(); }
  HWND GetDlgItem(int id) const { return ::GetDlgItem(Handle, id); }
  HWND ChildWindowFromPoint(const TPoint& p) const { return ::ChildWindowFromPoint(Handle, p); }
  UINT_PTR SetTimer(UINT_PTR id, UINT ms) { return ::SetTimer(Handle, id, ms, nullptr); }
  bool KillTimer(UINT_PTR id) { return ::KillTimer(Handle, id) != 0; }
  LRESULT SendMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
    return ::SendMessage(Handle, msg, wp, lp);
  }
  bool PostMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
    return ::PostMessage(Handle, msg, wp, lp) != 0;
  }
  void SetWindowText(const char* text) { ::SetWindowText(Handle, text); }
  int GetWindowText(char* out, int size) const { return ::GetWindowText(Handle, out, size); }
  int GetWindowTextLength() const { return ::GetWindowTextLength(Handle); }
  DWORD GetStyle() const { return DWORD(::GetWindowLongPtr(Handle, GWL_STYLE)); }
  void SetStyle(DWORD style) { ::SetWindowLongPtr(Handle, GWL_STYLE, LONG_PTR(style)); }
  bool IsFlagSet(UINT flag) const { return (Flags & flag) != 0; }
  void SetFlag(UINT flag) { Flags |= flag; }
  void ClearFlag(UINT flag) { Flags &= ~flag; }

  // Window flags.
  enum : UINT { wfMainWindow = 0x0001, wfAutoCreate = 0x0002, wfShrinkToClient = 0x0004 };

  TWindowAttr Attr;
  std::string Title;

  // The window object of a handle made by the framework, or null.
  static TWindow* FromHandle(HWND handle);

 protected:
  // Default handlers of the framework (response-table entries of TWindow).
  void EvPaint();
  bool EvEraseBkgnd(HDC dc);
  void EvSize(UINT sizeType, const TSize& size);
  void EvHScroll(UINT code, UINT thumb, HWND control);
  void EvVScroll(UINT code, UINT thumb, HWND control);
  void EvClose();
  void EvDestroy();
  void EvLButtonDown(UINT modKeys, const TPoint& point);
  void EvMouseMove(UINT modKeys, const TPoint& point);
  void EvLButtonUp(UINT modKeys, const TPoint& point);
  void EvRButtonDown(UINT modKeys, const TPoint& point);
  void EvTimer(UINT id);
  void EvKeyDown(UINT key, UINT repeat, UINT flags);
  void EvChar(UINT key, UINT repeat, UINT flags);
  void EvSetFocus(HWND lost);
  void EvKillFocus(HWND gained);
  void EvMove(const TPoint& clientOrigin);

  HWND Handle = nullptr;
  TWindow* Parent = nullptr;
  TModule* Module = nullptr;
  TScroller* Scroller = nullptr;
  TColor BkgndColor;
  bool HasBkgnd = false;
  UINT Flags = 0;
  std::vector<TWindow*> Children;  // creation order

 private:
  friend LRESULT TWindowProcedure(HWND, UINT, WPARAM, LPARAM);
};

// The procedure of framework windows: passes each message to the object.
LRESULT TWindowProcedure(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

namespace plat {
// Runs the command route from a window: the focus window inside it and its
// parents and owners up to it, the window, its command target, the main
// window. True when a handler took the command.
bool RouteCommand(TWindow* from, UINT id);
// Asks the same route; a command nobody handles or enables is disabled.
void RouteCommandEnable(TWindow* from, TCommandEnabler& enabler);
// The application's main window for the command route (set by TApplication).
void SetMainWindowForCommands(TWindow* window);
}  // namespace plat
