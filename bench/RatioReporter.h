#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Keeps each benchmark's time per iteration (in its own time unit), so that a
// program can print the ratio of a figure to its reference from the same run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration) {
                seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
                cpuSeconds[run.benchmark_name()] = run.GetAdjustedCPUTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> seconds;    // wall-clock time
    std::map<std::string, double> cpuSeconds; // processor time

    // The time of the first benchmark whose name starts with `prefix` (names
    // carry their arguments and options), 0 when none ran.
    static double timeOf(const std::map<std::string, double>& times, const std::string& prefix) {
        for (const auto& [name, time] : times)
            if (name.rfind(prefix, 0) == 0)
                return time;
        return 0.0;
    }
};
