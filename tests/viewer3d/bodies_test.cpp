// The shared element palette and the body painters on the software renderer.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/element_palette.h"
#include "viewer3d/bodies.h"
#include "viewer3d/fixture.h"

namespace {

using viewer3dtest::BoxLog;

TEST(ElementPalette, BandsAndStandardColoursLiveFromCreateToDelete)
{
    DeleteElementPalette();
    CreateElementPalette();
    TOPalette* first = &ElementPalette();
    EXPECT_EQ(first->GetNumEntries(), 233);
    CreateElementPalette();  // a second call keeps it
    EXPECT_EQ(&ElementPalette(), first);
    DeleteElementPalette();
    CreateElementPalette();  // a second start
    EXPECT_EQ(ElementPalette().GetNumEntries(), 233);
    EXPECT_EQ(ElementPalette().GetBandCount(), 14);
}

TEST(ElementPalette, SelectPaletteRangeByFaceKind)
{
    struct Case {
        int kind, result;
        COLORREF first, last;  // first entry of the first band, last of the last
    };
    const Case cases[] = {{0, 1, RGB(15, 63, 255), RGB(249, 250, 255)},
                          {1, 0, RGB(160, 160, 160), RGB(251, 251, 251)},
                          {2, 0, RGB(31, 31, 0), RGB(255, 255, 101)}};
    TOPalette& palette = ElementPalette();
    for (const Case& c : cases) {
        EXPECT_EQ(SelectPaletteRange(c.kind), c.result) << c.kind;
        EXPECT_EQ(palette.GetColor(0.0), c.first) << c.kind;
        EXPECT_EQ(palette.GetColor(1.0), c.last) << c.kind;
    }
    EXPECT_EQ(SelectPaletteRange(5), 0);  // unchanged: still bands 1-2
    EXPECT_EQ(palette.GetColor(0.0), RGB(31, 31, 0));
}

// Triangles the renderer fills while it lives.
struct TriangleCount {
    TriangleCount()
    {
        TDrv3D::SetTriangleObserverForTests([this](const double (&)[6]) { ++count; });
    }
    ~TriangleCount() { TDrv3D::SetTriangleObserverForTests({}); }
    int count = 0;
};

// A renderer looking straight down the body axis: image x = model y + 100,
// image y = model x + 100.
struct AxisView {
    AxisView() : drv(200, 200)
    {
        drv.palette = &ElementPalette();
        drv.SetViewAngles(0, 0);
        drv.SetViewport(100, 100);
        drv.ResetScene(DANGLE3(), DSHIFT3());
        drv.ResetModelRotator(DANGLE3(), DSHIFT3());
        drv.Clear(RGB(0, 0, 0));
        drv.LockZBuffer();
    }
    ~AxisView() { drv.UnlockZBuffer(); }
    // Glass is drawn half-toned (every other pixel): either of two
    // neighbours.
    bool Lit(int x, int y) const { return Pixel(x, y) || Pixel(x + 1, y); }
    bool Pixel(int x, int y) const
    {
        const TColorTriple p = drv.GetPixelRGB(x, y);
        return p.red || p.green || p.blue;
    }
    TDrv3D drv;
};

TEST(RoundBody, FlatFacesBecomeWeakSpheresWithAStraightEdge)
{
    ASSERT_EQ(BaseElement(0, 0, 20, 0, 0, 0, 0, 0, 0, 20, 0, 0, 0, 0, 2), 1);
    const TRoundBody& b = BodyContext().round;
    EXPECT_EQ(b.face[0].R, 20000);
    EXPECT_EQ(b.face[1].R, 20000);
    EXPECT_NEAR(b.face[0].zOut, 20000 - std::sqrt(20000.0 * 20000 - 100), 1e-9);
    EXPECT_NEAR(b.face[1].zOut - 2, b.face[0].zOut, 1e-9);  // the edge runs straight from rim to rim
}

TEST(RoundBody, BevelsThatWouldCrossAreDropped)
{
    // Rims 1.5 apart: bevels of 1 on both faces would overlap.
    ASSERT_EQ(BaseElement(0, 0, 20, 0, 1, 0, 0, 0, 0, 20, 0, 1, 0, 0, 1.5), 1);
    EXPECT_EQ(BodyContext().round.face[0].c, 0);
    EXPECT_EQ(BodyContext().round.face[1].c, 0);
    ASSERT_EQ(BaseElement(0, 0, 20, 0, 1, 0, 0, 0, 0, 20, 0, 1, 0, 0, 3), 1);
    EXPECT_EQ(BodyContext().round.face[0].c, 1);
}

TEST(RoundBody, AnApertureLargerThanTheSphereIsRefusedAndNothingDrawn)
{
    BoxLog log;
    AxisView view;
    TriangleCount triangles;
    PaintBaseElement(&view.drv, 10, 0, 30, 0, 0, 0, 0, -10, 0, 20, 0, 0, 0, 0, 5, 4);
    EXPECT_EQ(triangles.count, 0);
    ASSERT_EQ(log.boxes.size(), 1u);
    EXPECT_EQ(log.boxes[0], "PaintBaseElement|BaseElement");
}

TEST(RoundBody, FaceKindsOppositeARefractingFaceBecomeMirrorBacks)
{
    const int cases[][4] = {{0, 1, 0, 2}, {1, 1, 1, 1}, {1, 0, 2, 0}, {0, 0, 0, 0}, {2, 1, 2, 1}};
    for (const auto& c : cases) {
        int q1 = c[0], q2 = c[1];
        AdjustFaceKinds(q1, q2);
        EXPECT_EQ(q1, c[2]) << c[0] << c[1];
        EXPECT_EQ(q2, c[3]) << c[0] << c[1];
    }
}

TEST(RoundBody, SectionAnglesCutTheirSectorAway)
{
    for (const double fi2 : {0.0, 90.0}) {
        AxisView view;
        BodyContext().SectionFi1 = 0;
        BodyContext().SectionFi2 = fi2 * 3.14159265358979 / 180;
        PaintBaseElement(&view.drv, 0, 0, 100, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, 5, 6);
        // Model (x, y) = (20, 20) lies in the sector from 0 to 90 degrees.
        EXPECT_EQ(view.Lit(120, 120), fi2 == 0) << fi2;
        EXPECT_TRUE(view.Lit(80, 80)) << fi2;
        EXPECT_TRUE(view.Lit(120, 80)) << fi2;
    }
    BodyContext().SectionFi2 = 0;
}

TEST(RectBody, WithoutAHoleTheFacesAreClosed)
{
    BoxLog log;
    AxisView view;
    TriangleCount triangles;
    PaintBaseRectElement(&view.drv, 0, 40, 30, 0, 0, 0, 0, 0, 2, 2);
    EXPECT_TRUE(log.boxes.empty());
    EXPECT_GT(triangles.count, 0);
    EXPECT_TRUE(view.Lit(109, 104));  // model (4, 9), on the +y triangle
    EXPECT_TRUE(view.Lit(100 + 14, 100 + 19));
    EXPECT_FALSE(view.Lit(100 + 16, 100 + 21));  // outside the 40 x 30 outline
}

TEST(RectBody, AnOutlineLargerThanItsSphereIsRefused)
{
    BoxLog log;
    AxisView view;
    TriangleCount triangles;
    PaintBaseRectElement(&view.drv, 10, 30, 30, 0, 0, 0, 0, 0, 2, 2);
    EXPECT_EQ(triangles.count, 0);
    ASSERT_EQ(log.boxes.size(), 1u);
    EXPECT_EQ(log.boxes[0], "PaintBaseRectElement|BaseRectElement");
}

TEST(Prism, AnEquilateralPrismHasTheHeightOfItsTriangle)
{
    AxisView view;
    view.drv.SetViewAngles(0, 1.5707963267948966);  // looking along x at the cross-section
    PaintPrism(&view.drv, 40, 40, 60, 3.14159265358979 / 3);
    // Apex at z = 40 sin 60 = 34.6 above the base: lit just below, dark above.
    int top = -1;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (view.Lit(x, y) && top < 0)
                top = y;
    int bottom = -1;
    for (int y = 199; y >= 0 && bottom < 0; --y)
        for (int x = 0; x < 200; ++x)
            if (view.Lit(x, y))
                bottom = y;
    EXPECT_NEAR(bottom - top, 40 * std::sin(3.14159265358979 / 3), 2.0);
}

}  // namespace
