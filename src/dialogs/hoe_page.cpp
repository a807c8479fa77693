/*
 * Edits the HOE record of one surface through plain members and lists the zones of the shown
 * profile in a second dialog. ShowHOE carries the record into the members and on to the fields and
 * table cells; ApplyHOE goes the other way and stores or removes the record. Entering the kind
 * runs the first, leaving it the second. The members lag behind the screen until cells and fields
 * are read back, so that step comes before any use of them. The zones dialog works on the values
 * handed to it and scans them separately for screen and print.
 */
#include "dialogs/hoe_page.h"

#include <cstdio>
#include <string>

#include "core/numfmt.h"
#include "core/folders.h"
#include "dialogs/doe_values.h"
#include "dialogs/property_tables.h"
#include "dialogs/raster_tables.h"
#include "graphics/axes.h"
#include "model/document.h"
#include "platform/user/msgbox.h"
#include "ui/report_printing.h"
#include "ui/table/table_window.h"

namespace {

enum : int { IDC_TABLE = 12075, IDC_SCALE = 10446, IDC_LAMBDA = 10447, IDC_ORDER = 10448, IDC_ZONES = 10451 };
enum : int { IDC_ZONETABLE = 10449, IDC_PRINT = 10450 };
constexpr int kRows = THOETable::kCoefficients / THOETable::kColumns;
// The titles match twenty coefficients in rows of five. More rows would compile but leave null
// titles, so change both together.
constexpr const char* kLineTitles[kRows] = {" 1- 5 ", " 6-10 ", "11-15 ", "16-20 "};
constexpr COLORREF kZoneText = RGB(0, 0, 128);

}  // namespace

// ---- the table -----------------------------------------------------------------------

THOETable::THOETable(TPropertiesHOEDlg* dialog)
    : TCoefficientTable(dialog, IDC_TABLE, kRows, 'H'), dialog_(dialog)
{
}

TSystemPropertiesFolder* THOETable::Folder() const { return dialog_->Page()->Folder(); }

int THOETable::Surface() const { return dialog_->SurfaceIndex(); }

// The range test belongs here because Coefficient() indexes the array unchecked.
double THOETable::Value(int k) const { return k >= 0 && k < kCoefficients ? dialog_->Coefficient(k) : 0.0; }

// ---- the HOE kind ----------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TPropertiesHOEDlg, TDoeKindDlg)
    EV_COMMAND(IDC_ZONES, CmZones),
    EV_WM_DESTROY,
END_RESPONSE_TABLE;

// The fields are bound to the members' addresses, so a transfer reads or writes scale_, lambda_
// and order_ directly.
TPropertiesHOEDlg::TPropertiesHOEDlg(TPropertiesDOEFolder* page) : TDoeKindDlg(page, "PropertiesHOE")
{
    fields_.AddField(IDC_SCALE, &scale_, 'd', "%g");
    fields_.AddField(IDC_LAMBDA, &lambda_, 'd', "%g");
    fields_.AddField(IDC_ORDER, &order_, 'i', "%d");
}

int TPropertiesHOEDlg::SurfaceIndex() const { return page_->Surface(); }

void TPropertiesHOEDlg::SetupWindow()
{
    TDoeKindDlg::SetupWindow();
    table_ = new THOETable(this);
    table_->Create();
    for (int line = 0; line < kRows; ++line)
        table_->AddValue(line, kLineTitles[line], coefficients_ + THOETable::kColumns * line, THOETable::kColumns,
                         TT_DOUBLE, "%12g", 0);
    dialogs::FinishPageTable(*table_);
    for (int column = 0; column < THOETable::kColumns; ++column)
        table_->SetTopTitle(column, std::to_string(columns_[column]));
    table_->SetCornerCaption("#");
}

bool TPropertiesHOEDlg::EnterKind()
{
    TSurface* s = Surface();
    if (!s)
        return false;
    if (dialogs::ZoneCount(*s) > 0) {
        MessageBox(GetHandle(), "HOE can't be selected for surface with microlens arrays.", "Warning",
                   MB_OK | MB_ICONINFORMATION);
        return false;
    }
    ShowSurfaceNumber();
    // Coefficients can be edited only in configuration 0; in the others the count of editable
    // cells is 0.
    if (table_)
        table_->SetEditable(page_->Doc().CurrentConfiguration == 0 ? THOETable::kCoefficients : 0);
    ShowHOE();
    if (table_ && page_->Folder()->PanelShown())
        table_->OfferAllCells();
    return true;
}

