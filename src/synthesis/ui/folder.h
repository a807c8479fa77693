// The image-synthesis folder "Image synthesis": the pages Object, PSF,
// Detector, Energy and Settings, the gauge, the buttons "Color", "3D" and
// "Cancel", and the menu of the settings file. While it is open it changes
// the system's PSF settings; its destruction puts them back and tells the
// editor.
#pragma once

#include "model/system.h"
#include "synthesis/isoplanatic.h"
#include "synthesis/ui/object_page.h"
#include "ui/folders.h"

struct TSynthesisSettings;
class TOGauge;
class TSystemImage;
class TTestDetector;
class TTestLight;
class TTestObjectSettings;
class TTestPSFPage;

class TTestObjectFolder : public TBookMarkFolder, public TImageSynthesis {
 public:
  TTestObjectFolder(TWindow* parent, TSystemImage* document);
  ~TTestObjectFolder() override;

  void SetupWindow() override;
  // The document changed: the pages show it again and nothing is computed.
  void SystemChanged();
  int TransferFromControls() override;
  int TransferToControls() override;
  double Brightness(int, double, double) override { return 0.0; }
  // The image brought up to date as "Color" does, without showing it.
  int ComputeWithScanning();
  // A computation holds the gauge's abort check.
  bool Running() const;

  void CmColor();
  void Cm3D();
  void CmCancel() override;
  void CmRead();
  void CmSave();
  void CmSaveAs();
  // The settings file: file read into every page (empty: the user chooses
  // one); 1 when it was read and applied. The name read becomes
  // SettingsFileName.
  int ReadSettings(const STRING& file);
  // Every page's values into file (empty: SettingsFileName, asked for when
  // that is empty too); 1 when written.
  int WriteSettings(const STRING& file);
  // Asks for a name and writes the settings there; 0 when cancelled.
  int SaveSettingsAs();
  // The pages' values into settings (the detectors and the energy page
  // read their controls first), and settings applied to the pages.
  void StoreSettings(TSynthesisSettings& settings);
  void ApplySettings(const TSynthesisSettings& settings);
  // Every page back to its first choices.
  void CmDefault();
  void CmHelp();
  // A picture changed its colour scale: the settings page shows it.
  LRESULT EvColorScale(WPARAM scale, LPARAM);
  // A picture was built: the energy zone drawn into the image's picture.
  LRESULT EvPictureBuilt(WPARAM, LPARAM);

  TTestObjectParent* ObjectPage() const { return objectPage_; }
  TTestPSFPage* PsfPage() const { return psfPage_; }
  TTestObjectSettings* Settings() const { return settingsPage_; }
  TTestLight* Energy() const { return energyPage_; }
  TTestDetector* DetectorPage() const { return detectorPage_; }
  TOGauge* Gauge() const { return gauge_; }
  TSystemImage* Document() const { return document_; }
  // The system's lines and monochrome flag as they were at opening.
  const Mem<TSpectralInfo>& SavedSpectrum() const { return savedSpectrum_; }
  int SavedMonochrome() const { return savedMonochrome_; }

 private:
  void EvDestroy();
  // Steps shared by "Color" and "3D": refused while a computation runs,
  // else the pages read and shown again.
  bool PrepareRun();
  // The image computed, the scanner prepared first; with the real method
  // the folder shows its progress area meanwhile.
  int ComputeImage();
  // The open or save chooser of settings files; empty when cancelled.
  STRING ChooseSettingsFile(int mode);

  TSystemImage* document_;
  TTestObjectParent* objectPage_;
  TTestPSFPage* psfPage_;
  TTestDetector* detectorPage_;
  TTestLight* energyPage_;
  TTestObjectSettings* settingsPage_;
  TOGauge* gauge_;
  Mem<TSpectralInfo> savedSpectrum_;
  int savedMonochrome_;

  DECLARE_RESPONSE_TABLE(TTestObjectFolder);
};
