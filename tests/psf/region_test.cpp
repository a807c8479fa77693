// Planar regions: intersections of a square with triangles against their
// known areas and against an independent clipper, the fill rules, and the
// regions' own edge cases.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "psf/region.h"

namespace {

using Polygon = std::vector<RegionPoint>;

// Sums the cross products of neighbouring vertices, the last paired with the first by the modulo,
// and halves the absolute value, so the winding does not matter. The unit square from Square sums
// to -2 and gives 1.
double ShoelaceArea(const Polygon& p)
{
    double s = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const RegionPoint &a = p[i], &b = p[(i + 1) % p.size()];
        s += a.x * b.y - b.x * a.y;
    }
    return std::fabs(s) / 2;
}

// Sutherland-Hodgman: the triangle clipped by the four sides of the square
// [x0, x0 + d] x [y0, y0 + d]; the area of what is left.
double ReferenceArea(const Polygon& triangle, double x0, double y0, double d)
{
    Polygon poly = triangle;
    // Walks the edges a to b and keeps b when it is inside. The crossing goes in before b when the
    // edge enters, and alone when it leaves. Each call replaces poly, so the next side clips what
    // the previous ones left.
    const auto clip = [&](auto inside, auto cross) {
        Polygon out;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const RegionPoint &a = poly[i], &b = poly[(i + 1) % poly.size()];
            if (inside(b)) {
                if (!inside(a))
                    out.push_back(cross(a, b));
                out.push_back(b);
            } else if (inside(a)) {
                out.push_back(cross(a, b));
            }
        }
        poly = out;
    };
    // The division needs b.x to differ from a.x. clip asks for a crossing when one end is inside
    // and the other is not, so the ends are never level; the same goes for atY and y.
    const auto atX = [](double x) {
        return [x](const RegionPoint& a, const RegionPoint& b) {
            return RegionPoint{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
        };
    };
    const auto atY = [](double y) {
        return [y](const RegionPoint& a, const RegionPoint& b) {
            return RegionPoint{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y};
        };
    };
    clip([&](const RegionPoint& p) { return p.x >= x0; }, atX(x0));
    clip([&](const RegionPoint& p) { return p.x <= x0 + d; }, atX(x0 + d));
    clip([&](const RegionPoint& p) { return p.y >= y0; }, atY(y0));
    clip([&](const RegionPoint& p) { return p.y <= y0 + d; }, atY(y0 + d));
    return poly.size() < 3 ? 0 : ShoelaceArea(poly);
}

// The corners run up the left edge, along the top and down the right one. The tests count on this
// clockwise order for the orientation of -1 they expect.
Polygon Square(double x0, double y0, double d) { return {{x0, y0}, {x0, y0 + d}, {x0 + d, y0 + d}, {x0 + d, y0}}; }

// first intersected with second: the area, and the chains in chains.
double IntersectionArea(const Polygon& first, const Polygon& second, int* chains = nullptr)
{
    // Both polygons are filled by rule 1, and operation 0 is the intersection. The area is read
    // whatever count Combine returns, so a caller that cares about the count must pass chains.
    CRegion a, b, r;
    a.SetPolygon(first.data(), static_cast<int>(first.size()), 1);
    b.SetPolygon(second.data(), static_cast<int>(second.size()), 1);
    const int n = CRegion::Combine(r, a, b, 0);
    if (chains)
        *chains = n;
    return r.Area();
}

struct RegionCase {
    const char* name;
    Polygon triangle;
    double area;  // of its intersection with the unit square
    // A negative value leaves the count unchecked, as in the collinear row.
    int chains;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const RegionCase& c, std::ostream* out) { *out << c.name; }

