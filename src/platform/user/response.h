// Response tables: a window class binds messages, command ids, command
// enablers and child notifications to its member functions. Find looks in
// the class's own table, then in its bases' tables.
//
//   class TMyWindow : public TWindow {
//     void EvSize(UINT sizeType, const TSize& size);
//     void CmOpen();
//     DECLARE_RESPONSE_TABLE(TMyWindow);
//   };
//   DEFINE_RESPONSE_TABLE1(TMyWindow, TWindow)
//     EV_WM_SIZE,
//     EV_COMMAND(101, CmOpen),
//   END_RESPONSE_TABLE;
#pragma once

#include "platform/gdi/gdiclasses.h"
#include "platform/user/msg.h"

// Routes messages, commands, enablers and child notifications to typed member functions through
// constant arrays of entries. The EV_ macros build the entries, each pairing what it answers with
// a thunk that unpacks WPARAM and LPARAM, casts the window to the handler's class and calls the
// member. The Find generated for a class hands its array to Search and turns to the base classes
// only when that returns false. An enabler travels by address in LPARAM, so its handler changes
// the sender's own object.
class TWindow;

// Asks whether a command is enabled (menu items, gadgets).
class TCommandEnabler {
 public:
  enum { Unchecked = 0, Checked = 1, Indeterminate = 2 };
  explicit TCommandEnabler(UINT id, HWND receiver = nullptr) : id_(id), receiver_(receiver) {}
  virtual ~TCommandEnabler() = default;
  // Either answer counts as handled, so GetHandled separates a command somebody disabled from one
  // nobody answered.
  virtual void Enable(bool enable = true) {
    enabled_ = enable;
    handled_ = true;
  }
  // Ignored here; a derived enabler overrides it when it has a text to change.
  virtual void SetText(const char*) {}
  // Stores the state without touching handled_; Enable or MarkHandled sets that.
  virtual void SetCheck(int state) { check_ = state; }
  UINT GetId() const { return id_; }
  HWND GetReceiver() const { return receiver_; }
  bool GetHandled() const { return handled_; }
  bool Enabled() const { return enabled_; }
  int Check() const { return check_; }
  void MarkHandled() { handled_ = true; }

 private:
  UINT id_;
  HWND receiver_;
  bool handled_ = false;
  // A command starts out enabled, so Enabled() is true even when no handler ran; check GetHandled
  // as well.
  bool enabled_ = true;
  int check_ = Unchecked;
};

namespace plat::rt {

// Notify entries are bound to one code. NotifyAll entries leave the code 0, and their thunk passes
// the received one to the handler.
enum class Kind { Message, Command, Enabler, Notify, NotifyAll };

using Dispatcher = LRESULT (*)(TWindow* self, WPARAM wParam, LPARAM lParam);

// Fields that a kind does not use are 0. Search is given no length, so the closing entry with a
// null dispatch marks the end of the array.
struct Entry {
  Kind kind;
  UINT msg;   // the message of Message entries
  UINT id;    // command or child id
  UINT code;  // notification code of Notify entries
  Dispatcher dispatch;
};

}  // namespace plat::rt

// What Find looks for, and what it found.
struct TEventInfo {
  plat::rt::Kind Kind = plat::rt::Kind::Message;
  UINT Msg = 0;
  UINT Id = 0;
  UINT Code = 0;
  // Entry and Object are the results and stay null until a search fills them.
  const plat::rt::Entry* Entry = nullptr;
  TWindow* Object = nullptr;
};

namespace plat::rt {

bool Search(const Entry* entries, TEventInfo& info, TWindow* self);

// Extracts the class from a member function pointer's type. The general template has no body, so a
// const member function, which the specialisation does not match, fails to compile.
template <class T>
struct MemberOf;
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...)> {
  using Class = C;
};
// An inherited handler has the type of the base that declares it, so the cast goes to that base.
// dynamic_cast also works across multiple or virtual inheritance, but needs TWindow to be complete
// where a table is defined. The window must really be of that class, as the thunks use the result
// directly.
template <auto F>
auto* Self(TWindow* w) {
  return dynamic_cast<typename MemberOf<decltype(F)>::Class*>(w);
}

// Both words are sign-extended, so 0xFFFF becomes -1 and points left of or above the origin stay
// negative.
inline TPoint PointOf(LPARAM lp) { return TPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); }

