/*
 * Turns the user's choices of picture size, colour scale, spectrum and method into values of
 * TheTestImage. A changed size, or a switch into or out of TV colour, also sets the State of
 * dependent results to 0 so that they are not taken as current. Setting a list from code raises no
 * notification, so code that wants the effect of a choice must call the handler too, as Choose and
 * EnterPage do. The page registers itself with the folder, whose system, saved spectrum and
 * running state it uses.
 */
#include "synthesis/ui/settings_page.h"

#include <string>

#include "platform/controls/button.h"
#include "platform/controls/combobox.h"
#include "platform/user/dlgitem.h"
#include "platform/user/msgbox.h"
#include "synthesis/custom.h"
#include "synthesis/psfpage.h"
#include "synthesis/settings.h"
#include "synthesis/state.h"
#include "synthesis/ui/folder.h"
#include "synthesis/ui/seams.h"

namespace {

enum { IDC_QUALITY = 101, IDC_REAL = 102, IDC_IZOPLANAR = 103, IDC_GENERATION = 104, IDC_SCALE = 10240,
       IDC_SPECTRUM = 10405 };

// The position in this array is the spectrum index given to ColorScaleCode: 0 for lines, 1 for
// continuous.
constexpr const char* SpectrumItems[2] = {"Line spectrum", "Continuous spectrum"};

// Gives -1 when no entry is selected, which callers have to allow for.
int Selected(HWND list) { return int(::SendMessage(list, CB_GETCURSEL, 0, 0)); }
void Select(HWND list, int index) { ::SendMessage(list, CB_SETCURSEL, WPARAM(index), 0); }

std::string SelectedText(HWND list) {
  const int index = Selected(list);
  if (index < 0) return {};
  // CB_GETLBTEXT is given no buffer length, so an item must fit in 63 characters and the closing
  // null.
  char text[64] = {};
  ::SendMessage(list, CB_GETLBTEXT, WPARAM(index), LPARAM(text));
  return text;
}

}  // namespace

// The page's buttons answer their clicks only: the folder's menu uses the
// same numbers for Save and Default.
DEFINE_RESPONSE_TABLE1(TTestObjectSettings, TBookMarkDlg)
  EV_CHILD_NOTIFY(IDC_QUALITY, CBN_SELCHANGE, CmQuality),
  EV_CHILD_NOTIFY(IDC_SCALE, CBN_SELCHANGE, CmColorScale),
  EV_CHILD_NOTIFY(IDC_SPECTRUM, CBN_SELCHANGE, CmColorScale),
  EV_CHILD_NOTIFY(IDC_REAL, BN_CLICKED, CmReal),
  EV_CHILD_NOTIFY(IDC_IZOPLANAR, BN_CLICKED, CmIzoplanar),
  EV_CHILD_NOTIFY(IDC_GENERATION, BN_CLICKED, CmGeneration),
END_RESPONSE_TABLE;

TTestObjectSettings::TTestObjectSettings(TTestObjectFolder* folder)
    : TBookMarkDlg(folder, "TestSettingsOfImage"), TTestObject(folder), folder_(folder) {
  Name = "Total";
  folder->SettingsPage = this;
}

TTestObjectSettings::~TTestObjectSettings() {
  // A later page may have registered itself meanwhile; its pointer must not be cleared.
  if (folder_->SettingsPage == this) folder_->SettingsPage = nullptr;
}

void TTestObjectSettings::SetupWindow() {
  TBookMarkDlg::SetupWindow();
  HWND quality = ::GetDlgItem(GetHandle(), IDC_QUALITY);
  for (const TQualityItem& item : QualityItems) ::SendMessage(quality, CB_ADDSTRING, 0, LPARAM(item.Text));
  // This selects the third quality without storing its size; CmQuality does that when the page is
  // entered.
  Select(quality, 2);
  HWND spectrum = ::GetDlgItem(GetHandle(), IDC_SPECTRUM);
  for (const char* item : SpectrumItems) ::SendMessage(spectrum, CB_ADDSTRING, 0, LPARAM(item));
  Select(spectrum, 0);
  TheTestImage->ColorScale = 1;
  FillColorScales();
  CheckDlgButton(GetHandle(), IDC_IZOPLANAR, BST_CHECKED);
}

// Applies the quality shown in the list. If its size is already in use, CmQuality returns early
// and computed results survive.
bool TTestObjectSettings::EnterPage() {
  CmQuality();
  return true;
}

