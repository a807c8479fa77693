/*
 * Turns PSF planes into MTF planes and reads report tables and graph curves out of a summed result
 * matrix. MtfFromPlanes rewrites the plane files in place, so for an MTF result it has to run
 * before the planes are summed. The report and the graph start from the same data:
 * ConcentrationCurve for a PSF, the two lines through the matrix centre for an MTF. The report
 * resamples them at the caller's step through ConcentrationAt or MtfSectionAt, while the graph
 * plots the nodes themselves.
 */
#include "analysis/psfwin_compute.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/fft.h"
#include "core/winutil.h"
#include "editor/dialog_utilities.h"
#include "platform/system/safefile.h"
#include "psf/energy.h"
#include "synthesis/testobject.h"

namespace {

constexpr int Cells = 5;      // value columns of a report line
constexpr int CellWidth = 10;

float R(const Mem<float>& m, int i, int j) { return m.data[std::size_t(i) + std::size_t(j) * std::size_t(m.rows)]; }

// n & (n - 1) clears the lowest set bit: 8 & 7 is 0, but 6 & 5 is 4. Zero would pass that test,
// hence n > 0.
bool PowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// The first column's width: 10 for the concentration report, 12 for the MTF.
int FirstWidth(const TSectionsInput& in) { return in.Psf ? 10 : 12; }

// A title centred on a blank template line. The text's line break ends the
// line and the template's remaining blanks follow as a line of their own; a
// text longer than the template widens the line instead of running past it.
void WriteTitle(std::FILE* stream, int F, const std::string& text)
{
    std::string line = TextFillLine(F, CellWidth, Cells, ' ', ' ');
    const std::size_t start = std::size_t(TextCenterStart(int(text.size()), 0, int(line.size())));
    if (start + text.size() > line.size())
        line.resize(start + text.size(), ' ');
    line.replace(start, text.size(), text);
    std::fputs(line.c_str(), stream);
}

// One table row: the label in the first column and values[m] in cell m
// where present[m].
void WriteRow(std::FILE* stream, int F, const char* label, const double* values, const bool* present, int count)
{
    std::string line = TextFillLine(F, CellWidth, Cells, ' ', '|');
    TextCenter(line, label, 1, F);
    int start = F + 1;
    // Cells are CellWidth + 1 apart, which leaves one separator column between them: with F = 10
    // they cover columns 11 to 20, 22 to 31 and so on. The start moves on for an absent value too,
    // so its cell stays blank and later values keep their columns.
    for (int m = 0; m < count; ++m, start += CellWidth + 1) {
        if (!present[m])
            continue;
        char text[64];
        std::snprintf(text, sizeof text, "%8.3g", values[m]);
        TextCenter(line, text, start, start + CellWidth - 1);
    }
    std::fputs(line.c_str(), stream);
}

// One indexed value set of a report: which rows it fills and with what.
struct TRowSet {
    std::vector<const char*> labels;
    // values[row][index], present[index]
    std::vector<std::vector<double>> values;
    std::vector<bool> present;
};

// Samples the curve at square sides s = i * step. With p = 1, L = 4 and step 2, n is int(5.5) = 5
// and the sides are 0, 2, 4, 6 and 8. Side 0 gives t = -0.5, which truncates to 0, so it counts as
// present and prints 0 %.
TRowSet ConcentrationRows(const TSectionsInput& in, double step)
{
    TRowSet set{{"Size", "E, %"}, {{}, {}}, {}};
    const double p = in.Pixel;
    const std::vector<double> E = ConcentrationCurve(*in.Result);
    const int L = int(E.size());
    const int n = int((2.0 * L + 1) * p / step + 1);
    for (int i = 0; i < n; ++i) {
        const double s = i * step, t = (s - p) / (2 * p);
        const int v = int(t);
        // The unsigned comparison rejects a negative v together with v >= L. With an empty curve
        // nothing is present and the cells stay blank.
        set.present.push_back(unsigned(v) < unsigned(L));
        set.values[0].push_back(s);
        set.values[1].push_back(100 * ConcentrationAt(E, L, t));
    }
    return set;
}

TRowSet SectionRows(const TSectionsInput& in, double step)
{
    TRowSet set{{"Frequence", "Meridional", "Sagittal"}, {{}, {}, {}}, {}};
    const int c = in.N / 2;
    const double df = 1 / (in.N * in.Pixel);
    // c * df is 1 / (2p), the end of the frequency range, and is itself left out. N = 8 and p =
    // 0.5 give df = 0.25, so the default step yields 0, 0.25, 0.5 and 0.75.
    const int n = int(c * df / step);
    for (int i = 0; i < n; ++i) {
        const double f = i * step, x = f / df;
        // MtfSectionAt needs int(x) < c, or c + o would pass the last matrix index N - 1.
        set.present.push_back(int(x) < c);
        const TMtfSection section = set.present.back() ? MtfSectionAt(*in.Result, c, x) : TMtfSection{};
        set.values[0].push_back(f);
        set.values[1].push_back(section.Meridional);
        set.values[2].push_back(section.Sagittal);
    }
    return set;
}

// Blocks of five indices: a rule, then each row followed by a rule.
void WriteBlocks(std::FILE* stream, int F, const TRowSet& set)
{
    const std::string rule = TextFillLine(F, CellWidth, Cells, '=', '+');
    const int n = int(set.present.size());
    for (int first = 0; first < n; first += Cells) {
        const int count = std::min(Cells, n - first);
        // vector<bool> packs its bits and offers no bool pointer, so the block's flags are copied
        // into a plain array for WriteRow.
        bool present[Cells];
        for (int m = 0; m < count; ++m)
            present[m] = set.present[std::size_t(first + m)];
        std::fputs(rule.c_str(), stream);
        for (std::size_t row = 0; row < set.labels.size(); ++row) {
            WriteRow(stream, F, set.labels[row], set.values[row].data() + first, present, count);
            std::fputs(rule.c_str(), stream);
        }
    }
}

}  // namespace