// Drops both parameters; besides plain messages it serves commands and single-code notifications.
template <auto F>
LRESULT Void(TWindow* w, WPARAM, LPARAM) {
  (Self<F>(w)->*F)();
  return 0;
}
// Key flags (client messages) or the hit-test code (non-client ones), and
// the point.
template <auto F>
LRESULT Mouse(TWindow* w, WPARAM wp, LPARAM lp) {
  (Self<F>(w)->*F)(UINT(wp), PointOf(lp));
  return 0;
}
// The low word of LPARAM is the repeat count, the high word holds the key flags.
template <auto F>
LRESULT Key(TWindow* w, WPARAM wp, LPARAM lp) {
  (Self<F>(w)->*F)(UINT(wp), UINT(LOWORD(UINT_PTR(lp))), UINT(HIWORD(UINT_PTR(lp))));
  return 0;
}
// Width and height are taken as unsigned words, unlike the signed coordinates of a point.
template <auto F>
LRESULT Size(TWindow* w, WPARAM wp, LPARAM lp) {
  (Self<F>(w)->*F)(UINT(wp), TSize(LOWORD(UINT_PTR(lp)), HIWORD(UINT_PTR(lp))));
  return 0;
}
template <auto F>
LRESULT Point(TWindow* w, WPARAM, LPARAM lp) {
  (Self<F>(w)->*F)(PointOf(lp));
  return 0;
}
template <auto F>
LRESULT Uint(TWindow* w, WPARAM wp, LPARAM) {
  (Self<F>(w)->*F)(UINT(wp));
  return 0;
}
template <auto F>
LRESULT Handle(TWindow* w, WPARAM wp, LPARAM) {
  (Self<F>(w)->*F)(reinterpret_cast<HWND>(wp));
  return 0;
}
template <auto F>
LRESULT EraseBkgnd(TWindow* w, WPARAM wp, LPARAM) {
  // In Win32 a nonzero result says that the background has been erased.
  return (Self<F>(w)->*F)(reinterpret_cast<HDC>(wp)) ? 1 : 0;
}
template <auto F>
LRESULT SetCursor(TWindow* w, WPARAM wp, LPARAM lp) {
  // Going through short keeps negative hit-test codes intact: 0xFFFE becomes -2, so the handler
  // can compare with UINT(HTERROR).
  return (Self<F>(w)->*F)(reinterpret_cast<HWND>(wp), UINT(short(LOWORD(UINT_PTR(lp)))),
                          UINT(HIWORD(UINT_PTR(lp))))
             ? 1
             : 0;
}
template <auto F>
LRESULT HitTest(TWindow* w, WPARAM, LPARAM lp) {
  // The int step keeps a negative code negative in a 64-bit LRESULT: HTTRANSPARENT stays -1 even
  // if the handler returns UINT.
  return LRESULT(int((Self<F>(w)->*F)(PointOf(lp))));
}
template <auto F>
LRESULT NcPaint(TWindow* w, WPARAM wp, LPARAM) {
  (Self<F>(w)->*F)(reinterpret_cast<HRGN>(wp));
  return 0;
}
// The position arrives as a 16-bit word. The handle is that of the scroll bar control, null for a
// window's own bar.
template <auto F>
LRESULT Scroll(TWindow* w, WPARAM wp, LPARAM lp) {
  (Self<F>(w)->*F)(UINT(LOWORD(wp)), UINT(HIWORD(wp)), reinterpret_cast<HWND>(lp));
  return 0;
}
// The command is passed on whole, with its low four bits unmasked.
template <auto F>
LRESULT SysCommand(TWindow* w, WPARAM wp, LPARAM lp) {
  (Self<F>(w)->*F)(UINT(wp), PointOf(lp));
  return 0;
}
template <auto F>
LRESULT Activate(TWindow* w, WPARAM wp, LPARAM lp) {
  (Self<F>(w)->*F)(UINT(LOWORD(wp)), HIWORD(wp) != 0, reinterpret_cast<HWND>(lp));
  return 0;
}
template <auto F>
LRESULT ShowWindow(TWindow* w, WPARAM wp, LPARAM lp) {
  (Self<F>(w)->*F)(wp != 0, UINT(lp));
  return 0;
}
// The wheel distance is signed: a high word of 0xFF88 reaches the handler as -120.
template <auto F>
LRESULT Wheel(TWindow* w, WPARAM wp, LPARAM lp) {
  (Self<F>(w)->*F)(UINT(LOWORD(wp)), int(short(HIWORD(wp))), PointOf(lp));
  return 0;
}
// Hands over both parameters as they came and returns the member's value as the message result.
template <auto F>
LRESULT Raw(TWindow* w, WPARAM wp, LPARAM lp) {
  return (Self<F>(w)->*F)(wp, lp);
}
// Commands: WPARAM carries the id, notifications the code.
template <auto F>
LRESULT CommandAndId(TWindow* w, WPARAM wp, LPARAM) {
  (Self<F>(w)->*F)(UINT(LOWORD(wp)));
  return 0;
}
template <auto F>
LRESULT NotifyCode(TWindow* w, WPARAM wp, LPARAM) {
  (Self<F>(w)->*F)(UINT(HIWORD(wp)));
  return 0;
}
// Enablers: LPARAM carries the enabler.
template <auto F>
LRESULT Enabler(TWindow* w, WPARAM, LPARAM lp) {
  (Self<F>(w)->*F)(*reinterpret_cast<TCommandEnabler*>(lp));
  return 0;
}

}  // namespace plat::rt

