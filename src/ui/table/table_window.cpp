/*
 * Combines a cell grid, a strip of column titles, a strip of row titles and a painted corner into
 * one control. The three child windows come into being in SetupWindow; until then line operations
 * return 0 and the strip sizes are merely stored. A change of size goes to the grid first, and the
 * strips then grow or shrink by what the grid really changed. Inserted and deleted lines also go
 * to the grid first and then to the titles at the same index, which keeps the two in step.
 */
#include "ui/table/table_window.h"

#include <algorithm>

#include "platform/controls/edit.h"
#include "platform/user/menu.h"
#include "ui/table/cell_edit.h"

namespace {

constexpr int kGridId = 200;
// Process-wide guard of the table window's own resizing.
bool sizing = false;

}  // namespace

DEFINE_RESPONSE_TABLE1(TTableWindow, TWindow)
  EV_WM_SIZE,
END_RESPONSE_TABLE;

// If the parent already has a control with this id, the table takes over its place and size.
TTableWindow::TTableWindow(TWindow* parent, int controlId, int columns, int rows, TFont* font)
    : TWindow(parent), columns_(columns), rows_(rows), controlId_(controlId), cellFont_(font),
      parentDialog_(parent) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_BORDER;
  Attr.ExStyle |= WS_EX_CLIENTEDGE;
  Attr.Id = controlId;
  HWND control = parent ? parent->GetDlgItem(controlId) : nullptr;
  if (control) {
    RECT r;
    ::GetWindowRect(control, &r);
    // Child positions are relative to the parent's client area. With that area starting at screen
    // x 100, a control from 150 to 350 gives X 50 and W 200.
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ::ScreenToClient(parent->GetHandle(), &corners[0]);
    ::ScreenToClient(parent->GetHandle(), &corners[1]);
    Attr.X = corners[0].x;
    Attr.Y = corners[0].y;
    Attr.W = corners[1].x - corners[0].x;
    Attr.H = corners[1].y - corners[0].y;
  }
}

// Without a control to copy, position and size are left to the caller. The shrink flag makes
// EvSize give back room the cells don't fill.
TTableWindow::TTableWindow(TWindow* parent, int columns, int rows, TFont* font)
    : TWindow(parent), columns_(columns), rows_(rows), cellFont_(font), shrinkToContents_(1),
      parentDialog_(parent) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_BORDER;
  Attr.ExStyle |= WS_EX_CLIENTEDGE;
}

// The grid owns the font once SetupWindow has passed it on, so deleting it here as well would free
// it twice.
TTableWindow::~TTableWindow() {
  if (!grid_) delete cellFont_;  // never handed on
  delete grid_;
  delete top_;
  delete side_;
}

// The strip starts with thickness 0 and so paints nothing until SetHeaderHeight or SetSideWidth
// gives it one.
TTableHeader* TTableWindow::MakeStrip(int orientation, const std::vector<unsigned>* sizes, int w, int h) {
  auto* strip = new TTableHeader(this, orientation, 0, sizes, MakeStripFont("MS Sans Serif"));
  strip->Attr.Style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  strip->Attr.X = 0;
  strip->Attr.Y = 0;
  strip->Attr.W = w;
  strip->Attr.H = h;
  strip->Create();
  return strip;
}

// The grid must come before the strips, because they keep pointers to its width and height lists
// and take their lengths from its totals.
void TTableWindow::SetupWindow() {
  TWindow::SetupWindow();
  grid_ = new TWinTableEdit(this, columns_, rows_, cellFont_);
  grid_->Attr.Style |= WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  grid_->Attr.X = 0;
  grid_->Attr.Y = 0;
  grid_->Attr.W = grid_->TotalWidth();
  grid_->Attr.H = grid_->TotalHeight();
  grid_->Attr.Id = kGridId;
  grid_->Create();
  top_ = MakeStrip(TTableHeader::Top, &grid_->ColumnWidths(), grid_->TotalWidth(), 0);
  side_ = MakeStrip(TTableHeader::Side, &grid_->RowHeights(), 0, grid_->TotalHeight());
  // A caption set before this point is dropped, so SetCornerCaption has to be called after
  // creation.
  corner_.clear();
  // Fit the grid into the client area that the creation already sized.
  clientWidth_ = clientHeight_ = -1;
  // The stored size of -1 matches no real client area, so the handler can't leave early as
  // unchanged. It measures the client area itself, which is why an empty size will do.
  EvSize(SIZE_RESTORED, TSize());
}

