/*
 * Gives the property pages their common access to the document and the current surface, and their
 * colours. All of it goes through the folder given to the constructor, which the page does not
 * own.
 */
#include "dialogs/property_page.h"

#include <cstdio>

#include "dialogs/surfaces_page.h"
#include "model/document.h"

namespace {

constexpr int kSurfaceNumber = 10445;

}  // namespace

TPropertyPage::TPropertyPage(TSystemPropertiesFolder* folder, TResId resId)
    : TBookMarkDlg(folder, resId), folder_(folder)
{
}

TSystemImage& TPropertyPage::Doc() const { return folder_->Document(); }

void PageControlColors(WORD controlKind, int controlId, COLORREF& text)
{
    if (controlKind == 1)
        text = RGB(0, 0, 127);
    else if (controlKind == 6 && IsLabelId(controlId))
        text = RGB(128, 0, 0);
}

void TPropertyPage::SetControlColors()
{
    // The base class goes first, so that the colours set here win and other controls keep its
    // choice.
    TBookMarkDlg::SetControlColors();
    PageControlColors(ControlKind, ControlId, TextColor);
}

int TPropertyPage::CurrentSurface() const
{
    const TPropertiesSurfacesDlg* surfaces = folder_->SurfacesPage();
    const int row = surfaces ? surfaces->GetCurrentSurface() : -1;
    // With five surfaces, row 5 lies past the last and gives -1, as does a missing surfaces page.
    return row >= 0 && row < Doc().SurfaceCount() ? row : -1;
}

void TPropertyPage::ShowSurfaceNumber(int index)
{
    char text[16];
    std::snprintf(text, sizeof text, "%-d", index + 1);
    SetDlgItemText(GetHandle(), kSurfaceNumber, text);
}

void TPropertyPage::ColorTab(bool has)
{
    const COLORREF c = has ? RGB(255, 0, 0) : RGB(0, 0, 0);
    folder_->SetPageColors(this, c, c);
    folder_->PaintTabs();
}

void TPropertyPage::MarkModifiedIf(bool edited)
{
    // The flag is only ever set here, so a page left unedited does not wipe out another's mark.
    if (edited)
        Doc().LayoutChanged = 1;
}
