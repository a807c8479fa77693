// The table window: the corner box, strips that follow the grid's scrolling
// and the dialog's resizing, the header height, the cell edit menu, title
// stores in step with the grid, and shrinking to the contents.
#include <string>

#include "table_fixture.h"

namespace {

class TableWindows : public TableTest {
 protected:
  // Gives a child's rectangle in the table's client coordinates, converted corner by corner from
  // the screen. `table` must be set before the call.
  TRect ChildRect(TWindow* w) const {
    TRect r = w->GetWindowRect();
    TPoint a(r.left, r.top), b(r.right, r.bottom);
    table->ScreenToClient(a);
    table->ScreenToClient(b);
    return TRect(a.x, a.y, b.x, b.y);
  }
  THookTable* table = nullptr;
};

// A colour chosen to stand out from drawn ones when single pixels are compared. The image holds it
// red first, as 0x010203, while the COLORREF's own value is 0x030201.
constexpr COLORREF kBackdrop = RGB(1, 2, 3);

// The table window's own picture (the corner box) over a backdrop.
golden::Image PaintTable(TTableWindow* t) {
  return Painted(60, 40, kBackdrop, [&](TDC& dc) {
    TRect all(0, 0, 60, 40);
    t->Paint(dc, false, all);
  });
}

TEST_F(TableWindows, CornerBoxOnlyWithBothStrips) {
  table = Make<THookTable>(3, 3);
  table->SetCornerCaption("No");
  for (auto [side, header, drawn] : {std::tuple{20, 0, false}, {0, 20, false}, {20, 20, true}}) {
    table->SetSideWidth(side);
    table->SetHeaderHeight(header);
    golden::Image image = PaintTable(table);
    // The point (10, 10) lies inside the 20 x 20 corner and (30, 30) outside it, where the table's
    // own painting must leave the backdrop alone. Both sizes are set in each pass, so no case
    // inherits one from the case before.
    EXPECT_EQ(image.At(10, 10) != 0x010203u, drawn) << side << " " << header;
    EXPECT_EQ(image.At(30, 30), 0x010203u);
  }
}

TEST_F(TableWindows, HeaderHeightMovesGridAndSideStrip) {
  table = Make<THookTable>(6, 6);
  table->SetSideWidth(25);
  const TRect grid = ChildRect(table->GetGrid()), side = ChildRect(table->GetSideStrip());
  table->SetHeaderHeight(20);
  const TRect grid2 = ChildRect(table->GetGrid()), side2 = ChildRect(table->GetSideStrip());
  // The grid's top moves down by 20 while its bottom stays, so it loses 20 pixels of height. The
  // side strip is shifted as a whole and keeps its height.
  EXPECT_EQ(grid2.top, grid.top + 20);
  EXPECT_EQ(grid2.bottom, grid.bottom);
  EXPECT_EQ(side2.top, side.top + 20);
  EXPECT_EQ(side2.Height(), side.Height());
  EXPECT_EQ(table->GetTopStrip()->Thickness, 20);
  EXPECT_EQ(ChildRect(table->GetTopStrip()).Height(), 20);
  EXPECT_EQ(grid2.left, 25);
}

TEST_F(TableWindows, StripsFollowScrollingAndResizing) {
  table = Make<THookTable>(10, 10);
  table->SetHeaderHeight(20);
  table->SetSideWidth(20);
  TWinTableEdit* grid = table->GetGrid();
  grid->UpdateScrollRange();
  grid->GetScroller()->ScrollTo(40, 30);
  // A strip's offset is the scroll position with its sign turned, so the titles move along with
  // the cells.
  EXPECT_EQ(table->GetTopStrip()->ScrollOffset, -40);
  EXPECT_EQ(table->GetSideStrip()->ScrollOffset, -30);
  grid->GetScroller()->ScrollTo(0, 0);
  EXPECT_EQ(table->GetTopStrip()->ScrollOffset, 0);
  EXPECT_EQ(table->GetSideStrip()->ScrollOffset, 0);

  grid->GetScroller()->ScrollTo(40, 0);
  const TRect before = ChildRect(grid), top = ChildRect(table->GetTopStrip());
  TRect outer = table->GetWindowRect();
  table->SetWindowPos(nullptr, 0, 0, outer.Width() + 50, outer.Height() + 30, SWP_NOMOVE | SWP_NOZORDER);
  Drain();
  const TRect after = ChildRect(grid);
  EXPECT_EQ(after.Width(), before.Width() + 50);
  EXPECT_EQ(after.Height(), before.Height() + 30);
  EXPECT_EQ(ChildRect(table->GetTopStrip()).Width(), top.Width() + 50);
  // A larger grid may have less left to scroll, so the offsets are compared with the scroller's
  // position after the resizing, not with -40.
  EXPECT_EQ(table->GetTopStrip()->ScrollOffset, -int(grid->GetScroller()->XPos));
  EXPECT_EQ(table->GetSideStrip()->ScrollOffset, -int(grid->GetScroller()->YPos));
}

TEST_F(TableWindows, RightClickOpensTheEditMenuOfTheCellEditor) {
  table = Make<THookTable>(3, 3);
  table->editMenu = true;
  TWinTableEdit* grid = table->GetGrid();
  grid->SetColumnReadOnly(1, 1);
  grid->Cells().GetCell(1, 1).Text = "fixed";
  grid->SetCurrentCell(0, 0);
  choice = CM_EDITCUT;
  TPoint at(75, 45);  // cell (1, 1)
  grid->ClientToScreen(at);
  const std::size_t beeps = Beeps();
  plat::test::PostInput(WM_RBUTTONDOWN, MK_RBUTTON, at);
  plat::test::PostInput(WM_RBUTTONUP, 0, at);
  Drain();
  EXPECT_EQ(shownIds, (std::vector<UINT>{24321, 24322, 24323, 24324, 24325, 24329}));
  // The click makes (1, 1) the current cell before the menu opens, so Cut meets the editor of a
  // read-only column: it beeps once and leaves "fixed" in place.
  EXPECT_EQ(grid->GetCurrentCell(), (TCellPos{1, 1}));
  EXPECT_EQ(table->calls.back().hook, "menu");
  EXPECT_EQ(Beeps(), beeps + 1);
  EXPECT_EQ(grid->GetEditor()->GetText(), "fixed");
  // In a writable cell the same Cut takes the text.
  grid->Cells().GetCell(0, 1).Text = "gone";
  grid->SetCurrentCell(0, 1);
  // Cut takes the selected text, so all of it is selected first; the right click in the same cell
  // must not drop that selection.
  grid->GetEditor()->SetSelection(0, -1);
  at = TPoint(25, 45);
  grid->ClientToScreen(at);
  plat::test::PostInput(WM_RBUTTONDOWN, MK_RBUTTON, at);
  Drain();
  EXPECT_EQ(grid->GetEditor()->GetText(), "");
}

TEST_F(TableWindows, TitleStoresStayInStepAndRefusalsChangeNothing) {
  table = Make<THookTable>(3, 3);
  TWinTableEdit* grid = table->GetGrid();
  auto inStep = [&] {
    EXPECT_EQ(table->GetTopStrip()->Titles().Columns(), grid->Columns());
    // The side strip counts its titles as columns too, one for each row of the grid.
    EXPECT_EQ(table->GetSideStrip()->Titles().Columns(), grid->Rows());
  };
  EXPECT_EQ(table->AppendColumn("D"), 1);
  EXPECT_EQ(table->InsertColumn(0, "Z"), 1);
  EXPECT_EQ(table->AppendRow("r"), 1);
  EXPECT_EQ(table->InsertRow(1, "s"), 1);
  // The first argument is the new row's place and the second the row copied. The copy of row 2
  // goes in at 0 and DeleteRow(0) takes it out again, so "s" is back at 1 and "r" ends at 4.
  EXPECT_EQ(table->InsertRowCopy(0, 2, "c"), 1);
  EXPECT_EQ(table->DeleteColumn(1), 1);
  EXPECT_EQ(table->DeleteRow(0), 1);
  inStep();
  EXPECT_EQ(table->GetTopTitle(0), "Z");
  EXPECT_EQ(table->GetTopTitle(3), "D");
  EXPECT_EQ(table->GetSideTitle(1), "s");
  EXPECT_EQ(table->GetSideTitle(4), "r");
  // The plus sign turns each lambda into a plain function pointer, which gives the list a single
  // type. An index equal to Rows() is refused too: a row at the end comes from AppendRow.
  for (int (*refused)(THookTable*) :
       {+[](THookTable* t) { return t->InsertRow(t->GetGrid()->Rows(), "x"); },
        +[](THookTable* t) { return t->InsertColumn(-1, "x"); },
        +[](THookTable* t) { return t->DeleteRow(99); },
        +[](THookTable* t) { return t->DeleteColumn(t->GetGrid()->Columns()); },
        +[](THookTable* t) { return t->InsertRowCopy(0, 99, "x"); }}) {
    const int columns = grid->Columns(), rows = grid->Rows();
    // The row heights are compared as well as the counts, so a refused call that had already added
    // a height would be noticed.
    const std::size_t heights = grid->RowHeights().size();
    EXPECT_EQ(refused(table), 0);
    EXPECT_EQ(grid->Columns(), columns);
    EXPECT_EQ(grid->Rows(), rows);
    EXPECT_EQ(grid->RowHeights().size(), heights);
    inStep();
  }
}

TEST_F(TableWindows, FreeStandingTableShrinksToItsContents) {
  auto* t = new THookTable(dialog, 2, 2, CellFont());
  t->Attr.X = 10;
  t->Attr.Y = 10;
  t->Attr.W = 300;
  t->Attr.H = 200;
  ASSERT_TRUE(t->Create());
  Drain();
  TRect client = t->GetClientRect();
  // Two columns of 50 and two rows of 30 pixels take the place of the 300 x 200 asked for.
  EXPECT_EQ(client.Width(), 100);
  EXPECT_EQ(client.Height(), 60);
  EXPECT_EQ(t->GetGrid()->GetClientRect().Width(), 100);
}

}  // namespace
