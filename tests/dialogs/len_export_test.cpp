/*
 * Builds small optical systems in memory and checks the lens-data text made from them, the name of
 * the file it goes to, and the export that writes the file and opens a viewer. The text tests
 * share one path: Build appends the surfaces, OneLine sets a single wavelength, a few Info fields
 * choose the layout, and LensDataText is compared whole or searched for single lines. The export
 * tests work in a scratch folder and register a shell script as the text viewer; the script
 * records its arguments in a file, which shows whether the viewer was started and with what.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "dialogs/len_export.h"
#include "model/system.h"
#include "platform/system/process.h"
#include "platform/user/msgbox.h"

namespace {

namespace fs = std::filesystem;

// x is the absolute vertex position on the axis, not the distance from the surface before. An r of
// 0 stands for a plane, and "refl" as glass makes the surface a mirror.
struct SurfaceSpec {
    double x, r, halfDext;
    const char* glass;
};

void Build(TOpticalSystem& system, std::initializer_list<SurfaceSpec> specs)
{
    for (const SurfaceSpec& spec : specs) {
        TSurface* s = system.AddSurface(new TSurface(spec.x, 0, 0));
        // Only types 0 (plane) and 1 (curved) come from here; a test that needs another type has
        // to set it after Build.
        s->General.Type = spec.r == 0 ? 0 : 1;
        s->SetRadius(spec.r);
        s->General.HalfDextY = s->General.HalfDextX = spec.halfDext;
        s->General.Glass = spec.glass;
        s->General.Reflect = std::string(spec.glass) == "refl";
    }
}

void OneLine(TOpticalSystem& system, double lambda)
{
    system.Info.Spectrum = Mem<TSpectralInfo>(1, 1);
    system.Info.Spectrum.data[0] = {lambda, 1};
    // LambdaW repeats the wavelength of the one spectrum entry, so the main wavelength is also
    // found in the spectrum.
    system.Info.LambdaW = lambda;
}

TEST(LensData, SingletInAbsoluteCoordinates)
{
    TOpticalSystem system;
    system.Name = "/data/singlet.os";
    Build(system, {{0, 50, 10, "n-bk7"}, {5, -50, 10, "1."}, {100, 0, 5, "1."}});
    OneLine(system, 0.5876);
    // With Coord 1 each d is the vertex position itself: the third surface at x 100 gives d=100,
    // where relative output would give 95. The text also gets its "com" line in this mode.
    system.Info.Coord = 1;
    // The index is zero-based, so 0 puts "ap" on line /1/; the tests that set -1 expect no "ap".
    system.Info.StopSurface = 0;
    EXPECT_EQ(dialogs::LensDataText(system),
              "glass\n"
              "titl 'Converting from Kalmo file /data/singlet.os'\n"
              "wl=0.0005876\n"
              "wtl=1\n"
              "com\n"
              "/1/ ap h=10 gl=n-bk7 r=50 eos\n"
              "/2/ d=5 h=10 r=-50 eos\n"
              "/3/ d=100 h=5 eos\n"
              "end\n");
}

TEST(LensData, MirrorSystemInRelativeCoordinates)
{
    TOpticalSystem system;
    system.Name = "mirror.os";
    // Positions 0, 10, 20, 15 become the differences d=10, 10 and -5, the last one negative
    // because the light runs back after the mirror. Numeric glasses such as "1.5" are expected to
    // leave no gl item.
    Build(system, {{0, 0, 5, "1.5"}, {10, -80, 6, "1."}, {20, 200, 8, "refl"}, {15, 0, 4, "-1.5"}});
    OneLine(system, 0.5876);
    system.Info.Coord = 0;
    system.Info.StopSurface = -1;
    EXPECT_EQ(dialogs::LensDataText(system),
              "glass\n"
              "titl 'Converting from Kalmo file mirror.os'\n"
              "wl=0.0005876\n"
              "wtl=1\n"
              "/1/ h=5 eos\n"
              "/2/ d=10 h=6 r=-80 eos\n"
              "/3/ d=10 h=8 refl r=200 eos\n"
              "/4/ d=-5 h=4 eos\n"
              "end\n");
}

TEST(LensData, ShapesAndHoeItems)
{
    TOpticalSystem system;
    system.Name = "shapes.os";
    Build(system, {{0, 0, 5, ""}, {1, 0, 5, ""}, {2, 0, 5, ""}, {3, 30, 5, ""}, {4, 0, 5, ""}});
    OneLine(system, 0.5);
    system.Info.Coord = 0;
    system.Info.StopSurface = -1;
    // Replaces the type Build chose and allocates exactly as many coefficients as are given, so it
    // must run after Build.
    auto withCoefficients = [&](int i, int type, std::initializer_list<double> c) {
        TSurface& s = *system.Surfaces.data[i];
        s.General.Type = type;
        s.AsCoef = Mem<double>(static_cast<int>(c.size()), 1);
        int k = 0;
        for (double v : c)
            s.AsCoef.data[k++] = v;
    };
    // Type 3 is written with its signs turned, 0.01 as -0.01 and -0.002 as 0.002, while types 4
    // and 9 below keep theirs.
    withCoefficients(0, 3, {0.01, -0.002});
    withCoefficients(1, 4, {0.5});
    withCoefficients(2, 9, {0.25, 1e-7});
    system.Surfaces.data[3]->General.Type = 2;
    system.Surfaces.data[3]->General.Ex = -1;
    auto& hoe = system.Surfaces.data[4]->HOE = std::make_unique<THOEParameters>();
    hoe->pD = 2;
    // Scaled like the main wavelength: 0.6328 is expected as 0.0006328.
    hoe->Wlh = 0.6328;
    hoe->Vh = Mem<double>(2, 1);
    hoe->Vh.data[0] = 0.1;
    hoe->Vh.data[1] = -0.2;
    const std::string text = dialogs::LensDataText(system);
    EXPECT_NE(text.find("/1/ h=5 asz=1,1,-0.01,0.002 eos\n"), std::string::npos) << text;
    EXPECT_NE(text.find("/2/ d=1 h=5 asy=1,1,0.5 eos\n"), std::string::npos) << text;
    EXPECT_NE(text.find("/3/ d=1 h=5 ash=1,1,0.25,1e-07 eos\n"), std::string::npos) << text;
    EXPECT_NE(text.find("/4/ d=1 h=5 r=30 e=-1 eos\n"), std::string::npos) << text;
    EXPECT_NE(text.find("/5/ d=1 h=5 hoe pd=2 wlh=0.0006328 vh=0.1, -0.2 eos\n"), std::string::npos) << text;
}

TEST(LensData, EqualWavelengthsLeaveTheWavelengthLineButOnlyTheMainWeight)
{
    TOpticalSystem system;
    system.Name = "s.os";
    Build(system, {{0, 0, 5, "1."}});
    system.Info.Spectrum = Mem<TSpectralInfo>(3, 1);
    system.Info.Spectrum.data[0] = {0.5876, 1};
    // Same wavelength as the entry before, but another weight. The text names 0.5876 once yet
    // keeps three weights, with this entry's 2 in front, then 1 and 3.
    system.Info.Spectrum.data[1] = {0.5876, 2};
    system.Info.Spectrum.data[2] = {0.6563, 3};
    system.Info.LambdaW = 0.5876;
    const std::string text = dialogs::LensDataText(system);
    EXPECT_NE(text.find("\nwl=0.0005876, 0.0006563\nwtl=2, 1, 3\n"), std::string::npos) << text;
}

TEST(LensData, FileNameFollowsTheSystemFile)
{
    // Only the last extension is exchanged; the ".v2" before it belongs to the name.
    EXPECT_EQ(dialogs::LensDataPath("/work/lens.v2.os"), "/work/lens.v2.len");
    EXPECT_EQ(dialogs::LensDataPath("rel/a.os"), "rel/a.len");
    EXPECT_EQ(dialogs::LensDataPath("a.os"), "a.len");
    EXPECT_EQ(dialogs::LensDataPath("/a.os"), "/a.len");
}

class LensDataExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time out of each other's folder.
        dir_ = fs::temp_directory_path() / ("kalmo_len_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        viewer_ = dir_ / "viewer";
        // The script writes to a temporary name and renames it when done, so the polling in
        // ViewerArguments can't read a half-written file. The unnamed stream closes at the end of
        // the statement, before anything runs the script.
        std::ofstream(viewer_) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args.tmp\" && mv \"$0.args.tmp\" \"$0.args\"\n";
        fs::permissions(viewer_, fs::perms::owner_all);
        plat::SetTextViewer(viewer_.string());
    }
    void TearDown() override
    {
        plat::SetTextViewer("");
        fs::remove_all(dir_);
    }
    // The viewer's arguments, one a line; empty when it did not start within
    // a few seconds.
    std::string ViewerArguments(int waitMs) const
    {
        const fs::path args = viewer_.string() + ".args";
        for (int t = 0; t < waitMs && !fs::exists(args); t += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // If the file never appeared, the stream fails to open, nothing is copied and the result
        // is empty.
        std::ifstream in(args);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir_, viewer_;
};

TEST_F(LensDataExport, WritesTheFileAndShowsIt)
{
    TOpticalSystem system;
    system.Name = (dir_ / "singlet.os").string();
    Build(system, {{0, 50, 10, "n-bk7"}, {5, 0, 10, "1."}});
    OneLine(system, 0.5876);
    ASSERT_TRUE(dialogs::ExportLensData(system));
    const fs::path len = dir_ / "singlet.len";
    std::ifstream in(len);
    std::stringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), dialogs::LensDataText(system));
    EXPECT_EQ(ViewerArguments(10000), len.string() + "\n");
}

TEST_F(LensDataExport, AnUnwritableFolderOnlyBeeps)
{
    TOpticalSystem system;
    // Nobody creates "missing", so the file can't be opened for writing.
    system.Name = (dir_ / "missing" / "singlet.os").string();
    Build(system, {{0, 50, 10, "1."}});
    // The count is taken first because the log may already hold beeps; only the increase by one
    // matters.
    const std::size_t beeps = plat::BeepLog().size();
    EXPECT_FALSE(dialogs::ExportLensData(system));
    EXPECT_EQ(plat::BeepLog().size(), beeps + 1);
    EXPECT_FALSE(fs::exists(dir_ / "missing" / "singlet.len"));
    // That no viewer starts can only be shown by waiting, so the wait is kept short.
    EXPECT_EQ(ViewerArguments(300), "");
}

}  // namespace
