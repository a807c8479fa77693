// The transverse and wave aberration fans and their graph ranges.

#include <gtest/gtest.h>

#include "analysis/aberr_compute.h"
#include "analysis/fixture.h"

using namespace analysistest;

namespace {

// Flat position of sample k of a curve, so a test can index the Abscissa, Meridional, Sagittal and
// Valid arrays with one call.
int At(const AberrationCurves& c, int curve, int k) { return c.Index(curve, k); }

TEST(AnalysisFans, PointsAndPupilWidth)
{
    // These four cases fit one point more than the ray count, never below 51: 5 and 0 give 51, 120
    // gives 121.
    EXPECT_EQ(FanPoints(5), 51);
    EXPECT_EQ(FanPoints(100), 101);
    EXPECT_EQ(FanPoints(0), 51);
    EXPECT_EQ(FanPoints(120), 121);

    TSystemImage doc;
    Load(doc, Fixture("sphere-mirror.os"));
    // With no entrance pupil diameter the width falls back to twice the first surface's
    // semi-aperture, 2 * 5 = 10. When that is 0 too, it is 1, so the fan keeps a nonzero width.
    doc.Info.EntrancePupilDiameter = 0;
    doc.Surfaces.data[0]->General.HalfDextY = 5;
    EXPECT_DOUBLE_EQ(FanPupilWidth(doc), 10);
    doc.Surfaces.data[0]->General.HalfDextY = 0;
    EXPECT_DOUBLE_EQ(FanPupilWidth(doc), 1);
}

TEST(AnalysisFans, SphericalMirrorAgainstClosedForm)
{
    TSystemImage doc;
    Load(doc, Fixture("sphere-mirror.os"));
    doc.BeamSet.RaysPerBeam = 100;
    const double pupil = doc.Info.EntrancePupilDiameter;
    AberrationCurves c;
    AberrationLimits limits;
    AberrationChoice choice;
    choice.Wavelength = 0;
    ComputeAberrationFans(doc, choice, c, limits);
    ASSERT_EQ(c.Curves, 1);
    ASSERT_EQ(c.Points, 101);
    ASSERT_EQ(c.Stored[0], 101);
    // p = -10 + 0.2 i: i 75 is +5, 100 is +10.
    EXPECT_NEAR(c.Abscissa[At(c, 0, 100)], 10, 1e-12);
    EXPECT_NEAR(c.Abscissa[At(c, 0, 50)], 0, 1e-12);
    for (double h : {5.0, 10.0}) {
        // Rounding guards against 0.2 not being exact in binary. h = 5 gives i = 75 and its mirror
        // point j = 25 at p = -5; h = 10 gives 100 and 0.
        const int i = int(std::lround((h + 10) / 0.2));
        const int j = 100 - i;
        // The transverse error is odd in the pupil height, so the mirror point has the opposite
        // sign. The miss is about 0.00156 at h = 5 and 0.01257 at h = 10, some eight times more,
        // as third-order spherical aberration demands.
        EXPECT_NEAR(c.Meridional[At(c, 0, i)], -SphereMirrorMiss(h), 1e-7) << h;
        EXPECT_NEAR(c.Meridional[At(c, 0, j)], SphereMirrorMiss(h), 1e-7) << h;
        EXPECT_NEAR(c.Sagittal[At(c, 0, i)], c.Meridional[At(c, 0, i)], 1e-9) << h;
    }
    EXPECT_NEAR(limits.TransMmax, SphereMirrorMiss(10), 1e-7);
    EXPECT_NEAR(limits.TransMmin, -SphereMirrorMiss(10), 1e-7);
    // The computation must leave the document's pupil as it found it.
    EXPECT_DOUBLE_EQ(doc.Info.EntrancePupilDiameter, pupil);

    choice.View = CmViewWave;
    ComputeAberrationFans(doc, choice, c, limits);
    // The wave aberration is even, so both pupil edges share one sign. It grows with the fourth
    // power of the height: half the height gives 0.57798 / 16, about 0.036.
    EXPECT_NEAR(c.Meridional[At(c, 0, 100)], -0.57798, 2e-3);
    EXPECT_NEAR(c.Meridional[At(c, 0, 0)], -0.57798, 2e-3);
    EXPECT_NEAR(c.Meridional[At(c, 0, 75)], -0.036158, 2e-3);
    EXPECT_NEAR(c.Sagittal[At(c, 0, 25)], -0.036158, 2e-3);
}

TEST(AnalysisFans, PerfectSystemKeepsTheMinimumSpan)
{
    TSystemImage doc;
    Load(doc, Fixture("parab-f10.os"));
    AberrationCurves c;
    AberrationLimits limits;
    AberrationChoice choice;
    choice.Wavelength = 0;
    ComputeAberrationFans(doc, choice, c, limits);
    for (int k = 0; k < c.Stored[0]; ++k) {
        EXPECT_NEAR(c.Meridional[At(c, 0, k)], 0, 1e-9);
        EXPECT_NEAR(c.Sagittal[At(c, 0, k)], 0, 1e-9);
    }
    // A flat curve would give a range of zero height, so the limits stay at least 1e-5 either side
    // of zero. The graph adds a fifteenth of the span at each end: 1e-5 + 2e-5 / 15 = 1.1333e-5.
    EXPECT_NEAR(limits.TransMmin, -1e-5, 1e-9);
    EXPECT_NEAR(limits.TransMmax, 1e-5, 1e-9);
    double ymin, ymax;
    ASSERT_TRUE(AberrationGraphRange(limits.TransMmin, limits.TransMmax, true, ymin, ymax));
    EXPECT_NEAR(ymin, -1.1333e-5, 1e-8);
    EXPECT_NEAR(ymax, 1.1333e-5, 1e-8);
}

TEST(AnalysisFans, GraphRanges)
{
    double ymin, ymax;
    // With the flag set the axis takes in zero. Above it the top is 0.5 + 0.4 / 15 = 0.52667 and
    // the bottom a tenth of that below zero; a range wholly below zero ends exactly at 0. With the
    // flag clear only the margin is added.
    ASSERT_TRUE(AberrationGraphRange(0.1, 0.5, true, ymin, ymax));
    EXPECT_DOUBLE_EQ(ymax, 0.5 + 0.4 / 15);
    EXPECT_DOUBLE_EQ(ymin, -0.1 * ymax);
    ASSERT_TRUE(AberrationGraphRange(-0.5, -0.1, true, ymin, ymax));
    EXPECT_DOUBLE_EQ(ymin, -0.5 - 0.4 / 15);
    EXPECT_EQ(ymax, 0);
    ASSERT_TRUE(AberrationGraphRange(0.1, 0.5, false, ymin, ymax));
    EXPECT_DOUBLE_EQ(ymin, 0.1 - 0.4 / 15);
    // Minimum above maximum means that no value was recorded, and no range can be made from it.
    EXPECT_FALSE(AberrationGraphRange(1e20, -1e20, true, ymin, ymax));
}

TEST(AnalysisFans, ScaleModes)
{
    TSystemImage doc;
    Load(doc, Fixture("sphere-mirror.os"));
    AberrationCurves c;
    AberrationChoice choice;
    choice.Wavelength = 0;
    AberrationLimits limits;
    // The fan reaches only about 0.0126 either way, well inside -1 to 2, so Keep leaves this pair
    // alone. The sagittal pair starts empty and takes the fan's own extent.
    limits.TransMmin = -1, limits.TransMmax = 2;
    choice.Scale = CmScaleKeep;
    ComputeAberrationFans(doc, choice, c, limits);
    EXPECT_EQ(limits.TransMmin, -1);
    EXPECT_EQ(limits.TransMmax, 2);
    EXPECT_NEAR(limits.TransSmax, SphereMirrorMiss(10), 1e-6);  // the empty pair widened
    choice.Scale = CmScaleFixed;
    AberrationLimits fixed;
    // The curve lies wholly outside 0.5 to 0.6, so unchanged values prove that Fixed does not
    // widen limits already set.
    fixed.TransMmin = 0.5, fixed.TransMmax = 0.6, fixed.TransSmin = 0.5, fixed.TransSmax = 0.6;
    fixed.WaveMmin = 0.5, fixed.WaveMmax = 0.6;
    ComputeAberrationFans(doc, choice, c, fixed);
    EXPECT_EQ(fixed.TransMmin, 0.5);
    EXPECT_EQ(fixed.TransSmax, 0.6);
    // Fixed over empty limits runs as Auto.
    AberrationLimits empty;
    ComputeAberrationFans(doc, choice, c, empty);
    EXPECT_NEAR(empty.TransMmax, SphereMirrorMiss(10), 1e-6);
}

TEST(AnalysisFans, CurveColoursAndOrder)
{
    TSystemImage doc;
    Load(doc, Fixture("singlet-fields.os"));
    AberrationCurves c;
    AberrationLimits limits;
    AberrationChoice choice;
    // Wavelength keeps its default here, which yields one curve for each of the three spectral
    // lines. The working wavelength must read 0.55 afterwards.
    choice.Beam = 1;  // 5 degrees at all three lines
    ComputeAberrationFans(doc, choice, c, limits);
    EXPECT_EQ(c.Curves, 3);
    EXPECT_DOUBLE_EQ(doc.Info.LambdaW, 0.55);
    EXPECT_EQ(c.Stored[2], 51);

    EXPECT_EQ(FixedCurveColor(0), RGB(255, 255, 0));
    // The fixed colours repeat after six, so curve 6 looks like curve 0.
    EXPECT_EQ(FixedCurveColor(6), RGB(255, 255, 0));
    EXPECT_EQ(FixedCurveColor(5), RGB(128, 128, 255));
    TOPalette palette;
    // With the flag set, the first of three curves takes the palette at 0.5 and the last at 1.0.
    // With it clear, the fixed cycle is used.
    EXPECT_EQ(AberrationCurveColor(palette, 0, 3, true), palette.GetColor(0.5));
    EXPECT_EQ(AberrationCurveColor(palette, 2, 3, true), palette.GetColor(1.0));
    EXPECT_EQ(AberrationCurveColor(palette, 6, 7, false), RGB(255, 255, 0));
}

TEST(AnalysisFans, VignettedRaysAreMarkedAndDoNotWiden)
{
    TSystemImage doc;
    Load(doc, Fixture("sphere-mirror.os"));
    AberrationCurves full;
    AberrationLimits fullLimits;
    AberrationChoice choice;
    choice.Wavelength = 0;
    ComputeAberrationFans(doc, choice, full, fullLimits);
    // A smaller mirror than the pupil the fan spans cuts its outer rays.
    const double pupil = doc.Info.EntrancePupilDiameter;
    doc.Surfaces.data[1]->General.HalfDextY = 6;
    // Keeps the fan as wide as in the first run, so that rays beyond the smaller mirror are still
    // launched.
    doc.Info.EntrancePupilDiameter = pupil;
    AberrationCurves cut;
    AberrationLimits cutLimits;
    ComputeAberrationFans(doc, choice, cut, cutLimits);
    int invalid = 0;
    for (int k = 0; k < cut.Stored[0]; ++k)
        invalid += cut.Valid[At(cut, 0, k)] == 0;
    EXPECT_GT(invalid, 0);
    // The miss grows with height and the outermost rays are now invalid. Had they been counted,
    // the maximum would not have dropped.
    EXPECT_LT(cutLimits.TransMmax, fullLimits.TransMmax);
    // Sample 25 is the axis of a 51-point fan, or p = -5 in one of 101 points; both lie inside the
    // semi-aperture of 6.
    EXPECT_EQ(cut.Valid[At(cut, 0, 25)], 1);
}

}  // namespace
