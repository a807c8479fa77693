/*
 * Turns the values typed on four dialog pages into surfaces of an element: a lens, a mirror, a
 * single surface and a prism. An edit handler reads its own field, has lensmath or prismmath solve
 * for the values that depend on it, and writes those back. Writing a field raises the same
 * notification as typing, so the lens shuts its handlers off through lensGuard and the prism
 * through busy_ during each update. The preview is requested afterwards, and CreateElement builds
 * the surfaces from the page's members. The mirror and the single surface have nothing to solve
 * and share one class.
 */
#include "dialogs/element_pages.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "dialogs/element_geometry.h"
#include "dialogs/lens_math.h"
#include "editor/edit_surfaces.h"
#include "model/document.h"
#include "platform/controls/button.h"
#include "platform/controls/combobox.h"
#include "platform/controls/slider.h"
#include "platform/gdi/gdi.h"
#include "platform/system/clock.h"
#include "platform/user/msgbox.h"

namespace {

// Several ids repeat because each dialog has its own controls: 107 is the bending on the lens page
// and the angle on the others, 108 the radius of the single surface or the deviation of the prism.
// An id therefore means something only together with its page.
enum : int {
    IDC_FOCUS = 101, IDC_THICKNESS = 102, IDC_R1 = 103, IDC_R2 = 104, IDC_BENDING = 107, IDC_SLIDER = 1080,
    IDC_ANGLE = 107, IDC_UNITS = 110, IDC_MIRROR_RADIUS = 106, IDC_SURFACE_RADIUS = 108, IDC_TOP = 109,
    IDC_DEVIATION = 108, IDC_MINDEVIATION = 111, IDC_APPLY = 120
};
constexpr int kSliderMin = 0, kSliderMax = 200;
// Radians per unit: 90 * kDegree gives about 1.5708, and 60 * kMinute equals one kDegree.
constexpr double kDegree = 0.01745329251994, kMinute = 0.0002908882086657;
// Marks a deviation that could not be computed. It is compared with ==, so it must be passed on
// unscaled.
constexpr double kFailure = 1.797693e308;

// One lens page exists at a time: its edits are accepted while this is 1.
int lensGuard = 0;

void FillUnits(HWND combo)
{
    SendMessage(combo, CB_ADDSTRING, 0, LPARAM("grad"));
    SendMessage(combo, CB_ADDSTRING, 0, LPARAM("min"));
    SendMessage(combo, CB_SETCURSEL, 0, 0);
}

// Relies on the order in which FillUnits adds the entries: index 1 is minutes, and anything else,
// no selection included, counts as degrees.
double UnitFactor(HWND combo) { return SendMessage(combo, CB_GETCURSEL, 0, 0) == 1 ? kMinute : kDegree; }

void ShowText(TWindow& page, int id, const char* text) { SetDlgItemText(page.GetHandle(), id, text); }

// A copy of the document's temporary plane at the origin, untilted.
TSurface* PlaneAtOrigin(const TElementFolder& folder)
{
    // Without a snapshot, or with the index outside its surfaces, a new default surface takes the
    // clone's place, so the result is never null. The callers hand it straight to AddSurface.
    const TSystemImage* snapshot = folder.Snapshot();
    const int s = folder.Info().PrecedingSurface + 1;
    TSurface* plane = snapshot && s >= 0 && s < snapshot->SurfaceCount() ? snapshot->Surfaces.data[s]->Clone()
                                                                          : new TEditSurface("1.");
    plane->SetPosition(0, 0, 0);
    return plane;
}

// The system font's half height in pixels.
int HalfFontHeight()
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // The old font goes back into the context before the release; the stock font itself needs no
    // deletion.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return int(tm.tmHeight / 2);
}

}  // namespace

// ---- the lens ----

