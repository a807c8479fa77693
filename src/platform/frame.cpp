/*
 * Provides the frame window, which keeps one client window filling its client area and forwards
 * the focus to it. The client may be set before or after the frame exists: SetupWindow creates it
 * in the first case, SetClientWindow in the second. Layout then fits it on every size change.
 */
#include "platform/frame.h"

#include "platform/app.h"

DEFINE_RESPONSE_TABLE1(TFrameWindow, TWindow)
  EV_WM_SIZE,
  EV_WM_SETFOCUS,
END_RESPONSE_TABLE;

TFrameWindow::TFrameWindow(TWindow* parent, const char* title, TWindow* client,
                           bool shrinkToClient, TModule* module)
    : TWindow(parent, title, module) {
  Attr.Style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  ClearFlag(wfAutoCreate);
  if (shrinkToClient) SetFlag(wfShrinkToClient);
  SetClientWindow(client);
}

TWindow* TFrameWindow::SetClientWindow(TWindow* client) {
  // The previous client is handed back without being hidden or destroyed, so the caller decides
  // what becomes of it.
  TWindow* old = ClientWnd;
  ClientWnd = client;
  if (client) {
    client->SetParent(this);
    client->Attr.Style = (client->Attr.Style | WS_CHILD | WS_VISIBLE) & ~(WS_POPUP | WS_CAPTION);
    if (Handle && !client->GetHandle()) client->Create();
  }
  if (Handle) Layout();
  return old;
}

// The window may keep the handle until it goes; menu calls refuse it.
TFrameWindow::~TFrameWindow() { ::DestroyMenu(OwnMenu); }

bool TFrameWindow::AssignMenu(TResId name) {
  HMENU menu = ::LoadMenu(GetModule() ? GetModule()->GetHandle() : nullptr, name);
  // A failed load leaves the current menu in place. On success the new menu is attached before the
  // old one is destroyed, so the window does not hold a dead handle in between.
  if (!menu) return false;
  Attr.Menu = menu;
  if (Handle) ::SetMenu(Handle, menu);
  ::DestroyMenu(OwnMenu);
  OwnMenu = menu;
  return true;
}

bool TFrameWindow::SetMenuDescr(const TMenuDescr& descr) { return AssignMenu(descr.GetId()); }

bool TFrameWindow::SetIcon(TModule* module, int iconId) {
  IconModule = module;
  IconId = iconId;
  return true;
}

void TFrameWindow::SetupWindow() {
  TWindow::SetupWindow();
  if (ClientWnd && !ClientWnd->GetHandle()) ClientWnd->Create();
  if (IsFlagSet(wfShrinkToClient) && ClientWnd && ClientWnd->GetHandle()) {
    // The frame takes the size that holds the client's window rectangle.
    TRect inner = ClientWnd->GetWindowRect(), outer = GetWindowRect(), room = GetClientRect();
    // Outer minus client size is the width of the borders: a 300 wide client in a frame of 208
    // with 200 inside gives 308.
    SetWindowPos(nullptr, 0, 0, inner.Width() + outer.Width() - room.Width(),
                 inner.Height() + outer.Height() - room.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Layout();
}

void TFrameWindow::Layout() {
  if (!ClientWnd || !ClientWnd->GetHandle()) return;
  TRect c = GetClientRect();
  ClientWnd->MoveWindow(c, true);
}

void TFrameWindow::EvSize(UINT, const TSize&) {
  Layout();
  DefaultProcessing();
}

void TFrameWindow::EvSetFocus(HWND) {
  if (ClientWnd && ClientWnd->GetHandle())
    ClientWnd->SetFocus();
  else
    DefaultProcessing();
}

bool TFrameWindow::LoadAcceleratorTable(TResId name) {
  Accelerators = TAccelerators(GetModule() ? GetModule()->GetHandle() : nullptr, name);
  return Accelerators.IsOK();
}

bool TFrameWindow::PreProcessMsg(MSG& msg) {
  // Accelerators come first, so a translated key goes no further.
  return Accelerators.Translate(Handle, msg) || TWindow::PreProcessMsg(msg);
}
