// The optimizer bound to a system: derivative steps, progress and time,
// and headless runs on the singlet.
#include "optimize/kalmo_optz.h"

#include "optimize/functions.h"
#include "optimize/parameters.h"
#include "platform/system/clock.h"
#include "samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using samples::Parameter;

// Everything the sink is told, in order.
class Recorder : public OptimizationProgress {
public:
    void SetStage(const char* text) override { Log.push_back(std::string("stage ") + text); }
    void SetParamText(const char* text) override { Log.push_back(std::string("param ") + text); }
    void SetFunctText(const char* text) override { Functs.push_back(text); }
    void SetGauge(int percent) override { Gauge.push_back(percent); }
    void SetTimeText(const char* text) override { Time = text; }
    void SetReport(int control, const char* text) override
    {
        Log.push_back(std::to_string(control) + " " + text);
    }

    std::vector<std::string> Log, Functs;
    std::vector<int> Gauge;
    std::string Time;
};

// A progress window that closes when the derivatives begin.
class ClosingRecorder : public Recorder {
public:
    void SetStage(const char* text) override
    {
        Recorder::SetStage(text);
        if (std::string(text) == "Computing derivatives")
            Owner->SetProgress(nullptr);
    }
    TKalmoOptz* Owner = nullptr;
};

class Driver : public ::testing::Test {
protected:
    void Open(const char* name)
    {
        ASSERT_EQ(samples::Load(doc, name), 1) << name;
        parameters.AttachSystem(&doc);
        functions.AttachSystem(&doc);
        for (int b = 1; b < functions.Beams(); ++b)
            functions.Element(0, b).Wbeam = 0;
        functions.Element(0, 0).NrayInBeam = 3;
    }
    void TearDown() override { plat::test::SetClock({}); }
    TFunctionsParameters& Beam() { return functions.Element(0, 0); }
    void Bind(TKalmoOptz& optz)
    {
        optz.Parameters = &parameters;
        optz.Functions = &functions;
    }

    TSystemImage doc;
    TOptimizationParameters parameters;
    TOptimizationFunctions functions;
};

TEST_F(Driver, DerivativeStepsOfZeroValuesComeFromTheRayHeights)
{
    Open("asphere4.os");
    doc.Surfaces.data[1]->SetRadius(0);  // a plane
    parameters.SetParameter(Parameter("R", 1, 0, -1, 1));
    parameters.SetParameter(Parameter("A3", 2, 0, -1, 1));
    parameters.SetParameter(Parameter("A3", 1, 0, -1, 1));  // not type 4
    parameters.SetParameter(Parameter("T", 1, 0, 1, 9));
    parameters.LoadValues();
    ASSERT_EQ(parameters.Count(), 3);  // A3 on the plane is not a coefficient
    functions.Extents.data[1] = {0.5, 8.0, 0};
    functions.Extents.data[2] = {0.25, 4.0, 0};
    TKalmoOptz optz(3, 1);
    Bind(optz);
    EXPECT_EQ(optz.DerivativeStep(0, 0.0), 0.001 / 64);
    EXPECT_EQ(optz.DerivativeStep(0, 0.5), 0.0005);
    EXPECT_EQ(optz.DerivativeStep(1, 0.0), 0.001 * 0.25 / std::pow(4.0, 6));
    EXPECT_EQ(optz.DerivativeStep(2, 0.0), 1e-9);
    functions.Extents.data[1].y = 1e-7;  // no rays met the surface
    EXPECT_EQ(optz.DerivativeStep(0, 0.0), 1e-9);
}

