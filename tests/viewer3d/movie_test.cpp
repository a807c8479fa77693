/*
 * Writes movies from small pictures made on the spot and reads them back to compare frame count,
 * rate, colour table and pixels. A recording is started with a path, takes frames and is closed;
 * RecordSystemRotation does the middle part through two callbacks, one that writes a frame and one
 * that turns the view, and closes the recording itself. The open recording is shared state,
 * returned by OpenRecording() and null when there is none. A failed write returns 0 and is
 * reported in a message box, so the tests look at both. The other tests call the palette
 * conversion or the stream directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/element_palette.h"
#include "platform/commdlg/filedialog.h"
#include "platform/media/avi_reader.h"
#include "viewer3d/movie.h"
#include "viewer3d/movie_fixture.h"

namespace {

std::vector<PALETTEENTRY> ElementEntries()
{
    std::vector<PALETTEENTRY> entries(std::size_t(ElementPalette().GetNumEntries()));
    ElementPalette().GetPaletteEntries(0, WORD(entries.size()), entries.data());
    return entries;
}

// Whether the picture's colour table is the element palette, then black.
::testing::AssertionResult HoldsElementPalette(const std::vector<std::uint32_t>& table)
{
    const std::vector<PALETTEENTRY> entries = ElementEntries();
    // An 8-bit picture has room for 256 colours, more than the palette's 233 entries, so the size
    // is checked before the loop indexes the table.
    if (table.size() != 256)
        return ::testing::AssertionFailure() << table.size() << " entries";
    for (std::size_t i = 0; i < 256; ++i) {
        // Indices 233 to 255 lie past the palette and compare with an empty entry, which is black.
        const PALETTEENTRY e = i < entries.size() ? entries[i] : PALETTEENTRY{};
        // Packed as 0xRRGGBB, so red 192 alone gives 0xC00000. The entry's flags take no part in
        // the comparison.
        const std::uint32_t want = std::uint32_t(e.peRed) << 16 | std::uint32_t(e.peGreen) << 8 | e.peBlue;
        if (table[i] != want)
            return ::testing::AssertionFailure() << "entry " << i;
    }
    return ::testing::AssertionSuccess();
}

std::vector<std::uint32_t> TableOf(TDib& picture)
{
    std::vector<std::uint32_t> table;
    // The same packing as in HoldsElementPalette, so one check serves a picture in memory and the
    // table read from a movie.
    for (int i = 0; i < picture.NumColors(); ++i) {
        const RGBQUAD q = picture.GetColors()[i];
        table.push_back(std::uint32_t(q.rgbRed) << 16 | std::uint32_t(q.rgbGreen) << 8 | q.rgbBlue);
    }
    return table;
}

// A true-colour picture (24 bits, or 32 bits bottom-up or top-down) of many
// colours, most not in the palette and many repeated.
std::unique_ptr<TODib> ColourPicture(int width, int height, int bits, bool topDown, int seed)
{
    std::unique_ptr<TODib> picture;
    if (bits == 24) {
        picture = std::make_unique<TODib>(width, height);
    } else {
        // The 32-bit picture is built as a packed bitmap: a header of 40 bytes, then the pixels.
        // Rows of four-byte pixels need no padding, so 64 by 48 takes 40 + 12288 bytes.
        HGLOBAL packed = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 40 + std::size_t(width * height * 4));
        auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(packed));
        header->biSize = 40;
        header->biWidth = width;
        // A negative height marks the rows as stored from the top down.
        header->biHeight = topDown ? -height : height;
        header->biPlanes = 1;
        header->biBitCount = 32;
        // Unlocked before the picture takes the handle; AutoDelete then makes the picture
        // responsible for freeing it.
        GlobalUnlock(packed);
        picture = std::make_unique<TODib>(packed, AutoDelete);
    }
    // Halving x and y repeats red and green over blocks of two by two pixels, and blue moves in
    // steps of 16. Red wraps around in its byte: with seed 9, x = 62 gives 8 * 31 + 9 = 257,
    // stored as 1.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture->SetPixelRGB(x, y, BYTE(8 * (x / 2) + seed), BYTE(10 * (y / 2)), BYTE((x * y + seed) & 0xF0));
    return picture;
}

TEST(ConvertToPaletteDib, EveryPixelTakesTheNearestEntryAndTheTableIsThePalettes)
{
    EXPECT_EQ(ElementPalette().GetNumEntries(), 233);
    const struct {
        int bits;
        bool topDown;
    } cases[] = {{24, false}, {32, false}, {32, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << (c.topDown ? " top-down" : ""));
        const std::unique_ptr<TODib> source = ColourPicture(64, 48, c.bits, c.topDown, 9);
        ASSERT_EQ(source->BitsPixel(), c.bits);
        const std::unique_ptr<TODib> converted = ConvertToPaletteDib(*source, ElementPalette());
        ASSERT_TRUE(converted);
        EXPECT_EQ(converted->BitsPixel(), 8);
        EXPECT_TRUE(HoldsElementPalette(TableOf(*converted)));
        // Mismatches are counted, so a broken conversion gives one failure rather than up to 3072.
        // However the converter finds its indices, they must equal those of the plain search, also
        // where two entries are equally near.
        int wrong = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const TColorTriple p = source->GetPixelRGB(x, y);
                // The plain search, pixel by pixel.
                wrong += converted->GetPixel(x, y) !=
                         ElementPalette().GetNearestPaletteIndex(TColor(p.red, p.green, p.blue));
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(ConvertToPaletteDib, APalettePictureIsNotConverted)
{
    // Null here means that there is nothing to convert, not that something failed: a picture of
    // indices is written as it is, which the rotation test below confirms byte for byte.
    EXPECT_EQ(ConvertToPaletteDib(*IndexPicture(8, 4, 0), ElementPalette()), nullptr);
}

}  // namespace

namespace {

std::unique_ptr<plat::AviReader> ReadMovie(const std::string& path)
{
    return plat::AviReader::OpenFile(path);
}

// Copies the whole pixel block. The pictures compared this way are 64 pixels wide at 8 bits, a
// multiple of four bytes, so no padding bytes can disturb the comparison.
std::vector<std::uint8_t> BitsOf(const TDib& picture)
{
    const auto* bits = static_cast<const std::uint8_t*>(picture.GetBits());
    return std::vector<std::uint8_t>(bits, bits + picture.BitsSize());
}

// The rotation's calls as text: "frame 3" for a frame written with step 3,
// "803 +5" for a turn about x by 5 degrees.
struct RotationLog {
    std::vector<std::string> events;
    // Counts from zero; -1 matches no frame, so nothing fails.
    int failAtFrame = -1;
    int frames = 0;

    int Write(int step)
    {
        events.push_back("frame " + std::to_string(step));
        // The frame is logged before it fails, and the old value of the counter is compared:
        // failAtFrame = 2 logs three frames and returns 0 for the third.
        return frames++ == failAtFrame ? 0 : 1;
    }
    void Turn(int command, double angle)
    {
        // Rounded to whole degrees, so the small error of going through radians does not show in
        // the text.
        const long degrees = std::lround(angle * 180.0 / M_PI);
        // A negative number brings its own sign, so only the plus is added: "803 +5", "807 -7".
        events.push_back(std::to_string(command) + (degrees >= 0 ? " +" : " ") + std::to_string(degrees));
    }
    void Run()
    {
        RecordSystemRotation([this](int step) { return Write(step); },
                             [this](int command, double angle) { Turn(command, angle); });
    }
};

std::vector<std::string> Repeat(const std::vector<std::string>& block, int times)
{
    std::vector<std::string> all;
    for (int i = 0; i < times; ++i)
        all.insert(all.end(), block.begin(), block.end());
    return all;
}

TEST_F(MovieTest, ARotationWithRepeatThreeFillsThirtyPositionsAndTurnsBackInItsSecondHalf)
{
    WriteSettings("[Animation]\nRotStep_y=10;\nnRotStep=10;\nIsGoBack=1;\nnFrameRepeat=3;\n");
    const std::string path = dir / "rotation.avi";
    StartRecording(path.c_str());
    int angle = 0;  // degrees about y, as the view stands
    std::vector<std::vector<std::uint8_t>> written;
    std::vector<std::string> events;
    RecordSystemRotation(
        [&](int step) {
            // The angle is the seed, so the bytes of a frame tell at which angle it was taken.
            const std::unique_ptr<TODib> picture = IndexPicture(64, 48, angle);
            written.push_back(BitsOf(*picture));
            events.push_back("frame at " + std::to_string(angle));
            return WriteRecordingFrame(*picture, step);
        },
        [&](int command, double turn) {
            EXPECT_EQ(command, CM_ROTATE_Y);
            angle += int(std::lround(turn * 180.0 / M_PI));
            events.push_back("turn to " + std::to_string(angle));
        });
    // The rotation has closed the recording, which is why the file can be read straight away.
    EXPECT_EQ(OpenRecording(), nullptr);
    // Frames 0-5 are followed by forward turns, 6-9 by backward ones; the
    // last turn is not recorded.
    const std::vector<std::string> expected = {
        "frame at 0",  "turn to 10", "frame at 10", "turn to 20", "frame at 20", "turn to 30",
        "frame at 30", "turn to 40", "frame at 40", "turn to 50", "frame at 50", "turn to 60",
        "frame at 60", "turn to 50", "frame at 50", "turn to 40", "frame at 40", "turn to 30",
        "frame at 30", "turn to 20"};
    EXPECT_EQ(events, expected);
    // One question serves the whole movie, not one for each frame.
    EXPECT_EQ(codecQuestions, 1);
    EXPECT_TRUE(boxes.empty());

    const auto reader = ReadMovie(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->Rate(), 10u);
    EXPECT_EQ(reader->Scale(), 1u);
    // Ten frames, each filling three positions.
    EXPECT_EQ(reader->FrameCount(), 30);
    EXPECT_EQ(reader->Format().bitCount, 8);
    EXPECT_TRUE(HoldsElementPalette(reader->Format().palette));
    for (int position = 0; position < 30; ++position) {
        std::vector<std::uint8_t> data;
        ASSERT_TRUE(reader->ReadFrameData(position, data));
        // Positions 0 to 2 hold the first picture and 27 to 29 the tenth, hence the division by 3.
        EXPECT_EQ(data, written[std::size_t(position / 3)]) << position;
    }
}

TEST_F(MovieTest, TheRotationTakesItsTurnsFromTheSettings)
{
    // The way back begins after frame nRotStep / 2, counted from zero: of 4 frames, 0 to 2 are
    // followed by forward turns and 3 by backward ones, just as 0 to 5 are of 10. Turning back
    // changes the sign of the angles and takes z before x. The number after "frame" is the repeat
    // count, 1 by default; 601 repeats and 864001 frames are already out of bounds.
    const struct {
        const char* settings;
        int failAtFrame;
        std::vector<std::string> events;
    } cases[] = {
        // A zero angle skips its turn; going back turns in reverse order.
        {"[Animation]\nRotStep_x=5; RotStep_z=-7;\nnRotStep=4;\nIsGoBack=1;\n", -1,
         {"frame 1", "803 +5", "807 -7", "frame 1", "803 +5", "807 -7", "frame 1", "803 +5", "807 -7",
          "frame 1", "807 +7", "803 -5"}},
        // Missing keys and values out of bounds keep the defaults: 36 frames
        // of one position, no turn.
        {"[Animation]\n", -1, Repeat({"frame 1"}, 36)},
        {"[Animation]\nnRotStep=-3; nFrameRepeat=0;\n", -1, Repeat({"frame 1"}, 36)},
        {"[Animation]\nnRotStep=864001; nFrameRepeat=601;\n", -1, Repeat({"frame 1"}, 36)},
        {"[Viewer]\nRotStep=30;\n", -1, Repeat({"frame 1"}, 36)},
        // A failed frame ends the rotation.
        {"[Animation]\nRotStep_x=1;\nnRotStep=5;\n", 2, {"frame 1", "803 +1", "frame 1", "803 +1", "frame 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        WriteSettings(c.settings);
        // Each run closes the recording, so every case starts its own.
        StartRecording((dir / "movie.avi").c_str());
        RotationLog log;
        // The log stands in for the writer, so no picture is encoded here; only the order of the
        // calls matters.
        log.failAtFrame = c.failAtFrame;
        log.Run();
        EXPECT_EQ(log.events, c.events);
        // The recording is closed after a failed frame as well.
        EXPECT_EQ(OpenRecording(), nullptr);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MovieTest, WithoutTheSettingsFileTheRotationSaysSoAndRecordsNothing)
{
    StartRecording((dir / "movie.avi").c_str());
    RotationLog log;
    log.Run();
    EXPECT_TRUE(log.events.empty());
    // Even when there is nothing to do, the recording that was started is closed.
    EXPECT_EQ(OpenRecording(), nullptr);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Animation|File View_3D.ini is not found"});
    EXPECT_EQ(boxes[0].flags & MB_ICONMASK, UINT(MB_ICONINFORMATION));
    // Starting a recording does not by itself leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "movie.avi"));
}

TEST_F(MovieTest, CancellingTheCodecOnTheFirstFrameEndsTheRotation)
{
    WriteSettings("[Animation]\nRotStep_y=10;\nnRotStep=10;\n");
    codecAnswer = FALSE;
    StartRecording((dir / "movie.avi").c_str());
    int turns = 0;
    // The real writer is used here: the refused codec makes it return 0, and the rotation stops
    // before its first turn.
    RecordSystemRotation([](int step) { return WriteRecordingFrame(*IndexPicture(16, 8, 0), step); },
                         [&](int, double) { ++turns; });
    EXPECT_EQ(turns, 0);
    EXPECT_EQ(OpenRecording(), nullptr);
    EXPECT_EQ(Shown(), std::vector<std::string>{"AVI|User Cancel"});
    EXPECT_FALSE(std::filesystem::exists(dir / "movie.avi"));
}

TEST_F(MovieTest, ACancelledCodecIsAskedAgainOnTheNextFrame)
{
    const std::string path = dir / "movie.avi";
    {
        // The block ends the stream's life, which completes the file before it is read below.
        TOAviStream stream(path.c_str());
        codecAnswer = FALSE;
        EXPECT_EQ(stream.WriteFrame(*IndexPicture(16, 8, 0), 1), 0);
        codecAnswer = TRUE;
        EXPECT_EQ(stream.WriteFrame(*IndexPicture(16, 8, 1), 1), 1);
        EXPECT_EQ(stream.WriteFrame(*IndexPicture(16, 8, 2), 1), 1);
    }
    // Three frames but two questions: the refusal is not remembered, while the accepted answer
    // serves the third frame too.
    EXPECT_EQ(codecQuestions, 2);
    EXPECT_EQ(Shown(), std::vector<std::string>{"AVI|User Cancel"});
    const auto reader = ReadMovie(path);
    ASSERT_TRUE(reader);
    // The refused frame is lost; the movie holds the two that followed.
    EXPECT_EQ(reader->FrameCount(), 2);
}

TEST_F(MovieTest, EachFailingCallShowsItsNameWithAnEmptyCaption)
{
    for (const char* call : {"AVIFileOpen", "AVIFileCreateStream", "AVIMakeCompressedStream", "AVIStreamSetFormat",
                             "AVIStreamWrite"}) {
        SCOPED_TRACE(call);
        boxes.clear();
        // A path of its own for each call, so the check for a leftover file cannot be misled by
        // the case before.
        const std::string path = dir / (std::string(call) + ".avi");
        plat::test::FailAviCall(call);
        {
            // The stream is destroyed while the failure is still set, so its closing runs under
            // the same conditions.
            TOAviStream stream(path.c_str());
            EXPECT_EQ(stream.WriteFrame(*IndexPicture(16, 8, 0), 1), 0);
            // After a failed open every write fails quietly.
            if (std::string(call) == "AVIFileOpen") {
                EXPECT_EQ(stream.WriteFrame(*IndexPicture(16, 8, 1), 1), 0);
            }
        }
        plat::test::FailAviCall(nullptr);
        // The leading bar is the empty caption, as in "|AVIStreamWrite". A single entry also shows
        // that the second write after a failed open brings no further box.
        EXPECT_EQ(Shown(), std::vector<std::string>{"|" + std::string(call)});
        EXPECT_EQ(boxes[0].flags, UINT(MB_OK));
        // Whichever call fails, even the last one, no file is left once the stream is gone.
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST_F(MovieTest, AnOldVideoForWindowsIsReportedOnceAndNothingIsWritten)
{
    plat::test::SetVideoForWindowsVersion(0x01000000);
    // The log is shared by the whole process, so only its growth is compared.
    const std::size_t beeps = plat::BeepLog().size();
    const std::string path = dir / "old.avi";
    {
        TOAviStream stream(path.c_str());
        EXPECT_EQ(stream.WriteFrame(*IndexPicture(16, 8, 0), 1), 0);
        // Fails too, but without another box or beep.
        EXPECT_EQ(stream.WriteFrame(*IndexPicture(16, 8, 1), 1), 0);
    }
    EXPECT_EQ(Shown(), std::vector<std::string>{"Aplication error|Version To Old"});
    EXPECT_EQ(boxes[0].flags & MB_ICONMASK, UINT(MB_ICONERROR));
    ASSERT_EQ(plat::BeepLog().size(), beeps + 1);
    EXPECT_EQ(plat::BeepLog().back(), UINT(MB_ICONHAND));
    // The version is checked before the codec question, so the user is not asked in vain.
    EXPECT_EQ(codecQuestions, 0);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(MovieTest, ASecondRecordingCompletesTheFirstBeforeItOpens)
{
    const std::string first = dir / "first.avi", second = dir / "second.avi";
    StartRecording(first.c_str());
    EXPECT_EQ(WriteRecordingFrame(*IndexPicture(64, 48, 0), 1), 1);
    EXPECT_EQ(WriteRecordingFrame(*IndexPicture(64, 48, 1), 1), 1);
    // Completes and closes the first movie before the second one takes its place, so the first can
    // be read while the second is still open.
    StartRecording(second.c_str());
    const auto firstMovie = ReadMovie(first);
    ASSERT_TRUE(firstMovie);
    EXPECT_EQ(firstMovie->FrameCount(), 2);
    // A true-colour frame is written in the element palette's colours.
    // A redraw's frame comes with a beep.
    const std::unique_ptr<TODib> colour = ColourPicture(64, 48, 24, false, 3);
    const std::size_t beeps = plat::BeepLog().size();
    EXPECT_EQ(WriteRedrawFrame(*colour), 1);
    ASSERT_EQ(plat::BeepLog().size(), beeps + 1);
    EXPECT_EQ(plat::BeepLog().back(), MB_SIMPLEBEEP);
    CloseRecording();
    // Without an open recording the frame is dropped with a 0, and no beep claims that one was
    // written.
    EXPECT_EQ(WriteRedrawFrame(*colour), 0);
    EXPECT_EQ(plat::BeepLog().size(), beeps + 1);
    const auto secondMovie = ReadMovie(second);
    ASSERT_TRUE(secondMovie);
    EXPECT_EQ(secondMovie->FrameCount(), 1);
    EXPECT_EQ(secondMovie->Format().bitCount, 8);
    EXPECT_TRUE(HoldsElementPalette(secondMovie->Format().palette));
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(secondMovie->ReadFrameData(0, data));
    // The bytes in the movie are those of the direct conversion, so the writer applies the same
    // colour matching and changes nothing after it.
    EXPECT_EQ(data, BitsOf(*ConvertToPaletteDib(*colour, ElementPalette())));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MovieTest, ChoosingAnAnimationAdvisesOnTrueColourAndRecordsIntoTheChosenFile)
{
    std::vector<plat::FileDialogRequest> requests;
    std::string answer;
    // Each request is copied for the checks below. An empty answer stands for Cancel, so the test
    // steers the dialog through one string.
    plat::test::SetFileDialogAnswerer([&](const plat::FileDialogRequest& request, std::vector<std::string>& chosen) {
        requests.push_back(request);
        if (answer.empty())
            return IDCANCEL;
        chosen = {answer};
        return IDOK;
    });
    // Given without an extension; the movie is later found as first.avi, so the extension is added
    // on the way.
    answer = dir / "first";
    // True brings the advice about 256 colours. The later call passes false, and the count of
    // boxes stays at one.
    EXPECT_TRUE(StartAnimationRecording(nullptr, true));
    EXPECT_EQ(Shown(), std::vector<std::string>{"Animation|This function works faster in 256-color mode"});
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    ASSERT_EQ(requests[0].filters.size(), 1u);
    EXPECT_EQ(requests[0].filters[0].description, "Movie (*.avi)");
    EXPECT_EQ(requests[0].filters[0].pattern, "*.avi");
    // Kept to show that a cancelled choice neither closes nor replaces the open stream.
    TOAviStream* first = OpenRecording();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(WriteRecordingFrame(*IndexPicture(16, 8, 0), 1), 1);

    // No name: the open recording goes on.
    answer.clear();
    EXPECT_FALSE(StartAnimationRecording(nullptr, false));
    EXPECT_EQ(OpenRecording(), first);
    EXPECT_EQ(boxes.size(), 1u);
    // MovieScene does not clear this hook, and the lambda refers to locals of this test, so it is
    // removed here.
    plat::test::SetFileDialogAnswerer({});
    // Completes the file, which has to happen before the reader opens it.
    CloseRecording();
    const auto movie = ReadMovie(dir / "first.avi");
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->FrameCount(), 1);
}

}  // namespace
