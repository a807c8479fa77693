// The surface plot's views and annotation: draft steps, surface samples,
// axonometric geometry, contour cells, the colour map, degenerate grids,
// the legend, axes, labels and grid, and the golden pictures.
#include "surface_plot_fixture.h"

#include <limits>

#include "graphics/trunc.h"

namespace {

using namespace plot_test;

TEST_F(PlotTest, DraftStepByRowCount)
{
    // The counts lie on both sides of each change. The step doubles past 32, 64 and 128 rows, then
    // stays 8 up to 512, and doubles again past 512 and 1024.
    const int rows[][2] = {{32, 1},  {33, 2},   {64, 2},   {65, 4},   {128, 4},  {129, 8},
                           {300, 8}, {512, 8}, {513, 16}, {1024, 16}, {1025, 32}};
    for (const auto& [n, step] : rows) {
        auto plot = Make(150);
        const auto grid = Grid(3, n, [](int i, int j) { return i + j % 7; });
        plot->PlotDraftAxonom(grid.data(), 3, n);
        EXPECT_EQ(plot->DraftStep(), step) << n;
        if (n == 300) {  // kept when the window changes
            // A fresh plot would use step 1 for 20 rows. The 8 found for 300 rows stays in force
            // when the same plot gets a smaller grid.
            const auto few = Grid(3, 20, [](int i, int j) { return i * j; });
            plot->PlotDraftAxonom(few.data(), 3, 20);
            EXPECT_EQ(plot->DraftStep(), 8);
        }
    }
}

// Rows are drawn back to front by the quarter: each row's polygon hides the
// rows drawn before it. With every row taller than the one drawn before,
// the first row's top edge is hidden by the second, the last row's shows.
TEST_F(PlotTest, DraftRowsInQuarterOrder)
{
    for (int q : {0, 1, 2, 3}) {
        // In quarters 0 and 3 row 9 is drawn last, in quarters 1 and 2 row 0. The values rise in
        // the drawing order, so a later row is tall enough to cover the edge before it.
        const bool ascending = q == 0 || q == 3;
        auto plot = Make(250);
        // The range is wider than the data's 0 to 9, which lifts even the lowest row one unit off
        // the floor of the box.
        plot->SetZRange(-1, 10);
        const auto grid = Grid(12, 10, [&](int, int j) { return ascending ? j : 9 - j; });
        plot->PlotDraftAxonom(grid.data(), 12, 10);
        for (int k = 0; k < q; ++k)
            Command(*plot, 300);
        ASSERT_EQ(plot->Quarter(), q);
        const golden::Image picture = Picture(*plot);
        // The box is 1.1 * s high for 11 units of value. With ho = hf * -1 the height of a value
        // is hf * (value + 1), so 0 lies at hf and 9 at 10 * hf.
        const double s = plot->Scale(), hf = 1.1 * s / 11, ho = -hf;
        auto topMiddle = [&](int j, double* x, double* y) {
            // Values do not change along a row, so column 0, at index j * 12, gives the height at
            // the middle of the row too.
            plot->Project({s / 2, s * j / 9, hf * grid[std::size_t(j) * 12] - ho}, x, y);
        };
        double x, y;
        topMiddle(ascending ? 9 : 0, &x, &y);
        int white = 0;
        // The projected point is rounded, so one white pixel in the 3 x 3 square is enough for the
        // visible edge. The hidden edge below is stricter: its nine pixels must be black.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                white += picture.At(int(x) + dx, int(y) + dy) == 0xFFFFFFu;
        EXPECT_GT(white, 0) << "last row, q " << q;
        topMiddle(ascending ? 0 : 9, &x, &y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                EXPECT_EQ(picture.At(int(x) + dx, int(y) + dy), 0u) << "first row, q " << q;
    }
}

TEST_F(PlotTest, SurfacePointSamplesTheGrid)
{
    auto plot = Make(150);
    const auto grid = Grid(5, 5, [](int i, int j) { return i + 10 * j; });  // zmin 0, zmax 44
    plot->PlotSolidAxonom(grid.data(), 5, 5);
    // SurfacePoint is static and is given no plot. This pins down that the samples below are taken
    // from the plot just drawn.
    ASSERT_EQ(TGraphics3D::Current, plot.get());
    const double s = plot->Scale();
    // The largest value, 44, reaches the full box height of 1.1 * s. The cast to float repeats the
    // rounding of the stored grid.
    auto height = [&](double value) { return 1.1 * s * double(float(value)) / 44; };
    double x, y, z;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            // Node i lies at i / 5, not i / 4, so the last node is at 0.8 and what lies beyond it
            // is clamped to that node.
            TGraphics3D::SurfacePoint(i / 5.0, j / 5.0, &x, &y, &z);
            EXPECT_DOUBLE_EQ(x, s * i / 5.0);
            EXPECT_DOUBLE_EQ(y, s * j / 5.0);
            EXPECT_NEAR(z, height(i + 10 * j), 1e-9) << i << "," << j;
        }
    // Index 0.5 along i and 2.5 along j, halfway between nodes both ways: the interpolated value
    // is 0.5 + 10 * 2.5 = 25.5.
    TGraphics3D::SurfacePoint(0.5 / 5, 2.5 / 5, &x, &y, &z);
    EXPECT_NEAR(z, height(0.5 + 25), 1e-5);
    TGraphics3D::SurfacePoint(1, 1, &x, &y, &z);  // clamped to the last node
    EXPECT_NEAR(z, height(44), 1e-9);
    // Only the first parameter is clamped here, which gives node (4, 0) with the value 4.
    TGraphics3D::SurfacePoint(1, 0, &x, &y, &z);
    EXPECT_NEAR(z, height(4), 1e-9);
}

TEST_F(PlotTest, AxonometricGeometryAtRotationZero)
{
    const struct {
        int size;
        // The scale is proportional to the window size: 90.040 / 150 and 270.121 / 450 are both
        // about 0.60027.
        double s;
    } cases[] = {{150, 90.040}, {250, 150.067}, {350, 210.094}, {450, 270.121}};
    const auto grid = Grid(4, 4, [](int i, int j) { return i + j; });
    for (const auto& c : cases) {
        auto plot = Make(c.size);
        plot->PlotDraftAxonom(grid.data(), 4, 4);
        EXPECT_NEAR(plot->Scale(), c.s, 5e-4) << c.size;
        if (c.size == 350) {
            EXPECT_NEAR(1.1 * plot->Scale(), 231.103, 5e-4);  // the box height
        }
        double x, y;
        plot->Project({0, 0, 0}, &x, &y);
        // The middle of the box floor belongs at half the width and 0.47 of the height, so corner
        // (0, 0) lies half an edge back along both floor directions. At size 150 that is x = 75 -
        // 11.06 = 63.94 and y = 70.5 + 20.86 = 91.36.
        EXPECT_NEAR(x, 0.5 * c.size - plot->Scale() * (-0.573576 + 0.819152) / 2, 1e-3);
        EXPECT_NEAR(y, 0.47 * c.size - plot->Scale() * (-0.939693 + 0.476341) / 2, 1e-3);
    }
}

// One cell 0..1 x 0..1 of 75-pixel indices on a white-on-black bitmap.
class ContourCell : public PlotTest {
protected:
    // The base set-up has to run first, because Make() creates a window. The plot made here is
    // used for its index-to-pixel scale, not for its picture.
    void SetUp() override
    {
        PlotTest::SetUp();
        plot = Make(150);
        const auto two = Grid(2, 2, [](int i, int j) { return i + j; });
        plot->PlotDraftIsolines(two.data(), 2, 2);  // 75 pixels per index
    }
    // The pixels lit by the cell's segments.
    std::vector<TPoint> Lit(double z1, double z2, double z3, double z4, double level)
    {
        // The cell is drawn on a bitmap of its own, blackened first, so a lit pixel can only come
        // from its segments.
        TBitmap bitmap(150, 150, 1, 32);
        TMemoryDC dc(bitmap);
        dc.PatBlt(0, 0, 150, 150, BLACKNESS);
        TPen white(RGB(255, 255, 255));
        dc.SelectObject(white);
        plot->DrawContourCell(dc, level, 0, 1, 0, 1, z1, z2, z3, z4);
        // The pen is declared after the device context and so is destroyed before it. It must be
        // deselected first, as GDI does not delete a pen that is in use.
        dc.RestorePen();
        std::vector<TPoint> lit;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 150; ++x)
                if (dc.GetPixel(x, y) != RGB(0, 0, 0))
                    lit.push_back(TPoint(x, y));
        return lit;
    }
    static bool Has(const std::vector<TPoint>& lit, int x, int y)
    {
        return std::find(lit.begin(), lit.end(), TPoint(x, y)) != lit.end();
    }
    std::unique_ptr<TGraphics3D> plot;
};

