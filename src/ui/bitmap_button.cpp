/*
 * Draws a button from bitmaps and turns mouse input into press, release and hover messages to the
 * parent. SetBitmaps must run once the window exists: it loads the pictures and builds the region
 * that Hits tests. After that the mouse handlers change State, redraw and tell the parent. A plain
 * button reports its release when the mouse is let go over it, while a toggle changes and reports
 * at the press itself. The picture module and the last hovered id are shared by all the buttons.
 */
#include "ui/bitmap_button.h"

#include "platform/gdi/gdi.h"
#include "platform/user/app.h"
#include "platform/user/msgbox.h"

namespace {

// Shared by every bitmap button.
TModule*& BitmapModule() {
  static TModule* module = nullptr;
  return module;
}
int& LastHovered() {
  static int id = -1;
  return id;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TBtn, TButton)
  EV_WM_LBUTTONDOWN,
  EV_WM_LBUTTONUP,
  EV_WM_LBUTTONDBLCLK,
  EV_WM_MOUSEMOVE,
  EV_WM_PAINT,
END_RESPONSE_TABLE;

TBtn::TBtn(TWindow* parent, int resourceId, const POINT* polygon, int pointCount, TModule* module)
    : TButton(parent, resourceId, module), Polygon(polygon), PointCount(polygon ? pointCount : 0) {
  // A null module leaves the shared one alone, so the module given last stays in use.
  if (module) BitmapModule() = module;
}

TBtn::~TBtn() {
  FreePictures();
  if (HitRegion) DeleteObject(HitRegion);
}

int TBtn::LastHoveredId() { return LastHovered(); }
void TBtn::ResetHovered() { LastHovered() = -1; }

void TBtn::FreePictures() {
  for (HBITMAP* b : {&Normal, &Pressed, &Disabled}) {
    if (*b) DeleteObject(*b);
    *b = nullptr;
  }
}

void TBtn::SetBitmaps(bool toggle, int style, int baseId) {
  Toggle = toggle ? 1 : 0;
  Style = style;
  // With base 0, control 105 loads bitmaps 1105, 1106 and 1107.
  int base = baseId ? baseId : GetId() + 1000;
  NormalId = base;
  PressedId = base + 1;
  DisabledId = base + 2;
  if (style == 2) DisabledId = NormalId;
  if (style == 1) PressedId = DisabledId = NormalId;
  TModule* module = BitmapModule() ? BitmapModule() : GetModule();
  HINSTANCE instance = module ? module->GetHandle() : nullptr;
  FreePictures();
  Normal = LoadBitmap(instance, MAKEINTRESOURCE(NormalId));
  Pressed = LoadBitmap(instance, MAKEINTRESOURCE(PressedId));
  Disabled = LoadBitmap(instance, MAKEINTRESOURCE(DisabledId));
  Picture = BITMAP{};
  if (Normal) GetObject(Normal, sizeof Picture, &Picture);
  ::GetClientRect(Handle, &Client);
  if (HitRegion) DeleteObject(HitRegion);
  HitRegion = PointCount > 0 ? CreatePolygonRgn(Polygon, PointCount, WINDING) : nullptr;
  SetState(0);
  Captured = 0;
}

void TBtn::SetState(int state) {
  if (Toggle && state != -1) {
    State = state;
  } else {
    // A plain button cannot be set down from outside: any state but -1 becomes 0, and a press
    // under way is forgotten.
    State = state == -1 ? -1 : 0;
    Captured = 0;
  }
  Draw();
}

bool TBtn::Hits(const TPoint& p) const {
  if (!HitRegion)
    return p.x >= Client.left && p.x < Client.right && p.y >= Client.top && p.y < Client.bottom;
  // Inside the polygon: visible in a DC of the button clipped to it.
  HDC dc = ::GetDC(Handle);
  SelectClipRgn(dc, HitRegion);
  bool inside = PtVisible(dc, p.x, p.y) != 0;
  SelectClipRgn(dc, nullptr);
  ::ReleaseDC(Handle, dc);
  return inside;
}

void TBtn::Draw() {
  if (!Handle || !IsWindowVisible()) return;
  HBITMAP picture = State == 1 ? Pressed : State == -1 ? Disabled : Normal;
  if (!picture) return;
  HDC dc = ::GetDC(Handle);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, picture);
  BitBlt(dc, 0, 0, Picture.bmWidth, Picture.bmHeight, memory, 0, 0, SRCCOPY);
  // A bitmap still selected in a DC cannot be deleted, so the old one goes back before
  // FreePictures may run.
  SelectObject(memory, old);
  DeleteDC(memory);
  ::ReleaseDC(Handle, dc);
}

void TBtn::Tell(UINT message) {
  if (HWND parent = GetParentH()) ::SendMessage(parent, message, WPARAM(GetId()), 0);
}

void TBtn::EvPaint() {
  TButton::EvPaint();
  Draw();
}

void TBtn::EvLButtonDown(UINT, const TPoint& point) {
  if (State == -1) {
    MessageBeep(MB_SIMPLEBEEP);
    return;
  }
  if (!Hits(point)) return;
  DefaultProcessing();
  SetCapture();
  Captured = 1;
  bool released = Toggle && State == 1;
  State = released ? 0 : 1;
  Draw();
  Tell(released ? WM_BTN_RELEASED : WM_BTN_PRESSED);
}

void TBtn::EvMouseMove(UINT keys, const TPoint& point) {
  if (!(keys & MK_LBUTTON)) {
    DefaultProcessing();
  } else if (!Toggle && Captured && State != -1) {
    // Dragging off a held plain button shows it up and dragging back shows it down; the parent is
    // not told.
    int state = Hits(point) ? 1 : 0;
    if (state != State) {
      State = state;
      Draw();
    }
  }
  int id = GetId();
  // Told once on entering: the id stays until another button is hovered or ResetHovered is called.
  if (id > 0 && id != LastHovered()) {
    LastHovered() = id;
    Tell(WM_BTN_HOVERED);
  }
}

void TBtn::EvLButtonUp(UINT, const TPoint& point) {
  if (State != -1 && Hits(point)) DefaultProcessing();
  Release(point);
}

void TBtn::EvLButtonDblClk(UINT, const TPoint& point) {
  if (State != -1) DefaultProcessing();
  Release(point);
}

void TBtn::Release(const TPoint& point) {
  if (State == -1 || !Captured) return;
  Captured = 0;
  if (Toggle) {
    ReleaseCapture();
    return;
  }
  State = 0;
  Draw();
  ReleaseCapture();
  // Sent last, when the button is already up and the capture released, and not at all if the mouse
  // was let go outside.
  if (Hits(point)) Tell(WM_BTN_RELEASED);
}
