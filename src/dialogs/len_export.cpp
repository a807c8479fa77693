/*
 * Turns an optical system into keyword text and writes it beside the system's file. LensDataText
 * sets the order: heading, spectrum, an optional "com" line, one line for each surface, then
 * "end". The helpers each append to the same string and leave a trailing blank or line end, so
 * that the next one can start at once. ExportLensData builds the whole text before it touches the
 * disk.
 */
#include "dialogs/len_export.h"

#include <cstdio>
#include <vector>

#include "core/winutil.h"
#include "model/system.h"
#include "platform/system/process.h"
#include "platform/system/safefile.h"
#include "platform/user/msgbox.h"
#include "platform/user/wndproc.h"

namespace dialogs {

namespace {

// Micrometres into the file's millimetres.
constexpr double kMillimetresPerMicrometre = 0.001;

// The format must take exactly one double; an item longer than 63 characters is cut.
void Append(std::string& text, const char* format, double v)
{
    char item[64];
    std::snprintf(item, sizeof item, format, v);
    text += item;
}

// The spectral line the system works at: the last one equal to LambdaW, or
// line 0 when none is.
int MainLine(const TOpticalSystemInformation& info)
{
    int main = 0;
    const int count = info.Spectrum.rows * info.Spectrum.cols;
    for (int k = 0; k < count; ++k)
        if (info.Spectrum.data[k].Lambda == info.LambdaW)
            main = k;
    return main;
}

void AppendSpectrum(std::string& text, const TOpticalSystemInformation& info)
{
    const int count = info.Spectrum.rows * info.Spectrum.cols;
    Append(text, "wl=%g", info.LambdaW * kMillimetresPerMicrometre);
    for (int k = 0; k < count; ++k)
        if (info.Spectrum.data[k].Lambda != info.LambdaW)
            Append(text, ", %g", info.Spectrum.data[k].Lambda * kMillimetresPerMicrometre);
    text += "\n";
    const int main = MainLine(info);
    Append(text, "wtl=%g", count > 0 ? info.Spectrum.data[main].Weight : 1.0);
    for (int k = 0; k < count; ++k)
        if (k != main)
            Append(text, ", %g", info.Spectrum.data[k].Weight);
    text += "\n";
}

// "<key>=1,1" and the coefficients (each times sign), then a blank.
void AppendCoefficients(std::string& text, const char* key, const TSurface& s, double sign)
{
    // The call with null only supplies the count for the buffer; the second call fills it.
    std::vector<double> coefficients(s.GetCoefficients(nullptr));
    s.GetCoefficients(coefficients.data());
    text += key;
    text += "=1,1";
    for (double c : coefficients)
        Append(text, ",%g", sign * c);
    text += " ";
}

// The coefficient types return early and write neither r= nor e=. The others write r= unless R is
// 0, and type 2 adds e=. Type 3 is the one whose coefficients change sign: 0.5 and 2 become
// "asz=1,1,-0.5,-2".
void AppendShape(std::string& text, const TSurface& s)
{
    const TGeneralParameters& g = s.General;
    switch (g.Type) {
    case 3: AppendCoefficients(text, "asz", s, -1); return;
    case 4: AppendCoefficients(text, "asy", s, 1); return;
    case 5:
    case 9: AppendCoefficients(text, "ash", s, 1); return;
    default: break;
    }
    if (g.R != 0)
        Append(text, "r=%g ", g.R);
    if (g.Type == 2)
        Append(text, "e=%g ", g.Ex);
}

void AppendHoe(std::string& text, const THOEParameters& hoe)
{
    text += "hoe pd=" + std::to_string(hoe.pD);
    Append(text, " wlh=%g vh=", hoe.Wlh * kMillimetresPerMicrometre);
    // An empty Vh still needs a value after "vh=", hence the single 0.
    const int count = hoe.Vh.rows * hoe.Vh.cols;
    if (count == 0)
        text += "0";
    for (int k = 0; k < count; ++k)
        Append(text, k == 0 ? "%g" : ", %g", hoe.Vh.data[k]);
    text += " ";
}

void AppendSurface(std::string& text, const TOpticalSystem& system, int i)
{
    const TSurface& s = *system.Surfaces.data[i];
    const TGeneralParameters& g = s.General;
    // Surfaces are numbered from 1 in the text but from 0 in the system, StopSurface included.
    text += "/" + std::to_string(i + 1) + "/ ";
    if (i == system.Info.StopSurface)
        text += "ap ";
    // The distance is the x position relative to the preceding surface, so the first surface has
    // none.
    if (i > 0)
        Append(text, "d=%g ", system.GetSurfacePosition(i, i - 1, system.Info.Coord == 1).x);
    Append(text, "h=%g ", g.HalfDextY);
    // A glass given as a number (or none) has no catalog name to write.
    if (g.Glass == "refl")
        text += "refl ";
    else if (!g.Glass.empty() && g.Glass[0] != '1' && g.Glass[0] != '-')
        text += "gl=" + g.Glass + " ";
    if (s.HOE)
        AppendHoe(text, *s.HOE);
    AppendShape(text, s);
    text += "eos\n";
}

}  // namespace

std::string LensDataPath(const std::string& systemPath) { return CompanionPath(systemPath, ".len"); }

std::string LensDataText(const TOpticalSystem& system)
{
    std::string text = "glass\n";
    text += "titl 'Converting from Kalmo file " + system.Name + "'\n";
    AppendSpectrum(text, system.Info);
    if (system.Info.Coord == 1)
        text += "com\n";
    for (int i = 0; i < system.SurfaceCount(); ++i)
        AppendSurface(text, system, i);
    text += "end\n";
    return text;
}

bool ExportLensData(const TOpticalSystem& system)
{
    const std::string path = LensDataPath(system.Name);
    const std::string text = LensDataText(system);
    // The viewer is started only after the replacement succeeded, so it does not open an old file
    // as if it were the new one.
    if (!plat::ReplaceFile(path, text)) {
        MessageBeep(MB_SIMPLEBEEP);
        return false;
    }
    // The result of the start is not looked at: true means that the file was written, not that the
    // viewer opened.
    WinExec("Notepad.exe", path.c_str(), SW_SHOWNORMAL);
    return true;
}

}  // namespace dialogs
