#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "analysis/fixture.h"
#include "analysis/planes.h"
#include "analysis/psfwin_compute.h"
#include "psf/advisor.h"
#include "psf/fixture.h"
#include "synthesis/testobject.h"

using namespace analysistest;

namespace {

// The diffraction-limited MTF of a circular pupil at x = f / cutoff.
double CircularMtf(double x)
{
    if (x >= 1)
        return 0;
    return 2 / std::numbers::pi * (std::acos(x) - x * std::sqrt(1 - x * x));
}

// The PSF of the on-axis beam, then its MTF.
Mem<float> SystemMtf(const char* fixture, int nd, double k, int ideal)
{
    TOpticalSystem system;
    psftest::Load(system, fixture);
    psftest::RecordingGauge gauge;
    system.Info.Difrac = 1;
    system.Info.IdealPupil = ideal;
    psftest::SetSampling(system, nd, k);
    EXPECT_EQ(ComputePSF(system, 0, 0, 1), 1);
    Mem<float> m = system.PsfRe;
    EXPECT_EQ(MtfFromPsf(m, nd), 1);
    return m;
}

}  // namespace

TEST(PsfWindowMtf, CentreIsOneWhateverTheTotal)
{
    for (float scale : {1.0f, 7.5f, 1e-4f}) {
        Mem<float> m = Gaussian(16, 1.5, 2.5, scale);
        ASSERT_EQ(MtfFromPsf(m, 16), 1);
        EXPECT_FLOAT_EQ(At(m, 8, 8), 1.0f) << scale;
        // The wider direction has the narrower MTF.
        EXPECT_LT(At(m, 8, 10), At(m, 10, 8));
    }
    Mem<float> dark(16, 16);
    ASSERT_EQ(MtfFromPsf(dark, 16), 1);
    EXPECT_EQ(At(dark, 8, 8), 0.0f);
    Mem<float> delta = Delta(16);
    ASSERT_EQ(MtfFromPsf(delta, 16), 1);
    EXPECT_FLOAT_EQ(At(delta, 0, 0), 1.0f);
    Mem<float> odd(12, 12);
    EXPECT_EQ(MtfFromPsf(odd, 12), 0);
}

TEST(PsfWindowMtf, IdealCircularPupil)
{
    const int nd = 256;
    const double k = 4;
    Mem<float> m = SystemMtf("parab-f10.os", nd, k, 1);
    for (int o = 0; o < nd / 2; o += 3) {
        const double expected = CircularMtf(o * k / nd);
        EXPECT_NEAR(At(m, nd / 2 + o, nd / 2), expected, 0.003) << o;
        EXPECT_NEAR(At(m, nd / 2, nd / 2 + o), expected, 0.003) << o;
    }
}

// The window's MTF of an aberration-free pupil read at its own frequencies
// (step 1 / (Nd Discrete)) against the closed form, with the cut-off from
// the program's working F-number. What is left is the count of pupil nodes
// inside the circle: 797 for a pupil 32 nodes across (804.2 for the area).
TEST(PsfWindowMtf, ClosedFormAtTheWindowsFrequencies)
{
    for (const auto& [nd, tolerance] : {std::pair{64, 4e-3}, std::pair{512, 4e-4}}) {
        SCOPED_TRACE(nd);
        TOpticalSystem system;
        psftest::Load(system, "parab-f10.os");
        const TOpticalSystemInformation& info = system.Info;
        const double u = std::sin(std::atan(info.ExitPupilDiameter / 2 / std::fabs(info.ExitPupil.x)));
        const double cutoff = 1 / (info.LambdaW * 1e-3 / (2 * u));  // 1 / (lambda N)
        system.Info.Difrac = 1;
        psftest::SetSampling(system, nd, 2);
        ASSERT_EQ(ComputePSF(system, 0, 0, 1), 1);
        Mem<float> m = system.PsfRe;
        ASSERT_EQ(MtfFromPsf(m, nd), 1);
        const double df = 1 / (nd * info.Discrete);
        for (int j = 1; j <= 10; ++j) {
            const double x = 0.09 * j;
            const TMtfSection section = MtfSectionAt(m, nd / 2, x * cutoff / df);
            EXPECT_NEAR(section.Meridional, CircularMtf(x), tolerance) << x;
            EXPECT_NEAR(section.Sagittal, CircularMtf(x), tolerance) << x;
        }
    }
}

