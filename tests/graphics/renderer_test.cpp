// The renderer core: projection, depth test, points, lines, iso-lines, the
// Fixed calls, the depth buffer and its failure, non-finite input.
#include "graphics/renderer.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/user/msgbox.h"
#include "renderer_fixture.h"

namespace {

using namespace renderer_test;

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0);

// Compares exact colours over the whole image. The tests use it both for the length of a line and
// to prove that nothing else was touched.
int Count(const TODib& dib, COLORREF colour)
{
    int n = 0;
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x)
            n += Rgb(dib, x, y) == colour;
    return n;
}

TEST(Renderer, OriginAtTheCentreAndLaterDrawingWinsOnEqualDepth)
{
    // With no viewport set, the scene origin lands in the middle, (100, 50). The second point has
    // the same depth and must replace the first, leaving one coloured pixel.
    TDrv3D r(200, 100);
    r.DrawPoint({0, 0, 0}, kRed);
    EXPECT_EQ(Rgb(r, 100, 50), kRed);
    r.DrawPoint({0, 0, 0}, kBlue);
    EXPECT_EQ(Rgb(r, 100, 50), kBlue);
    EXPECT_EQ(Count(r, kRed) + Count(r, kBlue), 1);
}

TEST(Renderer, ImageXBetweenMinusOneAndZeroLandsInColumnZero)
{
    TDrv3D r(10, 10);
    // The column is cut towards zero, so -0.5 becomes column 0, while -1.0 stays -1 and is outside
    // the image.
    r.SetViewport(-0.5, 5);
    r.DrawPoint({0, 0, 0}, kRed);
    EXPECT_EQ(Rgb(r, 0, 5), kRed);
    r.Clear(0);
    r.SetViewport(-1.0, 5);
    r.DrawPoint({0, 0, 0}, kRed);
    EXPECT_EQ(Count(r, kRed), 0);
}

TEST(Renderer, LineOnTheCurrentPixelDrawsItAndKeepsTheCurrentPoint)
{
    TDrv3D r(20, 20);
    FrontView(r);
    r.MoveTo3D(At(3, 3, 0));
    // Column 3.7 and row 3.5 fall in pixel (3, 3), where the line starts. The pixel is drawn, but
    // the current point stays at 3.5 and does not creep to 3.7.
    r.LineTo3D({0, 3.7, -3.5}, kRed);
    EXPECT_EQ(Rgb(r, 3, 3), kRed);
    EXPECT_EQ(r.CurrentPoint().y, 3.5);
    r.LineTo3D(At(8, 3, 0), kBlue);
    // Columns 3 to 8 with both ends included; the blue start replaces the red pixel at equal
    // depth.
    EXPECT_EQ(Count(r, kBlue), 6);
    EXPECT_EQ(r.CurrentPoint().y, 8.5);
}

TEST(Renderer, InterlaceSkipsLineRowsButNotPoints)
{
    TDrv3D r(20, 20);
    FrontView(r);
    r.SetInterlace(1);
    r.MoveTo3D(At(5, 10, 0));
    r.LineTo3D(At(5, 13, 0), kRed);
    // With interlace 1 the even rows 10 and 12 are left out of the line. The point below goes to
    // row 10 and is still drawn.
    for (int y = 10; y <= 13; ++y)
        EXPECT_EQ(Rgb(r, 5, y) == kRed, y == 11 || y == 13) << y;
    r.DrawPoint(At(7, 10, 0), kBlue);
    EXPECT_EQ(Rgb(r, 7, 10), kBlue);
}

TEST(Renderer, DrawLine3DKeepsTheCurrentPoint)
{
    TDrv3D r(20, 20);
    FrontView(r);
    r.MoveTo3D(At(1, 1, 0));
    r.DrawLine3D(At(2, 5, 0), At(12, 5, 0), kRed);
    EXPECT_EQ(Count(r, kRed), 11);
    EXPECT_EQ(r.CurrentPoint().y, 1.5);
}

// Filled by Recorded, which is passed as a plain function and so can carry no state of its own.
// Clear it before a test that reads it.
std::vector<double> g_calls;

void Recorded(double u, double v, double* x, double* y, double* z)
{
    g_calls.push_back(u);
    g_calls.push_back(v);
    *x = 0, *y = u * 10, *z = -v * 10;
}

