/*
 * Draws the spot diagram in a window and lets the user change its scale, background, box size and
 * ray number. DrawSpots is the centre: it has ComputeSpots fill the kept picture, fits the window
 * to it, then draws the scale bar and a box per beam. Scale commands, background changes and the
 * settings dialog lead there too. Window and dialog work on one settings record, into which
 * ComputeSpots also writes the extents that Keep and Fixed start from at the next drawing.
 */
#include "analysis/spot_diagram.h"

#include <algorithm>

#include "analysis/aberr_compute.h"
#include "graphics/element_palette.h"
#include "analysis/view_indication.h"
#include "editor/dialog_utilities.h"
#include "editor/optical_editor.h"
#include "editor/services.h"
#include "editor/text_report.h"
#include "model/document.h"
#include "platform/user/app.h"
#include "platform/user/cursor.h"
#include "platform/user/help.h"
#include "platform/user/msgbox.h"
#include "platform/user/screen.h"
#include "ui/bound_fields.h"

namespace {

// ClampSpotSettings and ReadFields share these limits; the warning text in ReadFields spells the
// same numbers out, so it has to change with them.
const int MinField = 1, MaxField = 2000, MinRays = 1, MaxRays = 1000000;
const UINT CmSpotDiagramToggle = 10135;
const UINT CmLegendDestroyed = 1124;

COLORREF Ink(TColor background) { return COLORREF(background) == RGB(255, 255, 255) ? RGB(0, 0, 0) : RGB(255, 255, 255); }

}  // namespace

void ClampSpotSettings(TSpotDiagramPar& s)
{
    // Zero is replaced before the clamp, which would otherwise turn it into 1: 0 becomes 60, while
    // -5 becomes 1 and 5000 becomes 2000.
    if (s.FieldSize == 0)
        s.FieldSize = 60;
    if (s.RayNumber == 0)
        s.RayNumber = 100;
    // Values read from a settings file are bounded as the dialog bounds them:
    // negative sizes or ray counts have no picture.
    s.FieldSize = std::clamp(s.FieldSize, MinField, MaxField);
    s.RayNumber = std::clamp(s.RayNumber, MinRays, MaxRays);
}

DEFINE_RESPONSE_TABLE1(TSpotDiagram, TColorDlg)
    EV_COMMAND_AND_ID(CmScaleAuto, CmScale), EV_COMMAND_AND_ID(CmScaleKeep, CmScale),
    EV_COMMAND_AND_ID(CmScaleFixed, CmScale), EV_COMMAND(110, CmColors), EV_COMMAND(CmLegendDestroyed, CmLegendClosed),
    EV_COMMAND(103, CmSetting), EV_COMMAND(104, CmHelp), EV_MESSAGE(WM_GRAPHBACKGROUND, EvBackgroundChanged),
    EV_WM_DESTROY,
END_RESPONSE_TABLE;

TSpotDiagram::TSpotDiagram(TWindow* parent, TSystemImage* document, TSpotDiagramPar* settings)
    : TColorDlg(parent, "SpotDiagramDlg", nullptr, 80), Document(document), Settings(settings)
{
    ClampSpotSettings(*Settings);
    ScaleCommand = Settings->ScaleMode == 1 ? CmScaleKeep : Settings->ScaleMode == 2 ? CmScaleFixed : CmScaleAuto;
    Picture = new TCGraph(this, this, 0, 0, 10, 10, WS_CHILD | WS_VISIBLE,
                          TColor(Settings->Red, Settings->Green, Settings->Blue), &ElementPalette());
}

TSpotDiagram::~TSpotDiagram() = default;

void TSpotDiagram::SetupWindow()
{
    TColorDlg::SetupWindow();
    CheckMenuItem(GetMenu(GetHandle()), ScaleCommand, MF_CHECKED);
    // The first drawing comes before the placing, since FitPicture can resize the window and the
    // edge tests below need its final width and height.
    DrawSpots();
    // Kept on the screen: negative coordinates become 0, a window past the
    // right or bottom edge ends at it.
    const TRect r = GetWindowRect();
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // On a screen 1920 wide, a window 500 wide saved at 1600 moves to 1420; one wider than the
    // screen starts at 0.
    int x = std::max(0, Settings->X), y = std::max(0, Settings->Y);
    if (x + r.Width() > sw)
        x = std::max(0, sw - r.Width());
    if (y + r.Height() > sh)
        y = std::max(0, sh - r.Height());
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW);
}

// Saves scale, background and position in the record. It reads the colour from Picture, so it has
// to run before EvDestroy clears that pointer.
bool TSpotDiagram::CanClose()
{
    Settings->ScaleMode = ScaleCommand == CmScaleKeep ? 1 : ScaleCommand == CmScaleFixed ? 2 : 0;
    const COLORREF bk = Picture->GetBackgroundColor();
    Settings->Red = GetRValue(bk), Settings->Green = GetGValue(bk), Settings->Blue = GetBValue(bk);
    const TRect r = GetWindowRect();
    Settings->X = r.left, Settings->Y = r.top;
    return true;
}

