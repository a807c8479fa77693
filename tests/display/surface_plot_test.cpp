// A surface plot on the screen: the picture the layer composes, and its
// 3D-look pop-up drawn by the plot over it. Both pictures are written beside
// the test log for a look.
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "display/display_fixture.h"
#include "graphics/surface_plot.h"
#include "platform/gdi/png.h"

namespace display {
namespace {

class SurfacePlotTest : public DisplayTest {};

std::vector<std::uint32_t> Shot(const RECT& r)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    HBITMAP shot = plat::test::GrabScreen(r);
    std::vector<std::uint32_t> pixels(std::size_t(w) * std::size_t(h));
    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{40, w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    GetDIBits(dc, shot, 0, UINT(h), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteDC(dc);
    DeleteObject(shot);
    return pixels;
}

void Keep(const char* name, const RECT& r)
{
    const std::filesystem::path dir = KALMO_DISPLAY_OUTPUT;
    std::filesystem::create_directories(dir);
    const std::vector<std::uint32_t> pixels = Shot(r);
    plat::test::WritePng((dir / name).string(), pixels.data(), r.right - r.left, r.bottom - r.top);
}

TEST_F(SurfacePlotTest, PlotAndItsPopupShow)
{
    static const TColorBand bands[] = {{48, RGB(30, 30, 30), RGB(255, 255, 255), nullptr},
                                       {48, RGB(0, 0, 160), RGB(0, 220, 120), nullptr},
                                       {48, RGB(0, 220, 120), RGB(255, 40, 0), nullptr}};
    TOPalette palette(bands, 3, true);
    auto plot = std::make_unique<TGraphics3D>(
        nullptr, "Intensity", 40, 40, 250, 250, 250, 250,
        WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, RGB(0, 0, 0), &palette);
    ASSERT_TRUE(plot->Create());
    plot->SetColorRange(0, 0);
    plot->SetLineColorRange(1, 2);
    plot->SetXYRange(-2, 2, -2, 2);
    plot->SetAnnotation(0, 0, 1, 1, 7, 1);
    std::vector<float> grid(64 * 64);
    for (int j = 0; j < 64; ++j)
        for (int i = 0; i < 64; ++i)
            grid[std::size_t(j * 64 + i)] = float(std::exp(-((i - 40) * (i - 40) + (j - 24) * (j - 24)) / 80.0));
    plot->PlotSolidIsolines(grid.data(), 64, 64);
    EXPECT_TRUE(ScreenShowsLayer());
    const TRect frame = plot->GetWindowRect();
    Keep("surface_plot.png", frame);

    ::testing::AssertionResult shown = ::testing::AssertionFailure() << "never shown";
    RECT menu{0, 0, 0, 0};
    ModalScript script(plot->GetHandle(), [&] {
        std::vector<QtWindow> menus = QtWindows();
        if (menus.empty())
            return false;
        menu = menus.front().rect;
        shown = ScreenShowsLayer();
        Keep("surface_plot_popup.png", RECT{frame.left, frame.top, std::max(frame.right, menu.right),
                                           std::max(frame.bottom, menu.bottom)});
        Keys("Escape");
        return true;
    });
    plot->EvRButtonDown(0, TPoint(60, 60));
    EXPECT_FALSE(script.gaveUp);
    EXPECT_TRUE(shown);
    TPoint at(60, 60);
    plot->ClientToScreen(at);
    EXPECT_EQ(menu.left, at.x);
    EXPECT_EQ(menu.top, at.y);
}

}  // namespace
}  // namespace display
