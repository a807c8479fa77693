#pragma once
// A property page's table of coefficients, five to a row, whose cells are the
// optimizer's parameters "<prefix><k>": a click or a key offers the cell to
// the panel, Insert switches it, switched-on cells are marked, Enter applies
// the editor.

#include <string>

#include "ui/table/direct_table.h"

class TSystemPropertiesFolder;

namespace dialogs {

class TCoefficientTable : public TWinDirectTable {
public:
    static constexpr int kColumns = 5;

    TCoefficientTable(TWindow* page, int controlId, int rows, char prefix);

    void CellClicked(TCellPos* cell) override;
    void ShowCellMenu(TCellPos* cell) override;
    void CellKeyDown(UINT key, TCellPos* cell) override;
    void GetCellColors(int column, int row, const char* text, COLORREF* textColor, COLORREF* back) override;
    void CellModified() override { edited_ = 1; }

    // The cell's coefficient offered to the panel while it shows.
    void UpdateParameterPanel(const TCellPos& cell);
    // Every cell offered once, so that each coefficient has its parameter;
    // the cursor's cell ends current.
    void OfferAllCells();
    // Every cell editable, or every cell read-only.
    void SetEditable(int cells);

    int Edited() const { return edited_; }
    void ClearEdited() { edited_ = 0; }
    // The coefficient of the focused cell, 0 outside the table.
    double FocusedValue() const;

protected:
    virtual TSystemPropertiesFolder* Folder() const = 0;
    // The page's surface, or -1.
    virtual int Surface() const = 0;
    virtual int Count() const = 0;
    virtual double Value(int k) const = 0;

private:
    std::string Designation(int k) const;

    char prefix_;
    int edited_ = 0;
};

}  // namespace dialogs
