/*
 * Draws a value within a range as a bar, either solid with an optional caption or split into LED
 * segments. The setters store clamped settings and invalidate the window once it exists; Paint
 * then works out the filled length afresh from Min, Max and Value. Settings made before the window
 * is created are therefore just kept for the first paint.
 */
#include "platform/controls/gauge.h"

#include <algorithm>
#include <cstdio>

#include "platform/gdi/gdi.h"

// The caption is a printf format that receives Value as its one int argument, so it must not ask
// for more or for another type. Null selects the default, which shows 50 as "50 %".
TGauge::TGauge(TWindow* parent, const char* captionFormat, int id, int x, int y, int w, int h,
               bool isHorizontal, int margin, TModule* module)
    : TControl(parent, id, nullptr, x, y, w, h, module),
      Format(captionFormat ? captionFormat : "%d %%"),
      Horizontal(isHorizontal),
      Margin(std::max(0, margin)),
      BarColor(GetSysColor(COLOR_HIGHLIGHT)) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_BORDER;
  SetBkgndColor(TColor(GetSysColor(COLOR_BTNFACE)));
}

void TGauge::SetRange(int min, int max) {
  Min = min;
  // A max below min is raised to min, because std::clamp requires ordered bounds.
  Max = std::max(min, max);
  int v = std::clamp(Value, Min, Max);
  Value = v;
  if (Handle) Invalidate();
}

void TGauge::SetValue(int value) {
  value = std::clamp(value, Min, Max);
  if (value == Value) return;
  Value = value;
  if (Handle) Invalidate();
}

void TGauge::SetLed(int spacing, int thickPercent) {
  LedSpacing = std::max(0, spacing);
  LedThick = std::clamp(thickPercent, 1, 100);
  if (Handle) Invalidate();
}

void TGauge::SetColor(TColor colour) {
  BarColor = colour;
  if (Handle) Invalidate();
}

void TGauge::Paint(TDC& dc, bool, TRect&) {
  TRect r = GetClientRect();
  HDC h = dc;
  RECT inner{r.left + Margin, r.top + Margin, r.right - Margin, r.bottom - Margin};
  int extent = Horizontal ? inner.right - inner.left : inner.bottom - inner.top;
  int span = Max - Min;
  // The product is taken in 64 bits so a wide range cannot overflow it. An extent of 200 with
  // value 25 in 0 to 100 fills 50 pixels; an empty range fills none.
  int filled = span > 0 ? int(std::int64_t(extent) * (Value - Min) / span) : 0;
  HBRUSH bar = CreateSolidBrush(BarColor);
  if (LedSpacing > 0) {
    // Segments of one spacing each, drawn thickPercent thick, only where filled.
    for (int at = 0; at + LedSpacing <= filled; at += LedSpacing) {
      // Spacing 10 at 90 per cent gives 9 pixels and a gap of 1. A filled length of 25 shows two
      // segments, since the third would need 30.
      int thick = std::max(1, LedSpacing * LedThick / 100);
      RECT seg = Horizontal ? RECT{inner.left + at, inner.top, inner.left + at + thick, inner.bottom}
                            : RECT{inner.left, inner.bottom - at - thick, inner.right, inner.bottom - at};
      FillRect(h, &seg, bar);
    }
  } else {
    RECT fill = Horizontal ? RECT{inner.left, inner.top, inner.left + filled, inner.bottom}
                           : RECT{inner.left, inner.bottom - filled, inner.right, inner.bottom};
    FillRect(h, &fill, bar);
    if (Horizontal && !Format.empty()) {
      char text[64];
      std::snprintf(text, sizeof text, Format.c_str(), Value);
      SetBkMode(h, TRANSPARENT);
      SetTextColor(h, GetSysColor(COLOR_BTNTEXT));
      HGDIOBJ old = SelectObject(h, plat::ctl::FontOf(Handle));
      DrawText(h, text, -1, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      SelectObject(h, old);
    }
  }
  DeleteObject(bar);
}
