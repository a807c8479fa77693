// The gauge: clamped values, repaints only on a change, LED segments and
// the bar colour.
#include <gtest/gtest.h>

#include "platform/controls/gauge.h"
#include "platform/gdi/gdi.h"
#include "platform/user/window_fixture.h"

namespace {

using Gauges = WindowTest;

TEST_F(Gauges, RepaintsOnlyWhenTheValueChanges) {
  TWindow owner(nullptr, "owner");
  owner.Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
  ASSERT_TRUE(owner.Create());
  auto* gauge = new TGauge(&owner, "%d %%", 13111, 5, 5, 200, 20, true, 2);
  ASSERT_TRUE(gauge->Create());
  gauge->SetLed(4, 80);
  gauge->UpdateWindow();
  TRect dirty;
  gauge->SetValue(37);
  EXPECT_TRUE(gauge->GetUpdateRect(dirty));
  gauge->UpdateWindow();
  gauge->SetValue(37);
  EXPECT_FALSE(gauge->GetUpdateRect(dirty));
  // LED segments of 4 pixels, 3 of them drawn, from the margin to 37 %.
  HDC dc = GetDC(*gauge);
  COLORREF bar = GetSysColor(COLOR_HIGHLIGHT), face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(GetPixel(dc, 2, 8), bar);
  EXPECT_EQ(GetPixel(dc, 2 + 3, 8), face);
  EXPECT_EQ(GetPixel(dc, 2 + 4, 8), bar);
  EXPECT_EQ(GetPixel(dc, 150, 8), face);
  // A bar colour of its own repaints the filled part in it.
  gauge->SetColor(TColor(200, 0, 0));
  gauge->UpdateWindow();
  EXPECT_EQ(GetPixel(dc, 2, 8), RGB(200, 0, 0));
  EXPECT_EQ(GetPixel(dc, 2 + 3, 8), face);
  ReleaseDC(*gauge, dc);
  gauge->SetValue(500);
  EXPECT_EQ(gauge->GetValue(), 100);
  gauge->SetRange(0, 50);
  EXPECT_EQ(gauge->GetValue(), 50);
  gauge->SetValue(-3);
  EXPECT_EQ(gauge->GetValue(), 0);
}

}  // namespace