// Leaves the class in its private section, so members declared after it are private. The
// static_assert only takes up the semicolon written after the macro.
#define DECLARE_RESPONSE_TABLE(cls) \
 public:                            \
  bool Find(TEventInfo& info) override; \
                                    \
 private:                           \
  static_assert(true, "")

// Opens the function and the array, which END_RESPONSE_TABLE must close. The array is static, so
// all objects of a class share it. TMyClass lets the entry macros name members without being given
// the class, and bases is an expression that refers to the lambda's i.
#define KALMO_RT_BEGIN(cls, bases)                            \
  bool cls::Find(TEventInfo& info) {                          \
    using TMyClass = cls;                                     \
    auto searchBases = [this](TEventInfo& i) { return bases; }; \
    static const ::plat::rt::Entry entries[] = {

// With no base to ask, the search ends in false. The outer parentheses keep the comma from
// splitting the macro argument.
#define DEFINE_RESPONSE_TABLE(cls) KALMO_RT_BEGIN(cls, ((void)i, false))
// The qualified name calls the base's version directly; a virtual call would come back to this
// same Find and recurse without end.
#define DEFINE_RESPONSE_TABLE1(cls, b1) KALMO_RT_BEGIN(cls, this->b1::Find(i))
// Bases are asked from left to right, so the first one wins when both answer the same event.
#define DEFINE_RESPONSE_TABLE2(cls, b1, b2) \
  KALMO_RT_BEGIN(cls, this->b1::Find(i) || this->b2::Find(i))
// The class's own entries are tried before the bases, so they override inherited ones. The sizeof
// uses TMyClass even when the table has no entries.
#define END_RESPONSE_TABLE                                                    \
  {::plat::rt::Kind::Message, 0, 0, 0, nullptr}                               \
  };                                                                          \
  (void)sizeof(TMyClass*);                                                    \
  return ::plat::rt::Search(entries, info, this) || searchBases(info);        \
  }                                                                           \
  static_assert(true, "")

// The thunk is instantiated for the member at compile time, so a handler with unsuitable
// parameters fails to compile. An overloaded name cannot be used, as its address is ambiguous.
#define KALMO_EV(msg, thunk, fn) \
  {::plat::rt::Kind::Message, msg, 0, 0, &::plat::rt::thunk<&TMyClass::fn>}

#define EV_MESSAGE(msg, fn) KALMO_EV(msg, Raw, fn)
#define EV_COMMAND(id, fn) {::plat::rt::Kind::Command, WM_COMMAND, UINT(id), 0, &::plat::rt::Void<&TMyClass::fn>}
// The handler receives the id, so one function can serve several commands.
#define EV_COMMAND_AND_ID(id, fn) \
  {::plat::rt::Kind::Command, WM_COMMAND, UINT(id), 0, &::plat::rt::CommandAndId<&TMyClass::fn>}
// The message is 0 because enablers are told apart by kind and id.
#define EV_COMMAND_ENABLE(id, fn) \
  {::plat::rt::Kind::Enabler, 0, UINT(id), 0, &::plat::rt::Enabler<&TMyClass::fn>}
#define EV_CHILD_NOTIFY(id, code, fn) \
  {::plat::rt::Kind::Notify, WM_COMMAND, UINT(id), UINT(code), &::plat::rt::Void<&TMyClass::fn>}
// The handler gets the notification code as its argument, whereas EV_CHILD_NOTIFY handlers take
// none.
#define EV_CHILD_NOTIFY_ALL_CODES(id, fn) \
  {::plat::rt::Kind::NotifyAll, WM_COMMAND, UINT(id), 0, &::plat::rt::NotifyCode<&TMyClass::fn>}