TEST_F(ContourCell, CrossingsByCase)
{
    // Crossing points at level 0.5 of corners 0/1: edge 1 (bottom) at
    // x 37, edge 2 (right) y 37, edge 3 (top) x 37, edge 4 (left) y 37;
    // picture rows are 149 - y.
    const TPoint e1(37, 149), e2(75, 112), e3(37, 74), e4(0, 112);
    // The corners run from z1 at the bottom left through bottom right and top right to z4 at the
    // top left. An edge is crossed when its two corners lie on different sides of the level;
    // halfway is 0.5 * 75 = 37.5, cut to 37, and row 149 - 37 = 112. In a saddle the four edges
    // are crossed, and comparing z1 with z2 decides which crossings are joined.
    const struct {
        double z1, z2, z3, z4;
        std::vector<std::pair<TPoint, TPoint>> segments;
    } cases[] = {
        {0, 1, 1, 1, {{e1, e4}}},               // z1 alone below
        {1, 0, 1, 1, {{e1, e2}}},               // z2 alone below
        {1, 1, 0, 1, {{e2, e3}}},
        {1, 1, 1, 0, {{e3, e4}}},
        {0, 0, 1, 1, {{e2, e4}}},               // bottom below, top above
        {0, 1, 0, 1, {{e1, e2}, {e3, e4}}},     // saddle, z1 < z2
        {1, 0, 1, 0, {{e1, e4}, {e2, e3}}},     // saddle, z1 > z2
        {0, 0, 0, 0, {}},
        {1, 1, 1, 1, {}},
        {0.5, 0.5, 0.5, 0.5, {}},               // on the level counts as above
    };
    for (const auto& c : cases) {
        const std::vector<TPoint> lit = Lit(c.z1, c.z2, c.z3, c.z4, 0.5);
        EXPECT_EQ(lit.empty(), c.segments.empty()) << c.z1 << c.z2 << c.z3 << c.z4;
        for (const auto& [a, b] : c.segments) {
            // Only the first point of a pair is required, because a line drawn by GDI leaves out
            // its end point.
            EXPECT_TRUE(Has(lit, a.x, a.y)) << c.z1 << c.z2 << c.z3 << c.z4;
            // The midpoint may fall between pixels. From (37, 149) to (0, 112) it is (18.5,
            // 130.5), so the pixel rounded down or the one rounded up is accepted.
            EXPECT_TRUE(Has(lit, (a.x + b.x) / 2, (a.y + b.y) / 2) || Has(lit, (a.x + b.x + 1) / 2, (a.y + b.y + 1) / 2))
                << c.z1 << c.z2 << c.z3 << c.z4;
        }
    }
    // A single segment ends one pixel short of its second crossing.
    const std::vector<TPoint> one = Lit(0, 0, 1, 1, 0.5);
    EXPECT_TRUE(Has(one, e2.x, e2.y));
    EXPECT_FALSE(Has(one, e4.x, e4.y));
}

