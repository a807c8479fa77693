// The cell grid: the cursor's clamping, editor and hooks, scrolling a cell
// into view, hit testing, spreading a small difference over the columns,
// scroll ranges, painting only the clip, the cursor frame, marked colours,
// line operations and storing the editor's text.
#include <string>

#include "platform/gdi/recording.h"
#include "platform/user/scroll.h"
#include "table_fixture.h"

namespace {

// Calls a table's cell grid directly and reads back its state, the calls its table's hooks
// recorded and the pixels it painted. Each test starts with MakeGrid, which builds the table
// through the base fixture and keeps pointers to it and to its inner grid. Unless a test sets
// other sizes, the expected numbers rest on columns 50 pixels wide and rows 30 high. Cells are
// named column first, then row, both from 0. Many tests go on from the state their earlier steps
// left, so the order of the calls matters.
class Grids : public TableTest {
 protected:
  THookTable* MakeGrid(int columns, int rows) {
    table = Make<THookTable>(columns, rows);
    grid = table->GetGrid();
    return table;
  }
  // The grid painted into a memory DC as large as its contents.
  golden::Image PaintGrid() {
    return Painted(grid->TotalWidth(), grid->TotalHeight(), RGB(1, 2, 3), [&](TDC& dc) {
      TRect all(0, 0, grid->TotalWidth(), grid->TotalHeight());
      grid->Paint(dc, false, all);
    });
  }
  THookTable* table = nullptr;
  TWinTableEdit* grid = nullptr;
};

// A COLORREF holds red in its lowest byte, while the image's pixels hold it in the highest:
// COLORREF 0x608FE0 becomes 0xE08F60.
std::uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

TEST_F(Grids, CursorClampsAndTheFirstMoveMakesTheEditorSilently) {
  MakeGrid(3, 4);
  ASSERT_EQ(grid->GetEditor(), nullptr);
  grid->SetCurrentCell(-5, 0);
  ASSERT_NE(grid->GetEditor(), nullptr);
  EXPECT_EQ(grid->GetCurrentCell(), (TCellPos{0, 0}));
  EXPECT_TRUE(table->calls.empty());
  const int firstId = grid->GetEditor()->GetId();
  // Ids go on counting from grid to grid within the process, so the first id is known only when
  // this test runs alone.
  if (::testing::UnitTest::GetInstance()->test_to_run_count() == 1) {
    EXPECT_EQ(firstId, 5555);
  }
  struct Case {
    int column, row;
    TCellPos expected;
  } cases[] = {{2, 3, {2, 3}}, {0x7FFF, 0x7FFF, {2, 3}}, {1, -1, {1, 0}}, {-5, 0, {0, 0}}};
  // Each case starts from the cell the last one left. The second asks for a far cell, is clamped
  // to {2, 3} where the cursor already stands, and so calls no hook; the others move and call it
  // once.
  for (const Case& c : cases) {
    table->calls.clear();
    const TCellPos before = grid->GetCurrentCell();
    grid->SetCurrentCell(c.column, c.row);
    EXPECT_EQ(grid->GetCurrentCell(), c.expected);
    ASSERT_EQ(table->calls.size(), before == c.expected ? 0u : 1u);
    if (!table->calls.empty()) {
      EXPECT_EQ(table->calls[0].hook, "changed");
      EXPECT_EQ(table->calls[0].cell, c.expected);
      EXPECT_EQ(table->calls[0].gridCell, before);  // the grid still names the old cell
    }
  }
  // A second grid takes the next id.
  auto* other = new THookTable(dialog, 3, 3, CellFont());
  other->Attr.X = 0;
  other->Attr.Y = 0;
  other->Attr.W = 100;
  other->Attr.H = 100;
  ASSERT_TRUE(other->Create());
  other->GetGrid()->SetCurrentCell(0, 0);
  EXPECT_EQ(other->GetGrid()->GetEditor()->GetId(), firstId + 1);
}

TEST_F(Grids, EditorIsReplacedOnlyForAnotherAlignmentAndKeepsItsId) {
  MakeGrid(3, 2);
  // Column 2 becomes right-aligned, as the ES_RIGHT check below shows. Moving between the other
  // columns keeps the same edit window; entering this one destroys it and makes another with the
  // same id.
  grid->SetAlignment(2, 2);
  grid->Cells().GetCell(2, 1).Text = "right";
  grid->SetCurrentCell(0, 0);
  HWND first = grid->GetEditor()->GetHandle();
  const int id = grid->GetEditor()->GetId();
  grid->SetCurrentCell(1, 1);
  EXPECT_EQ(grid->GetEditor()->GetHandle(), first);
  grid->SetCurrentCell(2, 1);
  EXPECT_NE(grid->GetEditor()->GetHandle(), first);
  EXPECT_FALSE(IsWindow(first));
  EXPECT_EQ(grid->GetEditor()->GetId(), id);
  EXPECT_EQ(grid->GetEditor()->GetStyle() & (ES_CENTER | ES_RIGHT), DWORD(ES_RIGHT));
  EXPECT_EQ(grid->GetEditor()->GetText(), "right");
}

TEST_F(Grids, CellsScrollIntoViewByTheirHiddenPart) {
  MakeGrid(8, 2);
  grid->SetAllColumnWidths(110);
  grid->UpdateScrollRange();
  grid->SetCurrentCell(0, 0);
  const int client = grid->GetClientRect().Width();
  TScroller* scroller = grid->GetScroller();
  // The offsets below hold only if two columns of 110 fit and a third does not, so the client's
  // width is checked first.
  ASSERT_GT(client, 220);
  ASSERT_LT(client, 330);
  // The grid scrolls just far enough to show the cell's right edge. With a client 300 wide the
  // offset would be 30, and cell 1 at 110..220 would then lie wholly within 30..330.
  grid->SetCurrentCell(2, 0);  // 220..330, cut off at the right
  EXPECT_EQ(scroller->XPos, 330 - client);
  grid->SetCurrentCell(1, 0);  // wholly visible: no scrolling
  EXPECT_EQ(scroller->XPos, 330 - client);
  grid->SetCurrentCell(0, 0);  // cut off at the left
  EXPECT_EQ(scroller->XPos, 0);
  grid->SetCurrentCell(6, 0);  // wholly outside: to the right edge
  EXPECT_EQ(scroller->XPos, 770 - client);
  grid->SetCurrentCell(0, 0);  // wholly outside: to the left edge
  EXPECT_EQ(scroller->XPos, 0);
}

TEST_F(Grids, CellFromPointAndRedrawCells) {
  MakeGrid(4, 3);
  EXPECT_EQ(grid->CellFromPoint(TPoint(10, 10)), (TCellPos{0, 0}));
  // The point is the exact corner of cell (1, 1), so a cell owns its left and top edges. Points
  // past the contents give the last column or row, as y = 500 does.
  EXPECT_EQ(grid->CellFromPoint(TPoint(50, 30)), (TCellPos{1, 1}));
  EXPECT_EQ(grid->CellFromPoint(TPoint(149, 500)), (TCellPos{2, 2}));
  EXPECT_EQ(grid->CellFromPoint(TPoint(5000, 5000)), (TCellPos{3, 2}));
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) grid->Cells().GetCell(c, r).Text = "x";
  grid->SetCurrentCell(0, 0);
  Drain();
  // Cleared after Drain, so that paints caused by the cursor's move do not count.
  table->painted.clear();
  grid->RedrawCells(1, 1, 2, 2);
  std::vector<TCellPos> painted;
  // A cell may be painted more than once and in any order, so repeats are dropped and the rest
  // sorted. Unlike ClearCellRange, RedrawCells includes both far ends, and it paints before it
  // returns.
  for (const TCellPos& p : table->painted)
    if (std::find(painted.begin(), painted.end(), p) == painted.end()) painted.push_back(p);
  std::sort(painted.begin(), painted.end(),
            [](const TCellPos& a, const TCellPos& b) { return a.column != b.column ? a.column < b.column : a.row < b.row; });
  EXPECT_EQ(painted, (std::vector<TCellPos>{{1, 1}, {1, 2}, {2, 1}, {2, 2}}));
}

