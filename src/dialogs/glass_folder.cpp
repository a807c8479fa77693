/*
 * Runs a three-page glass picker over one optical system and hands the choice to the table
 * editor's current surface or to a caller's string. The pages share their state through the
 * folder: filling the materials sets CatalogName, selecting or copying sets GlassText, and the
 * Property page looks a glass up by both. They also share the global GlassCatalogs, where one
 * page's Open changes what the next one finds open. The hook pointer decides the use: with it the
 * folder follows the table's row and stores its last tab, without it the surface is fixed. OK goes
 * through Copy, then the virtual Accept.
 */
#include "dialogs/glass_folder.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "core/folders.h"
#include "dialogs/glass_choice.h"
#include "dialogs/property_tables.h"
#include "dialogs/surfaces_page.h"
#include "dialogs/table_editor.h"
#include "editor/dialog_utilities.h"
#include "editor/optical_editor.h"
#include "model/document.h"
#include "model/glasscatalog.h"
#include "model/glassref.h"
#include "platform/controls/button.h"
#include "platform/controls/combobox.h"
#include "platform/controls/listbox.h"
#include "platform/user/cursor.h"
#include "platform/user/help.h"
#include "platform/user/msgbox.h"

namespace {

enum : int {
    IDC_PAGES = 10220, IDC_HELP = 10360, IDC_ALL = 10195, IDC_TRANSPARENT = 12100, IDC_MATERIALS = 10350,
    IDC_CATALOG = 10235, IDC_COPY = 10255, IDC_LAMBDA = 10385, IDC_NAME = 10425, IDC_RANGE = 12045,
    IDC_N = 10440, IDC_NU = 10435, IDC_P = 10500, IDC_DENSITY = 10275, IDC_TYPE = 12105, IDC_COUNT = 10395,
    IDC_TRANSPARENT_COUNT = 12095
};
constexpr int kHelpContext = 500;

void SetText(TWindow& page, int id, const char* format, ...) __attribute__((format(printf, 3, 4)));
void SetText(TWindow& page, int id, const char* format, ...)
{
    // Longer text is cut to 127 characters and still terminated.
    char text[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    SetDlgItemText(page.GetHandle(), id, text);
}

glasschoice::SpectralRange Range(const TSystemImage& doc) { return glasschoice::RangeOf(doc); }

// A row that is no surface, such as -1, gives an empty reference instead of reading outside the
// array.
std::string SurfaceGlass(const TSystemImage& doc, int s)
{
    return s >= 0 && s < doc.SurfaceCount() ? std::string(doc.Surfaces.data[s]->General.Glass) : std::string();
}

}  // namespace

// ---- the folder ----

DEFINE_RESPONSE_TABLE1(TGlassFolder, TBookMarkFolder)
    EV_COMMAND(IDC_HELP, CmHelp),
    EV_WM_DESTROY,
END_RESPONSE_TABLE;

TGlassFolder::TGlassFolder(TWindow* parent, TSystemImage& doc, int surface, int* tableHook)
    : TBookMarkFolder(parent, "ChooseGlassFolder", IDC_PAGES, 1), Surface(surface), Doc(doc), tableHook_(tableHook)
{
    glassPage_ = new TChooseGlassDlg(this);
    propertyPage_ = new TGlassPropertyDlg(this);
    infoPage_ = new TCatalogInfoDlg(this);
    // The order fixes the tab numbers 0, 1 and 2: LeaveTableEditor stores the current one, and the
    // choice below reads 1 as Property, 2 as Catalog Info and anything else as Glass.
    AddPage(glassPage_, " Glass ");
    AddPage(propertyPage_, " Property ");
    AddPage(infoPage_, " Catalog Info ");
    if (tableHook_)
        SetInitialPage(*tableHook_ == 1 ? static_cast<TBookMarkDlg*>(propertyPage_)
                       : *tableHook_ == 2 ? static_cast<TBookMarkDlg*>(infoPage_)
                                          : glassPage_);
}

void TGlassFolder::SetupWindow()
{
    // An empty spectrum gets one line before the pages read it.
    if (Doc.Info.Spectrum.rows * Doc.Info.Spectrum.cols == 0) {
        // The line goes into the document itself and so outlasts the folder. Without it RangeOf
        // gives 0, 0 and the Property page has no wavelength to list.
        Doc.Info.Spectrum = Mem<TSpectralInfo>(1, 1);
        Doc.Info.Spectrum.data[0] = TSpectralInfo{0.54, 1.0};
    }
    GlassText = SurfaceGlass(Doc, Surface);
    TBookMarkFolder::SetupWindow();
    SetChildrenFont(GetHandle());
}

// The table use asks the surfaces page on each call, so the answer follows the row while the
// folder stays open; without that page it falls back to Surface.
int TGlassFolder::CurrentSurface() const
{
    const TPropertiesSurfacesDlg* page = SurfacesPage();
    return page ? page->GetCurrentSurface() : Surface;
}

TPropertiesSurfacesDlg* TGlassFolder::SurfacesPage() const
{
    return TableUse() && TableEditorFolder ? TableEditorFolder->SurfacesPage() : nullptr;
}

void TGlassFolder::CmOk()
{
    // An empty materials list leaves nothing to copy and closes at once; a refused glass keeps the
    // folder open for another choice.
    if (glassPage_->HasSelection() && !glassPage_->Copy())
        return;
    Accept();
}

void TGlassFolder::Accept()
{
    // Before Destroy, while the current tab can still be read. It also clears the editor's
    // pointer, so the EvDestroy that follows finds nothing left to do.
    LeaveTableEditor();
    ShowWindow(SW_HIDE);
    Destroy(IDOK);
}

// Takes nothing back: a glass already copied into a surface stays there.
void TGlassFolder::CmClose()
{
    LeaveTableEditor();
    Destroy(IDCANCEL);
}

void TGlassFolder::CmHelp() { WinHelp(GetHandle(), HelpFileName.c_str(), HELP_CONTEXT, kHelpContext); }

void TGlassFolder::LeaveTableEditor()
{
    if (!TableUse())
        return;
    *tableHook_ = GetCurrentIndex();
    // The pointer is dropped only if it still names this folder, so closing an old one cannot
    // unregister another.
    if (TableEditorFolder && TableEditorFolder->GlassFolder == this) {
        TableEditorFolder->GlassFolder = nullptr;
        dialogs::RedrawTable(TableEditorFolder->SurfacesPage()->Table());
    }
}

// Catches a window that goes without CmOk or CmClose, for instance along with the table editor. It
// drops the pointer but stores no tab and redraws no table.
void TGlassFolder::EvDestroy()
{
    if (TableUse() && TableEditorFolder && TableEditorFolder->GlassFolder == this)
        TableEditorFolder->GlassFolder = nullptr;
    TBookMarkFolder::EvDestroy();
}

void TGlassFolder::RefreshCatalogs()
{
    PostSelectIndex(0);
    glassPage_->FillCatalogs();
}

void TGlassFolder::ShowSelected() { propertyPage_->ShowSelected(); }

// Runs the entry step again without a LeavePage first, so the Glass page can take up another
// current row of the table.
void TGlassFolder::ReenterCurrentPage()
{
    if (TBookMarkDlg* page = GetCurrentPage())
        page->EnterPage();
}

// The null hook makes TableUse() false and SurfacesPage() null, so Copy writes to no surface and
// the result leaves through Accept alone.
TElementGlassFolder::TElementGlassFolder(TWindow* parent, TSystemImage& doc, int surface, std::string* glass)
    : TGlassFolder(parent, doc, surface, nullptr), result_(glass)
{
}

void TElementGlassFolder::SetupWindow()
{
    TGlassFolder::SetupWindow();
    // Has to follow the base call, which fills GlassText from the surface and would overwrite the
    // caller's glass.
    GlassText = *result_;
    GlassPage().FillMaterials();
}

// Glass "k1" from catalog "lib" comes back as "k1_lib". If either name is empty the caller's
// string stays as it was.
void TElementGlassFolder::Accept()
{
    if (!GlassText.empty() && !CatalogName.empty())
        *result_ = GlassText + "_" + CatalogName;
    EndDialog(IDOK);
}

// ---- the " Glass " page ----

DEFINE_RESPONSE_TABLE1(TChooseGlassDlg, TBookMarkDlg)
    EV_CHILD_NOTIFY(IDC_CATALOG, CBN_SELCHANGE, FillMaterials),
    EV_CHILD_NOTIFY(IDC_MATERIALS, LBN_SELCHANGE, StoreSelection),
    EV_COMMAND(IDC_TRANSPARENT, CmTransparent),
    EV_COMMAND(IDC_ALL, CmAll),
    EV_COMMAND(IDC_COPY, CmCopy),
END_RESPONSE_TABLE;

TChooseGlassDlg::TChooseGlassDlg(TGlassFolder* folder)
    : TBookMarkDlg(folder, "ChooseGlassDlg"), folder_(folder)
{
    catalogs_ = new TComboBox(this, IDC_CATALOG);
    materials_ = new TListBox(this, IDC_MATERIALS);
    copy_ = new TButton(this, IDC_COPY);
}

void TChooseGlassDlg::SetupWindow()
{
    TBookMarkDlg::SetupWindow();
    FillCatalogs();
    // The buffers are set after FillCatalogs, because its FillMaterials overwrites CatalogBuffer,
    // and before EnterPage, which reads them when the surface is unchanged.
    const STRING reference = SurfaceGlass(folder_->Doc, folder_->Surface);
    CatalogBuffer = CatalogNameOf(reference);
    GlassBuffer = GlassNameOf(reference);
    CheckRadioButton(GetHandle(), IDC_ALL, IDC_TRANSPARENT, IDC_TRANSPARENT);
    EnterPage();
}

void TChooseGlassDlg::FillCatalogs()
{
    if (!GlassCatalogs)
        return;
    HCURSOR arrow = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    // Both selections are read before the lists are cleared and looked up by name afterwards,
    // since their positions can shift when the set of catalogs changes.
    const std::string keptCatalog = catalogs_->GetText();
    const std::string keptGlass = materials_->GetSelIndex() >= 0 ? materials_->GetString(materials_->GetSelIndex()) : "";
    catalogs_->ClearList();
    for (const STRING& name : glasschoice::ListCatalogs(*GlassCatalogs, GlassCatalogs->GetFolder(), Range(folder_->Doc)))
        catalogs_->AddString(name.c_str());
    catalogs_->SetSelIndex(catalogs_->FindExactString(keptCatalog.c_str()));
    FillMaterials();
    materials_->SetSelIndex(materials_->FindExactString(keptGlass.c_str()));
    // The variable holds whichever cursor SetCursor replaced, so this restores the earlier one.
    SetCursor(arrow);
}

// CatalogBuffer follows the combo box in every case, but the folder's CatalogName changes only
// once the catalog is open. After a failed open the list is empty and CatalogName still names the
// last catalog that worked.
void TChooseGlassDlg::FillMaterials()
{
    materials_->ClearList();
    CatalogBuffer = catalogs_->GetSelIndex() >= 0 ? catalogs_->GetString(catalogs_->GetSelIndex()) : catalogs_->GetText();
    if (!GlassCatalogs || CatalogBuffer.empty())
        return;
    GlassCatalogs->Open(CatalogBuffer);
    if (!GlassCatalogs->IsOpen())
        return;
    folder_->CatalogName = CatalogBuffer;
    for (const STRING& name : glasschoice::ListMaterials(*GlassCatalogs, CatalogBuffer, Range(folder_->Doc), showAll_))
        materials_->AddString(name.c_str());
}

bool TChooseGlassDlg::EnterPage()
{
    const int b = folder_->CurrentSurface();
    const bool same = b == folder_->Surface;
    const STRING reference = SurfaceGlass(folder_->Doc, b);
    // On the same surface the buffers win, so a glass picked for row 3 survives a visit to another
    // page; if row 5 is current by then, its own reference is read. The catalog is copied here
    // because FillMaterials overwrites CatalogBuffer.
    const std::string catalog = same ? CatalogBuffer : std::string(CatalogNameOf(reference));
    if (catalog.empty()) {
        catalogs_->SetSelIndex(0);
        FillMaterials();
    } else {
        const int at = catalogs_->FindExactString(catalog.c_str());
        catalogs_->SetSelIndex(at >= 0 ? at : 0);
        FillMaterials();
        const std::string glass = same ? GlassBuffer : std::string(GlassNameOf(reference));
        folder_->Surface = b;
        std::vector<STRING> list;
        for (int i = 0; i < materials_->GetCount(); ++i)
            list.push_back(materials_->GetString(i));
        // This only highlights an entry, perhaps an equivalent glass or the first one. The
        // surface's glass is untouched until Copy.
        if (GlassCatalogs)
            materials_->SetSelIndex(glasschoice::ListedGlassOrEquivalent(*GlassCatalogs, CatalogBuffer, list, glass));
    }
    copy_->EnableWindow(materials_->GetSelIndex() >= 0);
    return true;
}

// Takes over an entry that was highlighted by code and never clicked, so that GlassText matches
// what the list shows.
bool TChooseGlassDlg::LeavePage()
{
    StoreSelection();
    return true;
}

void TChooseGlassDlg::StoreSelection()
{
    const int selected = materials_->GetSelIndex();
    if (selected < 0)
        return;
    GlassBuffer = materials_->GetString(selected);
    folder_->GlassText = GlassBuffer;
    copy_->EnableWindow(true);
}

// True for any filled list, even with nothing highlighted, because Copy then selects the first
// entry itself.
bool TChooseGlassDlg::HasSelection() const { return materials_->GetCount() > 0; }

void TChooseGlassDlg::CmCopy()
{
    // In the table use the folder stays open for further surfaces. Otherwise CmOk closes it,
    // running Copy once more before Accept.
    if (Copy() && !folder_->TableUse())
        folder_->CmOk();
}

bool TChooseGlassDlg::Copy()
{
    const int b = folder_->CurrentSurface();
    if (catalogs_->GetSelIndex() < 0)
        catalogs_->SetSelIndex(0);
    if (materials_->GetSelIndex() < 0)
        materials_->SetSelIndex(0);
    const std::string catalog = catalogs_->GetString(catalogs_->GetSelIndex());
    const std::string glass = materials_->GetString(materials_->GetSelIndex());
    auto data = GlassCatalogs ? glasschoice::GlassDataAt(*GlassCatalogs, catalog, glass, 0.54, 20, 760)
                              : std::nullopt;
    // The list may show all glasses, so the range is tested here again. With lines from 0.486 to
    // 0.656, a glass covering 0.35 to 2.0 passes and one starting at 0.5 is refused. A glass
    // without data gets the same warning.
    if (!data || !glasschoice::Covers(data->lambdaMin, data->lambdaMax, Range(folder_->Doc))) {
        MessageBox(GetHandle(), "This glass is not transparent\n in your spectral range!", "Warning",
                   MB_OK | MB_ICONWARNING);
        return false;
    }
    GlassBuffer = glass;
    folder_->GlassText = glass;
    folder_->CatalogName = catalog;
    if (TPropertiesSurfacesDlg* page = folder_->SurfacesPage()) {
        page->ApplyTable(0);
        if (b >= 0 && b < folder_->Doc.SurfaceCount()) {
            folder_->Doc.Surfaces.data[b]->General.Glass = glass + "_" + catalog;
            // The qualified name calls TOpticalSystem's own Prepare, even where TSystemImage
            // overrides it.
            folder_->Doc.TOpticalSystem::Prepare(0, 0, 0);
        }
        page->FillTable();
    }
    return true;
}

// The refilled list has no highlight, so an immediate Copy takes its first entry. Glasses outside
// the spectrum can now be selected, but Copy still refuses them.
void TChooseGlassDlg::CmAll()
{
    showAll_ = 1;
    FillMaterials();
}

void TChooseGlassDlg::CmTransparent()
{
    showAll_ = 0;
    FillMaterials();
}

// ---- the " Property " page ----

DEFINE_RESPONSE_TABLE1(TGlassPropertyDlg, TBookMarkDlg)
    EV_CHILD_NOTIFY(IDC_LAMBDA, CBN_SELCHANGE, ShowSelected),
    EV_CHILD_NOTIFY(IDC_LAMBDA, CBN_EDITCHANGE, EvTyped),
END_RESPONSE_TABLE;

TGlassPropertyDlg::TGlassPropertyDlg(TGlassFolder* folder)
    : TBookMarkDlg(folder, "GlassPropertyDlg"), folder_(folder)
{
    lambdas_ = new TComboBox(this, IDC_LAMBDA, 30);
}

void TGlassPropertyDlg::SetupWindow()
{
    TBookMarkDlg::SetupWindow();
    const Mem<TSpectralInfo>& spectrum = folder_->Doc.Info.Spectrum;
    const int lines = spectrum.rows * spectrum.cols;
    // Sorting works on a separate array, which leaves the document's line order alone. The combo
    // box is filled in the same order, so its index also serves for wavelengths_.
    wavelengths_ = Mem<double>(lines, 1);
    for (int i = 0; i < lines; ++i)
        wavelengths_.data[i] = spectrum.data[i].Lambda;
    SortDoubleArray(wavelengths_);
    char text[32];
    for (int i = 0; i < lines; ++i) {
        std::snprintf(text, sizeof text, "%-7.3f", wavelengths_.data[i]);
        lambdas_->AddString(text);
    }
    lambdas_->SetSelIndex(glasschoice::StartWavelengthIndex(lines));
}

bool TGlassPropertyDlg::EnterPage()
{
    ShowSelected();
    return true;
}

void TGlassPropertyDlg::ShowSelected()
{
    const int selected = lambdas_->GetSelIndex();
    // Uses the stored value, not the rounded text: a line at 0.58756 is listed as 0.588 but
    // evaluated at 0.58756.
    if (selected >= 0 && selected < wavelengths_.rows)
        ShowAtWavelength(wavelengths_.data[selected]);
}

// atof reads a leading number, so "0.55x" counts as 0.55 and text without one as 0.
void TGlassPropertyDlg::EvTyped() { ShowAtWavelength(std::atof(lambdas_->GetText().substr(0, 30).c_str())); }

void TGlassPropertyDlg::ShowAtWavelength(double lambda)
{
    if (!GlassCatalogs)
        return;
    const TSystemImage& doc = folder_->Doc;
    auto data = glasschoice::GlassDataAt(*GlassCatalogs, folder_->CatalogName, folder_->GlassText, lambda,
                                         doc.Info.Temperature, doc.Info.Pressure);
    // A failed lookup leaves the previous glass's values on the page.
    if (!data)
        return;
    SetText(*this, IDC_NAME, "%s", data->name.c_str());
    SetText(*this, IDC_RANGE, "%7.3f - %7.3f", data->lambdaMin, data->lambdaMax);
    SetText(*this, IDC_N, "%-9.6f", data->N);
    SetText(*this, IDC_NU, "%g", data->Nu);
    SetText(*this, IDC_P, "%g", data->P);
    SetText(*this, IDC_DENSITY, "%g", data->density);
}

// ---- the " Catalog Info " page ----

TCatalogInfoDlg::TCatalogInfoDlg(TGlassFolder* folder) : TBookMarkDlg(folder, "LocationGlassDlg"), folder_(folder) {}

bool TCatalogInfoDlg::EnterPage()
{
    const std::string& catalog = folder_->GlassPage().CatalogBuffer;
    if (!GlassCatalogs || catalog.empty())
        return true;
    // Another page may have opened a different catalog since, and GetGlassCount() takes no name,
    // so the right one is opened first.
    GlassCatalogs->Open(catalog);
    if (!GlassCatalogs->IsOpen())
        return true;
    SetText(*this, IDC_CATALOG, "%s", catalog.c_str());
    SetText(*this, IDC_TYPE, "%s", "Standard");
    SetText(*this, IDC_COUNT, "%d", GlassCatalogs->GetGlassCount());
    SetText(*this, IDC_TRANSPARENT_COUNT, "%d",
            glasschoice::CountTransparentGlasses(*GlassCatalogs, catalog, Range(folder_->Doc)));
    return true;
}

namespace dialogs {

// lastTab must not be null, since it is what marks the table use, and must outlive the folder,
// which writes its tab through it on closing.
TBookMarkFolder* OpenTableGlassFolder(TPropertiesSurfacesDlg& page, TSystemImage& doc, int surface, int* lastTab)
{
    // The page owns the object and deletes it at its own end; its window
    // goes when it closes or when the table editor does.
    auto* folder = new TGlassFolder(&page, doc, surface, lastTab);
    if (!folder->Create()) {
        delete folder;
        return nullptr;
    }
    folder->ShowWindow(SW_SHOW);
    return folder;
}

}  // namespace dialogs
