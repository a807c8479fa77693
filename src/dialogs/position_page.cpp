/*
 * Shows and edits the position and tilt of the current surface, either absolute (mode 1) or in
 * sequence. RefreshPage takes the mode from the document and loads position_ and tilt_ into the
 * fields; ApplyPosition reads the fields and writes them back under mode_. Changing the mode or
 * stepping to another surface therefore applies first and refreshes afterwards, or the typed
 * values would be overwritten. Configurations other than 0 work only in sequence and restrict
 * which surfaces can be edited.
 */
#include "dialogs/position_page.h"

#include "dialogs/position_values.h"
#include "dialogs/surfaces_page.h"
#include "model/document.h"
#include "platform/controls/button.h"
#include "platform/user/msgbox.h"
#include "ui/bound_fields.h"

namespace {

enum : int {
    IDC_ABSOLUTE = 10245, IDC_SEQUENCE = 10250, IDC_NEXT = 10430, IDC_PREVIOUS = 10485, IDC_POSX = 10270,
    IDC_POSY = 10265, IDC_POSZ = 10260, IDC_TILTX = 10375, IDC_TILTY = 10370, IDC_TILTZ = 10365
};
constexpr int kFieldIds[6] = {IDC_POSX, IDC_POSY, IDC_POSZ, IDC_TILTX, IDC_TILTY, IDC_TILTZ};

void Beep() { MessageBeep(UINT(-1)); }

}  // namespace

DEFINE_RESPONSE_TABLE1(TPropertiesPositionDlg, TPropertyPage)
    EV_COMMAND(IDC_ABSOLUTE, CmAbsolute),
    EV_COMMAND(IDC_SEQUENCE, CmSequence),
    EV_COMMAND(IDC_NEXT, CmNext),
    EV_COMMAND(IDC_PREVIOUS, CmPrevious),
    EV_WM_DESTROY,
END_RESPONSE_TABLE;

TPropertiesPositionDlg::TPropertiesPositionDlg(TSystemPropertiesFolder* folder)
    : TPropertyPage(folder, "PropertiesPosition")
{
    absolute_ = new TRadioButton(this, IDC_ABSOLUTE);
    sequence_ = new TRadioButton(this, IDC_SEQUENCE);
    // The labels run X, Y, Z from the top; Z is the axial component (x).
    fields_ = std::make_unique<TMultiEdit>(this, 6);
    // The tilts below swap x and z in the same way, so a change to one mapping must be matched in
    // the other.
    fields_->AddField(IDC_POSX, &position_.z, 'd', "%g");
    fields_->AddField(IDC_POSY, &position_.y, 'd', "%g");
    fields_->AddField(IDC_POSZ, &position_.x, 'd', "%g");
    fields_->AddField(IDC_TILTX, &tilt_.z, 'd', "%g");
    fields_->AddField(IDC_TILTY, &tilt_.y, 'd', "%g");
    fields_->AddField(IDC_TILTZ, &tilt_.x, 'd', "%g");
}

TPropertiesPositionDlg::~TPropertiesPositionDlg() = default;

void TPropertiesPositionDlg::SetupWindow()
{
    TPropertyPage::SetupWindow();
    mode_ = Doc().Info.Coord;
    fields_->SetColors(RGB(255, 255, 255), RGB(0, 0, 192));
    if (Doc().SurfaceCount() > 2)
        EnterPage();
}

bool TPropertiesPositionDlg::EnterPage()
{
    // Without a current surface there is nothing to show, and false is returned before any control
    // is touched.
    if (CurrentSurface() < 0)
        return false;
    mode_ = Doc().Info.Coord;
    absolute_->SetCheck(mode_ == 1 ? BST_CHECKED : BST_UNCHECKED);
    sequence_->SetCheck(mode_ == 1 ? BST_UNCHECKED : BST_CHECKED);
    RefreshPage();
    return true;
}

// True when surface i is the first surface of some element; RefreshPage uses it to decide whether
// the fields can be edited outside configuration 0.
bool TPropertiesPositionDlg::BeginsElement(int i) const
{
    const TSystemImage& doc = Doc();
    for (int e = 0; e < doc.ElementCount(); ++e)
        if (doc.IndexOfSurface(doc.Elements.data[e].First()) == i)
            return true;
    return false;
}

