/*
 * Hosts the image-synthesis pages and turns their controls into one image, shown as a colour map
 * or a 3D plot. A command first reads every input page and shows the accepted values again, then
 * simulates the scanning and computes. A State of 0 on the PSF, the current object or the detector
 * marks the folder's image as outdated, and the folder hands that on to the energy page. The pages
 * share TheTestImage, which lives from the constructor to EvDestroy, so whatever uses it has to
 * run between the two. Settings pass through one TSynthesisSettings record, filled by
 * StoreSettings and spread over the pages by ApplySettings.
 */
#include "synthesis/ui/folder.h"

#include "core/progress.h"
#include "core/winutil.h"
#include "editor/dialog_utilities.h"
#include "editor/optical_editor.h"
#include "model/document.h"
#include "platform/controls/button.h"
#include "platform/controls/combobox.h"
#include "platform/user/dlgitem.h"
#include "platform/user/help.h"
#include "platform/user/msgbox.h"
#include "synthesis/color.h"
#include "synthesis/color_picture.h"
#include "synthesis/custom.h"
#include "synthesis/imagefile.h"
#include "synthesis/objects.h"
#include "synthesis/settings.h"
#include "synthesis/settings_file.h"
#include "synthesis/state.h"
#include "synthesis/ui/detector_page.h"
#include "synthesis/ui/energy_page.h"
#include "synthesis/ui/progress_area.h"
#include "synthesis/ui/psf_page.h"
#include "synthesis/ui/scanner_page.h"
#include "synthesis/ui/settings_page.h"
#include "synthesis/ui/settings_store.h"
#include "ui/file_chooser.h"
#include "ui/gauge.h"

namespace {

enum {
  IDC_TABBAR = 10220, IDC_GAUGE = 11799, IDC_COLOR = 12085, IDC_3D = 12080, CM_READ = 101, CM_SAVE = 102,
  CM_DEFAULT = 103, CM_SAVEAS = 12210, CM_HELP = 10075, WM_COLORSCALE = 2024, WM_PICTUREBUILT = 2025
};
// The lists and buttons of other pages that "Default" sets.
enum {
  // These ids belong to other windows, so equal numbers do not clash: 101 is the quality list on
  // the settings page and CM_READ on the folder. They have to match the ids in those pages'
  // dialogs.
  IDC_QUALITY = 101, IDC_SCALE = 10240, IDC_SPECTRUM = 10405, IDC_TYPE = 10465, IDC_UNITS_M = 10241,
  IDC_UNITS_MIN = 10242, IDC_UNITS_DEG = 10243, IDC_OBJECTSPACE = 10244, IDC_IMAGESPACE = 10245, IDC_BEAMS = 12130
};

// The radio id of a group checked and clicked, as a user would. A page
// without that control hears nothing: a notification without its control
// would travel as a command.
void ClickRadio(HWND page, int first, int last, int id) {
  HWND radio = ::GetDlgItem(page, id);
  if (!radio) return;
  // Checking a radio button this way sends no click, so the page's handler is called by the
  // message below.
  CheckRadioButton(page, first, last, id);
  ::SendMessage(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(radio));
}

// Setting a combo box's selection by message raises no CBN_SELCHANGE, so it is sent by hand. The
// page's handler has finished when this returns, and callers rely on that when they set values
// afterwards.
void ChooseEntry(HWND page, int id, int index) {
  HWND list = ::GetDlgItem(page, id);
  if (!list) return;
  ::SendMessage(list, CB_SETCURSEL, WPARAM(index), 0);
  ::SendMessage(page, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(list));
}

// The index selected in list id of page; 0 without a selection.
int Selected(HWND page, int id) {
  // A list without a selection answers CB_ERR, which is -1; a missing list also ends up as 0.
  const LRESULT k = ::SendMessage(::GetDlgItem(page, id), CB_GETCURSEL, 0, 0);
  return k < 0 ? 0 : int(k);
}

const char SettingsFilter[] = "Settings(*.tti)|*.tti|All files (*.*)|*.*|";

// The folder's gauge: while the real method runs, red for the field PSFs and
// blue once the image's time line shows; other loops keep their colour.
class TSynthesisGauge : public TOGauge {
 public:
  TSynthesisGauge(TWindow* folder, int id) : TOGauge(folder, id, "") {}
  void SetStageText(const char* text) override {
    if (BlueOnText) SetColor(TColor(0, 0, 192));
    TOGauge::SetStageText(text);
  }
  // True only while ComputeImage runs the real method.
  bool BlueOnText = false;
};

}  // namespace

