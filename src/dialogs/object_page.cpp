/*
 * Moves the object and image settings between the document and the page's controls. RefreshValues
 * fills the controls from Doc(), ApplyValues writes them back, and entering or leaving the page
 * runs one or the other. A change of the object's kind first converts the field values to the
 * matching unit, then refreshes, and applies through the folder only if the flag really changed.
 * The field values are text in the current Info.Unit, so reading, changing the unit and showing
 * must happen in that order.
 */
#include "dialogs/object_page.h"

#include <cstdio>
#include <vector>

#include "dialogs/number_list.h"
#include "core/decimal.h"
#include "dialogs/object_values.h"
#include "model/document.h"
#include "platform/controls/button.h"
#include "platform/controls/combobox.h"
#include "platform/controls/edit.h"
#include "ui/bound_fields.h"

namespace {

enum : int {
    IDC_OBJECT = 10002, IDC_DISTANCE = 10003, IDC_IMAGE = 10004, IDC_YCOORD = 10225, IDC_RAYS = 12005,
    IDC_DEG = 12110, IDC_MIN = 12115, IDC_MM = 12120, IDC_PIPE = 10310, IDC_ALLRAYS = 10226
};
// The index is the value of Info.Unit, so this order must match the SetUnit calls in the header.
constexpr int kUnitIds[3] = {IDC_DEG, IDC_MIN, IDC_MM};
constexpr UINT kYCoordLimit = 255;

UINT Checked(bool on) { return on ? BST_CHECKED : BST_UNCHECKED; }

}  // namespace

DEFINE_RESPONSE_TABLE1(TPropertiesObjectDlg, TPropertyPage)
    EV_CHILD_NOTIFY(IDC_OBJECT, CBN_SELCHANGE, CbnObjectChanged),
    EV_CHILD_NOTIFY(IDC_IMAGE, CBN_SELCHANGE, CbnImageChanged),
    EV_COMMAND(IDC_DEG, CmUnitDeg),
    EV_COMMAND(IDC_MIN, CmUnitMin),
    EV_COMMAND(IDC_MM, CmUnitMm),
    EV_WM_DESTROY,
END_RESPONSE_TABLE;

TPropertiesObjectDlg::TPropertiesObjectDlg(TSystemPropertiesFolder* folder)
    : TPropertyPage(folder, "PropertiesObject")
{
    object_ = new TComboBox(this, IDC_OBJECT);
    image_ = new TComboBox(this, IDC_IMAGE);
    fields_ = std::make_unique<TMultiEdit>(this, 1);
    fields_->AddField(IDC_RAYS, &Doc().BeamSet.RaysPerBeam, 'i', "%d");
    yCoord_ = new TEdit(this, IDC_YCOORD, kYCoordLimit + 1);
    for (int u = 0; u < 3; ++u)
        units_[u] = new TRadioButton(this, kUnitIds[u]);
    pipe_ = new TCheckBox(this, IDC_PIPE);
    allRays_ = new TCheckBox(this, IDC_ALLRAYS);
}

// Defined here because the header only forward-declares TMultiEdit, and unique_ptr needs the
// complete type to delete it.
TPropertiesObjectDlg::~TPropertiesObjectDlg() = default;

void TPropertiesObjectDlg::SetupWindow()
{
    TPropertyPage::SetupWindow();
    fields_->SetColors(RGB(255, 255, 255), RGB(0, 0, 192));
    // The order matters: index 0 is infinite and 1 finite, as the selection index is turned
    // directly into the ObjectFinite and ImageFinite flags.
    for (TComboBox* box : {object_, image_}) {
        box->AddString("Infinite");
        box->AddString("Finite");
    }
    const TOpticalSystemInformation& info = Doc().Info;
    object_->SetSelIndex(info.ObjectFinite ? 1 : 0);
    image_->SetSelIndex(info.ImageFinite ? 1 : 0);
    // Also enables the right unit buttons and fills the page. Values whose unit already fits the
    // object's kind are not converted, so opening the page leaves them alone.
    CbnObjectChanged();
}

void TPropertiesObjectDlg::SetControlColors()
{
    TBookMarkDlg::SetControlColors();
    if (ControlKind == 1)
        TextColor = RGB(0, 0, 127);
}

bool TPropertiesObjectDlg::EnterPage()
{
    RefreshValues();
    return true;
}

bool TPropertiesObjectDlg::LeavePage()
{
    ApplyValues();
    return true;
}

