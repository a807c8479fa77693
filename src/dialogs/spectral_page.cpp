/*
 * Shows the system's spectrum in a table and writes it back. Data passes through entries_:
 * FillSpectralEntries and ApplySpectralEntries move it between document and buffer, while
 * ValuesToCells and CellsToValues move it between buffer and grid. The check box and the table's
 * clicks and keys other than Enter go to ShowWorkWavelength, which changes the document at once
 * without an apply. The table lives from SetupWindow to EvDestroy, so the methods that other code
 * can call outside that span test table_ first.
 */
#include "dialogs/spectral_page.h"

#include <cstdio>

#include "dialogs/dialog_seams.h"
#include "dialogs/property_tables.h"
#include "model/document.h"
#include "platform/controls/button.h"

namespace {

enum : int { IDC_TABLE = 12075, IDC_MONOCHROME = 10410, IDC_WORKLAMBDA = 10415, IDC_APPLY = 10205 };
constexpr int kColumns = 5;

}  // namespace

// ---- the table -------------------------------------------------------------

TSpectralTable::TSpectralTable(TPropertiesSpectralInfoDlg* page)
    : TWinDirectTable(page, IDC_TABLE, kColumns, 4, TT_BY_ROWS, dialogs::PropertyTableFont()), page_(page)
{
}

void TSpectralTable::CellClicked(TCellPos*) { page_->ShowWorkWavelength(); }

void TSpectralTable::CellKeyDown(UINT key, TCellPos*)
{
    // Posted instead of sent, so this key handler has returned before the apply rewrites the
    // cells.
    if (key == VK_RETURN)
        page_->Folder()->PostMessage(WM_COMMAND, IDC_APPLY, 0);
    else
        page_->ShowWorkWavelength();
}

// ---- the page ----------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TPropertiesSpectralInfoDlg, TPropertyPage)
    EV_COMMAND(IDC_MONOCHROME, ShowWorkWavelength),
    EV_WM_DESTROY,
END_RESPONSE_TABLE;

TPropertiesSpectralInfoDlg::TPropertiesSpectralInfoDlg(TSystemPropertiesFolder* folder)
    : TPropertyPage(folder, "PropertiesSpectralInfo")
{
    monochrome_ = new TCheckBox(this, IDC_MONOCHROME);
    for (int k = 0; k < dialogs::kSpectralEntries; ++k)
        numbers_[k] = k + 1;
}

void TPropertiesSpectralInfoDlg::SetupWindow()
{
    TPropertyPage::SetupWindow();
    table_ = new TSpectralTable(this);
    table_->Create();
    table_->AddValue(-1, "#", numbers_, kColumns, TT_INT, "%-4d", 0);
    // Half 0 binds entries 0 to 4 to rows 0 and 1, half 1 binds entries 5 to 9 to rows 2 and 3.
    // SpectralLineOfCell relies on this layout.
    for (int half = 0; half < 2; ++half) {
        table_->AddValue(2 * half, " Lambda ", entries_.lambda + kColumns * half, kColumns, TT_DOUBLE, "%8g", 0);
        table_->AddValue(2 * half + 1, " Weight ", entries_.weight + kColumns * half, kColumns, TT_DOUBLE,
                         "%7.2g", 0);
    }
    table_->SetCornerCaption("#");
    dialogs::FinishPageTable(*table_);
}

bool TPropertiesSpectralInfoDlg::EnterPage()
{
    RefreshPage();
    return true;
}

bool TPropertiesSpectralInfoDlg::LeavePage()
{
    // The spectrum is stored first, so that a catalog refresh runs with the new lines in the
    // document.
    ApplySpectrum();
    TBookMarkFolder* glass = Folder()->GlassFolder;
    if (glass && dialogs::Seams().RefreshCatalogs)
        dialogs::Seams().RefreshCatalogs(glass);
    MarkModifiedIf(table_ && table_->Edited());
    return true;
}

void TPropertiesSpectralInfoDlg::RefreshPage()
{
    if (!table_)
        return;
    TOpticalSystemInformation& info = Doc().Info;
    const int nearest = dialogs::FillSpectralEntries(info, entries_);
    table_->ValuesToCells();
    // Cleared after the fill, so the flag stands for edits made from here on.
    table_->ClearEdited();
    const bool monochrome = info.MonochromeSystem != 0;
    monochrome_->SetCheck(monochrome ? BST_CHECKED : BST_UNCHECKED);
    // Entry 7 sits at column 2, row 2. The cursor must be placed before ShowWorkWavelength, which
    // takes the line under it as the new LambdaW.
    if (monochrome)
        table_->GetGrid()->SetCurrentCell(nearest % kColumns, 2 * (nearest / kColumns));
    dialogs::RedrawTable(table_);
    ShowWorkWavelength();
}

void TPropertiesSpectralInfoDlg::ShowWorkWavelength()
{
    if (!table_)
        return;
    TOpticalSystemInformation& info = Doc().Info;
    char text[32];
    if (monochrome_->GetCheck() == BST_CHECKED) {
        const TCellPos& cell = table_->GetGrid()->GetCurrentCell();
        const int k = dialogs::SpectralLineOfCell(cell.column, cell.row, info.Spectrum.rows * info.Spectrum.cols);
        // With no lines stored the index is -1 and LambdaW stays as it is.
        if (k >= 0)
            info.LambdaW = info.Spectrum.data[k].Lambda;
        info.MonochromeSystem = 1;
    } else {
        info.MonochromeSystem = 0;
    }
    std::snprintf(text, sizeof text, "%-7.3g", info.LambdaW);
    SetDlgItemText(GetHandle(), IDC_WORKLAMBDA, text);
}

void TPropertiesSpectralInfoDlg::ApplySpectrum()
{
    if (!table_)
        return;
    dialogs::RedrawTable(table_);
    table_->CellsToValues();
    const bool monochrome = monochrome_->GetCheck() == BST_CHECKED;
    dialogs::ApplySpectralEntries(Doc().Info, entries_, monochrome);
    // The cleaning changes entries_ too, for example by zeroing a repeated wavelength, so the
    // cells are filled again from it.
    table_->ValuesToCells();
    dialogs::RedrawTable(table_);
}

void TPropertiesSpectralInfoDlg::EvDestroy()
{
    if (table_) {
        table_->Destroy();
        delete table_;
        // A later RefreshPage, ShowWorkWavelength or ApplySpectrum then returns early instead of
        // using the deleted table.
        table_ = nullptr;
    }
    DefaultProcessing();
}
