#include "synthesis/ui/object_page.h"

#include "platform/controls/combobox.h"
#include "platform/user/dlgitem.h"
#include "platform/user/msgbox.h"
#include "synthesis/objects.h"
#include "synthesis/state.h"
#include "synthesis/ui/folder.h"
#include "ui/bound_fields.h"

namespace {

enum { IDC_TYPE = 10465, IDC_SIZE = 10466, IDC_DISTANCE = 10451 };

constexpr const char* TypeNames[6] = {"Disk",           "Radial mira",           "Square mira",
                                      "Custom bitmap", "1st surface as source", "Light source"};

void Warn(HWND owner, const char* text) { MessageBox(owner, text, "Warning", MB_OK | MB_ICONINFORMATION); }

}  // namespace

TTestObjectParent::TTestObjectParent(TTestObjectFolder* folder)
    : TBookMarkDlg(folder, "TypeTestObject"), folder_(folder) {
  TOpticalSystem* system = folder->System;
  auto point = std::make_unique<TDiffractionPoint>(this, &folder->Page, folder);
  point->Setup();
  objects_[0] = std::move(point);
  objects_[1] = std::make_unique<TRadialMira>(this);
  objects_[2] = std::make_unique<TSquareMira>(this);
  objects_[4] = std::make_unique<T1stSurface>(this, system);
  for (int k = 0; k < 6; ++k) folder->Objects[k] = objects_[k].get();
  folder->Page.TypeIndex = system->HasRasterSurfaces() ? 0 : 1;
}

TTestObjectParent::~TTestObjectParent() {
  for (auto*& object : folder_->Objects) object = nullptr;
}

void TTestObjectParent::SetupWindow() {
  TBookMarkDlg::SetupWindow();
  HWND type = ::GetDlgItem(GetHandle(), IDC_TYPE);
  for (const char* name : TypeNames) ::SendMessage(type, CB_ADDSTRING, 0, LPARAM(name));
  fields_ = std::make_unique<TMultiEdit>(this);
  fields_->AddField(IDC_SIZE, &folder_->Page.SizeValue, 'd', "%g");
  fields_->AddField(IDC_DISTANCE, &TheTestImage->Distance, 'd', "%g");
  UpdateFromSystem();
}

bool TTestObjectParent::UpdateFromSystem() {
  if (!GetHandle()) return true;
  ::SendMessage(::GetDlgItem(GetHandle(), IDC_TYPE), CB_SETCURSEL, WPARAM(folder_->Page.TypeIndex), 0);
  if (folder_->Page.TypeIndex != 0) folder_->Page.SizeValue = TheTestImage->ObjectSize;
  fields_->TransferToControls();
  return true;
}

bool TTestObjectParent::ApplyControls() {
  if (!GetHandle()) return true;
  const int index = GetTypeIndex();
  if (index >= 0) folder_->Page.TypeIndex = index;
  fields_->TransferFromControls();
  return true;
}

int TTestObjectParent::GetTypeIndex() const {
  return int(::SendMessage(::GetDlgItem(GetHandle(), IDC_TYPE), CB_GETCURSEL, 0, 0));
}

bool TTestObjectParent::LeavePage() {
  ApplyControls();
  folder_->UpdateImageGeometry();
  if (TheTestImage->Size > 0) return true;
  Warn(GetHandle(), "Parameter 'Size' can not be 0!");
  return false;
}