DEFINE_RESPONSE_TABLE1(TLensGivenFocus, TBaseElementDlg)
    EV_CHILD_NOTIFY(IDC_FOCUS, EN_CHANGE, EvFocus),
    EV_CHILD_NOTIFY(IDC_R1, EN_CHANGE, EvR1),
    EV_CHILD_NOTIFY(IDC_R2, EN_CHANGE, EvR2),
    EV_CHILD_NOTIFY(IDC_THICKNESS, EN_CHANGE, EvThickness),
    EV_WM_HSCROLL,
END_RESPONSE_TABLE;

// The slider is placed in multiples of half the font height, so it scales with the system font: h
// = 8 gives x = 114, y = 99, width 142 and height 30.
TLensGivenFocus::TLensGivenFocus(TElementFolder* folder)
    : TBaseElementDlg(folder, 13993, elementgeo::LensKind, true)
{
    fields_->AddField(IDC_FOCUS, &Focus, 'd', "%g");
    fields_->AddField(IDC_R1, &R1, 'd', "%g");
    fields_->AddField(IDC_R2, &R2, 'd', "%g");
    fields_->AddField(IDC_THICKNESS, &Thickness, 'd', "%g");
    fields_->AddField(IDC_BENDING, &BendingValue, 'd', "%g");
    const int h = HalfFontHeight();
    slider_ = new THSlider(this, IDC_SLIDER, int(14.25 * h), int(12.5 * h - 1), int(17.75 * h), int(3.75 * h));
}

// The guard stays 0 while the base class fills the controls and the slider gets its range, so none
// of those changes counts as an edit. The thumb starts in the middle, at 100.
void TLensGivenFocus::SetupWindow()
{
    lensGuard = 0;
    TBaseElementDlg::SetupWindow();
    slider_->SetRange(kSliderMin, kSliderMax);
    slider_->SetRuler(20);
    slider_->SetPosition((kSliderMin + kSliderMax) / 2);
    lensGuard = 1;
}

double TLensGivenFocus::Power() const { return lensmath::Reciprocal(Focus); }

// The value passed must be the member bound to the id: GetValue overwrites it through that
// binding, which is why the old number is copied first. The numbers are compared, not the texts,
// so changing "50" to "50.0" is no edit.
bool TLensGivenFocus::ReadChanged(int id, double& value)
{
    const double old = value;
    fields_->GetValue(id);
    return value != old;
}

// Replaces only the text. Focus keeps its last number, so Power() still has a value to solve with
// at the next edit. The callers hold lensGuard at 0 meanwhile.
void TLensGivenFocus::ShowNoFit() { ShowText(*this, IDC_FOCUS, "---"); }

// The last step of each successful lens edit: derives the bending from the two radii, shows it,
// moves the thumb to match and asks for the preview.
void TLensGivenFocus::UpdateBending()
{
    const double c1 = lensmath::Reciprocal(R1), c2 = lensmath::Reciprocal(R2);
    BendingValue = lensmath::Bending(c1, c2);
    // The guard is restored rather than set to 1, because ReadGlass may call this while the page
    // is still being set up with the guard at 0.
    const int kept = lensGuard;
    lensGuard = 0;
    fields_->SetValue(IDC_BENDING);
    lensGuard = kept;
    int minimum = 0, maximum = 0;
    slider_->GetRange(minimum, maximum);
    const int position = lensmath::SliderPosition(BendingValue, minimum, maximum);
    // The thumb moves only when its place differs, so a bending that came from the slider itself
    // does not push it again.
    if (maximum > 100 && slider_->GetPosition() != position)
        slider_->SetPosition(position);
    ShowPreview(1);
}

