// What the scanner's track window and the transformer's "View" draw: the
// world window and the curves with their colours.
#include <gtest/gtest.h>

#include "synthesis/curve_graphs.h"

namespace {

// Feeds small hand-made tables to ScannerTrackGraph and TransformerGraph and compares the returned
// window limits, colours and points with worked values. Column builds the n x 1 tables of F and G;
// the scanner's tracks are filled in place.
Mem<float> Column(std::initializer_list<float> values) {
  Mem<float> m(int(values.size()), 1);
  int k = 0;
  for (float v : values) m.data[k++] = v;
  return m;
}

TEST(ScannerTrackGraph, TheScanCoordinateIsRedTheOtherGreenOverTime) {
  TScannerParameters s;
  s.Period = 2;
  s.TimeStep = 0.5;
  s.TrackY = Mem<double>(5, 1);
  s.TrackZ = Mem<double>(5, 1);
  for (int k = 0; k < 5; ++k) s.TrackY.data[k] = k, s.TrackZ.data[k] = -k;
  for (int yscanning : {1, 0}) {
    SCOPED_TRACE(yscanning);
    s.Yscanning = yscanning;
    const TCurveGraph g = ScannerTrackGraph(s, 2, -1, 3);
    EXPECT_EQ(g.XMin, 0);
    EXPECT_DOUBLE_EQ(g.XMax, 2.1);
    EXPECT_EQ(g.YMin, -1);
    EXPECT_EQ(g.YMax, 3);
    ASSERT_EQ(g.Curves.size(), 2u);
    EXPECT_EQ(g.Curves[0].Colour, 0x0000FFu);
    EXPECT_EQ(g.Curves[1].Colour, 0x00FF00u);
    // TrackY is k and TrackZ is -k, so the sign tells which track became the red curve: TrackY
    // with Yscanning 1, TrackZ with 0.
    const double sign = yscanning ? 1 : -1;
    EXPECT_EQ(g.Curves[0].x, (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(g.Curves[0].y, (std::vector<double>{0, sign, 2 * sign}));
    EXPECT_EQ(g.Curves[1].y, (std::vector<double>{0, -sign, -2 * sign}));
  }
}

TEST(TransformerGraph, GOverFWithAMarginAndNeverAnEmptyWindow) {
  // xmax is 1.1 times the largest F (3 gives 3.3), or 1 if no F is above 0. The margin in y is 5
  // percent of G's range, 0.05 * 0.9 = 0.045, or of the value itself when G is flat, 0.05 * 0.5 =
  // 0.025.
  struct Case {
    const char* what;
    Mem<float> f, g;
    double xmax, ymin, ymax;
  } cases[] = {
      {"the table of four rows", Column({0, 1, 2, 3}), Column({1, 0.8f, 0.4f, 0.1f}), 3.3, 0.1 - 0.045, 1 + 0.045},
      {"flat G", Column({0, 1, 2}), Column({0.5f, 0.5f, 0.5f}), 2.2, 0.5 - 0.025, 0.5 + 0.025},
      {"F never above 0", Column({0, 0}), Column({1, 0}), 1, -0.05, 1.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TCurveGraph g = TransformerGraph(c.f, c.g);
    EXPECT_EQ(g.XMin, 0);
    EXPECT_NEAR(g.XMax, c.xmax, 1e-6);
    EXPECT_NEAR(g.YMin, c.ymin, 1e-6);
    EXPECT_NEAR(g.YMax, c.ymax, 1e-6);
    ASSERT_EQ(g.Curves.size(), 1u);
    EXPECT_EQ(g.Curves[0].Colour, 0x00FFFFu);
    ASSERT_EQ(g.Curves[0].x.size(), std::size_t(c.f.rows));
    for (int k = 0; k < c.f.rows; ++k) {
      EXPECT_EQ(g.Curves[0].x[k], c.f.data[k]);
      EXPECT_EQ(g.Curves[0].y[k], c.g.data[k]);
    }
  }
}

}  // namespace
