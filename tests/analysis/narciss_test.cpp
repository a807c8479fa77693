#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "analysis/fixture.h"
#include "analysis/narciss_compute.h"
#include "core/numfmt.h"

using analysistest::Fixture;
using analysistest::Load;

namespace {

// The editor's part: a copy turned so that the detector becomes surface 0.
std::unique_ptr<TSystemImage> TurnedCopy(const std::string& path)
{
    TSystemImage doc;
    Load(doc, path);
    auto copy = std::make_unique<TSystemImage>();
    copy->Assign(doc, 1);
    copy->TurnSystem();
    return copy;
}

TNarcissPar Scanner(int index, double maxAngle = 0)
{
    TNarcissPar par;
    par.Scanner = index;
    par.MaxScanAngle = maxAngle;
    return par;
}

std::string Cell(double value) { return FormatDouble(value, 6, 3, 1e-8); }

// A first-order (y, u) trace written apart from the program: surfaces in
// the order the light meets them, curvatures as the light meets them.
struct ParaxialSurface {
    double C;       // curvature in the direction of travel
    double nAfter;  // index after the surface; 0 at a mirror
    double t;       // distance to the next surface
    double s;       // semi-aperture
};

// Heights at every surface of a ray starting at height y with slope u in a
// medium of index n in front of the first surface.
std::vector<double> TraceYU(const std::vector<ParaxialSurface>& surfaces, double y, double u, double n)
{
    std::vector<double> heights;
    for (const ParaxialSurface& s : surfaces) {
        heights.push_back(y);
        if (s.nAfter == 0) {
            u = u + 2 * y * s.C;  // reflected; the travel direction turns with it
        } else {
            u = (n * u - y * (s.nAfter - n) * s.C) / s.nAfter;
            n = s.nAfter;
        }
        y += u * s.t;
    }
    return heights;
}

double Limit(const std::vector<ParaxialSurface>& surfaces, const std::vector<double>& y, std::size_t first,
             double K = 1e18)
{
    for (std::size_t i = first; i < surfaces.size(); ++i)
        if (std::fabs(y[i]) > 1e-7)
            K = std::min(K, std::fabs(surfaces[i].s / y[i]));
    return K;
}

// ir-scanner.os unfolded and seen from the detector: the image plane, the
// second singlet, the plane of the mirror, the first singlet, the object
// plane.
const double BackFocus = 12.210038;
std::vector<ParaxialSurface> FromDetector()
{
    return {{0, 1, BackFocus, 2},       {-1.0 / 90, 4, 5, 7},  {-1.0 / 60, 1, 20, 8},
            {0, 1, 30, 30 / std::sqrt(2.0)}, {-1.0 / 120, 4, 5, 11}, {-1.0 / 80, 1, 20, 12},
            {0, 1, 0, 40}};
}

// The return path of the light that leaves the detector's centre, is
// reflected at surface r of the list and comes back to the detector.
std::vector<ParaxialSurface> ReturnPath(int r)
{
    const std::vector<ParaxialSurface> forward = FromDetector();
    std::vector<ParaxialSurface> path(forward.begin(), forward.begin() + r);
    ParaxialSurface mirror = forward[std::size_t(r)];
    mirror.nAfter = 0;
    mirror.t = forward[std::size_t(r - 1)].t;
    path.push_back(mirror);
    for (int k = r - 1; k >= 0; --k) {
        ParaxialSurface back = forward[std::size_t(k)];
        back.C = -back.C;
        back.nAfter = k > 0 ? forward[std::size_t(k - 1)].nAfter : 1;
        back.t = k > 0 ? forward[std::size_t(k - 1)].t : 0;
        path.push_back(back);
    }
    return path;
}

// The marginal ray from the detector's centre that meets the first lens
// surface at height 1.
std::vector<double> Marginal(const std::vector<ParaxialSurface>& path)
{
    return TraceYU(path, 0, 1 / BackFocus, 1);
}

}  // namespace

