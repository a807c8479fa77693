/*
 * Checks the AVI reader against movies made by the project's own writer. SetUp records a palette
 * movie and a Motion-JPEG movie and keeps their bytes, which the tests then read back, patch or
 * cut in memory. Well-formed input must give the exact pixels, and damaged input must be refused
 * when it is opened. The last test goes further and reads through whatever the reader still
 * accepts after a random change.
 */
#include "platform/media/avi_reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/media/avi_test_movie.h"
#include "platform/system/env_tempdir.h"

namespace {

using namespace avitest;
using plat::avi::Get32;

// A small movie of three 8-bit frames and a one-frame Motion-JPEG movie.
class AviReaderFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        {
            // The inner scope matters: the destructors close both movies, and only then are the
            // files read back below.
            MovieRecording movie(dir / "dib.avi", PalettePicture(6, 4, 0));
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(movie.Write(PalettePicture(6, 4, k), k), AVIERR_OK);
            MovieRecording jpeg(dir / "mjpg.avi", RampPicture(16, 8),
                                mmioFOURCC('M', 'J', 'P', 'G'));
            ASSERT_EQ(jpeg.Write(RampPicture(16, 8), 0), AVIERR_OK);
        }
        dib = ReadBytes(dir / "dib.avi");
        mjpg = ReadBytes(dir / "mjpg.avi");
    }

    // The reader is gone again before this returns, so the bytes need only live for the call.
    static bool Accepts(const std::vector<std::uint8_t>& bytes)
    {
        return plat::AviReader::OpenMemory(bytes.data(), bytes.size()) != nullptr;
    }
    // Offset of the first occurrence of a tag.
    static std::size_t Find(const std::vector<std::uint8_t>& bytes, const char* tag)
    {
        // Writing the bound as i + 4 keeps the four-byte compare inside the buffer and skips the
        // loop for inputs shorter than a tag.
        for (std::size_t i = 0; i + 4 <= bytes.size(); ++i)
            if (std::equal(tag, tag + 4, bytes.begin() + std::ptrdiff_t(i)))
                return i;
        ADD_FAILURE() << tag;
        return 0;
    }

    TempFolder dir;
    std::vector<std::uint8_t> dib;
    std::vector<std::uint8_t> mjpg;
};

TEST_F(AviReaderFiles, ReadsTheWritersMoviesFromFileAndMemory)
{
    const auto fromFile = plat::AviReader::OpenFile(dir / "dib.avi");
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->FrameCount(), 3);
    const Picture second = PalettePicture(6, 4, 1);
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(fromFile->ReadFramePixels(1, pixels));
    // The pixels come top row first without row padding, so the index uses the width 6, not the
    // stride of the stored rows.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(pixels[std::size_t(y * 6 + x)], second.Rgb(x, y));
    // Valid positions are 0 to 2; 3 is the first one past the end.
    EXPECT_FALSE(fromFile->ReadFramePixels(3, pixels));
    EXPECT_FALSE(fromFile->ReadFramePixels(-1, pixels));

    EXPECT_TRUE(Accepts(mjpg));
    EXPECT_FALSE(plat::AviReader::OpenFile(dir / "missing.avi"));
    EXPECT_FALSE(plat::AviReader::OpenFile(dir.Path()));
}

TEST_F(AviReaderFiles, TakesIndexOffsetsFromTheFileStartToo)
{
    std::vector<std::uint8_t> absolute = dib;
    const std::size_t movi = Find(absolute, "movi");
    const std::size_t index = Find(absolute, "idx1");
    // Entries of 16 bytes follow the 8-byte chunk header, with the offset at byte 8 of each. The
    // writer counts from the 'movi' tag, so an offset of 4 becomes movi + 4, the same chunk
    // counted from the file start.
    for (std::size_t e = index + 8; e + 16 <= absolute.size(); e += 16)
        Put32(absolute.data() + e + 8, Get32(absolute.data() + e + 8) + std::uint32_t(movi));
    const auto reader = plat::AviReader::OpenMemory(absolute.data(), absolute.size());
    ASSERT_TRUE(reader);
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(reader->ReadFrameData(2, data));
    EXPECT_EQ(data, PalettePicture(6, 4, 2).bits);
}

