/*
 * Puts single points through TSurface::InAperture and checks that its return value, the ray's
 * Status and its Stopped flag agree. A table drives the first test, with a new surface and ray for
 * each row; the second moves the centre of the bound along the other axis. Status 1 goes with a
 * result of 1 and a ray not stopped, -1 marks a stop at the outer bound and -2 one at the hole.
 */
#include <gtest/gtest.h>

#include "model/surface.h"

namespace {

struct TApertureCase {
    const char* name;
    int outerKind;
    double outerY, outerX, outerCentreY;
    int innerKind;
    double innerY, innerX;
    double y, z;
    int arrivingStatus;  // 1: a fresh ray; otherwise it arrives stopped with it
    int status;          // afterwards
};

// The round bound has a small tolerance on the squared radius: 5.0000024 squared is about
// 25.000024, under 25.000025, while 5.00001 squared is about 25.0001. The ellipse stops at 9/16 +
// 2.25/4 = 1.125. A point failing both bounds ends with the hole's -2.
const TApertureCase kCases[] = {
    {"round bound passes 1.000001 r^2", 0, 5, 5, 0, 0, 0, 0, 5.0000024, 0, 1, 1},
    {"round bound stops beyond it", 0, 5, 5, 0, 0, 0, 0, 5.00001, 0, 1, -1},
    {"round hole obscures its edge", 0, 5, 5, 0, 0, 1, 1, 1, 0, 1, -2},
    {"default hole obscures nothing", 0, 5, 5, 0, 0, 0, 0, 0, 0, 1, 1},
    {"rectangle is closed", 3, 3, 2, 0, 0, 0, 0, 3, 2, 1, 1},
    {"rectangle stops past X", 3, 3, 2, 0, 0, 0, 0, 0, 2.001, 1, -1},
    {"square stops past X", 1, 3, 2, 0, 0, 0, 0, 0, 2.001, 1, -1},
    {"ellipse passes its edge", 2, 4, 2, 0, 0, 0, 0, 0, 2, 1, 1},
    {"ellipse stops 1.125", 2, 4, 2, 0, 0, 0, 0, 3, 1.5, 1, -1},
    {"no outer bound clears a stop", 4, 1, 1, 0, 0, 0, 0, 50, 50, -1, 1},
    {"negative kind is no bound", -1, 1, 1, 0, 0, 0, 0, 50, 50, -2, 1},
    {"off-axis bound passes", 0, 1, 1, 10, 0, 0, 0, 10.5, 0, 1, 1},
    {"off-axis bound stops the axis", 0, 1, 1, 10, 0, 0, 0, 0, 0, 1, -1},
    {"outside both ends obscured", 0, 1, 1, 0, 0, 10, 10, 5, 0, 1, -2},
    {"square hole uses Y both ways", 0, 5, 5, 0, 1, 2, 0.5, 0, 1, 1, -2},
    {"rectangle hole uses X", 0, 5, 5, 0, 3, 2, 0.5, 0, 1, 1, 1},
    {"elliptic hole", 0, 5, 5, 0, 2, 2, 1, 1.5, 0.5, 1, -2},
    {"passing leaves an earlier code", 0, 5, 5, 0, 0, 0, 0, 1, 1, -3, -3},
};

TEST(Apertures, OuterAndInnerBounds)
{
    for (const TApertureCase& c : kCases) {
        TSurface s;
        TGeneralParameters& g = s.General;
        g.BoundTypeExt = c.outerKind;
        g.HalfDextY = c.outerY;
        g.HalfDextX = c.outerX;
        g.BoundPosYExt = c.outerCentreY;
        g.BoundTypeInt = c.innerKind;
        g.HalfDintY = c.innerY;
        g.HalfDintX = c.innerX;
        TCurrentRay ray;
        if (c.arrivingStatus != 1) {
            ray.Stopped = 1;
            ray.Status = c.arrivingStatus;
        }
        const int result = s.InAperture(ray, 123, c.y, c.z);
        EXPECT_EQ(ray.Status, c.status) << c.name;
        EXPECT_EQ(ray.Stopped, c.status != 1) << c.name;
        EXPECT_EQ(result, c.status == 1) << c.name;
    }
}

TEST(Apertures, TheXCentreShiftsAlongZ)
{
    TSurface s;
    s.General.HalfDextY = s.General.HalfDextX = 1;
    s.General.BoundPosXExt = 10;
    TCurrentRay ray;
    EXPECT_EQ(s.InAperture(ray, 0, 0, 10.5), 1);
    // The same ray passes first and is stopped second. The order matters, because passing a bound
    // does not clear an earlier stop.
    EXPECT_EQ(s.InAperture(ray, 0, 10.5, 0), 0);
}

}  // namespace
