// Floating frames: small pop-up frames with a tiny caption, dragged by it,
// floating above the frame of the window they were made for. As palettes
// they never take the activation from the main frame.
#pragma once

#include "platform/user/frame.h"

class TFloatingFrame : public TFrameWindow {
 public:
  enum { DefaultCaptionHeight = 70 };  // percent of the normal caption
  TFloatingFrame(TWindow* parent, const char* title, TWindow* client, bool shrinkToClient = false,
                 int captionPercent = DefaultCaptionHeight, bool popupPalette = false,
                 TModule* module = nullptr);
  void SetupWindow() override;
  // An item chosen from the caption's system menu: the frame's own items
  // (ids below 0xF000) arrive as WM_COMMAND, the SC_* ones as WM_SYSCOMMAND.
  void SystemMenuSelect(UINT id);
  int GetCaptionHeight() const { return captionHeight_; }
  bool IsPalette() const { return palette_; }

 private:
  int captionHeight_;
  bool palette_;
};
