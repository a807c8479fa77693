// The framework's horizontal slider: a thumb moved along a ruler over a
// range. It moves itself and tells the parent through WM_HSCROLL (code,
// position; lParam the slider) up to SB_ENDSCROLL.
#pragma once

#include "platform/controls/control.h"
#include "platform/user/scroll.h"

class THSlider : public TControl {
 public:
  THSlider(TWindow* parent, int id, int x, int y, int w, int h, TModule* module = nullptr);
  const char* GetClassName() override { return "KalmoSlider"; }

  void SetRange(int min, int max);
  void GetRange(int& min, int& max) const {
    min = Min;
    max = Max;
  }
  // Ticks every ticGap units of the range (0: none); snap keeps positions on them.
  void SetRuler(int ticGap, bool snap = false);
  void SetPosition(int pos);
  int GetPosition() const { return Pos; }
  void Paint(TDC& dc, bool erase, TRect& rect) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 protected:
  int Min = 0, Max = 100, Pos = 0;
  int TicGap = 0;
  bool Snap = false;
  bool Tracking = false;
  int Grab = 0;

  static constexpr int kThumbWidth = 10;
  TRect ThumbRect() const;
  int PositionAt(int x) const;
  void Notify(UINT code);
};
