/*
 * Runs the page on which the surfaces are edited, one table row for each. FillTable copies the
 * document into columns_, to which the grid is bound, and ApplyTable carries typed cells back the
 * same way. Commands that change the list of surfaces apply pending edits first, then change the
 * document, rebuild it and fill again. A fill can replace the table object, so code that runs
 * after it must ask the page for the current table. UpdateCellParameterPanel keeps the cursor
 * marks, tab colours and parameter panel in step with the current cell.
 */
#include "dialogs/surfaces_page.h"

#include <algorithm>
#include <cstdio>

#include "dialogs/dialog_seams.h"
#include "dialogs/len_export.h"
#include "dialogs/property_tables.h"
#include "dialogs/pupil_dialog.h"
#include "dialogs/surface_bounds.h"
#include "dialogs/table_editor.h"
#include "editor/optical_editor.h"
#include "model/document.h"
#include "platform/controls/button.h"
#include "platform/user/cursor.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/msgbox.h"
#include "ui/bitmap_button.h"

namespace {

using namespace dialogs;

enum : int {
    IDC_TABLE = 12075, IDC_ADD = 10219, IDC_INSERT = 10218, IDC_DELETE = 10224, IDC_GLASS = 10351,
    IDC_GENERAL = 10214, IDC_DEXTAUTOSET = 10213, IDC_PUPIL = 10215, CM_SHOWINDEX = 10402,
    CM_EXTERNALBOUND = 25000, CM_INTERNALBOUND = 25001, IDC_ENABLEDISABLE = 10209
};

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kDarkRed = RGB(128, 0, 0);
constexpr COLORREF kCyan = RGB(0, 255, 255);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The high bit of GetKeyState tells whether the key is down; the low bit is the toggle state and
// must not count.
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// Red text in the Radius column: a shape beyond plane and sphere.
bool HasSpecialShape(const TSurface& s)
{
    return (s.General.Type != 0 && s.General.Type != 1) || s.HOE || s.Grating;
}

// The designation of a surfaces-table cell and the value it offers.
std::string Designation(int column)
{
    // An empty result means the column has no parameter of its own, and callers test for that.
    if (column == kRadiusColumn)
        return "R";
    if (column == kThicknessColumn)
        return "T";
    return std::string();
}

}  // namespace

// ---- the table -------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TSurfacesTable, TWinDirectTable)
    EV_COMMAND(CM_TABLEADD, AddSurface),
    EV_COMMAND(CM_TABLEINSERT, InsertSurface),
    EV_COMMAND(CM_TABLEDELETE, DeleteSurface),
    EV_COMMAND(CM_TABLECUT, CutSurface),
    EV_COMMAND(CM_TABLEPASTE, PasteLine),
END_RESPONSE_TABLE;

TSurfacesTable::TSurfacesTable(TPropertiesSurfacesDlg* page, int rows)
    : TWinDirectTable(page, IDC_TABLE, kSurfaceColumnCount, rows, TT_BY_COLUMNS, PropertyTableFont()), page_(page)
{
}

TSystemPropertiesFolder* TSurfacesTable::Folder() const { return page_->Folder(); }
TSystemImage& TSurfacesTable::Doc() const { return page_->Doc(); }
// The grid can have more rows than there are surfaces, so a row must pass this test before it
// indexes Surfaces.data.
bool TSurfacesTable::IsSurfaceRow(int row) const { return row >= 0 && row < Doc().SurfaceCount(); }

void TSurfacesTable::CellClicked(TCellPos* cell)
{
    UpdateCellParameterPanel(*page_, *cell);
    RedrawTable(this);
}

