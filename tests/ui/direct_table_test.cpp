// The typed table: bindings of every type, layout, conversions both ways,
// the line commands and their pop-up menu, and the mended faults.
#include <cstring>
#include <string>

#include "table_fixture.h"

namespace {

// Checks a table that binds C++ arrays to the columns or rows of a text grid. The tests bind
// arrays with AddValue, size the parts with BuildTable, copy values into cell texts with
// ValuesToCells and back with CellsToValues, then compare texts, arrays, widths or painted
// pictures. The arrays belong to the test or its fixture and must be alive whenever values are
// copied. The line-command tests share two eight-element arrays and read a column back as
// comma-joined text, so a row that moved shows in one string.
class DirectTables : public TableTest {};

// The table of the goldens: row numbers as row titles, a radius, a
// thickness, a glass name (read-only) and an integer column.
struct Lens {
  int number[5] = {1, 2, 3, 4, 5};
  double radius[5] = {10.5, -22.25, 0, 41, 100};
  double thickness[5] = {2, 5.5, 3, 1.25, 0};
  STRING glass[5] = {"BK7", "F2", "", "SF11", "BAK4"};
  int count[5] = {1, 2, 3, 4, 5};
};

TWinDirectTable* BuildLensTable(TableTest& t, Lens& lens) {
  auto* table = t.Make<TWinDirectTable>(4, 5, TT_BY_COLUMNS);
  // Index -1 binds the array to the row titles instead of a data column, so the other four
  // bindings fill columns 0 to 3.
  table->AddValue(-1, nullptr, lens.number, 5, TT_INT, "%3d", 0);
  table->AddValue(0, "Radius", lens.radius, 5, TT_DOUBLE, "%10.4f", 0);
  table->AddValue(1, "Thickness", lens.thickness, 5, TT_DOUBLE, "%g", 0);
  table->AddValue(2, "Glass", lens.glass, 5, TT_STRING, "%16s", 0);
  table->AddValue(3, "N", lens.count, 5, TT_INT, "%d", 0);
  table->BuildTable(0, 0);
  table->ValuesToCells();
  return table;
}

// The table's parts painted into one memory DC at their places: the corner
// box, the strips and the grid (the grid's own picture of the cell under the
// editor; the composed screen adds the editor and the scroll bars).
void PaintParts(TTableWindow* t, HDC dc) {
  // Paints one child where it lies in the table: its corner is mapped to table coordinates and the
  // viewport is moved back by the scroll offset. With a corner at 21 and a scroll of 30, logical x
  // 30 lands at 21 - 30 + 30 = 21, the child's left edge.
  auto place = [&](TWindow* w, TPoint scroll) {
    TRect r = w->GetClientRect();
    TPoint corner(0, 0);
    ::MapWindowPoints(w->GetHandle(), t->GetHandle(), &corner, 1);
    SaveDC(dc);
    // The clip comes before the viewport shift because IntersectClipRect takes logical
    // coordinates; set afterwards, it would move with the origin.
    IntersectClipRect(dc, corner.x, corner.y, corner.x + r.Width(), corner.y + r.Height());
    SetViewportOrgEx(dc, corner.x - scroll.x, corner.y - scroll.y, nullptr);
    TDC wrapped(dc);
    TRect all(scroll.x, scroll.y, scroll.x + r.Width(), scroll.y + r.Height());
    w->Paint(wrapped, false, all);
    // Drops the clip and the shifted origin, so the next child starts from the same DC state.
    RestoreDC(dc, -1);
  };
  TDC wrapped(dc);
  TRect all = t->GetClientRect();
  t->Paint(wrapped, false, all);
  // The strips get no shift from here, since they keep their own ScrollOffset; the grid is painted
  // in scrolled coordinates and needs the scroller's position.
  place(t->GetTopStrip(), TPoint());
  place(t->GetSideStrip(), TPoint());
  TScroller* s = t->GetGrid()->GetScroller();
  place(t->GetGrid(), TPoint(int(s->XPos), int(s->YPos)));
}

TWinDirectTable* GoldenTable(TableTest& test, Lens& lens) {
  TWinDirectTable* table = BuildLensTable(test, lens);
  table->SetCornerCaption("No");
  table->GetGrid()->SetGridColor(RGB(128, 128, 128));
  // The read-only column 2 crosses the marked row 3, so the picture shows both alone and together,
  // while the current cell (1, 1) lies outside them.
  table->GetGrid()->SetColumnReadOnly(2, 1);
  table->AddMarkedRow(3);
  table->SetMarkedRowColors(RGB(255, 255, 255), RGB(0, 0, 128));
  table->GetGrid()->SetCurrentCell(1, 1);
  table->Redraw();
  TableTest::Drain();
  return table;
}

TEST_F(DirectTables, GoldenPictures) {
  Lens lens;
  TWinDirectTable* table = GoldenTable(*this, lens);
  for (const char* name : {"typed_table", "typed_table_scrolled"}) {
    // Both pictures use the same table, so the unscrolled one has to come first.
    if (std::string(name) == "typed_table_scrolled") {
      table->GetGrid()->GetScroller()->ScrollTo(30, 0);
      Drain();
      // The header strip must follow the grid by the same 30 pixels to the left, or titles and
      // columns would part in the second picture.
      ASSERT_EQ(table->GetTopStrip()->ScrollOffset, -30);
    }
    TRect client = table->GetClientRect();
    Painted(client.Width(), client.Height(), GetSysColor(COLOR_WINDOW), [&](TDC& dc) {
      golden::TextBoxes boxes(dc);
      PaintParts(table, dc);
      EXPECT_GOLDEN(golden::FromDC(dc), name, boxes);
    });
  }
}

TEST_F(DirectTables, LayoutAtNinetySixPixelsPerInch) {
  int number[3] = {1, 2, 3};
  double radius[3] = {}, thickness[3] = {};
  auto* table = Make<TWinDirectTable>(2, 3, TT_BY_COLUMNS);
  // The widths expected below share out exactly these 300 pixels, so with another client width
  // they would mean nothing and the test ends here.
  ASSERT_EQ(table->GetClientRect().Width(), 300);
  table->AddValue(-1, nullptr, number, 3, TT_INT, "%3d", 0);
  table->AddValue(0, "Radius", radius, 3, TT_DOUBLE, "%10.4f", 0);
  table->AddValue(1, "Thickness, mm", thickness, 3, TT_DOUBLE, "%g", 0);
  TWinTableEdit* grid = table->GetGrid();
  table->BuildTable(0, 0);
  EXPECT_EQ(table->GetHeaderHeight(), 21);
  EXPECT_EQ(grid->RowHeights(), (std::vector<unsigned>{21, 21, 21}));
  // The row titles take three characters of 7 pixels from "%3d": 3 * 7 = 21.
  EXPECT_EQ(table->GetSideWidth(), 21);
  // 21 + 70 + 91 leaves 118 of the 300 pixels: 59 to each data column.
  EXPECT_EQ(table->GetBinding(1).width, 70 + 59);
  // Binding 0 is the row titles, so the data columns are bindings 1 and 2. This one is as wide as
  // its 13-character title, 13 * 7 = 91, which beats the 70 pixels that "%g" gets.
  EXPECT_EQ(table->GetBinding(2).width, 91 + 59);
  EXPECT_EQ(grid->ColumnWidths(), (std::vector<unsigned>{129, 150}));
  EXPECT_EQ(grid->GetScroller()->YLine, 21);
  EXPECT_EQ(table->GetTopStrip()->Colors.text, RGB(0, 0, 128));
  LOGFONT log{};
  table->GetTopStrip()->GetFont()->GetObject(log);
  EXPECT_STREQ(log.lfFaceName, "Arial");
  // A negative lfHeight asks for a character height of 11 pixels rather than a cell height.
  EXPECT_EQ(log.lfHeight, -11);
}

TEST_F(DirectTables, LayoutByRowsAndWithoutAnOrientation) {
  double height[5] = {}, slope[5] = {};
  auto* table = Make<TWinDirectTable>(5, 2, TT_BY_ROWS);
  table->AddValue(0, "Height", height, 5, TT_DOUBLE, "%8.3f", 0);
  table->AddValue(1, "Slope, deg", slope, 5, TT_DOUBLE, "%5.1f", 0);
  table->BuildTable(0, 0);
  EXPECT_EQ(table->GetSideWidth(), 70);  // "Slope, deg" in 7-pixel characters
  // By rows, both bindings share every column, so the wider format decides: 8 * 7 = 56 for "%8.3f"
  // against 5 * 7 = 35 for "%5.1f".
  EXPECT_EQ(table->GetGrid()->ColumnWidths(), (std::vector<unsigned>(5, 56)));
  EXPECT_EQ(table->GetSideTitle(1), "Slope, deg");

  // An orientation of 0 is neither rows nor columns; BuildTable reports it in a message box, which
  // the fixture collects in boxes.
  auto* odd = Make<TWinDirectTable>(2, 2, 0);
  odd->BuildTable(0, 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Type of table must by defined!");
  EXPECT_EQ(boxes[0].caption, "Warning");
  EXPECT_EQ(boxes[0].flags & MB_ICONMASK, UINT(MB_ICONHAND));
  EXPECT_EQ(odd->GetHeaderHeight(), 21);  // set before the warning
}

TEST_F(DirectTables, ValuesBecomeTextsAndComeBack) {
  unsigned char level[4] = {200, 0, 7, 9};
  short offset[4] = {-5, 0, 3, 4};
  float scale[4] = {1.5f, 0, 2, 3};
  STRING name[4] = {"  left", "right  ", "", "x"};
  int row[4] = {10, 20, 30, 40};
  auto* table = Make<TWinDirectTable>(4, 4, TT_BY_COLUMNS);
  table->AddValue(-1, nullptr, row, 4, TT_INT, "%d", 0);
  table->AddValue(0, "Level", level, 4, TT_CHAR, "%d", 0);
  table->AddValue(1, "Offset", offset, 4, TT_SHORT, "%5d", 0);
  table->AddValue(2, "Scale", scale, 4, TT_FLOAT, "%8.3f", 0);
  table->AddValue(3, "Name", name, 4, TT_STRING, "%s", 0);
  // The binding is found by its array's address. Element 2 loses its permission, so its value 3 is
  // neither shown nor overwritten.
  table->SetPermission(offset, 2, 0);
  table->SetShowZeros(0);
  table->ValuesToCells();
  TWinTableEdit* grid = table->GetGrid();
  EXPECT_EQ(grid->GetCellText(0, 0), "200");
  EXPECT_EQ(grid->GetCellText(0, 1), "");  // a zero, not shown
  EXPECT_EQ(grid->GetCellText(1, 0), "-5");
  EXPECT_EQ(grid->GetCellText(1, 2), "");  // no permission
  // "%8.3f" pads 1.5 to "   1.500"; the cell holds the text without the leading blanks.
  EXPECT_EQ(grid->GetCellText(2, 0), "1.500");
  EXPECT_EQ(grid->GetCellText(2, 1), "");
  EXPECT_EQ(grid->GetCellText(3, 0), "left");
  EXPECT_EQ(grid->GetCellText(3, 1), "right");
  EXPECT_EQ(table->GetSideTitle(2), "30");
  EXPECT_EQ(table->GetTopTitle(2), "Scale");

  grid->Cells().GetCell(1, 2).Text = "99";  // no permission: not read back
  grid->Cells().GetCell(1, 3).Text = "-7";
  grid->Cells().GetCell(3, 2).Text = "new";
  table->CellsToValues();
  // The zero was shown as an empty text, and an empty text reads back as 0, so hiding zeros does
  // not change the values.
  EXPECT_EQ(level[1], 0);
  EXPECT_EQ(scale[1], 0.0f);
  EXPECT_EQ(offset[2], 3);
  EXPECT_EQ(offset[3], -7);
  EXPECT_EQ(name[2], "new");
  // The array began with "  left"; the trimmed cell text is written back, so a round trip changes
  // such a string.
  EXPECT_EQ(name[0], "left");
  EXPECT_EQ(row[0], 10);  // titles are not read back

  // Elements beyond the rows in use keep their values.
  grid->SetCurrentCell(0, 3);
  table->CmDelete();
  EXPECT_EQ(table->GetRowsInUse(), 3);
  // Set after the delete, with three rows in use: a copy that still ran over all four elements
  // would overwrite the 77.
  level[3] = 77;
  table->CellsToValues();
  EXPECT_EQ(level[3], 77);
}

TEST_F(DirectTables, NumbersAreReadAsLeadingDecimalsAndSaturate) {
  unsigned char small[2] = {};
  short mid[2] = {};
  int whole[6] = {};
  auto* table = Make<TWinDirectTable>(3, 6, TT_BY_COLUMNS);
  // These two arrays have only two elements under six rows, so CellsToValues must stop at the
  // count given here and not at the last row.
  table->AddValue(0, "c", small, 2, TT_CHAR, "%d", 0);
  table->AddValue(1, "s", mid, 2, TT_SHORT, "%d", 0);
  table->AddValue(2, "i", whole, 6, TT_INT, "%d", 0);
  auto& cells = table->GetGrid()->Cells();
  const char* texts[][3] = {{"300", "40000", "12abc"}, {"-1", "-40000", "abc"}, {"", "", "3.9"},
                            {"", "", "-3.9"},          {"", "", "1e20"},        {"", "", "  -1e20"}};
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 3; ++c) cells.GetCell(c, r).Text = texts[r][c];
  table->CellsToValues();
  EXPECT_EQ(small[0], 255);
  // "-1" stops at the lower bound 0 instead of wrapping to 255.
  EXPECT_EQ(small[1], 0);
  EXPECT_EQ(mid[0], 32767);
  EXPECT_EQ(mid[1], -32768);
  // Reading stops at the first character that is no part of a number, so "12abc" gives 12 and
  // "abc" gives 0. Fractions are cut towards zero, 3.9 to 3 and -3.9 to -3, and 1e20 stops at the
  // largest int. The smallest int is written as a difference because 2147483648 does not fit an
  // int.
  EXPECT_EQ(std::vector<int>(whole, whole + 6), (std::vector<int>{12, 0, 3, -3, 2147483647, -2147483647 - 1}));
}

TEST_F(DirectTables, TextBuffersAreFilledUpToTheirCapacity) {
  // Guard bytes on both sides of an 8-byte buffer.
  char block[3][8] = {};
  std::memset(block, '#', sizeof block);
  // Only the middle block is handed over; the blocks before and after it show a write outside the
  // buffer at either end.
  char* buffers[1] = {block[1]};
  auto* table = Make<TWinDirectTable>(1, 1, TT_BY_COLUMNS);
  EXPECT_EQ(table->AddValue(0, "t", buffers, 1, TT_TEXT, "%s", 0), 0);  // no capacity known
  EXPECT_EQ(table->GetBindingCount(), 0);
  ASSERT_EQ(table->AddTextValue(0, "t", buffers, 1, 8, "%s", 0), 1);
  table->GetGrid()->Cells().GetCell(0, 0).Text = "abcdefghijklmnopqrst";
  table->CellsToValues();
  // The capacity of 8 counts the terminating zero, so seven of the twenty characters remain.
  EXPECT_STREQ(block[1], "abcdefg");
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(block[0][i], '#');
    EXPECT_EQ(block[2][i], '#');
  }
  table->ValuesToCells();
  EXPECT_EQ(table->GetGrid()->GetCellText(0, 0), "abcdefg");
}

