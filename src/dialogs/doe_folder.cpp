/*
 * Edits the diffractive structure of the current surface: a grating, an HOE or a hologram, each in
 * a child dialog laid over the same area of one page. The list box's index picks the child, and
 * the page passes entering, leaving, applying and showing on to it. The grating and hologram
 * children edit member variables bound to their fields, and copy them to the surface only when it
 * already has that structure. Insert and Delete create and remove the structure itself.
 */
#include "dialogs/doe_folder.h"

#include <cstdio>

#include "dialogs/hoe_page.h"
#include "dialogs/raster_tables.h"
#include "model/document.h"
#include "platform/controls/combobox.h"
#include "platform/user/msgbox.h"

namespace {

// The type box and Insert share one number, the area and Delete another. They do not clash because
// the first of each pair is on the page and the second in a child dialog.
enum : int { IDC_TYPE = 10449, IDC_AREA = 10450, IDC_SURFACE = 10445, IDC_INSERT = 10449, IDC_DELETE = 10450 };

constexpr const char* kZonesRefusal = "Difraction Grating  can't be selected for surface with microlens arrays.";

}  // namespace

// ---- what the kinds share ------------------------------------------------------

TDoeKindDlg::TDoeKindDlg(TPropertiesDOEFolder* page, TResId resId)
    : TColorDlg(page, resId), page_(page), fields_(this, 10)
{
}

// Enter in a field applies the whole table editor.
void TDoeKindDlg::CmOk() { page_->Folder()->CmApply(); }

void TDoeKindDlg::SetControlColors()
{
    TColorDlg::SetControlColors();
    PageControlColors(ControlKind, ControlId, TextColor);
}

TSurface* TDoeKindDlg::Surface() const
{
    // A negative index means no current surface and gives null, which the callers test before use.
    const int i = page_->Surface();
    return i >= 0 ? page_->Doc().Surfaces.data[i] : nullptr;
}

void TDoeKindDlg::ShowSurfaceNumber()
{
    char text[16];
    // Surfaces are counted from 0 inside and from 1 on screen, so index 0 is shown as 1.
    std::snprintf(text, sizeof text, "%-d", page_->Surface() + 1);
    SetDlgItemText(GetHandle(), IDC_SURFACE, text);
}

bool TDoeKindDlg::RefusedForZones(const char* text)
{
    // Surface() is dereferenced unchecked, so callers must first make sure there is one; both
    // EnterKind methods below do so in the same condition, to the left of this call.
    if (dialogs::ZoneCount(*Surface()) == 0)
        return false;
    MessageBox(GetHandle(), text, "Warning", MB_OK | MB_ICONINFORMATION);
    return true;
}

// ---- the grating ------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TPropertiesDifractionGratingDlg, TDoeKindDlg)
    EV_COMMAND(IDC_INSERT, CmInsert),
    EV_COMMAND(IDC_DELETE, CmDelete),
END_RESPONSE_TABLE;

TPropertiesDifractionGratingDlg::TPropertiesDifractionGratingDlg(TPropertiesDOEFolder* page)
    : TDoeKindDlg(page, "PropertiesDifractionGrating")
{
    // The fields are bound to the addresses of spacing_ and order_, so the transfer calls move
    // values between the controls and these members, not the surface.
    fields_.AddField(10447, &spacing_, 'i', "%d");
    fields_.AddField(10448, &order_, 'i', "%d");
}

bool TPropertiesDifractionGratingDlg::EnterKind()
{
    if (!Surface() || RefusedForZones(kZonesRefusal))
        return false;
    ShowGrating();
    return true;
}

void TPropertiesDifractionGratingDlg::ShowGrating()
{
    const TSurface* s = Surface();
    if (!s)
        return;
    ShowSurfaceNumber();
    // A surface without a grating shows 0 and 0, which also clears what was shown for the surface
    // before it.
    spacing_ = s->Grating ? s->Grating->Spacing : 0;
    order_ = s->Grating ? s->Grating->nOrder : 0;
    fields_.TransferToControls();
    page_->Folder()->PaintTabs();
}

void TPropertiesDifractionGratingDlg::ApplyGrating()
{
    TSurface* s = Surface();
    if (!s)
        return;
    fields_.TransferFromControls();
    // Without a grating the typed numbers stay in the dialog, so leaving the page does not create
    // one by accident.
    if (s->Grating) {
        s->Grating->Spacing = spacing_;
        s->Grating->nOrder = order_;
    }
}

bool TPropertiesDifractionGratingDlg::LeaveKind()
{
    // The typed values are stored first; the tab is then coloured by whether the surface has a
    // grating, whatever the numbers are.
    ApplyGrating();
    if (const TSurface* s = Surface())
        page_->ColorDoeTab(s->Grating != nullptr);
    return true;
}