TEST_F(AviReaderFiles, RefusesOtherAndDamagedFiles)
{
    const std::size_t movi = Find(dib, "movi");
    const std::size_t index = Find(dib, "idx1");
    const std::size_t strf = Find(dib, "strf");
    // In the cases below, tag + 8 is the start of a chunk's data. Thus index + 8 + 16 + 8 is the
    // offset field of the second index entry, and the value 4 + 8 points it at the first frame's
    // pixels instead of a chunk header.
    const struct {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    } cases[] = {
        {"empty", [](auto& b) { b.clear(); }},
        {"not RIFF", [](auto& b) { b[0] = 'X'; }},
        {"RIFF of another form", [](auto& b) { b[8] = 'W'; }},
        {"truncated movi", [&](auto& b) { b.resize(movi + 40); }},
        {"truncated movi, sizes mended",
         [&](auto& b) {
             // The first frame's 32 bytes run from movi + 12 to movi + 44, so this cut leaves 28
             // of them.
             b.resize(movi + 40);
             // With the RIFF size corrected, the outer length agrees with the buffer and only the
             // inner sizes can reveal the cut.
             Put32(b.data() + 4, std::uint32_t(b.size() - 8));
         }},
        {"frame chunk size past the end", [&](auto& b) { Put32(b.data() + movi + 8, 0x7FFFFFF0); }},
        {"index entry outside the file",
         [&](auto& b) { Put32(b.data() + index + 8 + 16 + 8, 0xFFFFFF00); }},
        {"index entry on the wrong chunk",
         [&](auto& b) { Put32(b.data() + index + 8 + 16 + 8, 4 + 8); }},
        {"index size past the end", [&](auto& b) { Put32(b.data() + index + 4, 0x10000); }},
        {"no index", [&](auto& b) { b[index] = 'J'; }},
        {"a 'DIVX' stream",
         [&](auto& b) { Put32(b.data() + strf + 8 + 16, mmioFOURCC('D', 'I', 'V', 'X')); }},
        {"16 bits a pixel", [&](auto& b) { b[strf + 8 + 14] = 16; }},
        {"colour table past its chunk", [&](auto& b) { Put32(b.data() + strf + 8, 100); }},
        {"more than 256 colours", [&](auto& b) { Put32(b.data() + strf + 8 + 32, 257); }},
        {"huge width", [&](auto& b) { Put32(b.data() + strf + 8 + 4, 1u << 30); }},
        {"zero frame rate", [&](auto& b) { Put32(b.data() + Find(b, "strh") + 8 + 24, 0); }},
        {"an audio stream",
         [&](auto& b) { Put32(b.data() + Find(b, "strh") + 8, mmioFOURCC('a', 'u', 'd', 's')); }},
    };
    // The untouched movie must pass first, or the refusals below would prove nothing about the
    // damage.
    ASSERT_TRUE(Accepts(dib));
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes = dib;
        c.damage(bytes);
        EXPECT_FALSE(Accepts(bytes)) << c.what;
    }
}

TEST_F(AviReaderFiles, EveryCutAndStrayByteIsReadSafely)
{
    for (const auto* movie : {&dib, &mjpg}) {
        // The length n stops one short of the full size, so even a movie lacking just its last
        // byte must be refused.
        for (std::size_t n = 0; n < movie->size(); ++n) {
            const std::vector<std::uint8_t> cut(movie->begin(), movie->begin() + std::ptrdiff_t(n));
            EXPECT_FALSE(Accepts(cut)) << n;
        }
        // A fixed starting state makes the sequence the same on each run, so a failure can be
        // repeated.
        std::uint32_t state = 7;
        for (int i = 0; i < 2000; ++i) {
            std::vector<std::uint8_t> bytes = *movie;
            state = state * 1103515245u + 12345u;
            // The XOR value lies between 1 and 255 and never is zero, so the chosen byte really
            // changes.
            bytes[state % bytes.size()] ^= std::uint8_t(1 + (state >> 16) % 255);
            // Acceptance is not checked, since a changed pixel byte still leaves a valid movie.
            // What opens is read to the end, and the results of the reads do not matter, only that
            // they return.
            if (const auto reader = plat::AviReader::OpenMemory(bytes.data(), bytes.size())) {
                std::vector<std::uint32_t> pixels;
                for (int k = 0; k < reader->FrameCount(); ++k)
                    reader->ReadFramePixels(k, pixels);
            }
        }
    }
}

}  // namespace
