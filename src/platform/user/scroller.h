// TScroller: scrolls a window's view in units, with line and page steps, the
// window's scroll bars, and the paint DC's origin at minus the position.
#pragma once

#include "platform/gdi/gdiclasses.h"
#include "platform/user/scroll.h"

class TWindow;

class TScroller {
 public:
  TScroller(TWindow* window, int xUnit, int yUnit, long xRange, long yRange);
  virtual ~TScroller() = default;

  virtual void SetUnits(int xUnit, int yUnit);
  virtual void SetRange(long xRange, long yRange);
  // Page steps from the client size; bar ranges follow.
  virtual void SetPageSize();
  virtual void SetSBarRange();
  // Moves the view to position (x, y), clamped to the ranges; moves the
  // pixels and repaints what was uncovered.
  virtual void ScrollTo(long x, long y);
  void ScrollBy(long dx, long dy) { ScrollTo(XPos + dx, YPos + dy); }
  virtual void HScroll(UINT code, int thumb);
  virtual void VScroll(UINT code, int thumb);
  // Sets the paint DC's origin at minus the scroll position and moves the
  // paint rectangle into the view's coordinates.
  virtual void BeginView(TDC& dc, TRect& rect);
  virtual void EndView() {}

  TWindow* Window;
  long XPos = 0, YPos = 0;
  long XRange, YRange;
  int XUnit, YUnit;
  long XLine = 1, YLine = 1;
  long XPage = 1, YPage = 1;
  bool AutoOrg = true;
  bool TrackMode = true;
  bool HasHSBar = true, HasVSBar = true;

 private:
  long Step(UINT code, int thumb, long pos, long line, long page, long range) const;
  bool settingBars_ = false;
};
