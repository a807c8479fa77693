// The world-coordinate graph: conversions, the plot area and its clip,
// lines, markers, bars, curve pens, pens with a palette, and coordinates
// far outside the picture.
#include "graph_fixture.h"

#include <cmath>
#include <limits>

#include "platform/gdi/gdi.h"

namespace {

// Checks how TGraph turns world coordinates into pixels and what it then draws. SetPlotArea fixes
// the pixel rectangle and SetWorldWindow the ranges mapped onto it; together they give the scale
// that lines, markers, bars and curve pens go through, so tests set these before drawing in world
// units. Results are read back from the image DC with ImageOf or from the pen position. Windows
// without a parent go into the fixture's owned list, which TearDown deletes, so a test that
// deletes one itself must also take it off that list.
class WorldGraphTest : public GraphTest {
protected:
    // A stretched frameless graph of client w x h; its image is the client.
    TGraph* Graph(int w = 400, int h = 300, TColor background = TColor::White, unsigned style = kPopup | gwStretch)
    {
        return Make(new TGraph(nullptr, 0, 0, w, h, style, background));
    }
};

TEST_F(WorldGraphTest, WorldToPixelTruncatesTheWholeSumTowardZero)
{
    TGraph* g = Graph();
    // The plot spans one pixel less than the client in each direction, which makes the scale for a
    // range of 10 equal to 399 / 10 = 39.9 across and 29.9 down.
    EXPECT_EQ(g->GetPlotRect(), TRect(0, 0, 399, 299));
    g->SetWorldWindow(0, 10, 0, 10);
    // The y value shows that the sum is cut once: 299 - 149.5 = 149.5 gives 149, while cutting the
    // product first would give 299 - 149 = 150.
    EXPECT_EQ(g->WorldToPixel(5, 5), TPoint(199, 149));  // 199.5 and 149.5
    // Cutting goes toward zero: -1.995 becomes -1, where rounding down would give -2.
    EXPECT_EQ(g->WorldToPixel(-0.05, 10.05), TPoint(-1, -1));  // -1.995 and -1.495
    // With ymin above ymax the y axis runs downward, so world y 0 lands on pixel row 0.
    g->SetWorldWindow(0, 10, 10, 0);
    EXPECT_EQ(g->WorldToPixel(0, 0), TPoint(0, 0));
    EXPECT_EQ(g->WorldToPixel(0, 10), TPoint(0, 299));
    double x = 0, y = 0;
    g->PixelToWorld(199, 0, x, y);
    EXPECT_NEAR(x, 199 / 39.9, 1e-12);
    EXPECT_NEAR(y, 0, 1e-12);
}

TEST_F(WorldGraphTest, EmptyOrNonFiniteWorldWindowChangesNothing)
{
    TGraph* g = Graph();
    g->SetWorldWindow(0, 10, 0, 5);
    // Zero width, zero height, an infinite limit and a NaN limit: each would make the scale zero,
    // infinite or undefined. All four go to the same graph, and the earlier window must survive
    // them.
    for (auto w : {TWorldWindow{1, 1, 0, 5}, TWorldWindow{0, 10, 2, 2},
                   TWorldWindow{0, std::numeric_limits<double>::infinity(), 0, 1},
                   TWorldWindow{std::nan(""), 1, 0, 1}}) {
        g->SetWorldWindow(w.xmin, w.xmax, w.ymin, w.ymax);
        EXPECT_EQ(g->GetWorldWindow().xmax, 10);
        EXPECT_EQ(g->GetWorldWindow().ymax, 5);
        EXPECT_EQ(g->GetScale().x, 39.9);
    }
}

TEST_F(WorldGraphTest, PlotAreaCountsSizesBelowOneFromTheFarEdges)
{
    TGraph* g = Graph(400, 300, TColor(200, 0, 0));
    TBrush black(TColor::Black);
    // The image is blackened first, so finding the background colour everywhere proves that the
    // call with a last argument of 1 cleared it.
    g->GetDCs().image->FillRect(TRect(0, 0, 400, 300), black);
    g->SetPlotArea(0, 0, 0, 0, 0, 1);
    EXPECT_EQ(g->GetPlotSize(), TSize(399, 299));
    for (std::uint32_t p : ImageOf(*g).pixels)
        ASSERT_EQ(p, 0xC80000u);
    // A size of -10 leaves 10 pixels free at the far edge, and the plot's last pixel is one
    // further in: the right edge is 400 - 10 - 1 = 389, and likewise the bottom is 300 - 20 - 1 =
    // 279.
    g->SetPlotArea(22, 5, -10, -20, 0);
    const TRect r = g->GetPlotRect();
    EXPECT_EQ(r.left, 22);
    EXPECT_EQ(400 - r.right, 11);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(300 - r.bottom, 21);
}

TEST_F(WorldGraphTest, StretchedScreenClipIsScaledToTheClient)
{
    TGraph* g = Graph(200, 150);
    g->ResizeImage(400, 300);
    g->SetPlotArea(22, 5, -10, -20, 0);
    g->SelectClip();
    TRect box;
    g->GetDCs().screen->GetClipBox(box);
    // The plot is (22, 5, 389, 279), and the image clip is one pixel larger on each side. Halved
    // for the client, 21 is cut to 10 and 4 becomes 2, while the far edges 195 and 140 get one
    // extra pixel.
    EXPECT_EQ(box, TRect(10, 2, 196, 141));
    g->GetDCs().image->GetClipBox(box);
    EXPECT_EQ(box, TRect(21, 4, 390, 280));
}

TEST_F(WorldGraphTest, LinesStayInsideThePlotAndItsBorderTextDoesNot)
{
    TGraph* g = Graph(200, 150);
    g->SetPlotArea(30, 20, -30, -20, 0);
    g->SetWorldWindow(0, 1, 0, 1);
    g->SetPen(PS_SOLID, 3, TColor::Black);
    // Moves without drawing to a point outside the plot; the next call draws right across to a
    // point outside the opposite corner, so clipping is needed at both ends.
    g->LineTo(-1, 2, false);
    g->LineTo(2, -1, true);
    // One pixel of tolerance on each side matches the clip region, which is that much larger than
    // the plot.
    const TRect inside = g->GetPlotRect().InflatedBy(1, 1);
    const golden::Image image = ImageOf(*g);
    int outside = 0, inked = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.At(x, y) != 0xFFFFFFu) {
                ++inked;
                outside += !inside.Contains(TPoint(x, y));
            }
    // Guards the next check, which would also pass if nothing had been drawn at all.
    EXPECT_GT(inked, 100);
    EXPECT_EQ(outside, 0);
    golden::TextBoxes text(*g->GetDCs().image);
    g->TextOut(2, 2, "Hello", TA_LEFT | TA_TOP);
    ASSERT_EQ(text.Lines().size(), 1u);
    // The plot starts at row 20, so text at row 2 lies above it and must still be put out.
    EXPECT_LT(text.Lines()[0].box.top, inside.top);
}

