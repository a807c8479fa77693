// The typed table: a table window whose columns (or rows) are bound to the
// program's own arrays, converted to cell texts and back, with whole-line
// insert, add, cut, copy, paste and delete from its pop-up menu.
#pragma once

#include "core/mem.h"
#include "core/str.h"
#include "ui/table/table_window.h"

// Element types of a binding.
enum : int {
  TT_CHAR = 1, TT_SHORT = 2, TT_INT = 4, TT_LONG = 8, TT_FLOAT = 16, TT_DOUBLE = 32,
  TT_TEXT = 64, TT_STRING = 128
};
// Orientations: each binding a column, or a row.
enum : int { TT_BY_COLUMNS = 256, TT_BY_ROWS = 512 };
// The line commands.
enum : UINT {
  CM_TABLEINSERT = 25310, CM_TABLEADD = 25311, CM_TABLEDELETE = 25312, CM_TABLECUT = 25313,
  CM_TABLECOPY = 25314, CM_TABLEPASTE = 25315
};

// The binding of one line to an array.
struct WinTableValueParameters {
  void* data = nullptr;
  int type = 0;
  const char* format = nullptr;
  int count = 0;
  int line = 0;   // -1: the titles of the other direction
  int width = 0;  // pixels; 0: BuildTable computes it
  int capacity = 0;  // of each text buffer (type 64), terminator included
};

// The cut, copy and paste buffer of whole rows.
struct TStringBuffer {
  int sourceRow = -1;
  int lastCommand = 0;
  Mem<STRING> texts;
};

class TTableFont : public TFont {
 public:
  using TFont::TFont;
};

class TWinDirectTable : public TTableWindow {
 public:
  TWinDirectTable(TWindow* parent, int controlId, int columns, int rows, int orientation, TFont* font);
  ~TWinDirectTable() override;

  void SetupWindow() override;

  // Binds a line; 1, or 0 when the binding list cannot grow or the type is
  // a text buffer (type 64 needs AddTextValue).
  int AddValue(int line, const char* title, void* data, int count, int type, const char* format, int width);
  // Binds a line of text buffers (type 64) of capacity bytes each.
  int AddTextValue(int line, const char* title, char** data, int count, int capacity, const char* format,
                   int width);
  void SetShowZeros(int flag) { showZeros_ = flag; }
  void BuildTable(int headerHeight, int rowHeight);
  void ValuesToCells();
  void CellsToValues();
  void SetPermission(const void* data, int element, int flag);
  void AddMarkedRow(int row);
  bool IsRowMarked(int row) const;
  void SetMarkedRowColors(COLORREF text, COLORREF background) {
    markedText_ = text;
    markedBack_ = background;
  }
  int GetRowsInUse() const { return rowsInUse_; }
  int GetColumnsInUse() const { return columnsInUse_; }
  int GetBindingCount() const { return bindingCount_; }
  const WinTableValueParameters& GetBinding(int i) const { return bindings_.data[i]; }

  void ShowCellMenu(TCellPos* cell) override;
  void GetCellColors(int column, int row, const char* text, COLORREF* textColor, COLORREF* back) override;

  void CmInsert();
  void CmAdd();
  void CmDelete();
  void CmCut();
  void CmCopy();
  void CmPaste();

 private:
  int Bind(const WinTableValueParameters& binding, const char* title);
  // The cell of element k of a binding.
  TCellPos CellOf(const WinTableValueParameters& b, int k) const;
  int Permission(int row, int column) const;
  bool InUse(const TCellPos& cell) const;
  std::string Text(const WinTableValueParameters& b, int k) const;
  void Store(const WinTableValueParameters& b, int k, const std::string& text);
  // Whether a line may be added: the binding at the current column's position
  // has room for one more row.
  bool HasRoom() const;
  void AfterNewRow();
  void ResizePermissions();
  bool HasRows() const { return GetGrid() && GetGrid()->Rows() > 0; }
  void CePaste(TCommandEnabler& ce) { ce.Enable(lineBuffer_.texts.rows > 0); }

  TStringBuffer lineBuffer_;
  Mem<WinTableValueParameters> bindings_;
  Mem<int> permissions_;
  Mem<int> marked_;
  int orientation_;
  int showZeros_ = 1;
  int rowsInUse_ = 0;
  int columnsInUse_ = 0;
  int bindingCount_ = 0;
  COLORREF markedText_, markedBack_;

  DECLARE_RESPONSE_TABLE(TWinDirectTable);
};
