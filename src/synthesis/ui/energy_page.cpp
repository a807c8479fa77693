/*
 * Measures how much of the synthesized image's energy lies inside a rectangle or ellipse, and how
 * strongly the values there vary, and draws the outline into the picture. The page's commands lead
 * to Recalculate, which has the folder bring the image up to date, integrates it over wavelength
 * into the shared Result, reads the fields, measures and shows the numbers. The page's State tells
 * whether that integral still fits the image: the folder sets it to 0 when the image is outdated,
 * BuildTotalImage sets it to 1.
 */
#include "synthesis/ui/energy_page.h"

#include <algorithm>
#include <cmath>

#include "core/progress.h"
#include "platform/controls/button.h"
#include "platform/gdi/gdi.h"
#include "platform/user/dlgitem.h"
#include "platform/user/msgbox.h"
#include "synthesis/color_picture.h"
#include "synthesis/objects.h"
#include "synthesis/psfpage.h"
#include "synthesis/state.h"
#include "synthesis/ui/folder.h"
#include "ui/bound_fields.h"

namespace {

enum { IDC_WIDTH = 101, IDC_HEIGHT = 102, IDC_X = 103, IDC_Y = 104, IDC_SMOOTHING = 105, IDC_RECALCULATE = 106,
       IDC_RECTANGLE = 107, IDC_ELLIPSE = 108, IDC_SHOWZONE = 109, IDC_ENERGY = 200, IDC_CONTRAST = 201,
       IDC_INITIALIZATION = 10284 };

bool Checked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }
void Check(HWND page, int id, bool on) { CheckDlgButton(page, id, on ? BST_CHECKED : BST_UNCHECKED); }

}  // namespace

DEFINE_RESPONSE_TABLE1(TTestLight, TBookMarkDlg)
  EV_COMMAND(IDC_SMOOTHING, CmSmoothing),
  EV_COMMAND(IDC_RECTANGLE, CmRectangle),
  EV_COMMAND(IDC_ELLIPSE, CmEllipse),
  EV_COMMAND(IDC_INITIALIZATION, CmInitialization),
  EV_COMMAND(IDC_RECALCULATE, Recalculate),
  EV_COMMAND(IDC_SHOWZONE, CmShowZone),
END_RESPONSE_TABLE;

TTestLight::TTestLight(TTestObjectFolder* folder)
    : TBookMarkDlg(folder, "LightExpozition"), TTestObject(folder), Tracer(&DefaultZoneTracer()),
      folder_(folder) {
  // Anything below 1 makes the first BuildTotalImage integrate.
  State = -1;
  folder->EnergyPage = this;
}

TTestLight::~TTestLight() {
  if (folder_->EnergyPage == this) folder_->EnergyPage = nullptr;
}

void TTestLight::SetupWindow() {
  TBookMarkDlg::SetupWindow();
  fields_ = std::make_unique<TMultiEdit>(this);
  fields_->AddField(IDC_WIDTH, &Zone.Width, 'd', "%g");
  fields_->AddField(IDC_HEIGHT, &Zone.Height, 'd', "%g");
  fields_->AddField(IDC_X, &Zone.X, 'd', "%g");
  fields_->AddField(IDC_Y, &Zone.Y, 'd', "%g");
  fields_->AddField(IDC_ENERGY, &EnergyInZone, 'd', "%9.3g");
  fields_->AddField(IDC_CONTRAST, &ZoneContrast, 'd', "%9.3g");
  fields_->SetColors(RGB(0, 0, 192), RGB(0, 0, 0));
  ShowZone = 0;
  // Returns early with a beep while a computation runs, so the transfer after it is what fills the
  // controls in that case.
  CmInitialization();
  TransferToControls();
}

bool TTestLight::LeavePage() {
  TransferFromControls();
  return true;
}

bool TTestLight::PictureShown() const {
  return TheTestImage && TheTestImage->LastPicture && TheTestImage->LastPicture->GetHandle();
}

int TTestLight::TransferFromControls() {
  HWND page = GetHandle();
  if (!page) return 1;
  fields_->TransferFromControls();
  // Cleared before the box is read below, so ShowZone becomes 0 whenever there is no picture to
  // draw on.
  if (!PictureShown()) Check(page, IDC_SHOWZONE, false);
  Zone.Smoothing = Checked(page, IDC_SMOOTHING) ? 1 : 0;
  ShowZone = Checked(page, IDC_SHOWZONE) ? 1 : 0;
  Zone.Shape = Checked(page, IDC_RECTANGLE) ? 0 : 1;
  return 1;
}