int MtfFromPsf(Mem<float>& m, int N)
{
    if (m.rows != N || m.cols != N || !PowerOfTwo(N))
        return 0;
    Mem<float> im(N, N);
    if (!FFT2D(N, N, m.data, im.data, 0))
        return 0;
    const std::size_t count = std::size_t(N) * std::size_t(N);
    for (std::size_t k = 0; k < count; ++k)
        m.data[k] = std::sqrt(m.data[k] * m.data[k] + im.data[k] * im.data[k]);
    // A PSF without light has no zero-frequency value to scale by.
    const float zero = m.data[0] != 0 ? m.data[0] : 1.0f;
    // The divisor is a copy taken while the zero frequency is still at data[0]; dividing through
    // the array element, or after the shift, would scale by the wrong value.
    for (std::size_t k = 0; k < count; ++k)
        m.data[k] /= zero;
    FFTShift2D(N, N, m.data);
    return 1;
}

// Stops at the first failure, when the planes before it already hold their MTF. A second call on
// the same planes would transform the MTF again.
int MtfFromPlanes(Mem<TFileData>& planes, int N)
{
    Mem<float> m;
    for (int k = 0; k < planes.rows * planes.cols; ++k) {
        TFileData& plane = planes.data[k];
        if (!plane.ReadMatrix(m) || !MtfFromPsf(m, N) || !plane.WriteMatrix(m))
            return 0;
    }
    return 1;
}

Mem<float> SumOverWavelengths(Mem<TFileData>& planes) { return IntegrateOverWavelength(planes); }

// Only the files go: page is const and keeps its file names.
void DeletePlaneFiles(const TTestObject& page)
{
    for (const Mem<TFileData>* list : {&page.Planes, &page.Spectra})
        for (int k = 0; k < list->rows * list->cols; ++k)
            if (!list->data[k].FileName.empty())
                DeleteFileIfExists(list->data[k].FileName);
}

std::vector<double> ConcentrationCurve(const Mem<float>& psf)
{
    DPOINT3 peak;
    Mem<float> table;
    Mem<DPOINT3> curve;
    BuildCumulativePSF(peak, psf, table);
    ComputeEnergyConcentration(table, peak, curve);
    std::vector<double> E;
    for (int k = 0; k < curve.rows * curve.cols; ++k)
        E.push_back(curve.data[k].z);
    return E;
}