TEST_F(WorldGraphTest, MarkersBlocksAndBars)
{
    TGraph* g = Graph(100, 100);
    // 99 units over 99 pixels give a scale of 1, with y growing downward.
    g->SetWorldWindow(0, 99, 99, 0);  // world units are image pixels
    // Collects the non-white pixels and then clears the image, so each call sees just what was
    // drawn since the last one.
    auto inked = [&] {
        std::vector<POINT> out;
        const golden::Image image = ImageOf(*g);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.At(x, y) != 0xFFFFFFu)
                    out.push_back(POINT{x, y});
        g->Clear();
        return out;
    };
    auto box = [](const std::vector<POINT>& points) {
        // Starts inside out so that the first point sets all four sides. Right and bottom get one
        // added, since a TRect excludes them.
        TRect r(1000, 1000, -1000, -1000);
        for (POINT p : points)
            r.Set(std::min<int>(r.left, p.x), std::min<int>(r.top, p.y), std::max<int>(r.right, p.x + 1),
                  std::max<int>(r.bottom, p.y + 1));
        return r;
    };
    // A marker reaches half its size to both sides of the centre pixel, so 4 x 2 covers 5 x 3
    // pixels; a size of 1 in either direction leaves a single pixel. A block covers exactly its
    // size: 4 x 2 at (50, 40) spans columns 48 to 51 and rows 39 to 40.
    const struct {
        int w, h;
        bool block;
        TRect expected;
    } cases[] = {
        {1, 5, false, TRect(50, 40, 51, 41)},  {2, 2, false, TRect(49, 39, 52, 42)},
        {4, 2, false, TRect(48, 39, 53, 42)},  {4, 2, true, TRect(48, 39, 52, 41)},
        {3, 3, true, TRect(49, 39, 52, 42)},
    };
    for (const auto& c : cases) {
        // The height goes in negative and must come back positive.
        g->SetMarkerSizePixels(c.w, -c.h);
        EXPECT_EQ(g->GetMarkerSize(), TSize(c.w, c.h));
        if (c.block)
            g->DrawBlock(50, 40, TColor(0, 0, 255));
        else
            g->DrawMarker(50, 40, TColor(0, 0, 255));
        const std::vector<POINT> points = inked();
        EXPECT_EQ(box(points), c.expected) << c.w << "x" << c.h;
        // A pixel count equal to the box area means that the shape is filled without gaps.
        EXPECT_EQ(int(points.size()), c.expected.Width() * c.expected.Height());
    }
    g->LineTo(10, 10, false);
    // The bars return the pen position from before the call and leave it unchanged, so they can be
    // mixed with a running line.
    EXPECT_EQ(g->DrawVerticalBar(20, 30), TPoint(10, 10));
    EXPECT_EQ(g->GetPenPosition(), TPoint(10, 10));
    EXPECT_EQ(g->DrawHorizontalBar(20, 30), TPoint(10, 10));
    EXPECT_EQ(g->GetPenPosition(), TPoint(10, 10));
    EXPECT_EQ(box(inked()), TRect(0, 0, 21, 31));  // the bars run from the axes (y 0 at the top)
    g->SetMarkerSize(4.0, 2.0);
    EXPECT_EQ(g->GetMarkerSize(), TSize(4, 2));
}

