// Forward FFT2D on N x N split arrays against FFTW in single precision, one
// thread, plans made before the timing: FFTW's split transform on the same
// layout (guru interface, FFTW_ESTIMATE; column `ratio`) and FFTW's best plan
// (FFTW_MEASURE, interleaved, in place; column `ratio_meas`). Prints each
// run, then a table of the time ratios and the rate 5 N^2 log2(N^2) / t.
// Without FFTW only the absolute times are printed. tools/fft_spread.sh
// launches it several times and prints the spread of ratio_meas.

#include "core/fft.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#if KALMO_HAVE_FFTW
#include <fftw3.h>
#endif

namespace {

constexpr int kSizes[] = {64, 256, 512, 1024, 2048};

struct Picture {
    std::vector<float> re, im, re0, im0;

    explicit Picture(int n) : re(static_cast<std::size_t>(n) * n), im(re.size())
    {
        std::mt19937 gen(1);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        for (std::size_t i = 0; i < re.size(); ++i) re[i] = value(gen), im[i] = value(gen);
        re0 = re;
        im0 = im;
    }

    // Puts the input back (untimed), so that repeated forward transforms do
    // not grow the values into overflow.
    void Restore(benchmark::State& state)
    {
        state.PauseTiming();
        re = re0;
        im = im0;
        state.ResumeTiming();
    }
};

void SetRate(benchmark::State& state, int n)
{
    const double points = static_cast<double>(n) * n;
    state.counters["rate"] =
        benchmark::Counter(5.0 * points * std::log2(points), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Kalmo(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Picture picture(n);
    for (auto _ : state) {
        benchmark::DoNotOptimize(FFT2D(n, n, picture.re.data(), picture.im.data(), 0));
        benchmark::ClobberMemory();
        picture.Restore(state);
    }
    SetRate(state, n);
}

#if KALMO_HAVE_FFTW
void BM_FFTW(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Picture picture(n);
    const fftwf_iodim dims[2] = {{n, n, n}, {n, 1, 1}};
    float* re = picture.re.data();
    float* im = picture.im.data();
    fftwf_plan plan = fftwf_plan_guru_split_dft(2, dims, 0, nullptr, re, im, re, im, FFTW_ESTIMATE);
    if (!plan) {
        state.SkipWithError("no FFTW plan");
        return;
    }
    for (auto _ : state) {
        fftwf_execute_split_dft(plan, re, im, re, im);
        benchmark::ClobberMemory();
        picture.Restore(state);
    }
    fftwf_destroy_plan(plan);
    SetRate(state, n);
}

void BM_FFTWMeasured(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::size_t count = static_cast<std::size_t>(n) * n;
    fftwf_complex* data = fftwf_alloc_complex(count);
    // Planning with FFTW_MEASURE overwrites the array: filled afterwards.
    fftwf_plan plan = fftwf_plan_dft_2d(n, n, data, data, FFTW_FORWARD, FFTW_MEASURE);
    if (!plan) {
        fftwf_free(data);
        state.SkipWithError("no FFTW plan");
        return;
    }
    const Picture picture(n);
    const auto restore = [&] {
        for (std::size_t k = 0; k < count; ++k)
            data[k][0] = picture.re0[k], data[k][1] = picture.im0[k];
    };
    restore();
    for (auto _ : state) {
        fftwf_execute(plan);
        benchmark::ClobberMemory();
        state.PauseTiming();
        restore();
        state.ResumeTiming();
    }
    fftwf_destroy_plan(plan);
    fftwf_free(data);
    SetRate(state, n);
}
#endif

// The untimed restore still costs a little clock reading; measured alone so
// that it can be told apart from the transforms.
void BM_RestoreOnly(benchmark::State& state)
{
    Picture picture(static_cast<int>(state.range(0)));
    for (auto _ : state) picture.Restore(state);
}

void Register()
{
    for (int n : kSizes) {
        benchmark::RegisterBenchmark("FFT2D", BM_Kalmo)->Arg(n)->Unit(benchmark::kMicrosecond);
#if KALMO_HAVE_FFTW
        benchmark::RegisterBenchmark("FFTW", BM_FFTW)->Arg(n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("FFTWMeasured", BM_FFTWMeasured)->Arg(n)->Unit(benchmark::kMicrosecond);
#endif
    }
    benchmark::RegisterBenchmark("RestoreOnly", BM_RestoreOnly)->Arg(64)->Unit(benchmark::kMicrosecond);
}

// Console output, plus the time of each run kept by name and size.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With repetitions the median stands for the runs: on a loaded
        // machine it is less swayed by a run that was interrupted.
        for (const Run& run : runs)
            if (!run.error_occurred && (run.run_type == Run::RT_Iteration || run.aggregate_name == "median"))
                microseconds_[run.run_name.function_name][std::stoi(run.run_name.args)] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintTable() const
    {
        std::printf("\n%6s %10s %10s %12s %8s %12s %14s\n", "N", "FFT2D us", "FFTW us", "measured us", "ratio",
                    "ratio_meas", "FFT2D Mflop/s");
        for (int n : kSizes) {
            const double ours = Time("FFT2D", n), split = Time("FFTW", n), measured = Time("FFTWMeasured", n);
            if (ours <= 0) continue;
            const double points = static_cast<double>(n) * n;
            const double flops = 5.0 * points * std::log2(points);
            std::printf("%6d %10.1f %10.1f %12.1f %8.2f %12.2f %14.0f\n", n, ours, split, measured,
                        split > 0 ? ours / split : 0.0, measured > 0 ? ours / measured : 0.0, flops / ours);
        }
    }

private:
    double Time(const std::string& name, int n) const
    {
        const auto family = microseconds_.find(name);
        if (family == microseconds_.end()) return 0;
        const auto entry = family->second.find(n);
        return entry == family->second.end() ? 0 : entry->second;
    }

    std::map<std::string, std::map<int, double>> microseconds_;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Register();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTable();
    benchmark::Shutdown();
    return 0;
}
