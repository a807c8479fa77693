// One surface on the canvas: the editor's surface, its sampled profile in
// pixels, its hit region and outline, and the glass-or-index field.
#include "editor/edit_surfaces.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "editor/element_outline.h"
#include "editor/platform_region.h"
#include "editor_fixture.h"
#include "model/element.h"
#include "platform/gdi/gdi.h"
#include "support/decimal_comma.h"

namespace {

// A frameless 400 x 300 graph drawing into its image, 20 pixels per mm with
// the world origin at pixel (200, 150).
class OutlineTest : public ::testing::Test {
protected:
    // Starts from an empty message queue, so nothing left by an earlier test reaches this graph.
    void SetUp() override
    {
        plat::test::ResetQueue();
        graph = std::make_unique<TGraph>(nullptr, 0, 0, 400, 300, unsigned(WS_POPUP) | gwStretch,
                                         TColor(0, 0, 0));
        ASSERT_TRUE(graph->Create());
        // 20 mm across 400 pixels and 15 mm across 300 both give 20 pixels per mm, so lengths
        // convert alike in both directions.
        graph->SetWorldWindow(-10, 10, -7.5, 7.5);
        // InkedColumns reads pixels from the image, so drawing has to go there.
        graph->SetDrawTargets(gwDrawImage);
    }
    void TearDown() override
    {
        // The graph goes before the queue is reset, so messages left by its destruction are
        // cleared as well.
        graph.reset();
        plat::test::ResetQueue();
    }
    // The image columns of row y that hold colour.
    std::set<int> InkedColumns(int y, COLORREF colour)
    {
        std::set<int> columns;
        for (int x = 0; x < 400; ++x)
            if (GetPixel(*graph->GetDCs().image, x, y) == colour)
                columns.insert(x);
        return columns;
    }
    std::unique_ptr<TGraph> graph;
};

// A plane of semi-aperture h at vertex x (mm) between the given indices; a
// mirror when their signs differ.
std::unique_ptr<TEditSurface> Plane(double h, double x = 0, double front = 1, double behind = 1)
{
    // The constructor takes the full aperture, hence twice the semi-aperture.
    auto s = std::make_unique<TEditSurface>(x, 0, 0, 0, "", 2 * h);
    s->General.IndexInFront = front;
    s->General.IndexBehind = behind;
    return s;
}

TEST(EditSurface, ApertureZeroTakesTwoFifthsOfTheRadius)
{
    // With aperture 0 and radius 50 the half-aperture becomes 2/5 of 50 = 20; the curvature is
    // 1/50 = 0.02.
    TEditSurface sphere(5, 1, 50, 0, "n-bk7_schott", 0);
    EXPECT_EQ(sphere.General.HalfDextY, 20);
    EXPECT_EQ(sphere.GetType(), 1);
    EXPECT_DOUBLE_EQ(sphere.GetCurvature(), 0.02);
    EXPECT_EQ(sphere.GetPosition().x, 5);
    EXPECT_EQ(sphere.GetPosition().y, 1);
    EXPECT_EQ(sphere.General.Glass, "n-bk7_schott");

    // Radius 0 stands for a plane, which offers no radius to derive an aperture from, so the
    // half-aperture stays 0. A given aperture of 12 is halved to 6.
    TEditSurface plane(0, 0, 0, 0, "", 0);
    EXPECT_EQ(plane.GetType(), 0);
    EXPECT_EQ(plane.General.HalfDextY, 0);
    EXPECT_EQ(TEditSurface(0, 0, 0, 0, "", 12).General.HalfDextY, 6);
}

TEST_F(OutlineTest, ASurfaceWithoutApertureIsNeitherDrawnNorHit)
{
    TEditSurface plane(0, 0, 0, 0, "", 0);
    POINT points[64];
    // The count goes both ways: the points asked for on entry, the points delivered on return, and
    // 0 when there is no outline.
    int n = 63;
    EXPECT_FALSE(GetOutlinePoints(plane, *graph, 1, points, n));
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(DrawOutline(plane, *graph, TColor(255, 255, 255)));
    EXPECT_TRUE(!plane.EditData || !plane.EditData->HitRegion);
    auto one = Plane(5);
    // A single point makes no line, so the request fails even for a surface that could be drawn.
    n = 1;
    EXPECT_FALSE(GetOutlinePoints(*one, *graph, 1, points, n));
}

TEST_F(OutlineTest, SamplesAtMostOneEveryTwoPixelsAndAtLeastThree)
{
    struct Case {
        // The points wanted are half the height in pixels plus one. 0.1 mm is 4 pixels high and
        // gives 3; 1 mm is 40 high and gives 21; 5 mm is 200 high and would give 101, so the 63
        // asked for set the limit.
        double semi;  // mm: 20 pixels each
        int requested, delivered;
    } cases[] = {{0.1, 63, 3}, {5, 63, 63}, {1, 63, 21}, {0.1, 3, 3}};
    for (const Case& c : cases) {
        auto s = Plane(c.semi);
        POINT points[64];
        int n = c.requested;
        EXPECT_TRUE(GetOutlinePoints(*s, *graph, 1, points, n)) << c.semi;
        EXPECT_EQ(n, c.delivered) << c.semi << " mm, " << c.requested << " asked";
    }
}

TEST_F(OutlineTest, NeverDeliversMoreThanAsked)
{
    auto s = Plane(0.1);  // 4 pixels high: 3 points wanted
    POINT points[3];
    // A marker just past the two points asked for; it must still be there afterwards.
    points[2] = POINT{-77, -77};
    int n = 2;
    EXPECT_TRUE(GetOutlinePoints(*s, *graph, 1, points, n));
    EXPECT_EQ(n, 2);
    EXPECT_EQ(points[2].x, -77);
    EXPECT_EQ(points[2].y, -77);
}

TEST_F(OutlineTest, BackwardsTraversalLiesOnePixelBehindTheSurface)
{
    // Negative indices on both sides turn round which side counts as behind, while equal signs
    // keep the surface from being a mirror.
    for (double front : {1.0, -1.0}) {
        auto s = Plane(5, 0, front, front);
        POINT forward[63], backward[63];
        int nf = 63, nb = 63;
        ASSERT_TRUE(GetOutlinePoints(*s, *graph, 1, forward, nf));
        ASSERT_TRUE(GetOutlinePoints(*s, *graph, -1, backward, nb));
        ASSERT_EQ(nf, nb);
        const TPoint top = graph->WorldToPixel(0, 5), bottom = graph->WorldToPixel(0, -5);
        EXPECT_NEAR(forward[0].y, top.y, 1);  // upper edge first
        EXPECT_NEAR(forward[nf - 1].y, bottom.y, 1);
        for (int i = 0; i < nf; ++i) {
            EXPECT_EQ(forward[i].x, forward[0].x);
            // The backward run goes from the lower edge to the upper, so its point nf - 1 - i
            // pairs with forward point i. It lies one pixel to the right for positive indices and
            // one to the left for negative ones.
            EXPECT_EQ(backward[nf - 1 - i].y, forward[i].y);
            EXPECT_EQ(backward[nf - 1 - i].x, forward[i].x + (front > 0 ? 1 : -1));
        }
    }
}

TEST_F(OutlineTest, PixelsAreClampedFarOutside)
{
    // 200000 mm would be about 4000000 pixels from the origin. The column is held at 20000 on the
    // right and at -1000 on the left.
    auto far = Plane(5, 200000);
    auto before = Plane(5, -200000);
    POINT points[63];
    int n = 63;
    ASSERT_TRUE(GetOutlinePoints(*far, *graph, 1, points, n));
    EXPECT_EQ(points[0].x, 20000);
    // The previous call may have changed the count, so it is set again before the next one.
    n = 63;
    ASSERT_TRUE(GetOutlinePoints(*before, *graph, 1, points, n));
    EXPECT_EQ(points[0].x, -1000);
}

TEST_F(OutlineTest, HitRegionIsTheThinBandOfTheProfile)
{
    auto s = Plane(5);
    POINT points[64];
    int n = 63;
    ASSERT_TRUE(BuildRegion(*s, *graph, n, points));
    // The odd request of 63 comes back as 62, and points[0] serves below as a column on the
    // profile.
    EXPECT_EQ(n, 62);
    ASSERT_TRUE(s->EditData && s->EditData->HitRegion);
    const Region& region = *s->EditData->HitRegion;
    const int x = points[0].x;
    EXPECT_TRUE(region.Contains(POINT{x, 150}));
    EXPECT_FALSE(region.Contains(POINT{x + 5, 150}));
    // The plane spans 100 pixels either side of row 150, that is rows 50 to 250, so row 20 lies
    // beyond its upper edge.
    EXPECT_FALSE(region.Contains(POINT{x, 20}));
    EXPECT_TRUE(region.Meets(RECT{x - 10, 100, x + 10, 110}));
    EXPECT_FALSE(region.Meets(RECT{x + 10, 100, x + 30, 110}));
}

TEST_F(OutlineTest, MirrorIsADoubleLineARefractingSurfaceASingleOne)
{
    const COLORREF white = RGB(255, 255, 255);
    auto lens = Plane(5, -5.01);
    auto mirror = Plane(5, 5.01, 1, -1);  // its back one pixel to the right
    ASSERT_TRUE(DrawOutline(*lens, *graph, TColor(white)));
    ASSERT_TRUE(DrawOutline(*mirror, *graph, TColor(white)));
    const int l = graph->WorldToPixel(-5.01, 0).x, m = graph->WorldToPixel(5.01, 0).x;
    // Row 150 runs through both vertices. The set must match exactly, so a second line at the lens
    // or a third at the mirror would fail.
    EXPECT_EQ(InkedColumns(150, white), (std::set<int>{l, m, m + 1}));
}

TEST_F(OutlineTest, ElementRegionsSpanTheBandsBetweenSurfaces)
{
    // Planes at -4.01, 0.01 and 4.01 mm (pixels about 120, 200 and 280).
    auto a = Plane(5, -4.01), b = Plane(5, 0.01), c = Plane(5, 4.01);
    // Without a region the answer is false, so a failed build cannot pass for a hit.
    auto inside = [&](const TOpticalElement& e, double x) {
        return e.Region && e.Region->Contains(graph->WorldToPixel(x, 0));
    };
    TOpticalElement doublet, lens, single, none;
    // The same surfaces go into several elements; the unique_ptrs above keep the ownership.
    for (TSurface* s : {a.get(), b.get(), c.get()})
        doublet.Surfaces.Add(s);
    lens.Surfaces.Add(a.get());
    lens.Surfaces.Add(c.get());
    single.Surfaces.Add(b.get());
    TEditSurface flat(0, 0, 0, 0, "", 0);
    none.Surfaces.Add(&flat);

    int n = 0;
    ASSERT_TRUE(BuildRegion(doublet, *graph, n));
    EXPECT_EQ(n, 63);
    // -2 lies between the first two planes and 2 between the last two, so both bands must belong
    // to the region.
    for (double x : {-2.0, 2.0})
        EXPECT_TRUE(inside(doublet, x)) << x;
    for (double x : {-6.0, 6.0})
        EXPECT_FALSE(inside(doublet, x)) << x;
    // 6 mm up is past the semi-aperture of 5 mm, so the region is bounded in height too.
    EXPECT_FALSE(doublet.Region->Contains(graph->WorldToPixel(0, 6)));

    ASSERT_TRUE(BuildRegion(lens, *graph, n));
    // This lens has only the outer planes, and the space between them counts as one band.
    EXPECT_TRUE(inside(lens, 0));
    EXPECT_FALSE(inside(lens, 6));

    ASSERT_TRUE(BuildRegion(single, *graph, n));
    // A lone surface has no band to fill, so its region is the thin profile: it holds its own
    // vertex but not a point 1 mm, about 20 pixels, away.
    EXPECT_TRUE(inside(single, 0.01));
    EXPECT_FALSE(inside(single, 1));

    EXPECT_FALSE(BuildRegion(none, *graph, n));
    EXPECT_EQ(none.Region, nullptr);
}

TEST(GlassOrIndex, NumbersAndCatalogGlasses)
{
    EXPECT_EQ(GetGlassOrIndex("1.5168", 0.5875618), 1.5168);
    // 0.9 and 12 are numbers but not accepted as an index; like an empty field, they give 1.0.
    EXPECT_EQ(GetGlassOrIndex("0.9", 0.5875618), 1.0);
    EXPECT_EQ(GetGlassOrIndex("12", 0.5875618), 1.0);
    EXPECT_EQ(GetGlassOrIndex("", 0.5875618), 1.0);
    TGlassCatalog catalogs(std::string(KALMO_PROGRAM_DIR) + "/cglass", "misc");
    GlassCatalogs = &catalogs;
    EXPECT_NEAR(GetGlassOrIndex("n-bk7_schott", 0.5875618), 1.5168, 1e-7);
    EXPECT_EQ(GetGlassOrIndex("nosuch_schott", 0.5875618), 1.0);
    // The global points at a local object, so it is cleared before that object goes out of scope.
    GlassCatalogs = nullptr;
}

// An index typed as the glass reads with its decimal point in any locale.
TEST(GlassOrIndex, ReadsTheSameInADecimalCommaLocale)
{
    const DecimalCommaLocale comma;
    ASSERT_TRUE(comma.Require());
    // A conversion that follows the locale would stop at the point and give 1 instead of 1.5168.
    EXPECT_EQ(GetGlassOrIndex("1.5168", 0.5875618), 1.5168);
}

}  // namespace
