/*
 * Shows the document's first-order data in a modeless dialog and takes back the temperature, the
 * pressure and the choice of rays. RefreshValues recomputes the document and keeps the results,
 * and ShowValues copies them to the controls. ApplyValues goes the other way and ends in a
 * refresh. The dialog has no parent, so a keeper object among the editor's children ties the two
 * lifetimes together. Whichever of keeper and dialog is deleted first clears the other's pointer
 * to it.
 */
#include "dialogs/general_info.h"

#include <cstdio>

#include "dialogs/property_page.h"
#include "dialogs/table_editor.h"
#include "editor/dialog_utilities.h"
#include "editor/optical_editor.h"
#include "editor/view_commands.h"
#include "model/document.h"
#include "platform/controls/button.h"
#include "platform/user/help.h"
#include "platform/user/menu.h"
#include "ui/bound_fields.h"

namespace {

enum : int {
    IDC_REALRAYS = 10006, IDC_APPLY = 10205, IDC_HELP = 10360, IDC_STOP = 10200, IDC_DENTR = 10320,
    IDC_DEXIT = 10325, IDC_ENTRANCE = 10300, IDC_EXIT = 10305, IDC_FOCAL = 10345, IDC_BACKFOCAL = 12015,
    IDC_SETTINGPLANE = 10470, IDC_MAGNIFICATION = 10390, IDC_TEMPERATURE = 10004, IDC_PRESSURE = 10005,
    IDC_LENGTH = 10007, IDC_STREHL = 1001
};
constexpr int kHelpContext = 300;
constexpr int kMenuItem = 10170;
constexpr int kStrehlSide = 32;
constexpr int kPlaceOffset = 80;

void MarkMenu(bool on)
{
    // The dialog can outlast the editor's window, so both the object and its handle are tested.
    if (MainEditor && MainEditor->GetHandle())
        CheckMenuItem(GetMenu(MainEditor->GetHandle()), kMenuItem, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

}  // namespace

namespace dialogs {

// With 6 surfaces and a finite image the largest stop is 5: a stop of 6 becomes 0, and the second
// test then clears the entrance-pupil diameter too.
void ClampApertureStop(TOpticalSystemInformation& info, int surfaceCount)
{
    const int largest = info.ImageFinite ? surfaceCount - 1 : surfaceCount;
    if (info.Naper > largest)
        info.Naper = 0;
    if (info.Naper < 1)
        info.Dentr = 0;
}

// FocalLength decides about "Infinite" even when value is the back focal distance. A number is
// padded on the right to 15 characters, so 50 gives "50.000" and nine blanks; snprintf cuts what
// exceeds 19.
std::string FocalLengthText(const TOpticalSystemInformation& info, double value)
{
    if (info.FocalLength == 0 || (info.ObjectFinite == 0 && info.ImageFinite == 0))
        return "Infinite";
    char text[20];
    std::snprintf(text, sizeof text, "%-15.3f", value);
    return text;
}

TPropertiesGeneralInfoDlg* OpenGeneralInfo(TSystemImage& doc, TSystemPropertiesFolder* folder)
{
    if (TPropertiesGeneralInfoDlg* open = GeneralInfoDialog) {
        open->ShowWindow(SW_SHOWNORMAL);
        open->SetFocus();
        return open;
    }
    auto* dialog = new TPropertiesGeneralInfoDlg(nullptr, doc);
    // Registered before Create, so the pointer is already valid while the window is being set up;
    // a failed Create takes it back and returns null.
    GeneralInfoDialog = dialog;
    if (!dialog->Create()) {
        delete dialog;
        GeneralInfoDialog = nullptr;
        return nullptr;
    }
    if (folder && folder->GetHandle()) {
        const TRect corner = folder->GetWindowRect();
        const TRect self = dialog->GetWindowRect();
        // Only the place changes, the size is kept: a folder at (100, 50) puts the dialog at (180,
        // 130).
        dialog->MoveWindow(corner.left + kPlaceOffset, corner.top + kPlaceOffset, self.Width(), self.Height(), true);
    }
    dialog->ShowWindow(SW_SHOW);
    return dialog;
}

void CloseGeneralInfo(TPropertiesGeneralInfoDlg* dialog)
{
    if (!dialog)
        return;
    // The window goes first, which runs EvDestroy on a still complete object; the destructor then
    // detaches the keeper.
    dialog->Destroy(IDCANCEL);
    delete dialog;
}

}  // namespace dialogs

TGeneralInfoKeeper::TGeneralInfoKeeper(TWindow* editor, TPropertiesGeneralInfoDlg* dialog)
    : TWindow(editor, nullptr), dialog_(dialog)
{
}

// The editor's end arrives here. The dialog's link is cut first, or its destructor would delete
// this keeper a second time.
TGeneralInfoKeeper::~TGeneralInfoKeeper()
{
    if (!dialog_)
        return;
    dialog_->keeper_ = nullptr;
    dialogs::CloseGeneralInfo(dialog_);
}

DEFINE_RESPONSE_TABLE1(TPropertiesGeneralInfoDlg, TColorDlg)
    EV_COMMAND(IDC_REALRAYS, CmRealRays),
    EV_COMMAND(IDC_APPLY, CmApply),
    EV_COMMAND(IDC_HELP, CmHelp),
    EV_WM_DESTROY,
END_RESPONSE_TABLE;

// The two fields are bound straight to the document's members, so reading the controls changes the
// document at once. doc_ is a reference and has to outlive the dialog.
TPropertiesGeneralInfoDlg::TPropertiesGeneralInfoDlg(TWindow* parent, TSystemImage& doc)
    : TColorDlg(parent, "PropertiesGeneralInfo"), doc_(doc)
{
    fields_ = std::make_unique<TMultiEdit>(this, 2);
    fields_->AddField(IDC_TEMPERATURE, &doc_.Info.Temperature, 'd', "%5.1f");
    fields_->AddField(IDC_PRESSURE, &doc_.Info.Pressure, 'd', "%5.1f");
    realRays_ = new TCheckBox(this, IDC_REALRAYS);
    if (MainEditor)
        keeper_ = new TGeneralInfoKeeper(MainEditor, this);
}

TPropertiesGeneralInfoDlg::~TPropertiesGeneralInfoDlg()
{
    if (GeneralInfoDialog == this)
        GeneralInfoDialog = nullptr;
    // Release makes the keeper forget the dialog, so that deleting it does not close this dialog
    // again.
    if (keeper_) {
        keeper_->Release();
        delete keeper_;
    }
}

void TPropertiesGeneralInfoDlg::SetupWindow()
{
    TColorDlg::SetupWindow();
    SetChildrenFont(GetHandle());
    fields_->SetColors(RGB(255, 255, 255), RGB(0, 0, 192));
    RefreshValues();
    MarkMenu(true);
}

void TPropertiesGeneralInfoDlg::SetControlColors()
{
    TColorDlg::SetControlColors();
    // Other kinds of control keep the colours the base class has chosen.
    if (ControlKind == 1)
        TextColor = RGB(0, 0, 127);
    else if (ControlKind == 6)
        TextColor = IsLabelId(ControlId) ? RGB(0, 0, 128) : RGB(127, 0, 0);
}

void TPropertiesGeneralInfoDlg::RefreshValues()
{
    const int n = doc_.SurfaceCount();
    // The setting plane below uses the surfaces n - 1 and n - 2, so at least two are needed;
    // ShowValues needs the window's controls.
    if (n < 2 || !GetHandle())
        return;
    TOpticalSystemInformation& info = doc_.Info;
    realRays_->SetCheck(info.FirstOrderByRealRays ? BST_CHECKED : BST_UNCHECKED);
    // Recomputed before anything is read from info. The first entry of AlfaM is passed, or 0 when
    // that matrix is empty.
    doc_.Recompute(info.AlfaM.rows * info.AlfaM.cols > 0 ? info.AlfaM.data[0] : 0, 0);
    length_ = doc_.GetLength();
    settingPlane_ = Abs(doc_.GetSurfacePosition(n - 1, n - 2, 0));
    focal_ = dialogs::FocalLengthText(info, info.FocalLength);
    backFocal_ = dialogs::FocalLengthText(info, info.BackFocalDistance);
    double strehl = 0, estimate = 0;
    doc_.GetStrehlRatio(strehl, estimate, kStrehlSide);
    char text[32];
    std::snprintf(text, sizeof text, "%-9.3f", strehl);
    strehl_ = text;
    ShowValues();
}

void TPropertiesGeneralInfoDlg::ShowValues()
{
    const TOpticalSystemInformation& info = doc_.Info;
    auto item = [this](int id) { return GetDlgItem(id); };
    TBaseEdit::SetInt(item(IDC_STOP), info.Naper, "%d");
    TBaseEdit::SetDouble(item(IDC_DENTR), info.Dentr, "%-9.3f");
    TBaseEdit::SetDouble(item(IDC_DEXIT), info.ExitPupilDiameter, "%-9.3f");
    TBaseEdit::SetDouble(item(IDC_ENTRANCE), info.EntrancePupil.x, "%-9.3f");
    TBaseEdit::SetDouble(item(IDC_EXIT), info.ExitPupil.x, "%-9.3f");
    SetDlgItemText(GetHandle(), IDC_FOCAL, focal_.c_str());
    SetDlgItemText(GetHandle(), IDC_BACKFOCAL, backFocal_.c_str());
    TBaseEdit::SetDouble(item(IDC_SETTINGPLANE), settingPlane_, "%-9.3f");
    TBaseEdit::SetDouble(item(IDC_MAGNIFICATION), info.Magnification, "%-8.3f");
    TBaseEdit::SetDouble(item(IDC_LENGTH), length_, "%-9.3f");
    SetDlgItemText(GetHandle(), IDC_STREHL, strehl_.c_str());
    fields_->TransferToControls();
}

// The order matters: the fields are read, the stop is brought into range, and only then is the
// system prepared with the new values. The final refresh shows what came of them.
void TPropertiesGeneralInfoDlg::ApplyValues()
{
    TOpticalSystemInformation& info = doc_.Info;
    fields_->TransferFromControls();
    dialogs::ClampApertureStop(info, doc_.SurfaceCount());
    info.FirstOrderByRealRays = realRays_->GetCheck() == BST_CHECKED ? 1 : 0;
    // The qualified name calls the base version directly, past any override in the document's
    // class.
    doc_.TOpticalSystem::Prepare(info.LambdaW, 1, 1);
    SystemModified = 1;
    RefreshValues();
}

// The box takes effect on the click, along with the temperature and pressure typed so far. The
// editor is redrawn only if it shows the cardinal planes.
void TPropertiesGeneralInfoDlg::CmRealRays()
{
    ApplyValues();
    if (doc_.Options.ShowCardinalPlanes && MainEditor)
        MainEditor->CmRefresh();
}

void TPropertiesGeneralInfoDlg::CmApply()
{
    ApplyValues();
    if (MainEditor)
        MainEditor->CmRefresh();
}

void TPropertiesGeneralInfoDlg::CmOk()
{
    CmApply();
    // Forgotten before the shutdown, so that OpenGeneralInfo makes a new dialog instead of showing
    // one that is closing.
    if (GeneralInfoDialog == this)
        GeneralInfoDialog = nullptr;
    ShutDownWindow(IDOK);
}

void TPropertiesGeneralInfoDlg::CmCancel() { ShutDownWindow(IDCANCEL); }

void TPropertiesGeneralInfoDlg::CmHelp()
{
    WinHelp(GetHandle(), HelpFileName.c_str(), HELP_CONTEXT, ULONG_PTR(kHelpContext));
}

// Runs however the window ends. The object may live on without its window, so the global pointer
// is cleared here as well as in the destructor.
void TPropertiesGeneralInfoDlg::EvDestroy()
{
    fields_.reset();
    if (GeneralInfoDialog == this)
        GeneralInfoDialog = nullptr;
    MarkMenu(false);
    DefaultProcessing();
}
