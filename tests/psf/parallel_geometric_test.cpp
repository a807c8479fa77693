// The geometric PSF's later stages (the faces' preparation, the columns of
// the calculation) give the same bits with one thread and with every core
// when an Esc ends them part-way: the columns before the Esc are done, none
// after it.
#include <cstring>
#include <string>

#include "platform/system/clock.h"
#include "psf/psf_engine.h"
#include "support/threads.h"
#include "fixture.h"

namespace {

// Answers true until answer number failAnswer (0 first) after the stage'th
// SetRange, false from then on. Each answer moves the program's clock on by
// 101 ms, so that the stages' timed steps fall on the same items however
// fast the machine is.
class StageGauge : public ProgressGauge {
public:
    int stage = -1, failAnswer = 0;
    int ranges = 0, answers = 0;
    bool failed = false;
    std::int64_t micros = 0;

    StageGauge()
    {
        PsfGauge = this;
        plat::test::SetClock([this] { return plat::ClockReading{micros, micros}; });
    }
    ~StageGauge() override
    {
        plat::test::SetClock(nullptr);
        PsfGauge = nullptr;
    }

    void SetRange(double, double) override
    {
        ++ranges;
        answers = 0;
    }
    void GetRange(double& lo, double& hi) const override { lo = hi = 0; }
    void BeginAbortCheck() override {}
    void EndAbortCheck(bool) override {}
    bool SetValueAndCheck(double) override
    {
        micros += 101000;
        if (ranges - 1 == stage && answers++ == failAnswer)
            failed = true;
        return !failed;
    }
    bool ProcessMessages() override { return !failed; }
    void SetStageText(const char*) override {}
};

struct Outcome {
    PsfMethodResult result;
    Mem<float> re;
};

double Total(const Mem<float>& m)
{
    double total = 0;
    for (int k = 0; k < m.rows * m.cols; ++k)
        total += m.data[k];
    return total;
}

TEST(ParallelGeometricPsf, AnEscInALaterStageLeavesWhatOneThreadLeaves)
{
    // Stage 2 is the preparation (faces taken 64 at a time between
    // answers), stage 3 the calculation (256 columns, 64 between answers);
    // the last case runs to the end.
    const struct {
        int stage, failAnswer;
    } cases[] = {{2, 0}, {2, 40}, {3, 0}, {3, 2}, {-1, 0}};
    double totals[5] = {};
    for (int k = 0; k < 5; ++k) {
        const auto& c = cases[k];
        SCOPED_TRACE("stage " + std::to_string(c.stage) + " answer " + std::to_string(c.failAnswer));
        const auto [one, all] = kalmo_test::OneThreadAndAllCores([&] {
            TOpticalSystem system;
            EXPECT_EQ(system.ReadFile(psftest::Sample("cooke-triplet.os").c_str(), 0), 1);
            psftest::SetSampling(system, 256, 2);
            system.Info.Difrac = 0;
            psf::SizePsfMatrices(system);
            StageGauge gauge;
            gauge.stage = c.stage;
            gauge.failAnswer = c.failAnswer;
            Outcome out;
            out.result = ComputeGeometricPSF(system, 10, 0, 1);
            EXPECT_EQ(gauge.failed, c.stage >= 0);
            out.re = system.PsfRe;
            return out;
        });
        EXPECT_GT(one.result.count, 0);  // an Esc after the tracing keeps the PSF
        EXPECT_EQ(one.result.count, all.result.count);
        EXPECT_EQ(std::memcmp(&one.result.sum, &all.result.sum, sizeof(double)), 0);
        ASSERT_EQ(one.re.rows * one.re.cols, 256 * 256);
        ASSERT_EQ(all.re.rows * all.re.cols, 256 * 256);
        EXPECT_EQ(std::memcmp(one.re.data, all.re.data, sizeof(float) * 256 * 256), 0);
        totals[k] = Total(one.re);
    }
    // An Esc half-way through the columns leaves part of the light.
    EXPECT_GT(totals[3], totals[2]);
    EXPECT_LT(totals[3], totals[4]);
}

}  // namespace
