/*
 * Builds dialogs from templates, runs them modal or modeless, and moves the focus by keyboard.
 * Create maps the template's units to pixels, makes the hidden window, enters it in the Dialogs
 * map, adds the controls and sends WM_INITDIALOG, which runs SetupWindow; the window is shown
 * after that. Keys come in through IsDialogMessage, called from PreProcessMsg, or through
 * DialogKey and DialogMnemonic, called by the controls, and end as focus changes or WM_COMMAND. In
 * a modal run EndDialog just sets Done, and Execute destroys the window once its loop has ended.
 */
#include "platform/controls/dialog.h"

#include <strings.h>

#include <map>

#include "platform/controls/button.h"
#include "platform/controls/edit.h"
#include "platform/controls/static.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/textcase.h"
#include "platform/user/app.h"
#include "platform/user/menu.h"
#include "platform/user/window_internal.h"

namespace {

// Being in this map is what marks a window as a dialog for the key code. Create adds the entry and
// WM_NCDESTROY removes it.
std::map<HWND, TDialog*>& Dialogs() {
  static std::map<HWND, TDialog*> dialogs;
  return dialogs;
}

DWORD StyleOf(HWND h) { return DWORD(GetWindowLongPtr(h, GWL_STYLE)); }

using plat::win::IsButtonClass;

bool IsPushButton(HWND h) {
  // The plain and the default push button are the two lowest button types, so one comparison takes
  // both.
  return IsButtonClass(h) && (StyleOf(h) & BS_TYPEMASK) <= BS_DEFPUSHBUTTON;
}

// Visible by its own style: the dialog itself may not be shown yet.
bool CanFocus(HWND h) { return (StyleOf(h) & WS_VISIBLE) && IsWindowEnabled(h); }

// The child of dialog that holds h (h itself for a direct child).
HWND DirectChild(HWND dialog, HWND h) {
  while (h && GetParent(h) != dialog) h = GetParent(h);
  // Null when h is the dialog itself, since the climb then starts above its children.
  return h;
}

std::vector<HWND> ChildWindows(HWND dialog) {
  std::vector<HWND> all;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) all.push_back(c);
  return all;
}

// Walks the children in sibling order with wrap-round. The last step comes back to the starting
// control, so a lone tab stop keeps the focus.
HWND NextTabStop(HWND dialog, HWND from, bool backwards) {
  std::vector<HWND> all = ChildWindows(dialog);
  int n = int(all.size());
  if (n == 0) return nullptr;
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (all[std::size_t(i)] == from) at = i;
  // An unknown start is placed so that the first step lands on the first child going forwards and
  // on the last going backwards.
  if (at < 0) at = backwards ? 0 : n - 1;
  for (int step = 1; step <= n; ++step) {
    // The remainder of a negative number is negative in C++, hence the added n: with n = 4 and at
    // = 0, one step back gives -1, then 3.
    HWND c = all[std::size_t(((at + (backwards ? -step : step)) % n + n) % n)];
    if ((StyleOf(c) & WS_TABSTOP) && CanFocus(c)) return c;
  }
  return nullptr;
}

HWND FirstTabStop(HWND dialog) {
  for (HWND c : ChildWindows(dialog))
    if ((StyleOf(c) & WS_TABSTOP) && CanFocus(c)) return c;
  return nullptr;
}

void SendCommand(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  // A disabled button blocks its command from the keyboard too. An id without a control still goes
  // out, with a null handle, so Escape works in a dialog that has no Cancel button.
  if (control && !IsWindowEnabled(control)) return;
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(WORD(id), WORD(BN_CLICKED)),
              reinterpret_cast<LPARAM>(control));
}