void TSurfacesTable::ShowCellMenu(TCellPos* cell)
{
    UpdateCellParameterPanel(*page_, *cell);
    const bool surfaceRow = IsSurfaceRow(cell->row);
    // The bound menu and the inherited menu are offered in configuration 0 alone, while the glass
    // menu appears in every configuration.
    const bool base = Doc().CurrentConfiguration == 0;
    POINT at{0, 0};
    // TrackPopupMenu expects screen coordinates, which is what GetCursorPos delivers.
    GetCursorPos(&at);
    if (cell->column == kGlassColumn && surfaceRow) {
        TPopupMenu menu;
        menu.AppendMenu(MF_STRING, IDC_GLASS, "&Glass catalog");
        menu.AppendMenu(MF_SEPARATOR);
        menu.AppendMenu(MF_STRING | (page_->IndexMode() ? UINT(MF_CHECKED) : 0u), CM_SHOWINDEX,
                        "Show refraction index");
        // The page's window owns the menu, so the chosen command arrives in the page's response
        // table and not in the table's.
        menu.TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, 0, page_->GetHandle());
    } else if ((cell->column == kDextColumn || cell->column == kDintColumn) && surfaceRow && base) {
        TPopupMenu menu;
        menu.AppendMenu(MF_STRING, CM_EXTERNALBOUND, "&External bound");
        menu.AppendMenu(MF_STRING, CM_INTERNALBOUND, "&Internal bound");
        menu.TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, 0, page_->GetHandle());
    } else if (base) {
        TWinDirectTable::ShowCellMenu(cell);
    }
    // The page's table is used in place of this, because a command that adds a line may have put a
    // new table in the page.
    RedrawTable(page_->Table());
}

void TSurfacesTable::CellDoubleClicked(TCellPos* cell)
{
    UpdateCellParameterPanel(*page_, *cell);
    // The same command as the menu entry, so both ways end in CmGlass.
    if (cell->column == kGlassColumn)
        page_->SendMessage(WM_COMMAND, IDC_GLASS, 0);
}

void TSurfacesTable::CellKeyDown(UINT key, TCellPos* cell)
{
    TSystemPropertiesFolder* folder = Folder();
    if (!folder)
        return;
    const bool ctrl = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT);
    if (key == VK_PRIOR && ctrl && shift)
        ExportLensData(Doc());
    if (folder->PanelShown() && ctrl && (key == VK_PRIOR || key == VK_NEXT)) {
        // Ctrl with Page Up switches this on and with Page Down off, as long as the panel is
        // shown; the beep acknowledges the key.
        folder->Link()->SetRedrawEachStep(key == VK_PRIOR ? 1 : 0);
        MessageBeep(MB_SIMPLEBEEP);
    }
    const bool readOnly = GetGrid()->Cells().TestFlags(cell->column, cell->row, CELL_READONLY) != 0;
    // The cell one row down is passed along as the target, and the lambda lets the shared key
    // handling update this page's panel for the position it is given.
    PropertyTableKey(*folder, *this, key, *cell, readOnly, TCellPos{cell->column, cell->row + 1},
                     [this](const TCellPos& at) { UpdateCellParameterPanel(*page_, at); });
    RedrawTable(this);
}

// The row must be that of an existing surface; GetCellColors checks this before the call.
bool TSurfacesTable::IsSpecialCell(int column, int row) const
{
    const TSurface& s = *Doc().Surfaces.data[row];
    const TGeneralParameters& g = s.General;
    switch (column) {
        case kRadiusColumn: return s.GetCoefficients(nullptr) > 0 || g.Type == 2 || s.HOE || s.Grating;
        // A bound is special when it is not round or not centred, so a round one shifted by 0.5 in
        // Y also counts.
        case kDextColumn: return g.BoundTypeExt != 0 || g.BoundPosXExt != 0 || g.BoundPosYExt != 0;
        case kDintColumn: return g.BoundTypeInt != 0 || g.BoundPosXInt != 0 || g.BoundPosYInt != 0;
        default: return false;
    }
}

void TSurfacesTable::SurfaceColors(int column, int row, COLORREF* textColor, COLORREF* back) const
{
    const TSurface& s = *Doc().Surfaces.data[row];
    // The selection is shown in yellow only while the editor's canvas has selecting enabled;
    // either object may be absent.
    if (IsSurfaceSelected(&s) && MainEditor && MainEditor->Canvas && MainEditor->Canvas->IsSelectionEnabled())
        *back = kYellow;
    const bool special = IsSpecialCell(column, row);
    if (special)
        *textColor = kRed;
    const TCellPos& cursor = GetGrid()->GetCurrentCell();
    // The mark colours belong to the grid as a whole, so they are set when the cell under the
    // cursor is being coloured.
    if (cursor.column == column && cursor.row == row)
        GetGrid()->SetMarkColors(special ? kRed : kDarkRed, kCyan);
}

