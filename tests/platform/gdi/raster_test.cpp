// Pixel rules of the primitives on small memory surfaces.
#include <set>
#include <utility>

#include "platform/gdi/gdi_fixture.h"

namespace {

using Points = std::set<std::pair<int, int>>;

// Gathers the coordinates of the pure black pixels. A set has no memory of drawing order or
// repeats, so tests that care about touching a pixel twice need XOR and Rows instead.
Points Black(const Surface& s) {
  Points p;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (s.Pixel(x, y) == RGB(0, 0, 0)) p.insert({x, y});
  return p;
}

// One line from a to b with the pixels it must paint. The end b is never among them, so a line of
// no length expects an empty set.
struct LineCase {
  POINT a, b;
  Points expected;
};

// Steps along the longer axis and rounds the other one. From (0,0) to (5,2) the exact y values for
// x 1 to 4 are 0.4, 0.8, 1.2 and 1.6, which give rows 0, 1, 1 and 2. From (0,0) to (2,1) the value
// at x 1 is 0.5, the tie, and it goes to row 1.
TEST(Lines, LeaveOutTheEndPixelWithOneTieRule) {
  const LineCase cases[] = {
      {{0, 0}, {5, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}},
      {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}}},
      {{0, 0}, {5, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
      {{5, 2}, {0, 0}, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}}},
      {{0, 0}, {2, 1}, {{0, 0}, {1, 1}}},  // a tie moves the minor axis
      {{2, 4}, {2, 0}, {{2, 4}, {2, 3}, {2, 2}, {2, 1}}},
      {{3, 3}, {3, 3}, {}},
  };
  for (const auto& c : cases) {
    // Each case gets its own surface, since black left by an earlier line would be counted as part
    // of the next one.
    Surface s(8, 6);
    MoveToEx(s.dc, c.a.x, c.a.y, nullptr);
    LineTo(s.dc, c.b.x, c.b.y);
    EXPECT_EQ(Black(s), c.expected) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
    POINT pos;
    // The position moves to b although the pixel there stays unpainted. A following LineTo starts
    // at b and paints it, which is how joined lines avoid gaps.
    GetCurrentPositionEx(s.dc, &pos);
    EXPECT_EQ(pos.x, c.b.x);
  }
}