// In vertex_on_an_edge the triangle of area 0.5 loses its tip beyond x = 1, which is half as long
// and so a quarter of the area: 0.5 - 0.125 = 0.375. In edge_through_a_corner two sides pass
// through (0, 1) and (0, 0) and the third is x = 0.5, which leaves half the square.
const RegionCase kCases[] = {
    {"cuts_off_a_rectangle", {{0.5, -1}, {2, 0.5}, {0.5, 2}}, 0.5, 1},
    {"triangle_inside", {{0.2, 0.2}, {0.8, 0.3}, {0.4, 0.7}}, 0.14, 1},
    {"square_inside", {{-1, -1}, {4, -1}, {-1, 4}}, 1, 1},
    {"shares_the_bottom_edge", {{0, 0}, {1, 0}, {0.5, 0.5}}, 0.25, 1},
    {"touches_the_bottom_edge", {{0, 0}, {1, 0}, {0.5, -0.5}}, 0, 0},
    {"vertex_on_an_edge", {{0.5, 0}, {1.5, 0.5}, {0.5, 1}}, 0.375, 1},
    {"edge_through_a_corner", {{-0.5, 0.5}, {0.5, 1.5}, {0.5, -0.5}}, 0.5, 1},
    {"corner_on_corner", {{1, 1}, {2, 1}, {1, 2}}, 0, 0},
    {"collinear", {{0.1, 0.1}, {0.5, 0.5}, {0.9, 0.9}}, 0, -1},
    {"disjoint", {{2, 2}, {3, 2}, {2, 3}}, 0, 0},
};

class RegionIntersection : public ::testing::TestWithParam<RegionCase> {};

TEST_P(RegionIntersection, AreaOfSquareAndTriangle)
{
    // The tolerance is set by a free function, not on a region, and other tests choose 1e-11. Each
    // test sets its own first, so the order they run in does not matter.
    SetRegionTolerance(1e-7);
    const RegionCase& c = GetParam();
    // Neither the area nor the chain count may depend on which shape is the first operand.
    for (int order = 0; order < 2; ++order) {
        int chains = 0;
        const double area = order == 0 ? IntersectionArea(Square(0, 0, 1), c.triangle, &chains)
                                       : IntersectionArea(c.triangle, Square(0, 0, 1), &chains);
        EXPECT_NEAR(area, c.area, 1e-12) << order;
        EXPECT_NEAR(area, ReferenceArea(c.triangle, 0, 0, 1), 1e-12) << order;
        if (c.chains >= 0) {
            EXPECT_EQ(chains, c.chains) << order;
        }
    }
}

// The case's name becomes part of the test's name, so a new row needs a unique one made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Region, RegionIntersection, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

TEST(Region, FillRulesOfAPolylineThatWindsTwice)
{
    SetRegionTolerance(1e-7);
    Polygon star;
    // Five steps of 144 degrees make 720, so the outline goes round the centre twice. Two is even,
    // which puts the centre outside by rule 1, but not zero, which puts it inside by rule 0.
    for (int k = 0; k < 5; ++k)
        star.push_back({std::cos(k * 4 * std::numbers::pi / 5), std::sin(k * 4 * std::numbers::pi / 5)});
    CRegion odd, nonzero;
    odd.SetPolygon(star.data(), 5, 1);
    nonzero.SetPolygon(star.data(), 5, 0);
    EXPECT_EQ(odd.Contains({0, 0}), 0);
    EXPECT_EQ(nonzero.Contains({0, 0}), 1);
    // A tip, wound once, is inside by both rules.
    EXPECT_EQ(odd.Contains({0.8, 0}), 1);
    EXPECT_EQ(nonzero.Contains({0.8, 0}), 1);
    EXPECT_EQ(odd.Contains({1.1, 0}), 0);
}

TEST(Region, BoundaryPointsAreInsideAndOrientationFollowsTheInterior)
{
    SetRegionTolerance(1e-7);
    const Polygon square = Square(0, 0, 1);  // clockwise in x-y
    CRegion r;
    EXPECT_EQ(r.SetPolygon(square.data(), 4, 1), 1);
    EXPECT_EQ(r.Contains({0, 0.5}), 1);
    EXPECT_EQ(r.Contains({1, 1}), 1);
    // 1e-6 beyond the edge is ten times the tolerance, so this point no longer counts as on the
    // boundary.
    EXPECT_EQ(r.Contains({1 + 1e-6, 0.5}), 0);
    ASSERT_EQ(r.PolylineCount(), 1);
    EXPECT_EQ(r.Polyline(0).orientation, -1);
    EXPECT_EQ(r.EdgeOnBoundary({0, 0.2}, {0, 0.7}), 1);
    // Starting on the left edge is not enough: this segment runs off into the interior.
    EXPECT_EQ(r.EdgeOnBoundary({0, 0.2}, {0.5, 0.7}), 0);
    // Up the left edge the interior lies to the right.
    EXPECT_EQ(r.SideOfEdge({0, 0.2}, {0, 0.7}), -1);
    EXPECT_EQ(r.SideOfEdge({0, 0.7}, {0, 0.2}), 1);
    const CRectangle& box = r.Polyline(0).box;
    // The box reaches one unit further than the points, so the square's 0 to 1 becomes -1 to 2.
    EXPECT_EQ(box.xmin, -1);
    EXPECT_EQ(box.ymax, 2);
}

