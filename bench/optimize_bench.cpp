// The optimizer on the sample Cooke triplet and on a mock. IterateTriplet:
// one damped-least-squares iteration with six curvatures free (each started
// 3 % off), focal length 100 and the transverse aberrations of beams at 0,
// 14 and 20 degrees, 7 rays per fan; overhead_ratio is the iteration's time
// over the time spent evaluating the functions in it, speedup= the
// iteration's time with one thread over that with all cores (the derivative
// columns run in parallel). Its stages with one thread, in the best run:
// start_ms (the start evaluation), jacobian_ms (the derivative matrix),
// trials_ms (the trial steps' evaluations) and rest_ms; jacobian_ms_all is
// the matrix with all cores. EvaluateTriplet: one
// evaluation against its parts (one preparation, one first-order update and
// the same rays traced by a plain loop). IterateCoreMock: the engine alone
// with 50 parameters and 2000 residuals; allocs_per_iter must stay 0.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/msgqueue.h"
#include "model/document.h"
#include "optimize/evaluate.h"
#include "optimize/functions.h"
#include "optimize/kalmo_optz.h"
#include "optimize/optz.h"
#include "optimize/parameters.h"

#include "alloc_counter.h"  // defines Allocations
#include "speedup.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

const std::string kTriplet = KALMO_SOURCE_DIR "/data/os/cooke-triplet.os";
constexpr double kFields[] = {0.0, 14.0, 20.0};
constexpr int kRays = 7;

// The triplet with its optimization set up.
struct TripletCase {
    TSystemImage doc;
    TOptimizationParameters parameters;
    TOptimizationFunctions functions;
    TMessageQueue queue;

    TripletCase()
    {
        if (doc.ReadFile(kTriplet.c_str(), 0) != 1)
            std::abort();
        parameters.AttachSystem(&doc);
        for (int s : {1, 2, 3, 4, 6, 7}) {
            TParameterDescription d;
            d.Type = "R";
            d.Surf = s;
            d.Left = -0.2;
            d.Right = 0.2;
            parameters.SetParameter(d);
        }
        parameters.LoadValues();
        for (int i = 0; i < parameters.Count(); ++i)
            parameters.ApplyParameter(i, parameters.Value(i) * 1.03);
        functions.AttachSystem(&doc);
        functions.Settings.Resize(1, 3);
        for (int b = 0; b < 3; ++b) {
            TFunctionsParameters& E = functions.Element(0, b);
            E = functions.Element(0, 0);
            E.Ybeam = kFields[b];
            E.Wbeam = 1;
            E.NrayInBeam = kRays;
            E.AberT = TFunctionList(1, kRays);
            for (int r = 0; r < kRays; ++r)
                E.AberT.data[r] = {0.0, 1.0};
        }
        functions.Element(0, 0).Focus.data[0] = {100.0, 1.0};
        functions.AdjustToSystem();
        queue.Begin();
        ActiveRunQueue = &queue;
    }
    ~TripletCase() { ActiveRunQueue = nullptr; }
};

// The driver with a timer around its evaluations, by stage; the derivative
// columns, evaluated on copies of the system, count as one evaluation each.
class TimedOptz : public TKalmoOptz {
public:
    using TKalmoOptz::TKalmoOptz;
    int Evaluate(int stage, int i) override
    {
        const auto start = Clock::now();
        const int ok = TKalmoOptz::Evaluate(stage, i);
        Stage[stage] += Clock::now() - start;
        ++Evaluations;
        return ok;
    }
    int ComputeJacobian() override
    {
        const auto start = Clock::now();
        const int ok = TKalmoOptz::ComputeJacobian();
        Jacobian += Clock::now() - start;
        Evaluations += n;
        return ok;
    }
    // Forgets the evaluations of Init.
    void Clear()
    {
        for (Clock::duration& d : Stage)
            d = {};
        Jacobian = {};
        Evaluations = 0;
    }
    Clock::duration Inside() const { return Stage[0] + Stage[1] + Stage[2] + Stage[3] + Stage[4] + Jacobian; }
    Clock::duration Stage[5]{};
    Clock::duration Jacobian{};
    long Evaluations = 0;
};

// One iteration's stages in ms: the start evaluation and the trial steps'
// evaluations on the calling thread, the derivative matrix (its columns in
// parallel) and the rest of the iteration (the normal equations, the solves).
struct StageTimes {
    double total = 1e30, start = 0, jacobian = 0, trials = 0;
    void Keep(double seconds, const TimedOptz& optz)
    {
        if (seconds >= total)
            return;
        total = seconds;
        start = 1e3 * Seconds(optz.Stage[1]);
        jacobian = 1e3 * Seconds(optz.Jacobian);
        trials = 1e3 * Seconds(optz.Stage[3] + optz.Stage[4]);
    }
};

