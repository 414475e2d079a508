// bench-link: durnholt_graphics
// Ordering a full 256² plant chunk by depth (keys by each rule, then the
// sort) against std::sort of as many random floats, in the same run.
// Goal: sortIndicesByDepth <= 2x the plain sort.
#include "Graphics/Terrain/IndexOrdering.h"

#include "Platform/Kit/CameraPersp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <random>
#include <vector>

#include "RatioReporter.h"

namespace {

// The side both benchmarks share: 256 x 256 gives 65536 entries, so the floats of plainSort are as
// many as the chunk has cells.
const glm::ivec2 size{256, 256};

Kit::CameraPersp slantingCamera() {
    Kit::CameraPersp camera(1280, 720, 45.0f, 1.0f, 4000.0f);
    camera.lookAt({-100.0f, 300.0f, -200.0f}, {128.0f, 0.0f, 128.0f});
    return camera;
}

// The benchmark's argument, 0 or 1, becomes the `projected` flag. Every iteration sorts a fresh
// copy of the sequential order, since the sort works in place and would otherwise be handed its
// own result from the second iteration on.
void depthSort(benchmark::State& state) {
    const bool projected = state.range(0) != 0;
    const auto camera = slantingCamera();
    const auto ordered = Graphics::Terrain::sequentialIndices(size);
    for (auto _ : state) {
        // Copying the list is kept off the clock, so the time is that of the keys and the sort
        // alone.
        state.PauseTiming();
        auto indices = ordered;
        state.ResumeTiming();
        Graphics::Terrain::sortIndicesByDepth(indices, size, {512.0f, 768.0f}, camera, projected);
        benchmark::DoNotOptimize(indices.data());
    }
}

void plainSort(benchmark::State& state) {
    // A fixed seed gives the same floats in each run, so the reference doesn't change with its
    // input.
    std::mt19937 engine(7);
    std::uniform_real_distribution<float> uniform(0.0f, 1000.0f);
    std::vector<float> random(size_t(size.x * size.y));
    for (auto& value : random)
        value = uniform(engine);
    for (auto _ : state) {
        state.PauseTiming();
        auto values = random;
        state.ResumeTiming();
        std::sort(values.begin(), values.end());
        benchmark::DoNotOptimize(values.data());
    }
}

BENCHMARK(plainSort)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(depthSort)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // CPU time is compared here, not wall time. The library appends the argument to the
    // benchmark's name, hence "depthSort/0" and "depthSort/1" below; a ratio is printed only when
    // both times are above zero, which also keeps the division valid.
    const double reference = RatioReporter::timeOf(reporter.cpuSeconds, "plainSort");
    for (const char* name : {"depthSort/0", "depthSort/1"})
        if (const double time = RatioReporter::timeOf(reporter.cpuSeconds, name); reference > 0 && time > 0)
            std::cout << name << " / std::sort: " << time / reference << " (goal <= 2)\n";
    benchmark::Shutdown();
    return 0;
}
