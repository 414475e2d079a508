// bench-link: durnholt_util
// Building a path map on a 512² grid runs three searches; its cost is read
// against one plain Dijkstra search over the same cost, so the ratio shows
// what the two extra searches and the tree test add.
#include "Util/DijkstraMap.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <limits>
#include <map>
#include <queue>

#include "RatioReporter.h"

namespace {

const glm::ivec2 size(512, 512);
const glm::ivec2 target(200, 300);

// Rolling ground: a climb costs more than a descent, as on roads.
float cost(glm::ivec2 from, glm::ivec2 to) {
    const auto height = [](glm::ivec2 c) { return float((c.x * 37 + c.y * 91) % 17); };
    const float base = (from.x != to.x && from.y != to.y) ? 1.41f : 1.0f;
    return base + std::max(0.0f, height(to) - height(from)) * 0.1f;
}

void Constructor(benchmark::State& state) {
    const Util::DijkstraMap::Cost function = cost;
    for (auto _ : state) {
        Util::DijkstraMap map(size, target, function);
        benchmark::DoNotOptimize(map.distanceAt({0, 0}));
    }
}

// The reference: one search with a binary heap and the same cost callable.
void PlainSearch(benchmark::State& state) {
    const Util::DijkstraMap::Cost function = cost;
    for (auto _ : state) {
        std::vector<float> distance(size_t(size.x * size.y), std::numeric_limits<float>::infinity());
        using Entry = std::pair<float, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
        distance[size_t(target.x + size.x * target.y)] = 0;
        queue.push({0.0f, target.x + size.x * target.y});
        while (!queue.empty()) {
            const auto [d, i] = queue.top();
            queue.pop();
            if (d > distance[size_t(i)])
                continue;
            const glm::ivec2 c(i % size.x, i / size.x);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const glm::ivec2 n(c.x + dx, c.y + dy);
                    if ((dx == 0 && dy == 0) || n.x < 0 || n.y < 0 || n.x >= size.x || n.y >= size.y)
                        continue;
                    const float t = d + function(c, n);
                    const int j = n.x + size.x * n.y;
                    if (distance[size_t(j)] > t) {
                        distance[size_t(j)] = t;
                        queue.push({t, j});
                    }
                }
        }
        benchmark::DoNotOptimize(distance.data());
    }
}

BENCHMARK(PlainSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(Constructor)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's processor time per iteration for the ratio: the
// searches run on one thread, and processor time stays steady on a busy machine.
} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double map = reporter.cpuSeconds["Constructor"], plain = reporter.cpuSeconds["PlainSearch"];
    if (map > 0 && plain > 0)
        std::cout << "path map / plain search: " << map / plain << " (goal <= 3.5)\n";
    benchmark::Shutdown();
    return 0;
}
