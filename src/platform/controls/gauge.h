// The framework's gauge: a bar of a value in a range, drawn by the
// renderer, with its value shown through a printf-style caption ("%d %%")
// or as LED segments. It repaints only when the value changes.
#pragma once

#include <string>

#include "platform/controls/control.h"

class TGauge : public TControl {
 public:
  TGauge(TWindow* parent, const char* captionFormat, int id, int x, int y, int w, int h,
         bool isHorizontal = true, int margin = 1, TModule* module = nullptr);
  const char* GetClassName() override { return "KalmoGauge"; }

  void SetRange(int min, int max);
  void GetRange(int& min, int& max) const {
    min = Min;
    max = Max;
  }
  // Clamped to the range; repaints only when the value changes.
  void SetValue(int value);
  int GetValue() const { return Value; }
  void DeltaValue(int delta) { SetValue(Value + delta); }
  void SetStep(int step) { Step = step; }
  void StepIt() { SetValue(Value + Step); }
  // LED segments: spacing in pixels (0: a solid bar) and thickness in per cent.
  void SetLed(int spacing, int thickPercent = 90);
  void SetColor(TColor colour);
  TColor GetColor() const { return BarColor; }
  void Paint(TDC& dc, bool erase, TRect& rect) override;

 protected:
  std::string Format;
  bool Horizontal;
  int Margin;
  int Min = 0, Max = 100, Value = 0, Step = 10;
  int LedSpacing = 0, LedThick = 90;
  TColor BarColor;
};
