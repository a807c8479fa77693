// The exit pupil of a system whose stop and entrance pupil are both given:
// the image of the part of the stop that the entrance pupil fills.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "model/system.h"
#include "osfile_fixture.h"
#include "trace/fixture.h"

namespace {

using namespace ostest;

// A plane stop of half aperture 14 in front of a singlet, 10 mm before it.
void BuildStopBeforeSinglet(TOpticalSystem& system)
{
    BuildSystem(system, {{.Thickness = 20, .HalfAperture = 100},
                         {.Thickness = 10, .HalfAperture = 14},
                         {.R = 100, .Type = 1, .Index = 1.5, .Thickness = 5, .HalfAperture = 20},
                         {.R = -100, .Type = 1, .Thickness = 95, .HalfAperture = 20},
                         {.HalfAperture = 100}},
                {-30, 0, 0});
}

// A plane stop of half aperture 5 directly in front of a thin lens.
void BuildStopAtThinLens(TOpticalSystem& system)
{
    BuildSystem(system, {{.Thickness = 20, .HalfAperture = 100},
                         {.HalfAperture = 5},
                         {.R = 100, .Type = 1, .Index = 1.5, .HalfAperture = 10},
                         {.R = -100, .Type = 1, .Thickness = 100, .HalfAperture = 10},
                         {.HalfAperture = 100}},
                {-20, 0, 0});
}

struct PupilCase {
    const char* name;
    const char* sample;  // a file of data/os, or null for build
    void (*build)(TOpticalSystem&);
    int stop;  // Naper
    // Half the entrance pupil gives half the exit pupil within this; on a
    // curved stop the half pupil's edge lies at another depth.
    double halfTolerance;
};

const PupilCase kPupilCases[] = {
    {"triplet", "cooke-triplet.os", nullptr, 6, 1e-9},
    {"doublet", "doublet.os", nullptr, 2, 2e-3},
    {"singlet", "singlet.os", nullptr, 2, 2e-3},
    {"stop before singlet", nullptr, BuildStopBeforeSinglet, 2, 1e-9},
};

std::unique_ptr<TOpticalSystem> Load(const PupilCase& c)
{
    auto system = std::make_unique<TOpticalSystem>();
    if (c.sample)
        EXPECT_EQ(system->ReadFile(Sample(c.sample).c_str(), 0), 1) << c.sample;
    else
        c.build(*system);
    return system;
}

// The pupils of the field on the axis with the stop given and the entrance
// pupil given (0: taken from the stop).
void Pupils(TOpticalSystem& system, int stop, double entrance)
{
    system.Info.AutoSetPupilParameters = 0;
    system.Info.Naper = stop;
    system.Info.Dentr = entrance;
    ASSERT_EQ(system.FindChiefRay(0, 0), 1);
}

class FixedAperture : public ::testing::TestWithParam<PupilCase> {};

// The pupil the stop itself gives, given back as the entrance pupil, keeps
// the exit pupil; half of it halves the exit pupil; the stop, both pupil
// places stay where they were.
TEST_P(FixedAperture, GivenPupilOfTheStopKeepsTheExitPupil)
{
    const SharedCatalogs catalogs;
    const PupilCase& c = GetParam();
    auto system = Load(c);
    Pupils(*system, c.stop, 0);
    const TOpticalSystemInformation a = system->Info;
    EXPECT_EQ(a.StopSurface, c.stop - 1);

    Pupils(*system, c.stop, a.EntrancePupilDiameter);
    const TOpticalSystemInformation& b = system->Info;
    EXPECT_NEAR(b.ExitPupilDiameter / a.ExitPupilDiameter, 1, 1e-9);
    EXPECT_EQ(b.StopSurface, a.StopSurface);
    EXPECT_NEAR(b.EntrancePupil.x, a.EntrancePupil.x, 1e-9);
    EXPECT_NEAR(b.ExitPupil.x, a.ExitPupil.x, 1e-9);

    Pupils(*system, c.stop, a.EntrancePupilDiameter / 2);
    EXPECT_NEAR(system->Info.EntrancePupilDiameter, a.EntrancePupilDiameter / 2, 1e-12);
    EXPECT_NEAR(system->Info.ExitPupilDiameter / (a.ExitPupilDiameter / 2), 1, c.halfTolerance);
}

INSTANTIATE_TEST_SUITE_P(Systems, FixedAperture, ::testing::ValuesIn(kPupilCases),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

TEST(FixedApertureExitPupil, StopAtAThinLensIsTheEntrancePupil)
{
    TOpticalSystem system;
    BuildStopAtThinLens(system);
    Pupils(system, 2, 8);  // the stop is 10 wide
    EXPECT_NEAR(system.Info.ExitPupilDiameter, 8, 1e-9);
}

// The figures of the other settings, as they were before the exit pupil of
// a fixed aperture was mended: only both given together changed.
TEST(FixedApertureExitPupil, OtherSettingsKeepTheirFigures)
{
    const SharedCatalogs catalogs;
    struct Setting {
        int autoSet, stop;
        double entrance;
        double expectedEntrance, expectedExit;
    };
    const Setting settings[] = {
        {1, 6, 10, 29.20559670436511, 27.50780526233601},
        {0, 6, 0, 29.20559670436511, 27.50780526233601},
        {0, 0, 10, 10, 9.4186759958322153},
        {0, 3, 0, 31.167831165365676, 39.104248826297045},
    };
    for (const Setting& s : settings) {
        SCOPED_TRACE(testing::Message() << s.autoSet << " " << s.stop << " " << s.entrance);
        TOpticalSystem system;
        ASSERT_EQ(system.ReadFile(Sample("cooke-triplet.os").c_str(), 0), 1);
        system.Info.AutoSetPupilParameters = s.autoSet;
        system.Info.Naper = s.stop;
        system.Info.Dentr = s.entrance;
        ASSERT_EQ(system.FindChiefRay(0, 0), 1);
        EXPECT_DOUBLE_EQ(system.Info.EntrancePupilDiameter, s.expectedEntrance);
        EXPECT_DOUBLE_EQ(system.Info.ExitPupilDiameter, s.expectedExit);
    }
}

}  // namespace
