// The surface plot suites' fixture: a plot window on a palette of three
// bands, grids made in code, the pop-up menu as the chooser sees it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/surface_plot.h"
#include "platform/user/app.h"
#include "platform/user/menu.h"
#include "platform/user/msgbox.h"
#include "support/golden.h"
#include "support/pump.h"

namespace plot_test {

constexpr DWORD kStyle = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;

inline TOPalette& PlotPalette()
{
    static const TColorBand bands[] = {{48, RGB(30, 30, 30), RGB(255, 255, 255), nullptr},
                                       {48, RGB(0, 0, 160), RGB(0, 220, 120), nullptr},
                                       {48, RGB(0, 220, 120), RGB(255, 40, 0), nullptr}};
    static TOPalette palette(bands, 3, true);
    return palette;
}

// A grid of nx x ny values f(i, j).
inline std::vector<float> Grid(int nx, int ny, const std::function<double(int, int)>& f)
{
    std::vector<float> g(std::size_t(nx) * std::size_t(ny));
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
            g[std::size_t(j) * std::size_t(nx) + std::size_t(i)] = float(f(i, j));
    return g;
}

// The golden scene: a Gaussian spot plus a saddle on 64 x 64.
inline std::vector<float> SpotAndSaddle()
{
    return Grid(64, 64, [](int i, int j) {
        const double x = (i - 40) / 9.0, y = (j - 24) / 9.0;
        return 3 * std::exp(-(x * x + y * y)) + (i - 32) * (j - 32) / 700.0;
    });
}

// The pop-up's entries by text ("Rotation/ +90 " for an entry of a
// pop-up), true when greyed.
using MenuTable = std::map<std::string, bool>;

inline void ReadMenu(HMENU menu, const std::string& prefix, MenuTable& table)
{
    for (int p = 0; p < GetMenuItemCount(menu); ++p) {
        char text[64] = "";
        GetMenuString(menu, UINT(p), text, sizeof text, MF_BYPOSITION);
        const UINT state = GetMenuState(menu, UINT(p), MF_BYPOSITION);
        if ((state & MF_SEPARATOR) || !*text)
            continue;  // separators and the 3D menu's placeholder row
        table[prefix + text] = (state & MF_GRAYED) != 0;
        if (HMENU sub = GetSubMenu(menu, p))
            ReadMenu(sub, prefix + text + "/", table);
    }
}

class PlotTest : public ::testing::Test {
protected:
    void SetUp() override { plat::test::EnsureGui(); }
    void TearDown() override
    {
        plat::test::SetMenuChooser({});
        plat::test::SetMessageBoxAnswerer(nullptr);
        plat::SetScreenDepthForTests(32);
    }

    static std::unique_ptr<TGraphics3D> Make(int size = 250, const char* title = "Plot")
    {
        auto plot = std::make_unique<TGraphics3D>(nullptr, title, 40, 40, size, size, size, size, kStyle,
                                                  RGB(0, 0, 0), &PlotPalette());
        EXPECT_TRUE(plot->Create());
        plot->SetColorRange(0, 0);
        plot->SetLineColorRange(1, 2);
        return plot;
    }

    // What the pop-up offers (the chooser sees it after the enablers ran);
    // nothing is chosen unless `choose` names a command.
    static MenuTable Menu(TGraphics3D& plot, UINT choose = 0, TPoint at = TPoint(125, 125))
    {
        MenuTable table;
        plat::test::SetMenuChooser([&](HMENU menu) {
            ReadMenu(menu, "", table);
            return choose;
        });
        plot.EvRButtonDown(0, at);
        plat::test::SetMenuChooser({});
        testpump::Drain();
        return table;
    }

    static void Command(TGraphics3D& plot, UINT id) { SendMessage(plot.GetHandle(), WM_COMMAND, id, 0); }

    static golden::Image Picture(TGraphics3D& plot)
    {
        return golden::FromDib(*plot.Image(), plot.TrueColor() ? nullptr : HPALETTE(PlotPalette()));
    }
};

}  // namespace plot_test