namespace {

// The meridional MTF on axis at 10 ... 160 per mm, the way the window
// reads it; empty when the PSF holds no light.
std::vector<double> MtfAtTheTestFrequencies(TOpticalSystem& system)
{
    psf::SizePsfMatrices(system);
    if (psf::PolychromaticPsf(system, 0, 0) != 1)
        return {};
    Mem<float> m = system.PsfRe;
    const int nd = system.Info.Nd;
    EXPECT_EQ(MtfFromPsf(m, nd), 1);
    const double df = 1 / (nd * system.Info.Discrete);
    std::vector<double> values;
    for (double f : {10, 20, 40, 80, 160})
        values.push_back(MtfSectionAt(m, nd / 2, f / df).Meridional);
    return values;
}

// The system of the file, at lambda when it is not 0.
void Read(TSystemImage& system, const std::string& path, double lambda)
{
    ASSERT_EQ(system.ReadFile(path.c_str(), 0), 1);
    if (lambda != 0) {
        system.Info.Spectrum.data[0].Lambda = lambda;
        ASSERT_GE(system.Prepare(lambda, 1, 0), 0);
    }
}

}  // namespace

// A pixel a rounding below the natural one, as a saved file or a second
// preparation leaves it, is the natural pixel to the advisor: its proposal
// (accepted) gives the MTF of a fine sampling, free of wrap-around; so does
// the proposal where the natural pixel lies below its nearest preferred
// value (f/5 at 0.7 um: 3.5 um, nearest 4 um). The triplet's blur on axis
// needs a grid of 256 at that pixel.
TEST(PsfWindowMtf, TheAdvisedSamplingAgreesWithAFineOne)
{
    const struct {
        std::string path;
        int nd;
        double lambda;
    } systems[] = {{psftest::Fixture("parab-f10.os"), 64, 0},
                   {psftest::Fixture("parab-f5.os"), 64, 0.7},
                   {psftest::Fixture("parab-f5.os"), 64, 0},
                   {Sample("cooke-triplet.os"), 256, 0}};
    for (const auto& c : systems) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.lambda));
        TSystemImage fine;
        Read(fine, c.path, c.lambda);
        fine.Info.Difrac = 1;
        psftest::SetSampling(fine, 1024, 2);
        const std::vector<double> expected = MtfAtTheTestFrequencies(fine);

        TSystemImage document;
        Read(document, c.path, c.lambda);
        document.Info.Difrac = 1;
        psftest::SetSampling(document, c.nd, 1);
        document.Info.Discrete *= 1 - 2.5e-8;
        int questions = 0;
        EXPECT_EQ(AdviseDiscrete(document, 1, std::to_string(c.nd).c_str(), true,
                                 [&](const std::string&) { return ++questions; }),
                  1);
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(document.Info.Difrac, 1);
        const std::vector<double> advised = MtfAtTheTestFrequencies(document);
        ASSERT_EQ(expected.size(), 5u);
        ASSERT_EQ(advised.size(), 5u);
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(advised[i], expected[i], 0.01) << i;
    }
}

TEST(PsfWindowMtf, RectangularStopIsSeparable)
{
    // Stop 10 mm in y, 20 mm in z: the pupil box spans 33 nodes across y and
    // 65 across z. The first index is z.
    const int nd = 256;
    Mem<float> m = SystemMtf("parab-rect.os", nd, 8, 0);
    for (int o = 0; o < 33; ++o)
        EXPECT_NEAR(At(m, nd / 2, nd / 2 + o), 1 - o / 33.0, 1e-3) << o;
    for (int o = 0; o < 65; ++o)
        EXPECT_NEAR(At(m, nd / 2 + o, nd / 2), 1 - o / 65.0, 1e-3) << o;
    // Meridional (first index) is the z section.
    EXPECT_NEAR(MtfSectionAt(m, nd / 2, 10).Meridional, 1 - 10 / 65.0, 1e-3);
    EXPECT_NEAR(MtfSectionAt(m, nd / 2, 10).Sagittal, 1 - 10 / 33.0, 1e-3);
}

