/*
 * Tests the AVI writer from the calls that record a movie down to the bytes on disk. Most tests
 * record through MovieRecording or the plain AVIFile calls, close the movie, then inspect it by
 * fixed header offsets or through AviReader. They cover frame spacing, Motion-JPEG, frames of
 * changing size, cancelled and failed recordings, and error codes. The movie takes its final name
 * only when the last hold on the file is released, so the recording scopes must end before the
 * results are read. The last test drives the Writer class directly, because it needs a small size
 * limit.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/media/avi.h"
#include "platform/media/avi_reader.h"
#include "platform/media/avi_test_movie.h"
#include "platform/media/avi_writer.h"
#include "platform/system/env_tempdir.h"

namespace {

using namespace avitest;
using plat::avi::Get32;

constexpr std::uint32_t kMjpg = mmioFOURCC('M', 'J', 'P', 'G');

// Ten frames go to positions 0, 3, ... 27, yet the movie counts 30 positions, not 28: the last
// frame also lasts three positions.
TEST(AviWriter, PaletteFramesWithStepThreeFillThirtyPositions)
{
    TempFolder dir;
    const std::string path = dir / "movie.avi";
    std::vector<Picture> pictures;
    {
        MovieRecording movie(path, PalettePicture(64, 48, 0));
        for (int k = 0; k < 10; ++k) {
            pictures.push_back(PalettePicture(64, 48, k));
            ASSERT_EQ(movie.Write(pictures.back(), 3 * k), AVIERR_OK) << k;
        }
    }
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    // Guards the fixed offsets below, the furthest of which reads bytes 144 to 147.
    ASSERT_GT(bytes.size(), 200u);
    // One second, 1,000,000 microseconds, divided by 10 frames.
    EXPECT_EQ(Get32(bytes.data() + 32), 100000u);  // avih: microseconds per frame
    EXPECT_EQ(Get32(bytes.data() + 44) & 0x10, 0x10u);  // AVIF_HASINDEX
    EXPECT_EQ(Get32(bytes.data() + 48), 30u);   // total frames
    EXPECT_EQ(Get32(bytes.data() + 56), 1u);    // streams
    EXPECT_EQ(Get32(bytes.data() + 108), mmioFOURCC('v', 'i', 'd', 's'));
    EXPECT_EQ(Get32(bytes.data() + 128), 1u);   // scale
    EXPECT_EQ(Get32(bytes.data() + 132), 10u);  // rate
    EXPECT_EQ(Get32(bytes.data() + 140), 30u);  // length
    EXPECT_EQ(Get32(bytes.data() + 144), 64u * 48u);  // suggested buffer

    const auto reader = plat::AviReader::OpenFile(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->FrameCount(), 30);
    EXPECT_EQ(reader->Scale(), 1u);
    EXPECT_EQ(reader->Rate(), 10u);
    EXPECT_EQ(reader->Format().width, 64);
    EXPECT_EQ(reader->Format().height, 48);
    EXPECT_EQ(reader->Format().bitCount, 8);
    EXPECT_EQ(reader->Format().palette, pictures[0].palette);
    for (int position = 0; position < 30; ++position) {
        std::vector<std::uint8_t> data;
        ASSERT_TRUE(reader->ReadFrameData(position, data));
        // A position between two writes shows the frame written before it: positions 27, 28 and 29
        // all give picture 9.
        EXPECT_EQ(data, pictures[std::size_t(position / 3)].bits) << position;
    }
}

TEST(AviWriter, TheFileIsAValidRiffWithEvenChunksAndAnIndexOfKeyFrames)
{
    TempFolder dir;
    const std::string path = dir / "odd.avi";
    {
        MovieRecording movie(path, PalettePicture(5, 3, 0));  // 8 x 3 = 24 bytes a frame
        ASSERT_EQ(movie.Write(PalettePicture(5, 3, 1), 0), AVIERR_OK);
        ASSERT_EQ(movie.Write(PalettePicture(5, 3, 2), 1), AVIERR_OK);
    }
    const std::vector<std::uint8_t> bytes = ReadBytes(path);
    EXPECT_EQ(Get32(bytes.data()), mmioFOURCC('R', 'I', 'F', 'F'));
    // The RIFF size leaves out its own tag and size field, which take 8 bytes.
    EXPECT_EQ(Get32(bytes.data() + 4), bytes.size() - 8);
    EXPECT_EQ(Get32(bytes.data() + 8), mmioFOURCC('A', 'V', 'I', ' '));
    // Counts back from the end: an 8-byte chunk header and two 16-byte entries make 40 bytes. This
    // holds only while the index is the last chunk and has one entry per frame.
    const std::size_t index = bytes.size() - 8 - 2 * 16;
    ASSERT_EQ(Get32(bytes.data() + index), mmioFOURCC('i', 'd', 'x', '1'));
    EXPECT_EQ(Get32(bytes.data() + index + 4), 32u);
    for (int i = 0; i < 2; ++i) {
        const std::uint8_t* entry = bytes.data() + index + 8 + 16 * i;
        EXPECT_EQ(Get32(entry), mmioFOURCC('0', '0', 'd', 'b'));
        EXPECT_EQ(Get32(entry + 4), AVIIF_KEYFRAME);
        // The entry holds the data length without the chunk header: rows of 5 pixels padded to 8
        // bytes, times 3 rows.
        EXPECT_EQ(Get32(entry + 12), 24u);
    }
}

// Mean absolute difference per colour channel, on the 0 to 255 scale. A one-pixel picture that is
// off by 3 in red alone gives 3 / 3 = 1. The pixels must hold width times height entries, top row
// first.
double MeanError(const std::vector<std::uint32_t>& pixels, const Picture& picture)
{
    double sum = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t a = pixels[std::size_t(y * picture.width + x)];
            const std::uint32_t b = picture.Rgb(x, y);
            // Takes the three channels from the low byte up. Each is cast to int before
            // subtracting, as an unsigned difference would wrap below zero.
            for (int shift = 0; shift < 24; shift += 8)
                sum += std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF));
        }
    return sum / (3.0 * picture.width * picture.height);
}

TEST(AviWriter, MotionJpegFramesComeBackCloseToTheirPixels)
{
    TempFolder dir;
    const Picture ramp = RampPicture(64, 48);
    Picture palette = PalettePicture(64, 48, 0);  // smooth greys through the colour table
    // Repeats the index in each channel, so 0x20 becomes 0x202020. Neighbouring indices then have
    // neighbouring colours, which the original table does not give and lossy compression copes
    // with best.
    for (std::uint32_t i = 0; i < 256; ++i)
        palette.palette[i] = i * 0x010101u;
    // The largest index is 2 * 63 + 47 = 173, so no value wraps in its byte and the picture has no
    // sharp edges.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            palette.bits[palette.Stride() * std::size_t(y) + std::size_t(x)] =
                std::uint8_t(2 * x + y);
    {
        // Both recordings are open at once here, so the two writers must keep their state apart.
        MovieRecording movie(dir / "ramp.avi", ramp, kMjpg, 9500);
        ASSERT_EQ(movie.Write(ramp, 0), AVIERR_OK);
        MovieRecording indexed(dir / "indexed.avi", palette, kMjpg, 9500);
        ASSERT_EQ(indexed.Write(palette, 0), AVIERR_OK);
    }
    for (const auto& [name, picture] : {std::pair{"ramp.avi", &ramp}, {"indexed.avi", &palette}}) {
        const auto reader = plat::AviReader::OpenFile(dir / name);
        ASSERT_TRUE(reader) << name;
        EXPECT_EQ(reader->Format().compression, kMjpg);
        std::vector<std::uint32_t> pixels;
        ASSERT_TRUE(reader->ReadFramePixels(0, pixels));
        // JPEG is lossy, so the pixels are held to an average error instead of being compared
        // exactly.
        EXPECT_LT(MeanError(pixels, *picture), 4.0) << name;
    }
}

TEST(AviWriter, FramesOfAnotherSizeAreCroppedOrPaddedWithBlackAtTheTopLeft)
{
    TempFolder dir;
    const Picture first = RampPicture(16, 12);
    const Picture larger = RampPicture(20, 15);
    const Picture smaller = RampPicture(8, 6);
    {
        MovieRecording movie(dir / "sizes.avi", first);
        ASSERT_EQ(movie.Write(first, 0), AVIERR_OK);
        for (const Picture* p : {&larger, &smaller}) {
            const std::vector<std::uint8_t> format = p->Format();
            const long position = p == &larger ? 1 : 2;
            // The new format has to be set before the write, since it tells how the bits that
            // follow are laid out. The movie itself keeps the 16 x 12 size of its first format.
            ASSERT_EQ(AVIStreamSetFormat(movie.compressed, position, format.data(),
                                         long(format.size())),
                      AVIERR_OK);
            ASSERT_EQ(movie.Write(*p, position), AVIERR_OK);
        }
    }
    const auto reader = plat::AviReader::OpenFile(dir / "sizes.avi");
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->FrameCount(), 3);
    std::vector<std::uint32_t> cropped, padded;
    ASSERT_TRUE(reader->ReadFramePixels(1, cropped));
    ASSERT_TRUE(reader->ReadFramePixels(2, padded));
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) {
            // The ramps depend on the picture's own width, so this tells cropping from scaling:
            // column 15 must have blue 255 * 15 / 20 = 191, not the 242 of the larger picture's
            // last column.
            EXPECT_EQ(cropped[std::size_t(y * 16 + x)], larger.Rgb(x, y)) << x << "," << y;
            // The smaller picture fills columns 0 to 7 of rows 0 to 5; from column 8 or row 6 on
            // the frame must be black.
            const std::uint32_t inside = x < 8 && y < 6 ? smaller.Rgb(x, y) : 0;
            EXPECT_EQ(padded[std::size_t(y * 16 + x)], inside) << x << "," << y;
        }
}

TEST(AviWriter, TheOldFileStaysUntilTheMovieIsCompleteAndACancelWritesNothing)
{
    TempFolder dir;
    const std::string path = dir / "movie.avi";
    WriteBytes(path, {'o', 'l', 'd'});
    const Picture picture = PalettePicture(8, 8, 1);
    {
        MovieRecording movie(path, picture);
        ASSERT_EQ(movie.Write(picture, 0), AVIERR_OK);
        // The frame is already written here, but the movie is still open, so the old bytes must be
        // untouched.
        EXPECT_EQ(ReadBytes(path), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    }
    EXPECT_TRUE(plat::AviReader::OpenFile(path));

    // The program releases everything after a cancelled codec choice.
    const std::string cancelled = dir / "cancelled.avi";
    // Answers in place of the dialog; returning 0 is a cancel, and AVISaveOptions passes that on
    // below.
    plat::test::SetCodecAnswerer([](AVICOMPRESSOPTIONS&) { return 0; });
    PAVIFILE file = nullptr;
    PAVISTREAM raw = nullptr;
    ASSERT_EQ(AVIFileOpen(&file, cancelled.c_str(), OF_CREATE | OF_WRITE, nullptr), AVIERR_OK);
    AVISTREAMINFO info{};
    info.fccType = streamtypeVIDEO;
    ASSERT_EQ(AVIFileCreateStream(file, &raw, &info), AVIERR_OK);
    AVICOMPRESSOPTIONS options{};
    AVICOMPRESSOPTIONS* list[] = {&options};
    EXPECT_EQ(AVISaveOptions(nullptr, 0, 1, &raw, list), 0);
    // No format or frame was ever given, so these releases end a recording that has nothing to
    // save.
    AVIStreamRelease(raw);
    AVIFileRelease(file);
    // The answerer would otherwise go on answering in later tests.
    plat::test::SetCodecAnswerer({});
    EXPECT_FALSE(std::filesystem::exists(cancelled));
    // No temporary file is left behind either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(AviWriter, AVIFileCloseTellsWhetherTheMovieWasCompleted)
{
    TempFolder dir;
    const Picture picture = PalettePicture(8, 8, 1);
    // A folder in the movie's place: the finished movie cannot take its name.
    const std::string blocked = dir / "blocked.avi";
    std::filesystem::create_directory(blocked);
    const std::string good = dir / "good.avi";
    for (const std::string& path : {blocked, good}) {
        MovieRecording movie(path, picture);
        ASSERT_EQ(movie.Write(picture, 0), AVIERR_OK);
        EXPECT_EQ(AVIFileClose(movie.file), AVIERR_BADHANDLE);  // its streams still hold it
        // Once both streams are released, the next close drops the last hold and really finishes
        // the movie.
        AVIStreamRelease(movie.compressed);
        AVIStreamRelease(movie.raw);
        const HRESULT closed = AVIFileClose(movie.file);
        // Saved at once, because the calls that follow may overwrite errno.
        const int error = errno;
        EXPECT_EQ(AVIFileClose(movie.file), AVIERR_BADHANDLE);  // released
        // Makes the destructor's Close() return early, so the handles are not released twice.
        // Close() then skips AVIFileExit as well, which is why it is called by hand here.
        movie.file = nullptr;
        AVIFileExit();
        if (path == blocked) {
            EXPECT_EQ(closed, AVIERR_FILEWRITE);
            EXPECT_EQ(error, EISDIR);
            EXPECT_TRUE(std::filesystem::is_directory(blocked));
        } else {
            EXPECT_EQ(closed, AVIERR_OK);
            EXPECT_TRUE(plat::AviReader::OpenFile(good));
        }
    }
    // Just the blocking folder and good.avi remain, so the failed movie left no temporary file
    // behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

TEST(AviWriter, TheCodecAnswererChoosesCodecAndQuality)
{
    TempFolder dir;
    // The answerer edits the caller's options in place, and the stream type is already filled in
    // when it runs.
    plat::test::SetCodecAnswerer([](AVICOMPRESSOPTIONS& options) {
        EXPECT_EQ(options.fccType, streamtypeVIDEO);
        options.fccHandler = mmioFOURCC('M', 'J', 'P', 'G');
        options.dwQuality = 5000;
        return 1;
    });
    PAVIFILE file = nullptr;
    PAVISTREAM raw = nullptr;
    PAVISTREAM compressed = nullptr;
    ASSERT_EQ(AVIFileOpen(&file, (dir / "m.avi").c_str(), OF_CREATE | OF_WRITE, nullptr),
              AVIERR_OK);
    AVISTREAMINFO info{};
    info.fccType = streamtypeVIDEO;
    info.dwScale = 1;
    info.dwRate = 10;
    ASSERT_EQ(AVIFileCreateStream(file, &raw, &info), AVIERR_OK);
    AVICOMPRESSOPTIONS options{};
    AVICOMPRESSOPTIONS* list[] = {&options};
    EXPECT_EQ(AVISaveOptions(nullptr, 0, 1, &raw, list), 1);
    plat::test::SetCodecAnswerer({});
    // Passes on the options the answerer filled in; the header checks at the end show that they
    // reach the file.
    ASSERT_EQ(AVIMakeCompressedStream(&compressed, raw, &options, nullptr), AVIERR_OK);
    const Picture picture = RampPicture(16, 16);
    const std::vector<std::uint8_t> format = picture.Format();
    ASSERT_EQ(AVIStreamSetFormat(compressed, 0, format.data(), long(format.size())), AVIERR_OK);
    ASSERT_EQ(AVIStreamWrite(compressed, 0, 1, picture.bits.data(), long(picture.bits.size()),
                             AVIIF_KEYFRAME, nullptr, nullptr),
              AVIERR_OK);
    AVIStreamRelease(compressed);
    AVIStreamRelease(raw);
    AVIFileRelease(file);
    const std::vector<std::uint8_t> bytes = ReadBytes(dir / "m.avi");
    // The handler follows the stream type at 108, and the quality follows the suggested buffer
    // size at 144.
    EXPECT_EQ(Get32(bytes.data() + 112), mmioFOURCC('M', 'J', 'P', 'G'));  // strh handler
    EXPECT_EQ(Get32(bytes.data() + 148), 5000u);                           // strh quality
}

TEST(AviWriter, FailingCallsSayWhy)
{
    TempFolder dir;
    PAVIFILE file = nullptr;
    EXPECT_EQ(AVIFileOpen(&file, (dir / "no/such/folder.avi").c_str(), OF_CREATE | OF_WRITE,
                          nullptr),
              AVIERR_FILEOPEN);
    EXPECT_EQ(file, nullptr);

    ASSERT_EQ(AVIFileOpen(&file, (dir / "divx.avi").c_str(), OF_CREATE | OF_WRITE, nullptr),
              AVIERR_OK);
    AVISTREAMINFO info{};
    info.fccType = streamtypeVIDEO;
    PAVISTREAM raw = nullptr;
    PAVISTREAM other = nullptr;
    ASSERT_EQ(AVIFileCreateStream(file, &raw, &info), AVIERR_OK);
    AVICOMPRESSOPTIONS divx{};
    divx.fccHandler = mmioFOURCC('D', 'I', 'V', 'X');
    EXPECT_EQ(AVIMakeCompressedStream(&other, raw, &divx, nullptr), AVIERR_NOCOMPRESSOR);
    EXPECT_EQ(other, nullptr);
    // The return value is the number of holds left, here the one of the raw stream.
    EXPECT_EQ(AVIFileRelease(file), 1u);  // the stream still holds it
    AVIStreamRelease(raw);

    const Picture picture = PalettePicture(8, 8, 0);
    MovieRecording movie(dir / "m.avi", picture);

    // Only the header of this picture is used, so it does not matter that its bits are still laid
    // out for 24 bits a pixel.
    Picture sixteen = RampPicture(8, 8);
    sixteen.bitCount = 16;
    const std::vector<std::uint8_t> format = sixteen.Format();
    EXPECT_EQ(AVIStreamSetFormat(movie.compressed, 0, format.data(), long(format.size())),
              AVIERR_BADFORMAT);
    // A length of 20 is shorter than the 40-byte bitmap header itself.
    EXPECT_EQ(AVIStreamSetFormat(movie.compressed, 0, format.data(), 20), AVIERR_BADFORMAT);

    // One byte short of the 64 that an 8 x 8 frame needs.
    EXPECT_EQ(AVIStreamWrite(movie.compressed, 0, 1, picture.bits.data(),
                             long(picture.bits.size()) - 1, AVIIF_KEYFRAME, nullptr, nullptr),
              AVIERR_BADSIZE);
    ASSERT_EQ(movie.Write(picture, 4), AVIERR_OK);
    EXPECT_EQ(movie.Write(picture, 2), AVIERR_BADPARAM);  // frames only go forward
    PAVISTREAM second = nullptr;
    // A file takes one stream, and MovieRecording has already made it.
    EXPECT_EQ(AVIFileCreateStream(movie.file, &second, &info), AVIERR_UNSUPPORTED);

    movie.Close();
    // Close() nulls only the file, so this write goes out on the old stream handle, which must be
    // recognised as released.
    EXPECT_EQ(movie.Write(picture, 5), AVIERR_BADHANDLE);
    // The file handle is null by now, and releasing it reports no holds.
    EXPECT_EQ(AVIFileRelease(movie.file), 0u);
    EXPECT_EQ(VideoForWindowsVersion(), 0x010A0000u);
}

TEST(AviWriter, AFrameThatWouldPassTheSizeLimitFailsAndTheMovieStaysWhole)
{
    TempFolder dir;
    const Picture picture = PalettePicture(64, 64, 0);  // 4 KiB a frame
    std::unique_ptr<plat::avi::Writer> writer;
    // The third argument caps the size of the file in bytes.
    ASSERT_EQ(plat::avi::Writer::Create(dir / "limit.avi", writer, 20'000), AVIERR_OK);
    AVISTREAMINFO info{};
    info.dwScale = 1;
    info.dwRate = 10;
    writer->SetStreamInfo(info);
    const std::vector<std::uint8_t> format = picture.Format();
    ASSERT_EQ(writer->SetFormat(0, format.data(), long(format.size())), AVIERR_OK);
    int written = 0;
    // The count doubles as the next position, and the loop ends at the first refused frame.
    while (writer->Write(written, picture.bits.data(), long(picture.bits.size())) == AVIERR_OK)
        ++written;
    // Four frames take 16,384 bytes and leave room for the headers and colour table; a fifth would
    // bring the pixels alone to 20,480, past the limit.
    EXPECT_EQ(written, 4);
    // The refused frame must not spoil the movie: finishing still works, and the four frames
    // before it can be read.
    ASSERT_TRUE(writer->Finish());
    EXPECT_LE(std::filesystem::file_size(dir / "limit.avi"), 20'000u);
    const auto reader = plat::AviReader::OpenFile(dir / "limit.avi");
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->FrameCount(), 4);
}

}  // namespace
