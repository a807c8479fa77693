// The cell grid of a table: a scrolling window of text cells with dotted
// grid lines, one current cell (the cell cursor) and one in-cell editor that
// moves with it. The grid reports its events to the table window that owns
// it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/user/scroller.h"
#include "platform/user/window.h"
#include "ui/table/cell_store.h"

class TCellEdit;
class TTableWindow;
class TWinTableEdit;

struct TCellPos {
  int column = 0;
  int row = 0;
  bool operator==(const TCellPos& o) const { return column == o.column && row == o.row; }
  bool operator!=(const TCellPos& o) const { return !(*this == o); }
};

// The grid's scroller: ranges are the largest positions (the contents'
// excess over the client area), and every move is told to the owner so that
// the title strips follow.
class TTableScroller : public TScroller {
 public:
  explicit TTableScroller(TWinTableEdit* grid);
  void SetSBarRange() override;
  void ScrollTo(long x, long y) override;

 private:
  TWinTableEdit* grid_;
};

class TWinTableEdit : public TWindow {
 public:
  // Owns the font from then on.
  TWinTableEdit(TWindow* parent, int columns, int rows, TFont* font);
  ~TWinTableEdit() override;

  void SetupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;

  // The cell cursor.
  void SetCurrentCell(int column, int row);
  const TCellPos& GetCurrentCell() const { return current_; }
  // Stores a modified editor text into the current cell.
  void StoreCellText();
  // Brings editor and window up to date after the cells changed.
  void Refresh();
  void RedrawCells(int column0, int row0, int column1, int row1);
  void RedrawCell(int column, int row) { RedrawCells(column, row, column, row); }
  bool IsCellVisible(int column, int row) const;
  TSize GetCellSize(int column, int row) const;
  TPoint GetCellOrigin(int column, int row) const;
  TCellPos CellFromPoint(const TPoint& point) const;
  void RecalcTotals();

  // Sizes and alignments.
  void SetAllRowHeights(unsigned h);
  void SetRowHeight(int row, unsigned h);
  void SetAllColumnWidths(unsigned w);
  void SetColumnWidth(int column, unsigned w);
  void SetAllAlignments(unsigned alignment);
  const std::vector<unsigned>& RowHeights() const { return heights_; }
  const std::vector<unsigned>& ColumnWidths() const { return widths_; }
  unsigned GetAlignment(int column) const { return aligns_.at(std::size_t(column)); }
  void SetAlignment(int column, unsigned alignment) { aligns_.at(std::size_t(column)) = alignment; }
  int TotalWidth() const { return totalWidth_; }
  int TotalHeight() const { return totalHeight_; }

  // Flags of many cells.
  void SetAllReadOnly(int on);
  void SetRowReadOnly(int row, int on);
  void SetColumnReadOnly(int column, int on);
  void MarkAll(int on);
  void MarkRow(int row, int on);
  void MarkColumn(int column, int on);
  void SetModifiedFlags();
  void ClearModifiedFlags();
  void ClearCells();
  // Empties columns column0 up to but not including column1, and rows likewise.
  void ClearCellRange(int column0, int row0, int column1, int row1);

  // Colours: ordinary cells, marked cells, the current cell, and the dots of
  // the grid lines.
  void SetCellColors(COLORREF text, COLORREF background);
  void SetSelectionColors(COLORREF text, COLORREF background);
  void SetMarkColors(COLORREF text, COLORREF background);
  void SetGridColor(COLORREF dot) { gridDot_ = dot; }

  // Lines; 1 when done, 0 for an index outside the grid (nothing changes).
  int AppendColumn();
  int AppendRow();
  int InsertColumn(int column);
  int InsertRow(int row);
  int InsertRowCopy(int row, int source);
  int DeleteColumn(int column);
  int DeleteRow(int row);
  void SetColumnCount(int n);
  void SetRowCount(int n);
  int Columns() const { return cells_->Columns(); }
  int Rows() const { return cells_->Rows(); }

  void UpdateScrollRange();
  void SetLineSteps(int horizontal, int vertical) {
    hLineStep_ = horizontal;
    vLineStep_ = vertical;
  }

  TTable2<std::string>& Cells() { return *cells_; }
  const std::string& GetCellText(int column, int row) const { return cells_->GetCell(column, row).Text; }
  bool IsChanged() const { return changed_ != 0; }
  TTableWindow* GetOwner() const { return owner_; }
  TCellEdit* GetEditor() const { return editor_; }
  TFont* GetFont() const { return font_.get(); }
  int GetCharHeight() const { return charHeight_; }

  // The editor's key and character handling, for keys that reach the grid.
  void EvKeyDown(UINT key, UINT repeat, UINT flags);
  void EvChar(UINT key, UINT repeat, UINT flags);

 private:
  friend class TTableScroller;
  bool HasCell(const TCellPos& cell) const {
    return cell.column >= 0 && cell.column < Columns() && cell.row >= 0 && cell.row < Rows();
  }
  bool IsReadOnly(const TCellPos& cell) const;
  bool IsMarked(const TCellPos& cell) const;
  // The cell's rectangle in client coordinates.
  TRect ClientRectOf(const TCellPos& cell) const;
  TPoint ScrollPosition() const;
  void MakeEditor(const TCellPos& cell, const TRect& box);
  void PlaceEditor(const TRect& box);
  void ScrollIntoView(const TRect& box);
  void ReloadEditor();
  // The colours a cell is painted in, after the owner's hook.
  void CellColors(const TCellPos& cell, COLORREF& text, COLORREF& back) const;
  COLORREF CursorBackground(const TCellPos& cell) const;
  void DrawPlainCell(TDC& dc, const TCellPos& cell, const TRect& box);
  void DrawCursorCell(TDC& dc, const TCellPos& cell, const TRect& box);
  void DrawCellText(TDC& dc, const TCellPos& cell, const TRect& box);
  void DrawGridLines(TDC& dc, const TCellPos& first, const TCellPos& last);
  void InvalidateCells(int column0, int row0, int column1, int row1);

  void EvLButtonDown(UINT modKeys, const TPoint& point);
  void EvRButtonDown(UINT modKeys, const TPoint& point);
  void ClickAt(const TPoint& point, bool menu);
  void EvSize(UINT sizeType, const TSize& size);
  void EvSetFocus(HWND lost);
  bool EvEraseBkgnd(HDC) { return true; }
  LRESULT EvCtlColorEdit(WPARAM dc, LPARAM control);

  int changed_ = 0;
  TTableWindow* owner_;
  std::unique_ptr<TTable2<std::string>> cells_;
  std::vector<unsigned> heights_, widths_, aligns_;
  int totalWidth_ = 0, totalHeight_ = 0;
  COLORREF cellText_, cellBack_;
  std::unique_ptr<TBrush> cellBrush_;
  COLORREF curText_, curBack_;
  std::unique_ptr<TBrush> curBrush_;
  TCellPos current_;
  int editorId_ = 0;
  TCellEdit* editor_ = nullptr;
  std::unique_ptr<TFont> font_;
  int charHeight_ = 0;
  COLORREF markBack_, markText_;
  std::unique_ptr<TBrush> markBrush_;
  COLORREF focusDot_ = RGB(224, 143, 96);
  COLORREF gridDot_ = RGB(0, 0, 0);
  int hLineStep_ = 1, vLineStep_ = 1;

  DECLARE_RESPONSE_TABLE(TWinTableEdit);
};
