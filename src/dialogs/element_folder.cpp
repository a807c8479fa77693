/*
 * Lets the user try out a new element in the document before keeping it. The folder takes a
 * snapshot at construction; each trial returns to it, then the page shown builds its element in a
 * system of its own and inserts that into the document. The same small system feeds the preview
 * window. Folder and pages share the placement's record, which the check boxes and fields change
 * and the pages read through Info(). Ok and Cancel end the trials by dropping the snapshot, so all
 * page work must come before that.
 */
#include "dialogs/element_folder.h"

#include <cmath>

#include "dialogs/element_geometry.h"
#include "dialogs/element_pages.h"
#include "dialogs/library_page.h"
#include "dialogs/glass_folder.h"
#include "dialogs/paste_page.h"
#include "editor/canvas.h"
#include "editor/dialog_utilities.h"
#include "editor/document_view.h"
#include "editor/edit_surfaces.h"
#include "editor/optical_editor.h"
#include "model/document.h"
#include "platform/controls/button.h"
#include "platform/controls/combobox.h"
#include "platform/user/help.h"

namespace {

enum : int {
    IDC_VIEW = 112, IDC_AUTOALIGN = 111, IDC_ALIGNELEMENT = 113, IDC_SYMMETRY = 117, IDC_KIND = 115,
    IDC_APPLY = 120, IDC_DBEAM = 121, IDC_Z = 114, IDC_Y = 116, IDC_PAGES = 130, IDC_GLASS = 105,
    IDC_CATALOG = 106
};
constexpr int kHelpContext = 2000;
constexpr const char* kItemTexts[6] = {"Lens", "Single surface", "Mirror", "Dispersion prism", "Element library",
                                       "Paste from clipboard"};

void SingleLine(TSystemImage& system, double lambda)
{
    system.Info.Spectrum = Mem<TSpectralInfo>(1, 1);
    system.Info.Spectrum.data[0] = TSpectralInfo{lambda, 1.0};
}

}  // namespace

// ---- the folder ----

DEFINE_RESPONSE_TABLE1(TElementFolder, TColorDlg)
    EV_CHILD_NOTIFY(IDC_KIND, CBN_SELCHANGE, CreatePage),
    EV_CHILD_NOTIFY(IDC_KIND, BN_CLICKED, CmHelp),
    EV_COMMAND(IDC_VIEW, CmView),
    EV_COMMAND(IDC_AUTOALIGN, CmAutoAlign),
    EV_COMMAND(IDC_ALIGNELEMENT, CmAlignElement),
    EV_COMMAND(IDC_SYMMETRY, CmSymmetry),
    EV_COMMAND(IDC_APPLY, CmApply),
    EV_WM_DESTROY,
END_RESPONSE_TABLE;

TElementFolder::TElementFolder(TOpticalEditor& editor, TInsertedElementInfo info, int startPage)
    : TColorDlg(&editor, 13995), BeamDiameter(info.Aperture), editor_(editor), info_(info), startPage_(startPage)
{
    pages_[LensPage] = new TLensGivenFocus(this);
    pages_[SingleSurfacePage] = new TSingleSurface(this);
    pages_[MirrorPage] = new TMirrorDlg(this);
    pages_[PrismPage] = new TPrismTopCorner(this);
    pages_[LibraryPage] = new TElementLibrary(this);
    // The paste page exists only when the clipboard's component has at least one surface.
    // Otherwise its slot stays null and the combo has five items.
    if (ElementClipboard && ElementClipboard->SurfaceCount() > 0)
        pages_[PastePage] = new TPasteComponent(this);
    // items_ translates a combo position into a page number, leaving out null pages. Code that
    // walks items_ can therefore use pages_ without a null test.
    for (int number : {LensPage, SingleSurfacePage, MirrorPage, PrismPage, LibraryPage, PastePage})
        if (pages_[number])
            items_.push_back(number);
    kinds_ = new TComboBox(this, IDC_KIND);
    fields_ = std::make_unique<TMultiEdit>(this, 3);
    fields_->AddField(IDC_DBEAM, &BeamDiameter, 'd', "%g");
    fields_->AddField(IDC_Z, &info_.TopZ, 'd', "%g");
    fields_->AddField(IDC_Y, &info_.TopY, 'd', "%g");
    info_.TopZ = info_.Position.x;
    info_.TopY = info_.Position.y;
    TSystemImage& doc = Document();
    snapshot_ = std::make_unique<TSystemImage>();
    // The copy still holds the temporary plane. That is needed: after every restore InsertElement
    // and CmCancel delete the surface behind the preceding one and must find the plane there.
    snapshot_->Assign(doc, 1);
    SingleLine(*snapshot_, doc.Info.LambdaW);
    snapshot_->Info.LambdaW = doc.Info.LambdaW;
    info_.SystemSnapshot = snapshot_.get();
}

