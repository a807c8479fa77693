// What the optimization panel computes without a window: the fault report,
// the start checks and the light diameters from traced rays.
#include <gtest/gtest.h>

#include <cmath>

#include "model/document.h"
#include "optimize/optimization_panel.h"
#include "samples.h"

namespace {

using optimize::FaultReport;

// The numbers count the faults that are set, not their places in the fixed order: internal
// reflection is item 1 on its own and item 2 once the chief ray fails as well. With no fault the
// report is empty, without even its heading.
TEST(FaultReport, NumbersTheFaultsSetInTheirFixedOrderWithTheAdvice)
{
    TOptimizationFaults none;
    EXPECT_EQ(FaultReport(none), "");

    TOptimizationFaults reflection;
    reflection.InternalReflection = 1;
    EXPECT_EQ(FaultReport(reflection),
              "System optimization is fault!\n\n       Motive:\n1. There are rays with internal reflection\n");

    TOptimizationFaults two;
    two.InternalReflection = 1;
    two.ChiefRayFails = 1;
    two.FailingHeight = 2.5;
    two.PassingHeight = 0.25;
    // The advised decrease equals the two heights together, 2.5 + 0.25 = 2.75. The report for
    // reflection alone carries no advice section.
    EXPECT_EQ(FaultReport(two),
              "System optimization is fault!\n\n       Motive:\n1. Chief ray does not pass\n"
              "2. There are rays with internal reflection\n\n       Advice:\n"
              "1. Decrease pupil diameter by value 2.75 mm\n2. Repeat the optimization process again");
}

// Starts with one weighted function and no parameter, so a test reaches a startable state by
// adding a single parameter.
class StartChecks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(samples::Load(doc, "singlet.os"));
        parameters.AttachSystem(&doc);
        functions.AttachSystem(&doc);
        functions.Element(0, 0).Focus.data[0].Weight = 1;
        // The index is rebuilt after a weight changes, because the function count is taken from
        // it.
        functions.BuildIndex();
    }
    void Add(const char* type, int surf) { parameters.SetParameter(samples::Parameter(type, surf, 0, -1e10, 1e10)); }
    TSystemImage doc;
    TOptimizationParameters parameters;
    TOptimizationFunctions functions;
};

TEST_F(StartChecks, RefuseWhatCannotRun)
{
    EXPECT_STREQ(optimize::StartProblem(parameters, functions, doc), "It is necessary to set though one parameter!");
    // Of the singlet's four surfaces this is number 2, whose thickness is the distance to the
    // image. It is accepted until the functions place the image surface too, as both would then
    // set the same distance.
    Add("T", doc.SurfaceCount() - 2);
    EXPECT_EQ(optimize::StartProblem(parameters, functions, doc), nullptr);
    functions.SettingImageSurfaceType = 1;
    EXPECT_STREQ(optimize::StartProblem(parameters, functions, doc),
                 "Discrepancy between functions and parameters!\n\nFunctions - place image surface,\n"
                 "Parameter - 'T' in last surface.");
    // The parameter stays in the list, so the refusal below comes from the functions.
    functions.SettingImageSurfaceType = 0;
    functions.Element(0, 0).Focus.data[0].Weight = 0;
    functions.BuildIndex();
    ASSERT_EQ(functions.FunctionCount(), 0);
    EXPECT_STREQ(optimize::StartProblem(parameters, functions, doc), "It is necessary to set though one function!");
}

TEST(LightDiameters, HeightsRoundUpAndFansHaveEnoughRays)
{
    // Heights go up to a multiple of 0.005, and one already on a multiple moves to the next: 2.0
    // becomes 2.005.
    EXPECT_DOUBLE_EQ(optimize::RoundHeightUp(3.4712), 3.475);
    EXPECT_DOUBLE_EQ(optimize::RoundHeightUp(2.0), 2.005);
    // Below 20 rays the fan takes 51. From 20 on an even count goes up to the next odd one, 24 to
    // 25, and an odd count stays.
    for (const auto& [n, k] : {std::pair{5, 51}, {19, 51}, {20, 21}, {21, 21}, {24, 25}, {25, 25}})
        EXPECT_EQ(optimize::LightDiameterFanRays(n), k) << n;
}

TEST(LightDiameters, SingletMarginalHeightAtTheLensIsHalfThePupil)
{
    TSystemImage doc;
    ASSERT_TRUE(samples::Load(doc, "singlet.os"));
    doc.BeamSet.RaysPerBeam = 25;
    int traced = 0;
    const std::vector<float> h = optimize::LightHeights(doc, &traced);
    const int fields = doc.Info.AlfaM.rows * doc.Info.AlfaM.cols;
    const int waves = doc.Info.MonochromeSystem ? 1 : doc.Info.Spectrum.rows * doc.Info.Spectrum.cols;
    EXPECT_EQ(traced, 25 * fields * waves);
    ASSERT_EQ(int(h.size()), doc.SurfaceCount());
    // The entrance pupil lies at the first lens surface: its marginal height
    // is D/2 exactly, rounded up unless it is the stop.
    const double half = doc.Info.EntrancePupilDiameter / 2;
    EXPECT_NEAR(half, 10, 1e-9);
    const double expected = doc.Info.StopSurface == 1 ? half : optimize::RoundHeightUp(half);
    // The check is one-sided, so a larger height passes; the slack covers the rounding to float.
    EXPECT_GE(h[1], float(expected) - 1e-4f);
    doc.BeamSet.RaysPerBeam = 5;
    traced = 0;
    optimize::LightHeights(doc, &traced);
    // Five rays per beam turn into a fan of 51, once for each field and wavelength.
    EXPECT_EQ(traced, 51 * fields * waves);
}

}  // namespace