TEST(Renderer, IsoLineEvaluatesEvenlySpacedParameters)
{
    TDrv3D r(20, 20);
    FrontView(r);
    g_calls.clear();
    r.DrawIsoLineV(Recorded, 0.5, kRed, 4);
    // Pairs of u and v: four segments need five evaluations, with v held at 0.5. Quarters are
    // exact in binary, so comparing for equality works.
    EXPECT_EQ(g_calls, (std::vector<double>{0, 0.5, 0.25, 0.5, 0.5, 0.5, 0.75, 0.5, 1, 0.5}));
    // Recorded maps u from 0 to 1 onto columns 0 to 10, which makes 11 pixels.
    EXPECT_EQ(Count(r, kRed), 11);
    EXPECT_EQ(r.CurrentPoint().x, 0);
}

TEST(Renderer, ClearSetsEveryCellToTheFarthestDepth)
{
    TDrv3D r(30, 7);
    FrontView(r);
    r.DrawPoint(At(3, 3, 5), kRed);
    r.Clear(kGreen);
    EXPECT_EQ(Count(r, kGreen), 30 * 7);
    // Larger depths are nearer, so the lowest float is the farthest. Even a point at -1e10 is in
    // front of it.
    for (int k = 0; k < 30 * 7; ++k)
        ASSERT_EQ(r.ZData()[k], -FLT_MAX) << k;
    r.DrawPoint(At(3, 3, -1e10), kRed);
    EXPECT_EQ(Rgb(r, 3, 3), kRed);
}

TEST(Renderer, FixedCallsUseTheIdentityAndPutTheSceneBack)
{
    TDrv3D r(20, 20);
    FrontView(r);
    // The shift of 5 in y moves the scene five columns to the right. The Fixed calls must ignore
    // it, and the later DrawPoint must find it again: 1 + 5 = column 6.
    r.ResetScene(DANGLE3(), DSHIFT3(0, 5, 0));
    r.DrawPointFixed(At(1, 1, 0), kRed);
    r.MoveTo3DFixed(At(1, 3, 0));
    r.LineTo3DFixed(At(3, 3, 0), kRed);
    r.DrawPoint(At(1, 1, 0), kBlue);
    EXPECT_EQ(Rgb(r, 1, 1), kRed);
    EXPECT_EQ(Rgb(r, 6, 1), kBlue);
    // One point and a line over columns 1 to 3.
    EXPECT_EQ(Count(r, kRed), 4);
}

TEST(Renderer, LineThroughAPlaneShowsItsNearerHalf)
{
    TDrv3D r(21, 5);
    FrontView(r);
    r.LockZBuffer();
    for (int y = 0; y < 5; ++y)
        r.FillSpan(0, 20, y, 0.0f, 0.0f, kBlue);
    // The depth rises by 0.1 per column from -1 and meets the plane's 0 at column 10, where the
    // line wins because it is drawn later.
    r.MoveTo3D(At(0, 2, -1));
    r.LineTo3D(At(20, 2, 1), kRed);
    for (int x = 0; x <= 20; ++x)
        EXPECT_EQ(Rgb(r, x, 2), x >= 10 ? kRed : kBlue) << x;
    // The line calls must leave the count as they found it, so the outer lock is still the only
    // one.
    EXPECT_EQ(r.ZBuffer()->LockCount(), 1);
    r.UnlockZBuffer();
    EXPECT_EQ(r.ZBuffer()->LockCount(), 0);
}

TEST(Renderer, WithoutADepthBufferTheBoxShowsAndNothingIsDrawn)
{
    std::vector<plat::MessageBoxCall> boxes;
    plat::test::SetMessageBoxAnswerer([&](const plat::MessageBoxCall& call) {
        boxes.push_back(call);
        return IDOK;
    });
    bool found = false;
    // Which allocation belongs to the depth buffer is not fixed, so the allowed number grows until
    // a renderer is built without one. Tries in which the constructor throws end in the handler.
    for (long n = 0; n < 8 && !found; ++n) {
        try {
            plat::FailAllocationsAfterForTests(n);
            TDrv3D r(20, 10);
            // Failing is switched off right after construction, so the drawing calls below run
            // with memory available and only the depth buffer is absent. The handler does the same
            // when the constructor throws.
            plat::FailAllocationsAfterForTests(-1);
            if (r.ZBuffer())
                continue;
            found = true;
            r.palette = &ShadePalette();
            FrontView(r);
            r.Clear(kGreen);
            r.LockZBuffer();
            r.DrawPoint(At(1, 1, 0), kRed);
            r.MoveTo3D(At(0, 2, 0));
            r.LineTo3D(At(9, 2, 0), kRed);
            r.FillTriangle(0, 0, 19, 0, 0, 9, 0, 0, 0, kRed);
            r.DrawSurface(Recorded, 3, 3, 0);
            r.UnlockZBuffer();
            // All 20 x 10 pixels keep the cleared colour: Clear works without the buffer, while
            // each drawing call does nothing.
            EXPECT_EQ(Count(r, kGreen), 200);
        } catch (...) {
            plat::FailAllocationsAfterForTests(-1);
        }
    }
    // Taken out before the asserts, which may leave the test early, because the hook refers to the
    // local boxes.
    plat::test::SetMessageBoxAnswerer(nullptr);
    ASSERT_TRUE(found);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "`Not enough memory");
    EXPECT_EQ(boxes[0].caption, "Global Memory");
    EXPECT_EQ(boxes[0].flags, UINT(MB_ICONINFORMATION));
}