void MoveInGroup(HWND from, bool backwards) {
  std::vector<HWND> group = plat::ctl::GroupOf(from);
  int n = int(group.size()), at = 0;
  for (int i = 0; i < n; ++i)
    if (group[std::size_t(i)] == from) at = i;
  // Stops before coming round to the start, so a group with no other usable control leaves the
  // focus where it is.
  for (int step = 1; step < n; ++step) {
    HWND c = group[std::size_t(((at + (backwards ? -step : step)) % n + n) % n)];
    if (!CanFocus(c)) continue;
    SetFocus(c);
    // An automatic radio button is clicked as well, so the selection moves along with the focus.
    if (IsButtonClass(c) && (StyleOf(c) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
      SendMessage(c, BM_CLICK, 0, 0);
    return;
  }
}

// The controls of a dialog in template order, with those of its child
// dialogs (pages) in their place.
void CollectControls(HWND dialog, std::vector<HWND>& out) {
  for (HWND c : ChildWindows(dialog)) {
    out.push_back(c);
    // Children A, page P holding B and C, then D come out as A, P, B, C, D, so a label can lead
    // into a page that follows it.
    if (Dialogs().count(c)) CollectControls(c, out);
  }
}

// A group box is of a button class but acts as a caption, so its mnemonic moves on to the next
// control instead of clicking it.
bool IsLabel(HWND h) {
  char cls[16] = {};
  ::GetClassName(h, cls, sizeof cls);
  if (!strcasecmp(cls, "STATIC")) return true;
  return IsButtonClass(h) && (StyleOf(h) & BS_TYPEMASK) == BS_GROUPBOX;
}

// The typed key and the marked character both pass through here, which makes the match ignore
// case. The unsigned type keeps codes above 127 from becoming negative indexes.
unsigned char Folded(unsigned char c) { return plat::Cp1251LowerTable()[c]; }

// The character after the '&' that marks a mnemonic ("&&" is a plain '&').
bool MnemonicOf(HWND h, unsigned char& out) {
  char cls[16] = {};
  ::GetClassName(h, cls, sizeof cls);
  // The window text of these classes is content or unused, so an '&' in it marks nothing.
  if (!strcasecmp(cls, "EDIT") || !strcasecmp(cls, "LISTBOX") || !strcasecmp(cls, "COMBOBOX") ||
      !strcasecmp(cls, "SCROLLBAR"))
    return false;
  if (!strcasecmp(cls, "STATIC") && (StyleOf(h) & SS_NOPREFIX)) return false;
  std::string text = plat::GetWindowString(h);
  // Stops one short because an '&' at the very end marks nothing. In "R&&D &Save" the pair at 1
  // and 2 is skipped as a whole, and the '&' at 5 gives 's'.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    out = Folded(static_cast<unsigned char>(text[i + 1]));
    return true;
  }
  return false;
}

// Alt + a mnemonic: a label's goes to the next tab stop after it; a button
// takes the focus and is clicked; another control takes the focus.
bool Mnemonic(HWND dialog, unsigned char key) {
  std::vector<HWND> all;
  CollectControls(dialog, all);
  unsigned char wanted = Folded(key);
  for (std::size_t i = 0; i < all.size(); ++i) {
    unsigned char m;
    if (!MnemonicOf(all[i], m) || m != wanted) continue;
    HWND target = all[i];
    if (IsLabel(target)) {
      target = nullptr;
      for (std::size_t j = i + 1; j < all.size() && !target; ++j)
        if ((StyleOf(all[j]) & WS_TABSTOP) && CanFocus(all[j]) && !IsLabel(all[j])) target = all[j];
    }
    // A match that cannot be used does not end the search, so a later control with the same
    // mnemonic still gets its turn.
    if (!target || !CanFocus(target)) continue;
    SetFocus(target);
    if (IsButtonClass(target)) SendMessage(target, BM_CLICK, 0, 0);
    return true;
  }
  return false;
}

}  // namespace

