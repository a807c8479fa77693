// The find and replace dialogs: modeless dialogs from the layer's templates
// that tell their parent window of every button pressed by sending it
// WM_FINDREPLACE with their TData. The search itself is the parent's
// (TEditSearch); plat::FindInText is the matching rule it uses.
#pragma once

#include <cstddef>
#include <string>

#include "platform/controls/dialog.h"

enum : DWORD {
  FR_DOWN = 0x1, FR_WHOLEWORD = 0x2, FR_MATCHCASE = 0x4, FR_FINDNEXT = 0x8, FR_REPLACE = 0x10,
  FR_REPLACEALL = 0x20, FR_DIALOGTERM = 0x40
};

// Sent to the dialog's parent; lParam points to the dialog's TData, whose
// flags say which button: FR_FINDNEXT, FR_REPLACE, FR_REPLACEALL, or
// FR_DIALOGTERM when the dialog closes. (A message number of the range
// that registered messages take, so no window's own messages meet it.)
constexpr UINT WM_FINDREPLACE = 0xC0F0;

// Control ids of the templates (those of the common dialogs).
enum : int {
  IDC_FINDWHAT = 1152, IDC_REPLACEWITH = 1153, IDC_WHOLEWORD = 1040, IDC_MATCHCASE = 1041,
  IDC_SEARCHUP = 1056, IDC_SEARCHDOWN = 1057, IDC_REPLACE = 1024, IDC_REPLACEALL = 1025
};

class TFindReplaceDialog : public TDialog {
 public:
  // What the user asked for; the dialog shows it when it opens and writes
  // the fields back before each notification.
  struct TData {
    explicit TData(DWORD flags = FR_DOWN) : Flags(flags) {}
    DWORD Flags;
    std::string FindWhat;
    std::string ReplaceWith;
  };

  // The caller keeps data alive as long as the dialog.
  TFindReplaceDialog(TWindow* parent, TData& data, TResId templateName);
  void SetupWindow() override;
  // Reads the fields into the data (the search options and texts).
  void UpdateData();
  TData& GetData() { return Data; }

 protected:
  void CmOk() override;  // Find Next
  void CmCancel() override;
  void CmReplace();
  void CmReplaceAll();
  void EvFindWhatChange();
  // Writes the fields, marks the button in the flags and tells the parent.
  void Notify(DWORD button);

  TData& Data;

  DECLARE_RESPONSE_TABLE(TFindReplaceDialog);
};

class TFindDialog : public TFindReplaceDialog {
 public:
  TFindDialog(TWindow* parent, TData& data);
};

class TReplaceDialog : public TFindReplaceDialog {
 public:
  TReplaceDialog(TWindow* parent, TData& data);
};

namespace plat {

// Where what occurs in text under the flags FR_MATCHCASE (else Latin and
// Cyrillic letters match without case), FR_WHOLEWORD (no letter, digit or
// '_' on either side) and FR_DOWN: the first match starting at or after
// from, else the last one ending at or before from. npos when none, or
// when what is empty.
std::size_t FindInText(const std::string& text, const std::string& what, std::size_t from,
                       DWORD flags);

}  // namespace plat