TEST(Region, SetPolygonWithoutPointsKeepsTheContent)
{
    SetRegionTolerance(1e-7);
    const Polygon square = Square(0, 0, 2);
    CRegion r;
    r.SetPolygon(square.data(), 4, 1);
    // The call reports success but changes nothing: the area stays 2 x 2 = 4, and the rule stays 1
    // although 0 is passed.
    EXPECT_EQ(r.SetPolygon(nullptr, 0, 0), 1);
    EXPECT_EQ(r.Area(), 4);
    EXPECT_EQ(r.rule, 1);
}

// A point that is not a number lies "on" every segment by the tolerance
// tests; the orientation's search for a point off the first edge ends.
TEST(Region, NotANumberVertexEndsTheOrientationSearch)
{
    SetRegionTolerance(1e-11);
    const Polygon triangle = {{std::nan(""), 0}, {1, 0}, {0, 1}}, square = Square(0, 0, 1);
    // Written as a negation because an area that is not a number fails every comparison and must
    // pass here. The main point is that the call returns at all.
    EXPECT_FALSE(IntersectionArea(square, triangle) > 1);
}

TEST(Region, CombinedIntoOneOfItsOperands)
{
    SetRegionTolerance(1e-7);
    const Polygon square = Square(0, 0, 1), triangle = {{0.5, -1}, {2, 0.5}, {0.5, 2}};
    CRegion a, b;
    a.SetPolygon(square.data(), 4, 1);
    b.SetPolygon(triangle.data(), 3, 1);
    // The result is also the first operand, so its old outline must still count after the result
    // has begun to take shape.
    EXPECT_EQ(CRegion::Combine(a, a, b, 0), 1);
    EXPECT_NEAR(a.Area(), 0.5, 1e-15);
    EXPECT_EQ(a.rule, 1);
}

TEST(Region, BoxesAndTheirOverlap)
{
    SetRegionTolerance(1e-7);
    CRectangle a, b, c;
    EXPECT_EQ(a.empty, 1);
    // Any two opposite corners will do: (2, 3) and (0, 1) give xmin 0 and ymax 3.
    a.Set({2, 3}, {0, 1});
    b.Set({1, 2}, {5, 5});
    EXPECT_EQ(a.xmin, 0);
    EXPECT_EQ(a.ymax, 3);
    EXPECT_EQ(c.Intersect(a, b), 1);
    EXPECT_EQ(c.xmin, 1);
    EXPECT_EQ(c.ymax, 3);
    b.Set({2, 3}, {4, 4});  // touching at a corner
    EXPECT_EQ(c.Intersect(a, b), 1);
    b.Set({2.5, 0}, {4, 4});
    // b now begins at x = 2.5, beyond a's 2. c still holds the previous overlap and has to become
    // empty again.
    EXPECT_EQ(c.Intersect(a, b), 0);
    EXPECT_EQ(c.empty, 1);
    EXPECT_EQ(a.Contains({2 + 1e-8, 1}), 1);
    EXPECT_EQ(a.Contains({2 + 1e-6, 1}), 0);
}

