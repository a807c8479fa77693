/*
 * Edits the document's display, scale and saving options on two pages of a tabbed window. Each
 * page fills its controls from the document when its window is set up and writes them back only
 * when CmOk calls TransferFromPages, so cancelling leaves the document as it was. Numeric fields
 * go through members of the page, which TMultiEdit fills and reads by address. CmOk then compares
 * the undo depth before and after to decide whether the undo files must go.
 */
#include "editor/preferences_folder.h"

#include "editor/dialog_utilities.h"
#include "editor/editor_settings.h"
#include "editor/optical_editor.h"
#include "platform/controls/button.h"
#include "platform/user/help.h"

namespace {

enum : int {
  IDC_GRIDAXES = 10355, IDC_FILLCOMPONENT = 10335, IDC_AUTOSTEP = 10215, IDC_SHOWPUPILS = 10216,
  IDC_ZSTEP = 12065, IDC_YSTEP = 12070, IDC_ENABLESAVE = 10315, IDC_UNDODEPTH = 10400,
  IDC_SAVEHEADING = 10000, IDC_HELP = 10360, IDC_TABBAR = 10220
};
constexpr COLORREF kFieldText = RGB(0, 0, 192);

void Check(HWND dialog, int id, int on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
// Gives exactly 1 or 0, the form in which the options are stored; any state other than checked
// counts as 0.
int Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

}  // namespace

// Shared by both pages and the folder. The heading's test comes second so that its dark red wins
// even if its kind is 1; other controls keep the colour they came with.
void PreferenceColors(int controlId, WORD kind, COLORREF& textColor) {
  if (kind == 1) textColor = RGB(0, 0, 127);
  if (controlId == IDC_SAVEHEADING) textColor = RGB(128, 0, 0);
}

TPreferenceShowDlg::TPreferenceShowDlg(TWindow* parent, TSystemImage& document)
    : TBookMarkDlg(parent, "PreferenceShowDlg"), document_(document) {}

void TPreferenceShowDlg::SetupWindow() {
  TBookMarkDlg::SetupWindow();
  const TOptionsImage& o = document_.Options;
  Check(GetHandle(), IDC_GRIDAXES, o.GridAxes);
  Check(GetHandle(), IDC_FILLCOMPONENT, o.FillComponent);
  Check(GetHandle(), IDC_AUTOSTEP, o.AutoScaleSteps);
  Check(GetHandle(), IDC_SHOWPUPILS, document_.Info.ShowPupils);
  // The field IDC_ZSTEP edits XScaleStep. Both steps are copied to members first, because the edit
  // fields are bound to those addresses and show what they hold at TransferToControls.
  zStep_ = o.XScaleStep;
  yStep_ = o.YScaleStep;
  edits_ = std::make_unique<TMultiEdit>(this);
  edits_->AddField(IDC_ZSTEP, &zStep_, 'd', "%g");
  edits_->AddField(IDC_YSTEP, &yStep_, 'd', "%g");
  edits_->SetColors(RGB(255, 255, 255), kFieldText);
  edits_->TransferToControls();
}

void TPreferenceShowDlg::SetControlColors() {
  // The base goes first, so that the colour chosen afterwards is the one that stays.
  TBookMarkDlg::SetControlColors();
  PreferenceColors(ControlId, ControlKind, TextColor);
}

// Needs the page's window: the check boxes are read through its handle, and edits_ is null until
// SetupWindow has run.
void TPreferenceShowDlg::TransferFromPage() {
  TOptionsImage& o = document_.Options;
  o.GridAxes = Checked(GetHandle(), IDC_GRIDAXES);
  o.FillComponent = Checked(GetHandle(), IDC_FILLCOMPONENT);
  // Has to come before the two copies below, or they would write the old steps back.
  edits_->TransferFromControls();
  o.XScaleStep = zStep_;
  o.YScaleStep = yStep_;
  o.AutoScaleSteps = Checked(GetHandle(), IDC_AUTOSTEP);
  document_.Info.ShowPupils = Checked(GetHandle(), IDC_SHOWPUPILS);
}

TPreferenceSaveDlg::TPreferenceSaveDlg(TWindow* parent, TSystemImage& document)
    : TBookMarkDlg(parent, "PreferenceSaveDlg"), document_(document) {}

void TPreferenceSaveDlg::SetupWindow() {
  TBookMarkDlg::SetupWindow();
  Check(GetHandle(), IDC_ENABLESAVE, document_.Options.EnableSave);
  depth_ = document_.Options.NStepUndoMax;
  edits_ = std::make_unique<TMultiEdit>(this);
  edits_->AddField(IDC_UNDODEPTH, &depth_, 'i', "%d");
  edits_->SetColors(RGB(255, 255, 255), kFieldText);
  edits_->TransferToControls();
}

void TPreferenceSaveDlg::SetControlColors() {
  TBookMarkDlg::SetControlColors();
  PreferenceColors(ControlId, ControlKind, TextColor);
}

void TPreferenceSaveDlg::TransferFromPage() {
  document_.Options.EnableSave = Checked(GetHandle(), IDC_ENABLESAVE);
  edits_->TransferFromControls();
  // The typed number is limited before it reaches the document, so CmOk compares depths that are
  // already clamped: an entry that clamps to the old depth does not count as a change.
  document_.Options.NStepUndoMax = ClampUndoDepth(depth_);
}

DEFINE_RESPONSE_TABLE1(TPreferencesFolder, TBookMarkFolder)
  EV_COMMAND(IDC_HELP, CmHelp),
END_RESPONSE_TABLE;

// Both pages get the same document reference, which must outlive the folder. Show is added first,
// then Save.
TPreferencesFolder::TPreferencesFolder(TWindow* parent, TSystemImage& document, TModule* module)
    : TBookMarkFolder(parent, "OptionsPreferencesFolder", IDC_TABBAR, 1, module), document_(document) {
  show_ = new TPreferenceShowDlg(this, document);
  save_ = new TPreferenceSaveDlg(this, document);
  AddPage(show_, " Show ");
  AddPage(save_, " Save ");
}

TPreferencesFolder::~TPreferencesFolder() = default;

void TPreferencesFolder::SetupWindow() {
  TBookMarkFolder::SetupWindow();
  SetChildrenFont(GetHandle());
}

void TPreferencesFolder::SetControlColors() {
  TBookMarkFolder::SetControlColors();
  PreferenceColors(ControlId, ControlKind, TextColor);
}

// A page without a window is passed over: it has no controls to read, and its options keep their
// values.
void TPreferencesFolder::TransferFromPages() {
  if (show_ && show_->GetHandle()) show_->TransferFromPage();
  if (save_ && save_->GetHandle()) save_->TransferFromPage();
}

void TPreferencesFolder::CmOk() {
  // Has to be read before the transfer overwrites it; it is the only record of the old depth.
  const int depth = document_.Options.NStepUndoMax;
  TransferFromPages();
  // Without a main window the options are still written to the document, but no undo files are
  // deleted and no configuration is stored.
  if (MainEditor) {
    // The ring restarts with the new depth, its old files gone.
    if (document_.Options.NStepUndoMax != depth) MainEditor->DeleteTempFiles();
    MainEditor->Document.StoreConfiguration(-1);
  }
  CloseWindow(IDOK);
}

// Nothing needs undoing, since the pages have not touched the document yet.
void TPreferencesFolder::CmCancel() { CloseWindow(IDCANCEL); }

void TPreferencesFolder::CmHelp() {
  // The Save page has help topic 1400; otherwise topic 1300 opens.
  const int context = GetCurrentPage() == save_ ? 1400 : 1300;
  WinHelp(GetHandle(), HelpFileName.c_str(), HELP_CONTEXT, ULONG_PTR(context));
}
