/*
 * Computes the point spread function or the MTF of an optical system from a folder with one
 * settings page, and shows it as a colour map, a 3D plot, a text report or a graph. A display
 * command takes over the controls, recomputes the planes when a setting has invalidated them, and
 * passes them on to the chosen view. Page and folder share the document's Info and the global
 * TheTestImage. State 0 asks for a new computation, 1 lets the planes be reused and -1 marks a
 * cancelled run. Messages are handled during a computation, so a second display command beeps and
 * a close waits until the run returns.
 */
#include "analysis/psfwin.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "analysis/narciss_dlg.h"
#include "analysis/psfwin_compute.h"
#include "core/folders.h"
#include "core/progress.h"
#include "core/winutil.h"
#include "editor/dialog_utilities.h"
#include "editor/optical_editor.h"
#include "editor/services.h"
#include "editor/text_report.h"
#include "graphics/axes.h"
#include "model/document.h"
#include "platform/controls/button.h"
#include "platform/controls/combobox.h"
#include "platform/controls/edit.h"
#include "platform/gdi/gdi.h"
#include "platform/system/clock.h"
#include "platform/user/dlgitem.h"
#include "platform/user/geometry.h"
#include "platform/user/help.h"
#include "platform/user/menu.h"
#include "platform/user/msgbox.h"
#include "platform/user/queue.h"
#include "psf/advisor.h"
#include "synthesis/color.h"
#include "synthesis/color_picture.h"
#include "synthesis/plot3d.h"
#include "synthesis/state.h"
#include "ui/gauge.h"

namespace {

enum : int {
  IDC_SIZE = 10427, IDC_DISCRETELABEL = 1000, IDC_DISCRETE = 10297, IDC_DIFRAC = 10296, IDC_HOEBOUND = 1010,
  IDC_RECOMMEND = 1011, IDC_APPLY = 10205, IDC_BEAMS = 12130, IDC_BEAMY = 10490, IDC_BEAMX = 10495,
  IDC_PSF = 1002, IDC_MTF = 1003, IDC_REAL = 1001, IDC_COLORMAP = 12090, IDC_3DPLOT = 12080,
  IDC_REPORT = 10491, CM_VIEWTEXT = 1025, CM_VIEWGRAPH = 1026, IDC_TABBAR = 10220, IDC_GAUGE = 11799,
  IDC_FOLDERHELP = 10075, IDC_STEP = 101, WM_COLORSCALE = 2024
};
// The size list shows these in this order, and the loop in SetupWindow counts six of them, so the
// two must change together.
const int kSizes[] = {64, 128, 256, 512, 1024, 2048};
constexpr const char* kNoPlanes = "Not enougn information!";

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void Check(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

std::string FileNameOf(const std::string& path) {
  // Either slash ends the folder part, so "work/a\lens.dat" gives "lens.dat"; a path without one
  // is returned whole.
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The preparation works Discrete out again from the pupil, which can move
// its last bits: such a change is no change of the setting.
bool SameDiscrete(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b)); }

int CaptionHeight() { return GetSystemMetrics(SM_CYCAPTION); }

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wp, LPARAM lp) {
  return SendMessage(::GetDlgItem(dialog, id), msg, wp, lp);
}

}  // namespace

void TPsfPictureServices::OpenSharedColorPicture(TWindow* parent, const std::string& title, int x, int y, int w,
                                                 int h) {
  if (!TheTestImage || !TheTestImage->ColorImage) return;
  constexpr unsigned style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
  TColorPicture* picture = TheTestImage->ColorImage->OpenPicture(parent, x, y, w, h, style, RGB(0, 0, 0));
  if (picture) picture->UpdateCaption(title);
}

void TPsfPictureServices::OpenSurfacePlot(TWindow* parent, const std::string& title, int x, int y, int w, int h,
                                          const Mem<float>& m, int n, double step, double scale, double height,
                                          int mode, int levels) {
  ::Show3DPlotWindow(parent, title.c_str(), x, y, w, h, m.data, n, step, scale, height, mode, levels);
}

