/*
 * Checks the text of the system report character by character, column widths included. Singlet
 * builds a two-surface lens, Report writes it to a temporary file and reads the bytes back, and
 * the tests compare these with the expected tables. One test compares the whole file; the others
 * change types, reflection or tilt and look only for the lines that this affects. The expected
 * tables hold the numbers that Singlet sets, so the two must be changed together.
 */
#include <gtest/gtest.h>

#include <string>

#include "dialogs/print_system.h"
#include "model/document.h"
#include "model/glassfixture.h"
#include "model/surface.h"

namespace {

// A singlet of N-BK7: a conic front and a polynomial back of seven
// coefficients; a tilt of the back surface about z in degrees.
void Singlet(TSystemImage& system, int coefficients, double tiltDegrees = 0)
{
    TSurface* front = system.AddSurface(new TSurface(0, 0, 0));
    front->SetRadius(50);
    front->General.Type = 2;
    front->General.Ex = -1;
    front->General.Glass = "N-BK7_schott";
    // The report prints full diameters: a half size of 10 shows as 20.000, and the inner 1.5 of
    // the back surface as 3.000.
    front->General.HalfDextX = front->General.HalfDextY = 10;
    // The x of 5 is also the front's thickness in the report; the last surface has none after it
    // and prints 0.000.
    TSurface* back = system.AddSurface(new TSurface(5, 0, 0));
    back->SetRadius(-50);
    back->General.Type = 3;
    back->General.HalfDextX = back->General.HalfDextY = 10;
    back->General.HalfDintY = 1.5;
    back->AsCoef = Mem<double>(coefficients, 1);
    // Counting up from 1 makes each coefficient's place in the rows recognizable.
    for (int k = 0; k < coefficients; ++k)
        back->AsCoef.data[k] = k + 1;
    if (tiltDegrees != 0)
        back->SetAngles(0, 0, tiltDegrees * M_PI / 180);
}

// The A in the last column marks an aspheric surface. A surface without a glass name shows the
// index 1.000000 instead.
const char* const Surfaces =
    "                          Surfaces common parameters\n"
    "+=============================================================================+\n"
    "| #  |   Radius   |      Glass       | Thickness |   Dext   |   Dint   | More |\n"
    "+=============================================================================+\n"
    "|  1 |     50.000 |     N-BK7_schott |     5.000 |   20.000 |    0.000 |    A |\n"
    "|  2 |    -50.000 |         1.000000 |     0.000 |   20.000 |    3.000 |    A |\n"
    "+=============================================================================+\n"
    "\n";
// Stops after the front's row, R 50 and Ex -1, without a closing border, because the back's rows
// depend on the number of coefficients and each test adds its own.
const char* const AsphericHead =
    "                          Aspherical coefficients\n"
    "+=============================================================================+\n"
    "| # |    Type     |                     Coefficients                          |\n"
    "+=============================================================================+\n"
    "| 1 |   2nd power |        50 |        -1 |           |           |           |\n";
const char* const Positions =
    "                          Positions & Inclinations\n"
    " +===========================================================================+\n"
    " |   |           Position (mm)                 |       Inclination (deg)     |\n"
    " | # +=======================================================================+\n"
    " |   |     x       |     y       |     z       |      Ay      |      Az      |\n"
    " +===========================================================================+\n"
    " | 1 |           0 |           0 |           0 |            0 |            0 |\n"
    " | 2 |           5 |           0 |           0 |            0 |            0 |\n"
    " +===========================================================================+\n";

struct PrintReport : testing::Test {
    glasstest::TempDir dir;
    std::string Report(const TSystemImage& system)
    {
        // A failed write is only recorded here, and the file is read all the same, so the
        // comparison in the test reports as well.
        EXPECT_TRUE(WriteSystemReport(system, dir.File("print.tmp")));
        return glasstest::ReadBytes(dir.File("print.tmp"));
    }
};

TEST_F(PrintReport, SevenCoefficientsTakeTwoRows)
{
    TSystemImage system;
    Singlet(system, 7);
    // Five coefficients fit a row. The sixth and seventh go to a second one, whose number and type
    // cells are blank and whose unused cells are padded.
    EXPECT_EQ(Report(system), std::string(Surfaces) + AsphericHead +
                                  "| 2 | Heigh power |         1 |         2 |         3 |         4 |         5 |\n"
                                  "|   |             |         6 |         7 |           |           |           |\n"
                                  "+=============================================================================+\n"
                                  "\n" +
                                  Positions);
}

TEST_F(PrintReport, FiveCoefficientsEndTheirOnlyRow)
{
    TSystemImage system;
    Singlet(system, 5);
    const std::string report = Report(system);
    // The border must follow the full row at once; an empty continuation row between them would
    // break the match.
    EXPECT_NE(report.find("| 2 | Heigh power |         1 |         2 |         3 |         4 |         5 |\n"
                          "+======"),
              std::string::npos)
        << report;
}

TEST_F(PrintReport, SpheresHaveNoAsphericSectionAndOtherTypesNoBlock)
{
    TSystemImage system;
    Singlet(system, 0);
    // Types 1 and 0 are not aspheric, so the section disappears and the last column is empty.
    // Reflect replaces the glass by "Refl".
    system.Surfaces.data[0]->General.Type = 1;
    system.Surfaces.data[1]->General.Type = 0;
    system.Surfaces.data[1]->General.Reflect = 1;
    std::string report = Report(system);
    EXPECT_EQ(report.find("Aspherical"), std::string::npos);
    EXPECT_NE(report.find("|  2 |    -50.000 |             Refl |     0.000 |   20.000 |    3.000 |      |\n"),
              std::string::npos)
        << report;

    // Type 4 brings the section heading and the A back, although the surface gets no coefficient
    // row.
    system.Surfaces.data[1]->General.Type = 4;
    report = Report(system);
    EXPECT_NE(report.find("Aspherical"), std::string::npos);
    // The line start and the single blank matter: the common table writes "|  2 |" with two blanks
    // and the positions begin with a blank, so neither can match by accident.
    EXPECT_EQ(report.find("\n| 2 |"), std::string::npos) << "type 4 has no block";
    EXPECT_NE(report.find("Refl |     0.000 |   20.000 |    3.000 |    A |"), std::string::npos) << report;
}

TEST_F(PrintReport, TiltedSurfaceShowsItsCodeAndAngle)
{
    TSystemImage system;
    Singlet(system, 0, 10);
    const std::string report = Report(system);
    // Both letters appear because the back is aspheric, type 3, and also inclined.
    EXPECT_NE(report.find("|   AI |\n"), std::string::npos) << report;
    EXPECT_NE(report.find(" | 2 |           5 |           0 |           0 |            0 |           10 |\n"),
              std::string::npos)
        << report;
    // The folder doesn't exist, so the file can't be opened and the writer must report it.
    EXPECT_FALSE(WriteSystemReport(system, dir.File("missing/print.tmp")));
}

}  // namespace
