// TBtn: a push button of a dialog template drawn from three bitmaps
// (normal, pressed, disabled), optionally a toggle and optionally hit only
// inside a polygon; it tells its parent of presses, releases and hovering
// by three messages.
#pragma once

#include "platform/controls/button.h"

// Sent to the parent with the button's id in wParam.
enum : UINT {
  WM_BTN_RELEASED = WM_USER + 13,
  WM_BTN_PRESSED = WM_USER + 14,
  WM_BTN_HOVERED = WM_USER + 15
};

class TBtn : public TButton {
 public:
  // The polygon (client coordinates) is not copied; a module given becomes
  // the one every bitmap button loads its pictures from.
  TBtn(TWindow* parent, int resourceId, const POINT* polygon = nullptr, int pointCount = 0,
       TModule* module = nullptr);
  ~TBtn() override;

  // After the control exists. Bitmaps base, base + 1, base + 2 (base 0:
  // the control id + 1000 ...). Style 1: one picture; style 2: the disabled
  // state shows the normal picture.
  void SetBitmaps(bool toggle, int style, int baseId);
  // 0 up, 1 down, -1 disabled.
  void SetState(int state);
  int GetState() const { return State; }

  // The control id last reported as hovered by any bitmap button (-1: none).
  static int LastHoveredId();
  static void ResetHovered();

 protected:
  void EvLButtonDown(UINT modKeys, const TPoint& point);
  void EvLButtonUp(UINT modKeys, const TPoint& point);
  void EvLButtonDblClk(UINT modKeys, const TPoint& point);
  void EvMouseMove(UINT modKeys, const TPoint& point);
  void EvPaint();

  int NormalId = 0, PressedId = 0, DisabledId = 0;
  HBITMAP Normal = nullptr, Pressed = nullptr, Disabled = nullptr;
  BITMAP Picture{};
  RECT Client{0, 0, 0, 0};
  int State = 0;
  int Toggle = 0;
  int Style = 0;
  int Captured = 0;
  const POINT* Polygon;
  int PointCount;
  HRGN HitRegion = nullptr;

 private:
  bool Hits(const TPoint& point) const;
  void Draw();
  void Release(const TPoint& point);
  void Tell(UINT message);
  void FreePictures();

  DECLARE_RESPONSE_TABLE(TBtn);
};