// Gives the child's outer rectangle in this window's client coordinates, the ones MoveWindow
// expects for a child.
TRect TTableWindow::ChildRect(TWindow* child) const {
  TRect r = child->GetWindowRect();
  TPoint corners[2] = {TPoint(r.left, r.top), TPoint(r.right, r.bottom)};
  ScreenToClient(corners[0]);
  ScreenToClient(corners[1]);
  return TRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
}

// Needs all three children, so callers return first when there is no grid. The erase flag applies
// only to this window's own area.
void TTableWindow::RepaintAll(bool erase) {
  for (TWindow* w : {static_cast<TWindow*>(top_), static_cast<TWindow*>(side_), static_cast<TWindow*>(grid_)}) {
    w->Invalidate();
    w->UpdateWindow();
  }
  Invalidate(erase);
  UpdateWindow();
}

void TTableWindow::SetHeaderHeight(int h) {
  // Working with the difference lets one path serve both growing and shrinking. Going from 0 to 20
  // moves the side strip and grid down by 20 and makes the grid 20 lower, so its bottom edge stays
  // where it was.
  const int d = h - headerHeight_;
  headerHeight_ = h;
  if (!grid_) return;
  TRect s = ChildRect(side_), t = ChildRect(top_), g = ChildRect(grid_);
  side_->MoveWindow(s.left, s.top + d, s.Width(), s.Height());
  top_->Thickness = h;
  top_->MoveWindow(t.left, t.top, t.Width(), t.Height() + d);
  grid_->MoveWindow(g.left, g.top + d, g.Width(), g.Height() - d);
  RepaintAll(false);
}

void TTableWindow::SetSideWidth(int w) {
  // Same scheme sideways: from 0 to 40 the grid moves right by 40 and loses 40 in width, which
  // keeps its right edge in place.
  const int d = w - sideWidth_;
  sideWidth_ = w;
  if (!grid_) return;
  TRect s = ChildRect(side_), t = ChildRect(top_), g = ChildRect(grid_);
  top_->MoveWindow(t.left + d, t.top, t.Width(), t.Height());
  side_->Thickness = w;
  side_->MoveWindow(s.left, s.top, s.Width() + d, s.Height());
  grid_->MoveWindow(g.left + d, g.top, g.Width() - d, g.Height());
  RepaintAll(true);
}

