/*
 * Drives the choice of test object, its size, unit, distance and space, and keeps the controls,
 * the folder's Page data, the shared TheTestImage and the optical system in step. ApplyControls
 * carries typed values inward and may move the system's surfaces; UpdateFromSystem carries state
 * outward to the controls. The unit, space and plot commands apply the controls first, so they
 * work on what is typed. Changing the type swaps the visible child page and is refused while a
 * computation runs.
 */
#include "synthesis/ui/object_page.h"

#include <cmath>
#include <cstdio>

#include "core/decimal.h"
#include "editor/optical_editor.h"
#include "model/document.h"
#include "platform/controls/button.h"
#include "platform/controls/combobox.h"
#include "platform/user/dlgitem.h"
#include "platform/user/msgbox.h"
#include "synthesis/color.h"
#include "synthesis/psfpage.h"
#include "synthesis/state.h"
#include "synthesis/ui/custom_object.h"
#include "synthesis/ui/folder.h"
#include "synthesis/ui/object_pages.h"
#include "synthesis/ui/seams.h"
#include "ui/bound_fields.h"
#include "ui/gauge.h"

namespace {

// IDC_M, IDC_MIN and IDC_DEG must stay consecutive, because the unit index is added to IDC_M to
// find the radio button: unit 2 gives 10241 + 2 = 10243, degrees. IDC_3D_PLOT and IDC_FOLDER_3D
// share 12080 but sit in different windows, so each is looked up through its own parent.
enum {
  IDC_TYPE = 10465, IDC_SIZE = 10466, IDC_DISTANCE = 10451, IDC_M = 10241, IDC_MIN = 10242, IDC_DEG = 10243,
  IDC_OBJECT_SPACE = 10244, IDC_IMAGE_SPACE = 10245, IDC_COLOR_MAP = 12090, IDC_3D_PLOT = 12080,
  IDC_FOLDER_COLOR = 12085, IDC_FOLDER_3D = 12080
};

// Both are indexes into objects_ and pages_, which share one order with TypeNames and the type
// list; reordering one means reordering all.
constexpr int kLightSource = 5, kCustom = 3;
constexpr const char* TypeNames[6] = {"Disk",           "Radial mira",           "Square mira",
                                      "Custom bitmap", "1st surface as source", "Light source"};

void Warn(HWND owner, const char* text) { MessageBox(owner, text, "Warning", MB_OK | MB_ICONINFORMATION); }

// A "%g" field rounds what it shows: one read back as shown keeps the
// exact value behind it, so applying an untouched page changes nothing.
void KeepWhenUntouched(double& value, double before) {
  // A value of 0.123456789 is shown as 0.123457; when 0.123457 is read back it equals the reparsed
  // text and 0.123456789 is restored. Typing exactly the digits shown therefore counts as no
  // change.
  char text[64];
  std::snprintf(text, sizeof text, "%g", before);
  if (value == core::ReadDecimal(text)) value = before;
}

double Length(const DPOINT3& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }

}  // namespace

DEFINE_RESPONSE_TABLE1(TTestObjectParent, TBookMarkDlg)
  EV_CHILD_NOTIFY(IDC_TYPE, CBN_SELCHANGE, EvTypeSelChange),
  EV_COMMAND(IDC_COLOR_MAP, CmColorMap),
  EV_COMMAND(IDC_3D_PLOT, Cm3DPlot),
  EV_COMMAND(IDC_M, CmUnitsM),
  EV_COMMAND(IDC_MIN, CmUnitsMin),
  EV_COMMAND(IDC_DEG, CmUnitsDeg),
  EV_COMMAND(IDC_OBJECT_SPACE, CmSpace),
  EV_COMMAND(IDC_IMAGE_SPACE, CmSpace),
END_RESPONSE_TABLE;

