/*
 * Feeds a scanner simulation from the page's controls and lets its chief-ray track be watched.
 * Values live in the global TheScannerParameters: the number fields are bound to its members,
 * while the check boxes are copied by the two Transfer methods. Starting a simulation reads the
 * controls, wraps the current Track in a drawing layer, runs the global SimulateScanning and shows
 * the values again. The default track drives the main editor's lens animation, and its Read must
 * succeed before its tracing, stepping or finishing methods are used.
 */
#include "synthesis/ui/scanner_page.h"

#include "editor/animation/animation_info.h"
#include "editor/optical_editor.h"
#include "platform/controls/button.h"
#include "synthesis/isoplanatic.h"
#include "synthesis/state.h"
#include "synthesis/ui/curve_graph_window.h"
#include "ui/bound_fields.h"

namespace {

enum {
  IDC_FREQUENCY = 10281, IDC_FIELD = 10282, IDC_EDIT = 10283, IDC_INIT = 10284, IDC_SHOWINIT = 10285,
  IDC_TAU = 10286, IDC_SHOWTRACK = 10287, IDC_REAL = 10288, IDC_YSCAN = 10289
};

// An indeterminate box counts as 0, so the flags hold nothing but 0 or 1.
int Checked(HWND page, int id) { return ::IsDlgButtonChecked(page, id) == BST_CHECKED ? 1 : 0; }

// The page's track with the points drawn in the track window, which opens
// once the animation is read.
class DrawnTrack final : public ScannerTrack {
 public:
  // Both references are kept without ownership, so the track and the page must outlive this
  // object; SimulateScanning keeps it on the stack for one call.
  DrawnTrack(ScannerTrack& track, TDetectorScannerDlg& page) : track_(track), page_(page) {}
  int Read() override {
    const int read = track_.Read();
    // A failed read opens no window, and a window still open from an earlier run is used again.
    // The new window gets the address of page_.TrackWindow, the pointer that Progress and
    // CloseTrackWindow go by.
    if (read && page_.ShowImageTrack && !page_.TrackWindow) new TTrackWindow(&page_, &page_.TrackWindow);
    return read;
  }
  int Steps() const override { return track_.Steps(); }
  void TraceChiefRay(double fieldY, double fieldZ, double& y, double& z) override {
    track_.TraceChiefRay(fieldY, fieldZ, y, z);
  }
  void Step(int redraw) override { track_.Step(redraw); }
  void Finish() override { track_.Finish(); }
  void Progress(const TScannerParameters& scanner, int i, double lo, double hi) override {
    track_.Progress(scanner, i, lo, hi);
    // The pointer is tested at each step because the window may be closed during the run. While lo
    // equals hi the range has no extent and nothing is drawn.
    if (page_.ShowImageTrack && page_.TrackWindow && hi != lo)
      page_.TrackWindow->Draw(ScannerTrackGraph(scanner, i, lo, hi));
  }

 private:
  ScannerTrack& track_;
  TDetectorScannerDlg& page_;
};

}  // namespace

int EditorScannerTrack::Read() {
  // The animation file is found from the document's name. With no editor or a failed read the
  // result is 0, and the counters below stay untouched.
  if (!MainEditor || !MainEditor->ReadLensAnimation(AnimationFileName(MainEditor->Document.Name))) return 0;
  // The scan runs its steps once, from the first.
  MainEditor->AnimationInfo.Continuous = 0;
  MainEditor->AnimationInfo.StepCounter = 0;
  return 1;
}

int EditorScannerTrack::Steps() const { return MainEditor ? MainEditor->AnimationInfo.TotalSteps : 0; }

// Traces the ray through pupil coordinates 0, 0 for the given field point and returns where it
// ends. It uses MainEditor untested, relying on a successful Read.
void EditorScannerTrack::TraceChiefRay(double fieldY, double fieldZ, double& y, double& z) {
  TSystemImage& system = MainEditor->Document;
  TCurrentRay ray = system.SetupRay(fieldY, fieldZ, 0, 0);
  ray.Status = 1;
  system.TraceRay(ray, 1, nullptr, 0);
  y = ray.Point.y;
  z = ray.Point.z;
}

void EditorScannerTrack::Step(int redraw) {
  MainEditor->AnimationStep();
  if (redraw) MainEditor->CmRefresh();
}

void EditorScannerTrack::Finish() {
  // What waits is dispatched once; the queue the reader began ends, unless
  // Esc among it has ended it already.
  TMessageQueue& queue = MainEditor->AnimationWindow.Queue();
  if (queue.ProcessMessages()) queue.End(true);
  MainEditor->AnimationInfo.Clear();
  MainEditor->Document.Options.LensAnimationRunning = 0;
  MainEditor->CmUndo();
}

