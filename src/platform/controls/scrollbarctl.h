// Scroll-bar controls of the "SCROLLBAR" class (SBS_HORZ, SBS_VERT): range,
// position and page, arrows, page areas and the thumb. A bar with a
// TScrollBar object moves itself by its line and page steps; the parent
// hears each code as a notification (id, code) when its table has an entry
// for the bar, otherwise as WM_HSCROLL / WM_VSCROLL with the bar's handle.
#pragma once

#include "platform/controls/control.h"
#include "platform/user/scroll.h"

enum : DWORD { SBS_HORZ = 0x0000, SBS_VERT = 0x0001 };

class TScrollBar : public TControl {
 public:
  TScrollBar(TWindow* parent, int id, int x, int y, int w, int h, bool isHScrollBar,
             TModule* module = nullptr);
  TScrollBar(TWindow* parent, int resourceId, TModule* module = nullptr)
      : TControl(parent, resourceId, module) {}
  const char* GetClassName() override { return "SCROLLBAR"; }

  void SetRange(int min, int max) { ::SendMessage(Handle, SBM_SETRANGEREDRAW, WPARAM(min), LPARAM(max)); }
  void GetRange(int& min, int& max) const {
    ::SendMessage(Handle, SBM_GETRANGE, WPARAM(&min), LPARAM(&max));
  }
  int GetPosition() const { return int(::SendMessage(Handle, SBM_GETPOS, 0, 0)); }
  void SetPosition(int pos) { ::SendMessage(Handle, SBM_SETPOS, WPARAM(pos), TRUE); }
  // Moves by the code's step (line, page, thumb, ends); SB_ENDSCROLL keeps it.
  virtual void Scrolled(UINT code, int thumb);

  int LineMagnitude = 1;
  int PageMagnitude = 10;
};

namespace plat::ctl {
LRESULT ScrollBarProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
}