TEST_F(PlotTest, ColourMapOfPlanes)
{
    auto plot = Make(150);
    TOPalette& palette = PlotPalette();
    // The value equals the row index, 0 to 10, so the colour position is the row over 10 and the
    // bottom of the picture must show position 0.
    const auto rows = Grid(6, 11, [](int, int j) { return j; });
    plot->PlotSolidIsolines(rows.data(), 6, 11);
    const golden::Image picture = Picture(*plot);
    // The palette object is shared by the plots of this suite, so the range is set here before
    // colours are read from it for comparison. Bands 1 and 2 are the ones Make() gives to the
    // isolines.
    palette.SetRange(1, 2);
    // A COLORREF keeps red in its lowest byte, while the picture's pixels keep it in the highest
    // of three, so the bytes are put in the other order.
    auto rgb = [](COLORREF c) { return std::uint32_t(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c); };
    EXPECT_EQ(picture.At(70, 149), rgb(palette.GetColor(0)));
    EXPECT_EQ(picture.At(70, 0), rgb(palette.GetColor(9.0 / 10)));  // row ny - 2 exactly

    const auto columns = Grid(11, 6, [](int i, int) { return i; });
    plot->PlotSolidIsolines(columns.data(), 11, 6);
    const golden::Image across = Picture(*plot);
    for (int c = 0; c < 149; c += 7) {
        const double t = c / 149.0;
        std::vector<std::uint32_t> near;
        // Bands 1 and 2 hold 48 colours each, 96 in all, so neighbouring colours are 1 / 95 apart.
        // One step either way is allowed for rounding, and the clamp keeps the ends within 0 to 1.
        for (double d : {-1.0, 0.0, 1.0})
            near.push_back(rgb(palette.GetColor(std::clamp(t + d / 95, 0.0, 1.0))));
        EXPECT_NE(std::find(near.begin(), near.end(), across.At(c, 75)), near.end()) << c;
    }
    // The last column takes the value of node 9 rather than 10, just as the top row did in the
    // first picture.
    EXPECT_EQ(across.At(149, 75), rgb(palette.GetColor(9.0 / 10)));
}

