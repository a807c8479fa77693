// The entry: the command line's file, the splash screen and its waits, the
// missing picture.
#include <vector>

#include "editor/startup.h"
#include "editor_fixture.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/gdi.h"
#include "platform/system/clock.h"
#include "platform/user/paint.h"
#include "platform/user/screen.h"

namespace edtest {
namespace {

// Covers the program's start, from joining the command line to showing the splash picture and
// ending with an error when the picture is gone. The splash tests run EditorMain itself on a fake
// clock, so the four seconds pass without real waiting, and compare screen pixels with a copy of
// the picture drawn beforehand. The table editor's factory is replaced by one that posts the quit
// command, which lets the program end by itself.
TEST(CommandLine, JoinsTheArgumentsAndDropsAProgramPath)
{
    struct Case {
        std::vector<std::string> args;
        std::string name;
    };
    // The arguments are joined without a space, so c:\my and systems\a.os become one path. A
    // leading program path is dropped, up to the quote in the second case and whole in the third.
    const Case cases[] = {
        {{"c:\\my", "systems\\a.os"}, "c:\\mysystems\\a.os"},
        {{"prog.exe\"c:\\sys\\a.os"}, "c:\\sys\\a.os"},
        {{"c:\\kalmo\\kalmo.exe"}, ""},
        {{"Lens/A.os"}, "Lens/A.os"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        // The first argument is the program's own name and must not turn up in the result.
        std::vector<std::string> storage = {"kalmo"};
        storage.insert(storage.end(), c.args.begin(), c.args.end());
        // The pointers go into storage, so it must not grow once they are taken.
        std::vector<char*> argv;
        for (std::string& s : storage)
            argv.push_back(s.data());
        EXPECT_EQ(JoinCommandLine(int(argv.size()), argv.data()), c.name);
    }
}

TEST(FlushToScreen, LeavesTheQueueAlone)
{
    HWND h = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                            nullptr);
    // Flushing must neither handle nor drop this message; the value 7 shows that the one found is
    // the one posted.
    PostMessage(h, WM_USER + 5, 7, 0);
    plat::FlushToScreen(h);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, h, WM_USER + 5, WM_USER + 5, PM_REMOVE));
    EXPECT_EQ(m.wParam, 7u);
    DestroyWindow(h);
}

// The start through EditorMain on a test clock that moves a quarter second
// at every reading; the first reading while the splash is up grabs the
// screen. The table editor's factory, called by the new system, closes the
// program.
class Splash : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        Services().CreateTableEditor = [](TOpticalEditor& e) -> TSystemPropertiesFolder* {
            // Posted, so the quit is handled only after the factory has returned to the code that
            // opens the system.
            e.PostMessage(WM_COMMAND, 24310);
            return nullptr;
        };
        // Draws the picture into a 32-bit bitmap, so it can be compared pixel by pixel with a grab
        // of the screen.
        TDib picture(program.File("pic.1").c_str());
        TBitmap bitmap(picture);
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP pixels = CreateBitmap(360, 200, 1, 32, nullptr);
        HGDIOBJ old = SelectObject(dc, pixels);
        HDC source = CreateCompatibleDC(nullptr);
        HGDIOBJ oldSource = SelectObject(source, bitmap);
        BitBlt(dc, 0, 0, 360, 200, source, 0, 0, SRCCOPY);
        SelectObject(source, oldSource);
        DeleteDC(source);
        // The bitmap is taken out of the device context before its pixels are copied and it is
        // deleted.
        SelectObject(dc, old);
        DeleteDC(dc);
        expected.assign(plat::BitmapPixels32(pixels), plat::BitmapPixels32(pixels) + 360 * 200);
        DeleteObject(pixels);
    }
    void TearDown() override
    {
        plat::test::SetClock(nullptr);
        EditorTest::TearDown();
    }
    // Runs the program; returns the fake seconds that passed while the
    // picture was on the screen.
    double Run()
    {
        std::int64_t now = 1'000'000'000;
        double shownSeconds = 0;
        plat::test::SetClock([&] {
            // The clock counts in microseconds: 250,000 is the quarter second added to
            // shownSeconds. Time counts only while the main window does not exist yet and the
            // picture is on the screen.
            now += 250'000;
            if (MainEditor == nullptr && SplashShown()) {
                shownSeconds += 0.25;
                if (grabbed.empty())
                    grabbed = Screen(RECT{332, 284, 692, 484});
            }
            return plat::ClockReading{now, now};
        });
        char name[] = "kalmo";
        char* argv[] = {name};
        result = EditorMain(1, argv);
        plat::test::SetClock(nullptr);
        return shownSeconds;
    }
    static std::vector<std::uint32_t> Screen(const RECT& r)
    {
        // The composed bitmap belongs to the caller, so its pixels are copied before it is
        // deleted.
        HBITMAP shot = plat::ComposeScreen(r);
        const std::uint32_t* p = plat::BitmapPixels32(shot);
        std::vector<std::uint32_t> pixels(p, p + (r.right - r.left) * (r.bottom - r.top));
        DeleteObject(shot);
        return pixels;
    }
    bool SplashShown() const { return Screen(RECT{332, 284, 692, 484}) == expected; }

    std::vector<std::uint32_t> expected, grabbed;
    // A value the program returns in none of these tests, so a run that never finished is noticed.
    int result = -2;
};

TEST_F(Splash, ShowsThePictureCentredForFourSeconds)
{
    // Without this file the start waits; the next test leaves it in place and expects no splash
    // time at all.
    fs::remove(program.File("fast_open.ini"));
    const double shown = Run();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(grabbed, expected);
    EXPECT_GE(shown, 4.0);
    EXPECT_LE(shown, 4.0 + 4 * 0.25);  // the readings that start each wait
    EXPECT_FALSE(SplashShown());
}

TEST_F(Splash, AFastStartWaitsNot)
{
    EXPECT_EQ(Run(), 0.0);
    EXPECT_EQ(result, 0);
}

TEST_F(Splash, WithoutThePictureTheProgramEndsBeforeAnyWindow)
{
    // Removed only now, because SetUp needs the picture to draw the expected pixels.
    fs::remove(program.File("pic.1"));
    bool framed = false;
    Services().CreateTableEditor = [&](TOpticalEditor&) -> TSystemPropertiesFolder* {
        framed = true;
        return nullptr;
    };
    char name[] = "kalmo";
    char* argv[] = {name};
    // Goes through RunProgram instead of Run, as that is what turns the exception into the message
    // box and the result -1.
    EXPECT_EQ(plat::RunProgram(1, argv, EditorMain), -1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "GDI file read failure");
    EXPECT_EQ(boxes[0].caption, "Unhandled Exception");
    EXPECT_FALSE(framed);
    EXPECT_EQ(MainEditor, nullptr);
}

}  // namespace
}  // namespace edtest
