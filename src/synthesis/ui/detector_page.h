// The image-synthesis folder's " Detector " page: a folder of its own with
// the pages Type, Noise, Filter and Scanner, the eight detectors (one
// takes part: the folder's Detector), and "Map" and "3D Plot" of the
// current one. The page makes the shared detector record and its Scanner
// page the scanner record; both go with their windows.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "synthesis/testobject.h"
#include "ui/folders.h"

class TImageSynthesis;
class TMultiEdit;
struct TSynthesisSettings;
class TDetectorOpticalTransformer;
class TDetectorScannerDlg;

// One detector's dialog on the Type page: its template, the fields bound
// to the detector's values, and the detector's own rules on a transfer.
class TDetectorElementDlg : public TColorDlg {
 public:
  TDetectorElementDlg(TWindow* parent, const char* resource, TTestObject* detector,
                      std::vector<std::pair<int, float*>> fields, int disabledField = 0);
  ~TDetectorElementDlg() override;
  void SetupWindow() override;
  // The fields read, the detector's rule applied, the values shown again.
  virtual int TransferFromControls();
  virtual int TransferToControls();

  TTestObject* Detector;

 private:
  std::vector<std::pair<int, float*>> bindings_;
  int disabled_;
  std::unique_ptr<TMultiEdit> fields_;
};

// The optical transformer's dialog: the ".otd" file chosen, edited, viewed.
class TTransformerDlg : public TDetectorElementDlg {
 public:
  TTransformerDlg(TWindow* parent, TDetectorOpticalTransformer* transformer);
  void SetupWindow() override;
  int TransferToControls() override;
  // The name shown: "..." and its last 20 characters from 23 characters on.
  static std::string ShownName(const std::string& name);
  void CmFile();
  void CmEdit();
  // G over F of the table read, in a window beside the image-synthesis
  // folder; a beep when the file gives none.
  void CmView();
  // The name set (also by the settings file); "View" enabled when there is one.
  void SetFileName(const std::string& name);

 private:
  TDetectorOpticalTransformer* transformer_;
  DECLARE_RESPONSE_TABLE(TTransformerDlg);
};

class TDetectorTypeDlg : public TBookMarkDlg {
 public:
  TDetectorTypeDlg(TBookMarkFolder* folder, TImageSynthesis* synthesis);
  ~TDetectorTypeDlg() override;
  void SetupWindow() override;
  bool EnterPage() override { return TransferToControls() != 0; }
  bool LeavePage() override { return TransferFromControls() != 0; }
  // The detector of the selected type; null outside the list.
  TTestObject* CurrentDetector() const;
  int TransferFromControls();
  // The current detector shown; the Scanner tab only for the round and
  // rectangular elements and the lines.
  int TransferToControls();
  // The type chosen: the values of the one left read, the new one shown
  // and made the folder's detector, the image to be computed again.
  void EvTypeSelChange();
  // Selects type and applies it as a choice in the list does.
  void SelectType(int type);
  TTestObject* Detector(int type) const { return detectors_[type].get(); }
  TDetectorElementDlg* Dialog(int type) const { return dialogs_[type].get(); }
  TDetectorScannerDlg* Scanner = nullptr;

  int Current = 0;

 private:
  int Selected() const;
  TBookMarkFolder* folder_;
  TImageSynthesis* synthesis_;
  std::unique_ptr<TTestObject> detectors_[8];
  std::unique_ptr<TDetectorElementDlg> dialogs_[8];
  DECLARE_RESPONSE_TABLE(TDetectorTypeDlg);
};

// The noise model of the shared record: "None" or "White" and its ratio.
class TDetectorNoiseDlg : public TBookMarkDlg {
 public:
  explicit TDetectorNoiseDlg(TBookMarkFolder* folder);
  ~TDetectorNoiseDlg() override;
  void SetupWindow() override;
  bool EnterPage() override { return TransferToControls() != 0; }
  bool LeavePage() override { return TransferFromControls() != 0; }
  int TransferFromControls();
  int TransferToControls();
  void EvTypeSelChange();

 private:
  std::unique_ptr<TMultiEdit> fields_;
  DECLARE_RESPONSE_TABLE(TDetectorNoiseDlg);
};

// The electrical filters offered and chosen; the tab is never selectable
// and nothing chosen is applied or kept.
class TDetectorFilterDlg : public TBookMarkDlg {
 public:
  explicit TDetectorFilterDlg(TBookMarkFolder* folder);
  void SetupWindow() override;
  void CmAdd();
  void CmRemove();

 private:
  DECLARE_RESPONSE_TABLE(TDetectorFilterDlg);
};

class TTestDetectorFolder : public TBookMarkFolder {
 public:
  TTestDetectorFolder(TWindow* page, TImageSynthesis* synthesis);
  void SetupWindow() override;
  // All three pages' transfers, always; 1 when each gave 1.
  int TransferFromControls();
  int TransferToControls();

  TDetectorTypeDlg* TypePage;
  TDetectorNoiseDlg* NoisePage;
  TDetectorFilterDlg* FilterPage;
  TDetectorScannerDlg* ScannerPage;
};

class TTestDetector : public TBookMarkDlg {
 public:
  TTestDetector(TBookMarkFolder* parent, TImageSynthesis* synthesis);
  ~TTestDetector() override;
  void SetupWindow() override;
  bool EnterPage() override { return TransferToControls() != 0; }
  bool LeavePage() override { return TransferFromControls() != 0; }
  int TransferFromControls() { return Folder->TransferFromControls(); }
  int TransferToControls() { return Folder->TransferToControls(); }
  TTestObject* CurrentDetector() const { return Folder->TypePage->CurrentDetector(); }
  // The transfers, then the current detector's planes.
  int ComputeCurrent();
  void CmMap();
  void Cm3DPlot();
  // The detector and scanner sections of the settings file: the pages'
  // values into settings (each detector's fields read first), and back.
  void StoreSettings(TSynthesisSettings& settings);
  void ApplySettings(const TSynthesisSettings& settings);

  TTestDetectorFolder* Folder;

 protected:
  void EvDestroy();

 private:
  DECLARE_RESPONSE_TABLE(TTestDetector);
};