void TLensGivenFocus::EvFocus()
{
    if (!lensGuard)
        return;
    char text[32] = {};
    GetDlgItemText(GetHandle(), IDC_FOCUS, text, sizeof text);
    // The dashes are the page's own output for a lens that cannot be solved, not a number to read.
    if (std::strcmp(text, "---") == 0)
        return;
    const double old = Focus;
    if (!ReadChanged(IDC_FOCUS, Focus))
        return;
    lensGuard = 0;
    // The solver gets the old and the new focal length together with the current radii, so the old
    // value has to be saved before ReadChanged overwrites it.
    const lensmath::LensSolve solve = lensmath::FocusEdited(Index(), {R1, R2}, old, Focus);
    R1 = solve.radii.R1;
    R2 = solve.radii.R2;
    // Both radii are written before TransferFromControls, which reads the fields back into the
    // members; in the other order the old texts would replace the solved radii. After the round
    // trip the members hold what %g shows, six significant digits.
    fields_->SetValue(IDC_R1);
    fields_->SetValue(IDC_R2);
    fields_->TransferFromControls();
    fields_->SetValue(IDC_THICKNESS);
    lensGuard = 1;
    UpdateBending();
}

// The typed R1 stays and R2 gives way, with the power taken from Focus. EvR2 is the mirror image.
// If no R2 fits, R2 keeps its value and the focus shows dashes.
void TLensGivenFocus::EvR1()
{
    if (!lensGuard || !ReadChanged(IDC_R1, R1))
        return;
    lensGuard = 0;
    const lensmath::LensSolve solve = lensmath::R1Edited(Index(), {R1, R2}, Thickness, Power());
    if (solve.kind == lensmath::LensSolve::NoFit) {
        ShowNoFit();
    } else if (solve.kind == lensmath::LensSolve::Solved) {
        R2 = solve.radii.R2;
        fields_->SetValue(IDC_R2);
        fields_->GetValue(IDC_FOCUS);
    }
    lensGuard = 1;
    UpdateBending();
}

void TLensGivenFocus::EvR2()
{
    if (!lensGuard || !ReadChanged(IDC_R2, R2))
        return;
    lensGuard = 0;
    const lensmath::LensSolve solve = lensmath::R2Edited(Index(), {R1, R2}, Thickness, Power());
    if (solve.kind == lensmath::LensSolve::NoFit) {
        ShowNoFit();
    } else if (solve.kind == lensmath::LensSolve::Solved) {
        R1 = solve.radii.R1;
        fields_->SetValue(IDC_R1);
        fields_->GetValue(IDC_FOCUS);
    }
    lensGuard = 1;
    UpdateBending();
}

// Both radii may change here, as the solver gets the new thickness along with the power to reach.
void TLensGivenFocus::EvThickness()
{
    if (!lensGuard || !ReadChanged(IDC_THICKNESS, Thickness))
        return;
    const lensmath::LensSolve solve = lensmath::ThicknessEdited(Index(), {R1, R2}, Thickness, Power());
    if (solve.kind == lensmath::LensSolve::Unchanged)
        return;
    lensGuard = 0;
    if (solve.kind == lensmath::LensSolve::NoFit) {
        ShowNoFit();
    } else {
        R1 = solve.radii.R1;
        R2 = solve.radii.R2;
        fields_->SetValue(IDC_R1);
        fields_->SetValue(IDC_R2);
        fields_->SetValue(IDC_FOCUS);
    }
    lensGuard = 1;
    UpdateBending();
}

// A change of glass works the other way round from the edits: the radii are kept and the focal
// length follows from the new index.
void TLensGivenFocus::ReadGlass()
{
    TBaseElementDlg::ReadGlass();
    // An index of exactly 1 bends no light, so the radii are made equal before the power is
    // computed.
    if (GetGlassOrIndex(glass_, folder_->Document().Info.LambdaW) == 1.0)
        R1 = R2;
    Focus = lensmath::Reciprocal(
        lensmath::LensPower(Index(), lensmath::Reciprocal(R1), lensmath::Reciprocal(R2), Thickness));
    const int kept = lensGuard;
    lensGuard = 0;
    fields_->SetValue(IDC_R1);
    fields_->SetValue(IDC_R2);
    fields_->SetValue(IDC_FOCUS);
    lensGuard = kept;
    // Without a slider window there is no range to place the thumb in, so the bending waits.
    if (slider_->GetHandle())
        UpdateBending();
}

