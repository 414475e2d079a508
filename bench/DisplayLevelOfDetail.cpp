// bench-link: durnholt_display
// The display's chunk level of detail: one pass over a 4096 x 4096-cell world
// from a camera at play height, against a flat loop doing the same frustum
// tests and box distances over the same nodes with their boxes made
// beforehand (the reference: the goal is at most 4 times its time).
#include "Display/HeightCache.h"
#include "Display/LevelOfDetail.h"
#include "Platform/Kit/CameraPersp.h"
#include "RatioReporter.h"
#include "Util/PerformanceSettings.h"

#include <benchmark/benchmark.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Display::Layers::ChunkNode;

constexpr glm::ivec2 cells{4096, 4096};
constexpr glm::ivec2 chunkSize{128, 128};

struct Scene {
    Scene() : cache(0, 0, cells, 1, false) {
        settings.recompute();
        Display::HeightCache::Heights heights(cells, 1);
        for (int y = 0; y < cells.y; ++y)
            for (int x = 0; x < cells.x; ++x) {
                const float land = 30.0f + 25.0f * std::sin(float(x) * 0.01f) * std::cos(float(y) * 0.013f);
                heights.at({x, y}).values = {land, 1.0f, land + 1.0f, land + 1.0f};
            }
        cache.setPendingHeights(std::move(heights));
        // The offsets do not shape the bounds; one cell keeps the memory down.
        cache.setPendingOffsets(Display::HeightCache::Offsets({1, 1}, 1));
        cache.processPending();
        camera.setPerspective(60.0f, 16.0f / 9.0f, 1.0f, 30000.0f);
        camera.lookAt({2048, 90, 2048}, {2400, 30, 2300});
    }

    Display::HeightCache cache;
    Util::PerformanceSettings settings;
    Kit::CameraPersp camera;
};

Scene& scene() {
    static Scene shared;
    return shared;
}

// A pass with every input as the last pass had it keeps the last chunks, so
// the camera takes turns between two eyes a hundredth of a unit apart: every
// pass walks the tree, over all but the same nodes.
void levelOfDetailPass(benchmark::State& state) {
    Scene& s = scene();
    Kit::CameraPersp nudged = s.camera;
    nudged.lookAt({2048.01f, 90, 2048}, {2400, 30, 2300});
    const Kit::CameraPersp* cameras[] = {&s.camera, &nudged};
    Display::LevelOfDetail levels(chunkSize, cells, 1, s.cache, s.settings);
    std::size_t turn = 0;
    for (auto _ : state) {
        levels.updateLevelOfDetail(*cameras[turn++ & 1], glm::ivec3(0));
        benchmark::DoNotOptimize(levels.visibleChunks.size());
    }
    state.counters["visible"] = double(levels.visibleChunks.size());
    state.counters["walks"] = benchmark::Counter(double(levels.passCount()) / double(state.iterations()));
}

// The same camera frame after frame, as a still view has it: no walk.
void unchangedLevelOfDetailPass(benchmark::State& state) {
    Scene& s = scene();
    Display::LevelOfDetail levels(chunkSize, cells, 1, s.cache, s.settings);
    for (auto _ : state) {
        levels.updateLevelOfDetail(s.camera, glm::ivec3(0));
        benchmark::DoNotOptimize(levels.visibleChunks.size());
    }
    state.counters["walks"] = benchmark::Counter(double(levels.passCount()) / double(state.iterations()));
}

// The nodes a pass looked at: the roots and the children of every split
// node (with these settings every split node is also visible), each with the
// box the pass built for it.
std::vector<Kit::AxisAlignedBox> examinedBoxes() {
    Scene& s = scene();
    Display::LevelOfDetail levels(chunkSize, cells, 1, s.cache, s.settings);
    levels.updateLevelOfDetail(s.camera, glm::ivec3(0));
    std::vector<ChunkNode> nodes;
    for (int x = 0; x < cells.x; x += 2048)
        for (int y = 0; y < cells.y; y += 2048) {
            ChunkNode root;
            root.position = {x, y};
            root.size = {2048, 2048};
            nodes.push_back(root);
        }
    for (const ChunkNode& node : levels.visibleChunks)
        if (node.split)
            nodes.insert(nodes.end(), node.children.begin(), node.children.end());
    std::vector<Kit::AxisAlignedBox> boxes;
    for (const ChunkNode& node : nodes) {
        const glm::vec2 range = s.cache.chunkMinMax(std::max(1, node.size.x / 16), node.position);
        boxes.push_back({{float(node.position.x), range.x, float(node.position.y)},
                         {float(node.position.x + node.size.x), range.y, float(node.position.y + node.size.y)}});
    }
    return boxes;
}

void flatBoxLoop(benchmark::State& state) {
    Scene& s = scene();
    const std::vector<Kit::AxisAlignedBox> boxes = examinedBoxes();
    for (auto _ : state) {
        const Kit::Frustum frustum = s.camera.getFrustum();
        const glm::vec3 eye = s.camera.getEyePoint();
        float total = 0.0f;
        int inside = 0;
        for (const Kit::AxisAlignedBox& box : boxes) {
            if (!frustum.intersects(box))
                continue;
            ++inside;
            total += glm::length(eye - glm::clamp(eye, box.min, box.max));
        }
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(inside);
    }
    state.counters["nodes"] = double(boxes.size());
}

BENCHMARK(flatBoxLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(levelOfDetailPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(unchangedLevelOfDetailPass)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double reference = reporter.seconds["flatBoxLoop"];
    const double referenceCpu = reporter.cpuSeconds["flatBoxLoop"];
    if (reference > 0.0 && referenceCpu > 0.0)
        std::printf("level of detail pass / flat box loop: %.2f wall, %.2f processor (goal <= 4)\n",
                    reporter.seconds["levelOfDetailPass"] / reference,
                    reporter.cpuSeconds["levelOfDetailPass"] / referenceCpu);
    benchmark::Shutdown();
    return 0;
}