DEFINE_RESPONSE_TABLE1(TTestObjectFolder, TBookMarkFolder)
  EV_COMMAND(IDC_COLOR, CmColor),
  EV_COMMAND(IDC_3D, Cm3D),
  EV_COMMAND(IDCANCEL, CmCancel),
  EV_COMMAND(CM_READ, CmRead),
  EV_COMMAND(CM_SAVE, CmSave),
  EV_COMMAND(CM_SAVEAS, CmSaveAs),
  EV_COMMAND(CM_DEFAULT, CmDefault),
  EV_COMMAND(CM_HELP, CmHelp),
  EV_MESSAGE(WM_COLORSCALE, EvColorScale),
  EV_MESSAGE(WM_PICTUREBUILT, EvPictureBuilt),
  EV_WM_DESTROY,
END_RESPONSE_TABLE;

TTestObjectFolder::TTestObjectFolder(TWindow* parent, TSystemImage* document)
    : TBookMarkFolder(parent, "TestFolder", IDC_TABBAR, 1), TImageSynthesis(parent, document),
      document_(document) {
  if (!TheTestImage) TheTestImage = new TTestImage();
  TheTestImage->SetupFromSystem(*document);
  // Kept here, before the pages exist, for EvDestroy to put back.
  savedSpectrum_ = document->Info.Spectrum;
  savedMonochrome_ = document->Info.MonochromeSystem;
  objectPage_ = new TTestObjectParent(this);
  AddPage(objectPage_, " Object ");
  psfPage_ = new TTestPSFPage(this, document);
  AddPage(psfPage_, " PSF ");
  // The folder is passed twice: as the tab folder that holds the page and as the synthesis it
  // works for.
  detectorPage_ = new TTestDetector(this, this);
  AddPage(detectorPage_, " Detector ");
  // The page enters itself in EnergyPage and takes itself out when it is destroyed. Code that may
  // run late therefore tests EnergyPage, while energyPage_ only gives the typed access.
  energyPage_ = new TTestLight(this);
  AddPage(energyPage_, " Energy ");
  settingsPage_ = new TTestObjectSettings(this);
  AddPage(settingsPage_, " Settings ");
  Name = "Total";
  gauge_ = new TSynthesisGauge(this, IDC_GAUGE);
  ImageGauge = gauge_;
}

TTestObjectFolder::~TTestObjectFolder() {
  // Also covers a folder whose window was never created and so never got to EvDestroy.
  if (TestObjectFolder == this) TestObjectFolder = nullptr;
}

