// The canvas: the document's drawing and its geometry (view fitting,
// cardinal marks, scroll bars, zoom rectangles), hit tests and selection,
// and the mouse, key and menu editing on the triplet.
#include <cmath>

#include "editor/canvas.h"
#include "editor/document_view.h"
#include "editor/edit_surfaces.h"
#include "editor_fixture.h"
#include "platform/commdlg/colordialog.h"
#include "platform/gdi/gdi.h"
#include "platform/user/cursor.h"
#include "platform/user/input.h"
#include "platform/user/menu.h"
#include "platform/user/statusbar.h"
#include "support/golden.h"
#include "trace/beams.h"

namespace edtest {
namespace {

// The empty extent becomes -10..100 by -25..25, and only the returned window is widened in y to
// the image's shape. The document must keep its own extent, or repeated fits would work from a
// widened one.
TEST(CanvasGeometry, AnEmptyExtentBecomesTheDefaultWindowWidenedToTheImage)
{
    TSystemImage doc;
    doc.Xmin = doc.Xmax = doc.Ymin = doc.Ymax = 0;
    const TWorldWindow w = FitView(doc, 519, 319);
    EXPECT_DOUBLE_EQ(w.xmin, -10);
    EXPECT_DOUBLE_EQ(w.xmax, 100);
    // The window is 110 wide, so at 519 by 319 pixels its height is 110 * 319 / 519 = 67.611, half
    // of which lies on each side of the axis.
    EXPECT_NEAR(w.ymin, -33.8054, 1e-4);
    EXPECT_NEAR(w.ymax, 33.8054, 1e-4);
    EXPECT_EQ(doc.Ymin, -25);  // the extent itself is not widened
    EXPECT_EQ(doc.Ymax, 25);
}

TEST(CanvasGeometry, ScrollBarsFollowTheExtentAndClampAt30000)
{
    // The numbers fit ten steps per world unit: an extent of 200 gives a range of 2000, and the
    // view's centre, 100 from the left end, gives position 1000. Vertically 40 gives 400, and the
    // centre lies 20 from either end, so 200.
    const TScrollLayout wide = ScrollBarLayout(0, 200, -20, 20, 50, 150, -10, 10);
    ASSERT_TRUE(wide.Shown);
    EXPECT_EQ(wide.Horizontal.Range, 2000);
    EXPECT_EQ(wide.Horizontal.Page, 200);
    EXPECT_EQ(wide.Horizontal.Position, 1000);
    EXPECT_EQ(wide.Vertical.Range, 400);
    EXPECT_EQ(wide.Vertical.Position, 200);
    // This view holds the whole extent on both axes, so there is nothing to scroll and no bars are
    // shown.
    EXPECT_FALSE(ScrollBarLayout(0, 200, -20, 20, -10, 210, -30, 30).Shown);
    // Ten steps per unit would give millions here. Range, page and position are each cut to 30000.
    const TScrollLayout huge = ScrollBarLayout(0, 1e6, -1e6, 1e6, 0, 100, -50, 50);
    EXPECT_EQ(huge.Horizontal.Range, 30000);
    EXPECT_EQ(huge.Horizontal.Page, 30000);
    EXPECT_EQ(huge.Vertical.Position, 30000);
}

TEST(CanvasGeometry, AZoomRectangleTakesTheClientsAspectRatio)
{
    // The side too short for the client's shape is lengthened, and the starting corner stays put.
    // 100 wide needs 100 * 319 / 519 = 61.5, cut to 61; 100 tall needs 100 * 519 / 319 = 162.7, so
    // right is 10 + 162 = 172. A drag up and to the left keeps its negative signs. A client width
    // of zero has no ratio, so the rectangle comes back unchanged.
    struct Case {
        TRect in;
        int w, h;
        TRect out;
    } cases[] = {
        {TRect(0, 0, 100, 20), 519, 319, TRect(0, 0, 100, 61)},
        {TRect(0, 0, -100, -20), 519, 319, TRect(0, 0, -100, -61)},
        {TRect(10, 10, 20, 110), 519, 319, TRect(10, 10, 172, 110)},
        {TRect(0, 0, 100, 20), 0, 319, TRect(0, 0, 100, 20)},
    };
    for (const Case& c : cases) {
        const TRect r = ShapeZoomRect(c.in, c.w, c.h);
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.right, c.out.right);
        EXPECT_EQ(r.bottom, c.out.bottom);
    }
}

// The canvas on a sample.
class Canvas : public EditorTest {
protected:
    // Opens a sample and points canvas and doc into its editor. Tests use both without a null
    // check, so this or OpenFixture has to run first.
    TOpticalEditor& Open(const char* sample)
    {
        TOpticalEditor& e = OpenEditor(SamplePath(sample));
        canvas = e.Canvas;
        doc = &e.Document;
        return e;
    }
    // Gives a pixel of the canvas itself, as the mouse handlers and HitTest take it. Selection
    // rectangles count from the plot origin instead, so tests using those subtract GetPlotOrigin.
    POINT Pixel(double x, double y) const
    {
        const TPoint p = canvas->WorldToPixel(x, y);
        return POINT{p.x, p.y};
    }
    // The index is the surface's place in the document, from zero. In the triplet the first lens
    // is surfaces 1 and 2.
    double VertexX(int i) const { return doc->Surfaces.data[i]->General.Vertex.x; }
    std::string Status() const { return editor->StatusBar ? editor->StatusBar->GetText() : ""; }
    // Returns the first mark with this label, or null. The pointer leads into the caller's vector,
    // which must outlive it and stay unchanged.
    const TCardinalMark* Find(const std::vector<TCardinalMark>& marks, const char* label)
    {
        for (const TCardinalMark& m : marks)
            if (m.label == label)
                return &m;
        return nullptr;
    }
    // Does the same as Open for the systems kept with the tests in the source tree, which are made
    // for a single drawing rule each.
    TOpticalEditor& OpenFixture(const char* name)
    {
        TOpticalEditor& e = OpenEditor(std::string(KALMO_SOURCE_DIR) + "/tests/editor/data/" + name);
        canvas = e.Canvas;
        doc = &e.Document;
        return e;
    }
    // Reads the canvas's image DC and not the screen, so windows lying over the canvas can't
    // change the result.
    COLORREF PixelAt(const POINT& p) const { return GetPixel(*canvas->GetDCs().image, p.x, p.y); }
    // Whether a pixel of the colour lies within one pixel of p.
    bool ColourNear(const POINT& p, COLORREF colour) const
    {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (PixelAt(POINT{p.x + dx, p.y + dy}) == colour)
                    return true;
        return false;
    }
    // The pixel where the surface's profile passes height h. Rounding may put the drawn line next
    // to it, which is why outline checks go through ColourNear.
    POINT OnSurface(int i, double h) const
    {
        const DPOINT q = doc->Surfaces.data[i]->PointAt(h);
        return Pixel(q.x, q.y);
    }
    // Draws straight from the document, so a test can change an option or the extent and see it at
    // once, with no command or message between.
    void Redraw() { canvas->Draw(*doc, EditorWhite, EditorWhite, EditorBlue, 1); }
    // Both belong to the open editor and are replaced when a test opens another one.
    TEditGraph* canvas = nullptr;
    TSystemImage* doc = nullptr;
};

TEST_F(Canvas, LensesAreFilledAndOutlinedInTheContrastColour)
{
    Open("singlet.os");
    Redraw();
    // Midway between the two faces and 5 above the axis, so the sample misses both outlines and
    // the grey line along the axis.
    const POINT inside = Pixel((VertexX(1) + VertexX(2)) / 2, 5);
    EXPECT_EQ(PixelAt(inside), EditorBlue);
    EXPECT_TRUE(ColourNear(OnSurface(1, 5), EditorWhite));
    doc->Options.FillComponent = 0;
    Redraw();
    // With filling off the same pixel shows the background, which proves that the blue came from
    // the fill.
    EXPECT_EQ(PixelAt(inside), CanvasBackground);
    doc->Options.FillComponent = 1;
    canvas->SetBackgroundColor(TColor::White);
    Redraw();
    // On a white background the outline turns black even though Redraw still asks for white lines.
    EXPECT_TRUE(ColourNear(OnSurface(1, 5), RGB(0, 0, 0)));
}

// Red is chosen for each surface and not for the whole lens: the lens's front is red while its
// back, being plain, must not be.
TEST_F(Canvas, HologramsAndGratingsAreRedAloneAndInsideALens)
{
    OpenFixture("diffractive.os");
    Redraw();
    EXPECT_TRUE(ColourNear(OnSurface(1, 5), RGB(255, 0, 0)));   // in the lens
    EXPECT_FALSE(ColourNear(OnSurface(2, 5), RGB(255, 0, 0)));  // its plain back
    EXPECT_TRUE(ColourNear(OnSurface(3, 5), RGB(255, 0, 0)));   // alone
}

TEST_F(Canvas, TheVertexLineLeavesOutAFarVertex)
{
    OpenFixture("far-vertex.os");
    // The extent is set by hand so that the far vertex can't stretch the view, and the world
    // positions sampled below fall inside the image.
    doc->Xmin = -10;
    doc->Xmax = 100;
    doc->Ymin = -25;
    doc->Ymax = 25;
    Redraw();
    // Returns the share of grey pixels on the axis row from x0 up to but not including x1. The
    // span must cover at least one pixel, or the division has nothing to divide by.
    auto greyRun = [&](double x0, double x1) {
        int grey = 0, all = 0;
        for (int x = Pixel(x0, 0).x; x < Pixel(x1, 0).x; ++x, ++all)
            grey += PixelAt(POINT{x, Pixel(0, 0).y}) == RGB(192, 192, 192);
        return double(grey) / all;
    };
    EXPECT_EQ(greyRun(1, 19), 1.0);   // the line from the object plane to the lens
    // The grid's dots are grey too, so the share is not zero here; a line running on to the far
    // vertex would bring it to 1.
    EXPECT_LT(greyRun(40, 90), 0.75);  // only the dotted grid beyond the lens
}

// The outline takes 1003 points in both cases, but the region differs: 501 for the surface with
// raster zones and 1002 for type 7. The two counts are separate rules and can't be derived from
// each other.
TEST_F(Canvas, RasterAndType7SurfacesAreDrawnWithTheirLargerCounts)
{
    OpenFixture("raster-zones.os");
    EXPECT_EQ(doc->Surfaces.data[1]->RasterZones.rows, 2);
    EXPECT_EQ(OutlineDrawCount(*doc->Surfaces.data[1]), 1003);
    EXPECT_EQ(OutlineRegionCount(*doc->Surfaces.data[1]), 501);
    // The first editor is closed before the second opens. Until OpenFixture sets them again,
    // canvas and doc must not be used.
    CloseEditor();
    editor = nullptr;
    OpenFixture("type7.os");
    EXPECT_EQ(doc->Surfaces.data[1]->GetType(), 7);
    EXPECT_EQ(OutlineDrawCount(*doc->Surfaces.data[1]), 1003);
    EXPECT_EQ(OutlineRegionCount(*doc->Surfaces.data[1]), 1002);
    Redraw();
    EXPECT_TRUE(ColourNear(OnSurface(1, 5), EditorWhite));
}

TEST_F(Canvas, AFlatMirrorIsADoubleLine)
{
    OpenFixture("flat-mirror.os");
    Redraw();
    const POINT p = OnSurface(1, 5);
    int run = 0;
    // Looks at seven pixels across the mirror, three on each side of the profile. A single line
    // would give one white pixel, a double one gives two.
    for (int x = p.x - 3; x <= p.x + 3; ++x)
        run += PixelAt(POINT{x, p.y}) == EditorWhite;
    EXPECT_EQ(run, 2);
}

TEST_F(Canvas, TheHorizontalBarMovesTheViewOverTheSystem)
{
    TOpticalEditor& e = Open("cooke-triplet.os");
    // Zooming in by a drag makes the system larger than the view, and the bars exist only then.
    e.ToolState.ToolMode = ModeZoom;
    TPoint a(100, 100), b(200, 160);
    canvas->EvLButtonDown(MK_LBUTTON, a);
    canvas->EvMouseMove(MK_LBUTTON, b);
    canvas->EvLButtonUp(0, b);
    ASSERT_TRUE(canvas->ScrollBarsShown());
    const double width = doc->Xmax - doc->Xmin;
    // The handler gets no position of its own, so the bar is moved first and then the handler is
    // called as if the thumb had been dropped there.
    canvas->HScrollBar->SetPosition(0);
    canvas->EvHScrollBar(SB_THUMBPOSITION);
    // The bar gives the view's centre, not its left edge: position 0 puts the centre on the left
    // end of the extent, and half of the view lies outside it. The width must not change.
    EXPECT_NEAR((doc->Xmin + doc->Xmax) / 2, canvas->Extent[0], 1e-9);
    EXPECT_NEAR(doc->Xmax - doc->Xmin, width, 1e-9);
}

TEST_F(Canvas, BeamsThatMissTheStopGiveOneNote)
{
    OpenFixture("missing-beams.os");
    // Taken after opening, so notes from the start-up drawing don't count. The redraw must then
    // add exactly one, however many beams miss the stop.
    const int before = LastNote().count;
    doc->Options.ShowCourseBeam = 1;
    Redraw();
    EXPECT_EQ(LastNote().count, before + 1);
    EXPECT_EQ(LastNote().text, RaysDoNotPassText);
    EXPECT_EQ(LastNote().background, RGB(255, 220, 220));
    EXPECT_EQ(LastNote().mode, 1);
    EXPECT_EQ(std::string(RaysDoNotPassText),
              "            Rays does not pass!\n\n            Recommendation:\n1. Check parameters of optical "
              "surfaces.\n2. Check 'General Info' settings.");
}

// Checks the marks against known distances: those without a prime are measured from the first
// surface, those with one from the last. The labels P and P' carry pupil sizes.
TEST_F(Canvas, TheTripletsCardinalMarksLieAtItsPupilsAndPrincipalPlanes)
{
    Open("cooke-triplet.os");
    const double first = VertexX(1), last = VertexX(7);
    // Kept because finding the pupils works on the document itself; the last check sees that the
    // value is back.
    const double entrance = doc->Info.EntrancePupilDiameter;
    const auto marks = CardinalMarks(*doc, canvas->GetWorldWindow());
    // A half of 0 marks a principal plane, whose length follows the window and is worked out
    // below.
    struct Expected {
        const char* label;
        double x, half;
        COLORREF colour;
    } expected[] = {
        {"P", first + 30.5294, 29.2056 / 2, RGB(0, 255, 255)},
        {"P'", last - 17.8940, 27.5078 / 2, RGB(0, 255, 0)},
        {"H", first + 24.2845, 0, RGB(255, 0, 0)},
        {"H'", last - 23.7759, 0, RGB(255, 0, 0)},
    };
    const TWorldWindow visible = canvas->GetWorldWindow();
    // A principal plane is drawn to 0.7 of half the visible height, but no further than the
    // entrance pupil's half, 29.2056 / 2 = 14.6028. With 30 units visible it would be 0.7 * 15 =
    // 10.5.
    const double principalHalf = std::fmin(0.7 * (visible.ymax - visible.ymin) / 2, 29.2056 / 2);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.label);
        const TCardinalMark* m = Find(marks, e.label);
        ASSERT_NE(m, nullptr);
        EXPECT_NEAR(m->a.x, e.x, 1e-3);
        EXPECT_NEAR(m->b.x, e.x, 1e-3);
        EXPECT_NEAR(std::fabs(m->a.y - m->b.y) / 2, e.half ? e.half : principalHalf, 1e-3);
        EXPECT_EQ(m->colour, e.colour);
    }
    EXPECT_EQ(Find(marks, "P")->dy, 5);
    EXPECT_EQ(Find(marks, "P'")->dy, -5);
    EXPECT_EQ(Find(marks, "P")->align, unsigned(TA_CENTER | TA_TOP));
    EXPECT_EQ(Find(marks, "H'")->align, unsigned(TA_CENTER | TA_BASELINE));
    const TCardinalMark* stop = Find(marks, "Apert");
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->colour, RGB(255, 255, 0));
    // The stop's mark has a length tied to the view, 2.5 percent of its width: 2.5 units in a
    // window 100 wide. It therefore looks the same size at each zoom.
    EXPECT_NEAR(std::hypot(stop->b.x - stop->a.x, stop->b.y - stop->a.y), 0.025 * (visible.xmax - visible.xmin),
                1e-9);
    EXPECT_NEAR(stop->a.x, VertexX(5), 1e-6);
    EXPECT_EQ(doc->Info.EntrancePupilDiameter, entrance);  // the pupils are put back
}

