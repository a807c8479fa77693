// Edit controls of the "EDIT" class: single- and multi-line text of
// Windows-1251 bytes (lines end in CR LF), selection, limit, modification
// flag, undo, the clipboard messages and the EN_ notifications; the view
// (word wrap without ES_AUTOHSCROLL, scrolling that keeps the caret in
// sight, scroll bars, mouse selection); TEdit with the framework's edit
// commands, and the character filter.
#pragma once

#include <memory>
#include <string>

#include "platform/controls/control.h"

enum : DWORD {
  ES_LEFT = 0x0000, ES_CENTER = 0x0001, ES_RIGHT = 0x0002, ES_MULTILINE = 0x0004,
  ES_UPPERCASE = 0x0008, ES_LOWERCASE = 0x0010, ES_PASSWORD = 0x0020,
  ES_AUTOVSCROLL = 0x0040, ES_AUTOHSCROLL = 0x0080, ES_NOHIDESEL = 0x0100,
  ES_OEMCONVERT = 0x0400, ES_READONLY = 0x0800, ES_WANTRETURN = 0x1000, ES_NUMBER = 0x2000
};
enum : UINT {
  EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300, EN_UPDATE = 0x0400,
  EN_ERRSPACE = 0x0500, EN_MAXTEXT = 0x0501, EN_HSCROLL = 0x0601, EN_VSCROLL = 0x0602
};
enum : UINT {
  EM_GETSEL = 0x00B0, EM_SETSEL = 0x00B1, EM_GETRECT = 0x00B2, EM_LINESCROLL = 0x00B6,
  EM_SCROLLCARET = 0x00B7, EM_GETMODIFY = 0x00B8, EM_SETMODIFY = 0x00B9, EM_GETLINECOUNT = 0x00BA,
  EM_LINEINDEX = 0x00BB, EM_LINELENGTH = 0x00C1, EM_REPLACESEL = 0x00C2, EM_GETLINE = 0x00C4,
  EM_LIMITTEXT = 0x00C5, EM_SETLIMITTEXT = 0x00C5, EM_CANUNDO = 0x00C6, EM_UNDO = 0x00C7,
  EM_LINEFROMCHAR = 0x00C9, EM_EMPTYUNDOBUFFER = 0x00CD, EM_GETFIRSTVISIBLELINE = 0x00CE,
  EM_SETREADONLY = 0x00CF,
  EM_GETLIMITTEXT = 0x00D5, EM_POSFROMCHAR = 0x00D6
};
enum : UINT { WM_CUT = 0x0300, WM_COPY = 0x0301, WM_PASTE = 0x0302, WM_CLEAR = 0x0303,
              WM_UNDO = 0x0304 };

// The framework's edit commands.
enum : UINT {
  CM_EDITUNDO = 24321, CM_EDITCUT = 24322, CM_EDITCOPY = 24323, CM_EDITPASTE = 24324,
  CM_EDITDELETE = 24325, CM_EDITCLEAR = 24326
};

UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);

namespace plat {
std::string GetDlgItemString(HWND dialog, int id);
std::string GetWindowString(HWND window);
}  // namespace plat

// Accepts the characters of a set such as "0-9.+" (single characters and
// ranges a-b).
class TFilterValidator {
 public:
  explicit TFilterValidator(const char* set);
  virtual ~TFilterValidator() = default;
  bool IsValidInput(unsigned char c) const { return accepted_[c]; }

 private:
  bool accepted_[256] = {};
};

class TEdit : public TControl {
 public:
  // textLimit counts the terminator, as buffers do: 128 allows 127 characters.
  TEdit(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
        UINT textLimit = 0, bool multiline = false, TModule* module = nullptr);
  TEdit(TWindow* parent, int resourceId, UINT textLimit = 0, TModule* module = nullptr);
  ~TEdit() override;
  const char* GetClassName() override { return "EDIT"; }
  void SetupWindow() override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

  int GetText(char* out, int size) const { return GetWindowText(out, size); }
  std::string GetText() const { return plat::GetWindowString(Handle); }
  int GetTextLen() const { return GetWindowTextLength(); }
  void SetText(const char* text) { SetWindowText(text); }
  // Line number (from 0) into out, at most size - 1 characters and a terminator.
  bool GetLine(char* out, int size, int line) const;
  int GetNumLines() const { return int(::SendMessage(Handle, EM_GETLINECOUNT, 0, 0)); }
  void GetSelection(int& start, int& end) const;
  void SetSelection(int start, int end) { ::SendMessage(Handle, EM_SETSEL, WPARAM(start), LPARAM(end)); }
  void Insert(const char* text) { ::SendMessage(Handle, EM_REPLACESEL, TRUE, LPARAM(text)); }
  bool IsModified() const { return ::SendMessage(Handle, EM_GETMODIFY, 0, 0) != 0; }
  void ClearModify() { ::SendMessage(Handle, EM_SETMODIFY, FALSE, 0); }
  void SetReadOnly(bool readOnly) { ::SendMessage(Handle, EM_SETREADONLY, readOnly, 0); }
  void LimitText(UINT chars) { ::SendMessage(Handle, EM_LIMITTEXT, chars, 0); }
  // The edit owns the validator.
  void SetValidator(TFilterValidator* validator) { Validator.reset(validator); }

  void CmEditUndo() { ::SendMessage(Handle, WM_UNDO, 0, 0); }
  void CmEditCut() { ::SendMessage(Handle, WM_CUT, 0, 0); }
  void CmEditCopy() { ::SendMessage(Handle, WM_COPY, 0, 0); }
  void CmEditPaste() { ::SendMessage(Handle, WM_PASTE, 0, 0); }
  void CmEditDelete() { ::SendMessage(Handle, WM_CLEAR, 0, 0); }
  void CmEditClear() { SetText(""); }
  void CeEditUndo(TCommandEnabler& ce);
  void CeSelection(TCommandEnabler& ce);
  void CeEditPaste(TCommandEnabler& ce);
  void CeEditClear(TCommandEnabler& ce);

 protected:
  UINT TextLimit;
  std::unique_ptr<TFilterValidator> Validator;

  DECLARE_RESPONSE_TABLE(TEdit);
};

namespace plat::ctl {
LRESULT EditProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
}  // namespace plat::ctl