void TLensGivenFocus::EvHScroll(UINT code, UINT, HWND)
{
    if (code == SB_ENDSCROLL)
        return;
    const DWORD now = GetTickCount();
    // Drags send a stream of messages; those less than 100 ms after the last accepted one are
    // dropped. After one at 1000, one at 1060 is ignored and one at 1100 is taken. The unsigned
    // difference stays right when the tick count wraps round to 0.
    if (lastSlide_ && now - lastSlide_ < 100)
        return;
    lastSlide_ = now;
    int minimum = 0, maximum = 0;
    slider_->GetRange(minimum, maximum);
    const int position = slider_->GetPosition();
    if (position == minimum || position == maximum)
        MessageBeep(MB_OK);
    const double q = lensmath::SliderBending(position, minimum, maximum);
    if (q == BendingValue)
        return;
    BendingValue = q;
    // Reshape sets the guard back to 1 on each of its ways out, so nothing may return between this
    // line and the call.
    lensGuard = 0;
    fields_->SetValue(IDC_BENDING);
    Reshape();
}

// Solves both curvatures anew for the bending just chosen, holding power, thickness and index.
// Equal curvatures are refused before the solver is asked, and a refusal leaves R1 and R2 as they
// were.
void TLensGivenFocus::Reshape()
{
    const double c1 = lensmath::Reciprocal(R1), c2 = lensmath::Reciprocal(R2);
    const auto curvatures = c1 == c2 ? std::nullopt : lensmath::Reshape(BendingValue, Power(), Thickness, Index());
    if (!curvatures) {
        ShowNoFit();
        lensGuard = 1;
        return;
    }
    R1 = lensmath::Reciprocal(curvatures->first);
    R2 = lensmath::Reciprocal(curvatures->second);
    fields_->SetValue(IDC_FOCUS);
    fields_->SetValue(IDC_R1);
    fields_->SetValue(IDC_R2);
    lensGuard = 1;
    UpdateBending();
}

void TLensGivenFocus::CreateElement()
{
    if (!folder_->Snapshot())
        return;
    // Surfaces are made only when the element does not yet have its two; later calls reuse them
    // and first bring the members up to date with the fields.
    if (!element_ || element_->SurfaceCount() != 2) {
        StartElement();
        TSurface* first = PlaneAtOrigin(*folder_);
        first->SetAngles(0, 0, 0);
        element_->AddSurface(first);
        element_->AddSurface(new TEditSurface(Thickness, 0, 0, 0, "1.", 0));
        element_->Prepare();
    } else {
        fields_->TransferFromControls();
        folder_->ReadFields();
    }
    const double h = folder_->Info().Aperture / 2;
    const double radii[2] = {R1, R2};
    for (int i = 0; i < 2; ++i) {
        TSurface* s = element_->Surfaces.data[i];
        TGeneralParameters g = s->GetGeneralParameters();
        // A radius of 0 stands for a flat face and gets type 0.
        g.Type = radii[i] != 0 ? 1 : 0;
        g.R = radii[i];
        // A sphere has no points farther from its axis than its radius, so a strongly curved face
        // is cut to 0.9 of it. With h = 10, a radius of -8 gives 7.2, while 12 keeps the full 10.
        g.HalfDextY = radii[i] != 0 && std::fabs(radii[i]) < h ? 0.9 * std::fabs(radii[i]) : h;
        // Glass and index describe the space behind a surface: the lens glass follows the first
        // face, index 1 the second.
        g.Glass = i == 0 ? glass_ : "1.";
        g.IndexBehind = i == 0 ? Index() : 1.0;
        s->SetGeneralParameters(&g);
        s->SetRadius(radii[i]);
    }
    element_->SetSurfacePosition(0, 0, DPOINT3{0, 0, 0}, 1);
    element_->SetSurfacePosition(1, 1, DPOINT3{Thickness, 0, 0}, 1);
    element_->Prepare();
    element_->BuildElements(0);
    FitApertures();
}