// Turning the system round makes the rear principal plane the front one, so H after the turn must
// lie where H' lay before. The fold puts that point off the axis, at a y of 41.68, so both
// coordinates are compared.
TEST_F(Canvas, APrincipalPlaneBehindAFoldIsFinite)
{
    Open("fold.os");
    const auto before = CardinalMarks(*doc, canvas->GetWorldWindow());
    const TCardinalMark* straight = Find(before, "H'");
    ASSERT_NE(straight, nullptr);
    // The middle of the mark is compared, since the turn may swap its two ends.
    const DPOINT expected{(straight->a.x + straight->b.x) / 2, (straight->a.y + straight->b.y) / 2};
    EXPECT_NEAR(expected.x, 45, 1e-3);
    EXPECT_NEAR(expected.y, 41.6806, 1e-3);
    ASSERT_EQ(doc->TurnSystem(), 1);
    const auto after = CardinalMarks(*doc, canvas->GetWorldWindow());
    const TCardinalMark* turned = Find(after, "H");
    ASSERT_NE(turned, nullptr);
    ASSERT_TRUE(std::isfinite(turned->a.x) && std::isfinite(turned->a.y));
    EXPECT_NEAR((turned->a.x + turned->b.x) / 2, expected.x, 1e-3);
    EXPECT_NEAR((turned->a.y + turned->b.y) / 2, expected.y, 1e-3);
}

