// Preparing a system: indices of the media from numbers, mirrors and
// catalog glasses, missing glasses, thermal adaptation, pupil sampling and
// the default new system.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <tuple>

#include "checks.h"
#include "glassfixture.h"
#include "model/glasscatalog.h"
#include "model/system.h"
#include "osfile_fixture.h"

namespace {

using namespace ostest;
using glasstest::Bk7Record;
using glasstest::DgcBytes;
using glasstest::FixtureGlass;

// A catalog "fix" in a folder of its own as the shared set: FIX70 (mean
// expansion 70e-7 per kelvin), NARROW (0.5 to 0.6 um) and K8, whose Latin
// name a Cyrillic look-alike reference finds.
class FixtureCatalogs {
public:
    // Writes both catalog files before building the TGlassCatalog on the folder, then publishes it
    // through the global GlassCatalogs pointer. That pointer holds one catalog at a time, so two
    // of these fixtures must not be alive together: the first one destroyed would clear it for
    // both.
    FixtureCatalogs()
    {
        // The depth matters: from a/b/cat the path ../../x leads to a/x.dgc, which is exactly
        // where the outside catalog is written below. The reference "x_../../x" would therefore
        // hit a real file if its catalog part were used as a plain path.
        folder_ = dir.Path / "a" / "b" / "cat";
        std::filesystem::create_directories(folder_);
        TGlassRecord fix70 = Bk7Record(), narrow = Bk7Record();
        // With no slope the expansion is the same at every temperature, so a step of 10 kelvin
        // scales by 70e-7 * 10 = 0.00007, the figure the thermal test works with.
        fix70.Alpha20 = 70;
        fix70.AlphaSlope = 0;
        narrow.LambdaMin = 0.5;
        narrow.LambdaMax = 0.6;
        WriteText((folder_ / "fix.dgc").string(),
                  DgcBytes({{"FIX70", fix70}, {"NARROW", narrow}, {"K8", Bk7Record()}}));
        // A catalog outside the folder that a reference must not reach.
        WriteText((dir.Path / "a" / "x.dgc").string(), DgcBytes({{"X", Bk7Record()}}));
        catalogs_ = std::make_unique<TGlassCatalog>(STRING(folder_.string()));
        GlassCatalogs = catalogs_.get();
    }
    // The global is cleared before the members go, so it never points to a destroyed catalog.
    ~FixtureCatalogs() { GlassCatalogs = nullptr; }
    FixtureCatalogs(const FixtureCatalogs&) = delete;
    FixtureCatalogs& operator=(const FixtureCatalogs&) = delete;

    // Declared first and so destroyed last: the catalog object is gone before its folder. Public
    // because a test also puts its system file here.
    TempDir dir;

private:
    std::filesystem::path folder_;
    std::unique_ptr<TGlassCatalog> catalogs_;
};

// Plane surfaces 10 apart with the glass references given, aperture 10.
void BuildPlanes(TOpticalSystem& system, std::initializer_list<const char*> glasses)
{
    double x = 0;
    for (const char* glass : glasses) {
        TSurface* s = new TSurface(x, 0, 0);
        s->General.Type = 0;
        s->General.HalfDextX = s->General.HalfDextY = 5;
        s->General.Glass = glass;
        // Wrapping in STRING compares the text; == on two char pointers would compare addresses.
        s->General.Reflect = STRING(glass) == "refl";
        system.AddSurface(s);
        x += s->General.Reflect ? -10 : 10;
    }
}

// Each mirror flips the sign of the medium before it, and a number behind it takes over the
// current sign: 1.5 becomes -1.5 at the first mirror, 1.6 is read as -1.6, and the second mirror
// turns that into 1.6. Short numbers are rewritten to nine characters, with either a leading minus
// or a trailing blank.
TEST(Prepare, IndicesOfNumbersAndMirrors)
{
    TOpticalSystem system;
    BuildPlanes(system, {"", "1.5", "refl", "1.6", "refl", "", ""});
    // Only surface 3 gets a Tau of its own. It must survive Prepare, while the mirrors are set to
    // 1 without having been given a value.
    system.Surfaces.data[3]->General.Tau = 0.3;
    system.Prepare(0.55, 1, 0);
    struct Expect {
        double index;
        const char* glass;
        double tau;
    };
    const Expect expected[] = {{1, "1.000000 ", 0},  {1.5, "1.500000 ", 0},  {-1.5, "refl", 1}, {-1.6, "-1.600000", 0.3},
                               {1.6, "refl", 1},     {1, "1.000000 ", 0},    {1, "1.000000 ", 0}};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const TGeneralParameters& g = system.Surfaces.data[i]->General;
        EXPECT_DOUBLE_EQ(g.IndexBehind, expected[i].index);
        EXPECT_EQ(g.Glass, expected[i].glass);
        EXPECT_EQ(g.Tau, expected[i].tau);
        // The index in front repeats the one behind the previous surface; the first surface has 1
        // in front of it.
        EXPECT_DOUBLE_EQ(g.IndexInFront, i > 0 ? expected[i - 1].index : 1.0);
    }
}

