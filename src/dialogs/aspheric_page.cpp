/*
 * Shows the shape of the current surface as a type and a table of number texts, and writes both
 * back when the page is left or applied. Entering or refreshing sets the combo box from the
 * surface, and ShowCoefficients then fills texts_ for the type in the box, so a new choice there
 * is only a preview until ApplyCoefficients stores it. The table and the page share texts_:
 * ValuesToCells brings it to the cells, CellsToValues brings edits back. The table exists only
 * between SetupWindow and EvDestroy, which is why table_ is tested for null.
 */
#include "dialogs/aspheric_page.h"

#include <cstdio>
#include <string>

#include "core/decimal.h"
#include "dialogs/property_tables.h"
#include "model/document.h"
#include "platform/controls/combobox.h"
#include "platform/user/msgbox.h"

namespace {

enum : int { IDC_TABLE = 12075, IDC_TYPE = 10210, IDC_HEIGHTLABEL = 25535, IDC_HEIGHT = 10211 };
constexpr int kColumns = 5;
constexpr int kRows = dialogs::kAsphericCells / kColumns;
constexpr const char* kLineTitles[kRows] = {" 1- 5 ", " 6-10 ", "11-15 ", "16-20 "};

// Only these types may carry micro-element zones.
bool ZonesAllow(int type) { return type == 0 || type == 1 || type == 6; }

bool HasZones(const TSurface& s) { return s.RasterZones.rows * s.RasterZones.cols > 0; }

// Strips spaces only. A text of nothing but blanks becomes empty, which is how
// ApplyCoefficientTexts recognizes the end of the list.
std::string Trimmed(const std::string& s)
{
    const size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

// ---- the table -------------------------------------------------------------

TAsphericalTable::TAsphericalTable(TPropertiesAsphericalDlg* page)
    : TCoefficientTable(page, IDC_TABLE, kRows, 'A'), page_(page)
{
}

TSystemPropertiesFolder* TAsphericalTable::Folder() const { return page_->Folder(); }
int TAsphericalTable::Surface() const { return page_->Surface(); }
// The count and the values come from the page at each call, so they follow the type last shown,
// not the one stored in the surface.
int TAsphericalTable::Count() const { return page_->CoefficientCount(); }
double TAsphericalTable::Value(int k) const { return page_->CellValue(k); }

// ---- the page ----------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TPropertiesAsphericalDlg, TPropertyPage)
    EV_CHILD_NOTIFY(IDC_TYPE, CBN_SELCHANGE, CbnTypeChanged),
    EV_WM_DESTROY,
END_RESPONSE_TABLE;

TPropertiesAsphericalDlg::TPropertiesAsphericalDlg(TSystemPropertiesFolder* folder)
    : TPropertyPage(folder, "PropertiesAspherical")
{
    type_ = new TComboBox(this, IDC_TYPE);
}

void TPropertiesAsphericalDlg::SetupWindow()
{
    TPropertyPage::SetupWindow();
    table_ = new TAsphericalTable(this);
    table_->Create();
    // Each row is bound to five neighbouring texts: row 1 covers texts_[5] to texts_[9].
    for (int line = 0; line < kRows; ++line)
        table_->AddValue(line, kLineTitles[line], texts_ + kColumns * line, kColumns, TT_STRING, "%15s", 0);
    dialogs::FinishPageTable(*table_);
    // The order of adding is the order of the type codes, because the item index is used directly
    // as General.Type.
    for (const char* name : dialogs::kSurfaceTypeNames)
        type_->AddString(name);
}

double TPropertiesAsphericalDlg::CellValue(int k) const
{
    return k >= 0 && k < dialogs::kAsphericCells ? core::ReadDecimal(texts_[k].c_str()) : 0.0;
}

bool TPropertiesAsphericalDlg::EnterPage()
{
    TSystemImage& doc = Doc();
    if (doc.SurfaceCount() == 0)
        return true;
    const int i = CurrentSurface();
    if (i < 0)
        return false;
    const TSurface& s = *doc.Surfaces.data[i];
    if (HasZones(s) && !ZonesAllow(s.General.Type)) {
        MessageBox(GetHandle(), "Aspheric can't be selected for surface with microlens arrays.", "Warning",
                   MB_OK | MB_ICONINFORMATION);
        return false;
    }
    ShowSurfaceNumber(i);
    for (STRING& text : texts_)
        text = " ";
    RefreshPage();
    ::EnableWindow(type_->GetHandle(), doc.CurrentConfiguration == 0);
    // Offering reads count_ and the cell texts, so it has to wait until RefreshPage has filled
    // them.
    if (Folder()->PanelShown())
        table_->OfferAllCells();
    ShowCoefficients();
    return true;
}

void TPropertiesAsphericalDlg::RefreshPage()
{
    const int i = CurrentSurface();
    if (i < 0 || !table_)
        return;
    const TSurface& s = *Doc().Surfaces.data[i];
    // The box is set before ShowCoefficients, which takes the type from it and not from the
    // surface.
    type_->SetSelIndex(s.General.Type);
    if (s.General.Type == 9) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", s.General.FrenelHeight);
        SetDlgItemText(GetHandle(), IDC_HEIGHT, text);
    }
    ShowCoefficients();
    table_->ClearEdited();
    Folder()->PaintTabs();
}

void TPropertiesAsphericalDlg::ShowCoefficients()
{
    const int i = CurrentSurface();
    if (i < 0 || !table_)
        return;
    const TSurface& s = *Doc().Surfaces.data[i];
    const int t = type_->GetSelIndex();
    // A type the zones rule out puts the box back to the stored type and leaves texts_ and count_
    // as they were.
    if (HasZones(s) && !ZonesAllow(t)) {
        MessageBox(GetHandle(),
                   "For surface with microlens arrays \n    the types are allowable:\n\n    plane, sphere, cylinder.",
                   "Warning", MB_OK | MB_ICONINFORMATION);
        type_->SetSelIndex(s.General.Type);
        return;
    }
    for (int id : {IDC_HEIGHTLABEL, IDC_HEIGHT})
        ::ShowWindow(GetDlgItem(id), t == 9 ? SW_SHOW : SW_HIDE);
    const dialogs::ShownShape shown = dialogs::ShownCoefficients(s, t);
    count_ = shown.count;
    for (int k = 0; k < dialogs::kAsphericCells; ++k) {
        char text[32] = " ";
        // Cells past the count keep a single blank. 12.5 is padded with leading spaces to 15
        // characters, which Trimmed takes off again before the text is read.
        if (k < shown.count)
            std::snprintf(text, sizeof text, "%15.7g", shown.values[k]);
        texts_[k] = text;
    }
    table_->SetEditable(Doc().CurrentConfiguration == 0 ? dialogs::EditableCells(t) : 0);
    for (int column = 0; column < kColumns; ++column)
        table_->SetTopTitle(column, dialogs::ColumnHeader(t, column));
    table_->ValuesToCells();
    dialogs::RedrawTable(table_);
}

void TPropertiesAsphericalDlg::ApplyCoefficients()
{
    const int i = CurrentSurface();
    if (i < 0 || !table_)
        return;
    table_->CellsToValues();
    TSurface& s = *Doc().Surfaces.data[i];
    if (HasZones(s))
        return;
    std::string texts[dialogs::kAsphericCells];
    for (int k = 0; k < dialogs::kAsphericCells; ++k)
        texts[k] = Trimmed(texts_[k]);
    char height[20] = {};
    GetDlgItemText(GetHandle(), IDC_HEIGHT, height, sizeof height);
    const bool shaped = dialogs::ApplyCoefficientTexts(s, type_->GetSelIndex(), texts, height);
    // The height is written back to its field because ApplyCoefficientTexts may have raised it to
    // its minimum.
    if (s.General.Type == 9) {
        std::snprintf(height, sizeof height, "%g", s.General.FrenelHeight);
        SetDlgItemText(GetHandle(), IDC_HEIGHT, height);
    }
    if (!shaped)
        MessageBox(GetHandle(), "Error in the aspheric coefficients", "Warning",
                   MB_OK | MB_ICONEXCLAMATION);
}

bool TPropertiesAsphericalDlg::LeavePage()
{
    const int i = CurrentSurface();
    if (i < 0)
        return true;
    ApplyCoefficients();
    // The type is read after applying, which can change it, for instance to a plane when a sphere
    // has radius 0.
    const int type = Doc().Surfaces.data[i]->General.Type;
    ColorTab(type != 0 && type != 1);
    MarkModifiedIf(table_ && table_->Edited());
    return true;
}

void TPropertiesAsphericalDlg::EvDestroy()
{
    if (table_) {
        table_->Destroy();
        delete table_;
        table_ = nullptr;
    }
    DefaultProcessing();
}