TEST_F(Grids, RefreshSpreadsADifferenceBelowEightPixels) {
  MakeGrid(3, 3);
  const int client = grid->GetClientRect().Width();
  // The widths below add up to 293, 307 and 292, so their differences of 7, -7 and 8 hold only for
  // a client of 300. Each column takes a third cut toward zero, and the last one also takes the
  // remainder.
  ASSERT_EQ(client, 300);
  struct Case {
    std::vector<unsigned> widths, expected;
  } cases[] = {
      {{97, 98, 98}, {99, 100, 101}},  // 7 as 2, 2, 3
      {{100, 102, 105}, {98, 100, 102}},  // -7 as -2, -2, -3
      {{97, 97, 98}, {97, 97, 98}},  // 8: left alone
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 3; ++i) grid->SetColumnWidth(i, c.widths[std::size_t(i)]);
    grid->Refresh();
    EXPECT_EQ(grid->ColumnWidths(), c.expected);
  }
  // Reloading the unmodified editor counts as a change.
  EXPECT_TRUE(grid->IsChanged());
}

TEST_F(Grids, ScrollRangesAndTheBarsThemselves) {
  MakeGrid(2, 2);
  TScroller* scroller = grid->GetScroller();
  // Makes the contents larger than the present client by dx and dy. The other column takes 50 and
  // the other row 30, so the first ones get the rest. The client is measured anew each time,
  // because the bars change it.
  auto excess = [&](int dx, int dy) {
    TRect client = grid->GetClientRect();
    grid->SetColumnWidth(0, unsigned(client.Width() + dx - 50));
    grid->SetRowHeight(0, unsigned(client.Height() + dy - 30));
    grid->UpdateScrollRange();
  };
  // A large excess first brings up the bars, so the cases that follow measure a client already
  // reduced by them.
  excess(100, 100);
  ASSERT_GT(scroller->XRange, 0);
  excess(20, 5);
  EXPECT_EQ(scroller->XRange, 20);
  EXPECT_EQ(scroller->YRange, 5);
  // Here 10 too many pixels give no range, yet 5 too many did above, next to 20 across. The two
  // directions are therefore decided together, not each by its own limit.
  excess(10, 10);
  EXPECT_EQ(scroller->XRange, 0);
  EXPECT_EQ(scroller->YRange, 0);
  // Contents that fit: no bars, the whole client.
  grid->SetColumnWidth(0, 50);
  grid->SetRowHeight(0, 30);
  grid->UpdateScrollRange();
  TRect window = grid->GetWindowRect(), client = grid->GetClientRect();
  EXPECT_EQ(client.Width(), window.Width());
  EXPECT_EQ(client.Height(), window.Height());
}

