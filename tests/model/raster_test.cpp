#include "model/raster.h"

#include <gtest/gtest.h>

#include <vector>

#include "lists.h"

namespace {

void ExpectDefault(const TRasterZone& zone)
{
    EXPECT_EQ(zone.HMikroLens, 0);
    EXPECT_EQ(zone.Packing, 2);
    EXPECT_EQ(List(zone.PackCoef), (std::vector<double>{10, 10, 20, 20}));
    EXPECT_EQ(zone.MicroType, 3);
    EXPECT_EQ(List(zone.MicroCoef), (std::vector<double>{20, 0}));
    EXPECT_EQ(zone.SCType, 0);
    EXPECT_EQ(List(zone.Origin), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(List(zone.Angle), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(zone.LimitType, 1);
    EXPECT_EQ(List(zone.LimitUpper), (std::vector<double>{1e6, 100, 180}));
    EXPECT_EQ(List(zone.LimitLower), (std::vector<double>{-1e6, 0, -180}));
    EXPECT_EQ(zone.PackCoef.cols, 1);
}

TEST(RasterZone, Defaults)
{
    ExpectDefault(TRasterZone());

    TRasterZone zone;
    zone.Packing = 6;
    SetList(zone.MicroCoef, {1, 2, 3, 4, 5});
    SetList(zone.LimitUpper, {1});
    zone.SetDefaults();
    ExpectDefault(zone);
}

TEST(RasterZone, TableResizeGivesNewZonesTheDefaults)
{
    Mem<TRasterZone> zones(1, 1);
    zones.data[0].Packing = 4;
    zones.Resize(2, 2);
    EXPECT_EQ(zones.data[0].Packing, 4);
    for (int k = 1; k < 4; ++k)
        ExpectDefault(zones.data[k]);
}

TEST(RasterZone, AssignmentCopiesListsWhole)
{
    TRasterZone source;
    source.HMikroLens = 0.25;
    source.MicroType = 8;
    SetList(source.MicroCoef, {1, 2, 3, 4, 5, 6});
    SetList(source.PackCoef, {1, 2});
    TRasterZone copy;
    copy = source;
    EXPECT_EQ(copy.HMikroLens, 0.25);
    EXPECT_EQ(copy.MicroType, 8);
    EXPECT_EQ(List(copy.MicroCoef), List(source.MicroCoef));
    EXPECT_EQ(List(copy.PackCoef), (std::vector<double>{1, 2}));
    EXPECT_NE(copy.MicroCoef.data, source.MicroCoef.data);
}

TEST(RasterZone, TrimMicroCoef)
{
    struct Case {
        std::vector<double> before, after;
    };
    const Case cases[] = {
        {{0.5, 0, 0, 0}, {0.5}},
        {{1, 0, 2, 0, 0}, {1, 0, 2}},
        {{0, 0, 3}, {0, 0, 3}},
        {std::vector<double>(100, 0.0), std::vector<double>(100, 0.0)},
        {{}, {}},
    };
    for (const Case& c : cases) {
        TRasterZone zone;
        SetList(zone.MicroCoef, c.before);
        zone.TrimMicroCoef();
        EXPECT_EQ(List(zone.MicroCoef), c.after);
    }
}

TEST(RasterZone, ContainsWithPolarLimits)
{
    struct Case {
        double x, y, z;
        int sctype;
        std::vector<double> origin;
        int inside;
    };
    const Case cases[] = {
        {0, 1, 0, 0, {0, 0, 0}, 1},    // radius 1, angle 0
        {0, -1, 0, 0, {0, 0, 0}, 1},   // angle 179.9999999999427, below 180
        {0, 0, 0, 0, {0, 0, 0}, 0},    // radius 0 is not above 0
        {0, 100, 0, 0, {0, 0, 0}, 0},  // radius not below 100
        {0, 0, 1, 0, {0, 0, 0}, 1},    // angle 90
        {0, 0, -1, 0, {0, 0, 0}, 1},   // angle -90
        {0, 0, 12, 1, {0, 10, 90}, 1},    // origin at (0, 0, 10): radius 2
        {0, 0, 10, 1, {0, 10, 90}, 0},    // the origin itself
        {0, 0, 10.5, 7, {0, 0, 10.5}, 0}, // other forms are Cartesian
        {2e6, 1, 0, 0, {0, 0, 0}, 0},  // beyond the axial limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z << " SCType " << c.sctype);
        TRasterZone zone;
        zone.SCType = c.sctype;
        SetList(zone.Origin, c.origin);
        EXPECT_EQ(zone.Contains(c.x, c.y, c.z), c.inside);
    }
}

TEST(RasterZone, NegativeAxisAngleIsJustBelow180)
{
    // An upper limit between the test's angle and 180 tells them apart.
    TRasterZone zone;
    SetList(zone.LimitUpper, {1e6, 100, 179.99999999995});
    EXPECT_EQ(zone.Contains(0, -1, 0), 1);
    SetList(zone.LimitUpper, {1e6, 100, 179.9999999999});
    EXPECT_EQ(zone.Contains(0, -1, 0), 0);
}

TEST(RasterZone, CartesianLimitsAreStrict)
{
    TRasterZone zone;
    zone.LimitType = 0;
    SetList(zone.LimitLower, {-1, -2, -3});
    SetList(zone.LimitUpper, {1, 2, 3});
    SetList(zone.Origin, {0, 1, 0});
    EXPECT_EQ(zone.Contains(0, 1, 0), 1);
    EXPECT_EQ(zone.Contains(0.999, 2.999, 2.999), 1);
    EXPECT_EQ(zone.Contains(0, -1, 0), 0);  // y - 1 on the lower limit
    EXPECT_EQ(zone.Contains(0, 3, 0), 0);   // on the upper limit
    EXPECT_EQ(zone.Contains(1, 1, 0), 0);
    EXPECT_EQ(zone.Contains(-1, 1, 0), 0);
    EXPECT_EQ(zone.Contains(0, 1, 3), 0);
    EXPECT_EQ(zone.Contains(0, 1, -3), 0);
}

}  // namespace
