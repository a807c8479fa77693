// System utilities: copies through the system file and in memory, shifts,
// length and the Strehl ratio.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>

#include "document_fixture.h"
#include "osfile_fixture.h"
#include "model/system.h"
#include "model/sysutil.h"

using namespace doctest;

TEST(SystemLength, SumOfTheVertexDistances)
{
    TOpticalSystem one;
    Fill(one, {{3, 4}});
    // A single surface has no neighbour to measure to, so its own distance from the origin does
    // not count.
    EXPECT_EQ(one.GetLength(), 0);
    TOpticalSystem three;
    Fill(three, {{0, 0}, {10, 0}, {10, 3}});
    three.Surfaces.data[2]->SetPosition(10, 3, 4);
    // The first step is 10 along x, the second (0, 3, 4) with length 5, together 15.
    EXPECT_EQ(three.GetLength(), 15);
}

TEST(SystemShift, RangeOrToTheEndAndAlwaysModified)
{
    TOpticalSystem system;
    Fill(system, {{0}, {10}, {20}, {30}});
    system.Surfaces.data[1]->SetAngles(0, 0, 0.5);
    // Mode 1 moves the surfaces from the first index to the second, both included, so 1 and 2 move
    // while 0 and 3 stay. The tilt of surface 1 is left alone.
    system.ShiftSurfaces(1, 2, 1, 2, 3, 1);
    EXPECT_EQ(Vertex(system, 0).x, 0);
    EXPECT_EQ(Vertex(system, 1).x, 11);
    EXPECT_EQ(Vertex(system, 2).z, 3);
    EXPECT_EQ(Vertex(system, 3).x, 30);
    EXPECT_EQ(system.Surfaces.data[1]->GetAngles().z, 0.5);
    // The end index 0 lies before the start and is ignored in this mode.
    system.ShiftSurfaces(2, 0, DPOINT3{1, 0, 0}, 0);  // mode 0: to the end
    EXPECT_EQ(Vertex(system, 3).x, 31);
    SystemModified = 0;
    // From 3 to 1 is an empty range: nothing moves, yet the modified flag is raised.
    system.ShiftSurfaces(3, 1, 5, 5, 5, 1);
    EXPECT_EQ(Vertex(system, 3).x, 31);
    EXPECT_EQ(SystemModified, 1);
}

TEST(SystemMaxOfArray, EmptyAndVeryNegative)
{
    // The search starts at -1e20, which is therefore the result for an empty array and also for
    // one whose values all lie below it, such as -1e30.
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
    // Duplicate sends the system through a temporary file, which must be gone afterwards.
    // Comparing the text that both systems write covers everything the format holds, without
    // listing fields.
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

    // A directory under the name of the temporary file keeps Duplicate from opening it for
    // writing. The target must then keep its two surfaces, so it may not be cleared before the
    // write has succeeded.
    std::filesystem::create_directory(work.File("tmpdup.tmp"));
    EXPECT_EQ(TOpticalSystem::Duplicate(target, source), 0);
    EXPECT_EQ(target.SurfaceCount(), 2);
    std::filesystem::remove(work.File("tmpdup.tmp"));

    // A stale copy of another system that no one may write.
    TOpticalSystem other;
    Fill(other, {{0}});
    // The stale file is a valid system with one surface. If the failed write went unnoticed,
    // reading would succeed and the target would end up with that one surface instead of its own
    // two.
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
// Starts at a value the engine should not see, so the 0 checked later must come from a call.
double SeenDiscrete = -1;

// Stands in for the engine behind the ComputePolychromaticPSF pointer. The ratio needs two runs,
// and IdealPupil tells them apart: the peak is IdealPeak when it is set and 0.8 otherwise. The
// peak sits at element 5 of a zeroed array, so the caller has to search for it.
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
    // Set to the opposite of what the computation needs: the engine must see Difrac 1, Discrete 0
    // and the requested grid of 32, and afterwards the system must hold 128, 0 and 0.5 again.
    system.Info.Difrac = 0;
    system.Info.Discrete = 0.5;
    system.Info.IdealPupil = 0;
    ComputePolychromaticPSF = FakePsf;
    double strehl = -1, estimate = -1;
    IdealPeak = 1.0;
    // The ratio is 0.8 / 1.0. The estimate does not come from the engine, and is 1 for this system
    // to within 1e-6.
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

    // An ideal peak this small counts as none. The result is 0 instead of a quotient of about
    // 1e36.
    IdealPeak = 8.43e-37;
    system.GetStrehlRatio(strehl, estimate, 32);
    EXPECT_EQ(strehl, 0);
    // The pointer is global, so clearing it also keeps the fake engine out of later tests. Without
    // an engine the ratio is 0, while the estimate is still computed.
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
    // With no ray there is nothing to average, and the estimate is exactly 1. The starting value
    // -1 shows that it was written.
    EXPECT_EQ(estimate, 1);
}

