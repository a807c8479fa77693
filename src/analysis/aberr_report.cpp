/*
 * Lays out the stored aberration curves as a bordered text table with centred titles above it.
 * LayoutOf decides from the two selections what the columns stand for and how many there are, and
 * both the table and the titles are built from that one result. AberrationReportTable makes the
 * lines, WriteAberrationReport puts the titles before them, and WriteAberrationReportFile collects
 * the whole text in memory before it touches the file.
 */
#include "analysis/aberr_report.h"

#include <cstdio>
#include <sstream>

#include "editor/dialog_utilities.h"
#include "platform/system/safefile.h"

namespace {

const int FirstWidth = 9, CellWidth = 10;

std::string Format(const char* format, const std::string& text)
{
    // Longer text is cut to 511 characters. The format must hold exactly one %s, as text is the
    // only argument passed.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, text.c_str());
    return buffer;
}

std::string Number(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%8.3g", v);
    return buffer;
}

const std::string& Entry(const std::vector<std::string>& list, int i)
{
    // A static string, so the returned reference stays valid when the index is out of range;
    // callers then print an empty text.
    static const std::string none;
    return i >= 0 && i < int(list.size()) ? list[std::size_t(i)] : none;
}

struct Layout {
    bool oneLambda;  // a wavelength is chosen: the curves are beams
    bool allBeams;
    bool distortion;
    int curves;
};

Layout LayoutOf(const AberrationReportInput& in)
{
    Layout l{};
    l.oneLambda = in.LambdaSelection != 0;
    l.allBeams = in.BeamSelection == 0;
    l.distortion = in.View == CmViewDistortion;
    // Each list starts with its "all" entry, which is not a curve, so four wavelength entries give
    // 3 curves. An empty list would give -1, which is raised to 0 below.
    if (!l.oneLambda)
        l.curves = int(in.LambdaEntries.size()) - 1;
    else
        l.curves = l.allBeams && !l.distortion ? int(in.BeamEntries.size()) - 1 : 1;
    if (l.curves < 0)
        l.curves = 0;
    return l;
}

// A row of cells: bars and blanks, texts centred into their cells.
std::string Row(int cells, int width)
{
    std::string row = TextFillLine(FirstWidth, width, cells, ' ', '|');
    return row;
}

void PutFirst(std::string& row, const std::string& text) { TextCenter(row, text.c_str(), 1, 8); }

void PutCell(std::string& row, int j, const std::string& text)
{
    // Each cell takes 10 characters plus one bar: cell 0 spans 10 to 19, the bar is at 20, and
    // cell 1 spans 21 to 30.
    const int a = 10 + 11 * j;
    TextCenter(row, text.c_str(), a, a + 9);
}

std::string CurveText(const AberrationReportInput& in, const Layout& l, int j)
{
    if (!l.oneLambda)
        return Entry(in.LambdaEntries, j + 1);
    const std::string& beam = Entry(in.BeamEntries, l.allBeams ? j + 1 : in.BeamSelection);
    static const char* const formats[3] = {"%s grad", "%s min", "%s mm"};
    return Format(formats[in.Unit == 1 ? 1 : in.Unit == 2 ? 2 : 0], beam);
}

// A title: a blank line at least as wide as the table's, wider when the
// text would not fit, with the text centred into it.
std::string TitleLine(const std::string& text, int tableWidth)
{
    const int n = int(text.size());
    int width = tableWidth;
    // Widens until the centred text ends inside the line, so that the string made below has room
    // for it.
    while (TextCenterStart(n, 0, width + 1) + n > width)
        ++width;
    std::string line(std::size_t(width), ' ');
    TextCenter(line, text.c_str(), 0, width + 1);
    return line + '\n';
}

}  // namespace

