// System utilities: copies through the system file, shifts, length and the
// Strehl ratio.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>

#include "document_fixture.h"
#include "model/system.h"
#include "model/sysutil.h"

using namespace doctest;

TEST(SystemLength, SumOfTheVertexDistances)
{
    TOpticalSystem one;
    Fill(one, {{3, 4}});
    EXPECT_EQ(one.GetLength(), 0);
    TOpticalSystem three;
    Fill(three, {{0, 0}, {10, 0}, {10, 3}});
    three.Surfaces.data[2]->SetPosition(10, 3, 4);
    EXPECT_EQ(three.GetLength(), 15);
}

TEST(SystemShift, RangeOrToTheEndAndAlwaysModified)
{
    TOpticalSystem system;
    Fill(system, {{0}, {10}, {20}, {30}});
    system.Surfaces.data[1]->SetAngles(0, 0, 0.5);
    system.ShiftSurfaces(1, 2, 1, 2, 3, 1);
    EXPECT_EQ(Vertex(system, 0).x, 0);
    EXPECT_EQ(Vertex(system, 1).x, 11);
    EXPECT_EQ(Vertex(system, 2).z, 3);
    EXPECT_EQ(Vertex(system, 3).x, 30);
    EXPECT_EQ(system.Surfaces.data[1]->GetAngles().z, 0.5);
    system.ShiftSurfaces(2, 0, DPOINT3{1, 0, 0}, 0);  // mode 0: to the end
    EXPECT_EQ(Vertex(system, 3).x, 31);
    SystemModified = 0;
    system.ShiftSurfaces(3, 1, 5, 5, 5, 1);
    EXPECT_EQ(Vertex(system, 3).x, 31);
    EXPECT_EQ(SystemModified, 1);
}

TEST(SystemMaxOfArray, EmptyAndVeryNegative)
{
    EXPECT_EQ(MaxOfArray(Mem<float>()), -1e20f);
    Mem<float> low(2, 2);
    low.Fill(-1e30f);
    EXPECT_EQ(MaxOfArray(low), -1e20f);
    low.data[3] = 2.5f;
    EXPECT_EQ(MaxOfArray(low), 2.5f);
}

TEST(SystemDuplicate, TheCopyWritesTheSameTextAndLeavesNoFile)
{
    WorkFolder work;
    TOpticalSystem source, target;
    Fill(source, ThreeElements());
    source.Prepare(0, 1, 0);
    source.Name = "lens";
    ASSERT_EQ(TOpticalSystem::Duplicate(target, source), 1);
    EXPECT_EQ(target.Name, "lens");
    EXPECT_TRUE(work.Names().empty());
    ASSERT_EQ(source.WriteFile(work.File("a.os").c_str()), 1);
    ASSERT_EQ(target.WriteFile(work.File("b.os").c_str()), 1);
    EXPECT_EQ(ReadText(work.File("a.os")), ReadText(work.File("b.os")));
}

TEST(SystemDuplicate, AFailedWriteLeavesTheTargetAlone)
{
    WorkFolder work;
    TOpticalSystem source, target;
    Fill(source, ThreeElements());
    Fill(target, {{0}, {7}});

    std::filesystem::create_directory(work.File("tmpdup.tmp"));
    EXPECT_EQ(TOpticalSystem::Duplicate(target, source), 0);
    EXPECT_EQ(target.SurfaceCount(), 2);
    std::filesystem::remove(work.File("tmpdup.tmp"));

    // A stale copy of another system that no one may write.
    TOpticalSystem other;
    Fill(other, {{0}});
    ASSERT_EQ(other.WriteFile(work.File("tmpdup.tmp").c_str()), 1);
    ASSERT_EQ(::chmod(work.File("tmpdup.tmp").c_str(), 0444), 0);
    EXPECT_EQ(TOpticalSystem::Duplicate(target, source), 0);
    EXPECT_EQ(target.SurfaceCount(), 2);
    EXPECT_EQ(Vertex(target, 1).x, 7);
}

namespace {

// A PSF engine that leaves a peak of 0.8 for the real pupil and of ideal
// for the aberration-free one, and records the settings it saw.
double IdealPeak = 1.0;
int SeenNd = 0, SeenDifrac = 0;
double SeenDiscrete = -1;

int FakePsf(TOpticalSystem& system, double, double)
{
    SeenNd = system.Info.Nd;
    SeenDifrac = system.Info.Difrac;
    SeenDiscrete = system.Info.Discrete;
    system.PsfMatrix = Mem<float>(4, 4);
    system.PsfMatrix.Fill(0);
    system.PsfMatrix.data[5] = system.Info.IdealPupil ? static_cast<float>(IdealPeak) : 0.8f;
    return 1;
}

}  // namespace

TEST(SystemStrehl, RatioOfThePeaksAndTheSettingsComeBack)
{
    TOpticalSystem system;
    Paraboloid(system, 20);
    system.Info.Nd = 128;
    system.Info.Difrac = 0;
    system.Info.Discrete = 0.5;
    system.Info.IdealPupil = 0;
    ComputePolychromaticPSF = FakePsf;
    double strehl = -1, estimate = -1;
    IdealPeak = 1.0;
    system.GetStrehlRatio(strehl, estimate, 32);
    EXPECT_FLOAT_EQ(strehl, 0.8f);
    EXPECT_EQ(SeenNd, 32);
    EXPECT_EQ(SeenDifrac, 1);
    EXPECT_EQ(SeenDiscrete, 0);
    EXPECT_EQ(system.Info.Nd, 128);
    EXPECT_EQ(system.Info.Difrac, 0);
    EXPECT_EQ(system.Info.Discrete, 0.5);
    EXPECT_EQ(system.Info.IdealPupil, 0);
    EXPECT_NEAR(estimate, 1, 1e-6);

    IdealPeak = 8.43e-37;
    system.GetStrehlRatio(strehl, estimate, 32);
    EXPECT_EQ(strehl, 0);
    ComputePolychromaticPSF = nullptr;
    system.GetStrehlRatio(strehl, estimate, 32);
    EXPECT_EQ(strehl, 0);
    EXPECT_NEAR(estimate, 1, 1e-6);
}

TEST(SystemStrehl, NoRayPassingGivesEstimateOne)
{
    TOpticalSystem system;
    Paraboloid(system, 20);
    // An obscuration over the whole mirror stops every ray.
    system.Surfaces.data[1]->General.HalfDintX = system.Surfaces.data[1]->General.HalfDintY = 30;
    double strehl = -1, estimate = -1;
    system.GetStrehlRatio(strehl, estimate, 32);
    EXPECT_EQ(estimate, 1);
}
