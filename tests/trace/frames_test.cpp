/*
 * Checks how points, directions, vertices and tilts pass between the system frame and the tilted
 * frame of a surface. Each test builds a small system in code, calls the system's getters, setters
 * or rotations, and compares the result with values worked out by hand or by a second route such
 * as TurnOffset. Into a frame the vertex is subtracted first and the turn follows; on the way back
 * the order is reversed. Positions and angles are read and set in an absolute form (last argument
 * 1) and in a form relative to a reference surface (0). The setters share one global flag,
 * SystemModified.
 */
#include "trace/frames.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "expect.h"
#include "fixture.h"
#include "model/system.h"

namespace {

const double kRightAngle = 1.5707963267948966;

// Four surfaces 10 apart; surface 2 tilted about z, surface 3 differs from
// it only in its roll about x.
void BuildTilted(TOpticalSystem& system)
{
    // With no start given the first vertex is the origin, so the vertices lie at x = 0, 10, 20 and
    // 30, which the expected values below rely on.
    BuildSystem(system, {{.Thickness = 10},
                         {.Thickness = 10},
                         {.Thickness = 10, .Tilt = {0, 0, 0.3}},
                         {.Tilt = {0.25, 0, 0.3}}});
}

TEST(SurfaceFrames, ARightAngleAboutZTurnsTheAxes)
{
    TOpticalSystem system;
    BuildSystem(system, {{.Tilt = {0, 0, kRightAngle}}});
    // The frame is turned by +90 degrees, so the components turn the other way: the system's x
    // axis reads as -y in the frame, and its y axis as +x.
    EXPECT_POINT_NEAR(system.ToSurfaceFrame(0, {}, {1, 0, 0}).Direction, (DPOINT3{0, -1, 0}), 1e-15);
    EXPECT_POINT_NEAR(system.ToSurfaceFrame(0, {}, {0, 1, 0}).Direction, (DPOINT3{1, 0, 0}), 1e-15);
    // A point is taken relative to the vertex first.
    system.Surfaces.data[0]->SetPosition(1, 2, 3);
    // (1, 3, 3) less the vertex (1, 2, 3) is (0, 1, 0), which the turn takes to (1, 0, 0).
    EXPECT_POINT_NEAR(system.ToSurfaceFrame(0, {1, 3, 3}, {}).Point, (DPOINT3{1, 0, 0}), 1e-15);
}

TEST(SurfaceFrames, TheTiltMatrixIsOrthogonal)
{
    TSurface s;
    s.SetAngles(0.3, 0.2, 0.1);
    // The matrix is stored by columns: element (i, k) is m[i + 3 * k], so the sum below is the
    // product of rows i and j.
    const double* m = TiltMatrix(s);
    ASSERT_NE(m, nullptr);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            for (int k = 0; k < 3; ++k)
                sum += m[i + 3 * k] * m[j + 3 * k];
            EXPECT_NEAR(sum, i == j ? 1 : 0, 1e-15) << i << j;
        }
    TSurface flat;
    // A surface without tilt has no matrix at all, so code that reads the elements must test for
    // null first.
    EXPECT_EQ(TiltMatrix(flat), nullptr);
}

TEST(SurfaceFrames, IntoTheFrameAndBackIsTheIdentity)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> angle(-3.2, 3.2), coordinate(-100, 100);
    for (int trial = 0; trial < 50; ++trial) {
        // Braces evaluate their items from left to right, so the draws go to x, y and z in a fixed
        // order.
        const DPOINT3 angles{angle(random), angle(random), angle(random)};
        const DPOINT3 vertex{coordinate(random), coordinate(random), coordinate(random)};
        const DPOINT3 point{coordinate(random), coordinate(random), coordinate(random)};
        TOpticalSystem system;
        BuildSystem(system, {{.Tilt = angles}}, vertex);
        const TSurface& s = *system.Surfaces.data[0];
        // The same triple goes in as point and as direction. Only the point has the vertex
        // subtracted, so the first check below adds the vertex back and the second does not.
        const TIntersectionPoint local = system.ToSurfaceFrame(0, point, point);
        EXPECT_POINT_NEAR(s.Rotate(local.Point, 1) + vertex, point, 1e-12);
        EXPECT_POINT_NEAR(OutOfFrame(TiltMatrix(s), local.Direction), point, 1e-12);
        // TurnOffset builds the same matrix as the surface, and back 1 undoes 0.
        EXPECT_POINT_NEAR(TurnOffset(vertex, point, angles, 0), vertex + s.Rotate(point, 0), 1e-12);
        EXPECT_POINT_NEAR(TurnOffset({}, TurnOffset({}, point, angles, 0), angles, 1), point, 1e-12);
    }
}

