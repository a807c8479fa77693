// Gadgets, gadget windows, control bars and tool boxes.
#include "platform/user/gadget.h"

#include <algorithm>

#include "platform/user/frame.h"
#include "platform/user/window_internal.h"

namespace {

void Fill(HDC dc, RECT r, int colour) { FillRect(dc, &r, GetSysColorBrush(colour)); }

// Edges of a box: raised (light top-left) or sunk (dark top-left).
void Edges(HDC dc, const TRect& r, bool raised) {
  int tl = raised ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW;
  int br = raised ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
  // The bottom and right edges are drawn last and so own the bottom-left and top-right corners.
  Fill(dc, RECT{r.left, r.top, r.right, r.top + 1}, tl);
  Fill(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, tl);
  Fill(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, br);
  Fill(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, br);
}

// Every living gadget window, entered by its constructor and removed by its destructor; GadgetIdle
// walks this list.
std::vector<TGadgetWindow*>& Registry() {
  static std::vector<TGadgetWindow*> all;
  return all;
}

// Enables a button from the command route.
class TButtonGadgetEnabler : public TCommandEnabler {
 public:
  TButtonGadgetEnabler(TButtonGadget& g, HWND receiver)
      : TCommandEnabler(UINT(g.GetId()), receiver), gadget_(g) {}
  // Passes the handler's answer on to the button, which repaints only if its state changes.
  void Enable(bool enable) override {
    TCommandEnabler::Enable(enable);
    gadget_.SetEnabled(enable);
  }
  void SetCheck(int state) override {
    TCommandEnabler::SetCheck(state);
    gadget_.SetButtonState(state == Checked ? TButtonGadget::Down
                           : state == Indeterminate ? TButtonGadget::Indeterminate
                                                    : TButtonGadget::Up);
  }

 private:
  TButtonGadget& gadget_;
};

}  // namespace

TGadget::TGadget(int id, TBorderStyle border) : BorderStyle(border), Id(id) {}

void TGadget::SetEnabled(bool enabled) {
  // Command enabling runs again and again when idle; without this test each round would repaint
  // the button.
  if (Enabled == enabled) return;
  Enabled = enabled;
  Invalidate();
}

void TGadget::GetDesiredSize(TSize& size) {
  // A border takes 2 pixels on each side, so a bare bordered gadget is 4x4 and one without a
  // border 0x0.
  int b = BorderStyle == None ? 0 : 2;
  size = TSize(2 * b, 2 * b);
}

void TGadget::PaintBorder(TDC& dc) {
  if (BorderStyle == Raised || BorderStyle == Recessed) Edges(dc, Bounds, BorderStyle == Raised);
  if (BorderStyle == Plain) FrameRect(dc, &Bounds, GetSysColorBrush(COLOR_WINDOWFRAME));
}

void TGadget::Paint(TDC& dc) { PaintBorder(dc); }
void TGadget::MouseEnter(UINT, const TPoint&) {}
void TGadget::MouseLeave(UINT, const TPoint&) {}
void TGadget::LButtonDown(UINT, const TPoint&) {}
void TGadget::LButtonUp(UINT, const TPoint&) {}

void TGadget::Invalidate() {
  // A gadget has no window before Insert and after Remove, and its window may have no handle yet.
  if (Window && Window->GetHandle()) Window->InvalidateRect(Bounds, true);
}

// Disabled from the start, so the window ignores presses on it. Its id is 0.
TSeparatorGadget::TSeparatorGadget(int size) : TGadget(0, None), size_(size) { Enabled = false; }

// The size is used both ways, so the gap is the same in a horizontal and a vertical bar.
void TSeparatorGadget::GetDesiredSize(TSize& size) { size = TSize(size_, size_); }

TButtonGadget::TButtonGadget(HBITMAP glyph, int id, TType type, bool enabled, TState state,
                             bool sharedGlyph)
    : TGadget(id, None), Glyph(glyph), Type(type), State(state), Shared(sharedGlyph) {
  Enabled = enabled;
}

TButtonGadget::~TButtonGadget() {
  // The button owns its glyph unless it was declared shared; a shared one must outlive the button
  // and be freed by its owner.
  if (!Shared && Glyph) DeleteObject(Glyph);
}

// Changes the look alone; no command is posted and other exclusive buttons stay as they are.
void TButtonGadget::SetButtonState(TState state) {
  if (State == state) return;
  State = state;
  Invalidate();
}

