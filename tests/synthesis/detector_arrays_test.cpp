// The array detectors' sampling and layouts, and the optical transformers:
// the ".otd" table, the aperture plane, and the matrix behind a transformer.
#include <gtest/gtest.h>

#include <string>

#include "road_fixture.h"
#include "synthesis/detector_array.h"
#include "synthesis/detector_transformer.h"

namespace {

using road::Pixel;

// Sets a small pixel grid on TheTestImage, runs the array detectors on it and compares layouts and
// sampled images pixel by pixel, then reads ".otd" tables and checks the transformers made from
// them. ApplyScanning does two jobs: with 1 it draws the layout into the matrix, with 0 it
// replaces the image by its samples in place. Each test has its grid set before a detector works
// on it. Transformer extends Arrays with reading a table from a temporary file.
class Arrays : public road::RoadTest {
 protected:
  void Grid(int n, double p) {
    TheTestImage->ImageSize = n;
    TheTestImage->PixelSize = p;
  }
  // Row j of m as digits ("0", "1", or "h" for 0.5).
  static std::string Row(const Mem<float>& m, int j) {
    std::string s;
    for (int i = 0; i < m.rows; ++i) {
      const float v = Pixel(m, i, j);
      s += v == 1 ? '1' : v == 0 ? '0' : v == 0.5f ? 'h' : '?';
    }
    return s;
  }
  static Mem<float> RowIndex(int n) {
    Mem<float> m(n, n);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) Pixel(m, i, j) = float(j);
    return m;
  }
};

TEST_F(Arrays, MatrixElementsLieSymmetricWithWholePixelGaps) {
  Grid(10, 1);
  TDetectorMatrix matrix(nullptr);
  matrix.Setup();
  // The elements are 2 pixels wide here, so a pitch of 3 leaves one empty pixel between them.
  matrix.dY0 = matrix.dZ0 = 3;
  Mem<float> layout;
  matrix.ApplyScanning(layout, 1);
  ASSERT_EQ(layout.rows, 10);
  for (int j : {0, 2, 3, 5, 6, 8, 9}) EXPECT_EQ(Row(layout, j), "1011011011") << j;
  for (int j : {1, 4, 7}) EXPECT_EQ(Row(layout, j), "0000000000") << j;
  // Sampling: every element holds its centre pixel's value (columns 0,
  // 3, 5, 9 for the elements centred at 0.5, 3.5, 6.5, 9.5).
  Mem<float> image(10, 10);
  for (int j = 0; j < 10; ++j)
    for (int i = 0; i < 10; ++i) Pixel(image, i, j) = float(i + 100 * j);
  matrix.ApplyScanning(image, 0);
  // Pixels hold column + 100 * row. Row 2 belongs to elements covering rows 2 and 3, sampled at
  // row 3, so columns 2 and 3 both read 303; gap pixels read 0.
  const float expected[10] = {300, 0, 303, 303, 0, 306, 306, 0, 309, 309};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Pixel(image, i, 2), expected[i]) << i;
}

TEST_F(Arrays, AMatrixPitchBelowItsElementIsWarnedAndBecomesTheElement) {
  Grid(10, 1);
  road::Boxes boxes;
  TDetectorMatrix matrix(nullptr);
  matrix.Setup();
  matrix.Ly = 3;
  matrix.dY0 = 2;
  matrix.dZ0 = 4;
  // The call still returns 1: the pitch is corrected, not refused.
  EXPECT_EQ(matrix.TransferFromControls(), 1);
  ASSERT_EQ(boxes.seen.size(), 1u);
  EXPECT_EQ(boxes.seen[0], "Warning|Gap between elements should be greate or equal 0");
  EXPECT_EQ(matrix.dY0, 3);
  EXPECT_EQ(matrix.dZ0, 4) << "a sound pitch is kept";
}

TEST_F(Arrays, DoubleLineLayoutAndSampling) {
  Grid(16, 1);
  TDetectorSlide slide(nullptr);
  slide.Setup();
  slide.dZ0 = 4;
  Mem<float> layout;
  slide.ApplyScanning(layout, 1);
  // Element k = 0 (even) in rows 7..9 at columns 9..11, k = -1 (odd) in
  // rows 5..7 at columns 5..7; borders facing the other line at half height.
  EXPECT_EQ(Row(layout, 8).substr(9, 3), "h11");
  EXPECT_EQ(Row(layout, 6).substr(5, 3), "11h");
  EXPECT_EQ(Row(layout, 8).substr(0, 9), "000000000");
  EXPECT_EQ(Row(layout, 6).substr(8), "00000000");

  // Image rows start with their own number. With pitch 2, rows 1 and 2 both take row 2's value,
  // and rows 0 and 15 lie in no band; with pitch 4, two empty rows separate bands such as 3 to 4
  // and 7 to 8.
  struct Case {
    float dY0;
    std::vector<int> rows;  // the sampled value of each image row
  } cases[] = {
      {2, {0, 2, 2, 4, 4, 6, 6, 8, 8, 10, 10, 12, 12, 14, 14, 0}},
      {4, {0, 0, 0, 4, 4, 0, 0, 8, 8, 0, 0, 12, 12, 0, 0, 0}},  // rows without signal between the bands
  };
  for (const Case& c : cases) {
    slide.dY0 = c.dY0;
    Mem<float> image = RowIndex(16);
    slide.ApplyScanning(image, 0);
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) ASSERT_EQ(Pixel(image, i, j), float(c.rows[std::size_t(j)])) << c.dY0 << ": " << i << ", " << j;
  }
}