// Random triangles against a PSF pixel, and exactly constructed degenerate
// ones, with the PSF's tolerance. Draws that come within a margin of a
// degeneracy without being exactly on it are left out: their pieces may be
// dropped.
bool NearlyDegenerate(const Polygon& t, const Polygon& square)
{
    const double margin = 1e-9;
    for (int i = 0; i < 3; ++i) {
        const RegionPoint &a = t[i], &b = t[(i + 1) % 3];
        for (int j = 0; j < 4; ++j) {
            const RegionPoint &c = square[j], &d = square[(j + 1) % 4];
            const double det = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
            // An exact zero means parallel edges, which the test wants to keep. For two edges 1e-3
            // long the margin of 1e-9 leaves out angles whose sine is below 1e-3.
            if (det != 0 && std::fabs(det) < margin)
                return true;
            for (const RegionPoint& v : {c, d}) {
                const double len = std::hypot(b.x - a.x, b.y - a.y);
                const double dist = std::fabs((b.x - a.x) * (v.y - a.y) - (b.y - a.y) * (v.x - a.x)) / len;
                if (dist != 0 && dist < margin)
                    return true;
            }
            for (const RegionPoint& v : {a, b}) {
                // The square's sides are parallel to the axes, so the distance to a side's line is
                // a difference in one coordinate.
                const double dist = c.x == d.x ? std::fabs(v.x - c.x) : std::fabs(v.y - c.y);
                if (dist != 0 && dist < margin)
                    return true;
            }
        }
    }
    return false;
}

TEST(Region, RandomTrianglesAgreeWithTheReferenceClipper)
{
    // The pixel is 1e-3 wide and the smallest triangles have sides of about 3e-10, so the
    // tolerance must lie below both.
    SetRegionTolerance(1e-11);
    const double d = 1e-3, x0 = 2 * d, y0 = -3 * d;
    const Polygon square = Square(x0, y0, d);
    std::mt19937_64 random(35);
    std::uniform_real_distribution<double> u(-1, 2);
    // With u from -1 to 2 the points fall in a block of 3 x 3 pixels with the square in the
    // middle.
    const auto point = [&] { return RegionPoint{x0 + u(random) * d, y0 + u(random) * d}; };
    const RegionPoint corner[4] = {{x0, y0}, {x0, y0 + d}, {x0 + d, y0 + d}, {x0 + d, y0}};
    int tested = 0, kinds[5] = {};
    for (int k = 0; k < 10000; ++k) {
        Polygon t = {point(), point(), point()};
        const int kind = k % 5;
        if (kind == 1) {
            t[0].y = y0;  // a vertex on the bottom edge's line
        } else if (kind == 2) {
            // k grows by 5 within a kind, which is 1 modulo 4, so the four sides take turns.
            t[0] = corner[k % 4], t[1] = corner[(k + 1) % 4];  // a shared edge
        } else if (kind == 3) {
            t[0] = corner[2];  // a corner touched from outside
            // The extra d lifts u's lowest value of -1 to 0. Both vertices thus stay above and to
            // the right of the corner, and the expected area is 0.
            t[1] = {x0 + d + u(random) * d + d, y0 + d + std::fabs(u(random)) * d};
            t[2] = {x0 + d + std::fabs(u(random)) * d, y0 + d + u(random) * d + d};
        } else if (kind == 4) {
            const RegionPoint c = point();  // smaller than 1e-9
            t = {c, {c.x + 3e-10, c.y + 1e-10}, {c.x - 2e-10, c.y + 5e-10}};
        }
        // The tiny triangles are smaller than the margin and would all be left out, so they skip
        // this test.
        if (kind != 4 && NearlyDegenerate(t, square))
            continue;
        ++tested, ++kinds[kind];
        const double expected = ReferenceArea(t, x0, y0, d);
        // The bound is 1e-9 of the pixel's area, 1e-15 here. A tiny triangle's 8.5e-20 is far
        // below it, so keeping or dropping such a piece both pass.
        ASSERT_NEAR(IntersectionArea(square, t), expected, 1e-9 * d * d)
            << k << ": (" << t[0].x << ", " << t[0].y << ") (" << t[1].x << ", " << t[1].y << ") (" << t[2].x
            << ", " << t[2].y << ")";
    }
    // 10000 draws give 2000 of each kind. These bounds keep the margin from quietly emptying the
    // test.
    EXPECT_GT(tested, 9500);
    for (int kind : kinds)
        EXPECT_GT(kind, 1800);
}

}  // namespace
