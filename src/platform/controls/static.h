// Static controls: texts with alignment, filled and framed rectangles,
// etched lines, and the "BorShade" line or frame.
#pragma once

#include "platform/controls/control.h"

enum : DWORD {
  SS_LEFT = 0x00, SS_CENTER = 0x01, SS_RIGHT = 0x02, SS_ICON = 0x03, SS_BLACKRECT = 0x04,
  SS_GRAYRECT = 0x05, SS_WHITERECT = 0x06, SS_BLACKFRAME = 0x07, SS_GRAYFRAME = 0x08,
  SS_WHITEFRAME = 0x09, SS_SIMPLE = 0x0B, SS_LEFTNOWORDWRAP = 0x0C, SS_ETCHEDHORZ = 0x10,
  SS_ETCHEDVERT = 0x11, SS_ETCHEDFRAME = 0x12, SS_TYPEMASK = 0x1F, SS_NOPREFIX = 0x80,
  SS_NOTIFY = 0x100, SS_CENTERIMAGE = 0x200, SS_SUNKEN = 0x1000
};
enum : UINT { STN_CLICKED = 0, STN_DBLCLK = 1 };

class TStatic : public TControl {
 public:
  TStatic(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
          TModule* module = nullptr);
  TStatic(TWindow* parent, int resourceId, TModule* module = nullptr)
      : TControl(parent, resourceId, module) {}
  const char* GetClassName() override { return "STATIC"; }
  void SetText(const char* text) { SetWindowText(text); }
  int GetText(char* out, int size) const { return GetWindowText(out, size); }
};

namespace plat::ctl {
LRESULT StaticProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
// "BorShade": style 2 a horizontal etched line, any other an etched frame.
LRESULT ShadeProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
// An etched (grey over white) frame or line inside r.
void Etch(HDC dc, RECT r, bool horizontalOnly);
}  // namespace plat::ctl
