/*
 * Draws a scrolling grid of text cells and edits them through a single edit control that is moved
 * to the current cell. A click becomes a cell in CellFromPoint, and SetCurrentCell then stores the
 * old text, scrolls, repaints both cells and places the editor. Row heights, column widths and
 * alignments lie in vectors parallel to the cell store, with running totals, so each change of
 * lines must update them together. Setters for sizes, flags and colours do not repaint; Refresh
 * brings the editor, the scroll range and the screen up to date. The owning table window, if there
 * is one, can override colours and is told about clicks, cell changes and scrolling.
 */
#include "ui/table/grid.h"

#include <algorithm>
#include <cstdlib>

#include "platform/user/scroll.h"
#include "ui/table/cell_edit.h"
#include "ui/table/table_window.h"

namespace {

// What a new row or column starts with. An alignment value is combined both with the editor's
// window style and with the DrawText flags, so it has to mean the same in both.
constexpr unsigned kRowHeight = 30, kColumnWidth = 50, kAlignment = 1;
constexpr std::size_t kTextLimit = 128;

// Process-wide: the next editor id, and the guard of UpdateScrollRange.
int nextEditorId = 5555;
bool rangeUpdating = false;

// A dotted line drawn pixel by pixel: dot, gap, dot, ... from the start.
struct Dots {
  HDC dc;
  COLORREF dot, gap;
  int count = 0;
};
// LineDDA calls this for each pixel. The parity of count picks the colour, so five pixels come out
// as dot, gap, dot, gap, dot.
void DotPixel(int x, int y, LPVOID data) {
  Dots* d = reinterpret_cast<Dots*>(data);
  SetPixel(d->dc, x, y, (d->count++ & 1) ? d->gap : d->dot);
}
void DottedLine(TDC& dc, int x0, int y0, int x1, int y1, COLORREF dot, COLORREF gap) {
  Dots d{dc, dot, gap};
  // LineDDA leaves out the end point, so callers that want the last pixel pass a coordinate one
  // further.
  LineDDA(x0, y0, x1, y1, &DotPixel, &d);
}

// Adds the first end sizes, which gives the left or top edge of line number end: widths of 50, 50
// and 80 put column 2 at 100. An end past the vector just gives the full sum.
unsigned Sum(const std::vector<unsigned>& v, std::size_t end) {
  unsigned s = 0;
  for (std::size_t i = 0; i < end && i < v.size(); ++i) s += v[i];
  return s;
}

// The first index whose running sum exceeds at; the last when none does.
int IndexAt(const std::vector<unsigned>& sizes, long at) {
  // With sizes 50, 50 and 80, position 49 gives 0, 50 gives 1 and 500 gives 2. A line of size 0 is
  // passed over unless it is the last. No sizes at all give -1, which HasCell must refuse.
  long sum = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    sum += long(sizes[i]);
    if (sum > at) return int(i);
  }
  return int(sizes.size()) - 1;
}

}  // namespace

// ---- scroller --------------------------------------------------------------

TTableScroller::TTableScroller(TWinTableEdit* grid) : TScroller(grid, 1, 1, 1, 1), grid_(grid) {}

void TTableScroller::SetSBarRange() {
  if (!Window || !Window->GetHandle()) return;
  HWND h = Window->GetHandle();
  if (HasHSBar) SetScrollRange(h, SB_HORZ, 0, int(XRange), TRUE);
  // Setting the horizontal range can show or hide a bar and so run the window's message handlers;
  // the handle is tested again before it is used a second time.
  if (HasVSBar && IsWindow(h)) SetScrollRange(h, SB_VERT, 0, int(YRange), TRUE);
}

void TTableScroller::ScrollTo(long x, long y) {
  const long oldX = XPos, oldY = YPos;
  // The base stops a page before the range; here the range is the largest
  // position itself, so the base scrolls with no page to subtract.
  const long pageX = XPage, pageY = YPage;
  XPage = YPage = 0;
  TScroller::ScrollTo(x, y);
  XPage = pageX;
  YPage = pageY;
  // The header strips follow only when the position really changed, since the base may have held
  // the request within the range.
  if ((XPos != oldX || YPos != oldY) && grid_ && grid_->owner_)
    grid_->owner_->ScrollHeaders(int(XPos), int(YPos));
}

// ---- grid ------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TWinTableEdit, TWindow)
  EV_WM_LBUTTONDOWN,
  EV_WM_RBUTTONDOWN,
  EV_WM_SIZE,
  EV_MESSAGE(WM_CTLCOLOREDIT, EvCtlColorEdit),
  EV_WM_SETFOCUS,
  EV_WM_KEYDOWN,
  EV_WM_CHAR,
  EV_WM_ERASEBKGND,
