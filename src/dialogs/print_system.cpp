/*
 * Writes a text report of an optical system and runs the dialog that prints it together with
 * pictures of the graphs. WriteSystemReport puts three sections into one file. On OK, the chosen
 * graphs are first copied into a Pictures object, then Print sends the text and after it the
 * pictures, and last the windows opened for the copies are closed. That order matters, because the
 * copies need their windows open and Print needs the copies.
 */
#include "dialogs/print_system.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "core/codepage.h"
#include "core/folders.h"
#include "core/winutil.h"
#include "editor/dialog_utilities.h"
#include "editor/optical_editor.h"
#include "graphics/axes.h"
#include "graphics/graph_window.h"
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
    // Reflection is tested first, so a mirror that also carries a glass name still prints as
    // "Refl". A surface with neither shows its index.
    if (s.General.Reflect)
        return "Refl";
    if (s.General.Glass.empty()) {
        char index[32];
        std::snprintf(index, sizeof index, "%9.6f", s.General.IndexBehind);
        return index;
    }
    // The converted name is as long as the original, and the extra element holds the terminating
    // zero.
    std::vector<char> name(s.General.Glass.size() + 1);
    core::OemToCharA(s.General.Glass.c_str(), name.data());
    return name.data();
}

// The letters for the "More" column, in a fixed order. Type 3 with flags 3 gives "AID", which just
// fills the three characters the row format allows.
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
        // The last surface has no next vertex to measure to and prints 0.
        double thickness = 0;
        if (i + 1 < n) {
            const DPOINT3 a = s.General.Vertex, b = system.Surfaces.data[i + 1]->General.Vertex;
            // Thickness is the x component of the step to the next vertex after Rotate. It is
            // therefore signed and is not the plain distance between the two vertices.
            thickness = s.Rotate({b.x - a.x, b.y - a.y, b.z - a.z}, 0).x;
        }
        // The model holds half apertures, doubled here to full diameters. Surfaces count from 0 in
        // the model and from 1 in the report.
        std::fprintf(out, "|%3d | %10.3f | %16s | %9.3f | %8.3f | %8.3f |  %3s |\n", i + 1, s.General.R,
                     GlassText(s).c_str(), thickness, 2 * s.General.HalfDextY, 2 * s.General.HalfDintY,
                     Codes(system, i).c_str());
    }
    std::fputs(Rule, out);
    std::fputs("\n", out);
}

// Prints five cells to a line under the row heading the caller has already written, then fills the
// last line with blank cells. Seven values give a line of five and a line of two values and three
// blanks.
void WriteCoefficients(const std::vector<double>& values, std::FILE* out)
{
    const size_t count = values.size();
    for (size_t k = 0; k < count; ++k) {
        std::fprintf(out, "%10.5g |", values[k]);
        // The line breaks only when more values follow, so exactly five values do not start an
        // empty second line. The text after the break is as wide as the number and type columns of
        // WriteAspherics.
        if ((k + 1) % 5 == 0 && k + 1 < count)
            std::fputs("\n|   |             |", out);
    }
    // The start value is the number of cells used on the last line. Ten values start at 5 and add
    // nothing, seven start at 2 and add three, and no values start at 0 and add five.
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
    // Without a surface of a type above 1 the whole section is left out, heading included.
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
        // Type 2 has just two values. Type 3 prints the whole coefficient matrix in storage order,
        // so a matrix of 2 by 4 gives eight values on two lines.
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
        // Angles are kept in radians and turned into degrees here, and only y and z are printed.
        // The format keeps three significant digits, so 1234.5 appears as 1.23e+03.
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
    // The error flag must be read while the stream is still open. Closing can fail as well, when
    // the last buffered text is written out, so success needs both.
    const bool written = !std::ferror(out);
    return std::fclose(out) == 0 && written;
}

