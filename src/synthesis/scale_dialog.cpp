/*
 * Shows a picture's current drawing scale and turns an entered one into a new zoom. The ratio is
 * computed from screen resolution, plot size and world window, and Apply corrects the caller's
 * zoom by the quotient of current and entered ratio.
 */
#include "synthesis/scale_dialog.h"

#include "platform/gdi/gdi.h"
#include "platform/user/dlgitem.h"
#include "synthesis/color_picture.h"
#include "trace/beams.h"

namespace {

constexpr int IdcDenominator = 101, IdcNumerator = 102, IdcApply = 100;

// The ratio n of the picture's drawing scale 1 : n on this screen.
float CurrentRatio(const TColorPicture& picture) {
  const TWorldWindow world = picture.GetWorldWindow();
  return DrawingScaleRatio(GetDeviceCaps(plat::ScreenDC(), LOGPIXELSX), picture.GetPlotSize().cx, world.xmin,
                           world.xmax);
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TScaleImageDlg, TColorDlg)
EV_COMMAND(IdcApply, CmApply),
END_RESPONSE_TABLE;

TScaleImageDlg::TScaleImageDlg(TColorPicture* picture, float* zoom)
    : TColorDlg(picture, "ScaleImageDlg"), picture_(picture), zoom_(zoom) {}

void TScaleImageDlg::SetupWindow() {
  TColorDlg::SetupWindow();
  fields_ = std::make_unique<TMultiEdit>(this);
  fields_->AddField(IdcDenominator, &ScaleDenominator, 'f', "%g");
  fields_->SetColors(RGB(0, 0, 192), RGB(0, 0, 0));
  ::SetWindowText(GetDlgItem(IdcNumerator), "1");
  ShowScale();
}

void TScaleImageDlg::ShowScale() {
  ScaleDenominator = CurrentRatio(*picture_);
  // Needs the fields made in SetupWindow, so ShowScale must not run earlier.
  fields_->TransferToControls();
}

void TScaleImageDlg::CmApply() {
  fields_->TransferFromControls();
  // Measured afresh, because the picture may have changed since the field was filled.
  const float now = CurrentRatio(*picture_);
  // A current ratio of 2 and an entered 4 halve the zoom.
  if (ScaleDenominator != 0) *zoom_ *= now / ScaleDenominator;
  picture_->Build(true);
}

void TScaleImageDlg::CmOk() {
  CmApply();
  TColorDlg::CmOk();
}