END_RESPONSE_TABLE;

// The owner stays null when the parent is no table window, which is why uses of owner_ are
// guarded. The size and alignment vectors take their lengths from cells_, so cells_ must be built
// before them.
TWinTableEdit::TWinTableEdit(TWindow* parent, int columns, int rows, TFont* font)
    : TWindow(parent), owner_(dynamic_cast<TTableWindow*>(parent)),
      cells_(std::make_unique<TTable2<std::string>>(columns, rows)),
      heights_(std::size_t(cells_->Rows()), kRowHeight),
      widths_(std::size_t(cells_->Columns()), kColumnWidth),
      aligns_(std::size_t(cells_->Columns()), kAlignment), font_(font) {
  Attr.Style |= WS_HSCROLL | WS_VSCROLL;
  SetScroller(new TTableScroller(this));
  RecalcTotals();
  SetCellColors(GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW));
  SetSelectionColors(GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT));
  SetMarkColors(GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW));
  // There is no window yet, so the font is measured in a memory DC. PlaceEditor uses the height to
  // centre the editor in its cell.
  TMemoryDC dc;
  if (font_) dc.SelectObject(*font_);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(tm);
  charHeight_ = tm.tmHeight + tm.tmExternalLeading;
  if (font_) dc.RestoreFont();
}

TWinTableEdit::~TWinTableEdit() {
  // The editor goes first: its last focus change may store into the cells.
  TCellEdit* editor = editor_;
  // With the pointer cleared before the delete, handlers that run while the control goes away find
  // no editor and return early.
  editor_ = nullptr;
  delete editor;
}

void TWinTableEdit::SetupWindow() {
  TWindow::SetupWindow();
  // Replaces the system colours set by the constructor, so colours passed to SetMarkColors before
  // the window is set up are lost.
  SetMarkColors(RGB(128, 0, 0), RGB(0, 255, 255));
}

bool TWinTableEdit::IsReadOnly(const TCellPos& c) const {
  return HasCell(c) && cells_->TestFlags(c.column, c.row, CELL_READONLY);
}

bool TWinTableEdit::IsMarked(const TCellPos& c) const {
  return HasCell(c) && cells_->TestFlags(c.column, c.row, CELL_MARKED);
}

TPoint TWinTableEdit::ScrollPosition() const {
  return Scroller ? TPoint(int(Scroller->XPos), int(Scroller->YPos)) : TPoint();
}

TSize TWinTableEdit::GetCellSize(int column, int row) const {
  // The at() calls throw on an index out of range, so the cell must exist.
  return TSize(int(widths_.at(std::size_t(column))), int(heights_.at(std::size_t(row))));
}

// Gives grid coordinates, counted from the first cell regardless of scrolling; ClientRectOf takes
// the scroll position off. A column that starts at 150 lies at 30 in the window when the grid is
// scrolled by 120.
TPoint TWinTableEdit::GetCellOrigin(int column, int row) const {
  return TPoint(int(Sum(widths_, std::size_t(column))), int(Sum(heights_, std::size_t(row))));
}

TRect TWinTableEdit::ClientRectOf(const TCellPos& c) const {
  TPoint o = GetCellOrigin(c.column, c.row) - ScrollPosition();
  TSize s = GetCellSize(c.column, c.row);
  return TRect(o.x, o.y, o.x + s.cx, o.y + s.cy);
}

// Expects a point in grid coordinates, with the scroll position already added. Points past the
// last line give the last line, and an empty grid gives -1.
TCellPos TWinTableEdit::CellFromPoint(const TPoint& p) const {
  return TCellPos{IndexAt(widths_, p.x), IndexAt(heights_, p.y)};
}

bool TWinTableEdit::IsCellVisible(int column, int row) const {
  if (!HasCell({column, row})) return false;
  TRect box = ClientRectOf({column, row});
  TRect client = GetClientRect();
  // The whole cell must lie inside the client area; one that is partly cut off counts as not
  // visible.
  return box.left >= client.left && box.top >= client.top && box.right <= client.right &&
         box.bottom <= client.bottom;
}

// Builds the totals afresh. The setters and line functions keep them up to date by differences, so
// a change made directly to the vectors needs this call.
void TWinTableEdit::RecalcTotals() {
  totalWidth_ = int(Sum(widths_, widths_.size()));
  totalHeight_ = int(Sum(heights_, heights_.size()));
}

// ---- the cell cursor ---------------------------------------------------------

