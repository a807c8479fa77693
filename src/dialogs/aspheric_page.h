#pragma once
// The " Aspheric " page of the table editor: the type of the current
// surface among ten and the table of its shape coefficients, whose cells
// are the optimizer's "A<k>" parameters. What a type shows and how the cells
// go back into the surface is dialogs::ShownCoefficients and
// dialogs::ApplyCoefficientTexts.

#include "dialogs/aspheric_values.h"
#include "dialogs/property_page.h"
#include "ui/table/direct_table.h"

class TComboBox;
class TPropertiesAsphericalDlg;

// Coefficient k (from 1) in column (k - 1) mod 5 of row (k - 1) div 5.
class TAsphericalTable : public TWinDirectTable {
public:
    explicit TAsphericalTable(TPropertiesAsphericalDlg* page);

    void CellClicked(TCellPos* cell) override;
    void ShowCellMenu(TCellPos* cell) override;
    void CellKeyDown(UINT key, TCellPos* cell) override;
    void GetCellColors(int column, int row, const char* text, COLORREF* textColor, COLORREF* back) override;
    void CellModified() override { edited_ = 1; }

    // The cell's coefficient offered to the optimization panel while it
    // shows.
    void UpdateParameterPanel(const TCellPos& cell);

    int Edited() const { return edited_; }
    void ClearEdited() { edited_ = 0; }

private:
    TPropertiesAsphericalDlg* page_;
    int edited_ = 0;
};

class TPropertiesAsphericalDlg : public TPropertyPage {
public:
    explicit TPropertiesAsphericalDlg(TSystemPropertiesFolder* folder);

    void SetupWindow() override;
    bool EnterPage() override;
    bool LeavePage() override;
    void ApplyPage() override { LeavePage(); }
    void RefreshPage() override;

    // The coefficients of the type chosen in the combo box, for the current
    // surface.
    void ShowCoefficients();
    void ApplyCoefficients();

    TAsphericalTable* Table() const { return table_; }
    // The surface the page shows, or -1.
    int Surface() const { return CurrentSurface(); }
    // The number of coefficients the table shows.
    int CoefficientCount() const { return count_; }
    // The number in cell k's text (from 0); 0 outside the table.
    double CellValue(int k) const;

protected:
    void EvDestroy();

private:
    void CbnTypeChanged() { ShowCoefficients(); }
    void OfferAllCells();

    TComboBox* type_;
    TAsphericalTable* table_ = nullptr;
    STRING texts_[dialogs::kAsphericCells];
    int count_ = 0;

    DECLARE_RESPONSE_TABLE(TPropertiesAsphericalDlg);
};
