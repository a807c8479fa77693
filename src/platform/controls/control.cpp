/*
 * Gives the control classes their shared behaviour and lets a TControl object sit on top of a
 * control window. RegisterClasses ties class names to window procedures, and CommonMessage handles
 * fonts and passes dialog keys to the dialog code. TControl::Create makes a control or finds a
 * template's, and Attach then puts TWindowProcedure in place of the class procedure, which is kept
 * in ClassProc for whatever the object does not handle. Fonts and notification targets live in
 * per-window tables that CommonMessage clears at WM_NCDESTROY, so a class procedure has to pass
 * that message through it.
 */
#include "platform/controls/control.h"

#include <cstring>

#include "platform/controls/button.h"
#include "platform/controls/combobox.h"
#include "platform/controls/dialog.h"
#include "platform/controls/edit.h"
#include "platform/controls/listbox.h"
#include "platform/controls/scrollbarctl.h"
#include "platform/controls/static.h"
#include "platform/gdi/gdi.h"
#include "platform/user/window_internal.h"

namespace plat::ctl {

namespace {

PerWindow<HFONT>& Fonts() {
  static PerWindow<HFONT> fonts;
  return fonts;
}

// Fonts and the defaults; the object's Paint does the rest.
LRESULT FrameworkControlProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT common;
  if (CommonMessage(h, msg, wp, lp, common)) return common;
  return DefWindowProc(h, msg, wp, lp);
}

struct ClassDef {
  const char* name;
  WNDPROC proc;
  int background;  // COLOR_* of the class background
};

}  // namespace

void RegisterClasses() {
  // The initialiser of a function-local static runs once, so later calls register nothing again
  // and Create can call this for each control.
  static bool done = [] {
    const ClassDef defs[] = {
        {"BUTTON", &ButtonProc, COLOR_BTNFACE},   {"BorBtn", &ButtonProc, COLOR_BTNFACE},
        {"BorCheck", &ButtonProc, COLOR_BTNFACE}, {"STATIC", &StaticProc, COLOR_BTNFACE},
        {"BorShade", &ShadeProc, COLOR_BTNFACE},
        {"EDIT", &EditProc, COLOR_WINDOW},        {"LISTBOX", &ListBoxProc, COLOR_WINDOW},
        {"COMBOBOX", &ComboBoxProc, COLOR_WINDOW},  {"SCROLLBAR", &ScrollBarProc, COLOR_BTNFACE},
        // Framework controls that paint through their objects.
        {"KalmoGauge", &FrameworkControlProc, COLOR_BTNFACE},
        {"KalmoSlider", &FrameworkControlProc, COLOR_BTNFACE},
    };
    for (const ClassDef& d : defs) {
      WNDCLASS c{};
      c.style = CS_DBLCLKS | CS_PARENTDC | CS_GLOBALCLASS;
      c.lpfnWndProc = d.proc;
      c.hCursor = LoadCursor(nullptr, IDC_ARROW);
      // A class background may be a system colour index plus one in place of a brush; the one
      // keeps colour 0 from reading as no brush.
      c.hbrBackground = reinterpret_cast<HBRUSH>(UINT_PTR(d.background + 1));
      c.lpszClassName = d.name;
      RegisterClass(&c);
    }
    return true;
  }();
  (void)done;
}

namespace {
PerWindow<HWND>& NotifyTargets() {
  static PerWindow<HWND> targets;
  return targets;
}
}  // namespace

void SetNotifyTarget(HWND control, HWND target) { NotifyTargets()[control] = target; }

// Sends rather than posts, so the receiver has run by the time this returns and may even have
// destroyed the control.
void Notify(HWND control, UINT code) {
  HWND* target = NotifyTargets().Find(control);
  // A target that was set to null still counts as set: the control then notifies nobody instead of
  // going back to its parent.
  HWND parent = target ? *target : GetParent(control);
  if (!parent) return;
  int id = GetDlgCtrlID(control);
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(WORD(id), WORD(code)),
              reinterpret_cast<LPARAM>(control));
}