std::vector<std::string> AberrationReportTable(const AberrationReportInput& in)
{
    const Layout l = LayoutOf(in);
    const AberrationCurves empty;
    // Without curves the empty set has 0 points, so the table still gets its headings and borders
    // but no number rows.
    const AberrationCurves& c = in.Curves ? *in.Curves : empty;
    std::vector<std::string> lines;
    const std::string plain = TextFillLine(FirstWidth, CellWidth, 2 * l.curves, '=', '+');
    // Distortion at one wavelength has a single curve, so the row naming the curves is left out.
    if (!(l.distortion && l.oneLambda)) {
        lines.push_back(TextFillLine(FirstWidth, 2 * CellWidth + 1, l.curves, '=', '+'));
        std::string row = Row(l.curves, 2 * CellWidth + 1);
        PutFirst(row, l.oneLambda ? "Y beam" : "Lambda");
        for (int j = 0; j < l.curves; ++j) {
            // A heading covers two number cells and the bar between them, 10 + 1 + 10 = 21
            // characters, so headings repeat every 22: the first spans 10 to 30, the second starts
            // at 32.
            const int a = 10 + 22 * j;
            TextCenter(row, CurveText(in, l, j).c_str(), a, a + 20);
        }
        lines.push_back(row);
    }
    lines.push_back(plain);
    std::string columns = Row(2 * l.curves, CellWidth);
    if (l.distortion) {
        static const char* const first[3] = {"Ybeam,gr", "Ybeam,min", "Ybeam,mm"};
        PutFirst(columns, first[in.Unit == 1 ? 1 : in.Unit == 2 ? 2 : 0]);
    } else {
        PutFirst(columns, "H");
    }
    for (int j = 0; j < l.curves; ++j) {
        PutCell(columns, 2 * j, l.distortion ? (in.ImageFinite ? "d, mm" : "d, mrad") : "y'-y0'");
        PutCell(columns, 2 * j + 1, l.distortion ? "d, %" : "z'-z0'");
    }
    lines.push_back(columns);
    lines.push_back(plain);
    // Runs over Points, not Stored, so slots that no ray filled print as the zeros left by Reset.
    for (int k = 0; k < c.Points; ++k) {
        std::string row = Row(2 * l.curves, CellWidth);
        // A computation with no beams or wavelengths has Points set but Curves 0 and empty arrays,
        // so the check keeps this from reading past them.
        PutFirst(row, Number(c.Curves > 0 ? c.Abscissa[std::size_t(c.Index(0, k))] : 0.0));
        for (int j = 0; j < l.curves; ++j) {
            // The lists may name more curves than were computed; the extra columns print zeros.
            const bool stored = j < c.Curves;
            PutCell(row, 2 * j, Number(stored ? c.Meridional[std::size_t(c.Index(j, k))] : 0.0));
            PutCell(row, 2 * j + 1, Number(stored ? c.Sagittal[std::size_t(c.Index(j, k))] : 0.0));
        }
        lines.push_back(row);
    }
    lines.push_back(plain);
    return lines;
}

void WriteAberrationReport(std::ostream& out, const AberrationReportInput& in)
{
    const Layout l = LayoutOf(in);
    const std::vector<std::string> table = AberrationReportTable(in);
    // Each table line ends in a line feed, which is not part of the width.
    const int width = int(TextFillLine(FirstWidth, CellWidth, 2 * l.curves, '=', '+').size()) - 1;
    std::string base = in.Name;
    // Accepts both kinds of slash, so "a\b/c.os" gives "c.os"; a name without one is used whole.
    const std::size_t slash = base.find_last_of("/\\");
    if (slash != std::string::npos)
        base = base.substr(slash + 1);
    out << TitleLine(Format(in.TurnSystem ? "System: %s, turned" : "System: %s", base), width) << '\n';
    const char* view = in.View == CmViewWave ? "Wave aberration"
                       : in.View == CmViewDistortion ? "Distortion" : "Transverse aberration";
    out << TitleLine(view, width) << '\n';
    // Distortion over all wavelengths gets neither line, since its rows already run over the
    // beams.
    if (l.oneLambda)
        out << TitleLine(Format("Lambda: %s mkm", Entry(in.LambdaEntries, in.LambdaSelection).substr(0, 20)), width);
    else if (!l.distortion)
        out << TitleLine(Format("Ybeam: %s ", Entry(in.BeamEntries, in.BeamSelection)) +
                             (in.ObjectFinite ? "mm" : "grad"),
                         width);
    for (const std::string& line : table)
        out << line;
}

bool WriteAberrationReportFile(const std::string& path, const AberrationReportInput& input)
{
    std::ostringstream out;
    WriteAberrationReport(out, input);
    // If building the text failed, ReplaceFile is not called and the old file is not touched.
    return out && plat::ReplaceFile(path, out.view());
}
