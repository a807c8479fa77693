// The image-synthesis folder "Image synthesis": the " Object " page with
// its test objects, the PSF the image is computed with, the gauge, and the
// buttons "Color", "3D" and "Cancel". While it is open it changes the
// system's PSF settings; its destruction puts them back and tells the
// editor.
#pragma once

#include <memory>

#include "model/system.h"
#include "synthesis/isoplanatic.h"
#include "synthesis/psfpage.h"
#include "synthesis/ui/object_page.h"
#include "ui/folders.h"

class TOGauge;
class TSystemImage;

class TTestObjectFolder : public TBookMarkFolder, public TImageSynthesis {
 public:
  TTestObjectFolder(TWindow* parent, TSystemImage* document);
  ~TTestObjectFolder() override;

  void SetupWindow() override;
  // The document changed: the pages show it again and nothing is computed.
  void SystemChanged();
  int TransferFromControls() override;
  int TransferToControls() override;
  double Brightness(int, double, double) override { return 0.0; }

  void CmColor();
  void Cm3D();
  void CmCancel() override;
  LRESULT EvColorScale(WPARAM scale, LPARAM);

  TTestObjectParent* ObjectPage() const { return objectPage_; }
  TTestPSF* PsfPage() const { return psf_.get(); }
  TOGauge* Gauge() const { return gauge_; }
  TSystemImage* Document() const { return document_; }

 private:
  bool Running() const;
  // Steps shared by "Color" and "3D": refused while a computation runs,
  // else the pages read and shown again.
  bool PrepareRun();

  TSystemImage* document_;
  TTestObjectParent* objectPage_;
  std::unique_ptr<TTestPSF> psf_;
  TOGauge* gauge_;
  Mem<TSpectralInfo> savedSpectrum_;
  int savedMonochrome_;

  DECLARE_RESPONSE_TABLE(TTestObjectFolder);
};
