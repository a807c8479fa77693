// The insert-element pages' window-free half: beam rays, the aperture fit,
// the tilted surface, the paste page's scaling and the preview's rays.
#include <gtest/gtest.h>

#include <cmath>

#include "dialogs/element_geometry.h"
#include "platform/user/window.h"
#include "editor/insert_element.h"
#include "model/element.h"
#include "model/system.h"

namespace {

using namespace elementgeo;

// Checks the geometry behind inserted elements against numbers worked out by hand. The fit tests
// take one beam record, build a small TOpticalSystem from a list of surfaces, let a function
// reshape it, and read half apertures and vertex positions back through HalfY and Vertex. Build
// prepares the system once, so the mirror test, which changes the shape afterwards, prepares it
// again before tracing. The other tests cover the tilted plane, the scaling of a pasted component
// and the polyline of a preview ray.
constexpr double Degree = 0.01745329251994;

// Chief ray on the axis, upper ray +3 mm, lower ray -2 mm, beam 10 mm.
TInsertedElementInfo Record()
{
    // The outer rays are uneven about the chief ray. On an upright plane they span 3 + 2 = 5 mm
    // centred at (3 - 2) / 2 = 0.5 mm, so a symmetric fit and a centred fit give different
    // numbers.
    TInsertedElementInfo info;
    info.PrecedingSurface = 0;
    info.Position = {50, 0, 0};
    info.ChiefRay = {{0, 0, 0}, {1, 0, 0}};
    info.UpperRay = {{0, 3, 0}, {1, 0, 0}};
    info.LowerRay = {{0, -2, 0}, {1, 0, 0}};
    info.ChiefRayPath = {{50, 0, 0}, {1, 0, 0}};
    info.Aperture = 10;
    return info;
}

// Surfaces (x, R, glass, aperture diameter) in air, indices set.
void Build(TOpticalSystem& system, std::initializer_list<TEditSurface*> surfaces)
{
    // The order of the list gives the surface indices that HalfY and Vertex take.
    for (TEditSurface* s : surfaces)
        system.AddSurface(s);
    system.Prepare(0, 0, 0);
}

// Half the aperture, so a surface built with diameter 20 reads 10.
double HalfY(const TOpticalSystem& s, int i) { return s.Surfaces.data[i]->General.HalfDextY; }
DPOINT3 Vertex(const TOpticalSystem& s, int i) { return s.GetSurfacePosition(i, i, 1); }

TEST(ElementGeometry, BeamRaysFollowTheAlignFlag)
{
    TInsertedElementInfo info = Record();
    // With the chief ray at height 1 the flag shows: aligned heights are taken from the chief ray,
    // 3 - 1 = 2 and -2 - 1 = -3, and the chief ray itself comes to 0. Without the flag the upper
    // ray keeps its 3.
    info.ChiefRay.Point = {0, 1, 0};
    EXPECT_DOUBLE_EQ(BeamRay(info, 1, true).Point.y, 2);
    EXPECT_DOUBLE_EQ(BeamRay(info, 1, false).Point.y, 3);
    EXPECT_DOUBLE_EQ(BeamRay(info, 2, true).Point.y, -3);
    EXPECT_DOUBLE_EQ(BeamRay(info, 0, true).Point.y, 0);
}

TEST(ElementGeometry, FitWithSymmetryKeepsALensOnItsAxis)
{
    TOpticalSystem lens;
    // The first two arguments are the vertex x and y and the third is the radius: a biconvex lens
    // 5 mm thick with index 1.5 between its faces.
    Build(lens, {new TEditSurface(0, 0, 100, 0, "1.5", 20), new TEditSurface(5, 0, -100, 0, "1.", 20)});
    double beam = 0;
    ASSERT_EQ(FitApertures(lens, Record(), LensKind, true, true, beam), 1);
    // The lower ray mirrors the upper one: 3 mm on both sides.
    EXPECT_NEAR(beam, 6, 1e-9);
    // The fit widens the beam by a factor of 1.001, so the half aperture is 3.003 mm.
    EXPECT_NEAR(HalfY(lens, 0), 6 * 1.001 * 0.5, 1e-9);
    EXPECT_NEAR(Vertex(lens, 0).y, 0, 1e-12);
    EXPECT_NEAR(Vertex(lens, 1).x, 5, 1e-12);
}

TEST(ElementGeometry, FitCentresOtherKindsOnTheFootprint)
{
    for (int kind : {SingleSurfaceKind, MirrorKind, PrismKind}) {
        // A new plane for each kind, because a fit moves the vertex and resizes the aperture.
        TOpticalSystem plane;
        Build(plane, {new TEditSurface(0, 0, 0, 0, "1.", 20)});
        double beam = 0;
        ASSERT_EQ(FitApertures(plane, Record(), kind, false, true, beam), 1) << kind;
        EXPECT_NEAR(beam, 5, 1e-9);
        EXPECT_NEAR(Vertex(plane, 0).y, 0.5, 1e-9) << kind;
        EXPECT_NEAR(HalfY(plane, 0), 5 * 1.001 * 0.5, 1e-9);
    }
}

TEST(ElementGeometry, AFailingRayChangesNothing)
{
    TOpticalSystem lens;
    Build(lens, {new TEditSurface(0, 0, 10, 0, "1.5", 20), new TEditSurface(2, 0, -10, 0, "1.", 20)});
    TInsertedElementInfo info = Record();
    info.UpperRay.Point.y = 30;  // beyond the sphere
    // The start value shows whether a failed fit writes its output: the result is 0, beam stays 7
    // and the half aperture stays at half of 20.
    double beam = 7;
    EXPECT_EQ(FitApertures(lens, info, LensKind, false, true, beam), 0);
    EXPECT_EQ(beam, 7);
    EXPECT_DOUBLE_EQ(HalfY(lens, 0), 10);
}

TEST(ElementGeometry, MirrorAt45Degrees)
{
    TOpticalSystem mirror;
    auto* s = new TEditSurface(0, 0, 0, 0, "", 20);
    s->General.Reflect = 1;
    Build(mirror, {s});
    ShapeTiltedSurface(mirror, true, 0, 45 * Degree, 5);
    const TGeneralParameters& g = mirror.Surfaces.data[0]->General;
    EXPECT_NEAR(g.Tilt.z, 45 * Degree, 1e-15);
    EXPECT_EQ(g.Tilt.x, 0);
    EXPECT_EQ(g.IndexBehind, -1.0);
    EXPECT_EQ(g.HalfDextX, 5);
    // The tilt stretches the footprint in y only: 5 / cos 45 is about 7.071 mm, while x keeps 5.
    EXPECT_NEAR(g.HalfDextY, 5 / std::cos(45 * Degree), 1e-12);
    // The tilt was written after Build had prepared the system, so it is prepared again before the
    // fit traces rays.
    mirror.Prepare(0, 0, 0);
    double beam = 0;
    ASSERT_EQ(FitApertures(mirror, Record(), MirrorKind, true, true, beam), 1);
    // Rays at +-3 mm on a plane at 45 degrees: a footprint of 6 / cos 45.
    EXPECT_NEAR(HalfY(mirror, 0), 1.001 * 3 / std::cos(45 * Degree), 1e-9);
    EXPECT_EQ(mirror.Surfaces.data[0]->General.HalfDextX, 5);

    // At 90 degrees the cosine is tiny but not below the threshold.
    ShapeTiltedSurface(mirror, true, 0, 90 * Degree, 5);
    // Degree has fourteen decimals, so 90 * Degree falls about 3e-13 short of a right angle. The
    // cosine is that small, and 5 divided by it is about 1.7e13.
    EXPECT_GT(HalfY(mirror, 0), 1e12);
}

TEST(ElementGeometry, PlaneSingleSurface)
{
    TOpticalSystem single;
    Build(single, {new TEditSurface(0, 0, 0, 0, "1.5", 20)});
    ShapeTiltedSurface(single, false, 0, 10 * Degree, 5);
    const TGeneralParameters& g = single.Surfaces.data[0]->General;
    EXPECT_EQ(g.Type, 0);
    // The surface was built with glass 1.5; shaped as a non-mirror it loses the glass and has
    // index 1 on both sides.
    EXPECT_EQ(g.Glass, "");
    EXPECT_EQ(g.IndexBehind, 1.0);
    EXPECT_EQ(g.IndexInFront, 1.0);
    // Radius 0 means a plane, type 0; a radius of 40 turns the same surface into type 1.
    ShapeTiltedSurface(single, false, 40, 10 * Degree, 5);
    EXPECT_EQ(single.Surfaces.data[0]->General.Type, 1);
}

TEST(ElementGeometry, PasteScalesRadiiAperturesAndVertices)
{
    TOpticalSystem component, element;
    for (TOpticalSystem* s : {&component, &element}) {
        auto* first = new TEditSurface(10, 1, 50, 0, "1.5", 20);
        first->General.Ex = -0.5;
        first->General.HalfDintY = 2;
        first->SetAngles(0, 0, 0.1);
        Build(*s, {first, new TEditSurface(14, 1, -50, 0, "1.", 16)});
    }
    EXPECT_DOUBLE_EQ(FirstOuterDiameter(component), 20);
    // The scale is the wanted diameter over the component's own, 10 / 20.
    EXPECT_DOUBLE_EQ(PasteScale(10, 20), 0.5);
    EXPECT_DOUBLE_EQ(PasteScale(10, 0), 1.0);  // no aperture: its own size
    ScaleComponent(element, component, 2);
    const TGeneralParameters &a = element.Surfaces.data[0]->General, &b = element.Surfaces.data[1]->General;
    EXPECT_DOUBLE_EQ(a.R, 100);
    EXPECT_DOUBLE_EQ(b.R, -100);
    EXPECT_DOUBLE_EQ(a.HalfDextY, 20);
    EXPECT_DOUBLE_EQ(b.HalfDextY, 16);
    EXPECT_NEAR(Vertex(element, 0).x, 20, 1e-12);
    EXPECT_NEAR(Vertex(element, 0).y, 2, 1e-12);
    // Positions scale from the origin: 14 becomes 28, and the gap between the vertices grows from
    // 4 to 8.
    EXPECT_NEAR(Vertex(element, 1).x, 28, 1e-12);
    // The scale leaves Ex, HalfDintY and the tilt angle as they were.
    EXPECT_DOUBLE_EQ(a.Ex, -0.5);
    EXPECT_DOUBLE_EQ(a.HalfDintY, 2);
    EXPECT_DOUBLE_EQ(a.Tilt.z, 0.1);
}

TEST(ElementGeometry, PreviewRaysEndAtTheirLastHit)
{
    TOpticalSystem element;
    Build(element, {new TEditSurface(0, 0, 0, 0, "1.5", 20), new TEditSurface(5, 0, -10, 0, "1.", 20)});
    TCurrentRay through;
    through.Point = {-4, 2, 0};
    through.Direction = {1, 0, 0};
    const std::vector<DPOINT3> line = RayPolyline(element, through, -4);
    ASSERT_EQ(line.size(), 4u);  // start, two hits, the exit segment
    EXPECT_NEAR(line[1].x, 0, 1e-12);
    // The ray leaves the sphere refracted, so the 4 mm are measured along the segment and not in
    // x.
    const DPOINT3 d{line[3].x - line[2].x, line[3].y - line[2].y, 0};
    EXPECT_NEAR(std::hypot(d.x, d.y), 4, 1e-9);

    TCurrentRay missing = through;
    missing.Point.y = 12;  // passes the plane, misses the sphere
    const std::vector<DPOINT3> cut = RayPolyline(element, missing, -4);
    // Height 12 is also outside the plane's half aperture of 10, yet the plane counts as hit. The
    // missed sphere ends the line there, with no exit segment.
    ASSERT_EQ(cut.size(), 2u);
    EXPECT_NEAR(cut[1].x, 0, 1e-12);
    EXPECT_NEAR(cut[1].y, 12, 1e-12);
}

}  // namespace
