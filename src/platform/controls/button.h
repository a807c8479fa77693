// Buttons: push buttons, check boxes, radio buttons and group boxes of the
// "BUTTON" class (and "BorBtn", "BorCheck"), their messages and
// notifications, and the framework objects over them.
#pragma once

#include "platform/controls/control.h"

enum : DWORD {
  BS_PUSHBUTTON = 0x0, BS_DEFPUSHBUTTON = 0x1, BS_CHECKBOX = 0x2, BS_AUTOCHECKBOX = 0x3,
  BS_RADIOBUTTON = 0x4, BS_3STATE = 0x5, BS_AUTO3STATE = 0x6, BS_GROUPBOX = 0x7,
  BS_USERBUTTON = 0x8, BS_AUTORADIOBUTTON = 0x9, BS_OWNERDRAW = 0xB, BS_TYPEMASK = 0xF,
  BS_LEFTTEXT = 0x20
};
enum : UINT {
  BM_GETCHECK = 0x00F0, BM_SETCHECK = 0x00F1, BM_GETSTATE = 0x00F2, BM_SETSTATE = 0x00F3,
  BM_SETSTYLE = 0x00F4, BM_CLICK = 0x00F5
};
enum : UINT { BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2, BST_PUSHED = 4,
              BST_FOCUS = 8 };

BOOL CheckDlgButton(HWND dialog, int id, UINT check);
// BST_CHECKED only for a checked button; 0 for an indeterminate or missing one.
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks the button check among the ids first..last and clears the others.
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);

class TButton : public TControl {
 public:
  TButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
          bool isDefault = false, TModule* module = nullptr);
  TButton(TWindow* parent, int resourceId, TModule* module = nullptr)
      : TControl(parent, resourceId, module) {}
  const char* GetClassName() override { return "BUTTON"; }
};

class TCheckBox : public TButton {
 public:
  TCheckBox(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
            TModule* module = nullptr);
  TCheckBox(TWindow* parent, int resourceId, TModule* module = nullptr)
      : TButton(parent, resourceId, module) {}
  UINT GetCheck() const { return UINT(::SendMessage(Handle, BM_GETCHECK, 0, 0)); }
  void SetCheck(UINT check) { ::SendMessage(Handle, BM_SETCHECK, check, 0); }
  void Check() { SetCheck(BST_CHECKED); }
  void Uncheck() { SetCheck(BST_UNCHECKED); }
  void Toggle() { SetCheck(GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED); }
};

class TRadioButton : public TCheckBox {
 public:
  TRadioButton(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
               TModule* module = nullptr);
  TRadioButton(TWindow* parent, int resourceId, TModule* module = nullptr)
      : TCheckBox(parent, resourceId, module) {}
};

class TGroupBox : public TControl {
 public:
  TGroupBox(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
            TModule* module = nullptr);
  TGroupBox(TWindow* parent, int resourceId, TModule* module = nullptr)
      : TControl(parent, resourceId, module) {}
  const char* GetClassName() override { return "BUTTON"; }
};

namespace plat::ctl {
LRESULT ButtonProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam);
}
