/*
 * Runs find and replace on the edit's text, with SearchData as the state shared by the dialogs and
 * the commands. A dialog button arrives as WM_FINDREPLACE and Find Next as a command; both end in
 * DoSearch, which reads the flags to decide between finding, replacing one match and replacing
 * all. SearchData belongs to the edit, so the last search text outlives the dialog it was typed
 * in. The two helpers in plat supply the caption and text of the message boxes.
 */
#include "platform/commdlg/editsearch.h"

#include "platform/user/app.h"
#include "platform/user/layerres.h"
#include "platform/user/msgbox.h"
#include "platform/user/resource.h"

namespace {
constexpr UINT IDS_CANNOTFIND = 32540;
}

std::string plat::ApplicationName() {
  TApplication* app = TApplication::Current();
  return app ? app->GetName() : "";
}

std::string plat::LayerMessage(UINT id, const std::string& argument) {
  std::string text = LoadStringText(LayerModule(), id);
  // Only the first "%s" is replaced, as plain text, so percent signs in the argument have no
  // effect.
  if (std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, argument);
  return text;
}

DEFINE_RESPONSE_TABLE1(TEditSearch, TEdit)
  EV_COMMAND(CM_EDITFIND, CmEditFind),
  EV_COMMAND(CM_EDITREPLACE, CmEditReplace),
  EV_COMMAND(CM_EDITFINDNEXT, CmEditFindNext),
  EV_COMMAND_ENABLE(CM_EDITFIND, CeEditFindReplace),
  EV_COMMAND_ENABLE(CM_EDITREPLACE, CeEditFindReplace),
  EV_COMMAND_ENABLE(CM_EDITFINDNEXT, CeEditFindNext),
  EV_MESSAGE(WM_FINDREPLACE, EvFindMsg),
END_RESPONSE_TABLE;

TEditSearch::TEditSearch(TWindow* parent, int id, const char* text, int x, int y, int w, int h,
                         TModule* module)
    : TEdit(parent, id, text, x, y, w, h, 0, true, module) {}

void TEditSearch::OpenSearchDialog(bool replace) {
  // The cast tells the two kinds apart: an open dialog is reused only if it is of the kind asked
  // for.
  if (SearchDialogOpen() && (dynamic_cast<TReplaceDialog*>(SearchDialog) != nullptr) == replace) {
    SearchDialog->SetFocus();
    return;
  }
  delete SearchDialog;  // a closed dialog, or the other kind
  if (replace)
    SearchDialog = new TReplaceDialog(this, SearchData);
  else
    SearchDialog = new TFindDialog(this, SearchData);
  SearchDialog->Create();
}

void TEditSearch::CmEditFind() { OpenSearchDialog(false); }

void TEditSearch::CmEditReplace() { OpenSearchDialog(true); }

void TEditSearch::CmEditFindNext() {
  if (SearchDialogOpen()) SearchDialog->UpdateData();
  // The replace flags of an earlier button would make this command change the text, so they are
  // cleared; the direction and other options stay.
  SearchData.Flags = (SearchData.Flags & ~(FR_REPLACE | FR_REPLACEALL)) | FR_FINDNEXT;
  DoSearch();
}

void TEditSearch::CeEditFindReplace(TCommandEnabler& ce) {
  if (SearchDialogOpen()) ce.Enable(false);
}

void TEditSearch::CeEditFindNext(TCommandEnabler& ce) {
  if (SearchData.FindWhat.empty()) ce.Enable(false);
}

LRESULT TEditSearch::EvFindMsg(WPARAM, LPARAM) {
  // FR_DIALOGTERM announces that the dialog is closing, which must not start a search.
  if (!(SearchData.Flags & FR_DIALOGTERM)) DoSearch();
  return 0;
}

void TEditSearch::DoSearch() {
  const std::string& what = SearchData.FindWhat;
  const DWORD flags = SearchData.Flags;
  if (what.empty()) return;
  std::string text = GetText();
  if (flags & FR_REPLACEALL) {
    ReplaceAll(text);
    return;
  }
  int start, end;
  GetSelection(start, end);
  // The selection is replaced only if it is itself a match: same length, and a search from its
  // start finds it right there. FR_DOWN is forced for this test whatever the chosen direction.
  if ((flags & FR_REPLACE) && std::size_t(end - start) == what.size() &&
      plat::FindInText(text, what, std::size_t(start), flags | FR_DOWN) == std::size_t(start)) {
    Insert(SearchData.ReplaceWith.c_str());
    text = GetText();
    // The search below continues behind the inserted text: "cat" selected at 10 to 13 and replaced
    // by "tiger" moves end to 15, so a downward search does not look into the replacement.
    end = start + int(SearchData.ReplaceWith.size());
  }
  std::size_t at = plat::FindInText(text, what, std::size_t((flags & FR_DOWN) ? end : start), flags);
  if (at == std::string::npos) {
    NotFound();
    return;
  }
  SetSelection(int(at), int(at + what.size()));
  SendMessage(EM_SCROLLCARET);
}

// The new text goes in as one replacement of the whole, so one undo takes
// it back; the caret ends after the last replacement.
void TEditSearch::ReplaceAll(const std::string& text) {
  const std::string& what = SearchData.FindWhat;
  const std::string& with = SearchData.ReplaceWith;
  std::string result;
  std::size_t pos = 0, at;
  bool any = false;
  // The scan runs over the old text and skips each match whole, so replacements are never
  // searched. Replacing "aa" by "b" in "aaa" matches at 0, goes on from 2, and gives "ba" with the
  // caret at 1.
  while ((at = plat::FindInText(text, what, pos, SearchData.Flags | FR_DOWN)) != std::string::npos) {
    result.append(text, pos, at - pos).append(with);
    pos = at + what.size();
    any = true;
  }
  if (!any) {
    NotFound();
    return;
  }
  // Taken before the unchanged tail is added, so it marks the end of the last replacement.
  const std::size_t caret = result.size();
  result.append(text, pos, std::string::npos);
  // A result the edit cannot hold would be cut: leave the text whole.
  if (result.size() > std::size_t(SendMessage(EM_GETLIMITTEXT))) {
    MessageBeep(MB_SIMPLEBEEP);
    return;
  }
  // The range 0 to -1 selects the whole text, which Insert then replaces.
  SetSelection(0, -1);
  Insert(result.c_str());
  SetSelection(int(caret), int(caret));
  SendMessage(EM_SCROLLCARET);
}

void TEditSearch::NotFound() {
  // An open search dialog owns the box, so the box belongs to the window the person is working in.
  HWND owner = SearchDialogOpen() ? SearchDialog->GetHandle() : Handle;
  ::MessageBox(owner, plat::LayerMessage(IDS_CANNOTFIND, SearchData.FindWhat).c_str(),
               plat::ApplicationName().c_str(), MB_OK | MB_ICONINFORMATION);
}
