// The text report against golden files built by hand from the table rules.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "analysis/aberr_report.h"
#include "analysis/fixture.h"

using namespace analysistest;

namespace {

// Binary mode keeps the line ends as stored, so the comparison with the report is byte for byte.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Fills every curve with three points through Index, which turns curve and point into one array
// position. The values mix zeros, signs, exponents and large numbers so that the cells are filled
// to different widths.
AberrationCurves ThreePoints(int curves, std::vector<double> abscissa)
{
    const double mer[3][3] = {{0.0125707, 0, -0.0125707}, {-1.23e-05, 0, 1.23e-05}, {0.5, 0, -0.5}};
    const double sag[3][3] = {{0.0125707, 0, -0.0125707}, {2.5e-3, 0, -2.5e-3}, {123.456, 0, -123.456}};
    AberrationCurves c;
    c.Reset(curves, 3);
    const int first = curves == 1 ? 1 : 0;  // one curve: the second row of values
    for (int j = 0; j < curves; ++j)
        for (int k = 0; k < 3; ++k) {
            c.Abscissa[std::size_t(c.Index(j, k))] = abscissa[std::size_t(k)];
            c.Meridional[std::size_t(c.Index(j, k))] = mer[first + j][k];
            c.Sagittal[std::size_t(c.Index(j, k))] = sag[first + j][k];
        }
    return c;
}

// The beam and lambda numbers are positions in the entry lists given to the report, where 0 is the
// "All" entry and 2 is the second real value.
struct ReportCase {
    const char* golden;
    int view, beam, lambda, turned;
    const char* name;
};

TEST(AnalysisReport, GoldenFiles)
{
    const ReportCase cases[] = {
        {"transverse-three-lines.txt", CmViewTransverse, 2, 0, 0, "singlet-fields.os"},
        {"one-beam-one-line.txt", CmViewTransverse, 2, 2, 0, "/some/folder/singlet-fields.os"},
        {"distortion-all-lines.txt", CmViewDistortion, 0, 0, 0, "singlet-fields.os"},
        {"distortion-one-line.txt", CmViewDistortion, 0, 2, 0, "singlet-fields.os"},
        {"wave-turned.txt", CmViewWave, 2, 2, 1, "singlet-fields.os"},
        // A name longer than the table is wide stays whole; the table keeps its width.
        {"long-name.txt", CmViewTransverse, 2, 2, 0, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.os"},
    };
    for (const ReportCase& c : cases) {
        const bool distortion = c.view == CmViewDistortion;
        // "All" wavelengths needs three curves, one for each wavelength entry, and a single choice
        // needs one. Distortion runs over -20 to 20 where the other views run over -10 to 10.
        const AberrationCurves curves =
            ThreePoints(c.lambda == 0 ? 3 : 1, distortion ? std::vector<double>{-20, 0, 20} : std::vector<double>{-10, 0, 10});
        AberrationReportInput in;
        in.View = c.view;
        in.BeamEntries = {"All beams", "0", "5", "10"};
        in.BeamSelection = c.beam;
        in.LambdaEntries = {"All", "0.48", "0.55", "0.65"};
        in.LambdaSelection = c.lambda;
        in.Name = c.name;
        in.TurnSystem = c.turned;
        in.ImageFinite = 1;
        // The input keeps only a pointer, so curves must live until the report is written.
        in.Curves = &curves;
        std::ostringstream out;
        WriteAberrationReport(out, in);
        EXPECT_EQ(out.str(), ReadAll(Golden(c.golden))) << c.golden;
    }
}

TEST(AnalysisReport, CellPlacement)
{
    AberrationCurves curves;
    // Only point 0 gets values below. Point 1 stays as Reset left it and serves as the dropped
    // point.
    curves.Reset(1, 2);
    curves.Meridional[0] = -1.23e-05;  // nine characters
    curves.Sagittal[0] = 0.0125;
    AberrationReportInput in;
    in.BeamEntries = {"All beams", "0"};
    in.BeamSelection = 1;
    in.LambdaEntries = {"All", "0.55"};
    in.LambdaSelection = 1;
    in.Curves = &curves;
    const std::vector<std::string> table = AberrationReportTable(in);
    ASSERT_EQ(table.size(), 2u + 6u);
    const std::string& row = table[5];
    // Cell 0 spans a = 10 .. a + 9: the value from a + 1, one blank before the bar.
    EXPECT_EQ(row.substr(11, 9), "-1.23e-05");
    EXPECT_EQ(row.substr(20, 2), " |");
    // The next cell is built alike: 0.0125 has six characters, so three blanks fill it to nine
    // before the blank and the bar.
    EXPECT_EQ(row.substr(22, 11), "   0.0125 |");
    // A point the computation dropped is a row of zeros.
    EXPECT_EQ(table[6], "|        0|        0 |        0 |\n");
}

}  // namespace