namespace {

// What the system file carries of a system and the first-order data
// prepared from it: numbers and texts, in a fixed order.
struct Carried {
    std::vector<double> numbers;
    std::vector<std::string> texts;
};

Carried CarriedBy(const TOpticalSystem& system)
{
    Carried c;
    auto put = [&](std::initializer_list<double> values) { c.numbers.insert(c.numbers.end(), values); };
    // The length goes in front of the values, so lists of different lengths cannot pass for each
    // other when neighbouring values happen to agree.
    auto putList = [&](const Mem<double>& list) {
        put({double(list.rows * list.cols)});
        for (int k = 0; k < list.rows * list.cols; ++k)
            put({list.data[k]});
    };
    const TOpticalSystemInformation& i = system.Info;
    c.texts.push_back(system.Name);
    put({double(i.MonochromeSystem), i.LambdaW, i.Temperature, i.Pressure, double(i.EnablePipe), i.N1,
         double(i.Coord), double(i.Difrac), i.Discrete, double(i.ShowRecommendation), double(i.Nd), double(i.Unit),
         double(i.Nray), double(i.DrawAllRays), double(i.TurnSystem), double(i.ObjectFinite), double(i.ImageFinite),
         double(i.AutoSetPupilParameters), double(i.Naper), i.Dentr, i.GeometryTemperature, double(i.IdealPupil)});
    putList(i.AlfaM);
    for (int k = 0; k < i.Spectrum.rows; ++k)
        put({i.Spectrum.data[k].Lambda, i.Spectrum.data[k].Weight});
    // These are results, not settings: comparing them checks that both ways of copying leave the
    // target with the same first-order data.
    put({i.FocalLength, i.BackFocalDistance, i.EntrancePupilDiameter, i.ExitPupilDiameter});
    for (int n = 0; n < system.SurfaceCount(); ++n) {
        const TSurface& s = *system.Surfaces.data[n];
        const TGeneralParameters& g = s.General;
        c.texts.push_back(g.Glass);
        put({double(g.Type), double(g.Reflect), g.R, g.Curvature, g.Ex, g.Tau, g.Vertex.x, g.Vertex.y, g.Vertex.z,
             g.Tilt.x, g.Tilt.y, g.Tilt.z, g.HalfDextX, g.HalfDextY, double(g.BoundTypeExt), g.BoundPosXExt,
             g.BoundPosYExt, g.HalfDintX, g.HalfDintY, double(g.BoundTypeInt), g.BoundPosXInt, g.BoundPosYInt,
             g.IndexBehind, g.IndexInFront, g.FrenelHeight, double(s.Special), double(s.Rotated),
             double(s.RasterZones.rows)});
        putList(s.AsCoef);
        // Presence is recorded as 0 or 1 for all three, so a missing record shows up as a
        // difference of its own as well as in the number of values.
        put({double(bool(s.HOE)), double(bool(s.Grating)), double(bool(s.Hologram))});
        if (s.HOE) {
            put({s.HOE->Mhxy, s.HOE->Wlh, double(s.HOE->pD), double(s.HOE->Quantum), s.HOE->LambdaRatio});
            putList(s.HOE->Vh);
        }
        if (s.Grating)
            put({double(s.Grating->Spacing), double(s.Grating->nOrder), s.Grating->Lambda});
        if (s.Hologram) {
            const THologramParameters& h = *s.Hologram;
            put({h.Object.x, h.Object.y, h.Object.z, h.Reference.x, h.Reference.y, h.Reference.z, h.LambdaConstr,
                 double(h.nOrder), h.OIndex, h.RIndex});
        }
    }
    return c;
}

// The file keeps 15 digits and turns tilts into degrees and back; the copy
// in memory keeps every digit.
void ExpectSameCarried(const TOpticalSystem& a, const TOpticalSystem& b, const std::string& what)
{
    const Carried x = CarriedBy(a), y = CarriedBy(b);
    EXPECT_EQ(x.texts, y.texts) << what;
    // Has to hold before the loop, which indexes both lists with the size of the first.
    ASSERT_EQ(x.numbers.size(), y.numbers.size()) << what;
    // The tolerance is relative, 8e-11 for a value of 80 for instance, with a floor of 1e-30 for
    // zeros. The tiny tilts and positions are thus compared by their digits and cannot vanish
    // unnoticed.
    for (std::size_t k = 0; k < x.numbers.size(); ++k)
        EXPECT_NEAR(x.numbers[k], y.numbers[k], 1e-12 * std::fabs(x.numbers[k]) + 1e-30) << what << ", value " << k;
}

// A system made in memory with what the file leaves out or changes: a
// two-line name, upper-case glass, a conic of Ex 0, a long coefficient
// list, the phase, grating and hologram records, tiny tilts and positions,
// apertures the reader completes, an unused weight and a large Nd.
void OddSystem(TOpticalSystem& system)
{
    Fill(system, {{0, 0, 0, "1", 10}, {20, 0, 80, "1.5168", 8}, {24, 1e-12, -80, "1", 8}, {40, 0, 0, "REFL", 9},
                  {10, 0, 0, "1", 12}});
    system.Name = "odd\nsecond line";
    TSurface& front = *system.Surfaces.data[1];
    front.General.Type = 2;
    front.General.Ex = 0;
    front.General.Tau = 1;
    front.General.HalfDextX = 3;  // a round aperture uses the y size only
    front.General.HalfDintX = 1;
    front.General.BoundPosYInt = 0.5;  // no obscuration to centre
    TSurface& back = *system.Surfaces.data[2];
    back.General.Type = 5;
    back.AsCoef = Mem<double>(3, 1);
    // Equal to 1 / -80, the form the first coefficient of a type 5 surface takes when its radius
    // is set.
    back.AsCoef.data[0] = -0.0125;
    back.AsCoef.data[1] = 1.23456789012345e-7;
    back.AsCoef.data[2] = 0;
    // The first angle is almost zero but still counts as a tilt, and has to survive the conversion
    // to degrees and back.
    back.SetAngles(1e-12, 0, 2e-3);
    THOEParameters hoe;
    hoe.Mhxy = 5;
    hoe.Wlh = 0.55;
    hoe.Vh = Mem<double>(2, 1);
    hoe.Vh.data[0] = 1e-3;
    hoe.Vh.data[1] = 2.22222222222e-5;
    hoe.LambdaRatio = 2;
    // Length 0 keeps both coefficients of hoe.
    front.SetHOEParameters(hoe, 0);
    back.Grating = std::make_unique<TGratingParameters>(TGratingParameters{300, 1, 0.7});
    auto hologram = std::make_unique<THologramParameters>();
    hologram->Object = {1, 2, -100};
    hologram->Reference = {0, 0, 1e9};
    hologram->LambdaConstr = 0.6328;
    hologram->nOrder = 1;
    system.Surfaces.data[4]->Hologram = std::move(hologram);
    system.Surfaces.data[3]->SetAngles(0, 0, 0.3);
    system.Info.Spectrum = Mem<TSpectralInfo>(3, 1);
    system.Info.Spectrum.data[0] = {0.48, 1};
    // Weight 0 marks the unused line, placed between two used ones so that its loss would shift
    // the third.
    system.Info.Spectrum.data[1] = {0.55, 0};
    system.Info.Spectrum.data[2] = {0.65, 2};
    system.Info.Nd = 5000;
    system.Info.AlfaM = Mem<double>(4, 1);
    system.Info.AlfaM.data[1] = 0.5;  // trailing zeros go
    system.Info.IdealPupil = 1;       // not in the file: the target keeps its own
}

}  // namespace