void TTableWindow::EvSize(UINT sizeType, const TSize& size) {
  TWindow::EvSize(sizeType, size);
  // The resizing below sends a nested WM_SIZE before it returns; the guard stops that one here and
  // the outer call finishes the layout.
  if (!grid_ || sizeType == SIZE_MINIMIZED || sizing) return;
  TRect client = GetClientRect();
  if (client.Width() == clientWidth_ && client.Height() == clientHeight_) return;
  // Room left over beside the contents; negative when they are larger than the window. A client
  // width of 400 with a side strip of 40 and columns of 300 leaves 60.
  const int freeWidth = client.Width() - sideWidth_ - grid_->TotalWidth();
  const int freeHeight = client.Height() - headerHeight_ - grid_->TotalHeight();
  if (shrinkToContents_ && (freeWidth > 0 || freeHeight > 0)) {
    TRect outer = GetWindowRect();
    sizing = true;
    // Taking the spare room off the outer size leaves the borders as they are. A negative value
    // counts as 0, so a direction in which the contents don't fit is not enlarged.
    SetWindowPos(nullptr, 0, 0, outer.Width() - std::max(freeWidth, 0), outer.Height() - std::max(freeHeight, 0),
                 SWP_NOMOVE | SWP_NOZORDER);
    sizing = false;
    client = GetClientRect();
  }
  // Records the size after any shrinking, so that a later message with the same size is ignored.
  clientWidth_ = client.Width();
  clientHeight_ = client.Height();
  const TRect old = ChildRect(grid_);
  const int w = std::max(0, clientWidth_ - sideWidth_), h = std::max(0, clientHeight_ - headerHeight_);
  grid_->SetWindowPos(nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
  const TRect now = ChildRect(grid_);
  // If the grid kept its size, the strips already match it.
  if (now.Width() == old.Width() && now.Height() == old.Height()) return;
  TScroller* scroller = grid_->GetScroller();
  TRect t = ChildRect(top_), s = ChildRect(side_);
  top_->SetWindowPos(nullptr, 0, 0, t.Width() + now.Width() - old.Width(), t.Height(), SWP_NOMOVE | SWP_NOZORDER);
  // Resizing the grid may move its scroll position, so both offsets are read again before the
  // strips repaint.
  top_->ScrollOffset = -int(scroller->XPos);
  side_->SetWindowPos(nullptr, 0, 0, s.Width(), s.Height() + now.Height() - old.Height(), SWP_NOMOVE | SWP_NOZORDER);
  side_->ScrollOffset = -int(scroller->YPos);
  for (TWindow* strip : {static_cast<TWindow*>(top_), static_cast<TWindow*>(side_)}) {
    strip->Invalidate(false);
    strip->UpdateWindow();
  }
}

// The strips store the negated position: scrolling to 30 gives an offset of -30. Comparing first
// avoids repainting a strip that did not move, and the null tests cover scrolling before the
// strips exist. Updating at once keeps titles and cells moving together.
void TTableWindow::ScrollHeaders(int x, int y) {
  if (top_ && x != -top_->ScrollOffset) {
    top_->ScrollOffset = -x;
    top_->Invalidate(false);
    top_->UpdateWindow();
  }
  if (side_ && y != -side_->ScrollOffset) {
    side_->ScrollOffset = -y;
    side_->Invalidate(false);
    side_->UpdateWindow();
  }
}

// The corner exists only where both strips have a thickness.
void TTableWindow::Paint(TDC& dc, bool, TRect&) {
  if (!top_ || !side_ || sideWidth_ <= 0 || headerHeight_ <= 0) return;
  LOGFONT log{};
  std::unique_ptr<TFont> font;
  if (top_->GetFont() && top_->GetFont()->GetObject(log)) {
    // A copy of the top strip's font for this one paint; it is deselected below before it goes out
    // of scope.
    font = std::make_unique<TFont>(&log);
    dc.SelectObject(*font);
  }
  // Starts at -1 like the strip cells, so the outer frame lines fall outside the window.
  const TRect box(-1, -1, sideWidth_, headerHeight_);
  dc.SetBkColor(top_->Colors.face);
  dc.ExtTextOut(0, 0, ETO_OPAQUE, &box, "", 0);
  PaintTitleCell(dc, box, corner_, top_->Alignment, top_->Colors);
  if (font) dc.RestoreFont();
}

void TTableWindow::SetCornerCaption(const std::string& caption) {
  corner_ = caption;
  if (Handle) Invalidate(false);
}

void TTableWindow::Redraw() {
  for (TTableHeader* strip : {top_, side_})
    if (strip) {
      strip->Invalidate(true);
      strip->UpdateWindow();
    }
  if (grid_) grid_->Refresh();
}

void TTableWindow::RedrawCells(int column0, int row0, int column1, int row1) {
  if (grid_) grid_->RedrawCells(column0, row0, column1, row1);
}

// With a grid window the result is in the grid's own client coordinates, starting at 0, 0. Before
// that it is the planned place inside this window, and without a grid it is empty.
void TTableWindow::GetGridRect(TRect& rect) const {
  if (grid_ && grid_->GetHandle()) {
    rect = grid_->GetClientRect();
    return;
  }
  rect = TRect(0, 0, 0, 0);
  if (grid_) rect = TRect(grid_->Attr.X, grid_->Attr.Y, grid_->Attr.X + grid_->Attr.W, grid_->Attr.Y + grid_->Attr.H);
}

// ---- titles ----------------------------------------------------------------

std::string TTableWindow::TitleOf(TTableHeader* strip, int index) {
  if (!strip || index < 0 || index >= strip->Titles().Columns()) return std::string();
  return strip->Titles().GetHeader(index).Text;
}

// A null title or an index out of range changes nothing. Nothing is repainted here; Redraw shows
// new titles.
void TTableWindow::SetTitle(TTableHeader* strip, int index, const char* title) {
  if (strip && title && index >= 0 && index < strip->Titles().Columns()) strip->Titles().GetHeader(index).Text = title;
}

std::string TTableWindow::GetTopTitle(int column) const { return TitleOf(top_, column); }
void TTableWindow::SetTopTitle(int column, const std::string& title) { SetTitle(top_, column, title.c_str()); }
std::string TTableWindow::GetSideTitle(int row) const { return TitleOf(side_, row); }
void TTableWindow::SetSideTitle(int row, const std::string& title) { SetTitle(side_, row, title.c_str()); }

// ---- lines -----------------------------------------------------------------

bool TTableWindow::Accepts(TTableHeader* strip, bool gridAccepts, int index) const {
  // The index has to be valid in both the grid and the strip before either is touched, otherwise
  // they could end up with different counts.
  return grid_ && strip && gridAccepts && index >= 0 && index < strip->Titles().Columns();
}

int TTableWindow::AppendColumn(const char* title) {
  if (!grid_ || !top_) return 0;
  grid_->AppendColumn();
  top_->Titles().AppendColumn();
  SetTitle(top_, top_->Titles().Columns() - 1, title);
  return 1;
}

int TTableWindow::AppendRow(const char* title) {
  if (!grid_ || !side_) return 0;
  grid_->AppendRow();
  // Row titles are also kept as columns, in a table of a single row, hence the column calls on the
  // side strip.
  side_->Titles().AppendColumn();
  SetTitle(side_, side_->Titles().Columns() - 1, title);
  return 1;
}

int TTableWindow::InsertColumn(int column, const char* title) {
  // The grid test is needed in the argument too, since it is evaluated before Accepts can check
  // the pointer.
  if (!Accepts(top_, grid_ && column >= 0 && column < grid_->Columns(), column)) return 0;
  grid_->InsertColumn(column);
  top_->Titles().InsertColumn(column);
  SetTitle(top_, column, title);
  return 1;
}

int TTableWindow::InsertRow(int row, const char* title) {
  // Only an existing row is accepted: with 5 rows, 0 to 4 are valid and 5 returns 0. AppendRow
  // adds at the end.
  if (!Accepts(side_, grid_ && row >= 0 && row < grid_->Rows(), row)) return 0;
  grid_->InsertRow(row);
  side_->Titles().InsertColumn(row);
  SetTitle(side_, row, title);
  return 1;
}

int TTableWindow::InsertRowCopy(int row, int source, const char* title) {
  // Both indexes are checked against the row count before the insertion. The source's title is not
  // copied; the new row gets the one passed in.
  const bool accepted = grid_ && row >= 0 && row < grid_->Rows() && source >= 0 && source < grid_->Rows();
  if (!Accepts(side_, accepted, row)) return 0;
  grid_->InsertRowCopy(row, source);
  side_->Titles().InsertColumn(row);
  SetTitle(side_, row, title);
  return 1;
}

int TTableWindow::DeleteColumn(int column) {
  if (!Accepts(top_, grid_ && column >= 0 && column < grid_->Columns(), column)) return 0;
  grid_->DeleteColumn(column);
  top_->Titles().DeleteColumn(column);
  return 1;
}

int TTableWindow::DeleteRow(int row) {
  if (!Accepts(side_, grid_ && row >= 0 && row < grid_->Rows(), row)) return 0;
  grid_->DeleteRow(row);
  // Removing the title at the same index moves the later titles up along with their rows.
  side_->Titles().DeleteColumn(row);
  return 1;
}

// ---- the cell edit menu ------------------------------------------------------

TPoint TTableWindow::CellMiddleOnScreen(const TCellPos& cell) const {
  TPoint middle;
  if (grid_ && cell.column >= 0 && cell.column < grid_->Columns() && cell.row >= 0 && cell.row < grid_->Rows()) {
    const TSize size = grid_->GetCellSize(cell.column, cell.row);
    const TScroller* scroller = grid_->GetScroller();
    // Cell origins count from the start of the contents, so the scroll position is taken off. An
    // origin of 200, scrolled by 150, with a cell 60 wide gives 80.
    middle = grid_->GetCellOrigin(cell.column, cell.row) - TPoint(int(scroller->XPos), int(scroller->YPos)) +
             TPoint(size.cx / 2, size.cy / 2);
  }
  if (grid_) grid_->ClientToScreen(middle);
  return middle;
}

void TTableWindow::ShowCellMenu(TCellPos* cell) {
  if (!grid_ || !cell || !grid_->GetEditor()) return;
  TPopupMenu menu;
  menu.AppendMenu(MF_STRING, CM_EDITUNDO, "&Undo");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, CM_EDITCUT, "Cu&t");
  menu.AppendMenu(MF_STRING, CM_EDITCOPY, "&Copy");
  menu.AppendMenu(MF_STRING, CM_EDITPASTE, "&Paste");
  menu.AppendMenu(MF_STRING, CM_EDITDELETE, "&Delete");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, CM_EDITSELECTALL, "Select &All");
  const TPoint middle = CellMiddleOnScreen(*cell);
  // The editor's window owns the menu, so the chosen command goes to it and not to this window.
  // The menu opens at the middle of the cell, wherever the mouse is.
  menu.TrackPopupMenu(TPM_RIGHTBUTTON, middle.x, middle.y, 0, grid_->GetEditor()->GetHandle());
}