// These macros fix the handler's name as well as its parameters: the class must have a member
// called exactly that, such as EvPaint. The entry has no comma of its own, so the table must
// supply one.
#define EV_WM_PAINT KALMO_EV(WM_PAINT, Void, EvPaint)
#define EV_WM_SIZE KALMO_EV(WM_SIZE, Size, EvSize)
#define EV_WM_MOVE KALMO_EV(WM_MOVE, Point, EvMove)
#define EV_WM_ERASEBKGND KALMO_EV(WM_ERASEBKGND, EraseBkgnd, EvEraseBkgnd)
#define EV_WM_CLOSE KALMO_EV(WM_CLOSE, Void, EvClose)
#define EV_WM_DESTROY KALMO_EV(WM_DESTROY, Void, EvDestroy)
#define EV_WM_TIMER KALMO_EV(WM_TIMER, Uint, EvTimer)
#define EV_WM_SETFOCUS KALMO_EV(WM_SETFOCUS, Handle, EvSetFocus)
#define EV_WM_KILLFOCUS KALMO_EV(WM_KILLFOCUS, Handle, EvKillFocus)
#define EV_WM_LBUTTONDOWN KALMO_EV(WM_LBUTTONDOWN, Mouse, EvLButtonDown)
#define EV_WM_LBUTTONUP KALMO_EV(WM_LBUTTONUP, Mouse, EvLButtonUp)
#define EV_WM_LBUTTONDBLCLK KALMO_EV(WM_LBUTTONDBLCLK, Mouse, EvLButtonDblClk)
#define EV_WM_RBUTTONDOWN KALMO_EV(WM_RBUTTONDOWN, Mouse, EvRButtonDown)
#define EV_WM_RBUTTONUP KALMO_EV(WM_RBUTTONUP, Mouse, EvRButtonUp)
#define EV_WM_RBUTTONDBLCLK KALMO_EV(WM_RBUTTONDBLCLK, Mouse, EvRButtonDblClk)
#define EV_WM_MBUTTONDOWN KALMO_EV(WM_MBUTTONDOWN, Mouse, EvMButtonDown)
#define EV_WM_MBUTTONUP KALMO_EV(WM_MBUTTONUP, Mouse, EvMButtonUp)
#define EV_WM_MOUSEMOVE KALMO_EV(WM_MOUSEMOVE, Mouse, EvMouseMove)
#define EV_WM_MOUSEWHEEL KALMO_EV(WM_MOUSEWHEEL, Wheel, EvMouseWheel)
#define EV_WM_KEYDOWN KALMO_EV(WM_KEYDOWN, Key, EvKeyDown)
#define EV_WM_KEYUP KALMO_EV(WM_KEYUP, Key, EvKeyUp)
#define EV_WM_SYSKEYDOWN KALMO_EV(WM_SYSKEYDOWN, Key, EvSysKeyDown)
#define EV_WM_SYSKEYUP KALMO_EV(WM_SYSKEYUP, Key, EvSysKeyUp)
// Shares the key thunk, but the first argument is a character code here, not a virtual key.
#define EV_WM_CHAR KALMO_EV(WM_CHAR, Key, EvChar)
#define EV_WM_SETCURSOR KALMO_EV(WM_SETCURSOR, SetCursor, EvSetCursor)
#define EV_WM_NCHITTEST KALMO_EV(WM_NCHITTEST, HitTest, EvNCHitTest)
#define EV_WM_NCPAINT KALMO_EV(WM_NCPAINT, NcPaint, EvNCPaint)
// In Win32 the point of the non-client messages is in screen coordinates, while that of the client
// button messages is relative to the client area.
#define EV_WM_NCLBUTTONDOWN KALMO_EV(WM_NCLBUTTONDOWN, Mouse, EvNCLButtonDown)
#define EV_WM_NCLBUTTONUP KALMO_EV(WM_NCLBUTTONUP, Mouse, EvNCLButtonUp)
#define EV_WM_NCLBUTTONDBLCLK KALMO_EV(WM_NCLBUTTONDBLCLK, Mouse, EvNCLButtonDblClk)
#define EV_WM_NCRBUTTONDOWN KALMO_EV(WM_NCRBUTTONDOWN, Mouse, EvNCRButtonDown)
#define EV_WM_NCMOUSEMOVE KALMO_EV(WM_NCMOUSEMOVE, Mouse, EvNCMouseMove)
#define EV_WM_HSCROLL KALMO_EV(WM_HSCROLL, Scroll, EvHScroll)
#define EV_WM_VSCROLL KALMO_EV(WM_VSCROLL, Scroll, EvVScroll)
#define EV_WM_SYSCOMMAND KALMO_EV(WM_SYSCOMMAND, SysCommand, EvSysCommand)
#define EV_WM_ACTIVATE KALMO_EV(WM_ACTIVATE, Activate, EvActivate)
#define EV_WM_SHOWWINDOW KALMO_EV(WM_SHOWWINDOW, ShowWindow, EvShowWindow)
