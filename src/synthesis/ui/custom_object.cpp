#include "synthesis/ui/custom_object.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "editor/dialog_utilities.h"
#include "graphics/dib.h"
#include "platform/user/dlgitem.h"
#include "platform/user/msgbox.h"
#include "synthesis/color.h"
#include "synthesis/color_picture.h"
#include "synthesis/state.h"
#include "synthesis/ui/custom_views.h"
#include "synthesis/ui/object_page.h"
#include "ui/file_chooser.h"

namespace {

enum { IDC_OBJECT = 10330, IDC_OBJECT_NAME = 10420, IDC_BACKGROUND = 10331, IDC_BACKGROUND_NAME = 10332 };

// The place of the next window beside the folder.
POINT NextWindowPlace() {
  RECT owner{0, 0, 0, 0};
  if (TheTestImage->Owner) ::GetWindowRect(TheTestImage->Owner->GetHandle(), &owner);
  return TheTestImage->NextWindowPlace(owner, GetSystemMetrics(SM_CYCAPTION));
}

}  // namespace

void SetWindowTextFormat(HWND window, const char* value, const char* format) {
  const int n = std::max(std::snprintf(nullptr, 0, format, value), 0);
  std::string text(std::size_t(n), '\0');
  std::snprintf(text.data(), text.size() + 1, format, value);
  ::SetWindowText(window, text.c_str());
  ::UpdateWindow(window);
}

DEFINE_RESPONSE_TABLE1(TCustomObject, TColorDlg)
  EV_COMMAND(IDC_OBJECT, CmObject),
  EV_COMMAND(IDC_BACKGROUND, CmBackground),
END_RESPONSE_TABLE;

TCustomObject::TCustomObject(TWindow* parent) : TColorDlg(parent, "TestCustomObject"), TCustomBitmap(parent) {}

TCustomObject::~TCustomObject() { CloseViews(); }

void TCustomObject::SetupWindow() {
  TColorDlg::SetupWindow();
  SetChildrenFont(GetHandle());
}

STRING TCustomObject::Choose() {
  TFileName chooser(this, "Test Image (*.bmp)|*.bmp|All files (*.*)|*.*|", 0);
  return chooser.Execute();
}

void TCustomObject::DeleteObjectView() {
  if (BackgroundView) BackgroundView->SetCompanion(nullptr);
  delete ObjectView;
  ObjectView = nullptr;
}

void TCustomObject::DeleteBackgroundView() {
  DeleteObjectView();
  delete BackgroundView;
  BackgroundView = nullptr;
  HasFrame = false;
}

void TCustomObject::CmBackground() {
  BackgroundFile = Choose();
  Background.reset();
  DeleteBackgroundView();
  LoadBackground();
  LoadObject();
  ShowViews();
}

void TCustomObject::CmObject() {
  ObjectFile = Choose();
  ObjectPicture.reset();
  DeleteObjectView();
  LoadBackground();
  LoadObject();
  ShowViews();
  Compute();
}

void TCustomObject::ShowName(int id, const STRING& name) {
  SetWindowTextFormat(GetDlgItem(id), name.empty() ? "---" : name.c_str(), "%s");
}

void TCustomObject::EnableViewButtons() {
  if (auto* page = dynamic_cast<TTestObjectParent*>(GetParentO())) page->EnableViewButtons(true);
}

bool TCustomObject::LoadBackground() {
  const bool loaded = TCustomBitmap::LoadBackground();
  ShowName(IDC_BACKGROUND_NAME, BackgroundFile);
  EnableViewButtons();
  return loaded;
}

bool TCustomObject::LoadObject() {
  const bool loaded = TCustomBitmap::LoadObject();
  ShowName(IDC_OBJECT_NAME, ObjectFile);
  EnableViewButtons();
  return loaded;
}

