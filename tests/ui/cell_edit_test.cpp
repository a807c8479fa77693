// The in-cell editor: the key table, refusals in read-only cells, the Tab
// character, Select All's enabler, clicks, storing on focus loss and on OK,
// the clipboard between cells, and the caret's balance.
#include <string>

#include "platform/user/clipboard.h"
#include "table_fixture.h"

namespace {

// Sends keys, commands and clicks to the editor of a 3 by 3 grid and checks the current cell, the
// caret, the text and the log of hook calls. SetUp puts "abc" in every cell; StandOn then picks a
// cell and empties the log, so that what follows is caused by the tested input. Typed text stays
// in the editor at first and reaches the cell store when the editor loses the focus, the current
// cell changes or the dialog is asked to close. The editor can be replaced on the way, so it is
// fetched through GetEditor() at each use.
class CellEdits : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    table = Make<THookTable>(3, 3);
    grid = table->GetGrid();
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) grid->Cells().GetCell(c, r).Text = "abc";
    grid->SetCurrentCell(0, 0);
    grid->GetEditor()->SetFocus();
  }
  // The order matters: the move may bring another editor, so focus and caret are set after it, and
  // the log is cleared last to drop the calls that the move itself makes.
  void StandOn(TCellPos cell, int caret) {
    grid->SetCurrentCell(cell.column, cell.row);
    grid->GetEditor()->SetFocus();
    grid->GetEditor()->SetSelection(caret, caret);
    table->calls.clear();
  }
  // Gives the start of the selection, which is the caret's place only while nothing is selected.
  int Caret() const {
    int start = 0, end = 0;
    grid->GetEditor()->GetSelection(start, end);
    return start;
  }
  std::string EditorText() const { return grid->GetEditor()->GetText(); }
  // Searches the whole log, because an edit adds its "modified" call after the one for the key.
  bool Notified(UINT key) const {
    for (const auto& c : table->calls)
      if (c.hook == "key" && c.key == key) return true;
    return false;
  }
  THookTable* table = nullptr;
  TWinTableEdit* grid = nullptr;
};