// The object is made at the first call and shared by all callers, so a slot replaced through the
// reference holds for every later picture.
TPsfPictureServices& PsfPictureServices() {
  static TPsfPictureServices services;
  return services;
}

// The typed values must reach their variables before AdviseDiscrete looks at the system, and go
// back to the fields afterwards because the advice can change them. The size and the diffraction
// box are read straight from their controls. The question goes to a Yes/No box over parent, and
// only Yes counts as consent.
int AdviseDiscreteSettings(TWindow* parent, TOpticalSystem& system, int ask, HWND sizeList, TMultiEdit& fields,
                           HWND difracBox) {
  char size[10] = {};
  GetWindowText(sizeList, size, sizeof size);
  const bool difrac = SendMessage(difracBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
  fields.TransferFromControls();
  HWND owner = parent ? parent->GetHandle() : nullptr;
  const int result = AdviseDiscrete(system, ask, size, difrac, [owner](const std::string& text) {
    return MessageBox(owner, text.c_str(), "Warning", MB_YESNO | MB_ICONINFORMATION) == IDYES;
  });
  fields.TransferToControls();
  SendMessage(difracBox, BM_SETCHECK, system.Info.Difrac ? BST_CHECKED : BST_UNCHECKED, 0);
  return result;
}

// The step dialog.

TStepSectionsDlg::TStepSectionsDlg(TWindow* parent, double* step)
    : TColorDlg(parent, "StepSectionsDlg"), step_(step), value_(*step) {
  double nearest = 0, larger = 0;
  // Should this give 2 and 3 for a step of 2.5, both lie 0.5 away and the dialog offers 3; for a
  // step of 2.2 it offers 2.
  RoundToPreferredValue(*step, &nearest, &larger);
  // The nearest preferred value, or the larger one when the step lies just
  // as far from it.
  value_ = std::fabs(*step - nearest) == std::fabs(larger - *step) ? larger : nearest;
}

void TStepSectionsDlg::SetupWindow() {
  TColorDlg::SetupWindow();
  SetChildrenFont(GetHandle());
  edits_ = std::make_unique<TMultiEdit>(this);
  edits_->AddField(IDC_STEP, &value_, 'd', "%8.3g");
  edits_->SetColors(RGB(255, 255, 255), RGB(0, 0, 192));
  edits_->TransferToControls();
}

// The caller's step is written only here, so leaving the dialog by Cancel keeps the old value.
void TStepSectionsDlg::CmOk() {
  edits_->TransferFromControls();
  *step_ = value_;
  TColorDlg::CmOk();
}

// The page.

DEFINE_RESPONSE_TABLE1(TShowPSF, TBookMarkDlg)
  EV_COMMAND(IDC_APPLY, CmApply),
  EV_COMMAND(IDC_PSF, CmPsf),
  EV_COMMAND(IDC_MTF, CmMtf),
  EV_COMMAND(IDC_DIFRAC, CmDifrac),
  EV_COMMAND(IDC_COLORMAP, CmColorMap),
  EV_COMMAND(IDC_3DPLOT, Cm3DPlot),
  EV_CHILD_NOTIFY(IDC_BEAMS, CBN_SELCHANGE, CmBeamSelected),
  EV_COMMAND(IDC_REPORT, CmReportMenu),
  EV_COMMAND(CM_VIEWTEXT, WriteSections),
  EV_COMMAND(CM_VIEWGRAPH, CmSectionsGraph),
END_RESPONSE_TABLE;

TShowPSF::TShowPSF(TShowPSFFolder* folder, TSystemImage* document)
    : TBookMarkDlg(folder, "ShowPSF"), TTestPSF(folder, document, nullptr), folder_(folder), document_(document) {}

// Only the files this page wrote go, by their names.
TShowPSF::~TShowPSF() {
  DeletePlaneFiles(*this);
  if (wroteSections_) DeleteFileIfExists(SectionsFile());
}

void TShowPSF::SetupWindow() {
  TBookMarkDlg::SetupWindow();
  HWND page = GetHandle();
  fields_ = std::make_unique<TMultiEdit>(this);
  fields_->AddField(IDC_BEAMY, &EditY, 'd', "%g");
  fields_->AddField(IDC_BEAMX, &EditX, 'd', "%g");
  // This field and the next are bound to the document's Info itself, so reading the controls
  // overwrites the settings at once. TransferFromControls therefore saves the old values first.
  fields_->AddField(IDC_DISCRETE, &document_->Info.Discrete, 'd', "%8.2g");
  fields_->AddField(IDC_HOEBOUND, &document_->Info.HOEOrderBound, 'i', "%d");
  fields_->SetColors(RGB(255, 255, 255), RGB(0, 0, 192));
  TransferToControls();
  UpdateBeamCoordinates();
  Check(page, IDC_REAL, true);
  CheckRadioButton(page, IDC_PSF, IDC_MTF, IDC_PSF);
  // A size that is not in the list leaves entry 0, which is 64, selected; an ImageSize of 512
  // selects entry 3.
  int selected = 0;
  for (int i = 0; i < 6; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", kSizes[i]);
    SendDlgItemMessage(page, IDC_SIZE, CB_ADDSTRING, 0, LPARAM(text));
    if (TheTestImage && kSizes[i] == TheTestImage->ImageSize) selected = i;
  }
  SendDlgItemMessage(page, IDC_SIZE, CB_SETCURSEL, WPARAM(selected), 0);
  TransferToControls();
  UpdateBeamCoordinates();
  fields_->TransferToControls();
}

// Switching diffraction off loses an ideal choice: the Real box is checked and locked, and it is
// still checked when diffraction comes back.
void TShowPSF::RealIdealRule() {
  HWND page = GetHandle();
  const bool difrac = Checked(page, IDC_DIFRAC);
  // The geometric method always gives the real PSF.
  if (!difrac) Check(page, IDC_REAL, true);
  ::EnableWindow(::GetDlgItem(page, IDC_REAL), difrac);
}

int TShowPSF::TransferToControls() {
  TTestPSF::TransferToControls();
  HWND page = GetHandle();
  // Without a window only the base class's part is done.
  if (!page) return 1;
  const TOpticalSystemInformation& info = document_->Info;
  SetDlgItemText(page, IDC_DISCRETELABEL, info.ImageFinite ? "Discrete (mm)" : "Discrete (mrad)");
  // Emptying the list drops its selection, so the index is saved and set again after the refill.
  // CB_GETCURSEL gives -1 when nothing is selected, and entry 0 is taken then.
  const int kept = int(SendDlgItemMessage(page, IDC_BEAMS, CB_GETCURSEL, 0, 0));
  SendDlgItemMessage(page, IDC_BEAMS, CB_RESETCONTENT, 0, 0);
  for (const std::string& entry : BeamList) SendDlgItemMessage(page, IDC_BEAMS, CB_ADDSTRING, 0, LPARAM(entry.c_str()));
  SendDlgItemMessage(page, IDC_BEAMS, CB_SETCURSEL, WPARAM(kept < 0 ? 0 : kept), 0);
  Check(page, IDC_DIFRAC, info.Difrac != 0);
  Check(page, IDC_RECOMMEND, info.ShowRecommendation != 0);
  RealIdealRule();
  if (fields_) fields_->TransferToControls();
  return 1;
}

int TShowPSF::TransferFromControls() {
  // Inside the computation the base page only takes the beam.
  if (computing_) return TTestPSF::TransferFromControls();
  HWND page = GetHandle();
  TOpticalSystemInformation& info = document_->Info;
  // The settings as they were before the controls are read; a difference at the end sets State to
  // 0. The size is compared with the old Info.Nd, because ImageSize is overwritten a few lines
  // below.
  const double y = BeamY, x = BeamX, discrete = info.Discrete;
  const int nd = info.Nd, difrac = info.Difrac, bound = info.HOEOrderBound;
  char size[11] = {};
  GetDlgItemText(page, IDC_SIZE, size, sizeof size);
  if (TheTestImage) TheTestImage->ImageSize = std::atoi(size);
  info.Difrac = Checked(page, IDC_DIFRAC) ? 1 : 0;
  fields_->TransferFromControls();
  info.ShowRecommendation = Checked(page, IDC_RECOMMEND) ? 1 : 0;
  // The advice can change the settings just read, so the comparison with the old values has to
  // come after it.
  AdviseDiscreteSettings(this, *document_, info.ShowRecommendation, ::GetDlgItem(page, IDC_SIZE), *fields_,
                         ::GetDlgItem(page, IDC_DIFRAC));
  RealIdealRule();
  // This call takes the beam over from the edit fields, so BeamY and BeamX can be compared only
  // after it.
  TTestPSF::TransferFromControls();
  if (BeamY != y || BeamX != x || !SameDiscrete(info.Discrete, discrete) || info.Difrac != difrac ||
      info.HOEOrderBound != bound || (TheTestImage && TheTestImage->ImageSize != nd))
    State = 0;
  // SampleStep scales the pictures by this pixel; a zero makes it have Discrete worked out first.
  if (TheTestImage) TheTestImage->PixelSize = info.Discrete;
  return 1;
}

bool TShowPSF::Mtf() const { return Checked(GetHandle(), IDC_MTF); }
bool TShowPSF::RealPupil() const { return Checked(GetHandle(), IDC_REAL); }

// Returns 1 with Planes holding the PSF or the MTF, as chosen, and 0 when the run failed or was
// cancelled. With State 1 the planes are reused as they stand, already converted if MTF is
// selected. This holds because CmPsf and CmMtf both reset State.
int TShowPSF::Compute() {
  TransferFromControls();
  TOpticalSystemInformation& info = document_->Info;
  const int ideal = RealPupil() ? 0 : 1;
  // The ideal pupil is not among the settings that TransferFromControls compares, so its change
  // has to reset State here.
  if (ideal != info.IdealPupil) {
    State = 0;
    info.IdealPupil = ideal;
  }
  if (State == 1) return 1;
  // While this is set, TransferFromControls leaves the other controls alone, so a setting edited
  // during the run cannot change the document under the computation.
  computing_ = 1;
  const int done = TTestPSF::Compute();
  computing_ = 0;
  // CmCancel can set State to -1 while the run is handling messages, so the return value alone
  // does not tell that the planes are usable.
  if (!done || State == -1) return 0;
  if (!Mtf()) return 1;
  return MtfFromPlanes(Planes, TheTestImage->ImageSize);
}

bool TShowPSF::Running() const { return PsfGauge && PsfGauge->ProcessMessages(); }

// The distance between neighbouring samples of the picture. Transforming N samples p apart gives
// frequencies 1 / (N p) apart: 256 samples at 0.002 mm cover 0.512 mm, so the MTF step is about
// 1.95 per mm.
double TShowPSF::SampleStep() {
  // The MTF step divides by the pixel, so a zero has to be replaced before it is used.
  if (TheTestImage->PixelSize == 0) {
    document_->ComputeDiscrete();
    TheTestImage->PixelSize = document_->Info.Discrete;
  }
  const double p = TheTestImage->PixelSize;
  return Mtf() ? 1 / (TheTestImage->ImageSize * p) : p;
}

// On true there is at least one plane, which the callers rely on. On false the user has been told
// and x and y are unchanged.
bool TShowPSF::PlaceNext(int& x, int& y) {
  if (Planes.rows * Planes.cols == 0) {
    MessageBeep(0);
    MessageBox(folder_->GetHandle(), kNoPlanes, "Warning", MB_OK | MB_ICONINFORMATION);
    return false;
  }
  RECT r;
  ::GetWindowRect(folder_->GetHandle(), &r);
  const POINT place = TheTestImage->NextWindowPlace(r, CaptionHeight());
  x = place.x;
  y = place.y;
  return true;
}

// With the prefixes "" and "MTF: " the title is "Real " plus Name for a real PSF, and "Ideal MTF:
// " plus Name for an ideal MTF.
std::string TShowPSF::Title(const char* psfPrefix, const char* mtfPrefix) const {
  const bool real = RealPupil();
  std::string title = Mtf() ? std::string(real ? "Real " : "Ideal ") + mtfPrefix
                            : std::string(real ? "Real " : "Ideal ") + psfPrefix;
  return title + Name;
}

void TShowPSF::ShowColorMap() {
  int x = 0, y = 0;
  if (!PlaceNext(x, y)) return;
  const std::string title = Title("", "MTF: ");
  TColorImage& image = *TheTestImage->ColorImage;
  image.Clear();
  // The start values lie beyond any real wavelength, so the first plane replaces both; with a
  // single plane lo and hi end up equal.
  float lo = 1e20f, hi = -1e20f;
  for (int k = 0; k < Planes.rows * Planes.cols; ++k) {
    image.AddPlane(Planes.data[k]);
    lo = std::min(lo, Planes.data[k].Wavelength);
    hi = std::max(hi, Planes.data[k].Wavelength);
  }
  const double step = SampleStep();
  image.SetSpectralRange(lo, hi, 0.001f, float(step));
  image.ComputeColors(TheTestImage->ColorScale);
  if (PsfPictureServices().OpenColorPicture) PsfPictureServices().OpenColorPicture(folder_, title, x, y, 256, 256);
}

void TShowPSF::Show3DPlot() {
  int x = 0, y = 0;
  if (!PlaceNext(x, y)) return;
  const std::string title = Title("", "MTF: ");
  const int w = 256 + CaptionHeight() - GetSystemMetrics(SM_CXFRAME);
  const int h = 256 + CaptionHeight() - GetSystemMetrics(SM_CYFRAME);
  // The sum is kept in the shared image, so the array handed to the plot service outlives this
  // call. It lasts until the next sum replaces it or the folder is destroyed.
  TheTestImage->Result = ::SumOverWavelengths(Planes);
  const double step = SampleStep();
  const int n = TheTestImage->ImageSize;
  // The height passed on is a quarter of the picture's side: 256 samples at 0.002 make a side of
  // 0.512 and a height of 0.128.
  if (PsfPictureServices().Show3DPlotWindow)
    PsfPictureServices().Show3DPlotWindow(folder_, title, x, y, w, h, TheTestImage->Result, n, step, 1.0,
                                          n * step / 4, 1, 128);
}

// The common start of the text report and the graph. It returns 0 when a run is already going,
// when the computation fails and when the folder is waiting to close; the last case is why both
// callers then go to ClosedMeanwhile.
int TShowPSF::SumOverWavelengths() {
  if (Running()) {
    MessageBeep(0);
    return 0;
  }
  if (!Compute() || folder_->ClosePending()) return 0;
  TheTestImage->Result = ::SumOverWavelengths(Planes);
  return 1;
}

void TShowPSF::CmApply() { TransferFromControls(); }

void TShowPSF::CmPsf() {
  SetDlgItemText(GetHandle(), IDC_REPORT, "Concentration");
  // Planes holds either the PSF or the MTF, never both, so a switch needs a new computation. CmMtf
  // resets State for the same reason.
  State = 0;
}

void TShowPSF::CmMtf() {
  SetDlgItemText(GetHandle(), IDC_REPORT, "Sections");
  State = 0;
}

void TShowPSF::CmDifrac() { RealIdealRule(); }

// Carries out the close that CmCancel put off. Ask this once a computation has returned and before
// showing anything; on true the caller must return at once, because the folder that owns the page
// has been told to close.
bool TShowPSF::ClosedMeanwhile() {
  if (!folder_->ClosePending()) return false;
  folder_->CloseWindow(IDCANCEL);
  return true;
}

void TShowPSF::CmColorMap() {
  if (Running()) {
    MessageBeep(0);
    return;
  }
  PsfColorMapRequest = 1;
  const int computed = Compute();
  // Cleared before the early return below, so that the request does not carry over to the next
  // command.
  PsfColorMapRequest = 0;
  if (ClosedMeanwhile()) return;
  if (computed && State != -1) ShowColorMap();
}

void TShowPSF::Cm3DPlot() {
  if (Running()) {
    MessageBeep(0);
    return;
  }
  const int computed = Compute();
  if (ClosedMeanwhile()) return;
  if (computed && State != -1) Show3DPlot();
}

// Only the beam and its fields change here; State is reset later, when TransferFromControls finds
// that BeamY or BeamX has moved.
void TShowPSF::CmBeamSelected() {
  Selection = int(SendDlgItemMessage(GetHandle(), IDC_BEAMS, CB_GETCURSEL, 0, 0));
  UpdateBeamCoordinates();
  if (fields_) fields_->TransferToControls();
}

void TShowPSF::CmReportMenu() {
  PsfStartTick = std::uint32_t(GetTickCount());
  PsfProgressCount = 0;
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, CM_VIEWTEXT, "View as text");
  AppendMenu(menu, MF_STRING, CM_VIEWGRAPH, "View as graph");
  RECT r;
  ::GetWindowRect(::GetDlgItem(GetHandle(), IDC_REPORT), &r);
  // The choice arrives as an ordinary command, which the response table sends to WriteSections or
  // CmSectionsGraph, so the menu can be destroyed right after this call. With TPM_CENTERALIGN the
  // x given is the middle of the menu, here the middle of the button.
  TrackPopupMenu(menu, TPM_CENTERALIGN | TPM_RIGHTBUTTON, (r.left + r.right) / 2, r.bottom + 2, 0, GetHandle(),
                 nullptr);
  DestroyMenu(menu);
}

