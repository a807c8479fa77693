// Scene records, their boxes, and the order in which the scene is painted.
#include <gtest/gtest.h>

#include <cmath>

#include "viewer3d/fixture.h"
#include "viewer3d/scene.h"

namespace {

using viewer3dtest::RecordingView;
using viewer3dtest::Starting;

// A is the full aperture, so the root uses (A / 2) squared, and the sag takes the sign of R. For R
// = -50 and A = 20 it is -50 + sqrt(2400), about -1.010; for R = 40 and A = 24 it is 40 -
// sqrt(1456), about 1.842.
double SphereSagAt(double R, double A) { return R - std::copysign(std::sqrt(R * R - A * A / 4), R); }

TEST(SceneRecords, RoundBoxesFollowTheFaces)
{
    TViewerScene scene;
    // Plane faces as 10000 / -10000: z from 0 to exactly T.
    scene.AddRoundElement(10000, 20, 0, 0, 0, 0, -10000, 20, 0, 0, 0, 0, 3, 0, 0);
    // Face 2 convex towards +z adds its sag.
    scene.AddRoundElement(10000, 20, 0, 0, 0, 0, 10000, 20, 0, 0, 0, 0, 3, 0, 0);
    // Biconcave.
    scene.AddRoundElement(-50, 20, 0, 0, 0, 0, 40, 24, 0, 0, 0, 0, 3, 0, 0);
    // A record holds 7 floats of header and placement, then the box as least x, y, z (7 to 9) and
    // greatest x, y, z (10 to 12), then the body's own values from 13 on. A round body has 15 of
    // those, which makes 28.
    const std::vector<float>& plane = scene.ElementRecord(0);
    ASSERT_EQ(plane.size(), 28u);
    EXPECT_EQ(plane[9], 0.0f);
    EXPECT_EQ(plane[12], 3.0f);
    // The sag here is about 0.005, far above the tolerance, so taking +10000 on face 2 for a plane
    // would fail.
    EXPECT_NEAR(scene.ElementRecord(1)[12], 3 + SphereSagAt(10000, 20), 1e-6);
    const std::vector<float>& biconcave = scene.ElementRecord(2);
    EXPECT_NEAR(biconcave[9], SphereSagAt(-50, 20), 1e-5);
    EXPECT_LT(biconcave[9], 0);
    EXPECT_NEAR(biconcave[12], 3 + SphereSagAt(40, 24), 1e-5);
    EXPECT_NEAR(biconcave[7], -12, 0);  // half the larger diameter
    EXPECT_NEAR(biconcave[11], 12, 0);
}

// The third argument is the full aperture. The paraboloid with A = 20 therefore has y = 10, and
// 100 / (2 * 50) gives a sag of 1.
TEST(SceneRecords, TheFocalSagOfSpheresAndConics)
{
    bool fits = true;
    EXPECT_NEAR(FocalSag(20, 0, 30, fits), SphereSagAt(20, 30), 1e-12);
    EXPECT_NEAR(FocalSag(20, 0, 40, fits), 20, 1e-12);  // A = 2|R|: the hemisphere
    EXPECT_NEAR(FocalSag(-20, 0, 40, fits), -20, 1e-12);
    EXPECT_TRUE(fits);
    // A paraboloid: x = y^2 / 2R.
    EXPECT_NEAR(FocalSag(50, 1, 20, fits), 100.0 / 100, 1e-9);
    EXPECT_TRUE(fits);
}

TEST(SceneRecords, AddRoundElementTakesItsOwnArgumentOrder)
{
    TViewerScene scene;
    scene.SetPlacement(DANGLE3(0.1, 0.2, 0.3), DSHIFT3(4, 5, 6));
    // The last two arguments, 0.5 and 0.25, do not stay last: each is stored right after the
    // radius of its face, as the wanted body below shows. The other values keep their order.
    // Nearly all values differ, so a swapped pair would show.
    EXPECT_EQ(scene.AddRoundElement(31, 32, 33, 34, 35, 1, -41, 42, 43, 44, 45, 2, 7, 0.5, 0.25), 0);
    const std::vector<float>& r = scene.ElementRecord(0);
    const float want[] = {10000, 0.1f, 0.2f, 0.3f, 4, 5, 6};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(r[i], want[i]) << i;
    const float body[] = {31, 0.5f, 32, 33, 34, 35, 1, -41, 0.25f, 42, 43, 44, 45, 2, 7};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(r[13 + i], body[i]) << 13 + i;
}

TEST(SceneRecords, RectanglesPrismsAndRays)
{
    TViewerScene scene;
    scene.AddRectElement(10000, 3, 4, 0, 0, 0, 0, 0, -10000, 3, 4, 0, 0, 0, 0, 0, 2);
    const std::vector<float>& rect = scene.ElementRecord(0);
    ASSERT_EQ(rect.size(), 30u);
    // The box reaches half the diagonal both ways, so that it holds the outline at any turn about
    // z: 3 by 4 has a diagonal of 5, hence 2.5.
    EXPECT_FLOAT_EQ(rect[7], -2.5f);
    EXPECT_FLOAT_EQ(rect[11], 2.5f);
    const double a = 10;
    // Two sides of 10 at a right angle have a base of 14.142. The height onto it is 7.071 and
    // meets it in the middle, so h, p and q all equal side; the width of 8 gives the -4.
    scene.AddPrism(a, a, 8, 1.5707963267948966, 0, 0, 0);
    const std::vector<float>& prism = scene.ElementRecord(1);
    ASSERT_EQ(prism.size(), 20u);
    const float side = float(a / std::sqrt(2.0));
    EXPECT_FLOAT_EQ(prism[12], side);   // h
    EXPECT_FLOAT_EQ(prism[8], -side);   // -p
    EXPECT_FLOAT_EQ(prism[11], side);   // q
    EXPECT_FLOAT_EQ(prism[7], -4);
    // Rays are numbered apart from bodies: this is ray 0 although two bodies are stored. A record
    // is the point count, the colour and then the coordinates, so a ray without points is still a
    // record of two floats.
    EXPECT_EQ(scene.AddRays({}, 7), 0);
    EXPECT_EQ(scene.RayRecord(0), (std::vector<float>{0, 7}));
    scene.AddRays({{1, 2, 3}, {4, 5, 6}}, 12);
    EXPECT_EQ(scene.RayRecord(1), (std::vector<float>{2, 12, 1, 2, 3, 4, 5, 6}));
}

TEST(SceneRecords, AnApertureBeyondTheSphereGivesAFiniteBoxLeftOutOfTheFit)
{
    TViewerScene scene;
    // Half of the aperture, 15, exceeds the radius of 10, so the sphere's root would be of 100 -
    // 225 and give NaN, which would spread through the box.
    scene.AddRoundElement(10, 30, 0, 0, 0, 0, -10000, 30, 0, 0, 0, 0, 2, 0, 0);
    scene.AddRoundElement(-10, 30, 0, 0, 0, 0, 10, 30, 0, 0, 0, 0, 2, 0, 0);
    scene.SetPlacement(DANGLE3(), DSHIFT3(100, 0, 0));
    scene.AddRoundElement(10000, 10, 0, 0, 0, 0, -10000, 10, 0, 0, 0, 0, 2, 0, 0);
    for (int i = 0; i < 2; ++i) {
        for (float v : scene.ElementRecord(i))
            EXPECT_TRUE(std::isfinite(v)) << i;
        EXPECT_FALSE(scene.Fitted(i)) << i;
    }
    EXPECT_TRUE(scene.Fitted(2));
    // Only the third body is centred.
    const DSHIFT3 shift = scene.CentringShift(TRotator(), 1, 0);
    // The third body stands at x = 100 and reaches from z = 0 to 2, so its centre is (100, 0, 1)
    // and the shift is the negative of that. The two bodies at x = 0 would pull the centre away if
    // they counted.
    EXPECT_NEAR(shift.x, -100, 1e-9);
    EXPECT_NEAR(shift.z, -1, 1e-9);
}

TEST(SceneRecords, SectionEntriesSurviveFewerRecords)
{
    TViewerScene scene;
    RecordingView view;
    for (int i = 0; i < 3; ++i)
        scene.AddRoundElement(10000, 10, 0, 0, 0, 0, -10000, 10, 0, 0, 0, 0, 2, 0, 0);
    // Painting is what fills the section table, so it has to come before Sections is read.
    scene.PaintElements(view, 10, 0, {});
    ASSERT_EQ(scene.Sections().size(), 3u);
    EXPECT_STREQ(scene.Sections()[2].Name, "Object  2");
    scene.Sections()[0].Fi2 = 90;
    // Clearing the bodies leaves the table alone. The next body 0 takes over entry 0 with its 90
    // degrees, which reaches the view as 1.570796 radians, while the two entries beyond it cause
    // no call.
    scene.ClearObjects();
    scene.AddRoundElement(10000, 10, 0, 0, 0, 0, -10000, 10, 0, 0, 0, 0, 2, 0, 0);
    view.calls.clear();
    scene.PaintElements(view, 10, 0, {});
    EXPECT_EQ(scene.Sections().size(), 3u);
    EXPECT_EQ(Starting(view.calls, "Section"), (std::vector<std::string>{"Section 0.000000 1.570796"}));
}

// A scene of one body of each kind, an unknown kind and a ray.
void FillMixed(TViewerScene& scene)
{
    scene.AddRoundElement(50, 10, 0, 0, 0, 0, -50, 10, 0, 0, 0, 0, 2, 0, 0);
    // A placement holds for all bodies added after it until it is set again, so the rectangle and
    // the prism share this one and the round body keeps zero.
    scene.SetPlacement(DANGLE3(0, 0, 1), DSHIFT3(10, 0, 0));
    // Face 2's outline of 6 by 8 differs from face 1's, so the painting test can tell which of
    // them reached the view.
    scene.AddRectElement(10000, 3, 4, 1, 1, 0.5, 0, 1, -10000, 6, 8, 0, 0, 0.5, 0, 2, 2);
    scene.AddPrism(5, 5, 5, 1, 0, 0, 0);
    scene.AddRays({{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}, 12);
}

TEST(ScenePainting, BodiesInOrderThenTheOverlay)
{
    TViewerScene scene;
    FillMixed(scene);
    RecordingView view;
    // The 7 comes back as the last number of Round and Rect; Prism is called without it. The whole
    // call list is compared, so it also shows that the ray is not painted here and that model and
    // section are set anew for each body, even at an equal placement.
    scene.PaintElements(view, 7, 1, {});
    const std::vector<std::string> want = {
        "Begin",
        "Model 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000",
        "Section 0.000000 0.000000",
        "Round 50.000000 0.000000 10.000000 0.000000 0.000000 0.000000 0.000000 -50.000000 0.000000 10.000000 "
        "0.000000 0.000000 0.000000 0.000000 2.000000 7.000000",
        "Show",
        "Model 0.000000 0.000000 1.000000 10.000000 0.000000 0.000000",
        "Section 0.000000 0.000000",
        // Face 1's outline, kinds and the thickness; face 2's outline is not read.
        "Rect 10000.000000 3.000000 4.000000 1.000000 1.000000 1.000000 -10000.000000 2.000000 2.000000 7.000000",
        "Show",
        "Model 0.000000 0.000000 1.000000 10.000000 0.000000 0.000000",
        "Section 0.000000 0.000000",
        "Prism 5.000000 5.000000 5.000000 1.000000",
        "Show",
        "End 0",
        "Invalidate",
        "Overlay"};
    EXPECT_EQ(view.calls, want);
}

TEST(ScenePainting, RaysAsPolylinesInTheirColour)
{
    TViewerScene scene;
    FillMixed(scene);
    RecordingView view;
    // The first point becomes MoveTo and the later ones LineTo. There is no Model call: the points
    // arrive as stored, not moved by the placement that was in force when the ray was added.
    scene.PaintRays(view, 0, {});
    const std::vector<std::string> want = {"Begin", "Colour 12", "MoveTo 0.000000 0.000000 0.000000",
                                           "LineTo 1.000000 0.000000 0.000000",
                                           "LineTo 2.000000 1.000000 0.000000", "End 0", "Invalidate", "Overlay"};
    EXPECT_EQ(view.calls, want);
}

TEST(ScenePainting, StereoPaintsRoundBodiesAndRaysAsPairs)
{
    TViewerScene scene;
    FillMixed(scene);
    RecordingView view;
    const TStereoPainting stereo{1, 0.25};
    scene.PaintElements(view, 7, 0, stereo);
    EXPECT_EQ(Starting(view.calls, "Round").size(), 2u);
    EXPECT_EQ(Starting(view.calls, "Rect").size(), 1u);
    EXPECT_EQ(Starting(view.calls, "Prism").size(), 1u);
    const std::vector<std::string> pair = {"Interlace 1", "View 0.250000", "Interlace 2", "View -0.250000",
                                           "Interlace 0"};
    std::vector<std::string> seen;
    for (const std::string& c : view.calls)
        if (c.rfind("Interlace", 0) == 0 || c.rfind("View", 0) == 0)
            seen.push_back(c);
    // The pair appears once for three bodies, so only the round one is painted for each eye; the
    // rectangle and the prism are painted outside it.
    EXPECT_EQ(seen, pair);
    view.calls.clear();
    scene.PaintRays(view, 0, stereo);
    EXPECT_EQ(Starting(view.calls, "Colour").size(), 2u);
    // One ray is drawn twice, hence two colours, between the interlace calls 1, 2 and 0.
    EXPECT_EQ(Starting(view.calls, "Interlace").size(), 3u);
}

}  // namespace
