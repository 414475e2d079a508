#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

// Times a frame and its reference frame in turn on every iteration, so that
// both meet the same load of a shared machine, and reports "<name>_fps",
// "<reference>_fps" and "ratio", the frame's rate over the reference's.
template <typename Frame, typename Reference>
void timeAgainstReference(benchmark::State& state, const std::string& name, Frame&& frame,
                          const std::string& referenceName, Reference&& reference) {
    auto seconds = [](auto&& run) {
        const auto start = std::chrono::steady_clock::now();
        run();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double frameTime = 0.0, referenceTime = 0.0;
    for (auto _ : state) {
        frameTime += seconds(frame);
        referenceTime += seconds(reference);
    }
    const double frames = double(state.iterations());
    state.counters[name + "_fps"] = frames / frameTime;
    state.counters[referenceName + "_fps"] = frames / referenceTime;
    state.counters["ratio"] = referenceTime / frameTime;
}