TElementFolder::~TElementFolder() { info_.AttachedObject.Window.reset(); }

TSystemImage& TElementFolder::Document() const { return editor_.Document; }

TEditGraph* TElementFolder::Preview() const { return static_cast<TEditGraph*>(info_.AttachedObject.Window.get()); }

void TElementFolder::Check(int id, int on) { CheckDlgButton(GetHandle(), id, on ? BST_CHECKED : BST_UNCHECKED); }

// With AlignElement set the element goes to the chief ray's point, otherwise to the record's
// position. Either way the Z and Y typed by the user are overwritten; the record's x feeds Z.
void TElementFolder::SetTop()
{
    const DPOINT3 top = info_.AlignElement ? info_.ChiefRayPath.Point : info_.Position;
    info_.TopZ = top.x;
    info_.TopY = top.y;
}

void TElementFolder::SetupWindow()
{
    TColorDlg::SetupWindow();
    fields_->SetColors(RGB(0, 0, 192), RGB(0, 0, 0));
    info_.View = 0;
    Check(IDC_VIEW, 0);
    Check(IDC_AUTOALIGN, info_.AutoAlign);
    Check(IDC_ALIGNELEMENT, info_.AlignElement);
    SetTop();
    fields_->TransferToControls();
    Check(IDC_SYMMETRY, info_.Symmetry);
    TRect area(0, 0, 0, 0);
    // GetWindowRect answers in screen coordinates while a child is placed in its parent's client
    // coordinates, hence the conversion. Only the corner counts, as the pages keep their own size.
    // Without the placement control they go to (0, 0).
    if (HWND placement = GetDlgItem(IDC_PAGES)) {
        RECT frame{};
        ::GetWindowRect(placement, &frame);
        POINT corner{frame.left, frame.top};
        ::ScreenToClient(GetHandle(), &corner);
        area = TRect(corner.x, corner.y, corner.x, corner.y);
    }
    int selected = 0;
    // Every page is created once, hidden, and stays alive while the folder is open, so switching
    // pages keeps what was typed in them.
    for (size_t i = 0; i < items_.size(); ++i) {
        kinds_->AddString(kItemTexts[items_[i]]);
        TBaseElementDlg* page = pages_[items_[i]];
        page->Create();
        page->ShowWindow(SW_HIDE);
        page->SetWindowPos(nullptr, area.left, area.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        // startPage_ is a page number but the combo needs a position. A start page that doesn't
        // exist, such as Paste with an empty clipboard, leaves the first item selected.
        if (items_[i] == startPage_)
            selected = int(i);
    }
    kinds_->SetSelIndex(selected);
    // Setting the selection from code sends no CBN_SELCHANGE, so the first page has to be shown by
    // a direct call.
    CreatePage();
    SetChildrenFont(GetHandle());
}

TBaseElementDlg* TElementFolder::Page(int number) const
{
    return number >= 0 && number < 6 ? pages_[number] : nullptr;
}

// Null when the combo has no selection (-1), which is why the callers test the result.
TBaseElementDlg* TElementFolder::CurrentPage() const
{
    const int selected = kinds_->GetSelIndex();
    return selected >= 0 && selected < int(items_.size()) ? pages_[items_[selected]] : nullptr;
}

void TElementFolder::CreatePage()
{
    for (int number : items_)
        pages_[number]->ShowWindow(SW_HIDE);
    TBaseElementDlg* page = CurrentPage();
    if (!page)
        return;
    page->ShowWindow(SW_SHOW);
    if (Preview())
        page->ShowPreview(1);
}

// The snapshot's spectrum was cut down to a single line, so the document's own spectrum is held
// aside and put back last; otherwise a trial would lose the other lines. The name is saved and
// restored by the callers.
void TElementFolder::RestoreDocument()
{
    TSystemImage& doc = Document();
    Mem<TSpectralInfo> spectrum = doc.Info.Spectrum;
    doc.Reset();
    doc.Assign(*snapshot_, 1);
    doc.Info.Spectrum = spectrum;
}

void TElementFolder::CmApply()
{
    TSystemImage& doc = Document();
    const STRING name = doc.Name;
    if (snapshot_) {
        RestoreDocument();
    } else {
        snapshot_ = std::make_unique<TSystemImage>();
        snapshot_->Assign(doc, 1);
        info_.SystemSnapshot = snapshot_.get();
    }
    // The restored document is prepared before the page works with it, and once more below because
    // the insertion changes its surfaces.
    doc.Prepare();
    doc.BuildElements(0);
    if (TBaseElementDlg* page = CurrentPage()) {
        page->CreateElement();
        page->InsertElement(doc);
    }
    doc.Prepare();
    doc.BuildElements(0);
    doc.Name = name;
    editor_.CmRefresh();
}

// Applies once more so that fields edited since the last Apply count. CmApply saves no undo step
// itself, so however many trials were made, one step is recorded. The snapshot may go only
// afterwards, since the page reads it while building.
void TElementFolder::CmOk()
{
    CmApply();
    Document().SaveUndoStep("New element");
    snapshot_.reset();
    info_.SystemSnapshot = nullptr;
    if (editor_.Canvas)
        DrawRays(Document(), *editor_.Canvas);
    EndDialog(IDOK);
}

void TElementFolder::CmCancel()
{
    if (snapshot_) {
        TSystemImage& doc = Document();
        const STRING name = doc.Name;
        RestoreDocument();
        // Going back to the snapshot brings the temporary plane back too, so it is deleted
        // separately, followed by a new preparation of the surfaces left.
        doc.DeleteSurface(info_.PrecedingSurface + 1);
        doc.Prepare();
        doc.BuildElements(0);
        doc.Name = name;
        snapshot_.reset();
        info_.SystemSnapshot = nullptr;
    }
    if (editor_.Canvas)
        DrawRays(Document(), *editor_.Canvas);
    EndDialog(IDCANCEL);
}

void TElementFolder::CmAutoAlign()
{
    info_.AutoAlign = !info_.AutoAlign;
    Check(IDC_AUTOALIGN, info_.AutoAlign);
}

void TElementFolder::CmAlignElement()
{
    info_.AlignElement = !info_.AlignElement;
    Check(IDC_ALIGNELEMENT, info_.AlignElement);
    // The controls are read first so that a beam diameter just typed survives; SetTop then
    // replaces Z and Y alone before all three fields are written back.
    fields_->TransferFromControls();
    SetTop();
    fields_->TransferToControls();
    if (Preview() && CurrentPage())
        CurrentPage()->ShowPreview(1);
}

void TElementFolder::CmSymmetry()
{
    info_.Symmetry = !info_.Symmetry;
    Check(IDC_SYMMETRY, info_.Symmetry);
    if (Preview() && CurrentPage())
        CurrentPage()->ShowPreview(1);
}

void TElementFolder::CmView()
{
    info_.View = !info_.View;
    Check(IDC_VIEW, info_.View);
    if (!info_.View) {
        // Destroying the window makes Preview() null, which turns every later ShowPreview into a
        // no-op.
        info_.AttachedObject.Window.reset();
        return;
    }
    if (Preview())
        return;
    // The preview opens at the folder's right edge, 200 wide and as high as the folder's client
    // area.
    const TRect frame = GetWindowRect(), client = GetClientRect();
    auto preview = std::make_unique<TEditGraph>(nullptr, frame.right, frame.top, 200, client.Height(),
                                                WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX | WS_VISIBLE);
    if (!preview->Create())
        return;
    preview->SetWindowText("Element view");
    info_.AttachedObject.Window = std::move(preview);
    if (CurrentPage())
        CurrentPage()->ShowPreview(1);
}

void TElementFolder::CmHelp() { WinHelp(GetHandle(), HelpFileName.c_str(), HELP_CONTEXT, kHelpContext); }

void TElementFolder::EvDestroy()
{
    info_.AttachedObject.Window.reset();
    fields_.reset();
    DefaultProcessing();
}

// ---- the base page ----

DEFINE_RESPONSE_TABLE1(TBaseElementDlg, TColorDlg)
    EV_CHILD_NOTIFY(IDC_GLASS, EN_CHANGE, EvGlassChanged),
    EV_COMMAND(IDC_CATALOG, ChooseGlass),
    EV_WM_DESTROY,
END_RESPONSE_TABLE;

TBaseElementDlg::TBaseElementDlg(TElementFolder* folder, int resourceId, int kind, bool hasGlass)
    : TColorDlg(folder, resourceId), folder_(folder), kind_(kind), hasGlass_(hasGlass)
{
    fields_ = std::make_unique<TMultiEdit>(this, 8);
    if (hasGlass_)
        fields_->AddField(IDC_GLASS, &glassEdit_, "%s");
}

TBaseElementDlg::~TBaseElementDlg() = default;

void TBaseElementDlg::SetupWindow()
{
    TColorDlg::SetupWindow();
    fields_->SetColors(RGB(0, 0, 192), RGB(0, 0, 0));
    if (hasGlass_) {
        glassEdit_ = glass_;
        fields_->TransferToControls();
        fields_->TransferFromControls();
    }
    index_ = 1.0;
}

void TBaseElementDlg::EvGlassChanged() { ReadGlass(); }

// Runs on each change of the glass text. A lookup result of exactly 1.0 is taken as no glass
// found, and the text is then read as a number: "1.5" gives 1.5, while a word gives 0 and is
// raised to 1. The index is thus at least 1 on that path.
void TBaseElementDlg::ReadGlass()
{
    if (!fields_ || !GetHandle())
        return;
    fields_->GetValue(IDC_GLASS);
    glass_ = glassEdit_;
    index_ = GetGlassOrIndex(glass_, folder_->Document().Info.LambdaW);
    if (index_ == 1.0) {
        index_ = std::atof(glass_.c_str());
        if (index_ < 1)
            index_ = 1.0;
    }
}

// The glass dialog writes straight into glass_. The name is copied to the bound string and shown,
// then ReadGlass derives the index from it.
void TBaseElementDlg::ChooseGlass()
{
    TElementGlassFolder(this, folder_->Document(), folder_->Info().PrecedingSurface + 1, &glass_).Execute();
    glassEdit_ = glass_;
    fields_->SetValue(IDC_GLASS);
    ReadGlass();
}

// The system is allocated on the first build and reused afterwards. Both the page's and the
// folder's fields are read here, so a page that calls this first builds from the current texts.
// Without a snapshot nothing happens.
void TBaseElementDlg::StartElement()
{
    const TSystemImage* snapshot = folder_->Snapshot();
    if (!snapshot)
        return;
    if (!element_) {
        element_ = std::make_unique<TSystemImage>();
        element_->Assign(*snapshot, 1);
        SingleLine(*element_, snapshot->Info.LambdaW);
        element_->Info.DrawAllRays = 1;
    }
    element_->Reset();
    // Deleting from the last surface down keeps the remaining numbers valid.
    for (int i = element_->SurfaceCount() - 1; i >= 0; --i)
        element_->DeleteSurface(i);
    fields_->TransferFromControls();
    folder_->ReadFields();
}

void TBaseElementDlg::CreateElement() { StartElement(); }

void TBaseElementDlg::InsertElement(TSystemImage& doc)
{
    if (!element_)
        return;
    const TSystemImage* snapshot = folder_->Snapshot();
    SingleLine(*element_, snapshot ? snapshot->Info.LambdaW : doc.Info.LambdaW);
    const TInsertedElementInfo& info = folder_->Info();
    // The plane must go before the element comes in: with preceding surface 3 it is surface 4, a
    // number the element's first surface takes over after the insertion.
    doc.DeleteSurface(info.PrecedingSurface + 1);
    doc.InsertComponent(element_.get(), info.PrecedingSurface, DPOINT3{info.TopZ, info.TopY, 0}, info.AutoAlign);
}

TCurrentRay TBaseElementDlg::GetBeamRay(int k) const
{
    return elementgeo::BeamRay(folder_->Info(), k, folder_->Info().AlignElement != 0);
}

// On success the folder's fields are written again, because the fit has changed the beam diameter.
// On failure 0 comes back and the fields stay as they were.
int TBaseElementDlg::FitApertures()
{
    const TInsertedElementInfo& info = folder_->Info();
    if (!element_ || !elementgeo::FitApertures(*element_, info, kind_, info.Symmetry != 0, info.AlignElement != 0,
                                              folder_->BeamDiameter))
        return 0;
    folder_->WriteFields();
    return 1;
}

void TBaseElementDlg::ShowPreview(int rebuild)
{
    TEditGraph* preview = folder_->Preview();
    if (!preview)
        return;
    // With rebuild 0 the element is drawn as last built, without reading the fields again.
    if (rebuild)
        CreateElement();
    if (!element_ || element_->SurfaceCount() == 0)
        return;
    element_->TOpticalSystem::Prepare(0, 1, 1);
    element_->Prepare();
    element_->BuildElements(0);
    element_->Surfaces.data[0]->General.IndexInFront = 1.0;
    element_->CalcBounds();
    Draw(*element_, *preview, TColor(RGB(255, 255, 255)), TColor(RGB(255, 255, 255)), TColor(RGB(0, 0, 255)), 1);
    const TWorldWindow world = preview->GetWorldWindow();
    // The rays start a fifteenth of the window's width inside its left edge: for -20 to 10 that is
    // -18.
    const double x0 = world.xmin + (world.xmax - world.xmin) / 15;
    for (int k = 0; k < 3; ++k) {
        TCurrentRay ray = GetBeamRay(k);
        // Slides the start along the ray, counted from x = 0, so the drawn line keeps its course:
        // direction (0.8, 0.6, 0) and x0 = -8 lower y by 6. A ray with no x component has no such
        // slope and keeps its y and z.
        if (ray.Direction.x != 0) {
            ray.Point.y += x0 * ray.Direction.y / ray.Direction.x;
            ray.Point.z += x0 * ray.Direction.z / ray.Direction.x;
        }
        ray.Point.x = x0;
        const std::vector<DPOINT3> line = elementgeo::RayPolyline(*element_, ray, x0);
        preview->SetPen(PS_SOLID, 1, TColor(k == 0 ? RGB(255, 255, 0) : RGB(192, 192, 192)));
        for (size_t i = 0; i < line.size(); ++i)
            preview->LineTo(line[i].x, line[i].y, i > 0);
    }
    preview->ShowImage();
}

// ReadGlass tests fields_ because a change notice could still arrive after this release.
void TBaseElementDlg::EvDestroy()
{
    element_.reset();
    fields_.reset();
    DefaultProcessing();
}

namespace dialogs {

void RunElementFolder(TOpticalEditor& editor, TInsertedElementInfo info, int startPage)
{
    TElementFolder(editor, info, startPage).Execute();
}

}  // namespace dialogs
