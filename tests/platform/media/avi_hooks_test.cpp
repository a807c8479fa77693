/*
 * Records one-frame movies through the AVIFile calls while a test hook makes one named call fail.
 * The first test takes the five calls in turn and checks that the earlier ones still succeed, that
 * no file appears and that clearing the hook brings recording back. The second overrides the
 * reported version number. Hook settings outlast the call they affect, so each test ends by
 * clearing its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/media/avi.h"
#include "platform/media/avi_reader.h"
#include "platform/media/avi_test_movie.h"
#include "platform/system/env_tempdir.h"

namespace {

using namespace avitest;

// The order must match the order in which RecordOneFrame pushes its results, because the test uses
// one index for both.
const char* const kCalls[] = {"AVIFileOpen", "AVIFileCreateStream", "AVIMakeCompressedStream",
                              "AVIStreamSetFormat", "AVIStreamWrite"};

// Makes a one-frame movie in the program's order of calls and gives the
// results of the five calls, stopping at the first failure.
std::vector<HRESULT> RecordOneFrame(const std::string& path)
{
    const Picture picture = PalettePicture(8, 4, 1);
    std::vector<HRESULT> results;
    PAVIFILE file = nullptr;
    PAVISTREAM raw = nullptr, compressed = nullptr;
    AVIFileInit();
    results.push_back(AVIFileOpen(&file, path.c_str(), OF_CREATE | OF_WRITE, nullptr));
    if (results.back() == AVIERR_OK) {
        AVISTREAMINFO info{};
        info.fccType = streamtypeVIDEO;
        info.dwScale = 1;
        info.dwRate = 10;
        info.rcFrame = {0, 0, picture.width, picture.height};
        results.push_back(AVIFileCreateStream(file, &raw, &info));
    }
    // A skipped step pushes nothing, so back() stays the first failure and the later steps are
    // skipped too.
    if (results.back() == AVIERR_OK) {
        AVICOMPRESSOPTIONS options{};
        results.push_back(AVIMakeCompressedStream(&compressed, raw, &options, nullptr));
    }
    if (results.back() == AVIERR_OK) {
        const std::vector<std::uint8_t> format = picture.Format();
        results.push_back(AVIStreamSetFormat(compressed, 0, format.data(), long(format.size())));
    }
    if (results.back() == AVIERR_OK)
        results.push_back(AVIStreamWrite(compressed, 0, 1, picture.bits.data(), long(picture.bits.size()),
                                         AVIIF_KEYFRAME, nullptr, nullptr));
    AVIStreamRelease(compressed);
    AVIStreamRelease(raw);
    AVIFileRelease(file);
    AVIFileExit();
    return results;
}

TEST(AviHooks, TheNamedCallAloneFailsUntilTheHookIsCleared)
{
    TempFolder dir;
    for (std::size_t failing = 0; failing < std::size(kCalls); ++failing) {
        const std::string path = dir / ("movie" + std::to_string(failing) + ".avi");
        plat::test::FailAviCall(kCalls[failing]);
        const std::vector<HRESULT> results = RecordOneFrame(path);
        // The count shows where recording stopped: with AVIStreamSetFormat failing, index 3, there
        // are four results and the first three are AVIERR_OK.
        ASSERT_EQ(results.size(), failing + 1) << kCalls[failing];
        for (std::size_t k = 0; k < failing; ++k)
            EXPECT_EQ(results[k], AVIERR_OK) << kCalls[failing] << " at " << kCalls[k];
        EXPECT_EQ(results[failing], AVIERR_FILEWRITE) << kCalls[failing];
        // Holds even when only the write fails, after the file was opened successfully.
        EXPECT_FALSE(std::filesystem::exists(path)) << kCalls[failing];

        // Still failing on the next movie, then cleared.
        EXPECT_EQ(RecordOneFrame(path).back(), AVIERR_FILEWRITE) << kCalls[failing];
        plat::test::FailAviCall(nullptr);
        EXPECT_EQ(RecordOneFrame(path), std::vector<HRESULT>(5, AVIERR_OK)) << kCalls[failing];
        const auto reader = plat::AviReader::OpenFile(path);
        ASSERT_TRUE(reader) << kCalls[failing];
        EXPECT_EQ(reader->FrameCount(), 1);
    }
}

TEST(AviHooks, TheVersionHookReportsItsVersionAndZeroGivesTheLayersBack)
{
    EXPECT_EQ(VideoForWindowsVersion(), 0x010A0000u);
    plat::test::SetVideoForWindowsVersion(0x01000000);
    EXPECT_EQ(VideoForWindowsVersion(), 0x01000000u);
    // Zero removes the override, which also keeps it from reaching tests that run later.
    plat::test::SetVideoForWindowsVersion(0);
    EXPECT_EQ(VideoForWindowsVersion(), 0x010A0000u);
}

}  // namespace
