/*
 * Moves the aperture stop, the pupil diameter and the auto-set switch between the document's Info
 * and the dialog's controls. SetupWindow binds the two number fields to Info by address;
 * RefreshPupil and ApplyPupil then copy one way each, with the check box handled apart from the
 * bound fields. Both need fields_, which lives from SetupWindow to EvDestroy.
 */
#include "dialogs/pupil_dialog.h"

#include "dialogs/table_editor.h"
#include "editor/dialog_utilities.h"
#include "model/document.h"
#include "platform/controls/button.h"

namespace {

enum : int { IDC_AUTOSET = 10002, IDC_STOP = 10200, IDC_DENTR = 10320 };

}  // namespace

DEFINE_RESPONSE_TABLE1(TPupilPropertiesDlg, TColorDlg)
    EV_WM_DESTROY,
END_RESPONSE_TABLE;

TPupilPropertiesDlg::TPupilPropertiesDlg(TWindow* parent, TSystemImage& doc)
    : TColorDlg(parent, "SetPupilPropertiesDlg"), doc_(doc)
{
}

TPupilPropertiesDlg::~TPupilPropertiesDlg()
{
    if (PupilDialog == this)
        PupilDialog = nullptr;
}

void TPupilPropertiesDlg::SetupWindow()
{
    TColorDlg::SetupWindow();
    fields_ = std::make_unique<TMultiEdit>(this);
    fields_->AddField(IDC_STOP, &doc_.Info.Naper, 'i', "%d");
    fields_->AddField(IDC_DENTR, &doc_.Info.Dentr, 'd', "%g");
    fields_->SetColors(RGB(255, 255, 255), RGB(0, 0, 192));
    RefreshPupil();
    SetChildrenFont(GetHandle());
}

void TPupilPropertiesDlg::RefreshPupil()
{
    if (!fields_ || doc_.SurfaceCount() <= 1)
        return;
    SetAutoSet(doc_.Info.AutoSetPupilParameters != 0);
    fields_->TransferToControls();
}

void TPupilPropertiesDlg::ApplyPupil()
{
    if (!fields_)
        return;
    fields_->TransferFromControls();
    doc_.Info.AutoSetPupilParameters = IsDlgButtonChecked(GetHandle(), IDC_AUTOSET) == BST_CHECKED ? 1 : 0;
}

void TPupilPropertiesDlg::SetAutoSet(bool on)
{
    CheckDlgButton(GetHandle(), IDC_AUTOSET, on ? BST_CHECKED : BST_UNCHECKED);
}

void TPupilPropertiesDlg::EvDestroy()
{
    // From here on RefreshPupil and ApplyPupil return at once, as fields_ is null.
    fields_.reset();
    if (PupilDialog == this)
        PupilDialog = nullptr;
    DefaultProcessing();
}

void ClosePupilDialog()
{
    TPupilPropertiesDlg* dialog = PupilDialog;
    // Cleared before Destroy, so the tests in EvDestroy and the destructor no longer match; the
    // local copy is what gets deleted.
    PupilDialog = nullptr;
    if (!dialog)
        return;
    dialog->Destroy(IDCANCEL);
    delete dialog;
}