// The pages are child windows of this one, deleted with it.
TTestObjectParent::TTestObjectParent(TTestObjectFolder* folder)
    : TBookMarkDlg(folder, "TypeTestObject"), folder_(folder), fields_(std::make_unique<TMultiEdit>(this)) {
  // The fields are bound by address, so a transfer from the controls overwrites Page.SizeValue and
  // the shared Distance in place; ApplyControls has to save the old values beforehand.
  fields_->AddField(IDC_SIZE, &folder->Page.SizeValue, 'd', "%g");
  fields_->AddField(IDC_DISTANCE, &TheTestImage->Distance, 'd', "%g");
  TOpticalSystem* system = folder->System;
  disk_ = new TDiffractionPointDlg(this, &folder->Page, folder);
  auto* radial = new TRadialMiraDlg(this);
  auto* square = new TSquareMiraDlg(this);
  auto* custom = new TCustomObject(this);
  auto* surface = new T1stSurfaceDlg(this, system);
  // Each dialog is both a test object and a window, so the same object is stored once per base
  // class; the two pointers need not hold the same address.
  objects_[0] = disk_, pages_[0] = disk_;
  objects_[1] = radial, pages_[1] = radial;
  objects_[2] = square, pages_[2] = square;
  objects_[3] = custom, pages_[3] = custom;
  objects_[4] = surface, pages_[4] = surface;
  SynthesisSeams& slots = SynthesisSlots();
  objects_[kLightSource] = slots.CreateLightSourcePage ? slots.CreateLightSourcePage(this) : nullptr;
  // A null result, or one that is not a window, gives null here and the empty page takes the
  // entry, so pages_ has no null element.
  pages_[kLightSource] = dynamic_cast<TWindow*>(objects_[kLightSource]);
  if (!pages_[kLightSource]) {
    auto* empty = new TEmptyObjectDlg(this);
    objects_[kLightSource] = empty, pages_[kLightSource] = empty;
  }
  for (int k = 0; k < 6; ++k) folder->Objects[k] = objects_[k];
  // The first type shown is Disk (0) for a system with raster surfaces and Radial mira (1)
  // otherwise.
  folder->Page.TypeIndex = system->HasRasterSurfaces() ? 0 : 1;
}

TTestObjectParent::~TTestObjectParent() {
  // The folder only borrows these pointers. This body runs before the base destructor, so they are
  // cleared while the pages still exist.
  for (auto*& object : folder_->Objects) object = nullptr;
}

void TTestObjectParent::SetupWindow() {
  TBookMarkDlg::SetupWindow();
  fields_->SetColors(RGB(0, 0, 192), RGB(0, 0, 0));
  ObjectPageData& page = folder_->Page;
  for (TWindow* w : pages_) w->ShowWindow(SW_HIDE);
  pages_[page.TypeIndex]->ShowWindow(SW_SHOW);
  HWND type = GetDlgItem(IDC_TYPE);
  // With the object at infinity the last two types are not offered. Since they end the array, list
  // positions still equal the indexes of objects_ and pages_.
  const int kinds = folder_->System->Info.ObjectFinite ? 6 : 4;
  for (int k = 0; k < kinds; ++k) ::SendMessage(type, CB_ADDSTRING, 0, LPARAM(TypeNames[k]));
  ::SendMessage(type, CB_SETCURSEL, WPARAM(page.TypeIndex), 0);
  // Must precede UpdateFromSystem, which switches to image space (0) when there are raster
  // surfaces.
  TheTestImage->ObjectSpace = 1;
  UpdateFromSystem();
}

void TTestObjectParent::Enable(int id, bool on) const { ::EnableWindow(GetDlgItem(id), on); }

void TTestObjectParent::ShowFields() { fields_->TransferToControls(); }

bool TTestObjectParent::UpdateFromSystem() {
  if (!GetHandle()) return true;
  TTestImage& shared = *TheTestImage;
  const TOpticalSystem& system = *folder_->System;
  const bool finite = system.Info.ObjectFinite != 0;
  // A finite object fixes the unit to 0 and takes the distance from the system: a position vector
  // of length 250 gives 0.25. MoveObjectSurface multiplies by 1000 to go back.
  if (finite) {
    shared.Units = 0;
    shared.Distance = 0.001 * Length(system.GetSurfacePosition(1, 0, 0));
  }
  Enable(IDC_MIN, !finite);
  Enable(IDC_DEG, !finite);
  // Raster surfaces force image space, so the finiteness of the image, not of the object, now
  // decides the units; this overrides the enabling just above.
  if (system.HasRasterSurfaces()) {
    Enable(IDC_OBJECT_SPACE, false);
    shared.ObjectSpace = 0;
    const bool imageFinite = system.Info.ImageFinite != 0;
    Enable(IDC_MIN, !imageFinite);
    Enable(IDC_DEG, !imageFinite);
    Enable(IDC_M, imageFinite);
  }
  ObjectPageData& page = folder_->Page;
  // Disk goes through its own transfer, which also rewrites this page's fields; the other types
  // show the shared object size.
  if (page.TypeIndex != 0)
    page.SizeValue = shared.ObjectSize;
  else
    disk_->TransferToControls();
  fields_->TransferToControls();
  CheckRadioButton(GetHandle(), IDC_M, IDC_DEG, IDC_M + shared.Units);
  CheckRadioButton(GetHandle(), IDC_OBJECT_SPACE, IDC_IMAGE_SPACE, shared.ObjectSpace ? IDC_OBJECT_SPACE : IDC_IMAGE_SPACE);
  if (GetTypeIndex() == 0) {
    disk_->TransferToControls();
    disk_->ShowUnits(shared.Units);
  }
  return true;
}

