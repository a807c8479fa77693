/*
 * Draws and runs every kind of button in one window procedure, the kind being the low four bits of
 * the window style. Mouse, space bar and BM_CLICK all end in Click, which updates the check marks
 * and then notifies the parent. Check, pushed and focus live in a per-window record that lasts
 * until WM_NCDESTROY; the setters change it and invalidate, and Paint draws from it. The dialog
 * helpers and framework classes reach the buttons through messages and styles.
 */
#include "platform/controls/button.h"

#include <cmath>
#include <string>

#include "platform/gdi/gdi.h"

namespace plat::ctl {

namespace {

struct ButtonState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focus = false;
};

PerWindow<ButtonState>& States() {
  static PerWindow<ButtonState> states;
  return states;
}

// Read from the style each time, because BM_SETSTYLE can change the type of a living button.
DWORD Type(HWND h) { return DWORD(GetWindowLongPtr(h, GWL_STYLE)) & BS_TYPEMASK; }

bool IsPush(DWORD type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON; }
bool IsRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
bool HasCheck(DWORD type) { return !IsPush(type) && type != BS_GROUPBOX; }

void SetPushed(HWND h, bool pushed) {
  ButtonState& s = States()[h];
  // Mouse moves during a drag and repeated key-downs call this again and again; only a real change
  // repaints.
  if (s.pushed == pushed) return;
  s.pushed = pushed;
  InvalidateRect(h, nullptr, TRUE);
}

void SetCheck(HWND h, UINT check) {
  DWORD type = Type(h);
  if (!HasCheck(type)) return;
  // Only the three-state types can hold BST_INDETERMINATE; on a plain check box a 2 is stored as
  // 1, checked.
  if (type != BS_3STATE && type != BS_AUTO3STATE && check > BST_CHECKED) check = BST_CHECKED;
  ButtonState& s = States()[h];
  if (s.check == check) return;
  s.check = check;
  InvalidateRect(h, nullptr, TRUE);
}

// A click: automatic buttons change their state first, then the parent
// hears BN_CLICKED.
void Click(HWND h) {
  DWORD type = Type(h);
  if (type == BS_GROUPBOX) return;
  UINT check = States()[h].check;
  if (type == BS_AUTOCHECKBOX) SetCheck(h, check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
  // Cycles unchecked 0, checked 1, indeterminate 2 and back to 0.
  if (type == BS_AUTO3STATE) SetCheck(h, (check + 1) % 3);
  if (type == BS_AUTORADIOBUTTON) {
    // Clears only automatic radio buttons of the group; for the manual kind the program sets the
    // marks itself. Clicking the button already checked leaves it checked but still notifies the
    // parent.
    for (HWND other : GroupOf(h))
      if (other != h && Type(other) == BS_AUTORADIOBUTTON) SetCheck(other, BST_UNCHECKED);
    SetCheck(h, BST_CHECKED);
  }
  // Comes last so that the parent's handler reads the new check state.
  Notify(h, BN_CLICKED);
}

RECT Inset(RECT r, int d) { return RECT{r.left + d, r.top + d, r.right - d, r.bottom - d}; }

void Line(HDC dc, int x0, int y0, int x1, int y1, int colour, int style = PS_SOLID) {
  HGDIOBJ old = SelectObject(dc, CreatePen(style, 1, GetSysColor(colour)));
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
  // The inner SelectObject puts the old pen back and returns the new one, which may be deleted
  // only once it is out of the device context.
  DeleteObject(SelectObject(dc, old));
}

// A raised (or, pushed, sunken) bevel inside r.
void Bevel(HDC dc, RECT r, bool sunken) {
  int light = sunken ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
  int dark = sunken ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW;
  // LineTo leaves out its end pixel, so the lines chain without gaps and the bottom one runs to
  // left - 1 to cover the corner. The dark lines come last and own the top right and bottom left
  // corners.
  Line(dc, r.left, r.bottom - 1, r.left, r.top, light);
  Line(dc, r.left, r.top, r.right - 1, r.top, light);
  Line(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1, dark);
  Line(dc, r.right - 1, r.bottom - 1, r.left - 1, r.bottom - 1, dark);
}

// The round radio mark in the box b (13 by 13): a sunken two-tone ring
// round a window-coloured disc, with the dot when checked.
void RadioMark(HDC dc, const RECT& b, UINT check) {
  // Pixels run from 0 to 12, so 6 is the middle. Pixel (0,6) is at distance 6 on the upper left
  // side and gets the outer shadow; (1,6) at 5 gets the inner ring; (6,6) is in the dot. Corner
  // (0,0), at about 8.5, is skipped and keeps the background.
  const double centre = 6.0;
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 13; ++x) {
      double dx = x - centre, dy = y - centre, d = std::sqrt(dx * dx + dy * dy);
      bool upperLeft = dx + dy < 0;
      int colour;
      if (d > 6.5)
        continue;
      else if (d > 5.5)
        colour = upperLeft ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
      else if (d > 4.5)
        colour = upperLeft ? COLOR_3DDKSHADOW : COLOR_3DLIGHT;
      else if (check != BST_UNCHECKED && d < 2.5)
        colour = check == BST_CHECKED ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT;
      else
        colour = COLOR_WINDOW;
      SetPixelV(dc, b.left + x, b.top + y, GetSysColor(colour));
    }
}

// The square check box in b, with its tick when checked.
void CheckMark(HDC dc, const RECT& b, UINT check) {
  FillRect(dc, &b, GetSysColorBrush(COLOR_WINDOW));
  Bevel(dc, b, true);
  if (check == BST_UNCHECKED) return;
  int c = check == BST_CHECKED ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT;
  // Three copies, each one pixel lower, give the tick its thickness. The second stroke starts on
  // the pixel the first leaves out.
  for (int i = 0; i < 3; ++i) {
    Line(dc, b.left + 3, b.top + 5 + i, b.left + 5, b.top + 7 + i, c);
    Line(dc, b.left + 5, b.top + 7 + i, b.left + 10, b.top + 2 + i, c);
  }
}

void Paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT r;
  GetClientRect(h, &r);
  // Only push buttons ask as buttons; check and radio boxes and group boxes
  // ask as statics, as the program's colour hooks expect of them.
  const DWORD type = Type(h);
  HBRUSH brush = PrepareColours(h, dc, IsPush(type) ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
  FillRect(dc, &r, brush);
  HGDIOBJ oldFont = SelectObject(dc, FontOf(h));
  SetBkMode(dc, TRANSPARENT);
  std::string text(std::size_t(GetWindowTextLength(h)), '\0');
  // The length passed includes the terminator, which lands on the string's own closing zero.
  GetWindowText(h, text.data(), int(text.size()) + 1);
  const ButtonState& s = States()[h];
  if (IsPush(type)) {
    RECT in = r;
    if (type == BS_DEFPUSHBUTTON) {
      HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
      FrameRect(dc, &r, black);
      in = Inset(in, 1);
    }
    // The default button's black frame takes the outermost pixel, so the bevel has moved in by
    // one. When pushed, the text shifts one pixel right and down.
    Bevel(dc, in, s.pushed);
    if (s.pushed) in = RECT{in.left + 1, in.top + 1, in.right + 1, in.bottom + 1};
    DrawText(dc, text.c_str(), int(text.size()), &in, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  } else if (type == BS_GROUPBOX) {
    SIZE ts{0, 0};
    GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &ts);
    // The frame's top edge runs through the middle of the caption: text 16 high puts it at 8. The
    // caption is then drawn opaque so that its background interrupts the line.
    int y = ts.cy / 2;
    RECT frame{r.left, r.top + y, r.right, r.bottom};
    Bevel(dc, frame, true);
    RECT label{r.left + 8, r.top, r.left + 10 + ts.cx, r.top + ts.cy};
    SetBkMode(dc, OPAQUE);
    DrawText(dc, text.c_str(), int(text.size()), &label, DT_LEFT | DT_SINGLELINE);
  } else {
    int box = 13;
    // Centres the mark vertically: in a client area 17 high it starts at 2.
    int top = (r.bottom - r.top - box) / 2;
    RECT b{r.left, top, r.left + box, top + box};
    if (IsRadio(type))
      RadioMark(dc, b, s.check);
    else
      CheckMark(dc, b, s.check);
    RECT label{b.right + 3, r.top, r.right, r.bottom};
    DrawText(dc, text.c_str(), int(text.size()), &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
  if (s.focus && type != BS_GROUPBOX) {
    RECT f = Inset(r, 3);
    Line(dc, f.left, f.top, f.right - 1, f.top, COLOR_WINDOWTEXT, PS_DOT);
    Line(dc, f.right - 1, f.top, f.right - 1, f.bottom - 1, COLOR_WINDOWTEXT, PS_DOT);
    Line(dc, f.right - 1, f.bottom - 1, f.left, f.bottom - 1, COLOR_WINDOWTEXT, PS_DOT);
    Line(dc, f.left, f.bottom - 1, f.left, f.top, COLOR_WINDOWTEXT, PS_DOT);
  }
  // The font must leave the device context before EndPaint gives it back.
  SelectObject(dc, oldFont);
  EndPaint(h, &ps);
}

// The dialog's keyboard handling uses these codes to move the default button and to treat radio
// buttons as a group.
UINT DialogCode(DWORD type) {
  if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  if (IsRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  if (type == BS_GROUPBOX) return DLGC_STATIC;
  return DLGC_BUTTON;
}

}  // namespace

LRESULT ButtonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT common;
  // A message answered by the common handler never reaches the switch below.
  if (CommonMessage(h, msg, wp, lp, common)) return common;
  switch (msg) {
    case WM_CREATE:
      // A group box lies below its siblings, which show inside its frame.
      if (Type(h) == BS_GROUPBOX)
        SetWindowLongPtr(h, GWL_EXSTYLE, GetWindowLongPtr(h, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
      return 0;
    case WM_PAINT: Paint(h); return 0;
    // Claims the background is erased, since Paint fills the whole client area; erasing first
    // would flicker.
    case WM_ERASEBKGND: return 1;
    case WM_GETDLGCODE: return DialogCode(Type(h));
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (Type(h) == BS_GROUPBOX) return 0;
      // With the mouse captured, the release arrives here even outside the button, so the press
      // can always end.
      SetCapture(h);
      SetFocus(h);
      SetPushed(h, true);
      return 0;
    case WM_MOUSEMOVE:
      if (GetCapture() == h) {
        RECT r;
        GetClientRect(h, &r);
        int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
        // Dragging off the button raises it and dragging back pushes it again, which decides
        // whether the release counts.
        SetPushed(h, x >= r.left && x < r.right && y >= r.top && y < r.bottom);
      }
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == h) {
        // Must be read before the next two calls, as SetPushed clears it. A release outside finds
        // false and makes no click.
        bool pushed = States()[h].pushed;
        ReleaseCapture();
        SetPushed(h, false);
        if (pushed) Click(h);
      }
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_SPACE) SetPushed(h, true);
      return 0;
    case WM_KEYUP:
      // A key-up whose press went to another window finds the button raised and does nothing.
      if (wp == VK_SPACE && States()[h].pushed) {
        SetPushed(h, false);
        Click(h);
      }
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      States()[h].focus = msg == WM_SETFOCUS;
      // Losing the focus cancels a press under way, so a later key-up cannot click.
      if (msg == WM_KILLFOCUS) SetPushed(h, false);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_SETTEXT: {
      // The default procedure stores the text first; the repaint then reads the new one.
      LRESULT r = DefWindowProc(h, msg, wp, lp);
      InvalidateRect(h, nullptr, TRUE);
      return r;
    }
    case BM_CLICK: Click(h); return 0;
    case BM_GETCHECK: return States()[h].check;
    case BM_SETCHECK: SetCheck(h, UINT(wp)); return 0;
    case BM_GETSTATE: {
      const ButtonState& s = States()[h];
      // The check takes the values 0 to 2 and the others are separate bits: checked with focus
      // gives 1 + 8 = 9.
      return s.check | (s.pushed ? BST_PUSHED : 0u) | (s.focus ? BST_FOCUS : 0u);
    }
    case BM_SETSTATE: SetPushed(h, wp != 0); return 0;
    case BM_SETSTYLE: {
      DWORD style = DWORD(GetWindowLongPtr(h, GWL_STYLE));
      // Only the type bits are replaced; the visible, tab stop and other style bits stay.
      SetWindowLongPtr(h, GWL_STYLE, LONG_PTR((style & ~BS_TYPEMASK) | (DWORD(wp) & BS_TYPEMASK)));
      if (LOWORD(UINT_PTR(lp))) InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case WM_NCDESTROY: States().Drop(h); return DefWindowProc(h, msg, wp, lp);
    default: return DefWindowProc(h, msg, wp, lp);
  }
}

}  // namespace plat::ctl

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND b = GetDlgItem(dialog, id);
  if (!b) return FALSE;
  SendMessage(b, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND b = GetDlgItem(dialog, id);
  return b && SendMessage(b, BM_GETCHECK, 0, 0) == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  // Ids without a control are skipped. If check lies outside the range, the whole range is
  // cleared.
  for (int id = first; id <= last; ++id)
    if (HWND b = GetDlgItem(dialog, id))
      SendMessage(b, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}

namespace {
DWORD ButtonStyle(DWORD type) { return WS_CHILD | WS_VISIBLE | WS_TABSTOP | type; }
}  // namespace

TButton::TButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
                 bool isDefault, TModule* module)
    : TControl(parent, id, text, x, y, w, h, module) {
  Attr.Style = ButtonStyle(isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

TCheckBox::TCheckBox(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
                     TModule* module)
    : TButton(parent, id, text, x, y, w, h, false, module) {
  // Replaces the push button style set by the TButton constructor; a radio button replaces this
  // one in turn.
  Attr.Style = ButtonStyle(BS_AUTOCHECKBOX);
}

TRadioButton::TRadioButton(TWindow* parent, int id, const char* text, int x, int y, int w,
                           int h, TModule* module)
    : TCheckBox(parent, id, text, x, y, w, h, module) {
  Attr.Style = ButtonStyle(BS_AUTORADIOBUTTON);
}

TGroupBox::TGroupBox(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
                     TModule* module)
    : TControl(parent, id, text, x, y, w, h, module) {
  // No WS_TABSTOP: the Tab key passes over a group box.
  Attr.Style = WS_CHILD | WS_VISIBLE | BS_GROUPBOX;
}
