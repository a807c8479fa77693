#pragma once
// The " Spectral " page of the table editor: up to ten wavelengths with
// their weights, the "Monochrome system" switch and the main wavelength.
// The cleaning rules are dialogs::ApplySpectralEntries.

#include "dialogs/property_page.h"
#include "dialogs/spectral_values.h"
#include "ui/table/direct_table.h"

class TCheckBox;
class TPropertiesSpectralInfoDlg;

// Wavelengths in rows 0 and 2, their weights below them. Enter applies the
// table editor; a click or another key shows the main wavelength again.
class TSpectralTable : public TWinDirectTable {
public:
    explicit TSpectralTable(TPropertiesSpectralInfoDlg* page);

    void CellClicked(TCellPos* cell) override;
    void CellKeyDown(UINT key, TCellPos* cell) override;
    void CellModified() override { edited_ = 1; }

    // Whether a cell was edited since the last fill; the fill clears it.
    int Edited() const { return edited_; }
    void ClearEdited() { edited_ = 0; }

private:
    TPropertiesSpectralInfoDlg* page_;
    int edited_ = 0;
};

class TPropertiesSpectralInfoDlg : public TPropertyPage {
public:
    explicit TPropertiesSpectralInfoDlg(TSystemPropertiesFolder* folder);

    void SetupWindow() override;
    bool EnterPage() override;
    bool LeavePage() override;
    void ApplyPage() override { ApplySpectrum(); }
    void RefreshPage() override;

    void ApplySpectrum();
    // The main wavelength shown: with "Monochrome system" the line of the
    // cell cursor becomes it.
    void ShowWorkWavelength();

    TSpectralTable* Table() const { return table_; }

protected:
    void EvDestroy();

private:
    TCheckBox* monochrome_;
    TSpectralTable* table_ = nullptr;
    dialogs::SpectralEntries entries_;
    int numbers_[dialogs::kSpectralEntries] = {};

    DECLARE_RESPONSE_TABLE(TPropertiesSpectralInfoDlg);
};