void TCustomObject::ShowViews() {
  int w = 0, h = 0;
  ViewSize(w, h);
  const POINT at = NextWindowPlace();
  SizeX = w;
  SizeY = h;
  const STRING title = "Image: " + Name;
  DeleteBackgroundView();
  BackgroundView = new TGumGraph(this, int(at.x), int(at.y), w, h,
                                 WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE | gwClientSize | gwStretch);
  BackgroundView->SetCaption(title.c_str());
  BackgroundView->Create();
  const int n = TheTestImage->ImageSize;
  if (Background) {
    const int x0 = std::max(0, (n - Background->Width()) / 2), y0 = std::max(0, (n - Background->Height()) / 2);
    Background->DrawTo(*BackgroundView->GetDCs().image, x0, y0);
    BackgroundView->ShowImage();
  }
  ResetSelection();
  if (!ObjectPicture) return;
  const RECT f = BackgroundView->GetSelection();
  const int ow = std::min(ObjectPicture->Width(), w), oh = std::min(ObjectPicture->Height(), h);
  POINT place{std::max(0, int((f.left + f.right) / 2 - ow / 2)), std::max(0, int((f.top + f.bottom) / 2 - oh / 2))};
  ::ClientToScreen(BackgroundView->GetHandle(), &place);
  ObjectView = new TObjectGraph(BackgroundView, this, int(place.x), int(place.y), ow, oh,
                                WS_POPUP | WS_VISIBLE | gwClientSize | gwStretch);
  ObjectView->Create();
  BackgroundView->SetCompanion(ObjectView);
  ObjectPlace = ObjectView->PlaceInBackground();
}

void TCustomObject::ResetSelection() {
  if (!BackgroundView) return;
  const RECT old = BackgroundView->GetSelection();
  BackgroundView->EnableSelection(false);
  Frame = ResetSelectionFrame(&old, TheTestImage->ImageSize, TheTestImage->Real, SizeX, SizeY);
  HasFrame = true;
  BackgroundView->SetSelectionRect(int(Frame.left), int(Frame.top), int(Frame.right), int(Frame.bottom));
  BackgroundView->EnableSelection(true);
}

void TCustomObject::CloseViews() {
  DeleteBackgroundView();
  Background.reset();
  ObjectPicture.reset();
  BackgroundFile.clear();
  ObjectFile.clear();
}

int TCustomObject::Compute() {
  if (State == 1) return 1;
  if (BackgroundView) {
    const RECT r = BackgroundView->GetSelection();
    Frame = RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                 std::max(r.top, r.bottom)};
    HasFrame = true;
  }
  if (ObjectView) ObjectPlace = ObjectView->PlaceInBackground();
  return TCustomBitmap::Compute();
}

void TCustomObject::ShowColorMap() {
  TWindow* owner = TheTestImage->Owner;
  if (Planes.rows == 0) {
    MessageBeep(MB_OK);
    MessageBox(owner ? owner->GetHandle() : nullptr, "Not enougn information!", "Warning", MB_OK | MB_ICONINFORMATION);
    return;
  }
  TColorImage* image = TheTestImage->ColorImage;
  if (!image || !owner) return;
  const POINT at = NextWindowPlace();
  int w = SizeX, h = SizeY;
  if (std::max(w, h) < 256) {
    const double scale = 256.0 / std::max({w, h, 1});
    w = int(w * scale), h = int(h * scale);
  }
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  image->Clear();
  float lo = 1e20f, hi = -1e20f;
  for (int k = 0; k < Planes.rows; ++k) {
    image->AddPlane(Planes.data[k]);
    lo = std::min(lo, Planes.data[k].Wavelength);
    hi = std::max(hi, Planes.data[k].Wavelength);
  }
  image->SetSpectralRange(lo, hi, 0.001f, float(TheTestImage->PixelSize));
  image->SetLogScale(0);
  image->ComputeColors(TheTestImage->ColorScale);
  TColorPicture* picture = image->OpenPicture(owner, int(at.x), int(at.y), w, h, 0x90CEC000, 0);
  if (picture) {
    TheTestImage->LastPicture = picture;
    picture->UpdateCaption("Image: " + Name);
  }
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
}