namespace plat::dlg {

// Tries the innermost dialog first and then those around it, so a page's own mnemonics win over
// its parent's. The climb ends at the first window that is not a child.
bool DialogMnemonic(HWND from, unsigned char key) {
  for (HWND d = from; d; d = GetParent(d)) {
    if (Dialogs().count(d) && Mnemonic(d, key)) return true;
    if (!(StyleOf(d) & WS_CHILD)) return false;
  }
  return false;
}

// Finds the nearest dialog at or above from and acts there. True means the key is used up, even
// when no control could take the focus.
bool DialogKey(HWND from, UINT vk) {
  HWND dialog = from;
  while (dialog && !Dialogs().count(dialog)) {
    if (!(StyleOf(dialog) & WS_CHILD)) return false;
    dialog = GetParent(dialog);
  }
  if (!dialog) return false;
  HWND child = DirectChild(dialog, from);
  switch (vk) {
    case VK_TAB:
      // A negative key state means that the key is down, so Shift reverses the direction.
      if (HWND next = NextTabStop(dialog, child, GetKeyState(VK_SHIFT) < 0)) SetFocus(next);
      return true;
    case VK_RETURN: {
      int id = IDOK;
      // Enter presses the focused push button if there is one, then the dialog's default button,
      // and falls back on IDOK when there is neither.
      if (child && IsPushButton(child)) {
        id = GetDlgCtrlID(child);
      } else {
        LRESULT r = SendMessage(dialog, DM_GETDEFID, 0, 0);
        if (HIWORD(UINT_PTR(r)) == DC_HASDEFID) id = LOWORD(UINT_PTR(r));
      }
      SendCommand(dialog, id);
      return true;
    }
    case VK_ESCAPE: SendCommand(dialog, IDCANCEL); return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      if (child) MoveInGroup(child, vk == VK_LEFT || vk == VK_UP);
      return true;
    default: return false;
  }
}

}  // namespace plat::dlg

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSCHAR)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  // Looks through this dialog and the pages inside it, but not outwards as DialogMnemonic does.
  if (msg->message == WM_SYSCHAR) return Mnemonic(dialog, static_cast<unsigned char>(msg->wParam));
  UINT vk = UINT(msg->wParam);
  bool arrow = vk >= VK_LEFT && vk <= VK_DOWN;
  if (vk != VK_TAB && vk != VK_RETURN && vk != VK_ESCAPE && !arrow) return FALSE;
  // Gives the control first refusal: an edit that wants arrows or Tab keeps them, and FALSE leaves
  // the message to be dispatched as usual.
  UINT code = UINT(SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam,
                               reinterpret_cast<LPARAM>(msg)));
  if ((code & DLGC_WANTALLKEYS) || (vk == VK_TAB && (code & DLGC_WANTTAB)) ||
      (arrow && (code & DLGC_WANTARROWS)))
    return FALSE;
  // Starts from the message's window and not from dialog, so a key pressed inside a page is
  // handled by that page.
  return plat::dlg::DialogKey(msg->hwnd, vk) ? TRUE : FALSE;
}

DEFINE_RESPONSE_TABLE1(TDialog, TWindow)
EV_COMMAND(IDOK, CmOk),
EV_COMMAND(IDCANCEL, CmCancel),
END_RESPONSE_TABLE;

TDialog::TDialog(TWindow* parent, TResId resId, TModule* module) : TWindow(parent, nullptr, module) {
  if (resId.IsString())
    ResName = static_cast<LPCSTR>(resId);
  else
    ResNumber = resId.Id();
}

TDialog::~TDialog() {
  // The window goes first (with the base), the font it used after it.
  if (Handle && ::IsWindow(Handle)) {
    // Loops over a copy, so that a child leaving the list as it is deleted cannot upset the
    // iteration.
    for (TWindow* c : std::vector<TWindow*>(GetChildren())) delete c;
    ::DestroyWindow(Handle);
  }
  if (Font) DeleteObject(Font);
}

TDialog* TDialog::FromDialogHandle(HWND h) {
  auto it = Dialogs().find(h);
  return it == Dialogs().end() ? nullptr : it->second;
}

void TDialog::GetWindowClass(WNDCLASS& cls) {
  TWindow::GetWindowClass(cls);
  cls.hbrBackground = reinterpret_cast<HBRUSH>(UINT_PTR(COLOR_BTNFACE + 1));
}