// ---- the mirror and the single surface ----

DEFINE_RESPONSE_TABLE1(TTiltedSurfaceDlg, TBaseElementDlg)
    EV_CHILD_NOTIFY(IDC_UNITS, CBN_SELCHANGE, EvUnitChange),
    EV_CHILD_NOTIFY(IDC_ANGLE, EN_CHANGE, EvShapeChanged),
    EV_CHILD_NOTIFY(IDC_MIRROR_RADIUS, EN_CHANGE, EvShapeChanged),
    EV_CHILD_NOTIFY(IDC_SURFACE_RADIUS, EN_CHANGE, EvShapeChanged),
END_RESPONSE_TABLE;

// radiusId picks the control the radius is bound to. The response table lists both radius ids, and
// each dialog uses just the one given here.
TTiltedSurfaceDlg::TTiltedSurfaceDlg(TElementFolder* folder, int resourceId, int kind, int radiusId)
    : TBaseElementDlg(folder, resourceId, kind, false), Factor(kDegree)
{
    fields_->AddField(IDC_ANGLE, &Angle, 'd', "%g");
    fields_->AddField(radiusId, &Radius, 'd', "%g");
}

void TTiltedSurfaceDlg::SetupWindow()
{
    TBaseElementDlg::SetupWindow();
    FillUnits(GetDlgItem(IDC_UNITS));
    // Selecting an entry by CB_SETCURSEL sends no CBN_SELCHANGE, so the handler is called by hand.
    EvUnitChange();
}

// The fields are read while Factor still holds the old unit, since the typed number belongs to it.
// The angle in radians stays the same: 1.5 degrees becomes 90 minutes.
void TTiltedSurfaceDlg::EvUnitChange()
{
    const double old = Factor;
    fields_->TransferFromControls();
    Factor = UnitFactor(GetDlgItem(IDC_UNITS));
    if (Factor != old)
        Angle = Angle * old / Factor;
    fields_->TransferToControls();
}

void TTiltedSurfaceDlg::CreateElement()
{
    StartElement();
    if (!element_)
        return;
    const bool mirror = kind_ == elementgeo::MirrorKind;
    if (element_->SurfaceCount() == 0)
        element_->AddSurface(PlaneAtOrigin(*folder_));
    // The reflecting flag is set before the first Prepare; a mirror is prepared again once its
    // shape and tilt are in place.
    if (mirror)
        element_->Surfaces.data[0]->General.Reflect = 1;
    element_->Prepare();
    elementgeo::ShapeTiltedSurface(*element_, mirror, Radius, Angle * Factor, folder_->Info().Aperture / 2);
    if (mirror)
        element_->Prepare();
    FitApertures();
}

TMirrorDlg::TMirrorDlg(TElementFolder* folder)
    : TTiltedSurfaceDlg(folder, 13992, elementgeo::MirrorKind, IDC_MIRROR_RADIUS)
{
}

TSingleSurface::TSingleSurface(TElementFolder* folder)
    : TTiltedSurfaceDlg(folder, 13996, elementgeo::SingleSurfaceKind, IDC_SURFACE_RADIUS)
{
}

// ---- the prism ----

DEFINE_RESPONSE_TABLE1(TPrismTopCorner, TBaseElementDlg)
    EV_CHILD_NOTIFY(IDC_ANGLE, EN_CHANGE, EvIncidence),
    EV_CHILD_NOTIFY(IDC_TOP, EN_CHANGE, EvApex),
    EV_CHILD_NOTIFY(IDC_DEVIATION, EN_CHANGE, EvDeviation),
    EV_COMMAND(IDC_MINDEVIATION, EvMinDeviation),
    EV_CHILD_NOTIFY(IDC_UNITS, CBN_SELCHANGE, EvUnitChange),
END_RESPONSE_TABLE;