// With E = {0.4, 0.7, 0.9}, t = 1.5 gives 0.7 + 0.2 * 0.5 = 0.8, and t = 2.5 or more gives 0.9.
// The test for t < 0 must precede the truncation, since -0.5 would become entry 0 and extrapolate
// below it.
double ConcentrationAt(const std::vector<double>& E, int L, double t)
{
    if (t < 0 || L <= 0)
        return 0;
    const int v = int(t);
    if (v >= L)
        return E[std::size_t(L - 1)];
    const double next = v + 1 < L ? E[std::size_t(v + 1)] : E[std::size_t(v)];
    return E[std::size_t(v)] + (next - E[std::size_t(v)]) * (t - v);
}

TMtfSection MtfSectionAt(const Mem<float>& m, int c, double x)
{
    const int o = int(x);
    // At o = c - 1 the next node would be index N, outside the matrix, so the last value is held.
    // For N = 8, x = 3.6 reads only index 7.
    const bool last = o + 1 >= c;
    const double am = R(m, c + o, c), bm = last ? am : R(m, c + o + 1, c);
    const double as = R(m, c, c + o), bs = last ? as : R(m, c, c + o + 1);
    return {am + (bm - am) * (x - o), as + (bs - as) * (x - o)};
}

// The MTF default lands on the matrix nodes. The PSF default falls midway between curve nodes,
// which lie at odd multiples of p: side 4p gives t = 1.5.
double DefaultSectionStep(const TSectionsInput& in) { return in.Psf ? 2 * in.Pixel : 1 / (in.N * in.Pixel); }

void WriteSectionsReport(std::FILE* stream, const TSectionsInput& in)
{
    const int F = FirstWidth(in);
    const double step = in.Step == 0 ? DefaultSectionStep(in) : in.Step;
    WriteTitle(stream, F, "System: " + in.SystemName + "\n");
    WriteTitle(stream, F, in.Psf ? "Energy concentration in square\n" : "MTF sections\n");
    // A negative step gives no rows.
    if (step > 0 && in.Result)
        WriteBlocks(stream, F, in.Psf ? ConcentrationRows(in, step) : SectionRows(in, step));
}

TSectionsGraph SectionsGraph(const TSectionsInput& in)
{
    TSectionsGraph graph;
    const double p = in.Pixel;
    if (in.Psf) {
        const std::vector<double> E = ConcentrationCurve(*in.Result);
        const int L = int(E.size());
        // The last point lies at (2L - 1)p, so the axis runs 3p beyond it. An empty curve still
        // gets an axis of 2p, but no curve.
        graph.XMax = (2.0 * L + 2) * p;
        if (L == 0)
            return graph;
        TCurve curve{{0}, {0}};
        for (int k = 0; k < L; ++k) {
            curve.x.push_back((2 * k + 1) * p);
            // Stays a fraction to suit YMax = 1.05; the report's rows use percent.
            curve.y.push_back(E[std::size_t(k)]);
        }
        graph.Curves.push_back(curve);
        return graph;
    }
    const int c = in.N / 2;
    const double df = 1 / (in.N * p);
    graph.XMax = in.N * df / 2;
    TCurve meridional{{0}, {1}}, sagittal{{0}, {1}};
    for (int i = 0; i <= c - 2; ++i) {
        meridional.x.push_back(i * df);
        meridional.y.push_back(R(*in.Result, c + i, c));
        sagittal.x.push_back(i * df);
        sagittal.y.push_back(R(*in.Result, c, c + i));
    }
    graph.Curves = {meridional, sagittal};
    return graph;
}

bool WriteSectionsReportFile(const std::string& path, const TSectionsInput& in)
{
    char* bytes = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&bytes, &size);
    if (!stream)
        return false;
    WriteSectionsReport(stream, in);
    bool ok = !std::ferror(stream);
    // The buffer and its size are final only after fclose, so closing comes first in the chain,
    // and it happens even after a write error. ReplaceFile runs only if both went well, otherwise
    // the old file is not touched. The string_view borrows the buffer, so it is freed last.
    ok = std::fclose(stream) == 0 && ok && plat::ReplaceFile(path, std::string_view(bytes, size));
    std::free(bytes);
    return ok;
}