TEST_F(Arrays, SingleLineKeepsItsLinesTogether) {
  Grid(16, 1);
  TDetectorSingleLine line(nullptr);
  line.Setup();
  line.dZ0 = 5;
  line.TransferFromControls();
  EXPECT_EQ(line.dZ0, 0);
  Mem<float> layout;
  line.ApplyScanning(layout, 1);
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i)
      if (i < 7 || i > 9) {
        ASSERT_EQ(Pixel(layout, i, j), 0) << i << ", " << j;
      }
  EXPECT_EQ(Pixel(layout, 8, 8), 1);
}

class Transformer : public Arrays {
 protected:
  void SetUp() override {
    Arrays::SetUp();
    Grid(8, 0.25);  // N p = 2 mm: dF = 0.5
  }
  // Each call overwrites the same file and leaves ReadData's return value in result, so check that
  // before the next Read.
  TDetectorOpticalTransformer Read(const std::string& text) {
    WriteBytes(File("t.otd"), text);
    TDetectorOpticalTransformer t(nullptr);
    t.FileName = File("t.otd");
    result = t.ReadData();
    return t;
  }
  static std::vector<float> Values(const Mem<float>& m) { return std::vector<float>(m.data, m.data + m.rows); }
  int result = 0;
};

TEST_F(Transformer, TheTableIsCutAfterItsLastValue) {
  // Without F the frequencies are multiples of dF, which defaults to 1 / (N p) = 0.5, and a
  // closing row with G = 0 follows the last value: G = 1, 0.5 at dF = 0.1 gives F = 0, 0.1, 0.2.
  // The first text gives its own F and gets no extra row.
  struct Case {
    const char* text;
    std::vector<float> f, g;
    float dF;
  } cases[] = {
      {"dF=0.5;\nF=0,1,2,3;\nG=1,0.8,0.4,0.1;\n", {0, 1, 2, 3}, {1, 0.8f, 0.4f, 0.1f}, 0.5f},
      {"G=1,0.5,0.25;\r\n", {0, 0.5f, 1, 1.5f}, {1, 0.5f, 0.25f, 0}, 0.5f},
      {"dF=0.1; G=1,0.5;", {0, 0.1f, 0.2f}, {1, 0.5f, 0}, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TDetectorOpticalTransformer t = Read(c.text);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(Values(t.FTable), c.f);
    EXPECT_EQ(Values(t.GTable), c.g);
    EXPECT_FLOAT_EQ(t.dF, c.dF);
  }
}

TEST_F(Transformer, UnreadableEmptyAndOverlongFiles) {
  TDetectorOpticalTransformer missing(nullptr);
  missing.FileName = File("none.otd");
  EXPECT_EQ(missing.ReadData(), 0);
  Read("F=1,2,3; G=0,0,0;");
  EXPECT_EQ(result, 0) << "no non-zero G";
  std::string text;
  // Row k has F = k, so the last row kept shows where the table was cut: 999 is the 1000th row.
  for (int k = 0; k < 1200; ++k) text += "F(" + std::to_string(k) + ")=" + std::to_string(k) + "; G(" + std::to_string(k) + ")=1;\n";
  TDetectorOpticalTransformer t = Read(text);
  ASSERT_EQ(result, 1);
  ASSERT_EQ(t.FTable.rows, OtdCapacity);
  EXPECT_EQ(t.FTable.data[OtdCapacity - 1], 999);
}

TEST_F(Transformer, BelowTheFirstFrequencyTheFirstValueHolds) {
  TDetectorOpticalTransformer t = Read("F=1,2,3; G=0.5,0.4,0.3;");
  ASSERT_EQ(result, 1);
  EXPECT_FLOAT_EQ(t.Response(0), 0.5f);
  EXPECT_FLOAT_EQ(t.Response(1.5f), 0.45f);
  // At the last frequency the response is already 0, although the table has 0.3 there.
  EXPECT_FLOAT_EQ(t.Response(3), 0);
}

// A transformer that passes every frequency of the grid: its plane is a
// single peak at the centre, and the matrix behind it is the matrix alone.
TEST_F(Transformer, APerfectTransformerIsAPointAndLeavesTheMatrixAsItIs) {
  Grid(16, 0.25);
  // The grid's highest frequency along an axis is 1 / (2 * 0.25) = 2, far below the table's end at
  // 100, so G is 1 over the whole grid.
  TDetectorOpticalTransformer t = Read("F=0,100; G=1,1;");
  ASSERT_EQ(t.Compute(), 1);
  const Mem<float> plane = road::Read(t.Planes.data[0]);
  for (int j = 0; j < 16; ++j)
    for (int i = 0; i < 16; ++i) ASSERT_NEAR(Pixel(plane, i, j), i == 8 && j == 8 ? 1.0 : 0.0, 1e-5) << i << ", " << j;

  TDetectorMatrix matrix(nullptr);
  matrix.Setup();
  matrix.Lz = matrix.dZ0 = 1.0f;
  TDetectorMatrixTransformer both(nullptr, &matrix, &t);
  // This also fills the matrix's own planes, which are read below without a Compute call on
  // matrix.
  ASSERT_EQ(both.Compute(), 1);
  const Mem<float> combined = road::Read(both.Planes.data[0]), alone = road::Read(matrix.Planes.data[0]);
  EXPECT_EQ(Pixel(alone, 8, 8), 1);
  for (int k = 0; k < 256; ++k) ASSERT_NEAR(combined.data[k], alone.data[k], 1e-5) << k;
}

}  // namespace