// One fixed name in the working directory, so each report overwrites the one before it.
std::string TShowPSF::SectionsFile() { return WorkingDirectory + "/section.txt"; }

void TShowPSF::WriteSections() {
  TransferFromControls();
  TSectionsInput in;
  in.Psf = Mtf() ? 0 : 1;
  in.N = TheTestImage->ImageSize;
  in.Pixel = TheTestImage->PixelSize;
  // The step is asked for before the computation, so a cancelled dialog costs no run. The size and
  // pixel set so far serve only for its default.
  double step = DefaultSectionStep(in);
  TStepSectionsDlg ask(this, &step);
  if (ask.Execute() != IDOK) return;
  if (!SumOverWavelengths()) {
    ClosedMeanwhile();
    return;
  }
  // Read again, because the computation takes the controls over once more and the advice can
  // change the size and the pixel.
  in.Pixel = TheTestImage->PixelSize;
  in.N = TheTestImage->ImageSize;
  in.Step = step;
  in.Result = &TheTestImage->Result;
  in.SystemName = FileNameOf(document_->Name);
  // A report that cannot be written is said so, and an older file there is
  // not shown as if it were this one.
  if (!WriteSectionsReportFile(SectionsFile(), in)) {
    const std::string text = WithSystemReason("Cannot write the report file " + SectionsFile(), errno);
    MessageBox(GetHandle(), text.c_str(), "Warning", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // Set only after a successful write, so the destructor does not delete a section.txt when this
  // page has written no report.
  wroteSections_ = true;
  auto* editor = new TTextEditor(this, in.Psf ? "Concentration" : "MTF sections", SectionsFile().c_str(), 0, 0, 0,
                                 in.Psf ? 565 : 580);
  editor->SetPrintFont(TOFont("Courier New", 9, 0, false));
  editor->SetPrintSpacing(4.0);
  editor->SetPrintTitle(in.Psf ? "Energy concentration" : "MTF sections");
  editor->Create();
}

TGraph* TShowPSF::ShowSectionsGraph() {
  if (!SumOverWavelengths()) {
    ClosedMeanwhile();
    return nullptr;
  }
  TSectionsInput in;
  in.Psf = Mtf() ? 0 : 1;
  in.N = TheTestImage->ImageSize;
  in.Pixel = TheTestImage->PixelSize;
  in.Result = &TheTestImage->Result;
  const TSectionsGraph curves = SectionsGraph(in);

  RECT r;
  ::GetWindowRect(folder_->GetHandle(), &r);
  const POINT place = TheTestImage->NextWindowPlace(r, CaptionHeight());
  auto* graph = new TGraph(folder_, place.x, place.y, 256, 256,
                           WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, TColor(0, 0, 0));
  graph->Create();
  graph->SetWindowText(Title("concentration: ", "MTF sections: ").c_str());
  TEXTMETRIC tm{};
  HDC dc = ::GetDC(graph->GetHandle());
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  GetTextMetrics(dc, &tm);
  ::ReleaseDC(graph->GetHandle(), dc);
  // The axis font is scaled from the height of the system font: a height of 16 gives int(9.6) = 9.
  TOFont font("MS Serif", int(0.6 * tm.tmHeight), 0, false);
  TRect client;
  ::GetClientRect(graph->GetHandle(), &client);
  // The plot area is in pixels and the world window in the units of the curves. Both must be set
  // before the axes and the curves are drawn, because LineTo is given curve values.
  graph->SetPlotArea(20, 5, client.right - 25, client.bottom - 20, 1);
  graph->SetWorldWindow(0, curves.XMax, 0, curves.YMax);
  graph->SetPen(PS_SOLID, 1, TColor(255, 255, 255));
  graph->SetTextColor(TColor(255, 255, 255));
  graph->DrawAxes(0, 2, 0, 2, 11, font);
  // A PSF curve is red; of the MTF curves the first is green and the second red. SectionsGraph
  // must give at most two curves, since there are two colours.
  const TColor colours[2] = {in.Psf ? TColor(255, 0, 0) : TColor(0, 255, 0), TColor(255, 0, 0)};
  for (std::size_t k = 0; k < curves.Curves.size(); ++k) {
    graph->SetPen(PS_SOLID, 1, colours[k]);
    const TCurve& c = curves.Curves[k];
    // The last argument is false for a curve's first point, so the pen only moves there and the
    // curves are not joined to each other.
    for (std::size_t i = 0; i < c.x.size(); ++i) graph->LineTo(c.x[i], c.y[i], i > 0);
  }
  graph->Update();
  return graph;
}

// The folder.

DEFINE_RESPONSE_TABLE1(TShowPSFFolder, TBookMarkFolder)
  EV_COMMAND(IDCANCEL, CmCancel),
  EV_COMMAND(IDC_FOLDERHELP, CmHelp),
  EV_MESSAGE(WM_COLORSCALE, EvColorScale),
END_RESPONSE_TABLE;

TShowPSFFolder::TShowPSFFolder(TWindow* parent, TSystemImage* document)
    : TBookMarkFolder(parent, "ShowPSFFolder", IDC_TABBAR, 1), document_(document) {
  // The shared image may already exist; madeState_ records whether this folder made it, and the
  // destructor deletes it only then.
  if (!TheTestImage) {
    TheTestImage = new TTestImage();
    madeState_ = true;
  }
  const TOpticalSystemInformation& info = document->Info;
  TheTestImage->ImageSize = info.Nd;
  TheTestImage->SavedNd = info.Nd;
  TheTestImage->PixelSize = info.Discrete;
  TheTestImage->PsfStep = info.Discrete;
  TheTestImage->SavedDifrac = info.Difrac;
  TheTestImage->ColorScale = 17;
  // An image made elsewhere may still hold a colour image, which would leak if the pointer were
  // just replaced. The range of 0.4 to 0.7 given to the new one is only a start: ShowColorMap sets
  // it from the planes.
  delete TheTestImage->ColorImage;
  TheTestImage->ColorImage = new TColorImage(0.4f, 0.7f, 0.001f, float(info.Discrete));
  page_ = new TShowPSF(this, document);
  AddPage(page_, " Settings ");
  gauge_ = new TOGauge(this, IDC_GAUGE, "");
  PsfGauge = gauge_;
}

TShowPSFFolder::~TShowPSFFolder() {
  // The ideal pupil is a choice of this page, so the document goes back to the real one when the
  // folder goes.
  document_->Info.IdealPupil = 0;
  if (TheTestImage) {
    // Released even when the shared image itself stays: at 2048 x 2048 floats the sum takes 16 MB.
    TheTestImage->Result = Mem<float>();
    if (madeState_) {
      delete TheTestImage;
      TheTestImage = nullptr;
    }
  }
  // The globals are cleared only while they still point here, since a later folder may have put
  // its own in their place.
  if (PsfGauge == gauge_) PsfGauge = nullptr;
  if (PsfFolder == this) PsfFolder = nullptr;
  if (auto* editor = dynamic_cast<TOpticalEditor*>(Parent)) editor->FolderClosed(10130, 10145);
}

void TShowPSFFolder::SetupWindow() {
  TBookMarkFolder::SetupWindow();
  TheTestImage->Owner = this;
  TheTestImage->CascadeIndex = 0;
  gauge_->FitToControl();
  SetChildrenFont(GetHandle());
}

// The planes belong to the system as it was, so they must not be reused, and the controls have to
// show the document's new values.
void TShowPSFFolder::SystemChanged() {
  page_->State = 0;
  page_->TransferToControls();
}

void TShowPSFFolder::CmCancel() {
  // Asked before EndAbortCheck, so that it tells whether a run was going when the command arrived.
  const bool running = gauge_->AbortLevels() > 0;
  page_->State = -1;
  gauge_->EndAbortCheck();
  if (TheTestImage && TheTestImage->ColorImage) {
    // Set before Clear, so that the flag already holds while the planes are being dropped.
    TheTestImage->ColorImage->DeleteFiles = 1;
    TheTestImage->ColorImage->Clear();
  }
  // Closing now would delete the page under the computation that pumped
  // this command; the page closes the folder when the computation returns.
  if (running) {
    closePending_ = true;
    return;
  }
  CloseWindow(IDCANCEL);
}

void TShowPSFFolder::CmHelp() { WinHelp(GetHandle(), HelpFileName.c_str(), HELP_CONTEXT, 61); }

// Only stores the scale; it takes effect at the next ComputeColors, so a picture already open is
// not recoloured here.
LRESULT TShowPSFFolder::EvColorScale(WPARAM scale, LPARAM) {
  if (TheTestImage) TheTestImage->ColorScale = int(scale);
  return 0;
}

void InstallPsfWindowServices() {
  Services().PsfSystemChanged = [](TShowPSFFolder* folder) {
    if (folder) folder->SystemChanged();
  };
  EditorWindowServices& windows = WindowServices();
  windows.CreatePsfFolder = [](TOpticalEditor& editor, TSystemImage& document) {
    auto* folder = new TShowPSFFolder(&editor, &document);
    folder->Create();
    folder->ShowWindow(SW_SHOW);
    return folder;
  };
  windows.PsfFolderWindow = [](TShowPSFFolder* folder) { return folder ? folder->GetHandle() : HWND(nullptr); };
  windows.RunNarcissus = [](TOpticalEditor& editor, TSystemImage& copy, TNarcissusParameters& editorPar,
                            int turned) {
    // A new set for each opening: what the dialog stores in it is not carried back to editorPar.
    // MaxScanAngle keeps its default of 0, so the dialog starts with a single scan position.
    TNarcissPar par;
    par.HousingTemperature = editorPar.HousingTemperature;
    par.SceneTemperature = editorPar.BackgroundTemperature;
    par.DetectorTemperature = editorPar.DetectorTemperature;
    par.Fraction = editorPar.LightFraction;
    par.MinWavelength = editorPar.BandLow;
    par.MaxWavelength = editorPar.BandHigh;
    par.Scanner = editorPar.ScannerSurface;
    RunNarcissusDialog(&editor, copy, par, turned);
  };
  // The pointer is used without a test, so there must be an open dialog. During a computation
  // CmClose only beeps and the dialog stays open.
  windows.CloseNarcissus = [](TNarcissDlg* dialog) { dialog->CmClose(); };
}