TEST_F(DirectTables, GeneralFormatGetsTenCharactersUnlessTheTitleIsWider) {
  double a[2] = {}, b[2] = {};
  auto* table = Make<TWinDirectTable>(2, 2, TT_BY_COLUMNS);
  table->AddValue(0, "A", a, 2, TT_DOUBLE, "%g", 0);
  table->AddValue(1, "A much longer title", b, 2, TT_DOUBLE, "%g", 0);
  table->BuildTable(0, 0);
  // The first column needs 70 pixels and the second 19 * 7 = 133, which leaves 300 - 203 = 97.
  // Half of that, rounded down, is 48.
  const int free = (300 - 70 - 19 * 7) / 2;
  EXPECT_EQ(table->GetBinding(0).width, 70 + free);
  // The last column takes what remains, 97 - 48 = 49, so the odd pixel is not lost and the widths
  // 118 and 182 add up to 300.
  EXPECT_EQ(table->GetBinding(1).width, 19 * 7 + (300 - 70 - 19 * 7 - free));
}

// ---- line commands -----------------------------------------------------------

class LineCommands : public TableTest {
 protected:
  // The capacity is the number of elements bound and may exceed the rows, which leaves room for
  // new lines. It must not pass 8, the length of the arrays.
  TWinDirectTable* MakeTable(int rows, int capacity) {
    table = Make<TWinDirectTable>(2, rows, TT_BY_COLUMNS);
    table->AddValue(0, "a", a, capacity, TT_INT, "%d", 0);
    table->AddValue(1, "b", b, capacity, TT_INT, "%d", 0);
    table->BuildTable(0, 0);
    table->ValuesToCells();
    grid = table->GetGrid();
    return table;
  }
  // Joins the cell texts of one column from top to bottom. An empty cell leaves nothing between
  // its commas, so ",1,3,2" is four rows with the first one blank.
  std::string Column(int c) const {
    std::string out;
    for (int r = 0; r < grid->Rows(); ++r) out += (r ? "," : "") + grid->GetCellText(c, r);
    return out;
  }
  int a[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  int b[8] = {11, 12, 13, 14, 15, 16, 17, 18};
  TWinDirectTable* table = nullptr;
  TWinTableEdit* grid = nullptr;
};

TEST_F(LineCommands, FullBindingsRefuseNewRowsUntilOneIsDeleted) {
  MakeTable(5, 5);
  // Beeps are compared with this count, so earlier ones do not matter; each refused command must
  // add exactly one.
  const std::size_t beeps = Beeps();
  table->CmInsert();
  table->CmAdd();
  EXPECT_EQ(Beeps(), beeps + 2);
  EXPECT_EQ(grid->Rows(), 5);
  EXPECT_EQ(table->GetRowsInUse(), 5);
  // With five elements bound and five rows in use nothing can be added; the delete frees one
  // element and the next CmAdd goes through without a beep.
  table->CmDelete();
  table->CmAdd();
  EXPECT_EQ(Beeps(), beeps + 2);
  EXPECT_EQ(grid->Rows(), 5);
  EXPECT_EQ(grid->RowHeights(), (std::vector<unsigned>(5, 21)));
}

TEST_F(LineCommands, NoBindingForTheCurrentColumnRefuses) {
  table = Make<TWinDirectTable>(3, 2, TT_BY_COLUMNS);
  table->AddValue(0, "a", a, 8, TT_INT, "%d", 0);
  table->AddValue(1, "b", b, 8, TT_INT, "%d", 0);
  grid = table->GetGrid();
  // Column 2 is the one column without a binding, so there is no array whose capacity could allow
  // another row.
  grid->SetCurrentCell(2, 0);
  const std::size_t beeps = Beeps();
  table->CmInsert();
  table->CmAdd();
  EXPECT_EQ(Beeps(), beeps + 2);
  EXPECT_EQ(grid->Rows(), 2);
  EXPECT_EQ(table->GetRowsInUse(), 2);
}

TEST_F(LineCommands, CutPasteAndMarksMoveWithTheRows) {
  MakeTable(4, 8);
  grid->SetCurrentCell(0, 1);
  table->CmCut();
  EXPECT_EQ(Column(0), "1,3,4");
  EXPECT_EQ(table->GetRowsInUse(), 3);
  grid->SetCurrentCell(0, 2);
  table->CmPaste();
  // Paste writes over the current row instead of inserting one: the 4 in row 2 is replaced by the
  // cut 2.
  EXPECT_EQ(Column(0), "1,3,2");
  EXPECT_EQ(Column(1), "11,13,12");
  grid->SetCurrentCell(0, 0);
  table->CmCopy();
  table->CmInsert();
  EXPECT_EQ(Column(0), ",1,3,2");
  // After the insert the current cell is still in row 0, which is now the blank row, so the paste
  // fills that one.
  table->CmPaste();
  EXPECT_EQ(Column(0), "1,1,3,2");
  table->CellsToValues();
  EXPECT_EQ(std::vector<int>(a, a + 4), (std::vector<int>{1, 1, 3, 2}));

  table->AddMarkedRow(3);
  grid->SetCurrentCell(0, 1);
  table->CmInsert();
  // The row inserted at index 1 pushes the marked row from 3 to 4, and the mark goes with it.
  EXPECT_TRUE(table->IsRowMarked(4));
  EXPECT_FALSE(table->IsRowMarked(3));
  grid->SetCurrentCell(0, 4);
  table->CmDelete();
  for (int r = 0; r < 6; ++r) EXPECT_FALSE(table->IsRowMarked(r));
}

TEST_F(LineCommands, ATableWithoutRowsRefusesAllButAdd) {
  MakeTable(2, 8);
  grid->SetCurrentCell(0, 0);
  // The copied row must survive the deletes that follow, since the paste at the end of the test
  // relies on it.
  table->CmCopy();
  table->CmDelete();
  table->CmDelete();
  table->CmDelete();  // nothing left: nothing done
  ASSERT_EQ(grid->Rows(), 0);
  // The current cell stays at (0, 0) even though no such cell exists now, so code that uses it has
  // to check the row count first.
  EXPECT_EQ(grid->GetCurrentCell(), (TCellPos{0, 0}));
  const std::size_t beeps = Beeps();
  table->CmInsert();
  table->CmCut();
  table->CmCopy();
  table->CmPaste();
  EXPECT_EQ(Beeps(), beeps + 4);
  EXPECT_EQ(table->GetRowsInUse(), 0);
  EXPECT_TRUE(grid->RowHeights().empty());
  EXPECT_EQ(table->GetSideStrip()->Titles().Columns(), 0);
  table->CmAdd();
  EXPECT_EQ(Beeps(), beeps + 4);
  EXPECT_EQ(grid->Rows(), 1);
  EXPECT_EQ(table->GetRowsInUse(), 1);
  EXPECT_EQ(grid->RowHeights().size(), 1u);
  table->CmPaste();
  EXPECT_EQ(Column(0), "1");
}

// Permissions stay with their row index, not with the data; Paste writes
// over read-only cells and cells without permission alike.
TEST_F(LineCommands, PermissionsStayByIndexAndPasteIgnoresThem) {
  MakeTable(4, 8);
  table->SetPermission(a, 2, 0);
  grid->SetColumnReadOnly(1, 1);
  grid->SetCurrentCell(0, 0);
  table->CmCopy();
  table->CmInsert();  // the row of a[1] = 2 moves to index 2, the permission does not
  grid->SetCurrentCell(0, 2);
  table->CmPaste();
  EXPECT_EQ(Column(0), ",1,1,3,4");
  EXPECT_EQ(Column(1), ",11,11,13,14");
  table->CellsToValues();
  // Row 0 is blank and reads as 0. a[2] has no permission and keeps its old 3, although its cell
  // shows the pasted 1.
  EXPECT_EQ(std::vector<int>(a, a + 5), (std::vector<int>{0, 1, 3, 3, 4}));  // a[2] kept
  EXPECT_EQ(std::vector<int>(b, b + 5), (std::vector<int>{0, 11, 11, 13, 14}));
}

// A derived table hears the menu's commands in its own table.
class TCountingTable : public TWinDirectTable {
 public:
  using TWinDirectTable::TWinDirectTable;
  // Only counts and does not call the base class, so the row count stays at 3 when this handler is
  // the one reached.
  void CmInsert() { ++inserts; }
  int inserts = 0;
  DECLARE_RESPONSE_TABLE(TCountingTable);
};
DEFINE_RESPONSE_TABLE1(TCountingTable, TWinDirectTable)
  EV_COMMAND(CM_TABLEINSERT, CmInsert),
END_RESPONSE_TABLE;

TEST_F(LineCommands, PopUpMenuOffersTheLineCommands) {
  auto* t = Make<TCountingTable>(2, 3, TT_BY_COLUMNS);
  t->AddValue(0, "a", a, 8, TT_INT, "%d", 0);
  t->ValuesToCells();
  TPoint at(25, 15);
  t->GetGrid()->ClientToScreen(at);
  choice = CM_TABLEINSERT;
  plat::test::PostInput(WM_RBUTTONDOWN, MK_RBUTTON, at);
  Drain();
  EXPECT_EQ(shownIds, (std::vector<UINT>{25310, 25311, 25313, 25314, 25315, 25312}));
  // Nothing has been copied yet, so the fifth item, 25315, is grey; after the copy below it is
  // offered.
  EXPECT_EQ(shownGrey, (std::vector<bool>{false, false, false, false, true, false}));
  EXPECT_EQ(t->inserts, 1);
  EXPECT_EQ(t->GetGrid()->Rows(), 3);
  choice = CM_TABLECOPY;
  plat::test::PostInput(WM_RBUTTONDOWN, MK_RBUTTON, at);
  Drain();
  // No item is picked this time; the menu is opened only to look at its state.
  choice = 0;
  plat::test::PostInput(WM_RBUTTONDOWN, MK_RBUTTON, at);
  Drain();
  EXPECT_EQ(shownGrey[4], false);  // something to paste now
}

}  // namespace
