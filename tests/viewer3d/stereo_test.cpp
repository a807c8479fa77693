/*
 * Checks how the viewer finds and drives a separate stereo program, how it reads the stereo
 * settings, and how the stereo grid is drawn. The constructor of TViewerStereo does the probing,
 * so each test prepares the program directory, the settings and expectedCalls before it makes one.
 * The clock stands still until the program has logged that many calls, which ties the measured
 * waiting time to the log. The grid tests need none of this and only look at pixels of a picture
 * in memory.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/system/clock.h"
#include "platform/user/response.h"
#include "support/golden.h"
#include "viewer3d/movie_fixture.h"
#include "viewer3d/stereo_fixture.h"
#include "viewer3d/stereo.h"

namespace {

namespace fs = std::filesystem;

// The program directory with or without the stand-in stereo program.
class StereoTest : public ::testing::Test, protected MovieScene, protected StereoStandIn {
protected:
    bool Enabled(void (TViewerStereo::*enabler)(TCommandEnabler&) const, const TViewerStereo& stereo, UINT id)
    {
        TCommandEnabler ce(id);
        (stereo.*enabler)(ce);
        return ce.Enabled();
    }

    // The file that tells the viewer a driver is there. Its presence alone counts, and the viewer
    // deletes it after looking, whatever the result.
    std::string Marker() const { return dir / "Stereon.ini"; }
};

TEST_F(StereoTest, WithTheProgramTheDriverIsFoundAndTheCommandsReachIt)
{
    InstallStandIn(dir.Path());
    WriteSettings("[Stereo]\nStereoRot=4;\n");
    expectedCalls = 1;
    TViewerStereo stereo;
    EXPECT_EQ(stereo.DriverPresent, 1);
    EXPECT_FALSE(fs::exists(Marker()));
    // The clock starts at 1,000,000,000 microseconds and moves 1,000 a reading, so this takes some
    // 300 readings after the program has logged its call.
    EXPECT_GE(clockMicros - 1'000'000'000, 300'000);  // it waited the answer time
    EXPECT_EQ(Logged(), std::vector<std::string>{"1 CheckDrv"});
    EXPECT_EQ(stereo.StereoOn, 0);
    EXPECT_TRUE(Enabled(&TViewerStereo::CeStereo, stereo, CM_STEREO));
    EXPECT_FALSE(Enabled(&TViewerStereo::CeGlassesPhase, stereo, CM_GLASSES_PHASE));

    // Each toggle reads the settings again; 828 follows stereo.
    const auto toggle = [&](int on, double degrees, double shift) {
        EXPECT_TRUE(stereo.CmStereo(nullptr));
        EXPECT_EQ(stereo.StereoOn, on);
        EXPECT_DOUBLE_EQ(stereo.StereoRot, degrees * M_PI / 180);
        EXPECT_EQ(stereo.CoefStereoTrans, shift);
        EXPECT_EQ(Enabled(&TViewerStereo::CeGlassesPhase, stereo, CM_GLASSES_PHASE), on == 1);
    };
    toggle(1, 4, 0);
    stereo.CmGlassesPhase();
    // The file changes while stereo is on, so the toggle that switches it off must show the new 6
    // degrees and 0.25.
    WriteSettings("[Stereo]\nStereoRot=6; CoefStereoTrans=0.25;\n");
    toggle(0, 6, 0.25);
    stereo.Close();
    // The commands start processes that run side by side, so their lines
    // may come in any order after the probe's.
    std::vector<std::string> log = LogOf(5);
    // The probe's line is surely first, since the constructor waited for it before any other
    // command was sent. The two Off lines come from the second toggle and from Close.
    if (!log.empty()) std::sort(log.begin() + 1, log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"1 CheckDrv", "1 Off", "1 Off", "1 On", "1 RightToLeft"}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(StereoTest, AStaleMarkerCountsOnceAndIsDeleted)
{
    InstallStandIn(dir.Path());
    // With this set the program logs its call but leaves no marker, so only the old file can make
    // the first probe succeed. The fixture's destructor unsets it.
    setenv("STEREON_NO_DRIVER", "1", 1);
    std::ofstream(Marker()) << "";
    expectedCalls = 1;
    EXPECT_EQ(TViewerStereo().DriverPresent, 1);
    EXPECT_FALSE(fs::exists(Marker()));
    // The log keeps the first line, so the count has to rise to 2; at 1 the clock would run on
    // before the second program had answered.
    expectedCalls = 2;
    EXPECT_EQ(TViewerStereo().DriverPresent, 0);
    EXPECT_EQ(LogOf(2), (std::vector<std::string>{"1 CheckDrv", "1 CheckDrv"}));
}

TEST_F(StereoTest, WithoutTheProgramNothingWaitsTheButtonsAreGreyAndStereoSaysWhy)
{
    // Without a program, the marker must not count as a driver, yet it is still removed.
    std::ofstream(Marker()) << "";
    TViewerStereo stereo;
    EXPECT_EQ(stereo.DriverPresent, 0);
    EXPECT_LT(clockMicros - 1'000'000'000, 300'000);
    EXPECT_FALSE(fs::exists(Marker()));
    EXPECT_FALSE(Enabled(&TViewerStereo::CeStereo, stereo, CM_STEREO));
    EXPECT_FALSE(Enabled(&TViewerStereo::CeGlassesPhase, stereo, CM_GLASSES_PHASE));
    EXPECT_FALSE(stereo.CmStereo(nullptr));
    EXPECT_EQ(stereo.StereoOn, 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Stereon|Stereo driver is not installed"});
    EXPECT_EQ(boxes[0].flags & MB_ICONMASK, UINT(MB_ICONSTOP));
}

TEST_F(StereoTest, AProgramDirectoryWithABlankNamesNoOtherProgram)
{
    // A shell would have split ".../a b/Stereon.exe CheckDrv" and run ".../a".
    const std::string folder = dir / "a b";
    fs::create_directory(folder);
    InstallStandIn(folder);
    const std::string trap = dir / "a";
    // The temporary stream is closed at the end of this statement, so the script is complete
    // before it is made executable. If anything runs it, it leaves trap.log behind.
    std::ofstream(trap) << "#!/bin/sh\necho \"$@\" >> \"" << (dir / "trap.log") << "\"\n";
    chmod(trap.c_str(), 0755);
    ProgramDirectory = folder;
    expectedCalls = 1;
    EXPECT_EQ(TViewerStereo().DriverPresent, 1);
    EXPECT_EQ(LogOf(1), std::vector<std::string>{"1 CheckDrv"});
    EXPECT_FALSE(fs::exists(dir / "trap.log"));
}

TEST_F(StereoTest, TheSettingsKeepTheirDefaultsWhereTheFileSaysNothing)
{
    const struct {
        const char* file;  // null: no file
        double degrees, shift;
    } cases[] = {
        {nullptr, 4, 0},
        {"[Viewer]\nStereoRot=9;\n", 4, 0},
        {"[Stereo]\nCoefStereoTrans=0.5;\n", 4, 0.5},
        {"[Stereo]\nStereoRot=-2.5;\n", -2.5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        // The file of the case before must go, or the case without a file would read it.
        fs::remove(dir / "View_3D.ini");
        if (c.file)
            WriteSettings(c.file);
        const TStereoSettings settings = ReadStereoSettings();
        EXPECT_DOUBLE_EQ(settings.StereoRot, c.degrees * M_PI / 180);
        EXPECT_EQ(settings.CoefStereoTrans, c.shift);
    }
}

// The grid on a white picture of width x height.
golden::Image Grid(int width, int height)
{
    TMemoryDC dc;
    // The bitmap is made for the screen because a new memory DC holds a monochrome one, and a
    // bitmap compatible with that would lose the grey.
    TBitmap bitmap(CreateCompatibleBitmap(plat::ScreenDC(), width, height), AutoDelete);
    dc.SelectObject(bitmap);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawStereoGrid(dc, width, height);
    golden::Image image = golden::FromDC(dc);
    // The bitmap is destroyed before the DC, and one still selected cannot be deleted, so it is
    // taken out first. The pixels have been read by then.
    dc.RestoreBitmap();
    return image;
}

// The columns of row y where a grey or black line begins after white.
std::vector<int> LineStarts(const golden::Image& image, int y)
{
    std::vector<int> starts;
    // A line begins at a coloured pixel with white on its left or at the picture's edge, so a grey
    // and black pair counts once.
    for (int x = 0; x < image.width; ++x)
        if (image.At(x, y) != 0xFFFFFF && (x == 0 || image.At(x - 1, y) == 0xFFFFFF))
            starts.push_back(x);
    return starts;
}

TEST(StereoGrid, LinesEveryFifteenthOfTheWidthAndEveryPixelOnANarrowView)
{
    // 150 / 15 gives a step of 10, so the starts are 0, 9, 19 and so on up to 149, the last
    // column.
    const golden::Image wide = Grid(150, 40);  // step 10
    // Pens of width 2 cover x - 1 and x (grey), x + 1 and x + 2 (black): the
    // line at x = 0 shows its right half, the one at x = 150 its left.
    std::vector<int> expected = {0};
    for (int x = 10; x <= 150; x += 10)
        expected.push_back(x - 1);
    EXPECT_EQ(LineStarts(wide, 5), expected);
    EXPECT_EQ(wide.At(20, 5), 0x7F7F7Fu);
    EXPECT_EQ(wide.At(21, 5), 0x000000u);
    EXPECT_EQ(wide.At(22, 5), 0x000000u);
    EXPECT_EQ(wide.At(23, 5), 0xFFFFFFu);
    EXPECT_EQ(LineStarts(wide, 5), LineStarts(wide, 35));

    // 14 / 15 is 0 in whole numbers, and a step of 0 would never move on, so the grid uses at
    // least 1.
    const golden::Image narrow = Grid(14, 10);  // step 1: nothing stays white
    EXPECT_EQ(std::count(narrow.pixels.begin(), narrow.pixels.end(), 0xFFFFFFu), 0);
}

}  // namespace