void NonFinite(double u, double v, double* x, double* y, double* z)
{
    *x = u, *y = v * 10;
    *z = u > 0.5 ? std::numeric_limits<double>::quiet_NaN() : v;
}

// Finite as doubles, but apart from the edges at 0 the values are far beyond the range of float
// and of the integer types.
void Huge(double u, double v, double* x, double* y, double* z)
{
    *x = 0, *y = u * 1e300, *z = v * 1e300;
}

// Non-finite and far points: the primitives holding them draw nothing and
// nothing overflows (UBSan watches the conversions).
TEST(Renderer, NonFiniteAndHugePointsDropTheirPrimitives)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    TDrv3D r(40, 30);
    r.palette = &ShadePalette();
    FrontView(r);
    r.Clear(kGreen);
    for (double bad : {nan, inf, -inf, 1e300, -1e300}) {
        // Puts the bad value into the depth, the column and the row in turn. Each point then
        // serves as a single point, as either end of a line and as a corner of a triangle.
        const DPOINT3 points[] = {{bad, 3, -3}, {0, bad, -3}, {0, 3, bad}};
        for (const DPOINT3& p : points) {
            r.DrawPoint(p, kRed);
            r.MoveTo3D(At(5, 5, 0));
            r.LineTo3D(p, kRed);
            r.MoveTo3D(p);
            r.LineTo3D(At(5, 5, 0), kRed);
            r.FillTriangle3D(p, At(0, 0, 0), At(30, 20, 0), 0);
            r.FillTriangle3D(At(0, 0, 0), At(30, 0, 0), p, 1);
        }
        r.FillTriangle(bad, 0, 30, 0, 0, 20, 0, 0, 0, kRed);
        r.FillTriangle(0, 0, 30, 0, 0, 20, 0, 0, float(bad), kRed);
        if (std::isfinite(bad)) {
            r.Clear(kGreen);  // far but finite: drawn where it crosses the image
            continue;
        }
        EXPECT_EQ(Count(r, kRed), 0) << bad;
        // The 3D triangles take their colours from the palette, so counting red alone would miss
        // them; every pixel must still be green.
        EXPECT_EQ(Count(r, kGreen), 40 * 30) << bad;
    }
    // The last value of the loop is finite and ended with a Clear, so the image is all green here.
    r.DrawSurface(Huge, 4, 4, 0);
    EXPECT_EQ(Count(r, kGreen), 40 * 30);
    r.DrawSurface(NonFinite, 4, 4, 1);
    EXPECT_GT(40 * 30 - Count(r, kGreen), 0);  // the finite half of NonFinite
}

TEST(Renderer, FarTriangleCoveringTheImageFillsIt)
{
    TDrv3D r(40, 30);
    r.palette = &ShadePalette();
    // The palette is shared between tests, so the range is set again here. The triangle faces the
    // viewer squarely and must get the last colour of this band.
    ShadePalette().SetRange(0, 0);
    FrontView(r);
    r.Clear(kGreen);
    r.FillTriangle3D({0, -1e9, 1e9}, {0, 1e9, 1e9}, {0, 0, -1e9}, 0);
    EXPECT_EQ(Count(r, ShadePalette().GetColor(1)), 40 * 30);
    r.Clear(kGreen);
    // 3e9 is more than a 32-bit int holds, so the corners must be clipped to the image before they
    // are turned into pixel numbers.
    r.FillTriangle(-3e9, -3e9, 3e9, -3e9, 0, 3e9, 0, 0, 0, kRed);
    EXPECT_EQ(Count(r, kRed), 40 * 30);
}

}  // namespace