void TButtonGadget::GetDesiredSize(TSize& size) {
  BITMAP bm{};
  // Without a readable bitmap the button is measured for a 16x16 glyph, which gives 23x23.
  if (!Glyph || !::GetObject(Glyph, sizeof bm, &bm)) bm.bmWidth = bm.bmHeight = 16;
  size = TSize(bm.bmWidth + 7, bm.bmHeight + 7);
}

void TButtonGadget::Paint(TDC& dc) {
  const TRect& b = Bounds;
  Fill(dc, b, COLOR_BTNFACE);
  // Indeterminate is drawn like Up.
  bool sunk = Pressed || State == Down;
  Fill(dc, RECT{b.left, b.top, b.right, b.top + 1}, sunk ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT);
  Fill(dc, RECT{b.left, b.top, b.left + 1, b.bottom}, sunk ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT);
  Fill(dc, RECT{b.left, b.bottom - 1, b.right, b.bottom}, sunk ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW);
  Fill(dc, RECT{b.right - 1, b.top, b.right, b.bottom}, sunk ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW);
  // A raised button gets a second, softer shadow line inside the dark one.
  if (!sunk) {
    Fill(dc, RECT{b.left + 1, b.bottom - 2, b.right - 1, b.bottom - 1}, COLOR_BTNSHADOW);
    Fill(dc, RECT{b.right - 2, b.top + 1, b.right - 1, b.bottom - 1}, COLOR_BTNSHADOW);
  }
  BITMAP bm{};
  if (!Glyph || !::GetObject(Glyph, sizeof bm, &bm)) return;
  // Centres the glyph: 16 pixels in a 23-pixel button start at 3, or at 4 when sunk, so the glyph
  // moves with the press.
  int x = b.left + (b.Width() - bm.bmWidth) / 2 + (sunk ? 1 : 0);
  int y = b.top + (b.Height() - bm.bmHeight) / 2 + (sunk ? 1 : 0);
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, Glyph);
  if (Enabled) {
    BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
  } else {
    // Greyed: the glyph's ink embossed in highlight and shadow.
    COLORREF face = GetPixel(mem, 0, 0);
    COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), sh = GetSysColor(COLOR_BTNSHADOW);
    // Pixels that differ from the glyph's top-left pixel count as ink. The first pass draws them
    // in highlight one pixel right and down, the second in shadow at their own place, so the
    // shadow wins where the two overlap.
    for (int pass = 0; pass < 2; ++pass)
      for (int gy = 0; gy < bm.bmHeight; ++gy)
        for (int gx = 0; gx < bm.bmWidth; ++gx)
          if (GetPixel(mem, gx, gy) != face)
            SetPixelV(dc, x + gx + (pass == 0), y + gy + (pass == 0), pass == 0 ? hi : sh);
  }
  // The glyph must leave the memory DC before that is deleted; a bitmap can be selected into one
  // DC at a time, and the next paint needs it again.
  SelectObject(mem, old);
  DeleteDC(mem);
}

void TButtonGadget::LButtonDown(UINT, const TPoint&) {
  Pressed = true;
  Invalidate();
}

void TButtonGadget::LButtonUp(UINT, const TPoint& p) {
  // Letting go outside the button cancels the click. Pressed is read here because the next line
  // clears it, which has to happen on the cancelled path too.
  bool inside = Pressed && Bounds.Contains(p);
  Pressed = false;
  Invalidate();
  // The button may have been disabled by command enabling while the mouse was held down.
  if (!inside || !Enabled) return;
  if (Type == Exclusive) {
    // All exclusive buttons of the window form one group; a separator between them does not divide
    // it. Clicking the one that is down leaves it down and still posts the command.
    for (TGadget* g = Window->FirstGadget(); g; g = Window->NextGadget(*g))
      if (auto* bg = dynamic_cast<TButtonGadget*>(g); bg && bg != this && bg->Type == Exclusive)
        bg->SetButtonState(Up);
    SetButtonState(Down);
  } else if (Type == NonExclusive) {
    SetButtonState(State == Down ? Up : Down);
  }
  // Posted, so a command that closes the bar's frame finds no gadget on the stack.
  if (TWindow* target = Window->CommandWindow()) target->PostMessage(WM_COMMAND, WPARAM(Id), 0);
}