void TPropertiesPositionDlg::RefreshPage()
{
    const int i = CurrentSurface();
    if (i < 0 || !GetHandle())
        return;
    TSystemImage& doc = Doc();
    const bool base = doc.CurrentConfiguration == 0;
    for (TRadioButton* radio : {absolute_, sequence_})
        ::EnableWindow(radio->GetHandle(), base);
    // The reset must come before mode_ is read below, so that the values are shown in the mode the
    // radio buttons now indicate.
    if (!base && doc.Info.Coord == 1) {
        doc.Info.Coord = 0;
        absolute_->SetCheck(BST_UNCHECKED);
        sequence_->SetCheck(BST_CHECKED);
    }
    mode_ = doc.Info.Coord;
    // In configuration 0 every surface can be edited, in the others only one that begins an
    // element.
    const bool editable = base || BeginsElement(i);
    for (int id : kFieldIds)
        ::EnableWindow(GetDlgItem(id), editable);
    ShowSurfaceNumber(i);
    position_ = dialogs::ShownPosition(doc, i, mode_);
    tilt_ = dialogs::ShownTilt(doc, i, mode_);
    fields_->TransferToControls();
}

void TPropertiesPositionDlg::ApplyAngles()
{
    fields_->TransferFromControls();
    // Coord and the tilts must agree, because the numbers were typed for mode_.
    Doc().Info.Coord = mode_;
    dialogs::ApplySurfaceAngles(Doc(), CurrentSurface(), mode_, tilt_);
}

void TPropertiesPositionDlg::ApplyOffsets()
{
    fields_->TransferFromControls();
    Doc().Info.Coord = mode_;
    dialogs::ApplySurfaceOffsets(Doc(), CurrentSurface(), mode_, position_);
    // The table is refilled only if the surfaces page and its table exist.
    if (TPropertiesSurfacesDlg* surfaces = Folder()->SurfacesPage(); surfaces && surfaces->Table())
        surfaces->FillTable();
}

void TPropertiesPositionDlg::ApplyPosition()
{
    if (CurrentSurface() < 0 || !GetHandle())
        return;
    ApplyAngles();
    // Runs second, so the surfaces table is refilled after both the tilt and the offset have been
    // written.
    ApplyOffsets();
}

bool TPropertiesPositionDlg::LeavePage()
{
    if (CurrentSurface() < 0)
        return true;
    ApplyPosition();
    // Tested after ApplyPosition has read the fields. position_.x is left out because it is the
    // axial place, which by itself does not count as a displacement.
    const bool displaced = tilt_.x != 0 || tilt_.y != 0 || tilt_.z != 0 || position_.y != 0 || position_.z != 0;
    ColorTab(displaced);
    MarkModifiedIf(fields_->IsModified(-1) != 0);
    return true;
}

void TPropertiesPositionDlg::SwitchMode(int mode)
{
    if (mode_ == mode)
        return;
    // Still under the old mode_, since the fields hold numbers of that mode; setting the new one
    // first would misread them.
    ApplyPosition();
    mode_ = mode;
    // Needed as well as mode_: ApplyPosition has just written the old mode there, and RefreshPage
    // reloads mode_ from it.
    Doc().Info.Coord = mode;
    RefreshPage();
}

// Moves the surfaces table's current cell within its column and reloads the fields. Callers apply
// the edits and check the range first, and the surfaces page with its table must exist.
void TPropertiesPositionDlg::MoveCursor(int rows)
{
    TWinTableEdit* grid = Folder()->SurfacesPage()->Table()->GetGrid();
    const TCellPos cell = grid->GetCurrentCell();
    grid->SetCurrentCell(cell.column, cell.row + rows);
    RefreshPage();
}

void TPropertiesPositionDlg::CmNext()
{
    const int i = CurrentSurface();
    // With 5 surfaces the last index is 4, so there the command beeps and applies nothing.
    if (i < 0 || i >= Doc().SurfaceCount() - 1) {
        Beep();
        return;
    }
    ApplyPosition();
    MoveCursor(1);
}

void TPropertiesPositionDlg::CmPrevious()
{
    // Applied before the range test, unlike in CmNext, so edits on surface 0 are stored even
    // though the command then beeps.
    ApplyPosition();
    if (CurrentSurface() <= 0) {
        Beep();
        return;
    }
    MoveCursor(-1);
}

void TPropertiesPositionDlg::EvDestroy()
{
    // fields_ is null afterwards, so applying or refreshing must not follow the destruction of the
    // window.
    fields_.reset();
    DefaultProcessing();
}
