// The derivative columns on exact copies of the system, one per worker: the
// copy evaluates to the original's bits, and one thread and all cores give
// the same matrix, the same run and the same cancelled run.
#include "model/exactcopy.h"
#include "optimize/evaluate.h"
#include "optimize/functions.h"
#include "optimize/kalmo_optz.h"
#include "optimize/parameters.h"
#include "platform/user/msgbox.h"
#include "samples.h"
#include "support/threads.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using samples::Parameter;

std::vector<std::uint64_t> Bits(const double* v, int count)
{
    std::vector<std::uint64_t> bits;
    for (int k = 0; k < count; ++k)
        bits.push_back(std::bit_cast<std::uint64_t>(v[k]));
    return bits;
}

// Every value the functions compute and the state the tracer reads.
std::vector<std::uint64_t> Evaluated(TSystemImage& doc, TOptimizationFunctions& functions)
{
    EXPECT_EQ(functions.EvaluateSystem(), 1);
    std::vector<double> v;
    for (int l = 0; l < functions.FunctionCount(); ++l)
        v.push_back(functions.Value(l));
    for (int s = 0; s < doc.SurfaceCount(); ++s) {
        const TGeneralParameters& g = doc.Surfaces.data[s]->General;
        v.insert(v.end(), {g.Vertex.x, g.Vertex.y, g.Curvature, g.IndexBehind, g.IndexInFront});
    }
    const TOpticalSystemInformation& info = doc.Info;
    v.insert(v.end(), {info.FocalLength, info.BackFocalDistance, info.EntrancePupilDiameter, info.ExitPupil.x,
                       doc.TraceResult.RefPathLength, doc.TraceResult.PathDifference});
    return Bits(v.data(), int(v.size()));
}

// One optimization case: a sample, its variables and its targets.
struct Case {
    const char* file;
    std::vector<TParameterDescription> variables;
    int polychrome = 0;
    int imagePlacement = 0;  // SettingImageSurfaceType
};

const Case kCases[] = {
    // Numeric indices, three fields, the image on the paraxial plane.
    {"cooke-triplet.os",
     {Parameter("R", 1, 0, -0.2, 0.2), Parameter("R", 2, 0, -0.2, 0.2), Parameter("R", 3, 0, -0.2, 0.2),
      Parameter("R", 4, 0, -0.2, 0.2), Parameter("T", 2, 0, 1, 30), Parameter("R", 6, 0, -0.2, 0.2),
      Parameter("R", 7, 0, -0.2, 0.2)},
     0, 1},
    // Catalog glasses at three wavelengths.
    {"doublet.os",
     {Parameter("R", 1, 0, -0.1, 0.1), Parameter("R", 2, 0, -0.1, 0.1), Parameter("R", 3, 0, -0.1, 0.1)},
     1, 0},
    // Two configurations, a thickness of the second.
    {"singlet-2conf.os",
     {Parameter("R", 1, 0, -0.1, 0.1), Parameter("T", 1, 1, 1, 20), Parameter("R", 2, 0, -0.1, 0.1)},
     0, 0},
    // A holographic coefficient and an aspheric one.
    {"hoe.os", {Parameter("H2", 1, 0, -1, 1), Parameter("T", 0, 0, 10, 40)}, 0, 0},
    {"asphere4.os", {Parameter("A2", 2, 0, -1, 1), Parameter("R", 1, 0, -0.1, 0.1)}, 0, 0},
};

class OptimizationCase {
public:
    explicit OptimizationCase(const Case& c)
    {
        EXPECT_EQ(samples::Load(doc, c.file), 1) << c.file;
        parameters.AttachSystem(&doc);
        for (const TParameterDescription& d : c.variables)
            parameters.SetParameter(d);
        parameters.LoadValues();
        // Started 2 % off, so that there is something to optimize.
        for (int i = 0; i < parameters.Count(); ++i)
            parameters.ApplyParameter(i, parameters.Value(i) * 1.02);
        functions.AttachSystem(&doc);
        functions.PolychromeOptimization = c.polychrome;
        functions.SettingImageSurfaceType = c.imagePlacement;
        for (int conf = 0; conf < functions.Configurations(); ++conf)
            for (int b = 0; b < functions.Beams(); ++b) {
                TFunctionsParameters& E = functions.Element(conf, b);
                E.Wbeam = 1;
                E.NrayInBeam = 5;
                E.Focus.data[0] = {b == 0 ? 0.97 * doc.Info.FocalLength : 0.0, b == 0 ? 1.0 : 0.0};
                E.AberT = TFunctionList(1, 5);
                for (int r = 0; r < 5; ++r)
                    E.AberT.data[r] = {0.0, 1.0};
                E.Strehl.data[0].Weight = 0.1;
            }
        functions.AdjustToSystem();
    }