// Puts the system's PSF settings back, removes the work files and the shared
// state, and gives the editor its PSF and MTF command again, while the
// document and the editor still live; then the pages go.
void TTestObjectFolder::EvDestroy() {
  TOpticalSystemInformation& info = document_->Info;
  if (TheTestImage) {
    info.Nd = TheTestImage->SavedNd;
    info.Discrete = TheTestImage->PsfStep;
    info.Difrac = TheTestImage->SavedDifrac;
  }
  info.Spectrum = savedSpectrum_;
  info.MonochromeSystem = savedMonochrome_;
  // Has to follow the restored values, as it prepares the system from them. The qualified name
  // calls the base version even if the document's class overrides it.
  document_->TOpticalSystem::Prepare(info.LambdaW, 1, 0);
  WorkFiles.DeleteWorkFiles();
  delete TheTestImage;
  // Message handlers test this pointer, and the next folder's constructor makes a new record only
  // when it is null.
  TheTestImage = nullptr;
  // Left alone if another gauge has been installed since.
  if (ImageGauge == gauge_) ImageGauge = nullptr;
  if (TestObjectFolder == this) TestObjectFolder = nullptr;
  if (auto* editor = dynamic_cast<TOpticalEditor*>(TBookMarkFolder::Parent)) editor->FolderClosed(10145, 10130);
  // Last, because the pages go with it and the steps above still need the shared objects.
  TBookMarkFolder::EvDestroy();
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
  SettingsFileName = SettingsFileNameFor(System->Name);
  // The name set just above stays in force even if nothing can be read, so a later save goes to
  // the file named after the system.
  CurrentSettingsStore().Read(*this, SettingsFileName);
  // Comes after reading the settings, so the system's own distance wins. A finite object with
  // surface 1 at x = 500 gives 0.5; an object at infinity gives 1000.
  TheTestImage->Distance = System->Info.ObjectFinite ? 0.001 * System->GetSurfacePosition(1, 0, 0).x : 1000.0;
  objectPage_->UpdateFromSystem();
  objectPage_->ApplyControls();
  TransferToControls();
  SetChildrenFont(GetHandle());
}

// Only marks the results as outdated; computing waits for the next command. The energy page learns
// of it in the next TransferFromControls, which finds State at 0.
void TTestObjectFolder::SystemChanged() {
  if (Psf) Psf->State = 0;
  State = 0;
  objectPage_->UpdateFromSystem();
  if (Psf) Psf->TransferToControls();
}

// The pages' State values can only lower the folder's State here; nothing in this method raises it
// to 1. The geometry is updated once all pages are read, because it depends on their values.
int TTestObjectFolder::TransferFromControls() {
  objectPage_->ApplyControls();
  if (Psf) {
    Psf->TransferFromControls();
    if (Psf->State == 0) State = 0;
  }
  if (TTestObject* object = CurrentObject()) {
    object->TransferFromControls();
    if (object->State == 0) State = 0;
  }
  detectorPage_->TransferFromControls();
  if (Detector && Detector->State == 0) State = 0;
  UpdateImageGeometry();
  // A new image needs a new total for the energy page.
  if (State == 0 && EnergyPage) EnergyPage->State = 0;
  return 1;
}

int TTestObjectFolder::TransferToControls() {
  UpdateObjectSize();
  objectPage_->UpdateFromSystem();
  if (Psf) Psf->TransferToControls();
  detectorPage_->TransferToControls();
  return 1;
}

// Messages are still handled during a computation, which is how CmCancel can stop it. Commands
// that would start another one therefore have to ask here first.
bool TTestObjectFolder::Running() const { return gauge_->AbortLevels() > 0; }

bool TTestObjectFolder::PrepareRun() {
  if (Running()) {
    MessageBeep(0);
    return false;
  }
  // Read, then written back, so the pages show the values the run will really use, with sizes
  // derived from them.
  TransferFromControls();
  TransferToControls();
  return true;
}

int TTestObjectFolder::ComputeWithScanning() {
  if (!PrepareRun()) return 0;
  PsfProgress = 0;
  return ComputeImage();
}

int TTestObjectFolder::ComputeImage() {
  // Runs before Compute in both modes, so the scanner's result is ready for the image.
  detectorPage_->Folder->ScannerPage->SimulateScanning();
  if (TheTestImage->Real != 1) return Compute();
  TProgressArea area(GetHandle(), gauge_, TColor(128, 0, 0), TProgressArea::ShadeBottom);
  // The cast holds because the constructor is the only place that makes gauge_, and it makes a
  // TSynthesisGauge.
  auto& gauge = static_cast<TSynthesisGauge&>(*gauge_);
  gauge.BlueOnText = true;
  const int done = Compute();
  // Switched off again so that stage texts of other loops leave the gauge's colour alone.
  gauge.BlueOnText = false;
  return done;
}

