// The detector folder's " Scanner " page: frequency, relaxation time, the
// kind of movement, and "Initialization", which prepares the scanner over
// the lens animation of the edited system (or linearly).
#pragma once

#include <memory>

#include "synthesis/scanner.h"
#include "ui/folders.h"

class TImageSynthesis;
class TMultiEdit;
class TTrackWindow;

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
  // The track window closed, the values read.
  bool LeavePage() override;
  int TransferFromControls();
  int TransferToControls();
  // The scanner prepared for the image computation; with real movement and
  // "Show image track" the track window shows the track as it is traced.
  void SimulateScanning();
  void CloseTrackWindow();
  void CmEdit();

  // The detector type the page serves (the Type page's): the round and
  // rectangular elements and the lines only.
  int DetectorType = 0;
  ScannerTrack* Track;  // the editor's animation unless a test gives another
  int ShowInitialization = 0, ShowImageTrack = 1;
  TTrackWindow* TrackWindow = nullptr;  // "Track of chief ray"; null when closed

 protected:
  void EvDestroy();

 private:
  TImageSynthesis* synthesis_;
  std::unique_ptr<TMultiEdit> fields_;
  EditorScannerTrack editorTrack_;
  DECLARE_RESPONSE_TABLE(TDetectorScannerDlg);
};