TEST_F(Canvas, AClickSelectsTheLensOrItsSurfaceOrNothing)
{
    Open("cooke-triplet.os");
    const POINT lens = Pixel((VertexX(1) + VertexX(2)) / 2, 0);
    // Between the faces the click takes the whole lens: the element is current, the surface is -1
    // and both faces count as selected.
    HitTest(*doc, *canvas, lens);
    EXPECT_EQ(doc->CurrentElement, 1);
    EXPECT_EQ(doc->CurrentSurface, -1);
    EXPECT_EQ(doc->SelectionActive, 1);
    EXPECT_TRUE(IsSurfaceSelected(doc->Surfaces.data[1]) && IsSurfaceSelected(doc->Surfaces.data[2]));
    EXPECT_EQ(plat::ShownCursor(), LoadCursor(nullptr, "SelectLens_Cur"));
    double x = 0, y = 0;
    // The status line gives the world position one pixel right of and below the tested one, so the
    // expected text is built from there.
    canvas->PixelToWorld(lens.x + 1, lens.y + 1, x, y);
    char text[120];
    std::snprintf(text, sizeof text, "Cursor:%8.4g, %8.4g;    Element #1", x, y);
    EXPECT_EQ(Status(), text);

    // The second surface's region: the profile at the vertex and one pixel behind.
    const POINT surface = Pixel(VertexX(2), 0);
    HitTest(*doc, *canvas, surface);
    // CurrentSurface counts within the element, from zero, so the second face is 1. The status
    // line counts in the document from one: index 2 is shown as Surface #3.
    EXPECT_EQ(doc->CurrentSurface, 1);
    EXPECT_FALSE(IsSurfaceSelected(doc->Surfaces.data[1]));
    EXPECT_TRUE(IsSurfaceSelected(doc->Surfaces.data[2]));
    // With a single surface picked the element stays current but is not itself marked as selected.
    EXPECT_EQ(doc->Elements.data[1].Selected, 0);
    EXPECT_NE(Status().find("    Element #1, Surface #3"), std::string::npos) << Status();
    EXPECT_EQ(plat::ShownCursor(), LoadCursor(nullptr, "SelectSurface_Cur"));

    // The same x but 40 above the axis, beyond the lens's edge.
    const POINT nothing = Pixel((VertexX(1) + VertexX(2)) / 2, 40);
    HitTest(*doc, *canvas, nothing);
    EXPECT_EQ(doc->SelectionActive, 0);
    EXPECT_EQ(doc->CurrentElement, -1);
    // A miss clears the selection but keeps the start pixel of the last hit.
    EXPECT_EQ(doc->DragStartX, surface.x);  // the drag start stays
    canvas->PixelToWorld(nothing.x + 1, nothing.y + 1, x, y);
    std::snprintf(text, sizeof text, "Cursor:%8.4g, %8.4g;", x, y);
    EXPECT_EQ(Status(), text);
}

