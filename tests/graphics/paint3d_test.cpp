// The 3D paint window: its geometry, its renderer at each screen depth, the
// drawing passes, scrolling, resizing the image and the modal run.
#include "graphics/paint3d.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/user/app.h"
#include "platform/user/queue.h"
#include "platform/user/scroller.h"
#include "support/golden.h"

namespace {

// Opens paint windows over images of chosen sizes, draws into them through the 3D, GDI and window
// passes, and compares the image's pixels with those the client area shows. Each pass runs from
// its Begin call to EndDraw, and the image reaches the screen by a show call or a repaint. The
// style has a caption and a sizing frame, so window and client sizes differ and have to be
// converted.
constexpr DWORD kStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME;

class Paint3DTest : public ::testing::Test {
protected:
    // The screen depth is a process-wide setting. Restoring it here also covers a test that stops
    // early at a failed assertion.
    void TearDown() override { plat::SetScreenDepthForTests(32); }

    // w and h are the client size and iw and ih the image size. When the image is the larger, the
    // window has to scroll.
    static std::unique_ptr<TPaint3D> Make(int w, int h, int iw, int ih, COLORREF background = RGB(255, 255, 255),
                                          TOPalette* palette = nullptr)
    {
        auto window = std::make_unique<TPaint3D>(nullptr, "3D", 20, 30, w, h, iw, ih, kStyle, background, palette);
        EXPECT_TRUE(window->Create());
        return window;
    }


    // UpdateWindow paints the invalid area at once, so no message loop is needed before the pixels
    // are read.
    static void Repaint(TPaint3D& window)
    {
        window.Invalidate();
        window.UpdateWindow();
    }

