// The sample systems of data/os: first-order data after reading and
// preparing, by real and by paraxial rays; golden files of the writer.

#include <gtest/gtest.h>

#include <cmath>

#include "model/system.h"
#include "osfile_fixture.h"

namespace {

using namespace ostest;

struct SampleCase {
    const char* file;
    double focalLength, backFocus;
    double paraxialTolerance;  // relative
};

// Expected values from a paraxial matrix calculation of the prescriptions.
// The doublet's were worked out with its catalog indices rounded to seven
// digits, hence its wider paraxial tolerance.
const SampleCase kSamples[] = {
    {"singlet.os", 100.840336134454, 99.159663865546, 1e-9},
    {"doublet.os", 99.4076208, 93.4365685, 1e-6},
    {"cooke-triplet.os", 101.181297178502, 77.405347966824, 1e-9},
    {"mirror.os", 100, 100, 1e-9},
    {"fold.os", 100.840336134454, 59.159663865546, 1e-9},
};

class SampleTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(SampleTest, FirstOrderDataByRealAndParaxialRays)
{
    const SharedCatalogs catalogs;
    const NoticeRecorder notices;
    const SampleCase& c = GetParam();
    for (int realRays : {1, 0}) {
        TOpticalSystem system;
        system.Info.FirstOrderByRealRays = realRays;
        ASSERT_EQ(system.ReadFile(Sample(c.file).c_str(), 0), 1) << c.file;
        const double tol = realRays ? 1e-5 : c.paraxialTolerance;
        EXPECT_NEAR(system.Info.FocalLength / c.focalLength, 1, tol) << c.file << " real " << realRays;
        EXPECT_NEAR(system.Info.BackFocalDistance / c.backFocus, 1, tol) << c.file << " real " << realRays;
    }
    EXPECT_TRUE(notices.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleTest, ::testing::ValuesIn(kSamples));

TEST(SampleTriplet, StopAndEntrancePupil)
{
    TOpticalSystem system;
    ASSERT_EQ(system.ReadFile(Sample("cooke-triplet.os").c_str(), 0), 1);
    EXPECT_EQ(system.Info.StopSurface, 5);
    EXPECT_EQ(system.Info.Naper, 6);
    EXPECT_NEAR(system.Info.Dentr, 29.2056, 1e-4);
    // The object plane lies 20 before the first lens vertex.
    EXPECT_NEAR(system.Info.EntrancePupil.x - 20, 30.5294, 1e-4);
    EXPECT_NEAR(system.Info.EntrancePupilDiameter, 29.2056, 1e-4);
}

}  // namespace
