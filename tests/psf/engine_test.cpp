// ComputePSF's passes over the orders of a holographic surface, the sum
// over spectral lines, the faults it refuses and the Strehl ratio it serves.

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/folders.h"
#include "model/surface.h"
#include "platform/system/clock.h"
#include "model/sysutil.h"
#include "psf/progress_step.h"
#include "fixture.h"

namespace {

using psftest::At;

// One pass as the injected methods saw it.
struct Pass {
    int order;
    int difrac;
};

// The fakes add to this global list as they are called; SetUpOrders clears it, so a test sees only
// its own passes.
std::vector<Pass> passes;
bool noGaugeForGeometric = false;
bool escInDiffraction = false;

// Reads the order from the first holographic surface at the moment of the call, which shows what
// ComputePSF has set for the current pass; 0 if the system has no such surface.
int OrderOf(TOpticalSystem& system)
{
    for (int i = 0; i < system.SurfaceCount(); ++i)
        if (system.Surfaces.data[i]->HOE)
            return system.Surfaces.data[i]->HOE->pD;
    return 0;
}

// A single lit pupil node: a flat PSF after the transform; mean
// transmission 0.9.
PsfMethodResult FakeDiffraction(TOpticalSystem& system, double, double, int)
{
    passes.push_back({OrderOf(system), system.Info.Difrac});
    system.PsfRe.Fill(0);
    system.PsfIm.Fill(0);
    system.PsfRe.data[0] = 1;
    // A refused progress step is reported as a count of -1, the same way the real method reports a
    // cancelled run.
    if (escInDiffraction && !psf::ProgressStep(0))
        return {-1, 0};
    return {10, 9};
}

// A flat PSF of 2 that the method has normalised itself.
PsfMethodResult FakeGeometric(TOpticalSystem& system, double, double, int)
{
    passes.push_back({OrderOf(system), system.Info.Difrac});
    system.PsfRe.Fill(noGaugeForGeometric ? 0.0f : 2.0f);
    // The ratio 7 / 5 differs from 1 on purpose of the check: if ComputePSF scaled a geometric
    // pass by sum / count, the expected values in OrderSum would not match.
    return noGaugeForGeometric ? PsfMethodResult{-1, 0} : PsfMethodResult{5, 7};
}

// One system with its order bound, selected order and phase levels, and the passes and weights
// that ComputePSF must make of them.
struct OrderCase {
    const char* name;
    const char* file;
    int bound, pD, quantum;
    std::vector<Pass> passes;
    double diffractionWeight;  // of the pass with the selected method
    double geometricWeights;   // sum over the other passes
};

// (sin(pi x) / (pi x))^2
double Sinc2(double x)
{
    return std::pow(std::sin(std::numbers::pi * x) / (std::numbers::pi * x), 2);
}

// This is Sinc2(1.0 / 2), about 0.405. Order 3 has Sinc2(3.0 / 2), one ninth of it, about 0.045.
const double w1 = 4 / (std::numbers::pi * std::numbers::pi);  // order 1 of 2 levels
const double w3 = w1 / 9;

// Side orders lie quantum apart around pD: with pD 1, quantum 2 and bound 1 they are 1 - 2 = -1
// and 1 + 2 = 3. Order k weighs Sinc2(k / quantum), and only pD itself uses the selected method;
// the others are geometric. Order 0 takes the limit 1, as the formula would divide 0 by 0. A bound
// of 0 or less leaves one unweighted pass.
const OrderCase kOrderCases[] = {
    {"no_hoe", "parab-f10.os", 1, 0, 0, {{0, 1}}, 1, 0},
    {"bound_0", "hoe-plane.os", 0, 1, 2, {{1, 1}}, 1, 0},
    {"bound_negative", "hoe-plane.os", -2, 1, 2, {{1, 1}}, 1, 0},
    {"three_orders", "hoe-plane.os", 1, 1, 2, {{-1, 0}, {1, 1}, {3, 0}}, w1, w1 + w3},
    {"order_0_weight_1", "hoe-plane.os", 1, 1, 1, {{0, 0}, {1, 1}, {2, 0}}, Sinc2(1), 1 + Sinc2(2)},
    // Without phase levels the weights are undefined: one pass, weight 1.
    {"quantum_0", "hoe-plane.os", 1, 1, 0, {{1, 1}}, 1, 0},
};

// The system of file on a 16 x 16 grid with the order bound and, when it
// has a holographic surface, its order and phase levels; no pass yet.
void SetUpOrders(TOpticalSystem& system, const char* file, int bound, int pD, int quantum)
{
    passes.clear();
    noGaugeForGeometric = escInDiffraction = false;
    psftest::Load(system, file);
    psftest::SetSampling(system, 16, 1);
    system.Info.HOEOrderBound = bound;
    // The second surface carries the holographic data in hoe-plane.os; for parab-f10.os the
    // pointer is null and pD and quantum are ignored.
    if (TSurface* s = system.Surfaces.data[1]; s->HOE) {
        s->HOE->pD = pD;
        s->HOE->Quantum = quantum;
    }
}

class OrderSum : public ::testing::TestWithParam<OrderCase> {
protected:
    TOpticalSystem system;
    // The fakes are installed before SetUp runs and the real methods come back when the fixture is
    // destroyed, even after a failed assertion.
    psftest::MethodScope methods{FakeDiffraction, FakeGeometric};