void TSurfacesTable::GetCellColors(int column, int row, const char* text, COLORREF* textColor, COLORREF* back)
{
    // The colours are built up in layers: the inherited ones, the read-only background, the
    // surface's state and last the parameter mark. Each later step may replace what an earlier one
    // chose, so the order matters.
    TWinDirectTable::GetCellColors(column, row, text, textColor, back);
    PropertyCellBackground(GetGrid()->Cells().TestFlags(column, row, CELL_READONLY) != 0, back);
    // Empty rows below the last surface stop here, since the steps that follow look up the
    // surface.
    if (!IsSurfaceRow(row))
        return;
    SurfaceColors(column, row, textColor, back);
    TSystemPropertiesFolder* folder = Folder();
    if (!folder)
        return;
    std::string type = Designation(column);
    // This column stands for two parameters. A2 is taken when the panel is shown and the current
    // configuration has an A2 parameter for this row, otherwise H1.
    if (column == kMoreColumn)
        type = folder->PanelShown() && folder->Link()->FindParameter(Doc().CurrentConfiguration, row, "A2") >= 0
                   ? "A2"
                   : "H1";
    if (!type.empty())
        MarkParameterCell(*folder, row, type, textColor, back);
}

// The fill may replace this table by a larger one: what follows uses the
// page's table.
void TSurfacesTable::AfterLineChange()
{
    TSystemImage& doc = Doc();
    // The qualified name runs TOpticalSystem's own Prepare even if TSystemImage has one. It comes
    // before the elements are built and the table is filled, so both work on the prepared system.
    doc.TOpticalSystem::Prepare(0, 1, 0);
    doc.BuildElements(1);
    page_->FillTable();
    UpdateCellParameterPanel(*page_, page_->Table()->GetGrid()->GetCurrentCell());
}

void TSurfacesTable::AddSurface()
{
    // Typed cells must reach the document first, or the fill in AfterLineChange would overwrite
    // them.
    page_->ApplyTable(0);
    TSystemImage& doc = Doc();
    const int n = doc.SurfaceCount();
    if (n == 0) {
        doc.AddSurface(NewTableSurface(0, 0, "", 0));
    } else {
        const TGeneralParameters& last = doc.Surfaces.data[n - 1]->General;
        // The new surface repeats the last one's vertex, glass and aperture. The aperture is
        // passed as a full size, so a stored half of 10 gives 20.
        doc.AddSurface(NewTableSurface(last.Vertex.x, last.Vertex.y, last.Glass.c_str(), 2 * last.HalfDextY));
    }
    AfterLineChange();
}

void TSurfacesTable::InsertSurface()
{
    page_->ApplyTable(0);
    TSystemImage& doc = Doc();
    const int n = doc.SurfaceCount();
    const int r = GetGrid()->GetCurrentCell().row;
    // The cursor may stand on an empty row below the last surface, where there is no surface to
    // copy from.
    if (r < n) {
        const TGeneralParameters& at = doc.Surfaces.data[r]->General;
        // The medium in front of surface r stays what it was.
        const char* glass = r > 0 ? doc.Surfaces.data[r - 1]->General.Glass.c_str() : "1.";
        // The new surface takes the vertex and aperture of the one at r, which moves to r + 1. At
        // r = 0 there is no surface in front, hence the glass \"1.\".
        doc.InsertSurface(NewTableSurface(at.Vertex.x, at.Vertex.y, glass, 2 * at.HalfDextY), r);
    } else {
        doc.InsertSurface(NewTableSurface(0, 0, "1.", 0), r);
    }
    AfterLineChange();
}