    static int ScrollLimitX(TPaint3D& window)
    {
        // Asks for a position far beyond any range used here and reads back where the scroller
        // stopped. The position is then set to the origin, whatever it was before.
        window.GetScroller()->ScrollTo(100000, 0);
        int x = int(window.GetScroller()->XPos);
        window.GetScroller()->ScrollTo(0, 0);
        return x;
    }
};

TEST_F(Paint3DTest, WindowSizeGivesTheAskedClient)
{
    auto window = Make(400, 400, 400, 400);
    // The frame adds 8 pixels to the width, and frame and caption together add 26 to the height.
    EXPECT_EQ(window->ClientToWindowSize(400, 400), TSize(408, 426));
    EXPECT_EQ(window->GetWindowRect().Size(), TSize(408, 426));
    EXPECT_EQ(window->GetClientRect().Size(), TSize(400, 400));
    EXPECT_STREQ(window->GetClassName(), "Paint3D");
}

TEST_F(Paint3DTest, ScrollRangesAndSizing)
{
    auto exact = Make(200, 100, 200, 100);
    EXPECT_EQ(ScrollLimitX(*exact), 0);
    exact->SetWindowPos(nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER);
    // The window refuses to grow past its image: 500 x 300 was asked for, but the client stays at
    // 200 x 100.
    EXPECT_EQ(exact->GetClientRect().Size(), TSize(200, 100));

    auto narrow = Make(100, 100, 200, 100);
    // 200 image columns less 100 visible ones leave 100 to scroll.
    EXPECT_EQ(ScrollLimitX(*narrow), 100);

    // Starts too small both ways. At the full window size the client must show the complete image,
    // with no room lost to scroll bars.
    auto shortByBars = Make(150, 60, 200, 100);
    const TSize full = exact->ClientToWindowSize(200, 100);
    shortByBars->SetWindowPos(nullptr, 0, 0, full.cx, full.cy, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(shortByBars->GetClientRect().Size(), TSize(200, 100));
}

TEST_F(Paint3DTest, TheRendererFollowsTheScreenDepth)
{
    static const TColorBand band[] = {{32, RGB(0, 0, 0), RGB(255, 255, 255), nullptr}};
    TOPalette palette(band, 1, true);
    // The depth is set before each Make, because the renderer is chosen for the depth in force
    // when the window is made.
    plat::SetScreenDepthForTests(1);
    EXPECT_EQ(Make(20, 10, 20, 10)->Image()->NumColors(), 2);

    plat::SetScreenDepthForTests(4);
    auto sixteen = Make(20, 10, 20, 10, RGB(0, 0, 90));
    EXPECT_EQ(sixteen->Image()->BitsPixel(), 4);
    // The dark blue background is stored as the index of the nearest of the 16 standard colours,
    // 4.
    EXPECT_EQ(sixteen->Image()->GetPixel(3, 3), 4);

    plat::SetScreenDepthForTests(8);
    auto indexed = Make(20, 10, 20, 10, RGB(250, 250, 250), &palette);
    EXPECT_EQ(indexed->Image()->BitsPixel(), 8);
    EXPECT_EQ(indexed->Image()->GetPixel(5, 5), GetNearestPaletteIndex(palette, RGB(250, 250, 250)));
    // The renderer keeps a pointer to the caller's palette, so the palette is declared first and
    // outlives the windows.
    EXPECT_EQ(indexed->Image()->palette, &palette);

    plat::SetScreenDepthForTests(32);
    auto rgb = Make(20, 10, 20, 10, RGB(10, 20, 30), &palette);
    // Without a palette screen the image is 24-bit and keeps the background colour exactly, even
    // though a palette was passed.
    EXPECT_EQ(rgb->Image()->BitsPixel(), 24);
    const TColorTriple t = rgb->Image()->GetPixelRGB(5, 5);
    EXPECT_EQ(RGB(t.red, t.green, t.blue), RGB(10, 20, 30));
    rgb->ShowImage();
    EXPECT_EQ(rgb->Image()->Usage(), DIB_RGB_COLORS);
    EXPECT_EQ(golden::FromClient(*rgb).At(5, 5), 0x0A141Eu);
}

TEST_F(Paint3DTest, ThreeDimensionalPassLocksAndShowsOnRepaint)
{
    auto window = Make(40, 30, 40, 30, RGB(255, 255, 255));
    TDrv3D* r = window->BeginDraw();
    // The state is 1 during a 3D pass, 3 during a GDI pass and 0 between passes. The z-buffer
    // stays locked from BeginDraw to EndDraw.
    EXPECT_EQ(window->GetState(), 1);
    EXPECT_EQ(r->ZBuffer()->LockCount(), 1);
    r->FillTriangle(0, 0, 39, 0, 0, 29, 0, 0, 0, RGB(255, 0, 0));
    // false ends the pass without showing the image: the client stays white at (2, 2), inside the
    // triangle, until the repaint.
    window->EndDraw(false);
    EXPECT_EQ(r->ZBuffer()->LockCount(), 0);
    EXPECT_EQ(window->GetState(), 0);
    EXPECT_EQ(golden::FromClient(*window).At(2, 2), 0xFFFFFFu);
    Repaint(*window);
    EXPECT_EQ(golden::FromClient(*window).At(2, 2), 0xFF0000u);

    window->EndDraw(true);  // state 0: nothing but the state
    EXPECT_EQ(window->GetState(), 0);
}

TEST_F(Paint3DTest, GdiTextStaysInTheImage)
{
    auto window = Make(80, 30, 80, 30);
    TMemoryDC* dc = window->BeginGdiDraw();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(window->GetState(), 3);
    dc->SetTextColor(RGB(0, 0, 255));
    dc->TextOut(2, 2, "Focus");
    window->ShowGdiImage();
    window->EndDraw(true);
    const golden::Image image = golden::FromDib(*window->Image());
    int blue = 0;
    for (std::uint32_t p : image.pixels)
        blue += p == 0x0000FFu;
    EXPECT_GT(blue, 10);
    Repaint(*window);
    // Client and image have the same size, so the two pictures can be compared whole.
    EXPECT_EQ(golden::FromClient(*window).pixels, image.pixels);
}

TEST_F(Paint3DTest, WindowPassIsReadBackAndEndsTopmost)
{
    auto window = Make(40, 30, 40, 30);
    TDC* dc = window->BeginWindowDraw();
    // While topmost, the window is not covered by ordinary windows, which matters because its
    // screen pixels are read back into the image.
    EXPECT_NE(GetWindowLongPtr(*window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    TBrush green(RGB(0, 255, 0));
    dc->FillRect(TRect(5, 5, 10, 10), green);
    window->EndDraw(false);
    EXPECT_EQ(GetWindowLongPtr(*window, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(golden::FromDib(*window->Image()).At(7, 7), 0x00FF00u);
}

// A 600 x 400 image of pixel f(x, y) in a 300 x 200 client: every window
// point (x, y) shows f(x + sx, y + sy) after scrolls, partial repaints,
// resizes and uncovering.
TEST_F(Paint3DTest, ScrolledWindowShowsTheImageMovedByTheScroll)
{
    auto window = Make(300, 200, 600, 400);
    TDrv3D& image = *window->Image();
    // Each pixel encodes its own position: red and green hold the low bytes of x and y, and blue
    // holds their higher bits. (300, 260) gives red 44, green 4 and blue 0x11, so a shift by any
    // amount is noticed.
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x)
            image.SetPixelColor(x, y, RGB(x & 255, y & 255, (x >> 8) | (y >> 8) << 4));
    Repaint(*window);
    auto check = [&](const char* step) {
        const golden::Image shown = golden::FromClient(*window);
        // Position and client size are read anew on each call, so the same check works after
        // scrolling and resizing.
        const int sx = int(window->GetScroller()->XPos), sy = int(window->GetScroller()->YPos);
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x) {
                const int ix = x + sx, iy = y + sy;
                ASSERT_EQ(shown.At(x, y), std::uint32_t((ix & 255) << 16 | (iy & 255) << 8 | (ix >> 8 | (iy >> 8) << 4)))
                    << step << " at " << x << "," << y;
            }
    };
    check("start");
    window->GetScroller()->ScrollTo(120, 70);
    window->UpdateWindow();
    check("scrolled");
    // The far end of both ranges: 600 - 300 and 400 - 200. The small rectangle is then invalidated
    // on top of what the scroll left to repaint.
    window->GetScroller()->ScrollTo(300, 200);
    window->InvalidateRect(TRect(10, 10, 60, 40));
    window->UpdateWindow();
    check("partial");
    window->SetWindowPos(nullptr, 0, 0, 250, 180, SWP_NOMOVE | SWP_NOZORDER);
    window->UpdateWindow();
    check("resized");
    window->ShowWindow(SW_HIDE);
    window->ShowWindow(SW_SHOW);
    window->UpdateWindow();
    check("uncovered");
}

TEST_F(Paint3DTest, ResizeImageFitsTheWindow)
{
    auto window = Make(100, 80, 100, 80, RGB(0, 0, 255));
    window->ResizeImage(160, 120);
    EXPECT_EQ(window->Image()->Width(), 160);
    EXPECT_EQ(window->Image()->Height(), 120);
    EXPECT_EQ(window->GetClientRect().Size(), TSize(160, 120));
    // (150, 110) lies outside the old 100 x 80 image, so it shows that the new area has the
    // background colour.
    EXPECT_EQ(golden::FromDib(*window->Image()).At(150, 110), 0x0000FFu);
}

class App : public TApplication {
public:
    void InitMainWindow() override { SetMainWindow(new TWindow(nullptr, "main")); }
};

TEST_F(Paint3DTest, RunModalReturnsWhenTheWindowGoes)
{
    App app;
    app.InitInstance();
    plat::test::ResetQueue();  // a fresh queue runs the idle step when it first runs empty
    // A raw pointer, because the idle hook deletes the window while RunModal is still running.
    auto* window = new TPaint3D(nullptr, "3D", 0, 0, 40, 30, 40, 30, kStyle, RGB(255, 255, 255), nullptr);
    ASSERT_TRUE(window->Create());
    plat::SetIdleHook([&] {
        // The hook removes itself first, as a second run would delete the window again.
        plat::SetIdleHook(nullptr);
        window->Destroy();
        delete window;
    });
    // The window object is gone by the time this returns, so RunModal must not use its members
    // after the loop ends.
    EXPECT_EQ(window->RunModal(), 2);
}

}  // namespace