namespace {

const TColor PaperWhite(255, 255, 255);

// Every pixel of the copy's image that is not white becomes black: the
// image goes through a monochrome bitmap, where only white is 1.
void MakeBlackAndWhite(TGraphWindow* copy)
{
    if (!copy || !copy->GetDCs().image)
        return;
    TDC& image = *copy->GetDCs().image;
    const TSize size = copy->GetImageSize();
    TBitmap bits(size.cx, size.cy);
    TMemoryDC mono(bits);
    // Both transfers below use these colours of the image's context. Going to monochrome, pixels
    // equal to the background colour become 1 and the others 0; coming back, 1 is painted in the
    // background colour and 0 in the text colour.
    const TColor background = image.SetBkColor(PaperWhite), text = image.SetTextColor(TColor(0, 0, 0));
    mono.BitBlt(0, 0, size.cx, size.cy, image, 0, 0);
    image.BitBlt(0, 0, size.cx, size.cy, mono, 0, 0);
    // The context gets back the colours it had before the two transfers.
    image.SetBkColor(background);
    image.SetTextColor(text);
}

using Copy = std::unique_ptr<TGraphWindow>;

// Hidden copies of graphs drawn on white. The graphs take a white
// background and redraw() draws them anew, so that finished pictures are
// copied; then they get their own backgrounds back and redraw() runs again.
std::vector<Copy> CopiesOnWhite(const std::vector<TGraphWindow*>& graphs, const std::function<void()>& redraw,
                                TWindow* parent)
{
    std::vector<TColor> kept;
    // The exchange returns the colour it replaces. The colours are kept in the order of the
    // graphs, so that the loop below can hand each one back by index.
    for (TGraphWindow* g : graphs)
        kept.push_back(g->ExchangeBackgroundColor(PaperWhite));
    redraw();
    // One entry for each graph, in the same order, which lets callers take element 0 or pair the
    // entries by index. The returned pointers own the copies.
    std::vector<Copy> copies;
    for (TGraphWindow* g : graphs)
        copies.emplace_back(g->DuplicateTo(parent, gwImageOnly));
    for (std::size_t i = 0; i < graphs.size(); ++i)
        graphs[i]->ExchangeBackgroundColor(kept[i]);
    redraw();
    return copies;
}

}  // namespace

// The pictures of a report and the windows opened only for it.
struct TPrintSystemProperties::Pictures {
    // A null pointer means the picture was not asked for or could not be taken, and Print then
    // leaves it out.
    Copy Scheme, Spot, Aberrations[2];
    // Set only when TakePictures opened the window itself, so that a window the user already had
    // open stays open.
    bool OpenedSpot = false, OpenedAberrations = false;
    // The aberration pictures count only as a pair, the same test that Print makes.
    bool Any() const { return Scheme || Spot || (Aberrations[0] && Aberrations[1]); }
};

DEFINE_RESPONSE_TABLE1(TPrintSystemProperties, TColorDlg)
    EV_COMMAND(IDOK, CmOk),
END_RESPONSE_TABLE;

TPrintSystemProperties::TPrintSystemProperties(TWindow* parent) : TColorDlg(parent, "PrintSystemProperties") {}

void TPrintSystemProperties::SetupWindow()
{
    TColorDlg::SetupWindow();
    CheckDlgButton(GetHandle(), IDC_TABLE, BST_CHECKED);
    SetChildrenFont(GetHandle());
}

// A box in the indeterminate state counts as not ticked.
bool TPrintSystemProperties::Checked(int id) { return IsDlgButtonChecked(GetHandle(), id) == BST_CHECKED; }

// The copies are taken with messages pumped between them, so a window may
// have gone meanwhile: each is looked for again.
void TPrintSystemProperties::TakePictures(TOpticalEditor& editor, Pictures& pictures)
{
    EditorServices& services = Services();
    TMessageQueue pump;
    pump.Begin();
    if (Checked(IDC_SPOT)) {
        if (!editor.SpotDiagram) {
            // CmOk uses this same command to close the window, so it is called here only while
            // there is none. The flag is then set from the window itself, in case opening failed.
            editor.CmSpotDiagram();
            pictures.OpenedSpot = editor.SpotDiagram != nullptr;
        }
        // The drawing services may be unset. The picture then stays null.
        if (editor.SpotDiagram && services.SpotPicture && services.DrawSpots)
            if (TGraphWindow* graph = services.SpotPicture(editor.SpotDiagram))
                pictures.Spot = std::move(
                    CopiesOnWhite({graph}, [&] { services.DrawSpots(editor.SpotDiagram); }, this)[0]);
        pump.ProcessMessages();
    }
    // Unlike the other two pictures, the scheme has no window to open for it: it is copied only if
    // the canvas exists.
    if (Checked(IDC_SCHEME) && editor.Canvas) {
        pictures.Scheme = std::move(CopiesOnWhite({editor.Canvas}, [&] { editor.DrawCanvas(true); }, this)[0]);
        // The scheme and the aberration curves are reduced to black on white, while the spot
        // picture above keeps its colours.
        MakeBlackAndWhite(pictures.Scheme.get());
        pump.ProcessMessages();
    }
    if (Checked(IDC_ABERRATIONS)) {
        if (!editor.AberrationsWindow) {
            editor.CmAberrations();
            pictures.OpenedAberrations = editor.AberrationsWindow != nullptr;
        }
        TShowTumoAberrationsDlg* window = editor.AberrationsWindow;
        TGraphWindow* graphs[2] = {nullptr, nullptr};
        if (window && services.AberrationGraph && services.DrawAberrations)
            for (int i = 0; i < 2; ++i)
                graphs[i] = services.AberrationGraph(window, i);
        // Both graphs are needed. They go through one call, so one drawing on white and one to
        // restore serve the pair.
        if (graphs[0] && graphs[1]) {
            std::vector<Copy> copies =
                CopiesOnWhite({graphs[0], graphs[1]}, [&] { services.DrawAberrations(window); }, this);
            for (int i = 0; i < 2; ++i) {
                MakeBlackAndWhite(copies[std::size_t(i)].get());
                pictures.Aberrations[i] = std::move(copies[std::size_t(i)]);
            }
        }
        pump.ProcessMessages();
    }
}