TEST_F(Grids, PaintDrawsOnlyTheCellsInTheClipBox) {
  MakeGrid(4, 4);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) grid->Cells().GetCell(c, r).Text = "t";
  plat::RecordingCaps caps{};
  caps.horzRes = caps.vertRes = 400;
  caps.logPixelsX = caps.logPixelsY = 96;
  HDC dc = plat::CreateRecordingDC(caps);
  IntersectClipRect(dc, 50, 30, 100, 60);  // exactly cell (1, 1)
  TDC wrapped(dc);
  TRect all(0, 0, 200, 120);
  // The rectangle passed in covers the whole grid, so only the clip box can hold back the other
  // cells. Its right and bottom edges are exclusive, so neighbours that merely touch it must not
  // be drawn.
  grid->Paint(wrapped, false, all);
  int texts = 0;
  for (const plat::RecordedOp& op : plat::RecordingOf(dc)->ops)
    if (op.kind == plat::RecordedOp::Text && !op.text.empty()) ++texts;
  EXPECT_EQ(texts, 1);
  DeleteDC(dc);
}

TEST_F(Grids, CursorFrameIsDottedAndMarkedCellsTakeTheMarkedColours) {
  MakeGrid(3, 3);
  grid->SetCurrentCell(1, 1);
  grid->MarkRow(2, 1);
  // The hook runs against a marked row on purpose: cell (2, 2) has to show the hook's green, not
  // the mark's highlight colour.
  table->colors = [](int column, int row, const char*, COLORREF*, COLORREF* back) {
    if (column == 2 && row == 2) *back = RGB(0, 128, 0);
  };
  golden::Image image = PaintGrid();
  const std::uint32_t dot = 0xE08F60, cyan = 0x00FFFF;
  // Cell (1, 1) is 50..100 x 30..60: the frame on x = 51 and 99, y = 31 and 59.
  for (int x = 51; x < 99; ++x) {
    // Dots fall on even distances from the frame's corner, with the cell's cyan between them: x =
    // 51 is a dot, 52 is cyan.
    EXPECT_EQ(image.At(x, 31), (x - 51) % 2 ? cyan : dot) << x;
    EXPECT_EQ(image.At(x, 59), (x - 51) % 2 ? cyan : dot) << x;
  }
  for (int y = 31; y < 59; ++y) {
    EXPECT_EQ(image.At(51, y), (y - 31) % 2 ? cyan : dot) << y;
    EXPECT_EQ(image.At(99, y), (y - 31) % 2 ? cyan : dot) << y;
  }
  EXPECT_EQ(image.At(60, 45), cyan);
  EXPECT_EQ(image.At(10, 65), Rgb(GetSysColor(COLOR_HIGHLIGHT)));  // marked
  EXPECT_EQ(image.At(110, 65), 0x008000u);                           // the hook's choice
  EXPECT_EQ(image.At(10, 45), Rgb(GetSysColor(COLOR_WINDOW)));
  // Grid lines: black dots on the window colour from each cell's corner.
  EXPECT_EQ(image.At(50, 4), 0u);
  EXPECT_EQ(image.At(50, 5), Rgb(GetSysColor(COLOR_WINDOW)));
  EXPECT_EQ(image.At(6, 30), 0u);
  EXPECT_EQ(image.At(7, 30), Rgb(GetSysColor(COLOR_WINDOW)));
}

