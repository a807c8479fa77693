// Axes: nice steps, exponent labels, label formats and places, grids,
// fonts, and the golden picture of a plotted graph.
#include "graph_fixture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <utility>

namespace {

// Checks the axis code in two layers. Plain tests feed number helpers and font records with tables
// of inputs and exact results. Fixture tests build a graph, set its plot area and then its world
// window, draw on it, and compare either the text boxes recorded on its image or the pixels that
// changed. Expected places are computed through the graph's own WorldToPixel, so they follow the
// mapping instead of repeating it. A text recorder has to exist before the drawing whose labels it
// reports.
class AxesTest : public GraphTest {
protected:
    TGraph* Graph(int w, int h)
    {
        return Make(new TGraph(nullptr, 0, 0, w, h, kPopup | gwStretch, TColor::White));
    }
};

TEST(NiceStep, NearestOfOneTwoTwoAndAHalfFiveTenTimesAPowerOfTen)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Nearest is by plain distance: 0.37 lies 0.12 from 0.25 and 0.13 from 0.5. Ties go to the
    // smaller size, so 1.5 gives 1, 2.25 gives 2 and 7.5 gives 5. Negative input keeps its sign,
    // and zero, infinities and NaN give 0.
    const std::pair<double, double> cases[] = {
        {0.37, 0.25}, {12, 10}, {16, 20}, {0.0031, 0.0025}, {-7, -5}, {1.5, 1}, {2.25, 2},
        {7.5, 5},     {0, 0},   {inf, 0}, {-inf, 0},        {std::nan(""), 0}, {9.9e307, 1e308},
    };
    // The tolerance is relative, so it shrinks to nothing where 0 is expected: those cases must
    // return exactly 0, and a NaN result fails.
    for (auto [in, out] : cases)
        EXPECT_NEAR(NiceStep(in), out, std::fabs(out) * 1e-12) << in;
}

TEST(AxisExponent, LabelsOfThreeOrMoreDecadesAndTheirScale)
{
    // The expected exponents are the base-ten logarithm of the larger magnitude, cut toward zero.
    // 3e5 has 5.48 and gives 5, 3e-6 has -5.52 and gives -5, while 0.009 has -2.05 and gives -2,
    // too few decades for a label. The limits may come in either order, as in 1e12, -5e12.
    const struct {
        double min, max;
        const char* label;
        double scale;
    } cases[] = {
        {0, 3e5, "*E+05", 1e5},         {-3e-6, 1e-7, "*E-05", 1e-5}, {1e12, -5e12, "*E+12", 1e12},
        {1e-13, 3e-13, "*E-12", 1e-12}, {0.001, 0.009, "", 1},        {0, 1e150, "*E+150", 1e150},
        {-2e123, 0, "*E+123", 1e123}, {0, 0, "", 1},               {20000, 80000, "*E+04", 1e4},
    };
    for (const auto& c : cases) {
        char label[16] = "";
        // Starts at 0, which no case expects, so a call that leaves the scale unset fails even
        // where the label stays empty.
        double scale = 0;
        AxisExponent(c.min, c.max, scale, label);
        EXPECT_STREQ(label, c.label) << c.min << " " << c.max;
        EXPECT_NEAR(scale, c.scale, c.scale * 1e-12);
    }
}

TEST(AxisLabels, FormatWidthAndPrecisionAndTrimming)
{
    char format[32];
    AxisLabelFormat(8, 1, format, sizeof format);
    EXPECT_STREQ(format, "%6.2f");
    AxisLabelFormat(7, 0.25, format, sizeof format);
    EXPECT_STREQ(format, "%6.2f");
    AxisLabelFormat(0.009, 0.0005, format, sizeof format);
    EXPECT_STREQ(format, "%11.5f");
    AxisLabelFormat(0, 0, format, sizeof format);  // no digits beyond every range
    EXPECT_STREQ(format, "%66.32f");
    // Zeros after the decimal point go but the point stays. A first character is kept even if it
    // could be trimmed, so "0" stays whole and three blanks shrink to one.
    const std::pair<const char*, const char*> trims[] = {
        {"  2.00", "  2."}, {" 12.50", " 12.5"}, {"0", "0"}, {"   ", " "}, {"-0.000", "-0."}, {"", ""}};
    for (auto [in, out] : trims) {
        // The text is trimmed in place, so each literal is first copied to a writable buffer.
        char text[16];
        std::strcpy(text, in);
        TrimNumberText(text);
        EXPECT_STREQ(text, out);
    }
}

