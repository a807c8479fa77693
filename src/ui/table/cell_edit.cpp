/*
 * Sits between the edit control and the grid: each handler decides whether a key or click belongs
 * to the text, the cursor or the table. Typing, deleting and the edit commands first ask Refused,
 * then change the text, then call ReportModified. The text returns to the grid on loss of focus or
 * when closing is agreed. Moving the cursor can replace this editor, so code after a move works
 * through the grid pointer.
 */
#include "ui/table/cell_edit.h"

#include "platform/user/msgbox.h"
#include "ui/table/table_window.h"

DEFINE_RESPONSE_TABLE1(TCellEdit, TEdit)
  EV_WM_KEYDOWN,
  EV_WM_CHAR,
  EV_WM_RBUTTONDOWN,
  EV_WM_LBUTTONDOWN,
  EV_WM_LBUTTONDBLCLK,
  EV_WM_SETFOCUS,
  EV_WM_KILLFOCUS,
  EV_MESSAGE(WM_GETDLGCODE, EvGetDlgCode),
  EV_WM_ERASEBKGND,
  EV_COMMAND(CM_EDITCUT, CmCut),
  EV_COMMAND(CM_EDITPASTE, CmPaste),
  EV_COMMAND(CM_EDITDELETE, CmDelete),
  EV_COMMAND(CM_EDITCLEAR, CmClear),
  EV_COMMAND(CM_EDITSELECTALL, CmSelectAll),
  EV_COMMAND_ENABLE(CM_EDITSELECTALL, CeSelectAll),
END_RESPONSE_TABLE;

TCellEdit::TCellEdit(TWinTableEdit* grid, int id, const char* text, int x, int y, int w, int h,
                     UINT limit)
    : TEdit(grid, id, text, x, y, w, h, limit), grid_(grid) {
  Attr.Style = (Attr.Style | WS_TABSTOP) & ~WS_BORDER;
}

TCellEdit::~TCellEdit() { ShowCaretOnce(); }

bool TCellEdit::CanClose() {
  if (!TEdit::CanClose()) return false;
  grid_->StoreCellText();
  return true;
}

// The flag is set only when HideCaret succeeded, so that ShowCaretOnce undoes exactly one hide.
void TCellEdit::HideCaretOnce() {
  if (!caretHidden_ && Handle && GetFocus() == Handle && ::HideCaret(Handle)) caretHidden_ = 1;
}

// The flag is cleared even without the focus, since the caret it referred to went away with the
// focus.
void TCellEdit::ShowCaretOnce() {
  if (!caretHidden_) return;
  caretHidden_ = 0;
  if (Handle && GetFocus() == Handle) ::ShowCaret(Handle);
}

namespace {

bool Down(int key) { return GetKeyState(key) < 0; }

int SelectionStart(TCellEdit* e) {
  int start = 0, end = 0;
  e->GetSelection(start, end);
  return start;
}

}  // namespace

bool TCellEdit::Refused() {
  if (!readOnly_) return false;
  MessageBeep(MB_SIMPLEBEEP);
  return true;
}

// The modified flag is not cleared here, so further edits are reported again for as long as it
// stays set.
void TCellEdit::ReportModified() {
  if (IsModified() && grid_->GetOwner()) grid_->GetOwner()->CellModified();
}

void TCellEdit::Edit(UINT message) {
  if (Refused()) return;
  SendMessage(message);
  ReportModified();
}

void TCellEdit::CmClear() {
  if (Refused()) return;
  SetText("");
  // Setting the text is no user edit; emptying it is.
  SendMessage(EM_SETMODIFY, TRUE);
  ReportModified();
}

void TCellEdit::CeSelectAll(TCommandEnabler& ce) {
  int start = 0, end = 0;
  GetSelection(start, end);
  const int length = GetTextLen();
  // Disabled for empty text and when all is selected already: with 5 characters, a selection of 0
  // to 5 disables it and 0 to 3 does not.
  ce.Enable(length > 0 && !(start == 0 && end == length));
}