TEST_F(Canvas, ARectangleSelectsOnlyElementsLyingVerticallyInside)
{
    Open("cooke-triplet.os");
    // SelectInRect takes its rectangle relative to the plot origin, so the origin is taken off
    // each corner.
    const TPoint origin = canvas->GetPlotOrigin();
    const POINT top = Pixel(VertexX(1) - 2, 30), middle = Pixel(VertexX(2) + 2, 0), bottom = Pixel(VertexX(2) + 2, -30);
    // This one reaches from 30 above the axis only down to the axis. The lens sticks out below, so
    // nothing is selected.
    SelectInRect(*doc, *canvas, RECT{top.x - origin.x, top.y - origin.y, middle.x - origin.x, middle.y - origin.y});
    EXPECT_EQ(doc->SelectionActive, 0);
    // From 30 above to 30 below holds the first lens whole, while the second lens stays
    // unselected.
    SelectInRect(*doc, *canvas, RECT{top.x - origin.x, top.y - origin.y, bottom.x - origin.x, bottom.y - origin.y});
    EXPECT_EQ(doc->SelectionActive, 1);
    EXPECT_EQ(doc->Elements.data[1].Selected, 1);
    EXPECT_EQ(doc->Elements.data[2].Selected, 0);
}

// The fourth argument chooses the action: 0 only puts a frame around the selection, 3 moves it to
// the given pixel.
TEST_F(Canvas, MoveSelectedFramesWithoutMovingOrMovesByTheWorldDifference)
{
    Open("cooke-triplet.os");
    const POINT lens = Pixel((VertexX(1) + VertexX(2)) / 2, 0);
    // The hit also sets the drag's start pixel, from which MoveSelected measures the 40 pixels.
    HitTest(*doc, *canvas, lens);
    const double before = VertexX(1);
    const POINT to{lens.x + 40, lens.y};
    MoveSelected(*doc, *canvas, 0, to, TColor(SelectionYellow), TColor(SelectionYellow), TColor(SelectionNavy), 1);
    EXPECT_EQ(VertexX(1), before);
    EXPECT_TRUE(canvas->IsSelectionEnabled());
    const TRect frame = canvas->GetSelection();
    // The frame is kept relative to the plot origin, so the lens pixel is shifted before the test.
    EXPECT_TRUE(frame.Contains(TPoint(lens.x, lens.y) - canvas->GetPlotOrigin()));
    MoveSelected(*doc, *canvas, 3, to, TColor(SelectionYellow), TColor(SelectionYellow), TColor(SelectionNavy), 1);
    double x0, y0, x1, y1;
    canvas->PixelToWorld(lens.x, lens.y, x0, y0);
    canvas->PixelToWorld(to.x, to.y, x1, y1);
    // The lens must move by the world distance between the two pixels at the current scale, not by
    // a rounded amount.
    EXPECT_NEAR(VertexX(1) - before, x1 - x0, 1e-9);

    doc->CurrentSurface = 7;  // stale: beyond the element
    MoveSelected(*doc, *canvas, 3, to, TColor(SelectionYellow), TColor(SelectionYellow), TColor(SelectionNavy), 1);
    // An index beyond the element's surfaces must not be followed; the whole selection is dropped
    // instead.
    EXPECT_EQ(doc->SelectionActive, 0);
    EXPECT_EQ(doc->CurrentElement, -1);
    EXPECT_EQ(doc->CurrentSurface, -1);
}

TEST_F(Canvas, DraggingTheHoveredLensMovesItAndSavesOneUndoStep)
{
    TOpticalEditor& e = Open("cooke-triplet.os");
    const POINT lens = Pixel((VertexX(1) + VertexX(2)) / 2, 0);
    const double first = VertexX(1), second = VertexX(2);
    TPoint p(lens.x, lens.y);
    // Moving with no button down does the hit test, and being over a lens is enough to switch to
    // the move mode. The press below relies on that.
    canvas->EvMouseMove(0, p);
    EXPECT_EQ(e.ToolState.ToolMode, ModeMoveSelection);
    TPoint down = p;
    canvas->EvLButtonDown(MK_LBUTTON, down);
    TPoint up = p;
    canvas->EvLButtonUp(0, up);
    EXPECT_EQ(VertexX(1), first);  // released where pressed
    // A press and release on one pixel is no move, so it must not leave an empty step in the undo
    // list.
    EXPECT_EQ(doc->UndoMenuText(), "Can't Undo");
    // Four moves of 10 pixels go through the drag's intermediate steps. The sum must equal one
    // direct move of 40, and the undo list gets one step for the whole drag.
    for (int step = 1; step <= 4; ++step) {
        TPoint move(lens.x + 10 * step, lens.y);
        canvas->EvMouseMove(MK_LBUTTON, move);
    }
    TPoint release(lens.x + 40, lens.y);
    canvas->EvLButtonUp(0, release);
    double x0, y0, x1, y1;
    canvas->PixelToWorld(lens.x, lens.y, x0, y0);
    canvas->PixelToWorld(lens.x + 40, lens.y, x1, y1);
    EXPECT_NEAR(VertexX(1) - first, x1 - x0, 1e-9);
    EXPECT_NEAR(VertexX(2) - second, x1 - x0, 1e-9);
    EXPECT_EQ(doc->Moved, 1);
    EXPECT_EQ(doc->UndoMenuText(), "Undo Move select element (ctrl-Z)");
}

