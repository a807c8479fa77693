// The PSF methods give the same bits with one thread and with every core,
// also when cancelled part-way.
#include <cstring>
#include <string>

#include "psf/psf_engine.h"
#include "support/threads.h"
#include "fixture.h"

namespace {

struct Outcome {
    PsfMethodResult result;
    Mem<float> re, im;
    double pathDifference = 0;
    int gaugeSteps = 0;
};

struct Case {
    const char* system;  // a fixture, or a sample system with "os:"
    bool diffraction;
    int nd;
    double beamY;
    int failAt;  // the gauge's answer that stops it, -1 none
};

// A fixture, or a sample system with "os:", sampled at nd.
void LoadSampled(TOpticalSystem& system, const std::string& name, int nd)
{
    if (name.rfind("os:", 0) == 0)
        EXPECT_EQ(system.ReadFile(psftest::Sample(name.substr(3)).c_str(), 0), 1);
    else
        psftest::Load(system, name);
    psftest::SetSampling(system, nd, 2);
}

Outcome Compute(const Case& c)
{
    TOpticalSystem system;
    LoadSampled(system, c.system, c.nd);
    system.Info.Difrac = c.diffraction ? 1 : 0;
    psf::SizePsfMatrices(system);
    psftest::RecordingGauge gauge;
    gauge.failAt = c.failAt;
    PsfProgressCount = 0;
    Outcome out;
    out.result = (c.diffraction ? ComputeDiffractionPSF : ComputeGeometricPSF)(system, c.beamY, 0, 1);
    out.re = system.PsfRe;
    out.im = system.PsfIm;
    out.pathDifference = system.TraceResult.PathDifference;
    out.gaugeSteps = static_cast<int>(gauge.values.size());
    return out;
}

bool SameBits(const Mem<float>& a, const Mem<float>& b)
{
    return a.rows == b.rows && a.cols == b.cols &&
           std::memcmp(a.data, b.data, sizeof(float) * static_cast<std::size_t>(a.rows) * a.cols) == 0;
}

TEST(ParallelPsf, OneThreadAndAllCoresGiveTheSameBits)
{
    const Case cases[] = {
        {"parab-f10-defocus.os", true, 128, 0, -1}, {"parab-ellipse.os", true, 64, 0, -1},
        {"hoe-plane.os", true, 64, 0, -1},          {"os:cooke-triplet.os", true, 128, 10, -1},
        {"os:cooke-triplet.os", true, 128, 10, 45}, {"parab-f10-defocus.os", false, 256, 0, -1},
        {"os:cooke-triplet.os", false, 256, 10, -1}, {"os:cooke-triplet.os", false, 256, 10, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.system) + (c.diffraction ? " diffraction" : " geometric") +
                     (c.failAt >= 0 ? " cancelled" : ""));
        const auto [one, all] = kalmo_test::OneThreadAndAllCores([&] { return Compute(c); });
        EXPECT_EQ(one.result.count, all.result.count);
        EXPECT_EQ(std::memcmp(&one.result.sum, &all.result.sum, sizeof(double)), 0);
        EXPECT_TRUE(SameBits(one.re, all.re));
        EXPECT_TRUE(SameBits(one.im, all.im));
        EXPECT_EQ(std::memcmp(&one.pathDifference, &all.pathDifference, sizeof(double)), 0);
        if (c.diffraction)  // one step per pupil row; the geometric method's later steps follow the clock
            EXPECT_EQ(one.gaugeSteps, all.gaugeSteps);
        if (c.failAt >= 0)
            EXPECT_EQ(one.result.count, -1);
        else
            EXPECT_GT(one.result.count, 0);
    }
}

// The whole PSF: the transform's squares and scaling, the orders of a
// holographic surface and the spectral lines run on the workers too.
TEST(ParallelPsf, TransformedAndSummedPsfsGiveTheSameBits)
{
    struct Whole {
        const char* system;
        int nd, orders;
        double beamY;
    };
    const Whole cases[] = {
        {"os:cooke-triplet.os", 256, 0, 10}, {"parab-2lines.os", 128, 0, 0}, {"hoe-plane.os", 64, 1, 0},
        {"parab-ellipse.os", 128, 0, 0},
    };
    for (const Whole& c : cases) {
        SCOPED_TRACE(c.system);
        const auto [one, all] = kalmo_test::OneThreadAndAllCores([&] {
            TOpticalSystem system;
            LoadSampled(system, c.system, c.nd);
            system.Info.HOEOrderBound = c.orders;
            const int result = psf::PolychromaticPsf(system, c.beamY, 0);
            return std::make_pair(result, system.PsfRe);
        });
        EXPECT_EQ(one.first, 1);
        EXPECT_EQ(all.first, 1);
        EXPECT_TRUE(SameBits(one.second, all.second));
    }
}

}  // namespace