TEST(Lines, LineDdaGivesTheLineToPoints) {
  Points got;
  // LineDDA takes a plain function pointer, so the lambda captures nothing and receives the set
  // through the data pointer. The expected points are those of the LineTo case with the same ends.
  LineDDA(0, 0, 5, 2, [](int x, int y, LPVOID p) { static_cast<Points*>(p)->insert({x, y}); }, &got);
  EXPECT_EQ(got, (Points{{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}));
}

// Under XOR a pixel painted twice returns to its old colour, so a corner shared by two sides would
// show as a hole. Each side leaves out its end and the next side starts there, so the closed frame
// touches its 10 pixels once each.
TEST(Lines, XorOutlineTouchesEachCornerOnceAndErasesItself) {
  Surface s(6, 5);
  SetROP2(s.dc, R2_XORPEN);
  HPEN white = static_cast<HPEN>(GetStockObject(WHITE_PEN));
  SelectObject(s.dc, white);  // XOR with white inverts
  auto frame = [&] {
    MoveToEx(s.dc, 1, 1, nullptr);
    LineTo(s.dc, 4, 1);
    LineTo(s.dc, 4, 3);
    LineTo(s.dc, 1, 3);
    LineTo(s.dc, 1, 1);
  };
  frame();
  EXPECT_EQ(s.Rows(), (Rows{"......", ".####.", ".#..#.", ".####.", "......"}));
  // The same frame a second time inverts the same pixels back, leaving all 6 x 5 = 30 white.
  frame();
  EXPECT_EQ(s.Count(RGB(255, 255, 255)), 30);
}

// Only the part of a line that crosses the surface may be painted, and clipping must not shift it
// by a pixel.
TEST(Lines, FarAwayEndsDrawExactlyTheRow) {
  Surface s(10, 10);
  MoveToEx(s.dc, -1000000000, 5, nullptr);
  LineTo(s.dc, 1000000000, 5);
  Points expected;
  for (int x = 0; x < 10; ++x) expected.insert({x, 5});
  EXPECT_EQ(Black(s), expected);
  // A steep far line still lands on the right pixels.
  Surface t(4, 4);
  // The ends are 4000000000 apart, more than a 32-bit int can hold, so the difference has to be
  // taken in a wider type.
  MoveToEx(t.dc, 1, -2000000000, nullptr);
  LineTo(t.dc, 1, 2000000000);
  EXPECT_EQ(Black(t), (Points{{1, 0}, {1, 1}, {1, 2}, {1, 3}}));
}

// Runs shapes and mappings with coordinates near the int limit. Several calls have no check of
// their own: for them it is enough that they return in reasonable time and leave the surface
// usable.
TEST(Lines, HugeCoordinatesAndScalesStayBounded) {
  Surface s(8, 8, 32, RGB(255, 0, 0));
  const int big = 2000000000;
  HPEN wide = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
  SelectObject(s.dc, wide);
  MoveToEx(s.dc, -big, 4, nullptr);
  LineTo(s.dc, big, 4);
  // A pen 3 wide centred on row 4 covers rows 3 to 5, so row 6 keeps the red background.
  EXPECT_EQ(s.Pixel(0, 3), RGB(0, 0, 0));
  EXPECT_EQ(s.Pixel(7, 5), RGB(0, 0, 0));
  EXPECT_EQ(s.Pixel(7, 6), RGB(255, 0, 0));
  SelectObject(s.dc, GetStockObject(BLACK_PEN));
  Rectangle(s.dc, -big, -big, big, big);  // the whole surface is inside: brush only
  EXPECT_EQ(s.Count(RGB(255, 255, 255)), 64);
  Ellipse(s.dc, -big, -big, big, big);
  const POINT far[3] = {{-big, -big}, {big, -big}, {0, big}};
  Polygon(s.dc, far, 3);
  SetMapMode(s.dc, MM_ANISOTROPIC);
  SetWindowExtEx(s.dc, 1, 1, nullptr);
  // With a window extent of 1, the logical value 2000000000 scales to 4 x 10^18. That still fits
  // in 64 bits but is far beyond the 32-bit device range.
  SetViewportExtEx(s.dc, big, big, nullptr);
  MoveToEx(s.dc, -big, -big, nullptr);
  LineTo(s.dc, big, big);
  // Logical y 0 to 1 becomes device y 0 to 2000000000. Row 3 therefore lies in the brush area, and
  // the white fill covers whatever the line before it painted there.
  Rectangle(s.dc, -big, 0, big, 1);
  EXPECT_EQ(s.Pixel(3, 3), RGB(255, 255, 255));
  DeleteObject(wide);
}

// The pattern repeats every 6 pixels, so a 14 pixel row ends two pixels into its third dash. Only
// the gaps depend on the background mode: OPAQUE paints them in the background colour, TRANSPARENT
// leaves the red surface.
TEST(Pens, DotIsThreeOnThreeOffWithOpaqueGaps) {
  Surface s(14, 2, 32, RGB(255, 0, 0));
  HPEN dot = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  SelectObject(s.dc, dot);
  SetBkColor(s.dc, RGB(0, 0, 255));
  SetBkMode(s.dc, OPAQUE);
  MoveToEx(s.dc, 0, 0, nullptr);
  LineTo(s.dc, 14, 0);
  SetBkMode(s.dc, TRANSPARENT);
  // The pattern runs on along a polyline.
  POINT pl[3] = {{0, 1}, {4, 1}, {14, 1}};
  // The vertex at x 4 falls inside the first gap. If the pattern began again there, pixels 4 to 6
  // would be black; instead the gap runs on to x 5.
  Polyline(s.dc, pl, 3);
  EXPECT_EQ(s.Rows(), (Rows{"###bbb###bbb##", "###rrr###rrr##"}));
  DeleteObject(dot);
}

// An even width has no middle pixel, so the line lies along the border between rows 3 and 4 and
// takes one row on each side.
TEST(Pens, WidthTwoIsTwoThickWithRoundEnds) {
  Surface s(12, 8);
  HPEN wide = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  SelectObject(s.dc, wide);
  MoveToEx(s.dc, 2, 4, nullptr);
  // Between x 2 and 9 the body covers columns 2 to 8, and each round end adds one column, giving 1
  // to 9.
  LineTo(s.dc, 9, 4);
  // The segment runs between pixel corners; the round ends reach half a pixel out.
  EXPECT_EQ(s.Rows(), (Rows{"............", "............", "............", ".#########..",
                            ".#########..", "............", "............", "............"}));
  // A single point with a wide pen is a round dot.
  Surface d(8, 8);
  HPEN five = CreatePen(PS_SOLID, 5, RGB(0, 0, 0));
  SelectObject(d.dc, five);
  MoveToEx(d.dc, 3, 3, nullptr);
  // With a thin pen a line of no length paints nothing, but here the round ends alone leave a dot.
  // The odd width centres it on pixel (3,3), reaching two pixels each way with the corners cut
  // off.
  LineTo(d.dc, 3, 3);
  EXPECT_EQ(d.Rows(), (Rows{"........", "..###...", ".#####..", ".#####..", ".#####..",
                            "..###...", "........", "........"}));
  DeleteObject(wide);
  DeleteObject(five);
}

// The null brush is needed as well, because Rectangle would otherwise still fill its inside and
// hide whether the pen drew.
TEST(Pens, NullPenDrawsNothing) {
  Surface s(5, 5);
  SelectObject(s.dc, GetStockObject(NULL_PEN));
  SelectObject(s.dc, GetStockObject(NULL_BRUSH));
  MoveToEx(s.dc, 0, 0, nullptr);
  LineTo(s.dc, 5, 5);
  Rectangle(s.dc, 0, 0, 5, 5);
  EXPECT_EQ(s.Count(RGB(255, 255, 255)), 25);
}

// The modes run from 1 to 16, and mode - 1 is a four bit truth table. Bit 2 * pen + destination of
// that table holds the result for one pair of input bits.
TEST(Rop2, SixteenModesFollowTheirTruthTables) {
  // Pen and destination bit patterns covering all four (pen, destination) pairs.
  const COLORREF pen = RGB(0xF0, 0xCC, 0x0F), dst = RGB(0xAA, 0xF0, 0x33);
  for (int mode = R2_BLACK; mode <= R2_WHITE; ++mode) {
    Surface s(2, 1, 32, dst);
    HPEN p = CreatePen(PS_SOLID, 1, pen);
    SelectObject(s.dc, p);
    SetROP2(s.dc, mode);
    MoveToEx(s.dc, 0, 0, nullptr);
    LineTo(s.dc, 1, 0);
    std::uint32_t table = std::uint32_t(mode - 1), expected = 0;
    for (int bit = 0; bit < 24; ++bit) {
      int pb = (pen >> bit) & 1, db = (dst >> bit) & 1;
      // R2_XORPEN is 7, so its table is 6, binary 0110. Pen 1 over destination 0 reads bit 2,
      // which is 1; pen 1 over destination 1 reads bit 3, which is 0.
      expected |= ((table >> (2 * pb + db)) & 1u) << bit;
    }
    EXPECT_EQ(s.Pixel(0, 0), expected) << "mode " << mode;
    // The line ends at x 1 and leaves that pixel out, so it must still hold the destination colour
    // in every mode.
    EXPECT_EQ(s.Pixel(1, 0), dst);
    DeleteObject(p);
  }
}

// The box covers columns 0 to 3 and rows 0 to 2, as right and bottom are exclusive. The pen takes
// the outer ring, which leaves just two pixels for the brush.
TEST(Areas, RectanglePutsThePenOnTheEdgeAndTheBrushInside) {
  Surface s(6, 5, 32, RGB(255, 0, 0));
  Rectangle(s.dc, 0, 0, 4, 3);  // default black pen, white brush
  EXPECT_EQ(s.Rows(), (Rows{"####rr", "#..#rr", "####rr", "rrrrrr", "rrrrrr"}));
}

// The brush fills 3 x 2 pixels of the 4 x 3 box. The last column and row of the box belong to the
// pen and stay unpainted when there is none.
TEST(Areas, RectangleWithoutPenFillsOnePixelLess) {
  Surface s(5, 4, 32, RGB(255, 0, 0));
  SelectObject(s.dc, GetStockObject(NULL_PEN));
  SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
  Rectangle(s.dc, 0, 0, 4, 3);
  EXPECT_EQ(s.Rows(), (Rows{"###rr", "###rr", "rrrrr", "rrrrr"}));
}

TEST(Areas, BrushFillFollowsRop2ButFillRectDoesNot) {
  Surface s(4, 2, 32, RGB(255, 0, 0));
  SetROP2(s.dc, R2_NOT);
  Rectangle(s.dc, 0, 0, 4, 2);
  // R2_NOT ignores the drawing colour and inverts what is there, so red becomes RGB(0, 255, 255).
  EXPECT_EQ(s.Pixel(0, 0), RGB(0, 255, 255));
  RECT r{0, 0, 2, 1};
  // R2_NOT is still selected here. Had FillRect followed it, the pixel would be inverted back to
  // red instead of taking the brush's black.
  FillRect(s.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(s.Pixel(1, 0), RGB(0, 0, 0));
}

// A pen centred on the edge would spill onto row 0 and column 0. Here the box spans pixels 1 to 10
// and the 4 wide frame takes 1 to 4 and 7 to 10, so only pixels 5 and 6 are left for the brush.
TEST(Areas, InsideFramePenStaysInsideTheBox) {
  Surface s(12, 12, 32, RGB(255, 0, 0));
  HPEN frame = CreatePen(PS_INSIDEFRAME, 4, RGB(0, 0, 0));
  SelectObject(s.dc, frame);
  Rectangle(s.dc, 1, 1, 11, 11);
  Ellipse(s.dc, 1, 1, 11, 11);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(s.Pixel(i, 0), RGB(255, 0, 0));
    EXPECT_EQ(s.Pixel(0, i), RGB(255, 0, 0));
    EXPECT_EQ(s.Pixel(i, 11), RGB(255, 0, 0));
    EXPECT_EQ(s.Pixel(11, i), RGB(255, 0, 0));
  }
  EXPECT_EQ(s.Pixel(4, 4), RGB(0, 0, 0));
  EXPECT_EQ(s.Pixel(5, 5), RGB(255, 255, 255));
  EXPECT_EQ(s.Pixel(6, 6), RGB(255, 255, 255));
  DeleteObject(frame);
}

// The shape lies in columns 0 to 7 and rows 0 to 5, so column x mirrors 7 - x and row y mirrors 5
// - y. Column 8 and row 6 are the excluded right and bottom and stay red.
TEST(Areas, EllipseIsSymmetricAndLeavesOutRightAndBottom) {
  Surface s(9, 7, 32, RGB(255, 0, 0));
  Ellipse(s.dc, 0, 0, 8, 6);
  auto rows = s.Rows();
  for (int y = 0; y < 6; ++y) {
    EXPECT_EQ(rows[y][8], 'r');
    for (int x = 0; x < 8; ++x) EXPECT_EQ(rows[y][x], rows[y][7 - x]) << x << "," << y;
    EXPECT_EQ(rows[y], rows[5 - y].c_str());
  }
  EXPECT_EQ(rows[6], "rrrrrrrrr");
  // The outline must reach the left and top edges of its box; a shape that is symmetric but too
  // small would pass the loop above.
  EXPECT_EQ(rows[3][0], '#');
  EXPECT_EQ(rows[0][4], '#');
  EXPECT_EQ(rows[3][4], '.');
}

// The vertices visit every second tip, so the edges cross and go round the centre twice. ALTERNATE
// counts two as outside, WINDING counts anything but zero as inside. The tips are enclosed once
// and are filled in both modes.
TEST(Areas, StarFillsItsCentreUnderWindingOnly) {
  const POINT star[5] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  for (int mode : {ALTERNATE, WINDING}) {
    Surface s(21, 21, 32, RGB(255, 0, 0));
    SelectObject(s.dc, GetStockObject(NULL_PEN));
    SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
    SetPolyFillMode(s.dc, mode);
    Polygon(s.dc, star, 5);
    EXPECT_EQ(s.Pixel(10, 10), mode == WINDING ? RGB(0, 0, 0) : RGB(255, 0, 0));
    EXPECT_EQ(s.Pixel(10, 3), RGB(0, 0, 0));  // a point of the star
  }
}

TEST(Areas, PolygonFillsByPixelCentresAndOutlinesWithThePen) {
  Surface s(6, 6, 32, RGB(255, 0, 0));
  SelectObject(s.dc, GetStockObject(NULL_PEN));
  SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
  const POINT square[4] = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
  // Columns 1 to 3 have their centres at 1.5, 2.5 and 3.5, between the edges at 1 and 4. That
  // gives a 3 x 3 fill, without column 4.
  Polygon(s.dc, square, 4);
  EXPECT_EQ(s.Rows(), (Rows{"rrrrrr", "r###rr", "r###rr", "r###rr", "rrrrrr", "rrrrrr"}));
  SelectObject(s.dc, GetStockObject(WHITE_PEN));
  SelectObject(s.dc, GetStockObject(NULL_BRUSH));
  // The pen paints the pixels of the vertices themselves, so the outline spans 1 to 4 and is one
  // pixel wider than the fill. It covers the fill's first row and column and leaves 2 x 2 black
  // pixels.
  Polygon(s.dc, square, 4);
  EXPECT_EQ(s.Rows(), (Rows{"rrrrrr", "r....r", "r.##.r", "r.##.r", "r....r", "rrrrrr"}));
}

TEST(Areas, FillRgnCoversTheWholeRegion) {
  const int w = 4, h = 3;
  Surface s(8, 8);
  // The region's own right and bottom are exclusive: 2 to 7 and 2 to 6 hold 5 x 4 = 20 pixels.
  // FillRgn paints all of them and gives up no row or column for a pen, unlike Rectangle.
  HRGN r = CreateRectRgn(2, 2, 2 + w + 1, 2 + h + 1);
  FillRgn(s.dc, r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(s.Count(RGB(0, 0, 0)), (w + 1) * (h + 1));
  EXPECT_EQ(s.Pixel(2, 2), RGB(0, 0, 0));
  EXPECT_EQ(s.Pixel(6, 5), RGB(0, 0, 0));
  EXPECT_EQ(s.Pixel(7, 6), RGB(255, 255, 255));
  DeleteObject(r);
}

TEST(Areas, FrameAndInvertRectLeaveOutRightAndBottom) {
  Surface s(5, 4);
  RECT r{0, 0, 4, 3};
  FrameRect(s.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(s.Rows(), (Rows{"####.", "#..#.", "####.", "....."}));
  // Inverting the same box turns the black frame white and the two inner pixels black. Column 4
  // and row 3 stay white, so the box ends before them.
  InvertRect(s.dc, &r);
  EXPECT_EQ(s.Rows(), (Rows{".....", ".##..", ".....", "....."}));
}

TEST(Regions, EdgesContainmentAndCombination) {
  HRGN r = CreateRectRgn(2, 2, 6, 5);
  EXPECT_TRUE(PtInRegion(r, 2, 2));
  EXPECT_TRUE(PtInRegion(r, 5, 4));
  EXPECT_FALSE(PtInRegion(r, 6, 3));
  EXPECT_FALSE(PtInRegion(r, 3, 5));
  // The first box starts at x 6, the region's exclusive right edge, so they share no pixel. The
  // second shares exactly one, (5,4).
  RECT touching{6, 2, 8, 5}, overlapping{5, 4, 8, 8};
  EXPECT_FALSE(RectInRegion(r, &touching));
  EXPECT_TRUE(RectInRegion(r, &overlapping));

  // CombineRgn writes into an existing region, so the target is first made as an empty rectangle.
  // Each later call replaces its content.
  HRGN other = CreateRectRgn(4, 3, 9, 8), both = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(both, r, other, RGN_OR), COMPLEXREGION);
  RECT box;
  GetRgnBox(both, &box);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.top, 2);
  EXPECT_EQ(box.right, 9);
  EXPECT_EQ(box.bottom, 8);
  // The overlap runs from (4,3) to (6,5), a single rectangle, while the union above has corners
  // cut out and counts as complex.
  EXPECT_EQ(CombineRgn(both, r, other, RGN_AND), SIMPLEREGION);
  EXPECT_TRUE(PtInRegion(both, 4, 3));
  EXPECT_EQ(CombineRgn(both, r, r, RGN_DIFF), NULLREGION);
  HRGN empty = CreateRectRgn(0, 0, 0, 0);
  EXPECT_TRUE(EqualRgn(both, empty));
  // XOR of a region with itself and a region built the other way round are equal.
  HRGN a = CreateRectRgn(0, 0, 4, 2), b = CreateRectRgn(0, 2, 4, 4), ab = CreateRectRgn(0, 0, 0, 0);
  // Two 4 x 2 halves make one 4 x 4 block. Equality must compare the area covered, not the pieces
  // it was built from.
  CombineRgn(ab, a, b, RGN_OR);
  HRGN whole = CreateRectRgn(0, 0, 4, 4);
  EXPECT_TRUE(EqualRgn(ab, whole));
  EXPECT_EQ(OffsetRgn(whole, 3, 1), SIMPLEREGION);
  // After the move the region covers x 3 to 6 and y 1 to 4, so this is its last pixel.
  EXPECT_TRUE(PtInRegion(whole, 6, 4));
  for (HRGN h : {r, other, both, empty, a, b, ab, whole}) DeleteObject(h);
}

TEST(Regions, PolygonRegionUsesPixelCentres) {
  const POINT tri[3] = {{0, 0}, {4, 0}, {0, 4}};
  HRGN r = CreatePolygonRgn(tri, 3, ALTERNATE);
  // In when the centre (x + 0.5, y + 0.5) has x + y < 4; centres on the edge are out.
  EXPECT_TRUE(PtInRegion(r, 0, 0));
  EXPECT_TRUE(PtInRegion(r, 2, 0));
  // The centre (3.5, 0.5) adds up to 4 and lies on the slanted edge, as does (2.5, 1.5) for the
  // pixel (2,1) below.
  EXPECT_FALSE(PtInRegion(r, 3, 0));
  EXPECT_TRUE(PtInRegion(r, 1, 1));
  EXPECT_FALSE(PtInRegion(r, 2, 1));
  EXPECT_TRUE(PtInRegion(r, 0, 2));
  EXPECT_FALSE(PtInRegion(r, 0, 4));
  DeleteObject(r);
}

TEST(Coordinates, ViewportOriginMovesDrawingAndClipStaysInDevicePixels) {
  Surface s(10, 10);
  HRGN clip = CreateRectRgn(0, 0, 5, 5);
  // The clip is set before the mapping changes. It is held in device pixels, so the new viewport
  // origin moves the drawing but not the clip.
  SelectClipRgn(s.dc, clip);
  DeleteObject(clip);  // the DC keeps its own copy
  SetMapMode(s.dc, MM_ANISOTROPIC);
  SetWindowExtEx(s.dc, 100, 100, nullptr);
  SetViewportExtEx(s.dc, 100, 100, nullptr);
  // The extents are equal, so the scale is 1 and only the origin counts: logical (30,20) becomes
  // device (30 - 30, 20 - 20) = (0,0).
  SetViewportOrgEx(s.dc, -30, -20, nullptr);
  SetPixel(s.dc, 30, 20, RGB(0, 0, 0));
  EXPECT_EQ(s.Pixel(0, 0), RGB(0, 0, 0));
  SetPixel(s.dc, 37, 27, RGB(0, 0, 0));  // device (7, 7): outside the clip
  EXPECT_EQ(s.Pixel(7, 7), RGB(255, 255, 255));
  EXPECT_FALSE(PtVisible(s.dc, 37, 27));
  EXPECT_TRUE(PtVisible(s.dc, 34, 24));
  RECT box;
  // The box comes back in logical units: device 0 to 5 is reported as x 30 to 35 and y 20 to 25.
  EXPECT_EQ(GetClipBox(s.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 30);
  EXPECT_EQ(box.bottom, 25);
}

TEST(Coordinates, ScalingRoundsHalfAwayFromZero) {
  EXPECT_EQ(MulDiv(5, 1, 2), 3);
  EXPECT_EQ(MulDiv(-5, 1, 2), -3);
  // MulDiv answers -1 both for a zero divisor and for a result too large for an int, so a caller
  // can't tell these from a real -1.
  EXPECT_EQ(MulDiv(7, 3, 0), -1);
  EXPECT_EQ(MulDiv(2000000000, 2000000000, 1), -1);
  Surface s(1, 1);
  SetMapMode(s.dc, MM_ANISOTROPIC);
  SetWindowExtEx(s.dc, 2, 2, nullptr);
  SetViewportExtEx(s.dc, 1, -1, nullptr);
  POINT p[2] = {{3, 3}, {-3, -1}};
  // The scale is 1/2 in x and -1/2 in y. The point (3,3) gives 1.5 and -1.5, rounded to 2 and -2;
  // (-3,-1) gives -1.5 and 0.5, rounded to -2 and 1.
  LPtoDP(s.dc, p, 2);
  EXPECT_EQ(p[0].x, 2);
  EXPECT_EQ(p[0].y, -2);
  EXPECT_EQ(p[1].x, -2);
  EXPECT_EQ(p[1].y, 1);
  // Only the first point is converted back. Device (2,-2) becomes (4,4), not the original (3,3),
  // because the rounding can't be undone.
  DPtoLP(s.dc, p, 1);
  EXPECT_EQ(p[0].x, 4);
  EXPECT_EQ(p[0].y, 4);
  // Isotropic keeps units square.
  SetMapMode(s.dc, MM_ISOTROPIC);
  SetWindowExtEx(s.dc, 100, 100, nullptr);
  // The window is square, so the larger viewport side shrinks to the smaller one: 200 x 50 becomes
  // 50 x 50.
  SetViewportExtEx(s.dc, 200, 50, nullptr);
  SIZE vp;
  GetViewportExtEx(s.dc, &vp);
  EXPECT_EQ(vp.cx, 50);
  EXPECT_EQ(vp.cy, 50);
}

TEST(Objects, RestoreObjectsPutsBackTheOriginals) {
  HDC raw = CreateCompatibleDC(nullptr);
  HGDIOBJ pen0 = GetCurrentObject(raw, OBJ_PEN), font0 = GetCurrentObject(raw, OBJ_FONT);
  {
    // The wrappers live in an inner block, so they are gone before the DC they worked on is
    // deleted.
    TDC dc(raw);
    TPen red(TColor(255, 0, 0)), blue(TColor(0, 0, 255), 3);
    TFont font("Arial", -12);
    dc.SelectObject(red);
    dc.SelectObject(blue);
    dc.SelectObject(font);
    EXPECT_EQ(GetCurrentObject(raw, OBJ_PEN), blue.GetHandle());
    // Two pens were selected in turn. The restore must go back to the pen held before the first,
    // not just to the previous one, red.
    dc.RestoreObjects();
    EXPECT_EQ(GetCurrentObject(raw, OBJ_PEN), pen0);
    EXPECT_EQ(GetCurrentObject(raw, OBJ_FONT), font0);
  }
  DeleteDC(raw);
}

TEST(Objects, DeadHandlesFailCleanly) {
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  // Taken after both objects exist, so deleting the pen must lower the count by exactly one.
  int live = plat::LiveObjectCount();
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_EQ(plat::LiveObjectCount(), live - 1);
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(SelectObject(dc, pen), nullptr);
  LOGPEN lp;
  EXPECT_EQ(GetObject(pen, sizeof lp, &lp), 0);
  EXPECT_TRUE(DeleteDC(dc));
  // Each call reports a dead DC with its own failure value: FALSE, CLR_INVALID or, for SetROP2, a
  // previous mode of 0.
  EXPECT_FALSE(LineTo(dc, 3, 3));
  EXPECT_EQ(SetPixel(dc, 0, 0, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
  EXPECT_EQ(SetROP2(dc, R2_XORPEN), 0);
  EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_PEN)) == FALSE);  // stock objects stay
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), DWORD(OBJ_PEN));
  // The arguments match the deleted pen's, so an implementation that recycled handle values would
  // be likely to return the old one.
  HPEN again = CreatePen(PS_SOLID, 1, 0);
  EXPECT_NE(again, pen);  // handles are never reused
  DeleteObject(again);
}