void TCellEdit::EvKeyDown(UINT key, UINT, UINT) {
  // A move may replace this editor (a column of another alignment): after
  // it, only the grid and its current editor are used.
  TWinTableEdit* grid = grid_;
  const TCellPos at = grid->GetCurrentCell();
  const bool ctrl = Down(VK_CONTROL), shift = Down(VK_SHIFT);
  const int caret = SelectionStart(this);
  auto notify = [grid, key] {
    TCellPos cell = grid->GetCurrentCell();
    if (grid->GetOwner()) grid->GetOwner()->CellKeyDown(key, &cell);
  };
  auto moveKeepingCaret = [&](int column, int row) {
    // Callers pass targets outside the table, such as row -1 from the top row or 0x7FFF for the
    // last, and leave it to SetCurrentCell to deal with them.
    grid->SetCurrentCell(column, row);
    if (TCellEdit* e = grid->GetEditor()) e->SetSelection(caret, caret);
    notify();
  };
  switch (key) {
    case VK_RIGHT:
    case VK_LEFT: {
      if (ctrl) return moveKeepingCaret(key == VK_RIGHT ? 0x7FFF : 0, at.row);
      if (shift) break;
      // The edit tries the arrow first. If the selection changed, the key was used inside the
      // text; if not, the caret was at the edge and the cursor changes column. In "abc" with the
      // caret at 3, Right enters the next cell at position 0, while Left from 0 enters the
      // previous cell behind its last character.
      int start0 = 0, end0 = 0, start1 = 0, end1 = 0;
      GetSelection(start0, end0);
      DefaultProcessing();
      GetSelection(start1, end1);
      if (start0 != start1 || end0 != end1) return;
      grid->SetCurrentCell(at.column + (key == VK_RIGHT ? 1 : -1), at.row);
      if (TCellEdit* e = grid->GetEditor()) {
        const int to = key == VK_RIGHT ? 0 : e->GetTextLen();
        e->SetSelection(to, to);
      }
      return notify();
    }
    case VK_UP: return moveKeepingCaret(at.column, ctrl ? 0 : at.row - 1);
    case VK_DOWN: return moveKeepingCaret(at.column, ctrl ? 0x7FFF : at.row + 1);
    case VK_PRIOR:
    case VK_NEXT: return notify();
    case VK_HOME:
      if (!ctrl) break;
      grid->SetCurrentCell(0, 0);
      return notify();
    case VK_END:
      if (!ctrl) break;
      grid->SetCurrentCell(0x7FFF, 0x7FFF);
      return notify();
    case VK_TAB: return moveKeepingCaret(at.column + (shift ? -1 : 1), at.row);
    case VK_DELETE:
    case VK_CLEAR:
      // The owner hears of the key before the text changes, and also when the cell then refuses
      // the change.
      notify();
      if (Refused()) return;
      DefaultProcessing();
      return ReportModified();
    case VK_RETURN:
    case VK_INSERT:
      notify();
      DefaultProcessing();
      return;
    default: break;
  }
  DefaultProcessing();
}

// Refused is tested last, so Tab and Enter are dropped without a beep. If the current cell is out
// of view, setting it again comes before the character is processed.
void TCellEdit::EvChar(UINT key, UINT, UINT) {
  // A cell holds one line: Enter's character would hide the text behind a
  // line break in the one-line editor and store it into the cell.
  if (key == '\t' || key == '\r' || key == '\n' || Refused()) return;
  const TCellPos at = grid_->GetCurrentCell();
  if (!grid_->IsCellVisible(at.column, at.row)) grid_->SetCurrentCell(at.column, at.row);
  DefaultProcessing();
  ReportModified();
}

bool TCellEdit::ClickReachesCell() {
  const TCellPos at = grid_->GetCurrentCell();
  if (grid_->IsCellVisible(at.column, at.row)) return true;
  grid_->SetCurrentCell(at.column, at.row);
  return false;
}

void TCellEdit::Click(void (TTableWindow::*report)(TCellPos*), bool ordinary) {
  // The hook may move the cursor into a column of another alignment, which
  // replaces this editor: from then on only the grid is used.
  TWinTableEdit* grid = grid_;
  if (ClickReachesCell()) {
    TCellPos cell = grid->GetCurrentCell();
    if (TTableWindow* owner = grid->GetOwner()) (owner->*report)(&cell);
    // The edit's own handling runs only if the hook left this editor in place.
    if (ordinary && grid->GetEditor() == this) DefaultProcessing();
  }
  // Asked for again after the hook, so focus and caret state go to the editor that is current now.
  TCellEdit* e = grid->GetEditor();
  if (!e) return;
  if (GetFocus() != e->GetHandle()) e->SetFocus();
  e->ShowCaretFor(e->IsReadOnlyCell());
}

void TCellEdit::EvLButtonDown(UINT, const TPoint&) { Click(&TTableWindow::CellClicked, true); }
void TCellEdit::EvRButtonDown(UINT, const TPoint&) { Click(&TTableWindow::ShowCellMenu, false); }
void TCellEdit::EvLButtonDblClk(UINT, const TPoint&) { Click(&TTableWindow::CellDoubleClicked, true); }

// The default handling comes first because it creates the caret, and only an existing caret can be
// hidden for a read-only cell.
void TCellEdit::EvSetFocus(HWND) {
  DefaultProcessing();
  // The edit made a new caret, shown.
  caretHidden_ = 0;
  Invalidate();
  if (readOnly_) HideCaretOnce();
}

void TCellEdit::EvKillFocus(HWND) {
  DefaultProcessing();
  caretHidden_ = 0;
  Invalidate();
  // An editor the grid no longer holds must not trigger a store, which would act on the grid's
  // present state.
  if (grid_->GetEditor() == this) grid_->StoreCellText();
}