void TWinTableEdit::MakeEditor(const TCellPos& c, const TRect& box) {
  const std::string& text = cells_->GetCell(c.column, c.row).Text;
  editor_ = new TCellEdit(this, editorId_, text.c_str(), box.left + 2, box.top + 1, box.Width() - 4,
                          box.Height() - 2, UINT(kTextLimit + 1));
  // Alignment is part of the window style and must be set before Create; this is why
  // SetCurrentCell makes a new editor when the alignment changes.
  editor_->Attr.Style |= aligns_[std::size_t(c.column)] | ES_MULTILINE;
  editor_->Create();
  editor_->SendMessage(WM_SETFONT, WPARAM(HFONT(*font_)), TRUE);
  // The caret stays hidden until SetCurrentCell has finished drawing and placing the editor.
  editor_->HideCaretOnce();
}

void TWinTableEdit::PlaceEditor(const TRect& box) {
  TRect format;
  editor_->SendMessage(EM_GETRECT, 0, LPARAM(&format));
  // Centres one line of text in the cell: in a box 30 high with text 16 high, the editor starts 7
  // below the top and is 18 high.
  const int textHeight = std::min(format.Height(), charHeight_);
  editor_->SetWindowPos(nullptr, box.left + 2, box.top + (box.Height() - textHeight) / 2,
                        box.Width() - 4, textHeight + 2, SWP_NOZORDER);
}

// Takes a box in window coordinates and scrolls by the part that is hidden. In a client area 200
// wide, a cell from 180 to 230 shows 20 of its 50 pixels, so the grid scrolls right by 30; a cell
// from -10 to 40 scrolls it left by 10.
void TWinTableEdit::ScrollIntoView(const TRect& box) {
  TRect client = GetClientRect();
  TRect seen(std::max(box.left, client.left), std::max(box.top, client.top),
             std::min(box.right, client.right), std::min(box.bottom, client.bottom));
  const int seenW = std::max(0, seen.Width()), seenH = std::max(0, seen.Height());
  long dx = 0, dy = 0;
  if (seenW != box.Width()) dx = box.left < client.left ? -(box.Width() - seenW) : box.Width() - seenW;
  if (seenH != box.Height()) dy = box.top < client.top ? -(box.Height() - seenH) : box.Height() - seenH;
  // A cell wholly outside comes to the nearest edge.
  if (seenW == 0 && box.Width() > 0) dx = box.left < client.left ? box.left : box.right - client.right;
  if (seenH == 0 && box.Height() > 0) dy = box.top < client.top ? box.top : box.bottom - client.bottom;
  if ((dx || dy) && Scroller) Scroller->ScrollBy(dx, dy);
}

// Moves the cursor to the nearest existing cell. The first call creates the editor; later calls
// store its text, scroll, repaint the old and the new cell and place it again. Without a window or
// without cells nothing happens.
void TWinTableEdit::SetCurrentCell(int column, int row) {
  if (Columns() == 0 || Rows() == 0 || !Handle) return;
  const TCellPos target{std::clamp(column, 0, Columns() - 1), std::clamp(row, 0, Rows() - 1)};
  TRect box = ClientRectOf(target);
  if (!editor_) {
    editorId_ = nextEditorId++;
    MakeEditor(target, box);
    {
      TClientDC dc(Handle);
      DrawCursorCell(dc, target, box);
    }
    PlaceEditor(box);
    editor_->SetReadOnlyCell(IsReadOnly(target));
    current_ = target;
    if (!IsReadOnly(target)) editor_->ShowCaretOnce();
    return;
  }
  // Must come before current_ changes, because the text is stored into the cell that current_
  // names.
  StoreCellText();
  // The alignment of an existing edit control is not changed here; a new one is made with the
  // target's style, keeping the same id.
  if (HasCell(current_) && aligns_[std::size_t(target.column)] != aligns_[std::size_t(current_.column)]) {
    TCellEdit* old = editor_;
    editor_ = nullptr;
    delete old;
    MakeEditor(target, box);
    editor_->SetReadOnlyCell(IsReadOnly(target));
    editor_->SetFocus();
  }
  if (!IsReadOnly(current_)) editor_->HideCaretOnce();
  ScrollIntoView(box);
  // Scrolling may have moved the cell, so its box is worked out again before drawing.
  box = ClientRectOf(target);
  TClientDC dc(Handle);
  if (target != current_) {
    if (HasCell(current_)) DrawPlainCell(dc, current_, ClientRectOf(current_));
    editor_->SetText(cells_->GetCell(target.column, target.row).Text.c_str());
    editor_->SetReadOnlyCell(IsReadOnly(target));
    if (owner_) {
      // The owner gets a copy, so its changes do not redirect the move. current_ still names the
      // old cell during this call.
      TCellPos next = target;
      owner_->CurrentCellChanged(&next);
    }
  }
  // The cell is painted before the editor is placed, since the editor lies on top of it.
  DrawCursorCell(dc, target, box);
  PlaceEditor(box);
  current_ = target;
  editor_->Invalidate();
  editor_->UpdateWindow();
  if (!IsReadOnly(target)) editor_->ShowCaretOnce();
}

