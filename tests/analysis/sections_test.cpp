/*
 * Checks the text report and the graph made from a computed plane, both for MTF sections and for
 * the concentration of light in a PSF. Small planes with known values go into a TSectionsInput,
 * whose Psf flag chooses between the two kinds. The report is written to a temporary file, read
 * back and cut into rows and cells, so that tests can check single numbers and columns; other
 * tests compare the whole text with golden files. The interpolation beneath both outputs is also
 * tested by itself. The input only points to its plane, so the plane must outlive it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/planes.h"
#include "analysis/psfwin_compute.h"
#include "psf/fixture.h"

using namespace analysistest;

namespace {

// The writer needs a C stream, so the text takes a detour through a temporary file. The rewind is
// required between writing and reading, and it also brings reading back to the first character.
std::string Report(const TSectionsInput& in)
{
    std::FILE* f = std::tmpfile();
    WriteSectionsReport(f, in);
    std::rewind(f);
    std::string text;
    // The character is held in an int so that EOF stays distinct from every byte.
    for (int ch; (ch = std::fgetc(f)) != EOF;)
        text += char(ch);
    std::fclose(f);
    return text;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The lines that begin with the label, in order.
std::vector<std::string> RowsOf(const std::string& text, const std::string& label)
{
    std::vector<std::string> rows;
    // The label must begin before column 14, inside the label column. The same word further right,
    // or in a line that does not open with a bar, is not counted as a row.
    for (const std::string& line : Lines(text))
        if (line.size() > 1 && line[0] == '|' && line.find(label) != std::string::npos &&
            line.find(label) < 14)
            rows.push_back(line);
    return rows;
}

// The numbers of a row line, cell by cell ("" for a blank cell).
std::vector<std::string> CellsOf(const std::string& row, int F)
{
    std::vector<std::string> cells;
    // F is the width of the label column. With a bar on either side of it the first cell starts at
    // F + 2, and each cell takes ten characters and a bar. Five cells at F = 12 make 14 + 55 = 69
    // characters, and at F = 10 they make 67.
    for (std::size_t start = std::size_t(F) + 2; start + 10 <= row.size(); start += 11) {
        std::string cell = row.substr(start, 10);
        const auto a = cell.find_first_not_of(' ');
        cells.push_back(a == std::string::npos ? "" : cell.substr(a, cell.find_last_not_of(' ') - a + 1));
    }
    return cells;
}

TSectionsInput Mtf(const Mem<float>& R, int N, double pixel, double step = 0)
{
    TSectionsInput in;
    in.Psf = 0;
    in.SystemName = "parab-f10.os";
    in.N = N;
    in.Pixel = pixel;
    in.Step = step;
    in.Result = &R;
    return in;
}

// Differs from Mtf only in the flag, so both kinds of report get the same name, pixel and step.
TSectionsInput Psf(const Mem<float>& R, int N, double pixel, double step = 0)
{
    TSectionsInput in = Mtf(R, N, pixel, step);
    in.Psf = 1;
    return in;
}

std::string Golden(const std::string& name)
{
    // The golden folder is found beside this source file, so the working directory does not
    // matter.
    std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "golden" / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(SectionsReport, MtfBlocksAndLabels)
{
    Mem<float> R(64, 64);
    R.Fill(0.5f);
    At(R, 32, 32) = 1;
    // df = 1 / (N p) = 1.5625e-5, so that values fill 8 characters.
    const std::string text = Report(Mtf(R, 64, 1000));
    const std::vector<std::string> freq = RowsOf(text, "Frequence");
    // The 32 frequencies from i = 0 to 31 go five to a block, which takes seven blocks. The last
    // holds only i = 30 and 31: 30 * 1.5625e-5 = 0.000469 and 31 * 1.5625e-5 = 0.000484, then
    // three blank cells.
    ASSERT_EQ(freq.size(), 7u);
    EXPECT_EQ(CellsOf(freq[6], 12), (std::vector<std::string>{"0.000469", "0.000484", "", "", ""}));
    EXPECT_EQ(CellsOf(freq[0], 12)[0], "0");
    EXPECT_EQ(CellsOf(RowsOf(text, "Meridional")[0], 12)[0], "1");
    EXPECT_EQ(CellsOf(RowsOf(text, "Sagittal")[0], 12)[0], "1");
    // Labels start at 3, 3 and 4; a line holds 69 characters.
    EXPECT_EQ(freq[0].find("Frequence"), 3u);
    EXPECT_EQ(RowsOf(text, "Meridional")[0].find("Meridional"), 3u);
    EXPECT_EQ(RowsOf(text, "Sagittal")[0].find("Sagittal"), 4u);
    EXPECT_EQ(freq[0].size(), 69u);
    // An 8-character value stands one blank inside each side of its cell.
    EXPECT_EQ(freq[0].substr(25, 10), " 1.56e-05 ");
}

TEST(SectionsReport, ConcentrationTableAndSteps)
{
    const Mem<float> R = UniformSquare(16, 4);
    const double p = 0.002;
    // No step is given, so sizes advance by two pixels, 2 * 0.002 = 0.004.
    const std::string text = Report(Psf(R, 16, p));
    const std::vector<std::string> size = RowsOf(text, "Size"), e = RowsOf(text, "E, %");
    ASSERT_FALSE(size.empty());
    EXPECT_EQ(size[0].find("Size"), 5u);
    EXPECT_EQ(e[0].find("E, %"), 5u);
    EXPECT_EQ(size[0].size(), 67u);
    EXPECT_EQ(CellsOf(size[0], 10), (std::vector<std::string>{"0", "0.004", "0.008", "0.012", "0.016"}));
    EXPECT_EQ(CellsOf(e[0], 10)[0], "0");
    // (2L + 1) p / 2p + 1 = 9 sizes in two blocks.
    ASSERT_EQ(size.size(), 2u);
    EXPECT_EQ(CellsOf(size[1], 10), (std::vector<std::string>{"0.02", "0.024", "0.028", "0.032", ""}));

    // A step of 0 is the default; a negative step writes no block.
    EXPECT_EQ(Report(Psf(R, 16, p, 0)), text);
    EXPECT_TRUE(RowsOf(Report(Psf(R, 16, p, -p)), "Size").empty());
    EXPECT_TRUE(RowsOf(Report(Mtf(R, 16, p, -1)), "Frequence").empty());
}

TEST(SectionsReport, InterpolatedValues)
{
    const Mem<float> R = SectionPlane();
    // Offset 2.5 lies halfway between nodes 2 and 3. The meridional values there are 0.75 and
    // 0.625, which gives 0.6875; the sagittal section falls twice as fast and gives 0.375.
    const TMtfSection at = MtfSectionAt(R, 8, 2.5);
    EXPECT_NEAR(at.Meridional, 1 - 2.5 / 8, 1e-6);
    EXPECT_NEAR(at.Sagittal, 1 - 2.5 / 4, 1e-6);
    // Past the last node the last value stays.
    EXPECT_NEAR(MtfSectionAt(R, 8, 7.5).Meridional, 1 - 7 / 8.0, 1e-6);

    const std::vector<double> E = {0.2, 0.5, 0.9};
    // A position before the first entry gives 0. Inside, the value is linear between neighbours:
    // 0.5 gives (0.2 + 0.5) / 2 = 0.35, and 1.25 gives 0.5 + 0.25 * 0.4 = 0.6. Past the last entry
    // it stays 0.9.
    EXPECT_EQ(ConcentrationAt(E, 3, -0.5), 0);
    EXPECT_NEAR(ConcentrationAt(E, 3, 0.5), 0.35, 1e-12);
    EXPECT_NEAR(ConcentrationAt(E, 3, 1.25), 0.6, 1e-12);
    EXPECT_NEAR(ConcentrationAt(E, 3, 2.5), 0.9, 1e-12);

    // The delta's light is all in the first square.
    const std::vector<double> delta = ConcentrationCurve(Delta(16));
    // A plane of 16 gives 16 / 2 = 8 squares, and the curve holds shares from 0 to 1, not percent.
    ASSERT_EQ(delta.size(), 8u);
    EXPECT_EQ(delta[0], 1.0);
}

TEST(SectionsReport, GoldenFiles)
{
    const Mem<float> mtf = SectionPlane(), psf = Gaussian(16, 1.2, 2.0);
    struct Case {
        const char* name;
        TSectionsInput in;
    } cases[] = {
        {"section-mtf-default.txt", Mtf(mtf, 16, 0.005)},
        {"section-mtf-step.txt", Mtf(mtf, 16, 0.005, 3.75)},
        {"section-psf-default.txt", Psf(psf, 16, 0.002)},
        {"section-psf-step.txt", Psf(psf, 16, 0.002, 0.003)},
    };
    // The whole text is printed on a mismatch, since one shifted column is hard to find from the
    // file name alone.
    for (const Case& c : cases) {
        const std::string text = Report(c.in);
        EXPECT_EQ(text, Golden(c.name)) << c.name << "\n" << text;
    }
}

TEST(SectionsReport, LongNameWidensTheTitle)
{
    const std::string name(56, 'n');
    Mem<float> R = SectionPlane();
    TSectionsInput in = Mtf(R, 16, 0.005);
    in.SystemName = name + ".os";
    const std::vector<std::string> lines = Lines(Report(in));
    // The name is longer than usual, 56 + 3 = 59 characters, and must still end the title line
    // uncut.
    EXPECT_EQ(lines[0].substr(lines[0].find("System: ")), "System: " + name + ".os");
    EXPECT_EQ(name.size() + 3, 59u);
}

TEST(SectionsGraph, WindowsAndCurves)
{
    const Mem<float> R = SectionPlane();
    const TSectionsGraph mtf = SectionsGraph(Mtf(R, 16, 0.005));
    // The frequency step is 1 / (16 * 0.005) = 12.5, so the axis ends at 16 * 12.5 / 2 = 100.
    EXPECT_DOUBLE_EQ(mtf.XMax, 16 * (1 / (16 * 0.005)) / 2);
    EXPECT_DOUBLE_EQ(mtf.YMax, 1.05);
    ASSERT_EQ(mtf.Curves.size(), 2u);
    EXPECT_EQ(mtf.Curves[0].x.front(), 0);
    EXPECT_EQ(mtf.Curves[0].y.front(), 1);
    EXPECT_EQ(mtf.Curves[0].x.size(), 8u);  // (0, 1) and i = 0 .. c - 2
    EXPECT_NEAR(mtf.Curves[0].y.back(), 1 - 6 / 8.0, 1e-6);
    // The last point is i = 6, where this plane gives 1 - 1.5 = -0.5. Negative values reach the
    // curve unclipped.
    EXPECT_NEAR(mtf.Curves[1].y.back(), 1 - 6 / 4.0, 1e-6);

    const Mem<float> psf = Gaussian(16, 1.5, 1.5);
    const TSectionsGraph e = SectionsGraph(Psf(psf, 16, 0.002));
    // For N = 16 the axis ends at 18 pixels, 0.036. The curve starts at (0, 0), and its next point
    // is a square one pixel wide.
    EXPECT_DOUBLE_EQ(e.XMax, (2 * 8 + 2) * 0.002);
    ASSERT_EQ(e.Curves.size(), 1u);
    EXPECT_EQ(e.Curves[0].x.front(), 0);
    EXPECT_EQ(e.Curves[0].y.front(), 0);
    EXPECT_DOUBLE_EQ(e.Curves[0].x[1], 0.002);

    psftest::BoxRecorder boxes;
    // Concentration is a share of the total light, so a plane without light has no curve to draw.
    const Mem<float> dark(16, 16);
    EXPECT_TRUE(SectionsGraph(Psf(dark, 16, 0.002)).Curves.empty());
}