TEST(PsfWindowMtf, PlanesAreReplacedInTheirFiles)
{
    ScratchFolder folder;
    Mem<TFileData> planes(2, 1);
    planes.data[0] = WritePlane(folder.File("psf0.img"), Gaussian(16, 2, 2, 3), 0.5f, 1);
    planes.data[1] = WritePlane(folder.File("psf1.img"), Delta(16), 0.6f, 1);
    ASSERT_EQ(MtfFromPlanes(planes, 16), 1);
    Mem<float> m;
    ASSERT_EQ(planes.data[1].ReadMatrix(m), 1);
    EXPECT_FLOAT_EQ(At(m, 3, 12), 1.0f);
    EXPECT_FLOAT_EQ(planes.data[1].Wavelength, 0.6f);
    planes.data[0].FileName = folder.File("missing.img");
    EXPECT_EQ(MtfFromPlanes(planes, 16), 0);
}

TEST(PsfWindowSum, TrapezoidWeights)
{
    struct Line {
        float lambda, weight;
    };
    struct Case {
        std::vector<Line> lines;
        std::vector<double> expected;  // coefficients of P1, P2, P3 (in the order written)
    } cases[] = {
        {{{0.50f, 1}, {0.60f, 2}}, {1 / 3.0, 2 / 3.0}},
        {{{0.50f, 1}, {0.55f, 1}, {0.65f, 1}}, {0.025 / 0.15, 0.075 / 0.15, 0.05 / 0.15}},
        {{{0.55f, 1}, {0.65f, 1}, {0.50f, 1}}, {0.075 / 0.15, 0.05 / 0.15, 0.025 / 0.15}},
        {{{0.55f, 3}}, {1}},
        // All at one wavelength: the weighted mean, or the plain mean.
        {{{0.55f, 1}, {0.55f, 1}, {0.55f, 2}}, {0.25, 0.25, 0.5}},
        {{{0.55f, 0}, {0.55f, 0}}, {0.5, 0.5}},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        const int n = int(c.lines.size());
        Mem<TFileData> planes(n, 1);
        for (int k = 0; k < n; ++k) {
            Mem<float> p(4, 4);
            p.Fill(0);
            At(p, k, 0) = 1;  // plane k marks element (k, 0)
            planes.data[k] = WritePlane(folder.File("p" + std::to_string(k) + ".img"), p, c.lines[std::size_t(k)].lambda,
                                        c.lines[std::size_t(k)].weight);
        }
        const Mem<float> sum = SumOverWavelengths(planes);
        ASSERT_EQ(sum.rows, 4);
        for (int k = 0; k < n; ++k)
            EXPECT_NEAR(sum.data[k], c.expected[std::size_t(k)], 1e-6) << n << " lines, plane " << k;
        for (int k = 1; k < n; ++k)
            EXPECT_LE(planes.data[k - 1].Wavelength, planes.data[k].Wavelength);
    }
}

TEST(PsfWindowFiles, OnlyThePagesOwnFilesGo)
{
    ScratchFolder folder;
    TTestObject page(nullptr);
    page.Planes = Mem<TFileData>(3, 1);
    page.Spectra = Mem<TFileData>(3, 1);
    for (int k = 0; k < 3; ++k) {
        const std::string base = folder.File("psf" + std::to_string(k));
        page.Planes.data[k] = WritePlane(base + ".img", Delta(4), 0.5f, 1);
        page.Spectra.data[k] = WritePlane(base + ".spc", Delta(4), 0.5f, 1);
    }
    WritePlane(folder.File("x.img"), Delta(4), 0.5f, 1);
    WritePlane(folder.File("psf7.img"), Delta(4), 0.5f, 1);
    DeletePlaneFiles(page);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"psf7.img", "x.img"}));
}
