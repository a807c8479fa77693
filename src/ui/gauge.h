// TOGauge: the progress bar of a long computation run on the GUI thread. One
// call moves the bar, handles the waiting messages (repaints, clicks, Esc)
// and tells the computation whether to go on.
#pragma once

#include "core/msgqueue.h"
#include "core/progress.h"
#include "platform/controls/gauge.h"

class TOGauge : public TGauge, public ProgressGauge {
 public:
  // Covers the dialog control with the same id (a frame or static of the
  // template that marks the place); captionFormat null means "%d %%".
  TOGauge(TWindow* parent, int id, const char* captionFormat = nullptr, bool horizontal = true,
          int margin = 1, TModule* module = nullptr);
  ~TOGauge() override;

  // Moves the bar over the placement control and repaints it.
  void FitToControl();

  // The bar shows (value - min) * 100 / (max - min) per cent, cut toward
  // zero; 0 when max <= min.
  void SetRange(double min, double max) override;
  void GetRange(double& min, double& max) const override;
  void SetValue(double value);
  double GetValue() const { return Value; }

  void BeginAbortCheck() override { Queue.Begin(); }
  void EndAbortCheck(bool all = true) override { Queue.End(all); }
  int AbortLevels() const { return Queue.Count(); }
  // False when no check is active, after Esc, and once the program is asked
  // to quit (which ends every level).
  bool ProcessMessages() override;
  bool SetValueAndCheck(double value) override;
  // Sets item 10221 of the gauge's dialog, when there is one.
  void SetStageText(const char* text) override;

 protected:
  TMessageQueue Queue;
  TControl* Placement;
  double Min = 0.0;
  double Max = 100.0;
  double Value = 0.0;

 private:
  void ShowPercentage();
};
