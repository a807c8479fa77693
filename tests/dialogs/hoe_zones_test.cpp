// The HOE's zone edges and their report, and the DOE page's values, without
// a window.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "core/numfmt.h"
#include "dialogs/doe_values.h"
#include "dialogs/hoe_zones.h"
#include "model/surface.h"

namespace {

using namespace dialogs;

// One coefficient c: the phase is c (r / M)^2 mm, the edges r_k = M sqrt(k lambda / c).
THOEParameters Profile(double c, double wlh)
{
    // Mhxy is the M of the formula, and Wlh is in micrometres: 0.5 here is the 0.0005 mm that Edge
    // uses.
    THOEParameters hoe;
    hoe.Mhxy = 10;
    hoe.Wlh = wlh;
    hoe.Vh = Mem<double>(1, 1);
    hoe.Vh.data[0] = c;
    return hoe;
}

// Holds for c = 1 and 0.5 um only; the first edge lies at about 0.224 mm.
double Edge(int k) { return 10 * std::sqrt(k * 0.0005); }

TEST(HoeZones, EdgesMatchTheProfile)
{
    const HoeZoneScan scan = ScanHoeZones(Profile(1, 0.5), 2.1);
    // The phase at the rim is (2.1 / 10)^2 = 0.0441 mm, or 88.2 waves, hence 88 full edges.
    ASSERT_EQ(scan.edges.size(), 88u);
    EXPECT_FALSE(scan.stopped);
    for (int k = 1; k <= 88; ++k) {
        EXPECT_EQ(scan.edges[k - 1].number, k);
        EXPECT_NEAR(scan.edges[k - 1].h, Edge(k), 1e-7) << k;
    }
    // dh is the distance to the edge before, and index 1 holds edge number 2.
    EXPECT_NEAR(scan.edges[1].dh, Edge(2) - Edge(1), 2e-7);
    // The strip between the last edge and the rim makes a closing row of its own: number 88 + 1,
    // the aperture as h, and t as the reciprocal of its width.
    EXPECT_EQ(scan.closing.number, 89);
    EXPECT_DOUBLE_EQ(scan.closing.h, 2.1);
    EXPECT_NEAR(scan.closing.dh, 2.1 - Edge(88), 1e-7);
    EXPECT_DOUBLE_EQ(scan.closing.t, 1 / scan.closing.dh);
    EXPECT_EQ(scan.ScreenRows().size(), 89u);
}

TEST(HoeZones, BelowOneWaveGivesTheApertureAlone)
{
    // At 0.2 mm the phase is 0.0004 mm, 0.8 of a wave, so no edge is reached and the closing row
    // covers the whole aperture with t = 1 / 0.2.
    const HoeZoneScan scan = ScanHoeZones(Profile(1, 0.5), 0.2);
    EXPECT_TRUE(scan.edges.empty());
    EXPECT_EQ(scan.closing.number, 1);
    EXPECT_DOUBLE_EQ(scan.closing.h, 0.2);
    EXPECT_DOUBLE_EQ(scan.closing.dh, 0.2);
    EXPECT_DOUBLE_EQ(scan.closing.t, 5);
}

TEST(HoeZones, DenseProfileStopsAfterAHundredRows)
{
    // This profile has about 88200 waves up to the rim, and the scan gives up at 100 edges.
    const HoeZoneScan scan = ScanHoeZones(Profile(1e3, 0.5), 2.1);
    EXPECT_TRUE(scan.stopped);
    EXPECT_EQ(scan.edges.size(), 100u);
    const std::vector<HoeZoneRow> rows = scan.ScreenRows();
    ASSERT_EQ(rows.size(), 100u);
    // The screen list stays at 100 rows after a stop: its last row carries number 100 but the
    // aperture as h.
    EXPECT_EQ(rows.back().number, 100);
    EXPECT_DOUBLE_EQ(rows.back().h, 2.1);
    // One edge per scan step.
    for (size_t k = 1; k < scan.edges.size(); ++k)
        EXPECT_GT(scan.edges[k].h - scan.edges[k - 1].h, 0.005);
}

TEST(HoeZones, UnusableWavelengthScansNothing)
{
    // A wavelength of zero gives no edges and does not count as a stop.
    const HoeZoneScan none = ScanHoeZones(Profile(1, 0), 2.1);
    EXPECT_TRUE(none.edges.empty());
    EXPECT_FALSE(none.stopped);
    // A count past the int range stops at once, as too many edges do.
    const HoeZoneScan huge = ScanHoeZones(Profile(1, 1e-300), 2.1);
    EXPECT_TRUE(huge.stopped);
    EXPECT_TRUE(huge.edges.empty());
    EXPECT_EQ(huge.closing.number, 1);
}

TEST(HoeZones, CellNumbers)
{
    // The first two numbers belong to an aperture of 0.6 mm: the seventh edge, 10 * sqrt(7 *
    // 0.0005), and 1 / (0.6 - 0.5916) for the strip behind it. The leading zero is dropped, and a
    // value below the last argument prints as 0.
    EXPECT_STREQ(FormatDouble(0.5916079783, 8, 3, 1e-8), ".592");
    EXPECT_STREQ(FormatDouble(119.1607978, 8, 3, 1e-8), "119.161");
    EXPECT_STREQ(FormatDouble(5e-9, 8, 3, 1e-8), "0");
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(HoeZones, ReportText)
{
    const std::string golden = ReadText(std::string(KALMO_SOURCE_DIR) + "/tests/dialogs/golden/hoe-zones-print.txt");
    // An unreadable file gives an empty text, which has to fail here and not in the comparison.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(HoeZonesReport(ScanHoeZones(Profile(1, 0.5), 0.6)), golden);
    // After the stop the closing line repeats the hundredth number.
    const std::string dense = HoeZonesReport(ScanHoeZones(Profile(1e3, 0.5), 2.1));
    EXPECT_NE(dense.find("|100 |      2.100 |"), std::string::npos);
    EXPECT_EQ(dense.find("|101 |"), std::string::npos);
    size_t lines = 0;
    for (char ch : dense)
        lines += ch == '\n';
    // Unlike the screen list, the report has the closing line in addition to the hundred edges;
    // with six lines around them that makes 107.
    EXPECT_EQ(lines, 4u + 100u + 1u + 2u);
}

// ---- DOE values ------------------------------------------------------------------

TEST(DoePage, KindOnEntry)
{
    // The kind follows from which parameter block is set. With none it is the HOE, and a grating
    // goes before an HOE.
    TSurface grating, hoe, hologram, bare, both;
    grating.Grating = std::make_unique<TGratingParameters>();
    hoe.HOE = std::make_unique<THOEParameters>();
    hologram.Hologram = std::make_unique<THologramParameters>();
    both.Grating = std::make_unique<TGratingParameters>();
    both.HOE = std::make_unique<THOEParameters>();
    EXPECT_EQ(DoeKindOf(grating), GratingKind);
    EXPECT_EQ(DoeKindOf(hoe), HoeKind);
    EXPECT_EQ(DoeKindOf(hologram), HologramKind);
    EXPECT_EQ(DoeKindOf(bare), HoeKind);
    EXPECT_EQ(DoeKindOf(both), GratingKind);
}

TEST(DoePage, LeadingCoefficientsStopAtTheFirstZero)
{
    const double some[4] = {1, 2, 0, 4}, none[4] = {};
    // The 4 behind the gap is not counted.
    EXPECT_EQ(LeadingCoefficients(some, 4), 2);
    EXPECT_EQ(LeadingCoefficients(none, 4), 0);
}

TEST(DoePage, HologramCorrections)
{
    THologramParameters h = NewHologram();
    EXPECT_EQ(h.nOrder, 1);
    EXPECT_EQ(h.OIndex, 1.0);
    // A new hologram has no wavelength and no directions, so all three corrections apply at once.
    // They are written into h: the wavelength passed in, and vectors along x.
    EXPECT_EQ(CorrectHologram(h, 0.5876),
              "Lambda Construction can't be zero.\nObject vector can't be zero.\nReference vector can't be zero.");
    EXPECT_EQ(h.LambdaConstr, 0.5876);
    EXPECT_EQ(h.Object.x, 1);
    EXPECT_EQ(h.Reference.x, 1);
    // The second call finds nothing left to correct, so the first one has put the values right for
    // good.
    EXPECT_EQ(CorrectHologram(h, 0.5876), "");
}

}  // namespace