void IterateTriplet(benchmark::State& state)
{
    double total = 0, inside = 0;
    long evaluations = 0, iterations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto triplet = std::make_unique<TripletCase>();
        auto optz = std::make_unique<TimedOptz>(triplet->parameters.Count(), triplet->functions.FunctionCount());
        optz->Parameters = &triplet->parameters;
        optz->Functions = &triplet->functions;
        if (!optz->Init())
            std::abort();
        optz->Clear();
        state.ResumeTiming();
        const auto start = Clock::now();
        benchmark::DoNotOptimize(optz->Iterate());
        total += Seconds(Clock::now() - start);
        state.PauseTiming();
        inside += Seconds(optz->Inside());
        evaluations += optz->Evaluations;
        ++iterations;
        optz.reset();
        triplet.reset();
        state.ResumeTiming();
    }
    state.counters["evals_per_iter"] = static_cast<double>(evaluations) / iterations;
    state.counters["ms_per_eval"] = 1000 * inside / evaluations;
    state.counters["overhead_ratio"] = total / inside;
    StageTimes one, all;
    CountSpeedupMeasured(state, [&] {
        TripletCase triplet;
        TimedOptz optz(triplet.parameters.Count(), triplet.functions.FunctionCount());
        optz.Parameters = &triplet.parameters;
        optz.Functions = &triplet.functions;
        if (!optz.Init())
            std::abort();
        optz.Clear();
        const auto start = Clock::now();
        benchmark::DoNotOptimize(optz.Iterate());
        const double seconds = Seconds(Clock::now() - start);
        (ThreadCount() == 1 ? one : all).Keep(seconds, optz);
        return seconds;
    });
    state.counters["start_ms"] = one.start;
    state.counters["jacobian_ms"] = one.jacobian;
    state.counters["trials_ms"] = one.trials;
    state.counters["rest_ms"] = 1e3 * one.total - one.start - one.jacobian - one.trials;
    state.counters["jacobian_ms_all"] = all.jacobian;
}
BENCHMARK(IterateTriplet)->Unit(benchmark::kMillisecond)->Iterations(20);

// The evaluation's parts, as a plain loop would do them.
void TraceParts(TripletCase& c, Mem<TIntersectionPoint>& path)
{
    TSystemImage& doc = c.doc;
    doc.TOpticalSystem::Prepare(doc.Info.LambdaW, 1, 1);
    doc.Recompute(0, 0);
    const double D = doc.Info.EntrancePupilDiameter;
    for (double field : kFields) {
        TCurrentRay chief = doc.SetupRay(field, 0, 0, 0);
        doc.TraceRay(chief, 2, nullptr, 0);
        for (int r = 0; r < kRays; ++r) {
            TCurrentRay ray = doc.SetupRay(field, 0, D / 2 - r * D / (kRays - 1), 0);
            ray.IgnoreApertures = 1;
            doc.TraceRay(ray, 3, &path, 0);
        }
    }
}

void EvaluateTriplet(benchmark::State& state)
{
    TripletCase triplet;
    Mem<TIntersectionPoint> path;
    double evaluate = 0, parts = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(triplet.functions.Evaluate());
        evaluate += Seconds(Clock::now() - start);
        state.PauseTiming();
        start = Clock::now();
        TraceParts(triplet, path);
        parts += Seconds(Clock::now() - start);
        state.ResumeTiming();
    }
    state.counters["ratio_to_parts"] = evaluate / parts;
}
BENCHMARK(EvaluateTriplet)->Unit(benchmark::kMicrosecond);

// Residual l depends on parameter l mod n only: trivial to evaluate, full
// normal equations all the same.
class MockOptz : public TOptz {
public:
    MockOptz(int n, int m) : TOptz(n, m), x(new double[n]()) {}
    void Setup() override
    {
        IterationLimit = 100;
        TrialLimit = 35;
        Acceptance = 0.01;
        Lambda0 = 1e-6;
        Growth = 5.0;
    }
    int Evaluate(int, int) override
    {
        for (int l = 0; l < m; ++l)
            f[l] = (1 + l % 7) * x[l % n] + 0.001 * l;
        return 1;
    }
    void ReportIteration() override {}
    void GetParameters(double* v) override { std::copy(x.get(), x.get() + n, v); }
    double GetParameter(int i) override { return x[i]; }
    void SetParameters(const double* v) override { std::copy(v, v + n, x.get()); }
    void SetParameter(int i, double v) override { x[i] = v; }
    double UpperBound(int) override { return 1e3; }
    double LowerBound(int) override { return -1e3; }
    double Target(int l) override { return 1.0 + 0.01 * (l % 3); }
    double Weight(int) override { return 1.0; }

    void Reset()
    {
        for (int i = 0; i < n; ++i)
            x[i] = 10.0 + i;
    }

private:
    std::unique_ptr<double[]> x;
};

void IterateCoreMock(benchmark::State& state)
{
    constexpr int n = 50, m = 2000;
    MockOptz optz(n, m);
    double normal = 0;
    long allocations = 0, iterations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        optz.Reset();
        if (!optz.Init())
            std::abort();
        state.ResumeTiming();
        const long before = Allocations;
        benchmark::DoNotOptimize(optz.Iterate());
        allocations += Allocations - before;
        ++iterations;
        state.PauseTiming();
        const auto start = Clock::now();
        optz.BuildNormalEquations();
        normal += Seconds(Clock::now() - start);
        state.ResumeTiming();
    }
    const double madds = static_cast<double>(iterations) * (n * (n + 1) / 2 + n) * m;
    state.counters["allocs_per_iter"] = static_cast<double>(allocations) / iterations;
    state.counters["ns_per_madd"] = 1e9 * normal / madds;
}
BENCHMARK(IterateCoreMock)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
