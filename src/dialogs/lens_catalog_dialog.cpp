/*
 * Runs the stock-lens dialog from one chain of calls: a change of kind or sorting refills the
 * list, refilling selects the first entry, and a selection fills the text fields, rebuilds lens_
 * and redraws the preview. List entries carry an index into catalog_.Items, so the catalog must
 * not change while the list shows it. Copying takes whatever lens_ holds at that moment.
 */
#include "dialogs/lens_catalog_dialog.h"

#include <cstdio>

#include "core/folders.h"
#include "core/winutil.h"
#include "editor/canvas.h"
#include "editor/dialog_utilities.h"
#include "editor/document_view.h"
#include "model/document.h"
#include "model/surface.h"
#include "platform/controls/combobox.h"
#include "platform/controls/edit.h"
#include "platform/controls/listbox.h"

namespace {

enum : int { IDC_KIND = 101, IDC_SORT = 102, IDC_LIST = 103, IDC_PART = 200, IDC_DIAMETER = 201, IDC_EFL = 202,
             IDC_GLASS = 203, IDC_RANGE = 204, IDC_THICKNESS = 205, IDC_PREVIEW = 210 };

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

DEFINE_RESPONSE_TABLE1(TLensCatalogDlg, TColorDlg)
    EV_CHILD_NOTIFY(IDC_KIND, CBN_SELCHANGE, EvLensTypeChange),
    EV_CHILD_NOTIFY(IDC_SORT, CBN_SELCHANGE, EvSortChange),
    EV_CHILD_NOTIFY(IDC_LIST, LBN_SELCHANGE, EvLensSelected),
    EV_COMMAND(IDOK, CmCopyToClipboard),
    EV_WM_DESTROY,
END_RESPONSE_TABLE;

TLensCatalogDlg::TLensCatalogDlg(TWindow* parent, const std::string& catalogPath)
    : TColorDlg(parent, "IDD_LENS_CATALOG_DLG"), path_(catalogPath)
{
    kinds_ = new TComboBox(this, IDC_KIND);
    sorts_ = new TComboBox(this, IDC_SORT);
    list_ = new TListBox(this, IDC_LIST);
}

// Defined here because the header only forward-declares the types behind the two unique_ptr
// members, and deleting them needs the full types.
TLensCatalogDlg::~TLensCatalogDlg() = default;

void TLensCatalogDlg::SetupWindow()
{
    // The base class goes first: the controls must have their windows before they can take
    // strings.
    TColorDlg::SetupWindow();
    // The order is fixed by FillList, which takes the selected index plus 2 as the number of
    // surfaces.
    for (const char* kind : {"Singlets", "Doublets", "Others"})
        kinds_->AddString(kind);
    // The order must match the values of lenscatalog::Sort, since the index is passed on as the
    // sorting.
    for (const char* sort : {"EFL", "Diameter", "Stock number"})
        sorts_->AddString(sort);
    kinds_->SetSelIndex(0);
    sorts_->SetSelIndex(0);
    if (HWND frame = GetDlgItem(IDC_PREVIEW)) {
        RECT r{};
        ::GetWindowRect(frame, &r);
        // GetWindowRect answers in screen coordinates, while a child window is placed in client
        // coordinates of its parent.
        POINT corner{r.left, r.top};
        ::ScreenToClient(GetHandle(), &corner);
        // The frame only marks the place: the canvas takes it.
        ::ShowWindow(frame, SW_HIDE);
        preview_ = std::make_unique<TEditGraph>(this, corner.x, corner.y, int(r.right - r.left),
                                                int(r.bottom - r.top), unsigned(WS_CHILD | WS_VISIBLE), TColor(RGB(0, 0, 0)));
        preview_->Create();
    }
    // A file that cannot be read leaves the catalog empty; FillList then shows no entries and
    // disables Copy. The preview already exists here, because filling the list draws the first
    // lens.
    catalog_.Read(path_);
    FillList();
    SetChildrenFont(GetHandle());
}

void TLensCatalogDlg::EvLensTypeChange() { FillList(); }

void TLensCatalogDlg::EvSortChange() { FillList(); }

void TLensCatalogDlg::FillList()
{
    list_->ClearList();
    // Index 0 asks for 2 surfaces, 1 for 3 and 2 for 4; items with another count appear under no
    // kind.
    const int wanted = kinds_->GetSelIndex() + 2;
    const int sort = sorts_->GetSelIndex();
    for (size_t i = 0; i < catalog_.Items.size(); ++i) {
        const oLensCatalogItem& item = *catalog_.Items[i];
        if (item.Surfaces != wanted)
            continue;
        const int at = list_->AddString(lenscatalog::EntryText(item, sort).c_str());
        // The position in the list differs from the catalog index as soon as other kinds are
        // skipped, so the index is stored with the entry.
        list_->SetItemData(at, i);
    }
    // Copy needs a lens of the kind shown: a kind without lenses has none.
    EnableDlgItem(GetHandle(), IDOK, list_->GetCount() > 0);
    if (list_->GetCount() == 0)
        return;
    // Selecting from code sends no LBN_SELCHANGE, so the handler is called directly.
    list_->SetSelIndex(0);
    EvLensSelected();
}

void TLensCatalogDlg::SetText(int id, const std::string& text) { SetDlgItemText(GetHandle(), id, text.c_str()); }

void TLensCatalogDlg::EvLensSelected()
{
    const int selected = list_->GetSelIndex();
    if (selected < 0)
        return;
    const oLensCatalogItem& item = *catalog_.Items[list_->GetItemData(selected)];
    double thickness = 0;
    // n surfaces have n - 1 gaps, and the item stores at most three: a doublet with 5 and 2 shows
    // 7.
    for (int s = 0; s < item.Surfaces - 1 && s < 3; ++s)
        thickness += item.Thickness[s];
    SetText(IDC_PART, std::string(item.Prefix) + std::to_string(item.Stock));
    SetText(IDC_EFL, Number(item.Efl));
    SetText(IDC_DIAMETER, Number(item.Diameter));
    SetText(IDC_THICKNESS, Number(thickness));
    BuildLens(item);
}

void TLensCatalogDlg::BuildLens(const oLensCatalogItem& item)
{
    // The system is made on the first selection and reused; its old surfaces are removed by
    // lenscatalog::BuildLens.
    if (!lens_)
        lens_ = std::make_unique<TSystemImage>();
    const lenscatalog::TBuiltLens built = lenscatalog::BuildLens(item, ProgramDirectory + "/cglass", *lens_);
    SetText(IDC_GLASS, built.GlassText.substr(0, 79));
    SetText(IDC_RANGE, built.RangeText());
    // Without surfaces there is nothing to prepare, and the access to the first surface below
    // would be out of range.
    if (lens_->SurfaceCount() == 0)
        return;
    // The qualified name calls the base class version itself, ahead of the call on TSystemImage.
    lens_->TOpticalSystem::Prepare(0, 1, 1);
    lens_->Prepare();
    lens_->BuildElements(0);
    lens_->Surfaces.data[0]->General.IndexInFront = 1.0;
    lens_->CalcBounds();
    // Only the drawing depends on the canvas: lens_ is complete by now and can be copied without
    // it.
    if (!preview_ || !preview_->GetHandle())
        return;
    Draw(*lens_, *preview_, TColor(RGB(255, 255, 255)), TColor(RGB(255, 255, 255)), TColor(RGB(0, 0, 255)), 1);
    preview_->ShowImage();
}

void TLensCatalogDlg::CmCopyToClipboard()
{
    // No lens exists until the first selection; the dialog then stays open and the clipboard is
    // not renewed.
    if (!lens_)
        return;
    TSystemImage& clip = RenewElementClipboard();
    clip.Assign(*lens_, 1);
    EndDialog(IDOK);
}

void TLensCatalogDlg::EvDestroy()
{
    // The canvas goes with the window, while lens_ stays, so Lens() still answers after the dialog
    // has closed.
    preview_.reset();
}
