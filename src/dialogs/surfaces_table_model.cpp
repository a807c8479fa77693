/*
 * Turns an optical system into the text and number columns of an editable table and writes the
 * edited columns back. FillColumns reads the surfaces; ApplyColumns counts the used rows, appends
 * surfaces for new ones, writes each row, then moves the vertices to fit the thicknesses and
 * rebuilds the elements. The columns hold full diameters and gaps, whereas the surfaces hold half
 * diameters and positions. ApplyColumns also changes the columns it is given, so the caller's copy
 * afterwards holds normalised glass names and filled-in diameters.
 */
#include "dialogs/surfaces_table_model.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>

#include "core/codepage.h"
#include "core/numfmt.h"
#include "model/document.h"

namespace dialogs {

namespace {

// Put in place of a zero outer diameter. ApplyRow tests for exactly 0, so a row that already
// carries this value counts as having a diameter.
constexpr double kMissingDiameter = 1e-5;
// Thickness changes below this are rounding of the shown value.
constexpr double kThicknessTolerance = 0.001;

std::string Printf(const char* format, double v)
{
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// An empty text is blank too. The unsigned char parameter matters, since isspace is undefined for
// negative char values.
bool IsBlankText(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

// A mirror shows "Refl" even in index mode; otherwise the number appears in index mode or when no
// glass is named, so 1.5168 gives "1.516800 ".
std::string GlassText(const TSurface& s, int indexMode)
{
    const TGeneralParameters& g = s.General;
    if (g.Reflect)
        return "Refl";
    if (indexMode || g.Glass.empty())
        return Printf("%-9.6f", g.IndexBehind);
    // One byte more than the name, for the terminating null the conversion writes; the resize
    // drops it again.
    std::string windows(g.Glass.size() + 1, '\0');
    core::OemToCharA(g.Glass.c_str(), windows.data());
    windows.resize(g.Glass.size());
    return windows;
}

// A radius text as the user typed it; a text that is no finite number is 0.
double RadiusFromText(const std::string& text)
{
    // Radius 0 stands for a plane here, which FillColumns shows as "Infinite".
    const double r = TextToDouble(text.c_str());
    return std::isfinite(r) ? r : 0;
}

// Blanks removed, in the OEM code page, lower case: the stored glass name.
std::string StoredGlassName(const std::string& text)
{
    std::string packed;
    for (unsigned char c : text)
        if (!std::isspace(c))
            packed += static_cast<char>(c);
    std::string oem(packed.size() + 1, '\0');
    core::CharToOemA(packed.c_str(), oem.data());
    oem.resize(packed.size());
    // Lower case makes the "Refl" that GlassText shows come back as the "refl" ApplyRow looks for.
    std::transform(oem.begin(), oem.end(), oem.begin(), [](unsigned char c) { return std::tolower(c); });
    return oem;
}

// The row's values into surface s; returns 0 when its outer diameter was 0.
int ApplyRow(TSurface& s, int indexMode, SurfaceColumns& columns, int row)
{
    TGeneralParameters& g = s.General;
    const double r = RadiusFromText(columns.radiusTexts[row]);
    columns.radius[row] = r;
    // Only types 0, 1 and 6 follow the radius: 0 makes any of them type 0, and another radius
    // turns 0 into 1 but leaves 1 and 6 alone. A type 6 surface given radius 50 stays 6; other
    // types are kept even with radius 0.
    if (g.Type == 0 || g.Type == 1 || g.Type == 6) {
        if (r == 0)
            g.Type = 0;
        else if (g.Type == 0)
            g.Type = 1;
    }
    s.SetRadius(r);

    std::string& glass = columns.glassTexts[row];
    glass = StoredGlassName(glass);
    // In index mode the column holds numbers, not names, so writing it back would destroy the
    // glass name and the mirror flag.
    if (!indexMode) {
        g.Glass = glass;
        g.Reflect = glass == "refl" ? 1 : 0;
    }

    int complete = 1;
    if (columns.dext[row] == 0) {
        complete = 0;
        columns.dext[row] = kMissingDiameter;
    }
    g.HalfDextY = columns.dext[row] / 2;
    // This replacement lasts only for bound types other than 0 and 1; for those two the X half
    // size is overwritten with the Y one just below.
    if (g.HalfDextX == 0)
        g.HalfDextX = kMissingDiameter;
    if (g.BoundTypeExt == 0 || g.BoundTypeExt == 1)
        g.HalfDextX = g.HalfDextY;

    g.HalfDintY = columns.dint[row] / 2;
    // An inner bound needs both half sizes, so a zero in either one removes it.
    if (g.HalfDintY == 0 || g.HalfDintX == 0)
        g.BoundTypeInt = 0;
    return complete;
}

// The distance from vertex i to vertex i + 1, negative when the next vertex
// lies behind surface i in its frame (the gap after a mirror). Its size is
// the one the thickness propagation compares against, so that applying an
// unchanged table moves nothing also where a vertex is decentred.
double GapLength(const TSystemImage& doc, int i)
{
    const DPOINT3 relative = doc.GetSurfacePosition(i + 1, i, 0);
    const double length = std::sqrt(Dot(relative, relative));
    // A next vertex at (-3, 4, 0) in the frame of surface i gives -5.
    return relative.x < 0 ? -length : length;
}

}  // namespace

void SurfaceColumns::Reset(int rows)
{
    titles.assign(rows, "");
    radius.assign(rows, 0);
    radiusTexts.assign(rows, "");
    glassTexts.assign(rows, "");
    thickness.assign(rows, 0);
    dext.assign(rows, 0);
    dint.assign(rows, 0);
    codes.assign(rows, "");
    for (int i = 0; i < rows; ++i)
        ClearRow(i);
}

void SurfaceColumns::ClearRow(int row)
{
    titles[row] = std::to_string(row + 1);
    radius[row] = thickness[row] = dext[row] = dint[row] = 0;
    radiusTexts[row].clear();
    glassTexts[row].clear();
    codes[row].clear();
}

// The letters come in the order of the tests, so a grating of type 6 with both displacement bits
// set reads "GATD".
std::string PropertyCodes(const TSystemImage& doc, int i)
{
    const TSurface& s = *doc.Surfaces.data[i];
    const int displaced = doc.GetDisplacementFlags(i, doc.Info.Coord);
    std::string codes;
    if (s.HOE)
        codes += 'B';
    if (s.Grating)
        codes += 'G';
    if (s.Hologram)
        codes += 'H';
    if (s.General.Type != 0 && s.General.Type != 1)
        codes += 'A';
    if (s.RasterZones.rows * s.RasterZones.cols > 0)
        codes += 'M';
    if (displaced & 2)
        codes += 'T';
    if (displaced & 1)
        codes += 'D';
    return codes;
}

void FillColumns(const TSystemImage& doc, int indexMode, SurfaceColumns& columns)
{
    const int n = doc.SurfaceCount();
    // Longer arrays are kept as they are, which is why the rows past the last surface are cleared
    // at the end; otherwise UsedRowCount would still count a removed surface.
    if (columns.Rows() < n)
        columns.Reset(std::max(n, kMinimumSurfaceRows));
    for (int i = 0; i < n; ++i) {
        const TSurface& s = *doc.Surfaces.data[i];
        columns.titles[i] = std::to_string(i + 1);
        columns.radius[i] = s.General.R;
        columns.radiusTexts[i] = s.General.R == 0 ? "Infinite" : Printf("%15.4f", s.General.R);
        columns.glassTexts[i] = GlassText(s, indexMode);
        columns.thickness[i] = i + 1 < n ? GapLength(doc, i) : 0;
        const double dext = 2 * s.General.HalfDextY;
        columns.dext[i] = dext > 0 ? dext : kMissingDiameter;
        columns.dint[i] = 2 * s.General.HalfDintY;
        columns.codes[i] = PropertyCodes(doc, i);
    }
    // The stop's title gets its prefix after the loop has rebuilt the plain number, so prefixes do
    // not pile up: index 2 reads "Ap 3", or "As 3" with automatic pupil setting.
    const int stop = doc.Info.StopSurface;
    if (stop >= 0 && stop < n)
        columns.titles[stop] = (doc.Info.AutoSetPupilParameters == 1 ? "As " : "Ap ") + columns.titles[stop];
    for (int i = n; i < columns.Rows(); ++i)
        columns.ClearRow(i);
}

bool IsCellReadOnly(const TSystemImage& doc, int indexMode, int row, int column)
{
    if (indexMode && column == kGlassColumn)
        return true;
    if (doc.CurrentConfiguration == 0)
        return false;
    if (column != kThicknessColumn)
        return true;
    // The gap in front of an element belongs to the row before its first surface: a first surface
    // with index 3 frees row 2. An element starting at index 0 has no such row.
    for (int e = 0; e < doc.ElementCount(); ++e) {
        const int first = doc.IndexOfSurface(doc.Elements.data[e].First());
        if (first >= 1 && first - 1 == row)
            return false;
    }
    return true;
}

// Counting stops at the first empty row, so filled rows below it are ignored. A thickness or inner
// diameter alone does not make a row used.
int UsedRowCount(const SurfaceColumns& columns)
{
    for (int i = 0; i < columns.Rows(); ++i)
        if (IsBlankText(columns.glassTexts[i]) && IsBlankText(columns.radiusTexts[i]) && columns.dext[i] == 0)
            return i;
    return columns.Rows();
}

// The caller receives ownership; until the release the unique_ptr frees the surface if a step
// throws.
TSurface* NewTableSurface(double x, double y, const char* glass, double dext)
{
    auto s = std::make_unique<TEditSurface>(glass);
    s->EditData = std::make_unique<TEditSurfaceData>();
    s->SetRadius(0);
    s->General.Type = 0;
    s->SetPosition(x, y, 0);
    s->General.HalfDextX = s->General.HalfDextY = dext / 2;
    return s.release();
}

void PropagateThicknesses(TSystemImage& doc, const std::vector<double>& thickness, int n, int oldCount)
{
    // The direction comes from the number of mirrors passed, not from the sign of the entry:
    // behind one mirror both 20 and -20 place an appended vertex at x = -20.
    double sign = 1;
    for (int j = 0; j + 1 < n; ++j) {
        if (doc.Surfaces.data[j]->General.Reflect)
            sign = -sign;
        const double t = std::fabs(thickness[j]);
        // With oldCount 3 and n 5, gaps 0 and 1 are adjusted and gaps 2 and 3 place the appended
        // surfaces.
        if (j >= oldCount - 1) {
            doc.SetSurfacePosition(j + 1, j, DPOINT3{sign * t, 0, 0}, 0);
            continue;
        }
        const DPOINT3 delta = doc.GetSurfacePosition(j + 1, 0, 1) - doc.GetSurfacePosition(j, 0, 1);
        const double d = std::sqrt(Dot(delta, delta));
        // Coinciding vertices define no line, so the surface's own x axis, rotated, gives the
        // direction.
        const DPOINT3 u = d > 0 ? delta / d : doc.Surfaces.data[j]->Rotate(DPOINT3{1, 0, 0}, 1);
        // A gap of 10 set to 12 moves all surfaces from j + 1 on by 2, which leaves the gaps
        // behind it unchanged.
        const double change = t - d;
        if (std::fabs(change) >= kThicknessTolerance)
            doc.ShiftSurfaces(j + 1, n - 1, change * u, 1);
    }
}

int ApplyColumns(TSystemImage& doc, int indexMode, SurfaceColumns& columns, int showMessages)
{
    const int n = UsedRowCount(columns);
    // Taken before surfaces are appended, since PropagateThicknesses needs it to tell new gaps
    // from existing ones.
    const int oldCount = doc.SurfaceCount();
    while (doc.SurfaceCount() < n)
        doc.AddSurface(NewTableSurface(0, 0, "1.", 0));
    int complete = 1;
    // The &= evaluates ApplyRow for every row, also after one has returned 0. The rows must
    // precede the thicknesses, because the mirror flags set here decide the direction of the gaps.
    for (int i = 0; i < n; ++i)
        complete &= ApplyRow(*doc.Surfaces.data[i], indexMode, columns, i);
    PropagateThicknesses(doc, columns.thickness, n, oldCount);
    SystemModified = 1;
    doc.TOpticalSystem::Prepare(0, 1, showMessages);
    doc.BuildElements(1);
    return complete;
}

}  // namespace dialogs
