// The codec dialog behind AVISaveOptions, driven by keys as a person would:
// the test driver queues them once the dialog is up, and they reach its
// controls from its modal loop.
#include <gtest/gtest.h>

#include <vector>

#include "platform/media/avi.h"
#include "platform/media/avi_options.h"
#include "platform/system/env_tempdir.h"
#include "platform/user/input.h"
#include "platform/user/window_fixture.h"

namespace {

constexpr DWORD kMotionJpeg = mmioFOURCC('M', 'J', 'P', 'G');

class CodecDialog : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_EQ(AVIFileOpen(&file, (dir / "m.avi").c_str(), OF_CREATE | OF_WRITE, nullptr),
                  AVIERR_OK);
        AVISTREAMINFO info{};
        info.fccType = streamtypeVIDEO;
        info.dwScale = 1;
        info.dwRate = 10;
        ASSERT_EQ(AVIFileCreateStream(file, &raw, &info), AVIERR_OK);
    }
    void TearDown() override
    {
        AVIStreamRelease(raw);
        AVIFileRelease(file);
        WindowTest::TearDown();
    }
    BOOL Choose(AVICOMPRESSOPTIONS& options, const std::vector<UINT>& keys)
    {
        plat::test::SetCodecDialogDriver([&](HWND) {
            for (UINT key : keys) {
                plat::test::PostInput(WM_KEYDOWN, key);
                plat::test::PostInput(WM_KEYUP, key);
            }
        });
        AVICOMPRESSOPTIONS* list[] = {&options};
        const BOOL chosen = AVISaveOptions(nullptr, 0, 1, &raw, list);
        plat::test::SetCodecDialogDriver({});
        plat::test::ResetQueue();  // the keys after the one that closed it
        return chosen;
    }

    TempFolder dir;
    PAVIFILE file = nullptr;
    PAVISTREAM raw = nullptr;
};

TEST_F(CodecDialog, OkGivesTheChosenCodecAndQuality)
{
    AVICOMPRESSOPTIONS given{};
    given.dwFlags = AVICOMPRESSF_VALID;
    given.fccHandler = kMotionJpeg;
    given.dwQuality = 4000;
    struct Case {
        const char* name;
        AVICOMPRESSOPTIONS start;
        std::vector<UINT> keys;
        DWORD handler, quality;
    } cases[] = {
        // The caller's zeroed options start at uncompressed frames.
        {"defaults", {}, {VK_RETURN}, comptypeDIB, 7500},
        // Motion-JPEG below the compressor, then the quality bar a page up.
        {"jpeg", {}, {VK_DOWN, VK_TAB, VK_NEXT, VK_RETURN}, kMotionJpeg, 8500},
        {"given", given, {VK_RETURN}, kMotionJpeg, 4000},
        {"given, then uncompressed", given, {VK_UP, VK_RETURN}, comptypeDIB, 4000},
    };
    for (const Case& c : cases) {
        AVICOMPRESSOPTIONS options = c.start;
        EXPECT_EQ(Choose(options, c.keys), TRUE) << c.name;
        EXPECT_EQ(options.fccType, streamtypeVIDEO) << c.name;
        EXPECT_EQ(options.fccHandler, c.handler) << c.name;
        EXPECT_EQ(options.dwQuality, c.quality) << c.name;
        EXPECT_TRUE(options.dwFlags & AVICOMPRESSF_VALID) << c.name;
    }

    // The writer takes what the dialog chose.
    AVICOMPRESSOPTIONS options{};
    ASSERT_EQ(Choose(options, {VK_DOWN, VK_RETURN}), TRUE);
    PAVISTREAM compressed = nullptr;
    EXPECT_EQ(AVIMakeCompressedStream(&compressed, raw, &options, nullptr), AVIERR_OK);
    AVIStreamRelease(compressed);
}

TEST_F(CodecDialog, CancelFailsAndLeavesTheOptions)
{
    for (UINT cancel : {UINT(VK_ESCAPE), UINT(VK_TAB)}) {
        AVICOMPRESSOPTIONS options{};
        // Tab from the compressor skips the disabled quality bar to OK,
        // then to Cancel, which the space bar presses.
        std::vector<UINT> keys = {VK_DOWN, VK_UP, cancel};
        if (cancel == VK_TAB)
            keys.insert(keys.end(), {VK_TAB, VK_SPACE});
        EXPECT_EQ(Choose(options, keys), FALSE) << cancel;
        EXPECT_EQ(options.fccHandler, 0u) << cancel;
        EXPECT_EQ(options.dwQuality, 0u) << cancel;
        EXPECT_EQ(options.dwFlags, 0u) << cancel;
    }
}

// Offscreen no person can answer the dialog: without the answerer or a
// driver it stops at once instead of waiting for keys that never come.
TEST_F(CodecDialog, WithNoOneToAnswerStops)
{
    AVICOMPRESSOPTIONS options{};
    AVICOMPRESSOPTIONS* list[] = {&options};
    EXPECT_DEATH(AVISaveOptions(nullptr, 0, 1, &raw, list), "no one to answer");
}

}  // namespace
