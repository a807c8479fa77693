/*
 * Keeps a list of bars with the edge each belongs to, and places them by cutting strips off the
 * client area in list order, leaving the rest to the client window. The list holds plain pointers,
 * so each walk goes through Decorations(), which first drops windows that are no longer children
 * of the frame. Hints reach the status bar from two sides, menu selection and gadget messages, and
 * share one saved text: the first hint stores it and the end of hinting puts it back.
 */
#include "platform/user/decframe.h"

#include <algorithm>

#include "platform/user/app.h"
#include "platform/user/gadget.h"
#include "platform/user/statusbar.h"
#include "platform/user/window_internal.h"

DEFINE_RESPONSE_TABLE1(TDecoratedFrame, TFrameWindow)
  EV_MESSAGE(plat::win::kShowHint, EvShowHint),
  EV_MESSAGE(WM_MENUSELECT, EvMenuSelect),
END_RESPONSE_TABLE;

TDecoratedFrame::TDecoratedFrame(TWindow* parent, const char* title, TWindow* client,
                                 bool trackMenuSelection, TModule* module)
    : TFrameWindow(parent, title, client, false, module), trackMenu_(trackMenuSelection) {}

void TDecoratedFrame::Insert(TWindow& decoration, TLocation location) {
  decoration.SetParent(this);
  decoration.Attr.Style |= WS_CHILD | WS_VISIBLE;
  // Bars at the sides are turned to run downwards before they are measured. A tool box keeps its
  // direction, which there means the order in which its grid fills.
  if (auto* g = dynamic_cast<TGadgetWindow*>(&decoration); g && (location == Left || location == Right))
    if (g->GetDirection() == TGadgetWindow::Horizontal && !dynamic_cast<TToolBox*>(g))
      g->SetDirection(TGadgetWindow::Vertical);
  // One place per window; an entry of a deleted bar whose address a new one
  // took goes too.
  std::erase_if(decorations_, [&](const Decoration& d) { return d.window == &decoration; });
  decorations_.push_back(Decoration{&decoration, location});
  if (Handle) {
    // Before the frame has a handle the bar is only recorded; afterwards it must be created here
    // to take part in the layout.
    if (!decoration.GetHandle()) decoration.Create();
    Layout();
  }
}

std::vector<TDecoratedFrame::Decoration>& TDecoratedFrame::Decorations() {
  // The check compares pointers and does not touch the window, so an entry whose window was
  // deleted can be tested.
  std::erase_if(decorations_, [this](const Decoration& d) { return !IsChildObject(d.window); });
  return decorations_;
}

// Each bar takes its strip from the room the earlier ones left, so list order decides who gets the
// corners. In a 400x300 client area, a top bar 28 high and then a left bar 40 wide put the left
// bar at (0, 28) with height 272, and the client gets 360x272 at (40, 28).
void TDecoratedFrame::Layout() {
  TRect room = GetClientRect();
  for (auto& d : Decorations()) {
    TWindow* w = d.window;
    // A hidden bar takes no room.
    if (!w->GetHandle() || !(w->GetStyle() & WS_VISIBLE)) continue;
    TSize s;
    // A gadget window is measured by its gadgets; any other window keeps the thickness it has now.
    if (auto* g = dynamic_cast<TGadgetWindow*>(w))
      g->GetDesiredSize(s);
    else
      s = w->GetWindowRect().Size();
    switch (d.location) {
      case Top:
        w->MoveWindow(room.left, room.top, room.Width(), s.cy, true);
        room.top += s.cy;
        break;
      case Bottom:
        w->MoveWindow(room.left, room.bottom - s.cy, room.Width(), s.cy, true);
        room.bottom -= s.cy;
        break;
      case Left:
        w->MoveWindow(room.left, room.top, s.cx, room.Height(), true);
        room.left += s.cx;
        break;
      case Right:
        w->MoveWindow(room.right - s.cx, room.top, s.cx, room.Height(), true);
        room.right -= s.cx;
        break;
      default:
        break;
    }
  }
  // Bars may need more than the frame has, so the client's size is held at zero or above.
  if (TWindow* client = GetClientWindow(); client && client->GetHandle())
    client->MoveWindow(room.left, room.top, std::max(room.Width(), 0),
                          std::max(room.Height(), 0), true);
}

std::string TDecoratedFrame::GetHintText(UINT id) {
  char text[256];
  ::LoadString(GetModule() ? GetModule()->GetHandle() : nullptr, id, text, sizeof text);
  return text;
}

void TDecoratedFrame::SetHintText(const char* text) {
  for (auto& d : Decorations())
    if (auto* bar = dynamic_cast<TStatusBar*>(d.window)) bar->SetText(text);
}

void TDecoratedFrame::ShowHint(UINT id) {
  // Only the first hint saves the text; a later one would save the hint before it. With several
  // status bars the last one's text is kept and later goes back to all of them.
  if (!hinting_) {
    for (auto& d : Decorations())
      if (auto* bar = dynamic_cast<TStatusBar*>(d.window)) saved_ = bar->GetText();
    hinting_ = true;
  }
  SetHintText(id ? GetHintText(id).c_str() : "");
}

void TDecoratedFrame::EndHint() {
  if (!hinting_) return;
  hinting_ = false;
  SetHintText(saved_.c_str());
}

LRESULT TDecoratedFrame::EvMenuSelect(WPARAM wp, LPARAM lp) {
  if (!trackMenu_) return DefaultProcessing();
  UINT flags = HIWORD(wp);
  // Flags of 0xFFFF with no menu handle mean the menu has closed. This must be tested first,
  // because 0xFFFF also contains the pop-up and separator bits.
  if (flags == 0xFFFF && lp == 0)
    EndHint();
  else  // sub-menus and separators have no hint
    ShowHint((flags & (MF_POPUP | MF_SEPARATOR)) ? 0 : LOWORD(wp));
  return 0;
}

LRESULT TDecoratedFrame::EvShowHint(WPARAM id, LPARAM) {
  // The sender widens an int to WPARAM, so the cast back to int is what recovers -1.
  if (int(id) == -1)
    EndHint();
  else
    ShowHint(UINT(id));
  return 0;
}