void TTestObjectFolder::CmColor() {
  if (!ComputeWithScanning()) return;
  ShowColorMap();
  // After the map, because Recalculate rebuilds the last picture, and without one it would clear
  // the page's box for showing the zone.
  if (energyPage_ && EnergyPage) energyPage_->Recalculate();
}

void TTestObjectFolder::Cm3D() {
  if (PrepareRun() && ComputeImage()) Show3DPlot();
}

// One button with two meanings: during a computation it stops the run and leaves the folder open;
// otherwise it saves the settings and closes.
void TTestObjectFolder::CmCancel() {
  if (Running()) {
    gauge_->EndAbortCheck(true);
    gauge_->SetValue(0);
    MessageBox(GetHandle(), "Process is canceled by user!", "Warning", MB_OK | MB_ICONINFORMATION);
    return;
  }
  TheTestImage->ColorScale = 17;
  // Set before Clear, so that the flag is in force while the image is cleared.
  TheTestImage->ColorImage->DeleteFiles = 1;
  TheTestImage->ColorImage->Clear();
  // Has to come before closing: StoreSettings reads the pages' lists and TheTestImage, and both
  // are gone after EvDestroy.
  CurrentSettingsStore().Write(*this, STRING());
  WorkFiles.DeleteWorkFiles();
  CloseWindow(IDCANCEL);
}

void TTestObjectFolder::CmRead() { CurrentSettingsStore().Read(*this, STRING()); }

void TTestObjectFolder::CmSave() { CurrentSettingsStore().Write(*this, STRING()); }

void TTestObjectFolder::CmSaveAs() { CurrentSettingsStore().WriteAs(*this); }

// Lists and radio buttons are set first, through the pages' own handlers, and the object values
// after them, so that no handler overwrites a default. Nothing is set directly on the detector and
// energy pages, and no file is written.
void TTestObjectFolder::CmDefault() {
  settingsPage_->Choose(IDC_QUALITY, 1);
  HWND object = objectPage_->GetHandle();
  ClickRadio(object, IDC_OBJECTSPACE, IDC_IMAGESPACE, IDC_OBJECTSPACE);
  ClickRadio(object, IDC_UNITS_M, IDC_UNITS_DEG, IDC_UNITS_MIN);
  settingsPage_->Choose(IDC_SCALE, 0);
  settingsPage_->Choose(IDC_SPECTRUM, 0);
  ChooseEntry(object, IDC_TYPE, 1);
  // The disk's default below uses the pixel and object sizes, so the choices made above must be
  // applied first.
  objectPage_->ApplyControls();
  // One pixel scaled from Size to ObjectSize: a pixel of 0.001 with ObjectSize 10 and Size 5 gives
  // 0.002. With Size 0 the ratio does not exist and the disk keeps its value.
  if (auto* disk = dynamic_cast<TDiffractionPoint*>(Objects[0]))
    if (TheTestImage->Size != 0)
      disk->PointSizeValue = TheTestImage->PixelSize * TheTestImage->ObjectSize / TheTestImage->Size;
  if (auto* radial = dynamic_cast<TRadialMira*>(Objects[1])) radial->StrokeCount = 20;
  if (auto* square = dynamic_cast<TSquareMira*>(Objects[2])) {
    square->GroupsInRow = 1;
    // Equal limits give the same number of strokes, 10, at both ends.
    square->StrokesMin = square->StrokesMax = 10;
  }
  if (auto* custom = dynamic_cast<TCustomBitmap*>(Objects[3])) custom->BackgroundFile = custom->ObjectFile = STRING();
  if (auto* surface = dynamic_cast<T1stSurface*>(Objects[4])) surface->RayCount = 100000;
  for (TTestObject* test : Objects)
    if (test) test->TransferToControls();
  ChooseEntry(psfPage_->GetHandle(), IDC_BEAMS, 0);
}