void TTestObjectSettings::FillColorScales() {
  HWND list = ::GetDlgItem(GetHandle(), IDC_SCALE);
  // The text is remembered, not the index, because the system's offer can change. If the noted
  // scale moves from entry 3 to entry 2, it is found again at 2; if it is gone, index stays 0 and
  // the first entry is selected. ColorScale itself is not updated here.
  const std::string noted = SelectedText(list);
  ::SendMessage(list, CB_RESETCONTENT, 0, 0);
  int index = 0, k = 0;
  for (const std::string& item : ColorScaleItems(*folder_->System)) {
    ::SendMessage(list, CB_ADDSTRING, 0, LPARAM(item.c_str()));
    if (item == noted) index = k;
    ++k;
  }
  Select(list, index);
}

void TTestObjectSettings::CmQuality() {
  HWND list = ::GetDlgItem(GetHandle(), IDC_QUALITY);
  if (folder_->Running()) {
    MessageBeep(0);
    // The list keeps showing the size in use.
    for (int k = 0; k < 6; ++k)
      if (QualityItems[k].Size == TheTestImage->ImageSize) Select(list, k);
    return;
  }
  const int index = Selected(list);
  // Keeps -1, for no selection, from indexing QualityItems.
  if (index < 0 || index >= 6) return;
  const int n = QualityItems[index].Size;
  if (n == TheTestImage->ImageSize) return;
  TheTestImage->ImageSize = n;
  // Each of these results depends on the image size, so all are marked before the custom bitmap,
  // object 3, loads its two pictures again at the new size.
  folder_->State = 0;
  if (folder_->Psf) folder_->Psf->State = 0;
  if (folder_->Detector) folder_->Detector->State = 0;
  if (folder_->Page.TypeIndex == 3)
    if (auto* custom = dynamic_cast<TCustomBitmap*>(folder_->Objects[3])) {
      custom->LoadBackground();
      custom->LoadObject();
    }
}

void TTestObjectSettings::CmColorScale() {
  const int old = TheTestImage->ColorScale;
  // The scale stays 0 during the switch; the final code is stored only at the end.
  TheTestImage->ColorScale = 0;
  HWND spectrum = ::GetDlgItem(GetHandle(), IDC_SPECTRUM);
  const int scale = Selected(::GetDlgItem(GetHandle(), IDC_SCALE));
  ::EnableWindow(spectrum, true);
  int code = ColorScaleCode(scale, Selected(spectrum));
  TOpticalSystem& system = *folder_->System;
  // Bit 4 of a scale code marks TV colour. The starting code 1 gives 1 & 4 = 0, so it is not TV; a
  // code of 5 would give 4 and be TV.
  const bool tv = (code & 4) != 0, wasTv = (old & 4) != 0;
  // Changes between two scales on the same side of this bit leave the PSF and object results
  // valid.
  if (tv != wasTv) {
    if (folder_->Psf) folder_->Psf->State = 0;
    if (TTestObject* object = folder_->CurrentObject()) object->State = 0;
  }
  if (tv) {
    // The primaries are lines: the code says so as the list does.
    Select(spectrum, 0);
    ::EnableWindow(spectrum, false);
    code = ColorScaleCode(scale, 0);
    // Runs only on the way in, so choosing TV colour again does not switch the system's lines
    // twice.
    if (!wasTv) EnterTvColor(system);
  } else if (wasTv) {
    // The folder's saved spectrum and monochrome setting are what the system gets back.
    LeaveTvColor(system, folder_->SavedSpectrum(), folder_->SavedMonochrome());
  }
  TheTestImage->ColorScale = code;
}

void TTestObjectSettings::CmReal() { TheTestImage->Real = 1; }

void TTestObjectSettings::CmIzoplanar() { TheTestImage->Real = 0; }

void TTestObjectSettings::CmGeneration() {
  // Calling an empty std::function would throw, so the slot is tested first.
  if (!SynthesisSlots().RunLightSourceSetup) {
    MessageBeep(0);
    return;
  }
  SynthesisSlots().RunLightSourceSetup(this);
}

// Only the selections change: no handler runs, so ColorScale and the system's lines stay as they
// are.
void TTestObjectSettings::ShowColorScale(int code) {
  int scale = 0, spectrum = 0;
  ColorScaleEntries(code, scale, spectrum);
  Select(::GetDlgItem(GetHandle(), IDC_SCALE), scale);
  Select(::GetDlgItem(GetHandle(), IDC_SPECTRUM), spectrum);
}

// Any id other than IDC_QUALITY is handled as a colour scale or spectrum choice.
void TTestObjectSettings::Choose(int id, int index) {
  Select(::GetDlgItem(GetHandle(), id), index);
  if (id == IDC_QUALITY)
    CmQuality();
  else
    CmColorScale();
}