// A reference with more decimals than six keeps them all, with the sign the
// medium gets behind a mirror; again and again.
TEST(Prepare, LongIndicesKeepTheirDigits)
{
    TOpticalSystem system;
    BuildPlanes(system, {"", "1.6227094", "refl", "1.123456789012", "1.5", ""});
    // Prepare writes the signed number back into Glass, so later passes read their own output.
    // "1.5" turns into "-1.500000" in the first pass and must not flip back to plus in the second.
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        system.Prepare(0.55, 1, 0);
        const char* glasses[] = {"1.000000 ", "1.6227094", "refl", "-1.123456789012", "-1.500000", "-1.000000"};
        const double indices[] = {1, 1.6227094, -1.6227094, -1.123456789012, -1.5, -1};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(system.Surfaces.data[i]->General.Glass, glasses[i]) << i;
            EXPECT_EQ(system.Surfaces.data[i]->General.IndexBehind, indices[i]) << i;
        }
    }
}

// A missing glass gets index 1 and keeps its reference, so the next Prepare looks it up again and
// fails again with -1. The names are listed in order of first use, and nope_fix appears once
// although two surfaces use it.
TEST(Prepare, MissingGlassesAreNamedOnceAndKeepTheirText)
{
    const FixtureCatalogs catalogs;
    const NoticeRecorder notices;
    TOpticalSystem system;
    BuildPlanes(system, {"", "nope_fix", "", "nope_fix", "x_../../x", "bk7", "fix70_fix", ""});
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(system.Prepare(0.55, 1, 1), -1);
        EXPECT_EQ(system.Surfaces.data[5]->General.Glass, "bk7");
        EXPECT_EQ(system.Surfaces.data[5]->General.IndexBehind, 1.0);
    }
    // One box for each call with a last argument of 1. The later call with 0 still returns -1 but
    // adds no box.
    ASSERT_EQ(notices.Boxes().size(), 2u);
    EXPECT_EQ(notices.Boxes()[0], "Warning|These glasses are absent or not transparent:\nnope_fix, x_../../x, bk7");
    EXPECT_EQ(system.CalcRefractiveIndices(0.55), "nope_fix, x_../../x, bk7");
    EXPECT_GT(system.Surfaces.data[6]->General.IndexBehind, 1.5);  // the indices are all set
    EXPECT_EQ(system.Prepare(0.55, 1, 0), -1);
    EXPECT_EQ(notices.Boxes().size(), 2u);
}

TEST(Prepare, CatalogGlassLookups)
{
    const FixtureCatalogs catalogs;
    const NoticeRecorder notices;
    TSurface s;
    // A Cyrillic look-alike name in the program's code page finds K8.
    s.General.Glass = "\xEA" "8_fix";
    EXPECT_EQ(s.CheckGlass(0.5875618, 20, 760), 1);
    EXPECT_NEAR(s.General.IndexBehind, 1.5168, 1e-4);
    // Outside its range the glass gives a warned value: made positive, one beep.
    s.General.Glass = "narrow_fix";
    // 0.7 is above the upper limit of 0.6, yet the result is 1: outside its range the glass still
    // counts as found, in contrast to the missing glass below.
    EXPECT_EQ(s.CheckGlass(0.7, 20, 760), 1);
    EXPECT_GT(s.General.IndexBehind, 1.5);
    EXPECT_EQ(notices.Beeps(), 1);
    s.General.Glass = "nope_fix";
    EXPECT_EQ(s.CheckGlass(0.55, 20, 760), 0);
    // The index left by the lookup before was above 1.5, so 1 shows that a failed lookup resets
    // it.
    EXPECT_EQ(s.General.IndexBehind, 1.0);
}

TEST(Prepare, ThermalExpansionIsAppliedOnce)
{
    const FixtureCatalogs catalogs;
    TOpticalSystem system;
    BuildPlanes(system, {"", "fix70_fix", "", ""});
    TSurface& front = *system.Surfaces.data[1];
    TSurface& back = *system.Surfaces.data[2];
    front.General.R = 50;
    back.General.R = -50;
    ASSERT_GE(system.Prepare(0.55, 0, 0), 0);
    const double k = 1.00007;
    const double steps[] = {30, 30, 20};
    // The second step repeats 30 and must change nothing. Going back to 20 scales the present
    // geometry by 1 - 0.00007, not back to the start: 1.00007 * 0.99993 is about 0.9999999951, so
    // R ends some 2.4e-7 below 50, well outside the tolerance of 1e-12.
    const double factors[] = {k, k, k * (1 - 0.00007)};
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        system.Info.Temperature = steps[n];
        ASSERT_GE(system.Prepare(0.55, 0, 0), 0);
        EXPECT_NEAR(front.General.R, 50 * factors[n], 1e-12);
        EXPECT_NEAR(back.General.R, -50 * factors[n], 1e-12);
        EXPECT_NEAR(back.General.Vertex.x - front.General.Vertex.x, 10 * factors[n], 1e-12);
        // Only the glass grows. The air gap stays 10, so the surfaces behind the lens have to move
        // along with its back.
        EXPECT_NEAR(system.Surfaces.data[3]->General.Vertex.x - back.General.Vertex.x, 10, 1e-12);
        // This records which temperature the geometry belongs to; the next Prepare expands only by
        // the difference from it.
        EXPECT_EQ(system.Info.GeometryTemperature, steps[n]);
    }
}

