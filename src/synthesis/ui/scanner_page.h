// The detector folder's " Scanner " page: frequency, relaxation time, the
// kind of movement, and "Initialization", which prepares the scanner over
// the lens animation of the edited system (or linearly).
#pragma once

#include <memory>

#include "synthesis/scanner.h"
#include "ui/folders.h"

class TImageSynthesis;
class TMultiEdit;

// The lens animation of the main window's document as the scanner's track.
class EditorScannerTrack : public ScannerTrack {
 public:
  int Read() override;
  int Steps() const override;
  void TraceChiefRay(double fieldY, double fieldZ, double& y, double& z) override;
  void Step(int redraw) override;
  void Finish() override;
};

class TDetectorScannerDlg : public TBookMarkDlg {
 public:
  // Makes the scanner record when there is none.
  TDetectorScannerDlg(TBookMarkFolder* folder, TImageSynthesis* synthesis);
  ~TDetectorScannerDlg() override;
  void SetupWindow() override;
  bool EnterPage() override;
  bool LeavePage() override { return TransferFromControls() != 0; }
  int TransferFromControls();
  int TransferToControls();
  // The scanner prepared for the image computation.
  void SimulateScanning();
  void CmEdit();

  // The detector type the page serves (the Type page's): the round and
  // rectangular elements and the lines only.
  int DetectorType = 0;
  ScannerTrack* Track;  // the editor's animation unless a test gives another
  int ShowInitialization = 0, ShowImageTrack = 1;

 protected:
  void EvDestroy();

 private:
  TImageSynthesis* synthesis_;
  std::unique_ptr<TMultiEdit> fields_;
  EditorScannerTrack editorTrack_;
  DECLARE_RESPONSE_TABLE(TDetectorScannerDlg);
};