// Writes the editor's text into the current cell if the user changed it. Clearing the modify mark
// afterwards keeps a second call from storing again, so callers may use this freely before they
// read cells. Text beyond 128 characters is cut.
void TWinTableEdit::StoreCellText() {
  if (!editor_ || !editor_->IsWindow() || !editor_->IsModified() || !HasCell(current_)) return;
  changed_ = 1;
  std::string text = editor_->GetText();
  if (text.size() > kTextLimit) text.resize(kTextLimit);
  auto& cell = cells_->GetCell(current_.column, current_.row);
  cell.Text = std::move(text);
  cell.Flags |= CELL_MODIFIED;
  editor_->ClearModify();
}

void TWinTableEdit::ReloadEditor() {
  changed_ = 1;
  // The selection is saved and put back, because setting the text would move the caret. Callers
  // check first that there is an editor and a current cell.
  int start = 0, end = 0;
  editor_->GetSelection(start, end);
  editor_->SetText(cells_->GetCell(current_.column, current_.row).Text.c_str());
  editor_->SetSelection(start, end);
  editor_->SetReadOnlyCell(IsReadOnly(current_));
}

void TWinTableEdit::Refresh() {
  // An editor with unsaved typing is left alone here; SetCurrentCell stores its text into the
  // cell.
  if (editor_ && !editor_->IsModified() && HasCell(current_)) ReloadEditor();
  SetCurrentCell(current_.column, current_.row);
  RecalcTotals();
  const int difference = (Handle ? GetClientRect().Width() : 0) - totalWidth_;
  // When the columns miss the client width by less than 8 pixels, they are stretched or shrunk to
  // fit. A difference of 3 over four columns goes out as 0, 1, 1 and 1.
  if (Handle && std::abs(difference) < 8 && !widths_.empty()) {
    int rest = difference;
    const int n = int(widths_.size());
    for (int i = 0; i < n; ++i) {
      const int share = rest / (n - i);
      widths_[std::size_t(i)] = unsigned(int(widths_[std::size_t(i)]) + share);
      rest -= share;
    }
    RecalcTotals();
  }
  // Comes after the fitting, as the range depends on the total width.
  UpdateScrollRange();
  if (Handle) {
    Invalidate(false);
    UpdateWindow();
  }
}

// Both corners belong to the block. If either cell does not exist, nothing is invalidated.
void TWinTableEdit::InvalidateCells(int column0, int row0, int column1, int row1) {
  if (!Handle || !HasCell({column0, row0}) || !HasCell({column1, row1})) return;
  TPoint from = GetCellOrigin(column0, row0) - ScrollPosition();
  TPoint to = GetCellOrigin(column1, row1) - ScrollPosition();
  TSize size = GetCellSize(column1, row1);
  InvalidateRect(TRect(from.x, from.y, to.x + size.cx, to.y + size.cy), true);
}

void TWinTableEdit::RedrawCells(int column0, int row0, int column1, int row1) {
  // The editor covers the current cell, so a new cell text shows only once the editor is reloaded.
  // One that holds unsaved typing keeps it.
  if (editor_ && !editor_->IsModified() && HasCell(current_) && current_.column >= column0 &&
      current_.column <= column1 && current_.row >= row0 && current_.row <= row1)
    ReloadEditor();
  InvalidateCells(column0, row0, column1, row1);
  if (Handle) UpdateWindow();
}

// ---- drawing ---------------------------------------------------------------

void TWinTableEdit::CellColors(const TCellPos& c, COLORREF& text, COLORREF& back) const {
  const bool marked = IsMarked(c);
  text = marked ? markText_ : cellText_;
  back = marked ? markBack_ : cellBack_;
  // The owner is asked last and receives the grid's colours as defaults, which it may leave as
  // they are.
  if (owner_) owner_->GetCellColors(c.column, c.row, cells_->GetCell(c.column, c.row).Text.c_str(), &text, &back);
}

COLORREF TWinTableEdit::CursorBackground(const TCellPos& c) const {
  // If current and ordinary cells share one background, the cursor would hide a mark, so a marked
  // cell keeps its marked background.
  return IsMarked(c) && cellBack_ == curBack_ ? markBack_ : curBack_;
}