TEST(Fonts, LogFontFieldsAndCopiesKeepTheirTurn)
{
    LOGFONT lf;
    // A null face name selects the default face. The last argument decides the pitch and family
    // byte: true gives 0x12 here, false gives 0x22 below.
    MakeLogFont(lf, nullptr, 12, 5, true);
    EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
    EXPECT_EQ(lf.lfHeight, 12);
    EXPECT_EQ(lf.lfWidth, 5);
    EXPECT_EQ(lf.lfEscapement, 0);
    EXPECT_EQ(lf.lfOrientation, 0);
    EXPECT_EQ(lf.lfWeight, FW_NORMAL);
    // The fields are unsigned bytes, so a sum of 0 proves that each of them is 0.
    EXPECT_EQ(lf.lfItalic + lf.lfUnderline + lf.lfStrikeOut, 0);
    EXPECT_EQ(lf.lfCharSet, ANSI_CHARSET);
    EXPECT_EQ(lf.lfOutPrecision + lf.lfClipPrecision, 0);
    EXPECT_EQ(lf.lfQuality, PROOF_QUALITY);
    EXPECT_EQ(lf.lfPitchAndFamily, 0x12);
    MakeLogFont(lf, "MS Serif", 8, 0, false);
    EXPECT_STREQ(lf.lfFaceName, "MS Serif");
    EXPECT_EQ(lf.lfPitchAndFamily, 0x22);

    TOFont turned("Arial", 10, 0, false);
    turned.SetEscapement(900);
    // Taken before Create, so the copy below is compared with the orientation as it was set, not
    // as creation may have left it.
    LOGFONT withOrientation = turned.GetLogFont();
    turned.Create();
    ASSERT_NE(turned.GetFont(), nullptr);
    TOFont copy(turned);
    // A copy takes the description but not the GDI handle. It has no font until its own Create, so
    // two objects never hold the same handle.
    EXPECT_EQ(copy.GetFont(), nullptr);
    EXPECT_EQ(copy.GetLogFont().lfEscapement, 900);
    EXPECT_EQ(copy.GetLogFont().lfOrientation, withOrientation.lfOrientation);
    // Starts with another face and another last argument, so the values checked below can only
    // have come from the assignment.
    TOFont assigned("Courier New", 8, 0, true);
    assigned = turned;
    EXPECT_EQ(assigned.GetLogFont().lfEscapement, 900);
    EXPECT_STREQ(assigned.GetLogFont().lfFaceName, "Arial");
}

// -3..7, labels every 2: ticks every 1 from 0 both ways; the first label
// (0, drawn by both passes) stands right of its tick, the others centred
// below theirs, all 3 pixels under the axis.
TEST_F(AxesTest, XLabelsStandUnderTheirTicks)
{
    TGraph* g = Graph(320, 240);
    g->SetPlotArea(40, 10, -10, -30, 0);
    g->SetWorldWindow(-3, 7, -1.5, 1.5);
    golden::TextBoxes text(*g->GetDCs().image);
    // The result is the distance between labels, not between ticks.
    EXPECT_EQ(g->DrawXScale(0, 0, 2, nullptr), 2);
    const int py = g->WorldToPixel(0, 0).y;
    // Multisets, because the label at 0 is drawn twice and both copies have to be counted.
    std::multiset<int> centres, lefts;
    for (const auto& line : text.Lines()) {
        EXPECT_EQ(line.box.top >= py + 3 && line.box.top <= py + 5, true) << line.box.top;
        centres.insert((line.box.left + line.box.right) / 2);
        lefts.insert(line.box.left);
    }
    // Five values, -2, 0, 2, 4 and 6, plus the second copy of 0.
    ASSERT_EQ(text.Lines().size(), 6u);
    EXPECT_EQ(lefts.count(g->WorldToPixel(0, 0).x + 2), 2u);
    for (double x : {-2.0, 2.0, 4.0, 6.0}) {
        const int px = g->WorldToPixel(x, 0).x;
        // The centre is an integer half, so a label whose box edges add up to an odd number may
        // come out one pixel to the left.
        EXPECT_TRUE(centres.count(px) || centres.count(px - 1)) << x;
    }
}

TEST_F(AxesTest, YLabelsAreRightAlignedOnABaselineHalfAnAscentBelowTheTick)
{
    TGraph* g = Graph(320, 240);
    g->SetPlotArea(40, 10, -10, -30, 0);
    g->SetWorldWindow(-3, 7, -1.5, 1.5);
    // The labels are drawn with a null font, and their ascent is taken from this face and size. If
    // the default label font changes, this line has to change with it.
    TOFont font("MS Serif", 8, 0, false);
    TMemoryDC probe;
    font.Create();
    font.Select(probe);
    TEXTMETRIC tm{};
    probe.GetTextMetrics(tm);
    // Puts the previous font back, so that the font is no longer selected in a DC when it is
    // deleted.
    probe.RestoreFont();
    golden::TextBoxes text(*g->GetDCs().image);
    EXPECT_EQ(g->DrawYScale(0, 0, 1, nullptr), 0.5);
    const int px = g->WorldToPixel(0, 0).x;
    int checked = 0;
    for (const auto& line : text.Lines()) {
        EXPECT_EQ(line.box.right, px - 3);
        // Labels other than the first (at 0) sit at py + ascent / 2.
        for (double y : {-1.5, -1.0, 1.0, 1.5})
            if (line.box.top == g->WorldToPixel(0, y).y + tm.tmAscent / 2 - tm.tmAscent)
                ++checked;
    }
    // One match for each of the four values. With an ascent of 11, for example, the baseline is 5
    // pixels below the tick and the top of the box 6 above it.
    EXPECT_EQ(checked, 4);
}

