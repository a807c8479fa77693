/*
 * Runs the page that edits a surface's micro-element zones. RefreshPage clones the document's
 * surface into working_, and ShowZone puts the zone at current_ into the controls through zone_,
 * the buffer between list and fields. On the way back ReadAndCheckZone fills zone_ from the
 * controls, StoreZone writes it into the clone, and ApplyRaster puts a clone of that into the
 * document. The combo box handlers reset the labels and fields that depend on them, so they have
 * to run before numbers are written. changed_ and the edits' modify flags tell of unstored input,
 * edited_ of unapplied changes.
 */
#include "dialogs/raster_page.h"

#include <cmath>
#include <cstdio>

#include "core/decimal.h"
#include "core/numfmt.h"
#include "dialogs/raster_tables.h"
#include "dialogs/surfaces_page.h"
#include "graphics/element_palette.h"
#include "graphics/paint3d.h"
#include "model/document.h"
#include "model/element.h"
#include "platform/controls/combobox.h"
#include "platform/controls/edit.h"
#include "platform/user/msgbox.h"
#include "trace/rasterpreview.h"

namespace {

enum : int {
    IDC_3DVIEW = 100, IDC_ADD = 102, IDC_INSERT = 103, IDC_DELETEALL = 104, IDC_DELETE = 105,
    IDC_DEPTH = 500, IDC_LIMITATION = 302, IDC_LOCATION = 301, IDC_MICRO = 304, IDC_PACKING = 303,
    IDC_QUALITY = 305, IDC_ZONESPIN = 700, IDC_SHIFT = 701, IDC_NUMBER = 900, IDC_CARRIER = 914,
    IDC_TOTAL = 912, IDC_ZONE = 913, IDC_SUPERSCRIPT = 915
};
// Limits: lower, upper of row 1 (y or r) and of row 2 (x or angle).
constexpr int kLimitLower[2] = {404, 406}, kLimitUpper[2] = {403, 405};
constexpr int kOrigin[2] = {401, 402};
// Index 0 is the y or r row, 1 the x or angle row. In PackCoef the periods are elements 0 and 1,
// the apertures 2 and 3.
constexpr int kPeriod[2] = {407, 408}, kAperture[2] = {101, 106};
constexpr int kFirstCoef = 409;
constexpr int kLocationLabels[2] = {901, 902}, kLimitLabels[2] = {903, 904};
constexpr int kPackingLabels[2] = {906, 905};
constexpr int kMicroLabels[5] = {907, 908, 909, 910, 911};
constexpr const char* kCoordinateLabels[2][2] = {{"y", "x"}, {"r", "fi °"}};
constexpr const char* kQualities[4] = {"Lower", "Middle", "Hight", "Best"};
constexpr double kViewAlpha = 0.6108652381980153, kViewBeta = 1.2217304763960306;
constexpr int kImage = 400;
constexpr COLORREF kBackground = RGB(0, 0, 64);

struct Filter {
    int first, last;
    const char* set;
};
// The aperture fields also take the letters of Max, which ShowZone writes there for a zero
// aperture. The depth field has no entry and so gets no validator.
constexpr Filter kFilters[] = {{401, 406, "0-9.+-"}, {407, 408, "0-9.+"},     {101, 101, "0-9.+MAXmax"},
                               {106, 106, "0-9.+MAXmax"}, {409, 418, "0-9.+-"}};

}  // namespace

DEFINE_RESPONSE_TABLE1(TPropertiesRastrDlg, TPropertyPage)
    EV_COMMAND(IDC_3DVIEW, Cm3DViewCommand),
    EV_COMMAND(IDC_ADD, CmAddZone),
    EV_COMMAND(IDC_INSERT, CmInsertZone),
    EV_COMMAND(IDC_DELETEALL, CmDeleteAllZones),
    EV_COMMAND(IDC_DELETE, CmDeleteZone),
    EV_CHILD_NOTIFY(IDC_LIMITATION, CBN_SELCHANGE, CmLimitationChanged),
    EV_CHILD_NOTIFY(IDC_LOCATION, CBN_SELCHANGE, CmLocationChanged),
    EV_CHILD_NOTIFY(IDC_PACKING, CBN_SELCHANGE, CmPackingChanged),
    EV_CHILD_NOTIFY(IDC_MICRO, CBN_SELCHANGE, CmMicroTypeChanged),
    EV_WM_VSCROLL,
END_RESPONSE_TABLE;