TEST(SystemCopy, GivesWhatTheFileRoundTripGivesAndNeedsNoFile)
{
    ostest::SharedCatalogs catalogs;
    WorkFolder work;
    // Blocks the temporary file for Copy, which must still return 1. The directory is the single
    // entry in the folder, before and after.
    std::filesystem::create_directory(work.File("tmpdup.tmp"));  // no file could be written there
    for (const char* name : {"singlet.os", "doublet.os", "cooke-triplet.os", "mirror.os", "fold.os", ""}) {
        TOpticalSystem source;
        if (*name)
            ASSERT_EQ(source.ReadFile(ostest::Sample(name).c_str(), 0), 1) << name;
        else
            OddSystem(source);
        TOpticalSystem inMemory;
        EXPECT_EQ(TOpticalSystem::Copy(inMemory, source), 1) << name;
        EXPECT_EQ(work.Names(), std::vector<std::string>{"tmpdup.tmp"});
        // Duplicate does need the file, so the directory makes way for this one call and is put
        // back for the next pass of the loop.
        std::filesystem::remove(work.File("tmpdup.tmp"));
        TOpticalSystem throughFile;
        ASSERT_EQ(TOpticalSystem::Duplicate(throughFile, source), 1) << name;
        std::filesystem::create_directory(work.File("tmpdup.tmp"));
        // The copy in memory has to match the result of the file, including what the format drops
        // or completes, and not just the source.
        ExpectSameCarried(inMemory, throughFile, *name ? name : "odd system");
    }
}

TEST(SystemCopy, OfItselfAsThroughTheFile)
{
    WorkFolder work;
    TOpticalSystem system, twin;
    OddSystem(system);
    // Neither way of copying carries IdealPupil. The twin would keep its own value and differ from
    // the system, in which OddSystem has set 1.
    twin.Info.IdealPupil = 1;  // the target's own setting, as the system's
    // Done before the copy, because Copy onto itself rewrites the system. The twin therefore
    // records what the file makes of the untouched original.
    ASSERT_EQ(TOpticalSystem::Duplicate(twin, system), 1);
    // Source and target are one object: clearing the target before everything has been read from
    // the source would lose the surfaces.
    EXPECT_EQ(TOpticalSystem::Copy(system, system), 1);
    ExpectSameCarried(system, twin, "copy of itself");
}
