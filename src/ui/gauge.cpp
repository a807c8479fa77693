/*
 * Turns a computation's value into a whole percentage for the base gauge and pumps messages
 * between its steps. SetValueAndCheck does both, and its result tells the caller whether to
 * continue. The caller brackets the work with BeginAbortCheck and EndAbortCheck, whose levels the
 * queue counts.
 */
#include "ui/gauge.h"


#include "core/decimal.h"
#include "platform/controls/edit.h"
#include "platform/user/queue.h"

namespace {
constexpr int kStageTextId = 10221;
}

TOGauge::TOGauge(TWindow* parent, int id, const char* captionFormat, bool horizontal, int margin,
                 TModule* module)
    : TGauge(parent, captionFormat ? captionFormat : "%d %%", id, 0, 0, 0, 0, horizontal, margin,
             module),
      Placement(new TControl(parent, id, module)) {}

TOGauge::~TOGauge() { Queue.End(true); }

void TOGauge::FitToControl() {
  if (!Placement || !Placement->GetHandle() || !Handle) return;
  // The placeholder's screen corners are mapped to the parent's client area, which is what
  // MoveWindow expects for a child.
  TRect r = Placement->GetWindowRect();
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ::MapWindowPoints(nullptr, GetParentH(), corners, 2);
  MoveWindow(corners[0].x, corners[0].y, corners[1].x - corners[0].x, corners[1].y - corners[0].y,
             true);
  // Siblings lie in creation order on the layer's screen: the placeholder,
  // made first, would cover the bar. It only marks the place, and keeps its
  // rectangle hidden.
  Placement->ShowWindow(SW_HIDE);
}

void TOGauge::SetRange(double min, double max) {
  Min = min;
  Max = max;
  ShowPercentage();
}

void TOGauge::GetRange(double& min, double& max) const {
  min = Min;
  max = Max;
}

void TOGauge::SetValue(double value) {
  Value = value;
  ShowPercentage();
}

void TOGauge::ShowPercentage() {
  // With range 200 to 800, value 350 gives 150 * 100 / 600 = 25. The test also prevents a division
  // by zero.
  double percent = Max > Min ? (Value - Min) * 100.0 / (Max - Min) : 0.0;
  TGauge::SetValue(core::CutToInt(percent));
}

bool TOGauge::ProcessMessages() {
  if (plat::QuitPending()) {
    Queue.End(true);
    return false;
  }
  bool goOn = Queue.ProcessMessages();
  // Asked again because a message just handled may itself have requested the quit.
  if (plat::QuitPending()) {
    Queue.End(true);
    return false;
  }
  return goOn;
}

bool TOGauge::SetValueAndCheck(double value) {
  SetValue(value);
  return ProcessMessages();
}

void TOGauge::SetStageText(const char* text) {
  HWND dialog = GetParentH();
  if (dialog && ::GetDlgItem(dialog, kStageTextId)) SetDlgItemText(dialog, kStageTextId, text);
}