    void SetUp() override
    {
        const OrderCase& c = GetParam();
        SetUpOrders(system, c.file, c.bound, c.pD, c.quantum);
    }
};

TEST_P(OrderSum, PassesWeightsAndRestoredSettings)
{
    const OrderCase& c = GetParam();
    const double lambda = system.Info.LambdaW;
    ASSERT_EQ(ComputePSF(system, 0, 0, 1), 1);
    ASSERT_EQ(passes.size(), c.passes.size());
    for (std::size_t i = 0; i < passes.size(); ++i) {
        EXPECT_EQ(passes[i].order, c.passes[i].order) << i;
        EXPECT_EQ(passes[i].difrac, c.passes[i].difrac) << i;
    }
    // The diffraction pass integrates to its mean transmission times its
    // weight; the geometric passes are only weighted.
    const double d2 = system.Info.Discrete * system.Info.Discrete;
    // For three_orders the geometric part is 2 * (0.405 + 0.045), about 0.90. The diffraction part
    // is spread evenly over 256 pixels of area d2, so that its integral is 0.9 * w1.
    const double expected = 0.9 * c.diffractionWeight / (16 * 16 * d2) + 2 * c.geometricWeights;
    for (int k = 0; k < 16 * 16; ++k)
        ASSERT_NEAR(system.PsfRe.data[k], expected, 1e-5 * expected) << k;
    // The side passes switch the method to 0 and change pD, so both must be back at their old
    // values afterwards, as must the wavelength.
    EXPECT_EQ(system.Info.Difrac, 1);
    EXPECT_EQ(system.Info.LambdaW, lambda);
    EXPECT_EQ(OrderOf(system), c.pD);
}

INSTANTIATE_TEST_SUITE_P(Psf, OrderSum, ::testing::ValuesIn(kOrderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Uses the three_orders setup: geometric passes for orders -1 and 3, with the diffraction pass for
// order 1 between them.
class OrderSumAbort : public ::testing::Test {
protected:
    TOpticalSystem system;
    psftest::MethodScope methods{FakeDiffraction, FakeGeometric};

    void SetUp() override { SetUpOrders(system, "hoe-plane.os", 1, 1, 2); }
};

TEST_F(OrderSumAbort, EscInOnePassGivesNoResult)
{
    psftest::RecordingGauge gauge;
    gauge.failAt = 0;
    escInDiffraction = true;
    EXPECT_EQ(ComputePSF(system, 0, 0, 1), 0);
    // The cancelled pass is the second, yet the third still runs; the result is 0 all the same,
    // and the settings are restored.
    EXPECT_EQ(passes.size(), 3u);
    EXPECT_EQ(system.Info.Difrac, 1);
    EXPECT_EQ(OrderOf(system), 1);
}

// Geometric passes that return a count of -1 are left out of the sum without failing the whole
// call, so just the diffraction pass with weight w1 remains.
TEST_F(OrderSumAbort, GeometricPassWithoutGaugeAddsNothing)
{
    noGaugeForGeometric = true;
    ASSERT_EQ(ComputePSF(system, 0, 0, 1), 1);
    const double d2 = system.Info.Discrete * system.Info.Discrete;
    EXPECT_NEAR(system.PsfRe.data[7], 0.9 * w1 / (16 * 16 * d2), 1e-5);
}

TEST(Faults, GridThatIsNotAPowerOfTwoFails)
{
    TOpticalSystem system;
    psftest::Load(system, "parab-f10.os");
    psftest::SetSampling(system, 48, 1);
    EXPECT_EQ(ComputePSF(system, 0, 0, 1), 0);
}

TEST(Faults, QuantumZeroGivesTheSinglePassPsf)
{
    TOpticalSystem system;
    psftest::Load(system, "hoe-plane.os");
    psftest::SetSampling(system, 64, 2);
    ASSERT_EQ(ComputePSF(system, 0, 0, 1), 1);
    const Mem<float> single = system.PsfRe;
    system.Surfaces.data[1]->HOE->Quantum = 0;
    // A bound of 1 would normally bring in side orders, but with no phase levels the call must
    // fall back to the single pass and give exactly equal values.
    system.Info.HOEOrderBound = 1;
    ASSERT_EQ(ComputePSF(system, 0, 0, 1), 1);
    for (int k = 0; k < 64 * 64; ++k) {
        ASSERT_TRUE(std::isfinite(system.PsfRe.data[k])) << k;
        ASSERT_EQ(system.PsfRe.data[k], single.data[k]) << k;
    }
}

TEST(Faults, AnyNonZeroDifracSelectsDiffraction)
{
    TOpticalSystem system;
    psftest::Load(system, "parab-f10.os");
    psftest::SetSampling(system, 64, 2);
    ASSERT_EQ(ComputePSF(system, 0, 0, 1), 1);
    const Mem<float> diffraction = system.PsfRe;
    system.Info.Difrac = 2;
    ASSERT_EQ(ComputePSF(system, 0, 0, 1), 1);
    // The caller's value 2 must survive; it is not turned into 1.
    EXPECT_EQ(system.Info.Difrac, 2);
    EXPECT_EQ(std::memcmp(diffraction.data, system.PsfRe.data, 64 * 64 * sizeof(float)), 0);
}

TEST(Faults, MatricesAreSizedToTheGrid)
{
    TOpticalSystem system;
    psftest::Load(system, "parab-f10.os");
    psftest::SetSampling(system, 32, 1);
    // Both matrices start with a wrong size, one of them empty, and ComputePSF must replace them
    // before the method writes to them.
    system.PsfRe = Mem<float>(3, 5);
    system.PsfIm = Mem<float>();
    ASSERT_EQ(ComputePSF(system, 0, 0, 1), 1);
    EXPECT_EQ(system.PsfRe.rows, 32);
    EXPECT_EQ(system.PsfIm.cols, 32);
}

// The pupil is traced row by row with progress on the gauge: one step per
// pupil row, the stage text handed on when it changes.
TEST(Progress, OneStepPerRowAndTheElapsedTime)
{
    TOpticalSystem system;
    psftest::Load(system, "parab-f10.os");
    psftest::SetSampling(system, 32, 1);
    // ComputePSF would size the matrices, but this test calls the method directly and so has to do
    // it first.
    psf::SizePsfMatrices(system);
    psftest::RecordingGauge gauge;
    PsfProgressCount = 0;
    // Started 61.5 s before a tick count that has wrapped past 2^32.
    plat::test::SetClock([] { return plat::ClockReading{(4294967296LL + 1000) * 1000, 0}; });
    // The clock's tick 2^32 + 1000 wraps to 1000, and the start wraps to 4294906796. Their
    // unsigned 32-bit difference is still 61500 ms, shown as 01:01.
    PsfStartTick = static_cast<std::uint32_t>(1000 - 61500);
    EXPECT_GT(ComputeDiffractionPSF(system, 0, 0, 1).count, 0);
    ASSERT_EQ(gauge.values.size(), 32u);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(gauge.values[i], i);
    EXPECT_EQ(PsfProgressCount, 32);
    ASSERT_GE(gauge.texts.size(), 1u);
    EXPECT_LE(gauge.texts.size(), 2u);
    EXPECT_EQ(gauge.texts[0], "PSF nodes. Elapsed time - 01:01");
    plat::test::SetClock(nullptr);

    gauge.values.clear();
    // The first three steps are accepted and the fourth is refused, so four values are recorded
    // before the trace stops with -1.
    gauge.failAt = 3;
    EXPECT_EQ(ComputeDiffractionPSF(system, 0, 0, 1).count, -1);
    EXPECT_EQ(gauge.values.size(), 4u);
}

// The spectral sum.
class SpectralSum : public ::testing::Test {
protected:
    TOpticalSystem system;

    void SetUp() override
    {
        psftest::Load(system, "parab-2lines.os");
        psftest::SetSampling(system, 64, 2);
    }

    // PSF(lambda) with the stored centre, as the sum computes each line.
    Mem<float> LinePsf(double lambda)
    {
        // Prepare must come first, as it sets the wavelength that ComputePSF then uses. The last
        // argument 0 keeps the stored centre. The check is an EXPECT because an ASSERT cannot be
        // used in a function that returns a value.
        system.Prepare(lambda, 1, 0);
        EXPECT_EQ(ComputePSF(system, 0.5, 0, 0), 1);
        return system.PsfRe;
    }

    void ExpectSum(const std::vector<std::pair<const Mem<float>*, double>>& terms)
    {
        const int n = system.Info.Nd * system.Info.Nd;
        for (int k = 0; k < n; ++k) {
            double expected = 0;
            for (const auto& [psf, weight] : terms)
                expected += psf->data[k] * weight;
            // The tolerance is absolute for dark pixels and grows with the value for bright ones.
            ASSERT_NEAR(system.PsfRe.data[k], expected, 1e-6 * (1 + expected)) << k;
        }
    }
};

TEST_F(SpectralSum, WeightedLinesCentredAtTheMeanWavelength)
{
    const double lambda = system.Info.LambdaW;
    const Mem<float> a = LinePsf(0.5), b = LinePsf(0.6);
    system.Prepare(lambda, 1, 0);
    ASSERT_EQ(psf::PolychromaticPsf(system, 0.5, 0), 1);
    // The second line counts twice and the sum is not divided by the total weight of 3.
    ExpectSum({{&a, 1}, {&b, 2}});
    EXPECT_EQ(system.Info.LambdaW, lambda);
    // No temporary file may be left, either in the current directory or in the working directory.
    EXPECT_FALSE(std::filesystem::exists("~polyfrt.tmp"));
    EXPECT_FALSE(std::filesystem::exists(WorkingDirectory + "/~polyfrt.tmp"));

    const double centreY = system.PsfCentreY;
    // The weighted mean is (0.5 + 1.2) / 3, about 0.567. The chief ray traced at that wavelength
    // must give exactly the centre that the sum stored.
    system.Prepare((0.5 + 2 * 0.6) / 3, 1, 0);
    system.FindChiefRay(0.5, 0);
    TCurrentRay chief = system.SetupRay(0.5, 0, 0, 0);
    system.TraceRay(chief, 2, nullptr, 0);
    EXPECT_EQ(centreY, chief.Point.y);
    EXPECT_NE(centreY, 0);
}

double failBelow = 0;
// Fails with a count of 0 for wavelengths under failBelow and otherwise runs the real method, so a
// test can choose which spectral lines drop out.
PsfMethodResult FailingBelow(TOpticalSystem& system, double y, double z, int setCentre)
{
    if (system.Info.LambdaW < failBelow)
        return {0, 0};
    return ComputeDiffractionPSF(system, y, z, setCentre);
}

TEST_F(SpectralSum, FailingLinesAddNothing)
{
    const double lambda = system.Info.LambdaW;
    const Mem<float> b = LinePsf(0.6);
    system.Prepare(lambda, 1, 0);
    // Installed after LinePsf, so the reference PSF above comes from the real method.
    psftest::MethodScope methods{FailingBelow, ComputeGeometricPSF};
    failBelow = 0.55;
    ASSERT_EQ(psf::PolychromaticPsf(system, 0.5, 0), 1);
    // With 0.55 just the line at 0.5 fails. The other keeps its weight of 2, as the sum is not
    // rescaled for the missing line.
    ExpectSum({{&b, 2}});
    // Now both lines fail, which makes the whole sum return 0; the wavelength must still be
    // restored.
    failBelow = 1;
    EXPECT_EQ(psf::PolychromaticPsf(system, 0.5, 0), 0);
    EXPECT_EQ(system.Info.LambdaW, lambda);
}

TEST(SpectralSumMonochromatic, OnePsfWithItsOwnCentre)
{
    TOpticalSystem system;
    psftest::Load(system, "parab-f10.os");
    psftest::SetSampling(system, 64, 2);
    ASSERT_EQ(ComputePSF(system, 1, 0, 1), 1);
    const Mem<float> one = system.PsfRe;
    const double centre = system.PsfCentreY;
    // A wrong centre is planted to show that a single-line system works out its own centre again
    // instead of using the stored one.
    system.PsfCentreY = 99;
    ASSERT_EQ(psf::PolychromaticPsf(system, 1, 0), 1);
    EXPECT_EQ(system.PsfCentreY, centre);
    EXPECT_EQ(std::memcmp(one.data, system.PsfRe.data, 64 * 64 * sizeof(float)), 0);
}

// The Strehl ratio through the installed engine.
TEST(Strehl, PerfectAndDefocusedParaboloid)
{
    // The engine pointer is global, so its old value is kept and put back at the end for the other
    // tests.
    const PolychromaticPsfFunction before = ComputePolychromaticPSF;
    psf::InstallPsfEngine();
    EXPECT_EQ(ComputePolychromaticPSF, &psf::PolychromaticPsf);
    // The defocused case expects Sinc2(1.0 / 4) = 0.5 / 0.6169, about 0.8106, within one percent;
    // the perfect one expects 1.
    for (const auto& [file, expected, tolerance] :
         {std::tuple{"parab-f10.os", 1.0, 1e-4},
          std::tuple{"parab-f10-defocus.os", std::pow(std::sin(std::numbers::pi / 4) / (std::numbers::pi / 4), 2),
                     0.01 * 0.8106}}) {
        TOpticalSystem system;
        psftest::Load(system, file);
        double strehl = 0, estimate = 0;
        system.GetStrehlRatio(strehl, estimate, 64);
        EXPECT_NEAR(strehl, expected, tolerance) << file;
        EXPECT_EQ(system.Info.Nd, 64) << file;
    }
    ComputePolychromaticPSF = nullptr;
    TOpticalSystem system;
    psftest::Load(system, "parab-f10.os");
    // Starting at -1 shows that GetStrehlRatio writes 0 itself when no engine is installed.
    double strehl = -1, estimate = 0;
    system.GetStrehlRatio(strehl, estimate, 64);
    EXPECT_EQ(strehl, 0);
    ComputePolychromaticPSF = before;
}

}  // namespace
