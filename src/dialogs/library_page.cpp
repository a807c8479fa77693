/*
 * Lets the user pick a component from a library file and keeps the two size fields in step.
 * Opening a library fills the list and both fields; a new selection refreshes the comment and the
 * preview. The edit handlers compute Scale and CustomDext from each other, with guard_ at 0 while
 * the page itself writes. CreateElement builds element_ from the selected record and sizes it by
 * CustomDext alone, so CustomDext must be current whenever Scale changes.
 */
#include "dialogs/library_page.h"

#include "dialogs/component_library.h"
#include "dialogs/element_geometry.h"
#include "editor/dialog_utilities.h"
#include "model/document.h"
#include "platform/controls/combobox.h"
#include "platform/controls/edit.h"
#include "ui/file_chooser.h"

namespace {

enum : int { IDC_FILE = 101, IDC_SCALE = 102, IDC_LIST = 103, IDC_DEXT = 104, IDC_COMMENT = 120, IDC_OPEN = 1020 };

}  // namespace

DEFINE_RESPONSE_TABLE1(TElementLibrary, TBaseElementDlg)
    EV_COMMAND(IDC_OPEN, CmOpenLibrary),
    EV_CHILD_NOTIFY(IDC_LIST, CBN_SELCHANGE, EvSelChange),
    EV_CHILD_NOTIFY(IDC_DEXT, EN_CHANGE, EvDextChange),
    EV_CHILD_NOTIFY(IDC_SCALE, EN_CHANGE, EvScaleChange),
END_RESPONSE_TABLE;

TElementLibrary::TElementLibrary(TElementFolder* folder)
    : TBaseElementDlg(folder, 13997, elementgeo::ComponentKind, false), CustomDext(folder->Info().Aperture)
{
    list_ = new TComboBox(this, IDC_LIST);
    fields_->AddField(IDC_SCALE, &Scale, 'd', "%g");
    fields_->AddField(IDC_DEXT, &CustomDext, 'd', "%g");
}

double TElementLibrary::BeamDiameter() const { return folder_->Info().Aperture; }

void TElementLibrary::SetupWindow()
{
    TBaseElementDlg::SetupWindow();
    // guard_ is 0 until the base has set up the controls, so edit notifications before this point
    // are ignored.
    guard_ = 1;
    SetChildrenFont(GetHandle());
}

// Empty when nothing is selected. A name longer than 29 characters is cut, and the cut name is
// what FindRecord gets.
std::string TElementLibrary::Selected() const
{
    const int at = list_->GetSelIndex();
    return at < 0 ? std::string() : list_->GetString(at).substr(0, 29);
}

void TElementLibrary::ShowComment()
{
    char comment[255] = {};
    TItemHandler record;
    if (library_.FindRecord(Selected(), record) >= 0)
        record.GetItem("Comment", ItemText, comment, sizeof comment);
    // With no matching record the zeroed buffer clears the previous comment.
    SetDlgItemText(GetHandle(), IDC_COMMENT, comment);
}

void TElementLibrary::CmOpenLibrary()
{
    TFileName chooser(this, "Components library(*.lct)|*.lct|", 0);
    const STRING path = chooser.Execute();
    if (path.empty())
        return;
    library_.Open(path);
    SetDlgItemText(GetHandle(), IDC_FILE, path.c_str());
    list_->ClearList();
    for (const std::string& name : library_.Names)
        list_->AddString(name.c_str());
    // Windows sends no CBN_SELCHANGE for a selection made by program, so the comment and preview
    // are refreshed explicitly below.
    list_->SetSelIndex(0);
    guard_ = 0;
    Scale = library::PageScale(BeamDiameter(), CustomDext);
    fields_->TransferToControls();
    guard_ = 1;
    ShowComment();
    ShowPreview(1);
}

void TElementLibrary::EvSelChange()
{
    ShowComment();
    ShowPreview(1);
}

void TElementLibrary::EvDextChange()
{
    if (!guard_)
        return;
    guard_ = 0;
    fields_->TransferFromControls();
    Scale = library::PageScale(BeamDiameter(), CustomDext);
    fields_->SetValue(IDC_SCALE);
    guard_ = 1;
    ShowPreview(1);
}

void TElementLibrary::EvScaleChange()
{
    if (!guard_)
        return;
    guard_ = 0;
    fields_->TransferFromControls();
    // With a beam of 10, a Scale of 2 gives a CustomDext of 20.
    CustomDext = Scale * BeamDiameter();
    fields_->SetValue(IDC_DEXT);
    guard_ = 1;
}

void TElementLibrary::CreateElement()
{
    TItemHandler record;
    // Without a record the earlier element_ stays in place.
    if (Selected().empty() || library_.FindRecord(Selected(), record) < 0)
        return;
    element_ = std::make_unique<TSystemImage>();
    if (!library::LoadComponent(record, *element_))
        return;
    library::ScaleInPlace(*element_, library::ComponentFactor(*element_, CustomDext));
}