// 20000..80000: step 10000, labels 2. to 8. in units of 10^4, and *E+04
// right-aligned above the right end of the axis.
TEST_F(AxesTest, LargeValuesGetAnExponentLabelAtTheRightEnd)
{
    TGraph* g = Graph(320, 240);
    g->SetPlotArea(40, 10, -10, -30, 0);
    g->SetWorldWindow(20000, 80000, -1, 1);
    golden::TextBoxes text(*g->GetDCs().image);
    EXPECT_EQ(g->DrawXScale(0, 0, 1, nullptr), 10000);
    // Seven values from 2. to 8., one label drawn by both passes, and the exponent. Stopping here
    // on a wrong count also protects the back() call below.
    ASSERT_EQ(text.Lines().size(), 7u + 1u + 1u);
    // Relies on the exponent being the last text drawn.
    const RECT exponent = text.Lines().back().box;
    const TPoint end = g->WorldToPixel(80000, 0);
    EXPECT_EQ(exponent.right, end.x - 2);
    EXPECT_EQ(exponent.bottom, end.y - 2);
}

TEST_F(AxesTest, AxesWithoutAWorldWindowDrawTwoLines)
{
    TGraph* g = Graph(100, 80);
    golden::TextBoxes text(*g->GetDCs().image);
    g->DrawAxes(0, 2, 0, 2, 11, nullptr);
    EXPECT_TRUE(text.Lines().empty());
    // Without a world window there is no step to report, so the result is 0.
    EXPECT_EQ(g->DrawXScale(0, 0, 0, nullptr), 0);
}

// Each grid code adds exactly its dotted lines, every 5 pixels in the pen
// colour, starting 5 pixels in from the smaller end.
TEST_F(AxesTest, GridCodesDrawTheirDottedLines)
{
    // Builds a fresh graph with the same settings for each code, so two images can differ only by
    // the grid. The graph is returned too, for its coordinate mapping.
    auto draw = [&](int grid) {
        TGraph* g = Graph(200, 150);
        g->SetPlotArea(20, 10, -10, -20, 0);
        g->SetWorldWindow(-3, 7, -1.5, 1.5);
        g->SetPen(PS_SOLID, 1, TColor(0, 0, 255));
        g->DrawAxes(0, 2, 0, 1, grid, nullptr);
        return std::make_pair(g, ImageOf(*g));
    };
    const auto [plain, none] = draw(0);
    // The pointer is copied into g because a C++17 lambda cannot capture a structured binding by
    // name.
    auto dots = [&, g = plain](bool vertical) {
        std::set<std::pair<int, int>> out;
        const std::vector<double> lines = vertical ? std::vector<double>{-2, 0, 2, 4, 6}
                                                   : std::vector<double>{-1.5, -1, -0.5, 0, 0.5, 1, 1.5};
        for (double v : lines) {
            const TPoint a = vertical ? g->WorldToPixel(v, -1.5) : g->WorldToPixel(-3, v);
            const TPoint b = vertical ? g->WorldToPixel(v, 1.5) : g->WorldToPixel(7, v);
            // World y grows upwards and pixel y downwards, so the ends are sorted in pixels before
            // stepping. From 20 to 37 the dots are at 25, 30 and 35; a dot exactly on the far end
            // is left out.
            const int from = vertical ? std::min(a.y, b.y) : std::min(a.x, b.x);
            const int to = vertical ? std::max(a.y, b.y) : std::max(a.x, b.x);
            for (int k = from + 5; k < to; k += 5)
                out.insert(vertical ? std::make_pair(a.x, k) : std::make_pair(k, a.y));
        }
        return out;
    };
    // The codes do not add up digit by digit: 10 alone draws nothing, yet 11 draws both
    // directions.
    const struct {
        int grid;
        bool vertical, horizontal;
    } cases[] = {{0, false, false}, {1, true, false}, {10, false, false}, {11, true, true}, {20, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid);
        std::set<std::pair<int, int>> expected;
        if (c.vertical)
            expected.merge(dots(true));
        if (c.horizontal)
            expected.merge(dots(false));
        const golden::Image image = draw(c.grid).second;
        // Checked both ways: no pixel outside the expected dots may change, and each expected dot
        // must have the pen colour. The second loop is needed because a dot on a pixel that was
        // already blue shows no difference.
        for (POINT p : Differences(none, image))
            EXPECT_TRUE(expected.count({p.x, p.y})) << p.x << "," << p.y;
        for (auto [x, y] : expected)
            EXPECT_EQ(image.At(x, y), 0x0000FFu) << x << "," << y;
    }
}

