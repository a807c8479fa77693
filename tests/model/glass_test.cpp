/*
 * Checks the refractive index calculations of catalog glasses and of private glasses given as
 * tables of measured points. Catalog glasses are mostly built from a TGlassRecord in memory, so
 * range, formula and thermal fields can be altered before construction; private ones come from the
 * built private catalog or a small record filled by hand. Batch calls return a status code and
 * write into the caller's array, while single-value calls report a failure through the value
 * itself. The tests prefill arrays with -7 to see which entries were left alone. Two helper
 * functions repeat the formulas in plain form as a second opinion on the library's results.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "model/glass.h"
#include "model/glasscatalog.h"
#include "model/glassfixture.h"

using namespace glasstest;

namespace {

// Wavelengths are in micrometres. GetAbbeNumber takes its three lines in the order d, F, C, so the
// arrays below depend on that order.
const double LineD = 0.5875618, LineF = 0.4861327, LineC = 0.6562725;

TEST(GlassDispersion, NBk7Sellmeier)
{
    TBaseGlassInfo glass(Bk7Record());
    EXPECT_NEAR(glass.GetIndex(LineD), 1.516800, 1e-6);
    const double lines[3] = {LineD, LineF, LineC};
    double nu, partial;
    // nu is (nd - 1) / (nF - nC) and partial is (nF - nd) / (nF - nC). With rounded indices
    // 1.51680, 1.52238 and 1.51432 the partial comes to 0.00558 / 0.00806, about 0.692.
    glass.GetAbbeNumber(3, lines, nu, partial);
    EXPECT_NEAR(nu, 64.17, 0.01);
    EXPECT_NEAR(partial, 0.6924, 2e-4);
    // Two lines are too few for a dispersion, and both results are set to zero; they do not keep
    // the values of the call before.
    glass.GetAbbeNumber(2, lines, nu, partial);
    EXPECT_EQ(nu, 0);
    EXPECT_EQ(partial, 0);
    // The second and third lines lie 1e-6 micrometres apart, so the divisor nF - nC nearly
    // vanishes. Zeros are expected here, not a huge quotient.
    const double close[3] = {LineD, LineF, LineF + 1e-6};
    glass.GetAbbeNumber(3, close, nu, partial);
    EXPECT_EQ(nu, 0);
    EXPECT_EQ(partial, 0);
}

TEST(GlassDispersion, WavelengthUnits)
{
    TBaseGlassInfo glass(Bk7Record());
    const double n = glass.GetIndex(LineD);
    EXPECT_DOUBLE_EQ(glass.GetIndex(587.5618), n);     // nanometres
    EXPECT_DOUBLE_EQ(glass.GetIndex(0.0005875618), n);  // millimetres
    // Values from 0.02 to 100, both ends included, are taken as micrometres and kept. Larger ones
    // count as nanometres and are divided by 1000, smaller ones as millimetres and multiplied by
    // 1000, so 0.019 becomes 19 and 100.5 becomes 0.1005.
    EXPECT_EQ(NormalizeWavelength(0.02), 0.02);
    EXPECT_EQ(NormalizeWavelength(100), 100);
    EXPECT_EQ(NormalizeWavelength(0.019), 19);
    EXPECT_NEAR(NormalizeWavelength(100.5), 0.1005, 1e-15);
}

TEST(GlassDispersion, RangeEndsComputeAndOutsideLeavesTheEntry)
{
    TBaseGlassInfo glass(Bk7Record());
    // The middle wavelength lies just below the lower range end of 0.3, the first exactly on it.
    // The batch reports the miss but still computes the entry after it.
    const double wl[3] = {0.3, 0.2999, 2.5};
    double n[3] = {-7, -7, -7};
    EXPECT_EQ(glass.GetIndices(3, wl, n), GlassOutOfRange);
    EXPECT_GT(n[0], 1.5);
    EXPECT_EQ(n[1], -7);
    EXPECT_GT(n[2], 1.4);
    EXPECT_EQ(glass.GetIndex(0.2999), 0);
    // With 1 as the first argument this glass has no data to offer: the batch form says so by its
    // code, the single form by an index of 0.
    EXPECT_EQ(glass.GetIndicesAt(1, 1, wl, n), GlassNotAvailable);
    EXPECT_EQ(glass.GetIndexAt(1, 0.5), 0);
}

TEST(GlassDispersion, NonPositiveSquareStopsAndUnknownKindComputesNothing)
{
    // n^2 = 1 + A0 l^2 / (l^2 - A1) is negative just above the pole at l = 1.
    TGlassRecord r;
    r.FormulaKind = 2;
    r.LambdaMin = 0.3;
    r.LambdaMax = 2.5;
    r.A[0] = 1;
    r.A[1] = 1;
    TBaseGlassInfo glass(r);
    const double wl[3] = {0.5, 0.9, 2.0};
    double n[3] = {-7, -7, -7};
    // At 0.5 the square is 1 - 0.25 / 0.75 = 0.667. At 0.9 it is 1 - 0.81 / 0.19, about -3.26,
    // which has no root and ends the batch. So 2.0 keeps its -7 although its own square, 1 + 4 /
    // 3, is positive. A wavelength outside the range, by contrast, costs just its own entry.
    EXPECT_EQ(glass.GetIndices(3, wl, n), GlassOutOfRange);
    EXPECT_NEAR(n[0], std::sqrt(1 + 0.25 / (0.25 - 1)), 1e-15);
    EXPECT_EQ(n[1], -7);
    EXPECT_EQ(n[2], -7);

    r.FormulaKind = 3;
    TBaseGlassInfo unknown(r);
    n[0] = -7;
    EXPECT_EQ(unknown.GetIndices(1, wl, n), GlassUnknownFormula);
    EXPECT_EQ(n[0], -7);
    EXPECT_EQ(unknown.GetIndex(0.5), 0);
}

// Kind 0 evaluated plainly, term by term.
double PlainKind0(const TGlassRecord& r, double l)
{
    // The variable o runs linearly in the squared wavelength from -1 at the short end to +1 at the
    // long end. The variable q runs in 1 / (l^2 - Pole) the other way, from +1 to -1. Even
    // coefficients from A[2] on go with powers of o, odd ones with powers of q.
    const double a = r.LambdaMin * r.LambdaMin, d = r.LambdaMax * r.LambdaMax;
    const double c = 1 / (a - r.Pole), b = 1 / (d - r.Pole);
    const double o = (l * l - (a + d) / 2) / ((d - a) / 2);
    const double q = (1 / (l * l - r.Pole) - (c + b) / 2) / ((c - b) / 2);
    return r.A[0] + r.A[2] * o + r.A[4] * std::pow(o, 2) + r.A[6] * std::pow(o, 3) + r.A[8] * std::pow(o, 4) +
           r.A[1] * q + r.A[3] * std::pow(q, 2) + r.A[5] * std::pow(q, 3) + r.A[7] * std::pow(q, 4) +
           r.A[9] * std::pow(q, 5);
}

TEST(GlassDispersion, Kind0DoubleSeries)
{
    TGlassRecord r;
    r.FormulaKind = 0;
    r.LambdaMin = 0.4;
    r.LambdaMax = 1.0;
    const double a[10] = {1.5, 0.01, 0.02, 0.003, 0.004, 0.0005, 0.0006, 0.00007, 0.00008, 0.000009};
    std::memcpy(r.A, a, sizeof a);
    TBaseGlassInfo glass(r);
    EXPECT_NEAR(glass.GetIndex(0.4), 1.497059, 1e-12);  // o = -1, r = +1
    // Here o = +1 and the other variable is -1, so the odd powers change sign against the line
    // above: 1.5 - 0.01 + 0.02 + 0.003 + 0.004 - 0.0005 and so on.
    EXPECT_NEAR(glass.GetIndex(1.0), 1.517241, 1e-12);
    // At the range ends each power is +1 or -1, so exchanging A[3] and A[4] would go unnoticed
    // there. An inner wavelength, with o about -0.524 and the other variable about -0.323, tells
    // the powers apart.
    EXPECT_NEAR(glass.GetIndex(0.6), 1.487610015, 1e-9);
    EXPECT_NEAR(glass.GetIndex(0.6), PlainKind0(r, 0.6), 1e-12);
    // The scaling pins both range ends to +1 and -1 whatever the pole is, so its effect can be
    // seen at inner wavelengths alone.
    r.Pole = 0.01;
    TBaseGlassInfo poled(r);
    EXPECT_NEAR(poled.GetIndex(0.6), 1.487412906, 1e-9);
    EXPECT_NEAR(poled.GetIndex(0.83), PlainKind0(r, 0.83), 1e-12);
}

// The environment formulas, written out once more.
double EnvironmentIndex(double n, double beta, double l, double t, double p)
{
    const double s2 = 1 / (l * l);
    const double ns = 1 + 1e-6 * (64.328 + 29498.1 / (146 - s2) + 255.4 / (41 - s2));
    // This is the air formula of the next line at 20 degrees and a pressure of 760, with its
    // constants worked out: 1 + 760 * (1.049 - 0.314) * 1e-6 = 1.0005586 and 1 / (1 + 0.003661 *
    // 20) = 0.93177.
    const double ref = 1 + (ns - 1) * 760 * 1.0005586 * 0.9317754048564133 / 720.883;
    const double air = 1 + (ns - 1) * p * (1 + p * (1.049 - 0.0157 * t) * 1e-6) / (720.883 * (1 + 0.003661 * t));
    // Multiplying by ref turns the index relative to reference air into an absolute one. The
    // thermal change is added to that, with beta counted in 1e-7 per degree, and the division
    // makes it relative to the actual air. At zero pressure air is 1 and the absolute index
    // remains.
    return (n * ref + (t - 20) * 1e-7 * beta) / air;
}

TEST(GlassEnvironment, NBk7AtTemperatureAndPressure)
{
    const TGlassRecord r = Bk7Record();
    TBaseGlassInfo glass(r);
    const double n = glass.GetIndex(LineD);
    const struct {
        double t, p, index;
    } cases[] = {{20, 760, 1.516800035}, {40, 760, 1.516861629}, {20, 0, 1.517213239}, {0, 760, 1.516744909}};
    for (const auto& c : cases) {
        // The coefficient itself depends on temperature and wavelength, so it is worked out anew
        // for each case. At 20 degrees its factor (t - 20) vanishes, and pressure alone moves the
        // index.
        const double beta = r.Beta0 + r.BetaLambda * LineD + r.BetaT * (c.t - 20);
        EXPECT_NEAR(glass.GetEnvironmentIndex(LineD, c.t, c.p), c.index, 1e-9) << c.t << " " << c.p;
        EXPECT_NEAR(glass.GetEnvironmentIndex(LineD, c.t, c.p), EnvironmentIndex(n, beta, LineD, c.t, c.p), 1e-12);
    }
    // The second wavelength is the first in nanometres. The environment formula uses the
    // wavelength too, so it must be normalised before that step and not just for the dispersion.
    const double wl[2] = {LineD, 587.5618};
    double out[2];
    EXPECT_EQ(glass.GetEnvironmentIndices(2, wl, 40, 760, out), GlassOk);
    EXPECT_NEAR(out[1], 1.516861629, 1e-9);
}

TEST(GlassEnvironment, OutsideTheRangeGivesTheNegatedFormulaValue)
{
    TGlassRecord r = Bk7Record();
    TBaseGlassInfo glass(r);
    // The glass above was built before this change and must keep its lower end of 0.3. The second
    // glass, built with 0.1, supplies the formula value at 0.2999. At 20 degrees and 760 the
    // environment factor is 1, so the two differ in sign alone.
    r.LambdaMin = 0.1;
    const double formula = TBaseGlassInfo(r).GetIndex(0.2999);
    // Repeating the call shows that its result does not depend on an earlier one.
    for (int run = 0; run < 3; ++run)
        EXPECT_NEAR(glass.GetEnvironmentIndex(0.2999, 20, 760), -formula, 1e-12);
}

TEST(GlassEnvironment, NoThermalDataGivesNegatedRelativeIndices)
{
    TGlassRecord r = Bk7Record();
    // Three zero beta values mean that the glass has no thermal data. The batch then returns the
    // plain indices with a minus sign, ignoring 35 degrees and 600, while the single-value call
    // returns the same index with a plus sign.
    r.Beta0 = r.BetaLambda = r.BetaT = 0;
    TBaseGlassInfo glass(r);
    const double n = glass.GetIndex(LineD);
    const double wl[2] = {LineD, LineF};
    double out[2];
    EXPECT_EQ(glass.GetEnvironmentIndices(2, wl, 35, 600, out), GlassNoThermalData);
    EXPECT_EQ(out[0], -n);
    EXPECT_EQ(glass.GetEnvironmentIndex(LineD, 35, 600), n);
}

TEST(GlassThermal, ExpansionAndIndexCoefficient)
{
    TGlassRecord r = Bk7Record();
    r.AlphaSlope = 0.5f;
    TBaseGlassInfo glass(r);
    EXPECT_EQ(glass.GetExpansion(20), 71);
    EXPECT_EQ(glass.GetExpansion(30), 76);
    // The expansion is 71 + 0.5 * (t - 20), and its mean over an interval is its value at the
    // midpoint: 71 + 0.5 * 5 = 73.5. The slope 0.5 is exact in binary, so exact comparison works.
    EXPECT_EQ(glass.GetMeanExpansion(20, 30), 73.5);
    // The BetaT term is zero at 20 degrees, and the interval from 10 to 30 has its midpoint there,
    // so both calls must give this same number.
    const double b20 = r.Beta0 + r.BetaLambda * 0.5;
    EXPECT_DOUBLE_EQ(glass.GetIndexTemperatureCoefficient(20, 0.5), b20);
    EXPECT_DOUBLE_EQ(glass.GetMeanIndexTemperatureCoefficient(10, 30, 0.5), b20);
    EXPECT_FLOAT_EQ(glass.GetDensity(), 2.51f);
    EXPECT_EQ(glass.GetLambdaMin(), 0.3);
    EXPECT_EQ(glass.GetLambdaMax(), 2.5);
}

// Private glasses of the installed private.tgc.
class PrivateGlass : public ::testing::Test {
protected:
    // The catalog is opened while the fixture is constructed; a failure here stops the test body
    // from running against a closed catalog.
    void SetUp() override { ASSERT_TRUE(catalogs.IsOpen()) << catalogs.ErrorText; }
    std::unique_ptr<TGlassInfo> Get(const char* name) { return catalogs.GetGlass(name); }
    TGlassCatalog catalogs{BuiltCatalogFolder(), "private"};
    TBaseGlassInfo bk7{Bk7Record()};
};

TEST_F(PrivateGlass, TabulatedWavelengthsGiveTheirIndexExactly)
{
    // The comparison is exact: a wavelength found in the table must return the stored index, not a
    // fitted value that is merely close.
    for (const char* name : {"PBK7", "PBK7S", "PTHREE"}) {
        const auto glass = Get(name);
        ASSERT_TRUE(glass) << name;
        EXPECT_EQ(glass->GetIndex(LineF), 1.52238) << name;
        EXPECT_EQ(glass->GetIndex(LineC), 1.51432) << name;
    }
    const auto pbk7 = Get("PBK7");
    EXPECT_EQ(pbk7->GetIndex(0.4046770), 1.53024);
    EXPECT_EQ(pbk7->GetLambdaMin(), 0.4046770);
    EXPECT_EQ(pbk7->GetLambdaMax(), 1.0139750);
}

TEST_F(PrivateGlass, LineHartmannHerzbergerAndSpline)
{
    // PTWO is a straight line between the F and C points: 1.52238 - 0.00806 * (0.55 - 0.4861327) /
    // 0.1701398 = 1.519354.
    EXPECT_NEAR(Get("PTWO")->GetIndex(0.55), 1.519354427, 1e-9);
    EXPECT_NEAR(Get("PTHREE")->GetIndex(0.6), 1.516293443, 1e-9);
    const auto hrz = Get("PBK7"), spl = Get("PBK7S");
    for (double l : {0.45, 0.5, 0.6, 0.8}) {
        EXPECT_NEAR(hrz->GetIndex(l), bk7.GetIndex(l), 1e-5) << l;
        EXPECT_NEAR(spl->GetIndex(l), bk7.GetIndex(l), 5e-5) << l;
    }
    // Beyond the table the spline goes on along its end tangents.
    EXPECT_NEAR(spl->GetIndex(0.39), bk7.GetIndex(0.39), 3e-4);
    EXPECT_NEAR(spl->GetIndex(1.1), bk7.GetIndex(1.1), 3e-4);
}

TEST_F(PrivateGlass, RepeatedWavelengthCountsOnce)
{
    const auto glass = Get("PREP");
    // The first index of the repeated line counts; the table is then
    // F, d, C: the Hartmann form, like PTHREE.
    EXPECT_EQ(glass->GetIndex(LineD), 1.51680);
    EXPECT_DOUBLE_EQ(glass->GetIndex(0.6), Get("PTHREE")->GetIndex(0.6));
}

TEST_F(PrivateGlass, DensityEstimateAndThermalData)
{
    // On the same straight line, 0.5893 lies 0.60637 of the way from F to C, which gives 1.52238 -
    // 0.00806 * 0.60637 = 1.5174927.
    EXPECT_NEAR(Get("PTWO")->GetIndex(0.5893), 1.5174927, 1e-7);
    EXPECT_NEAR(Get("PTWO")->GetDensity(), 2.6046, 1e-4);
    EXPECT_EQ(Get("PBK7")->GetDensity(), 2.51);
    const auto glass = Get("PBK7");
    EXPECT_EQ(glass->GetExpansion(20), 0);
    EXPECT_EQ(glass->GetIndexTemperatureCoefficient(20, 0.5), 0);
    const double wl[1] = {0.55};
    double out[1];
    EXPECT_EQ(glass->GetEnvironmentIndices(1, wl, 40, 700, out), GlassNoThermalData);
    EXPECT_EQ(out[0], -glass->GetIndex(0.55));
    EXPECT_EQ(glass->GetEnvironmentIndex(0.55, 40, 700), glass->GetIndex(0.55));
}

TEST(PrivateGlassTable, FewPoints)
{
    // A record without points gives index 0 and a range end of 0. A single point gives a constant
    // index, also at 0.7, although both range ends sit at 0.5: the range of a private glass does
    // not limit where it answers.
    TPrivateGlassRecord r;
    TPrivateGlassInfo empty(r);
    EXPECT_EQ(empty.GetIndex(0.5), 0);
    EXPECT_EQ(empty.GetLambdaMin(), 0);
    r.IndexCount = 1;
    r.Wavelengths[0] = 0.5;
    r.Indices[0] = 1.6;
    TPrivateGlassInfo one(r);
    EXPECT_EQ(one.GetIndex(0.7), 1.6);
    EXPECT_EQ(one.GetLambdaMin(), 0.5);
    EXPECT_EQ(one.GetLambdaMax(), 0.5);
}

}  // namespace