// A click without a drag ends the select tool, while a rectangle that catches nothing removes its
// frame and leaves the tool on for another try.
TEST_F(Canvas, TheSelectToolsClickLeavesItAndAnEmptyRectangleKeepsIt)
{
    TOpticalEditor& e = Open("cooke-triplet.os");
    e.CmSelect();
    ASSERT_EQ(e.ToolState.ToolMode, ModeSelect);
    TPoint click(5, 5), same(5, 5);
    canvas->EvLButtonDown(MK_LBUTTON, click);
    canvas->EvLButtonUp(0, same);
    EXPECT_EQ(e.ToolState.ActiveTool, 0);
    EXPECT_EQ(e.ToolState.ToolMode, ModeHover);

    // The click above left the tool, so it has to be chosen again.
    e.CmSelect();
    const POINT empty = Pixel(VertexX(8) - 5, 35);
    TPoint a(empty.x, empty.y), b(empty.x + 20, empty.y + 10);
    canvas->EvLButtonDown(MK_LBUTTON, a);
    canvas->EvMouseMove(MK_LBUTTON, b);
    canvas->EvLButtonUp(0, b);
    EXPECT_EQ(e.ToolState.ToolMode, ModeSelect);
    EXPECT_FALSE(canvas->IsSelectionEnabled());
    EXPECT_EQ(doc->SelectionActive, 0);
}

TEST_F(Canvas, LeavingTheSelectToolClearsTheSelectionUnlessItIsKept)
{
    TOpticalEditor& e = Open("cooke-triplet.os");
    const POINT lens = Pixel((VertexX(1) + VertexX(2)) / 2, 0);
    // The last argument of SwitchTool names the tool whose selection survives. With CmSelectTool
    // the selection, frame and move mode stay; with 0 they are cleared and the canvas goes back to
    // hovering.
    for (int keep : {int(CmSelectTool), 0}) {
        SCOPED_TRACE(keep);
        // The tool state is set by hand to what it is with a framed selection, so each round
        // starts alike whatever the round before left.
        e.ToolState.ActiveTool = CmSelectTool;
        e.ToolState.ToolMode = ModeMoveSelection;
        HitTest(*doc, *canvas, lens);
        MoveSelected(*doc, *canvas, 0, lens, TColor(SelectionYellow), TColor(SelectionYellow), TColor(SelectionNavy),
                     1);
        TOpticalEditor::SwitchTool(e.ToolState, canvas, 0, keep);
        EXPECT_EQ(e.ToolState.ActiveTool, 0);
        EXPECT_EQ(doc->SelectionActive, keep ? 1 : 0);
        EXPECT_EQ(canvas->IsSelectionEnabled(), keep ? 1 : 0);
        EXPECT_EQ(e.ToolState.ToolMode, keep ? ModeMoveSelection : ModeHover);
    }
}

TEST_F(Canvas, AZoomRectangleSetsTheViewAndAnEmptyOneLeavesTheTool)
{
    TOpticalEditor& e = Open("cooke-triplet.os");
    e.CmSelectZoom();
    TPoint c(100, 100), d(200, 120);
    canvas->EvLButtonDown(MK_LBUTTON, c);
    canvas->EvMouseMove(MK_LBUTTON, d);
    const TRect shaped = canvas->GetSelection();
    const TPoint client = canvas->GetClientExtent();
    // The height follows from the width and is cut to a whole pixel, as in ShapeZoomRect: the
    // dragged 20 pixels are too few for the width of 100.
    EXPECT_EQ(shaped.bottom - shaped.top, int((shaped.right - shaped.left) * double(client.y) / client.x));
    double xmin, ymax, xmax, ymin;
    // The corners are turned into world positions before the button comes up, because the release
    // changes the scale these calls use. Pixel y grows downwards, so the top left gives xmin and
    // ymax.
    const TPoint p1 = canvas->OffsetFromPixel(shaped.left, shaped.top);
    const TPoint p2 = canvas->OffsetFromPixel(shaped.right, shaped.bottom);
    canvas->PixelToWorld(p1.x, p1.y, xmin, ymax);
    canvas->PixelToWorld(p2.x, p2.y, xmax, ymin);
    canvas->EvLButtonUp(0, d);
    EXPECT_DOUBLE_EQ(doc->Xmin, xmin);
    EXPECT_DOUBLE_EQ(doc->Xmax, xmax);
    EXPECT_DOUBLE_EQ(doc->Ymin, ymin);
    EXPECT_DOUBLE_EQ(doc->Ymax, ymax);
    EXPECT_TRUE(canvas->ScrollBarsShown());  // zoomed in on a system wider than the view
    EXPECT_FALSE(canvas->IsSelectionEnabled());
    // The rectangle is 40 tall but has no width, which counts as empty: the view can't be scaled
    // to it, so the tool is left.
    TPoint a(100, 100), b(100, 140);
    canvas->EvLButtonDown(MK_LBUTTON, a);
    canvas->EvLButtonUp(0, b);
    EXPECT_EQ(e.ToolState.ToolMode, ModeHover);  // the zoom tool left
}

TEST_F(Canvas, PanningMovesTheViewByTheDraggedPixels)
{
    TOpticalEditor& e = Open("cooke-triplet.os");
    // A spot with no element under it. Over a lens the same drag would move the lens and not the
    // view.
    const POINT empty = Pixel(VertexX(8) - 5, 35);
    TPoint p(empty.x, empty.y);
    canvas->EvMouseMove(0, p);
    ASSERT_EQ(e.ToolState.ToolMode, ModeHover);
    const double xmin = doc->Xmin, ymax = doc->Ymax;
    // The scale is pixels per world unit, so its inverse is the world width of one pixel. The
    // picture follows the pointer: 10 pixels to the right lower Xmin by ten times that.
    const double perPixel = 1 / canvas->GetScale().x;
    canvas->EvLButtonDown(MK_LBUTTON, p);
    TPoint q(empty.x + 10, empty.y);
    canvas->EvMouseMove(MK_LBUTTON, q);
    EXPECT_NEAR(doc->Xmin, xmin - 10 * perPixel, 1e-9);
    EXPECT_NEAR(doc->Ymax, ymax, 1e-9);
}