TEST_F(AxesTest, DottedLinesOffTheImageAreSkippedAndStartFivePixelsIn)
{
    TGraph* g = Graph(200, 100);
    g->SetWorldWindow(0, 199, 99, 0);  // world units are image pixels (plot 199 x 99)
    const golden::Image blank = ImageOf(*g);
    // One column or row outside each side of the 200 x 100 image.
    g->DrawDottedVLine(-1, 0, 99, TColor::Black, 1);
    g->DrawDottedVLine(200, 0, 99, TColor::Black, 1);
    g->DrawDottedHLine(-1, 0, 199, TColor::Black, 1);
    g->DrawDottedHLine(100, 0, 199, TColor::Black, 1);
    EXPECT_TRUE(Differences(blank, ImageOf(*g)).empty());
    g->DrawDottedVLine(10, 20, 40, TColor::Black, 0);
    g->DrawDottedHLine(50, 30, 46, TColor::Black, 1);
    std::vector<POINT> got = Differences(blank, ImageOf(*g));
    std::set<std::pair<int, int>> dots;
    for (POINT p : got)
        dots.insert({p.x, p.y});
    // With 0 as the last argument the dots start five pixels in, at 25; with 1 they start on the
    // end itself, at 30. The far end 40 gets no dot.
    const std::set<std::pair<int, int>> expected = {{10, 25}, {10, 30}, {10, 35},
                                                    {30, 50}, {35, 50}, {40, 50}, {45, 50}};
    EXPECT_EQ(dots, expected);
    g->DrawDottedVLine(20, -1e12, 1e12, TColor::Black, 0);  // a line far beyond both edges
    // Dots are five pixels apart, so any five neighbouring rows hold one, whatever the phase of
    // the line.
    EXPECT_EQ(ImageOf(*g).At(20, 0) != 0xFFFFFFu || ImageOf(*g).At(20, 1) != 0xFFFFFFu ||
                  ImageOf(*g).At(20, 2) != 0xFFFFFFu || ImageOf(*g).At(20, 3) != 0xFFFFFFu ||
                  ImageOf(*g).At(20, 4) != 0xFFFFFFu,
              true);
}

// A resize to 2^31 - 1 pixels fails; the grid is then drawn on the image
// the graph has, not across the size it was asked for.
TEST_F(AxesTest, GridAfterAFailedResizeStaysOnTheImage)
{
    TGraph* g = Graph(200, 150);
    const TSize size = g->GetImageSize();
    g->ResizeImage(2147483647, 2147483647);
    // The failure is reported exactly once.
    EXPECT_EQ(boxes.size(), 1u);
    ASSERT_EQ(g->GetImageSize(), size);
    const golden::Image blank = ImageOf(*g);
    g->SetPlotArea(0, 0, 0, 0, 1, 1);
    g->SetWorldWindow(0, 10, 0, 10);
    g->DrawAxes(1, 1, 1, 1, 11, nullptr);
    EXPECT_FALSE(Differences(blank, ImageOf(*g)).empty());
}

TEST_F(AxesTest, PlottedGraphMatchesItsGoldenPicture)
{
    TGraph* g = Graph(320, 240);
    golden::TextBoxes text(*g->GetDCs().image);
    g->SetPlotArea(40, 10, -10, -30, 1);
    g->SetWorldWindow(-3, 7, -1.5, 1.5);
    g->DrawAxes(0, 2, 0, 1, 11, nullptr);
    // Both curves are drawn in turn within one loop, so each pen has to remember its own last
    // point.
    TCurvePen sine(g, TColor(200, 0, 0), 1, PS_SOLID), cosine(g, TColor(0, 0, 200), 2, PS_SOLID);
    for (int i = 0; i <= 100; ++i) {
        const double x = -3 + i * 0.1;
        // The third argument is false only for the first point, which has no earlier point to
        // join.
        sine.LineTo(x, std::sin(x), i > 0);
        cosine.LineTo(x, std::cos(x), i > 0);
    }
    g->SetMarkerSizePixels(2, 2);
    for (int i = 0; i < 10; ++i)
        g->DrawMarker(-2.5 + i, std::sin(-2.5 + i), TColor(0, 128, 0));
    EXPECT_GOLDEN(ImageOf(*g), "graph_axes", text);
}

}  // namespace