HBRUSH PrepareColours(HWND control, HDC dc, UINT message) {
  bool box = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
  SetTextColor(dc, GetSysColor(IsWindowEnabled(control) ? (box ? COLOR_WINDOWTEXT : COLOR_BTNTEXT)
                                                        : COLOR_GRAYTEXT));
  SetBkColor(dc, GetSysColor(box ? COLOR_WINDOW : COLOR_BTNFACE));
  SetBkMode(dc, OPAQUE);
  HBRUSH brush = GetSysColorBrush(box ? COLOR_WINDOW : COLOR_BTNFACE);
  // The parent is asked after the defaults are in dc, so colours it sets replace them. A zero
  // answer keeps the default brush but not necessarily the default colours.
  if (HWND parent = GetParent(control)) {
    LRESULT r = SendMessage(parent, message, reinterpret_cast<WPARAM>(dc),
                            reinterpret_cast<LPARAM>(control));
    if (r) brush = reinterpret_cast<HBRUSH>(r);
  }
  // A disabled control writes grey whatever colour the parent asked for, so
  // that the user sees it cannot be used.
  if (!IsWindowEnabled(control)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  return brush;
}

// With siblings A (WS_GROUP), B and C (WS_GROUP), B gives {A, B} and C gives {C}. If no sibling at
// or before h has the style, the group starts at the first sibling.
std::vector<HWND> GroupOf(HWND h) {
  HWND first = h;
  while (!(GetWindowLongPtr(first, GWL_STYLE) & WS_GROUP)) {
    HWND prev = GetWindow(first, GW_HWNDPREV);
    if (!prev) break;
    first = prev;
  }
  std::vector<HWND> group{first};
  for (HWND n = GetWindow(first, GW_HWNDNEXT); n && !(GetWindowLongPtr(n, GWL_STYLE) & WS_GROUP);
       n = GetWindow(n, GW_HWNDNEXT))
    group.push_back(n);
  return group;
}

HFONT FontOf(HWND control) {
  HFONT* f = Fonts().Find(control);
  // A control that was sent a null font has an entry too, hence the second test. WM_GETFONT
  // reports that null, while painting uses the stock font.
  return f && *f ? *f : static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
}

bool CommonMessage(HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  result = 0;
  switch (msg) {
    case WM_SETFONT:
      Fonts()[h] = reinterpret_cast<HFONT>(wp);
      // The low word of lParam is the sender's request to repaint.
      if (LOWORD(UINT_PTR(lp))) InvalidateRect(h, nullptr, TRUE);
      return true;
    case WM_GETFONT: {
      HFONT* f = Fonts().Find(h);
      result = reinterpret_cast<LRESULT>(f ? *f : nullptr);
      return true;
    }
    case WM_KEYDOWN: {
      UINT vk = UINT(wp);
      // The four arrow keys have consecutive codes, VK_LEFT to VK_DOWN, so a range test covers
      // them. Other keys stay with the class procedure.
      if (vk != VK_TAB && vk != VK_RETURN && vk != VK_ESCAPE && (vk < VK_LEFT || vk > VK_DOWN))
        return false;
      // Asks the control itself by message, so an object attached to it can answer first. A key
      // that the control wants returns false here and goes on to its class procedure.
      UINT code = UINT(SendMessage(h, WM_GETDLGCODE, wp, 0));
      bool arrow = vk >= VK_LEFT && vk <= VK_DOWN;
      if ((code & DLGC_WANTALLKEYS) || (vk == VK_TAB && (code & DLGC_WANTTAB)) ||
          (arrow && (code & DLGC_WANTARROWS)))
        return false;
      return plat::dlg::DialogKey(h, vk);
    }
    case WM_SYSCHAR: return plat::dlg::DialogMnemonic(h, static_cast<unsigned char>(wp));
    // Drops the table entries, since a later window could get the same handle and inherit them.
    // False lets the caller go on with its own clean-up.
    case WM_NCDESTROY:
      Fonts().Drop(h);
      NotifyTargets().Drop(h);
      return false;
    default:
      return false;
  }
}

}  // namespace plat::ctl

TControl::TControl(TWindow* parent, int id, const char* title, int x, int y, int w, int h,
                   TModule* module)
    : TWindow(parent, title, module), Alias(false) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP;
  Attr.Id = id;
  Attr.X = x;
  Attr.Y = y;
  Attr.W = w;
  Attr.H = h;
  SetFlag(wfAutoCreate);
}

TControl::TControl(TWindow* parent, int resourceId, TModule* module)
    : TWindow(parent, nullptr, module), Alias(true) {
  Attr.Id = resourceId;
  SetFlag(wfAutoCreate);
}

bool TControl::Attach(HWND control) {
  plat::win::Window* rec = plat::win::Get(control);
  // An object holds one window for its life as a control, so a second Attach fails and leaves both
  // unchanged.
  if (!rec || Handle) return false;
  Handle = control;
  // The pointer is stored as a plain integer, so it must be converted to TWindow* first, the type
  // it is to be read back as.
  rec->object = reinterpret_cast<LONG_PTR>(static_cast<TWindow*>(this));
  // The old procedure must be saved before it is replaced; otherwise DefWindowProc would call
  // TWindowProcedure again without end.
  ClassProc = rec->proc;
  rec->proc = &TWindowProcedure;
  Attr.Style = rec->style;
  return true;
}

bool TControl::Create() {
  if (Handle) return true;
  HWND parent = GetParentH();
  if (!parent) return false;
  // The comma expression runs SetupWindow when Attach succeeds and still yields true.
  if (Alias) return Attach(::GetDlgItem(parent, Attr.Id)) && (SetupWindow(), true);
  plat::ctl::RegisterClasses();
  HWND h = CreateWindowEx(Attr.ExStyle, GetClassName(), Title.c_str(), Attr.Style | WS_CHILD,
                          Attr.X, Attr.Y, Attr.W, Attr.H, parent,
                          reinterpret_cast<HMENU>(UINT_PTR(Attr.Id)), nullptr, nullptr);
  // Attaching follows CreateWindowEx, so messages sent during creation reach the class procedure
  // and not this object.
  if (!h || !Attach(h)) return false;
  SendMessage(WM_SETFONT, WPARAM(::SendMessage(parent, WM_GETFONT, 0, 0)), 0);
  SetupWindow();
  return true;
}

DEFINE_RESPONSE_TABLE1(TControl, TWindow)
  EV_WM_PAINT,
END_RESPONSE_TABLE;

void TControl::EvPaint() {
  if (ClassProc == &plat::ctl::FrameworkControlProc)
    TWindow::EvPaint();
  else
    DefaultProcessing();
}

LRESULT TControl::DefWindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  // Before Attach there is no class procedure, and the base class answers instead.
  if (ClassProc) return CallWindowProc(ClassProc, Handle, msg, wp, lp);
  return TWindow::DefWindowProc(msg, wp, lp);
}
