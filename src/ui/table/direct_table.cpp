/*
 * Shows a program's own arrays as a table and writes edited cells back. Lines are first bound with
 * AddValue or AddTextValue; BuildTable then sizes rows and columns from the formats and titles,
 * ValuesToCells formats the elements into cells, and CellsToValues parses them back. Both
 * transfers go through CellOf, InUse and Permission, so orientation, the lines in use and the
 * permission matrix decide together which elements move. The line commands change the grid's rows
 * and keep the rows in use, the permission matrix and the marked rows in step with them.
 */
#include "ui/table/direct_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/decimal.h"
#include "platform/user/menu.h"
#include "platform/user/msgbox.h"

namespace {

// The binding list grows by this many entries whenever Bind finds it full.
constexpr int kBindingStep = 5;
constexpr std::size_t kTextSize = 256;  // one element's text, terminator included

void NotEnoughMemory(HWND owner) { MessageBox(owner, "Not enough memory", " Memory ", MB_OK | MB_ICONINFORMATION); }

// Strips spaces at both ends but no tabs or line ends. For "  12 " the first other character is at
// 2 and the last at 3, so 2 characters are kept. A text of spaces alone gives an empty string.
std::string Trimmed(const char* text) {
  std::string s(text);
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// printf of one value into the element's text buffer.
template <class V>
std::string Format(const char* format, V value) {
  char text[kTextSize];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  // snprintf stops at 255 characters plus the terminator, so a wide format cannot overrun the
  // buffer. A null format gives an empty text. The format must suit the type that Text passes:
  // int, long, double or a C string.
  std::snprintf(text, sizeof text, format ? format : "", value);
#pragma GCC diagnostic pop
  return Trimmed(text);
}

// The number truncated toward zero and held in [lo, hi]; NaN gives 0.
int Saturated(double value, int lo, int hi) {
  // NaN would pass through the clamp unchanged, and converting it to int is undefined.
  if (std::isnan(value)) return 0;
  // Clamping comes before the conversion, because a double outside the range of int has no defined
  // result. With limits 0 and 255, 300.7 becomes 300 and then 255, and -3.9 becomes -3 and then 0.
  return int(std::clamp(std::trunc(value), double(lo), double(hi)));
}

// The number that follows the first '%' of a format, as a width.
int FieldWidth(const char* format) {
  const char* percent = format ? std::strchr(format, '%') : nullptr;
  if (!percent) return 0;
  // A left-justified format such as "%-10s" puts a minus before the number; fabs drops it, so the
  // width is still 10.
  return core::CutToInt(std::fabs(core::ReadDecimal(percent + 1)));
}

// The character width of a font: lfWidth, else 0.64 of |lfHeight|.
int CharWidth(const TFont* font) {
  LOGFONT log{};
  if (!font || !font->GetObject(log)) return 0;
  // A LOGFONT width of 0 leaves the choice to the font mapper, so the width is estimated from the
  // height: a height of -16 gives 10.24, cut to 10.
  return log.lfWidth ? std::abs(log.lfWidth) : int(std::abs(log.lfHeight) * 0.64);
}

// A LOGFONT height may be negative, which asks for a character height rather than a cell height;
// only its size matters here. No font gives 0.
int CharHeight(const TFont* font) {
  LOGFONT log{};
  return font && font->GetObject(log) ? std::abs(log.lfHeight) : 0;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TWinDirectTable, TTableWindow)
  EV_COMMAND(CM_TABLEINSERT, CmInsert),
  EV_COMMAND(CM_TABLEADD, CmAdd),
  EV_COMMAND(CM_TABLEDELETE, CmDelete),
  EV_COMMAND(CM_TABLECUT, CmCut),
  EV_COMMAND(CM_TABLECOPY, CmCopy),
  EV_COMMAND(CM_TABLEPASTE, CmPaste),
  EV_COMMAND_ENABLE(CM_TABLEPASTE, CePaste),
END_RESPONSE_TABLE;

TWinDirectTable::TWinDirectTable(TWindow* parent, int controlId, int columns, int rows, int orientation,
                                 TFont* font)
    : TTableWindow(parent, controlId, columns, rows, font), orientation_(orientation),
      markedText_(GetSysColor(COLOR_WINDOWTEXT)), markedBack_(GetSysColor(COLOR_WINDOW)) {
  try {
    bindings_.Resize(kBindingStep, 1);
  } catch (const std::bad_alloc&) {
    NotEnoughMemory(parent ? parent->GetHandle() : nullptr);
  }
  try {
    // One entry for each cell, stored column after column; 0 keeps a cell out of both transfers.
    // Negative counts become 0 before the cast, which would otherwise turn them into huge sizes.
    // The matrix starts with 1 everywhere.
    permissions_.Resize(unsigned(std::max(rows, 0)), unsigned(std::max(columns, 0)));
    permissions_.Fill(1);
  } catch (const std::bad_alloc&) {
    NotEnoughMemory(parent ? parent->GetHandle() : nullptr);
  }
}

TWinDirectTable::~TWinDirectTable() = default;

void TWinDirectTable::SetupWindow() {
  TTableWindow::SetupWindow();
  // Until this runs both counts are 0 and InUse accepts no element, so ValuesToCells and
  // CellsToValues move nothing before the window is set up.
  rowsInUse_ = rows_;
  columnsInUse_ = columns_;
}

// ---- bindings --------------------------------------------------------------

int TWinDirectTable::Bind(const WinTableValueParameters& binding, const char* title) {
  try {
    if (bindingCount_ >= bindings_.rows) bindings_.Resize(unsigned(bindings_.rows + kBindingStep), 1);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  bindings_.data[bindingCount_++] = binding;
  if (binding.line >= 0 && title) {
    if (orientation_ == TT_BY_ROWS)
      SetSideTitle(binding.line, title);
    else
      SetTopTitle(binding.line, title);
  }
  return 1;
}

int TWinDirectTable::AddValue(int line, const char* title, void* data, int count, int type, const char* format,
                              int width) {
  // Text buffers need a capacity, which this call has no parameter for; Store relies on it to
  // bound its copy.
  if (type == TT_TEXT) return 0;
  return Bind(WinTableValueParameters{data, type, format, count, line, width, 0}, title);
}

int TWinDirectTable::AddTextValue(int line, const char* title, char** data, int count, int capacity,
                                  const char* format, int width) {
  // Store puts a terminator after at most capacity - 1 characters, so there must be room for at
  // least that one byte.
  if (capacity < 1) return 0;
  return Bind(WinTableValueParameters{data, TT_TEXT, format, count, line, width, capacity}, title);
}

// The array's address is the key: the first binding with the same pointer decides and the search
// ends there. A flag of 0 bars the element's cell from both transfers. Elements outside the matrix
// are ignored, and so are those of a title binding, whose line is negative. In a matrix of 10
// rows, row 2 of column 3 is entry 2 + 3 * 10 = 32.
void TWinDirectTable::SetPermission(const void* data, int element, int flag) {
  for (int i = 0; i < bindingCount_; ++i) {
    const WinTableValueParameters& b = bindings_.data[i];
    if (b.data != data) continue;
    const TCellPos cell = CellOf(b, element);
    if (cell.row >= 0 && cell.row < permissions_.rows && cell.column >= 0 && cell.column < permissions_.cols)
      permissions_.data[cell.row + cell.column * permissions_.rows] = flag;
    return;
  }
}

// ---- marks -----------------------------------------------------------------

void TWinDirectTable::AddMarkedRow(int row) {
  try {
    if (row < 0)
      marked_.Resize(0, 0);
    else
      marked_.Add(row);
  } catch (const std::bad_alloc&) {
    NotEnoughMemory(GetHandle());
  }
}

bool TWinDirectTable::IsRowMarked(int row) const {
  for (int i = 0; i < marked_.rows; ++i)
    if (marked_.data[i] == row) return true;
  return false;
}

// The grid fills in its own colours before it calls this, so returning early leaves an unmarked
// row with them.
void TWinDirectTable::GetCellColors(int, int row, const char*, COLORREF* text, COLORREF* back) {
  if (!IsRowMarked(row)) return;
  *text = markedText_;
  *back = markedBack_;
}

// ---- layout ----------------------------------------------------------------

void TWinDirectTable::BuildTable(int headerHeight, int rowHeight) {
  TWinTableEdit* grid = GetGrid();
  if (!grid) return;
  // The strip fonts are set before anything is measured, since the title widths and the default
  // header height below come from the top strip's font.
  for (TTableHeader* strip : {GetTopStrip(), GetSideStrip()}) {
    strip->SetFont(MakeStripFont("Arial"));
    strip->Colors.text = RGB(0, 0, 128);
    strip->Alignment = 1;
  }
  const TFont* titleFont = GetTopStrip()->GetFont();
  const int titleChar = CharWidth(titleFont), cellChar = CharWidth(grid->GetFont());
  // A height of 0 asks for one that fits the font plus 10 pixels: a font height of 13 gives a
  // header of 23. The row height below follows the same rule with the grid's font.
  SetHeaderHeight(headerHeight ? headerHeight : CharHeight(titleFont) + 10);
  const int height = rowHeight ? rowHeight : CharHeight(grid->GetFont()) + 10;
  grid->SetAllRowHeights(unsigned(height));
  grid->SetLineSteps(1, height);

  int total = 0;
  std::vector<int> dataColumns;  // binding indexes (by columns) or grid columns (by rows)
  if (orientation_ == TT_BY_COLUMNS) {
    for (int i = 0; i < bindingCount_; ++i) {
      WinTableValueParameters& b = bindings_.data[i];
      const int field = FieldWidth(b.format);
      if (b.line < 0) {
        // The title binding fills the side strip, so its width is counted in characters of the
        // title font, and a width given by the caller is replaced.
        b.width = field * titleChar;
        SetSideWidth(b.width);
      } else {
        // A width given by the caller stands. Otherwise the column must hold both its field and
        // its title: a field of 8 with 7-pixel characters needs 56, a 6-letter title with 8-pixel
        // characters needs 48, so 56 is taken. A format without a width counts as 10 characters.
        if (b.width == 0)
          b.width = std::max(field ? field * cellChar : 10 * cellChar,
                             int(GetTopTitle(b.line).size()) * titleChar);
        if (b.line < grid->Columns()) grid->SetColumnWidth(b.line, unsigned(b.width));
        dataColumns.push_back(i);
      }
      total += b.width;
    }
  } else if (orientation_ == TT_BY_ROWS) {
    // With bindings as rows, each grid column holds one element of every bound row, so one common
    // width has to serve all the formats. The side strip takes the longest title.
    std::size_t longest = 0;
    int largestField = 0, titleField = 0;
    for (int i = 0; i < bindingCount_; ++i) {
      const WinTableValueParameters& b = bindings_.data[i];
      if (b.line < 0) {
        titleField = FieldWidth(b.format);
        continue;
      }
      longest = std::max(longest, GetSideTitle(b.line).size());
      if (b.width == 0) largestField = std::max(largestField, FieldWidth(b.format));
    }
    const int side = int(longest) * titleChar;
    SetSideWidth(side);
    const int common = std::max(largestField * cellChar, titleField * titleChar);
    grid->SetAllColumnWidths(unsigned(common));
    for (int i = 0; i < bindingCount_; ++i) bindings_.data[i].width = common;
    for (int c = 0; c < grid->Columns(); ++c) dataColumns.push_back(c);
    total = common * grid->Columns() + side;
  } else {
    MessageBox(GetHandle(), "Type of table must by defined!", "Warning", MB_OK | MB_ICONHAND);
    return;
  }

  // What the lines leave free is measured in this window's client area, which also holds the
  // grid's vertical scroll bar; its thickness comes off when the grid can scroll down.
  int free = GetClientRect().Width() - total;
  if (grid->GetScroller() && grid->GetScroller()->YRange > 0) free -= GetSystemMetrics(SM_CXVSCROLL);
  if (free <= 0) return;
  const int n = int(dataColumns.size());
  for (int k = 0; k < n; ++k) {
    // Dividing the rest by the columns still to come spreads the rounding and uses up every pixel:
    // 10 pixels over 3 columns go out as 3, 3 and 4.
    const int share = free / (n - k);
    free -= share;
    if (orientation_ == TT_BY_COLUMNS) {
      WinTableValueParameters& b = bindings_.data[dataColumns[std::size_t(k)]];
      b.width += share;
      if (b.line < grid->Columns()) grid->SetColumnWidth(b.line, unsigned(b.width));
    } else {
      const int c = dataColumns[std::size_t(k)];
      grid->SetColumnWidth(c, grid->ColumnWidths()[std::size_t(c)] + unsigned(share));
    }
  }
}

// ---- values and cells --------------------------------------------------------

TCellPos TWinDirectTable::CellOf(const WinTableValueParameters& b, int k) const {
  // TCellPos holds the column first. By rows, element k lies in column k; by columns, in row k. A
  // line of -1 thus gives a negative coordinate, which the transfers take as the sign of a title.
  return orientation_ == TT_BY_ROWS ? TCellPos{k, b.line} : TCellPos{b.line, k};
}

int TWinDirectTable::Permission(int row, int column) const {
  // A cell the matrix does not cover counts as permitted.
  if (row < 0 || column < 0 || row >= permissions_.rows || column >= permissions_.cols) return 1;
  return permissions_.data[row + column * permissions_.rows];
}

// Only the upper bounds are tested, so that title cells with a coordinate of -1 pass; callers that
// want data cells check for negatives themselves.
bool TWinDirectTable::InUse(const TCellPos& cell) const {
  return cell.row < rowsInUse_ && cell.column < columnsInUse_;
}

std::string TWinDirectTable::Text(const WinTableValueParameters& b, int k) const {
  const bool blankZero = showZeros_ == 0;
  auto number = [&](auto value) {
    // The value itself is compared, not its text: with zeros hidden, 0.001 in "%.2f" still shows
    // as 0.00.
    return blankZero && value == 0 ? std::string() : Format(b.format, value);
  };
  switch (b.type) {
    // The byte is shown as a number, not as a character.
    case TT_CHAR: return number(int(static_cast<const unsigned char*>(b.data)[k]));
    case TT_SHORT: return number(int(static_cast<const short*>(b.data)[k]));
    case TT_INT: return number(static_cast<const std::int32_t*>(b.data)[k]);
    // TT_LONG elements are 32 bits wide in the array, like TT_INT; the cast to long is there for
    // formats such as "%ld".
    case TT_LONG: return number(long(static_cast<const std::int32_t*>(b.data)[k]));
    case TT_FLOAT: return number(double(static_cast<const float*>(b.data)[k]));
    case TT_DOUBLE: return number(static_cast<const double*>(b.data)[k]);
    case TT_TEXT: {
      const char* text = static_cast<char* const*>(b.data)[k];
      return Format(b.format, text ? text : "");
    }
    case TT_STRING: return Format(b.format, static_cast<const STRING*>(b.data)[k].c_str());
    default: return std::string();
  }
}

// The reverse of Text. Small integer types saturate instead of wrapping, so "40000" stored in a
// short becomes 32767. Text types are copied as they stand and are not parsed.
void TWinDirectTable::Store(const WinTableValueParameters& b, int k, const std::string& text) {
  const double value = b.type == TT_TEXT || b.type == TT_STRING ? 0.0 : core::ReadDecimal(text.c_str());
  switch (b.type) {
    case TT_CHAR: static_cast<unsigned char*>(b.data)[k] = static_cast<unsigned char>(Saturated(value, 0, 255)); break;
    case TT_SHORT: static_cast<short*>(b.data)[k] = static_cast<short>(Saturated(value, -32768, 32767)); break;
    case TT_INT:
    case TT_LONG: static_cast<std::int32_t*>(b.data)[k] = core::CutToInt(value); break;
    case TT_FLOAT: static_cast<float*>(b.data)[k] = static_cast<float>(value); break;
    case TT_DOUBLE: static_cast<double*>(b.data)[k] = value; break;
    case TT_TEXT: {
      char* buffer = static_cast<char**>(b.data)[k];
      if (!buffer) break;
      // One byte is kept for the terminator: a capacity of 8 takes 7 characters and cuts the rest.
      const std::size_t n = std::min(text.size(), std::size_t(b.capacity - 1));
      std::memcpy(buffer, text.data(), n);
      buffer[n] = '\0';
      break;
    }
    case TT_STRING: static_cast<STRING*>(b.data)[k] = text; break;
    default: break;
  }
}

void TWinDirectTable::ValuesToCells() {
  TWinTableEdit* grid = GetGrid();
  if (!grid) return;
  for (int i = 0; i < bindingCount_; ++i) {
    const WinTableValueParameters& b = bindings_.data[i];
    for (int k = 0; k < b.count; ++k) {
      const TCellPos cell = CellOf(b, k);
      if (!InUse(cell)) continue;
      // A negative coordinate marks an element of a title binding. It goes to the strip across the
      // bound lines and skips the permission check, which concerns data cells.
      const bool title = cell.row < 0 || cell.column < 0;
      if (!title && Permission(cell.row, cell.column) == 0) continue;
      const std::string text = Text(b, k);
      if (!title) {
        if (cell.column < grid->Columns() && cell.row < grid->Rows())
          grid->Cells().GetCell(cell.column, cell.row).Text = text;
      } else if (orientation_ == TT_BY_ROWS) {
        SetTopTitle(k, text);
      } else {
        SetSideTitle(k, text);
      }
    }
  }
  Redraw();
}

void TWinDirectTable::CellsToValues() {
  TWinTableEdit* grid = GetGrid();
  if (!grid) return;
  // Text still being typed is in the editor and not yet in its cell; without this step the last
  // edit would be missed.
  grid->StoreCellText();
  for (int i = 0; i < bindingCount_; ++i) {
    const WinTableValueParameters& b = bindings_.data[i];
    // Titles go one way, from the array to the strips, and are not read back.
    if (b.line < 0) continue;
    for (int k = 0; k < b.count; ++k) {
      const TCellPos cell = CellOf(b, k);
      if (cell.row < 0 || cell.column < 0 || !InUse(cell) || Permission(cell.row, cell.column) == 0) continue;
      if (cell.column >= grid->Columns() || cell.row >= grid->Rows()) continue;
      Store(b, k, grid->GetCellText(cell.column, cell.row));
    }
  }
}

// ---- line commands -----------------------------------------------------------

bool TWinDirectTable::HasRoom() const {
  const int column = GetGrid() ? GetGrid()->GetCurrentCell().column : -1;
  if (column < 0 || column >= bindingCount_) return false;
  // The bound array's length limits the rows: with a count of 20, a row can be added while 19 or
  // fewer are in use.
  return rowsInUse_ < bindings_.data[column].count;
}

void TWinDirectTable::ResizePermissions() {
  const int rows = GetGrid()->Rows(), columns = GetGrid()->Columns();
  // The old size is read before Resize replaces it, because cells beyond it must start as
  // permitted. Callers have already made sure that there is a grid.
  const int oldRows = permissions_.rows, oldColumns = permissions_.cols;
  try {
    permissions_.Resize(unsigned(rows), unsigned(columns));
  } catch (const std::bad_alloc&) {
    NotEnoughMemory(GetHandle());
    return;
  }
  for (int c = 0; c < permissions_.cols; ++c)
    for (int r = 0; r < permissions_.rows; ++r)
      if (r >= oldRows || c >= oldColumns) permissions_.data[r + c * permissions_.rows] = 1;
}

// Runs after a row was inserted or appended, so front() has an element. The grid gives a new row
// its own default height; here all rows take that of the first.
void TWinDirectTable::AfterNewRow() {
  TWinTableEdit* grid = GetGrid();
  grid->SetAllRowHeights(grid->RowHeights().front());
  ++rowsInUse_;
  ResizePermissions();
}

void TWinDirectTable::CmInsert() {
  const int row = GetGrid() ? GetGrid()->GetCurrentCell().row : 0;
  if (!HasRoom() || !InsertRow(row, nullptr)) {
    MessageBeep(MB_SIMPLEBEEP);
    return;
  }
  AfterNewRow();
  // Marks are row numbers and must follow their rows: with marks on 2 and 5, an insert at 3 leaves
  // 2 and moves 5 to 6.
  for (int i = 0; i < marked_.rows; ++i)
    if (marked_.data[i] >= row) ++marked_.data[i];
}

void TWinDirectTable::CmAdd() {
  if (!HasRoom() || !AppendRow(nullptr)) {
    MessageBeep(MB_SIMPLEBEEP);
    return;
  }
  AfterNewRow();
}

void TWinDirectTable::CmDelete() {
  if (!HasRows()) return;
  const int row = GetGrid()->GetCurrentCell().row;
  if (!DeleteRow(row)) return;
  --rowsInUse_;
  ResizePermissions();
  // The deleted row's mark becomes -1, which matches no row and which later shifts leave alone.
  // With marks on 2 and 5, deleting row 2 leaves -1 and 4.
  for (int i = 0; i < marked_.rows; ++i) {
    int& mark = marked_.data[i];
    if (mark == row)
      mark = -1;
    else if (mark > row)
      --mark;
  }
}

void TWinDirectTable::CmCopy() {
  if (!HasRows()) {
    MessageBeep(MB_SIMPLEBEEP);
    return;
  }
  TWinTableEdit* grid = GetGrid();
  // Brings an unfinished edit into its cell first, so that the copy holds what the user sees.
  grid->StoreCellText();
  const int row = grid->GetCurrentCell().row;
  try {
    lineBuffer_.texts.Resize(unsigned(grid->Columns()), 1);
  } catch (const std::bad_alloc&) {
    NotEnoughMemory(GetHandle());
    return;
  }
  for (int c = 0; c < grid->Columns(); ++c) lineBuffer_.texts.data[c] = grid->GetCellText(c, row);
  lineBuffer_.sourceRow = row;
}

void TWinDirectTable::CmCut() {
  if (!HasRows()) {
    MessageBeep(MB_SIMPLEBEEP);
    return;
  }
  // The row is noted first, because deleting the last row moves the current cell up.
  const int row = GetGrid()->GetCurrentCell().row;
  CmCopy();
  CmDelete();
  lineBuffer_.sourceRow = row;
  lineBuffer_.lastCommand = CM_TABLECUT;
}

// Overwrites the texts of the current row instead of inserting a new one. The smaller of the two
// column counts bounds the loop, as columns may have changed since the copy. The bound arrays
// receive the texts at the next CellsToValues.
void TWinDirectTable::CmPaste() {
  if (!HasRows()) {
    MessageBeep(MB_SIMPLEBEEP);
    return;
  }
  TWinTableEdit* grid = GetGrid();
  const int row = grid->GetCurrentCell().row;
  const int n = std::min(lineBuffer_.texts.rows, grid->Columns());
  for (int c = 0; c < n; ++c) grid->Cells().GetCell(c, row).Text = lineBuffer_.texts.data[c];
}

void TWinDirectTable::ShowCellMenu(TCellPos* cell) {
  TWinTableEdit* grid = GetGrid();
  if (!grid || !cell) return;
  TPopupMenu menu;
  menu.AppendMenu(MF_STRING, CM_TABLEINSERT, "&Insert");
  menu.AppendMenu(MF_STRING, CM_TABLEADD, "&Add");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, CM_TABLECUT, "Cu&t");
  menu.AppendMenu(MF_STRING, CM_TABLECOPY, "&Copy");
  menu.AppendMenu(MF_STRING | (lineBuffer_.texts.rows > 0 ? 0u : UINT(MF_GRAYED)), CM_TABLEPASTE, "&Paste");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, CM_TABLEDELETE, "&Delete");
  const TPoint middle = CellMiddleOnScreen(*cell);
  // TrackPopupMenu takes screen coordinates. The chosen command is sent to this window, where the
  // response table passes it to its handler.
  menu.TrackPopupMenu(TPM_RIGHTBUTTON, middle.x, middle.y, 0, GetHandle());
}