TEST_F(PlotTest, DegenerateGridsDrawUniformPictures)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> constant(49, 2.5f), single{4.0f}, row(9, 1.0f), holed{1, nan, 3, 4};
    // Flat data, a single node, a single row or column, no data and no columns: in each case there
    // is no height range or no cell to draw from.
    const struct {
        const float* data;
        int nx, ny;
    } grids[] = {{constant.data(), 7, 7}, {single.data(), 1, 1}, {row.data(), 9, 1}, {row.data(), 1, 9},
                 {nullptr, 5, 5},         {constant.data(), 0, 7}};
    for (const auto& g : grids) {
        auto plot = Make(150);
        // Axes and labels need an XY range. It is set here so that a uniform picture also proves
        // that the annotation was left out.
        plot->SetXYRange(0, 1, 0, 1);
        plot->PlotSolidAxonom(g.data, g.nx, g.ny);
        EXPECT_EQ(plot->View(), 1);
        plot->PlotDraftAxonom(g.data, g.nx, g.ny);
        EXPECT_EQ(plot->View(), 2);
        for (int view : {3, 4}) {
            view == 3 ? plot->PlotSolidIsolines(g.data, g.nx, g.ny) : plot->PlotDraftIsolines(g.data, g.nx, g.ny);
            EXPECT_EQ(plot->View(), view);
            const golden::Image picture = Picture(*plot);
            // Which colour fills the picture is left open; it only has to be the same everywhere.
            for (std::uint32_t p : picture.pixels)
                ASSERT_EQ(p, picture.pixels[0]) << g.nx << "x" << g.ny << " view " << view;
        }
    }
    auto plot = Make(150);
    // The NaN is passed over in the search for the limits: 1, 3 and 4 remain and give 1 and 4.
    plot->PlotSolidIsolines(holed.data(), 2, 2);
    EXPECT_EQ(plot->ZMin(), 1);
    EXPECT_EQ(plot->ZMax(), 4);
    // There is no expectation on this picture. The call only has to come back from a surface with
    // a NaN corner.
    plot->PlotSolidAxonom(holed.data(), 2, 2);
}

// ---- Annotation ---------------------------------------------------------------------

