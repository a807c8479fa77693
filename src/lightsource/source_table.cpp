/*
 * Makes a table over a page's control with its font, colours and blank zeros, then builds it once
 * its bindings are set and refills its cells from them.
 */
#include "lightsource/source_table.h"

namespace {

TFont* TableFont(HWND page)
{
    HDC dc = GetDC(page);
    // Windows takes a negative height as character height: 6 points at 96 dots per inch give -8.
    const int height = -MulDiv(6, GetDeviceCaps(dc, LOGPIXELSY), 72);
    ReleaseDC(page, dc);
    return new TTableFont("MS Sans Serif", height);
}

}  // namespace

TSourceTable::TSourceTable(TWindow* page, int controlId, int columns, int rows)
    : TWinDirectTable(page, controlId, columns, rows, TT_BY_COLUMNS, TableFont(page->GetHandle()))
{
    SetShowZeros(0);
    SetMarkedRowColors(RGB(0, 0, 0), RGB(255, 255, 0));
    Create();
}

void TSourceTable::Finish()
{
    BuildTable(0, 0);
    if (TWinTableEdit* grid = GetGrid())
        grid->SetCellColors(RGB(0, 0, 0), RGB(255, 255, 255));
    Refill();
}

void TSourceTable::Refill()
{
    ValuesToCells();
    Redraw();
}