TEST_F(Driver, ProgressShowsStagesCountsAndTime)
{
    Open("singlet.os");
    long micros = 0;
    plat::test::SetClock([&micros] { return plat::ClockReading{micros, micros}; });
    TKalmoOptz big(4, 20);
    Bind(big);
    big.Setup();
    EXPECT_EQ(big.Evaluate(1, -1), 0);  // no run: fails, but the stage is set up
    EXPECT_EQ(big.ProgressTotal, (4 + 35 + 2) * 20);

    Beam().Focus.data[0] = {80.0, 1.0};
    functions.AdjustToSystem();
    ASSERT_EQ(functions.FunctionCount(), 1);
    parameters.SetParameter(Parameter("R", 1, 0, -1, 1));
    parameters.LoadValues();
    TKalmoOptz optz(1, 1);
    Bind(optz);
    Recorder sink;
    optz.SetProgress(&sink);
    samples::RunQueue run;
    optz.Setup();
    for (int stage : {0, 0, 1, 2, 3, 4})
        ASSERT_EQ(optz.Evaluate(stage, stage == 2 ? 0 : -1), 1);
    optz.d[0] = 0.25;
    ASSERT_EQ(optz.Evaluate(3, -1), 1);
    EXPECT_EQ(sink.Log, (std::vector<std::string>{
                            "stage Computing 1-st step", "stage Computing iteration init. data",
                            "stage Computing derivatives", "param 1", "stage Damping step process", "param 0",
                            "stage Constrains violation", "param 0", "stage Damping step process", "param .25"}));
    EXPECT_EQ(sink.Functs, std::vector<std::string>(7, "0"));
    // Stage 0 counts to 1 of 1 twice; stage 1 to 5 of 1 x (1 + 35 + 2).
    EXPECT_EQ(sink.Gauge, (std::vector<int>{100, 200, 3, 5, 8, 11, 13}));
    EXPECT_EQ(optz.f[0], Beam().Focus.data[0].Value);

    micros = 75LL * 60 * 1000 * 1000;  // 75 minutes: hours are not shown
    optz.CurrentMerit = 1.5;
    optz.ReportIteration();
    EXPECT_EQ(sink.Time, "15:00");
    EXPECT_EQ(sink.Log.back(), "107 0");
    EXPECT_EQ(sink.Log[sink.Log.size() - 6], "106 0");
    EXPECT_EQ(sink.Log[sink.Log.size() - 5], "102 1.5");
    EXPECT_EQ(sink.Log[sink.Log.size() - 3], "104 ( 0 )");

    // The window may close during a run: nothing more reaches it.
    const std::size_t seen = sink.Log.size();
    optz.SetProgress(nullptr);
    EXPECT_EQ(optz.Evaluate(2, 0), 1);
    optz.ReportIteration();
    EXPECT_EQ(sink.Log.size(), seen);
    EXPECT_EQ(optz.ProgressCount, 6);
}

// Runs to the end; the merits at the start and at the end.
std::pair<double, double> RunToTheEnd(TKalmoOptz& optz)
{
    if (!optz.Init())
        return {0, -1};
    const double start = optz.CurrentMerit;
    while (!optz.IsFinished() && optz.Iterate()) {
    }
    return {start, optz.CurrentMerit};
}

TEST_F(Driver, SingletReachesItsFocalLength)
{
    Open("singlet.os");
    doc.Info.FirstOrderByRealRays = 0;  // the paraxial focal length is the target
    parameters.SetParameter(Parameter("R", 1, 0, -0.1, 0.1));
    parameters.SetParameter(Parameter("R", 2, 0, -0.1, 0.1));
    parameters.LoadValues();
    Beam().Focus.data[0] = {80.0, 1.0};
    functions.AdjustToSystem();
    samples::RunQueue run;
    TKalmoOptz optz(parameters.Count(), functions.FunctionCount());
    Bind(optz);
    ClosingRecorder sink;
    sink.Owner = &optz;
    optz.SetProgress(&sink);
    const auto [start, end] = RunToTheEnd(optz);
    // The run went on without its window.
    EXPECT_EQ(sink.Log.back(), "stage Computing derivatives");
    EXPECT_EQ(sink.Log.front(), "stage Computing 1-st step");
    ASSERT_GT(start, 400.0);
    EXPECT_LT(end, 1e-6 * start);
    EXPECT_NEAR(samples::ParaxialFocalLength(samples::LensOf(doc)), 80.0, 1e-4);
}

TEST_F(Driver, SingletWithTransverseAberrationsLowersItsMerit)
{
    Open("singlet.os");
    parameters.SetParameter(Parameter("R", 1, 0, -0.1, 0.1));
    parameters.SetParameter(Parameter("R", 2, 0, -0.1, 0.1));
    parameters.LoadValues();
    Beam().Focus.data[0] = {80.0, 1.0};
    for (int r = 0; r < 3; ++r)
        Beam().AberT.data[r].Weight = 1;
    functions.AdjustToSystem();
    ASSERT_EQ(functions.FunctionCount(), 4);
    samples::RunQueue run;
    TKalmoOptz optz(parameters.Count(), functions.FunctionCount());
    Bind(optz);
    const auto [start, end] = RunToTheEnd(optz);
    // A singlet keeps its spherical aberration, and the image plane stays
    // where the file put it: the run ends when no step gains 1 % more.
    EXPECT_LT(end, 0.05 * start);
    EXPECT_GE(optz.Iterations, 1);
    EXPECT_NEAR(doc.Info.FocalLength, 80.0, 2.0);
}

}  // namespace
