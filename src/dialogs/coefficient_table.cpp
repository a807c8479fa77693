/*
 * Links the cells of a five-column table to optimizer parameters named by a letter and a number.
 * Clicks, menus and keys lead to UpdateParameterPanel, which turns the cell into its index, name
 * and value and passes them on. The page supplies folder, surface, count and values through the
 * virtual methods, so nothing about the surface is stored here.
 */
#include "dialogs/coefficient_table.h"

#include <cstdio>

#include "dialogs/property_tables.h"
#include "dialogs/table_editor.h"

namespace dialogs {

namespace {

int CellIndex(const TCellPos& cell) { return cell.row * TCoefficientTable::kColumns + cell.column; }

}  // namespace

TCoefficientTable::TCoefficientTable(TWindow* page, int controlId, int rows, char prefix)
    : TWinDirectTable(page, controlId, kColumns, rows, TT_BY_ROWS, PropertyTableFont()), prefix_(prefix)
{
}

// Numbers start at 1 while k starts at 0: row 2, column 3 is k = 13 and with prefix 'A' becomes
// "A14".
std::string TCoefficientTable::Designation(int k) const
{
    char text[16];
    std::snprintf(text, sizeof text, "%c%d", prefix_, k + 1);
    return text;
}

void TCoefficientTable::UpdateParameterPanel(const TCellPos& cell)
{
    TSystemPropertiesFolder* folder = Folder();
    const int k = CellIndex(cell);
    const int surface = Surface();
    if (!folder->PanelShown() || surface < 0 || k < 0 || k >= Count())
        return;
    OfferParameter(*folder, surface, Designation(k), Value(k));
}

void TCoefficientTable::OfferAllCells()
{
    TWinTableEdit* grid = GetGrid();
    // Taken by value, so the position survives whatever the loop does to the grid's own cursor.
    const TCellPos cursor = grid->GetCurrentCell();
    for (int k = 0; k < Count(); ++k)
        UpdateParameterPanel({k % kColumns, k / kColumns});
    grid->SetCurrentCell(cursor.column, cursor.row);
    UpdateParameterPanel(cursor);
}

void TCoefficientTable::SetEditable(int cells)
{
    TWinTableEdit* grid = GetGrid();
    const int total = grid->Cells().Columns() * grid->Cells().Rows();
    for (int k = 0; k < total; ++k) {
        // The first cells in reading order are opened and the rest locked: 3 opens columns 0 to 2
        // of row 0, and 0 locks the whole table.
        if (k < cells)
            grid->Cells().ClearFlags(k % kColumns, k / kColumns, CELL_READONLY);
        else
            grid->Cells().SetFlags(k % kColumns, k / kColumns, CELL_READONLY);
    }
}

double TCoefficientTable::FocusedValue() const
{
    if (!GetGrid())
        return 0;
    const TCellPos& cell = GetGrid()->GetCurrentCell();
    const bool inside = cell.column >= 0 && cell.column < kColumns && cell.row >= 0;
    return inside ? Value(CellIndex(cell)) : 0;
}

void TCoefficientTable::CellClicked(TCellPos* cell) { UpdateParameterPanel(*cell); }

void TCoefficientTable::ShowCellMenu(TCellPos* cell) { UpdateParameterPanel(*cell); }

void TCoefficientTable::CellKeyDown(UINT key, TCellPos* cell)
{
    const bool readOnly = GetGrid()->Cells().TestFlags(cell->column, cell->row, CELL_READONLY) != 0;
    // After the last column the next cell is the first of the row below: (4, 0) leads to (0, 1).
    const TCellPos next = cell->column < kColumns - 1 ? TCellPos{cell->column + 1, cell->row}
                                                     : TCellPos{0, cell->row + 1};
    PropertyTableKey(*Folder(), *this, key, *cell, readOnly, next,
                     [this](const TCellPos& at) { UpdateParameterPanel(at); });
    RedrawTable(this);
}

void TCoefficientTable::GetCellColors(int column, int row, const char* text, COLORREF* textColor, COLORREF* back)
{
    TWinDirectTable::GetCellColors(column, row, text, textColor, back);
    // The order matters: the read-only background is applied over the base colors, and the
    // parameter mark comes last so that nothing here overwrites it.
    PropertyCellBackground(GetGrid()->Cells().TestFlags(column, row, CELL_READONLY) != 0, back);
    const int surface = Surface();
    if (surface >= 0)
        MarkParameterCell(*Folder(), surface, Designation(CellIndex({column, row})), textColor, back);
}

}  // namespace dialogs