void TPrintSystemProperties::Print(TOpticalEditor& editor, const Pictures& pictures)
{
    // The pictures are laid out around x, and y runs down from one heading to the next. A scheme
    // 300 high has its heading at 0 and its picture at 40, and the next heading comes at 390.
    const int x = GetSystemMetrics(SM_CXFULLSCREEN) / 2;
    int y = 0;
    // Declared before the printer, which is given their addresses, so that they are destroyed
    // after it.
    TOFont arial("Arial", 25, 0, false), courier("Courier New", 30, 0, false);
    arial.SetWeight(700);
    TDirectPrint printer(Parent, "System Properties");
    printer.Setup(Parent);
    // The name is fixed, so each printing overwrites the report before it.
    const std::string report = WorkingDirectory + "/print.tmp";
    if (Checked(IDC_TABLE)) {
        // The character that Rule and PositionRule are made of; change them together.
        printer.SetRuleChar('=');
        // If the report cannot be written, the table job is skipped and the pictures are still
        // printed.
        if (WriteSystemReport(editor.Document, report)) {
            printer.AddTextFile(report.c_str(), 0, 0);
            printer.SetFont(&courier, 0, 0, 400);
            printer.SetFontHeight(4.0);
            printer.Print();
        }
    }
    printer.SetTextStyle(TA_CENTER);
    printer.SetFontHeight(4.5);
    printer.SetFont(&arial, 0, 0, 400);
    if (pictures.Scheme) {
        printer.Printf(x, y, "Optical System");
        y += 40;
        printer.AddPicture(pictures.Scheme.get(), x, y, 1);
        printer.SetTextStyle(TA_CENTER);
        y += pictures.Scheme->GetImageSize().cy + 50;
    }
    if (pictures.Aberrations[0] && pictures.Aberrations[1]) {
        printer.Printf(x, y, "Aberrations");
        printer.SetTextStyle(TA_CENTER);
        y += 40;
        // Side by side: the first ends 10 pixels left of the middle, the
        // second starts 10 pixels right of it.
        printer.AddPicture(pictures.Aberrations[0].get(), x - 10, y, 0);
        // The style call follows the picture it goes with: TA_RIGHT for the one that ends at x -
        // 10, TA_LEFT for the one that starts at x + 10.
        printer.SetTextStyle(TA_RIGHT);
        printer.AddPicture(pictures.Aberrations[1].get(), x + 10, y, 0);
        printer.SetTextStyle(TA_LEFT);
        y += pictures.Aberrations[0]->GetImageSize().cy + 50;
    }
    if (pictures.Spot) {
        printer.Printf(x, y, "Spot diagram");
        printer.SetTextStyle(TA_CENTER);
        y += 40;
        printer.AddPicture(pictures.Spot.get(), x, y, 0);
    }
    // Without a picture no second job is sent.
    if (pictures.Any())
        printer.Print();
}

void TPrintSystemProperties::CmOk()
{
    // Under a parent of another class nothing is printed and the dialog just closes.
    if (auto* editor = dynamic_cast<TOpticalEditor*>(Parent)) {
        Pictures pictures;
        TakePictures(*editor, pictures);
        Print(*editor, pictures);
        // The window is tested again because it may have gone while messages were pumped, and the
        // command would then open a new one.
        if (pictures.OpenedAberrations && editor->AberrationsWindow)
            editor->CmAberrations();
        if (pictures.OpenedSpot && editor->SpotDiagram)
            editor->CmSpotDiagram();
    }
    // The copies were made with this dialog as parent, and they are destroyed with the block
    // above, before the dialog ends.
    EndDialog(IDOK);
}