TEST_F(PlotTest, LegendLayoutAndBar)
{
    // x follows from the width, 250 - 109 - 5 = 136. The height is the font height plus 18: fonts
    // of 10, 12 and 14 give 28, 30 and 32.
    const struct {
        int size, width, x, height;
    } cases[] = {{150, 85, 60, 28}, {250, 109, 136, 30}, {450, 147, 298, 32}};
    for (const auto& c : cases) {
        auto plot = Make(c.size);
        const int* box = plot->LegendBox();
        EXPECT_EQ(box[2], c.width);
        EXPECT_EQ(box[0], c.x);
        EXPECT_EQ(box[1], 2);
        EXPECT_EQ(box[3], c.height);
    }
    auto plot = Make(150);
    plot->SetXYRange(0, 1, 0, 1);
    plot->SetAnnotation(0, 0, 0.25, 0.25, 7, 0);
    const auto grid = Grid(8, 8, [](int i, int j) { return i + j; });
    plot->PlotDraftIsolines(grid.data(), 8, 8);
    const golden::Image picture = Picture(*plot);
    TOPalette& palette = PlotPalette();
    palette.SetRange(1, 2);
    // The bar lies 3 pixels inside the frame, so it starts at 60 + 3 = 63 and is 85 - 6 = 79 wide.
    // Column 63 is colour position 0 and column 135 is 72 / 79.
    for (int px = 63; px < 60 + 85 - 3; px += 9) {
        const COLORREF c = palette.GetColor(double(px - 63) / 79);
        EXPECT_EQ(picture.At(px, 8), std::uint32_t(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c)) << px;
    }
    const COLORREF grey = palette.GetRampColor(7);
    // Column 60 is the left edge of the legend's frame, drawn in ramp colour 7 as passed to
    // SetAnnotation.
    EXPECT_EQ(picture.At(60, 10), std::uint32_t(GetRValue(grey)) << 16 | GetGValue(grey) << 8 | GetBValue(grey));
}

// Whether a pixel of colour c lies within one pixel of (x, y).
bool Near(const golden::Image& picture, double x, double y, std::uint32_t c)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = TruncToInt(x) + dx, py = TruncToInt(y) + dy;
            // The bounds are tested before At() is called, because the square around a point near
            // the border may reach outside the picture.
            if (px >= 0 && py >= 0 && px < picture.width && py < picture.height && picture.At(px, py) == c)
                return true;
        }
    return false;
}

TEST_F(PlotTest, AxesRunAlongTheBoxForEveryQuarter)
{
    auto plot = Make(250);
    plot->SetXYRange(0, 1, 0, 1);
    const auto grid = Grid(6, 6, [](int i, int j) { return 0.1 * i * j; });
    plot->PlotDraftAxonom(grid.data(), 6, 6);
    const COLORREF g = PlotPalette().GetRampColor(7);
    const std::uint32_t grey = std::uint32_t(GetRValue(g)) << 16 | GetGValue(g) << 8 | GetBValue(g);
    // P1, P2, P3 and the Z foot of each quarter, as box corners 0 or A.
    const int corners[4][4][2] = {{{1, 1}, {0, 1}, {1, 0}, {1, 0}},
                                  {{1, 0}, {0, 0}, {1, 1}, {0, 0}},
                                  {{0, 0}, {1, 0}, {0, 1}, {0, 1}},
                                  {{0, 1}, {1, 1}, {0, 0}, {1, 1}}};
    // Each pass ends with one quarter turn, so q and the plot's quarter advance together from 0.
    // The picture must be taken anew after the turn.
    for (int q = 0; q < 4; ++q) {
        ASSERT_EQ(plot->Quarter(), q);
        const golden::Image picture = Picture(*plot);
        // The axes use whole lengths: a scale of 150.067 gives edges of 150, and the Z axis ends
        // at int(165.07) = 165.
        const double A = int(plot->Scale());
        auto at = [&](const int (&c)[2], double z, double* x, double* y) { plot->Project({c[0] * A, c[1] * A, z}, x, y); };
        double x1, y1, x2, y2, x3, y3, zx0, zy0, zx1, zy1;
        at(corners[q][0], 0, &x1, &y1);
        at(corners[q][1], 0, &x2, &y2);
        at(corners[q][2], 0, &x3, &y3);
        at(corners[q][3], 0, &zx0, &zy0);
        at(corners[q][3], int(1.1 * plot->Scale()), &zx1, &zy1);
        // X runs from P1 to P2, which differ only in the first coordinate, and Y from P1 to P3,
        // which differ only in the second. Inner points are sampled, each with a tolerance of one
        // pixel.
        for (double f : {0.2, 0.35, 0.65}) {
            EXPECT_TRUE(Near(picture, x1 + f * (x2 - x1), y1 + f * (y2 - y1), grey)) << "X, q " << q << " " << f;
            EXPECT_TRUE(Near(picture, x1 + f * (x3 - x1), y1 + f * (y3 - y1), grey)) << "Y, q " << q << " " << f;
            EXPECT_TRUE(Near(picture, zx0 + f * (zx1 - zx0), zy0 + f * (zy1 - zy0), grey)) << "Z, q " << q;
        }
        // Ticks: down at P1, right at the Z top.
        EXPECT_TRUE(Near(picture, x1, y1 + 4, grey)) << q;
        EXPECT_TRUE(Near(picture, zx1 + 4, zy1, grey)) << q;
        Command(*plot, 300);
    }
}