void TPropertiesHOEDlg::ShowHOE()
{
    const TSurface* s = Surface();
    if (!s)
        return;
    ShowSurfaceNumber();
    // Cleared first because a record may hold fewer than twenty. With three stored, indices 3 to
    // 19 would otherwise keep the previous surface's values.
    for (double& c : coefficients_)
        c = 0;
    THOEParameters hoe;
    if (s->HOE) {
        THOEParameters::AssignFrom(*s, &hoe);
        scale_ = hoe.Mhxy;
        lambda_ = hoe.Wlh;
        for (int k = 0; k < hoe.Vh.rows * hoe.Vh.cols && k < THOETable::kCoefficients; ++k)
            coefficients_[k] = hoe.Vh.data[k];
        order_ = hoe.pD;
        quantum_ = hoe.Quantum;
    } else {
        // Defaults for display only: the surface gets a record when ApplyHOE finds coefficients to
        // store.
        scale_ = 1.0;
        lambda_ = page_->Doc().Info.LambdaW;
        order_ = 1;
        quantum_ = 2;
    }
    fields_.TransferToControls();
    if (table_) {
        table_->ValuesToCells();
        // Cleared after the cells are filled, so that LeaveKind reports later edits and not this
        // fill.
        table_->ClearEdited();
        dialogs::RedrawTable(table_);
    }
    page_->Folder()->PaintTabs();
}

// Reads the members, not the controls, so callers transfer cells and fields first. Quantum has no
// field here and goes back as ShowHOE loaded it.
THOEParameters TPropertiesHOEDlg::Shown() const
{
    THOEParameters hoe;
    hoe.Mhxy = scale_;
    hoe.Wlh = lambda_;
    hoe.pD = order_;
    hoe.Quantum = quantum_;
    hoe.Vh = Mem<double>(THOETable::kCoefficients, 1);
    for (int k = 0; k < THOETable::kCoefficients; ++k)
        hoe.Vh.data[k] = coefficients_[k];
    return hoe;
}

// Does nothing while there is no table, before SetupWindow or after EvDestroy, so the members'
// initial values cannot replace a surface's record.
void TPropertiesHOEDlg::ApplyHOE()
{
    TSurface* s = Surface();
    if (!s || !table_)
        return;
    dialogs::RedrawTable(table_);
    table_->CellsToValues();
    fields_.TransferFromControls();
    const int n = dialogs::LeadingCoefficients(coefficients_, THOETable::kCoefficients);
    if (n == 0)
        s->HOE.reset();
    else
        s->SetHOEParameters(Shown(), n);
}

bool TPropertiesHOEDlg::LeaveKind()
{
    // Comes first, since the tab colour depends on the record that this call has just set or
    // removed.
    ApplyHOE();
    if (const TSurface* s = Surface())
        page_->ColorDoeTab(s->HOE != nullptr);
    page_->MarkEdited(table_ && table_->Edited());
    return true;
}

// Nothing opens without a first coefficient or a usable wavelength.
void TPropertiesHOEDlg::CmZones()
{
    const TSurface* s = Surface();
    if (!s || !table_)
        return;
    // Brings the members up to date without touching the surface, so the zones show values not yet
    // applied.
    table_->CellsToValues();
    fields_.TransferFromControls();
    // Written as a negation so that a NaN wavelength is turned away too.
    if (coefficients_[0] == 0 || !(lambda_ > 0))
        return;
    THOEZonesDlg zones(this, Shown(), s->General.HalfDextY);
    zones.Execute();
}

void TPropertiesHOEDlg::EvDestroy()
{
    if (table_) {
        table_->Destroy();
        // The pointer is nulled after the delete because the other methods take a null table_ to
        // mean that there is no table.
        delete table_;
        table_ = nullptr;
    }
    DefaultProcessing();
}

// ---- HOE Zones ------------------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(THOEZonesDlg, TColorDlg)
    EV_COMMAND(IDC_PRINT, CmPrint),
    EV_WM_DESTROY,
END_RESPONSE_TABLE;