// Mode 0 is used for reading and 1 for saving. Callers take an empty result as no choice and stop.
STRING TTestObjectFolder::ChooseSettingsFile(int mode) {
  TFileName chooser(this, SettingsFilter, mode);
  chooser.SetInitialDir(GetFileDirectory(System->Name));
  chooser.SetDefaultExt("tti");
  return chooser.Execute();
}

// An empty name asks the user, unlike in WriteSettings, where it means the current file. Returns 0
// when no file is chosen or reading fails; nothing is applied then.
int TTestObjectFolder::ReadSettings(const STRING& file) {
  const STRING name = file.empty() ? ChooseSettingsFile(0) : file;
  if (name.empty()) return 0;
  SettingsFileName = name;
  TSynthesisSettings s;
  // Read from the pages' values: a section the file lacks keeps them.
  StoreSettings(s);
  // Facts about the present system that the reader takes into account for the file's values.
  const SettingsFit fit{System->HasRasterSurfaces() ? 1 : 0, System->Info.ImageFinite, System->Info.ObjectFinite};
  if (!ReadSettingsFile(name, s, fit)) return 0;
  ApplySettings(s);
  return 1;
}

int TTestObjectFolder::WriteSettings(const STRING& file) {
  // A name given here also becomes the target of later saves without a name.
  if (!file.empty()) SettingsFileName = file;
  // The two methods call each other, but only once: SaveSettingsAs comes back with a name that is
  // not empty, or gives up with 0.
  if (SettingsFileName.empty()) return SaveSettingsAs();
  TSynthesisSettings s;
  StoreSettings(s);
  return WriteSettingsFile(SettingsFileName, s);
}

int TTestObjectFolder::SaveSettingsAs() {
  const STRING name = ChooseSettingsFile(1);
  if (name.empty()) return 0;
  SettingsFileName = name;
  return WriteSettings(name);
}

// List choices are read from the controls, sizes and units from the shared record, the rest from
// the objects. An object that is missing or of another type leaves its fields in s untouched.
void TTestObjectFolder::StoreSettings(TSynthesisSettings& s) {
  const TTestImage& shared = *TheTestImage;
  HWND settings = settingsPage_->GetHandle();
  s.MatrixSizeList = Selected(settings, IDC_QUALITY);
  s.ObjectSpaceCheck = shared.ObjectSpace ? 1 : 0;
  s.UnitBtn = shared.Units;
  s.ColorScaleList = Selected(settings, IDC_SCALE);
  s.SpectrumModeList = Selected(settings, IDC_SPECTRUM);
  s.TypeList = objectPage_->GetTypeIndex();
  s.ObjectSize = shared.ObjectSize;
  s.Distance = shared.Distance;
  if (auto* disk = dynamic_cast<TDiffractionPoint*>(Objects[0])) s.DiameterInUnit = disk->PointSizeValue;
  s.Field = Page.PointField;
  if (auto* radial = dynamic_cast<TRadialMira*>(Objects[1])) s.NStrokes = radial->StrokeCount;
  if (auto* square = dynamic_cast<TSquareMira*>(Objects[2]))
    s.NGroup = square->GroupsInRow, s.NStrokesMin = square->StrokesMin, s.NStrokesMax = square->StrokesMax;
  if (auto* custom = dynamic_cast<TCustomBitmap*>(Objects[3]))
    s.FileFon = custom->BackgroundFile, s.FileObject = custom->ObjectFile;
  if (auto* surface = dynamic_cast<T1stSurface*>(Objects[4])) s.Nrays = surface->RayCount;
  s.BeamList = Selected(psfPage_->GetHandle(), IDC_BEAMS);
  detectorPage_->StoreSettings(s);
  s.HasEnergy = EnergyPage != nullptr;
  if (s.HasEnergy) {
    // Brings in numbers typed but not yet transferred. It also sets ShowZone to 0 when there is no
    // picture.
    energyPage_->TransferFromControls();
    const TEnergyZone& zone = energyPage_->Zone;
    s.TypeZone = zone.Shape, s.SizeRectX = zone.Width, s.SizeRectY = zone.Height;
    s.PozitionX = zone.X, s.PozitionY = zone.Y, s.Smoothing = zone.Smoothing;
    s.ShowZone = energyPage_->ShowZone;
  }
}