DEFINE_RESPONSE_TABLE1(TDetectorScannerDlg, TBookMarkDlg)
  EV_COMMAND(IDC_INIT, SimulateScanning),
  EV_COMMAND(IDC_EDIT, CmEdit),
  EV_WM_DESTROY,
END_RESPONSE_TABLE;

// Track takes only the address of editorTrack_, which is constructed later because it is declared
// after it.
TDetectorScannerDlg::TDetectorScannerDlg(TBookMarkFolder* folder, TImageSynthesis* synthesis)
    : TBookMarkDlg(folder, "T_DetectorScannerDlg"), Track(&editorTrack_), synthesis_(synthesis) {
  // An existing record is kept with its values. Whoever made it, EvDestroy deletes it.
  if (!TheScannerParameters) TheScannerParameters = new TScannerParameters;
}

TDetectorScannerDlg::~TDetectorScannerDlg() { CloseTrackWindow(); }

void TDetectorScannerDlg::SetupWindow() {
  TBookMarkDlg::SetupWindow();
  TScannerParameters& s = *TheScannerParameters;
  fields_ = std::make_unique<TMultiEdit>(this);
  // The fields keep pointers into the parameter record, so the record must not be replaced or
  // deleted while fields_ exists.
  fields_->AddField(IDC_FREQUENCY, &s.Frequence, 'f', "%g");
  fields_->AddField(IDC_FIELD, &s.Field, 'f', "%g");
  fields_->AddField(IDC_TAU, &s.Tau, 'f', "%g");
  fields_->SetColors(RGB(0, 0, 192), RGB(255, 255, 255));
  ShowInitialization = 0;
  ShowImageTrack = 1;
  // Without a test image the field starts at 0; an image of Size 256 gives 256.
  s.Field = float(TheTestImage ? TheTestImage->Size : 0);
  TransferToControls();
}

bool TDetectorScannerDlg::EnterPage() {
  // Type 3 and the initial 0 are refused, so the page cannot be entered for them.
  if (DetectorType != 1 && DetectorType != 2 && DetectorType != 4 && DetectorType != 5) return false;
  // Until a simulation sets it, the field is the image size, which the
  // settings file may have changed since the page was made.
  if (!TheScannerParameters->Enabled && TheTestImage) TheScannerParameters->Field = float(TheTestImage->Size);
  return TransferToControls() != 0;
}

bool TDetectorScannerDlg::LeavePage() {
  CloseTrackWindow();
  return TransferFromControls() != 0;
}

int TDetectorScannerDlg::TransferFromControls() {
  // Without a window there is nothing to read; returning 1 still lets LeavePage succeed.
  if (!GetHandle()) return 1;
  TScannerParameters& s = *TheScannerParameters;
  const HWND page = GetHandle();
  s.RealMovement = Checked(page, IDC_REAL);
  s.Yscanning = Checked(page, IDC_YSCAN);
  ShowInitialization = Checked(page, IDC_SHOWINIT);
  ShowImageTrack = Checked(page, IDC_SHOWTRACK);
  fields_->TransferFromControls();
  // A frequency of 0 becomes 1, and the write back to the controls below shows the user the value
  // really used.
  if (s.Frequence == 0) s.Frequence = 1;
  fields_->TransferToControls();
  return 1;
}

int TDetectorScannerDlg::TransferToControls() {
  if (!GetHandle()) return 1;
  const TScannerParameters& s = *TheScannerParameters;
  const HWND page = GetHandle();
  ::CheckDlgButton(page, IDC_REAL, s.RealMovement ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(page, IDC_YSCAN, s.Yscanning ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(page, IDC_SHOWINIT, ShowInitialization ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(page, IDC_SHOWTRACK, ShowImageTrack ? BST_CHECKED : BST_UNCHECKED);
  fields_->TransferToControls();
  return 1;
}

void TDetectorScannerDlg::SimulateScanning() {
  // The controls are read first so that the run uses what is typed now; the transfer afterwards
  // shows whatever the run changed in the record.
  TransferFromControls();
  DrawnTrack drawn(*Track, *this);
  ::SimulateScanning(*TheScannerParameters, *synthesis_, &drawn, ShowInitialization);
  TransferToControls();
}

void TDetectorScannerDlg::CloseTrackWindow() { CloseAndDeleteWindow(TrackWindow); }

void TDetectorScannerDlg::CmEdit() {
  if (MainEditor) MainEditor->CmEditAnimation();
}

void TDetectorScannerDlg::EvDestroy() {
  CloseTrackWindow();
  // The fields go before the record they point into. The null pointer then makes the next page's
  // constructor create a new record.
  fields_.reset();
  delete TheScannerParameters;
  TheScannerParameters = nullptr;
  DefaultProcessing();
}