// Takes over the same five values that Shown() fills; one added there has to be added here as
// well.
THOEZonesDlg::THOEZonesDlg(TWindow* parent, const THOEParameters& hoe, double semiAperture)
    : TColorDlg(parent, "ZonesHOE"), semiAperture_(semiAperture)
{
    hoe_.Mhxy = hoe.Mhxy;
    hoe_.Wlh = hoe.Wlh;
    hoe_.Vh = hoe.Vh;
    hoe_.pD = hoe.pD;
    hoe_.Quantum = hoe.Quantum;
}

void THOEZonesDlg::SetupWindow()
{
    TColorDlg::SetupWindow();
    table_ = new TTableWindow(this, IDC_ZONETABLE, 4, dialogs::kHoeZoneRows,
                              new TFont("MS Sans Serif", 8, 0));
    table_->Create();
    const char* titles[4] = {"#", "H", "dH", "T = 1/dH"};
    for (int column = 0; column < 4; ++column)
        table_->SetTopTitle(column, titles[column]);
    table_->SetHeaderHeight(20);
    TWinTableEdit* grid = table_->GetGrid();
    TRect box;
    table_->GetGridRect(box);
    // For a box 400 wide this gives 400 / 3 - 20 = 113, and the number column below gets 400 - 339
    // = 61, so the four widths fill the box exactly.
    const int third = box.Width() / 3 - 20;
    for (int column = 1; column < 4; ++column)
        grid->SetColumnWidth(column, third);
    grid->SetColumnWidth(0, box.Width() - 3 * third);
    for (int row = 0; row < dialogs::kHoeZoneRows; ++row)
        grid->SetRowHeight(row, 15);
    grid->SetCellColors(kZoneText, RGB(255, 255, 255));
    for (int row = 0; row < dialogs::kHoeZoneRows; ++row)
        for (int column = 0; column < 4; ++column)
            grid->Cells().SetFlags(column, row, CELL_READONLY);
    FillZones();
}

void THOEZonesDlg::FillZones()
{
    TWinTableEdit* grid = table_->GetGrid();
    grid->ClearCells();
    const dialogs::HoeZoneScan scan = dialogs::ScanHoeZones(hoe_, semiAperture_);
    const std::vector<dialogs::HoeZoneRow> rows = scan.ScreenRows();
    // The loop has no limit of its own and relies on ScreenRows() giving no more than the
    // kHoeZoneRows rows the table was made with.
    for (int row = 0; row < int(rows.size()); ++row) {
        const dialogs::HoeZoneRow& z = rows[row];
        grid->Cells().GetCell(0, row).Text = std::to_string(z.number);
        grid->Cells().GetCell(1, row).Text = FormatDouble(z.h, 8, 3, 1e-8);
        grid->Cells().GetCell(2, row).Text = FormatDouble(z.dh, 8, 3, 1e-8);
        grid->Cells().GetCell(3, row).Text = FormatDouble(z.t, 8, 3, 1e-8);
    }
    if (scan.stopped)
        MessageBox(GetHandle(), "Only", "Only", MB_OK);
    table_->Redraw();
}

// Scans the profile anew and prints the full report rather than the screen rows. The text passes
// through a file in the working directory that each print overwrites.
void THOEZonesDlg::CmPrint()
{
    TDirectPrint printer(this, "HOE Zones");
    printer.SetTextStyle(6);
    printer.SetFontHeight(4.5);
    TOFont title("Arial", 25, 0, false);
    title.SetWeight(700);
    printer.SetFont(&title, 0, 0, 400);
    printer.SetRuleChar('=');
    const std::string file = WorkingDirectory + "/print.tmp";
    FILE* out = std::fopen(file.c_str(), "w+");
    if (!out)
        return;
    std::fputs(dialogs::HoeZonesReport(dialogs::ScanHoeZones(hoe_, semiAperture_)).c_str(), out);
    // Closed before the printer gets the name, so that buffered text has reached the file.
    std::fclose(out);
    printer.AddTextFile(file.c_str(), 0, 0);
    // Like the title font, this local is passed by address and has to live until Print() returns.
    TOFont text("Courier New", 30, 0, false);
    printer.SetFont(&text, 0, 0, 400);
    printer.SetFontHeight(4.0);
    printer.Print();
}

void THOEZonesDlg::EvDestroy()
{
    if (table_) {
        table_->Destroy();
        delete table_;
        table_ = nullptr;
    }
    DefaultProcessing();
}