TPrismTopCorner::TPrismTopCorner(TElementFolder* folder)
    : TBaseElementDlg(folder, 13991, elementgeo::PrismKind, true), Factor(kDegree)
{
    fields_->AddField(IDC_ANGLE, &Theta, 'd', "%g");
    fields_->AddField(IDC_TOP, &Apex, 'd', "%g");
    fields_->AddField(IDC_DEVIATION, &Deviation, 'd', "%g");
}

// busy_ keeps the handlers quiet while the controls are filled. Ticking the box from code sends no
// command, so both handlers are called afterwards to compute the first deviation and lock the
// angle field.
void TPrismTopCorner::SetupWindow()
{
    busy_ = 1;
    TBaseElementDlg::SetupWindow();
    FillUnits(GetDlgItem(IDC_UNITS));
    CheckDlgButton(GetHandle(), IDC_MINDEVIATION, BST_CHECKED);
    busy_ = 0;
    EvUnitChange();
    EvMinDeviation();
}

// The button itself holds this state. While it is ticked, Theta is a result and not an input.
bool TPrismTopCorner::MinDeviation() const { return IsDlgButtonChecked(GetHandle(), IDC_MINDEVIATION) == BST_CHECKED; }

void TPrismTopCorner::EnableFolderButtons(bool on)
{
    ::EnableWindow(folder_->GetDlgItem(IDOK), on);
    ::EnableWindow(folder_->GetDlgItem(IDC_APPLY), on);
}

// Does more than return a number: it stores the ray in Last for CreateElement and, at minimum
// deviation, replaces Theta, whose field the callers then have to rewrite. On failure Last and
// Theta keep their previous values.
double TPrismTopCorner::ComputeDeviation()
{
    const auto ray = prismmath::Deviation(Index(), Apex * Factor, Theta * Factor, MinDeviation());
    EnableFolderButtons(ray.has_value());
    if (!ray)
        return kFailure;
    Last = *ray;
    if (MinDeviation())
        Theta = ray->theta1 / Factor;
    return ray->Deviation() / Factor;
}

// The member takes the failure marker even when the field shows dashes, so the next reading is
// compared with the marker.
void TPrismTopCorner::WriteDeviation(double deviation, bool dashes)
{
    Deviation = deviation;
    if (deviation == kFailure && dashes)
        ShowText(*this, IDC_DEVIATION, "---");
    else
        fields_->SetValue(IDC_DEVIATION);
}

void TPrismTopCorner::EvIncidence()
{
    // At minimum deviation the angle is computed, so a change of its field is not an input.
    if (MinDeviation() || busy_)
        return;
    const double old = Theta;
    fields_->GetValue(IDC_ANGLE);
    if (Theta == old)
        return;
    busy_ = 1;
    WriteDeviation(ComputeDeviation(), true);
    busy_ = 0;
    ShowPreview(1);
}

void TPrismTopCorner::EvApex()
{
    if (busy_)
        return;
    const double old = Apex;
    fields_->GetValue(IDC_TOP);
    if (Apex == old)
        return;
    busy_ = 1;
    const double deviation = ComputeDeviation();
    if (MinDeviation())
        fields_->SetValue(IDC_ANGLE);
    WriteDeviation(deviation, true);
    busy_ = 0;
    ShowPreview(1);
}

// Works backwards, from the wanted deviation to the apex angle. Without a solution the apex and
// the other fields stay as they are and no preview is asked for.
void TPrismTopCorner::EvDeviation()
{
    if (busy_)
        return;
    const double old = Deviation;
    fields_->GetValue(IDC_DEVIATION);
    if (std::fabs(Deviation - old) < 1e-6)
        return;
    busy_ = 1;
    const auto solution =
        prismmath::SolveApex(Index(), Apex * Factor, Theta * Factor, MinDeviation(), Deviation * Factor);
    if (solution) {
        Apex = solution->apex / Factor;
        // Called for its side effects on Last, Theta and the folder's buttons. The result is
        // dropped so that the field being typed in is not rewritten.
        ComputeDeviation();
        fields_->SetValue(IDC_TOP);
        fields_->SetValue(IDC_ANGLE);
    }
    busy_ = 0;
    if (solution)
        ShowPreview(1);
}