void TSurfacesTable::DeleteSurface()
{
    TSystemPropertiesFolder* folder = Folder();
    if (folder)
        folder->ApplyPages();
    TSystemImage& doc = Doc();
    const int r = GetGrid()->GetCurrentCell().row;
    // An empty row has nothing to delete, and the last remaining surface is kept.
    if (r >= doc.SurfaceCount() || doc.SurfaceCount() < 2) {
        RedrawTable(this);
        return;
    }
    doc.DeleteSurface(r);
    AfterLineChange();
    if (folder)
        folder->RefreshPages();
}

// The current row's texts go into the line buffer and its surface is
// deleted, with Delete's guard, after the other rows' edits are applied.
void TSurfacesTable::CutSurface()
{
    TSystemImage& doc = Doc();
    const int r = GetGrid()->GetCurrentCell().row;
    if (r >= doc.SurfaceCount() || doc.SurfaceCount() < 2) {
        RedrawTable(this);
        return;
    }
    page_->ApplyTable(0);
    // The copy reads the current row, so it has to run before the deletion and the new fill change
    // what that row holds.
    CmCopy();
    doc.DeleteSurface(r);
    AfterLineChange();
}

// The line buffer into the current row, which then becomes its surface's
// values.
void TSurfacesTable::PasteLine()
{
    CmPaste();
    RedrawTable(this);
    // The pasted line exists only as cell texts until this call. The fill after it shows the
    // values the document ended up with.
    page_->ApplyTable(0);
    page_->FillTable();
    UpdateCellParameterPanel(*page_, page_->Table()->GetGrid()->GetCurrentCell());
}

// ---- the panel ---------------------------------------------------------------

void UpdateCellParameterPanel(TPropertiesSurfacesDlg& page, const TCellPos& cell)
{
    TSystemPropertiesFolder* folder = page.Folder();
    TSurfacesTable* table = page.Table();
    TSystemImage& doc = page.Doc();
    // Without a folder or table, or on an empty row, the marks, tabs and panel stay as they were.
    if (!folder || !table || cell.row < 0 || cell.row >= doc.SurfaceCount())
        return;
    const TSurface& s = *doc.Surfaces.data[cell.row];
    const TGeneralParameters& g = s.General;
    const bool special = (cell.column == kRadiusColumn && HasSpecialShape(s)) ||
                         (cell.column == kDextColumn && g.BoundTypeExt != 0) ||
                         (cell.column == kDintColumn && g.BoundTypeInt != 0);
    table->GetGrid()->SetMarkColors(special ? kRed : kDarkRed, kCyan);

    auto tab = [&](TSystemPropertiesFolder::Tab which, bool has) {
        // A red tab tells that the current surface has data of that page's kind, without the page
        // being opened.
        const COLORREF c = has ? kRed : kBlack;
        folder->SetPageColors(folder->Page(which), c, c);
    };
    tab(TSystemPropertiesFolder::AsphericTab, g.Type != 0 && g.Type != 1);
    tab(TSystemPropertiesFolder::PositionTab, doc.GetDisplacementFlags(cell.row, doc.Info.Coord) != 0);
    tab(TSystemPropertiesFolder::DoeTab, s.HOE || s.Grating || s.Hologram);
    tab(TSystemPropertiesFolder::LensArraysTab, s.RasterZones.rows * s.RasterZones.cols > 0);
    // Painted once, after all four tabs have their colours.
    folder->PaintTabs();

    // An open glass folder enters its current page again, so that it can follow the row now under
    // the cursor.
    if (folder->GlassFolder && Seams().ReenterCurrentPage)
        Seams().ReenterCurrentPage(folder->GlassFolder);

    if (!folder->PanelShown())
        return;
    const bool readOnly = table->GetGrid()->Cells().TestFlags(cell.column, cell.row, CELL_READONLY) != 0;
    // The button is disabled only for a read-only cell outside configuration 0; in configuration 0
    // it stays enabled even on a read-only cell.
    EnableWindow(folder->GetDlgItem(IDC_ENABLEDISABLE), !(readOnly && doc.CurrentConfiguration != 0));
    const std::string type = Designation(cell.column);
    if (type.empty()) {
        // A placeholder takes the place of the previous cell's parameter, so the panel does not go
        // on showing one that does not belong to this cell.
        folder->CurrentParameter() = OptimizationParameter{"---", 0, 0, 0, cell.row, doc.CurrentConfiguration};
        folder->ShowCurrentParameter();
        return;
    }
    const SurfaceColumns& columns = page.Columns();
    // The number comes from the column buffers, not from the cell's text, so it is the value of
    // the last fill or apply and not one still being typed.
    const double value = type == "R" ? columns.radius[cell.row] : columns.thickness[cell.row];
    OfferParameter(*folder, cell.row, type, value);
}