TEST_F(Grids, LineOperationsKeepFlagsAndStoreCutsAt128) {
  MakeGrid(2, 3);
  grid->SetRowReadOnly(1, 1);
  grid->MarkRow(2, 1);
  EXPECT_EQ(grid->InsertRow(1), 1);
  EXPECT_EQ(grid->InsertColumn(0), 1);
  // The source row is counted before the insertion. The rows then run: copy of the read-only row,
  // plain, new, read-only, marked. So the flags are looked for in rows 0, 3 and 4, and row 2 has
  // none.
  EXPECT_EQ(grid->InsertRowCopy(0, 2), 1);  // a copy of the read-only row
  EXPECT_EQ(grid->Cells().GetFlags(1, 3), CELL_READONLY);
  EXPECT_EQ(grid->Cells().GetFlags(2, 4), CELL_MARKED);
  EXPECT_EQ(grid->Cells().GetFlags(1, 0), CELL_READONLY);
  EXPECT_EQ(grid->Cells().GetFlags(1, 2), 0);
  EXPECT_EQ(grid->RowHeights().size(), 5u);
  EXPECT_EQ(grid->TotalHeight(), 150);
  EXPECT_EQ(grid->TotalWidth(), 150);
  // Five rows are numbered 0 to 4, so index 5 is refused with 0 and nothing changes; it does not
  // append.
  EXPECT_EQ(grid->InsertRow(5), 0);
  EXPECT_EQ(grid->DeleteRow(5), 0);
  EXPECT_EQ(grid->RowHeights().size(), 5u);
  // A range to clear leaves out its far column and row.
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 3; ++c) grid->Cells().GetCell(c, r).Text = "t";
  grid->ClearCellRange(1, 1, 2, 3);
  EXPECT_EQ(grid->GetCellText(1, 1) + grid->GetCellText(1, 2), "");
  EXPECT_EQ(grid->GetCellText(2, 1) + grid->GetCellText(1, 3) + grid->GetCellText(0, 1), "ttt");

  grid->SetCurrentCell(0, 2);
  const std::string longText(200, 'q');
  grid->GetEditor()->SetText(longText.c_str());
  // Setting an edit control's text leaves it unmodified, so the flag is set by hand as typing
  // would. The grid itself counts as changed only after StoreCellText, which also clears the
  // editor's flag.
  grid->GetEditor()->SendMessage(EM_SETMODIFY, TRUE);
  EXPECT_FALSE(grid->IsChanged());
  grid->StoreCellText();
  EXPECT_TRUE(grid->IsChanged());
  EXPECT_EQ(grid->GetCellText(0, 2), std::string(128, 'q'));
  EXPECT_EQ(grid->Cells().TestFlags(0, 2, CELL_MODIFIED), CELL_MODIFIED);
  EXPECT_FALSE(grid->GetEditor()->IsModified());
}

TEST_F(Grids, DeletingEveryRowLeavesTheCursorAtZero) {
  MakeGrid(2, 2);
  grid->SetCurrentCell(1, 1);
  EXPECT_EQ(grid->DeleteRow(1), 1);
  EXPECT_EQ(grid->GetCurrentCell(), (TCellPos{1, 0}));
  // With no rows left the cursor keeps {1, 0}, which no longer names a cell, so Refresh and
  // StoreCellText must cope with that.
  EXPECT_EQ(grid->DeleteRow(0), 1);
  EXPECT_EQ(grid->GetCurrentCell(), (TCellPos{1, 0}));
  grid->Refresh();  // nothing to stand on
  grid->StoreCellText();
  EXPECT_EQ(grid->Rows(), 0);
}

}  // namespace