void TPropertiesDifractionGratingDlg::CmInsert()
{
    TSurface* s = Surface();
    if (!s)
        return;
    // An existing grating is kept and merely updated. A new one takes the typed values at once
    // through ApplyGrating: with 600 and 1 in the fields it gets Spacing 600 and nOrder 1.
    if (!s->Grating)
        s->Grating = std::make_unique<TGratingParameters>();
    ApplyGrating();
}

void TPropertiesDifractionGratingDlg::CmDelete()
{
    TSurface* s = Surface();
    if (!s)
        return;
    s->Grating.reset();
    // Shown again after the removal, so the fields fall back to zeros.
    ShowGrating();
}

// ---- the hologram -----------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TPropertiesHologramDlg, TDoeKindDlg)
    EV_COMMAND(IDC_INSERT, CmInsert),
    EV_COMMAND(IDC_DELETE, CmDelete),
END_RESPONSE_TABLE;

// The fields edit shown_, a copy, so typing does not touch the surface's hologram before
// ApplyHologram runs.
TPropertiesHologramDlg::TPropertiesHologramDlg(TPropertiesDOEFolder* page)
    : TDoeKindDlg(page, "PropertiesHologramDlg"), shown_(dialogs::NewHologram())
{
    // The rows read X, Y, Z from the top; Z is the component along the axis.
    fields_.AddField(10460, &shown_.Object.z, 'd', "%g");
    fields_.AddField(10447, &shown_.Object.y, 'd', "%g");
    fields_.AddField(10448, &shown_.Object.x, 'd', "%g");
    fields_.AddField(10458, &shown_.OIndex, 'd', "%g");
    fields_.AddField(10461, &shown_.Reference.z, 'd', "%g");
    fields_.AddField(10452, &shown_.Reference.y, 'd', "%g");
    fields_.AddField(10453, &shown_.Reference.x, 'd', "%g");
    fields_.AddField(10459, &shown_.RIndex, 'd', "%g");
    fields_.AddField(10454, &shown_.LambdaConstr, 'd', "%g");
    fields_.AddField(10455, &shown_.nOrder, 'i', "%d");
}

bool TPropertiesHologramDlg::EnterKind()
{
    if (!Surface() || RefusedForZones(kZonesRefusal))
        return false;
    ShowHologram();
    return true;
}

void TPropertiesHologramDlg::ShowHologram()
{
    const TSurface* s = Surface();
    if (!s)
        return;
    ShowSurfaceNumber();
    if (s->Hologram) {
        shown_ = *s->Hologram;
    } else {
        // With no hologram the fields offer the values of a new one, but with order 0.
        shown_ = dialogs::NewHologram();
        shown_.nOrder = 0;
    }
    fields_.TransferToControls();
    page_->Folder()->PaintTabs();
}

void TPropertiesHologramDlg::ApplyHologram()
{
    TSurface* s = Surface();
    if (!s)
        return;
    // The fields are read into shown_ even when there is no hologram to receive them.
    fields_.TransferFromControls();
    if (!s->Hologram)
        return;
    THologramParameters& h = *s->Hologram;
    h.Object = shown_.Object;
    h.Reference = shown_.Reference;
    h.LambdaConstr = shown_.LambdaConstr;
    h.nOrder = shown_.nOrder;
    h.OIndex = shown_.OIndex;
    h.RIndex = shown_.RIndex;
    // The check runs on the surface's own hologram after the values are stored, and needs the
    // document's LambdaW. When it returns a message, the fields are filled again from that
    // hologram, so they agree with what it now holds.
    const std::string message = dialogs::CorrectHologram(h, page_->Doc().Info.LambdaW);
    if (message.empty())
        return;
    MessageBox(GetHandle(), message.c_str(), "Warning", MB_OK | MB_ICONINFORMATION);
    ShowHologram();
}

bool TPropertiesHologramDlg::LeaveKind()
{
    ApplyHologram();
    if (const TSurface* s = Surface())
        page_->ColorDoeTab(s->Hologram != nullptr);
    return true;
}

void TPropertiesHologramDlg::CmInsert()
{
    TSurface* s = Surface();
    if (!s)
        return;
    if (!s->Hologram)
        s->Hologram = std::make_unique<THologramParameters>(dialogs::NewHologram());
    // The new hologram does not keep its default values: ApplyHologram overwrites them with what
    // the fields hold and then checks the result.
    ApplyHologram();
}

void TPropertiesHologramDlg::CmDelete()
{
    TSurface* s = Surface();
    if (!s)
        return;
    s->Hologram.reset();
    // Fills the fields with a new hologram's values and order 0, since the surface no longer has
    // one.
    ShowHologram();
}

