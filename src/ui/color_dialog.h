// TColorDlg: a dialog that paints its face and its controls in fixed colours
// (silver face, buttons and statics; white edits and list boxes; black
// text). A derived dialog recolours single controls by overriding
// SetControlColors, calling the base first.
#pragma once

#include "platform/controls/dialog.h"

class TColorDlg : public TDialog {
 public:
  TColorDlg(TWindow* parent, TResId resId, TModule* module = nullptr, int textBufferSize = 80);
  ~TColorDlg() override;

  // The colouring of one control (kinds 1 edit, 2 list box, 3 button,
  // 6 static) or of the dialog face (kind 4); other kinds keep the system's.
  HBRUSH EvCtlColor(HDC dc, HWND child, UINT kind);
  // Chooses BkColor, TextColor and ControlBrush for ControlId / ControlKind.
  virtual void SetControlColors();
  // Chooses DialogBrush.
  virtual void SetDialogColors();
  // With the capture switch on, an edit's EN_UPDATE repaints it, so colours
  // that depend on its text follow each change.
  LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 protected:
  int ControlId = 0;
  WORD ControlKind = 0;
  char* TextBuffer;
  int TextBufferSize;
  COLORREF BkColor = 0;
  COLORREF TextColor = 0;
  HBRUSH ControlBrush = nullptr;
  HBRUSH DialogBrush = nullptr;
  HBRUSH SilverBrush;
  HBRUSH WhiteBrush;
  // Non-zero: the painted control's text is read into TextBuffer before the
  // hook runs.
  int Capture = 0;

 private:
  // The WM_CTLCOLOR* messages, kind = message - WM_CTLCOLORMSGBOX.
  template <UINT Msg>
  LRESULT EvCtlColorMessage(WPARAM wParam, LPARAM lParam) {
    return reinterpret_cast<LRESULT>(EvCtlColor(reinterpret_cast<HDC>(wParam),
                                                reinterpret_cast<HWND>(lParam),
                                                Msg - WM_CTLCOLORMSGBOX));
  }

  DECLARE_RESPONSE_TABLE(TColorDlg);
};
