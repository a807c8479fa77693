// The light-source model: zone weights, limits, screens, bounds, spectral
// weights and the cone of zone rays.
#include <gtest/gtest.h>

#include <cmath>

#include "lightsource/fixture.h"
#include "lightsource/light_source.h"

namespace {

// The cumulative weights are scaled so that the last zone ends at 32767; a lone zone gets there
// whatever its brightness or size.
TEST(ZoneWeights, OneZoneTakesTheWholeScale)
{
    TLightSource source = Zones({Zone(0, 10, 4, 2)});
    source.Prepare();
    EXPECT_EQ(source.Zones.data[0].Cumulative, 32767.0);
    EXPECT_TRUE(source.CanSample());
}

// Ay enters squared and Az once, and each further zone counts only the brightness it adds to the
// one before.
TEST(ZoneWeights, AddedBrightnessTimesVolumeMeasureAccumulates)
{
    // w0 = 1 * 10 * 16 = 160, w1 = (3 - 1) * 5 * 4 = 40: 160/200 of the scale.
    TLightSource source = Zones({Zone(0, 10, 4, 1), Zone(2, 5, 2, 3)});
    source.Prepare();
    EXPECT_DOUBLE_EQ(source.Zones.data[0].Cumulative, 32767.0 * 0.8);
    EXPECT_EQ(source.Zones.data[1].Cumulative, 32767.0);
}

// Zone 1 is darker than zone 0, so its weight would be (1 - 3) * 5 * 4 = -40. Taken as it is, that
// would make the cumulative list fall; it has to count as zero, which leaves zone 1 with the same
// cumulative value as zone 0.
TEST(ZoneWeights, DarkerInnerZoneAddsNothingAndTheListStaysAscending)
{
    TLightSource source = Zones({Zone(0, 10, 4, 3), Zone(2, 5, 2, 1), Zone(3, 2, 1, 5)});
    source.Prepare();
    EXPECT_EQ(source.Zones.data[1].Cumulative, source.Zones.data[0].Cumulative);
    EXPECT_LT(source.Zones.data[1].Cumulative, source.Zones.data[2].Cumulative);
    EXPECT_EQ(source.Zones.data[2].Cumulative, 32767.0);
}

TEST(ZoneWeights, NoZonesOrNoBrightnessCannotBeSampled)
{
    TLightSource empty;
    empty.Prepare();
    EXPECT_FALSE(empty.CanSample());
    TLightSource dark = Zones({Zone(0, 10, 4, 0), Zone(2, 5, 2, 0)});
    dark.Prepare();
    EXPECT_FALSE(dark.CanSample());
    // The total weight is zero here, so scaling by it would give not-a-number; the value must stay
    // a plain zero.
    EXPECT_EQ(dark.Zones.data[1].Cumulative, 0.0);
}

// Z is the near end of the zone, and Az and Ay are full lengths. This zone runs from 10 to 14
// along the axis with its centre at 12, and its radius there is Ay / 2 = 1.
TEST(ZoneInside, TheEllipsoidSpansItsAxialRangeAndDiameter)
{
    const TLightSourceZone zone = Zone(10, 4, 2, 1);
    EXPECT_TRUE(zone.Inside(12, 0, 0));
    EXPECT_TRUE(zone.Inside(12, 0.99, 0));
    EXPECT_FALSE(zone.Inside(12, 0, 1));  // on the surface: not inside
    EXPECT_FALSE(zone.Inside(14.01, 0, 0));
    EXPECT_FALSE(zone.Inside(9.99, 0, 0));
}

// Positions 0 to 2 bound x, y and z. Position 3 bounds the distance from the x axis, sqrt(3^2 +
// 4^2) = 5, and position 4 the distance from the origin, sqrt(12^2 + 3^2 + 4^2) = 13. A value
// equal to Min or Max passes.
TEST(LocationLimits, EachPositionBoundsItsValueAndInactiveOnesPassAll)
{
    struct Case {
        int position;
        double min, max;
        Vector point;
        bool passes;
    };
    const Case cases[] = {
        {0, 1, 2, V(1.5, 9, 9), true},   {0, 1, 2, V(2.5, 0, 0), false},
        {1, -1, 1, V(9, 1, 9), true},    {1, -1, 1, V(0, -1.1, 0), false},
        {2, -1, 1, V(9, 9, -1), true},   {2, -1, 1, V(0, 0, 1.1), false},
        {3, 0, 5, V(9, 3, 4), true},     {3, 0, 4.9, V(0, 3, 4), false},
        {4, 0, 13, V(12, 3, 4), true},   {4, 0, 12.9, V(12, 3, 4), false},
        {0, 2, 2, V(2, 0, 0), true},     {0, 3, 1, V(-50, 0, 0), true},  // Min >= Max: inactive
        {5, 0, 1, V(9, 9, 9), true},  // beyond the five positions: ignored
    };
    for (const Case& c : cases) {
        TLightSource source;
        // The list is indexed by position, so it needs position + 1 rows. The rows before the
        // tested one keep their initial values and must not limit anything.
        source.LocationLimits.Resize(c.position + 1, 1);
        source.LocationLimits.data[c.position].Min = c.min;
        source.LocationLimits.data[c.position].Max = c.max;
        source.Prepare();
        EXPECT_EQ(source.CheckLocation(c.point), c.passes)
            << "position " << c.position << " [" << c.min << ", " << c.max << "]";
    }
}

// Setting Min and Max alone has no effect on CheckLocation; Prepare has to run after limits are
// set for them to take part.
TEST(LocationLimits, NewLimitsAreInactiveUntilPrepared)
{
    TLightSource source;
    source.LocationLimits.Resize(1, 1);
    source.LocationLimits.data[0].Min = 0, source.LocationLimits.data[0].Max = 1;
    EXPECT_TRUE(source.CheckLocation(V(5, 0, 0)));
    source.Prepare();
    EXPECT_FALSE(source.CheckLocation(V(5, 0, 0)));
}

// The ray starts at p and runs along d, which need not have unit length. From the origin, d = (1,
// 0.6, 0) reaches x = 10 at y = 6, beyond the radius 5. For the point just inside the rim, 3^2 +
// 3.9^2 = 24.21 is below 25.
TEST(Screens, TheDiscBlocksOnlyRaysThroughItsInside)
{
    struct Case {
        Vector d, p;
        bool passes;
        const char* what;
    };
    // A disc of radius 5 at x = 10.
    const Case cases[] = {
        {V(1, 0, 0), V(0, 0, 0), false, "through the centre"},
        {V(1, 0, 0), V(0, 3, 4), true, "through the rim (y^2 + z^2 = H^2)"},
        {V(1, 0, 0), V(0, 3, 3.9), false, "just inside the rim"},
        {V(1, 0.6, 0), V(0, 0, 0), true, "outside the disc"},
        {V(1, 0, 0), V(11, 0, 0), true, "screen behind the point"},
        {V(-1, 0, 0), V(0, 0, 0), true, "running away from the screen"},
        {V(0, 1, 0), V(10, 0, 0), true, "parallel to the screen's plane"},
    };
    TLightSource source;
    source.Screens.Resize(1, 1);
    source.Screens.data[0].Z = 10, source.Screens.data[0].H = 5;
    source.Prepare();
    // H2 is the squared radius, filled in by Prepare, so a later change of H needs another Prepare
    // to reach it.
    EXPECT_EQ(source.Screens.data[0].H2, 25.0);
    for (const Case& c : cases)
        EXPECT_EQ(source.CheckScreens(c.d, c.p), c.passes) << c.what;
}

TEST(SpectralWeight, TableRowsInterpolateAndHoldBeyondTheirEnds)
{
    TLightSource source;
    // Without a table, a zones source weighs every wavelength as 1, and the object index doesn't
    // matter, not even -1.
    EXPECT_EQ(source.SpectralWeight(0.3, 0), 1.0);
    EXPECT_EQ(source.SpectralWeight(2.0, -1), 1.0);

    source.WaveLengths.Resize(1, 1);
    source.WaveLengths.data[0] = TSpectralInfo{0.5, 0.25};
    // A single row leaves nothing to interpolate between, so its weight holds at every wavelength.
    for (double lambda : {0.1, 0.5, 3.0})
        EXPECT_EQ(source.SpectralWeight(lambda, 0), 0.25);

    // Growing the table must keep its first row, since the cases below still expect 0.25 at 0.5.
    source.WaveLengths.Resize(3, 1);
    source.WaveLengths.data[1] = TSpectralInfo{0.6, 0.75};
    source.WaveLengths.data[2] = TSpectralInfo{0.8, 0.35};
    struct Case {
        double lambda, weight;
    };
    // Halfway between two rows gives the mean of their weights: (0.25 + 0.75) / 2 = 0.5 at 0.55
    // and (0.75 + 0.35) / 2 = 0.55 at 0.7. Beyond the ends, the nearest row's weight holds.
    const Case cases[] = {{0.4, 0.25}, {0.5, 0.25}, {0.55, 0.5}, {0.6, 0.75}, {0.7, 0.55}, {0.8, 0.35}, {1.0, 0.35}};
    for (const Case& c : cases)
        EXPECT_NEAR(source.SpectralWeight(c.lambda, 0), c.weight, 1e-15) << c.lambda;
}

// hc^2 / (L^5 (exp(hc / (L k T)) - 1)) from the CODATA constants, in
// W cm^-2 per cm of wavelength.
double Planck(double lambdaMicrometres, double kelvin)
{
    const double h = 6.62607015e-34, c = 299792458.0, k = 1.380649e-23;
    const double l = lambdaMicrometres * 1e-6;  // metres
    // expm1 keeps its digits when the exponent is small, where exp(x) - 1 would lose them by
    // cancellation.
    const double perMetre = h * c * c / (std::pow(l, 5) * std::expm1(h * c / (l * k * kelvin)));
    return perMetre * 1e-4 * 1e-2;  // per cm^2 and per cm of wavelength
}

// The rounded constants 5.95e-13 and 1.43884 are off by 8.4e-4 and 4.4e-5
// relative; the second error is multiplied by the exponent x = hc / (L k T).
double PlanckTolerance(double lambdaMicrometres, double kelvin)
{
    // 1e-4 turns micrometres into centimetres, the length unit of 1.43884. At 0.4 um and 600 K, x
    // is about 60 and the tolerance about 4e-3; at 10 um and 3000 K, x is about 0.48 and the
    // tolerance stays near 1e-3.
    const double x = 1.43884 / (lambdaMicrometres * 1e-4 * kelvin);
    return 1e-3 + 5e-5 * x;
}

TEST(SpectralWeight, SolidObjectsCarryPlanckFactorOfTheirTemperature)
{
    TLightSource source;
    source.Type = 1;
    source.Temperatures.Resize(3, 1);
    source.Temperatures.data[0] = 3000, source.Temperatures.data[1] = 600, source.Temperatures.data[2] = 0;
    for (double lambda : {0.4, 0.55, 1.0, 10.0})
        for (int object : {0, 1}) {
            const double expected = Planck(lambda, source.Temperatures.data[object]);
            // Tests the ratio, because the factor spans many orders of magnitude over these
            // wavelengths and temperatures and no single absolute tolerance would fit.
            EXPECT_NEAR(source.SpectralWeight(lambda, object) / expected, 1.0,
                        PlanckTolerance(lambda, source.Temperatures.data[object])) << lambda << " um, object " << object;
        }
    EXPECT_EQ(source.SpectralWeight(0.55, 2), 1.0);  // zero temperature
    EXPECT_EQ(source.SpectralWeight(0.0, 0), 1.0);   // zero wavelength
    EXPECT_EQ(source.SpectralWeight(0.55, 3), 1.0);  // no such object
    source.Type = 0;                                 // zones ignore temperatures
    EXPECT_EQ(source.SpectralWeight(0.55, 0), 1.0);
}

TEST(Bounds, EmptyZonesAndSolid)
{
    struct Case {
        const char* what;
        TLightSource source;
        DPOINT3 min, max;
    };
    // Only zone 0 sets the bounds, with half of Az along x and half of Ay across: 5, 2 and 2. Its
    // Z of 50 doesn't move the box, and the second zone doesn't widen it.
    TLightSource zones = Zones({Zone(50, 10, 4, 1), Zone(52, 2, 1, 2)});
    TLightSource solid;
    solid.Type = 1;
    solid.Triangles.Resize(2, 1);
    solid.Triangles.data[0].VertexA = V(1, 2, 3);
    solid.Triangles.data[0].VertexB = V(-1, 5, 0);
    solid.Triangles.data[0].VertexC = V(2, 2, 2);
    solid.Triangles.data[1].VertexA = V(1, 1, 1);
    solid.Triangles.data[1].VertexB = V(1, -4, 1);
    solid.Triangles.data[1].VertexC = V(7, 1, 9);
    TLightSource solidAsZones = solid;
    // The same triangles under Type 0 must be ignored; with no zones either, the bounds are zero.
    solidAsZones.Type = 0;
    const Case cases[] = {
        {"empty", TLightSource(), {0, 0, 0}, {0, 0, 0}},
        {"zones: zone 0 about the origin", zones, {-5, -2, -2}, {5, 2, 2}},
        {"solid", solid, {-1, -4, 0}, {7, 5, 9}},
        {"triangles of a zones source", solidAsZones, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        double b[6];
        // The values come back as minimum and maximum of x, then of y, then of z, so the expected
        // corners are interleaved the same way below.
        c.source.GetBounds(b[0], b[1], b[2], b[3], b[4], b[5]);
        const double expected[6] = {c.min.x, c.max.x, c.min.y, c.max.y, c.min.z, c.max.z};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(b[i], expected[i]) << c.what << ", value " << i;
    }
}

TEST(DirectionRange, SteepestRayFromTheFrontEdgeToTheFarRim)
{
    TLightSource source = Zones({Zone(0, 10, 4, 1)});
    // Until a range is set, the cosine limits admit every direction.
    EXPECT_EQ(source.CosMin, -1.0);
    EXPECT_EQ(source.CosMax, 1.0);
    // The front edge of the zone lies at 10 / 2 = 5, which leaves 100 - 5 = 95 to the target.
    // Across the axis the steepest ray covers the target radius 10 plus the zone radius 4 / 2 = 2,
    // so 12, and CosMin is about 0.992.
    source.SetDirectionRange(100, 0, 0, 10);
    EXPECT_DOUBLE_EQ(source.CosMin, 95 / std::sqrt(95.0 * 95 + 12 * 12));
    EXPECT_EQ(source.CosMax, 1.0);
    // The target's centre is sqrt(3^2 + 4^2) = 5 off the axis, which raises 12 to 17 and lowers
    // CosMin to about 0.984.
    source.SetDirectionRange(100, 3, 4, 10);  // the target off the axis widens the cone
    EXPECT_DOUBLE_EQ(source.CosMin, 95 / std::sqrt(95.0 * 95 + 17 * 17));
}

}  // namespace