TEST(Objects, SaveAndRestoreDcBringBackStateAndObjects) {
  Surface s(2, 2);
  int level = SaveDC(s.dc);
  SetROP2(s.dc, R2_XORPEN);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  SelectObject(s.dc, pen);
  SetViewportOrgEx(s.dc, 5, 5, nullptr);
  // One call undoes the mode, the pen and the origin together. The new pen is then no longer
  // selected and can be deleted at the end.
  EXPECT_TRUE(RestoreDC(s.dc, level));
  EXPECT_EQ(GetROP2(s.dc), R2_COPYPEN);
  EXPECT_EQ(GetCurrentObject(s.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  POINT org;
  GetViewportOrgEx(s.dc, &org);
  EXPECT_EQ(org.x, 0);
  // -1 asks for the most recent saved state. The only one was used up by the restore above, so
  // there is nothing left to go back to.
  EXPECT_FALSE(RestoreDC(s.dc, -1));
  DeleteObject(pen);
}

TEST(Screen, CapabilitiesAndMetrics) {
  {
    // The mapping mode is changed on a screen DC that is then released, to show that the change
    // doesn't reach the next one.
    TScreenDC first;
    first.SetMapMode(MM_ANISOTROPIC);
  }
  TScreenDC screen;  // each screen DC starts with default state
  EXPECT_EQ(screen.GetMapMode(), MM_TEXT);
  EXPECT_EQ(screen.GetDeviceCaps(LOGPIXELSX), 96);
  EXPECT_EQ(screen.GetDeviceCaps(LOGPIXELSY), 96);
  EXPECT_EQ(screen.GetDeviceCaps(BITSPIXEL), 32);
  EXPECT_EQ(screen.GetDeviceCaps(HORZRES), 1024);
  EXPECT_EQ(screen.GetDeviceCaps(VERTRES), 768);
  EXPECT_EQ(screen.GetDeviceCaps(RASTERCAPS) & RC_PALETTE, 0);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 18);
  // The full screen client height is the screen height less the caption: 768 - 18 = 750.
  EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 750);
  EXPECT_EQ(GetSystemMetrics(SM_CXMENUCHECK), 13);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
  EXPECT_EQ(GetSysColor(COLOR_INFOBK), RGB(255, 255, 225));
  EXPECT_EQ(GetSysColor(COLOR_3DLIGHT), RGB(223, 223, 223));
  Surface s(2, 1);
  RECT r{0, 0, 1, 1};
  // FillRect also takes a system colour index plus one in place of a brush handle. The added one
  // keeps index 0 from looking like a null handle.
  FillRect(s.dc, &r, reinterpret_cast<HBRUSH>(COLOR_BACKGROUND + 1));
  EXPECT_EQ(s.Pixel(0, 0), RGB(0, 128, 128));
}

}  // namespace

// A clip of several pieces, partly outside the surface: a fill reaches
// exactly the part of the clip on the surface.
TEST(Clipping, ComplexClipPartlyOutsideTheSurfacePaintsOnlyItsInside) {
  Surface s(6, 4);
  HRGN clip = CreateRectRgn(-3, 1, 2, 3);
  HRGN far = CreateRectRgn(4, -5, 9, 2);
  // The two pieces neither touch nor overlap, so the clip stays in two parts. On the 6 x 4 surface
  // they leave columns 0 and 1 of rows 1 and 2, and columns 4 and 5 of rows 0 and 1.
  CombineRgn(clip, clip, far, RGN_OR);
  SelectClipRgn(s.dc, clip);
  DeleteObject(far);
  DeleteObject(clip);
  // Larger than the surface on every side, so only the clip and the surface edges limit the fill.
  RECT all{-10, -10, 20, 20};
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  FillRect(s.dc, &all, black);
  DeleteObject(black);
  EXPECT_EQ(s.Rows(), (std::vector<std::string>{"....##",
                                                "##..##",
                                                "##....",
                                                "......"}));
}