void TWinTableEdit::DrawCellText(TDC& dc, const TCellPos& c, const TRect& box) {
  const std::string& text = cells_->GetCell(c.column, c.row).Text;
  TRect room(box.left + 3, box.top + 2, box.right - 3, box.bottom - 2);
  dc.DrawText(text.c_str(), int(text.size()), room,
              aligns_[std::size_t(c.column)] | DT_VCENTER | DT_SINGLELINE);
}

void TWinTableEdit::DrawPlainCell(TDC& dc, const TCellPos& c, const TRect& box) {
  COLORREF text, back;
  CellColors(c, text, back);
  dc.SelectObject(*font_);
  dc.SetTextColor(text);
  dc.SetBkColor(back);
  int mode = dc.SetBkMode(TRANSPARENT);
  // The first pixel column and row of each cell are left out of the fill, as they belong to the
  // dotted grid lines.
  TRect fill(box.left + 1, box.top + 1, box.right, box.bottom);
  // An empty text with ETO_OPAQUE draws no letters and just fills the rectangle with the
  // background colour.
  dc.ExtTextOut(fill.left, fill.top, ETO_OPAQUE, &fill, "", 0);
  DrawCellText(dc, c, box);
  dc.SetBkMode(mode);
  dc.RestoreFont();
}

void TWinTableEdit::DrawCursorCell(TDC& dc, const TCellPos& c, const TRect& box) {
  const COLORREF back = CursorBackground(c);
  TRect fill(box.left + 1, box.top + 1, box.right, box.bottom);
  COLORREF was = dc.SetBkColor(back);
  dc.ExtTextOut(fill.left, fill.top, ETO_OPAQUE, &fill, "", 0);
  // Paint remembers which background colour the DC holds, so it must be put back here.
  dc.SetBkColor(was);
  const int l = box.left + 1, t = box.top + 1, r = box.right - 1, b = box.bottom - 1;
  // The frame lies just inside the cell. The far ends are passed one pixel further because LineDDA
  // omits its end point.
  DottedLine(dc, l, t, r + 1, t, focusDot_, back);
  DottedLine(dc, l, b, r + 1, b, focusDot_, back);
  DottedLine(dc, l, t, l, b + 1, focusDot_, back);
  DottedLine(dc, r, t, r, b + 1, focusDot_, back);
}

// Each cell contributes its top and left edge. The owner may change the colours line by line.
// Column lines are drawn after row lines, so they win at the crossings.
void TWinTableEdit::DrawGridLines(TDC& dc, const TCellPos& first, const TCellPos& last) {
  const TPoint start = GetCellOrigin(first.column, first.row);
  const TPoint end = GetCellOrigin(last.column, last.row);
  const TSize endSize = GetCellSize(last.column, last.row);
  int y = start.y;
  for (int row = first.row; row <= last.row; ++row) {
    COLORREF dot = gridDot_, gap = cellBack_;
    if (owner_) owner_->GetRowColors(row, &dot, &gap);
    const int right = row == first.row ? end.x + endSize.cx : totalWidth_;
    DottedLine(dc, start.x, y, right, y, dot, gap);
    y += int(heights_[std::size_t(row)]);
  }
  int x = start.x;
  for (int column = first.column; column <= last.column; ++column) {
    COLORREF dot = gridDot_, gap = cellBack_;
    if (owner_) owner_->GetColumnColors(column, &dot, &gap);
    DottedLine(dc, x, start.y, x, end.y + endSize.cy, dot, gap);
    x += int(widths_[std::size_t(column)]);
  }
}

// Draws the cells that the clip box touches, in grid coordinates. The variables text and back
// mirror the colours set in the DC, so a colour is set again only when it differs from the cell
// before.
void TWinTableEdit::Paint(TDC& dc, bool, TRect&) {
  if (Columns() == 0 || Rows() == 0) return;
  TRect clip = dc.GetClipBox();
  TCellPos first = CellFromPoint(TPoint(std::max(0, int(clip.left)), std::max(0, int(clip.top))));
  // The clip's right and bottom edges lie outside it: its last pixel counts.
  TCellPos last = CellFromPoint(TPoint(clip.right - 1, clip.bottom - 1));
  first.column = std::max(first.column, 0);
  first.row = std::max(first.row, 0);
  dc.SelectObject(*font_);
  COLORREF text, back;
  CellColors(first, text, back);
  dc.SetTextColor(text);
  dc.SetBkColor(back);
  int mode = dc.SetBkMode(TRANSPARENT);
  TPoint origin = GetCellOrigin(first.column, first.row);
  int x = origin.x;
  for (int column = first.column; column <= last.column; ++column) {
    const int w = int(widths_[std::size_t(column)]);
    int y = origin.y;
    for (int row = first.row; row <= last.row; ++row) {
      const int h = int(heights_[std::size_t(row)]);
      const TCellPos cell{column, row};
      const TRect box(x, y, x + w, y + h);
      y += h;
      COLORREF t, b;
      CellColors(cell, t, b);
      if (cell == current_) {
        DrawCursorCell(dc, cell, box);
        // When current and ordinary cells share a background, the current cell keeps its own text
        // colour too; otherwise it takes the cursor's.
        t = cellBack_ == curBack_ ? t : curText_;
      } else {
        if (b != back) dc.SetBkColor(back = b);
        TRect fill(box.left + 1, box.top + 1, box.right, box.bottom);
        dc.ExtTextOut(fill.left, fill.top, ETO_OPAQUE, &fill, "", 0);
      }
      if (t != text) dc.SetTextColor(text = t);
      DrawCellText(dc, cell, box);
    }
    x += w;
  }
  dc.SetBkMode(mode);
  dc.RestoreFont();
  DrawGridLines(dc, first, last);
}