TPropertiesRastrDlg::TPropertiesRastrDlg(TSystemPropertiesFolder* folder)
    : TPropertyPage(folder, "PropertiesRastr"), working_(std::make_unique<TEditSurface>("1."))
{
    limitation_ = new TComboBox(this, IDC_LIMITATION);
    location_ = new TComboBox(this, IDC_LOCATION);
    packing_ = new TComboBox(this, IDC_PACKING);
    micro_ = new TComboBox(this, IDC_MICRO);
    quality_ = new TComboBox(this, IDC_QUALITY);
    edits_[IDC_DEPTH] = new TEdit(this, IDC_DEPTH);
    for (const Filter& f : kFilters)
        for (int id = f.first; id <= f.last; ++id) {
            edits_[id] = new TEdit(this, id);
            edits_[id]->SetValidator(new TFilterValidator(f.set));
        }
}

TPropertiesRastrDlg::~TPropertiesRastrDlg() = default;

void TPropertiesRastrDlg::SetupWindow()
{
    TPropertyPage::SetupWindow();
    // List positions double as stored values: ShowZone selects by LimitType and SCType, and
    // ReadAndCheckZone stores the position back. So 0 must stay Rectangle and Decart, 1 Sector and
    // Polar, which is also the row order of kCoordinateLabels.
    limitation_->AddString("Rectangle");
    limitation_->AddString("Sector");
    location_->AddString("Decart");
    location_->AddString("Polar");
    for (const char* q : kQualities)
        quality_->AddString(q);
    quality_->SetSelIndex(0);
    SetText(IDC_TOTAL, "0");
    SetText(IDC_ZONE, "0");
    changed_ = 0;
}

void TPropertiesRastrDlg::SetControlColors()
{
    TPropertyPage::SetControlColors();
    if (ControlKind == 6 && (ControlId == IDC_CARRIER || ControlId == IDC_TOTAL || ControlId == 10000))
        TextColor = RGB(128, 0, 0);
}

// ---- fields -----------------------------------------------------------------------------

void TPropertiesRastrDlg::SetText(int id, const char* text) { SetDlgItemText(GetHandle(), id, text); }

void TPropertiesRastrDlg::SetNumber(int id, double value) { SetText(id, FormatDouble(value, 8, 3, 1e-8)); }

double TPropertiesRastrDlg::Number(int id) const
{
    char text[64] = {};
    GetDlgItemText(GetHandle(), id, text, sizeof text);
    return core::ReadDecimal(text);
}

std::string TPropertiesRastrDlg::SelectedText(TComboBox* combo) const
{
    // No selection gives an empty string, which KindOfName turns into -1 because no kind has an
    // empty name.
    const int k = combo->GetSelIndex();
    return k >= 0 ? combo->GetString(k) : std::string();
}

void TPropertiesRastrDlg::SelectByText(TComboBox* combo, const char* text)
{
    for (int k = 0; k < combo->GetCount(); ++k)
        if (combo->GetString(k) == text) {
            combo->SetSelIndex(k);
            return;
        }
}

void TPropertiesRastrDlg::Enable(int id, bool on) { ::EnableWindow(GetDlgItem(id), on); }

void TPropertiesRastrDlg::ShowCounts()
{
    char text[16];
    // current_ is zero based and -1 with no zone, so an empty list shows total 0 and zone 0, and
    // the first of three shows 3 and 1.
    std::snprintf(text, sizeof text, "%-d", dialogs::ZoneCount(*working_));
    SetText(IDC_TOTAL, text);
    std::snprintf(text, sizeof text, "%-d", current_ + 1);
    SetText(IDC_ZONE, text);
}

void TPropertiesRastrDlg::ClearModified()
{
    for (auto& [id, edit] : edits_)
        if (id != IDC_DEPTH)
            edit->ClearModify();
    changed_ = 0;
}

// ---- the page ---------------------------------------------------------------------------