// The order matters. Units and lists go first, because the pages' handlers run at once and may
// reset dependent values; the stored numbers follow, then the controls are refreshed. ReadSettings
// calls this only after a file was read in full.
void TTestObjectFolder::ApplySettings(const TSynthesisSettings& s) {
  TTestImage& shared = *TheTestImage;
  shared.Units = s.UnitBtn;
  shared.ObjectSpace = s.ObjectSpaceCheck;
  settingsPage_->Choose(IDC_QUALITY, s.MatrixSizeList);
  settingsPage_->Choose(IDC_SCALE, s.ColorScaleList);
  settingsPage_->Choose(IDC_SPECTRUM, s.SpectrumModeList);
  shared.ObjectSize = s.ObjectSize;
  shared.Distance = s.Distance;
  ChooseEntry(objectPage_->GetHandle(), IDC_TYPE, s.TypeList);
  if (auto* disk = dynamic_cast<TDiffractionPoint*>(Objects[0])) disk->PointSizeValue = s.DiameterInUnit;
  Page.PointField = s.Field;
  if (auto* radial = dynamic_cast<TRadialMira*>(Objects[1])) radial->StrokeCount = s.NStrokes;
  if (auto* square = dynamic_cast<TSquareMira*>(Objects[2]))
    square->GroupsInRow = s.NGroup, square->StrokesMin = s.NStrokesMin, square->StrokesMax = s.NStrokesMax;
  if (auto* custom = dynamic_cast<TCustomBitmap*>(Objects[3]))
    custom->BackgroundFile = s.FileFon, custom->ObjectFile = s.FileObject;
  if (auto* surface = dynamic_cast<T1stSurface*>(Objects[4])) surface->RayCount = s.Nrays;
  for (TTestObject* test : Objects)
    if (test) test->TransferToControls();
  // After the disk's page, which shows its own default in the shared field.
  Page.SizeValue = s.TypeList == 0 ? s.Field : s.ObjectSize;
  // Shows the size field set just above. With Field 5 and ObjectSize 20, type 0 shows 5 and the
  // other types show 20.
  objectPage_->ShowFields();
  ChooseEntry(psfPage_->GetHandle(), IDC_BEAMS, s.BeamList);
  detectorPage_->ApplySettings(s);
  if (EnergyPage) {
    TEnergyZone& zone = energyPage_->Zone;
    zone.Shape = s.TypeZone, zone.Width = s.SizeRectX, zone.Height = s.SizeRectY;
    zone.X = s.PozitionX, zone.Y = s.PozitionY, zone.Smoothing = s.Smoothing;
    energyPage_->ShowZone = s.ShowZone;
    // Shows the restored zone without measuring it; the energy and contrast change only with the
    // next Recalculate.
    energyPage_->TransferToControls();
  }
  // Needs the sizes, units and type set above, so it comes after all the pages.
  UpdateImageGeometry();
  TransferToControls();
}

void TTestObjectFolder::CmHelp() { WinHelp(GetHandle(), HelpFileName.c_str(), HELP_CONTEXT, 65); }

LRESULT TTestObjectFolder::EvColorScale(WPARAM scale, LPARAM) {
  // The test covers a message that arrives after EvDestroy has deleted the record.
  if (TheTestImage) TheTestImage->ColorScale = int(scale);
  if (SettingsPage) settingsPage_->ShowColorScale(int(scale));
  return 1;
}

LRESULT TTestObjectFolder::EvPictureBuilt(WPARAM, LPARAM) {
  const TColorPicture* picture = TheTestImage ? TheTestImage->LastPicture : nullptr;
  // Only a picture with "Total" in its title gets the outline, so other pictures stay unmarked.
  // Whether the zone is wanted at all is decided in DrawZone.
  if (EnergyPage && picture && picture->Title.find("Total") != std::string::npos) energyPage_->DrawZone();
  return 1;
}