TEST(SurfaceFrames, PositionsAbsoluteAndRelative)
{
    TOpticalSystem system;
    // An empty system answers with the origin instead of reading a surface.
    EXPECT_POINT_NEAR(system.GetSurfacePosition(0, 0, 1), DPOINT3{}, 0);
    BuildTilted(system);
    const int n = system.SurfaceCount();
    const DPOINT3 last{30, 0, 0};
    EXPECT_POINT_NEAR(system.GetSurfacePosition(2, 2, 0), DPOINT3{}, 0);
    // A surface index past the end or below zero means the last surface here, whereas a reference
    // past the end gives zero.
    EXPECT_POINT_NEAR(system.GetSurfacePosition(n + 5, 0, 1), last, 0);
    EXPECT_POINT_NEAR(system.GetSurfacePosition(-1, 0, 1), last, 0);
    EXPECT_POINT_NEAR(system.GetSurfacePosition(1, n + 3, 0), DPOINT3{}, 0);
    EXPECT_POINT_NEAR(system.GetSurfacePosition(3, -4, 0), last, 0);  // ref < 0 is surface 0
    // Seen from the tilted surface 2, the next vertex lies off its axis.
    EXPECT_POINT_NEAR(system.GetSurfacePosition(3, 2, 0), (DPOINT3{10 * std::cos(0.3), -10 * std::sin(0.3), 0}),
                      1e-13);

    // One millimetre along the surface's own axis.
    system.SetSurfacePosition(2, 2, {1, 0, 0}, 0);
    // The unit step is turned out of the frame of surface 2 before it is added: (20, 0, 0) becomes
    // about (20.955, 0.296, 0).
    EXPECT_POINT_NEAR(system.GetSurfacePosition(2, 0, 1), (DPOINT3{20 + std::cos(0.3), std::sin(0.3), 0}), 1e-15);
    // A relative position read back is the one set.
    system.SetSurfacePosition(3, 2, {5, 1, -2}, 0);
    EXPECT_POINT_NEAR(system.GetSurfacePosition(3, 2, 0), (DPOINT3{5, 1, -2}), 1e-13);
    system.SetSurfacePosition(1, 0, {4, 5, 6}, 1);
    EXPECT_POINT_NEAR(system.GetSurfacePosition(1, 0, 1), (DPOINT3{4, 5, 6}), 0);
}

TEST(SurfaceFrames, AnglesAbsoluteAndRelative)
{
    TOpticalSystem system;
    BuildTilted(system);
    const int n = system.SurfaceCount();
    // The relative form does not report the roll of 0.25 between the two surfaces; the absolute
    // form on the next line does.
    EXPECT_POINT_NEAR(system.GetSurfaceAngles(3, 2, 0), DPOINT3{}, 0);  // differs only in AlfaX
    EXPECT_POINT_NEAR(system.GetSurfaceAngles(3, 0, 1), (DPOINT3{0.25, 0, 0.3}), 0);
    EXPECT_POINT_NEAR(system.GetSurfaceAngles(2, 1, 0), (DPOINT3{0, 0, 0.3}), 0);
    EXPECT_POINT_NEAR(system.GetSurfaceAngles(2, n + 3, 0), DPOINT3{}, 0);
    // Unlike positions, angles of an index past the end are zero, not those of the last surface.
    EXPECT_POINT_NEAR(system.GetSurfaceAngles(n, 0, 1), DPOINT3{}, 0);
    // With no such surface the point and direction come back as they went in.
    const TIntersectionPoint unchanged = system.ToSurfaceFrame(n + 3, {1, 2, 3}, {0, 0, 1});
    EXPECT_POINT_NEAR(unchanged.Point, (DPOINT3{1, 2, 3}), 0);
    EXPECT_POINT_NEAR(unchanged.Direction, (DPOINT3{0, 0, 1}), 0);
}