    TSystemImage doc;
    TOptimizationParameters parameters;
    TOptimizationFunctions functions;
};

TEST(ExactCopy, EvaluatesToTheOriginalsBits)
{
    for (const Case& c : kCases) {
        OptimizationCase original(c);
        samples::RunQueue run;
        ASSERT_EQ(original.functions.Evaluate(), 1) << c.file;
        TSystemImage copy;
        CopyExact(copy, original.doc);
        TOptimizationFunctions functions = original.functions;
        functions.Doc = &copy;
        const auto fromCopy = Evaluated(copy, functions);
        EXPECT_EQ(fromCopy, Evaluated(original.doc, original.functions)) << c.file;
        // The copy owns its surfaces: changing it leaves the original.
        copy.Surfaces.data[1]->SetRadius(7.0);
        EXPECT_EQ(Evaluated(original.doc, original.functions), fromCopy) << c.file;
    }
}

// Gives every surface what a copy must not keep: a tilt, a holographic
// record, a coefficient table, the iterative intersection.
void Spoil(TSystemImage& doc)
{
    THOEParameters hoe;
    hoe.Mhxy = 10;
    hoe.Wlh = 0.6;
    hoe.Vh = Mem<double>(2, 1);
    hoe.Vh.data[0] = 1e-3;
    for (int k = 0; k < doc.SurfaceCount(); ++k) {
        TSurface& surface = *doc.Surfaces.data[k];
        surface.SetRadius(7.0 + k);
        surface.SetAngles(0.01, 0.02, 0.0);
        surface.SetHOEParameters(hoe, 0);
        surface.AsCoef = Mem<double>(3, 1);
        surface.AsCoef.Fill(1e-4);
        surface.Special = 1;
    }
}

// A copy made over a used copy (of every sample, itself included) evaluates
// as a fresh one: it keeps the surfaces when their count agrees, and nothing
// of what they held.
TEST(ExactCopy, ACopyOverAUsedOneEvaluatesAsAFreshOne)
{
    int kept = 0;
    for (const Case& a : kCases)
        for (const Case& b : kCases) {
            OptimizationCase used(a), wanted(b);
            samples::RunQueue run;
            TSystemImage copy, fresh;
            CopyExact(copy, used.doc);
            TOptimizationFunctions usedFunctions = used.functions;
            usedFunctions.Doc = &copy;
            Evaluated(copy, usedFunctions);
            Spoil(copy);
            kept += copy.SurfaceCount() == wanted.doc.SurfaceCount();
            CopyExact(copy, wanted.doc);
            CopyExact(fresh, wanted.doc);
            TOptimizationFunctions overUsed = wanted.functions, overFresh = wanted.functions;
            overUsed.Doc = &copy;
            overFresh.Doc = &fresh;
            EXPECT_EQ(Evaluated(copy, overUsed), Evaluated(fresh, overFresh)) << b.file << " over " << a.file;
        }
    EXPECT_GT(kept, static_cast<int>(std::size(kCases)));
}

// What an optimization leaves: the matrix of the last iteration, the steps,
// the merits, the parameters, the system and the faults.
struct Outcome {
    std::vector<std::uint64_t> jacobian, steps, values, system;
    int iterations = 0, result = 0, faults = 0;
    std::string warning;
    std::size_t beeps = 0;
    bool operator==(const Outcome&) const = default;
};

// A driver that stops the run at the stopAt-th request of its second
// iteration, when given.
class StoppingOptz : public TKalmoOptz {
public:
    using TKalmoOptz::TKalmoOptz;
    int StopRequested() override { return stopAt > 0 && Iterations >= 1 && ++requests >= stopAt; }
    // A step too large for every try fails the column.
    double DerivativeStep(int i, double x) override { return i == failing ? 1e6 : TKalmoOptz::DerivativeStep(i, x); }
    int stopAt = 0;
    int failing = -1;
    int requests = 0;
};

