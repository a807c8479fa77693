// The settings folder (menu item "&Settings"): a Show page with the canvas
// options and a Save page with the save switch and the undo depth.
#pragma once

#include <memory>

#include "model/document.h"
#include "ui/bound_fields.h"
#include "ui/folders.h"

class TPreferenceShowDlg : public TBookMarkDlg {
 public:
  TPreferenceShowDlg(TWindow* parent, TSystemImage& document);
  void SetupWindow() override;
  void SetControlColors() override;
  // Copies the page's controls into the document's options.
  void TransferFromPage();

 private:
  TSystemImage& document_;
  std::unique_ptr<TMultiEdit> edits_;
  double zStep_ = 0, yStep_ = 0;
};

class TPreferenceSaveDlg : public TBookMarkDlg {
 public:
  TPreferenceSaveDlg(TWindow* parent, TSystemImage& document);
  void SetupWindow() override;
  void SetControlColors() override;
  void TransferFromPage();

 private:
  TSystemImage& document_;
  std::unique_ptr<TMultiEdit> edits_;
  int depth_ = 0;
};

class TPreferencesFolder : public TBookMarkFolder {
 public:
  TPreferencesFolder(TWindow* parent, TSystemImage& document, TModule* module = nullptr);
  ~TPreferencesFolder() override;
  void SetupWindow() override;
  void SetControlColors() override;
  void TransferFromPages();
  void CmOk() override;
  void CmCancel() override;
  void CmHelp();

  TPreferenceShowDlg* GetShowPage() const { return show_; }
  TPreferenceSaveDlg* GetSavePage() const { return save_; }

 private:
  TPreferenceSaveDlg* save_;
  TPreferenceShowDlg* show_;
  TSystemImage& document_;

  DECLARE_RESPONSE_TABLE(TPreferencesFolder);
};

// The settings' colours: edits dark blue, the Save heading dark red.
void PreferenceColors(int controlId, WORD kind, COLORREF& textColor);
