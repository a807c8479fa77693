#pragma once
// The tables of the light-source setup pages: "MS Sans Serif" at 6 points,
// black on white, marked lines black on yellow, zero values as empty cells,
// and no pop-up menu, click or double-click action of their own.

#include "ui/table/direct_table.h"

class TSourceTable : public TWinDirectTable {
public:
    // Over the page's placeholder control, made at once (the page exists).
    TSourceTable(TWindow* page, int controlId, int columns, int rows);

    void CellClicked(TCellPos*) override {}
    void ShowCellMenu(TCellPos*) override {}
    void CellDoubleClicked(TCellPos*) override {}

    // Built from its bindings, its cells filled and painted.
    void Finish();
    // The cells from the bound arrays again, painted.
    void Refill();
};

class TLightSourceZonesTable : public TSourceTable {
public:
    using TSourceTable::TSourceTable;
};

class TLightSourceLimitTable : public TSourceTable {
public:
    using TSourceTable::TSourceTable;
};

class TLightSourceScreenTable : public TSourceTable {
public:
    using TSourceTable::TSourceTable;
};

class TLightSourceWaveLenghtTable : public TSourceTable {
public:
    using TSourceTable::TSourceTable;
};

// The number of rows in use: one more than the last row for which filled
// is true, 0 when there is none.
template <class Filled>
int RowsInUse(int rows, Filled filled)
{
    int used = 0;
    for (int i = 0; i < rows; ++i)
        if (filled(i))
            used = i + 1;
    return used;
}