TEST_F(WorldGraphTest, CurvePensUsedAlternatelyDrawTwoPolylines)
{
    // The two curves cross only between segments of the same number: first with first, second with
    // second, third with third. Blue therefore lies over red at the crossings in both drawing
    // orders. Points that made a later red segment cross an earlier blue one could break the pixel
    // comparison below.
    const double a[][2] = {{1, 1}, {30, 50}, {60, 20}, {90, 80}};
    const double b[][2] = {{5, 90}, {40, 10}, {70, 70}, {95, 5}};
    TGraph* alternate = Graph(100, 100);
    TGraph* sequential = Graph(100, 100);
    for (TGraph* g : {alternate, sequential})
        g->SetWorldWindow(0, 99, 99, 0);
    TCurvePen pa(alternate, TColor(255, 0, 0), 1, PS_SOLID), pb(alternate, TColor(0, 0, 255), 2, PS_SOLID);
    for (int i = 0; i < 4; ++i) {
        // The first point only moves the pen; later ones draw from this pen's own last point, not
        // from where the other pen stopped.
        pa.LineTo(a[i][0], a[i][1], i > 0);
        pb.LineTo(b[i][0], b[i][1], i > 0);
    }
    TLine qa(sequential, TColor(255, 0, 0), 1, PS_SOLID), qb(sequential, TColor(0, 0, 255), 2, PS_SOLID);
    for (int i = 0; i < 4; ++i)
        qa.LineTo(a[i][0], a[i][1], i > 0);
    for (int i = 0; i < 4; ++i)
        qb.LineTo(b[i][0], b[i][1], i > 0);
    EXPECT_EQ(ImageOf(*alternate).pixels, ImageOf(*sequential).pixels);
    EXPECT_EQ(pa.LastX, 90);
    EXPECT_EQ(pb.LastY, 5);
    const golden::Image before = ImageOf(*alternate);
    // Moves leave the image alone but still update the pen's last position, in world units even
    // when given in pixels; at scale 1 pixel 3 is world 3.
    pa.LineTo(10, 10, false);
    pa.LineToPixel(3, 4, false);
    EXPECT_EQ(ImageOf(*alternate).pixels, before.pixels);
    EXPECT_EQ(pa.LastX, 3);
}

TEST_F(WorldGraphTest, PaletteColoursAreTheNearestEntries)
{
    plat::SetScreenDepthForTests(8);
    const PALETTEENTRY entries[] = {{0, 0, 0, 0}, {200, 0, 0, 0}, {0, 0, 200, 0}, {255, 255, 255, 0}};
    {
        TOPalette palette(entries, 4);
        auto* g = Make(new TGraph(nullptr, 0, 0, 100, 80, kPopup | gwStretch, TColor::White, &palette));
        EXPECT_EQ(g->GetPalette(), &palette);
        // Passing null returns the palette in use and keeps it: the colours set below still map to
        // its entries.
        EXPECT_EQ(g->SetPalette(nullptr), &palette);
        g->SetPenColor(TColor(250, 10, 10));
        // (250, 10, 10) differs from (200, 0, 0) by 50, 10 and 10, far less than from the other
        // three entries.
        EXPECT_EQ(COLORREF(g->GetPenColor()), COLORREF(TColor(200, 0, 0)));
        g->SetPen(PS_SOLID, 1, TColor(10, 10, 180));
        EXPECT_EQ(COLORREF(g->GetPenColor()), COLORREF(TColor(0, 0, 200)));
        delete g;
        // The graph was deleted while its palette still existed. Without this removal TearDown
        // would delete it a second time.
        owned.pop_back();
    }
    // The fixture's TearDown does not reset the depth, so the test has to.
    plat::SetScreenDepthForTests(32);
}