TEST_F(PlotTest, LabelsThatWouldNotFitAreLeftOut)
{
    auto plot = Make(150);
    plot->SetXYRange(0, 1, 0, 1);
    plot->SetAnnotation(0, 0, 0.5, 0.5, 7, 1);
    const auto grid = Grid(4, 4, [](int i, int j) { return i + j; });
    plot->PlotDraftIsolines(grid.data(), 4, 4);
    // The labels are drawn straight into a separate bitmap. The observer is set only after the
    // plot was drawn, so the plot's own labels are not counted.
    TBitmap bitmap(150, 150, 1, 32);
    TMemoryDC dc(bitmap);
    std::vector<plat::test::TextOutput> lines;
    plat::test::SetTextObserver([&](const plat::test::TextOutput& t) { lines.push_back(t); });
    // With the 10-pixel font of this size, Y labels have to end at 150 - 10 - 5 = 135, whereas X
    // labels may reach the full 150.
    const int bottom = 150 - plot->FontHeight() - 5;
    const int w = dc.GetTextExtent(".25").cx;  // the label of 0.25
    // A label is centred on its position and takes up w along either axis, so it needs w / 2 on
    // both sides. The cases stand in pairs around each limit, where one pixel more leaves the
    // label out.
    const struct {
        bool y;
        int at;
        bool drawn;
    } cases[] = {{true, 75, true},   {true, w / 2 - 1, false},      {true, bottom - w / 2, true},
                 {true, bottom - w / 2 + 1, false}, {false, 75, true}, {false, w / 2 - 1, false},
                 {false, 150 - w / 2, true},        {false, 150 - w / 2 + 1, false}};
    for (const auto& c : cases) {
        lines.clear();
        c.y ? plot->DrawYLabel(dc, 5, c.at, 0.25) : plot->DrawXLabel(dc, c.at, 100, 0.25);
        EXPECT_EQ(!lines.empty(), c.drawn) << (c.y ? "Y " : "X ") << c.at;
    }
    // The observer refers to the local vector and has to be removed before the test ends.
    plat::test::SetTextObserver(nullptr);
}