bool TDialog::Create() {
  if (Handle) return true;
  HINSTANCE inst = Module ? Module->GetHandle() : nullptr;
  // An empty ResName means that the constructor was given a number.
  TResId name = ResName.empty() ? TResId(ResNumber) : TResId(ResName.c_str());
  const plat::res::Dialog* t = plat::res::FindDialog(inst, name);
  if (!t) return false;
  plat::ctl::RegisterClasses();
  // The units come from the template's font and are kept, because CreateControls and MapDialogRect
  // must scale by the same ones.
  Units = plat::res::TemplateBaseUnits(t->fontFace, t->fontSize);
  RECT place{t->x, t->y, t->x + t->cx, t->y + t->cy};
  plat::res::MapDialogRect(&place, Units);
  HMENU menu = nullptr;
  if (t->menu.text || t->menu.id)
    menu = LoadMenu(inst, t->menu.text ? TResId(t->menu.text) : TResId(t->menu.id));
  bool child = (t->style & WS_CHILD) != 0;
  RECT outer{0, 0, place.right - place.left, place.bottom - place.top};
  // The template's size is that of the client area, so the frame, the caption and a menu are added
  // to get the outer size.
  AdjustWindowRectEx(&outer, t->style & ~WS_VISIBLE, menu && !child, t->exStyle);
  POINT origin{place.left, place.top};
  // A pop-up is placed on the screen, while the template counts from the owner's client area.
  if (!child && GetParentH()) ::ClientToScreen(GetParentH(), &origin);
  // Held back so that the dialog does not appear before its controls exist; the template's own
  // style is looked at again at the end.
  Attr.Style = t->style & ~WS_VISIBLE;
  Attr.ExStyle = t->exStyle;
  Attr.X = origin.x;
  Attr.Y = origin.y;
  Attr.W = outer.right - outer.left;
  Attr.H = outer.bottom - outer.top;
  Attr.Menu = child ? nullptr : menu;
  Title = t->caption ? t->caption : "";
  if (!TWindow::Create() || !Handle) {
    // No window has taken over the menu at this point, so it has to be freed here.
    if (menu) DestroyMenu(menu);
    return false;
  }
  // Must come before WM_INITDIALOG, whose handlers may already look the dialog up or send it keys.
  Dialogs()[Handle] = this;
  // Converts points to pixels at 96 per inch: size 8 gives 10.67, which MulDiv rounds to 11. The
  // minus sign asks for character height rather than cell height.
  if (t->fontSize > 0)
    Font = CreateFont(-MulDiv(t->fontSize, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                      0, 0, 0, 0, t->fontFace);
  if (!CreateControls(*t)) {
    ::DestroyWindow(Handle);
    return false;
  }
  HWND first = FirstTabStop(Handle);
  // A true answer lets the first tab stop take the focus; an override that has set the focus
  // itself returns false.
  if (SendMessage(WM_INITDIALOG, reinterpret_cast<WPARAM>(first), 0) && first) ::SetFocus(first);
  // Handle is tested again because a WM_INITDIALOG handler may have closed the dialog.
  if ((t->style & WS_VISIBLE) && Handle) ShowWindow(SW_SHOW);
  return Handle != nullptr;
}

bool TDialog::CreateControls(const plat::res::Dialog& t) {
  HINSTANCE inst = Module ? Module->GetHandle() : nullptr;
  for (int i = 0; i < t.count; ++i) {
    const plat::res::Control& c = t.controls[i];
    RECT r{c.x, c.y, c.x + c.cx, c.y + c.cy};
    plat::res::MapDialogRect(&r, Units);
    // The id is cut to 16 bits, as WM_COMMAND carries it: a template id of -1 becomes 65535.
    HWND h = CreateWindowEx(c.exStyle, c.className, c.text, c.style | WS_CHILD, r.left, r.top,
                            r.right - r.left, r.bottom - r.top, Handle,
                            reinterpret_cast<HMENU>(UINT_PTR(UINT(c.id) & 0xFFFF)), inst, nullptr);
    // Gives up at the first failure; Create then destroys the dialog along with the controls made
    // so far.
    if (!h) return false;
    ::SendMessage(h, WM_SETFONT, reinterpret_cast<WPARAM>(Font), 0);
  }
  return true;
}

bool TDialog::EvInitDialog(HWND) {
  SetupWindow();
  return true;
}

void TDialog::SetupWindow() { TWindow::SetupWindow(); }

bool TDialog::MapDialogRect(TRect& rect) const {
  plat::res::MapDialogRect(&rect, Units);
  return true;
}

int TDialog::Execute() {
  // Set before Create, since SetupWindow may already call EndDialog; Done is then true and the
  // loop has nothing to wait for.
  Modal = true;
  Done = false;
  Result = IDCANCEL;
  if (!Create()) {
    Modal = false;
    return -1;
  }
  HWND owner = GetParentH();
  while (owner && (StyleOf(owner) & WS_CHILD)) owner = GetParent(owner);
  // An owner that was already disabled, say by an outer modal dialog, must stay so when this one
  // ends.
  bool reenable = owner && ::IsWindowEnabled(owner);
  if (owner) ::EnableWindow(owner, FALSE);
  ShowWindow(SW_SHOW);
  plat::ModalLoop([this] { return Done || !Handle; });
  // The owner is enabled before the dialog is destroyed, so that it can be activated in its place.
  // It may itself have gone during the loop, hence the check.
  if (reenable && ::IsWindow(owner)) ::EnableWindow(owner, TRUE);
  Modal = false;
  if (Handle) ::DestroyWindow(Handle);
  return Result;
}

// In a modal run the window outlives this call, so a handler that ends the dialog can still read
// its controls.
void TDialog::EndDialog(int retVal) {
  Result = retVal;
  if (Modal)
    Done = true;
  else
    TWindow::Destroy(retVal);
}

void TDialog::CloseWindow(int retVal) {
  // CanClose may refuse here, which is how OK is held back while the input is not acceptable.
  if (!CanClose()) return;
  if (Modal)
    EndDialog(retVal);
  else
    TWindow::CloseWindow(retVal);
}

void TDialog::Destroy(int retVal) {
  if (Modal)
    EndDialog(retVal);
  else
    TWindow::Destroy(retVal);
}

void TDialog::CmOk() { CloseWindow(IDOK); }

// Goes through Destroy and so skips CanClose: cancelling does not depend on the input.
void TDialog::CmCancel() { Destroy(IDCANCEL); }

bool TDialog::PreProcessMsg(MSG& msg) { return Handle && IsDialogMessage(Handle, &msg); }

LRESULT TDialog::EraseBackground(HDC dc) {
  RECT r;
  ::GetClientRect(Handle, &r);
  HBRUSH brush = GetSysColorBrush(COLOR_BTNFACE);
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  // Asked after the default colours are set, so those the hook chooses stay in dc for the fill and
  // later drawing.
  if (LRESULT hook = SendMessage(WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc),
                                 reinterpret_cast<LPARAM>(Handle)))
    brush = reinterpret_cast<HBRUSH>(hook);
  FillRect(dc, &r, brush);
  return 1;
}

LRESULT TDialog::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: return 0;  // set-up runs at WM_INITDIALOG, once the controls exist
    case WM_INITDIALOG: return EvInitDialog(reinterpret_cast<HWND>(wp)) ? TRUE : FALSE;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(Font);
    case WM_ERASEBKGND: return EraseBackground(reinterpret_cast<HDC>(wp));
    // Closing the window takes the same path as the Cancel button, so a class that handles
    // IDCANCEL sees both.
    case WM_CLOSE: SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); return 0;
    case DM_GETDEFID:
      for (HWND c : ChildWindows(Handle))
        if (IsButtonClass(c) && (StyleOf(c) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
          return LRESULT(MAKELONG(WORD(GetDlgCtrlID(c)), DC_HASDEFID));
      // Zero lacks the DC_HASDEFID mark, so DialogKey falls back on IDOK.
      return 0;
    case WM_KEYDOWN:
      // Reached when the dialog itself has the focus, for instance with no tab stop in it; keys
      // that are not dialog keys go on to the base class.
      if (plat::dlg::DialogKey(Handle, UINT(wp))) return 0;
      break;
    case WM_NCDESTROY: Dialogs().erase(Handle); break;
    default: break;
  }
  return TWindow::WindowProc(msg, wp, lp);
}

