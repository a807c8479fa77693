// The rubber band: dragging, moving and restarting the rectangle through
// real input, and the XOR outline that a second drawing removes.
#include "graph_fixture.h"

#include <set>
#include <utility>

namespace {

class RubberBandTest : public GraphTest {
protected:
    // A frameless stretched graph at screen (x, y) whose plot origin is
    // (10, 10): screen point = (x + 10 + offset.x, y + 10 + offset.y).
    TGGraph* Band(int x = 100, int y = 80, TColor background = TColor::White)
    {
        TGGraph* g = Make(new TGGraph(nullptr, x, y, 200, 150, kPopup | gwStretch, background));
        g->SetPlotArea(10, 10, -10, -10, 0);
        origin = TPoint(x + 10, y + 10);
        return g;
    }
    void Input(UINT message, int dx, int dy)
    {
        const WPARAM keys = message == WM_LBUTTONUP ? 0 : WPARAM(MK_LBUTTON);
        plat::test::PostInput(message, keys, POINT{origin.x + dx, origin.y + dy});
        Pump();
    }
    void Drag(TPoint from, TPoint to)
    {
        Input(WM_LBUTTONDOWN, from.x, from.y);
        Input(WM_MOUSEMOVE, to.x, to.y);
        Input(WM_LBUTTONUP, to.x, to.y);
    }
    TPoint origin;
};

TEST_F(RubberBandTest, DraggingUpAndLeftGivesAnUnnormalisedRectangle)
{
    TGGraph* g = Band();
    g->EnableSelection(true);
    Drag({100, 90}, {50, 40});
    RECT r;
    g->GetSelection(r);
    EXPECT_EQ(TRect(r), TRect(100, 90, 50, 40));
    EXPECT_EQ(g->IsDragging(), 0);
    // Such a rectangle contains no point, so a press inside it starts anew.
    Drag({70, 60}, {80, 65});
    EXPECT_EQ(g->GetSelection(), TRect(70, 60, 80, 65));
}

TEST_F(RubberBandTest, PressInsideMovesPressOnTheRightOrBottomEdgeRestarts)
{
    TGGraph* g = Band();
    g->SetSelectionRect(10, 10, 60, 60);
    EXPECT_EQ(g->IsSelectionEnabled(), 1);
    Drag({20, 20}, {30, 25});
    EXPECT_EQ(g->GetSelection(), TRect(20, 15, 70, 65));
    Drag({70, 30}, {90, 50});  // on the right edge
    EXPECT_EQ(g->GetSelection(), TRect(70, 30, 90, 50));
    Drag({80, 50}, {85, 55});  // on the bottom edge
    EXPECT_EQ(g->GetSelection(), TRect(80, 50, 85, 55));
}

TEST_F(RubberBandTest, ReleaseOutsideIsNotSeenTheNextReleaseInsideEndsTheDrag)
{
    TGGraph* g = Band();
    g->EnableSelection(true);
    Input(WM_LBUTTONDOWN, 10, 10);
    Input(WM_MOUSEMOVE, 40, 30);
    Input(WM_LBUTTONUP, 400, 300);  // outside the window
    EXPECT_EQ(g->IsDragging(), 1);
    Input(WM_MOUSEMOVE, 50, 45);
    EXPECT_EQ(g->GetSelection(), TRect(10, 10, 50, 45));
    Input(WM_LBUTTONUP, 50, 45);
    EXPECT_EQ(g->IsDragging(), 0);
    Input(WM_MOUSEMOVE, 60, 60);
    EXPECT_EQ(g->GetSelection(), TRect(10, 10, 50, 45));
}

TEST_F(RubberBandTest, WithoutSelectionModeTheMouseOnlyPassesThrough)
{
    TGGraph* g = Band();
    Drag({10, 10}, {50, 50});
    EXPECT_EQ(g->GetSelection(), TRect(0, 0, 0, 0));
    EXPECT_EQ(g->IsDragging(), 0);
}

TEST_F(RubberBandTest, DrawingTheOutlineTwiceRestoresImageAndScreen)
{
    TGGraph* g = Band();
    FillPattern(*g);
    g->ShowImage();
    const golden::Image image = ImageOf(*g), screen = ScreenOf(*g);
    g->SetSelectionRect(5, 7, 120, 90);
    EXPECT_FALSE(Differences(image, ImageOf(*g)).empty());
    EXPECT_FALSE(Differences(screen, ScreenOf(*g)).empty());
    g->DrawSelection();
    EXPECT_TRUE(Differences(image, ImageOf(*g)).empty());
    EXPECT_TRUE(Differences(screen, ScreenOf(*g)).empty());
}

// The XOR outline changes exactly the pixels of the same dotted outline
// drawn over, so no corner is toggled twice.
TEST_F(RubberBandTest, OutlineChangesExactlyTheDottedOutlinesPixels)
{
    TGGraph* band = Band(100, 80, TColor::Black);
    TGGraph* copy = Band(100, 80, TColor::Black);
    const golden::Image blank = ImageOf(*band);
    band->SetSelectionRect(5, 7, 120, 90);
    copy->SetPen(PS_DOT, 1, TColor::White);
    copy->LineToPixel(5, 7, false);
    for (TPoint p : {TPoint(120, 7), TPoint(120, 90), TPoint(5, 90), TPoint(5, 7)})
        copy->LineToPixel(p.x, p.y, true);
    const std::vector<POINT> xored = Differences(blank, ImageOf(*band));
    const std::vector<POINT> copied = Differences(blank, ImageOf(*copy));
    ASSERT_GT(xored.size(), 100u);
    ASSERT_EQ(xored.size(), copied.size());
    for (std::size_t i = 0; i < xored.size(); ++i)
        EXPECT_EQ(TPoint(xored[i]), TPoint(copied[i]));
    EXPECT_EQ(band->GetPenPosition(), band->OffsetFromPixel(5, 7));
}

TEST_F(RubberBandTest, SwitchingOffAnEmptySelectionChangesNoPixel)
{
    TGGraph* g = Band();
    FillPattern(*g);
    const golden::Image image = ImageOf(*g);
    g->EnableSelection(false);
    EXPECT_TRUE(Differences(image, ImageOf(*g)).empty());
    EXPECT_EQ(COLORREF(g->GetPenColor()), COLORREF(TColor::White));
    EXPECT_EQ(g->GetPenStyle(), PS_DOT);
    EXPECT_EQ(g->GetROP2(), R2_COPYPEN);
}

}  // namespace
