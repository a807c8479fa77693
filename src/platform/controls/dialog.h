// Dialogs from the resources' templates: modal (Execute, the owner disabled
// under the layer's modal loop), modeless (Create) or as child pages, with
// their controls at the template's rectangles and the dialog keys.
#pragma once

#include <string>

#include "platform/controls/control.h"
#include "platform/user/msgbox.h"
#include "platform/user/resource.h"

enum : DWORD {
  DS_ABSALIGN = 0x01, DS_SYSMODAL = 0x02, DS_3DLOOK = 0x04, DS_FIXEDSYS = 0x08,
  DS_NOFAILCREATE = 0x10, DS_LOCALEDIT = 0x20, DS_SETFONT = 0x40, DS_MODALFRAME = 0x80,
  DS_NOIDLEMSG = 0x100, DS_SETFOREGROUND = 0x200, DS_CONTROL = 0x400, DS_CENTER = 0x800,
  DS_CENTERMOUSE = 0x1000, DS_CONTEXTHELP = 0x2000
};
enum : UINT { DM_GETDEFID = WM_USER + 0, DM_SETDEFID = WM_USER + 1, DM_REPOSITION = WM_USER + 2 };
constexpr WORD DC_HASDEFID = 0x534B;

// Handles a dialog key of a window inside a dialog: Tab and Shift+Tab,
// arrows within a group, Enter and Esc for the nearest dialog ancestor,
// Alt + mnemonic (WM_SYSCHAR) for a control of the dialog.
// TRUE when the message was such a key and is done with.
BOOL IsDialogMessage(HWND dialog, MSG* msg);

class TDialog : public TWindow {
 public:
  TDialog(TWindow* parent, TResId resId, TModule* module = nullptr);
  ~TDialog() override;

  // Runs the dialog modally; returns the code given to EndDialog, or -1
  // when the template is missing.
  virtual int Execute();
  // Makes the dialog modeless (or as a child, for a WS_CHILD template).
  bool Create() override;
  // WM_INITDIALOG: runs SetupWindow; true gives the focus to the first
  // tab stop.
  virtual bool EvInitDialog(HWND focus);
  void SetupWindow() override;
  // A modal dialog ends with retVal; a modeless one closes.
  void CloseWindow(int retVal = IDCANCEL) override;
  void Destroy(int retVal = IDCANCEL) override;
  void EndDialog(int retVal);
  virtual void CmOk();
  virtual void CmCancel();
  // A dialog key of a message for this dialog (IsDialogMessage).
  virtual bool PreProcessMsg(MSG& msg);
  // Dialog units of this template to pixels.
  bool MapDialogRect(TRect& rect) const;
  bool IsModal() const { return Modal; }
  const char* GetClassName() override { return "KalmoDialog"; }
  void GetWindowClass(WNDCLASS& cls) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  // The dialog object of a handle, or null.
  static TDialog* FromDialogHandle(HWND handle);

 protected:
  std::string ResName;  // empty when ResNumber names the template
  int ResNumber = 0;
  bool Modal = false;
  bool Done = false;
  int Result = IDCANCEL;
  HFONT Font = nullptr;
  plat::res::BaseUnits Units{6, 13};

  bool CreateControls(const plat::res::Dialog& t);
  LRESULT EraseBackground(HDC dc);

  DECLARE_RESPONSE_TABLE(TDialog);
};

namespace plat::dlg {
// A dialog key (VK_TAB, VK_RETURN, VK_ESCAPE, arrows) pressed in window
// from: acted on for the nearest dialog that contains it. True when taken.
bool DialogKey(HWND from, UINT virtualKey);
// Alt + key (WM_SYSCHAR) in window from: the control of that mnemonic in
// the nearest dialog that has one is focused, a button also clicked.
bool DialogMnemonic(HWND from, unsigned char key);
}  // namespace plat::dlg