TEST_F(PlotTest, GridLinesFromAnOriginOutsideAndBadSteps)
{
    const auto grid = Grid(8, 8, [](int i, int j) { return i + j; });
    const COLORREF g = PlotPalette().GetRampColor(7);
    const std::uint32_t grey = std::uint32_t(GetRValue(g)) << 16 | GetGValue(g) << 8 | GetBValue(g);
    auto dots = [&](double origin, double step) {
        auto plot = Make(150);
        plot->SetXYRange(0, 5, 0, 5);
        // The second origin is far outside the range and its step is 0, so no horizontal line can
        // be mistaken for a dot of a vertical one.
        plot->SetAnnotation(origin, 1e9, step, 0, 7, 0);  // vertical lines only
        plot->PlotDraftIsolines(grid.data(), 8, 8);
        const golden::Image picture = Picture(*plot);
        std::vector<int> columns;
        // Grey at rows 148 and 144 with a gap at 146 marks a dotted line; a solid one would fail
        // the last condition.
        for (int x = 0; x < 150; ++x)
            if (picture.At(x, 148) == grey && picture.At(x, 144) == grey && picture.At(x, 146) != grey)
                columns.push_back(x);
        EXPECT_EQ(picture.At(60, 10), grey) << "legend frame";
        return columns;
    };
    // The range 0 to 5 covers 150 pixels, 30 per unit. Counting up from -10 the lines fall on 0 to
    // 4; the one at 5 would be column 150, just outside the picture.
    EXPECT_EQ(dots(-10, 1), (std::vector<int>{0, 30, 60, 90, 120}));
    // Here the origin lies to the right of the range and the lines are reached by counting down
    // from 12. Column 0 is not among those expected.
    EXPECT_EQ(dots(12, 1), (std::vector<int>{30, 60, 90, 120}));
    // A step of 0 would never advance and a NaN never compares, so such steps must give no lines
    // at all. The legend frame checked in the helper is still drawn.
    for (double bad : {0.0, -1.0, std::nan("")})
        EXPECT_TRUE(dots(0, bad).empty()) << bad;
}

TEST_F(PlotTest, LogarithmicMiddleLabelLiesNearTheMinimum)
{
    auto plot = Make(150);
    const auto grid = Grid(10, 10, [](int i, int j) { return (i + j) * 100.0 / 18; });
    plot->PlotSolidIsolines(grid.data(), 10, 10);
    Command(*plot, 393);
    // Halfway up the scale is 50, and the inverse gives the value shown there. On this strongly
    // curved scale it is under 0.1 of a range that runs to 100.
    const double middle = plot->InverseHeightScale((plot->ZMin() + plot->ZMax()) / 2);
    EXPECT_NEAR(plot->HeightScale(middle), 50, 1e-6);
    EXPECT_LT(middle, 0.1);
}

// ---- Golden pictures ----------------------------------------------------------------

TEST_F(PlotTest, GoldenViews)
{
    const auto spot = SpotAndSaddle();
    auto plot = Make(250);
    plot->PlotSolidAxonom(spot.data(), 64, 64);
    EXPECT_TRUE(golden::Matches("graphics", Picture(*plot), "plot_solid_axonom"));
    plot->PlotDraftAxonom(spot.data(), 64, 64);
    EXPECT_TRUE(golden::Matches("graphics", Picture(*plot), "plot_draft_axonom"));
    plot->PlotSolidIsolines(spot.data(), 64, 64);
    EXPECT_TRUE(golden::Matches("graphics", Picture(*plot), "plot_solid_isolines"));
    plot->PlotDraftIsolines(spot.data(), 64, 64);
    EXPECT_TRUE(golden::Matches("graphics", Picture(*plot), "plot_draft_isolines"));
    // Plotted again before turning, because rotation is not offered for the isolines that were
    // drawn last.
    plot->PlotSolidAxonom(spot.data(), 64, 64);
    Command(*plot, 300);
    EXPECT_TRUE(golden::Matches("graphics", Picture(*plot), "plot_solid_axonom_90"));

    // The depth is changed before the second plot is made, as the colour mode is fixed at set-up.
    // Picture() then passes the palette along, which an indexed image needs to yield colours.
    plat::SetScreenDepthForTests(8);
    auto indexed = Make(250);
    indexed->PlotSolidIsolines(spot.data(), 64, 64);
    EXPECT_TRUE(golden::Matches("graphics", Picture(*indexed), "plot_solid_isolines_8"));
}

TEST_F(PlotTest, GoldenIsolinesGrid)
{
    const auto spot = SpotAndSaddle();
    auto plot = Make(250);
    plot->SetXYRange(-2, 2, -1, 3);
    plot->SetAnnotation(0, 0, 1, 0.5, 7, 1);
    golden::TextBoxes text;
    plot->PlotDraftIsolines(spot.data(), 64, 64);
    EXPECT_GOLDEN(Picture(*plot), "plot_isolines_grid", text);
}

}  // namespace