void OpenGeneralInfoDialog(TSystemPropertiesFolder& folder)
{
    // The seam is optional; when it is not set, the command does nothing.
    if (Seams().OpenGeneralInfoDialog)
        Seams().OpenGeneralInfoDialog(folder);
}

// ---- the page ----------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TPropertiesSurfacesDlg, TBookMarkDlg)
    EV_COMMAND(IDC_ADD, CmAdd),
    EV_COMMAND(IDC_INSERT, CmInsert),
    EV_COMMAND(IDC_DELETE, CmDelete),
    EV_COMMAND(IDC_GLASS, CmGlass),
    EV_COMMAND(CM_SHOWINDEX, CmShowRefractionIndex),
    EV_COMMAND(CM_EXTERNALBOUND, CmExternalBound),
    EV_COMMAND(CM_INTERNALBOUND, CmInternalBound),
    EV_COMMAND(IDC_GENERAL, CmGeneralInfo),
    EV_COMMAND(IDC_PUPIL, CmPupil),
END_RESPONSE_TABLE;

TPropertiesSurfacesDlg::TPropertiesSurfacesDlg(TSystemPropertiesFolder* folder)
    : TBookMarkDlg(folder, "PropertiesSurfaces"), folder_(folder)
{
    dextAutoSet_ = new TCheckBox(this, IDC_DEXTAUTOSET);
    pupil_ = new TBtn(this, IDC_PUPIL);
}

TPropertiesSurfacesDlg::~TPropertiesSurfacesDlg() = default;

TSystemImage& TPropertiesSurfacesDlg::Doc() const { return folder_->Document(); }

void TPropertiesSurfacesDlg::SetupWindow()
{
    TBookMarkDlg::SetupWindow();
    pupil_->SetBitmaps(true, 2, 0);
    // An empty document is given a new system before the first fill, so that the table has
    // surfaces to show.
    if (Doc().SurfaceCount() == 0 && MainEditor)
        MainEditor->CmNewSystem();
    FillTable();
}

bool TPropertiesSurfacesDlg::EnterPage()
{
    // SW_SHOWNA shows the dialog without activating it, so the focus is not taken from the page.
    if (PupilDialog)
        PupilDialog->ShowWindow(SW_SHOWNA);
    FillTable();
    // This follows the fill because the selected surface may need a row that the old table did not
    // have.
    GoToSelectedSurface();
    return true;
}

bool TPropertiesSurfacesDlg::LeavePage()
{
    ApplyTable(0);
    // Hidden and not closed, so EnterPage can bring the same dialog back.
    if (PupilDialog)
        PupilDialog->ShowWindow(SW_HIDE);
    return true;
}

void TPropertiesSurfacesDlg::SetControlColors()
{
    // The base class goes first, since it would otherwise overwrite the text colour chosen below.
    TBookMarkDlg::SetControlColors();
    if (ControlKind == 1)
        TextColor = RGB(0, 0, 127);
}

