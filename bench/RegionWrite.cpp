// bench-link: durnholt_simulation
// Writing a region file against zlib alone: a filled region (rock strata,
// water, a few hundred block states) is written whole, and zlib, at the same
// level, compresses the same 1024 chunk trees' NBT bytes in the same run. The
// counter "ratio" is write time over zlib time. Also the memory that section
// index arrays take when only the lowest 80 levels hold blocks.
#include "Simulation/Export/Minecraft/BlockRegistry.h"
#include "Simulation/Export/Minecraft/Region.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

using namespace Simulation::Export::Minecraft;

constexpr int32_t dirt = 0, stone = 2, grassBlock = 3, water = 6, bedrock = 7, deepslate = 10, sand = 5;

std::vector<int32_t> decorations(BlockRegistry& registry) {
    std::vector<int32_t> ids;
    const char* woods[] = {"oak", "spruce", "birch", "jungle", "acacia", "dark_oak", "mangrove", "cherry"};
    for (const char* wood : woods)
        for (int distance = 1; distance <= 7; ++distance)
            for (const char* persistent : {"true", "false"})
                for (const char* waterlogged : {"true", "false"})
                    ids.push_back(registry.getOrAdd(BlockState(std::string("minecraft:") + wood + "_leaves",
                                                               {{"distance", std::to_string(distance)},
                                                                {"persistent", persistent},
                                                                {"waterlogged", waterlogged}})));
    for (const char* wood : woods)
        for (const char* axis : {"x", "y", "z"})
            ids.push_back(registry.getOrAdd(BlockState(std::string("minecraft:") + wood + "_log", {{"axis", axis}})));
    return ids;
}

// Terrain with strata and ponds; every chunk also carries a few trees' worth
// of the extra states, so palettes run past sixteen entries in places.
Region& filledRegion() {
    static BlockRegistry registry;
    static Region region = [] {
        const auto extra = decorations(registry);
        Region filled(registry, {0, 0}, 383);
        for (int x = 0; x < 512; ++x)
            for (int z = 0; z < 512; ++z) {
                const int top = 120 + int(12 * std::sin(x * 0.05) + 9 * std::cos(z * 0.07));
                filled.setBlocks({x, z}, 0, 0, bedrock);
                filled.setBlocks({x, z}, 1, 60, deepslate);
                filled.setBlocks({x, z}, 61, top - 4, stone);
                filled.setBlocks({x, z}, top - 3, top - 1, top < 118 ? sand : dirt);
                filled.setBlocks({x, z}, top, top, grassBlock);
                if (top < 118)
                    filled.setBlocks({x, z}, top + 1, 118, water);
                else if ((x * 31 + z * 17) % 23 == 0)
                    filled.setBlocks({x, z}, top + 1, top + 6, extra[size_t(x * 7 + z * 13) % extra.size()]);
            }
        return filled;
    }();
    return region;
}

std::vector<std::vector<uint8_t>> chunkTrees(const Region& region) {
    std::vector<std::vector<uint8_t>> trees;
    Util::Serialisation::Buffer buffer(1 << 20);
    for (const auto& chunk : region.chunks) {
        buffer.seek(0);
        chunk.toTag()->write(buffer);
        trees.emplace_back(buffer.data(), buffer.data() + buffer.getPosition());
    }
    return trees;
}

// Thread CPU time: the machine may be busy with other work, which wall time
// would charge to whichever side it happened to interrupt.
double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

void regionWriteAgainstZlib(benchmark::State& state) {
    const Region& region = filledRegion();
    const auto trees = chunkTrees(region);
    std::vector<uint8_t> scratch;
    // The best of the runs for each side: noise only ever adds time.
    double writeSeconds = 1e9, zlibSeconds = 1e9, treeBytes = 0, fileBytes = 0;
    for (auto _ : state) {
        double start = cpuSeconds();
        auto file = region.write();
        const double written = cpuSeconds() - start;
        benchmark::DoNotOptimize(file.data());
        fileBytes = double(file.getSize());

        start = cpuSeconds();
        for (const auto& tree : trees) {
            uLongf size = compressBound(uLong(tree.size()));
            scratch.resize(size);
            compress2(scratch.data(), &size, tree.data(), uLong(tree.size()), Region::compressionLevel);
            benchmark::DoNotOptimize(scratch.data());
        }
        zlibSeconds = std::min(zlibSeconds, cpuSeconds() - start);
        writeSeconds = std::min(writeSeconds, written);
        state.SetIterationTime(written);
    }
    for (const auto& tree : trees)
        treeBytes += double(tree.size());
    state.counters["write_ms"] = 1000 * writeSeconds;
    state.counters["zlib_ms"] = 1000 * zlibSeconds;
    state.counters["ratio"] = writeSeconds / zlibSeconds;
    state.counters["tree_MiB"] = treeBytes / (1 << 20);
    state.counters["file_MiB"] = fileBytes / (1 << 20);
    state.counters["states"] = double(region.registry->size());
}

void indexMemory(benchmark::State& state) {
    const BlockRegistry registry;
    size_t bytes = 0;
    for (auto _ : state) {
        Region region(registry, {0, 0}, int32_t(state.range(0)));
        for (int x = 0; x < 512; ++x)
            for (int z = 0; z < 512; ++z) {
                region.setBlocks({x, z}, 0, 0, bedrock);
                region.setBlocks({x, z}, 1, 79, stone);
            }
        bytes = region.indexBytes();
    }
    state.counters["index_MiB"] = double(bytes) / (1 << 20);
    state.counters["all_sections_MiB"] = 1024.0 * (state.range(0) / 16 + 1) * 16384 / (1 << 20);
}

BENCHMARK(regionWriteAgainstZlib)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(indexMemory)->Arg(383)->Arg(2031)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
