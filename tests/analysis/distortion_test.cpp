// The distortion computation.

#include <gtest/gtest.h>

#include "analysis/distortion_compute.h"
#include "analysis/fixture.h"

using namespace analysistest;

namespace {

// Replaces the document's field values by a single column in the given order. The order matters,
// since the first field is the centre of the distortion range. Nothing else in the document
// changes.
void SetFields(TSystemImage& doc, std::initializer_list<double> fields)
{
    doc.Info.AlfaM.Resize(unsigned(fields.size()), 1);
    int i = 0;
    for (double f : fields)
        doc.Info.AlfaM.data[i++] = f;
}

TEST(AnalysisDistortion, FieldRanges)
{
    struct Case {
        std::initializer_list<double> fields;
        double start, end;
    };
    // Each range is centred on the first field: -20 .. 20 about 0, 0 .. 10 about 5, and -30 .. 10
    // about -10.
    const Case cases[] = {{{0, 10, 20}, -20, 20}, {{5, 10, 15}, 0, 10}, {{-10, 10}, -30, 10}};
    TSystemImage doc;
    for (const Case& c : cases) {
        SetFields(doc, c.fields);
        DistortionRange range;
        ASSERT_EQ(DistortionFieldRange(doc, range), 1);
        EXPECT_DOUBLE_EQ(range.Start, c.start);
        EXPECT_DOUBLE_EQ(range.End, c.end);
    }
    // Equal fields span no range, so the function reports 0, as a caller must expect before using
    // the range.
    SetFields(doc, {4, 4});
    DistortionRange range;
    EXPECT_EQ(DistortionFieldRange(doc, range), 0);
    // The point count is held between 51 and 100: 5 is raised to 51 and 101 is cut to 100.
    EXPECT_EQ(DistortionPoints(5), 51);
    EXPECT_EQ(DistortionPoints(100), 100);
    EXPECT_EQ(DistortionPoints(101), 100);
}

TEST(AnalysisDistortion, RangesReachZeroAndHaveHeight)
{
    struct Case {
        double pmin, pmax, amin, amax;
        double wantPmin, wantPmax, wantAmin, wantAmax;
    };
    const Case cases[] = {
        {0, 0, -0.1, 0.2, -1, 1, -0.1, 0.2},   // distortion-free: -1 .. 1, absolute as computed
        {0.5, 2, 0, 0.1, 0, 2, 0, 0.1},        // percent 0.5 .. 2 reaches 0
        {-2, -0.5, -1, 0, -2, 0, -1, 0},
        {-1, 3, 0.25, 0.25, -1, 3, -0.75, 1.25},  // one absolute value widens by 1
    };
    for (const Case& c : cases) {
        // The limits are settled in place, so each case works on copies and the table stays as
        // written.
        double pmin = c.pmin, pmax = c.pmax, amin = c.amin, amax = c.amax;
        SettleDistortionRanges(pmin, pmax, amin, amax);
        EXPECT_EQ(pmin, c.wantPmin);
        EXPECT_EQ(pmax, c.wantPmax);
        EXPECT_EQ(amin, c.wantAmin);
        EXPECT_EQ(amax, c.wantAmax);
    }
}

TEST(AnalysisDistortion, BallLensIsFreeOfDistortion)
{
    TSystemImage doc;
    Load(doc, Fixture("ball.os"));
    // Kept to check at the end that the computation leaves the pupil diameter as it found it.
    const double entrance = doc.Info.EntrancePupilDiameter;
    AberrationCurves c;
    AberrationLimits limits;
    ASSERT_EQ(ComputeDistortion(doc, AberrationChoice{CmViewDistortion}, c, limits), 1);
    ASSERT_EQ(c.Curves, 1);
    ASSERT_EQ(c.Points, 51);
    // Zero within the chief-ray search's aim at the stop centre (1e-3 mm).
    for (int i = 0; i < c.Points; ++i)
        EXPECT_NEAR(c.Sagittal[c.Index(0, i)], 0, 1e-3) << i;
    EXPECT_TRUE(limits.DistorMin == 0 || limits.DistorMax == 0);
    // The 51 points include both ends of the field, -10 and 10, which makes a step of 0.4.
    EXPECT_NEAR(c.Abscissa[c.Index(0, 0)], -10, 1e-12);
    EXPECT_NEAR(c.Abscissa[c.Index(0, 50)], 10, 1e-12);
    EXPECT_DOUBLE_EQ(doc.Info.EntrancePupilDiameter, entrance);
}

// The chief ray through a plate from a finite object, traced by hand.
TEST(AnalysisDistortion, PlateAgainstSnellsLaw)
{
    TSystemImage doc;
    Load(doc, Fixture("plate.os"));
    AberrationCurves c;
    AberrationLimits limits;
    ASSERT_EQ(ComputeDistortion(doc, AberrationChoice{CmViewDistortion}, c, limits), 1);
    const double n = 1.5;
    for (int i : {0, 10, 40, 50}) {
        const double f = c.Abscissa[c.Index(0, i)];
        // On the axis the paraxial height is 0 and the percentage below would divide by it.
        if (f == 0)
            continue;
        // The chief ray for this field is searched before SetupRay, whose start point and
        // direction feed the hand trace.
        doc.FindChiefRay(f, 0);
        const TCurrentRay start = doc.SetupRay(f, 0, 0, 0);
        // From the start point to the plate, through it, to the image.
        const double toPlate = 100 - start.Point.x;
        const double u = start.Direction.y / start.Direction.x;
        const double s = start.Direction.y / std::sqrt(start.Direction.x * start.Direction.x + start.Direction.y * start.Direction.y);
        // Slope inside the plate by Snell's law: the sine becomes s / n, so the tangent is s /
        // sqrt(n * n - s * s). For s = 0.6 and n = 1.5 that is about 0.436, where the paraxial u /
        // n gives 0.75 / 1.5 = 0.5.
        const double inside = s / std::sqrt(n * n - s * s);
        // Behind a plane-parallel plate the ray has its first slope again, so u serves for the 60
        // after the plate as well. The real and the paraxial height differ only in the 10 inside
        // it.
        const double yr = start.Point.y + toPlate * u + 10 * inside + 60 * u;
        const double yp = start.Point.y + toPlate * u + 10 * u / n + 60 * u;
        // For distortion the sagittal array holds the percentage and the meridional array the
        // absolute difference. The small constant keeps the relative tolerance usable near zero.
        EXPECT_NEAR(c.Sagittal[c.Index(0, i)], 100 * (std::fabs(yr) / std::fabs(yp) - 1), 1e-6 * std::fabs(c.Sagittal[c.Index(0, i)]) + 1e-12) << f;
        EXPECT_NEAR(c.Meridional[c.Index(0, i)], yr - yp, 1e-9) << f;
    }
}

TEST(AnalysisDistortion, WavelengthsAndRestoredState)
{
    TSystemImage doc;
    Load(doc, Fixture("singlet-fields.os"));
    AberrationCurves c;
    AberrationLimits limits;
    ASSERT_EQ(ComputeDistortion(doc, AberrationChoice{CmViewDistortion}, c, limits), 1);
    EXPECT_EQ(c.Curves, 3);
    // The curves were computed at three wavelengths, and the working wavelength must be back at
    // its old value afterwards.
    EXPECT_DOUBLE_EQ(doc.Info.LambdaW, 0.55);
    // The percent range reaches 0.
    EXPECT_TRUE(limits.DistorMin == 0 || limits.DistorMax == 0);
    doc.Info.Unit = 1;
    ComputeDistortion(doc, AberrationChoice{CmViewDistortion, CmScaleAuto, -1, 1}, c, limits);
    EXPECT_EQ(c.Curves, 1);
    // With Unit 1 the abscissa is in sixtieths of the field value, so -10 becomes -600.
    EXPECT_DOUBLE_EQ(c.Abscissa[c.Index(0, 0)], -10 * 60);
    SetFields(doc, {3});
    EXPECT_EQ(ComputeDistortion(doc, AberrationChoice{CmViewDistortion}, c, limits), 0);
}

}  // namespace