void TPropertiesSurfacesDlg::MakeTable(int rows)
{
    TCellPos cursor;
    int edited = 0;
    if (table_) {
        // The cursor and the edit flag are carried over to the new table, so a change of size
        // loses neither the position nor the knowledge that cells were edited.
        cursor = table_->GetGrid()->GetCurrentCell();
        edited = table_->Edited();
        // The old table may be running the command that made the system
        // outgrow it: it goes out of sight now and is deleted next time.
        delete retired_;
        retired_ = table_;
        retired_->ShowWindow(SW_HIDE);
        table_ = nullptr;
    }
    table_ = new TSurfacesTable(this, rows);
    table_->Create();
    if (edited)
        table_->CellModified();
    TWinTableEdit* grid = table_->GetGrid();
    grid->SetCellColors(kBlack, kWhite);
    grid->SetSelectionColors(kBlack, kYellow);
    // The columns are bound to the storage of these buffers. Resizing them must go together with
    // making a new table, as FillTable does.
    SurfaceColumns& c = columns_;
    table_->AddValue(-1, "N", c.titles.data(), rows, TT_STRING, "%5s", 0);
    table_->AddValue(kRadiusColumn, "Radius", c.radiusTexts.data(), rows, TT_STRING, "%15s", 0);
    table_->AddValue(kGlassColumn, "Glass", c.glassTexts.data(), rows, TT_STRING, "%16s", 0);
    table_->AddValue(kThicknessColumn, "Thickness", c.thickness.data(), rows, TT_DOUBLE, "%10.4f", 0);
    table_->AddValue(kDextColumn, "Dext", c.dext.data(), rows, TT_DOUBLE, "%8.3f", 0);
    table_->AddValue(kDintColumn, "Dint", c.dint.data(), rows, TT_DOUBLE, "%8.3f", 0);
    table_->AddValue(kMoreColumn, "More", c.codes.data(), rows, TT_STRING, "%3s", 0);
    table_->SetCornerCaption("N");
    table_->BuildTable(0, 0);
    table_->SetShowZeros(0);
    // The row is held inside the new table: a cursor at row 14 goes to row 9 when there are ten
    // rows.
    grid->SetCurrentCell(cursor.column, std::min(cursor.row, rows - 1));
}

void TPropertiesSurfacesDlg::FillTable()
{
    TSystemImage& doc = Doc();
    const int n = doc.SurfaceCount();
    // The table grows but does not shrink. After a deletion the spare rows stay, and they are not
    // taken for surfaces because r < n is tested.
    if (!table_ || table_->Rows() < n) {
        columns_.Reset(std::max(n, kMinimumSurfaceRows));
        MakeTable(columns_.Rows());
    }
    FillColumns(doc, indexMode_, columns_);
    TWinTableEdit* grid = table_->GetGrid();
    for (int r = 0; r < grid->Rows(); ++r) {
        for (int c = 0; c < grid->Columns(); ++c) {
            // The flags are set or cleared for every cell on each fill, because they depend on the
            // document and the index mode, and both can change between fills.
            if (IsCellReadOnly(doc, indexMode_, r, c))
                grid->Cells().SetFlags(c, r, CELL_READONLY);
            else
                grid->Cells().ClearFlags(c, r, CELL_READONLY);
        }
        // The test r < n must come first, as it keeps an empty row from indexing past the
        // surfaces.
        grid->MarkRow(r, r < n && IsSurfaceSelected(doc.Surfaces.data[r]) ? 1 : 0);
    }
    table_->ValuesToCells();
    RedrawTable(table_);
}

int TPropertiesSurfacesDlg::ApplyTable(int fromApply)
{
    // With no table there is nothing to complete, so the result is the same as for a full one.
    if (!table_)
        return 1;
    RedrawTable(table_);
    table_->CellsToValues();
    const int complete = ApplyColumns(Doc(), indexMode_, columns_, fromApply);
    // The question is asked only when fromApply is set. Leaving the page and the line commands
    // pass 0 and are not interrupted. A Yes ticks the box, but this call still returns the result
    // computed before it.
    if (!complete && fromApply && !DextAutoSet() &&
        MessageBox(GetHandle(), "All Dext should be determined!\n\n     Determine it?", "Warning",
                   MB_YESNO | MB_ICONEXCLAMATION) == IDYES)
        SetDextAutoSet(true);
    Invalidate(false);
    UpdateWindow();
    return complete;
}

int TPropertiesSurfacesDlg::GetCurrentSurface() const
{
    return table_ ? table_->GetGrid()->GetCurrentCell().row : 0;
}

