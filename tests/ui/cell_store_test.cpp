// The cell store and the title strips: line operations with their refusals,
// flags, finding, access outside the store, and the raised title buttons.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "table_fixture.h"

namespace {

using Store = TTable2<std::string>;

// Texts of a store, row by row, "|" between rows.
std::string Texts(const Store& s) {
  std::string out;
  for (int r = 0; r < s.Rows(); ++r) {
    if (r) out += '|';
    for (int c = 0; c < s.Columns(); ++c) out += s.GetCell(c, r).Text.empty() ? "." : s.GetCell(c, r).Text;
  }
  return out;
}

Store Filled(int columns, int rows) {
  Store s(columns, rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) s.GetCell(c, r).Text = std::string(1, char('a' + c)) + char('0' + r);
  return s;
}

TEST(CellStore, NewCellsAreEmptyWithoutFlags) {
  Store s(3, 2);
  s.AppendRow();
  s.AppendColumn();
  s.InsertRow(0);
  s.InsertColumn(1);
  ASSERT_EQ(s.Columns(), 5);
  ASSERT_EQ(s.Rows(), 4);
  for (int r = 0; r < s.Rows(); ++r)
    for (int c = 0; c < s.Columns(); ++c) {
      EXPECT_TRUE(s.GetCell(c, r).Text.empty());
      EXPECT_EQ(s.GetFlags(c, r), 0);
    }
}

TEST(CellStore, LineOperationsKeepTheOtherCellsInOrder) {
  Store s = Filled(3, 2);
  EXPECT_EQ(s.DeleteColumn(0), 1);
  EXPECT_EQ(Texts(s), "b0c0|b1c1");
  s = Filled(2, 2);
  s.SetFlags(1, 1, CELL_MARKED);
  EXPECT_EQ(s.InsertRowCopy(1, 1), 1);
  EXPECT_EQ(Texts(s), "a0b0|a1b1|a1b1");
  EXPECT_EQ(s.GetFlags(1, 1), CELL_MARKED);  // the copy has the flags too
  EXPECT_EQ(s.GetFlags(1, 2), CELL_MARKED);
  s = Filled(2, 2);
  EXPECT_EQ(s.InsertColumn(1), 1);
  EXPECT_EQ(Texts(s), "a0.b0|a1.b1");
  EXPECT_EQ(s.AppendRowCopy(0), 1);
  EXPECT_EQ(Texts(s), "a0.b0|a1.b1|a0.b0");
  EXPECT_EQ(s.DeleteRow(1), 1);
  EXPECT_EQ(Texts(s), "a0.b0|a0.b0");
}

TEST(CellStore, OutOfRangeLineOperationsChangeNothing) {
  Store s = Filled(2, 2);
  const std::string before = Texts(s);
  EXPECT_EQ(s.InsertRow(2), 0);  // the count: appending is AppendRow
  EXPECT_EQ(s.InsertRow(-1), 0);
  EXPECT_EQ(s.InsertColumn(2), 0);
  EXPECT_EQ(s.InsertRowCopy(0, 2), 0);
  EXPECT_EQ(s.InsertRowCopy(2, 0), 0);
  EXPECT_EQ(s.AppendRowCopy(-1), 0);
  EXPECT_EQ(s.DeleteRow(2), 0);
  EXPECT_EQ(s.DeleteColumn(-1), 0);
  EXPECT_EQ(Texts(s), before);
  EXPECT_EQ(s.AppendRow(), 1);
  EXPECT_EQ(s.Rows(), 3);
}

TEST(CellStore, FindFlagsAndAccessOutside) {
  Store s = Filled(3, 2);
  EXPECT_EQ(s.Find("c1"), 5);
  EXPECT_EQ(s.Find("zz"), -1);
  EXPECT_EQ(s.GetHeader(4).Text, "b1");
  s.SetFlags(1, 0, CELL_MARKED | CELL_READONLY);
  EXPECT_EQ(s.TestFlags(1, 0, CELL_READONLY), CELL_READONLY);
  EXPECT_EQ(s.TestFlags(1, 0, CELL_MODIFIED), 0);
  s.ClearFlags(1, 0, CELL_MARKED);
  EXPECT_EQ(s.GetFlags(1, 0), CELL_READONLY);
  EXPECT_THROW(s.GetCell(3, 0), std::out_of_range);
  EXPECT_THROW(s.GetCell(0, -1), std::out_of_range);
  EXPECT_THROW(s.GetHeader(6), std::out_of_range);
  EXPECT_THROW(s.SetFlags(0, 2, CELL_MARKED), std::out_of_range);
  s.Flush();
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_THROW(s.GetCell(0, 0), std::out_of_range);
}

// ---- title strips --------------------------------------------------------------

constexpr COLORREF kBackdrop = RGB(1, 2, 3);

struct Strip {
  std::vector<unsigned> sizes{60, 50, 40};
  TTableHeader header{nullptr, TTableHeader::Top, 20, &sizes, new TFont("MS Sans Serif", -11)};
  Strip() {
    header.Colors = {RGB(255, 0, 0), RGB(192, 192, 192), RGB(0, 0, 255), RGB(255, 255, 255), RGB(0, 0, 0)};
  }
  golden::Image Paint() {
    return Painted(150, 20, kBackdrop, [&](TDC& dc) {
      TRect all(0, 0, 150, 20);
      header.Paint(dc, false, all);
    });
  }
};

std::uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

TEST(TitleStrip, ThicknessZeroDrawsNothing) {
  Strip s;
  s.header.Thickness = 0;
  golden::Image image = s.Paint();
  for (std::uint32_t p : image.pixels) ASSERT_EQ(p, Rgb(kBackdrop));
}

// The top strip's cells run from y = -1 to thickness - 1: the top outline
// lies outside, the highlight on row 0, the shadow and bottom outline on the
// last two rows.
TEST(TitleStrip, CellsAreRaisedButtonsThatFollowTheScrollOffset) {
  Strip s;
  s.header.ScrollOffset = -30;
  golden::Image image = s.Paint();
  const std::uint32_t frame = 0x000000, light = 0xFFFFFF, dark = 0x0000FF, face = 0xC0C0C0;
  const int y = 10;
  // First cell from -30 to 30, the second from 30 to 80.
  EXPECT_EQ(image.At(29, y), frame);
  EXPECT_EQ(image.At(28, y), dark);
  EXPECT_EQ(image.At(30, y), frame);
  EXPECT_EQ(image.At(31, y), light);
  EXPECT_EQ(image.At(78, y), dark);
  EXPECT_EQ(image.At(79, y), frame);
  EXPECT_EQ(image.At(45, 0), light);
  EXPECT_EQ(image.At(45, 17), dark);
  EXPECT_EQ(image.At(45, 18), frame);
  EXPECT_EQ(image.At(45, 19), face);  // below the cells: the face only
  EXPECT_EQ(image.At(35, 5), face);
}

TEST(TitleStrip, TitleShadowLiesOnePixelRightAndDown) {
  Strip s;
  s.sizes = {150};
  s.header.Titles().GetHeader(0).Text = "Hello";
  golden::Image image = s.Paint();
  struct Box {
    int l = 1 << 20, t = 1 << 20, r = -1, b = -1;
    void Add(int x, int y) { l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y); }
  } text, shadow;
  for (int y = 2; y < 16; ++y)
    for (int x = 3; x < 146; ++x) {
      if (image.At(x, y) == 0xFF0000) text.Add(x, y);
      if (image.At(x, y) == 0x0000FF) shadow.Add(x, y);
    }
  ASSERT_GE(text.r, 0);
  ASSERT_GE(shadow.r, 0);
  EXPECT_EQ(shadow.r, text.r + 1);
  EXPECT_EQ(shadow.b, text.b + 1);
  EXPECT_GE(shadow.l, text.l);
  EXPECT_GE(shadow.t, text.t);
  // Centred: as much room on the left as on the right, to a pixel.
  EXPECT_LE(std::abs((text.l - 2) - (147 - shadow.r)), 2);
}

}  // namespace