TEST(NarcissusRadiometry, DefaultsAndBands)
{
    const TNarcissRadiometry r = NarcissusRadiometry(TNarcissPar());
    EXPECT_NEAR(r.Ih, 0.0155174, 1e-5 * 0.0155174);
    EXPECT_NEAR(r.Id, 1.56689e-7, 1e-5 * 1.56689e-7);
    EXPECT_NEAR(r.Is, 2.46886e-4, 1e-5 * 2.46886e-4);
    EXPECT_NEAR(r.F, 0.628518, 1e-5 * 0.628518);
    TNarcissPar mid;
    mid.MinWavelength = 3;
    mid.MaxWavelength = 5;
    EXPECT_NEAR(NarcissusRadiometry(mid).F, 0.264054, 1e-5 * 0.264054);
    EXPECT_NEAR(BlackBodyExitance(10, 300), 3.11653e-3, 1e-5 * 3.11653e-3);
}

TEST(NarcissusRadiometry, SimpsonRule)
{
    std::vector<double> cube;
    for (int i = 0; i < 21; ++i)
        cube.push_back(std::pow(i * 0.1, 3));
    double result = -1;
    SimpsonIntegral(21, cube.data(), 0, 2, &result);
    EXPECT_NEAR(result, 4.0, 1e-12);
    SimpsonIntegral(1, cube.data(), 0, 2, &result);
    EXPECT_EQ(result, 0);

    // The whole black body at 300 K: sigma T^4.
    std::vector<double> m;
    const int n = 20001;
    for (int i = 0; i < n; ++i)
        m.push_back(BlackBodyExitance(0.5 + i * (1000 - 0.5) / (n - 1), 300));
    SimpsonIntegral(n, m.data(), 0.5, 1000, &result);
    EXPECT_NEAR(result, 0.045927, 0.001 * 0.045927);
}

TEST(NarcissusInput, ChecksInOrder)
{
    struct Case {
        int index;
        double minL, maxL, housing;
        const char* message;
    } cases[] = {
        {1, 0, 0, 20, "Incorrect set of scanner surface..."},
        {6, 8, 14, 20, "Incorrect set of scanner surface..."},
        {2, 0.5, 0.5, -300, "Incorrect set of spectral band... Minimal wavelength must be greater than 1. mkm"},
        {5, 8, 0.5, -300, "Incorrect set of spectral band... Maximal wavelength must be greater than 1. mkm"},
        {3, 14, 8, -300, "Incorrect set of spectral band... Minimal wavelength greater or equal maximal"},
        {3, 8, 8, 20, "Incorrect set of spectral band... Minimal wavelength greater or equal maximal"},
        {3, 8, 14, -273.2, "Incorrect set of temperatures... Temperature must be greater than -273.2 Deg.C"},
        {3, 8, 14, 20, ""},
    };
    for (const Case& c : cases) {
        TNarcissPar par;
        par.MinWavelength = c.minL;
        par.MaxWavelength = c.maxL;
        par.HousingTemperature = c.housing;
        EXPECT_EQ(CheckNarcissusInput(par, c.index, 7), c.message) << c.index << " " << c.minL;
    }
    TNarcissPar cold;
    cold.DetectorTemperature = -280;
    EXPECT_NE(CheckNarcissusInput(cold, 3, 7), "");
}

