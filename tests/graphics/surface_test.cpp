// Renderer triangles, spans, surfaces and shading, and the golden scenes.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "graphics/renderer.h"
#include "renderer_fixture.h"
#include "support/golden.h"

namespace {

using namespace renderer_test;

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kBlack = 0;

// Holds the (u, v) of each Corners call in call order, with z left at 0. The callback only
// appends, so a test that checks calls clears it first.
std::vector<DPOINT3> g_calls;
DPOINT3 g_corner[4];  // points returned at (0,0), (1,0), (1,1), (0,1)

// Tells only zero from non-zero parameters, so on a finer grid the inner points repeat corners:
// (1/3, 0) gives corner 1 and (1/3, 0.2) corner 2.
DPOINT3 Corners(double u, double v)
{
    g_calls.push_back({u, v, 0});
    return g_corner[u == 0 ? (v == 0 ? 0 : 3) : (v == 0 ? 1 : 2)];
}

// Collects the six image coordinates of each triangle reported while it lives. The hook captures
// this, so the object must stay in place, and the destructor unhooks it before the vector goes
// away.
struct Observed {
    std::vector<std::vector<double>> triangles;
    Observed()
    {
        TDrv3D::SetTriangleObserverForTests(
            [this](const double (&xy)[6]) { triangles.push_back(std::vector<double>(xy, xy + 6)); });
    }
    ~Observed() { TDrv3D::SetTriangleObserverForTests(nullptr); }
};

// Projects the named corners to x, y pairs in the given order, the layout the observer records.
// The tests compare with ==, so vertex order matters as well as position.
std::vector<double> Image(const TDrv3D& r, std::initializer_list<int> corners)
{
    std::vector<double> xy;
    for (int k : corners) {
        xy.push_back(r.Projector().ImageX(g_corner[k]));
        xy.push_back(r.Projector().ImageY(g_corner[k]));
    }
    return xy;
}

TEST(Surface, OneCellCallsTheCornersAndFillsTwoTriangles)
{
    TDrv3D r(40, 40);
    r.palette = &ShadePalette();
    g_corner[0] = {0, 0, 0}, g_corner[1] = {0, 10, 0}, g_corner[2] = {0, 10, -10}, g_corner[3] = {0, 0, -10};
    FrontView(r);
    g_calls.clear();
    Observed seen;
    r.DrawSurface(Corners, 1, 1, 0);
    ASSERT_EQ(g_calls.size(), 4u);
    const double uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(g_calls[k].x == uv[k][0] && g_calls[k].y == uv[k][1]) << k;
    ASSERT_EQ(seen.triangles.size(), 2u);
    // Both triangles share the diagonal from corner 0 to corner 2.
    EXPECT_EQ(seen.triangles[0], Image(r, {1, 0, 2}));
    EXPECT_EQ(seen.triangles[1], Image(r, {2, 0, 3}));
}

TEST(Surface, CollinearFirstTriangleSkipsTheCellUnlessHeightColoured)
{
    TDrv3D r(40, 40);
    r.palette = &ShadePalette();
    FrontView(r);
    // Corners 0, 1 and 2 lie on one line, but the second triangle (2, 0, 3) has area; the zero
    // count below shows that it is dropped with the first.
    g_corner[0] = {0, 0, 0}, g_corner[1] = {0, 5, 0}, g_corner[2] = {0, 10, 0}, g_corner[3] = {0, 0, -10};
    Observed seen;
    r.DrawSurface(Corners, 1, 1, 0);
    r.DrawSurface(Corners, 1, 1, 1);
    EXPECT_EQ(seen.triangles.size(), 0u);
    r.SetHeightColoring(0, 1);
    r.DrawSurface(Corners, 1, 1, 0);
    EXPECT_EQ(seen.triangles.size(), 2u);
}

// The callback runs 2 nu (nv + 1) times.
TEST(Surface, CallbackCount)
{
    TDrv3D r(20, 20);
    r.palette = &ShadePalette();
    // The grid has 4 * 6 = 24 points but 36 calls are expected, which matches the two inner u
    // columns being evaluated twice.
    for (int k = 0; k < 4; ++k)
        g_corner[k] = {0, double(k), double(k * k)};
    g_calls.clear();
    r.DrawSurface(Corners, 3, 5, 0);
    EXPECT_EQ(g_calls.size(), 2u * 3 * 6);
}

TEST(Shading, ByAngleAndByHeight)
{
    TDrv3D r(10, 10);
    TOPalette& palette = ShadePalette();
    // The palette is shared between tests and others move its range, so the band is set here
    // before any colour is read.
    palette.SetRange(0, 0);
    r.palette = &palette;
    FrontView(r);  // L = (1, 0, ~0)
    // Until height colouring is set, ShadeByHeight also goes by angle. At 45 degrees the squared
    // cosine is 0.5, which is byHeight, and byLight is its square, 0.25.
    struct Case {
        DPOINT3 p1, p2, p3;
        double byHeight, byLight;
    } cases[] = {
        {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, 1, 1},          // facing
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, 0, 0},          // edge-on
        {{0, 0, 0}, {1, -1, 0}, {1, -1, 1}, 0.5, 0.25},  // 45 degrees
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.ShadeByHeight(c.p1, c.p2, c.p3), palette.GetColor(c.byHeight)) << c.byHeight;
        EXPECT_TRUE(r.Visible());
        EXPECT_EQ(r.ShadeByLight(c.p1, c.p2, c.p3), palette.GetColor(c.byLight)) << c.byLight;
    }
    // Points on one line have no normal, so the light shade is 0 and Visible() turns false.
    EXPECT_EQ(r.ShadeByLight({0, 0, 0}, {1, 1, 1}, {2, 2, 2}), 0u);
    EXPECT_FALSE(r.Visible());
    // Were these two colours equal, the 45 degree case could not tell the two shadings apart.
    EXPECT_NE(palette.GetColor(0.5), palette.GetColor(0.25));

    // Heights 2 to 4 now map to 0 to 1. No normal is needed, so even the collinear points stay
    // visible.
    r.SetHeightColoring(2, 4);
    EXPECT_EQ(r.ShadeByHeight({0, 0, 2}, {1, 1, 2}, {2, 2, 2}), palette.GetColor(0));
    EXPECT_TRUE(r.Visible());
    EXPECT_EQ(r.ShadeByHeight({0, 0, 4}, {1, 0, 4}, {0, 1, 4}), palette.GetColor(1));
    TDrv3D flat(10, 10);
    flat.palette = &palette;
    // A range of zero width gives no fraction to scale by; each height then takes entry 0, 9 as
    // well as 3.
    flat.SetHeightColoring(3, 3);
    EXPECT_EQ(flat.ShadeByHeight({0, 0, 3}, {1, 0, 3}, {0, 1, 3}), palette.GetColor(0));
    EXPECT_EQ(flat.ShadeByHeight({0, 0, 9}, {1, 0, 9}, {0, 1, 9}), palette.GetColor(0));
}