void TPropertiesObjectDlg::ApplyValues()
{
    // Without a window there is no text to read, and the document keeps its values.
    if (!GetHandle())
        return;
    TSystemImage& doc = Doc();
    TOpticalSystemInformation& info = doc.Info;
    info.ObjectFinite = object_->GetSelIndex() == 1 ? 1 : 0;
    info.ImageFinite = image_->GetSelIndex() == 1 ? 1 : 0;
    fields_->TransferFromControls();
    // RefreshValues initialises the beam set from Nray, so the number just read has to be copied
    // there.
    info.Nray = doc.BeamSet.RaysPerBeam;
    std::vector<double> values;
    dialogs::ParseNumberList(yCoord_->GetText(), values);
    // Interprets the numbers by Info.Unit, which must still be the unit they were typed in.
    dialogs::StoreFieldValues(info, doc.BeamSet, values);
    info.EnablePipe = pipe_->GetCheck() == BST_CHECKED ? 1 : 0;
    info.DrawAllRays = allRays_->GetCheck() == BST_CHECKED ? 1 : 0;
    // For an infinite object the distance control holds the word "Infinite", not a number to
    // apply.
    if (info.ObjectFinite == 1) {
        char text[64] = {};
        GetDlgItemText(GetHandle(), IDC_DISTANCE, text, sizeof text);
        dialogs::SetObjectDistance(doc, core::ReadDecimal(text));
    }
}

void TPropertiesObjectDlg::RefreshValues()
{
    if (!GetHandle())
        return;
    TSystemImage& doc = Doc();
    TOpticalSystemInformation& info = doc.Info;
    object_->SetSelIndex(info.ObjectFinite ? 1 : 0);
    image_->SetSelIndex(info.ImageFinite ? 1 : 0);
    char distance[64] = "Infinite";
    if (info.ObjectFinite)
        std::snprintf(distance, sizeof distance, "%g", dialogs::ObjectDistance(doc));
    ::EnableWindow(GetDlgItem(IDC_DISTANCE), info.ObjectFinite != 0);
    SetDlgItemText(GetHandle(), IDC_DISTANCE, distance);
    for (int u = 0; u < 3; ++u)
        units_[u]->SetCheck(Checked(u == info.Unit));
    doc.BeamSet.Init(info.Nray, info.ObjectFinite);
    // An empty field list becomes a single 0, so the page has a value to show.
    if (info.AlfaM.rows * info.AlfaM.cols == 0)
        dialogs::StoreFieldValues(info, doc.BeamSet, {});
    fields_->TransferToControls();
    yCoord_->SetText(dialogs::FieldValuesText(info).c_str());
    pipe_->SetCheck(Checked(info.EnablePipe != 0));
    allRays_->SetCheck(Checked(info.DrawAllRays != 0));
}

void TPropertiesObjectDlg::CbnObjectChanged()
{
    TOpticalSystemInformation& info = Doc().Info;
    const int was = info.ObjectFinite;
    info.ObjectFinite = object_->GetSelIndex() == 1 ? 1 : 0;
    const double e = info.EntrancePupil.x;
    // Both conversions look at Info.Unit and change it, so they must run before RefreshValues
    // shows the values and checks the unit button.
    if (info.ObjectFinite)
        dialogs::FieldsToFiniteObject(info, e);
    else
        dialogs::FieldsToInfiniteObject(info, e);
    ::EnableWindow(units_[2]->GetHandle(), info.ObjectFinite != 0);
    // Degrees and minutes serve only an infinite object, mm only a finite one.
    for (int u : {0, 1})
        ::EnableWindow(units_[u]->GetHandle(), info.ObjectFinite == 0);
    RefreshValues();
    // SetupWindow calls this handler too; the comparison keeps opening the page from triggering an
    // apply.
    if (info.ObjectFinite != was)
        Folder()->CmApply();
}

void TPropertiesObjectDlg::CbnImageChanged()
{
    TOpticalSystemInformation& info = Doc().Info;
    const int was = info.ImageFinite;
    info.ImageFinite = image_->GetSelIndex() == 1 ? 1 : 0;
    RefreshValues();
    if (info.ImageFinite != was)
        Folder()->CmApply();
}

// The values are read in the unit they were shown in, then shown in the
// new one.
void TPropertiesObjectDlg::SetUnit(int unit)
{
    ApplyValues();
    // Stored angles stay in degrees and only the text changes: 0.5 typed in degrees is stored as
    // 0.5 and shown as 30 in minutes.
    Doc().Info.Unit = unit;
    RefreshValues();
}

void TPropertiesObjectDlg::EvDestroy()
{
    // fields_ is null from here on and is not created again, so no transfer may follow.
    fields_.reset();
    DefaultProcessing();
}