// ---- the page ----------------------------------------------------------------------

DEFINE_RESPONSE_TABLE1(TPropertiesDOEFolder, TPropertyPage)
    EV_CHILD_NOTIFY(IDC_TYPE, CBN_SELCHANGE, CmTypeChanged),
END_RESPONSE_TABLE;

TPropertiesDOEFolder::TPropertiesDOEFolder(TSystemPropertiesFolder* folder)
    : TPropertyPage(folder, "PropertiesDOEFolder")
{
    type_ = new TComboBox(this, IDC_TYPE);
    // Kept in hoe_ as well as in kinds_, because CoefficientTable needs the HOE dialog's own type
    // to reach its table. The array is indexed by DoeKind, so each child must sit at its own
    // constant.
    hoe_ = new TPropertiesHOEDlg(this);
    kinds_[dialogs::GratingKind] = new TPropertiesDifractionGratingDlg(this);
    kinds_[dialogs::HoeKind] = hoe_;
    kinds_[dialogs::HologramKind] = new TPropertiesHologramDlg(this);
}

TPropertiesDOEFolder::~TPropertiesDOEFolder() = default;

// The children were made with the page; they go over the hidden static.
void TPropertiesDOEFolder::SetupWindow()
{
    TPropertyPage::SetupWindow();
    // GetWindowRect reports screen coordinates, while a child is placed relative to the page,
    // hence the conversion: an area at (300, 250) with the page's client corner at (280, 200)
    // gives (20, 50).
    RECT area{};
    ::GetWindowRect(GetDlgItem(IDC_AREA), &area);
    POINT corner{area.left, area.top};
    ::ScreenToClient(GetHandle(), &corner);
    for (TDoeKindDlg* kind : kinds_) {
        // SWP_NOSIZE makes the two zeros ignored, so each child keeps the size it was made with.
        kind->SetWindowPos(nullptr, corner.x, corner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        kind->ShowWindow(kind == kinds_[dialogs::GratingKind] ? SW_SHOW : SW_HIDE);
    }
    // Kind casts the list index straight to DoeKind, so the names must be in the order of that
    // enum and the list must stay unsorted.
    for (const char* name : dialogs::kDoeKindNames)
        type_->AddString(name);
    type_->SetSelIndex(0);
}

dialogs::DoeKind TPropertiesDOEFolder::Kind() const
{
    const int k = type_->GetSelIndex();
    // Without a selection the index is -1 and the HOE kind is used, so the result can index kinds_
    // in either case.
    return k >= 0 && k < 3 ? dialogs::DoeKind(k) : dialogs::HoeKind;
}

dialogs::TCoefficientTable* TPropertiesDOEFolder::CoefficientTable() const
{
    // Null tells the caller that the kind on show has no coefficient table.
    return Kind() == dialogs::HoeKind ? hoe_->Table() : nullptr;
}

bool TPropertiesDOEFolder::EnterPage()
{
    const int i = CurrentSurface();
    if (i < 0)
        return false;
    const TSurface& s = *Doc().Surfaces.data[i];
    // Surfaces with zones are refused here, before the list box or a child is touched.
    if (dialogs::ZoneCount(s) > 0) {
        MessageBox(GetHandle(), "DOE can't be selected for surface with microlens arrays.", "Warning",
                   MB_OK | MB_ICONINFORMATION);
        return false;
    }
    type_->SetSelIndex(dialogs::DoeKindOf(s));
    // Setting the selection by code sends no CBN_SELCHANGE, so the handler is called directly to
    // bring up the matching child.
    CmTypeChanged();
    return true;
}

void TPropertiesDOEFolder::CmTypeChanged()
{
    const dialogs::DoeKind kind = Kind();
    // The children share one area, so showing one requires hiding the other two.
    for (int k = 0; k < 3; ++k)
        kinds_[k]->ShowWindow(k == kind ? SW_SHOW : SW_HIDE);
    kinds_[kind]->Invalidate();
    kinds_[kind]->EnterKind();
    RefreshDOE();
}

// With no current surface there is nothing to store and leaving is allowed; otherwise the child on
// show decides, after storing its fields.
bool TPropertiesDOEFolder::LeavePage() { return CurrentSurface() < 0 || kinds_[Kind()]->LeaveKind(); }

void TPropertiesDOEFolder::ApplyDOE()
{
    // Only the child on show is applied; the hidden ones may still hold values from another
    // surface.
    if (CurrentSurface() >= 0)
        kinds_[Kind()]->ApplyKind();
}

void TPropertiesDOEFolder::RefreshDOE()
{
    if (CurrentSurface() >= 0)
        kinds_[Kind()]->ShowKind();
}
