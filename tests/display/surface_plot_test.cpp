// A surface plot on the screen: the picture the layer composes, and its
// 3D-look pop-up drawn by the plot over it. Both pictures are written beside
// the test log for a look.
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "display/display_fixture.h"
#include "graphics/surface_plot.h"

namespace display {
namespace {

class SurfacePlotTest : public DisplayTest {};

TEST_F(SurfacePlotTest, PlotAndItsPopupShow)
{
    // Band 1 ends on the colour band 2 starts with, (0, 220, 120), so the two join without a jump
    // from blue through green to red; band 0 is a separate grey ramp.
    static const TColorBand bands[] = {{48, RGB(30, 30, 30), RGB(255, 255, 255), nullptr},
                                       {48, RGB(0, 0, 160), RGB(0, 220, 120), nullptr},
                                       {48, RGB(0, 220, 120), RGB(255, 40, 0), nullptr}};
    TOPalette palette(bands, 3, true);
    // The plot gets a plain pointer to the palette, so the palette is declared first and is
    // destroyed after the plot.
    auto plot = std::make_unique<TGraphics3D>(
        nullptr, "Intensity", 40, 40, 250, 250, 250, 250,
        WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, RGB(0, 0, 0), &palette);
    ASSERT_TRUE(plot->Create());
    plot->SetColorRange(0, 0);
    plot->SetLineColorRange(1, 2);
    plot->SetXYRange(-2, 2, -2, 2);
    plot->SetAnnotation(0, 0, 1, 1, 7, 1);
    std::vector<float> grid(64 * 64);
    // A bell stored row by row, with its peak of 1 at i = 40, j = 24; 8 columns away it is exp(-64
    // / 80), about 0.45. The peak is off centre, so swapped or mirrored axes would move it in the
    // picture.
    for (int j = 0; j < 64; ++j)
        for (int i = 0; i < 64; ++i)
            grid[std::size_t(j * 64 + i)] = float(std::exp(-((i - 40) * (i - 40) + (j - 24) * (j - 24)) / 80.0));
    plot->PlotSolidIsolines(grid.data(), 64, 64);
    EXPECT_TRUE(ScreenShowsLayer());
    const TRect frame = plot->GetWindowRect();
    Keep("surface_plot.png", frame);

    ::testing::AssertionResult shown = ::testing::AssertionFailure() << "never shown";
    RECT menu{0, 0, 0, 0};
    // Set up before the right click, because the checks after EvRButtonDown read what this script
    // stored. Returning false means no menu is up yet; the rectangle and the picture are taken
    // before Escape closes it.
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
    // ClientToScreen converts the point in place; the menu's top left corner must lie exactly on
    // the clicked point.
    TPoint at(60, 60);
    plot->ClientToScreen(at);
    EXPECT_EQ(menu.left, at.x);
    EXPECT_EQ(menu.top, at.y);
}

}  // namespace
}  // namespace display
