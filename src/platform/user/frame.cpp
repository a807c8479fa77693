/*
 * Manages a frame around one client window: creates it, sizes it to the client area and passes the
 * focus on to it. Layout runs at set-up, on each WM_SIZE and when the client is replaced, and
 * derived frames override it to place more windows. The client is reached through GetClientWindow,
 * which checks the stored pointer against the list of children, so a client deleted earlier reads
 * as null. The frame also owns its menu and offers key strokes to its accelerator table before the
 * base class sees them.
 */
#include "platform/user/frame.h"

#include <algorithm>

#include "platform/user/app.h"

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

// Looks for the pointer in the child list without following it, so a pointer to a deleted window
// may be passed.
bool TFrameWindow::IsChildObject(const TWindow* w) const {
  return w && std::find(GetChildren().begin(), GetChildren().end(), w) != GetChildren().end();
}

TWindow* TFrameWindow::GetClientWindow() const { return IsChildObject(ClientWnd) ? ClientWnd : nullptr; }

// The old client is neither destroyed nor given another parent here; what becomes of it is up to
// the caller. Null leaves the frame without a client.
TWindow* TFrameWindow::SetClientWindow(TWindow* client) {
  TWindow* old = GetClientWindow();
  ClientWnd = client;
  if (client) {
    client->SetParent(this);
    // A window made as a pop-up or with a caption becomes a plain visible child. The style has to
    // be set before Create uses it.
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
  // A missing resource leaves the present menu in place.
  if (!menu) return false;
  Attr.Menu = menu;
  // The window gets the new menu before the old one is destroyed, so it does not show a destroyed
  // menu in between.
  if (Handle) ::SetMenu(Handle, menu);
  ::DestroyMenu(OwnMenu);
  OwnMenu = menu;
  return true;
}

bool TFrameWindow::SetMenuDescr(const TMenuDescr& descr) { return AssignMenu(descr.GetId()); }

void TFrameWindow::SetupWindow() {
  TWindow::SetupWindow();
  TWindow* client = GetClientWindow();
  if (client && !client->GetHandle()) client->Create();
  if (IsFlagSet(wfShrinkToClient) && client && client->GetHandle()) {
    // The frame takes the size that holds the client's window rectangle.
    TRect inner = client->GetWindowRect(), outer = GetWindowRect(), room = GetClientRect();
    // Outer minus client size is the thickness of the borders and caption. A 200x100 client in a
    // 300x200 frame with a 290x170 client area makes the frame 210x130.
    SetWindowPos(nullptr, 0, 0, inner.Width() + outer.Width() - room.Width(),
                 inner.Height() + outer.Height() - room.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Needed even after the resize above: the size may be unchanged, and the client must still be
  // placed.
  Layout();
}

void TFrameWindow::Layout() {
  TWindow* client = GetClientWindow();
  if (!client || !client->GetHandle()) return;
  TRect c = GetClientRect();
  client->MoveWindow(c, true);
}

void TFrameWindow::EvSize(UINT, const TSize&) {
  Layout();
  DefaultProcessing();
}

void TFrameWindow::EvSetFocus(HWND) {
  if (TWindow* client = GetClientWindow(); client && client->GetHandle())
    client->SetFocus();
  else
    DefaultProcessing();
}

bool TFrameWindow::LoadAcceleratorTable(TResId name) {
  // The old table is replaced even when the new one cannot be loaded.
  Accelerators = TAccelerators(GetModule() ? GetModule()->GetHandle() : nullptr, name);
  return Accelerators.IsOK();
}

bool TFrameWindow::PreProcessMsg(MSG& msg) {
  // A key stroke the table translates is used up and does not reach the base class.
  return Accelerators.Translate(Handle, msg) || TWindow::PreProcessMsg(msg);
}