void TSpotDiagram::FitPicture(int width, int height)
{
    if (Picture->GetImageSize().cx == width)
        return;
    const int frameX = GetSystemMetrics(SM_CXDLGFRAME), frameY = GetSystemMetrics(SM_CYDLGFRAME);
    const TRect r = GetWindowRect();
    // The picture fills the client area, so both frames, the caption and the menu bar are added
    // for the outer size.
    MoveWindow(r.left, r.top, width + 2 * frameX + 1,
               height + GetSystemMetrics(SM_CYCAPTION) + 2 * frameY + GetSystemMetrics(SM_CYMENU) + 1, true);
    Picture->ResizeImage(width, height);
    Picture->MoveWindow(0, 0, width, height, true);
    Picture->ShowWindow(SW_SHOW);
}

void TSpotDiagram::DrawSpots()
{
    const bool animating = Document->Options.BeamAnimationRunning || Document->Options.LensAnimationRunning;
    HCURSOR previous = animating ? nullptr : ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    if (Legend)
        Legend->FillLegend(0, -1);
    SpotPicture& picture = Drawn;
    // The number of beams, and with it the picture's size, is known only after this call, so
    // fitting and drawing follow it.
    ComputeSpots(*Document, *Settings, ScaleCommand, Beams, picture);
    FitPicture(picture.Width, picture.Height);

    const TColor ink = Ink(Picture->GetBackgroundColor());
    Picture->SetDrawTargets(0x200);
    Picture->Clear();
    Picture->SetPen(PS_INSIDEFRAME, 1, ink);
    Picture->SetPlotArea(1, 1, -1, -1, 1);
    ElementPalette().SetRange(9, 13);
    DrawScaleBar(picture, ink);
    for (int b = 0; b < int(picture.Beams.size()); ++b)
        DrawBox(picture, b);
    Picture->RestoreFont();
    Picture->SetDrawTargets(0x600);
    Picture->ShowImage();
    if (!animating)
        ::SetCursor(previous ? previous : ::LoadCursor(nullptr, IDC_ARROW));
}

void TSpotDiagram::DrawScaleBar(const SpotPicture& picture, TColor ink)
{
    // The bar has the top, height and meridional window of the boxes, so its length can be
    // compared with the spots directly.
    Picture->SetPlotArea(17, 10, 5, Settings->FieldSize, 0);
    Picture->SetWorldWindow(-1, 1, picture.MerMin, picture.MerMax);
    Picture->SetPen(PS_INSIDEFRAME, 1, ink);
    Picture->SetTextColor(ink);
    Picture->LineTo(0, picture.ExtentMin, false);
    Picture->LineTo(0, picture.ExtentMax, true);
    for (double end : {picture.ExtentMin, picture.ExtentMax}) {
        // WorldToPixel gives picture coordinates while LineToPixel counts from the plot origin,
        // hence the subtraction for the end strokes.
        const TPoint p = Picture->WorldToPixel(0, end);
        const TPoint o = Picture->GetPlotOrigin();
        Picture->LineToPixel(p.x - o.x - 2, p.y - o.y, false);
        Picture->LineToPixel(p.x - o.x + 3, p.y - o.y, true);
    }
    TOFont font("Arial", 12, 0, false);
    font.SetEscapement(900);
    font.Create();
    Picture->SetFont(font);
    const TPoint top = Picture->WorldToPixel(0, picture.ExtentMax), bottom = Picture->WorldToPixel(0, picture.ExtentMin);
    Picture->TextOut(top.x - 3, (top.y + bottom.y) / 2, picture.ScaleLabel.c_str(), TA_BOTTOM | TA_CENTER);
    Picture->RestoreFont();
}

void TSpotDiagram::DrawBox(const SpotPicture& picture, int beam)
{
    const int field = Settings->FieldSize;
    // Each box takes its side plus a gap of 10, after 27 pixels for the scale bar: with a side of
    // 60 the third box starts at 2 * 70 + 27 = 167.
    Picture->SetPlotArea(beam * (field + 10) + 27, 10, field, field, 1);
    Picture->SetWorldWindow(picture.SagMin, picture.SagMax, picture.MerMin, picture.MerMax);
    Picture->SetPen(PS_INSIDEFRAME, 1, TColor(192, 192, 192));
    // Offsets are taken from the chief ray, so the grey cross at 0, 0 marks it. It is drawn before
    // the spots, which then lie on top.
    Picture->LineTo(picture.SagMin / 2, 0, false);
    Picture->LineTo(picture.SagMax / 2, 0, true);
    Picture->LineTo(0, picture.MerMin / 2, false);
    Picture->LineTo(0, picture.MerMax / 2, true);
    for (const DPOINT3& spot : picture.Beams[std::size_t(beam)].Spots)
        Picture->DrawMarker(spot.x, spot.y, ElementPalette().GetColor(spot.z));
    TOFont font("Arial", 12, 0, false);
    font.Create();
    Picture->SetFont(font);
    const TPoint o = Picture->GetPlotOrigin();
    Picture->TextOut(o.x + field / 2, o.y + field + 3, picture.BeamLabels[std::size_t(beam)].c_str(), TA_TOP | TA_CENTER);
    Picture->RestoreFont();
}

