// A dialog with a typed table, used as a person would: cells edited with the
// keyboard, rows cut, inserted and pasted from the pop-up menu, and the
// edited values written back to the arrays on OK.
#include <deque>

#include "table_fixture.h"

namespace {

// As the program's tables do: every line command is followed by a redraw.
// Then the person's next step: a menu's choice arrives after the input
// queued before it, so each step is queued once the last one is done.
class TLensTable : public TWinDirectTable {
 public:
  using TWinDirectTable::TWinDirectTable;
  void CmInsert() { TWinDirectTable::CmInsert(), Done(); }
  void CmCut() { TWinDirectTable::CmCut(), Done(); }
  void CmPaste() { TWinDirectTable::CmPaste(), Done(); }
  void Done() {
    Redraw();
    if (steps.empty()) return;
    auto step = steps.front();
    steps.pop_front();
    step();
  }
  std::deque<std::function<void()>> steps;
  DECLARE_RESPONSE_TABLE(TLensTable);
};
DEFINE_RESPONSE_TABLE1(TLensTable, TWinDirectTable)
  EV_COMMAND(CM_TABLEINSERT, CmInsert),
  EV_COMMAND(CM_TABLECUT, CmCut),
  EV_COMMAND(CM_TABLEPASTE, CmPaste),
END_RESPONSE_TABLE;

class TLensDialog : public TDialog {
 public:
  explicit TLensDialog(TWindow* parent) : TDialog(parent, "TABLETEST") {}
  void SetupWindow() override {
    TDialog::SetupWindow();
    table = new TLensTable(this, kPlaceholder, 2, 5, TT_BY_COLUMNS, CellFont());
    table->Create();
    table->AddValue(0, "Radius", radius, 5, TT_DOUBLE, "%g", 0);
    table->AddValue(1, "Thickness", thickness, 5, TT_DOUBLE, "%g", 0);
    table->BuildTable(0, 0);
    table->ValuesToCells();
    if (script) script(*this);
    table->Done();
  }
  void CmOk() override {
    table->CellsToValues();
    rows = table->GetRowsInUse();
    TDialog::CmOk();
  }
  // The screen point in the middle of a cell.
  POINT Cell(int column, int row) const {
    TWinTableEdit* grid = table->GetGrid();
    TPoint p = grid->GetCellOrigin(column, row) + TPoint(10, grid->GetCellSize(column, row).cy / 2);
    grid->ClientToScreen(p);
    return p;
  }
  double radius[5] = {10.5, 20, 30, 40, 50};
  double thickness[5] = {2, 3, 4, 5, 6};
  int rows = 0;
  TLensTable* table = nullptr;
  std::function<void(TLensDialog&)> script;
};

class TableDialog : public TableTest {};

void Click(UINT down, UINT up, WPARAM button, POINT at) {
  plat::test::PostInput(down, button, at);
  plat::test::PostInput(up, 0, at);
}

TEST_F(TableDialog, EditsRowsAndWritesTheValuesBackOnOk) {
  std::deque<UINT> choices{CM_TABLECUT, CM_TABLEINSERT, CM_TABLEPASTE};
  plat::test::SetMenuChooser([&](HMENU) {
    UINT id = choices.empty() ? 0 : choices.front();
    if (!choices.empty()) choices.pop_front();
    return id;
  });
  TLensDialog d(&owner);
  d.script = [](TLensDialog& self) {
    auto& steps = self.table->steps;
    steps.push_back([&self] {
      Click(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, self.Cell(0, 0));
      plat::test::PostInput(WM_KEYDOWN, VK_HOME);
      plat::test::PostInput(WM_CHAR, '-');  // "-10.5"
      plat::test::PostInput(WM_KEYDOWN, VK_TAB);
      plat::test::PostInput(WM_CHAR, '7');  // the caret kept after "2": "27"
      plat::test::PostInput(WM_KEYDOWN, VK_DOWN);
      Click(WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, self.Cell(0, 2));  // cut the row of 30
    });
    steps.push_back([&self] { Click(WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, self.Cell(0, 0)); });  // insert
    steps.push_back([&self] { Click(WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, self.Cell(0, 0)); });  // paste
    steps.push_back([&self] {
      RECT ok;
      GetWindowRect(self.GetDlgItem(IDOK), &ok);
      Click(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, POINT{(ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2});
    });
  };
  EXPECT_EQ(d.Execute(), IDOK);
  EXPECT_TRUE(choices.empty());
  EXPECT_EQ(d.rows, 5);
  EXPECT_EQ(std::vector<double>(d.radius, d.radius + 5), (std::vector<double>{30, -10.5, 20, 40, 50}));
  EXPECT_EQ(std::vector<double>(d.thickness, d.thickness + 5), (std::vector<double>{4, 27, 3, 5, 6}));
}

}  // namespace