void TButtonGadget::MouseEnter(UINT, const TPoint&) { Window->SetHintCommand(Id); }
// -1 tells the frame to end the hint and bring the earlier status text back.
void TButtonGadget::MouseLeave(UINT, const TPoint&) { Window->SetHintCommand(-1); }

// Asks the command route whether the button's command is available now. The enabler writes the
// answer straight into this gadget; without a command window the state stays as it is.
void TButtonGadget::CommandEnable() {
  TWindow* target = Window->CommandWindow();
  if (!target) return;
  TButtonGadgetEnabler ce(*this, Window->GetHandle());
  plat::RouteCommandEnable(target, ce);
}

DEFINE_RESPONSE_TABLE1(TGadgetWindow, TWindow)
  EV_WM_PAINT,
  EV_WM_LBUTTONDOWN,
  EV_WM_LBUTTONUP,
  EV_WM_MOUSEMOVE,
END_RESPONSE_TABLE;

TGadgetWindow::TGadgetWindow(TWindow* parent, TTileDirection direction, TFont* font,
                             TModule* module)
    : TWindow(parent, nullptr, module), Direction(direction) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  // The size stays zero until SetupWindow measures the gadgets.
  Attr.W = Attr.H = 0;
  Attr.X = 0;
  SetBkgndColor(TColor(GetSysColor(COLOR_BTNFACE)));
  if (font) {
    // A font passed in is borrowed and must outlive the window; the default one below is owned and
    // deleted in the destructor.
    Font = HFONT(font->GetHandle());
  } else {
    Font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
    OwnFont = true;
  }
  Registry().push_back(this);
}

TGadgetWindow::~TGadgetWindow() {
  // Off the list first, so that GadgetIdle no longer finds this window. Inserted gadgets belong to
  // the window and are deleted with it, so they must be allocated with new.
  std::erase(Registry(), this);
  for (TGadget* g : Gadgets) delete g;
  if (OwnFont) DeleteObject(Font);
}

const std::vector<TGadgetWindow*>& TGadgetWindow::All() { return Registry(); }

// Takes ownership of the gadget. Without a sibling, or with one that is not in this window, After
// means the end and the other placement the front. With A and B present, inserting after A puts
// the gadget between them.
void TGadgetWindow::Insert(TGadget& gadget, TPlacement placement, TGadget* sibling) {
  gadget.Window = this;
  auto at = std::find(Gadgets.begin(), Gadgets.end(), sibling);
  if (!sibling || at == Gadgets.end())
    at = placement == After ? Gadgets.end() : Gadgets.begin();
  else if (placement == After)
    ++at;
  Gadgets.insert(at, &gadget);
  if (Handle) LayoutSession();
}

// Ownership goes back to the caller; null means the gadget was not in this window.
TGadget* TGadgetWindow::Remove(TGadget& gadget) {
  auto it = std::find(Gadgets.begin(), Gadgets.end(), &gadget);
  if (it == Gadgets.end()) return nullptr;
  Gadgets.erase(it);
  gadget.Window = nullptr;
  // Both pointers must be dropped, or the next mouse message would go to a gadget the caller may
  // have deleted.
  if (Capture == &gadget) Capture = nullptr;
  if (AtMouse == &gadget) AtMouse = nullptr;
  if (Handle) LayoutSession();
  return &gadget;
}

TGadget* TGadgetWindow::NextGadget(TGadget& g) const {
  auto it = std::find(Gadgets.begin(), Gadgets.end(), &g);
  return it == Gadgets.end() || it + 1 == Gadgets.end() ? nullptr : *(it + 1);
}

// The first gadget in order wins, which settles the shared edge pixels of tool box tiles.
TGadget* TGadgetWindow::GadgetFromPoint(const TPoint& p) const {
  for (TGadget* g : Gadgets)
    if (g->Bounds.Contains(p)) return g;
  return nullptr;
}

// Returns the first match; separators carry id 0, so asking for 0 can give one of them.
TGadget* TGadgetWindow::GadgetWithId(int id) const {
  for (TGadget* g : Gadgets)
    if (g->GetId() == id) return g;
  return nullptr;
}

void TGadgetWindow::SetDirection(TTileDirection direction) {
  Direction = direction;
  if (Handle) LayoutSession();
}