void TPropertiesSurfacesDlg::GoToSelectedSurface()
{
    const TSystemImage& doc = Doc();
    // With several surfaces selected the first one gets the cursor; with none selected the cursor
    // stays where it is.
    for (int i = 0; i < doc.SurfaceCount(); ++i)
        if (IsSurfaceSelected(doc.Surfaces.data[i])) {
            table_->GetGrid()->SetCurrentCell(0, i);
            return;
        }
}

void TPropertiesSurfacesDlg::CmAdd() { table_->AddSurface(); }
void TPropertiesSurfacesDlg::CmInsert() { table_->InsertSurface(); }
void TPropertiesSurfacesDlg::CmDelete() { table_->DeleteSurface(); }

void TPropertiesSurfacesDlg::CmGlass()
{
    const int r = GetCurrentSurface();
    // On an empty row, surfaces are appended until the row has one: with three surfaces and the
    // cursor in row 5, three are added. The member table_ is read anew on each pass, since
    // AddSurface may replace the table.
    while (Doc().SurfaceCount() < r + 1)
        table_->AddSurface();
    // A glass folder that is already open is restored and reused, so there is not a second one.
    if (TBookMarkFolder* open = folder_->GlassFolder) {
        open->ShowWindow(SW_RESTORE);
        open->PostSelectIndex(0);
        return;
    }
    if (Seams().OpenGlassFolder)
        folder_->GlassFolder = Seams().OpenGlassFolder(*this, Doc(), r, &LastGlassTab);
}

void TPropertiesSurfacesDlg::CmShowRefractionIndex()
{
    // The cells must be read in the mode in which they were filled, so the apply comes before the
    // switch and the new fill after it.
    ApplyTable(0);
    indexMode_ = indexMode_ ? 0 : 1;
    FillTable();
}

void TPropertiesSurfacesDlg::RunBoundsDialog(int kind)
{
    const int r = GetCurrentSurface();
    // The cursor can be on an empty row, and the dialog reads its surface as soon as it is
    // constructed.
    if (r < 0 || r >= Doc().SurfaceCount())
        return;
    TSurfaceBoundDlg(folder_, Doc(), r, kind).Execute();
}

void TPropertiesSurfacesDlg::CmExternalBound() { RunBoundsDialog(0); }
void TPropertiesSurfacesDlg::CmInternalBound() { RunBoundsDialog(1); }
void TPropertiesSurfacesDlg::CmGeneralInfo() { OpenGeneralInfoDialog(*folder_); }

void TPropertiesSurfacesDlg::CmPupil()
{
    // The button works as a toggle: a second press applies the pupil's values and closes the
    // dialog.
    if (PupilDialog) {
        PupilDialog->ApplyPupil();
        ClosePupilDialog();
        return;
    }
    PupilDialog = new TPupilPropertiesDlg(folder_, Doc());
    PupilDialog->Create();
    // Beside the folder's right edge, level with the page's top; it keeps
    // that offset while the folder moves.
    const TRect folderRect = folder_->GetWindowRect();
    const TRect page = GetWindowRect();
    const TRect self = PupilDialog->GetWindowRect();
    // A folder with its left edge at 100 and a width of 600 puts the dialog's left edge at 700.
    PupilOffsetX = folderRect.Width();
    PupilOffsetY = page.top - folderRect.top;
    PupilDialog->MoveWindow(folderRect.left + PupilOffsetX, folderRect.top + PupilOffsetY, self.Width(),
                            self.Height());
    PupilDialog->ShowWindow(SW_SHOWNA);
}

bool TPropertiesSurfacesDlg::DextAutoSet() const
{
    // The handle is tested first because the box object is made in the constructor, before its
    // window exists; until then the answer is false.
    return dextAutoSet_->GetHandle() && dextAutoSet_->GetCheck() == BST_CHECKED;
}

void TPropertiesSurfacesDlg::SetDextAutoSet(bool on) { dextAutoSet_->SetCheck(on ? BST_CHECKED : BST_UNCHECKED); }
