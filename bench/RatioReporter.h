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
                for (const auto& [key, counter] : run.counters)
                    counters[run.benchmark_name()][key] = counter.value;
            }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> seconds;    // wall-clock time
    std::map<std::string, double> cpuSeconds; // processor time
    // Each benchmark's counters by name, as the run left them.
    std::map<std::string, std::map<std::string, double>> counters;

    // The time of the first benchmark whose name starts with `prefix` (names
    // carry their arguments and options), 0 when none ran.
    static double timeOf(const std::map<std::string, double>& times, const std::string& prefix) {
        for (const auto& [name, time] : times)
            if (name.rfind(prefix, 0) == 0)
                return time;
        return 0.0;
    }

    // A counter of the first benchmark whose name starts with `prefix`, 0
    // when none ran or it has no such counter.
    double counterOf(const std::string& prefix, const std::string& key) const {
        for (const auto& [name, values] : counters)
            if (name.rfind(prefix, 0) == 0) {
                const auto found = values.find(key);
                return found == values.end() ? 0.0 : found->second;
            }
        return 0.0;
    }
};
