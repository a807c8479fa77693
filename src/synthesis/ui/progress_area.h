// The image-synthesis folder's progress area while a long image loop runs:
// the folder's window resized to an edge of its shade control (15001), which
// uncovers the gauge, and the gauge's bar in the loop's colour, solid, from 0.
// The folder's rectangle comes back at the end.
#pragma once

#include "platform/gdi/gdiclasses.h"
#include "platform/system/win32types.h"

class TOGauge;

class TProgressArea {
 public:
  enum TEdge { ShadeTop, ShadeBottom };

  // A null folder or gauge leaves that part alone.
  TProgressArea(HWND folder, TOGauge* gauge, TColor colour, TEdge edge);
  ~TProgressArea();
  TProgressArea(const TProgressArea&) = delete;
  TProgressArea& operator=(const TProgressArea&) = delete;

 private:
  HWND folder_;
  RECT saved_{0, 0, 0, 0};
  bool resized_ = false;
};