// ---- sizes, flags, colours -------------------------------------------------

void TWinTableEdit::SetAllRowHeights(unsigned h) {
  std::fill(heights_.begin(), heights_.end(), h);
  // The total is kept in step, but the scroll range is not; UpdateScrollRange or Refresh has to
  // follow once the sizes are final.
  totalHeight_ = int(h) * Rows();
}

void TWinTableEdit::SetRowHeight(int row, unsigned h) {
  unsigned& at = heights_.at(std::size_t(row));
  // Only the difference is added, so the old height must still be in place: going from 30 to 45
  // adds 15.
  totalHeight_ += int(h) - int(at);
  at = h;
}

void TWinTableEdit::SetAllColumnWidths(unsigned w) {
  std::fill(widths_.begin(), widths_.end(), w);
  totalWidth_ = int(w) * Columns();
}

void TWinTableEdit::SetColumnWidth(int column, unsigned w) {
  unsigned& at = widths_.at(std::size_t(column));
  totalWidth_ += int(w) - int(at);
  at = w;
}

void TWinTableEdit::SetAllAlignments(unsigned alignment) {
  std::fill(aligns_.begin(), aligns_.end(), alignment);
}

namespace {
void Flag(TTable2<std::string>& cells, int column, int row, std::uint16_t bit, int on) {
  on ? cells.SetFlags(column, row, bit) : cells.ClearFlags(column, row, bit);
}
template <class F>
void EachCell(TTable2<std::string>& cells, F f) {
  for (int r = 0; r < cells.Rows(); ++r)
    for (int c = 0; c < cells.Columns(); ++c) f(c, r);
}
}  // namespace

// The editor takes over the flag when it moves to a cell or is reloaded, not at the moment the
// flag changes.
void TWinTableEdit::SetAllReadOnly(int on) {
  EachCell(*cells_, [&](int c, int r) { Flag(*cells_, c, r, CELL_READONLY, on); });
}
void TWinTableEdit::SetRowReadOnly(int row, int on) {
  for (int c = 0; c < Columns(); ++c) Flag(*cells_, c, row, CELL_READONLY, on);
}
void TWinTableEdit::SetColumnReadOnly(int column, int on) {
  for (int r = 0; r < Rows(); ++r) Flag(*cells_, column, r, CELL_READONLY, on);
}
void TWinTableEdit::MarkAll(int on) {
  EachCell(*cells_, [&](int c, int r) { Flag(*cells_, c, r, CELL_MARKED, on); });
}
void TWinTableEdit::MarkRow(int row, int on) {
  for (int c = 0; c < Columns(); ++c) Flag(*cells_, c, row, CELL_MARKED, on);
}
void TWinTableEdit::MarkColumn(int column, int on) {
  for (int r = 0; r < Rows(); ++r) Flag(*cells_, column, r, CELL_MARKED, on);
}
void TWinTableEdit::SetModifiedFlags() {
  EachCell(*cells_, [&](int c, int r) { cells_->SetFlags(c, r, CELL_MODIFIED); });
}
void TWinTableEdit::ClearModifiedFlags() {
  EachCell(*cells_, [&](int c, int r) { cells_->ClearFlags(c, r, CELL_MODIFIED); });
}
// Empties the texts and removes marks; the read-only and modified flags stay.
void TWinTableEdit::ClearCells() {
  EachCell(*cells_, [&](int c, int r) {
    cells_->GetCell(c, r).Text.clear();
    cells_->ClearFlags(c, r, CELL_MARKED);
  });
}
// The end column and row are not part of the range, unlike in InvalidateCells: 0, 0, 2, 1 clears
// the first two cells of row 0. Bounds outside the grid are clipped.
void TWinTableEdit::ClearCellRange(int column0, int row0, int column1, int row1) {
  for (int r = std::max(row0, 0); r < std::min(row1, Rows()); ++r)
    for (int c = std::max(column0, 0); c < std::min(column1, Columns()); ++c) cells_->GetCell(c, r).Text.clear();
}

