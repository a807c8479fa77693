/*
 * Resizes the folder window for the lifetime of one object and prepares the gauge; the destructor
 * restores the size, so scope decides how long the area shows.
 */
#include "synthesis/ui/progress_area.h"

#include "platform/user/dlgitem.h"
#include "ui/gauge.h"

namespace {
constexpr int IDC_SHADE = 15001;
}

TProgressArea::TProgressArea(HWND folder, TOGauge* gauge, TColor colour, TEdge edge) : folder_(folder) {
  if (gauge) {
    gauge->SetColor(colour);
    gauge->SetLed(0, 90);
    gauge->SetValue(0);
  }
  HWND shade = folder_ ? ::GetDlgItem(folder_, IDC_SHADE) : nullptr;
  if (!shade) return;
  ::GetWindowRect(folder_, &saved_);
  RECT r;
  ::GetWindowRect(shade, &r);
  resized_ = true;
  // Both rectangles are in screen coordinates, so an edge at 500 and a window top at 100 give a
  // height of 400.
  const int bottom = edge == ShadeTop ? r.top : r.bottom;
  ::SetWindowPos(folder_, nullptr, 0, 0, saved_.right - saved_.left, bottom - saved_.top, SWP_NOMOVE | SWP_NOZORDER);
}

TProgressArea::~TProgressArea() {
  // Only the size is restored; a folder moved meanwhile stays where it is.
  if (resized_)
    ::SetWindowPos(folder_, nullptr, 0, 0, saved_.right - saved_.left, saved_.bottom - saved_.top,
                   SWP_NOMOVE | SWP_NOZORDER);
}
