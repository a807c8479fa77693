// The surface plot window: the pop-up's enabling rules, zoom, rotation,
// height scales, resizing, duplicates, the information box, the set-up by
// screen depth and the plot's own copy of its grid.
#include "surface_plot_fixture.h"

#include <cstring>

#include "platform/user/scroller.h"

namespace {

using namespace plot_test;

TEST_F(PlotTest, BeforeAnyViewOnlyResizeIsOffered)
{
    auto plot = Make();
    const MenuTable menu = Menu(*plot);
    // An entry must be greyed when its text does not start with "Resize", or when it is the size
    // in use. "Resize/350x350" gives false on both sides and so must be enabled.
    for (const auto& [text, greyed] : menu)
        EXPECT_EQ(greyed, text.rfind("Resize", 0) != 0 || text == "Resize/250x250") << text;
    EXPECT_TRUE(menu.at("Quality"));
    EXPECT_FALSE(menu.count("Quality/64x64"));
}

TEST_F(PlotTest, EnablingTable)
{
    auto plot = Make();
    const auto small = Grid(20, 20, [](int i, int j) { return i + j; });
    plot->PlotSolidIsolines(small.data(), 20, 20);
    MenuTable menu = Menu(*plot);
    // 100 points below leave 99 intervals and still offer x5 but not x10. Here 19 intervals are
    // already too few for x2, and Restore is greyed because nothing is zoomed yet.
    for (const char* zoom : {"XY-Zoom/x2", "XY-Zoom/x5", "XY-Zoom/x10", "XY-Zoom/Restore"})
        EXPECT_TRUE(menu.at(zoom)) << zoom;  // m = 19

    const auto grid = Grid(100, 100, [](int i, int j) { return i * j; });
    // 3 and 4 are the numbers View() reports for the solid and the draft isolines. One plot serves
    // both passes, as each Plot call replaces the view before it.
    for (int view : {3, 4}) {
        view == 3 ? plot->PlotSolidIsolines(grid.data(), 100, 100) : plot->PlotDraftIsolines(grid.data(), 100, 100);
        menu = Menu(*plot);
        EXPECT_FALSE(menu.at("XY-Zoom")) << view;
        EXPECT_FALSE(menu.at("XY-Zoom/x2")) << view;
        EXPECT_FALSE(menu.at("XY-Zoom/x5")) << view;
        EXPECT_TRUE(menu.at("XY-Zoom/x10")) << view;
        EXPECT_TRUE(menu.at("Rotation")) << view;
        EXPECT_TRUE(menu.at("Quality")) << view;
        EXPECT_FALSE(menu.count("Quality/1:1")) << view;
        // The current view is greyed, not checked.
        EXPECT_TRUE(menu.at(view == 3 ? "Solid Isolines" : "Draft Isolines"));
        EXPECT_FALSE(menu.at(view == 3 ? "Draft Isolines" : "Solid Isolines"));
    }
    plot->PlotDraftAxonom(grid.data(), 100, 100);
    menu = Menu(*plot);
    EXPECT_TRUE(menu.at("XY-Zoom"));
    EXPECT_FALSE(menu.at("Rotation"));
    EXPECT_TRUE(menu.at("Draft Axonom"));
    // A greyed entry also marks the setting in use: the linear scale here, and the 250x250 size
    // that Make() gives by default.
    EXPECT_TRUE(menu.at("Z-Scale/Linear"));
    EXPECT_FALSE(menu.at("Z-Scale/Power 1/2"));
    EXPECT_TRUE(menu.at("Resize/250x250"));
    EXPECT_FALSE(menu.at("Resize/150x150"));
    EXPECT_FALSE(menu.at("Duplicate"));

    plot->PlotSolidAxonom(grid.data(), 100, 100);
    menu = Menu(*plot);
    EXPECT_TRUE(menu.at("XY-Zoom"));
    EXPECT_TRUE(menu.at("XY-Zoom/x2"));
    EXPECT_TRUE(menu.at("XY-Zoom/Restore"));
    // 128x128 is the sampling in use, hence greyed. An entry that should be missing is tested with
    // count(), because at() throws for an unknown key.
    EXPECT_TRUE(menu.at("Quality/128x128"));
    EXPECT_FALSE(menu.at("Quality/64x64"));
    EXPECT_FALSE(menu.count("Quality/512x512"));
}

TEST_F(PlotTest, QualityEntriesFollowTheRowCount)
{
    auto plot = Make();
    // 40 columns by 300 rows: with so few columns, the long list of steps below can only come from
    // the rows.
    const auto big = Grid(40, 300, [](int i, int j) { return i - j; });
    plot->PlotDraftAxonom(big.data(), 40, 300);
    MenuTable menu = Menu(*plot);
    for (const char* step : {"1:1", "1:2", "1:4", "1:8", "1:16"})
        EXPECT_TRUE(menu.count(std::string("Quality/") + step)) << step;
    EXPECT_FALSE(menu.count("Quality/1:32"));
    EXPECT_TRUE(menu.at("Quality/1:8"));  // the automatic step in use
    plot->PlotSolidAxonom(big.data(), 40, 300);
    menu = Menu(*plot);
    EXPECT_TRUE(menu.count("Quality/512x512"));
    EXPECT_FALSE(menu.count("Quality/1024x1024"));

    // With 32 rows the draft step is already 1, so there is no coarser or finer choice to offer
    // and the whole Quality entry is greyed.
    const auto few = Grid(40, 32, [](int i, int j) { return i - j; });
    plot->PlotDraftAxonom(few.data(), 40, 32);
    EXPECT_TRUE(Menu(*plot).at("Quality"));
}

TEST_F(PlotTest, GreyedCommandsChangeNothing)
{
    auto plot = Make();
    const auto grid = Grid(20, 20, [](int i, int j) { return i + j; });
    plot->PlotSolidAxonom(grid.data(), 20, 20);
    const golden::Image before = Picture(*plot);
    // Command() sends WM_COMMAND straight to the window without opening the menu, so the window
    // itself has to refuse a command whose entry would be greyed.
    for (UINT id : {310u, 380u, 383u, 390u, 355u, 401u}) {
        Command(*plot, id);
        EXPECT_EQ(plot->View(), 1) << id;
        EXPECT_EQ(plot->ZoomFactor(), 1) << id;
        EXPECT_EQ(plot->SurfaceGridNu, 128) << id;
        EXPECT_EQ(Picture(*plot).pixels, before.pixels) << id;
    }
    // 320 is enabled in this view. Its success shows that commands sent this way do arrive, so the
    // loop above did not pass merely because nothing was delivered.
    Command(*plot, 320);
    EXPECT_EQ(plot->View(), 2);
}

TEST_F(PlotTest, ZoomAroundTheClick)
{
    auto plot = Make();
    const auto grid = Grid(100, 100, [](int i, int j) { return i + j; });
    plot->SetXYRange(-1, 1, 0, 10);
    plot->PlotSolidIsolines(grid.data(), 100, 100);
    int i0, j0, i1, j1;
    // The window spans 100 / 2 = 50 intervals around node 49: it starts at 49 - 25 = 24 and ends
    // at 24 + 50 = 74.
    Menu(*plot, 380, TPoint(125, 125));  // ic = jc = 49
    plot->VisibleWindow(&i0, &j0, &i1, &j1);
    EXPECT_EQ(plot->ZoomFactor(), 2);
    EXPECT_EQ(i0, 24);
    EXPECT_EQ(i1, 74);
    EXPECT_EQ(j0, 24);
    EXPECT_EQ(j1, 74);
    double xmin, xmax, ymin, ymax;
    // Node i maps to min + (max - min) * i / 99, as 100 nodes have 99 intervals. For ymin that is
    // 10 * 24 / 99, about 2.42.
    plot->VisibleRange(&xmin, &xmax, &ymin, &ymax);
    EXPECT_DOUBLE_EQ(xmin, -1 + 2.0 * 24 / 99);
    EXPECT_DOUBLE_EQ(xmax, -1 + 2.0 * 74 / 99);
    EXPECT_DOUBLE_EQ(ymin, 10.0 * 24 / 99);

    // A second x2 multiplies the factor already set, 2 * 2 = 4. The restore that follows is needed
    // so that x5 starts from the full grid.
    Menu(*plot, 380);
    EXPECT_EQ(plot->ZoomFactor(), 4);
    Menu(*plot, 383);
    // Centred on 98 the window would run from 88 to 108, past the last node 99. It is pushed back
    // with its width of 20 kept, giving 79 to 99.
    Menu(*plot, 381, TPoint(249, 125));  // x5 near the right edge: ic = 98
    plot->VisibleWindow(&i0, &j0, &i1, &j1);
    EXPECT_EQ(i1, 99);
    EXPECT_EQ(i0, 99 - 100 / 5);
    Menu(*plot, 383);
    plot->VisibleWindow(&i0, &j0, &i1, &j1);
    EXPECT_EQ(plot->ZoomFactor(), 1);
    EXPECT_EQ(i0 + j0, 0);
    EXPECT_EQ(i1, 99);
    EXPECT_EQ(j1, 99);
    // Restoring must return the exact limits passed to SetXYRange, so these comparisons allow no
    // rounding, unlike the zoomed ones above.
    plot->VisibleRange(&xmin, &xmax, &ymin, &ymax);
    EXPECT_EQ(xmin, -1);
    EXPECT_EQ(xmax, 1);
    EXPECT_EQ(ymin, 0);
    EXPECT_EQ(ymax, 10);
}

TEST_F(PlotTest, RotationInQuarters)
{
    auto plot = Make(150);
    const auto grid = Grid(8, 8, [](int i, int j) { return i * j; });
    plot->PlotDraftAxonom(grid.data(), 8, 8);
    EXPECT_EQ(plot->Quarter(), 0);
    // 300 adds 90 degrees, 301 adds 270 and 302 adds 180. The quarter is the running sum over 90,
    // modulo 4: after the fourth step 810 / 90 = 9, which is quarter 1.
    const struct {
        UINT id;
        int quarter;
    } steps[] = {{300, 1}, {301, 0}, {301, 3}, {302, 1}, {300, 2}, {300, 3}, {300, 0}, {300, 1}};
    for (const auto& step : steps) {
        Command(*plot, step.id);
        EXPECT_EQ(plot->Quarter(), step.quarter) << plot->Rotation();
    }
    EXPECT_EQ(plot->Rotation(), 90 + 270 + 270 + 180 + 4 * 90);  // never reduced
}

TEST_F(PlotTest, HeightScalesKeepTheEndsAndInvert)
{
    auto plot = Make(150);
    // i + j runs from 0 to 22, so the values run from 2 to 10 and both ends lie on grid nodes.
    const auto grid = Grid(12, 12, [](int i, int j) { return 2 + (i + j) * 8.0 / 22; });
    plot->PlotSolidIsolines(grid.data(), 12, 12);
    ASSERT_EQ(plot->ZMin(), 2);
    ASSERT_EQ(plot->ZMax(), 10);
    // 390, the linear scale, comes last because a new plot starts with it and its command would
    // then be greyed. After the other three it is a real change.
    for (UINT id : {391u, 392u, 393u, 390u}) {
        Command(*plot, id);
        EXPECT_EQ(plot->ZScale(), int(id - 390));
        EXPECT_NEAR(plot->HeightScale(2), 2, 1e-12) << id;
        EXPECT_NEAR(plot->HeightScale(10), 10, 1e-9) << id;
        for (double z : {2.5, 4.0, 7.0, 9.9})
            EXPECT_NEAR(plot->InverseHeightScale(plot->HeightScale(z)), z, 1e-5 * z) << id << " " << z;
        if (id == 391) {
            // The square root scale works on the fraction of the range: 2 + 8 * sqrt((4 - 2) / 8)
            // = 2 + 8 * 0.5 = 6.
            EXPECT_NEAR(plot->HeightScale(4), 6, 1e-12);
        }
    }
}

TEST_F(PlotTest, ResizeSetsImageFontAndLegend)
{
    auto plot = Make(250);
    const auto grid = Grid(30, 30, [](int i, int j) { return i + j; });
    plot->PlotSolidIsolines(grid.data(), 30, 30);
    const struct {
        UINT id;
        // 401 stands last for the same reason as the linear scale above: the plot starts at 250,
        // and the size in use cannot be chosen.
        int size, font;
    } cases[] = {{400, 150, 10}, {402, 350, 14}, {403, 450, 14}, {401, 250, 12}};
    for (const auto& c : cases) {
        Command(*plot, c.id);
        EXPECT_EQ(plot->Image()->Width(), c.size);
        EXPECT_EQ(plot->Image()->Height(), c.size);
        EXPECT_EQ(plot->FontHeight(), c.font);
        EXPECT_EQ(plot->GetClientRect().Width(), c.size);
        EXPECT_EQ(plot->GetClientRect().Height(), c.size);
        // The legend keeps 5 pixels from the right edge at each size. At 150 its width is 85, so
        // it starts at 150 - 85 - 5 = 60.
        EXPECT_EQ(plot->LegendBox()[0], c.size - plot->LegendBox()[2] - 5);
        EXPECT_EQ(plot->View(), 3);
    }
}

TEST_F(PlotTest, FontHeightByClientWidth)
{
    const int widths[] = {150, 200, 250, 300, 301};
    for (int k = 0; k < 5; ++k) {
        // Create() is not called, so the font height must already be settled by the constructor.
        TGraphics3D plot(nullptr, "w", 0, 0, widths[k], 100, 100, 100, kStyle, 0, &PlotPalette());
        EXPECT_EQ(plot.FontHeight(), 10 + k) << widths[k];
    }
}

TEST_F(PlotTest, DuplicatesCopyThePictureOnly)
{
    auto plot = Make(150, "Plot");
    const auto grid = Grid(16, 16, [](int i, int j) { return std::sin(i * 0.4) + j * 0.1; });
    plot->PlotSolidIsolines(grid.data(), 16, 16);
    const TRect frame = plot->GetWindowRect();
    // The first copy is destroyed at the end of its pass, yet the second is still numbered 2: the
    // number counts duplicates made, not those open. Both are placed 24 pixels from the original,
    // not from each other.
    for (int n = 1; n <= 2; ++n) {
        Command(*plot, 360);
        // LastDuplicate() gives a plain pointer. The test takes ownership here, so the window goes
        // away with the pass.
        std::unique_ptr<TGraphics3D> copy(plot->LastDuplicate());
        ASSERT_TRUE(copy);
        char title[32] = "";
        copy->GetWindowText(title, sizeof title);
        EXPECT_STREQ(title, n == 1 ? "Plot - 1" : "Plot - 2");
        EXPECT_EQ(copy->GetWindowRect().left, frame.left + 24);
        EXPECT_EQ(copy->GetWindowRect().top, frame.top + 24);
        EXPECT_TRUE(GetWindowLong(copy->GetHandle(), GWL_STYLE) & WS_MAXIMIZEBOX);
        EXPECT_EQ(copy->GetClientRect().Size(), plot->GetClientRect().Size());
        EXPECT_EQ(Picture(*copy).pixels, Picture(*plot).pixels);
        bool opened = false;
        plat::test::SetMenuChooser([&](HMENU) {
            opened = true;
            return 0u;
        });
        copy->EvRButtonDown(0, TPoint(10, 10));
        EXPECT_FALSE(opened);
        // A duplicate has no grid to redraw from, so these commands must leave it alone. View 0
        // means no view, and the null LastDuplicate() shows that 360 made no copy of the copy.
        for (UINT id : {310u, 300u, 383u, 391u, 400u, 360u, 370u})
            Command(*copy, id);
        EXPECT_EQ(copy->View(), 0);
        EXPECT_EQ(copy->Image()->Width(), 150);
        EXPECT_EQ(copy->LastDuplicate(), nullptr);
        EXPECT_EQ(Picture(*copy).pixels, Picture(*plot).pixels);
    }
}

TEST_F(PlotTest, InformationBox)
{
    auto plot = Make(150);
    const auto grid = Grid(10, 10, [](int i, int j) { return i - 2.5 * j; });
    plot->PlotDraftIsolines(grid.data(), 10, 10);
    // Z comes from the data: the least value is 0 - 2.5 * 9 = -22.5 and the greatest is 9. X and Y
    // stay undefined until SetXYRange is called.
    EXPECT_EQ(plot->InformationText(),
              (std::vector<std::string>{" not defined < X < not defined", " not defined < Y < not defined",
                                        "-2.250e+01 < Z < 9.000e+00"}));
    plot->SetXYRange(0, 4, -2, 2);
    // A lower limit that is not negative gets a leading blank, which takes the place of the minus
    // sign so that the lines align.
    EXPECT_EQ(plot->InformationText()[0], " 0.000e+00 < X < 4.000e+00");
    EXPECT_EQ(plot->InformationText()[1], "-2.000e+00 < Y < 2.000e+00");

    std::vector<plat::test::TextOutput> lines;
    plat::test::SetTextObserver([&](const plat::test::TextOutput& t) { lines.push_back(t); });
    Command(*plot, 370);
    // TearDown() does not remove the text observer, and this one refers to the local vector, so it
    // must be taken off here.
    plat::test::SetTextObserver(nullptr);
    auto* info = dynamic_cast<TFastGraph*>(plot->LastInformation());
    ASSERT_TRUE(info);
    char title[32] = "";
    info->GetWindowText(title, sizeof title);
    EXPECT_STREQ(title, "Information");
    EXPECT_EQ(info->GetClientRect().Size(), TSize(150, 70));
    // (15, 30) is a point of the plot's client area. It is converted to screen coordinates because
    // GetWindowRect() reports those.
    TPoint corner(15, 30);
    plot->ClientToScreen(corner);
    EXPECT_EQ(info->GetWindowRect().TopLeft(), corner);
    // The caption's own text aside, three lines start at x 3.
    std::erase_if(lines, [&](const plat::test::TextOutput& t) { return t.box.left != 3; });
    ASSERT_EQ(lines.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(lines[std::size_t(k)].box.left, 3);
        EXPECT_EQ(lines[std::size_t(k)].box.top, 7 + 20 * k);
    }
}

TEST_F(PlotTest, SetUpByScreenDepth)
{
    std::vector<plat::MessageBoxCall> boxes;
    plat::test::SetMessageBoxAnswerer([&](const plat::MessageBoxCall& call) {
        boxes.push_back(call);
        return IDOK;
    });
    plat::SetScreenDepthForTests(4);
    // The temporary plot lives only for this statement. The depth has to be set before Make(),
    // since the plot chooses its colour mode while it is being set up.
    EXPECT_EQ(Make()->TrueColor(), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Graphics-3D requires 8-bit color mode or higher!");
    EXPECT_EQ(boxes[0].caption, "Warning");
    // The mask 0xF0 keeps only the icon bits, so the button flags do not matter here.
    EXPECT_EQ(boxes[0].flags & 0xF0, UINT(MB_ICONERROR));
    plat::SetScreenDepthForTests(8);
    EXPECT_EQ(Make()->TrueColor(), 0);
    plat::SetScreenDepthForTests(32);
    EXPECT_EQ(Make()->TrueColor(), 1);
    // Still the one box from the 4-bit case: 8 and 32 bits must start without a warning.
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(PlotTest, FocusInvalidatesWithoutErasing)
{
    auto plot = Make(150);
    const auto grid = Grid(10, 10, [](int i, int j) { return i + j; });
    plot->PlotSolidIsolines(grid.data(), 10, 10);
    // Clears what creation and plotting left to be painted, so that the update region found below
    // can only come from the focus event.
    ValidateRect(plot->GetHandle(), nullptr);
    plot->EvSetFocus(nullptr);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(plot->GetHandle(), &update, FALSE));
    EXPECT_EQ(update.right - update.left, 150);
}

// The plot keeps its own copy: the caller's array may go at once.
TEST_F(PlotTest, PicturesDoNotDependOnTheCallersArray)
{
    const auto spot = SpotAndSaddle();
    auto live = Make(150), freed = Make(150);
    auto copy = std::make_unique<std::vector<float>>(spot);
    for (auto* plot : {live.get(), freed.get()})
        plot->SetXYRange(0, 1, 0, 1);
    live->PlotSolidIsolines(spot.data(), 64, 64);
    freed->PlotSolidIsolines(copy->data(), 64, 64);
    // The array is overwritten before it is freed. A plot that still read it would then show wrong
    // values even if the freed memory kept its contents.
    std::fill(copy->begin(), copy->end(), -5.0f);
    copy.reset();
    // The commands zoom, resize, rescale and change the view after the array is gone, so the
    // redrawn pictures have to come from the stored grid.
    for (UINT id : {380u, 300u, 401u, 310u, 320u, 340u, 391u, 383u, 330u}) {
        Command(*live, id);
        Command(*freed, id);
        EXPECT_EQ(Picture(*live).pixels, Picture(*freed).pixels) << id;
    }
}

}  // namespace
