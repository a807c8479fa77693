/*
 * Sets up a pop-up frame whose caption height is a percentage of the system's. The constructor
 * works out the height, and SetupWindow hands it to the window once a handle exists.
 */
#include "platform/user/floatframe.h"

#include "platform/user/tinycaption.h"
#include "platform/user/window_internal.h"

int plat::TinyCaptionHeight(int percent) {
  // Whole-number division rounds down: 70 percent of a 23-pixel caption gives 16.
  return percent * GetSystemMetrics(SM_CYCAPTION) / 100;
}

void plat::SetCaptionHeight(HWND h, int height) {
  win::Window* w = win::Get(h);
  if (!w || w->captionHeight == height) return;
  w->captionHeight = height;
  // The caption height changes the client area, so the window is laid out again; an unchanged
  // height returns above without that.
  win::Relayout(h);
}

TFloatingFrame::TFloatingFrame(TWindow* parent, const char* title, TWindow* client,
                               bool shrinkToClient, int captionPercent, bool popupPalette,
                               TModule* module)
    : TFrameWindow(parent, title, client, shrinkToClient, module),
      captionHeight_(plat::TinyCaptionHeight(captionPercent)),
      palette_(popupPalette) {
  Attr.Style = WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CLIPCHILDREN;
  if (popupPalette) Attr.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
}

void TFloatingFrame::SetupWindow() {
  // Must precede the base call, which measures the frame's borders when it shrinks to the client.
  plat::SetCaptionHeight(Handle, captionHeight_);
  TFrameWindow::SetupWindow();
}

void TFloatingFrame::SystemMenuSelect(UINT id) {
  if (id < 0xF000)
    PostMessage(WM_COMMAND, WPARAM(id), 0);
  else
    PostMessage(WM_SYSCOMMAND, WPARAM(id), 0);
}
