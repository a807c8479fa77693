#include "synthesis/ui/folder.h"

#include "core/progress.h"
#include "editor/optical_editor.h"
#include "model/document.h"
#include "platform/user/msgbox.h"
#include "synthesis/color.h"
#include "synthesis/imagefile.h"
#include "synthesis/state.h"
#include "ui/gauge.h"

namespace {

enum {
  IDC_TABBAR = 10220, IDC_GAUGE = 11799, IDC_COLOR = 12085, IDC_3D = 12080, WM_COLORSCALE = 2024
};

}  // namespace

DEFINE_RESPONSE_TABLE1(TTestObjectFolder, TBookMarkFolder)
  EV_COMMAND(IDC_COLOR, CmColor),
  EV_COMMAND(IDC_3D, Cm3D),
  EV_COMMAND(IDCANCEL, CmCancel),
  EV_MESSAGE(WM_COLORSCALE, EvColorScale),
END_RESPONSE_TABLE;

TTestObjectFolder::TTestObjectFolder(TWindow* parent, TSystemImage* document)
    : TBookMarkFolder(parent, "TestFolder", IDC_TABBAR, 1), TImageSynthesis(parent, document),
      document_(document) {
  if (!TheTestImage) TheTestImage = new TTestImage();
  TheTestImage->SetupFromSystem(*document);
  savedSpectrum_ = document->Info.Spectrum;
  savedMonochrome_ = document->Info.MonochromeSystem;
  objectPage_ = new TTestObjectParent(this);
  AddPage(objectPage_, " Object ");
  psf_ = std::make_unique<TTestPSF>(parent, document, this);
  Psf = psf_.get();
  Name = "Total";
  gauge_ = new TOGauge(this, IDC_GAUGE, "");
  ImageGauge = gauge_;
}

// Puts the system's PSF settings back, removes the work files and the shared
// state, and gives the editor its PSF and MTF command again.
TTestObjectFolder::~TTestObjectFolder() {
  TOpticalSystemInformation& info = document_->Info;
  if (TheTestImage) {
    info.Nd = TheTestImage->SavedNd;
    info.Discrete = TheTestImage->PsfStep;
    info.Difrac = TheTestImage->SavedDifrac;
  }
  info.Spectrum = savedSpectrum_;
  info.MonochromeSystem = savedMonochrome_;
  document_->TOpticalSystem::Prepare(info.LambdaW, 1, 0);
  Psf = nullptr;
  psf_.reset();
  WorkFiles.DeleteWorkFiles();
  delete TheTestImage;
  TheTestImage = nullptr;
  if (ImageGauge == gauge_) ImageGauge = nullptr;
  if (TestObjectFolder == this) TestObjectFolder = nullptr;
  if (auto* editor = dynamic_cast<TOpticalEditor*>(TBookMarkFolder::Parent)) editor->FolderClosed(10145, 10130);
}

void TTestObjectFolder::SetupWindow() {
  TBookMarkFolder::SetupWindow();
  TheTestImage->ColorImage = new TColorImage(0.4f, 0.7f, 0.001f, float(TheTestImage->PixelSize));
  TheTestImage->ColorScale = 17;
  TheTestImage->CascadeIndex = 0;
  TheTestImage->Owner = this;
  WorkFiles.DeleteWorkFiles();  // leftovers of an earlier run
  if (System->SurfaceCount() < 3) {
    ::EnableWindow(::GetDlgItem(GetHandle(), IDC_3D), false);
    TheTestImage->PixelSize = 1.0;
  }
  gauge_->FitToControl();
  TheTestImage->Distance = System->Info.ObjectFinite ? 0.001 * System->GetSurfacePosition(1, 0, 0).x : 1000.0;
  TransferToControls();
  objectPage_->ApplyControls();
}

void TTestObjectFolder::SystemChanged() {
  psf_->State = 0;
  State = 0;
  objectPage_->UpdateFromSystem();
  psf_->TransferToControls();
}

int TTestObjectFolder::TransferFromControls() {
  objectPage_->ApplyControls();
  psf_->TransferFromControls();
  if (psf_->State == 0) State = 0;
  if (TTestObject* object = CurrentObject()) {
    object->TransferFromControls();
    if (object->State == 0) State = 0;
  }
  UpdateImageGeometry();
  return 1;
}

int TTestObjectFolder::TransferToControls() {
  UpdateObjectSize();
  objectPage_->UpdateFromSystem();
  psf_->TransferToControls();
  return 1;
}

bool TTestObjectFolder::Running() const { return gauge_->AbortLevels() > 0; }

bool TTestObjectFolder::PrepareRun() {
  if (Running()) {
    MessageBeep(0);
    return false;
  }
  TransferFromControls();
  TransferToControls();
  return true;
}

void TTestObjectFolder::CmColor() {
  if (!PrepareRun()) return;
  PsfProgress = 0;
  if (Compute()) ShowColorMap();
}

void TTestObjectFolder::Cm3D() {
  if (PrepareRun() && Compute()) Show3DPlot();
}

void TTestObjectFolder::CmCancel() {
  if (Running()) {
    gauge_->EndAbortCheck(true);
    gauge_->SetValue(0);
    MessageBox(GetHandle(), "Process is canceled by user!", "Warning", MB_OK | MB_ICONINFORMATION);
    return;
  }
  TheTestImage->ColorScale = 17;
  TheTestImage->ColorImage->DeleteFiles = 1;
  TheTestImage->ColorImage->Clear();
  CloseWindow(IDCANCEL);
}

LRESULT TTestObjectFolder::EvColorScale(WPARAM scale, LPARAM) {
  if (TheTestImage) TheTestImage->ColorScale = int(scale);
  return 1;
}
