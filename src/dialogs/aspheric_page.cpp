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

int CellIndex(const TCellPos& cell) { return cell.row * kColumns + cell.column; }

std::string Designation(int k)
{
    char text[16];
    std::snprintf(text, sizeof text, "A%d", k + 1);
    return text;
}

std::string Trimmed(const std::string& s)
{
    const size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

// ---- the table -------------------------------------------------------------

TAsphericalTable::TAsphericalTable(TPropertiesAsphericalDlg* page)
    : TWinDirectTable(page, IDC_TABLE, kColumns, kRows, TT_BY_ROWS, dialogs::PropertyTableFont()), page_(page)
{
}

void TAsphericalTable::UpdateParameterPanel(const TCellPos& cell)
{
    TSystemPropertiesFolder* folder = page_->Folder();
    const int k = CellIndex(cell);
    const int surface = page_->Surface();
    if (!folder->PanelShown() || surface < 0 || k < 0 || k >= page_->CoefficientCount())
        return;
    dialogs::OfferParameter(*folder, surface, Designation(k), page_->CellValue(k));
}

void TAsphericalTable::CellClicked(TCellPos* cell) { UpdateParameterPanel(*cell); }

void TAsphericalTable::ShowCellMenu(TCellPos* cell) { UpdateParameterPanel(*cell); }

void TAsphericalTable::CellKeyDown(UINT key, TCellPos* cell)
{
    const bool readOnly = GetGrid()->Cells().TestFlags(cell->column, cell->row, CELL_READONLY) != 0;
    const TCellPos next = cell->column < kColumns - 1 ? TCellPos{cell->column + 1, cell->row}
                                                     : TCellPos{0, cell->row + 1};
    dialogs::PropertyTableKey(*page_->Folder(), *this, key, *cell, readOnly, next,
                              [this](const TCellPos& at) { UpdateParameterPanel(at); });
    dialogs::RedrawTable(this);
}

void TAsphericalTable::GetCellColors(int column, int row, const char* text, COLORREF* textColor, COLORREF* back)
{
    TWinDirectTable::GetCellColors(column, row, text, textColor, back);
    dialogs::PropertyCellBackground(GetGrid()->Cells().TestFlags(column, row, CELL_READONLY) != 0, back);
    const int surface = page_->Surface();
    if (surface >= 0)
        dialogs::MarkParameterCell(*page_->Folder(), surface, Designation(CellIndex({column, row})), textColor,
                                   back);
}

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
    for (int line = 0; line < kRows; ++line)
        table_->AddValue(line, kLineTitles[line], texts_ + kColumns * line, kColumns, TT_STRING, "%15s", 0);
    dialogs::FinishPageTable(*table_);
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
    if (Folder()->PanelShown())
        OfferAllCells();
    ShowCoefficients();
    return true;
}

// Every cell is offered once, so that each coefficient has its parameter;
// the cursor's cell ends current.
void TPropertiesAsphericalDlg::OfferAllCells()
{
    TWinTableEdit* grid = table_->GetGrid();
    const TCellPos cursor = grid->GetCurrentCell();
    for (int k = 0; k < dialogs::kAsphericCells; ++k)
        table_->UpdateParameterPanel({k % kColumns, k / kColumns});
    grid->SetCurrentCell(cursor.column, cursor.row);
    table_->UpdateParameterPanel(cursor);
}

void TPropertiesAsphericalDlg::RefreshPage()
{
    const int i = CurrentSurface();
    if (i < 0 || !table_)
        return;
    const TSurface& s = *Doc().Surfaces.data[i];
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
        if (k < shown.count)
            std::snprintf(text, sizeof text, "%15.7g", shown.values[k]);
        texts_[k] = text;
    }
    const int editable = Doc().CurrentConfiguration == 0 ? dialogs::EditableCells(t) : 0;
    TWinTableEdit* grid = table_->GetGrid();
    for (int k = 0; k < dialogs::kAsphericCells; ++k) {
        if (k < editable)
            grid->Cells().ClearFlags(k % kColumns, k / kColumns, CELL_READONLY);
        else
            grid->Cells().SetFlags(k % kColumns, k / kColumns, CELL_READONLY);
    }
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
    if (s.General.Type == 9) {
        std::snprintf(height, sizeof height, "%g", s.General.FrenelHeight);
        SetDlgItemText(GetHandle(), IDC_HEIGHT, height);
    }
    if (!shaped)
        MessageBox(GetHandle(), "Error in coefficient aspheric specification", "Warning",
                   MB_OK | MB_ICONEXCLAMATION);
}

bool TPropertiesAsphericalDlg::LeavePage()
{
    const int i = CurrentSurface();
    if (i < 0)
        return true;
    ApplyCoefficients();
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
