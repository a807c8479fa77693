/*
 * Finds a string in Windows-1251 text and runs the dialogs that ask for it, all around one data
 * record owned by the caller. SetupWindow shows the record in the fields; each button handler goes
 * through Notify, which reads the fields back, marks one action bit and sends the parent
 * WM_FINDREPLACE. The parent does the search during that call. The find and replace dialogs differ
 * only in their template.
 */
#include "platform/commdlg/findreplace.h"

#include "platform/controls/button.h"
#include "platform/controls/edit.h"
#include "platform/gdi/textcase.h"
#include "platform/user/app.h"
#include "platform/user/layerres.h"

namespace plat {

namespace {

// In Windows-1251 the Cyrillic letters fill 0xC0 to 0xFF, except the letter io, which sits apart
// at 0xA8 and 0xB8.
bool IsWordByte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         c >= 0xC0 || c == 0xA8 || c == 0xB8;
}

// Does no bounds check: the caller must ensure that at + what.size() does not pass the end of
// text.
bool MatchesAt(const std::string& text, const std::string& what, std::size_t at, DWORD flags) {
  const auto& fold = Cp1251LowerTable();
  const bool exact = (flags & FR_MATCHCASE) != 0;
  for (std::size_t i = 0; i < what.size(); ++i) {
    auto a = static_cast<unsigned char>(text[at + i]);
    auto b = static_cast<unsigned char>(what[i]);
    if (exact ? a != b : fold[a] != fold[b]) return false;
  }
  if (!(flags & FR_WHOLEWORD)) return true;
  std::size_t end = at + what.size();
  return (at == 0 || !IsWordByte(static_cast<unsigned char>(text[at - 1]))) &&
         (end == text.size() || !IsWordByte(static_cast<unsigned char>(text[end])));
}

}  // namespace

std::size_t FindInText(const std::string& text, const std::string& what, std::size_t from,
                       DWORD flags) {
  // The size test also keeps the unsigned subtraction below from wrapping.
  if (what.empty() || what.size() > text.size()) return std::string::npos;
  const std::size_t last = text.size() - what.size();
  from = std::min(from, text.size());
  if (flags & FR_DOWN) {
    for (std::size_t at = from; at <= last; ++at)
      if (MatchesAt(text, what, at, flags)) return at;
    return std::string::npos;
  }
  if (from < what.size()) return std::string::npos;
  // The counter is one past the start to try, so start 0 is tried too and the unsigned loop ends.
  // For "abcabc", "abc" and from 5, the latest start is 2; 2 and 1 fail and 0 matches.
  for (std::size_t at = std::min(from - what.size(), last) + 1; at-- > 0;)
    if (MatchesAt(text, what, at, flags)) return at;
  return std::string::npos;
}

}  // namespace plat

DEFINE_RESPONSE_TABLE1(TFindReplaceDialog, TDialog)
  EV_COMMAND(IDC_REPLACE, CmReplace),
  EV_COMMAND(IDC_REPLACEALL, CmReplaceAll),
  EV_CHILD_NOTIFY(IDC_FINDWHAT, EN_CHANGE, EvFindWhatChange),
END_RESPONSE_TABLE;

TFindReplaceDialog::TFindReplaceDialog(TWindow* parent, TData& data, TResId templateName)
    : TDialog(parent, templateName, &plat::LayerModuleObject()), Data(data) {}

void TFindReplaceDialog::SetupWindow() {
  TDialog::SetupWindow();
  SetDlgItemText(Handle, IDC_FINDWHAT, Data.FindWhat.c_str());
  SetDlgItemText(Handle, IDC_REPLACEWITH, Data.ReplaceWith.c_str());
  CheckDlgButton(Handle, IDC_WHOLEWORD, (Data.Flags & FR_WHOLEWORD) ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(Handle, IDC_MATCHCASE, (Data.Flags & FR_MATCHCASE) ? BST_CHECKED : BST_UNCHECKED);
  CheckRadioButton(Handle, IDC_SEARCHUP, IDC_SEARCHDOWN,
                   (Data.Flags & FR_DOWN) ? IDC_SEARCHDOWN : IDC_SEARCHUP);
  ::SendMessage(GetDlgItem(IDC_FINDWHAT), EM_SETSEL, 0, -1);
  EvFindWhatChange();
}

void TFindReplaceDialog::UpdateData() {
  if (!Handle) return;
  Data.FindWhat = plat::GetDlgItemString(Handle, IDC_FINDWHAT);
  // Without a replace field in the template, ReplaceWith keeps the caller's text.
  if (GetDlgItem(IDC_REPLACEWITH)) Data.ReplaceWith = plat::GetDlgItemString(Handle, IDC_REPLACEWITH);
  Data.Flags &= ~(FR_WHOLEWORD | FR_MATCHCASE | FR_DOWN);
  if (IsDlgButtonChecked(Handle, IDC_WHOLEWORD) == BST_CHECKED) Data.Flags |= FR_WHOLEWORD;
  if (IsDlgButtonChecked(Handle, IDC_MATCHCASE) == BST_CHECKED) Data.Flags |= FR_MATCHCASE;
  // Down is the default: a template without direction buttons searches down.
  if (IsDlgButtonChecked(Handle, IDC_SEARCHUP) != BST_CHECKED) Data.Flags |= FR_DOWN;
}

void TFindReplaceDialog::Notify(DWORD button) {
  UpdateData();
  // The previous button's bit must go, or the parent would see two actions at once.
  Data.Flags = (Data.Flags & ~(FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM)) | button;
  if (HWND parent = GetParentH()) ::SendMessage(parent, WM_FINDREPLACE, 0, reinterpret_cast<LPARAM>(&Data));
}

void TFindReplaceDialog::CmOk() { Notify(FR_FINDNEXT); }

void TFindReplaceDialog::CmReplace() { Notify(FR_REPLACE); }

void TFindReplaceDialog::CmReplaceAll() { Notify(FR_REPLACEALL); }

void TFindReplaceDialog::CmCancel() {
  // The parent hears of the end first, while the fields can still be read.
  Notify(FR_DIALOGTERM);
  TDialog::CmCancel();
}

// The search buttons work only with something to find.
void TFindReplaceDialog::EvFindWhatChange() {
  const bool any = ::GetWindowTextLength(GetDlgItem(IDC_FINDWHAT)) > 0;
  for (int id : {int(IDOK), int(IDC_REPLACE), int(IDC_REPLACEALL)})
    if (HWND button = GetDlgItem(id)) ::EnableWindow(button, any);
}

TFindDialog::TFindDialog(TWindow* parent, TData& data)
    : TFindReplaceDialog(parent, data, "LAYER_FIND") {}

TReplaceDialog::TReplaceDialog(TWindow* parent, TData& data)
    : TFindReplaceDialog(parent, data, "LAYER_FIND_REPLACE") {}