// Lists the columns of row y that hold exactly this colour, in ascending order, so front() and
// back() are the ends of the run.
std::vector<int> Row(const TODib& dib, int y, COLORREF colour = RGB(255, 0, 0))
{
    std::vector<int> xs;
    for (int x = 0; x < dib.Width(); ++x)
        if (Rgb(dib, x, y) == colour)
            xs.push_back(x);
    return xs;
}

TEST(Triangle, VerticesOnOneRowGiveTheTopToMiddleSpan)
{
    TDrv3D r(20, 10);
    // The middle vertex is chosen on the unrounded rows: (15, 4.2).
    r.FillTriangle(2, 4, 6, 4.9, 15, 4.2, 0, 0, 0, kRed);
    // All three vertices fall on row 4. Taking (6, 4.9) as the middle one would end the span at
    // column 6 instead of 15.
    EXPECT_EQ(Row(r, 4), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(Row(r, 5).size() + Row(r, 3).size(), 0u);
}

TEST(Span, DepthsClippingAndHalftone)
{
    TDrv3D r(20, 10);
    // A span of one pixel stores the second depth, 3, not the first.
    r.FillSpan(5, 5, 1, 7.0f, 3.0f, kRed);
    EXPECT_EQ(r.ZData()[1 * 20 + 5], 3.0f);
    // Clipping leaves columns 0 to 9, so the step is (21 - 1) / 10 = 2 and column 9 gets 1 + 9 * 2
    // = 19. Column 0 keeps the start depth 1.
    r.FillSpan(-10, 9, 2, 1.0f, 21.0f, kRed);
    EXPECT_EQ(Row(r, 2).size(), 10u);
    EXPECT_EQ(r.ZData()[2 * 20 + 0], 1.0f);
    EXPECT_EQ(r.ZData()[2 * 20 + 9], 19.0f);  // the step is taken over the clipped span
    // Halftone paints the pixels whose x + y is odd. Depth still steps over all six columns, 6 / 6
    // = 1 each, so column 5 holds 2.
    r.FillSpanHalftone(3, 8, 2 + 2, 0.0f, 6.0f, kBlue);
    EXPECT_EQ(Row(r, 4, kBlue), (std::vector<int>{3, 5, 7}));
    EXPECT_EQ(r.ZData()[4 * 20 + 5], 2.0f);
}

TEST(Triangle, FourBitRendererLeavesTrianglesUndrawnButDrawsLines)
{
    TDrv3D r(20, 10, 16);
    FrontView(r);
    r.Clear(PALETTEINDEX(3));
    r.FillTriangle(0, 0, 19, 0, 0, 9, 0, 0, 0, PALETTEINDEX(9));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(r.GetPixel(x, y), 3);
    r.MoveTo3D(At(0, 1, 0));
    r.LineTo3D(At(5, 1, 0), PALETTEINDEX(9));
    EXPECT_EQ(r.GetPixel(5, 1), 9);
}

// Lies in x = 0, facing the front view, and covers columns 2 to 38 and rows 2 to 28. The tests
// look one pixel inside that, clear of rounding at the edges.
void Plane(double u, double v, double* x, double* y, double* z) { *x = 0, *y = 2 + u * 36, *z = -2 - v * 26; }

TEST(Surface, FacingPlaneTakesTheLastEntry)
{
    TDrv3D r(40, 30);
    TOPalette& palette = ShadePalette();
    palette.SetRange(1, 1);
    r.palette = &palette;
    FrontView(r);
    r.Clear(kBlack);
    r.DrawSurface(Plane, 8, 8, 0);
    for (int y = 3; y < 28; ++y)
        for (int x = 3; x < 37; ++x)
            ASSERT_EQ(Rgb(r, x, y), palette.GetColor(1)) << x << "," << y;
    EXPECT_EQ(Rgb(r, 0, 0), kBlack);
}

// Plane A has depth x - 20 at column x, plane B 20 - x: they meet at column 20.
void RisingPlane(double u, double v, double* x, double* y, double* z) { *x = u * 40 - 20, *y = u * 40, *z = -v * 20; }
void FallingPlane(double u, double v, double* x, double* y, double* z) { *x = 20 - u * 40, *y = u * 40, *z = -v * 20; }

TEST(Surface, InterpenetratingPlanesMeetAlongTheirEqualDepthLine)
{
    TOPalette& palette = ShadePalette();
    // Both drawing orders must give the same picture, so depth and not order decides each pixel.
    for (int order = 0; order < 2; ++order) {
        TDrv3D r(40, 20);
        r.palette = &palette;
        FrontView(r);
        r.Clear(kBlack);
        // Each plane in a band of its own.
        auto draw = [&](TSurfaceFunc f, int band) {
            palette.SetRange(band, band);
            r.DrawSurface(f, 10, 4, 0);
        };
        order ? (draw(FallingPlane, 1), draw(RisingPlane, 0)) : (draw(RisingPlane, 0), draw(FallingPlane, 1));
        // GetColor depends on the current range, so band 0 is put back to look up the rising
        // plane's colour. That plane stands at 45 degrees, hence 0.5.
        palette.SetRange(0, 0);
        const COLORREF rising = palette.GetColor(0.5);
        for (int y = 1; y < 19; y += 3) {
            const std::vector<int> near = Row(r, y, rising);
            ASSERT_FALSE(near.empty());
            EXPECT_NEAR(near.front(), 20, 1) << order << " row " << y;
            EXPECT_EQ(near.back(), 39);
            // Equal counts mean a run without gaps: columns 20 to 39 are 20 pixels.
            EXPECT_EQ(int(near.size()), near.back() - near.front() + 1);
        }
    }
}

TEST(Surface, HalftoneChangesExactlyTheOddPixels)
{
    TDrv3D r(40, 30);
    r.palette = &ShadePalette();
    FrontView(r);
    r.Clear(kBlack);
    // With the backdrop in another band, a pixel the second plane paints is sure to change colour.
    ShadePalette().SetRange(1, 1);  // the backdrop in the other band
    r.DrawSurface(Plane, 6, 6, 0);
    std::vector<COLORREF> before;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            before.push_back(Rgb(r, x, y));
    ShadePalette().SetRange(0, 0);
    // Without this shift both planes would have equal depths and the depth test, not the halftone
    // pattern, could decide the result.
    r.ResetModelRotator(DANGLE3(), DSHIFT3(1, 0, 0));  // nearer
    r.DrawSurface(Plane, 6, 6, 1);
    for (int y = 3; y < 28; ++y)
        for (int x = 3; x < 37; ++x)
            ASSERT_EQ(Rgb(r, x, y) != before[y * 40 + x], (x + y) % 2 == 1) << x << "," << y;
}

}  // namespace