// Lines the gadgets up along the direction, each at its own size, and makes the window as deep as
// the deepest one. With margins of 2, a 23-pixel button, a 6-pixel separator and another 23x23
// button start at 2, 25 and 31, for an extent of 56x27.
void TGadgetWindow::PositionGadgets(TSize& extent) {
  int along = Direction == Vertical ? Margins.cy : Margins.cx;
  int across = 0;
  for (TGadget* g : Gadgets) {
    TSize s;
    g->GetDesiredSize(s);
    if (Direction == Vertical) {
      g->Bounds = TRect(TPoint(Margins.cx, along), s);
      along += s.cy;
      across = std::max<int>(across, s.cx);
    } else {
      g->Bounds = TRect(TPoint(along, Margins.cy), s);
      along += s.cx;
      across = std::max<int>(across, s.cy);
    }
  }
  extent = Direction == Vertical ? TSize(across + 2 * Margins.cx, along + Margins.cy)
                                 : TSize(along + Margins.cx, across + 2 * Margins.cy);
}

// More than a query: measuring also sets the Bounds of the gadgets.
void TGadgetWindow::GetDesiredSize(TSize& size) {
  PositionGadgets(size);
  // The non-client border of the window comes on top.
  RECT r{0, 0, size.cx, size.cy};
  AdjustWindowRectEx(&r, Attr.Style, FALSE, Attr.ExStyle);
  size = TSize(r.right - r.left, r.bottom - r.top);
}

// Measures, resizes in place and then has the parent arrange its windows. To be called after any
// change to the gadgets or their direction; without a handle it stops after positioning them.
void TGadgetWindow::LayoutSession() {
  TSize want;
  GetDesiredSize(want);
  if (!Handle) return;
  TRect r = GetWindowRect();
  TPoint o = r.TopLeft();
  // GetWindowRect gives screen coordinates, but a child is moved in its parent's client
  // coordinates. A pop-up keeps the screen ones.
  if (Parent && Parent->GetHandle() && (Attr.Style & WS_CHILD)) Parent->ScreenToClient(o);
  MoveWindow(o.x, o.y, want.cx, want.cy, true);
  Invalidate();
  // The holder places its bars again.
  if (Parent && Parent->GetHandle()) {
    TRect pc = Parent->GetClientRect();
    // The parent's size has not changed; the message makes a frame run its Layout. That asks for
    // GetDesiredSize and not for another layout session, so the two do not call each other
    // endlessly.
    Parent->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(pc.Width(), pc.Height()));
  }
}

void TGadgetWindow::SetupWindow() {
  TWindow::SetupWindow();
  LayoutSession();
}

// Runs before the gadgets are painted, so what a derived window draws here lies beneath them.
void TGadgetWindow::Paint(TDC&, bool, TRect&) {}

void TGadgetWindow::EvPaint() {
  TPaintDC dc(Handle);
  TRect rect(dc.Ps.rcPaint);
  // Selected once for the whole pass: the gadgets paint with this font unless they choose another.
  // The old one goes back before the paint DC ends.
  HGDIOBJ old = SelectObject(dc, Font);
  Paint(dc, dc.Ps.fErase != 0, rect);
  for (TGadget* g : Gadgets) g->Paint(dc);
  SelectObject(dc, old);
}

void TGadgetWindow::EvLButtonDown(UINT mod, const TPoint& p) {
  TGadget* g = GadgetFromPoint(p);
  // Presses on a free spot or a disabled gadget stop here, so a gadget's LButtonDown is reached
  // from here only while it is enabled.
  if (!g || !g->GetEnabled()) return;
  Capture = g;
  // With the mouse captured, the release arrives even when the pointer has left the window.
  SetCapture();
  g->LButtonDown(mod, p);
}

void TGadgetWindow::EvLButtonUp(UINT mod, const TPoint& p) {
  TGadget* g = Capture;
  if (!g) return;
  // Cleared before the gadget's handler runs, so the window is already out of the press when that
  // handler acts.
  Capture = nullptr;
  ReleaseCapture();
  g->LButtonUp(mod, p);
}

void TGadgetWindow::EvMouseMove(UINT mod, const TPoint& p) {
  // During a press the captured gadget counts as the one under the pointer wherever it is, so
  // other gadgets get no enter or leave and the hint stays.
  TGadget* g = Capture ? Capture : GadgetFromPoint(p);
  if (g == AtMouse) return;
  if (AtMouse) AtMouse->MouseLeave(mod, p);
  AtMouse = g;
  if (g) g->MouseEnter(mod, p);
}

