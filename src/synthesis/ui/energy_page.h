// The image-synthesis folder's " Energy " page: a zone of the image plane
// (rectangle or ellipse), the share of the image's energy inside it and the
// contrast of its values, and its outline drawn into the folder's picture.
#pragma once

#include <memory>

#include "synthesis/energy.h"
#include "synthesis/testobject.h"
#include "ui/folders.h"

class TMultiEdit;
class TTestObjectFolder;

class TTestLight : public TBookMarkDlg, public TTestObject {
 public:
  explicit TTestLight(TTestObjectFolder* folder);
  ~TTestLight() override;

  void SetupWindow() override;
  bool LeavePage() override;
  int TransferFromControls() override;
  int TransferToControls() override;
  void SetControlColors() override;

  void CmSmoothing();
  void CmRectangle();
  void CmEllipse();
  // A zone from the PSF page's beam, measured when the image is computed.
  void CmInitialization();
  // The image measured in the zone; refused with a beep while a computation
  // runs.
  void Recalculate();
  void CmShowZone();
  // The zone's outline in red on the folder's last picture, when shown.
  void DrawZone();

  TEnergyZone Zone;  // Smoothing and Shape as the page's check box and radios
  int ShowZone = 0;
  double EnergyInZone = 0, ZoneContrast = 0;
  ZoneTracer* Tracer;

 private:
  // The folder's image integrated over wavelength into the shared Result,
  // once per image.
  void BuildTotalImage();
  bool PictureShown() const;
  void SetShape(int shape);

  TTestObjectFolder* folder_;
  std::unique_ptr<TMultiEdit> fields_;

  DECLARE_RESPONSE_TABLE(TTestLight);
};
