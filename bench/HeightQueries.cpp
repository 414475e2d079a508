// bench-link: durnholt_simulation
// Terrain heights on the CPU: one million HeightCache::height queries over a
// 1024 x 1024 grid with water offsets and flipped squares, against one
// million bilinear lookups of the same heights array (the reference: the
// goal is at most 4 times its time).
#include "RatioReporter.h"
#include "Simulation/Tools/HeightCache.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using Simulation::Data::Array2D;
using Simulation::Data::Layers::WaterOffsetFormat;
using Simulation::Data::Layers::WaterRow0;
using Simulation::Tools::HeightCache;

constexpr glm::ivec2 size{1024, 1024};
constexpr int queries = 1'000'000;

// Land rolls between 30 and 70. At (0, 0) the sine is 0, so the values are 50, 0.5, 50.5 and 50.5.
Array2D<WaterRow0> heights() {
    Array2D<WaterRow0> array(size, 1);
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            const float land = 50.0f + 20.0f * std::sin(float(x) * 0.02f) * std::cos(float(y) * 0.03f);
            array.at({x, y}).values = {land, 0.5f, land + 0.5f, land + 0.5f};
        }
    return array;
}

Array2D<WaterOffsetFormat> offsets() {
    Array2D<WaterOffsetFormat> array(size, 1);
    std::mt19937 random(5);
    std::uniform_real_distribution<float> offset(-0.2f, 0.2f);
    for (int i = 0; i < size.x * size.y; ++i)
        array.data()[i].values = {offset(random), offset(random), float(random() % 2), 0.0f};
    return array;
}

// Seeded alike on each call, so both benchmarks look up the same points in the same order. The
// limit is 1023 rather than 1024 because bilinearLookups also reads the neighbour at + 1: a
// coordinate of 1022.7 uses columns 1022 and 1023. One distribution serves both axes because the
// grid is square.
std::vector<glm::vec2> positions() {
    std::mt19937 random(9);
    std::uniform_real_distribution<float> coordinate(0.0f, float(size.x - 1));
    std::vector<glm::vec2> list(queries);
    for (auto& p : list)
        p = {coordinate(random), coordinate(random)};
    return list;
}

void heightQueries(benchmark::State& state) {
    // The cache is filled and the points are drawn before the loop, so the timing covers the
    // queries alone.
    HeightCache cache(size, 1);
    cache.setHeights(heights());
    cache.setOffsets(offsets());
    const auto points = positions();
    for (auto _ : state) {
        float total = 0.0f;
        for (const glm::vec2 p : points)
            total += cache.height(p, 0);
        // Marks the sum as used; otherwise the compiler could drop the lookups.
        benchmark::DoNotOptimize(total);
    }
    // kIsRate divides the total number of queries by the measured time.
    state.counters["queries/s"] =
        benchmark::Counter(double(state.iterations()) * queries, benchmark::Counter::kIsRate);
}

// The reference: the plainest lookup of a height between four grid points.
void bilinearLookups(benchmark::State& state) {
    const Array2D<WaterRow0> array = heights();
    const auto points = positions();
    for (auto _ : state) {
        float total = 0.0f;
        for (const glm::vec2 p : points) {
            // Truncation equals rounding down here, as coordinates are never negative.
            const glm::ivec2 i(int(p.x), int(p.y));
            const glm::vec2 f = p - glm::vec2(i);
            const float a = array.at(i).values[0], b = array.at(i + glm::ivec2(1, 0)).values[0];
            const float c = array.at(i + glm::ivec2(0, 1)).values[0], d = array.at(i + glm::ivec2(1, 1)).values[0];
            // Blends along x on both rows, then along y. With a, b, c, d = 10, 20, 30, 40 and f =
            // (0.25, 0.5), the rows give 12.5 and 32.5, and the result is 22.5.
            total += (a * (1.0f - f.x) + b * f.x) * (1.0f - f.y) + (c * (1.0f - f.x) + d * f.x) * f.y;
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["queries/s"] =
        benchmark::Counter(double(state.iterations()) * queries, benchmark::Counter::kIsRate);
}

BENCHMARK(bilinearLookups)->Unit(benchmark::kMillisecond);
BENCHMARK(heightQueries)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Indexing a missing name yields 0, so the test below skips the division when the reference
    // was filtered out. The names have no suffix because neither benchmark asks for real time.
    const double reference = reporter.seconds["bilinearLookups"];
    const double referenceCpu = reporter.cpuSeconds["bilinearLookups"];
    if (reference > 0.0 && referenceCpu > 0.0)
        std::printf("height queries / bilinear lookups: %.2f wall, %.2f processor (goal <= 4)\n",
                    reporter.seconds["heightQueries"] / reference, reporter.cpuSeconds["heightQueries"] / referenceCpu);
    benchmark::Shutdown();
    return 0;
}
