// Pupil rows traced in one call against SetupRay and a mode-3 TraceRay per
// node, over whole PSF pupil grids: the stopped nodes at the rim included.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/osfile_fixture.h"
#include "model/system.h"
#include "trace/raybatch.h"

namespace {

// `nd` is the number of nodes along each side of the grid; it is halved to find the axis node, so
// it should be even.
struct GridCase {
    const char* file;
    double field;
    int nd;
};

const GridCase kGrids[] = {
    {"cooke-triplet.os", 0, 512}, {"cooke-triplet.os", 10, 512}, {"singlet.os", 0, 128},
    {"doublet.os", 0, 128},       {"mirror.os", 0, 128},         {"fold.os", 0, 128},
};

class PupilGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(PupilGrid, RowsAsNodeByNode)
{
    const GridCase& c = GetParam();
    const ostest::SharedCatalogs catalogs;
    TOpticalSystem system;
    ASSERT_EQ(system.ReadFile(ostest::Sample(c.file).c_str(), 0), 1);
    // The pixel half the worked-out one: the grid spans two pupil diameters.
    system.Info.Nd = c.nd;
    system.Info.Difrac = 1;
    system.Info.Discrete = 0;
    // With Discrete at 0 this call works out the pixel; the second call, after the halving, brings
    // the pupil step into line with it.
    system.ComputeDiscrete();
    system.Info.Discrete /= 2;
    system.ComputeDiscrete();
    system.FindChiefRay(c.field, 0);
    TCurrentRay chief = system.SetupRay(c.field, 0, 0, 0);
    // Mode 2 stores the chief ray as the reference that the mode-3 traces below measure their path
    // difference against, so it must come first.
    system.TraceRay(chief, 2, nullptr, 0);

    const int h = c.nd / 2;
    const double s = system.Info.PupilStep, R = system.Info.EntrancePupilDiameter / 2;
    TRayBatch row;
    int passed = 0, stopped = 0;
    for (int i = 0; i < c.nd; ++i) {
        // Node h lies on the axis: for nd = 128, y runs from 64 s down to -63 s.
        const double y = (h - i) * s;
        if (std::fabs(y) > 1.1 * R)
            continue;
        // Starting at -h * s with step s puts entry k at z = (k - h) * s, the node set up singly
        // below.
        system.TracePupilRow(c.field, 0, y, -h * s, s, c.nd, row);
        for (int k = 0; k < c.nd; ++k) {
            TCurrentRay ray = system.SetupRay(c.field, 0, y, (k - h) * s);
            const int result = system.TraceRay(ray, 3, nullptr, 0);
            ASSERT_EQ(row.Passed[k], result) << i << ", " << k;
            // A stopped node is compared by its result alone.
            if (result != 1) {
                ++stopped;
                continue;
            }
            ++passed;
            ASSERT_NEAR(row.PathDifference[k], system.TraceResult.PathDifference, 1e-12) << i << ", " << k;
            ASSERT_NEAR(row.Transmission[k], system.TraceResult.Transmission, 1e-12) << i << ", " << k;
        }
    }
    // Both counts must be positive, or the comparison would have missed one of the outcomes.
    EXPECT_GT(passed, 0);
    EXPECT_GT(stopped, 0);
}

INSTANTIATE_TEST_SUITE_P(Samples, PupilGrid, ::testing::ValuesIn(kGrids), [](const auto& info) {
    std::string name = info.param.file;
    name = name.substr(0, name.find('.'));
    // GoogleTest rejects hyphens in test names; the field keeps the two triplet cases apart, as in
    // cooke_triplet_0 and cooke_triplet_10.
    for (char& ch : name)
        if (ch == '-')
            ch = '_';
    return name + "_" + std::to_string(static_cast<int>(info.param.field));
});

}  // namespace
