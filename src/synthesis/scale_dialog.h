// "Scale": a colour picture's zoom set by a drawing scale 1 : n.
#pragma once

#include <memory>

#include "ui/bound_fields.h"
#include "ui/color_dialog.h"

class TColorPicture;

class TScaleImageDlg : public TColorDlg {
 public:
  // zoom: the picture's, changed by Apply and Ok.
  TScaleImageDlg(TColorPicture* picture, float* zoom);
  void SetupWindow() override;
  // The picture's ratio now into the field.
  void ShowScale();
  // The zoom times the ratio now over the entered one (0 keeps it), then
  // the picture rebuilt about its view centre.
  void CmApply();
  void CmOk() override;

  float ScaleDenominator = 1;

 private:
  TColorPicture* picture_;
  float* zoom_;
  std::unique_ptr<TMultiEdit> fields_;

  DECLARE_RESPONSE_TABLE(TScaleImageDlg);
};
