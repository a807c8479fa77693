#include "synthesis/ui/object_pages.h"

#include "editor/dialog_utilities.h"
#include "platform/user/dlgitem.h"
#include "platform/user/msgbox.h"
#include "synthesis/ui/object_page.h"
#include "ui/bound_fields.h"

namespace {

// IDC_STROKES and IDC_RAYS are both 12000; they belong to different dialog resources, so lookups
// within one page do not clash.
enum {
  IDC_STROKES = 12000, IDC_GROUPS = 12050, IDC_STROKES_MIN = 12060, IDC_STROKES_MAX = 12055,
  IDC_FIELD = 10295, IDC_FIELD_UNITS = 2001, IDC_RAYS = 12000, IDC_SCALE = 12001
};

}  // namespace

TObjectPageDlg::TObjectPageDlg(TWindow* parent, const char* resource)
    : TColorDlg(parent, resource), Fields(std::make_unique<TMultiEdit>(this)) {}

// Defined here because the header only forward-declares TMultiEdit, and unique_ptr needs the
// complete type to delete it.
TObjectPageDlg::~TObjectPageDlg() = default;

void TObjectPageDlg::SetupWindow() {
  TColorDlg::SetupWindow();
  Fields->SetColors(RGB(0, 0, 192), RGB(0, 0, 0));
  SetChildrenFont(GetHandle());
}

// Radial mira.

TRadialMiraDlg::TRadialMiraDlg(TWindow* parent) : TObjectPageDlg(parent, "TestRadialMira"), TRadialMira(parent) {
  Fields->AddField(IDC_STROKES, &StrokeCount, 'i', "%d");
}

void TRadialMiraDlg::SetupWindow() {
  TObjectPageDlg::SetupWindow();
  TransferToControls();
}

int TRadialMiraDlg::TransferFromControls() {
  Fields->TransferFromControls();
  // Kept to detect a correction by the computing half: the field is rewritten only when the count
  // no longer equals what was typed.
  const int typed = StrokeCount;
  TRadialMira::TransferFromControls();
  if (StrokeCount != typed) Fields->TransferToControls();
  return 1;
}

int TRadialMiraDlg::TransferToControls() {
  Fields->TransferToControls();
  return 1;
}

// Square mira.

TSquareMiraDlg::TSquareMiraDlg(TWindow* parent) : TObjectPageDlg(parent, "TestSquareMira"), TSquareMira(parent) {
  Fields->AddField(IDC_GROUPS, &GroupsInRow, 'i', "%d");
  Fields->AddField(IDC_STROKES_MIN, &StrokesMin, 'i', "%d");
  Fields->AddField(IDC_STROKES_MAX, &StrokesMax, 'i', "%d");
}

void TSquareMiraDlg::SetupWindow() {
  TObjectPageDlg::SetupWindow();
  // Assigned at window set-up, so anything stored in these members earlier is overwritten.
  GroupsInRow = 1;
  StrokesMin = 10;
  StrokesMax = 10;
  TransferToControls();
}

int TSquareMiraDlg::TransferFromControls() {
  Fields->TransferFromControls();
  return TSquareMira::TransferFromControls();
}

int TSquareMiraDlg::TransferToControls() {
  Fields->TransferToControls();
  return 1;
}

// Disk.

TDiffractionPointDlg::TDiffractionPointDlg(TTestObjectParent* parent, ObjectPageData* page, TImageSynthesis* folder)
    : TObjectPageDlg(parent, "TestDiffractionPoint"), TDiffractionPoint(parent, page, folder), objectPage_(parent) {
  Fields->AddField(IDC_FIELD, &page->PointField, 'd', "%g");
}

void TDiffractionPointDlg::SetupWindow() {
  TObjectPageDlg::SetupWindow();
  Setup();
}

void TDiffractionPointDlg::ReadField() { Fields->TransferFromControls(); }

int TDiffractionPointDlg::TransferFromControls() {
  ReadField();
  return TDiffractionPoint::TransferFromControls();
}

int TDiffractionPointDlg::TransferToControls() {
  TDiffractionPoint::TransferToControls();
  // ShowFields writes just the parent's own fields. Calling UpdateFromSystem here would recurse
  // without end, since it calls this method for Disk.
  objectPage_->ShowFields();
  Fields->TransferToControls();
  return 1;
}

void TDiffractionPointDlg::ShowUnits(int units) {
  static const char* const labels[3] = {"(m)", "(min)", "(deg)"};
  // The index is that of the shared Units; a value outside 0..2 leaves the label as it was.
  if (units >= 0 && units < 3) SetDlgItemText(GetHandle(), IDC_FIELD_UNITS, labels[units]);
}

// First surface as source.

T1stSurfaceDlg::T1stSurfaceDlg(TWindow* parent, TOpticalSystem* system)
    : TObjectPageDlg(parent, "Test1stSurface"), T1stSurface(parent, system) {
  Fields->AddField(IDC_RAYS, &RayCount, 'i', "%d");
  Fields->AddField(IDC_SCALE, &ScaleFactor, 'd', "%g");
}

void T1stSurfaceDlg::SetupWindow() {
  TObjectPageDlg::SetupWindow();
  TransferToControls();
}

int T1stSurfaceDlg::TransferFromControls() {
  Fields->TransferFromControls();
  return T1stSurface::TransferFromControls();
}

int T1stSurfaceDlg::TransferToControls() {
  Fields->TransferToControls();
  return 1;
}

// The empty light-source entry.

TEmptyObjectDlg::TEmptyObjectDlg(TWindow* parent) : TColorDlg(parent, "TestEmptyObject"), TTestObject(parent) {
  Name = "Light source";
}

// The object page's plot commands skip this call for the light-source entry and go straight to the
// views, so one click beeps once.
int TEmptyObjectDlg::Compute() {
  MessageBeep(MB_OK);
  return 0;
}

void TEmptyObjectDlg::ShowColorMap() { MessageBeep(MB_OK); }

void TEmptyObjectDlg::Show3DPlot() { MessageBeep(MB_OK); }
