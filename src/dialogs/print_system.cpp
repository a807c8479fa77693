#include "dialogs/print_system.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/codepage.h"
#include "core/folders.h"
#include "core/winutil.h"
#include "editor/dialog_utilities.h"
#include "editor/optical_editor.h"
#include "graphics/axes.h"
#include "platform/controls/button.h"
#include "ui/report_printing.h"
#include "model/document.h"
#include "model/surface.h"

namespace {

enum : int { IDC_TABLE = 12075, IDC_SCHEME = 12020, IDC_ABERRATIONS = 10192, IDC_SPOT = 12046 };

const char* const Rule = "+=============================================================================+\n";
const char* const PositionRule = " +===========================================================================+\n";
constexpr double Degrees = 180.0 / M_PI;

std::string GlassText(const TSurface& s)
{
    if (s.General.Reflect)
        return "Refl";
    if (s.General.Glass.empty()) {
        char index[32];
        std::snprintf(index, sizeof index, "%9.6f", s.General.IndexBehind);
        return index;
    }
    std::vector<char> name(s.General.Glass.size() + 1);
    core::OemToCharA(s.General.Glass.c_str(), name.data());
    return name.data();
}

std::string Codes(const TSystemImage& system, int i)
{
    const int type = system.Surfaces.data[i]->GetType();
    const int flags = system.GetDisplacementFlags(i, system.Info.Coord);
    std::string codes;
    if (type != 0 && type != 1)
        codes += 'A';
    if (flags & 2)
        codes += 'I';
    if (flags & 1)
        codes += 'D';
    return codes;
}

void WriteSurfaces(const TSystemImage& system, std::FILE* out)
{
    std::fputs("                          Surfaces common parameters\n", out);
    std::fputs(Rule, out);
    std::fputs("| #  |   Radius   |      Glass       | Thickness |   Dext   |   Dint   | More |\n", out);
    std::fputs(Rule, out);
    const int n = system.SurfaceCount();
    for (int i = 0; i < n; ++i) {
        const TSurface& s = *system.Surfaces.data[i];
        double thickness = 0;
        if (i + 1 < n) {
            const DPOINT3 a = s.General.Vertex, b = system.Surfaces.data[i + 1]->General.Vertex;
            thickness = s.Rotate({b.x - a.x, b.y - a.y, b.z - a.z}, 0).x;
        }
        std::fprintf(out, "|%3d | %10.3f | %16s | %9.3f | %8.3f | %8.3f |  %3s |\n", i + 1, s.General.R,
                     GlassText(s).c_str(), thickness, 2 * s.General.HalfDextY, 2 * s.General.HalfDintY,
                     Codes(system, i).c_str());
    }
    std::fputs(Rule, out);
    std::fputs("\n", out);
}

void WriteCoefficients(const std::vector<double>& values, std::FILE* out)
{
    const size_t count = values.size();
    for (size_t k = 0; k < count; ++k) {
        std::fprintf(out, "%10.5g |", values[k]);
        if ((k + 1) % 5 == 0 && k + 1 < count)
            std::fputs("\n|   |             |", out);
    }
    for (size_t k = count % 5 == 0 && count > 0 ? 5 : count % 5; k < 5; ++k)
        std::fputs("           |", out);
    std::fputs("\n", out);
}

void WriteAspherics(const TSystemImage& system, std::FILE* out)
{
    const int n = system.SurfaceCount();
    bool any = false;
    for (int i = 0; i < n; ++i)
        any = any || system.Surfaces.data[i]->GetType() > 1;
    if (!any)
        return;
    std::fputs("                          Aspherical coefficients\n", out);
    std::fputs(Rule, out);
    std::fputs("| # |    Type     |                     Coefficients                          |\n", out);
    std::fputs(Rule, out);
    for (int i = 0; i < n; ++i) {
        const TSurface& s = *system.Surfaces.data[i];
        const int type = s.GetType();
        if (type != 2 && type != 3)
            continue;
        std::fprintf(out, "|%2d | %11s |", i + 1, type == 2 ? "2nd power" : "Heigh power");
        std::vector<double> values;
        if (type == 2)
            values = {s.General.R, s.General.Ex};
        else
            values.assign(s.AsCoef.data, s.AsCoef.data + s.AsCoef.rows * s.AsCoef.cols);
        WriteCoefficients(values, out);
    }
    std::fputs(Rule, out);
    std::fputs("\n", out);
}

void WritePositions(const TSystemImage& system, std::FILE* out)
{
    std::fputs("                          Positions & Inclinations\n", out);
    std::fputs(PositionRule, out);
    std::fputs(" |   |           Position (mm)                 |       Inclination (deg)     |\n", out);
    std::fputs(" | # +=======================================================================+\n", out);
    std::fputs(" |   |     x       |     y       |     z       |      Ay      |      Az      |\n", out);
    std::fputs(PositionRule, out);
    for (int i = 0; i < system.SurfaceCount(); ++i) {
        const TSurface& s = *system.Surfaces.data[i];
        const DPOINT3 p = s.GetPosition(), a = s.GetAngles();
        std::fprintf(out, " |%2d |%12.3g |%12.3g |%12.3g |%13.3g |%13.3g |\n", i + 1, p.x, p.y, p.z, a.y * Degrees,
                     a.z * Degrees);
    }
    std::fputs(PositionRule, out);
}

}  // namespace

bool WriteSystemReport(const TSystemImage& system, const std::string& path)
{
    std::FILE* out = std::fopen(path.c_str(), "w+");
    if (!out)
        return false;
    WriteSurfaces(system, out);
    WriteAspherics(system, out);
    WritePositions(system, out);
    const bool written = !std::ferror(out);
    return std::fclose(out) == 0 && written;
}

DEFINE_RESPONSE_TABLE1(TPrintSystemProperties, TColorDlg)
    EV_COMMAND(IDOK, CmOk),
END_RESPONSE_TABLE;

TPrintSystemProperties::TPrintSystemProperties(TWindow* parent) : TColorDlg(parent, "PrintSystemProperties") {}

void TPrintSystemProperties::SetupWindow()
{
    TColorDlg::SetupWindow();
    CheckDlgButton(GetHandle(), IDC_TABLE, BST_CHECKED);
    for (int id : {IDC_SCHEME, IDC_ABERRATIONS, IDC_SPOT})
        EnableDlgItem(GetHandle(), id, false);
    SetChildrenFont(GetHandle());
}

void TPrintSystemProperties::CmOk()
{
    auto* editor = dynamic_cast<TOpticalEditor*>(Parent);
    if (editor && IsDlgButtonChecked(GetHandle(), IDC_TABLE) == BST_CHECKED) {
        TDirectPrint printer(Parent, "System Properties");
        printer.Setup(Parent);
        const std::string report = WorkingDirectory + "/print.tmp";
        if (WriteSystemReport(editor->Document, report)) {
            TOFont courier("Courier New", 30, 0, false);
            printer.SetRuleChar('=');
            printer.AddTextFile(report.c_str(), 0, 0);
            printer.SetFont(&courier, 0, 0, 400);
            printer.SetFontHeight(4.0);
            printer.Print();
        }
    }
    EndDialog(IDOK);
}
