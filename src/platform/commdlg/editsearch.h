// A multi-line edit that searches its text and replaces in it through the
// modeless find and replace dialogs: Find, Replace and Find Next commands.
#pragma once

#include <string>

#include "platform/commdlg/findreplace.h"
#include "platform/controls/edit.h"

// The framework's search commands.
enum : UINT { CM_EDITFIND = 24351, CM_EDITREPLACE = 24352, CM_EDITFINDNEXT = 24353 };

class TEditSearch : public TEdit {
 public:
  TEditSearch(TWindow* parent = nullptr, int id = 0, const char* text = nullptr, int x = 0,
              int y = 0, int w = 0, int h = 0, TModule* module = nullptr);

  // Opens the find (replace) dialog, or brings the open one forward.
  void CmEditFind();
  void CmEditReplace();
  // Searches again for the last text, in the last direction.
  void CmEditFindNext();
  // These only disable (a search dialog is open; nothing to find yet) and
  // otherwise leave the answer to the windows after the edit on the
  // command route.
  void CeEditFindReplace(TCommandEnabler& ce);
  void CeEditFindNext(TCommandEnabler& ce);
  // A button of the search dialog.
  LRESULT EvFindMsg(WPARAM, LPARAM);

  // Acts on SearchData: finds the next match and selects it; FR_REPLACE
  // first replaces a selected match; FR_REPLACEALL replaces every match of
  // the text as one undo step. Nothing found: the "Cannot find" box.
  virtual void DoSearch();

  TFindReplaceDialog::TData SearchData;

 protected:
  TFindReplaceDialog* SearchDialog = nullptr;  // a child of this window, or null

  bool SearchDialogOpen() const { return SearchDialog && SearchDialog->IsWindow(); }
  void OpenSearchDialog(bool replace);
  void ReplaceAll(const std::string& text);
  void NotFound();

  DECLARE_RESPONSE_TABLE(TEditSearch);
};

namespace plat {

// The application's name, the caption of the framework's boxes.
std::string ApplicationName();

// String id of the layer's table with its "%s" replaced by argument.
std::string LayerMessage(UINT id, const std::string& argument);

}  // namespace plat