int TTestLight::TransferToControls() {
  HWND page = GetHandle();
  if (!page) return 1;
  // The rounded values go back into Zone itself, so the measurement and the outline use what the
  // fields show.
  for (double* v : {&Zone.Width, &Zone.Height, &Zone.X, &Zone.Y}) *v = RoundToThousandth(*v);
  fields_->TransferToControls();
  Check(page, IDC_SMOOTHING, Zone.Smoothing != 0);
  Check(page, IDC_SHOWZONE, ShowZone != 0);
  Check(page, IDC_RECTANGLE, Zone.Shape == 0);
  Check(page, IDC_ELLIPSE, Zone.Shape != 0);
  return 1;
}

void TTestLight::SetControlColors() {
  TBookMarkDlg::SetControlColors();
  if (ControlId == IDC_ENERGY || ControlId == IDC_CONTRAST) TextColor = RGB(192, 0, 0);
}

void TTestLight::CmSmoothing() {
  Zone.Smoothing = Checked(GetHandle(), IDC_SMOOTHING) ? 1 : 0;
  Recalculate();
}

// Reads first, so that numbers just typed survive the rewrite of the fields; the shape is set
// after that because reading takes it from the radio buttons.
void TTestLight::SetShape(int shape) {
  TransferFromControls();
  Zone.Shape = shape;
  TransferToControls();
  Recalculate();
}

void TTestLight::CmRectangle() { SetShape(0); }

void TTestLight::CmEllipse() { SetShape(1); }

void TTestLight::CmInitialization() {
  if (folder_->Running()) {
    MessageBeep(0);
    return;
  }
  // Only size and position are taken from the beam; Shape and Smoothing stay as chosen. Without a
  // PSF page both beam coordinates are 0.
  const TTestPSF* psf = folder_->Psf;
  const TEnergyZone beam = InitZone(*folder_->System, *Tracer, psf ? psf->BeamY : 0, psf ? psf->BeamX : 0);
  Zone.Width = beam.Width;
  Zone.Height = beam.Height;
  Zone.X = beam.X;
  Zone.Y = beam.Y;
  EnergyInZone = ZoneContrast = 0;
  TransferToControls();
  if (folder_->State == 1) Recalculate();
}

void TTestLight::BuildTotalImage() {
  // Must come before the State test: its transfer sets this page's State to 0 when the image is
  // outdated.
  folder_->ComputeWithScanning();
  if (State >= 1) return;
  State = 1;
  TheTestImage->Result = ::BuildTotalImage(folder_->Planes, TheTestImage->ImageSize);
}

void TTestLight::Recalculate() {
  if (folder_->Running()) {
    MessageBeep(0);
    return;
  }
  BuildTotalImage();
  // Zone and ShowZone have to be current before the picture is built, since DrawZone works from
  // them.
  TransferFromControls();
  if (PictureShown()) TheTestImage->LastPicture->Build(false);
  const double p = TheTestImage->PixelSize;
  const auto* disk = dynamic_cast<const TDiffractionPoint*>(folder_->Objects[0]);
  // At least one pixel: with pixels of 0.002 a disk of 0.0005 counts as 0.002, one of 0.01 stays
  // 0.01. An Objects[0] that is no disk gives 0 and so one pixel too.
  const double diameter = std::max(disk ? disk->PointDiameter : 0.0, p);
  const TZoneMeasure m = MeasureZone(TheTestImage->Result, p, Zone, diameter, folder_->Page.TypeIndex == 0);
  EnergyInZone = m.EnergyInZone;
  ZoneContrast = m.ZoneContrast;
  TransferToControls();
}

void TTestLight::CmShowZone() {
  // Without a picture this clears the box again, and neither step below does anything.
  TransferFromControls();
  if (ShowZone) Recalculate();
  if (PictureShown()) TheTestImage->LastPicture->Build(false);
}

void TTestLight::DrawZone() {
  if (!PictureShown() || !ShowZone) return;
  TColorPicture& picture = *TheTestImage->LastPicture;
  picture.SetPen(PS_INSIDEFRAME, 1, TColor(255, 0, 0));
  const double x = Zone.X, y = Zone.Y, w = Zone.Width / 2, h = Zone.Height / 2;
  if (Zone.Shape == 0) {
    // The fifth corner repeats the first to close the outline. A zone of 4 by 2 at the origin runs
    // (-2, 1), (2, 1), (2, -1), (-2, -1), (-2, 1).
    const double corners[5][2] = {{x - w, y + h}, {x + w, y + h}, {x + w, y - h}, {x - w, y - h}, {x - w, y + h}};
    for (int k = 0; k < 5; ++k) picture.LineTo(corners[k][0], corners[k][1], k > 0);
  } else {
    // One degree a step, the angle accumulated in single precision.
    bool first = true;
    for (float t = 0; t < 6.28318530718f; t += 0.017453292519944444f) {
      // The half sizes are the semi-axes, so the curve starts at (x + w, y) and touches the sides
      // of the rectangle of the same zone.
      picture.LineTo(x + w * std::cos(t), y + h * std::sin(t), !first);
      first = false;
    }
  }
  picture.Update();
}