TEST_F(Canvas, ThePopupMenuHasItsItemsAndGreysWhatCannotBeDone)
{
    Open("cooke-triplet.os");
    std::vector<std::pair<std::string, UINT>> items;
    // The chooser runs while the menu is open, notes each item's text and state, and returns 0 so
    // that no command is carried out.
    plat::test::SetMenuChooser([&](HMENU menu) -> UINT {
        items.clear();
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            char text[128] = "";
            GetMenuString(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
            items.emplace_back(text, GetMenuState(menu, UINT(i), MF_BYPOSITION));
        }
        return 0;
    });
    canvas->EvRButtonDown(MK_RBUTTON, TPoint(10, 10));
    plat::test::SetMenuChooser(nullptr);
    // Empty strings are the separators. They count as positions, and the index lists below depend
    // on that: 2 is Undo, 12 is Paste, 17 is Duplicate.
    const std::vector<std::string> texts = {"Refresh (ctrl-R)", "", "Can't Undo", "Can't Redo", "", "Select",
                                            "Properties of selected elements", "", "Delete (Delete)",
                                            "Cut (shift-Delete)", "Copy (ctrl-Insert)", "", "Paste (shift-Insert)",
                                            "", "Component library", "", "Background color", "Duplicate"};
    ASSERT_EQ(items.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(items[i].first, texts[i]) << i;
    // With nothing selected, an empty clipboard and no edits yet, seven items are grey: Undo,
    // Redo, Properties, Delete, Cut, Copy and Paste.
    for (std::size_t i : {2u, 3u, 6u, 8u, 9u, 10u, 12u})
        EXPECT_TRUE(items[i].second & MF_GRAYED) << i;
    for (std::size_t i : {0u, 14u, 16u, 17u})
        EXPECT_FALSE(items[i].second & MF_GRAYED) << i;

    // Framed, with the clipboard filled: everything but Undo and Redo.
    const POINT lens = Pixel((VertexX(1) + VertexX(2)) / 2, 0);
    // Hitting the lens is not the whole setup: it is framed as well, and the clipboard is filled
    // so that Paste has something to offer.
    HitTest(*doc, *canvas, lens);
    MoveSelected(*doc, *canvas, 0, lens, TColor(SelectionYellow), TColor(SelectionYellow), TColor(SelectionNavy), 1);
    RenewElementClipboard();
    plat::test::SetMenuChooser([&](HMENU menu) -> UINT {
        items.clear();
        for (int i = 0; i < GetMenuItemCount(menu); ++i)
            items.emplace_back("", GetMenuState(menu, UINT(i), MF_BYPOSITION));
        return 0;
    });
    canvas->EvRButtonDown(MK_RBUTTON, TPoint(10, 10));
    plat::test::SetMenuChooser(nullptr);
    ASSERT_EQ(items.size(), texts.size());
    for (std::size_t i : {6u, 8u, 9u, 10u, 12u})
        EXPECT_FALSE(items[i].second & MF_GRAYED) << i;
}

// A plain key moves the pointer by one pixel, with Ctrl by five. Home goes up and left, Page Down
// goes down and right, and the canvas's edge stops the pointer.
TEST_F(Canvas, TheCursorKeysMoveThePointerWithinTheCanvas)
{
    Open("cooke-triplet.os");
    const TRect r = canvas->GetWindowRect();
    SetCursorPos(r.left + 50, r.top + 50);
    canvas->SetFocus();
    // Posted input goes to the window with the focus, so SetFocus has to come before the first
    // press.
    auto press = [&](UINT key) {
        plat::test::PostInput(WM_KEYDOWN, key);
        plat::test::PostInput(WM_KEYUP, key);
        Drain();
    };
    POINT at;
    press(VK_RIGHT);
    GetCursorPos(&at);
    EXPECT_EQ(at.x, r.left + 51);
    press(VK_HOME);
    GetCursorPos(&at);
    // Home undoes the step to the right and goes up one: from 51, 50 to 50, 49.
    EXPECT_EQ(at.x, r.left + 50);
    EXPECT_EQ(at.y, r.top + 49);
    plat::test::PostInput(WM_KEYDOWN, VK_CONTROL);
    plat::test::PostInput(WM_KEYDOWN, VK_NEXT);
    Drain();
    // Ctrl has not been released yet, but the key state already shows it as up. The canvas must
    // still take the five-pixel step, from 50, 49 to 55, 54.
    EXPECT_EQ(GetKeyState(VK_CONTROL) & 0x8000, 0);
    GetCursorPos(&at);
    EXPECT_EQ(at.x, r.left + 55);
    EXPECT_EQ(at.y, r.top + 54);
    plat::test::PostInput(WM_KEYUP, VK_NEXT);
    plat::test::PostInput(WM_KEYUP, VK_CONTROL);
    Drain();
    SetCursorPos(r.left + 1, r.top + 1);
    // The first Home reaches the corner and the second has nowhere to go, so the pointer stays at
    // 0, 0.
    press(VK_HOME);
    press(VK_HOME);
    GetCursorPos(&at);
    EXPECT_EQ(at.x, r.left);
    EXPECT_EQ(at.y, r.top);
}

// Ctrl released while another window has the focus (Ctrl+A opens the text
// editor before the key comes up) leaves no Ctrl behind on the canvas.
TEST_F(Canvas, CtrlReleasedElsewhereIsNotHeldOnTheCanvas)
{
    Open("cooke-triplet.os");
    const TRect r = canvas->GetWindowRect();
    SetCursorPos(r.left + 50, r.top + 50);
    canvas->SetFocus();
    plat::test::PostInput(WM_KEYDOWN, VK_CONTROL);
    plat::test::PostInput(WM_KEYDOWN, VK_RIGHT);
    plat::test::PostInput(WM_KEYUP, VK_RIGHT);
    Drain();
    POINT at;
    GetCursorPos(&at);
    ASSERT_EQ(at.x, r.left + 55);
    // This window exists only to take the focus, so that the release of Ctrl goes to it and the
    // canvas never sees the message.
    TWindow other(nullptr, "other");
    other.Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
    other.Attr.W = 100;
    other.Attr.H = 80;
    ASSERT_TRUE(other.Create());
    other.SetFocus();
    plat::test::PostInput(WM_KEYUP, VK_CONTROL);
    Drain();
    canvas->SetFocus();
    plat::test::PostInput(WM_KEYDOWN, VK_RIGHT);
    plat::test::PostInput(WM_KEYUP, VK_RIGHT);
    Drain();
    GetCursorPos(&at);
    // A plain step gives 55 + 1 = 56. If Ctrl still counted as held it would be 60.
    EXPECT_EQ(at.x, r.left + 56);
}

TEST_F(Canvas, ShiftAndTheArrowsDragTheHoveredLensFromTheKeyboard)
{
    Open("cooke-triplet.os");
    const POINT lens = Pixel((VertexX(6) + VertexX(7)) / 2, 0);
    const TRect r = canvas->GetWindowRect();
    // The keyboard drag moves the real pointer, so the pointer has to be on the lens as well as
    // the hover set by EvMouseMove below.
    SetCursorPos(r.left + lens.x, r.top + lens.y);
    TPoint p(lens.x, lens.y);
    canvas->EvMouseMove(0, p);
    ASSERT_EQ(doc->CurrentElement, 4);
    canvas->SetFocus();
    const double before = VertexX(6);
    plat::test::PostInput(WM_KEYDOWN, VK_SHIFT);
    Drain();
    // Pressing Shift over a hovered lens starts the drag; the arrows then act as mouse moves and
    // the release of Shift as the button coming up.
    EXPECT_EQ(KeyDragFlag, 1);
    for (int i = 0; i < 5; ++i) {
        plat::test::PostInput(WM_KEYDOWN, VK_RIGHT);
        plat::test::PostInput(WM_KEYUP, VK_RIGHT);
        Drain();
    }
    plat::test::PostInput(WM_KEYUP, VK_SHIFT);
    Drain();
    EXPECT_EQ(KeyDragFlag, 0);
    double x0, y0, x1, y1;
    canvas->PixelToWorld(lens.x, lens.y, x0, y0);
    canvas->PixelToWorld(lens.x + 5, lens.y, x1, y1);
    // Five presses of one pixel each move the lens by the world width of five pixels, and the drag
    // ends as one undo step.
    EXPECT_NEAR(VertexX(6) - before, x1 - x0, 1e-9);
    EXPECT_EQ(doc->UndoMenuText(), "Undo Move select element (ctrl-Z)");
}

TEST_F(Canvas, KeysCallTheEditCommands)
{
    Open("cooke-triplet.os");
    canvas->SetFocus();
    const POINT lens = Pixel((VertexX(1) + VertexX(2)) / 2, 0);
    TPoint p(lens.x, lens.y);
    // Hovering makes the first lens current, which gives the copy its subject.
    canvas->EvMouseMove(0, p);
    // Ctrl+Shift+Insert copies the lens under the pointer and pastes it: the
    // placement shows its help box and waits, until Esc.
    struct Case {
        std::vector<UINT> held;
        UINT key;
        std::vector<std::string> captions;
    } cases[] = {
        {{VK_CONTROL, VK_SHIFT}, VK_INSERT, {"Help"}},
        {{}, 'A', {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        for (UINT k : c.held)
            plat::test::PostInput(WM_KEYDOWN, k);
        Drain();
        // A held Shift starts a keyboard drag first; the key itself then counts.
        boxes.clear();
        plat::test::PostInput(WM_KEYDOWN, c.key);
        plat::test::PostInput(WM_KEYUP, c.key);
        for (UINT k : c.held)
            plat::test::PostInput(WM_KEYUP, k);
        // Escape is queued before Drain is called, because the placement started in there waits
        // for it.
        plat::test::PostInput(WM_KEYDOWN, VK_ESCAPE);
        Drain();
        std::vector<std::string> captions;
        for (const auto& box : boxes)
            captions.push_back(box.caption);
        // The plain letter A opens no box, so its list is empty and shows that the boxes come from
        // the key combination.
        EXPECT_EQ(captions, c.captions);
    }
    ASSERT_NE(ElementClipboard, nullptr);
    EXPECT_EQ(ElementClipboard->SurfaceCount(), 2);
    // The clipboard is a global, so it is freed and set to null here; otherwise a later test would
    // find Paste available.
    delete ElementClipboard;
    ElementClipboard = nullptr;
}

TEST_F(Canvas, TheFocalSummaryOpensAboveTheFrame)
{
    Open("cooke-triplet.os");
    const POINT lens = Pixel((VertexX(1) + VertexX(2)) / 2, 0);
    HitTest(*doc, *canvas, lens);
    // The summary's place is worked out from the frame, so the lens is framed before the command
    // is given.
    MoveSelected(*doc, *canvas, 0, lens, TColor(SelectionYellow), TColor(SelectionYellow), TColor(SelectionNavy), 1);
    const int before = LastNote().count;
    canvas->CmPopupCommand(10176);
    ASSERT_EQ(LastNote().count, before + 1);
    // A search from the end limited to position 0 finds the text only if the note starts with it.
    EXPECT_EQ(LastNote().text.rfind("Focal length: ", 0), 0u) << LastNote().text;
    EXPECT_EQ(LastNote().background, RGB(255, 255, 220));
    EXPECT_EQ(LastNote().mode, 0);
    const TRect band = canvas->GetSelection();
    // The note belongs at the middle of the frame's top edge, two pixels higher. The frame is
    // relative to the plot origin and the note to the screen, hence the two conversions.
    TPoint expected = canvas->OffsetFromPixel((band.left + band.right) / 2, band.top - 2);
    canvas->ClientToScreen(expected);
    EXPECT_EQ(LastNote().at.x, expected.x);
    EXPECT_EQ(LastNote().at.y, expected.y);
}

TEST_F(Canvas, BackgroundColourAndDuplicateFromThePopupMenu)
{
    TOpticalEditor& e = Open("cooke-triplet.os");
    plat::test::SetColorDialogAnswerer([](const plat::ColorDialogRequest&, plat::ColorChoice& choice) {
        choice.color = RGB(255, 255, 255);
        return IDOK;
    });
    // The command goes straight to the canvas, as the popup menu would send it, and the answerer
    // picks white in the colour dialog.
    canvas->SendMessage(WM_COMMAND, CM_GRAPH_BACKGROUND_COLOR, 0);
    plat::test::SetColorDialogAnswerer(nullptr);
    EXPECT_EQ(COLORREF(canvas->GetBackgroundColor()), RGB(255, 255, 255));
    // The black outline shows that the choice also caused a redraw, since the test doesn't call
    // for one.
    EXPECT_TRUE(ColourNear(OnSurface(1, 5), RGB(0, 0, 0)));  // redrawn in black
    canvas->SendMessage(WM_COMMAND, CM_GRAPH_DUPLICATE, 0);
    Drain();
    TGraphWindow* copy = canvas->GetLastDuplicate();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::string(copy->GetCaption()), std::string(e.GetCaption()) + " (duplicate)");
}

TEST_F(Canvas, TabWalksTheElementsAndWraps)
{
    Open("cooke-triplet.os");
    const TRect r = canvas->GetWindowRect();
    canvas->SetFocus();
    doc->CurrentElement = -1;
    const int count = doc->ElementCount();
    std::vector<POINT> visited;
    // One more press than there are elements, so the last one has to come back to element 0.
    // Starting from -1, the first press goes to element 0 and the second to element 1.
    for (int i = 0; i <= count; ++i) {
        canvas->EvKeyDown(VK_TAB, 1, 0);
        POINT at;
        GetCursorPos(&at);
        // The pointer is read in screen pixels; taking off the window's corner gives canvas
        // pixels.
        visited.push_back(POINT{at.x - r.left, at.y - r.top});
        TPoint p(visited.back().x, visited.back().y);
        // The hit test makes the element under the pointer current, and the next Tab goes on from
        // there.
        HitTest(*doc, *canvas, POINT{p.x, p.y});
    }
    const POINT lens = Pixel((VertexX(1) + VertexX(2)) / 2, 0);
    EXPECT_NEAR(visited[1].x, lens.x, 2);
    EXPECT_NEAR(visited[1].y, lens.y, 2);
    EXPECT_EQ(doc->CurrentElement, 0);  // wrapped round
}

// The frame's client area as the layer composes the screen (the caption,
// which names a temporary folder, and the menu bar are left out).
golden::Image FrameOnScreen(TOpticalEditor& e)
{
    // Both corners are turned into screen positions, since the client rectangle counts from the
    // window's own corner.
    TRect r = e.GetClientRect();
    TPoint topLeft(r.left, r.top), bottomRight(r.right, r.bottom);
    e.ClientToScreen(topLeft);
    e.ClientToScreen(bottomRight);
    r = TRect(topLeft, bottomRight);
    return golden::FromScreen(r);
}

// Finds the item by its command number, not its position. The buffer starts empty, so a missing
// item gives an empty string.
std::string MenuText(HMENU menu, UINT id)
{
    char text[128] = "";
    GetMenuString(menu, id, text, sizeof text, MF_BYCOMMAND);
    return text;
}

TEST_F(Canvas, AScriptedDragOfTheTripletsFirstLensIsSavedWithTheSystem)
{
    // The test saves at the end, so it works on a copy in the scratch folder and leaves the shared
    // sample untouched. Opening by path means canvas and doc are set by hand.
    const std::string path = scratch.File("cooke-triplet.os");
    fs::copy_file(SamplePath("cooke-triplet.os"), path);
    TOpticalEditor& e = OpenEditor(path);
    canvas = e.Canvas;
    doc = &e.Document;
    // The drawing alone: the palettes, which have their own picture, hidden.
    e.CmToolsPalette(0);
    e.CmZoomPalette(0);
    // The start-up drawing once more, its text lines noted.
    golden::TextBoxes text(*canvas->GetDCs().image);
    e.CmRefresh();
    EXPECT_GOLDEN(golden::FromDC(*canvas->GetDCs().image), "triplet-canvas", text);
    EXPECT_GOLDEN(FrameOnScreen(e), "triplet-main", text);
    EXPECT_EQ(e.GetCaption(), "Kalmo - " + path +
                                  FormatScaleLabel(canvas->PixelsPerInch(), canvas->ImageWidth(), doc->Xmin, doc->Xmax));

    // Copies of the vertices, because the drag changes the ones in the document.
    std::vector<DPOINT3> before;
    for (int i = 0; i < doc->SurfaceCount(); ++i)
        before.push_back(doc->Surfaces.data[i]->General.Vertex);
    const POINT lens = Pixel((VertexX(1) + VertexX(2)) / 2, 0);
    TPoint p(lens.x, lens.y);
    canvas->EvMouseMove(0, p);
    EXPECT_NE(Status().find("Element #1"), std::string::npos);
    EXPECT_EQ(plat::ShownCursor(), LoadCursor(nullptr, "SelectLens_Cur"));
    canvas->EvLButtonDown(MK_LBUTTON, p);
    // The same drag as in the unit test above, but here its result is followed through the menu,
    // the screen and the saved file.
    for (int step = 1; step <= 4; ++step) {
        TPoint move(lens.x + 10 * step, lens.y);
        canvas->EvMouseMove(MK_LBUTTON, move);
    }
    TPoint release(lens.x + 40, lens.y);
    canvas->EvLButtonUp(0, release);
    double x0, y0, x1, y1;
    canvas->PixelToWorld(lens.x, lens.y, x0, y0);
    canvas->PixelToWorld(lens.x + 40, lens.y, x1, y1);
    const double shift = x1 - x0;
    EXPECT_EQ(MenuText(GetMenu(e.GetHandle()), 10035), "Undo Move select element (ctrl-Z)");
    EXPECT_GOLDEN(FrameOnScreen(e), "triplet-moved", text);

    e.CmSaveSystem();
    // A fresh system reads the file back, so the comparison sees what was written and not what the
    // editor holds in memory.
    TSystemImage saved;
    ASSERT_EQ(saved.ReadFile(path.c_str(), 1), 1);
    ASSERT_EQ(saved.SurfaceCount(), int(before.size()));
    for (int i = 0; i < saved.SurfaceCount(); ++i) {
        SCOPED_TRACE(i);
        const DPOINT3 v = saved.Surfaces.data[i]->General.Vertex;
        // Only surfaces 1 and 2, the dragged lens, may have moved, and only in x. With a shift of
        // 4, say, they are expected at their old x plus 4 and the others where they were.
        EXPECT_NEAR(v.x, before[i].x + (i == 1 || i == 2 ? shift : 0), 1e-4);
        EXPECT_NEAR(v.y, before[i].y, 1e-9);
    }
}

TEST_F(Canvas, TheTripletWithRealBeamsAndCardinalPlanesMatchesItsGolden)
{
    Open("cooke-triplet.os");
    golden::TextBoxes text(*canvas->GetDCs().image);
    // The triplet's beams pass the stop, so drawing them must not raise the note; the last check
    // compares this count.
    const int notes = LastNote().count;
    doc->Options.ShowCourseBeam = 1;
    doc->Options.ShowCardinalPlanes = 1;
    canvas->Draw(*doc, EditorWhite, EditorWhite, EditorBlue, 1);
    EXPECT_GOLDEN(golden::FromDC(*canvas->GetDCs().image), "triplet-beams-cardinal", text);
    // The three beams in the first three beam colours, in order of the fields.
    const golden::Image image = golden::FromDC(*canvas->GetDCs().image);
    // Counts pixels of exactly this colour from column fromX to the right edge.
    auto count = [&](std::uint32_t colour, int fromX) {
        int n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = fromX; x < image.width; ++x)
                n += image.At(x, y) == colour;
        return n;
    };
    const int behind = Pixel(VertexX(7) + 5, 0).x;  // only rays lie there
    // More than 100 pixels shows that a beam is really drawn there without fixing the exact
    // number, which the golden picture already covers.
    EXPECT_GT(count(0xFFFF00, behind), 100);
    EXPECT_GT(count(0x00FF00, behind), 100);
    EXPECT_GT(count(0xFF0000, behind), 100);
    EXPECT_EQ(count(0x00FFFF, behind), 0);  // no fourth beam
    EXPECT_EQ(LastNote().count, notes);
}

}  // namespace
}  // namespace edtest
