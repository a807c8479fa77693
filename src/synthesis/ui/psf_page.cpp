/*
 * Gives the PSF computation of TTestPSF its window: the beam list, two coordinate fields and the
 * settings text show the base's data. Selecting a beam updates the coordinates and then the
 * fields. The plot commands compute first and show the result only on success, and they are
 * refused while the gauge reports a running computation.
 */
#include "synthesis/ui/psf_page.h"

#include "core/progress.h"
#include "model/document.h"
#include "platform/controls/combobox.h"
#include "platform/user/dlgitem.h"
#include "platform/user/msgbox.h"
#include "synthesis/ui/folder.h"
#include "ui/bound_fields.h"

namespace {

enum { IDC_BEAMS = 12130, IDC_BEAMY = 10490, IDC_BEAMX = 10495, IDC_SETTINGS = 10491, IDC_COLORMAP = 12090,
       IDC_3DPLOT = 12080 };

}  // namespace

DEFINE_RESPONSE_TABLE1(TTestPSFPage, TBookMarkDlg)
  EV_COMMAND(IDC_COLORMAP, CmColorMap),
  EV_COMMAND(IDC_3DPLOT, Cm3DPlot),
  EV_CHILD_NOTIFY(IDC_BEAMS, CBN_SELCHANGE, CmBeamSelected),
  EV_WM_DESTROY,
END_RESPONSE_TABLE;

TTestPSFPage::TTestPSFPage(TTestObjectFolder* folder, TSystemImage* document)
    : TBookMarkDlg(folder, "TestPSF"), TTestPSF(folder, document, folder), folder_(folder) {
  folder->Psf = this;
}

TTestPSFPage::~TTestPSFPage() {
  // Cleared only while it still points here, so a page registered later keeps its entry.
  if (folder_->Psf == this) folder_->Psf = nullptr;
}

void TTestPSFPage::SetupWindow() {
  TBookMarkDlg::SetupWindow();
  fields_ = std::make_unique<TMultiEdit>(this);
  fields_->AddField(IDC_BEAMY, &EditY, 'd', "%g");
  fields_->AddField(IDC_BEAMX, &EditX, 'd', "%g");
  fields_->SetColors(RGB(0, 0, 192), RGB(0, 0, 0));
  TransferToControls();
  // Setting the selection by message sends no CBN_SELCHANGE, so the handler is called by hand to
  // fill in the coordinates.
  CmBeamSelected();
}

// An abandoned computation must not keep the folder's gauge waiting.
void TTestPSFPage::EvDestroy() {
  fields_.reset();
  if (ImageGauge) ImageGauge->EndAbortCheck(true);
  TBookMarkDlg::EvDestroy();
}

bool TTestPSFPage::EnterPage() {
  TransferToControls();
  return true;
}

bool TTestPSFPage::LeavePage() {
  TransferFromControls();
  return true;
}

int TTestPSFPage::TransferFromControls() {
  // The binder exists only between SetupWindow and EvDestroy; outside that span the base transfer
  // still runs.
  if (fields_) fields_->TransferFromControls();
  return TTestPSF::TransferFromControls();
}

int TTestPSFPage::TransferToControls() {
  TTestPSF::TransferToControls();
  if (!GetHandle()) return 1;
  HWND list = ::GetDlgItem(GetHandle(), IDC_BEAMS);
  ::SendMessage(list, CB_RESETCONTENT, 0, 0);
  for (const std::string& entry : BeamList) ::SendMessage(list, CB_ADDSTRING, 0, LPARAM(entry.c_str()));
  ::SendMessage(list, CB_SETCURSEL, WPARAM(Selection), 0);
  if (fields_) fields_->TransferToControls();
  return 1;
}

int TTestPSFPage::Compute() {
  const int result = TTestPSF::Compute();
  // An empty text leaves the previous one on display.
  if (GetHandle() && !SettingsText.empty()) SetDlgItemText(GetHandle(), IDC_SETTINGS, SettingsText.c_str());
  return result;
}

bool TTestPSFPage::Running() const { return ImageGauge && ImageGauge->ProcessMessages(); }

void TTestPSFPage::Show3DPlot() {
  if (Running()) {
    MessageBeep(0);
    return;
  }
  TTestObject::Show3DPlot();
}

void TTestPSFPage::CmColorMap() {
  if (Running()) {
    MessageBeep(0);
    return;
  }
  // Raised only around this computation and its display, and lowered again when Compute fails too.
  // A State of -1 bars the display even if Compute returns nonzero.
  PsfColorMapRequest = 1;
  if (Compute() && State != -1) ShowColorMap();
  PsfColorMapRequest = 0;
}

void TTestPSFPage::Cm3DPlot() {
  if (Running()) {
    MessageBeep(0);
    return;
  }
  if (Compute() && State != -1) Show3DPlot();
}

void TTestPSFPage::CmBeamSelected() {
  // With no selection this stores -1. The coordinates are updated before the transfer so that the
  // fields show the new beam.
  Selection = int(::SendMessage(::GetDlgItem(GetHandle(), IDC_BEAMS), CB_GETCURSEL, 0, 0));
  UpdateBeamCoordinates();
  if (fields_) fields_->TransferToControls();
}
