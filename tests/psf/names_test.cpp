// Every name the other subsystems call of the PSF engine, once.

#include <cstdint>

#include "core/progress.h"
#include "model/sysutil.h"
#include "psf/advisor.h"
#include "psf/energy.h"
#include "psf/psf_engine.h"
#include "fixture.h"

namespace {

TEST(Names, ServiceListNames)
{
    psf::InstallPsfEngine();
    TOpticalSystem system;
    psftest::Load(system, "parab-f10.os");
    psftest::SetSampling(system, 32, 1);
    EXPECT_EQ(ComputePolychromaticPSF(system, 0, 0), 1);
    EXPECT_EQ(ComputePSF(system, 0, 0, 1), 1);

    ProgressGauge* gauge = PsfGauge;
    ProgressGauge*& image = ImageGauge;
    std::uint32_t tick = PsfStartTick;
    int& progress = PsfProgress;
    EXPECT_EQ(&image, &PsfGauge);
    EXPECT_EQ(&progress, &PsfProgressCount);
    EXPECT_EQ(gauge, nullptr);
    (void)tick;

    DPOINT3 peak;
    Mem<float> table;
    Mem<DPOINT3> curve;
    BuildCumulativePSF(peak, system.PsfRe, table);
    ComputeEnergyConcentration(table, peak, curve);
    EXPECT_EQ(curve.rows, 16);
}

}  // namespace