void TSpotDiagram::CmScale(UINT id)
{
    HMENU menu = GetMenu(GetHandle());
    // The old mark goes while ScaleCommand still names it; if that were overwritten first, two
    // items would stay checked.
    CheckMenuItem(menu, ScaleCommand, MF_UNCHECKED);
    ScaleCommand = int(id);
    CheckMenuItem(menu, ScaleCommand, MF_CHECKED);
    DrawSpots();
}

void TSpotDiagram::CmColors()
{
    // Wavelength -1 asks for the list of wavelengths, mode 1 for the spot diagram's colour values.
    // DrawSpots refills the legend through this pointer until CmLegendClosed clears it.
    Legend = new TViewIndicationDlg(this, Document, 0, -1, 1);
    Legend->Create();
    Legend->ShowWindow(SW_SHOW);
    TPoint origin(0, 0);
    ClientToScreen(origin);
    const TRect r = Legend->GetWindowRect();
    Legend->MoveWindow(origin.x, origin.y, r.Width(), r.Height(), true);
}

void TSpotDiagram::CmSetting() { TSpotSettings(this, Settings).Execute(); }

void TSpotDiagram::CmHelp() { WinHelp(GetHandle(), HelpFileName.c_str(), HELP_CONTEXT, 64); }

LRESULT TSpotDiagram::EvBackgroundChanged(WPARAM, LPARAM)
{
    DrawSpots();
    return 1;
}

LRESULT TSpotDiagram::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CLOSE) {
        EvClose();
        return 0;
    }
    return TColorDlg::WindowProc(msg, wParam, lParam);
}

void TSpotDiagram::EvClose()
{
    // Called for what it saves. The toggle is posted, not sent, so the main window takes it up
    // after this handler has returned.
    CanClose();
    if (TWindow* main = GetApplication() ? GetApplication()->GetMainWindow() : nullptr)
        main->PostMessage(WM_COMMAND, CmSpotDiagramToggle, 0);
}

void TSpotDiagram::EvDestroy()
{
    // Picture goes before the base class clears up, and the null pointer keeps GetPicture from
    // handing out a deleted object.
    CloseAndDeleteWindow(Picture);
    Picture = nullptr;
    TColorDlg::EvDestroy();
}

DEFINE_RESPONSE_TABLE1(TSpotSettings, TColorDlg)
    EV_COMMAND(10205, CmApply),
END_RESPONSE_TABLE;

TSpotSettings::TSpotSettings(TSpotDiagram* owner, TSpotDiagramPar* settings)
    : TColorDlg(owner, "SpotSettingsDlg", nullptr, 80), Owner(owner), Settings(settings), Fields(new TMultiEdit(this))
{
}

TSpotSettings::~TSpotSettings() { delete Fields; }

void TSpotSettings::SetupWindow()
{
    Fields->AddField(12122, &Settings->FieldSize, 'i', "%d");
    Fields->AddField(12001, &Settings->RayNumber, 'i', "%d");
    TColorDlg::SetupWindow();
    SetChildrenFont(GetHandle());
    Fields->TransferToControls();
}

bool TSpotSettings::ReadFields()
{
    // The fields are bound to the record's own members, so the transfer overwrites them before the
    // ranges are tested. The copy undoes that: with 5000 typed over 60, the record is back at 60
    // when the warning shows.
    const TSpotDiagramPar before = *Settings;
    Fields->TransferFromControls();
    const bool fieldOk = Settings->FieldSize >= MinField && Settings->FieldSize <= MaxField;
    const bool raysOk = Settings->RayNumber >= MinRays && Settings->RayNumber <= MaxRays;
    if (fieldOk && raysOk)
        return true;
    *Settings = before;
    MessageBox(GetHandle(), "Size of field must be 1 to 2000 and ray number 1 to 1000000", "Warning",
               MB_OK | MB_ICONEXCLAMATION);
    ::SetFocus(GetDlgItem(fieldOk ? 12001 : 12122));
    return false;
}

void TSpotSettings::CmApply()
{
    if (ReadFields())
        Owner->DrawSpots();
}

void TSpotSettings::CmOk()
{
    if (!ReadFields())
        return;
    Owner->DrawSpots();
    CloseWindow(IDOK);
}
