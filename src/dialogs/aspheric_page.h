#pragma once
// The " Aspheric " page of the table editor: the type of the current
// surface among ten and the table of its shape coefficients, whose cells
// are the optimizer's "A<k>" parameters. What a type shows and how the cells
// go back into the surface is dialogs::ShownCoefficients and
// dialogs::ApplyCoefficientTexts.

#include "dialogs/aspheric_values.h"
#include "dialogs/coefficient_table.h"
#include "dialogs/property_page.h"

class TComboBox;
class TPropertiesAsphericalDlg;

// Coefficient k (from 1) in column (k - 1) mod 5 of row (k - 1) div 5.
class TAsphericalTable : public dialogs::TCoefficientTable {
public:
    explicit TAsphericalTable(TPropertiesAsphericalDlg* page);

protected:
    TSystemPropertiesFolder* Folder() const override;
    int Surface() const override;
    int Count() const override;
    double Value(int k) const override;

private:
    TPropertiesAsphericalDlg* page_;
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
    dialogs::TCoefficientTable* CoefficientTable() const override { return table_; }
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

    TComboBox* type_;
    TAsphericalTable* table_ = nullptr;
    STRING texts_[dialogs::kAsphericCells];
    int count_ = 0;

    DECLARE_RESPONSE_TABLE(TPropertiesAsphericalDlg);
};