namespace {
void SetColours(COLORREF& text, COLORREF& back, std::unique_ptr<TBrush>& brush, COLORREF newText,
                COLORREF newBack) {
  text = newText;
  back = newBack;
  // The brush is rebuilt to match the background. It is kept as a member because EvCtlColorEdit
  // hands it to Windows, which paints with it after the handler returns.
  brush = std::make_unique<TBrush>(TColor(newBack));
}
}  // namespace

void TWinTableEdit::SetCellColors(COLORREF text, COLORREF background) {
  SetColours(cellText_, cellBack_, cellBrush_, text, background);
}
// These colours are used for cells that carry the CELL_MARKED flag.
void TWinTableEdit::SetSelectionColors(COLORREF text, COLORREF background) {
  SetColours(markText_, markBack_, markBrush_, text, background);
}
// These colours are used for the current cell and its editor.
void TWinTableEdit::SetMarkColors(COLORREF text, COLORREF background) {
  SetColours(curText_, curBack_, curBrush_, text, background);
}

// ---- lines -----------------------------------------------------------------

int TWinTableEdit::AppendColumn() {
  cells_->AppendColumn();
  widths_.push_back(kColumnWidth);
  aligns_.push_back(kAlignment);
  totalWidth_ += int(kColumnWidth);
  return 1;
}

int TWinTableEdit::AppendRow() {
  cells_->AppendRow();
  heights_.push_back(kRowHeight);
  totalHeight_ += int(kRowHeight);
  return 1;
}

int TWinTableEdit::InsertColumn(int column) {
  // The cell store checks the index first. A refusal returns before the vectors and the total are
  // touched, so they stay in step.
  if (!cells_->InsertColumn(column)) return 0;
  widths_.insert(widths_.begin() + column, kColumnWidth);
  aligns_.insert(aligns_.begin() + column, kAlignment);
  totalWidth_ += int(kColumnWidth);
  return 1;
}

int TWinTableEdit::InsertRow(int row) {
  if (!cells_->InsertRow(row)) return 0;
  heights_.insert(heights_.begin() + row, kRowHeight);
  totalHeight_ += int(kRowHeight);
  return 1;
}

// Works like InsertRow, with the cells taken from the source row; the height is the default, not
// that of the source.
int TWinTableEdit::InsertRowCopy(int row, int source) {
  if (!cells_->InsertRowCopy(row, source)) return 0;
  heights_.insert(heights_.begin() + row, kRowHeight);
  totalHeight_ += int(kRowHeight);
  return 1;
}

int TWinTableEdit::DeleteColumn(int column) {
  if (!cells_->DeleteColumn(column)) return 0;
  // The width is taken off the total before its entry is erased.
  totalWidth_ -= int(widths_[std::size_t(column)]);
  widths_.erase(widths_.begin() + column);
  aligns_.erase(aligns_.begin() + column);
  if (current_.column >= Columns()) current_.column = std::max(0, Columns() - 1);
  return 1;
}

int TWinTableEdit::DeleteRow(int row) {
  if (!cells_->DeleteRow(row)) return 0;
  totalHeight_ -= int(heights_[std::size_t(row)]);
  heights_.erase(heights_.begin() + row);
  // Keeps the current row inside the grid after its last row is deleted. With no rows left it
  // becomes 0, and HasCell has to refuse it.
  if (current_.row >= Rows()) current_.row = std::max(0, Rows() - 1);
  return 1;
}

// Adds or removes columns at the end, so the first ones keep their texts and widths. A negative
// count is treated as 0, which also ends the second loop.
void TWinTableEdit::SetColumnCount(int n) {
  while (Columns() < n) AppendColumn();
  while (Columns() > std::max(n, 0)) DeleteColumn(Columns() - 1);
}

void TWinTableEdit::SetRowCount(int n) {
  while (Rows() < n) AppendRow();
  while (Rows() > std::max(n, 0)) DeleteRow(Rows() - 1);
}

// ---- scrolling and sizing ----------------------------------------------------

