// The image-synthesis folder's " Settings " page: the picture quality
// (image size), the colour scale and spectrum mode of the pictures, the
// isoplanatic or real method, and the light-source designer.
#pragma once

#include "synthesis/testobject.h"
#include "ui/folders.h"

class TTestObjectFolder;

class TTestObjectSettings : public TBookMarkDlg, public TTestObject {
 public:
  explicit TTestObjectSettings(TTestObjectFolder* folder);
  ~TTestObjectSettings() override;

  void SetupWindow() override;
  bool EnterPage() override;
  bool LeavePage() override { return true; }

  // The colour scales the system offers, keeping the selected one when it
  // is still offered.
  void FillColorScales();
  // The image size of the selected quality; refused with a beep while a
  // computation runs. A new size marks the results not computed.
  void CmQuality();
  // ColorScale from the two lists; "TV color" switches the system's lines
  // to the primaries while it is chosen.
  void CmColorScale();
  void CmReal();
  void CmIzoplanar();
  // The light-source setup folder, modal over this page; a beep without one.
  void CmGeneration();
  // The lists show a picture's scale code (message 2024).
  void ShowColorScale(int code);
  // Selects entry index of list id and runs its handler, as a user's choice.
  void Choose(int id, int index);

 private:
  TTestObjectFolder* folder_;

  DECLARE_RESPONSE_TABLE(TTestObjectSettings);
};
