// The image-synthesis folder's " PSF " page: the beam whose PSF the image
// is computed with, chosen from the system's field values or typed, the PSF
// settings in use, and the PSF's colour map and 3D plot.
#pragma once

#include <memory>

#include "synthesis/psfpage.h"
#include "ui/folders.h"

class TMultiEdit;
class TSystemImage;
class TTestObjectFolder;

class TTestPSFPage : public TBookMarkDlg, public TTestPSF {
 public:
  TTestPSFPage(TTestObjectFolder* folder, TSystemImage* document);
  ~TTestPSFPage() override;

  void SetupWindow() override;
  bool EnterPage() override;
  bool LeavePage() override;
  // The typed beam read, then the computing half's rule.
  int TransferFromControls() override;
  // The beam list filled again, its selection kept, the beam shown.
  int TransferToControls() override;
  // The PSF planes; the settings line shows the sampling they used.
  int Compute() override;
  void Show3DPlot() override;

  void CmColorMap();
  void Cm3DPlot();
  void CmBeamSelected();

 private:
  bool Running() const;
  void EvDestroy();

  TTestObjectFolder* folder_;
  std::unique_ptr<TMultiEdit> fields_;

  DECLARE_RESPONSE_TABLE(TTestPSFPage);
};