void TTestObjectParent::MoveObjectSurface() {
  TOpticalSystem& system = *folder_->System;
  const DPOINT3 p0 = system.GetSurfacePosition(0, 0, 1), p1 = system.GetSurfacePosition(1, 0, 1);
  DPOINT3 d{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
  const double length = Length(d);
  // Coinciding surfaces give no direction, so the x axis is used instead of dividing by zero.
  const DPOINT3 u = length > 0 ? DPOINT3{d.x / length, d.y / length, d.z / length} : DPOINT3{1, 0, 0};
  const double distance = TheTestImage->Distance * 1000;
  // The shift is the wanted vector minus the present one: with d = (0, 0, 200) and Distance 0.3
  // the target is (0, 0, 300), so the surfaces move by (0, 0, 100). All from 1 on move alike,
  // which keeps their mutual spacing.
  system.ShiftSurfaces(1, system.SurfaceCount() - 1,
                       DPOINT3{distance * u.x - d.x, distance * u.y - d.y, distance * u.z - d.z}, 1);
}

bool TTestObjectParent::ApplyControls() {
  if (!GetHandle()) return true;
  TTestImage& shared = *TheTestImage;
  ObjectPageData& page = folder_->Page;
  // Saved before the binder overwrites them. Restoring untouched values first lets the exact
  // comparison below ignore display rounding, which would otherwise move surfaces and add an undo
  // step.
  const double before = shared.Distance, size = page.SizeValue;
  fields_->TransferFromControls();
  KeepWhenUntouched(shared.Distance, before);
  KeepWhenUntouched(page.SizeValue, size);
  const bool finite = folder_->System->Info.ObjectFinite != 0;
  // With the object at infinity a new distance stays in the shared state and the system is not
  // touched.
  const bool moved = finite && shared.Distance != before;
  if (moved) {
    MoveObjectSurface();
    if (folder_->Psf) folder_->Psf->State = 0;
    folder_->State = 0;
    folder_->Document()->SaveUndoStep("Change object distance");
  }
  // The order depends on the type. Disk has its field read before the geometry update and its
  // computing half run after it; the others are transferred before the update, and the page's size
  // is then taken from the shared result.
  if (page.TypeIndex == 0) {
    disk_->ReadField();
    folder_->UpdateImageGeometry();
    // The qualified call bypasses the dialog's override, which would read the field a second time.
    disk_->TDiffractionPoint::TransferFromControls();
  } else if (TTestObject* object = folder_->CurrentObject()) {
    object->TransferFromControls();
    folder_->UpdateImageGeometry();
    page.SizeValue = shared.ObjectSize;
  }
  fields_->TransferToControls();
  if (moved)
    if (auto* editor = dynamic_cast<TOpticalEditor*>(folder_->GetParentO())) editor->CmRefresh();
  return true;
}

int TTestObjectParent::GetTypeIndex() const {
  // Before the window exists the stored index stands in. With nothing selected the list answers
  // -1, which GetCurrentObject turns into null.
  return GetHandle() ? int(::SendMessage(GetDlgItem(IDC_TYPE), CB_GETCURSEL, 0, 0)) : folder_->Page.TypeIndex;
}

TTestObject* TTestObjectParent::GetCurrentObject() const {
  const int index = GetTypeIndex();
  return index >= 0 && index < 6 ? objects_[index] : nullptr;
}

bool TTestObjectParent::LeavePage() {
  ApplyControls();
  // Tested after ApplyControls, so it judges the values just typed; a negative size or NaN fails
  // as well as 0.
  if (TheTestImage->Size > 0) return true;
  Warn(GetHandle(), "Parameter 'Size' can not be 0!");
  return false;
}

bool TTestObjectParent::Running() const { return folder_->Gauge() && folder_->Gauge()->AbortLevels() > 0; }

void TTestObjectParent::EnableViewButtons(bool on) const {
  Enable(IDC_COLOR_MAP, on);
  Enable(IDC_3D_PLOT, on);
  HWND folder = folder_->GetHandle();
  ::EnableWindow(::GetDlgItem(folder, IDC_FOLDER_COLOR), on);
  // A system of fewer than three surfaces has no 3D view at all.
  ::EnableWindow(::GetDlgItem(folder, IDC_FOLDER_3D), on && folder_->System->SurfaceCount() >= 3);
}

void TTestObjectParent::EvTypeSelChange() {
  ObjectPageData& page = folder_->Page;
  HWND type = GetDlgItem(IDC_TYPE);
  // The list already shows the new choice when this notification arrives, so a refusal has to set
  // it back. CB_SETCURSEL sends no CBN_SELCHANGE, hence no recursion.
  if (Running()) {
    MessageBeep(MB_OK);
    ::SendMessage(type, CB_SETCURSEL, WPARAM(page.TypeIndex), 0);
    return;
  }
  const int selected = GetTypeIndex();
  if (selected < 0 || selected > 5) return;
  if (selected != page.TypeIndex) {
    // Page.TypeIndex still names the old page here, so its views are closed and it is hidden
    // before the index changes. State 0 then makes the new object compute again before it is
    // shown.
    if (page.TypeIndex == kCustom) static_cast<TCustomObject*>(objects_[kCustom])->CloseViews();
    pages_[page.TypeIndex]->ShowWindow(SW_HIDE);
    page.TypeIndex = selected;
    pages_[selected]->ShowWindow(SW_SHOW);
    objects_[selected]->State = 0;
    UpdateFromSystem();
  }
  const bool custom = objects_[selected]->Name == "Custom object";
  if (TColorImage* image = TheTestImage->ColorImage) image->SetPowerScale(custom ? 0 : 1);
  EnableViewButtons(!custom);
  UpdateFromSystem();
  // The PSF page is disabled for the light source and enabled for every other type; with no PSF
  // page registered the cast gives null and nothing happens.
  if (auto* psf = dynamic_cast<TBookMarkDlg*>(folder_->Psf)) folder_->EnablePage(psf, selected != kLightSource);
  if (folder_->SettingsPage) folder_->SettingsPage->State = 0;
}

void TTestObjectParent::SetUnits(int units) {
  // Typed text is read while the old unit still holds; only then does the unit change and the size
  // get updated for it.
  ApplyControls();
  TheTestImage->Units = units;
  folder_->UpdateObjectSize();
  UpdateFromSystem();
}

void TTestObjectParent::CmSpace() {
  // Read before anything else, because a refresh through UpdateFromSystem would set the buttons
  // back from ObjectSpace, which still holds the old choice.
  const bool object = IsDlgButtonChecked(GetHandle(), IDC_OBJECT_SPACE) == BST_CHECKED;
  ApplyControls();
  TTestImage& shared = *TheTestImage;
  if (object) {
    shared.ObjectSpace = 1;
    Enable(IDC_M, shared.Distance != 0);
  } else {
    shared.ObjectSpace = 0;
    const bool imageFinite = folder_->System->Info.ImageFinite != 0;
    Enable(IDC_M, imageFinite);
    // Unit 0 is not offered for an image at infinity, so it gives way to minutes.
    if (!imageFinite && shared.Units == 0) SetUnits(1);
  }
  folder_->UpdateObjectSize();
  UpdateFromSystem();
}

void TTestObjectParent::CmColorMap() {
  if (Running()) {
    MessageBeep(MB_OK);
    return;
  }
  ApplyControls();
  if (!(TheTestImage->Size > 0)) {
    Warn(GetHandle(), "Parameter 'Size' can not be 0!");
    return;
  }
  TTestObject* object = GetCurrentObject();
  if (!object) return;
  // An object already computed is shown as it is; the light source is not computed from here.
  if (object->State == 0 && GetTypeIndex() != kLightSource) object->Compute();
  object->ShowColorMap();
}

void TTestObjectParent::Cm3DPlot() {
  if (Running()) {
    MessageBeep(MB_OK);
    return;
  }
  ApplyControls();
  TTestObject* object = GetCurrentObject();
  if (!object) return;
  if (object->State == 0 && folder_->Page.TypeIndex != kLightSource) object->Compute();
  object->Show3DPlot();
}
