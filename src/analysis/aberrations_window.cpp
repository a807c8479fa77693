/*
 * Runs a resizable dialog whose two graphs show the curves last computed for the optical system.
 * Menu commands and list selections change the view, scale, beam and wavelength held in the
 * dialog, then call DrawAberrations, which recomputes the shared curves and limits and redraws
 * both graphs. The limits survive from one drawing to the next and are saved with the settings;
 * the reports reuse the curves without computing again. Size changes reach the layout through a
 * short timer, and requests to close are posted to the main window, which gets a toggle command.
 */
#include "analysis/aberrations_window.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "analysis/distortion_compute.h"
#include "graphics/element_palette.h"
#include "analysis/view_indication.h"
#include "core/folders.h"
#include "core/winutil.h"
#include "editor/dialog_utilities.h"
#include "editor/editor_settings.h"
#include "editor/optical_editor.h"
#include "editor/text_report.h"
#include "model/document.h"
#include "platform/controls/combobox.h"
#include "platform/user/app.h"
#include "platform/user/cursor.h"
#include "platform/user/help.h"
#include "platform/user/msgbox.h"
#include "ui/report_printing.h"

namespace {

const UINT CmAberrationsToggle = 10155;
const int LeftArea = 10346, RightArea = 10347, BeamListId = 10348, LambdaListId = 10349;
const UINT LayoutTimer = 1;

// The editor's settings file, also when it does not exist yet.
std::string SettingsFile()
{
    const std::string found = EditorSettingsFile(ProgramDirectory);
    return found.empty() ? std::string(ProgramDirectory) + "/" + kEditorSettingsName : found;
}

TColor InkOn(TColor background)
{
    // The test is for exact white: that alone gets black ink, any other background gets white.
    return COLORREF(background) == RGB(255, 255, 255) ? TColor(0, 0, 0) : TColor(255, 255, 255);
}

std::string G(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

TOFont AxisFont()
{
    // The font follows the caption height, cut to a whole number: a caption of 23 pixels gives
    // size 13.
    return TOFont("MS Serif", int(0.6 * GetSystemMetrics(SM_CYCAPTION)), 0, false);
}

}  // namespace

std::string AberrationReportFolder()
{
    return access(ProgramDirectory.c_str(), W_OK) == 0 ? std::string(ProgramDirectory) : std::string(WorkingDirectory);
}

// EV_COMMAND_AND_ID hands the command id to the handler, so one CmScale and one CmView each serve
// three menu items, and the id itself becomes the stored state.
DEFINE_RESPONSE_TABLE1(TShowTumoAberrationsDlg, TColorDlg)
    EV_COMMAND_AND_ID(CmScaleAuto, CmScale), EV_COMMAND_AND_ID(CmScaleKeep, CmScale),
    EV_COMMAND_AND_ID(CmScaleFixed, CmScale), EV_COMMAND_AND_ID(CmViewTransverse, CmView),
    EV_COMMAND_AND_ID(CmViewWave, CmView), EV_COMMAND_AND_ID(CmViewDistortion, CmView), EV_COMMAND(110, CmColors),
    EV_COMMAND(105, CmReportAsText), EV_COMMAND(107, CmReportPrint), EV_COMMAND(111, CmHelp),
    EV_COMMAND(1124, CmLegendClosed), EV_COMMAND(IDCANCEL, CmCloseRequest),
    EV_CHILD_NOTIFY(BeamListId, CBN_SELCHANGE, EvBeamSelChange),
    EV_CHILD_NOTIFY(LambdaListId, CBN_SELCHANGE, EvLambdaSelChange),
    EV_MESSAGE(WM_GRAPHBACKGROUND, EvBackgroundChanged), EV_WM_SIZE, EV_WM_TIMER, EV_WM_SYSCOMMAND,
    EV_WM_DESTROY,
END_RESPONSE_TABLE;

// The settings are read first because the graphs take their background colour at construction. The
// result of the read can be ignored: a missing file or section leaves the defaults in s. The 10 by
// 10 size of the graphs is provisional; SetupWindow fits them to their areas.
TShowTumoAberrationsDlg::TShowTumoAberrationsDlg(TWindow* parent, TSystemImage* document)
    : TColorDlg(parent, "TumoAberrationsDlg", nullptr, 80), Document(document)
{
    AberrationSettings s;
    ReadAberrationSettings(SettingsFile(), s);
    Limits = s.Limits;
    ScaleCommand = ScaleCommandOf(s.Scale);
    std::copy(s.Position, s.Position + 4, Position);
    const TColor background(s.BkColor[0], s.BkColor[1], s.BkColor[2]);
    const char* titles[2] = {"Meridional *", "Sagittal *"};
    for (int i = 0; i < 2; ++i) {
        Graphs[i] = new TCGraph(this, this, 1, 1, 10, 10, WS_CHILD | WS_VISIBLE, background, &ElementPalette());
        Graphs[i]->SetDuplicateParent(parent);
        Graphs[i]->SetDuplicateTitle(titles[i]);
    }
    BeamList = new TComboBox(this, BeamListId);
    LambdaList = new TComboBox(this, LambdaListId);
}

TShowTumoAberrationsDlg::~TShowTumoAberrationsDlg() = default;

void TShowTumoAberrationsDlg::SetupWindow()
{
    TColorDlg::SetupWindow();
    // Each graph becomes a child of its area control, so its position is relative to that area;
    // this is why FitGraph places it at 0, 0.
    for (int i = 0; i < 2; ++i)
        ::SetParent(Graphs[i]->GetHandle(), GetDlgItem(i == 0 ? LeftArea : RightArea));
    UpdateControls();
    HMENU menu = GetMenu(GetHandle());
    CheckMenuItem(menu, ScaleCommand, MF_CHECKED);
    CheckMenuItem(menu, View, MF_CHECKED);
    const TRect window = GetWindowRect();
    // A negative stored size means none was saved, and the dialog keeps the size it was created
    // with.
    int w = Position[2] < 0 ? window.Width() : Position[2];
    int h = Position[3] < 0 ? window.Height() : Position[3];
    int x = std::max(0, Position[0]), y = std::max(0, Position[1]);
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // Pulls the window back from the right edge: on a screen 1920 wide, x 1500 with width 600
    // becomes x 1320. The same is done below for the bottom edge.
    if (x + w > sw)
        x = sw - w;
    if (y + h > sh)
        y = sh - h;
    // Both references must be taken before the move to the saved size. LayoutControls compares
    // against them, and taken later they would show no growth, leaving the controls at their
    // original places.
    ReferenceClient = GetClientRect();
    MinimumWindow = window;
    // The graphs fill their areas from the start: the layout after the move
    // only follows size changes, and there may be none.
    for (int i = 0; i < 2; ++i)
        FitGraph(i, ControlRect(i == 0 ? LeftArea : RightArea));
    MoveWindow(x, y, w, h, false);
    LayoutControls();
    // Sets the caption and headings for the initial view and makes a first drawing even when
    // LayoutControls found no change of size.
    CmView(UINT(View));
    SetChildrenFont(GetHandle());
}

// Saves the settings as a side effect of the question and never refuses to close, even when the
// write fails.
bool TShowTumoAberrationsDlg::CanClose()
{
    AberrationSettings s;
    const TRect r = GetWindowRect();
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // A corner outside the screen is replaced by 100 while the right and bottom edges are kept. A
    // window from -50 to 750 is thus saved with left 100 and width 650.
    const int left = r.left < 0 || r.left > sw ? 100 : r.left;
    const int top = r.top < 0 || r.top > sh ? 100 : r.top;
    s.Position[0] = left, s.Position[1] = top, s.Position[2] = r.right - left, s.Position[3] = r.bottom - top;
    const COLORREF bk = Graphs[0]->GetBackgroundColor();
    s.BkColor[0] = GetRValue(bk), s.BkColor[1] = GetGValue(bk), s.BkColor[2] = GetBValue(bk);
    s.Scale = ScaleValueOf(ScaleCommand);
    s.Limits = Limits;
    WriteAberrationSettings(SettingsFile(), s);
    return true;
}

void TShowTumoAberrationsDlg::UpdateControls()
{
    const TOpticalSystemInformation& info = Document->Info;
    const double factor = info.Unit == 1 ? 60 : 1;
    const int beams = info.AlfaM.rows * info.AlfaM.cols;
    const int lines = info.Spectrum.rows * info.Spectrum.cols;

    // The selection has to be read before the list is cleared. Entry 0 is "All beams" and entry i
    // + 1 is field i, so with 3 beams the entries 0 to 3 are valid; anything else falls back to
    // all beams.
    int beamSel = BeamList->GetSelIndex();
    if (beamSel < 0 || beamSel > beams) {
        beamSel = 0;
        BeamChoice = -1;
    }
    BeamList->ClearList();
    BeamList->AddString("All beams");
    for (int i = 0; i < beams; ++i)
        BeamList->AddString(G(info.AlfaM.data[i] * factor).c_str());
    BeamList->SetSelIndex(beamSel);

    const int lambdaSel = LambdaList->GetSelIndex();
    LambdaList->ClearList();
    LambdaList->AddString("All");
    for (int i = 0; i < lines; ++i)
        LambdaList->AddString(G(info.Spectrum.data[i].Lambda).c_str());
    // With no usable selection, as on the first call, the line nearest to LambdaW is chosen
    // instead of "All".
    if (lambdaSel < 0 || lambdaSel > lines)
        SelectNearestWavelength(info.LambdaW);
    else
        LambdaList->SetSelIndex(lambdaSel);

    // Keeps the rule of ChoiceChanged here too, since the fallback above can set the beam choice
    // to all while the wavelength choice is already all.
    if (BeamChoice < 0 && WavelengthChoice < 0) {
        WavelengthChoice = 0;
        LambdaList->SetSelIndex(1);
    }
    const bool finite = info.ImageFinite != 0;
    const char* left = View == CmViewDistortion ? "Distortion (%)"
                       : View == CmViewWave     ? "Meridianal"
                       : finite                 ? "Meridianal (mm)"
                                                : "Meridianal (mrad)";
    const char* right = View == CmViewDistortion ? (finite ? "Distortion (mm)" : "Distortion (mrad)")
                        : View == CmViewWave     ? "Sagittal"
                        : finite                 ? "Sagittal (mm)"
                                                 : "Sagittal (mrad)";
    ::SetWindowText(GetDlgItem(1000), left);
    ::SetWindowText(GetDlgItem(1001), right);
}

void TShowTumoAberrationsDlg::SelectNearestWavelength(double lambda)
{
    const Mem<TSpectralInfo>& spectrum = Document->Info.Spectrum;
    int best = 0;
    double distance = 10000;
    for (int i = 0; i < spectrum.rows * spectrum.cols; ++i)
        if (std::fabs(spectrum.data[i].Lambda - lambda) < distance) {
            distance = std::fabs(spectrum.data[i].Lambda - lambda);
            best = i;
        }
    WavelengthChoice = best;
    LambdaList->SetSelIndex(best + 1);
}

void TShowTumoAberrationsDlg::EvBeamSelChange() { ChoiceChanged(*BeamList, BeamChoice, *LambdaList, WavelengthChoice); }

void TShowTumoAberrationsDlg::EvLambdaSelChange() { ChoiceChanged(*LambdaList, WavelengthChoice, *BeamList, BeamChoice); }

// "All" in both lists is never in force: the other list moves to its first
// entry.
void TShowTumoAberrationsDlg::ChoiceChanged(TComboBox& list, int& choice, TComboBox& otherList, int& other)
{
    // List entries are one ahead of choices: entry 0 gives -1 for all, entry 3 gives index 2.
    choice = list.GetSelIndex() - 1;
    if (choice < 0 && other < 0) {
        other = 0;
        otherList.SetSelIndex(1);
    }
    DrawAberrations();
}

void TShowTumoAberrationsDlg::CmScale(UINT id)
{
    HMENU menu = GetMenu(GetHandle());
    // The old item must be unchecked before ScaleCommand is overwritten, as its id is kept nowhere
    // else.
    CheckMenuItem(menu, ScaleCommand, MF_UNCHECKED);
    ScaleCommand = int(id);
    CheckMenuItem(menu, ScaleCommand, MF_CHECKED);
    DrawAberrations();
}

void TShowTumoAberrationsDlg::CmView(UINT id)
{
    HMENU menu = GetMenu(GetHandle());
    CheckMenuItem(menu, View, MF_UNCHECKED);
    // Must be worked out while View still holds the old view.
    const bool leavingDistortion = View == CmViewDistortion && int(id) != CmViewDistortion;
    View = int(id);
    SetCaption(View == CmViewWave         ? "Aberrations (Wave)"
               : View == CmViewDistortion ? "Aberrations (Distortion)"
                                          : "Aberrations (Transverse)");
    CheckMenuItem(menu, View, MF_CHECKED);
    // Back from distortion the list shows the beam choice in force again.
    if (leavingDistortion)
        BeamList->SetSelIndex(BeamChoice + 1);
    // Comes after the change of View, which decides the headings, and after the beam entry is
    // restored, because the list's selection is read back there.
    UpdateControls();
    DrawAberrations();
}

void TShowTumoAberrationsDlg::DrawAberrations()
{
    HCURSOR previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    if (Legend) {
        Legend->SetFixedWavelengthColours(View == CmViewDistortion);
        Legend->FillLegend(BeamChoice, WavelengthChoice);
    }
    if (View == CmViewDistortion) {
        DrawDistortion();
    } else {
        // Undoes the disabling done by DrawDistortion.
        BeamList->EnableWindow(true);
        DrawFans();
    }
    ::SetCursor(previous ? previous : ::LoadCursor(nullptr, IDC_ARROW));
}

void TShowTumoAberrationsDlg::SetInk(bool distortionMargin)
{
    for (TCGraph* g : Graphs) {
        const TColor ink = InkOn(g->GetBackgroundColor());
        // Drawing goes to target 0x200 from here on; the drawing functions switch to 0x600 when
        // they have finished, and on the failure path of DrawDistortion too.
        g->SetDrawTargets(0x200);
        g->Clear();
        g->SetPen(PS_INSIDEFRAME, 1, ink);
        g->SetTextColor(ink);
        g->SetPlotArea(0, 0, 0, 0, 1);
        if (distortionMargin)
            g->SetPlotArea(5, 5, -5, -5, 0);
    }
}

void TShowTumoAberrationsDlg::DrawFans()
{
    ElementPalette().SetRange(9, 13);
    SetInk();
    AberrationChoice choice{View, ScaleCommand, BeamChoice, WavelengthChoice};
    // Must run before the two DrawGraph calls: they take their ranges from Limits and their points
    // from Curves.
    ComputeAberrationFans(*Document, choice, Curves, Limits);
    SetInk();
    const bool wave = View == CmViewWave;
    DrawGraph(*Graphs[0], false, wave ? Limits.WaveMmin : Limits.TransMmin, wave ? Limits.WaveMmax : Limits.TransMmax);
    DrawGraph(*Graphs[1], true, wave ? Limits.WaveSmin : Limits.TransSmin, wave ? Limits.WaveSmax : Limits.TransSmax);
    for (TCGraph* g : Graphs) {
        g->SetDrawTargets(0x600);
        g->ShowImageAndBackground();
    }
}

void TShowTumoAberrationsDlg::DrawGraph(TCGraph& graph, bool sagittal, double lower, double upper)
{
    double ymin, ymax;
    // An empty pair (no ray passed) leaves the frame alone.
    if (!AberrationGraphRange(lower, upper, View == CmViewTransverse, ymin, ymax))
        return;
    const double d = FanPupilWidth(*Document);
    graph.SetPenColor(InkOn(graph.GetBackgroundColor()));
    // The horizontal range is a tenth wider than the pupil: d = 20 gives -11 to 11.
    graph.SetWorldWindow(-1.1 * d / 2, 1.1 * d / 2, ymin, ymax);
    TOFont font = AxisFont();
    graph.DrawAxes(d / 2 * 2 / 3, 5, (ymax - ymin) / 3, 5, 0, font);
    const bool severalLines = WavelengthChoice < 0;
    const std::vector<double>& values = sagittal ? Curves.Sagittal : Curves.Meridional;
    for (int c = 0; c < Curves.Curves; ++c) {
        const TColor colour = AberrationCurveColor(ElementPalette(), c, Curves.Curves, severalLines);
        graph.SetPen(PS_INSIDEFRAME, 1, colour);
        graph.SetMarkerSizePixels(3, 3);
        TCurvePen pen(&graph, colour, 1, PS_INSIDEFRAME);
        for (int k = 0; k < Curves.Stored[std::size_t(c)]; ++k) {
            const std::size_t at = std::size_t(Curves.Index(c, k));
            const double v = values[at], x = Curves.Abscissa[at];
            // Points far outside the range are left out: with a range of -1 to 1, values below -10
            // or above 10 are skipped.
            if (v < 10 * ymin || v > 10 * ymax)
                continue;
            // A line joins two points only when both rays are valid; an invalid one is shown by a
            // marker. The test k > 0 comes first so that the look at the previous entry never
            // reaches outside this curve.
            const bool segment = k > 0 && Curves.Valid[at] && Curves.Valid[at - 1];
            if (!Curves.Valid[at])
                graph.DrawMarker(x, v, colour);
            pen.LineTo(x, v, segment);
        }
    }
}

void TShowTumoAberrationsDlg::DrawDistortion()
{
    // Distortion takes no beam choice, so the list shows "All beams" and is disabled. BeamChoice
    // itself is kept, and CmView puts its entry back on leaving this view.
    BeamList->SetSelIndex(0);
    BeamList->EnableWindow(false);
    SetInk(true);
    AberrationChoice choice{View, ScaleCommand, BeamChoice, WavelengthChoice};
    // On failure ComputeDistortion returns before it changes curves or limits. SetInk has already
    // cleared the graphs, so no curve of an earlier view stays in them.
    if (!ComputeDistortion(*Document, choice, Curves, Limits)) {
        SetCaption("Distortion");
        MessageBox(GetHandle(), "More than one beam should be set.\nMain menu Settings->Beams->Beams coordinates.",
                   "Warning", MB_OK | MB_ICONINFORMATION);
        for (TCGraph* g : Graphs)
            g->SetDrawTargets(0x600);
        return;
    }
    DrawDistortionGraph(*Graphs[0], true, Limits.DistorMin, Limits.DistorMax);
    DrawDistortionGraph(*Graphs[1], false, Limits.DistorRMin, Limits.DistorRMax);
    for (TCGraph* g : Graphs) {
        g->SetDrawTargets(0x600);
        g->ShowImage();
    }
}

void TShowTumoAberrationsDlg::DrawDistortionGraph(TCGraph& graph, bool percent, double lower, double upper)
{
    // A lower limit above the upper one marks an empty range, and fewer than two points would give
    // the axis no width.
    if (lower > upper || Curves.Points < 2)
        return;
    graph.SetPlotArea(lower >= 0 ? 15 : 5, 5, -5, -5, 0);
    const std::size_t last = std::size_t(Curves.Points - 1);
    // The ends of the first curve serve for all curves, because TraceCurve uses the same field
    // values at each wavelength.
    graph.SetWorldWindow(Curves.Abscissa[0], Curves.Abscissa[last], lower, upper);
    TOFont font = AxisFont();
    graph.DrawAxes(0, 2, 0.4 * (upper - lower), 2, 0, font);
    // Distortion reuses the arrays of the fans as TraceCurve fills them: percent in Sagittal,
    // absolute in Meridional. The left graph therefore reads Sagittal.
    const std::vector<double>& values = percent ? Curves.Sagittal : Curves.Meridional;
    for (int l = 0; l < Curves.Curves; ++l) {
        graph.SetPenColor(FixedCurveColor(l));
        for (int i = 0; i < Curves.Points; ++i) {
            const std::size_t at = std::size_t(Curves.Index(l, i));
            // The flag is false for the first point, so a curve is not joined to the end of the
            // one before.
            graph.LineTo(Curves.Abscissa[at], values[at], i > 0);
        }
    }
}

TRect TShowTumoAberrationsDlg::ControlRect(int id)
{
    TRect r;
    ::GetWindowRect(GetDlgItem(id), &r);
    TPoint topLeft(r.left, r.top);
    ::ScreenToClient(GetHandle(), &topLeft);
    // The system's rectangle excludes its right and bottom edges, the returned one includes them:
    // a control 100 wide at x 10 gives 10 to 109.
    return TRect(topLeft.x, topLeft.y, topLeft.x + r.Width() - 1, topLeft.y + r.Height() - 1);
}

TRect TShowTumoAberrationsDlg::MoveControlBy(int id, int dx, int dy, int dw, int dh)
{
    const TRect r = ControlRect(id);
    // The + 1 turns the inclusive width back into the real one, 99 into 100, before the change is
    // added; without it a control would shrink by a pixel at each layout.
    const int x = r.left + dx, y = r.top + dy, w = r.Width() + 1 + dw, h = r.Height() + 1 + dh;
    ::MoveWindow(GetDlgItem(id), x, y, w, h, TRUE);
    return TRect(x, y, x + w - 1, y + h - 1);
}

void TShowTumoAberrationsDlg::FitGraph(int i, const TRect& area)
{
    const int w = area.right - area.left, h = area.bottom - area.top;
    // The image and the window must get the same size, so both are set here from one pair of
    // numbers.
    Graphs[i]->ResizeImage(w, h);
    Graphs[i]->MoveWindow(0, 0, w, h, true);
}

void TShowTumoAberrationsDlg::LayoutControls()
{
    const TRect window = GetWindowRect();
    // A window dragged below its original size is first enlarged again, so that the client size
    // read next is the corrected one.
    if (window.Width() < MinimumWindow.Width() || window.Height() < MinimumWindow.Height()) {
        MoveWindow(window.left, window.top, std::max(window.Width(), MinimumWindow.Width()),
                   std::max(window.Height(), MinimumWindow.Height()), true);
    }
    const TRect client = GetClientRect();
    // The shifts are relative to the previous layout, not to the original one; controls are moved
    // by them from where they now stand.
    const int dx = client.Width() - ReferenceClient.Width(), dy = client.Height() - ReferenceClient.Height();
    if (dx == 0 && dy == 0)
        return;
    // The graphs share added width equally. If the client grows by 100 by 40, the left area gets
    // 50 wider and 40 higher, and the right one also moves 50 to the right.
    const int h = dx / 2;
    MoveControlBy(10202, 0, 0, dx, 0);
    MoveControlBy(10200, 0, dy, dx, 0);
    for (int id : {BeamListId, LambdaListId, 10203, 10201})
        MoveControlBy(id, h, dy, 0, 0);
    for (int id : {1000, 1001})
        MoveControlBy(id, h, 0, 0, 0);
    FitGraph(0, MoveControlBy(LeftArea, 0, 0, h, dy));
    FitGraph(1, MoveControlBy(RightArea, h, 0, h, dy));
    Invalidate();
    DrawAberrations();
    // Without this the next layout would apply the same shift a second time.
    ReferenceClient = GetClientRect();
}

void TShowTumoAberrationsDlg::EvSize(UINT type, const TSize& size)
{
    TColorDlg::EvSize(type, size);
    // Setting a timer with the same id restarts it, so a drag with many size messages leads to one
    // layout, 200 ms after the last. A minimized window is left out, as its size says nothing
    // about the layout.
    if (type != SIZE_MINIMIZED)
        SetTimer(LayoutTimer, 200);
}

void TShowTumoAberrationsDlg::EvTimer(UINT id)
{
    if (id != LayoutTimer)
        return;
    // The timer would go on firing; stopping it makes it a single delay.
    KillTimer(LayoutTimer);
    LayoutControls();
}

LRESULT TShowTumoAberrationsDlg::EvBackgroundChanged(WPARAM, LPARAM colour)
{
    // The graphs themselves hold the background colour. The redraw then picks matching ink from
    // it, and CanClose saves it from there.
    for (TCGraph* g : Graphs)
        g->ExchangeBackgroundColor(TColor(COLORREF(colour)));
    DrawAberrations();
    return 1;
}

void TShowTumoAberrationsDlg::CmColors()
{
    Legend = new TViewIndicationDlg(this, Document, BeamChoice, WavelengthChoice, 0);
    // Set before Create so that the window starts with the colours of the current view.
    // DrawAberrations later keeps the colours and choices up to date for as long as Legend is not
    // null.
    Legend->SetFixedWavelengthColours(View == CmViewDistortion);
    Legend->Create();
    TPoint origin(0, 0);
    ClientToScreen(origin);
    const TRect r = Legend->GetWindowRect();
    Legend->MoveWindow(origin.x, origin.y, r.Width(), r.Height(), true);
    Legend->ShowWindow(SW_SHOW);
}

AberrationReportInput TShowTumoAberrationsDlg::ReportInput() const
{
    AberrationReportInput in;
    in.View = View;
    for (int i = 0; i < BeamList->GetCount(); ++i)
        in.BeamEntries.push_back(BeamList->GetString(i));
    // No selection, -1, is reported as entry 0, the "All" entry.
    in.BeamSelection = std::max(0, BeamList->GetSelIndex());
    for (int i = 0; i < LambdaList->GetCount(); ++i)
        in.LambdaEntries.push_back(LambdaList->GetString(i));
    in.LambdaSelection = std::max(0, LambdaList->GetSelIndex());
    in.Name = Document->Name;
    in.TurnSystem = Document->Info.TurnSystem;
    in.ObjectFinite = Document->Info.ObjectFinite;
    in.ImageFinite = Document->Info.ImageFinite;
    in.Unit = Document->Info.Unit;
    // Only the address is passed, so the input must be used before the next computation and while
    // the dialog exists.
    in.Curves = &Curves;
    return in;
}

bool TShowTumoAberrationsDlg::WriteReport(const std::string& fileName)
{
    if (WriteAberrationReportFile(fileName, ReportInput()))
        return true;
    // A report that cannot be written is said so: an older file there is
    // not shown or printed as if it were this one.
    const std::string text = WithSystemReason("Cannot write the report file " + fileName, errno);
    MessageBox(GetHandle(), text.c_str(), "Warning", MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void TShowTumoAberrationsDlg::CmReportAsText()
{
    // This file stays on disk, as the editor opened below works on it; the one made for printing
    // is deleted.
    const std::string file = AberrationReportFolder() + "/aberrat.txt";
    if (!WriteReport(file))
        return;
    auto* editor = new TTextEditor(this, "Aberrations", file.c_str());
    editor->SetPrintFont(TOFont("Courier New", 9, 0, false));
    editor->SetPrintSpacing(4.0);
    editor->SetPrintTitle("System aberrations");
    editor->Create();
}

void TShowTumoAberrationsDlg::CmReportPrint()
{
    const std::string file = std::string(WorkingDirectory) + "/aberrat.txt";
    if (!WriteReport(file))
        return;
    {
        // The inner block ends the printer's life before the file it was given is deleted.
        TDirectPrint printer(this, "System aberrations");
        printer.SetTextStyle(6);
        printer.SetFontHeight(4.0);
        printer.SetRuleChar('=');
        printer.AddTextFile(file.c_str(), 0, 0);
        TOFont font("Courier New", 30, 0, false);
        printer.SetFont(&font, 30, 0, 400);
        printer.SetFontHeight(4.0);
        printer.Print();
    }
    DeleteFileIfExists(file);
}

void TShowTumoAberrationsDlg::CmHelp() { WinHelp(GetHandle(), HelpFileName.c_str(), HELP_CONTEXT, 89); }

void TShowTumoAberrationsDlg::PostToEditor()
{
    // Posting lets the current handler return before the main window acts on the command. Without
    // an application or main window nothing happens.
    if (TWindow* main = GetApplication() ? GetApplication()->GetMainWindow() : nullptr)
        main->PostMessage(WM_COMMAND, CmAberrationsToggle, 0);
}

void TShowTumoAberrationsDlg::CmCloseRequest() { PostToEditor(); }

LRESULT TShowTumoAberrationsDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CLOSE) {
        EvClose();
        return 0;
    }
    return TColorDlg::WindowProc(msg, wParam, lParam);
}

void TShowTumoAberrationsDlg::EvClose()
{
    PostToEditor();
    // Called for its side effect of saving the settings; the answer is not needed.
    CanClose();
}

void TShowTumoAberrationsDlg::EvSysCommand(UINT command, const TPoint&)
{
    // Windows uses the low four bits of a system command internally, so they are masked off:
    // 0xF063 still counts as SC_CLOSE, 0xF060.
    if ((command & 0xFFF0) == SC_CLOSE) {
        PostToEditor();
        return;
    }
    DefaultProcessing();
}

void TShowTumoAberrationsDlg::EvDestroy()
{
    // Taken by reference so that the array entries themselves become null, and done before the
    // base class handles the destruction.
    for (TCGraph*& g : Graphs) {
        CloseAndDeleteWindow(g);
        g = nullptr;
    }
    TColorDlg::EvDestroy();
}
