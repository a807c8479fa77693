#pragma once
// A console reporter that also keeps each run's CPU time per iteration by
// name, for the ratios a benchmark program prints after its runs.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Collects the CPU time per iteration of each run by its name (the machine
// is shared, so wall time would count other programs).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                seconds[run.benchmark_name()] = run.GetAdjustedCPUTime() * Scale(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    static double Scale(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kMillisecond:
            return 1e-3;
        case benchmark::kMicrosecond:
            return 1e-6;
        case benchmark::kSecond:
            return 1;
        default:
            return 1e-9;
        }
    }
    double Of(const std::string& name) const
    {
        auto it = seconds.find(name);
        return it == seconds.end() ? 0 : it->second;
    }
    std::map<std::string, double> seconds;
};

