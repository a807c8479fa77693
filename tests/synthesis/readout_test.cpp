// The read-outs' arithmetic: chromaticity, the chart's gamut and the pixel
// under the cursor.
#include <gtest/gtest.h>

#include "synthesis/readout.h"

namespace {

TEST(Readout, GreyLandsAtTheWhitePoint) {
  for (int v : {1, 128, 255}) {
    double x = 0, y = 0;
    ASSERT_TRUE(Chromaticity(v, v, v, x, y));
    EXPECT_NEAR(x, 0.333, 0.001) << v;
    EXPECT_NEAR(y, 0.333, 0.001) << v;
  }
  double x = 0, y = 0;
  EXPECT_FALSE(Chromaticity(0, 0, 0, x, y));
}

TEST(Readout, ChartShowsThePrimariesAndNothingOutsideTheGamut) {
  int r, g, b;
  double x, y;
  ASSERT_TRUE(Chromaticity(255, 0, 0, x, y));
  ASSERT_TRUE(ChartColor(x, y, r, g, b));
  EXPECT_EQ(r, 255);
  EXPECT_LT(g + b, 20);
  EXPECT_FALSE(ChartColor(0.05, 0.8, r, g, b));  // beyond the green primary
  EXPECT_FALSE(ChartColor(0.8, 0.0, r, g, b));
}

TEST(Readout, ClientPointMapsIntoTheZoomedView) {
  struct Case {
    int cx, cy, viewLeft, viewTop, vw, column, row;
  } cases[] = {
      {0, 0, 0, 0, 256, 0, 0},
      {255, 100, 0, 0, 256, 255, 100},
      {101, 51, 64, 32, 128, 64 + 50, 32 + 25},  // zoom x 2: two client pixels per image pixel
  };
  for (const Case& c : cases) {
    int column = -1, row = -1;
    ClientToImagePixel(c.cx, c.cy, 256, 256, c.viewLeft, c.viewTop, c.vw, c.vw, column, row);
    EXPECT_EQ(column, c.column) << c.cx;
    EXPECT_EQ(row, c.row) << c.cy;
  }
}

}  // namespace
