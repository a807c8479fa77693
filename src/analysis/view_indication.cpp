/*
 * Builds the colour legend and shows it in a small dialog. ComputeLegend turns the document into a
 * title, texts and colours; FillLegend keeps that result in Shown and writes the texts to the
 * controls from 101 on. The colours take effect later, when SetControlColors looks up a control's
 * line in Shown. On destruction the dialog tells its parent, which can then drop its pointer.
 */
#include "analysis/view_indication.h"

#include <cstdio>

#include "analysis/aberr_compute.h"
#include "graphics/element_palette.h"
#include "editor/dialog_utilities.h"
#include "model/document.h"

namespace {

std::string G(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

const COLORREF Silver = RGB(192, 192, 192);

}  // namespace

LegendContent ComputeLegend(const TSystemImage& doc, int beam, int wavelength, int mode, bool fixedWavelengths)
{
    const TOpticalSystemInformation& info = doc.Info;
    const int beams = info.AlfaM.rows * info.AlfaM.cols;
    const int lines = info.Spectrum.rows * info.Spectrum.cols;
    LegendContent c;
    c.Colours.assign(TViewIndicationDlg::Lines, Silver);
    c.Used.assign(TViewIndicationDlg::Lines, false);
    auto set = [&](int i, const std::string& text, COLORREF colour) {
        // Lines past the 21st are dropped here, though Count still gives the full number: 30 beams
        // leave 21 texts and a Count of 30.
        if (i >= TViewIndicationDlg::Lines)
            return;
        c.Texts.resize(std::size_t(std::max(int(c.Texts.size()), i + 1)));
        c.Texts[std::size_t(i)] = text;
        c.Colours[std::size_t(i)] = colour;
        c.Used[std::size_t(i)] = true;
    };
    if (wavelength < 0) {
        c.Title = "Lambda";
        const bool mono = mode == 1 && info.MonochromeSystem;
        c.Count = mono ? 1 : lines;
        TOPalette& palette = ElementPalette();
        palette.SetRange(9, 13);
        for (int i = 0; i < c.Count; ++i) {
            // With four wavelengths, mode 1 gives 0.25, 0.5, 0.75 and 1, and mode 0 gives 0.4,
            // 0.6, 0.8 and 1.
            const double x = mono ? 0.83 : mode == 0 ? double(i + 2) / (c.Count + 1) : double(i + 1) / c.Count;
            const COLORREF colour = fixedWavelengths ? FixedCurveColor(i) : palette.GetColor(x);
            set(i, G(mono ? info.LambdaW : info.Spectrum.data[i].Lambda), colour);
        }
    } else {
        c.Title = "Beams";
        if (beam < 0) {
            c.Count = beams;
            for (int i = 0; i < beams; ++i)
                set(i, G(info.AlfaM.data[i]), FixedCurveColor(i));
        } else {
            c.Count = 1;
            set(0, beam < beams ? G(info.AlfaM.data[beam]) : "", FixedCurveColor(0));
            // Blanks overwrite the texts of an earlier, longer list; as set marks each line used,
            // the next loop takes that back.
            for (int i = 1; i < beams; ++i)
                set(i, " ", Silver);
            for (int i = 1; i < beams && i < TViewIndicationDlg::Lines; ++i)
                c.Used[std::size_t(i)] = false;
        }
    }
    return c;
}

DEFINE_RESPONSE_TABLE1(TViewIndicationDlg, TColorDlg)
    EV_WM_DESTROY,
END_RESPONSE_TABLE;

TViewIndicationDlg::TViewIndicationDlg(TWindow* parent, const TSystemImage* document, int beam, int wavelength,
                                       int mode)
    : TColorDlg(parent, "ViewIndicationDlg", nullptr, 80), Document(document), Beam(beam), Wavelength(wavelength),
      Mode(mode)
{
}

TViewIndicationDlg::~TViewIndicationDlg() = default;

void TViewIndicationDlg::SetupWindow()
{
    TColorDlg::SetupWindow();
    SetChildrenFont(GetHandle());
    FillLegend(Beam, Wavelength);
}

void TViewIndicationDlg::FillLegend(int beam, int wavelength)
{
    Beam = beam, Wavelength = wavelength;
    Shown = ComputeLegend(*Document, beam, wavelength, Mode, FixedWavelengths);
    ::SetWindowText(GetDlgItem(2000), Shown.Title.c_str());
    for (int i = 0; i < int(Shown.Texts.size()) && i < Lines; ++i)
        ::SetWindowText(GetDlgItem(101 + i), Shown.Texts[std::size_t(i)].c_str());
    if (Shown.Count < 20) {
        // The bottom moves to the middle of the first line not in use.
        const TRect window = GetWindowRect(), client = GetClientRect();
        TRect line;
        ::GetWindowRect(GetDlgItem(101 + Shown.Count), &line);
        TPoint middle(line.left, (line.top + line.bottom) / 2);
        ::ScreenToClient(GetHandle(), &middle);
        // The height changes by the distance from the client area's bottom to that middle, so a
        // second call with the same Count leaves the size as it is.
        MoveWindow(window.left, window.top, window.Width(), window.Height() + middle.y - client.bottom, true);
    }
    // Colours can change while the texts stay the same, so a repaint is asked for to run
    // SetControlColors again.
    Invalidate();
}

void TViewIndicationDlg::SetControlColors()
{
    TColorDlg::SetControlColors();
    if (ControlKind != 6 || ControlId == 2000 || ControlId < 101 || ControlId > 100 + Lines)
        return;
    const int i = ControlId - 101;
    if (Shown.Used[std::size_t(i)]) {
        BkColor = RGB(0, 0, 0);
        TextColor = Shown.Colours[std::size_t(i)];
        ControlBrush = HBRUSH(GetStockObject(BLACK_BRUSH));
    } else {
        // Text in the background's colour hides what a longer list has left in the control.
        BkColor = TextColor = Silver;
        ControlBrush = SilverBrush;
    }
}

void TViewIndicationDlg::EvDestroy()
{
    // Sent, not posted, so the parent has handled it before the base class clears up.
    // CmLegendDestroyed in the spot diagram must stay equal to 1124.
    if (TWindow* parent = GetParentO())
        parent->SendMessage(WM_COMMAND, 1124, 0);
    TColorDlg::EvDestroy();
}
