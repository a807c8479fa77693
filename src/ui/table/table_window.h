// The table window: a strip of column titles, a strip of row titles, the
// cell grid and a corner box, laid out over a dialog control. It keeps the
// strips in step with the grid and offers the grid's events to derived
// tables as virtual hooks.
#pragma once

#include <string>

#include "platform/user/window.h"
#include "ui/table/grid.h"
#include "ui/table/header.h"

class TTableWindow : public TWindow {
 public:
  // Takes the place (the rectangle) of the dialog control with that id; the
  // grid owns the font from then on.
  TTableWindow(TWindow* parent, int controlId, int columns, int rows, TFont* font);
  // A free-standing table that shrinks to its contents.
  TTableWindow(TWindow* parent, int columns, int rows, TFont* font);
  ~TTableWindow() override;

  void SetupWindow() override;
  void Paint(TDC& dc, bool erase, TRect& rect) override;

  // Hooks of the grid's events; the defaults do nothing except where said.
  virtual void ScrollHeaders(int x, int y);  // moves both strips
  virtual void CellModified() {}
  virtual void CellClicked(TCellPos*) {}
  virtual void ShowCellMenu(TCellPos* cell);  // the cell editor's edit menu
  virtual void CellDoubleClicked(TCellPos*) {}
  virtual void CellKeyDown(UINT, TCellPos*) {}
  virtual void CurrentCellChanged(TCellPos*) {}
  virtual void GetCellColors(int, int, const char*, COLORREF*, COLORREF*) {}
  virtual void GetColumnColors(int, COLORREF*, COLORREF*) {}
  virtual void GetRowColors(int, COLORREF*, COLORREF*) {}

  void SetHeaderHeight(int h);
  void SetSideWidth(int w);
  int GetHeaderHeight() const { return headerHeight_; }
  int GetSideWidth() const { return sideWidth_; }
  void Redraw();
  void RedrawCells(int column0, int row0, int column1, int row1);
  void RedrawCell(int column, int row) { RedrawCells(column, row, column, row); }
  void GetGridRect(TRect& rect) const;

  // Lines of the grid and of the matching title strip; 1 when both took the
  // line, 0 (and nothing changed) when either refuses the index.
  int AppendColumn(const char* title);
  int AppendRow(const char* title);
  int InsertColumn(int column, const char* title);
  int InsertRow(int row, const char* title);
  int InsertRowCopy(int row, int source, const char* title);
  int DeleteColumn(int column);
  int DeleteRow(int row);

  TWinTableEdit* GetGrid() const { return grid_; }
  TTableHeader* GetTopStrip() const { return top_; }
  TTableHeader* GetSideStrip() const { return side_; }
  std::string GetTopTitle(int column) const;
  void SetTopTitle(int column, const std::string& title);
  std::string GetSideTitle(int row) const;
  void SetSideTitle(int row, const std::string& title);
  void SetCornerCaption(const std::string& caption);
  const std::string& GetCornerCaption() const { return corner_; }

 protected:
  void EvSize(UINT sizeType, const TSize& size);
  // Where a cell's pop-up menu opens: the middle of the cell, on the screen
  // (the grid's corner when the grid has no such cell).
  TPoint CellMiddleOnScreen(const TCellPos& cell) const;

  int columns_, rows_;

 private:
  TTableHeader* MakeStrip(int orientation, const std::vector<unsigned>* sizes, int w, int h);
  TRect ChildRect(TWindow* child) const;
  // Repaints the children, then the window itself (erased or not).
  void RepaintAll(bool erase);
  static std::string TitleOf(TTableHeader* strip, int index);
  static void SetTitle(TTableHeader* strip, int index, const char* title);
  // Whether grid and strip both take a line at index.
  bool Accepts(TTableHeader* strip, bool gridAccepts, int index) const;

  int clientWidth_ = 0, clientHeight_ = 0;
  TWinTableEdit* grid_ = nullptr;
  int sideWidth_ = 0, headerHeight_ = 0;
  TTableHeader* top_ = nullptr;
  TTableHeader* side_ = nullptr;
  std::string corner_;
  int controlId_ = 0;
  TFont* cellFont_;
  int shrinkToContents_ = 0;
  TWindow* parentDialog_;

  DECLARE_RESPONSE_TABLE(TTableWindow);
};