Outcome Optimize(const Case& c, int iterations, int stopAt = 0, int failing = -1)
{
    OptimizationCase s(c);
    samples::RunQueue run;
    PendingStatusMessage.clear();
    const std::size_t beeps = plat::BeepLog().size();
    StoppingOptz optz(s.parameters.Count(), s.functions.FunctionCount());
    optz.Parameters = &s.parameters;
    optz.Functions = &s.functions;
    Outcome o;
    EXPECT_EQ(optz.Init(), 1) << c.file;
    optz.stopAt = stopAt;
    optz.failing = failing;
    for (int k = 0; k < iterations; ++k)
        o.result += optz.Iterate();
    o.jacobian = Bits(optz.J, optz.n * optz.m);
    o.steps = Bits(optz.h, optz.n);
    std::vector<double> values{optz.CurrentMerit, optz.PreviousMerit};
    for (int i = 0; i < optz.n; ++i)
        values.push_back(s.parameters.Value(i));
    o.values = Bits(values.data(), int(values.size()));
    o.iterations = optz.Iterations;
    o.faults = s.functions.Faults.HasFault();
    o.warning = PendingStatusMessage;
    o.beeps = plat::BeepLog().size() - beeps;
    o.system = Evaluated(s.doc, s.functions);
    return o;
}

TEST(ParallelColumns, OneThreadAndAllCoresGiveTheSameBits)
{
    for (const Case& c : kCases) {
        const auto [one, all] = kalmo_test::OneThreadAndAllCores([&] { return Optimize(c, 3); });
        EXPECT_GE(one.result, 1) << c.file;
        EXPECT_TRUE(one == all) << c.file;
        EXPECT_EQ(one.jacobian, all.jacobian) << c.file;
        EXPECT_EQ(one.values, all.values) << c.file;
    }
}

TEST(ParallelColumns, ACancelledRunLeavesWhatOneThreadLeaves)
{
    // Stopped before the fourth column of the second iteration's matrix.
    const Case& triplet = kCases[0];
    const auto [one, all] = kalmo_test::OneThreadAndAllCores([&] { return Optimize(triplet, 2, 4); });
    EXPECT_EQ(one.result, 1);
    EXPECT_EQ(one.iterations, 1);
    EXPECT_TRUE(one == all);
    EXPECT_EQ(one.jacobian, all.jacobian);
    EXPECT_EQ(one.steps, all.steps);

    // A column that fails: the run ends with its faults and steps.
    const auto [oneFailing, allFailing] = kalmo_test::OneThreadAndAllCores([&] { return Optimize(triplet, 1, 0, 2); });
    EXPECT_EQ(oneFailing.result, 0);
    EXPECT_EQ(oneFailing.faults, 1);
    EXPECT_TRUE(oneFailing == allFailing);
    EXPECT_EQ(oneFailing.steps, allFailing.steps);
    EXPECT_EQ(oneFailing.warning, allFailing.warning);
}

// "Redraw each evaluation" redraws the program's editor: the columns then
// stay on the calling thread, whatever the thread count.
TEST(ParallelColumns, RedrawEachEvaluationKeepsTheColumnsOnTheCallingThread)
{
    OptimizationCase s(kCases[0]);
    samples::RunQueue run;
    s.functions.RedrawEachEvaluation = 1;
    std::vector<std::thread::id> redraws;
    SetRefreshEditorHook([&](TSystemImage*) { redraws.push_back(std::this_thread::get_id()); });
    {
        kalmo_test::ThreadsSetting threads(kalmo_test::AllCores());
        TKalmoOptz optz(s.parameters.Count(), s.functions.FunctionCount());
        optz.Parameters = &s.parameters;
        optz.Functions = &s.functions;
        ASSERT_EQ(optz.Init(), 1);
        EXPECT_EQ(optz.Iterate(), 1);
    }
    SetRefreshEditorHook(nullptr);
    EXPECT_GE(redraws.size(), static_cast<std::size_t>(s.parameters.Count()) + 1);
    for (const std::thread::id& id : redraws)
        EXPECT_EQ(id, std::this_thread::get_id());
}

}  // namespace