TEST_F(WorldGraphTest, ClearKeepsThePenAndRestorePensGivesBackTheFirstOnes)
{
    TGraph* g = Graph(100, 80);
    HGDIOBJ first = GetCurrentObject(*g->GetDCs().image, OBJ_PEN);
    g->SetPen(PS_DOT, 3, TColor(0, 128, 0));
    EXPECT_NE(GetCurrentObject(*g->GetDCs().image, OBJ_PEN), first);
    g->Clear();
    EXPECT_EQ(COLORREF(g->GetPenColor()), COLORREF(TColor(0, 128, 0)));
    EXPECT_EQ(g->GetPenWidth(), 3);
    // A GDI pen wider than one pixel can't be dotted this way, so the style reported for width 3
    // is not the PS_DOT that was asked for.
    EXPECT_EQ(g->GetPenStyle(), PS_INSIDEFRAME);
    g->RestorePens();
    EXPECT_EQ(GetCurrentObject(*g->GetDCs().image, OBJ_PEN), first);
    EXPECT_EQ(GetCurrentObject(*g->GetDCs().screen, OBJ_PEN), GetStockObject(BLACK_PEN));
}

TEST_F(WorldGraphTest, CloseAndDeleteWindowDeletesAChildAndRepaintsItsParent)
{
    CloseAndDeleteWindow(nullptr);
    TWindow* parent = Parent(300, 200);
    auto* g = Make(new TGraph(parent, 10, 10, 100, 80, kChildStretched, TColor::White));
    // Kept apart because g is no longer valid after the call that deletes it.
    HWND h = g->GetHandle();
    // Empties the parent's update region, so the one found at the end must come from removing the
    // child.
    ValidateRect(parent->GetHandle(), nullptr);
    CloseAndDeleteWindow(g);
    EXPECT_FALSE(IsWindow(h));
    EXPECT_TRUE(parent->GetChildren().empty());
    TRect update;
    EXPECT_TRUE(parent->GetUpdateRect(update));
}

// Conversions of points far outside the picture stay defined: the pen ends
// at the clamped pixel.
TEST_F(WorldGraphTest, FarPointsClampToTheSixteenBitRange)
{
    TGraph* g = Graph(100, 80);
    g->SetWorldWindow(0, 10, 0, 10);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double x, y;
        int px;
    } cases[] = {{1e9, 5, 32000}, {-1e300, 0, -32000}, {nan, nan, 0}};
    // The scale is 9.9, so 1e9 would be pixel 9.9e9, beyond an int; it is held at 32000. NaN has
    // no order to clamp by and becomes 0.
    for (const auto& c : cases) {
        g->LineTo(c.x, c.y, true);
        EXPECT_EQ(g->GetPenPosition().x, c.px);
    }
    g->SetMarkerSizePixels(4, 4);
    g->DrawMarker(1e12, 1e12, TColor::Black);
    // World y grows upward here, so a huge positive y ends at the negative limit.
    EXPECT_EQ(g->GetPenPosition(), TPoint(32000, -32000));
    g->LineToPixel(INT_MAX, INT_MIN, true);
    EXPECT_EQ(g->GetPenPosition(), TPoint(32000, -32000));
    g->SetMarkerSize(1e300, -1e300);
    // 64000 is the whole distance from -32000 to 32000.
    EXPECT_LE(g->GetMarkerSize().cx, 64000);
    g->TextOut(INT_MAX, INT_MIN, "x", TA_LEFT);
}

}  // namespace

namespace {

TEST_F(WorldGraphTest, FactoriesTitleCreateAndShowTheirWindows)
{
    TGraph* graph = CreateGraph(nullptr, "Profile", 0, 0, 100, 80, kPopup | gwStretch, TColor::White);
    // The factories have already created their windows, so they are put on the list directly; Make
    // would call Create again.
    owned.push_back(graph);
    TGGraph* band = CreateGGraph(nullptr, 0, 0, 100, 80, kPopup | gwStretch, TColor::White);
    owned.push_back(band);
    TGraphWindow* window = CreateGraphWindow(nullptr, "Plain", kPopup | gwStretch, TColor::White);
    owned.push_back(window);
    EXPECT_STREQ(graph->GetCaption(), "Profile");
    char text[16] = "";
    GetWindowText(window->GetHandle(), text, sizeof text);
    EXPECT_STREQ(text, "Plain");
    for (TGraphWindow* w : {static_cast<TGraphWindow*>(graph), static_cast<TGraphWindow*>(band), window}) {
        EXPECT_TRUE(w->IsWindowVisible());
        EXPECT_EQ(w->IsImageValid(), 1);
    }
    // CreateGGraph registers its window under the name "TGraph", so code that looks windows up by
    // class can't tell the two apart.
    EXPECT_STREQ(band->GetClassName(), "TGraph");
    EXPECT_STREQ(window->GetClassName(), "TGraphWindow");
}

}  // namespace