bool TPropertiesRastrDlg::EnterPage()
{
    // The checks read the document's surface, since working_ is replaced only by RefreshPage
    // below. With no current surface the page is refused without a message.
    const int i = CurrentSurface();
    if (i < 0)
        return false;
    const TSurface& s = *Doc().Surfaces.data[i];
    if (!dialogs::CarrierTakesZones(s.General.Type)) {
        MessageBox(GetHandle(), "Array of micro elements can't be set on aspherical surface.", "Warning",
                   MB_OK | MB_ICONINFORMATION);
        return false;
    }
    if (s.HOE) {
        MessageBox(GetHandle(), "Array of micro elements can't be set on HOE surface.", "Warning",
                   MB_OK | MB_ICONINFORMATION);
        return false;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%-d", i + 1);
    SetText(IDC_NUMBER, text);
    RefreshPage();
    return true;
}

void TPropertiesRastrDlg::RefreshPage()
{
    const int i = CurrentSurface();
    if (i < 0)
        return;
    // A fresh clone discards whatever was not applied. Edits stay in it until ApplyRaster, hence
    // edited_ starts false.
    working_.reset(Doc().Surfaces.data[i]->Clone());
    edited_ = false;
    if (!dialogs::CarrierTakesZones(working_->General.Type))
        return;
    SetText(IDC_CARRIER, dialogs::CarrierLabel(working_->General.Type));
    // The packing list comes first: its selection decides which micro kinds are offered.
    FillPackingList();
    FillMicroTypeList();
    if (dialogs::ZoneCount(*working_) == 0) {
        current_ = -1;
        zone_.SetDefaults();
    } else {
        current_ = 0;
        zone_ = working_->RasterZones.data[0];
    }
    ShowZone();
    ShowCounts();
    Folder()->PaintTabs();
    UpdateZoneButtons();
}

void TPropertiesRastrDlg::FillPackingList()
{
    packing_->ClearList();
    for (int kind : dialogs::PackingsOf(working_->General.Type))
        packing_->AddString(dialogs::kPackingNames[kind]);
    // The third entry differs by carrier: PackingsOf gives 0 to 6 for a plane, so Rectangle, but
    // 4, 5, 6 for type 2, so Radial-Ring.
    packing_->SetSelIndex(2);
}

void TPropertiesRastrDlg::FillMicroTypeList()
{
    // List positions are not kinds: a sphere with Radial packing offers kinds 1 and 5 at positions
    // 0 and 1. That is why selections go through names and KindOfName. No entry is selected here;
    // CmPackingChanged does that.
    micro_->ClearList();
    const int packing = dialogs::KindOfName(dialogs::kPackingNames, dialogs::kPackingKinds, SelectedText(packing_));
    for (int kind : dialogs::MicroKindsOf(working_->General.Type, packing))
        micro_->AddString(dialogs::kMicroNames[kind]);
}

void TPropertiesRastrDlg::ShowZone()
{
    if (current_ >= 0)
        zone_ = working_->RasterZones.data[current_];
    location_->SetSelIndex(zone_.SCType);
    // Setting a selection from code sends no CBN_SELCHANGE, so each handler is called by hand.
    CmLocationChanged();
    limitation_->SetSelIndex(zone_.LimitType);
    CmLimitationChanged();
    if (zone_.Packing >= 0 && zone_.Packing < dialogs::kPackingKinds)
        SelectByText(packing_, dialogs::kPackingNames[zone_.Packing]);
    // Refills the micro list, selects its first entry and blanks the period and aperture fields.
    // So the micro type is selected after it, and the numbers come last.
    CmPackingChanged();
    if (zone_.MicroType >= 0 && zone_.MicroType < dialogs::kMicroKinds)
        SelectByText(micro_, dialogs::kMicroNames[zone_.MicroType]);
    CmMicroTypeChanged();
    SetNumber(IDC_DEPTH, zone_.HMikroLens);
    for (int row = 0; row < 2; ++row) {
        SetNumber(kLimitUpper[row], zone_.LimitUpper.data[row + 1]);
        SetNumber(kLimitLower[row], zone_.LimitLower.data[row + 1]);
        SetNumber(kOrigin[row], zone_.Origin.data[row + 1]);
        SetNumber(kPeriod[row], zone_.PackCoef.data[row]);
        const double aperture = zone_.PackCoef.data[row + 2];
        if (aperture == 0)
            SetText(kAperture[row], "Max");
        else
            SetNumber(kAperture[row], aperture);
    }
    // Trimmed coefficients may be fewer than ten; the fields beyond them keep what
    // CmMicroTypeChanged left. The count is taken after that call, which may have resized
    // MicroCoef.
    const int count = zone_.MicroCoef.rows * zone_.MicroCoef.cols;
    for (int k = 0; k < dialogs::kMicroFields && k < count; ++k)
        SetNumber(kFirstCoef + k, zone_.MicroCoef.data[k]);
    // Has to be last, since the handlers above set changed_ although the user edited nothing.
    ClearModified();
}

void TPropertiesRastrDlg::CmLocationChanged()
{
    // Only the labels follow the choice; no number is converted. Polar gives r and fi °, no
    // selection gives blank labels.
    const int k = location_->GetSelIndex();
    for (int row = 0; row < 2; ++row)
        SetText(kLocationLabels[row], k == 0 || k == 1 ? kCoordinateLabels[k][row] : "");
    changed_ = 1;
}

void TPropertiesRastrDlg::CmLimitationChanged()
{
    const int k = limitation_->GetSelIndex();
    for (int row = 0; row < 2; ++row)
        SetText(kLimitLabels[row], k == 0 || k == 1 ? kCoordinateLabels[k][row] : "");
    changed_ = 1;
}

void TPropertiesRastrDlg::CmPackingChanged()
{
    // Everything is blanked and disabled first, then opened by the layout. Hexagon, for one, opens
    // period 407 and both apertures and leaves period 408 disabled. Periods and apertures typed
    // before are lost.
    for (int row = 0; row < 2; ++row) {
        for (int id : {kPeriod[row], kAperture[row]}) {
            Enable(id, false);
            SetText(id, "");
        }
        SetText(kPackingLabels[row], "");
    }
    const int kind = dialogs::KindOfName(dialogs::kPackingNames, dialogs::kPackingKinds, SelectedText(packing_));
    if (kind >= 0) {
        const dialogs::PackingLayout& layout = dialogs::kPackingLayouts[kind];
        for (int row = 0; row < 2; ++row) {
            Enable(kPeriod[row], layout.row[row]);
            Enable(kAperture[row], layout.aperture[row]);
            SetText(kPackingLabels[row], layout.label[row]);
        }
    }
    FillMicroTypeList();
    micro_->SetSelIndex(0);
    CmMicroTypeChanged();
    changed_ = 1;
}

void TPropertiesRastrDlg::CmMicroTypeChanged()
{
    for (int k = 0; k < dialogs::kMicroFields; ++k) {
        Enable(kFirstCoef + k, false);
        SetText(kFirstCoef + k, "");
    }
    for (int id : kMicroLabels)
        SetText(id, "");
    SetText(IDC_SUPERSCRIPT, "");
    const int kind = dialogs::KindOfName(dialogs::kMicroNames, dialogs::kMicroKinds, SelectedText(micro_));
    if (kind < 0)
        return;
    const dialogs::MicroLayout& layout = dialogs::kMicroLayouts[kind];
    for (int row = 0; row < 5; ++row)
        SetText(kMicroLabels[row], layout.label[row]);
    SetText(IDC_SUPERSCRIPT, layout.superscript);
    const int packing = dialogs::KindOfName(dialogs::kPackingNames, dialogs::kPackingKinds, SelectedText(packing_));
    // On this combination the two numbers are filled in and stay disabled from the loop above.
    // Otherwise the first layout.fields open: 409 to 412 for Diaphragm Rect, none for Plane.
    if (dialogs::MicroFollowsCarrier(working_->General.Type, packing, kind)) {
        SetNumber(kFirstCoef, working_->General.R);
        SetNumber(kFirstCoef + 1, 0);
    } else {
        for (int k = 0; k < layout.fields; ++k)
            Enable(kFirstCoef + k, true);
    }
    // Gives kinds that use all ten fields a full array, so that ShowZone then writes all ten.
    if (layout.fields == dialogs::kMicroFields && zone_.MicroCoef.rows * zone_.MicroCoef.cols != dialogs::kMicroFields)
        zone_.MicroCoef.Resize(dialogs::kMicroFields, 1);
    changed_ = 1;
}

// ---- storing ------------------------------------------------------------------------------

bool TPropertiesRastrDlg::ReadAndCheckZone()
{
    // zone_ is overwritten before the check, so after a refusal it holds the refused input while
    // working_ keeps the zone stored earlier.
    zone_.LimitType = limitation_->GetSelIndex();
    zone_.SCType = location_->GetSelIndex();
    zone_.Packing = dialogs::KindOfName(dialogs::kPackingNames, dialogs::kPackingKinds, SelectedText(packing_));
    zone_.MicroType = dialogs::KindOfName(dialogs::kMicroNames, dialogs::kMicroKinds, SelectedText(micro_));
    zone_.HMikroLens = Number(IDC_DEPTH);
    for (int row = 0; row < 2; ++row) {
        zone_.LimitUpper.data[row + 1] = Number(kLimitUpper[row]);
        zone_.LimitLower.data[row + 1] = Number(kLimitLower[row]);
        zone_.Origin.data[row + 1] = Number(kOrigin[row]);
        zone_.PackCoef.data[row] = Number(kPeriod[row]);
        zone_.PackCoef.data[row + 2] = Number(kAperture[row]);
    }
    // All ten are read into a new array, so each index is valid whatever the size before;
    // TrimMicroCoef runs once the check has passed.
    zone_.MicroCoef = Mem<double>(dialogs::kMicroFields, 1);
    for (int k = 0; k < dialogs::kMicroFields; ++k)
        zone_.MicroCoef.data[k] = Number(kFirstCoef + k);
    const dialogs::ZoneCheck check = dialogs::CheckZone(zone_);
    for (const dialogs::ZoneMessage& m : check.messages)
        MessageBox(GetHandle(), m.text, m.caption, MB_OK | (m.error ? MB_ICONSTOP : MB_ICONEXCLAMATION));
    if (check.refused)
        return false;
    zone_.TrimMicroCoef();
    // edited_ only gathers here: once true it stays so until ApplyRaster or RefreshPage clears it,
    // even when later zones are stored unchanged.
    bool modified = changed_ != 0;
    for (auto& [id, edit] : edits_)
        modified = modified || edit->IsModified();
    edited_ = edited_ || modified;
    return true;
}

bool TPropertiesRastrDlg::StoreZone()
{
    // No zone counts as success, so that ApplyRaster can put an emptied list into the document.
    if (current_ < 0)
        return true;
    if (!ReadAndCheckZone())
        return false;
    working_->RasterZones.data[current_] = zone_;
    ClearModified();
    return true;
}

void TPropertiesRastrDlg::ApplyRaster()
{
    const int i = CurrentSurface();
    if (i < 0 || !StoreZone())
        return;
    TSystemImage& doc = Doc();
    // The document holds its surfaces by plain pointer, so the old one is freed here and a pointer
    // to it taken earlier is dead. A second clone goes in, and working_ stays this page's own for
    // further editing.
    delete doc.Surfaces.data[i];
    doc.Surfaces.data[i] = working_->Clone();
    doc.Prepare();
    doc.BuildElements(0);
    MarkModifiedIf(edited_);
    edited_ = false;
}

bool TPropertiesRastrDlg::LeavePage()
{
    const int i = CurrentSurface();
    if (i < 0 || !dialogs::CarrierTakesZones(Doc().Surfaces.data[i]->General.Type))
        return true;
    // Leaving goes on even when a zone was refused. The document then still has its former
    // surface, and the tab colour below follows that surface, not the working copy.
    ApplyRaster();
    if (TPropertiesSurfacesDlg* surfaces = Folder()->SurfacesPage())
        surfaces->FillTable();
    ColorTab(dialogs::ZoneCount(*Doc().Surfaces.data[i]) > 0);
    return true;
}

// ---- the zone list -------------------------------------------------------------------------

void TPropertiesRastrDlg::UpdateZoneButtons()
{
    const dialogs::ZoneButtons states = dialogs::ZoneButtonStates(dialogs::ZoneCount(*working_));
    for (int id : {IDC_DELETEALL, IDC_DELETE})
        Enable(id, states.deleteButtons);
    for (int id : {IDC_ZONESPIN, IDC_SHIFT})
        Enable(id, states.spinners);
    if (states.focusInsert)
        ::SetFocus(GetDlgItem(IDC_INSERT));
}

void TPropertiesRastrDlg::CmAddZone()
{
    // The fields become a new zone. StoreZone is not called, so the zone shown until now keeps its
    // stored values and edits made in the fields go to the new one only.
    if (!ReadAndCheckZone())
        return;
    dialogs::AddZone(working_->RasterZones, current_, zone_);
    edited_ = true;
    ShowZone();
    ShowCounts();
    UpdateZoneButtons();
}

void TPropertiesRastrDlg::CmInsertZone()
{
    if (ReadAndCheckZone()) {
        // The new zone takes the current position and the zone that was there moves one later.
        dialogs::InsertZone(working_->RasterZones, current_, zone_);
        edited_ = true;
        ShowZone();
        ShowCounts();
    }
    UpdateZoneButtons();
}

void TPropertiesRastrDlg::CmDeleteZone()
{
    if (dialogs::ZoneCount(*working_) == 0)
        return;
    // Deleting the only zone sets current_ to -1, and ShowZone then shows zone_ as it was last
    // filled, not the defaults as CmDeleteAllZones does.
    dialogs::DeleteZone(working_->RasterZones, current_);
    edited_ = true;
    ShowZone();
    ShowCounts();
    UpdateZoneButtons();
}

void TPropertiesRastrDlg::CmDeleteAllZones()
{
    if (dialogs::ZoneCount(*working_) == 0)
        return;
    dialogs::DeleteAllZones(working_->RasterZones, current_);
    edited_ = true;
    // ShowZone doesn't reload zone_ with current_ at -1, so without this the last zone's values
    // would remain in the fields.
    zone_.SetDefaults();
    ShowZone();
    ShowCounts();
    UpdateZoneButtons();
}

void TPropertiesRastrDlg::CmNextZone()
{
    // The bound is tested first, so at the last zone nothing is checked or stored. An empty list
    // stops here too: -1 >= 0 - 1.
    if (current_ >= dialogs::ZoneCount(*working_) - 1 || !StoreZone())
        return;
    ++current_;
    ShowCounts();
    ShowZone();
}

void TPropertiesRastrDlg::CmPreviousZone()
{
    if (current_ <= 0 || !StoreZone())
        return;
    --current_;
    ShowCounts();
    ShowZone();
}

void TPropertiesRastrDlg::CmShiftZoneUp()
{
    if (current_ <= 0 || !StoreZone())
        return;
    // StoreZone has to come first, since the swap moves the stored zones, not the fields. From A B
    // C with B current, this gives B A C and current_ 0.
    dialogs::ShiftZone(working_->RasterZones, current_, -1);
    edited_ = true;
    ShowCounts();
    ShowZone();
}

void TPropertiesRastrDlg::CmShiftZoneDown()
{
    if (current_ >= dialogs::ZoneCount(*working_) - 1 || !StoreZone())
        return;
    dialogs::ShiftZone(working_->RasterZones, current_, 1);
    edited_ = true;
    ShowCounts();
    ShowZone();
}

// The zone spinner's upper arrow goes to the next zone, Shift Zone's moves
// the zone towards the first.
void TPropertiesRastrDlg::EvVScroll(UINT code, UINT, HWND control)
{
    const int id = ::GetDlgCtrlID(control);
    if (id == IDC_ZONESPIN && code == SB_LINEUP)
        CmNextZone();
    else if (id == IDC_ZONESPIN && code == SB_LINEDOWN)
        CmPreviousZone();
    else if (id == IDC_SHIFT && code == SB_LINEUP)
        CmShiftZoneUp();
    else if (id == IDC_SHIFT && code == SB_LINEDOWN)
        CmShiftZoneDown();
}

// ---- the 3D view ---------------------------------------------------------------------------

TPaint3D* TPropertiesRastrDlg::Cm3DView()
{
    if (dialogs::ZoneCount(*working_) == 0) {
        MessageBox(GetHandle(), "The surface does not contain array of micro elements.", "Warning",
                   MB_OK | MB_ICONINFORMATION);
        return nullptr;
    }
    if (!StoreZone() || !dialogs::CarrierTakesZones(working_->General.Type))
        return nullptr;
    // DrawSurface gets the function RasterSurfacePoint but no surface, so the surface has to be
    // set here beforehand.
    SetRasterContext(working_.get(), 0, 0);
    const DWORD style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                        WS_MAXIMIZEBOX;
    auto* window = new TPaint3D(this, "Lens Arrays", 20, 20, kImage, kImage, kImage, kImage, style, kBackground,
                                &ElementPalette());
    window->Create();
    TDrv3D* d = window->BeginDraw();
    // The clear also empties the z-buffer the drawing tests against.
    d->Clear(kBackground);
    d->SetViewAngles(kViewAlpha, kViewBeta);
    d->SetViewport(kImage / 2, kImage / 2);
    d->ResetScene(DANGLE3(0, M_PI / 2, M_PI / 2), DSHIFT3{0, 0, 0});
    ElementPalette().SetRange(0, 0);
    const int colour = SelectPaletteRange(working_->General.Reflect ? 1 : 0);
    const dialogs::Grid3D grid = dialogs::Raster3DGrid(quality_->GetSelIndex() < 0 ? 0 : quality_->GetSelIndex());
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    d->DrawSurface(RasterSurfacePoint, grid.u, grid.v, colour);
    window->EndDraw(true);
    SetCursor(previous);
    return window;
}
