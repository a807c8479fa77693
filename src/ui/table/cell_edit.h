// The in-cell editor: the one edit control the grid keeps over its current
// cell. It turns keys into cursor moves, refuses every change of a read-only
// cell, reports typing and clicks to the table, and hands its text back to
// the grid.
#pragma once

#include "platform/controls/edit.h"
#include "ui/table/grid.h"

enum : UINT { CM_EDITSELECTALL = 24329 };

class TCellEdit : public TEdit {
 public:
  // limit counts the terminator, as the layer's edits do.
  TCellEdit(TWinTableEdit* grid, int id, const char* text, int x, int y, int w, int h, UINT limit);
  ~TCellEdit() override;

  void SetupWindow() override { TEdit::SetupWindow(); }
  bool CanClose() override;

  void SetReadOnlyCell(bool on) { readOnly_ = on ? 1 : 0; }
  bool IsReadOnlyCell() const { return readOnly_ != 0; }
  // Hide and show the caret at most once each, so the system's count stays
  // balanced.
  void HideCaretOnce();
  void ShowCaretOnce();
  void ShowCaretFor(bool readOnly) { readOnly ? HideCaretOnce() : ShowCaretOnce(); }

  void EvKeyDown(UINT key, UINT repeat, UINT flags);
  void EvChar(UINT key, UINT repeat, UINT flags);

 private:
  void EvLButtonDown(UINT modKeys, const TPoint& point);
  void EvRButtonDown(UINT modKeys, const TPoint& point);
  void EvLButtonDblClk(UINT modKeys, const TPoint& point);
  void EvSetFocus(HWND lost);
  void EvKillFocus(HWND gained);
  bool EvEraseBkgnd(HDC) { return true; }
  LRESULT EvGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTALLKEYS; }
  void CmCut() { Edit(WM_CUT); }
  void CmPaste() { Edit(WM_PASTE); }
  void CmDelete() { Edit(WM_CLEAR); }
  void CmClear();
  void CmSelectAll() { SetSelection(0, -1); }
  void CeSelectAll(TCommandEnabler& ce);

  // A change of the text: refused with a beep in a read-only cell, else
  // done and reported when it modified the text.
  void Edit(UINT message);
  bool Refused();
  void ReportModified();
  // The click's checks; false when the cell was only scrolled into view.
  bool ClickReachesCell();
  // A click reported through the owner's hook; ordinary: the edit's own
  // handling follows (caret, selection).
  void Click(void (TTableWindow::*report)(TCellPos*), bool ordinary);

  TWinTableEdit* grid_;
  int readOnly_ = 0;
  int caretHidden_ = 0;

  DECLARE_RESPONSE_TABLE(TCellEdit);
};