TEST(Prepare, AFileHoldsItsGeometryAtItsOwnTemperature)
{
    const FixtureCatalogs catalogs;
    const std::string path = catalogs.dir.File("warm.os");
    WriteText(path, "[Common]\nLambda=0.55\nLambdaW=0.55\nTemperature=30\nNsurf=3\n[Surfaces]\n"
                    "{ R=0; Dx=10; DextY=20; }\n{ R=50; Glass=\"fix70_fix\"; Dx=10; DextY=20; }\n"
                    "{ R=-50; Dx=50; DextY=20; }\n");
    // The second cycle reads what the first one wrote, so an expansion applied while reading or
    // writing would show: 50 would become 50.0035 for a step of 10 kelvin.
    for (int cycle = 0; cycle < 2; ++cycle) {
        TOpticalSystem system;
        ASSERT_EQ(system.ReadFile(path.c_str(), 0), 1);
        EXPECT_EQ(system.Surfaces.data[1]->General.R, 50);
        EXPECT_EQ(system.Surfaces.data[2]->General.Vertex.x, 20);
        ASSERT_EQ(system.WriteFile(path.c_str()), 1);
    }
}

TEST(Prepare, TemperatureAndPressureZeroKeepTheSystemsValues)
{
    TOpticalSystem system;
    BuildPlanes(system, {"", ""});
    system.Info.Temperature = 25;
    // Zero stands for "not given" here, so the stored 25 and the default 760 remain. Values other
    // than zero, as in the next call, are stored in Info.
    system.CalcRefractiveIndices(0.55, 0, 0);
    EXPECT_EQ(system.Info.Temperature, 25);
    EXPECT_EQ(system.Info.Pressure, 760);
    system.CalcRefractiveIndices(0.55, 30, 700);
    EXPECT_EQ(system.Info.Temperature, 30);
    EXPECT_EQ(system.Info.Pressure, 700);
}

TEST(Prepare, PupilSamplingIsAPowerOfTwo)
{
    // Nd is rounded up to the next power of two, 100 to 128 = 2^7 and 5 to 8 = 2^3; 64 is one
    // already and stays. NdPower holds the exponent and has to match Nd.
    for (const auto& [nd, size, power] : {std::tuple{100, 128, 7}, std::tuple{5, 8, 3}, std::tuple{64, 64, 6}}) {
        TOpticalSystem system;
        BuildPlanes(system, {"", ""});
        system.Info.Nd = nd;
        system.Prepare(0, 0, 0);
        EXPECT_EQ(system.Info.Nd, size);
        EXPECT_EQ(system.Info.NdPower, power);
    }
}

TEST(Prepare, NoSurfacesGivesZero)
{
    TOpticalSystem system;
    EXPECT_EQ(system.Prepare(0, 1, 1), 0);
}

TEST(Prepare, MakeNewKeepsSpectrumAndFields)
{
    TOpticalSystem system;
    ASSERT_EQ(system.ReadFile(Sample("cooke-triplet.os").c_str(), 0), 1);
    const double lambdaW = system.Info.LambdaW;
    // The surfaces just read are replaced by two planes 10 apart in air, while the wavelength data
    // and field angles stay as they were.
    system.MakeNew();
    ASSERT_EQ(system.SurfaceCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const TGeneralParameters& g = system.Surfaces.data[i]->General;
        EXPECT_EQ(g.Type, 0);
        EXPECT_EQ(g.HalfDextY, 5);
        EXPECT_EQ(g.HalfDextX, 5);
        EXPECT_EQ(g.Vertex.x, 10 * i);
        EXPECT_EQ(g.IndexBehind, 1.0);
    }
    EXPECT_EQ(system.Info.LambdaW, lambdaW);
    EXPECT_EQ(List(system.Info.AlfaM), (std::vector<double>{0, 5, 10}));

    // With no file read before, the same call leaves the built-in spectrum in place.
    TOpticalSystem fresh;
    fresh.MakeNew();
    EXPECT_EQ(fresh.Info.LambdaW, 1.0);
    EXPECT_EQ(fresh.Info.Spectrum.data[0].Lambda, 0.54);
}

}  // namespace