void TPrismTopCorner::EvMinDeviation()
{
    busy_ = 1;
    ::EnableWindow(GetDlgItem(IDC_ANGLE), !MinDeviation());
    const double deviation = ComputeDeviation();
    if (MinDeviation())
        fields_->SetValue(IDC_ANGLE);
    WriteDeviation(deviation, false);
    busy_ = 0;
    ShowPreview(1);
}

// Theta and Apex are converted, so 2 degrees become 120 minutes, while the deviation is computed
// afresh in the new unit. Reading the fields has to come before Factor changes.
void TPrismTopCorner::EvUnitChange()
{
    busy_ = 1;
    const double old = Factor;
    fields_->TransferFromControls();
    Factor = UnitFactor(GetDlgItem(IDC_UNITS));
    if (Factor != old) {
        Theta = Theta * old / Factor;
        Apex = Apex * old / Factor;
    }
    Deviation = ComputeDeviation();
    fields_->TransferToControls();
    busy_ = 0;
}

void TPrismTopCorner::ReadGlass()
{
    TBaseElementDlg::ReadGlass();
    // A new index changes the chief ray's path: the deviation and the
    // angles the next build uses follow it.
    if (GetHandle() && !busy_) {
        busy_ = 1;
        WriteDeviation(ComputeDeviation(), true);
        busy_ = 0;
    }
    ShowPreview(1);
}

// Both faces start at the origin with the tilt of the first. Only after the apertures are fitted
// can the second be sized, tilted and moved to its vertex. Last.r1 must come from a
// ComputeDeviation made with the current angles.
void TPrismTopCorner::CreateElement()
{
    StartElement();
    if (!element_)
        return;
    if (element_->SurfaceCount() == 0) {
        element_->AddSurface(PlaneAtOrigin(*folder_));
        element_->AddSurface(new TEditSurface(0, 0, 0, 0, "1.", 0));
    }
    const double theta1 = Theta * Factor, A = Apex * Factor;
    for (int i = 0; i < 2; ++i) {
        element_->SetSurfaceAngles(i, i, DPOINT3{0, 0, 0}, DPOINT3{0, 0, theta1}, 1);
        element_->SetSurfacePosition(i, i, DPOINT3{0, 0, 0}, 1);
    }
    element_->Prepare();
    element_->BuildElements(0);
    FitApertures();
    // Read after FitApertures, so that any change it makes to the aperture or the beam diameter is
    // included.
    const double h1 = folder_->Info().Aperture / 2, h2 = folder_->BeamDiameter / 2;
    const prismmath::PrismFaces faces =
        prismmath::PrismGeometry(theta1, A, Last.r1, h2, element_->GetSurfacePosition(0, 0, 1));
    TSurface* first = element_->Surfaces.data[0];
    TGeneralParameters g = first->GetGeneralParameters();
    g.Type = 0;
    g.R = 0;
    g.HalfDextX = h1;
    g.HalfDextY = h2;
    g.Glass = glass_;
    g.IndexBehind = Index();
    first->SetGeneralParameters(&g);
    first->SetRadius(0);
    TSurface* second = element_->Surfaces.data[1];
    // g is loaded again from the second face, so the type and radius set for the first do not
    // carry over.
    g = second->GetGeneralParameters();
    g.HalfDextX = h1;
    g.HalfDextY = faces.secondHalfY;
    g.Glass = "1.";
    g.IndexBehind = 1.0;
    second->SetGeneralParameters(&g);
    element_->SetSurfaceAngles(1, 1, element_->GetSurfacePosition(1, 1, 1), DPOINT3{0, 0, faces.tilt2}, 1);
    element_->SetSurfacePosition(1, 1, faces.secondVertex, 1);
}