// Each row gives the starting cell and caret, then where both must end. Moves by Tab or Up and
// Down keep the caret's place, while leaving through the end of the text does not: Right at 3 in
// "abc" enters the next cell at 0, and Left at 0 enters the previous one at 3. In the last column
// Right has nowhere to go, yet the caret still returns to 0. The notify column is false where the
// key only moves the caret inside the text or is pressed with Shift to select.
TEST_F(CellEdits, KeyTable) {
  struct Case {
    const char* name;
    UINT key;
    bool ctrl, shift;
    TCellPos from;
    int caret;
    TCellPos to;
    int caretAfter;
    bool notify;
    const char* text;  // the editor's text after the key
  } cases[] = {
      {"Ctrl+Right", VK_RIGHT, true, false, {0, 1}, 1, {2, 1}, 1, true, "abc"},
      {"Ctrl+Left", VK_LEFT, true, false, {2, 1}, 2, {0, 1}, 2, true, "abc"},
      {"Up", VK_UP, false, false, {1, 1}, 1, {1, 0}, 1, true, "abc"},
      {"Up in row 0", VK_UP, false, false, {1, 0}, 2, {1, 0}, 2, true, "abc"},
      {"Ctrl+Up", VK_UP, true, false, {1, 2}, 3, {1, 0}, 3, true, "abc"},
      {"Down", VK_DOWN, false, false, {1, 1}, 1, {1, 2}, 1, true, "abc"},
      {"Down in the last row", VK_DOWN, false, false, {1, 2}, 1, {1, 2}, 1, true, "abc"},
      {"Ctrl+Down", VK_DOWN, true, false, {1, 0}, 0, {1, 2}, 0, true, "abc"},
      {"Page Up", VK_PRIOR, false, false, {1, 1}, 1, {1, 1}, 1, true, "abc"},
      {"Page Down", VK_NEXT, false, false, {1, 1}, 2, {1, 1}, 2, true, "abc"},
      {"Ctrl+Home", VK_HOME, true, false, {2, 2}, 1, {0, 0}, 0, true, "abc"},
      {"Ctrl+End", VK_END, true, false, {0, 0}, 1, {2, 2}, 0, true, "abc"},
      {"Right at the end", VK_RIGHT, false, false, {0, 1}, 3, {1, 1}, 0, true, "abc"},
      {"Right in the middle", VK_RIGHT, false, false, {0, 1}, 1, {0, 1}, 2, false, "abc"},
      {"Right at the end of the row", VK_RIGHT, false, false, {2, 1}, 3, {2, 1}, 0, true, "abc"},
      {"Left at the start", VK_LEFT, false, false, {1, 1}, 0, {0, 1}, 3, true, "abc"},
      {"Left in the middle", VK_LEFT, false, false, {1, 1}, 2, {1, 1}, 1, false, "abc"},
      {"Shift+Right", VK_RIGHT, false, true, {1, 1}, 3, {1, 1}, 3, false, "abc"},
      {"Tab", VK_TAB, false, false, {0, 1}, 1, {1, 1}, 1, true, "abc"},
      {"Shift+Tab", VK_TAB, false, true, {1, 1}, 2, {0, 1}, 2, true, "abc"},
      {"Delete", VK_DELETE, false, false, {1, 1}, 1, {1, 1}, 1, true, "ac"},
      {"Clear", VK_CLEAR, false, false, {1, 1}, 1, {1, 1}, 1, true, "abc"},
      {"Enter", VK_RETURN, false, false, {1, 1}, 1, {1, 1}, 1, true, "abc"},
      {"Insert", VK_INSERT, false, false, {1, 1}, 1, {1, 1}, 1, true, "abc"},
      {"Home", VK_HOME, false, false, {1, 1}, 2, {1, 1}, 0, false, "abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int r = 0; r < 3; ++r)
      for (int col = 0; col < 3; ++col) grid->Cells().GetCell(col, r).Text = "abc";
    StandOn(c.from, c.caret);
    // The row after Delete starts in the same cell, where the editor may still hold "ac". The log
    // is already empty here, so a SetText that counted as an edit would show up in the last check
    // of rows such as Home.
    grid->GetEditor()->SetText("abc");
    // Placed again because replacing the text may have moved the caret set by StandOn.
    grid->GetEditor()->SetSelection(c.caret, c.caret);
    Key(c.key, c.ctrl, c.shift);
    EXPECT_EQ(grid->GetCurrentCell(), c.to);
    EXPECT_EQ(Caret(), c.caretAfter);
    EXPECT_EQ(Notified(c.key), c.notify);
    EXPECT_EQ(EditorText(), c.text);
    for (const auto& call : table->calls) {
      if (call.hook == "key") {
        EXPECT_EQ(call.cell, c.to);  // told after the move
      }
    }
    // Delete alone changes the text, and its "modified" call must be the last one, after the call
    // for the key.
    EXPECT_EQ(!table->calls.empty() && table->calls.back().hook == "modified", c.key == VK_DELETE);
  }
}

TEST_F(CellEdits, ReadOnlyCellsRefuseEveryEdit) {
  grid->SetColumnReadOnly(1, 1);
  StandOn({1, 1}, 1);
  // Gives Paste something to insert, so that the unchanged text below proves a refusal and not an
  // empty clipboard.
  plat::SetClipboardText("zz");
  const std::size_t before = Beeps();
  Type("x");
  Key(VK_DELETE);
  Key(VK_CLEAR);
  // With a selection, Cut, Delete and Clear have text they could remove.
  grid->GetEditor()->SetSelection(0, 3);
  for (UINT command : {CM_EDITCUT, CM_EDITPASTE, CM_EDITDELETE, CM_EDITCLEAR})
    grid->GetEditor()->SendMessage(WM_COMMAND, command);
  // One beep for each refusal: three for the typed letter and the two keys, four for the commands.
  EXPECT_EQ(Beeps() - before, 7u);
  EXPECT_EQ(EditorText(), "abc");
  EXPECT_FALSE(grid->GetEditor()->IsModified());
  for (const auto& call : table->calls) EXPECT_NE(call.hook, "modified");
  // The Tab character never reaches a writable cell's text either, nor does
  // Enter's line break.
  StandOn({0, 1}, 1);
  // Of the four characters only q goes in, at caret 1: "abc" becomes "aqbc".
  Type("\tq\r\n");
  EXPECT_EQ(EditorText(), "aqbc");
  EXPECT_EQ(table->calls.back().hook, "modified");
}

TEST_F(CellEdits, SelectAllIsEnabledOnlyWithSomethingLeftToSelect) {
  // A new enabler is routed through the editor on each call, so each answer reflects the selection
  // at that moment.
  auto enabled = [&] {
    TCommandEnabler ce(CM_EDITSELECTALL, grid->GetEditor()->GetHandle());
    plat::RouteCommandEnable(grid->GetEditor(), ce);
    return ce.Enabled();
  };
  StandOn({0, 0}, 1);
  EXPECT_TRUE(enabled());
  grid->GetEditor()->SendMessage(WM_COMMAND, CM_EDITSELECTALL);
  EXPECT_FALSE(enabled());
  grid->GetEditor()->SetText("");
  EXPECT_FALSE(enabled());
}

TEST_F(CellEdits, ClicksOnAPartlyVisibleCellOnlyScroll) {
  grid->SetAllColumnWidths(200);
  grid->UpdateScrollRange();
  grid->SetCurrentCell(0, 0);
  // Make (1, 0) current without scrolling to it: it stays cut off.
  grid->GetScroller()->ScrollTo(0, 0);
  grid->SetCurrentCell(1, 0);
  grid->GetScroller()->ScrollTo(0, 0);
  ASSERT_FALSE(grid->IsCellVisible(1, 0));
  table->calls.clear();
  TRect r = grid->GetEditor()->GetWindowRect();
  // Close to the left edge, since the right part of the cell is the one cut off.
  POINT inside{r.left + 5, r.top + r.Height() / 2};
  plat::test::PostInput(WM_LBUTTONDOWN, MK_LBUTTON, inside);
  plat::test::PostInput(WM_LBUTTONUP, 0, inside);
  Drain();
  EXPECT_TRUE(grid->IsCellVisible(1, 0));
  // The first click is used up by the scrolling: no hook hears of it.
  EXPECT_TRUE(table->calls.empty());
  // Scrolling has moved the editor, so the old screen position would no longer hit the same spot.
  r = grid->GetEditor()->GetWindowRect();
  inside = {r.left + 2, r.top + r.Height() / 2};
  plat::test::PostInput(WM_LBUTTONDOWN, MK_LBUTTON, inside);
  plat::test::PostInput(WM_LBUTTONUP, 0, inside);
  Drain();
  ASSERT_EQ(table->Hooks(), (std::vector<std::string>{"clicked"}));
  EXPECT_EQ(table->calls[0].cell, (TCellPos{1, 0}));
  EXPECT_EQ(GetFocus(), grid->GetEditor()->GetHandle());
  plat::test::PostInput(WM_LBUTTONDBLCLK, MK_LBUTTON, inside);
  Drain();
  EXPECT_EQ(table->calls.back().hook, "double");
}

TEST_F(CellEdits, TextIsStoredOnFocusLossAndByTheDialogsOk) {
  StandOn({1, 1}, 3);
  Type("d");
  // While the editor keeps the focus, the typed letter is in the editor only.
  EXPECT_EQ(grid->GetCellText(1, 1), "abc");
  SetFocus(dialog->GetDlgItem(IDOK));
  EXPECT_EQ(grid->GetCellText(1, 1), "abcd");
  EXPECT_TRUE(grid->IsChanged());
  StandOn({2, 2}, 0);
  Type("x");
  // The focus is still in the editor here, so the text can only have been stored by CanClose
  // itself.
  EXPECT_TRUE(dialog->CanClose());
  EXPECT_EQ(grid->GetCellText(2, 2), "xabc");
}

TEST_F(CellEdits, CutInOneCellPastesInAnother) {
  StandOn({0, 0}, 0);
  grid->GetEditor()->SendMessage(WM_COMMAND, CM_EDITSELECTALL);
  grid->GetEditor()->SendMessage(WM_COMMAND, CM_EDITCUT);
  EXPECT_EQ(table->calls.back().hook, "modified");
  StandOn({1, 2}, 0);
  // Emptied first, so that the cell ends up with the pasted text alone.
  grid->GetEditor()->SetText("");
  grid->GetEditor()->SendMessage(WM_COMMAND, CM_EDITPASTE);
  // Moving on stores the pasted text; without this step the store would still hold the old text of
  // (1, 2).
  StandOn({2, 2}, 0);
  EXPECT_EQ(grid->GetCellText(0, 0), "");
  EXPECT_EQ(grid->GetCellText(1, 2), "abc");
}

// The system adds up hides and shows of the caret, so one call too many on any kind of move would
// stay in the count and spoil the moves after it. Read-only cells expect 0, writable ones 1.
TEST_F(CellEdits, CaretStaysBalancedOverManyMoves) {
  grid->SetColumnReadOnly(1, 1);
  grid->SetRowReadOnly(2, 1);
  grid->SetAlignment(2, 2);  // a column whose editor is replaced
  StandOn({0, 0}, 0);
  const struct {
    UINT key;
    bool ctrl, shift;
  } script[] = {{VK_TAB, false, false}, {VK_DOWN, false, false}, {VK_TAB, false, false},
                {VK_UP, false, false},  {VK_TAB, false, true},   {VK_DOWN, true, false},
                {VK_RIGHT, true, false}, {VK_HOME, true, false}, {VK_RIGHT, false, false},
                {VK_LEFT, false, false}};
  for (int i = 0; i < 100; ++i) {
    // Ten rounds of the ten keys. Ctrl+Home puts the caret at 0 in cell (0, 0), and the Right and
    // Left after it only step to 1 and back, so each round starts from the same place.
    const auto& step = script[i % 10];
    Key(step.key, step.ctrl, step.shift);
    const TCellPos at = grid->GetCurrentCell();
    const bool readOnly = grid->Cells().TestFlags(at.column, at.row, CELL_READONLY) != 0;
    ASSERT_EQ(plat::CaretShowCount(), readOnly ? 0 : 1) << "move " << i;
  }
}

}  // namespace
