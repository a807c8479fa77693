// The fast DIB window: its size rules, its image at each screen depth, the
// drawing phases, replacing the image, the colour table on palette screens.
#include "graphics/fast_dib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/gdi/png.h"
#include "platform/user/msgbox.h"
#include "platform/user/scroller.h"
#include "platform/user/screen.h"
#include "support/golden.h"

namespace {

// Builds TFastGraph windows and checks them from two sides: the pixels in their image and the
// pixels their client area shows. Make constructs and creates a window, GetDib reaches its image,
// and drawing goes through the DC from CreateMemoryDC or BeginWindowDraw until ShowImage closes
// the phase. Screen depth and the message box answerer are global settings, so a test that needs a
// depth sets it before making its window, and TearDown puts both back. Colours are compared as
// 0xRRGGBB values, with red and blue the other way round from a COLORREF.
constexpr DWORD kInfoStyle = WS_POPUP | WS_VISIBLE | WS_THICKFRAME | WS_CAPTION;

class FastGraphTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        plat::SetScreenDepthForTests(32);
        // An answerer may capture a test's local variables by reference, so it must not outlive
        // the test body.
        plat::test::SetMessageBoxAnswerer({});
    }

    // A made window of client w x h on an image of iw x ih.
    static std::unique_ptr<TFastGraph> Make(int w, int h, int iw, int ih, DWORD style = kInfoStyle,
                                            COLORREF background = RGB(255, 255, 255), TOPalette* palette = nullptr)
    {
        auto graph = std::make_unique<TFastGraph>(nullptr, "Information", 30, 40, w, h, iw, ih, style, background,
                                                  palette);
        // A failed creation is recorded, but the window is still returned: ASSERT_TRUE can't be
        // used in a function that returns a value.
        EXPECT_TRUE(graph->Create());
        return graph;
    }


    static bool HasBars(TFastGraph& graph) { return (graph.GetStyle() & (WS_HSCROLL | WS_VSCROLL)) != 0; }
    static bool Topmost(TFastGraph& graph) { return (GetWindowLongPtr(graph, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }
};

// The pixels of text drawn in (0, 0, 255) that an image holds.
int BluePixels(const golden::Image& image)
{
    int n = 0;
    // Counts exact matches, so a glyph pixel blended with the background would not be included.
    // RGB(0, 0, 255) is 0xFF0000 as a COLORREF but 0x0000FF in these pixels.
    for (std::uint32_t p : image.pixels)
        n += p == 0x0000FF;
    return n;
}

TEST_F(FastGraphTest, WindowSizesGiveExactlyTheAskedClient)
{
    // Window size is client plus frame, caption and needed bars. In the first row the frame adds 4
    // on each side and the caption 18, so 150 x 70 becomes 158 x 96. In the second, frame 3,
    // caption 18 and two 16-pixel bars turn 100 x 50 into 122 x 90. In the last row just the width
    // is short, so one bar adds 16 to the height: 70 + 8 + 16 = 94.
    const struct {
        DWORD style;
        int w, h, iw, ih, ww, wh;
    } cases[] = {{WS_THICKFRAME | WS_CAPTION, 150, 70, 150, 70, 158, 96},
                 {WS_BORDER | WS_CAPTION, 100, 50, 200, 100, 122, 90},  // a caption brings the dialog frame
                 {WS_BORDER, 100, 50, 200, 100, 118, 68},
                 {0, 100, 50, 100, 50, 100, 50},
                 {WS_THICKFRAME, 120, 70, 150, 70, 128, 94}};
    for (const auto& c : cases) {
        // The bar styles are passed in for every row, yet they add to the size only where the
        // image exceeds the client, as the first and fourth rows show.
        TSize size = FastWindowSize(c.style | WS_HSCROLL | WS_VSCROLL, c.w, c.h, TSize(c.iw, c.ih));
        EXPECT_EQ(size, TSize(c.ww, c.wh)) << c.style;
        auto graph = Make(c.w, c.h, c.iw, c.ih, WS_POPUP | WS_VISIBLE | c.style);
        EXPECT_EQ(graph->GetWindowRect().Size(), TSize(c.ww, c.wh)) << c.style;
        EXPECT_EQ(graph->GetClientRect().Size(), TSize(c.w, c.h)) << c.style;
        EXPECT_EQ(HasBars(*graph), c.w < c.iw || c.h < c.ih) << c.style;
    }
}

TEST_F(FastGraphTest, TheClientNeverStaysLargerThanTheImage)
{
    auto info = Make(150, 70, 150, 70);
    EXPECT_FALSE(HasBars(*info));
    // The client already shows the whole image, so there is no range to scroll in and the position
    // stays at 0.
    info->GetScroller()->ScrollTo(10, 10);
    EXPECT_EQ(info->GetScroller()->XPos, 0);
    // This asks for an outer size well above what the image needs; the window must shrink itself
    // back to a 150 x 70 client.
    info->SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(info->GetClientRect().Size(), TSize(150, 70));

    // Short of the image by exactly the two bars: it grows to the image.
    auto small = Make(100, 40, 150, 70);
    EXPECT_TRUE(HasBars(*small));
    // The outer size for a full client without bars is 158 x 96. With both bars still present it
    // would leave a client of 134 x 54, so the window has to drop the two together; judged one at
    // a time, each bar would keep the other needed.
    TSize exact = FastWindowSize(kInfoStyle, 150, 70, TSize(150, 70));
    small->SetWindowPos(nullptr, 0, 0, exact.cx, exact.cy, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(small->GetClientRect().Size(), TSize(150, 70));
    EXPECT_FALSE(HasBars(*small));
}

TEST_F(FastGraphTest, ScrolledWindowPointsShowImagePointsPlusTheScroll)
{
    auto graph = Make(50, 30, 100, 60);
    EXPECT_TRUE(HasBars(*graph));
    TODib& image = *graph->GetDib();
    // Red holds the column and green the row, so a shown pixel tells which image point it came
    // from.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            image.SetPixelColor(x, y, RGB(x, y, 9));
    graph->Invalidate();
    graph->UpdateWindow();
    graph->GetScroller()->ScrollTo(20, 10);
    // Just the top left corner is invalidated by hand. The points (33, 0) and (49, 29) lie outside
    // it and must be right through the scroll itself.
    graph->InvalidateRect(TRect(0, 0, 10, 10));
    graph->UpdateWindow();
    golden::Image shown = golden::FromClient(*graph);
    // Window point (5, 5) must show image point (25, 15), which is the pixel 0x190F09.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {5, 5}, {33, 0}, {49, 29}})
        EXPECT_EQ(shown.At(x, y), std::uint32_t((x + 20) << 16 | (y + 10) << 8 | 9)) << x << "," << y;
}

TEST_F(FastGraphTest, TheImageFollowsTheScreenDepth)
{
    plat::SetScreenDepthForTests(1);
    auto mono = Make(20, 10, 20, 10);
    EXPECT_EQ(mono->GetDib()->BitsPixel(), 1);
    EXPECT_EQ(mono->GetDib()->NumColors(), 2);
    EXPECT_EQ(mono->GetDib()->GetPixel(3, 3), 0);

    plat::SetScreenDepthForTests(4);
    // In the standard 16-colour table, dark cyan (0, 128, 128) has index 6, which is what the last
    // pixel must hold.
    auto sixteen = Make(20, 10, 20, 10, kInfoStyle, RGB(0, 128, 128));
    EXPECT_EQ(sixteen->GetDib()->BitsPixel(), 4);
    EXPECT_EQ(sixteen->GetDib()->Usage(), DIB_PAL_COLORS);
    EXPECT_EQ(sixteen->GetDib()->GetPixel(19, 9), 6);

    plat::SetScreenDepthForTests(8);
    // Declared before the window that uses it, so it is destroyed after that window.
    TOPalette palette;
    auto indexed = Make(20, 10, 20, 10, kInfoStyle, RGB(255, 0, 0), &palette);
    EXPECT_EQ(indexed->GetDib()->BitsPixel(), 8);
    EXPECT_EQ(indexed->GetDib()->GetPixel(0, 0), 212);
    EXPECT_EQ(indexed->GetDib()->GetPixel(19, 9), 212);

    plat::SetScreenDepthForTests(32);
    auto rgb = Make(20, 10, 20, 10, kInfoStyle, RGB(10, 20, 30));
    // A 32-bit screen still gets a 24-bit image, so the colour is read as a triple rather than as
    // an index.
    EXPECT_EQ(rgb->GetDib()->BitsPixel(), 24);
    TColorTriple t = rgb->GetDib()->GetPixelRGB(5, 5);
    EXPECT_EQ(RGB(t.red, t.green, t.blue), RGB(10, 20, 30));
    EXPECT_EQ(golden::FromClient(*rgb).At(5, 5), 0x0A141Eu);
}

TEST_F(FastGraphTest, MemoryDrawingEndsInTheImageAndTheWindow)
{
    auto info = Make(150, 70, 150, 70);
    TMemoryDC* dc = info->CreateMemoryDC();
    ASSERT_NE(dc, nullptr);
    // The state is 3 while memory drawing is open; ShowImage ends the phase and brings it to 0.
    EXPECT_EQ(info->GetState(), 3);
    dc->SetTextColor(RGB(0, 0, 255));
    dc->TextOut(5, 5, "Lines: 12");
    info->ShowImage(true);
    EXPECT_EQ(info->GetState(), 0);
    // The number of text pixels depends on the font, so a lower bound is tested instead of an
    // exact count.
    EXPECT_GT(BluePixels(golden::FromDib(*info->GetDib())), 10);
    EXPECT_GT(BluePixels(golden::FromClient(*info)), 10);

    // A repaint shows the image again.
    TDC window(GetDC(*info));
    // Whitens the window behind the image's back. Blue that appears after the next repaint can
    // therefore come from nowhere but the image.
    window.PatBlt(0, 0, 150, 70, WHITENESS);
    EXPECT_EQ(BluePixels(golden::FromClient(*info)), 0);
    info->Invalidate();
    info->UpdateWindow();
    EXPECT_EQ(golden::FromClient(*info).pixels, golden::FromDib(*info->GetDib()).pixels);
}

TEST_F(FastGraphTest, WindowDrawingIsReadBackAndTheWindowStopsBeingTopmost)
{
    auto info = Make(150, 70, 150, 70);
    TDC* dc = info->BeginWindowDraw();
    ASSERT_NE(dc, nullptr);
    // The window is topmost while it is being drawn on directly, and ShowImage must end that along
    // with the phase.
    EXPECT_TRUE(Topmost(*info));
    TBrush blue(RGB(0, 0, 255));
    dc->FillRect(TRect(10, 10, 30, 20), blue);
    // After drawing on the window the argument is false, and the pixels travel from window to
    // image; the memory drawing tests pass true for the opposite direction.
    info->ShowImage(false);
    EXPECT_FALSE(Topmost(*info));
    golden::Image image = golden::FromDib(*info->GetDib());
    // The right and bottom edges of the rectangle are not filled: 20 x 10 gives 200 pixels, and
    // (30, 10) is still white.
    EXPECT_EQ(BluePixels(image), 200);
    EXPECT_EQ(image.At(10, 10), 0x0000FFu);
    EXPECT_EQ(image.At(30, 10), 0xFFFFFFu);
}

TEST_F(FastGraphTest, ReplacementImagesOfAnotherSizeAreRefused)
{
    std::vector<plat::MessageBoxCall> boxes;
    plat::test::SetMessageBoxAnswerer([&](const plat::MessageBoxCall& c) {
        boxes.push_back(c);
        return IDOK;
    });
    auto info = Make(40, 20, 40, 20);
    TODib* own = info->GetDib();
    // One column too wide is enough for a refusal.
    TODib wrong(41, 20);
    // SetDib returns the image in use after the call, so getting the old pointer back means the
    // new image was not taken.
    EXPECT_EQ(info->SetDib(&wrong), own);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "NewDibSize != DibSize");
    EXPECT_EQ(boxes[0].caption, "Warning");
    EXPECT_EQ(boxes[0].flags & MB_ICONMASK, UINT(MB_ICONINFORMATION));
    EXPECT_EQ(info->GetState(), 1);

    // Null leaves the image as it is and returns it without a second warning, so it can serve as a
    // query.
    EXPECT_EQ(info->SetDib(nullptr), own);
    EXPECT_EQ(boxes.size(), 1u);

    auto right = std::make_unique<TODib>(40, 20);
    right->Fill(RGB(0, 0, 255));
    // An image of the right size is taken, and the result is now the new pointer. The test still
    // owns it through the unique_ptr.
    EXPECT_EQ(info->SetDib(right.get()), right.get());
    info->ShowImage(true);
    EXPECT_EQ(BluePixels(golden::FromClient(*info)), 800);
    info.reset();  // the window leaves the image it did not make to its owner
    EXPECT_EQ(right->Width(), 40);

    // An image given before the window is made is the one it shows.
    TFastGraph early(nullptr, "early", 0, 0, 40, 20, 40, 20, kInfoStyle, RGB(255, 255, 255), nullptr);
    early.SetDib(right.get());
    // ShowImage runs here before a window handle exists. It must cope with that, and the later
    // Create must still paint the image.
    early.ShowImage(true);
    ASSERT_TRUE(early.Create());
    EXPECT_EQ(early.GetDib(), right.get());
    EXPECT_EQ(BluePixels(golden::FromClient(early)), 800);
}

TEST_F(FastGraphTest, PaletteScreensShowIndicesThroughTheRealisedPalette)
{
    plat::SetScreenDepthForTests(8);
    std::vector<PALETTEENTRY> ramp;
    // 300 entries are more than an 8-bit image can index. Red and green repeat after 256, so
    // entries 256 to 299 equal entries 0 to 43.
    for (int i = 0; i < 300; ++i)
        ramp.push_back(PALETTEENTRY{BYTE(i), BYTE(255 - i % 256), 77, 0});
    TOPalette palette(ramp.data(), 300);
    auto graph = Make(16, 16, 16, 16, kInfoStyle, RGB(0, 0, 0), &palette);
    TODib& image = *graph->GetDib();
    // The table is reversed and its usage changed first, so PrepareColorTable has to rebuild both;
    // an untouched table could pass without any work.
    for (int i = 0; i < 256; ++i)
        image.GetIndices()[i] = WORD(255 - i);
    image.SetUsage(DIB_RGB_COLORS);
    graph->PrepareColorTable();
    EXPECT_EQ(image.Usage(), DIB_PAL_COLORS);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(image.GetIndices()[i], i);
    // The 16 x 16 image has exactly one pixel for each of the 256 indices: index i sits at column
    // i % 16, row i / 16.
    for (int i = 0; i < 256; ++i)
        image.SetPixel(i % 16, i / 16, WORD(i));
    graph->SetDib(&image);
    graph->ShowImage(true);
    golden::Image shown = golden::FromClient(*graph);
    for (int i : {0, 1, 77, 200, 255}) {
        // Entry 77 has red 77, green 255 - 77 = 178 and blue 77, so its pixel must read 0x4DB24D.
        std::uint32_t want = (std::uint32_t(ramp[i].peRed) << 16) | (ramp[i].peGreen << 8) | ramp[i].peBlue;
        EXPECT_EQ(shown.At(i % 16, i / 16), want) << i;
    }
}

// The information box of the surface plot: three lines on its background.
TEST_F(FastGraphTest, TheInformationBox)
{
    auto info = Make(150, 70, 150, 70, kInfoStyle, RGB(255, 255, 225));
    TMemoryDC* dc = info->CreateMemoryDC();
    // Attached to the DC before any text is drawn, because it collects the lines as they are put
    // out.
    golden::TextBoxes text(*dc);
    // Without this the text cells would be filled with the DC's background colour instead of
    // leaving the box colour between the letters.
    dc->SetBkMode(TRANSPARENT);
    const char* lines[] = {"Points: 4096", "Min: -0.125", "Max: 3.5"};
    for (int i = 0; i < 3; ++i)
        dc->TextOut(6, 4 + 20 * i, lines[i]);
    info->ShowImage(true);
    EXPECT_GOLDEN(golden::FromClient(*info), "fast_dib_information", text);
    if (const char* path = std::getenv("KALMO_SCREEN_PNG")) {
        // Runs only when the environment variable names a file. The window rectangle is used, so
        // the picture includes frame and caption, unlike the golden image of the client.
        TBitmap screen(plat::ComposeScreen(info->GetWindowRect()), AutoDelete);
        TMemoryDC shot(screen);
        golden::Image image = golden::FromDC(shot);
        plat::test::WritePng(path, image.pixels.data(), image.width, image.height);
    }
}

}  // namespace