// The table against the independent first-order trace of the unfolded
// system: K from the marginal ray, every Kj from its return path.
TEST(NarcissusTable, AgreesWithIndependentParaxialTrace)
{
    auto copy = TurnedCopy(Fixture("ir-scanner.os"));
    TNarcissPar par = Scanner(3);
    TNarcissTable table;
    std::vector<int> progress;
    ASSERT_EQ(ComputeNarcissusTable(*copy, par, 1, table, [&](int p) { progress.push_back(p); }), "");
    EXPECT_EQ(progress, (std::vector<int>{33, 66, 100}));

    const std::vector<ParaxialSurface> forward = FromDetector();
    const double K = Limit(forward, Marginal(forward), 1);
    const double F = NarcissusRadiometry(par).F;
    // Rows: the document's surfaces 1, 2, 3, i.e. the object plane (no
    // index change), then the first singlet's surfaces 80 and 120.
    EXPECT_EQ(table.At(0, 0), "1");
    EXPECT_EQ(table.At(1, 0), "0");
    double sum = 0;
    for (int row = 1; row <= 2; ++row) {
        const std::vector<ParaxialSurface> path = ReturnPath(6 - row);
        const double Kj = Limit(path, Marginal(path), 1);
        EXPECT_EQ(table.At(0, row), IntToText(row + 1));
        EXPECT_EQ(table.At(1, row), Cell(F * Kj * Kj / (K * K))) << row;
        sum += Kj * Kj / (K * K);
    }
    EXPECT_EQ(table.At(0, 3), "All");
    EXPECT_EQ(table.At(1, 3), Cell(F * sum));
    EXPECT_EQ(table.Headers[1], FormatDouble(0, 5, 3, 1e-8));
    EXPECT_EQ(par.ScanPositions, 1);
}

TEST(NarcissusTable, ScanAnglesAndHeaders)
{
    auto copy = TurnedCopy(Fixture("ir-scanner.os"));
    TNarcissPar par = Scanner(3, 20);
    TNarcissTable table;
    std::vector<int> progress;
    ASSERT_EQ(ComputeNarcissusTable(*copy, par, 1, table, [&](int p) { progress.push_back(p); }), "");
    EXPECT_EQ(par.ScanPositions, 5);
    EXPECT_EQ(progress.size(), 15u);
    EXPECT_EQ(progress.back(), 100);
    for (int c = 1; c <= 5; ++c) {
        EXPECT_EQ(table.Headers[std::size_t(c)], FormatDouble(5.0 * (c - 1), 5, 3, 1e-8));
        // Each column sums its own rows.
        double sum = 0;
        for (int r = 0; r < 3; ++r)
            sum += TextToDouble(table.At(c, r).c_str());
        EXPECT_NEAR(TextToDouble(table.At(c, 3).c_str()), sum, 2e-3) << c;
    }
    // The scanner turned away sends less of the cold image back.
    EXPECT_NE(table.At(5, 2), table.At(1, 2));

    // Angle 0 after five positions: only column 1 is headed anew; the other
    // headers keep their angles above empty cells.
    par.MaxScanAngle = 0;
    ASSERT_EQ(ComputeNarcissusTable(*copy, par, 1, table), "");
    EXPECT_EQ(table.Headers[1], FormatDouble(0, 5, 3, 1e-8));
    EXPECT_EQ(table.Headers[5], FormatDouble(20, 5, 3, 1e-8));
    EXPECT_EQ(table.At(5, 1), "");
    EXPECT_EQ(table.At(0, 3), "All");
}

TEST(NarcissusTable, ScannerTwoGivesTwoRows)
{
    auto copy = TurnedCopy(Fixture("ir-scanner.os"));
    TNarcissPar par = Scanner(2);
    TNarcissTable table;
    std::vector<int> progress;
    ASSERT_EQ(ComputeNarcissusTable(*copy, par, 1, table, [&](int p) { progress.push_back(p); }), "");
    EXPECT_EQ(progress, (std::vector<int>{50, 100}));
    EXPECT_EQ(table.At(0, 0), "1");
    EXPECT_EQ(table.At(0, 1), "2");
    EXPECT_EQ(table.At(0, 2), "All");
    EXPECT_EQ(table.At(0, 3), "");
    EXPECT_EQ(int(table.Cells.size()), 30);
}

TEST(NarcissusTable, UnturnedCopyNumbersFromTheEnd)
{
    // Not turned: row r is surface n - 1 - r, shown with its own number.
    TSystemImage copy;
    Load(copy, Fixture("ir-scanner.os"));
    TNarcissPar par = Scanner(2);
    TNarcissTable table;
    ComputeNarcissusTable(copy, par, 0, table);
    EXPECT_EQ(table.At(0, 0), "7");
    EXPECT_EQ(table.At(0, 1), "6");
}