TEST(SurfaceFrames, SetAnglesTurnsTheVertexAboutThePivot)
{
    TOpticalSystem system;
    BuildTilted(system);
    // Surface 2 at (20, 0, 0) with AlfaZ 0.3 is given 0.5: its vertex turns
    // by 0.2 about (10, 0, 0).
    system.SetSurfaceAngles(2, 0, {10, 0, 0}, {0, 0, 0.5}, 1);
    EXPECT_POINT_NEAR(system.GetSurfaceAngles(2, 0, 1), (DPOINT3{0, 0, 0.5}), 1e-15);
    // The arm from pivot to vertex is (10, 0, 0); turned by 0.5 - 0.3 = 0.2 it puts the vertex
    // near (19.80, 1.99, 0).
    EXPECT_POINT_NEAR(system.GetSurfacePosition(2, 0, 1), (DPOINT3{10 + 10 * std::cos(0.2), 10 * std::sin(0.2), 0}),
                      1e-13);
    // Relative to surface 1, with its own vertex as the pivot: the x part is
    // added to the roll, the vertex stays.
    const DPOINT3 vertex = system.GetSurfacePosition(2, 0, 1);
    system.SetSurfaceAngles(2, 1, vertex, {0.1, 0, 0.6}, 0);
    EXPECT_POINT_NEAR(system.GetSurfaceAngles(2, 0, 1), (DPOINT3{0.1, 0, 0.6}), 1e-15);
    EXPECT_POINT_NEAR(system.GetSurfacePosition(2, 0, 1), vertex, 1e-13);
}

TEST(SurfaceFrames, RotatingTheWholeSystemKeepsTheFirstVertex)
{
    TOpticalSystem system;
    BuildTilted(system);
    const DPOINT3 angles{0.1, -0.2, 0.3};
    // The state before the turn is copied, since the rotation overwrites the positions and angles
    // it is compared with.
    std::vector<DPOINT3> vertices, tilts;
    for (int i = 0; i < system.SurfaceCount(); ++i) {
        vertices.push_back(system.GetSurfacePosition(i, 0, 1));
        tilts.push_back(system.GetSurfaceAngles(i, 0, 1));
    }
    // The last index -1 stands for the end of the system, and surface 0 supplies the pivot.
    system.RotateSurfacesAbout(0, -1, 0, angles);
    for (int i = 0; i < system.SurfaceCount(); ++i) {
        EXPECT_POINT_NEAR(system.GetSurfacePosition(i, 0, 1), TurnOffset(vertices[0], vertices[i] - vertices[0], angles, 1),
                          1e-13);
        // Tilts are added component by component, not composed as matrices: surface 3 goes from
        // (0.25, 0, 0.3) to (0.35, -0.2, 0.6).
        EXPECT_POINT_NEAR(system.GetSurfaceAngles(i, 0, 1), tilts[i] + angles, 1e-15);
    }
    EXPECT_POINT_NEAR(system.GetSurfacePosition(0, 0, 1), vertices[0], 0);

    // About a point, for one surface.
    system.RotateSurfaceAboutPoint(1, {0, 0, 0}, {0, 0, 0.5});
    // Surface 1 started 10 from the origin, and both turns are about the origin, so the distance
    // must survive them.
    EXPECT_NEAR(Abs(system.GetSurfacePosition(1, 0, 1)), 10, 1e-13);
}

TEST(SurfaceFrames, EverySetterMarksTheSystemModified)
{
    TOpticalSystem system;
    BuildTilted(system);
    const int n = system.SurfaceCount();
    // The flag is expected even when nothing can move: some calls name a surface past the end, and
    // one writes back the position just read.
    const std::vector<std::function<void()>> setters = {
        [&] { system.SetSurfacePosition(n + 1, 0, {}, 1); },
        [&] { system.SetSurfacePosition(1, 0, system.GetSurfacePosition(1, 0, 1), 1); },
        [&] { system.SetSurfaceAngles(-1, 0, {}, {}, 1); },
        [&] { system.SetSurfaceAngles(1, 0, {}, {}, 1); },
        [&] { system.RotateSurfaceAbout(n, 0, {}); },
        [&] { system.RotateSurfaceAboutPoint(n, {}, {}); },
        [&] { system.RotateSurfacesAbout(n, -1, 0, {}); },
        [&] { system.RotateSurfacesAboutPoint(-2, -1, {}, {}); },
    };
    for (std::size_t k = 0; k < setters.size(); ++k) {
        // Cleared before each call, otherwise the first setter's mark would let the later ones
        // pass.
        SystemModified = 0;
        setters[k]();
        EXPECT_EQ(SystemModified, 1) << "setter " << k;
    }
}

}  // namespace