void TWinTableEdit::UpdateScrollRange() {
  if (!Handle || !Scroller) return;
  TRect client = GetClientRect();
  // The range is what does not fit: 500 pixels of columns in a client area of 200 give 300.
  long xRange = std::max(0L, long(totalWidth_ - client.Width()));
  long yRange = std::max(0L, long(totalHeight_ - client.Height()));
  const long oldX = Scroller->XRange, oldY = Scroller->YRange;
  // Bars can be there just because of each other. Content of 200 by 100 fits a window of 210 by
  // 110, but with both bars, 17 pixels thick, the client area is 193 by 93 and 7 pixels overhang
  // each way. When both overhangs are no larger than a bar, both ranges drop to 0.
  if (!rangeUpdating && (oldX || oldY) && xRange <= GetSystemMetrics(SM_CXHSCROLL) &&
      yRange <= GetSystemMetrics(SM_CXVSCROLL))
    xRange = yRange = 0;
  // Keeps the relative position: 60 of 300 becomes 30 of 150. An old range of 0 gives 0 and avoids
  // a division by zero.
  const long x = oldX ? Scroller->XPos * xRange / oldX : 0;
  const long y = oldY ? Scroller->YPos * yRange / oldY : 0;
  // SetRange can show or hide a bar, which resizes the window and leads through EvSize back here.
  // The nested call finds the guard set and skips the rule above, so bars do not flip on and off;
  // only the outermost call clears it.
  const bool outer = !rangeUpdating;
  rangeUpdating = true;
  Scroller->SetRange(xRange, yRange);
  if (outer) rangeUpdating = false;
  Scroller->ScrollTo(x, y);
  Scroller->XLine = hLineStep_;
  Scroller->YLine = vLineStep_;
}

void TWinTableEdit::EvSize(UINT sizeType, const TSize& size) {
  TWindow::EvSize(sizeType, size);
  UpdateScrollRange();
  TRect client = GetClientRect();
  if (client.Width() > totalWidth_) ShowScrollBar(Handle, SB_HORZ, FALSE);
  if (client.Height() > totalHeight_) ShowScrollBar(Handle, SB_VERT, FALSE);
}

// ---- input -----------------------------------------------------------------

void TWinTableEdit::ClickAt(const TPoint& point, bool menu) {
  // The point comes in window coordinates; the scroll position turns it into grid coordinates.
  TCellPos cell = CellFromPoint(point + ScrollPosition());
  SetCurrentCell(cell.column, cell.row);
  if (editor_) editor_->SetFocus();
  // SetCurrentCell holds the target inside the grid, so the owner is told the cell that really
  // became current.
  cell = current_;
  // A grid without cells still offers its menu (a typed table adds lines).
  if (!owner_ || (!HasCell(cell) && !menu)) return;
  menu ? owner_->ShowCellMenu(&cell) : owner_->CellClicked(&cell);
}

void TWinTableEdit::EvLButtonDown(UINT, const TPoint& point) { ClickAt(point, false); }
void TWinTableEdit::EvRButtonDown(UINT, const TPoint& point) { ClickAt(point, true); }

void TWinTableEdit::EvSetFocus(HWND) {
  if (editor_) editor_->SetFocus();
}

void TWinTableEdit::EvKeyDown(UINT key, UINT repeat, UINT flags) {
  if (!editor_) return;
  // The grid got this key while it had the focus itself. The editor takes the focus for the keys
  // to come, and this one is passed on by hand so that it is not lost.
  editor_->SetFocus();
  editor_->EvKeyDown(key, repeat, flags);
}

void TWinTableEdit::EvChar(UINT key, UINT repeat, UINT flags) {
  if (!editor_) return;
  editor_->SetFocus();
  editor_->EvChar(key, repeat, flags);
}

LRESULT TWinTableEdit::EvCtlColorEdit(WPARAM wp, LPARAM lp) {
  HWND control = reinterpret_cast<HWND>(lp);
  // Other edit controls keep their default colours.
  if (!editor_ || control != editor_->GetHandle()) return DefaultProcessing();
  HDC dc = reinterpret_cast<HDC>(wp);
  COLORREF text = curText_, back = curBack_;
  HBRUSH brush = *curBrush_;
  // If current and ordinary cells share a background, the editor takes the colours of the cell
  // beneath it, so that it does not stand out. The owner may change the text colour; the
  // background it returns is dropped, because the brush would not match it.
  if (curBack_ == cellBack_ && HasCell(current_)) {
    if (IsMarked(current_)) {
      text = markText_;
      back = markBack_;
      brush = *markBrush_;
    } else {
      text = cellText_;
      COLORREF ignored = curBack_;
      if (owner_)
        owner_->GetCellColors(current_.column, current_.row, GetCellText(current_.column, current_.row).c_str(),
                              &text, &ignored);
    }
  }
  SetTextColor(dc, text);
  SetBkColor(dc, back);
  return LRESULT(brush);
}