void TGadgetWindow::IdleAction() {
  // Walks a copy, since an enabling handler may insert or remove gadgets and that would upset
  // iteration over the member.
  for (TGadget* g : std::vector<TGadget*>(Gadgets)) g->CommandEnable();
}

// Climbs to the nearest frame, which may be a floating one. With no frame on the way it gives the
// topmost window, and null for a bar without a parent.
TWindow* TGadgetWindow::CommandWindow() const {
  TWindow* w = Parent;
  while (w && !dynamic_cast<TFrameWindow*>(w) && w->GetParentO()) w = w->GetParentO();
  return w;
}

void TGadgetWindow::SetHintCommand(int id) {
  if (TWindow* frame = CommandWindow(); frame && frame->GetHandle())
    frame->SendMessage(plat::win::kShowHint, WPARAM(id), 0);
}

TControlBar::TControlBar(TWindow* parent, TTileDirection direction, TFont* font, TModule* module)
    : TGadgetWindow(parent, direction, font, module) {
  // GetDesiredSize takes this border into account through the window styles.
  Attr.Style |= WS_BORDER;
}

TToolBox::TToolBox(TWindow* parent, int numColumns, int numRows, TTileDirection direction,
                   TModule* module)
    : TGadgetWindow(parent, direction, nullptr, module), columns_(numColumns), rows_(numRows) {}

// A count of zero or less is worked out from the number of gadgets.
void TToolBox::SetGrid(int numColumns, int numRows) {
  columns_ = numColumns;
  rows_ = numRows;
  if (Handle) LayoutSession();
}

// Puts the gadgets in a grid of equal cells, each as large as the widest and the tallest gadget
// require.
void TToolBox::PositionGadgets(TSize& extent) {
  int n = int(Gadgets.size());
  int cols = columns_, rows = rows_;
  // With neither count given the box is a single column. A missing count is rounded up: 5 gadgets
  // in 2 columns need 3 rows.
  if (cols <= 0 && rows <= 0) cols = 1;
  if (cols <= 0) cols = std::max(1, (n + rows - 1) / rows);
  if (rows <= 0) rows = std::max(1, (n + cols - 1) / cols);
  TSize cell(0, 0);
  for (TGadget* g : Gadgets) {
    TSize s;
    g->GetDesiredSize(s);
    cell = TSize(std::max(cell.cx, s.cx), std::max(cell.cy, s.cy));
  }
  // Tiles overlap by their one-pixel edge, as a grid of buttons does.
  int stepX = std::max<int>(cell.cx - 1, 1), stepY = std::max<int>(cell.cy - 1, 1);
  for (int i = 0; i < n; ++i) {
    // Vertical fills column by column, otherwise row by row. Gadget 4 (the fifth) goes to column
    // 1, row 1 with 3 rows in a vertical box, and to column 0, row 2 with 2 columns in a
    // horizontal one.
    int col = Direction == Vertical ? i / rows : i % cols;
    int row = Direction == Vertical ? i % rows : i / cols;
    Gadgets[std::size_t(i)]->Bounds =
        TRect(TPoint(Margins.cx + col * stepX, Margins.cy + row * stepY), cell);
  }
  // Columns beyond the number of gadgets take no room. In a horizontal box the rows follow the
  // gadgets and not the count asked for: 5 gadgets in a 2x2 grid are given 3 rows.
  int usedCols = std::min(cols, std::max(n, 1)), usedRows = rows;
  if (Direction != Vertical) usedRows = std::max(1, (n + cols - 1) / cols);
  // Each further cell adds one step and the last its full size: 2 columns of 23-pixel cells, with
  // steps of 22, are 45 wide plus the margins.
  extent = TSize(2 * Margins.cx + (usedCols - 1) * stepX + cell.cx,
                 2 * Margins.cy + (usedRows - 1) * stepY + cell.cy);
}

void plat::GadgetIdle() {
  // Enabling runs program code that may create or delete gadget windows. The loop therefore walks
  // a copy and looks each pointer up in the live list before following it; a window deleted
  // earlier in the round is skipped.
  for (TGadgetWindow* w : std::vector<TGadgetWindow*>(TGadgetWindow::All()))
    if (std::find(TGadgetWindow::All().begin(), TGadgetWindow::All().end(), w) !=
            TGadgetWindow::All().end() &&
        w->GetHandle())
      w->IdleAction();
}