TEST(NarcissusTable, ClosedSurfaceShowsDashes)
{
    // A file cannot hold a zero semi-aperture; the model can.
    auto copy = TurnedCopy(Fixture("ir-scanner.os"));
    copy->Surfaces.data[4]->General.HalfDextY = 0;
    TNarcissPar par = Scanner(3);
    TNarcissTable table;
    ASSERT_EQ(ComputeNarcissusTable(*copy, par, 1, table), "");
    for (int r = 0; r <= 3; ++r)
        EXPECT_EQ(table.At(1, r), r == 0 ? "0" : "-") << r;
}

TEST(NarcissusTable, ManySurfacesGrowTheTable)
{
    // 35 surfaces: 33 thin plates of index 1.5 between object and image.
    TSystemImage doc;
    Load(doc, Fixture("plates-35.os"));
    ASSERT_EQ(doc.SurfaceCount(), 35);
    TNarcissPar par = Scanner(33);
    TNarcissTable table;
    ASSERT_EQ(ComputeNarcissusTable(doc, par, 0, table), "");
    EXPECT_EQ(int(table.Cells.size()), 34);
    EXPECT_EQ(table.At(0, 33), "All");
    EXPECT_EQ(NarcissusTableRows(34), 35);
}

// The optimizer's value against the same rule traced independently on the
// unfolded system.
TEST(NarcissusFunction, AgreesWithIndependentParaxialTrace)
{
    // Document order: the object plane, the singlets and the image plane.
    const std::vector<ParaxialSurface> doc = {
        {0, 1, 20, 40},       {1.0 / 80, 4, 5, 12}, {1.0 / 120, 1, 30, 11}, {0, 1, 20, 30 / std::sqrt(2.0)},
        {1.0 / 60, 4, 5, 8}, {1.0 / 90, 1, BackFocus, 7}, {0, 1, 0, 2}};
    TSystemImage folded, unfolded;
    Load(folded, Fixture("ir-scanner.os"));
    Load(unfolded, Fixture("ir-scanner-unfolded.os"));
    const double r = folded.Info.EntrancePupilDiameter / 2;
    const std::vector<double> parallel = TraceYU(doc, r, 0, 1);
    const double K = Limit(doc, parallel, 0);
    double S = 0;
    for (int j = 1; j <= 2; ++j) {
        // The parallel ray up to j: its heights, then its height and slope
        // behind j, turned by the reflection.
        double y = r, u = 0, n = 1, Kj = 1e18;
        for (int i = 0; i <= j; ++i) {
            const ParaxialSurface& s = doc[std::size_t(i)];
            Kj = std::min(Kj, std::fabs(s.s / y));
            u = (n * u - y * (s.nAfter - n) * s.C) / s.nAfter;
            n = s.nAfter;
            if (i < j)
                y += u * s.t;
        }
        const double v = -(u + 2 * y * doc[std::size_t(j)].C);
        const std::vector<ParaxialSurface> after(doc.begin() + j + 1, doc.end());
        Kj = Limit(after, TraceYU(after, y + v * doc[std::size_t(j)].t, v, n), 0, Kj);
        S += Kj * Kj / (K * K);
    }
    const double expected = S * 60 * 0.01;
    EXPECT_NEAR(ComputeNarcissusFunction(unfolded, 3), expected, 1e-6 * expected);
    EXPECT_NEAR(ComputeNarcissusFunction(folded, 3), expected, 1e-6 * expected);
}

TEST(NarcissusFunction, CountsAndClosedSurface)
{
    TSystemImage system, closed;
    Load(system, Fixture("ir-scanner.os"));
    Load(closed, Fixture("ir-scanner.os"));
    closed.Surfaces.data[2]->General.HalfDextY = 0;
    EXPECT_EQ(ComputeNarcissusFunction(system, 0), 0);
    EXPECT_EQ(ComputeNarcissusFunction(system, -3), 0);
    EXPECT_EQ(ComputeNarcissusFunction(system, 100), ComputeNarcissusFunction(system, 6));
    EXPECT_GT(ComputeNarcissusFunction(system, 6), 0);
    EXPECT_EQ(ComputeNarcissusFunction(closed, 6), 0);
}
